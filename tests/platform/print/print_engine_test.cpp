// The print engine's routine table over the print layer: values and their
// limits, the formula language, subreports, header and footer lines, and the
// jobs of the program's engine.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "platform/print/layer_engine.h"
#include "platform/print/report_formula.h"
#include "platform/print/report_layout.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/runtime_settings.h"
#include "report_fixture.h"

using namespace print;

namespace {

// The type code says which field carries the value, and each row also checks that the other fields
// keep their zero or empty state. An empty date becomes 1 January 1900 instead of zeros, and an
// array falls back to the number 0 just as nil does.
TEST(EngineValues, ValueInfoFromValues) {
    struct Case {
        Value value;
        int type;
        std::string text;
        int y, m, d;
        bool logical;
        double number;
    };
    const std::vector<Case> cases = {
        {Value("Kas"), valuetype::TEXT, "Kas", 0, 0, 0, false, 0},
        {Value(Date::fromYmd(2024, 3, 9)), valuetype::DATE, "", 2024, 3, 9, false, 0},
        {Value(Date()), valuetype::DATE, "", 1900, 1, 1, false, 0},
        {Value(true), valuetype::LOGICAL, "", 0, 0, 0, true, 0},
        {Value(12.5), valuetype::NUMBER, "", 0, 0, 0, false, 12.5},
        {Value(), valuetype::NUMBER, "", 0, 0, 0, false, 0},  // nil: the number 0
        {Value(std::make_shared<ValueArray>()), valuetype::NUMBER, "", 0, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        ValueInfo v;
        EXPECT_TRUE(fill_value_info(v, c.value));
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(v.text, c.text);
        EXPECT_EQ(v.year, c.y);
        EXPECT_EQ(v.month, c.m);
        EXPECT_EQ(v.day, c.d);
        EXPECT_EQ(v.logical, c.logical);
        EXPECT_EQ(v.number, c.number);
    }
}

// A text value holds at most 255 characters. One more makes the fill return false, so a caller has
// to look at the result before using the info.
TEST(EngineValues, TextOverTheLimitIsRefusedNotCut) {
    ValueInfo v;
    EXPECT_TRUE(fill_value_info(v, Value(std::string(255, 'a'))));
    EXPECT_EQ(v.text.size(), 255u);
    ValueInfo w;
    EXPECT_FALSE(fill_value_info(w, Value(std::string(256, 'a'))));
    // After the refusal the target still equals a fresh ValueInfo, with no partial text or type
    // left in it.
    EXPECT_EQ(w, ValueInfo{});
}

TEST(EngineValues, TypeCodesAndTheirTexts) {
    struct Case {
        ValueInfo info;
        Value value;
        std::string text;
    };
    ValueInfo text{valuetype::TEXT, "Bank"};
    ValueInfo date;
    date.type = valuetype::DATE, date.year = 2024, date.month = 2, date.day = 5;
    ValueInfo yes;
    yes.type = valuetype::LOGICAL, yes.logical = true;
    ValueInfo num;
    num.type = valuetype::NUMBER, num.number = -1250.5;
    ValueInfo odd;
    // A type code with no reading of its own gives the number 0 and the text "0". The 99 in the
    // number field is ignored, because the type is looked at first.
    odd.type = 7, odd.number = 99;
    const std::vector<Case> cases = {
        {text, Value("Bank"), "Bank"},
        {date, Value(Date::fromYmd(2024, 2, 5)), "05/02/2024"},
        {yes, Value(true), "TRUE"},
        {num, Value(-1250.5), "-1250.5"},
        {odd, Value(0), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(value_of_info(c.info) == c.value) << c.text;
        EXPECT_EQ(value_info_text(c.info), c.text);
    }
}

TEST(EngineValues, SummaryTextsAndLocations) {
    ReportSummary s;
    // Summary numbers count from 1 while the array counts from 0: slot 0 holds "t1", the text of
    // number 1. Numbers outside 1 to 7 give "###" instead of reading past the array.
    for (int k = 0; k < kSummaryCount; ++k) s.texts[size_t(k)] = "t" + std::to_string(k + 1);
    const std::vector<std::pair<int, std::string>> cases = {{0, "###"}, {1, "t1"}, {7, "t7"}, {8, "###"}, {-1, "###"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(summary_text(s, n), text) << n;

    // A location may have up to 1023 characters; a longer one gives an empty result, not a
    // shortened path.
    EXPECT_TRUE(table_location_of(std::string(1023, 'x')));
    EXPECT_FALSE(table_location_of(std::string(1024, 'x')));
    // The file name is what follows the last backslash, or the whole text when there is none.
    EXPECT_EQ(location_file_name("C:\\A\\B\\GLPERKIR.DBF"), "GLPERKIR.DBF");
    EXPECT_EQ(location_file_name("GLPERKIR.DBF"), "GLPERKIR.DBF");
}

TEST(ReportFormula, TermsAndJoins) {
    rt::SettingsScope settings;
    rt::apply_shell_defaults();
    // A parameter with several values reaches the formula as one joined text, here "1, 3". An
    // empty result means the name is unknown, which turns {?Nothing} into a fault.
    const ParameterTextLookup params = [](const std::string& n) -> std::optional<std::string> {
        if (n == "Divisi") return "1, 3";
        return std::nullopt;
    };
    struct Case {
        std::string text;
        std::optional<std::string> value;  // nullopt: refused
    };
    // Terms are quoted texts, signed numbers, Date(y, m, d) and {?Name}, joined by +. A doubled
    // quote inside a text stands for one quote, so "It""s" gives It"s. Dates must exist, so 30
    // February is refused, and a formula date has to read just as rt::dtoc writes it.
    const std::vector<Case> cases = {
        {"", ""},
        {"  'Kas'  ", "Kas"},
        {"\"It\"\"s\"", "It\"s"},
        {"'Divisi: ' + {?Divisi}", "Divisi: 1, 3"},
        {"12 + ' ' + -3.5", "12 -3.5"},
        {"Date(2024, 1, 31)", rt::dtoc(Date::fromYmd(2024, 1, 31))},
        {"'a' +", std::nullopt},
        {"'a' 'b'", std::nullopt},
        {"'open", std::nullopt},
        {"{?Nothing}", std::nullopt},
        {"{Divisi}", std::nullopt},
        {"Date(2024, 2, 30)", std::nullopt},
        {"Date(2024, 2", std::nullopt},
        {"-", std::nullopt},
        {"x", std::nullopt},
    };
    for (const Case& c : cases) {
        // The two entry points must agree: formula_fault returns the error as a value, empty when
        // the text is good, and evaluate_formula throws PrintError for the same texts.
        const auto fault = formula_fault(c.text, params);
        EXPECT_EQ(!fault, c.value.has_value()) << c.text;
        if (c.value) EXPECT_EQ(evaluate_formula(c.text, params), *c.value) << c.text;
        else EXPECT_THROW(evaluate_formula(c.text, params), PrintError) << c.text;
    }
    // Positions count from 1. In 'a' 'b' the first text takes characters 1 to 3, the blank is 4,
    // and the second text, which has no + before it, starts at 5.
    EXPECT_NE(std::string(formula_fault("'a' 'b'", params)->what()).find("position 5"), std::string::npos);
}

// The character after the brace picks the source: @ for a formula, ? for a parameter, none for a
// summary text, whose name is matched without regard to case.
TEST(ReportFormula, LinesPlaceFormulasParametersAndSummary) {
    LineValues v;
    v.formula = [](const std::string& n) -> std::optional<std::string> {
        if (n == "Judul") return "Neraca";
        return std::nullopt;
    };
    v.parameter = [](const std::string& n) -> std::optional<std::string> {
        if (n == "Tanggal") return "31/01/2024";
        return std::nullopt;
    };
    v.summary[size_t(SummaryText::ReportTitle)] = "Laporan";
    v.summary[size_t(SummaryText::ReportAuthor)] = "Budi";
    EXPECT_EQ(expand_line("{@Judul} per {?Tanggal} - {reporttitle} oleh {ReportAuthor}", v),
              "Neraca per 31/01/2024 - Laporan oleh Budi");
    // Unlike a formula, a line never fails on an unknown name here: the placeholder stays as
    // written, and so does a brace that is not closed.
    EXPECT_EQ(expand_line("{@Lain} {?Lain} {Lain} {open", v), "{@Lain} {?Lain} {Lain} {open");
}

TEST(TemplateDefinition, SubreportsHeaderAndFooterGoAndComeBack) {
    TemplateDef def;
    def.tables = {TemplateTable{"GLPERKIR", "C:\\A\\GLPERKIR.DBF", {}}};
    def.header_lines = {"{@Judul}", "Per {?Tanggal}"};
    def.footer_lines = {"{ReportComments}"};
    // The name "Rincian|1" contains the bar that also separates name and location in table lines,
    // so writing and parsing must keep the two uses apart.
    def.subreports = {TemplateSubreport{"Rincian|1", 4000, {TemplateTable{"GLJURNAL", "C:\\A\\GLJURNAL.DBF", {}}}},
                      TemplateSubreport{"Akhir", 8000, {}}};
    const TemplateDef back = parse_template(template_text(def), "x.rpt");
    EXPECT_EQ(back, def);
    // Subreports are looked up without regard to case.
    ASSERT_NE(back.subreport("rincian|1"), nullptr);
}

TEST(TemplateDefinition, DamagedSubreportsAreRefused) {
    const std::string head = "KAVREL REPORT DEFINITION 1\r\n";
    // Each body breaks one rule: an unknown section, two subreports whose names differ only in
    // case, two tables alike in the same way, a table without a name, a Text key under [Header],
    // and a subreport without a name.
    for (const char* body : {"[Subreport A]\r\nSection=Middle\r\n", "[Subreport A]\r\n[Subreport a]\r\n",
                             "[Subreport A]\r\nTable=T|x\r\nTable=t|y\r\n", "[Subreport A]\r\nTable=|x\r\n",
                             "[Header]\r\nText=x\r\n", "[Subreport]\r\n"}) {
        try {
            parse_template(head + body, "rusak.rpt");
            // Reached only when the parser accepted the body; the failure is recorded and the loop
            // goes on to the next one.
            ADD_FAILURE() << body;
        } catch (const PrintError& e) {
            EXPECT_NE(std::string(e.what()).find("rusak.rpt"), std::string::npos);
        }
    }
}

// Gives each test its own folder with two small tables and a template that refers to them. The
// main table's stored location lies outside that folder, so tests that print first point table 0
// at the real file. The subreport tables already have usable locations.
class LayerEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // settings_ is a member and so exists before SetUp runs, which puts these defaults inside
        // its scope.
        rt::apply_shell_defaults();
        std::filesystem::create_directories(dir_.file("data"));
        printfix::make_table(dir_.file("data/GLPERKIR.DBF"), {{"ID", 'N', 6, 0}, {"NAMA", 'C', 20, 0}},
                             {printfix::Row{{Value(12), Value("Kas")}}, printfix::Row{{Value(15), Value("Bank")}}});
        printfix::make_table(dir_.file("data/GLJURNAL.DBF"), {{"NOMOR", 'C', 8, 0}},
                             {printfix::Row{{Value("J-001")}}});
        TemplateDef def;
        def.text(SummaryText::ReportTitle) = "Neraca";
        def.tables = {TemplateTable{"GLPERKIR", "C:\\Lama\\GLPERKIR.DBF", {}}};
        // Rusak has two texts with no + between them. The template can still be written and opened
        // with it; the fault shows when the formula is checked.
        def.formulas = {{"Judul", "'Neraca per ' + {?Tanggal}"}, {"Rusak", "'a' 'b'"}};
        // Only Tanggal has a default value; the other two start empty.
        def.parameters = {{"Tanggal", 'D', "20240131"}, {"Divisi", 'N', ""}, {"Catatan", 'C', ""}};
        def.header_lines = {"{@Judul}", "Divisi {?Divisi}"};
        def.footer_lines = {"{ReportTitle} - akhir"};
        // Listed out of section order on purpose for the tests: codes 4000, 8000, 1000. GLKEPALA
        // reads the GLJURNAL file, so a table's name need not match its file name.
        def.subreports = {TemplateSubreport{"Rincian", 4000, {TemplateTable{"GLJURNAL", dir_.file("data/GLJURNAL.DBF"), {}}}},
                          TemplateSubreport{"Akhir", 8000, {}},
                          TemplateSubreport{"Kepala", 1000, {TemplateTable{"GLKEPALA", dir_.file("data/GLJURNAL.DBF"), {}}}}};
        path_ = dir_.file("neraca.rpt");
        write_template(path_, def);
    }

    // Members are destroyed in reverse order, so the engine goes first, while the settings scope
    // and the folder still exist.
    printfix::TempDir dir_;
    rt::SettingsScope settings_;
    std::string path_;
    LayerEngine engine_;
};

// Zero is never a valid job, so it doubles as the failure result, and the reason for the failed
// open is then read under job 0. Other calls on job 0 fail too; the table count is -1, which
// cannot be mistaken for a report without tables.
TEST_F(LayerEngineTest, OpenFailureIsJobZeroWithTheReason) {
    EXPECT_EQ(engine_.open_print_job(dir_.file("none.rpt")), 0);
    const auto text = engine_.error_text(0, true);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("none.rpt"), std::string::npos);
    EXPECT_EQ(engine_.table_count(0), -1);
    EXPECT_FALSE(engine_.start_print_job(0, true));
}

TEST_F(LayerEngineTest, SubreportJobsCloseWithTheirReport) {
    const JobNumber job = engine_.open_print_job(path_);
    ASSERT_NE(job, 0);
    ASSERT_EQ(engine_.section_count(job), kReportSectionCount);
    std::vector<std::string> names;
    for (int i = 0; i < engine_.section_count(job); ++i) {
        const int code = engine_.section_code(job, i);
        // Subreports are found by section: an index gives the section code, code and position give
        // a handle, and the handle gives the name that opens the subreport's job.
        for (int k = 0; k < engine_.subreport_count_in_section(job, code); ++k) {
            std::string name;
            ASSERT_TRUE(engine_.subreport_info(job, engine_.nth_subreport_in_section(job, code, k), name));
            names.push_back(name);
            EXPECT_NE(engine_.open_subreport(job, name), 0);
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Kepala", "Rincian", "Akhir"}));  // in section order
    // Four jobs: the report and its three subreports. Closing the report alone brings the count to
    // 0, so the subreport job numbers must not be used after that.
    EXPECT_EQ(engine_.open_job_count(), 4);
    EXPECT_FALSE(engine_.subreport_info(job, 0, names[0]));
    // An index one past the last section gives code 0 instead of a section.
    EXPECT_EQ(engine_.section_code(job, kReportSectionCount), 0);
    EXPECT_TRUE(engine_.close_print_job(job));
    EXPECT_EQ(engine_.open_job_count(), 0);
}

// Table indexes belong to a job: index 0 is GLPERKIR for the report and GLJURNAL for the
// subreport. A location set through the subreport's job must still show up in the output
// definition of the report.
TEST_F(LayerEngineTest, SubreportTablesFollowTheirJobAndPrint) {
    const JobNumber job = engine_.open_print_job(path_);
    const JobNumber sub = engine_.open_subreport(job, "rincian");
    ASSERT_NE(sub, 0);
    const std::string folder = dir_.file("data/");
    EXPECT_TRUE(engine_.set_nth_table_location(job, 0, TableLocation{folder + "GLPERKIR.DBF"}));
    EXPECT_TRUE(engine_.set_nth_table_location(sub, 0, TableLocation{folder + "GLJURNAL.DBF"}));
    // This subreport has a single table, so index 1 is beyond its end.
    EXPECT_FALSE(engine_.set_nth_table_location(sub, 1, TableLocation{folder}));
    EXPECT_TRUE(engine_.verify_database(job));
    // The output definition merges the tables of report and subreports in section order, which
    // gives three tables where the report alone has one.
    const TemplateDef out = engine_.output_definition(job);
    ASSERT_EQ(out.tables.size(), 3u);  // the report header's subreport first, the details' after
    EXPECT_EQ(out.tables[0].name, "GLKEPALA");
    EXPECT_EQ(out.tables[1].name, "GLPERKIR");
    EXPECT_EQ(out.tables[2].location, folder + "GLJURNAL.DBF");
    const auto layout = engine_.output_report(job)->layout(false);
    // J-001 is the only row of GLJURNAL, so finding it on the last page shows that the subreport's
    // data was really read.
    EXPECT_NE(layout->page_text(layout->page_count() - 1).indexOf("J-001"), -1);
}

TEST_F(LayerEngineTest, MissingTableFailsVerificationWithItsName) {
    const JobNumber job = engine_.open_print_job(path_);
    // Table 0 keeps its stored location here, and the failure text has to tell which table could
    // not be found.
    EXPECT_FALSE(engine_.verify_database(job));
    EXPECT_NE(engine_.error_text(job, false)->find("GLPERKIR"), std::string::npos);
}

TEST_F(LayerEngineTest, ParametersFormulasAndLinesReachThePage) {
    const JobNumber job = engine_.open_print_job(path_);
    engine_.set_nth_table_location(job, 0, TableLocation{dir_.file("data/GLPERKIR.DBF")});
    ValueInfo one, three, text;
    fill_value_info(one, Value(1));
    fill_value_info(three, Value(3));
    fill_value_info(text, Value("x"));
    // Values add up instead of replacing each other, and the name ignores case, so 1 and then 3
    // give "1, 3". The refused calls below must leave that list as it is.
    EXPECT_TRUE(engine_.add_parameter_current_value(job, "divisi", "", one));
    EXPECT_TRUE(engine_.add_parameter_current_value(job, "Divisi", "", three));
    EXPECT_FALSE(engine_.add_parameter_current_value(job, "Divisi", "", text));  // not a number
    // The third argument names a subreport. Divisi belongs to the report itself, so asking for it
    // under Rincian fails.
    EXPECT_FALSE(engine_.add_parameter_current_value(job, "Divisi", "Rincian", one));
    EXPECT_FALSE(engine_.add_parameter_current_value(job, "Lain", "", one));

    ValueInfo d;
    ASSERT_TRUE(engine_.nth_parameter_default_value(job, "Tanggal", "", 0, d));
    EXPECT_EQ(value_info_text(d), "31/01/2024");
    EXPECT_FALSE(engine_.nth_parameter_default_value(job, "Tanggal", "", 1, d));
    // Tanggal has one default, at index 0. Writing at index 1 appends, while index 2 would leave a
    // gap and is refused.
    EXPECT_FALSE(engine_.set_nth_parameter_default_value(job, "Tanggal", "", 2, d));  // beyond the end
    EXPECT_TRUE(engine_.set_nth_parameter_default_value(job, "Tanggal", "", 1, d));

    EXPECT_TRUE(engine_.check_formula(job, "Judul"));
    EXPECT_FALSE(engine_.check_formula(job, "Rusak"));
    EXPECT_NE(engine_.error_text(job, true)->find("Rusak"), std::string::npos);
    // Setting a formula changes an existing one; an unknown name does not create it.
    EXPECT_FALSE(engine_.set_formula(job, "Lain", "'x'"));

    // Rusak is still broken at this point, but no line uses it, so the report can be laid out.
    const auto layout = engine_.output_report(job)->layout(false);
    const QString page = layout->page_text(0);
    // Tanggal was given no current value, so the date in the heading comes from its default.
    EXPECT_NE(page.indexOf("Neraca per " + QString::fromStdString(rt::dtoc(Date::fromYmd(2024, 1, 31)))), -1) << page.toStdString();
    EXPECT_NE(page.indexOf("Divisi 1, 3"), -1);
    EXPECT_NE(page.indexOf("Divisi: 1, 3"), -1);  // the parameter line
    EXPECT_NE(page.indexOf("Neraca - akhir"), -1);
}

TEST_F(LayerEngineTest, SelectionIsCheckedAndAnInvalidOneNeverPrints) {
    const JobNumber job = engine_.open_print_job(path_);
    engine_.set_nth_table_location(job, 0, TableLocation{dir_.file("data/GLPERKIR.DBF")});
    EXPECT_EQ(engine_.selection_formula(job), "");
    // Setting a selection stores the text without judging it; the unfinished comparison is found
    // by the check.
    EXPECT_TRUE(engine_.set_selection_formula(job, "{GLPERKIR.ID} = "));
    EXPECT_FALSE(engine_.check_selection_formula(job));
    EXPECT_TRUE(engine_.error_text(job, true));
    // Choosing the printer succeeds in spite of the bad selection. The refusal comes at the start
    // of the job, so callers must look at that result too.
    ASSERT_TRUE(engine_.output_to_printer(job, 1));
    EXPECT_FALSE(engine_.start_print_job(job, true));
}

TEST_F(LayerEngineTest, InWindowPreviewIsAChildAtItsPlace) {
    // Qt widgets cannot be created without a QApplication, so the test is skipped when there is
    // none.
    if (!qApp) GTEST_SKIP() << "needs the application object";
    const JobNumber job = engine_.open_print_job(path_);
    engine_.set_nth_table_location(job, 0, TableLocation{dir_.file("data/GLPERKIR.DBF")});
    QWidget owner;
    owner.resize(600, 400);
    // The place is relative to the owner, as for any Qt child widget, so the geometry checked
    // below is exactly 10, 20, 300, 200.
    WindowPlace place{"Neraca", 10, 20, 300, 200, winstyle::VISIBLE | winstyle::DLGFRAME, &owner};
    ASSERT_TRUE(engine_.output_to_window(job, place));
    ASSERT_TRUE(engine_.start_print_job(job, true));
    QWidget* w = engine_.preview_widget(job);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &owner);
    EXPECT_EQ(w->geometry(), QRect(10, 20, 300, 200));
    // The preview is a child of the local owner and is closed while the owner still lives. From
    // then on the engine must return null, not a stale pointer.
    engine_.close_window(job);
    EXPECT_EQ(engine_.preview_widget(job), nullptr);
    // a window of its own needs the viewer
    EXPECT_FALSE(engine_.output_to_window(job, WindowPlace{}));
}

}  // namespace
