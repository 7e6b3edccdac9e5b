/*
 * Pins the exact words the spellers give for an amount, in Indonesian (language 1) and English
 * (language 2), as whole strings including capitals and spaces. The fixture tests build up from
 * the integer part and its three-digit groups to the full amount with cents and currency. The
 * tests after them cover the speller for signed whole numbers, which takes its language as an
 * argument. The last one stores its words in a table, prints them through a report definition next
 * to the report's own words(), and expects both lines to match.
 */
#include <gtest/gtest.h>

#include "platform/print/report_data.h"
#include "platform/print/report_fixture.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
#include "platform/runtime/runtime_settings.h"
#include "util/globals.h"
#include "util/words.h"

namespace {

// The language is process-wide state that some of these tests change, so it is read in SetUp and
// put back in TearDown. The member keep_ is built before SetUp and destroyed after TearDown, so it
// spans both the defaults set here and the restored language.
class Words : public ::testing::Test {
protected:
    void SetUp() override {
        rt::apply_shell_defaults();
        // Read after the shell defaults are applied, so TearDown goes back to the language those
        // defaults leave.
        saved_language_ = LANGUAGEGET();
    }
    void TearDown() override { LANGUAGESET(saved_language_); }
    rt::SettingsScope keep_;
    uint16_t saved_language_ = 0;
};

// Only the integer part is spelled here: zero and 0.75 give an empty string, not a word for zero.
// Fifteen digits, five groups of three, is the limit, and one more gives the error text. Amounts
// of this size are below 2^53, so a double holds their whole part exactly.
TEST_F(Words, IntegerPartInBothLanguages) {
    // The rows aim at irregular forms. In Indonesian a thousands group of exactly one is "seribu",
    // even after millions (1001000), while 101000 keeps "satu ribu". In English "and" joins only
    // hundreds to what follows inside one group, so 1001000 has none. 2500750 splits into 2, 500
    // and 750, which gives "Dua juta", "lima ratus ribu" and "tujuh ratus lima puluh".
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

// One group of up to three digits, in lower case; the leading capital in the results above is not
// made here. Zero gives nothing, so an empty group adds no words, and 1000 is already out of range
// and gives the "###" mark.
TEST_F(Words, GroupsAndTheirLimit) {
    EXPECT_EQ(VOTERBILANGINDEX(0), "");
    EXPECT_EQ(VOTERBILANGINDEX(215), "dua ratus lima belas");
    EXPECT_EQ(VOTERBILANGINDEX(1000), "###");
    EXPECT_EQ(VOTERBILANGENGEX(0), "");
    EXPECT_EQ(VOTERBILANGENGEX(900), "nine hundred");
    EXPECT_EQ(VOTERBILANGENGEX(1000), "###");
}

// Cents are cut after two decimals, not rounded: 1250.509 stays at fifty. 1250.05 must give five
// and not fifty, and 1250.11 must give eleven although a double cannot hold that fraction exactly.
// With no whole units the text starts with the space before the currency, and the error text still
// gets its currency word.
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

// Without a cent word the cents become a fraction, unpadded (5/100), and the currency follows it.
// With a cent word the currency moves in front of the cents, which are then spelled out. Zero
// cents add nothing in either form.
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
    // Ten additions give about 1249.9999999999. Cutting that value directly would spell 1249 and
    // 99 sen.
    for (int i = 0; i < 10; ++i) sum += 124.99999999999;
    EXPECT_EQ(VOTERBILANG(sum, 1, "sen", "rupiah"), "Seribu dua ratus lima puluh rupiah");
    EXPECT_EQ(VOTERBILANG(0.1 + 0.2, 2, "", ""), " 30/100");
}

}  // namespace

// Unlike the speller for doubles, this one has a word for zero. A negative amount gets "Minus" and
// the number goes on in lower case. Beyond fifteen digits the result is the bare error text, with
// neither sign nor currency.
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

