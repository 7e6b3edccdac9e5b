// ".rp3" forms (the table walk, the data folder, the dictionary and the designer
// start, print and preview by stored settings, the copies dialog) and the
// in-process print start of a print request.

#include "kv_test_paths.h"
#include <QDir>
#include <QFile>
#include <QTest>

#include "gui/edit/singlelineedit.h"
#include "gui/list/combobox.h"
#include "print_fixture.h"
#include "reports/print_start.h"
#include "reports/rp3.h"
#include "util/files.h"

using namespace printtest;

namespace {

// A form: section 1 with a master, a level-1 and a level-2 table (which links a
// table that is not visited), no master in section 2, tables in section 3.
print::TemplateDef form_def() {
    // One definition serves the whole suite: make_form writes it to disk, and the walk,
    // dictionary, print and preview tests all depend on its links and paths, so a changed entry
    // changes their expected texts.
    print::TemplateDef def;
    def.text(print::SummaryText::ReportTitle) = "Form Jurnal";
    def.top_margin = def.left_margin = def.right_margin = def.bottom_margin = 72;
    // Each table entry gives its name, the tables it links to separated by commas, its data file
    // and its index file. The links run GLJURNAL to GLJURNEX, then to GLPERKIR and GLPCOCTR, then
    // to GLGRPPER, one step deeper than the walk goes. GLPERKIR has bare file names and GLJURNEX
    // an empty index path, so both special cases are met.
    def.sections = {
        print::FormSection{1, "GLJURNAL",
                           {{"GLJURNAL", "GLJURNEX", "C:\\Dulu\\GLJURNAL.DBF", "C:\\Dulu\\GLJURNAL.CDX"},
                            {"GLJURNEX", "GLPERKIR, GLPCOCTR", "C:\\Dulu\\GLJURNEX.DBF", ""},
                            {"GLPERKIR", "GLGRPPER", "GLPERKIR.DBF", "GLPERKIR.CDX"},
                            {"GLPCOCTR", "", "C:\\Dulu\\GLPCOCTR.DBF", ""},
                            {"GLGRPPER", "", "C:\\Dulu\\GLGRPPER.DBF", ""}}},
        print::FormSection{2, "", {}},
        print::FormSection{3, "GLDIVISI", {{"GLDIVISI", "", "C:\\Dulu\\GLDIVISI.DBF", ""}}},
    };
    return def;
}

}  // namespace

// Keeps the form tests inside the temporary folder and records designer starts in place of
// launching a program.
class Rp3Test : public PrintTest {
protected:
    void SetUp() override {
        PrintTest::SetUp();
        // dictionary() looks under DIC in this same folder, so the two must stay in step.
        kv::set_program_folder_native(dir_.path());
        kv::set_program_folder_writable_override(1);
        // The starter answers true, so the code under test takes the start as successful. It
        // captures this fixture and therefore must be removed before the fixture is gone.
        set_rp3_starter([this](const std::string& program, const std::vector<std::string>& args) {
            started.push_back({program, args});
            return true;
        });
    }
    // The starter and the program folder settings outlive a single test, so they are reset here,
    // before the base class takes down its own state.
    void TearDown() override {
        set_rp3_starter(nullptr);
        kv::set_program_folder_writable_override(-1);
        kv::set_program_folder_native("");
        PrintTest::TearDown();
    }
    // The file name matters to callers because stored print settings are found by it. The result
    // is a Windows path, the form in which the commands under test take their files.
    std::string make_form(const std::string& name = "Form Jurnal.rp3") {
        const std::string folder = dir_.path() + "/Forms";
        std::filesystem::create_directories(folder);
        print::write_template(folder + "/" + name, form_def());
        return windows_path(folder + "/" + name);
    }
    std::string dictionary(const std::string& name) {
        QFile f(QString::fromStdString(dir_.path() + "/DIC/" + name));
        if (!f.open(QIODevice::ReadOnly)) return "<none>";
        return f.readAll().toStdString();
    }
    // One entry per designer start, with the arguments kept apart so that a wrongly split or
    // joined argument shows.
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
};

