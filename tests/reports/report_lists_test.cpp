// The print start, the report list window, the comparison runs, the report
// language dialog and the print dialog base.

#include "report_lists_fixture.h"

#include <QTableView>

#include <algorithm>

#include "gui/button/checkbox.h"
#include "gui/button/presets.h"
#include "gui/list/domain_combos.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "print_fixture.h"
#include "reports/crpexi.h"
#include "reports/winlaporan.h"
#include "reports/winlaporanmulti.h"
#include "util/names.h"

namespace {

// ---------------------------------------------------------------- print start

class PrintStartTest : public ReportListTest {
protected:
    void SetUp() override {
        ReportListTest::SetUp();
        set_laporanset_runner([this](WINDOW*, const _CRPECETAK& r, const std::string& file,
                                     const std::string& key) -> std::optional<LAPORANSETOUTPUT> {
            dialogs.push_back({r.CREPORTTITLE, file, key});
            return answer;
        });
    }
    struct Dialog {
        std::string title, file, key;
    };
    std::vector<Dialog> dialogs;
    // Empty by default, which stands for a dialog closed without OK; a test that wants the print
    // to go on fills it before calling.
    std::optional<LAPORANSETOUTPUT> answer;
};

// Both checks would fail at first, and only the template is named, which shows that it is looked
// at before the back end. Once the template exists, the same call names the print program's file
// instead.
TEST_F(PrintStartTest, TemplateCheckedBeforeTheBackEnd) {
    set_crpe_backend_check([] { return false; });
    const _CRPECETAK r{{}, {}, templatePath("01 TIDAK ADA.rpt"), "X", rep()};
    // True comes back although nothing was printed, so the result does not tell whether a print
    // began; the recorded starts do.
    EXPECT_TRUE(CRPECETAK(nullptr, r));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Missing File / File Hilang: \r\n" + templatePath("01 TIDAK ADA.rpt"));
    templateFile("01 ADA.rpt");
    const _CRPECETAK ok{{}, {}, templatePath("01 ADA.rpt"), "X", rep()};
    for (bool old : {false, true}) {
        boxes_.clear();
        old ? CRPE85CETAK(nullptr, ok) : CRPECETAK(nullptr, ok);
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(boxes_.boxes[0].text,
                  "Missing File / File Hilang: \r\n" + WorkDir() + (old ? "KVCRPE.VO" : "KVCRPEXI.VO"));
    }
    EXPECT_TRUE(dialogs.empty());
    EXPECT_TRUE(starts.empty());
}

TEST_F(PrintStartTest, DialogClosedWithoutOkStartsNothing) {
    templateFile("01 Laporan Neraca.rpt");
    const _CRPECETAK r{Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), templatePath("01 Laporan Neraca.rpt"),
                       "Laporan Neraca", rep()};
    EXPECT_TRUE(CRPECETAK(nullptr, r));
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].file, "01 Laporan Neraca.rpt");
    EXPECT_EQ(dialogs[0].key, "CRPE\\01 LAPORAN NERACA.RPT");
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(PrintStartTest, StructuredRequestKeepsACommaInItsValue) {
    templateFile("01 Laporan Jurnal.rpt");
    ALLOWEDACCOUNTSSET({3, 7});
    LANGUAGESET(2);
    // The value is chosen to look like two fields of the comma-joined command line, the second one
    // a filter on ID 99. The real selection asks for ID 3, so a mix-up would show in p.selection.
    answer = LAPORANSETOUTPUT{{{"Tampil Nomor", Value(std::string("J-1,{GLPERKIR.ID} = 99"))}, {"Divisi", Value(0)}},
                              "", "( {GLPERKIR.ID} = 3 )"};
    // The flat text is made from the same list, giving Tampil Nomor[C]J-1,{GLPERKIR.ID} =
    // 99;Divisi[N]0; with a type letter after each name and a semicolon after each value.
    answer->CSETPARAMETER = PARAMETERSTRING(answer->parameters);
    const _CRPECETAK r{{}, {}, templatePath("01 Laporan Jurnal.rpt"), "Journal, Report", rep()};
    EXPECT_TRUE(CRPECETAK(nullptr, r));
    ASSERT_EQ(starts.size(), 1u);
    const PrintRequest& p = starts[0];
    EXPECT_EQ(p.report_file, templatePath("01 Laporan Jurnal.rpt"));
    EXPECT_EQ(p.title, "Journal, Report");
    EXPECT_EQ(p.data_folder, rep());
    EXPECT_EQ(p.selection, "( {GLPERKIR.ID} = 3 )");
    EXPECT_EQ(p.language, 2);
    EXPECT_EQ(p.accounts, (std::vector<long long>{3, 7}));
    ASSERT_TRUE(p.values.has_value());
    ASSERT_EQ(p.values->size(), 2u);
    // the typed formula stays text of its parameter; nothing else moved
    EXPECT_EQ((*p.values)[0].value.text(), "J-1,{GLPERKIR.ID} = 99");
    EXPECT_EQ((*p.values)[1], (PrintParameter{"Divisi", Value(0)}));
    // the command line the old print program took is still made exactly
    EXPECT_EQ(crpe_command_line(kCrpeMarkerXi, "NOLK", p.report_file, p.title, p.data_folder, p.parameters,
                                p.selection, p.language),
              "KAVREL-CRXINOLK," + p.report_file + ",Journal, Report," + rep() +
                  ",Tampil Nomor[C]J-1,{GLPERKIR.ID} = 99;Divisi[N]0;,( {GLPERKIR.ID} = 3 ),2");
}

