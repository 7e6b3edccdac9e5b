/*
 * Checks the text helpers against tables of literal bytes: case changes that know accented
 * letters, an ASCII-only variant for names, and trims that take away spaces alone. Each row holds
 * an input and the expected result of every helper called on it.
 */
#include <gtest/gtest.h>

#include "platform/runtime/text_case.h"

namespace {

TEST(TextCase, StoredTextByTheCodePageProgramNamesByAscii) {
    struct Case { const char* in; const char* upper; const char* lower; const char* ascii_upper; } cases[] = {
        {"caf\xE9", "CAF\xC9", "caf\xE9", "CAF\xE9"},                // e acute
        {"\xC9lan \xE6r\xF8", "\xC9LAN \xC6R\xD8", "\xE9lan \xE6r\xF8", "\xC9LAN \xE6R\xF8"},
        {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F", "\x9A\x9C\x9E\xFF", "\x9A\x9C\x9E\xFF"},  // caron, oe, y diaeresis
        {"\xD7\xF7\xDF", "\xD7\xF7\xDF", "\xD7\xF7\xDF", "\xD7\xF7\xDF"},  // signs and sharp s stay
        {"g_jurnal.du2", "G_JURNAL.DU2", "g_jurnal.du2", "G_JURNAL.DU2"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::upper(c.in), c.upper) << c.in;
        // Lowering starts from the upper form, so the row proves the way back too: \xFF goes up to
        // \x9F and must come down to \xFF, though these two codes don't lie the usual 0x20 apart.
        EXPECT_EQ(rt::lower(c.upper), c.lower) << c.in;
        EXPECT_EQ(rt::ascii_upper(c.in), c.ascii_upper) << c.in;
    }
    EXPECT_TRUE(rt::ascii_iequal("g_Perkir", "G_PERKIR"));
    EXPECT_FALSE(rt::ascii_iequal("caf\xE9", "CAF\xC9"));  // not a program-made name
    EXPECT_FALSE(rt::ascii_iequal("KODE", "KODE "));
}

TEST(TextCase, TrimsTakeBlanksOnly) {
    struct Case { const char* in; const char* r; const char* l; const char* all; } cases[] = {
        {"  ab c  ", "  ab c", "ab c  ", "ab c"},
        {"    ", "", "", ""},
        {"", "", "", ""},
        {"\tab\r\n", "\tab\r\n", "\tab\r\n", "\tab\r\n"},  // tabs and line ends are text
        {"x", "x", "x", "x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::rtrim(c.in), c.r) << '"' << c.in << '"';
        EXPECT_EQ(rt::ltrim(c.in), c.l) << '"' << c.in << '"';
        EXPECT_EQ(rt::alltrim(c.in), c.all) << '"' << c.in << '"';
    }
}

}  // namespace
