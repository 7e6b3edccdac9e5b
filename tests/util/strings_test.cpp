/*
 * Checks the text helpers, mostly as tables of input and expected output: character tests, random
 * texts and numbers, automatic numbering, capitalisation, pictures, hexadecimal and byte
 * conversion. The random helpers are tested by the shape of their results, as the values differ
 * from run to run. Texts are handled as single bytes, so accented letters and binary values appear
 * as escapes. Invalid hexadecimal input raises FatalError, whereas most other odd input gives an
 * empty or unchanged result.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/runtime/fatal.h"
#include "platform/runtime/runtime_settings.h"
#include "util/strings.h"

namespace {

TEST(Strings, CharacterClassTests) {
    // An empty text passes, as it does for ISALLSPACE, so a caller that needs at least one
    // character has to test for that itself.
    EXPECT_TRUE(ISALLDIGIT(""));
    EXPECT_TRUE(ISALLDIGIT("0123456789"));
    EXPECT_FALSE(ISALLDIGIT("12 3"));
    EXPECT_FALSE(ISALLDIGIT("\xB2"));  // superscript two is no digit
    EXPECT_TRUE(ISALLDIGIT2("12.5", {"."}));
    EXPECT_FALSE(ISALLDIGIT2("12.5", {".,"}));  // a two-character element never matches
    EXPECT_TRUE(ISALLDIGIT2("1-2/3", {"-", "/"}));
    EXPECT_TRUE(ISALLSPACE(""));
    EXPECT_TRUE(ISALLSPACE("  "));
    EXPECT_FALSE(ISALLSPACE("\t"));
    EXPECT_FALSE(ISALLSPACE(" x "));
}

TEST(Strings, RandomTextsKeepTheirShape) {
    EXPECT_EQ(RETRANDOMSTRING(0), "");
    std::set<std::string> seen;
    for (int round = 0; round < 300; ++round) {
        const std::string s = RETRANDOMSTRING(5);
        ASSERT_EQ(s.size(), 5u);
        // The first character is never the lower bound of the range, which leaves 25 choices; each
        // later one differs from its neighbour, again 25.
        EXPECT_NE(s[0], 'A');
        for (size_t i = 0; i < s.size(); ++i) {
            EXPECT_GE(s[i], 'A');
            EXPECT_LE(s[i], 'Z');
            if (i > 0) {
                EXPECT_NE(s[i], s[i - 1]) << s;
            }
        }
        seen.insert(s);
    }
    // That is 9,765,625 texts. Among 300 draws there are 44,850 pairs, so about 0.005 repeats are
    // expected and the limit of 290 leaves ample room.
    EXPECT_GT(seen.size(), 290u);  // 25*25^4 texts: repeats are rare
    const std::string range = RETRANDOMSTRING2(200, "0", "1");
    ASSERT_EQ(range.size(), 200u);
    EXPECT_EQ(range.substr(0, 4), "1010");  // two values, never repeated, first never "0"
    EXPECT_EQ(RETRANDOMSTRING2(3, "B", "B"), "");  // would never finish: refused
    // A range whose start lies after its end is refused in the same way.
    EXPECT_EQ(RETRANDOMSTRING2(3, "Z", "A"), "");
}

TEST(Strings, RandomNumberHasExactlyItsDigits) {
    rt::SettingsScope keep;
    rt::apply_shell_defaults();
    for (int round = 0; round < 200; ++round) {
        const uint32_t n = RETRANDOMNUMBER(8);
        EXPECT_GE(n, 10000000u);
        EXPECT_LE(n, 99999999u);
        // Nine is the largest count for which every number fits: a 32-bit unsigned value ends at
        // 4,294,967,295, within the ten-digit numbers.
        const uint32_t nine = RETRANDOMNUMBER(12);  // capped at nine digits
        EXPECT_GE(nine, 100000000u);
        EXPECT_LE(nine, 999999999u);
    }
    EXPECT_EQ(RETRANDOMNUMBER(0), 0u);
}

TEST(Strings, AutoNumber) {
    // Only the run of digits at the very end counts up, so 2024 in "12/2024/007" stays. Leading
    // zeros keep the width (0099 to 0100), and a full run grows by a digit (99 to 100). The
    // 20-digit row lies above the signed 64-bit maximum and must still be exact.
    struct Case { const char* in; const char* out; } cases[] = {
        {"", ""}, {"INV", "INV"}, {"007", "008"}, {"X-19", "X-20"}, {"JV-0099", "JV-0100"},
        {"12/2024/007", "12/2024/008"}, {"ABC", "ABC"}, {"0042", "0043"}, {"A9", "A10"},
        {"99", "100"}, {"JV-", "JV-"}, {"12345678901234567890", "12345678901234567891"},
    };
    for (const auto& c : cases) EXPECT_EQ(STRINGAUTONUMBER(c.in), c.out) << c.in;
}

TEST(Strings, MakeNiceUpper) {
    // Only a blank starts a new word: "sinar-jaya" gets one capital. An exception matches whole
    // words without regard to case and is written as the list spells it, so "pt" becomes "PT" but
    // "ptx" becomes "Ptx".
    struct Case { const char* in; std::vector<std::string> exc; const char* out; } cases[] = {
        {"JALAN  SUDIRMAN no.5", {}, "Jalan  Sudirman No.5"},
        {"pt maju jaya", {"PT"}, "PT Maju Jaya"},
        {"bank pt abc", {"PT"}, "Bank PT Abc"},
        {"toko abc pt", {"PT"}, "Toko Abc PT"},
        {"pt", {"PT"}, "PT"},
        {"cv. sinar-jaya", {}, "Cv. Sinar-jaya"},
        {" leading blank", {}, " Leading Blank"},
        {"pt abc pt xyz tbk", {"PT", "Tbk"}, "PT Abc PT Xyz Tbk"},
        {"ptx abc", {"PT"}, "Ptx Abc"},
        {"\xE9t\xC9", {}, "\xC9t\xE9"},  // Windows-1252 accented letters
    };
    for (const auto& c : cases) EXPECT_EQ(MAKENICEUPPER(c.in, c.exc), c.out) << c.in;
}

TEST(Strings, PictureHelpers) {
    struct Case { const char* in; const char* out; } groups[] = {
        {"9999999", "9,999,999"}, {"999", "999"}, {"99", "99"}, {"", ""}, {"9999", "9,999"},
        {"999999", "999,999"},
    };
    for (const auto& c : groups) EXPECT_EQ(VORETPICTURE(c.in), c.out) << c.in;
    // Template characters turn into blanks and all others stay, so the result is as long as the
    // picture. Case matters: the capital X further down is blanked, the small x is kept.
    EXPECT_EQ(NOTTEMPLATEPICT("99/99/9999"), "  /  /    ");
    EXPECT_EQ(NOTTEMPLATEPICT("R 999-aa"), "R    -aa");
    EXPECT_EQ(NOTTEMPLATEPICT("ANX9#LY!x"), "        x");
    EXPECT_EQ(SCANCHR("12-34/5", {"-", "/"}), "-/");
    EXPECT_EQ(SCANCHR("abc", {"bc"}), "");
}

TEST(Strings, Hexadecimal) {
    EXPECT_EQ(VOHEX2ASC("4f"), 79u);
    EXPECT_EQ(VOHEX2ASC("4F"), 79u);
    EXPECT_EQ(VOHEX2ASC("0A"), 10u);
    EXPECT_EQ(VOHEX2ASC("ff"), 255u);
    // Unlike VOHEX2ASC, this one goes on past F, so G counts as 16; a character outside the digits
    // and letters gives 0.
    EXPECT_EQ(VOHEX2ASCEX("G"), 16u);
    EXPECT_EQ(VOHEX2ASCEX("g"), 16u);
    EXPECT_EQ(VOHEX2ASCEX("/"), 0u);
    // Caught by hand because the message is checked too: it quotes the argument and its length.
    try {
        VOHEX2ASC("ABC");
        FAIL() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(), "Invalid Argument cHex on VOHex2Asc : ABC  length: 3");
    }
    EXPECT_THROW(VOHEX2ASC(""), FatalError);
}

TEST(Strings, LittleEndianBytes) {
    // The low byte comes first: 2 + 1 * 256 = 258. The explicit length matters in this test, since
    // a plain literal would end at its first zero byte.
    EXPECT_EQ(VOBYTE2VALUE(std::string("\x02\x01", 2)), 258u);
    EXPECT_EQ(VOBYTE2VALUE(""), 0u);
    EXPECT_EQ(VOBYTE2VALUE(std::string("\xFF\xFF\xFF\xFF", 4)), 4294967295u);
    EXPECT_EQ(VOVALUE2BYTE(258, 2), std::string("\x02\x01", 2));
    EXPECT_EQ(VOVALUE2BYTE(258, 4), std::string("\x02\x01\x00\x00", 4));
    EXPECT_EQ(VOVALUE2BYTE(258, 0), "");
    // The values reach into the lowest, second and highest byte; 4000000000 also lies above the
    // signed 32-bit range.
    for (uint32_t v : {0u, 1u, 65535u, 16777216u, 4000000000u})
        EXPECT_EQ(VOBYTE2VALUE(VOVALUE2BYTE(v, 4)), v);
}

}  // namespace