TEST_F(Rp3Test, FileLocationWalksTwoLevelsOfTheSectionsUpToTheFirstWithoutMaster) {
    RP3RUNTIME rt(nullptr);
    rt.LoadReport(make_form());
    ASSERT_TRUE(rt.IsValid());
    // Loading may log calls of its own; clearing here leaves only those of SETFILELOCATION.
    rt.CALLS.clear();
    rt.SETFILELOCATION("D:\\Rep_DB");
    // The copy is taken before attr reads anything, since attr uses GetTableStringAttribute, one
    // of the calls that appear in the log.
    const std::vector<std::string> calls = rt.CALLS;
    // In the expectations below, attribute 1007 holds the data file and 1003 the index file.
    auto attr = [&](int s, const char* t, int a) { return rt.GetTableStringAttribute(s, t, a); };
    // Only the part after the last backslash survives: C:\Dulu\GLJURNAL.DBF becomes GLJURNAL.DBF
    // behind the new folder.
    EXPECT_EQ(attr(1, "GLJURNAL", 1007), "D:\\Rep_DB\\GLJURNAL.DBF");
    EXPECT_EQ(attr(1, "GLJURNAL", 1003), "D:\\Rep_DB\\GLJURNAL.CDX");
    EXPECT_EQ(attr(1, "GLJURNEX", 1003), "");  // an empty index path stays empty
    EXPECT_EQ(attr(1, "GLPERKIR", 1007), "D:\\Rep_DB\\GLPERKIR.DBF");  // no backslash: the whole path
    EXPECT_EQ(attr(1, "GLPCOCTR", 1007), "D:\\Rep_DB\\GLPCOCTR.DBF");
    EXPECT_EQ(attr(1, "GLGRPPER", 1007), "C:\\Dulu\\GLGRPPER.DBF");  // linked to level 2: not visited
    EXPECT_EQ(attr(3, "GLDIVISI", 1007), "C:\\Dulu\\GLDIVISI.DBF");  // after a section without master
    // the calls of the master, in their order
    const std::vector<std::string> head(calls.begin(), calls.begin() + 8);
    // The section is asked for its master, then the master for its links. Each path is read before
    // it is set, data file first and index second, and the linked table follows once the master is
    // done.
    EXPECT_EQ(head, (std::vector<std::string>{
                        "GetSectionStringAttribute(1,12014)", "GetTableStringAttribute(1,GLJURNAL,1012)",
                        "GetTableStringAttribute(1,GLJURNAL,1007)",
                        "SetTableStringAttribute(1,GLJURNAL,1007,D:\\Rep_DB\\GLJURNAL.DBF)",
                        "GetTableStringAttribute(1,GLJURNAL,1003)",
                        "SetTableStringAttribute(1,GLJURNAL,1003,D:\\Rep_DB\\GLJURNAL.CDX)",
                        "GetTableStringAttribute(1,GLJURNEX,1007)",
                        "SetTableStringAttribute(1,GLJURNEX,1007,D:\\Rep_DB\\GLJURNEX.DBF)"}));
    // The empty master of section 2 ends the walk, so section 3 is not even asked for its own.
    EXPECT_EQ(calls.back(), "GetSectionStringAttribute(2,12014)");
}

