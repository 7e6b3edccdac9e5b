// The closings with their windows: report processing of the month close and of the
// year close in their run windows, the progress the closing's own steps show, and
// the choice for an existing next year with its buttons and its picture.

#include "kv_test_paths.h"
#include "closing_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QWidget>

#include "shell/datacheck.h"
#include "app/datasetstart.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "gui/button/checkbox.h"
#include "gui/button/pushbutton.h"
#include "gui/window/progress.h"
#include "ledger/period/close/pack_tables.h"
#include "ledger/period/close/winpackdatabases.h"
#include "ledger/period/close/wintutuptahunpilih.h"
#include "platform/gui/listview.h"
#include "platform/runtime/date_text.h"
#include "ledger/period/close/year_end.h"
#include "ledger/period/winproseslaporan.h"

namespace {

using closing::YearEndChoice;

// Records every line a progress display is given.
struct RecordingDisplay : PROGRESSDISPLAY {
    // Points to the test's own list: the factory makes a new display on each call, and their lines
    // gather there in order. The 1: and 2: keep the INFO1 and INFO2 lines apart.
    std::vector<std::string>* lines;
    explicit RecordingDisplay(std::vector<std::string>* l) : lines(l) {}
    void INFO1(const std::string& t) override { lines->push_back("1:" + t); }
    void INFO2(const std::string& t) override { lines->push_back("2:" + t); }
};

class ClosingWindowsTest : public ClosingTest {
protected:
    void SetUp() override {
        ClosingTest::SetUp();
        // The book year starts in January (report processing checks the month
        // against it).
        {
            // The block ends the work area before the test opens the tables.
            WorkAreas areas;
            WorkArea& k = areas.open(nativeDb("G_KONTRO.DU2"), "K");
            k.goTop();
            k.lockRecord();
            k.fieldPut("START_BLN", 1.0);
            k.commit(true);
        }
        set_progress_factory([this](WINDOW*) { return std::make_unique<RecordingDisplay>(&lines); });
        // The hook counts the run and then does the real one, so a test sees both that the closing
        // asked for it and what it left behind.
        closing::MONTHCLOSERUNSET([this](const OBJECT*) {
            ++runs;
            return RUNCLOSEMONTH(nullptr);
        });
        closing::YEARCLOSERUNSET([this](const OBJECT*) {
            ++runs;
            return RUNCLOSEYEAR(nullptr);
        });
    }
    void TearDown() override {
        // The factory and the run hooks capture this fixture, so they must go before it does. The
        // chooser and the pack run are set by single tests and cleared here for them, also when an
        // ASSERT ended the test early.
        set_progress_factory(nullptr);
        closing::MONTHCLOSERUNSET({});
        closing::YEARCLOSERUNSET({});
        closing::YEARENDCHOOSERSET({});
        closing::PACKRUNSET({});
        ClosingTest::TearDown();
    }
    // The whole line has to match, with its 1: or 2: in front; texts with changing numbers are
    // searched by their beginning instead.
    bool saw(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Agrees to the closing and turns down the restore; the month close test relies on the second
    // answer.
    static closing::PeriodChangeAsk yes() {
        closing::PeriodChangeAsk a;
        a.proceed = [] { return true; };
        a.restore = [] { return false; };
        return a;
    }
    std::vector<std::string> lines;
    int runs = 0;
};

TEST_F(ClosingWindowsTest, MonthCloseRunsInItsWindowAndShowsThePack) {
    addJournals();
    addRow("G_KARYAW", {{"ID", 650.0}, {"NIK", std::string("E650")}, {"NAMA", std::string("Karyawan E650")},
                        {"TGL_MASUK", Date::fromYmd(2020, 1, 1)}, {"STS_JPK", 2.0}, {"STS_PAJAK", 1.0}});
    openShared();
    // false asks for a month close and 4 is the month to become active; a year close passes true
    // and 0.
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 4, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(runs, 1);
    // The window's run left the journal copy the month close stores from.
    int system = 0;
    // The one system journal is the recurring one of 15 March; USER1 is stored with SISTEM false
    // and does not count.
    for (const auto& j : journals()) system += j.system ? 1 : 0;
    EXPECT_EQ(system, 1);
    EXPECT_EQ(DBKONTROGET().WAKTIFBULAN, 4);
    // Table names and outcomes are separate lines, so these checks tell that both were shown, not
    // which outcome belongs to which table. A month close empties no table, hence no Zapped; the
    // year close below does.
    EXPECT_TRUE(saw("1:G_JURNAL"));
    EXPECT_TRUE(saw("2:Packed"));
    EXPECT_TRUE(saw("1:G_KONTRO"));
    EXPECT_TRUE(saw("2:[Skip]"));
    EXPECT_FALSE(saw("2:Zapped"));
    for (const char* line : {"1:Update Jurnal Auto dari Sistem...", "1:Hapus Jurnal Auto dari Sistem Sebelumnya...",
                             "1:Update Data Karyawan...", "1:Restore Data Karyawan...",
                             "1:Update Data Sistem Konfigurasi..."})
        EXPECT_TRUE(saw(line)) << line;
    bool counted = false;
    for (const auto& l : lines) counted = counted || l.rfind("2:Process No. : ", 0) == 0;
    EXPECT_TRUE(counted);
    // The system journal stored names itself by its date and ID while it is copied.
    const auto update = std::find(lines.begin(), lines.end(), "1:Update Jurnal Auto dari Sistem...");
    // Two checks, because update + 1 may be formed only when update is not the end, and read only
    // when it is not the end itself.
    ASSERT_NE(update, lines.end());
    ASSERT_NE(update + 1, lines.end());
    const std::string named = "2:" + rt::dtoc(Date::fromYmd(2024, 3, 15)) + ", ID: ";
    EXPECT_EQ((update + 1)->rfind(named, 0), 0u) << *(update + 1);
    // Behind the date and ", ID: " nothing but digits may follow. The program hands out the ID, so
    // its value is not fixed here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+$"))
                    .match(QString::fromStdString((update + 1)->substr(named.size())))
                    .hasMatch())
        << *(update + 1);
    EXPECT_FALSE(saw("1:Restore Data Sistem Konfigurasi..."));  // the restore question was answered No
}

// After a month close the shell shows the month now active: its period text, and in
// the period menu the month left can be chosen again while the new one cannot.
TEST_F(ClosingWindowsTest, ShellShowsTheNewMonthAfterAMonthClose) {
    LANGUAGESET(1);  // the period text in Indonesian, whatever an earlier test left
    openShared();
    DATASETSHELLHOOKSINSTALL();
    auto shell = make_window<STARTSHELLWINDOW>(nullptr, std::make_unique<STARTMENU>());
    MAININFOSYSTEM(*shell);
    ASSERT_NE(shell->MENU(), nullptr);
    // Taken once and used again after the close, so the shell must keep this menu object and
    // change its entries in place.
    STARTMENU& menu = *shell->MENU();
    EXPECT_EQ(shell->CPERIODINFO, "Maret 2024  (Jan)");
    EXPECT_FALSE(menu.ISENABLED(30287));  // March
    EXPECT_TRUE(menu.ISENABLED(30288));   // April
    ASSERT_TRUE(closing::TUTUPBUKU(shell.get(), false, 4, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(DBKONTROGET().WAKTIFBULAN, 4);
    EXPECT_EQ(shell->CPERIODINFO, "April 2024  (Jan)");
    EXPECT_TRUE(menu.ISENABLED(30287));
    EXPECT_FALSE(menu.ISENABLED(30288));
    // The hooks are global and TearDown does not touch them, so the test empties them before the
    // shell goes.
    CHECKSISTEMKONFIGURASISET({});
    shell_hooks() = SHELLHOOKS{};
    shell->LQUERYEXIT = false;
    if (shell->qwidget()) shell->qwidget()->close();
}

TEST_F(ClosingWindowsTest, YearEndRunsInItsWindowAndShowsItsSteps) {
    // Replaces the March that SetUp wrote: the year is closed from its last month.
    setPeriod(12, 2024);
    // One employee left in June of the year being closed and the other has no leaving date, so the
    // step for those who left meets both kinds.
    addRow("G_KARYAW", {{"ID", 601.0}, {"NIK", std::string("K-OUT")}, {"NAMA", std::string("Keluar")},
                        {"TGL_MASUK", Date::fromYmd(2020, 1, 1)}, {"TGL_KELUAR", Date::fromYmd(2024, 6, 30)}});
    addRow("G_KARYAW", {{"ID", 602.0}, {"NIK", std::string("K-IN")}, {"NAMA", std::string("Tetap")},
                        {"TGL_MASUK", Date::fromYmd(2020, 1, 1)}});
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(DBKONTROGET().WAKTIFTAHUN, 2025);
    for (const char* line : {"1:Menghapus data karyawan yang telah berhenti...", "1:Mengambil Record Bank Rekonsiliasi...",
                             "1:Update Tarif PPh 21 Bulanan...", "1:Update Record Bank Rekonsiliasi...", "2:Zapped"})
        EXPECT_TRUE(saw(line)) << line;
    // The employees counted one by one.
    bool counted = false;
    // "2 / " is the second employee of a total that depends on the demo data, so the total is not
    // compared.
    for (const auto& l : lines) counted = counted || (l.rfind("2:2 / ", 0) == 0);
    EXPECT_TRUE(counted) << testing::PrintToString(lines);
}

TEST_F(ClosingWindowsTest, AFailedYearCloseRunLeavesTheClosedYearActive) {
    setPeriod(12, 2024);
    openShared();
    closing::YEARCLOSERUNSET([this](const OBJECT*) {
        ++runs;
        return false;
    });
    EXPECT_FALSE(closing::TUTUPBUKU(nullptr, true, 0, yes()));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(DBKONTROGET().WAKTIFTAHUN, 2024);
    // This step comes after the run, so its absence shows that the closing stopped there.
    EXPECT_FALSE(saw("1:Menghapus data karyawan yang telah berhenti..."));
}

// The choice: each button answers its kind; Update carries what is ticked; a dialog
// closed without a button leaves the next year.
TEST_F(ClosingWindowsTest, ChoiceButtonsAnswerTheirKind) {
    struct Case {
        const char* name;
        std::function<void(closing::WINTUTUPTAHUNPILIH&)> act;
        YearEndChoice::Kind kind;
        // Compared for Update alone; in the other rows the values are not looked at.
        bool assets, employees;
    } cases[] = {
        {"overwrite", [](closing::WINTUTUPTAHUNPILIH& w) { w.BUTTONTIMPA(); }, YearEndChoice::Overwrite, true, true},
        {"update all", [](closing::WINTUTUPTAHUNPILIH& w) { w.BUTTONUPDATE(); }, YearEndChoice::Update, true, true},
        {"update without assets",
         [](closing::WINTUTUPTAHUNPILIH& w) {
             // Both ticks are set when the dialog opens, so a case has to clear the one it wants
             // left out: UPDATE2 stands for the assets, UPDATE3 for the employees.
             w.UPDATE2->CHECKED(false);
             w.BUTTONUPDATE();
         },
         YearEndChoice::Update, false, true},
        {"update without employees",
         [](closing::WINTUTUPTAHUNPILIH& w) {
             w.UPDATE3->CHECKED(false);
             w.BUTTONUPDATE();
         },
         YearEndChoice::Update, true, false},
        {"leave", [](closing::WINTUTUPTAHUNPILIH& w) { w.BUTTONCANCEL(); }, YearEndChoice::Leave, true, true},
        {"closed", [](closing::WINTUTUPTAHUNPILIH& w) { w.ENDDIALOG(0); }, YearEndChoice::Leave, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = make_window<closing::WINTUTUPTAHUNPILIH>(nullptr, 2025);
        c.act(*w);
        const YearEndChoice got = w->CHOICE();
        EXPECT_EQ(got.kind, c.kind);
        if (c.kind == YearEndChoice::Update) {
            EXPECT_EQ(got.assets, c.assets);
            EXPECT_EQ(got.employees, c.employees);
        }
    }
}

TEST_F(ClosingWindowsTest, ChoiceNamesTheNextYearAndOpensOnLeave) {
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        auto w = make_window<closing::WINTUTUPTAHUNPILIH>(nullptr, 2025);
        w->qwidget()->show();
        QApplication::processEvents();
        for (CONTROL* c : std::initializer_list<CONTROL*>{w->GROUPBOX1, w->OCCTIMPA, w->OCCCANCEL, w->UPDATE1,
                                                          w->UPDATE2, w->UPDATE3, w->OCCUPDATE}) {
            const std::string caption = c->CAPTION();
            EXPECT_NE(caption.find("2025"), std::string::npos) << caption;
            EXPECT_EQ(caption.find("9999"), std::string::npos) << caption;
        }
        EXPECT_EQ(w->OCCCANCEL->CAPTION(), language == 2 ? "Do not touch your existing year 2025 data, leave it"
                                                         : "Jangan sentuh data tahun 2025 anda yang ada sekarang");
        EXPECT_EQ(w->CAPTION(), language == 2 ? "Choose" : "Pilih");
        for (_CHECKBOX* c : {w->UPDATE1, w->UPDATE2, w->UPDATE3}) EXPECT_TRUE(c->CHECKED());
        // Every caption fits its control, whatever font stands in for the dialog's.
        for (CONTROL* c : std::initializer_list<CONTROL*>{w->OCCTIMPA, w->OCCCANCEL, w->OCCUPDATE, w->UPDATE1}) {
            const QWidget* q = c->qwidget();
            EXPECT_LE(q->fontMetrics().horizontalAdvance(QString::fromStdString(c->CAPTION())), q->width())
                << c->CAPTION();
        }
        // UPDATE1 is ticked and cannot be changed, so the user decides on the other two.
        EXPECT_TRUE(w->UPDATE1->READONLY());
        EXPECT_FALSE(w->UPDATE2->READONLY());
        // Focus is given in an active window. Where the window did not become active no widget has
        // it, and the check passes.
        EXPECT_TRUE(w->OCCCANCEL->qwidget()->hasFocus() || !QApplication::focusWidget());
        // One picture is enough, and the second language would overwrite it under the same name.
        if (language == 1) {
            QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
            ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
            ASSERT_TRUE(w->qwidget()->grab().save(shots.filePath(QStringLiteral("year_end_choice.png")), "PNG"));
        }
        w->ENDDIALOG(0);
        QApplication::processEvents();
    }
    LANGUAGESET(1);
}

// The program's choice through the hook: the closing asks it with the next year.
TEST_F(ClosingWindowsTest, TheClosingAsksTheChoiceWithTheNextYear) {
    setPeriod(12, 2024);
    openShared();
    // This first close makes the data of 2025. After it the folder is set back to the closed year
    // and opened again, so the second close of 2024 finds a next year that exists.
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    closeDataSet();
    DIR_CURRENT_SET(data);
    openShared();
    // Stays 0 if the closing does not ask.
    int askedFor = 0;
    closing::YEARENDCHOOSERSET([&](const OBJECT*, int year) {
        askedFor = year;
        auto w = make_window<closing::WINTUTUPTAHUNPILIH>(nullptr, year);
        // The button is pressed without showing the window. The choice is returned by value, so it
        // outlives the window.
        w->BUTTONCANCEL();
        return w->CHOICE();
    });
    // Leaving the existing year alone still counts as a completed close.
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, true, 0, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(askedFor, 2025);
}

// The pack window lists every table, empties those named, packs the others but for
// the four kept ones and shows what became of each; the month close runs it once
// installed.
TEST_F(ClosingWindowsTest, PackWindowEmptiesPacksAndSkips) {
    openShared();
    auto w = make_window<closing::WINPACKDATABASES>(nullptr);
    // Given in small letters and found as G_KURSMA below: the case of the name does not matter.
    w->ADDDELALL("g_kursma");
    w->SHOW();
    QApplication::processEvents();
    // A lower bound, so tables added later do not break the check.
    EXPECT_GE(w->ODCLIST->ITEMCOUNT(), 20);
    EXPECT_EQ(w->STATUS("G_KURSMA"), "");
    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(w->qwidget()->grab().save(shots.filePath(QStringLiteral("pack_databases.png")), "PNG"));
    // Runs the whole pack before it returns, so the outcomes can be read right after.
    ASSERT_TRUE(w->BUTTONOK()) << testing::PrintToString(boxTexts());
    const std::pair<const char*, const char*> expected[] = {
        {"G_KURSMA", "Zapped"}, {"G_JURNAL", "Packed"}, {"G_KARYAW", "Packed"},
        {"G_KONTRO", "[Skip]"}, {"G_SECURI", "[Skip]"}, {"G_TABLID", "[Skip]"}, {"G_SAVKON", "[Skip]"}};
    for (const auto& [table, status] : expected) EXPECT_EQ(w->STATUS(table), status) << table;
    // addRates in SetUp had filled this table, so finding no rows proves that it was emptied; the
    // skipped G_KONTRO keeps its record.
    EXPECT_TRUE(rows("G_KURSMA").empty());
    EXPECT_FALSE(rows("G_KONTRO").empty());
    QApplication::processEvents();

    closeDataSet();
    // The pack above emptied the rates, and the period change wants them complete. The data set is
    // closed first because addRates writes to the table files itself.
    addRates();
    closing::PACKRUNSET(&closing::PACKWINDOWRUN);
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 4, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(DBKONTROGET().WAKTIFBULAN, 4);
    EXPECT_FALSE(saw("2:Packed"));  // the window, not the progress display, showed the pack
}

}  // namespace