TEST_F(PrintStartTest, WithoutDialogNothingButTheTemplate) {
    templateFile("Form Bank Rekonsiliasi.rpt");
    // A division stored under this report's key would show up in the parameters or the selection
    // if the call used it; CRPECETAKEX leaves both empty.
    KVREGWRITEDWORD("CRPE\\FORM BANK REKONSILIASI.RPT", "DIVISI", 4);
    const _CRPECETAK r{{}, {}, templatePath("Form Bank Rekonsiliasi.rpt"), "Bank", rep()};
    EXPECT_TRUE(CRPECETAKEX(nullptr, r));
    EXPECT_TRUE(dialogs.empty());
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].parameters, "");
    EXPECT_EQ(starts[0].selection, "");
    EXPECT_TRUE(starts[0].values->empty());
}

TEST(DivisiSelection, OneRuleForEveryReport) {
    // Zero is a division of its own and is filtered like any other number, while -1 depends on the
    // tables named: GLPERSAL gets a filter on -1, the two journal tables get none.
    EXPECT_EQ(divisi_selection(0, {"GLPERSAL"}), "{GLDIVISI.ID} = 0");
    EXPECT_EQ(divisi_selection(2, {"GLJURNEX"}), "{GLDIVISI.ID} = 2");
    EXPECT_EQ(divisi_selection(-1, {"GLPERSAL"}), "{GLDIVISI.ID} = -1");  // the combined rows
    EXPECT_EQ(divisi_selection(-1, {"GLJURNAL", "GLJURNEX"}), "");     // every division
    // A number this large and a fraction give the same empty text as every division, so they put
    // no filter on the report.
    EXPECT_EQ(divisi_selection(999999999, {"GLPERSAL"}), "");
    EXPECT_EQ(divisi_selection(1.5, {"GLPERSAL"}), "");
}

// ---------------------------------------------------------------- report list

