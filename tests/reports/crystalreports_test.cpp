// The report job over the engine's routine table: the job's life, its tables
// and subreports, the print settings and output, selection, formulas,
// parameters and summary, the in-window preview job and the entry functions.

#include "kv_test_paths.h"
#include <filesystem>
#include <fstream>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPrinter>

#include "app/appstart.h"
#include "engine_double.h"
#include "platform/gui/window.h"
#include "print_fixture.h"
#include "gui/button/fixedtext.h"
#include "reports/crystalreports.h"
#include "reports/wincrpexi.h"
#include "util/files.h"
#include "util/system.h"

using namespace printtest;

namespace {

// Keeps the status texts in the order they arrive, so a test can compare the whole sequence. The
// object lives on the test's stack, so the test that installs it with MAININFOSET has to install
// nullptr again before it ends.
struct StatusLine : StatusBarInfo {
    std::vector<std::string> texts;
    void SETTEXT(const std::string& text, const std::string&) override { texts.push_back(text); }
};

// An owner that is a window and a selection source at once. The tests hand it over as a plain
// WINDOW pointer, so the job has to discover the second base by itself. The condition is a public
// field and can be changed before the job asks for it.
struct SelectingWindow : WINDOW, CRPESELECTIONSOURCE {
    std::string condition = "{GLPERKIR.ID} = 12";
    std::string CRPESELECTIONFORMULA(const std::string&) override { return condition; }
};

// Puts the engine double in place of the print engine for the length of one test. Everything a
// test does through a job passes through the double, which counts the calls and can refuse them,
// while engine.inner is asked directly when a test wants the resulting state.
class CrystalTest : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        engine.inner.native_path = [](const std::string& p) { return native_path(p); };
        engine.inner.english = [] { return kv::english(); };
        // Stands in for the preview window: the request is recorded and true is returned, so a
        // preview succeeds without a window on the screen. The shared pointer keeps the report
        // usable after the call, which the selection test needs to read its pages.
        engine.inner.viewer = [this](std::shared_ptr<print::Report> r, const print::WindowPlace& place,
                                     const print::WindowOptions& options, std::string&) {
            viewers.push_back({std::move(r), place, options});
            return true;
        };
        // Installed once the hooks above are in place. The former engine is kept because the
        // double is a member of the fixture and the global pointer must not outlive it.
        previous_ = print::set_print_engine(&engine);
    }
    void TearDown() override {
        // Put back before the base fixture is taken down, the reverse of the order in SetUp.
        print::set_print_engine(previous_);
        PrintTest::TearDown();
    }

    // The fixture's report with a subreport over a table of its own.
    std::string make_with_subreport(const std::string& sub = "Rep_01") {
        // The report is first written in the ordinary way, then read back, given its subreport and
        // written again under the same name. The returned path is therefore the one make_report
        // gave.
        const std::string file = make_report("02 Jurnal.rpt", sub);
        const std::string native = native_path(file);
        print::TemplateDef def = print::read_template(native);
        // The stored location D:\X is deliberately unlike the report's folder, so a successful
        // re-pointing of the subreport's table shows in its location.
        def.subreports = {print::TemplateSubreport{"Rincian", 4000, {print::TemplateTable{"GLJURNAL", "D:\\X\\GLJURNAL.DBF", {}}}}};
        print::write_template(native, def);
        // The subreport's table has to exist in the report's folder, because that is where the
        // tests point it with DBLOCATION.
        printfix::make_table(dir_.path() + "/" + sub + "/GLJURNAL.DBF", {{"NOMOR", 'C', 8, 0}},
                             {printfix::Row{{Value("J-001")}}});
        return file;
    }
    // Ends in a backslash because the job joins folder and file name without adding one.
    std::string folder() { return folder_of() + "\\"; }

    // A refusal set with fail and a number lasts for that many calls, without a number until heal.
    // Refused calls are counted in engine.calls too, which the tests with twelve tries depend on.
    EngineDouble engine;
    print::PrintEngine* previous_ = nullptr;
    struct Viewer {
        std::shared_ptr<print::Report> report;
        print::WindowPlace place;
        print::WindowOptions options;
    };
    std::vector<Viewer> viewers;
};

// ---------------------------------------------------------------- job life

TEST_F(CrystalTest, MissingTemplateKeepsThePreviousJob) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    const print::JobNumber first = job.PRINTJOB();
    ASSERT_NE(first, 0);
    // The two trailing blanks must not reach the message: the text expected below ends in none.rpt
    // followed by one blank and the exclamation mark.
    job.REPORTFILE(folder() + "none.rpt  ");
    // The job number is unchanged, so the missing file is noticed before the open job is given up.
    EXPECT_EQ(job.PRINTJOB(), first);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text, "Missing file : " + folder() + "none.rpt !");
    EXPECT_EQ(engine.inner.open_job_count(), 1);
}

TEST_F(CrystalTest, ReportFileClosesThePreviousJob) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    job.REPORTFILE(make_report("Lain.rpt"));
    // Two templates were opened and one job remains, so the first was closed, and the count below
    // shows that this took one call.
    EXPECT_EQ(engine.inner.open_job_count(), 1);
    EXPECT_EQ(engine.calls[Routine::Close], 1);
}

TEST_F(CrystalTest, OpenFailureLeavesNoJobAndLaterCallsDoNothing) {
    engine.fail(Routine::Open);
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    EXPECT_EQ(job.PRINTJOB(), 0);
    // Drops whatever the failed opening reported, so the check for no boxes at the end covers the
    // later calls alone.
    rec_.clear();
    job.DBLOCATION(folder());
    EXPECT_FALSE(job.VERIFYDATABASE());
    // Each call answers with its own failure value when there is no job: 999 for output, ### for a
    // summary text, FALSE for the setters.
    EXPECT_EQ(job.PRINTTO(4), 999);
    EXPECT_EQ(job.GETREPORTSUMMARYINFO(2), "###");
    EXPECT_FALSE(job.SETFORMULA("Judul", "'y'"));
    EXPECT_FALSE(job.SETPARAMETERCURRENTVALUE("Divisi", "", Value(1)));
    // Closing without a job counts as success, because there is nothing left to close.
    EXPECT_TRUE(job.CLOSEPRINTJOB());
    EXPECT_TRUE(rec_.boxes.empty());
    // The folder call must stop before it asks the engine for tables, not just keep quiet about
    // the failure.
    EXPECT_EQ(engine.calls[Routine::TableCount], 0);
}