// RP3SETUP returns true both when it starts a designer and when it can only show the message; the
// box and the recorded starts tell the two apart.
TEST_F(Rp3Test, DictionaryBytesAndTheDesignerMessage) {
    const std::string form = make_form();
    EXPECT_TRUE(RP3SETUP(nullptr, "RP3JURNA.DIC", form, "D:\\Rep_DB"));
    // The lines are numbered in the order of the walk. GLGRPPER and GLDIVISI get none because the
    // walk does not reach them, and the paths carry the folder passed in, not the one stored in
    // the form.
    EXPECT_EQ(dictionary("RP3JURNA.DIC"),
              ";Created by: NOLK\r\n\r\n[TABLES]\r\n"
              "RDD1=GLJURNAL,, D:\\Rep_DB\\GLJURNAL.DBF, DBFCDX\r\n"
              "RDD2=GLJURNEX,, D:\\Rep_DB\\GLJURNEX.DBF, DBFCDX\r\n"
              "RDD3=GLPERKIR,, D:\\Rep_DB\\GLPERKIR.DBF, DBFCDX\r\n"
              "RDD4=GLPCOCTR,, D:\\Rep_DB\\GLPCOCTR.DBF, DBFCDX\r\n"
              "\r\n\r\n");
    ASSERT_EQ(rec_.boxes.size(), 1u);  // no designer configured: said plainly, with the place
    EXPECT_NE(rec_.boxes[0].text.find("Tidak ada perancang laporan"), std::string::npos);
    EXPECT_NE(rec_.boxes[0].text.find("RP3JURNA.DIC"), std::string::npos);
    EXPECT_TRUE(started.empty());

    // a form not made yet and an empty folder: header and trailer only; a configured
    // designer gets its arguments one by one
    KVREGWRITESTRING("Setting", "ReportDesigner", "/opt/designer/run");
    LANGUAGESET(2);
    // The name holds blanks and the same /T and /L marks that the preview command line uses, so it
    // arrives whole only if it is passed as one argument.
    const std::string newForm = folder_of("Forms") + "\\Baru /T judul /L.rp3";
    EXPECT_TRUE(RP3SETUP(nullptr, "RP3REP03.DIC", newForm, ""));
    EXPECT_EQ(dictionary("RP3REP03.DIC"), ";Created by: NOLK\r\n\r\n[TABLES]\r\n\r\n\r\n");
    // The count covers both RP3SETUP calls so far; the first one had no designer to start.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "/opt/designer/run");
    EXPECT_EQ(started[0].second, (std::vector<std::string>{kRp3Marker, "2", "RP3REP03.DIC", newForm}));
    // the joined texts of the companions, exact
    EXPECT_EQ(rp3_designer_command_line(1, "RP3JURNA.DIC", "C:\\F.rp3"), "KAVRELFORM1RP3JURNA.DICC:\\F.rp3");
    EXPECT_EQ(std::string(kRp3Marker).size(), 10u);
    // The 10 characters of the marker, 1 language digit and the 12 of RP3JURNA.DIC make 23, so the
    // form path begins at index 23.
    EXPECT_EQ(rp3_designer_command_line(2, "RP3JURNA.DIC", "X").find('X'), 23u);
    EXPECT_EQ(rp3_preview_command_line(1, "C:\\F.rp3", "D:\\R\\", "Judul"), "KAVRELFORM1C:\\F.rp3/LD:\\R\\/TJudul");
    // an empty data folder writes bare file names
    EXPECT_TRUE(RP3SETUP(nullptr, "RP3ARSKS.DIC", form, ""));
    EXPECT_NE(dictionary("RP3ARSKS.DIC").find("RDD1=GLJURNAL,, GLJURNAL.DBF, DBFCDX\r\n"), std::string::npos);
}