class ReportListWindowTest : public ReportListTest {
protected:
    void SetUp() override {
        ReportListTest::SetUp();
        // The names cover the cases the list has to sort out: three extensions, a second dot
        // inside a name, which cuts 01 LAPORAN NO. 2.rpt down to LAPORAN NO, and one file with
        // prefix 02, which the list for 01 leaves out.
        for (const char* f : {"01 LAPORAN NERACA.rpt", "01 LAPORAN NERACA SALDO.rpt", "01 LAPORAN LABA RUGI.rpt",
                              "01 LAPORAN NO. 2.rpt", "01 LAPORAN KURS MATA UANG.cr8", "01 FORM X.rp3",
                              "01 LAPORAN PROFIT COST CENTRE.rpt", "02 DAFTAR KARYAWAN.rpt"})
            templateFile(f);
        // a profit/cost centre makes its reports listed
        add(table(INITDB_PCOCTR()), {{"ID", 1.0}, {"KODE", std::string("PC1")}, {"NAMA", std::string("Pusat")}});
    }
    // Tests set language, accounts and templates before calling this, because they read the rows
    // as soon as it returns. The dates are set afterwards and go into the print request.
    std::unique_ptr<WINLAPORANGL> open() {
        auto w = make_window<WINLAPORANGL>(nullptr, rep(), false);
        w->DTGLDARI = Date::fromYmd(2024, 3, 1);
        w->DTGLAKHIR = Date::fromYmd(2024, 3, 31);
        return w;
    }
    static std::vector<std::string> titles(const _WINPRINTLAPORAN& w) {
        std::vector<std::string> out;
        for (const auto& r : w.ROWS()) out.push_back(r.first);
        return out;
    }
};

TEST_F(ReportListWindowTest, TitlesOrderedInEachLanguage) {
    auto id = open();
    EXPECT_EQ(titles(*id), (std::vector<std::string>{"FORM X", "LAPORAN KURS MATA UANG", "LAPORAN LABA RUGI",
                                                     "LAPORAN NERACA", "LAPORAN NERACA SALDO", "LAPORAN NO",
                                                     "LAPORAN PROFIT COST CENTRE"}));
    // Rows are ordered by the title shown, not by file name: LAPORAN LABA RUGI is third in
    // Indonesian and fourth as Income Statement. FORM X and LAPORAN NO have no English title here
    // and are sorted in under their own names.
    LANGUAGESET(2);
    auto en = open();
    EXPECT_EQ(titles(*en), (std::vector<std::string>{"Balance Sheet", "Currencies Rate Report", "FORM X",
                                                     "Income Statement", "LAPORAN NO", "Profit Cost Centre Report",
                                                     "Trial Balance"}));
    EXPECT_EQ(en->CAPTION(), "Reports");
    en->SHOW();
    settle();
    EXPECT_TRUE(en->qwidget()->grab().save(shots().filePath(QStringLiteral("report_list.png")), "PNG"));
}

// The longest name listed is read whole: its column holds it and the list shows the
// column without scrolling sideways (the payroll lists' names run to 65 letters).
TEST_F(ReportListWindowTest, TheLongestNameIsShownWhole) {
    const std::string longest = "LAPORAN RINCI TOTAL PER BULAN (+THR) (TANPA LEMBUR) DAN PERBANDINGAN";
    templateFile("01 " + longest + ".rpt");
    auto w = open();
    const auto t = titles(*w);
    ASSERT_NE(std::find(t.begin(), t.end(), longest), t.end());
    w->SHOW();
    settle();
    auto* view = w->ODCBBROWSER1->qwidget()->findChild<QTableView*>();
    if (!view) view = qobject_cast<QTableView*>(w->ODCBBROWSER1->qwidget());
    ASSERT_NE(view, nullptr);
    int names = -1;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        if (view->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("LAPORAN")) names = c;
    ASSERT_GE(names, 0);
    // Measured in pixels with the view's own font, so the comparison does not depend on the font
    // the machine offers.
    const int need = view->fontMetrics().horizontalAdvance(QString::fromStdString(longest));
    EXPECT_GE(view->columnWidth(names), need);
    EXPECT_LE(view->columnViewportPosition(names) + view->columnWidth(names), view->viewport()->width());
}

TEST_F(ReportListWindowTest, LimitedUserKeepsTheTrialBalanceOnly) {
    ALLOWEDACCOUNTSSET({10});
    auto w = open();
    const auto t = titles(*w);
    EXPECT_EQ(std::count(t.begin(), t.end(), "LAPORAN NERACA SALDO"), 1);
    EXPECT_EQ(std::count(t.begin(), t.end(), "LAPORAN NERACA"), 0);
    EXPECT_EQ(std::count(t.begin(), t.end(), "LAPORAN LABA RUGI"), 0);
}