TEST_F(CrystalTest, DamagedDefinitionIsRefusedAtOpenNamingTheFile) {
    make_report();
    const std::string file = folder() + "Rusak.rpt";
    std::ofstream(native_path(file)) << "KAVREL REPORT DEFINITION 1\r\n[Subreport A]\r\nSection=Tengah\r\n";
    CRYSTALREPORTS job;
    job.REPORTFILE(file);
    EXPECT_EQ(job.PRINTJOB(), 0);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_NE(rec_.boxes[0].text.find("Rusak.rpt"), std::string::npos);
    EXPECT_NE(rec_.boxes[0].text.find("baris 3"), std::string::npos) << rec_.boxes[0].text;
}

TEST_F(CrystalTest, DataFolderBeforeAfterAndEmpty) {
    const std::string file = make_report();
    CRYSTALREPORTS job;
    job.DBLOCATION(folder());  // no job yet: nothing re-pointed
    job.REPORTFILE(file);
    // The folder given before the template is not remembered, so the location stored in the
    // template still stands.
    EXPECT_EQ(job.CRPEGETLOCATION(job.PRINTJOB(), 0), "C:\\Lama\\Rep_01\\GLPERKIR.DBF");
    // An empty folder means leave the tables alone. It does not strip the stored folder from them.
    job.DBLOCATION("");
    EXPECT_EQ(job.CRPEGETLOCATION(job.PRINTJOB(), 0), "C:\\Lama\\Rep_01\\GLPERKIR.DBF");
    job.DBLOCATION(folder());
    EXPECT_EQ(job.CRPEGETLOCATION(job.PRINTJOB(), 0), folder() + "GLPERKIR.DBF");
    // Verification succeeds now because the table's location leads to the file that make_report
    // wrote.
    EXPECT_TRUE(job.VERIFYDATABASE());
}

TEST_F(CrystalTest, FoldersAndLocationsJoinWithoutAddedSeparators) {
    struct Case {
        std::string stored, folder, result;
    };
    // The folder replaces everything up to the last backslash of the stored location. For
    // C:\Lama\GLPERKIR.DBF the name GLPERKIR.DBF is left, and D:\Rep without a closing backslash
    // gives D:\RepGLPERKIR.DBF. A stored name without a folder simply gets the new one in front.
    const Case cases[] = {
        {"C:\\Lama\\GLPERKIR.DBF", "D:\\Rep\\", "D:\\Rep\\GLPERKIR.DBF"},
        {"C:\\Lama\\GLPERKIR.DBF", "D:\\Rep", "D:\\RepGLPERKIR.DBF"},
        {"GLPERKIR.DBF", "D:\\Rep\\", "D:\\Rep\\GLPERKIR.DBF"},
        {"GLPERKIR.DBF", "", "GLPERKIR.DBF"},
    };
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    for (const Case& c : cases) {
        // Sets the starting location through the inner engine, so that no case depends on the
        // result of the one before it.
        ASSERT_TRUE(engine.inner.set_nth_table_location(job.PRINTJOB(), 0, print::TableLocation{c.stored}));
        EXPECT_TRUE(job.CRPESETLOCATION(job.PRINTJOB(), 0, c.folder));
        EXPECT_EQ(job.CRPEGETLOCATION(job.PRINTJOB(), 0), c.result) << c.stored << " + " << c.folder;
    }
}

TEST_F(CrystalTest, LocationTooLongIsRefusedNamingTheTableNeverCut) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    // The folder is 3 + 1010 + 1 = 1014 characters long and the file name adds 12, which makes
    // 1026.
    const std::string long_folder = "D:\\" + std::string(1010, 'x') + "\\";  // + "GLPERKIR.DBF" > 1023
    job.DBLOCATION(long_folder);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    // The box names the location that was to be replaced, then the folder that was refused.
    EXPECT_EQ(rec_.boxes[0].text,
              "CRPE: Error Setting New DB Location [C:\\Lama\\Rep_01\\GLPERKIR.DBF]\r\n" + long_folder);
    // After the refusal the table keeps its stored location whole, so no shortened path can lead
    // to some other file.
    EXPECT_EQ(job.CRPEGETLOCATION(job.PRINTJOB(), 0), "C:\\Lama\\Rep_01\\GLPERKIR.DBF");
}

TEST_F(CrystalTest, SubreportTablesAreRepointedAndTheirJobsGoWithTheTemplate) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_with_subreport());
    job.DBLOCATION(folder());
    ASSERT_EQ(job.subreport_jobs().size(), 1u);
    // Table 0 of the subreport's own job is its GLJURNAL, as tables are numbered separately within
    // each job.
    EXPECT_EQ(job.CRPEGETLOCATION(job.subreport_jobs()[0], 0), folder() + "GLJURNAL.DBF");
    // The main job and the subreport's job are both open at this point.
    EXPECT_EQ(engine.inner.open_job_count(), 2);
    job.DBLOCATION(folder());  // the same subreport's job again, not a second one
    EXPECT_EQ(engine.inner.open_job_count(), 2);
    EXPECT_TRUE(job.CLOSEPRINTJOB());
    // Closing the main job has to close the subreport's job as well, otherwise one would remain
    // here.
    EXPECT_EQ(engine.inner.open_job_count(), 0);
    EXPECT_TRUE(job.subreport_jobs().empty());
    EXPECT_TRUE(rec_.boxes.empty());
}

TEST_F(CrystalTest, SubreportWithoutInformationIsSkippedSilently) {
    // Set without a number, so the subreport's information stays unavailable for the whole test.
    engine.fail(Routine::SubreportInfo);
    CRYSTALREPORTS job;
    job.REPORTFILE(make_with_subreport());
    job.DBLOCATION(folder());
    EXPECT_TRUE(rec_.boxes.empty());
    EXPECT_TRUE(job.subreport_jobs().empty());
    // The failure concerns the subreport alone. The main report's table must still have been moved
    // to the new folder.
    EXPECT_EQ(job.CRPEGETLOCATION(job.PRINTJOB(), 0), folder() + "GLPERKIR.DBF");
}

TEST_F(CrystalTest, OneBoxPerTableThatCannotBeRepointed) {
    engine.fail(Routine::SetTableLocation);
    CRYSTALREPORTS job;
    job.REPORTFILE(make_with_subreport());
    job.DBLOCATION(folder());
    // Both tables are tried although the first one fails. The main report's box comes first, and
    // the subreport's box carries an extra line with the subreport's name.
    ASSERT_EQ(rec_.boxes.size(), 2u);
    EXPECT_EQ(rec_.boxes[0].text, "CRPE: Error Setting New DB Location [C:\\Lama\\Rep_01\\GLPERKIR.DBF]\r\n" + folder());
    EXPECT_EQ(rec_.boxes[1].text, "CRPE: Error Setting New DB Location [D:\\X\\GLJURNAL.DBF]\r\nRincian\r\n" + folder());
}

