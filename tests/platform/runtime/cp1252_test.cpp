/*
 * Checks conversion between Windows-1252 bytes and UTF-16 or UTF-8.
 */
#include <gtest/gtest.h>

#include "platform/runtime/cp1252.h"

TEST(Cp1252, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    EXPECT_EQ(cp1252::from_utf16(cp1252::to_utf16(all)), all);
    EXPECT_EQ(cp1252::from_utf8(cp1252::to_utf8(all)), all);
}

TEST(Cp1252, SpecialRange) {
    EXPECT_EQ(cp1252::to_utf8("\x80"), "\xE2\x82\xAC");  // euro sign
    EXPECT_EQ(cp1252::to_utf8("\xE9"), "\xC3\xA9");      // e acute, as Latin-1
    // The literals are split because a hex escape takes in all following hex digits, and a is one
    // of them.
    EXPECT_EQ(cp1252::from_utf8("\xE2\x80\x9C" "a" "\xE2\x80\x9D"), "\x93" "a" "\x94");
    EXPECT_EQ(cp1252::from_utf8("\xE4\xB8\xAD"), "?");   // not in the code page
}