TEST_F(Rp3Test, PrintAndPreviewByCodeAndStoredSettings) {
    const std::string form = make_form();
    const std::string folder = dir_.path() + "/Rep_DB";
    std::filesystem::create_directories(folder);
    // Each table has one row holding its own name, so finding that name in the layout proves that
    // this very file was read.
    for (const char* t : {"GLJURNAL", "GLJURNEX", "GLPERKIR", "GLPCOCTR"})
        printfix::make_table(folder + "/" + t + ".DBF", {{"NAMA", 'C', 10, 0}}, {printfix::Row{{Value(std::string(t))}}});
    const std::string data = windows_path(folder);

    // code 3 answered with Enter: Cancel is the default
    EXPECT_EQ(RP3CETAK(nullptr, form, "Jurnal", data, 3), printto::CANCELLED);
    ASSERT_EQ(rec_.boxes.size(), 1u);
    // The mask leaves just the default-button bits of the box style. Here they name the third
    // button, while the 0 expected for code 0 below means the first.
    EXPECT_EQ(rec_.boxes[0].style & mb::DEFBUTTON_MASK, mb::DEFBUTTON3);
    // code 0 asks like 1; Yes previews
    rec_.clear();
    // Answers are queued before the call, because the box takes its answer while RP3CETAK is still
    // running.
    rec_.answer(mb::IDYES);
    EXPECT_EQ(RP3CETAK(nullptr, form, "Jurnal", data, 0), printto::PREVIEWED);
    EXPECT_EQ(rec_.boxes[0].style & mb::DEFBUTTON_MASK, 0u);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].title, "Jurnal");
    const auto layout = previews[0].report->layout(false);
    EXPECT_GE(layout->find_page("GLPCOCTR", 0), 0);  // the tables read from the data folder
    // code 7: no question, preview
    rec_.clear();
    EXPECT_EQ(RP3CETAK(nullptr, form, "Jurnal", data, 7), printto::PREVIEWED);
    EXPECT_TRUE(rec_.boxes.empty());
    // stored settings under the settings file's name: printer with its copies (0 prints one)
    const std::string settings = make_form("Setelan Lain.rp3");
    // The key is the settings file's name in upper case, without its folder, under RP3.
    KVREGWRITEDWORD("RP3\\SETELAN LAIN.RP3", "PrintTo", 4);
    KVREGWRITEDWORD("RP3\\SETELAN LAIN.RP3", "NumberCopies", 0);
    // Code 5 by itself previews, as the next call shows, so PRINTED proves that the stored 4 took
    // its place.
    EXPECT_EQ(RP3CETAK(nullptr, form, "Jurnal", data, 5, settings, true, true), printto::PRINTED);
    ASSERT_EQ(printers_.printed.size(), 1u);
    EXPECT_EQ(printers_.printed[0].copies, 1);
    // read-settings flag without a stored code: the passed code
    EXPECT_EQ(RP3CETAK(nullptr, form, "Jurnal", data, 5, {}, true, true), printto::PREVIEWED);
    // no printer: the PDF file choice asks for the file; none chosen prints nothing
    printers_.list.clear();
    rec_.clear();
    // An empty pick stands for a file dialog closed without a choice.
    rec_.pick({});
    EXPECT_EQ(RP3CETAK(nullptr, form, "Jurnal", data, 4), printto::CANCELLED);
    EXPECT_TRUE(rec_.boxes.empty());
    ASSERT_EQ(rec_.pickers.size(), 1u);
    const std::string pdf = dir_.file("jurnal.pdf");
    rec_.pick({pdf});
    EXPECT_EQ(RP3CETAK(nullptr, form, "Jurnal", data, 4), printto::PRINTED);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    // "Langsung: File PDF"
    std::filesystem::remove(pdf);
    // The PDF of the step before has been removed, so finding the file again proves that code 6
    // wrote it.
    rec_.pick({pdf});
    EXPECT_EQ(RP3CETAK(nullptr, form, "Jurnal", data, 6), printto::PRINTED);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    // missing form or settings file
    rec_.clear();
    // A missing file gives NOTHING, which callers can tell from the CANCELLED of a user who
    // declined.
    EXPECT_EQ(RP3CETAK(nullptr, form + "x", "Jurnal", data, 5), printto::NOTHING);
    EXPECT_EQ(rec_.boxes.back().text, "Missing file : " + form + "x !");
    EXPECT_EQ(RP3CETAK(nullptr, form, "Jurnal", data, 5, settings + "x"), printto::NOTHING);
    EXPECT_EQ(rec_.boxes.back().text, "Missing file : " + settings + "x !");
}