TEST_F(CrystalTest, EngineCountFailuresAreReportedAndNeverEndTheProgram) {
    // These are the counts and codes the folder call asks for on its way through the main report
    // and its subreports.
    for (Routine r : {Routine::TableCount, Routine::SectionCount, Routine::SectionCode, Routine::SubreportCount}) {
        SCOPED_TRACE(int(r));
        // One refusal is used up within the turn, so the next routine is tested with an engine
        // that answers everything else.
        engine.fail(r, 1);
        rec_.clear();
        CRYSTALREPORTS job;
        job.REPORTFILE(make_with_subreport());
        job.DBLOCATION(folder());  // no ProgramEnd
        ASSERT_EQ(rec_.boxes.size(), 1u);
        // rfind with position 0 finds the text only at the very start, so this compares the
        // beginning and leaves the rest of the message open. The same form is used throughout the
        // tests.
        EXPECT_EQ(rec_.boxes[0].text.rfind("Engine refused routine " + std::to_string(int(r)), 0), 0u);
        if (r == Routine::SectionCode) {
            // A refused section code also reports the loop index, since the routine is asked once
            // per section and its name alone would not tell which one failed.
            EXPECT_NE(rec_.boxes[0].text.find("PEGetSectionCode  i = 1"), std::string::npos);
        }
    }
}

TEST_F(CrystalTest, CloseLoopCountsItsTriesInTheStatusLine) {
    StatusLine line;
    MAININFOSET(&line);
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    // Three refusals give three texts and the fourth try closes the job. That try writes no text,
    // so the status line counts failures.
    engine.fail(Routine::Close, 3);
    EXPECT_TRUE(job.CLOSEPRINTJOBEX());
    EXPECT_EQ(line.texts, (std::vector<std::string>{"Trying Close Print Job CRPE : 1", "Trying Close Print Job CRPE : 2",
                                                    "Trying Close Print Job CRPE : 3"}));
    job.REPORTFILE(make_report());
    engine.fail(Routine::Close);
    line.texts.clear();
    EXPECT_FALSE(job.CLOSEPRINTJOBEX());
    // With an engine that keeps refusing, the loop gives up after 51 tries instead of running
    // forever.
    EXPECT_EQ(line.texts.size(), 51u);
    EXPECT_EQ(line.texts.back(), "Trying Close Print Job CRPE : 51");
    // The job number is kept after giving up, so the job is not lost and closing can be tried
    // again.
    EXPECT_NE(job.PRINTJOB(), 0);
    // The status line object goes out of scope with this test and must not stay installed.
    MAININFOSET(nullptr);
    // The refusal was set without a number and would otherwise still be in force when the job goes
    // out of scope.
    engine.heal(Routine::Close);
}

TEST_F(CrystalTest, VerifyDatabaseWithAndWithoutItsMessage) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());  // the tables still point at C:\Lama
    // The argument turns off only the box. The answer is FALSE in both cases.
    EXPECT_FALSE(job.VERIFYDATABASE(false));
    EXPECT_TRUE(rec_.boxes.empty());
    EXPECT_FALSE(job.VERIFYDATABASE());
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text.rfind("Report Database need to be verified!\r\n", 0), 0u);
    EXPECT_NE(rec_.boxes[0].text.find("GLPERKIR"), std::string::npos);
}

// ---------------------------------------------------------------- formulas, parameters, summary

TEST_F(CrystalTest, FormulaListIsReadOnceAndNamesCompareUpperCaseWithoutTrailingBlanks) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    EXPECT_TRUE(job.SETFORMULA("JUDUL", "'Neraca'"));
    // This is the same formula as in the call above: the name is raised to upper case and its
    // trailing blanks are dropped before it is compared.
    EXPECT_TRUE(job.SETFORMULA("judul   ", "'Neraca' + ' 2024'"));
    EXPECT_FALSE(job.SETFORMULA(" Judul", "'x'"));  // a leading blank does not match
    // An unknown name is answered from the list with FALSE and without a box, so callers may offer
    // formulas that a template does not have.
    EXPECT_FALSE(job.SETFORMULA("Lain", "'x'"));
    EXPECT_TRUE(rec_.boxes.empty());
    // Four calls and one reading of the list: the first call fetches it and the others use the
    // copy.
    EXPECT_EQ(engine.calls[Routine::FormulaCount], 1);
    EXPECT_EQ(job.AFORMULAS().size(), 2u);
    // Two of the four names matched, and the engine was asked to set a formula for those two
    // alone.
    EXPECT_EQ(engine.calls[Routine::SetFormula], 2);
}

TEST_F(CrystalTest, AnotherTemplateHasItsFormulaListReadAgain) {
    const std::string other = make_report("Lain.rpt");
    print::TemplateDef def = print::read_template(native_path(other));
    // Replaces the whole formula list, so Judul no longer exists in the second template and a list
    // left over from the first would be noticed.
    def.formulas = {{"Periode", "'Jan'"}};
    print::write_template(native_path(other), def);
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    EXPECT_TRUE(job.SETFORMULA("Judul", "'a'"));
    job.REPORTFILE(other);
    EXPECT_TRUE(job.SETFORMULA("Periode", "'Feb'"));
    EXPECT_FALSE(job.SETFORMULA("Judul", "'a'"));
    EXPECT_TRUE(rec_.boxes.empty());
    // One reading for each template. REPORTFILE must drop the list, or Judul would still be
    // accepted above.
    EXPECT_EQ(engine.calls[Routine::FormulaCount], 2);
}

TEST_F(CrystalTest, RefusedOrInvalidFormulaShowsTheEngineText) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    // Two texts side by side without an operator do not make a formula. The name is known, so this
    // refusal comes from the engine and is shown.
    EXPECT_FALSE(job.SETFORMULA("Judul", "'a' 'b'"));
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_NE(rec_.boxes[0].text.find("Formula Judul"), std::string::npos);
    engine.fail(Routine::SetFormula, 1);
    rec_.clear();
    EXPECT_FALSE(job.SETFORMULA("Judul", "'a'"));
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text.rfind("Engine refused routine", 0), 0u);
    // the list cannot be read: the engine's text, FALSE; one of its formulas: the same
    CRYSTALREPORTS other;
    // A new job is needed because the first one has read its list already and would not ask for
    // the formulas again.
    other.REPORTFILE(make_report());
    engine.fail(Routine::NthFormula, 1);
    rec_.clear();
    EXPECT_FALSE(other.GETFORMULAS2ARRAY());
    EXPECT_EQ(rec_.boxes.size(), 1u);
}