TEST_F(ReportListWindowTest, ButtonsFollowTheSelectedRow) {
    std::filesystem::remove_all(templates_);
    std::filesystem::create_directories(templates_);
    auto empty = open();
    EXPECT_TRUE(empty->ROWS().empty());
    EXPECT_FALSE(empty->OCCBUTTONCETAK->ISENABLE());
    EXPECT_FALSE(empty->OCCBUTTONSETUP->ISENABLE());
    empty->BUTTONCETAK();  // nothing to print, nothing said
    EXPECT_TRUE(boxes_.boxes.empty());
    templateFile("01 LAPORAN NERACA SALDO.rpt");
    auto one = open();
    EXPECT_TRUE(one->SELECTED());
    EXPECT_TRUE(one->OCCBUTTONCETAK->ISENABLE());
}

// On a machine without any printer, the list's Setup proposes the PDF file choice named
// by the title the report's pages print, in the session's language ("Fixed Assets
// Report.pdf"), not by the definition's file.
TEST_F(ReportListWindowTest, SetupProposesThePdfFileNamedByThePrintedTitle) {
    printtest::FakePrinters none;  // a machine without any printer
    none.dialog_answer = true;
    print::PrinterSystem* const printers = print::set_printer_system(&none);
    const CrpeSetDialogRunner before =
        set_crpeset_dialog_runner([](WINDOW*, const CrpeSetValues&) -> std::optional<CrpeSetValues> { return std::nullopt; });
    print::TemplateDef def;
    def.text(print::SummaryText::ReportTitle) = "LAPORAN AKTIVA TETAP";
    templateFile("01 LAPORAN AKTIVA TETAP.rpt", def);
    // The definition's own title is the Indonesian one, so language 1 keeps it and language 2 has
    // to give the translated name. The file name carries the 01 prefix, which must not appear in
    // the proposal.
    const struct {
        uint16_t language;
        const char* file;
    } cases[] = {{2, "/Fixed Assets Report.pdf"}, {1, "/LAPORAN AKTIVA TETAP.pdf"}};
    for (const auto& c : cases) {
        LANGUAGESET(c.language);
        // Removes what the previous pass stored, so the Port read below comes from this pass and
        // its language.
        KVREGDELETEKEY("CRPE\\01 LAPORAN AKTIVA TETAP.RPT");
        auto w = open();
        ASSERT_TRUE(w->SELECTFILE("01 LAPORAN AKTIVA TETAP.rpt"));
        w->BUTTONSETUP();
        const std::string port = KVREGGETSTRING("CRPE\\01 LAPORAN AKTIVA TETAP.RPT", "Port");
        const std::string want = c.file;
        // Only the end is compared because the folder in front varies. The length is tested first:
        // for a shorter text the subtraction would wrap and compare would throw.
        EXPECT_TRUE(port.size() > want.size() && port.compare(port.size() - want.size(), want.size(), want) == 0)
            << port;
    }
    set_crpeset_dialog_runner(before);
    print::set_printer_system(printers);
}

TEST_F(ReportListWindowTest, GroupTreeSwitchWrittenOnlyWhenToggled) {
    KVREGWRITEWORD("CRPE", "HasGroupTree", 1);
    auto w = open();
    EXPECT_TRUE(w->ODCGROUPTREE->CHECKED());
    KVREGWRITEWORD("CRPE", "HasGroupTree", 7);  // building the window wrote nothing back
    EXPECT_EQ(KVREGGETWORDEX("CRPE", "HasGroupTree", 0), 7);
    w->ODCGROUPTREE->CHECKED(false);
    w->EVENT_CHECKBOX(w->ODCGROUPTREE->CONTROLID());
    // The fallback 9 would come back for a missing value, so 0 proves that the switched-off state
    // was really written.
    EXPECT_EQ(KVREGGETWORDEX("CRPE", "HasGroupTree", 9), 0);
}

