/*
 * Checks how pay amounts are kept as scrambled text in fields of fixed width. An amount becomes
 * right-aligned plain text, which is scrambled behind a lead byte; reading reverses both steps and
 * takes the leading whole number. Tests with a given lead compare exact bytes, while those using
 * GAJIANVALENCRYPT accept whatever lead it picks. The lead takes one byte, so a field of 10 holds
 * 9 characters, and the limits tested below follow from that.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "shell/scrambler.h"
#include "payroll/money_codec.h"

using namespace payroll;

namespace {

// Going through unsigned char keeps bytes above 127 from turning negative, and integers print
// readably when a comparison fails.
std::vector<int> codec_bytes(const std::string& s) {
    std::vector<int> v;
    for (unsigned char c : s) v.push_back(c);
    return v;
}

}  // namespace

// The stored bytes are a file format: other programs and older data sets read them.
TEST(MoneyCodec, StoredBytesMatchTheScramblersVectors) {
    struct Case {
        int64_t amount;
        uint8_t lead;
        std::vector<int> bytes;
    };
    const Case cases[] = {
        {1500, 64, {64, 96, 65, 99, 64, 100, 80, 99, 84, 108}},
        {0, 1, {1, 33, 0, 34, 1, 37, 0, 38, 1, 57}},
        {999999999, 126, {126, 71, 127, 68, 126, 67, 127, 64, 126, 79}},
        {-1, 33, {33, 1, 32, 2, 33, 5, 32, 6, 44, 21}},
    };
    for (const Case& c : cases) {
        // A given lead makes the result repeatable. It is also the first stored byte, which is how
        // the decoding call manages without being told it.
        const std::string s = gajian_encrypt_with_lead(c.amount, 10, c.lead);
        EXPECT_EQ(codec_bytes(s), c.bytes) << c.amount;
        EXPECT_EQ(GAJIANVALDECRYPT(s), c.amount);
    }
    EXPECT_EQ(money_plain_text(1500, 10), "     1500");
    // Seven digits: two blanks before them.
    EXPECT_EQ(PASSDECRYPT(GAJIANVALENCRYPT(int64_t{1234567}, 10)), "  1234567");
}

TEST(MoneyCodec, RoundTripsOverTheRandomLead) {
    // The ends of the range for width 10 are included: 999999999 has nine digits, and -99999999
    // uses a sign and eight digits.
    for (int64_t v : {int64_t{0}, int64_t{1}, int64_t{7}, int64_t{1000000}, int64_t{123456789}, int64_t{999999999},
                      int64_t{-1}, int64_t{-99999999}}) {
        // Repeated because the lead varies between calls, and the result must be right whichever
        // one is drawn.
        for (int i = 0; i < 20; ++i) {
            const std::string s = GAJIANVALENCRYPT(v, 10);
            ASSERT_EQ(s.size(), 10u);
            EXPECT_FALSE(money_stored_blank(s));
            EXPECT_EQ(GAJIANVALDECRYPT(s), v);
        }
    }
    // A wider field holds a wider amount.
    EXPECT_EQ(GAJIANVALDECRYPT(GAJIANVALENCRYPT(int64_t{12345678901}, 12)), 12345678901);
}

// Nine characters fit in width 10, so ten digits fail, as does -100000000 with its sign and nine
// digits. Width 1 leaves no room beside the lead. For decimals, from_units(15009999) is 1500.9999,
// and the stored 1500 shows cutting, not rounding.
TEST(MoneyCodec, RefusesWhatDoesNotFitInsteadOfCutting) {
    EXPECT_EQ(money_max_for_width(10), 999999999);
    for (int64_t v : {int64_t{1000000000}, int64_t{-100000000}, int64_t{9999999999}}) {
        try {
            GAJIANVALENCRYPT(v, 10, "GAJI_POKOK");
            ADD_FAILURE() << "stored " << v;
        } catch (const MoneyCodecError& e) {
            // The message names the field and the width, never the amount.
            EXPECT_NE(e.english().find("GAJI_POKOK"), std::string::npos);
            EXPECT_NE(e.indonesian().find("GAJI_POKOK"), std::string::npos);
            EXPECT_EQ(e.english().find(std::to_string(v)), std::string::npos);
            EXPECT_EQ(e.indonesian().find(std::to_string(v)), std::string::npos);
        }
    }
    EXPECT_THROW(GAJIANVALENCRYPT(int64_t{1}, 1), MoneyCodecError);
    // Decimal amounts: the whole part is stored, and too large ones are refused.
    EXPECT_EQ(GAJIANVALDECRYPT(GAJIANVALENCRYPT(rt::Decimal::from_units(15009999), 10)), 1500);
    EXPECT_THROW(GAJIANVALENCRYPT(rt::Decimal(int64_t{1000000000}), 10), MoneyCodecError);
}

TEST(MoneyCodec, ReadsBlankFractionalAndForeignTexts) {
    struct Case {
        std::string plain;
        int64_t amount;
    };
    // These texts are scrambled directly, without the amount formatter, so forms it would not
    // produce can be read too.
    const Case cases[] = {
        {"   1500.75", 1500},  // a fraction is cut
        {"  -12.9", -12},      // towards zero
        {"      +42", 42},
        {"         ", 0},       // scrambled blanks
        {"abc", 0},             // no number at the head
        {"  12abc", 12},        // the leading number only
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GAJIANVALDECRYPT(passencrypt_with_lead(c.plain, 50)), c.amount) << c.plain;
    // A field of blanks (never filled) holds no amount.
    EXPECT_EQ(GAJIANVALDECRYPT(std::string(10, ' ')), 0);
    EXPECT_EQ(GAJIANVALDECRYPT(""), 0);
    EXPECT_TRUE(money_stored_blank(std::string(10, ' ')));
}

// A blank field and a stored -1 both mean that no manual tax is set. A stored 0 is a real manual
// tax of nothing and must stay distinct from them.
TEST(MoneyCodec, ManualTaxSwitch) {
    EXPECT_EQ(money_manual_tax(std::string(10, ' ')), std::nullopt);
    EXPECT_EQ(money_manual_tax(gajian_encrypt_with_lead(-1, 10, 9)), std::nullopt);
    EXPECT_EQ(money_manual_tax(gajian_encrypt_with_lead(0, 10, 9)), 0);
    EXPECT_EQ(money_manual_tax(gajian_encrypt_with_lead(250000, 10, 9)), 250000);
}

TEST(MoneyCodec, EmployeeMoneyFieldsByName) {
    std::set<std::string> zero, empty;
    for (int i = 0; i < kKaryawMoneyFields; ++i) {
        const auto& f = karyaw_money_field(i);
        (f.blank == MoneyBlank::Zero ? zero : empty).insert(f.name);
        EXPECT_EQ(karyaw_money_index(f.name), i);
    }
    EXPECT_EQ(zero, (std::set<std::string>{"BASIC_AST", "BASIC_JPK", "BASIC_BPJ", "BASIC_JP", "ASTEK_JPK"}));
    // With the five above this makes 16 distinct names. The index check in the loop would fail if
    // two fields shared a name.
    EXPECT_EQ(empty.size(), 11u);
    // The lookup ignores surrounding blanks and letter case, but needs the whole name: BASIC_ASTP
    // must not match BASIC_AST.
    EXPECT_EQ(karyaw_money_index(" gaji_pokok "), 5);
    for (const char* other : {"BASIC_ASTP", "BASIC_JPKP", "BASIC_BPJP", "BASIC_JPP", "NIK", "ID", ""})
        EXPECT_EQ(karyaw_money_index(other), -1) << other;
}