TEST_F(CrystalTest, ParameterValues) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder());
    // each call adds one current value
    EXPECT_TRUE(job.SETPARAMETERCURRENTVALUE("Divisi", "", Value(1)));
    EXPECT_TRUE(job.SETPARAMETERCURRENTVALUE("Divisi", "", Value(3)));
    // Read from the finished definition, where the values of both calls are joined. A call that
    // replaced the value would have left just 3.
    EXPECT_EQ(engine.inner.output_definition(job.PRINTJOB()).parameters[1].value, "1, 3");
    // an empty date reaches the engine as 1900, 1, 1
    EXPECT_TRUE(job.SETPARAMETERCURRENTVALUE("Tanggal", "", Value(Date())));
    EXPECT_EQ(engine.last_value.type, print::valuetype::DATE);
    // Packs the date into one number for a single comparison: 1900 * 10000 + 1 * 100 + 1 =
    // 19000101.
    EXPECT_EQ(engine.last_value.year * 10000 + engine.last_value.month * 100 + engine.last_value.day, 19000101);
    // an unsupported type reaches it as the number 0
    EXPECT_TRUE(job.SETPARAMETERCURRENTVALUE("Divisi", "", Value(std::make_shared<ValueArray>())));
    // A default ValueInfo is the number 0. The call still returns TRUE, so a caller is not told
    // that its value could not be converted.
    EXPECT_EQ(engine.last_value, print::ValueInfo{});
    EXPECT_TRUE(rec_.boxes.empty());

    // the default value by index
    EXPECT_TRUE(job.SETPARAMETERDEFAULTVALUE("Tanggal", "", 0, Value(Date::fromYmd(2024, 6, 30))));
    print::ValueInfo v;
    ASSERT_TRUE(engine.inner.nth_parameter_default_value(job.PRINTJOB(), "Tanggal", "", 0, v));
    EXPECT_EQ(print::value_info_text(v), "30/06/2024");

    // refusals: the current value's text, the default value's with the previous value
    EXPECT_FALSE(job.SETPARAMETERCURRENTVALUE("Tanggal", "", Value("bukan tanggal")));
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text.rfind("Set Parameter Current Value on field: Tanggal\r\n", 0), 0u);
    // Something has to follow the heading line, so the box gives a reason and not just the name of
    // the field.
    EXPECT_GT(rec_.boxes[0].text.size(), std::string("Set Parameter Current Value on field: Tanggal\r\n").size());
    rec_.clear();
    EXPECT_FALSE(job.SETPARAMETERDEFAULTVALUE("Tanggal", "", 0, Value(5)));
    ASSERT_EQ(rec_.boxes.size(), 1u);
    // The previous value is written as day, month and year and is the one set above, which shows
    // that the refused 5 did not replace it.
    EXPECT_EQ(rec_.boxes[0].text.rfind("Set Parameter Default Value on field: Tanggal\r\nPrevious Default Value: "
                                       "30/06/2024\r\n",
                                       0),
              0u);
}

TEST_F(CrystalTest, ParameterTextOverTheLimitIsRefusedNeverCut) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    const int adds = engine.calls[Routine::AddCurrent];
    // One character more than the 255 that fit, the smallest text that has to be refused.
    EXPECT_FALSE(job.SETPARAMETERCURRENTVALUE("Catatan", "", Value(std::string(256, 'a'))));
    EXPECT_EQ(engine.calls[Routine::AddCurrent], adds);  // never reached the engine
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text.rfind("Set Parameter Current Value on field: Catatan\r\n", 0), 0u);
    EXPECT_NE(rec_.boxes[0].text.find("255"), std::string::npos);
    rec_.clear();
    EXPECT_FALSE(job.SETPARAMETERDEFAULTVALUE("Catatan", "", 0, Value(std::string(300, 'b'))));
    ASSERT_EQ(rec_.boxes.size(), 1u);
    // The previous value is quoted even when the new one is refused for its length.
    EXPECT_NE(rec_.boxes[0].text.find("Previous Default Value: "), std::string::npos);
}