TEST_F(Rp3Test, CopiesDialog) {
    auto dlg = make_window<WINPRINTSETUP>(nullptr, 2, 4);
    EXPECT_EQ(dlg->CAPTION(), "Pengaturan Laporan");
    EXPECT_EQ(dlg->ODCPRINTTO->TEXTVALUE(), "Langsung: Printer");
    // The dialog is made non-modal before SHOW so that the test can go on and work its controls.
    dlg->MODAL(false);
    dlg->SHOW();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    dir.mkpath(QStringLiteral("."));
    EXPECT_TRUE(dlg->qwidget()->grab().save(dir.filePath(QStringLiteral("print_setup_dialog.png")), "PNG"));
    // Both values differ from those the dialog was opened with, 3 against 2 and 1 against 4, so
    // the results below must come from the controls.
    dlg->ODCNUMBERCOPIES->VALUE(sle::SleValue(3));
    dlg->ODCPRINTTO->VALUE(Value(1));
    dlg->BUTTONOK();
    EXPECT_EQ(dlg->RESULT(), 1);
    EXPECT_EQ(dlg->NUMBERCOPIES(), 3);
    EXPECT_EQ(dlg->PRINTTO(), 1);
}

// Each parameter is written as name, kind letter in brackets, value and semicolon. D takes year,
// month and day as eight digits, and eight blanks give an empty date.
TEST_F(Rp3Test, ParameterStrings) {
    struct Case {
        std::string text;
        bool ok;
        std::vector<PrintParameter> items;
    };
    const Case cases[] = {
        {"", true, {}},
        {"Tanggal[D]20240331;Divisi[N]0;", true,
         {{"Tanggal", Value(Date::fromYmd(2024, 3, 31))}, {"Divisi", Value(0)}}},
        {"Kosong[D]        ;Rinci[L]T;Nama[C]PT A;Angka[N]-12.5;", true,
         {{"Kosong", Value(Date())}, {"Rinci", Value(true)}, {"Nama", Value("PT A")}, {"Angka", Value(-12.5)}}},
        {"Tanggal[D]20240331", false, {}},  // no closing semicolon
        {"[N]1;", false, {}},               // no name
        {"Nama[X]1;", false, {}},           // no such kind
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = parse_parameter_string(c.text);
        // A mismatch ends the test here, before an empty result could be dereferenced below.
        ASSERT_EQ(got.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*got, c.items);
        }
    }
}

TEST_F(Rp3Test, PrintStartRunsTheRequestInProcess) {
    PrintRequest req;
    req.report_file = make_report();
    req.title = "Neraca Saldo";
    req.data_folder = folder_of();
    req.parameters = "Tanggal[D]20240331;Divisi[N]2;";
    // The filter keeps the account with ID 15, so Bank must be on the page and Kas must not.
    req.selection = "( {GLPERKIR.ID} = 15 )";
    req.language = 2;
    EXPECT_EQ(PRINTSTART(nullptr, req), printto::PREVIEWED);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].title, "Neraca Saldo");
    const auto layout = previews[0].report->layout(false);
    const QString text = layout->page_text(0);
    // An English report names its parameters in English.
    EXPECT_TRUE(text.contains("Date: 31/03/2024"));
    EXPECT_TRUE(text.contains("Division: 2"));
    EXPECT_TRUE(text.contains("Bank"));
    EXPECT_FALSE(text.contains("Kas"));
    EXPECT_TRUE(text.contains("Page 1 of 1"));  // the request's language

    req.parameters = "Tanggal[D]20240331";
    EXPECT_EQ(PRINTSTART(nullptr, req), printto::NOTHING);
    EXPECT_NE(rec_.boxes.back().text.find("parameters cannot be read"), std::string::npos);
    // The unreadable text is cleared first, so that the next refusal can come only from the
    // missing report file.
    req.parameters.clear();
    req.report_file += "x";
    EXPECT_EQ(PRINTSTART(nullptr, req), printto::NOTHING);
    // Still the one preview from the first request: neither refused request got as far as opening
    // another.
    EXPECT_EQ(previews.size(), 1u);
}
