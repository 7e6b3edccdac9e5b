// The stored-text scrambler: its byte format, its inverse and its lead characters.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/scrambler.h"
#include "db/schema/initdbtable.h"

namespace {

// Going through unsigned char gives 0 to 255 on every platform; a signed char would turn bytes
// above 127 into negative numbers.
std::vector<int> codes(const std::string& s) {
    std::vector<int> v;
    for (unsigned char c : s) v.push_back(c);
    return v;
}

// As 37 is odd, any 256 successive values of i give every byte value exactly once, so a text of
// 300 contains them all, zero included.
std::string all_bytes(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return s;
}

}  // namespace

TEST(Scrambler, BytesOfTheWorkedExample) {
    EXPECT_EQ(codes(passencrypt_with_lead("abc", 64)), (std::vector<int>{64, 33, 66, 35}));
    // The same four bytes in hexadecimal: 0x40 is 64, 0x21 is 33, 0x42 is 66 and 0x23 is 35.
    EXPECT_EQ(PASSDECRYPT(std::string("\x40\x21\x42\x23")), "abc");
    // The stored value of the empty text is its lead character alone.
    EXPECT_EQ(codes(passencrypt_with_lead("", 7)), (std::vector<int>{7}));
    EXPECT_EQ(PASSDECRYPT(""), "");
    // A single byte is taken as a lead with no text after it, so the result is empty, as it is for
    // an empty input.
    EXPECT_EQ(PASSDECRYPT("x"), "");
}

TEST(Scrambler, RoundTripsOfStoredShapes) {
    // The last entry gives its length explicitly, because a plain literal would end at its first
    // zero byte and test the empty text again.
    const std::string texts[] = {"",
                                 "a",
                                 "ABCD864#######" + std::string(65, '1'),  // a security text, 79
                                 std::string(998, ' '),                    // the empty account list
                                 "      1500",                             // a pay amount, 9 + 1
                                 all_bytes(300),                           // positions beyond 255, every byte
                                 std::string("\0\0 \xff", 4)};
    for (const std::string& t : texts) {
        // The two ends and the middle of the lead range, fixed so that a failure can be repeated;
        // PASSENCRYPT below draws its own lead.
        for (uint8_t lead : {uint8_t(1), uint8_t(64), uint8_t(126)}) {
            const std::string s = passencrypt_with_lead(t, lead);
            ASSERT_EQ(s.size(), t.size() + 1);
            EXPECT_EQ(PASSDECRYPT(s), t) << t.size() << " lead " << int(lead);
        }
        EXPECT_EQ(PASSDECRYPT(PASSENCRYPT(t)), t);
    }
    // A 998-character list fills the 999-character field exactly.
    EXPECT_EQ(PASSENCRYPT(std::string(998, ' ')).size(), 999u);
}

TEST(Scrambler, LeadCharactersStayWithinOneTo126) {
    std::set<int> leads;
    // The set is ordered, so its first and last elements are the smallest and largest lead drawn.
    for (int i = 0; i < 4000; ++i) leads.insert(static_cast<unsigned char>(PASSENCRYPT("x")[0]));
    EXPECT_GE(*leads.begin(), 1);
    EXPECT_LE(*leads.rbegin(), 126);
    EXPECT_GT(leads.size(), 100u);  // the draws spread over the range
}

TEST(Scrambler, DifferentLeadsDifferInEveryCharacter) {
    const std::string t = "Rahasia Perusahaan 2024";
    const std::string a = passencrypt_with_lead(t, 10);
    const std::string b = passencrypt_with_lead(t, 99);
    // The loop starts at 0 and so compares the lead characters, 10 and 99, as well as the text.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NE(a[i], b[i]) << i;
    EXPECT_EQ(PASSDECRYPT(a), PASSDECRYPT(b));
}

TEST(Scrambler, InstalledAsTheTableDefinitionsHook) {
    users_install_scrambler();
    ASSERT_TRUE(PASSSCRAMBLERISSET());
    const std::string s = DBPASSENCRYPT("     2500");
    EXPECT_EQ(s.size(), 10u);
    // Text written through the hook is read directly, and the next check goes the other way, so
    // both paths must share one format.
    EXPECT_EQ(PASSDECRYPT(s), "     2500");
    EXPECT_EQ(DBPASSDECRYPT(passencrypt_with_lead("abc", 64)), "abc");
    // The hook is program-wide; clearing it keeps this test from affecting those that run after
    // it.
    PASSSCRAMBLERSET(nullptr, nullptr);
}