TEST_F(CrystalTest, SummaryTexts) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    // The text ### marks a number without a summary entry, as with 0 and 8. Entry 7 exists but is
    // empty and must come back as an empty text, so a caller can tell the two apart.
    const std::pair<int, std::string> cases[] = {{0, "###"}, {2, "Neraca"}, {6, "Komentar"}, {7, ""}, {8, "###"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(job.GETREPORTSUMMARYINFO(n), text) << n;
    engine.fail(Routine::Summary, 1);
    // A refusal by the engine gives the same marker for an entry that is otherwise readable, and
    // it does so without ending the program.
    EXPECT_EQ(job.GETREPORTSUMMARYINFO(2), "###");
}

// ---------------------------------------------------------------- output

TEST_F(CrystalTest, PrintToByCodeRegistryAndAnswer) {
    const std::string file = make_report();
    struct Case {
        int stored;  // -1: none stored
        bool cekRegistry;
        int code;
        int language;
        int answer;  // 0: no question expected
        uint32_t defbutton;
        uint16_t result;
    };
    // Codes 0 to 3 ask the user: yes gives 5 for the preview, no gives 4 for the printer and
    // cancel gives 888 with no output. Code 2 makes the second button the default and code 3 the
    // third. Code 7 previews like 5. A stored code wins over the one handed in, as in the row 5,
    // true, 4, which ends in 5, unless the registry check is off.
    const Case cases[] = {
        {-1, true, 4, 1, 0, 0, 4},
        {-1, true, 5, 1, 0, 0, 5},
        {-1, true, 7, 1, 0, 0, 5},
        {5, true, 4, 1, 0, 0, 5},    // PRINT with a stored 5 previews
        {4, true, 5, 1, 0, 0, 4},    // PREVIEW with a stored 4 prints
        {4, false, 5, 1, 0, 0, 5},   // without the check the caller decides
        {-1, true, 0, 1, mb::IDYES, 0, 5},
        {-1, true, 1, 2, mb::IDNO, 0, 4},
        {-1, true, 2, 2, mb::IDNO, mb::DEFBUTTON2, 4},
        {-1, true, 3, 1, mb::IDCANCEL, mb::DEFBUTTON3, 888},
        {-1, true, 0, 1, mb::IDCANCEL, 0, 888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + "/" + std::to_string(c.code) + "/" + std::to_string(c.answer));
        LANGUAGESET(uint16_t(c.language));
        CRYSTALREPORTS job;
        job.REPORTFILE(file);
        job.REPORTTITLE("Neraca Percobaan");
        job.DBLOCATION(folder());
        job.CEKREGISTRY(c.cekRegistry);
        // All cases use the same report file, so a code stored by an earlier case would otherwise
        // decide this one.
        KVREGDELETEKEY(job.REGISTRYKEY());
        if (c.stored >= 0) KVREGWRITEDWORD(job.REGISTRYKEY(), "PrintTo", uint32_t(c.stored));
        rec_.clear();
        printers_.printed.clear();
        viewers.clear();
        // The answer has to be queued first, because the question is asked and answered inside
        // PRINTTO.
        if (c.answer) rec_.answer(c.answer);
        EXPECT_EQ(job.PRINTTO(uint16_t(c.code)), c.result);
        if (c.answer) {
            ASSERT_EQ(rec_.boxes.size(), 1u);
            EXPECT_EQ(rec_.boxes[0].caption, "Preview?");
            EXPECT_EQ(rec_.boxes[0].text, c.language == 2 ? "Do you want to preview the report ?"
                                                          : "Apakah anda ingin menampilkan laporan tersebut di layar monitor ?");
            EXPECT_EQ(rec_.boxes[0].style & mb::DEFBUTTON_MASK, c.defbutton);
        } else {
            EXPECT_TRUE(rec_.boxes.empty());
        }
        // Output goes to the printer or to a viewer but not to both, and after a cancel to
        // neither.
        EXPECT_EQ(printers_.printed.size(), c.result == 4 ? 1u : 0u);
        ASSERT_EQ(viewers.size(), c.result == 5 ? 1u : 0u);
        if (c.result == 5) {
            EXPECT_EQ(viewers[0].place.title, "Neraca Percobaan");
            // Without a parent the preview becomes a window of its own, which is why its close
            // button is on here and off for the in-window job.
            EXPECT_EQ(viewers[0].place.parent, nullptr);
            EXPECT_TRUE(viewers[0].options.close);
            EXPECT_TRUE(viewers[0].options.print);
            EXPECT_FALSE(viewers[0].options.launch);
        }
        EXPECT_EQ(job.PRINTJOB(), 0);  // closed after the output and after a cancel
    }
}

TEST_F(CrystalTest, CopiesStoredPrinterAndMargins) {
    const std::string file = make_report();
    // Covers no stored number, a stored 0 and a stored 3. The first two must both print one copy,
    // so a 0 in the registry cannot suppress the output.
    for (int stored : {-1, 0, 3}) {
        CRYSTALREPORTS job;
        job.REPORTFILE(file);
        job.DBLOCATION(folder());
        KVREGDELETEKEY(job.REGISTRYKEY());
        if (stored >= 0) KVREGWRITEDWORD(job.REGISTRYKEY(), "NumberCopies", uint32_t(stored));
        printers_.printed.clear();
        EXPECT_EQ(job.PRINT(), 4);
        ASSERT_EQ(printers_.printed.size(), 1u);
        EXPECT_EQ(printers_.printed[0].copies, stored == 3 ? 3 : 1) << stored;
    }
    // a stored printer that no longer exists: the template's printer, the stored margins
    CRYSTALREPORTS job;
    job.REPORTFILE(file);
    job.DBLOCATION(folder());
    KVREGWRITESTRING(job.REGISTRYKEY(), "Device", "Hilang");
    KVREGWRITESTRING(job.REGISTRYKEY(), "Driver", "CUPS");
    KVREGWRITESTRING(job.REGISTRYKEY(), "Port", "Hilang");
    KVREGWRITEDWORD(job.REGISTRYKEY(), "TopMargin", 144);
    // A printer that has gone is not an error. The call succeeds, the selection is left out and
    // the stored margins are still applied.
    EXPECT_TRUE(job.PRINTERSELECTION());
    // The count also covers the three printings above, none of which had a printer stored.
    EXPECT_EQ(engine.calls[Routine::SelectPrinter], 0);
    uint16_t l, r, t, b;
    engine.inner.margins(job.PRINTJOB(), l, r, t, b);
    EXPECT_EQ(t, 144);
    EXPECT_EQ(l, 200);  // none stored: the template's own
    // one that exists is selected with its device mode
    KVREGWRITESTRING(job.REGISTRYKEY(), "Device", "Gudang");
    KVREGWRITESTRING(job.REGISTRYKEY(), "Port", "Gudang");
    KVREGWRITEDWORD(job.REGISTRYKEY(), "Orientation", 2);
    job.PRINTERSELECTION();
    EXPECT_EQ(engine.calls[Routine::SelectPrinter], 1);
    printers_.printed.clear();
    EXPECT_EQ(job.PRINT(), 4);
    ASSERT_EQ(printers_.printed.size(), 1u);
    EXPECT_EQ(printers_.printed[0].printer.name, "Gudang");
}

TEST_F(CrystalTest, SettingsSetUpByTheOtherReportJobAreUsed) {
    const std::string file = make_report();
    CRPEXI first;
    first.REPORTFILE(file);
    // The four margins come first, then the number of copies and the output code. Here that is 3
    // copies and code 4, the printer.
    dialog_out = CrpeSetValues{144, 72, 72, 72, 3, 4};
    first.PRINTERSETUP();
    // The caller asks for 5, but the setup stored 4 and the registry check is on, so the report is
    // printed. The setup was done by a CRPEXI job, so both kinds of job have to read the same
    // record for a file.
    EXPECT_EQ(CRPEPRINTING(nullptr, file, "Neraca", folder(), 5, true), 4);
    ASSERT_EQ(printers_.printed.size(), 1u);
    EXPECT_EQ(printers_.printed[0].copies, 3);
    EXPECT_EQ(printers_.printed[0].printer.name, "Kantor");
}

TEST_F(CrystalTest, DestinationRefusedTwelveTimesOrSucceedingOnTheTwelfth) {
    const std::string file = make_report();
    // Twelve refusals use up all the tries and give 999. With eleven the twelfth try succeeds and
    // nothing is reported.
    for (int refusals : {12, 11}) {
        for (int code : {4, 5}) {
            SCOPED_TRACE(std::to_string(refusals) + "/" + std::to_string(code));
            CRYSTALREPORTS job;
            job.REPORTFILE(file);
            job.DBLOCATION(folder());
            const Routine r = code == 4 ? Routine::ToPrinter : Routine::ToWindow;
            // The engine is shared by all four combinations, so the count starts again for each
            // one.
            engine.calls[r] = 0;
            engine.fail(r, refusals);
            rec_.clear();
            printers_.printed.clear();
            viewers.clear();
            const uint16_t result = job.PRINTTO(uint16_t(code));
            // Twelve calls in both cases: the loop neither stops early nor goes on after the last
            // try.
            EXPECT_EQ(engine.calls[r], 12);
            if (refusals == 12) {
                EXPECT_EQ(result, 999);
                ASSERT_EQ(rec_.boxes.size(), 1u);
                EXPECT_EQ(rec_.boxes[0].text.rfind(code == 4 ? "System failed sending document to printer, Please Try Again !"
                                                             : "System failed opening document for preview, Please Try Again !",
                                                   0),
                          0u);
            } else {
                EXPECT_EQ(result, code);
                EXPECT_TRUE(rec_.boxes.empty());
                EXPECT_EQ(printers_.printed.size() + viewers.size(), 1u);
            }
            // The job is closed after a failure as well as after a success.
            EXPECT_EQ(job.PRINTJOB(), 0);
            engine.heal(r);
        }
    }
}

TEST_F(CrystalTest, StartFailureGives999WithTheEngineText) {
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder());
    // The destination was accepted and the report fails at its start, so this goes past the twelve
    // tries and is reported in the engine's own words.
    engine.fail(Routine::Start, 1);
    EXPECT_EQ(job.PRINT(), 999);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text.rfind("Engine refused routine", 0), 0u);
    EXPECT_EQ(job.PRINTJOB(), 0);
    // a database that does not verify: its box, 999, the job kept
    CRYSTALREPORTS other;
    other.REPORTFILE(make_report());
    rec_.clear();
    // No folder was given to this job, so its table still points to C:\Lama and verification fails
    // before any output begins.
    EXPECT_EQ(other.PRINT(), 999);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    // Unlike the failed start above, this leaves the job open, so the caller can correct the
    // folder and print again.
    EXPECT_NE(other.PRINTJOB(), 0);
}