TEST_F(ReportListWindowTest, CetakHandsTheRowToItsEngine) {
    // Default settings count as OK with no parameters, unlike an empty optional, so both prints go
    // through to the recorder.
    LAPORANSETOUTPUT out;
    std::vector<std::string> files;
    set_laporanset_runner([&](WINDOW*, const _CRPECETAK& r, const std::string& file,
                              const std::string&) -> std::optional<LAPORANSETOUTPUT> {
        files.push_back(file);
        EXPECT_EQ(r.DTANGGALDARI, Date::fromYmd(2024, 3, 1));
        EXPECT_EQ(r.DTANGGALAKHIR, Date::fromYmd(2024, 3, 31));
        EXPECT_EQ(r.CDBLOCATION, rep());
        return out;
    });
    auto w = open();
    ASSERT_TRUE(w->SELECTFILE("01 LAPORAN NERACA SALDO.rpt"));
    w->CELLDOUBLECLICK();
    ASSERT_TRUE(w->SELECTFILE("01 LAPORAN KURS MATA UANG.cr8"));
    w->BUTTONCETAK();
    EXPECT_EQ(files, (std::vector<std::string>{"01 LAPORAN NERACA SALDO.rpt", "01 LAPORAN KURS MATA UANG.cr8"}));
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].title, "LAPORAN NERACA SALDO");
    EXPECT_EQ(starts[0].report_file, templatePath("01 LAPORAN NERACA SALDO.rpt"));
}

// From the keyboard alone: the arrow keys move along the list (the window's key
// protocol leaves them to the list), Enter prints the row the list stands on.
TEST_F(ReportListWindowTest, ArrowKeysChooseAndEnterPrintsTheRow) {
    std::vector<std::string> files;
    set_laporanset_runner([&](WINDOW*, const _CRPECETAK&, const std::string& file,
                              const std::string&) -> std::optional<LAPORANSETOUTPUT> {
        files.push_back(file);
        return LAPORANSETOUTPUT{};
    });
    appkeys::install();
    auto w = open();
    w->SHOW();
    QWidget* list = w->ODCBBROWSER1->view();
    w->qwidget()->activateWindow();
    // Activation by the window system may come late or not at all, so Qt is told directly which
    // window is active, and settle waits for the focus to arrive.
    QApplication::setActiveWindow(w->qwidget());
    list->setFocus(Qt::OtherFocusReason);
    settle([&] { return list->hasFocus(); });
    ASSERT_TRUE(list->hasFocus());
    // "FORM X", "LAPORAN KURS MATA UANG", "LAPORAN LABA RUGI", ...
    QTest::keyClick(list, Qt::Key_Down);
    // Starting on row 0, three Downs reach row 3, LAPORAN NERACA, and the Up returns to row 2,
    // LAPORAN LABA RUGI. Enter printing that file shows that both directions moved the selection.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_TRUE(list->hasFocus());
    EXPECT_TRUE(w->SELECTED());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(files, std::vector<std::string>{"01 LAPORAN LABA RUGI.rpt"});
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].report_file, templatePath("01 LAPORAN LABA RUGI.rpt"));
    // The keypad's Enter does the same; the list keeps the focus for the next report.
    QTest::keyClick(list, Qt::Key_Down);
    // One more Down goes from row 2 to row 3, so LAPORAN NERACA here also shows that printing left
    // the position where it was.
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(files.back(), "01 LAPORAN NERACA.rpt");
    EXPECT_TRUE(list->hasFocus());
    appkeys::uninstall();
}

TEST_F(ReportListWindowTest, FormTheRuntimeRefusesIsNamed) {
    // "01 FORM X.rp3" is a definition without sections: the runtime takes it, so
    // write something that is no definition at all.
    std::ofstream(templates_ + "/01 RUSAK.rp3") << "not a form";
    auto w = open();
    ASSERT_TRUE(w->SELECTFILE("01 RUSAK.rp3"));
    boxes_.clear();
    w->BUTTONCETAK();
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes.back().text.find("01 RUSAK.rp3"), std::string::npos) << boxes_.boxes.back().text;
    EXPECT_TRUE(starts.empty());
}