// One speller for every printed amount: the words a data set stores (TERBILANG) and
// the words a definition spells with words() are the same, in both languages, from
// "nol" up to the largest amount an N 19.4 field holds; an amount with cents is spelled
// by both as its figure in whole units shows it (rounded half away from zero).
TEST(WordsWhole, DataSetsAndPrintedFormsSpellAlike) {
    rt::SettingsScope keep;
    rt::apply_shell_defaults();
    // Amounts are kept as text because the largest has 18 digits, more than a double can be relied
    // on to hold. It fills the field's 19 characters exactly: 14 digits, the point and 4 decimals.
    // Its .4999 must round down, since rounding up would need a fifteenth digit.
    struct Case {
        const char* amount;
        const char* id;
        const char* en;
    } cases[] = {
        {"0", "Nol", "Zero"},
        {"100", "Seratus", "One hundred"},
        {"1000", "Seribu", "One thousand"},
        {"11000", "Sebelas ribu", "Eleven thousand"},
        {"1001000", "Satu juta seribu", "One million one thousand"},
        {"1250000.75", "Satu juta dua ratus lima puluh ribu satu", "One million two hundred and fifty thousand one"},
        {"1250000.49", "Satu juta dua ratus lima puluh ribu", "One million two hundred and fifty thousand"},
        {"-1250", "Minus seribu dua ratus lima puluh", "Minus one thousand two hundred and fifty"},
        {"1000000000", "Satu milyar", "One billion"},
        {"2001000000000", "Dua trilyar satu milyar", "Two trillion one billion"},
        {"99999999999999.4999",
         "Sembilan puluh sembilan trilyar sembilan ratus sembilan puluh sembilan milyar sembilan ratus sembilan "
         "puluh sembilan juta sembilan ratus sembilan puluh sembilan ribu sembilan ratus sembilan puluh sembilan",
         "Ninety nine trillion nine hundred and ninety nine billion nine hundred and ninety nine million nine "
         "hundred and ninety nine thousand nine hundred and ninety nine"},
    };
    printfix::TempDir dir;
    std::vector<printfix::Row> rows;
    for (const Case& c : cases) {
        // After round(0) the units are a multiple of kScale, so the division is exact: 1250000.75
        // becomes 1250001 and 1250000.49 becomes 1250000.
        const int64_t whole = rt::Decimal::parse(c.amount)->round(0).units() / rt::Decimal::kScale;
        rows.push_back(printfix::Row{{Value(std::string(c.amount)), Value(VOTERBILANGWHOLE(whole, 1, "rupiah")),
                                      Value(VOTERBILANGWHOLE(whole, 2, "rupiah"))}});
    }
    // The columns stand in the same order as the values in each row above. The longest spelling, a
    // little over 200 characters with its currency, has to fit the 250 of the text columns.
    printfix::make_table(dir.file("AMOUNTS.DBF"), {{"NILAI", 'N', 19, 4}, {"TERBILANG", 'C', 250, 0}, {"TERB_EN", 'C', 250, 0}},
                         rows);
    // Each record prints two lines, five units apart: first the words spelled from NILAI while
    // printing, then the stored words in the report's language. The trims take off the padding of
    // the fixed-width columns.
    const print::TemplateDef def = print::parse_template(R"(KAVREL REPORT DEFINITION 1
[Summary]
ReportTitle=TERBILANG
[Page]
Orientation=Landscape
TopMargin=20
LeftMargin=20
RightMargin=20
BottomMargin=20
[Table AMOUNTS]
Location=AMOUNTS.DBF
[Report]
Source=AMOUNTS
Form=Yes
[Band Detail]
Item=0|0|400|5|Small|{=words({NILAI}) + ' rupiah'}
Item=0|5|400|5|Small|{=lang(trim({TERBILANG}), trim({TERB_EN}))}
)",
                                                         "words.rpt");
    for (const bool english : {false, true}) {
        print::ReportSource src;
        src.def = def;
        src.folder = dir.path();
        src.english = english;
        auto data = std::make_shared<print::ReportData>(print::load_report_data(src));
        print::ReportLayout layout(data, print::PageSetup::of(def));
        std::vector<std::string> lines;
        // Lines are gathered over all pages, so the checks do not depend on where a page breaks.
        for (int p = 0; p < layout.page_count(); ++p)
            for (const std::string& l : layout.page_lines(p)) lines.push_back(l);
        // Eleven amounts must give 22 lines. This has to stop the test on a mismatch, because the
        // loop below indexes by that count.
        ASSERT_EQ(lines.size(), 2 * std::size(cases)) << english;
        for (size_t k = 0; k < std::size(cases); ++k) {
            const std::string want = std::string(english ? cases[k].en : cases[k].id) + " rupiah";
            EXPECT_EQ(lines[2 * k], want) << cases[k].amount << (english ? " (English, words())" : " (words())");
            EXPECT_EQ(lines[2 * k + 1], want) << cases[k].amount << (english ? " (English, data set)" : " (data set)");
        }
    }
}