TEST_F(CrystalTest, InvalidSelectionPrintsNothingAfterOneBox) {
    SelectingWindow owner;
    // The comparison has no right side, so the engine cannot accept the formula.
    owner.condition = "{GLPERKIR.ID} = ";
    CRYSTALREPORTS job(static_cast<WINDOW*>(&owner));
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder());
    EXPECT_EQ(job.PRINT(), 999);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_NE(rec_.boxes[0].text.find("\r\nNew Selection Formula:\r\n{GLPERKIR.ID} = "), std::string::npos);
    // A selection that was refused must stop the output, or the report would be printed with the
    // wrong records.
    EXPECT_TRUE(printers_.printed.empty());
    EXPECT_EQ(job.PRINTJOB(), 0);
}

TEST_F(CrystalTest, SelectionJoinsTheOwnersCondition) {
    SelectingWindow owner;
    CRYSTALREPORTS job(static_cast<WINDOW*>(&owner));
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder());
    const print::JobNumber n = job.PRINTJOB();
    job.SELECTIONFORMULAEX("");
    // An empty extra condition leaves the selection empty, although the owner has a condition to
    // offer.
    EXPECT_EQ(VOPEGETSELECTIONFORMULA(n), "");
    job.SELECTIONFORMULA();
    EXPECT_EQ(VOPEGETSELECTIONFORMULA(n), "{GLPERKIR.ID} = 12");
    job.SELECTIONFORMULAEX("{GLPERKIR.NAMA} = 'Kas'");
    // The first condition is put in brackets before the second is added, so it stays one operand
    // whatever operators it contains.
    EXPECT_EQ(VOPEGETSELECTIONFORMULA(n), "({GLPERKIR.ID} = 12) and {GLPERKIR.NAMA} = 'Kas'");
    EXPECT_EQ(job.PREVIEW(), 5);
    ASSERT_EQ(viewers.size(), 1u);
    const auto layout = viewers[0].report->layout(false);
    // Checks the pages and not just the formula text: the record for Kas is printed and the one
    // for Bank has been left out.
    EXPECT_TRUE(layout->page_text(0).contains("Kas"));
    EXPECT_FALSE(layout->page_text(0).contains("Bank"));
}

TEST_F(CrystalTest, ProgramViewerFollowsTheWindowOptions) {
    // This is the program's own engine, not the double. It outlives the test, so its viewer is
    // kept here and put back at the end.
    print::LayerEngine& program = print::program_print_engine();
    const print::LayerEngine::ViewerOpener saved = program.viewer;
    // Emptied so that the next check proves crystal_engine_prepare supplied the opener.
    program.viewer = nullptr;
    crystal_engine_prepare();
    ASSERT_TRUE(program.viewer);
    CRYSTALREPORTS job;
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder());
    job.HASEXPORTBUTTON(false);
    job.HASPRINTBUTTON(false);
    std::string why;
    // The opener is called directly, with the report taken from the double's inner engine and the
    // options built by the job.
    ASSERT_TRUE(program.viewer(engine.inner.output_report(job.PRINTJOB()), print::WindowPlace{"Neraca C", 0, 0, 0, 0, 0, nullptr},
                               job.window_options(true), why));
    WINCRPEXI* viewer = nullptr;
    // The opener returns just success or failure, so the window is searched for among the
    // top-level widgets. The caption Neraca C tells it from other viewers, and the cast yields
    // null for windows of another class.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = dynamic_cast<WINCRPEXI*>(WINDOW::from_widget(w)); v && v->CAPTION() == "Neraca C") viewer = v;
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->OCCBUTTONEXPORT->ISENABLE());
    EXPECT_FALSE(viewer->OCCBUTTONCETAK->ISENABLE());
    EXPECT_TRUE(viewer->OCCBUTTONSETUP->ISENABLE());
    // The pages are ready once the waiting object is gone, and that happens while events are
    // processed. The limit of 200 turns makes a viewer that does not finish fail the test instead
    // of blocking it.
    for (int k = 0; k < 200 && viewer->OCRPETUNGGU; ++k) QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(viewer->ODCCRPEVIEWER->page_caption(), "1 / 1");
    viewer->DESTROY();
    QApplication::processEvents();
    program.viewer = saved;
}

// ---------------------------------------------------------------- settings