TEST_F(ReportListWindowTest, ComparisonListTakesItsPrefixFromTheFolder) {
    templateFile("13 LAPORAN NERACA 3 BULAN.rpt");
    templateFile("12 LAPORAN NERACA 2 BULAN.rpt");
    // The digits after Rep_ in the data folder become the prefix, so 13 LAPORAN NERACA 3 BULAN is
    // listed while the 12 file and the 01 files from SetUp are not.
    auto w = make_window<WINLAPORANGLMULTIBULAN>(nullptr, windows_path(work_) + "\\Rep_13\\", false);
    EXPECT_EQ(w->CKODEREPORT, "13");
    EXPECT_EQ(titles(*w), (std::vector<std::string>{"LAPORAN NERACA 3 BULAN"}));
}

// ---------------------------------------------------------------- comparisons

class MultiMonthTest : public ReportListTest {
protected:
    void SetUp() override {
        ReportListTest::SetUp();
        // Replaces the three steps that would need a user or real data: asking the language,
        // opening the list and running a month. The hooks capture this, so TearDown has to remove
        // them before the fixture goes.
        set_report_language_asker([this](WINDOW*) { return language; });
        set_multimonth_list_opener([this](WINDOW*, const std::string& f) { lists.push_back(f); });
        set_multimonth_runner([this](WINDOW*, int month, const std::string& folder) {
            // Noted before the failure check, so a failing month counts as a run, and with the
            // language in force at that moment.
            runs.push_back({month, folder, LANGUAGEGET()});
            if (month == failAt) return false;
            const std::string native = native_path(folder);
            // Each file holds its own name and the month, such as GLPERSAL.DBF2, which lets a test
            // tell which month a copy came from. The stream makes no folders, so they must exist
            // before the runner is called.
            for (const char* f : {"GLKONTRO.DBF", "GLPERSAL.DBF", "GLMAUANG.DBF", "GLDIVISI.DBF", "GLPCOCTR.DBF",
                                  "GLPERKIR.DBF", "GLGRPPER.DBF", "GLGRPPE2.DBF", "GLGRPPE3.DBF", "GLGRPPE4.DBF",
                                  "GLGRPPE5.DBF"})
                std::ofstream(native + f) << f << month;
            return true;
        });
    }
    void TearDown() override {
        set_report_language_asker(nullptr);
        set_multimonth_list_opener(nullptr);
        set_multimonth_runner(nullptr);
        ReportListTest::TearDown();
    }
    // A missing folder and an empty one both give an empty list, so a test that must tell them
    // apart checks for existence itself. Sorting is needed because directory order is unspecified.
    std::vector<std::string> comparisonFiles(const std::string& name) {
        std::vector<std::string> out;
        const std::string dir = work_ + "/" + name;
        if (!std::filesystem::exists(dir)) return out;
        for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string content(const std::string& path) {
        std::ifstream in(path);
        std::string s;
        std::getline(in, s);
        return s;
    }
    struct Run {
        int month;
        std::string folder;
        uint16_t language;
    };
    std::vector<Run> runs;
    std::vector<std::string> lists;
    // What the asker returns; 0 stands for a closed language dialog.
    uint16_t language = 2;
    // Months start at 1, so 0 lets each run succeed.
    int failAt = 0;
};

TEST_F(MultiMonthTest, TooEarlyAMonthIsRefusedBeforeAnyFolder) {
    // February is the program's month, and a comparison over three months needs at least January
    // to March, so the call gives one message and makes no folder.
    settings(2, 2024);
    for (int lang : {1, 2}) {
        LANGUAGESET(lang);
        boxes_.clear();
        EXPECT_TRUE(JURNAL_LAPORANMULTIBULAN(nullptr, 3, "Rep_13"));
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(boxes_.boxes[0].text, lang == 2 ? "Sorry, at least on March !" : "Maaf, setidaknya bulan Maret !");
    }
    EXPECT_FALSE(std::filesystem::exists(work_ + "/Rep_1301"));
    EXPECT_TRUE(runs.empty());
}

TEST_F(MultiMonthTest, MonthFoldersAndTheExactCopiedSet) {
    // Six months ending in July start at 7 - 6 + 1 = 2, so Rep_1401 gets February and Rep_1406
    // gets July.
    settings(7, 2024);
    std::filesystem::create_directories(work_ + "/Rep_14");
    std::ofstream(work_ + "/Rep_14/OLD.DBF") << "old";
    LANGUAGESET(1);
    EXPECT_TRUE(JURNAL_LAPORANMULTIBULAN(nullptr, 6, "Rep_14"));
    ASSERT_EQ(runs.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(runs[size_t(i)].month, 2 + i);  // index 01 holds month 2
        EXPECT_EQ(runs[size_t(i)].folder, windows_path(work_) + "\\Rep_14" + "0" + std::to_string(i + 1) + "\\");
        EXPECT_EQ(runs[size_t(i)].language, 2);  // the report language during the runs
    }
    EXPECT_EQ(LANGUAGEGET(), 1);  // and the program's afterwards
    // Ten tables are copied once under their own names. GLPERSAL is missing here since it is kept
    // only per month, and GLKONTRO appears in both ways.
    std::vector<std::string> expected = {"GLDIVISI.DBF", "GLGRPPE2.DBF", "GLGRPPE3.DBF", "GLGRPPE4.DBF",
                                         "GLGRPPE5.DBF", "GLGRPPER.DBF", "GLKONTRO.DBF", "GLMAUANG.DBF",
                                         "GLPCOCTR.DBF", "GLPERKIR.DBF"};
    for (int i = 1; i <= 6; ++i) {
        // The first six letters and a two-digit index make an eight-character name, so GLKONTRO
        // becomes GLKONT01 to GLKONT06; with GLPERS01 to GLPERS06 the folder ends up with 10 + 12
        // = 22 files.
        expected.push_back("GLKONT0" + std::to_string(i) + ".DBF");
        expected.push_back("GLPERS0" + std::to_string(i) + ".DBF");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(comparisonFiles("Rep_14"), expected);  // OLD.DBF went
    // The digit at the end is the month: index 01 holds February, index 06 July, and a table
    // copied once is taken from the last month.
    EXPECT_EQ(content(work_ + "/Rep_14/GLPERS01.DBF"), "GLPERSAL.DBF2");
    EXPECT_EQ(content(work_ + "/Rep_14/GLKONT06.DBF"), "GLKONTRO.DBF7");
    EXPECT_EQ(content(work_ + "/Rep_14/GLPERKIR.DBF"), "GLPERKIR.DBF7");
    EXPECT_EQ(lists, (std::vector<std::string>{windows_path(work_) + "\\Rep_14\\"}));
}

TEST_F(MultiMonthTest, AFailingMonthStopsTheRestAndCopiesNothing) {
    settings(3, 2024);
    // Months 1 to 3 are due: the first succeeds, the second is noted and fails, and the third is
    // not started, which gives two runs. The program's language must be put back on this way out
    // too.
    failAt = 2;
    LANGUAGESET(1);
    EXPECT_TRUE(JURNAL_LAPORANMULTIBULAN(nullptr, 3, "Rep_13"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(comparisonFiles("Rep_13").empty());
    EXPECT_TRUE(lists.empty());
    EXPECT_EQ(LANGUAGEGET(), 1);
}

TEST_F(MultiMonthTest, LanguageDialogClosedLeavesTheFolderEmpty) {
    settings(12, 2024);
    language = 0;
    std::filesystem::create_directories(work_ + "/Rep_15");
    std::ofstream(work_ + "/Rep_15/GLPERS01.DBF") << "old";
    EXPECT_TRUE(JURNAL_LAPORANMULTIBULAN(nullptr, 12, "Rep_15"));
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(comparisonFiles("Rep_15").empty());
    // The month folders exist and the old copy is gone although no month ran, so both steps come
    // before the language question.
    EXPECT_TRUE(std::filesystem::exists(work_ + "/Rep_1512"));
}

TEST_F(MultiMonthTest, WithoutTheReportRightNothingIsMade) {
    settings(12, 2024);
    std::string rights(60, '1');
    // Only this one right is taken away, so the refusal can be traced to it. The result is false
    // here, while a month that is too early gives true.
    rights[22] = '0';
    USERRIGHTSSET(rights);
    EXPECT_FALSE(JURNAL_LAPORANMULTIBULAN(nullptr, 2, "Rep_12"));
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(work_ + "/Rep_1201"));
    EXPECT_FALSE(std::filesystem::exists(work_ + "/Rep_12"));
    EXPECT_TRUE(runs.empty());
}

TEST_F(MultiMonthTest, CopiedSetOfTwelveMonths) {
    const auto copies = multimonth_copies("Rep_15", 12);
    // Two monthly tables times 12 months give 24 entries, 0 to 23, and the ten tables copied once
    // follow from 24 to 33, read from the last month's folder Rep_1512.
    ASSERT_EQ(copies.size(), 34u);
    EXPECT_EQ(copies[0].first, windows_path(work_) + "\\Rep_1501\\GLKONTRO.DBF");
    EXPECT_EQ(copies[0].second, windows_path(work_) + "\\Rep_15\\GLKONT01.DBF");
    EXPECT_EQ(copies[23].second, windows_path(work_) + "\\Rep_15\\GLPERS12.DBF");
    EXPECT_EQ(copies[24].first, windows_path(work_) + "\\Rep_1512\\GLKONTRO.DBF");
    EXPECT_EQ(copies[33].second, windows_path(work_) + "\\Rep_15\\GLGRPPE5.DBF");
}

// ---------------------------------------------------------------- small dialogs

TEST_F(ReportListTest, LanguageDialogOffersTheCurrentLanguageFirst) {
    for (int lang : {1, 2}) {
        LANGUAGESET(lang);
        auto d = make_window<WINPROSESLAPORANBAHASA>(nullptr, false);
        EXPECT_EQ(d->CAPTION(), lang == 2 ? "Report Processing" : "Proses Laporan");
        EXPECT_EQ(d->BAHASA->VALUE(), Value(lang));
        d->BAHASA->VALUE(Value(lang == 2 ? 1 : 2));
        d->BUTTONOK();
        EXPECT_EQ(d->RESULT(), 1);
        EXPECT_EQ(d->WBAHASA, lang == 2 ? 1 : 2);
        if (lang == 2) {
            d->SHOW();
            settle();
            EXPECT_TRUE(d->qwidget()->grab().save(shots().filePath(QStringLiteral("report_language.png")), "PNG"));
        }
    }
    auto closed = make_window<WINPROSESLAPORANBAHASA>(nullptr, false);
    closed->BUTTONTUTUP();
    EXPECT_EQ(closed->RESULT(), 0);
    // 0 means no language was chosen, the value MultiMonthTest uses for a closed dialog.
    EXPECT_EQ(closed->WBAHASA, 0);
}

// Overrides the two handlers to note their calls in order, so the test can see that a handler sent
// by name reaches the derived class, without printing anything.
class FormPrintDialog : public WINCETAK {
    KV_WINDOW_CLASS(FormPrintDialog)
public:
    using WINCETAK::WINCETAK;
    void BUTTONSETUP() override { calls.push_back("setup"); }
    void BUTTONCETAK() override { calls.push_back("cetak"); }
    std::vector<std::string> calls;
};

TEST_F(ReportListTest, PrintDialogButtonsAndFocus) {
    LANGUAGESET(2);
    auto d = make_window<FormPrintDialog>(nullptr, Value(), false);
    EXPECT_EQ(d->CAPTION(), "Print");
    EXPECT_EQ(d->OCCBUTTONSETUP->CAPTION(), "Print Set&up");
    EXPECT_EQ(d->OCCBUTTONCETAK->CAPTION(), "&Print");
    EXPECT_EQ(d->OCCBUTTONTUTUP->CAPTION(), "Clos&e");
    d->SHOW();
    settle([&] { return d->OCCBUTTONCETAK->qwidget()->hasFocus(); });
    EXPECT_TRUE(d->OCCBUTTONCETAK->qwidget()->hasFocus());
    d->SEND("BUTTONSETUP");
    d->SEND("BUTTONCETAK");
    EXPECT_EQ(d->calls, (std::vector<std::string>{"setup", "cetak"}));
    EXPECT_FALSE(d->DIALOGENDED());  // printing leaves the dialog open
    EXPECT_TRUE(d->qwidget()->grab().save(shots().filePath(QStringLiteral("print_dialog.png")), "PNG"));
}

}  // namespace
