#include <gtest/gtest.h>

#include "platform/runtime/runtime_settings.h"
#include "util/globals.h"
#include "util/words.h"

namespace {

class Words : public ::testing::Test {
protected:
    void SetUp() override {
        rt::apply_shell_defaults();
        saved_language_ = LANGUAGEGET();
    }
    void TearDown() override { LANGUAGESET(saved_language_); }
    rt::SettingsScope keep_;
    uint16_t saved_language_ = 0;
};

TEST_F(Words, IntegerPartInBothLanguages) {
    struct Case { double v; const char* id; const char* en; } cases[] = {
        {0, "", ""},
        {1, "Satu", "One"},
        {10, "Sepuluh", "Ten"},
        {11, "Sebelas", "Eleven"},
        {12, "Dua belas", "Twelve"},
        {19, "Sembilan belas", "Nineteen"},
        {21, "Dua puluh satu", "Twenty one"},
        {100, "Seratus", "One hundred"},
        {105, "Seratus lima", "One hundred and five"},
        {111, "Seratus sebelas", "One hundred and eleven"},
        {120, "Seratus dua puluh", "One hundred and twenty"},
        {1000, "Seribu", "One thousand"},
        {1500, "Seribu lima ratus", "One thousand five hundred"},
        {11000, "Sebelas ribu", "Eleven thousand"},
        {101000, "Seratus satu ribu", "One hundred and one thousand"},
        {1000000, "Satu juta", "One million"},
        {1001000, "Satu juta seribu", "One million one thousand"},
        {2500750, "Dua juta lima ratus ribu tujuh ratus lima puluh",
         "Two million five hundred thousand seven hundred and fifty"},
        {1000000000, "Satu milyar", "One billion"},
        {1000000000000, "Satu trilyar", "One trillion"},
        {2001000000000, "Dua trilyar satu milyar", "Two trillion one billion"},
        {999999999999999,
         "Sembilan ratus sembilan puluh sembilan trilyar sembilan ratus sembilan puluh sembilan "
         "milyar sembilan ratus sembilan puluh sembilan juta sembilan ratus sembilan puluh sembilan "
         "ribu sembilan ratus sembilan puluh sembilan",
         "Nine hundred and ninety nine trillion nine hundred and ninety nine billion nine hundred "
         "and ninety nine million nine hundred and ninety nine thousand nine hundred and ninety "
         "nine"},
        {1000000000000000, "ERROR !!!", "ERROR !!!"},
        {12.99, "Dua belas", "Twelve"},  // the integer part, never rounded up by the cents
        {0.75, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VOTERBILANGEX(c.v, 1), c.id) << c.v;
        EXPECT_EQ(VOTERBILANGEX(c.v, 2), c.en) << c.v;
        EXPECT_EQ(VOTERBILANGEX(c.v, 7), c.en) << c.v;  // any code but 1 is English
    }
}

TEST_F(Words, GroupsAndTheirLimit) {
    EXPECT_EQ(VOTERBILANGINDEX(0), "");
    EXPECT_EQ(VOTERBILANGINDEX(215), "dua ratus lima belas");
    EXPECT_EQ(VOTERBILANGINDEX(1000), "###");
    EXPECT_EQ(VOTERBILANGENGEX(0), "");
    EXPECT_EQ(VOTERBILANGENGEX(900), "nine hundred");
    EXPECT_EQ(VOTERBILANGENGEX(1000), "###");
}

TEST_F(Words, FullAmountIndonesianWithCentWord) {
    struct Case { double v; const char* out; } cases[] = {
        {1250.50, "Seribu dua ratus lima puluh rupiah lima puluh sen"},
        {1250.05, "Seribu dua ratus lima puluh rupiah lima sen"},
        {1250, "Seribu dua ratus lima puluh rupiah"},
        {0.75, " rupiah tujuh puluh lima sen"},
        {1250.509, "Seribu dua ratus lima puluh rupiah lima puluh sen"},
        {1250.11, "Seribu dua ratus lima puluh rupiah sebelas sen"},
        {1000000000000000, "ERROR !!! rupiah"},
    };
    for (const auto& c : cases) EXPECT_EQ(VOTERBILANG(c.v, 1, "sen", "rupiah"), c.out) << c.v;
}

TEST_F(Words, FullAmountEnglishAsFraction) {
    EXPECT_EQ(VOTERBILANG(1250.50, 2, "", ""), "One thousand two hundred and fifty 50/100");
    EXPECT_EQ(VOTERBILANG(1250.05, 2, "", ""), "One thousand two hundred and fifty 5/100");
    EXPECT_EQ(VOTERBILANG(1250.50, 2, "", "rupiah"),
              "One thousand two hundred and fifty 50/100 rupiah");
    EXPECT_EQ(VOTERBILANG(1250, 2, "", ""), "One thousand two hundred and fifty");
    EXPECT_EQ(VOTERBILANG(1250.50, 2, "cents", "dollars"),
              "One thousand two hundred and fifty dollars fifty cents");
}

TEST_F(Words, LanguageZeroTakesTheCurrentLanguage) {
    LANGUAGESET(1);
    EXPECT_EQ(VOTERBILANG(21, 0, "", ""), "Dua puluh satu");
    LANGUAGESET(2);
    EXPECT_EQ(VOTERBILANG(21, 0, "", ""), "Twenty one");
}

TEST_F(Words, BinaryNoiseBelowAWholeAmountKeepsItsWords) {
    // 1250 computed as a sum may be 1249.9999999999; its text shows 1250,0000.
    double sum = 0;
    for (int i = 0; i < 10; ++i) sum += 124.99999999999;
    EXPECT_EQ(VOTERBILANG(sum, 1, "sen", "rupiah"), "Seribu dua ratus lima puluh rupiah");
    EXPECT_EQ(VOTERBILANG(0.1 + 0.2, 2, "", ""), " 30/100");
}

}  // namespace

TEST(WordsWhole, ZeroNegativeAndCurrencyWord) {
    struct Case {
        int64_t v;
        uint16_t language;
        const char* currency;
        const char* out;
    } cases[] = {
        {0, 1, "rupiah", "Nol rupiah"},
        {0, 2, "", "Zero"},
        {-1250, 1, "rupiah", "Minus seribu dua ratus lima puluh rupiah"},
        {-21, 2, "", "Minus twenty one"},
        {1250, 1, "rupiah", "Seribu dua ratus lima puluh rupiah"},
        {999999999, 1, "", "Sembilan ratus sembilan puluh sembilan juta sembilan ratus sembilan puluh sembilan ribu "
                           "sembilan ratus sembilan puluh sembilan"},
        {999999999999999, 2, "", "Nine hundred and ninety nine trillion nine hundred and ninety nine billion nine "
                                 "hundred and ninety nine million nine hundred and ninety nine thousand nine "
                                 "hundred and ninety nine"},
        {1000000000000000, 1, "rupiah", "ERROR !!!"},
        {-1000000000000000, 1, "", "ERROR !!!"},
    };
    for (const auto& c : cases) EXPECT_EQ(VOTERBILANGWHOLE(c.v, c.language, c.currency), c.out) << c.v;
}