TEST_F(CrystalTest, SetUpWritesNamesWithoutZerosAndTheJobsMargins) {
    CRYSTALREPORTS job;
    job.PRINTERSETUP();  // nothing without a job
    EXPECT_EQ(printers_.setup_dialogs, 0);
    print::DeviceMode mode;
    const auto none = job.PRINTERDEVMODESAVE(mode);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.device, "");

    job.REPORTFILE(make_report());
    dialog_out = CrpeSetValues{10, 20, 30, 40, 2, 4};
    job.PRINTERSETUP();
    ASSERT_EQ(dialog_in.size(), 1u);
    // The dialog opens with the margins of the job's template, one copy and code 0, as nothing has
    // been stored for this report yet.
    EXPECT_EQ(dialog_in[0], (CrpeSetValues{100, 200, 300, 400, 1, 0}));  // the job's margins
    const std::string key = job.REGISTRYKEY();
    EXPECT_EQ(KVREGGETSTRING(key, "DeviceName"), "Kantor");
    EXPECT_EQ(KVREGGETSTRING(key, "FormName"), "A4 Long Form Name");
    CLASS_HKCU reg;
    for (const char* name : {"DeviceName", "FormName"}) {
        // Read with the full key through CLASS_HKCU, so that a zero character stored behind the
        // name would show up here.
        const std::string raw = reg.GETSTRING("Software\\Kavrel\\NOLK\\" + key, name);
        EXPECT_EQ(raw.find('\0'), std::string::npos) << name;
    }
    EXPECT_EQ(KVREGGETWORD(key, "PrintTo"), 4);

    // A fresh structure, so what is compared below can only come from the stored record.
    print::DeviceMode back;
    const auto r = job.PRINTERDEVMODESAVE(back);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.device, "Kantor");
    EXPECT_EQ(r.driver, "CUPS");
    EXPECT_EQ(r.port, "Kantor");
    EXPECT_EQ(back.device_name_text(), "Kantor");

    // the reset question: code 1 Indonesian, any other English
    for (int language : {1, 2}) {
        LANGUAGESET(uint16_t(language));
        rec_.clear();
        // The record written above now exists, so another setup first asks whether to reset it.
        // The answer is queued before the call that asks.
        rec_.answer(mb::IDNO);
        job.PRINTERSETUP();
        ASSERT_FALSE(rec_.boxes.empty());
        EXPECT_EQ(rec_.boxes[0].text, language == 1 ? "Apakah anda ingin reset setting sebelumnya?"
                                                     : "Do you want to reset previous setting?");
    }
}

// ---------------------------------------------------------------- the in-window job

TEST(CrpeRect, PreviewRectangleArithmetic) {
    struct Case {
        QPoint origin;
        QSize size;
        int height, caption;
        QRect rect;
    };
    // The origin counts from the bottom of the owner, so the top is height - size - origin - 5 -
    // caption. The first case gives 400 - 200 - 100 - 5 = 95, and a caption of 18 lowers that to
    // 77. The height is one less than the size, so a size of 1 leaves 0.
    const Case cases[] = {
        {{10, 100}, {300, 200}, 400, 0, QRect(10, 95, 300, 199)},
        {{10, 100}, {300, 200}, 400, 18, QRect(10, 77, 300, 199)},
        {{0, 0}, {50, 1}, 100, 0, QRect(0, 94, 50, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(crpe_preview_rect(c.origin, c.size, c.height, c.caption), c.rect);
}

// An owner with a real widget of known size. Its height of 400 enters the positions expected in
// the tests below.
struct OwnerWindow : WINDOW {
    OwnerWindow() {
        widget_ = new QWidget;
        widget_->resize(500, 400);
    }
};

TEST_F(CrystalTest, InWindowJobPlaceholderPreviewAndClose) {
    OwnerWindow owner;
    {
        CRPE none(&owner);  // without origin: never previews
        none.PREVIEWOWNWINDOW(true);
        none.REPORTFILE(make_report());
        EXPECT_EQ(none.PREVIEW(), 0);
        EXPECT_EQ(none.OBORDER(), nullptr);
        // A CRPE job does not print, and 999 is its answer whether or not it has an origin. The
        // check at the end of the test shows that no box comes with it.
        EXPECT_EQ(none.PRINT(), 999);
    }
    CRPE job(&owner, QPoint(10, 100), QSize(300, 200));
    ASSERT_NE(job.OBORDER(), nullptr);
    EXPECT_EQ(job.OBORDER()->CONTROLID(), 19999);
    EXPECT_EQ(job.OBORDER()->CAPTION(), "***  EMPTY  ***");
    // The placeholder is created hidden and appears with STANDBY.
    EXPECT_FALSE(job.OBORDER()->ISVISIBLE());
    const QFont font = job.OBORDER()->qwidget()->font();
    EXPECT_EQ(font.family(), "Tahoma");
    EXPECT_EQ(font.pointSize(), 8);
    EXPECT_TRUE(font.bold());
    // Checked first because the next line dereferences the colour.
    ASSERT_TRUE(job.OBORDER()->BACKGROUND().color());
    EXPECT_EQ(job.OBORDER()->BACKGROUND().color()->qcolor(), _BRUSH(7).color()->qcolor());
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder());
    EXPECT_EQ(job.PREVIEW(), 0);  // the flag is still off
    job.PREVIEWOWNWINDOW(true);
    // In Qt a child counts as visible only while its parent is shown, so the owner must come up
    // before the placeholder is checked.
    owner.SHOW();
    job.STANDBY();
    EXPECT_TRUE(job.OBORDER()->ISVISIBLE());
    // The placeholder's top is 400 - 200 - 100 = 100, which is five below the preview's 95.
    EXPECT_EQ(job.OBORDER()->ORIGIN(), QPoint(10, 400 - 200 - 100));
    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    shots.mkpath(QStringLiteral("."));
    EXPECT_TRUE(owner.qwidget()->grab().save(shots.filePath(QStringLiteral("report_in_window_standby.png")), "PNG"));
    EXPECT_EQ(job.PRINT(), 999);
    EXPECT_TRUE(printers_.printed.empty());

    EXPECT_EQ(job.PREVIEW(), 5);
    // The placeholder makes way for the preview, which covers nearly the same area.
    EXPECT_FALSE(job.OBORDER()->ISVISIBLE());
    // A preview inside the owner has no close button, and the program takes it away with
    // PREVIEWCLOSE.
    EXPECT_FALSE(engine.last_options.close);
    // The preview is a child of the owner's client area, so its rectangle is given in that
    // widget's coordinates.
    EXPECT_EQ(engine.last_place.parent, owner.client_widget());
    EXPECT_EQ(QRect(engine.last_place.left, engine.last_place.top, engine.last_place.width, engine.last_place.height),
              job.preview_rect());
    QWidget* preview = engine.inner.preview_widget(job.PRINTJOB());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->geometry(), job.preview_rect());
    EXPECT_TRUE(owner.qwidget()->grab().save(shots.filePath(QStringLiteral("report_in_window_preview.png")), "PNG"));

    // moving and resizing move the placeholder at once, not the preview
    job.ORIGIN(QPoint(20, 50));
    job.SIZE(QSize(200, 100));
    // Computed from the new size and origin: 400 - 100 - 50 = 250.
    EXPECT_EQ(job.OBORDER()->ORIGIN(), QPoint(20, 400 - 100 - 50));
    EXPECT_EQ(job.OBORDER()->SIZE(), QSize(200, 100));
    // The preview still has the top of the old origin and size, 400 - 200 - 100 - 5 = 95.
    EXPECT_EQ(preview->geometry().topLeft(), QPoint(10, 95));

    EXPECT_TRUE(job.PREVIEWCLOSE());
    EXPECT_EQ(job.PRINTJOB(), 0);
    EXPECT_FALSE(job.OBORDER()->ISVISIBLE());
    EXPECT_EQ(engine.inner.open_job_count(), 0);
    // without a preview it still closes the job and hides the placeholder
    job.REPORTFILE(make_report());
    job.STANDBY();
    EXPECT_TRUE(job.PREVIEWCLOSE());
    EXPECT_EQ(job.PRINTJOB(), 0);
    EXPECT_FALSE(job.OBORDER()->ISVISIBLE());
    // Covers the whole test, so neither the refused printings nor the previews that returned 0 may
    // have shown a box.
    EXPECT_TRUE(rec_.boxes.empty());
}

TEST_F(CrystalTest, InWindowPreviewRefusedTwelveTimes) {
    OwnerWindow owner;
    CRPE job(&owner, QPoint(0, 0), QSize(100, 100));
    job.REPORTFILE(make_report());
    job.DBLOCATION(folder());
    job.PREVIEWOWNWINDOW(true);
    engine.fail(Routine::ToWindow, 12);
    EXPECT_EQ(job.PREVIEW(), 999);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text.rfind("System failed opening document for preview, Please Try Again !", 0), 0u);
    // The placeholder stays hidden after a failed preview and does not come back by itself.
    EXPECT_FALSE(job.OBORDER()->ISVISIBLE());
    // This differs from the job with a window of its own, where the job is closed after twelve
    // refusals.
    EXPECT_NE(job.PRINTJOB(), 0);  // the job stays open until closed
}

