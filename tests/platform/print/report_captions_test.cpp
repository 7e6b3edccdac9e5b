// The bilingual caption table of reports and forms: English captions for English
// reports, numbered captions keeping their number, unknown texts as written, and
// every caption of the shipped definitions known to the table. Tax numbers as forms
// print them.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/print/report_captions.h"
#include "platform/print/report_data.h"
#include "platform/print/tax_numbers.h"
#include "platform/print/template_def.h"
#include "print/report_fixture.h"

using namespace print;

TEST(ReportCaptions, InTheReportLanguage) {
    struct Case {
        const char* indonesian;
        const char* english;
    };
    const Case cases[] = {
        {"Saldo Awal", "Opening Balance"},
        {"saldo awal", "Opening Balance"},        // case of the definition ignored
        {"Bruto 01", "Gross 01"},                 // the number stays
        {"PPh 21 Dipotong", "PPh 21 Withheld"},   // a caption ending in a number is looked up whole first
        {"PPh 12", "PPh 12"},
        {"Tgl Masuk", "Date Joined"},
        {"NPWP", "NPWP"},                         // the same in both languages
        {"Laba Kotor", "Laba Kotor"},             // unknown: as written
        {"Bruto 1a", "Bruto 1a"},                 // not a number after the word
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(report_caption(c.indonesian, true), c.english) << c.indonesian;
        EXPECT_EQ(report_caption(c.indonesian, false), c.indonesian) << c.indonesian;
    }
    EXPECT_TRUE(report_caption_known("Tarif 23"));
    EXPECT_FALSE(report_caption_known("Laba Kotor"));
}

// An English report's column headings and parameter names come from the table.
TEST(ReportCaptions, EnglishReportDataHasEnglishHeadings) {
    printfix::TempDir dir;
    printfix::make_table(dir.file("GLKARYAW.DBF"), {{"NIK", 'C', 10, 0}, {"TGL_MASUK", 'D', 8, 0}, {"GAJI", 'N', 12, 0}},
                         {printfix::Row{{Value("K001"), Value(Date::fromYmd(2024, 1, 2)), Value(5000000)}}});
    TemplateDef def;
    def.tables = {TemplateTable{"GLKARYAW", "", {{"NIK", "NIK", false}, {"TGL_MASUK", "Tgl Masuk", false},
                                                 {"GAJI", "Gaji Pokok", true}}, {}}};
    def.parameters = {TemplateParameter{"Tanggal", 'D', "20240131"}};
    ReportSource src;
    src.def = def;
    src.folder = dir.path();
    for (const bool english : {false, true}) {
        src.english = english;
        const ReportData data = load_report_data(src);
        ASSERT_EQ(data.tables.size(), 1u);
        std::vector<std::string> heads;
        for (const ReportColumn& c : data.tables[0].columns) heads.push_back(c.caption);
        EXPECT_EQ(heads, english ? (std::vector<std::string>{"NIK", "Date Joined", "Basic Salary"})
                                 : (std::vector<std::string>{"NIK", "Tgl Masuk", "Gaji Pokok"}));
        ASSERT_FALSE(data.parameters.empty());
        EXPECT_EQ(data.parameters.back().first, english ? "Date" : "Tanggal");
    }
}

// Each heading, parameter name and line of the shipped definitions is in the table,
// so no English report keeps an Indonesian heading.
TEST(ReportCaptions, EveryShippedCaptionHasItsEnglish) {
    const std::filesystem::path folder = KV_SOURCE_DIR "/resources/DU2Rep";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int read = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const TemplateDef def = read_template(entry.path().string());
        ++read;
        const std::string name = entry.path().filename().string();
        for (const TemplateTable& t : def.tables)
            for (const TemplateColumn& c : t.columns)
                // A caption that is the field's own name is a code, the same in both languages.
                if (!c.caption.empty() && c.caption != c.field) {
                    EXPECT_TRUE(report_caption_known(c.caption)) << name << ": " << c.caption;
                }
        for (const TemplateParameter& p : def.parameters)
            EXPECT_TRUE(report_caption_known(p.name)) << name << ": " << p.name;
    }
    EXPECT_GT(read, 50);
}

TEST(TaxNumbers, NpwpPrintedInItsPattern) {
    struct Case {
        const char* stored;
        const char* printed;
    };
    const Case cases[] = {
        {"012345678901000", "01.234.567.8-901.000"},
        {"01.234.567.8-901.000", "01.234.567.8-901.000"},
        {"  01 234 567 8 901 000 ", "01.234.567.8-901.000"},
        {"3174012345670001", "3174012345670001"},  // a 16-digit identity number as stored
        {"01234567890100", "01234567890100"},      // 14 digits: not a tax number, as stored
        {"NPWP/123", "NPWP/123"},
        {"   ", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(npwp_text(c.stored), c.printed) << c.stored;
}