TEST_F(CrystalTest, OwnerThatIsNoWindowEndsTheProgram) {
    OBJECT notAWindow;
    // The constructor itself throws, so no job object comes into being. The braces let the
    // declaration stand as a statement inside the macro.
    EXPECT_THROW({ CRYSTALREPORTS job(&notAWindow); }, FatalError);
    ASSERT_FALSE(rec_.boxes.empty());
    EXPECT_EQ(rec_.boxes[0].text.rfind("Invalid Class : oOwnerWindow sent to CLASS CRPE !", 0), 0u);
    program_end_reset_for_tests();
}

TEST_F(CrystalTest, OriginWithoutSizeIsRefusedAndNeverPreviews) {
    OwnerWindow owner;
    CRPE job(&owner, QPoint(0, 0));
    // The box appears during construction. The object remains usable but has no placeholder, and
    // its PREVIEW answers 0 even with the flag on.
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(job.OBORDER(), nullptr);
    job.PREVIEWOWNWINDOW(true);
    EXPECT_EQ(job.PREVIEW(), 0);
}

// ---------------------------------------------------------------- entry functions, start-up

// Printers that write what they print to a PDF file each.
class PdfPrinters : public FakePrinters {
public:
    // Must be set before the first printing, because the file names are built from it.
    std::string folder;
    std::vector<std::string> files;
    void print(const print::ReportLayout& layout, const print::PrinterDesc& p, const print::DeviceMode& m,
               int copies) override {
        // The base class still records the printing, so copies and printer can be checked as with
        // the ordinary fake.
        FakePrinters::print(layout, p, m, copies);
        // Numbered by the files written so far: out0.pdf first, then out1.pdf. The name is added
        // to the list after the writing, so the count is right for the next one.
        const std::string file = folder + "/out" + std::to_string(files.size()) + ".pdf";
        print::write_pdf(layout, QString::fromStdString(file), "test");
        files.push_back(file);
    }
};

TEST_F(CrystalTest, EntryFunctionsEndToEndToAPdfPrinter) {
    PdfPrinters pdf;
    pdf.folder = dir_.path();
    // Offers the same printers as the fixture, so that the printer chosen in the setup is found
    // again when printing.
    pdf.list = printers_.list;
    print::set_printer_system(&pdf);
    OwnerWindow owner;
    const std::string file = make_with_subreport();
    dialog_out = CrpeSetValues{72, 72, 72, 72, 2, 4};
    EXPECT_TRUE(CRPEPRINTERSETUP(&owner, file));
    // The setup function opens a job for the template and has to close it before it returns.
    EXPECT_EQ(engine.inner.open_job_count(), 0);
    EXPECT_EQ(CRPEPRINTING(&owner, file, "Jurnal", folder(), 5, true), 4);  // the stored code prints
    // Two copies still make one file, since the number of copies is handed to the printer with a
    // single print call.
    ASSERT_EQ(pdf.files.size(), 1u);
    EXPECT_EQ(pdf.printed[0].copies, 2);
    std::ifstream in(pdf.files[0], std::ios::binary);
    // A PDF file begins with these four characters, which is enough to show that a real document
    // was written.
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    EXPECT_EQ(engine.inner.open_job_count(), 0);
    // a registry path of its own: no record there, so the code handed in decides
    const std::string other = make_report("Lain.rpt");
    EXPECT_EQ(CRPEPRINTINGEX(&owner, file, "Jurnal", folder(), 5, false, other), 5);
    // One viewer in total, so the first printing did not open a preview as well.
    EXPECT_EQ(viewers.size(), 1u);
    EXPECT_EQ(engine.inner.open_job_count(), 0);
    // The local printer object is about to go, so the fixture's printers are installed again.
    print::set_printer_system(&printers_);
}

TEST_F(CrystalTest, StartUpVersionComesFromThePrintLayer) {
    // With no version function installed, start-up has to get the version from the print engine,
    // which here is the double.
    PRINTENGINEVERSIONSET(nullptr);
    EXPECT_TRUE(APPSTARTPRESET(nullptr));
    EXPECT_TRUE(rec_.boxes.empty());
    // The double now reports a version that start-up does not accept. The program ends after one
    // box that names the version it needs.
    engine.version_answer = 0x0800;
    EXPECT_THROW(APPSTARTPRESET(nullptr), ProgramEnd);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text.rfind("[Diperlukan versi 8.5]", 0), 0u);
}

}  // namespace
