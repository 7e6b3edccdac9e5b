// The report settings dialog with its parameter grid and selection tabs, and a
// processed report folder printed end to end through the print layer to PDF.

#include "kv_test_paths.h"
#include "report_lists_fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include "gui/button/tabcontrol.h"
#include "gui/edit/singlelineedit.h"
#include "util/folders.h"
#include "gui/grid/checkcolumn.h"
#include "ledger/period/report_run.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "reports/crpexi.h"
#include "reports/report_run_writers.h"
#include "reports/winlaporan.h"
#include "reports/winlaporanset.h"

namespace {

// The books here are small on purpose: a header account, a plain one, two with sub ledgers and two
// profit centres. The IDs matter more than the codes, because the selection formulas the tests
// compare are built from IDs.
class SettingsDialogTest : public ReportListTest {
protected:
    void SetUp() override {
        ReportListTest::SetUp();
        account(1, "10000", "Aktiva", {{"HEADER", true}});
        account(10, "11100", "Kas", {});
        account(12, "11200", "Bank", {{"SUBLED", true}});
        account(20, "21100", "Hutang", {{"SUBLED", true}});
        WorkArea& pc = table(INITDB_PCOCTR());
        add(pc, {{"ID", 3.0}, {"KODE", std::string("PC3")}, {"NAMA", std::string("Produksi")}});
        add(pc, {{"ID", 4.0}, {"KODE", std::string("PC4")}, {"NAMA", std::string("Gudang")}});
    }
    // Gives the caller a dialog that has been set up but not shown. The end date is set before
    // STARTINIT, and the date editors later offer it as their latest day. The settings key comes
    // from the file name, so a test can store a value under that key beforehand and find it in the
    // grid.
    std::unique_ptr<WINLAPORANSET> dialog(const std::string& file) {
        auto d = make_window<WINLAPORANSET>(nullptr, false);
        d->DTGLAKHIR = Date::fromYmd(2024, 3, 31);
        d->STARTINIT(file, crpe_settings_key(file));
        return d;
    }
    // Reads field 2 of each picker row, counted from 1, in the picker's own order. Comparing the
    // result therefore checks the sorting as well as which accounts are listed.
    static std::vector<std::string> codes(BPILIHPERKIRAAN& p) {
        std::vector<std::string> out;
        for (uint32_t r = 1; r <= p.OBDATASERVER->LASTREC(); ++r)
            out.push_back(rt::rtrim(grid::str(p.OBDATASERVER->value_at(r, 2))));
        return out;
    }
    // Ticks the picker's rows of these codes.
    static void tick(_BBROWSER& g, BARRAYSERVER& s, int pos, const std::vector<std::string>& wanted) {
        // A wanted code that is not in the picker is passed over without a word, so a mistyped
        // code shows up only later, as a wrong formula.
        for (uint32_t r = 1; r <= s.LASTREC(); ++r)
            if (std::find(wanted.begin(), wanted.end(), rt::rtrim(grid::str(s.value_at(r, pos)))) != wanted.end()) {
                // CHECK is given no row, so the server has to stand on the right record first.
                s.GOTO(r);
                g.OCHECKCOLUMN->CHECK();
            }
    }
};

TEST_F(SettingsDialogTest, TabsChosenByTheReportName) {
    // The names cover each combination of the two tabs. "BUKU BESAR" and "SUB LEDGER" bring the
    // account tab, "PROFIT COST" the centre tab, and the last name brings both. The second name
    // also has mixed case and another extension.
    struct Case {
        const char* file;
        bool account, centre;
    } cases[] = {
        {"01 LAPORAN NERACA.rpt", false, false},
        {"01 Laporan Buku Besar_02.cr8", true, false},
        {"01 LAPORAN SUB LEDGER II.rpt", true, false},
        {"01 LAPORAN PROFIT COST CENTRE.rpt", false, true},
        {"01 LAPORAN BUKU BESAR PROFIT COST.rpt", true, true},
    };
    for (const Case& c : cases) {
        auto d = dialog(c.file);
        EXPECT_EQ(d->LPERKIRAAN, c.account) << c.file;
        EXPECT_EQ(d->LPROFITCOST, c.centre) << c.file;
        EXPECT_EQ(d->ODCTABCONTROL1->SELECTEDTAB(), "WINLAPORANSETPARAMETER");
    }
}

TEST_F(SettingsDialogTest, OkJoinsParametersAndSelection) {
    auto d = dialog("01 LAPORAN BUKU BESAR PROFIT COST.rpt");
    // Which tabs exist depends on the report name, so both pointers are asserted before they are
    // dereferenced below.
    ASSERT_TRUE(d->OTPWINLAPORANSETPERKIRAAN && d->OTPWINLAPORANSETPROFITCOST);
    BPILIHPERKIRAAN& acc = *d->OTPWINLAPORANSETPERKIRAAN->ODCBBROWSER1;
    // The picker shows codes formatted: the account stored as 11100 is listed as 1.1100, and
    // tick() must be given that form.
    EXPECT_EQ(codes(acc), (std::vector<std::string>{"1.1100", "1.1200", "2.1100"}));  // no header account
    tick(acc, *acc.OBDATASERVER, 2, {"1.1200", "2.1100"});
    BPILIHPROFITCOST& pc = *d->OTPWINLAPORANSETPROFITCOST->ODCBBROWSER1;
    tick(pc, *pc.OBDATASERVER, 2, {"PC3"});
    d->BUTTONOK();
    EXPECT_EQ(d->RESULT(), 1);
    // Ticks within one tab are joined with "or", the two tabs with "and". The codes 1.1200 and
    // 2.1100 have become the account IDs 12 and 20, and PC3 has become centre 3.
    EXPECT_EQ(d->CSELFORMULA, "( {GLPERKIR.ID} = 12 or {GLPERKIR.ID} = 20 ) and ( {GLPCOCTR.ID} = 3 )");
    // the report name is not in the catalogue: no parameters
    EXPECT_EQ(d->CSETPARAMETER, "");

    auto onlyCentre = dialog("01 LAPORAN PROFIT COST CENTRE.rpt");
    BPILIHPROFITCOST& pc2 = *onlyCentre->OTPWINLAPORANSETPROFITCOST->ODCBBROWSER1;
    tick(pc2, *pc2.OBDATASERVER, 2, {"PC4"});
    onlyCentre->BUTTONOK();
    // With no account tab there is no account part, and no dangling "and" either.
    EXPECT_EQ(onlyCentre->CSELFORMULA, "( {GLPCOCTR.ID} = 4 )");
    // Each parameter is written as its name, a type letter in brackets, the value and a semicolon,
    // so "Divisi[N]0;" is the number 0 and "Hide Printed[L]F;" a logical false.
    EXPECT_EQ(onlyCentre->CSETPARAMETER, "Divisi[N]0;Hide Printed[L]F;");
}

TEST_F(SettingsDialogTest, LimitedUserAlwaysCarriesAnAccountSelection) {
    // The IDs are given out of code order on purpose: the picker still lists 10 before 20, while
    // the formula below keeps the order given here.
    ALLOWEDACCOUNTSSET({20, 10});
    auto d = dialog("01 LAPORAN BUKU BESAR.rpt");
    BPILIHPERKIRAAN& acc = *d->OTPWINLAPORANSETPERKIRAAN->ODCBBROWSER1;
    EXPECT_EQ(codes(acc), (std::vector<std::string>{"1.1100", "2.1100"}));
    d->BUTTONOK();
    // Nothing was ticked, yet the formula is not empty: it names every allowed account. An empty
    // formula would put no limit on the accounts printed.
    EXPECT_EQ(d->CSELFORMULA, "( {GLPERKIR.ID} = 20 or {GLPERKIR.ID} = 10 )");
    auto ticked = dialog("01 LAPORAN BUKU BESAR.rpt");
    BPILIHPERKIRAAN& acc2 = *ticked->OTPWINLAPORANSETPERKIRAAN->ODCBBROWSER1;
    tick(acc2, *acc2.OBDATASERVER, 2, {"1.1100"});
    ticked->BUTTONOK();
    // Once something is ticked, the ticks replace the full allowed list, so account 20 drops out.
    EXPECT_EQ(ticked->CSELFORMULA, "( {GLPERKIR.ID} = 10 )");
    EXPECT_EQ(ticked->CSETPARAMETER, "Divisi[N]0;Urutan[N]0;Hide Printed[L]F;");
}

TEST_F(SettingsDialogTest, SubLedgerReportListsSubLedgerAccountsAndSearches) {
    auto d = dialog("01 LAPORAN SUB LEDGER.rpt");
    WINLAPORANSETPERKIRAAN& tab = *d->OTPWINLAPORANSETPERKIRAAN;
    BPILIHPERKIRAAN& acc = *tab.ODCBBROWSER1;
    EXPECT_EQ(codes(acc), (std::vector<std::string>{"1.1200", "2.1100"}));
    // typing a code moves to the first account at or after it; F6 ticks that row
    tab.ODCKETIKANKODE->TEXTVALUE("2");
    // The search is called directly after the text is set, so the test does not depend on key
    // events reaching the field. "2" is no full code, and 2.1100 is the first one not below it.
    tab.CHECKKETIKANKODE();
    EXPECT_EQ(rt::rtrim(grid::str(acc.OBDATASERVER->FIELDGET(2))), "2.1100");
    tab.CHECKKEYEVENT(wm::KEYDOWN, vk::F6, 0);
    EXPECT_EQ(acc.PILIHANID(), (std::vector<long long>{20}));
    // The name search ignores case: "ba" finds "Bank".
    tab.ODCKETIKANNAMA->TEXTVALUE("ba");
    tab.CHECKKETIKANNAMA();
    EXPECT_EQ(rt::rtrim(grid::str(acc.OBDATASERVER->FIELDGET(4))), "Bank");
    tab.CHECKKEYEVENT(wm::KEYDOWN, vk::F6, 0);
    tab.CHECKKEYEVENT(wm::KEYDOWN, vk::F6, 0);  // twice: off again
    EXPECT_EQ(acc.PILIHANID(), (std::vector<long long>{20}));
    // SETPILIHANID adds to the ticks already there. Account 20 stays ticked from the F6 above, 12
    // joins it, and 99 is dropped because no row has that ID. The result comes back in row order.
    acc.SETPILIHANID({12, 99});
    EXPECT_EQ(acc.PILIHANID(), (std::vector<long long>{12, 20}));
    d->SHOW();
    d->ODCTABCONTROL1->SELECTTAB("WINLAPORANSETPERKIRAAN");
    settle();
    EXPECT_TRUE(d->qwidget()->grab().save(shots().filePath(QStringLiteral("report_settings_accounts.png")), "PNG"));
}

// ---------------------------------------------------------------- the parameter grid

class ParameterGridTest : public SettingsDialogTest {
protected:
    // Passes a missing editor on as null, so a cell that did not open fails the caller's ASSERT_NE
    // instead of crashing.
    static QWidget* widget_of(grid::CellEditor* e) { return e ? e->widget() : nullptr; }
    // Opens the Setting cell of a row and gives the editor to the caller.
    grid::CellEditor* edit(WINLAPORANSETPARAMETER& tab, uint32_t recno) {
        // The record is chosen on the server and the browser refreshed to follow it before the
        // column is set and editing starts. The pointer returned belongs to the current edit, so
        // the tests ask for a new one after each CELLEDITEND.
        tab.OBSERVER->GOTO(recno);
        tab.ODCBBROWSER1->REFRESH();
        tab.ODCBBROWSER1->SETCURRENTCOLUMN(3);
        EXPECT_TRUE(tab.ODCBBROWSER1->CELLEDITSTART());
        return tab.ODCBBROWSER1->EDITOR();
    }
};

TEST_F(ParameterGridTest, EachKindOpensItsEditorAndStores) {
    // Must be stored before the dialog is made, because the rows take their saved values while it
    // is being set up.
    KVREGWRITESTRING("CRPE\\01 LAPORAN JURNAL.RPT", "TANGGAL DARI", "20230101");  // outside the range
    auto d = dialog("01 LAPORAN JURNAL.rpt");
    WINLAPORANSETPARAMETER& tab = *d->OTPWINLAPORANSETPARAMETER;
    d->SHOW();
    settle();
    // 1 choice: the journal filter
    auto* combo = qobject_cast<QComboBox*>(widget_of(edit(tab, 1)));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 3);
    combo->setCurrentIndex(2);
    EXPECT_TRUE(tab.ODCBBROWSER1->CELLEDITEND(true));
    // Rows passed to edit() count from 1, but OBSERVER and VALUETEXT count from 0: row 1 is
    // OBSERVER[0], and the date in row 4 is OBSERVER[3].
    EXPECT_EQ(tab.PARAMS->OBSERVER[0].PARAMVALUE, 2);
    // 5 text: at most 50 characters, an emptied text stored as empty
    auto* line = qobject_cast<QLineEdit*>(widget_of(edit(tab, 2)));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->maxLength(), 50);
    // Sixty characters are offered so that the limit has something to cut; the first 50 are kept.
    line->setText(QString(60, QLatin1Char('x')));
    tab.ODCBBROWSER1->CELLEDITEND(true);
    EXPECT_EQ(tab.PARAMS->OBSERVER[1].PARAMVAL2, std::string(50, 'x'));
    line = qobject_cast<QLineEdit*>(widget_of(edit(tab, 2)));
    ASSERT_NE(line, nullptr);
    line->clear();
    tab.ODCBBROWSER1->CELLEDITEND(true);
    EXPECT_EQ(tab.PARAMS->OBSERVER[1].PARAMVAL2, "");
    // 3 date: the range given, the saved date outside it shown as it was saved
    EXPECT_EQ(tab.PARAMS->VALUETEXT(3), "Minggu, 01 Januari 2023");
    auto* date = qobject_cast<QDateEdit*>(widget_of(edit(tab, 4)));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->maximumDate(), QDate(2024, 3, 31));
    date->setDate(QDate(2024, 2, 15));
    tab.ODCBBROWSER1->CELLEDITEND(true);
    // A date is held as one number, year, month and day in turn: 15 February 2024 is 20240215.
    EXPECT_EQ(tab.PARAMS->OBSERVER[3].PARAMVALUE, 20240215);
    // 2 yes/no
    combo = qobject_cast<QComboBox*>(widget_of(edit(tab, 6)));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Ya"));
    // The list position is not the stored value here: "Ya" is item 0 but is stored as 1.
    combo->setCurrentIndex(0);
    tab.ODCBBROWSER1->CELLEDITEND(true);
    EXPECT_EQ(tab.PARAMS->OBSERVER[5].PARAMVALUE, 1);
    d->BUTTONOK();
    // The emptied text leaves nothing after its bracket, while the unset date is written as eight
    // blanks, the width of a filled one. The yes/no value 1 comes out as T.
    EXPECT_EQ(d->CSETPARAMETER,
              "Tampil Khusus[N]2;Tampil Nomor[C];Divisi[N]0;Tanggal Dari[D]20240215;Tanggal SD[D]        ;"
              "Hide Printed[L]T;");
}

TEST_F(ParameterGridTest, YearEditorTakesOnlyItsRange) {
    // The parameter tab is made on its own, without the dialog, so that the grid can hold a single
    // year row added by hand.
    auto tab = make_window<WINLAPORANSETPARAMETER>(nullptr, "CRPE\\X.RPT");
    tab->PARAMS->LVPARAMETERITEM(true, "Tahun", Value(2024), "Tahun", {}, paramkind::YEAR);
    tab->SETPARAMETER("X.RPT");  // adds nothing more; fills the rows
    tab->SHOW();
    settle();
    auto* line = qobject_cast<QLineEdit*>(widget_of(edit(*tab, 1)));
    ASSERT_NE(line, nullptr);
    // 1800 lies outside the range the year editor accepts, so ending the edit must leave 2024 in
    // place; 2031 further down is accepted.
    line->setText(QStringLiteral("1800"));
    tab->ODCBBROWSER1->CELLEDITEND(true);
    EXPECT_EQ(tab->PARAMS->OBSERVER[0].PARAMVALUE, 2024);  // no value: the row keeps its own
    line = qobject_cast<QLineEdit*>(widget_of(edit(*tab, 1)));
    ASSERT_NE(line, nullptr);
    line->setText(QStringLiteral("2031"));
    tab->ODCBBROWSER1->CELLEDITEND(true);
    EXPECT_EQ(tab->PARAMS->OBSERVER[0].PARAMVALUE, 2031);
}

TEST_F(ParameterGridTest, ClearDateOnlyOnDateRows) {
    auto d = dialog("01 LAPORAN JURNAL.rpt");
    WINLAPORANSETPARAMETER& tab = *d->OTPWINLAPORANSETPARAMETER;
    MENU* menu = tab.ODCBBROWSER1->GETCONTEXTMENU(2);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->item_text(kMenuHapusTanggal), "&Hapus Tanggal");
    // Row 5 is given a date directly, so that the clearing at the end has something to remove.
    tab.PARAMS->OBSERVER[4].PARAMVALUE = 20240301;
    tab.OBSERVER->GOTO(1);
    // The menu item's state is worked out when the menu is shown, for the row the server stands
    // on. It therefore has to be shown again after each GOTO.
    tab.ODCBBROWSER1->CONTEXTMENUSHOW();
    EXPECT_NE(menu->item_state(kMenuHapusTanggal) & mf::GRAYED, 0u);
    // Called directly, past the greyed menu item, to check that the handler itself also leaves
    // other kinds of row alone.
    tab.BROWSERHAPUSTANGGAL();  // not a date: nothing
    EXPECT_EQ(tab.PARAMS->OBSERVER[0].PARAMVALUE, 0);
    tab.OBSERVER->GOTO(5);
    tab.ODCBBROWSER1->CONTEXTMENUSHOW();
    EXPECT_EQ(menu->item_state(kMenuHapusTanggal) & mf::GRAYED, 0u);
    EXPECT_TRUE(tab.ODCBBROWSER1->RUNCOMMAND("BROWSERHAPUSTANGGAL"));
    EXPECT_EQ(tab.PARAMS->OBSERVER[4].PARAMVALUE, 0);
    EXPECT_EQ(tab.PARAMS->VALUETEXT(4), "---");
    d->BUTTONOK();
    EXPECT_NE(d->CSETPARAMETER.find("Tanggal SD[D]        ;"), std::string::npos);
}

TEST_F(ParameterGridTest, SaveSaysSoOnlyWhenEveryValueWasStored) {
    auto d = dialog("01 Laporan Neraca.rpt");
    WINLAPORANSETPARAMETER& tab = *d->OTPWINLAPORANSETPARAMETER;
    tab.PARAMS->OBSERVER[0].PARAMVALUE = -1;
    tab.BUTTONSIMPAN();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Nilai Parameter telah disimpan !");
    // The registry value is unsigned, so -1 is stored as 4294967295; the cast to int32_t turns it
    // back into -1.
    EXPECT_EQ(int32_t(KVREGGETDWORD("CRPE\\01 LAPORAN NERACA.RPT", "DIVISI")), -1);
    boxes_.clear();
    const std::string blocker = reg_.filePath("blocker").toStdString();
    // An ordinary file stands where the store would need a folder, so Registry.ini cannot be
    // created beneath it and the save has to fail.
    std::ofstream(blocker) << "x";
    winreg::set_store_file(blocker + "/Registry.ini");
    tab.BUTTONSIMPAN();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("CRPE\\01 LAPORAN NERACA.RPT\\DIVISI"), std::string::npos);
    EXPECT_EQ(boxes_.boxes[0].text.find("telah disimpan"), std::string::npos);
    // The working store is put back before the dialog is used again, so nothing later writes to
    // the blocked path.
    winreg::set_store_file(reg_.filePath("Registry.ini").toStdString());
    d->SHOW();
    settle();
    EXPECT_TRUE(d->qwidget()->grab().save(shots().filePath(QStringLiteral("report_settings.png")), "PNG"));
}

// ---------------------------------------------------------------- end to end

class EndToEndTest : public ReportListTest {
protected:
    void SetUp() override {
        ReportListTest::SetUp();
        DBKONTRO& k = DBKONTROGET();
        k.CNAMA = "PT Contoh Makmur";
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        // 30 is the ID of the account "Laba Berjalan" added below.
        k.DWPERLABAJALAN = 30;
        k.DWPERLABASBLM = 30;
        add(table(INITDB_DIVISI()), {{"ID", 1.0}, {"NAMA", std::string("Cabang")}});
        table(INITDB_KURSMA());
        table(INITDB_PCOCTR());
        table(INITDB_JURNAL());
        account(10, "11100", "Kas Besar", {{"DEBET", true}});
        account(20, "21100", "Hutang Dagang", {{"DEBET", false}});
        account(30, "31100", "Laba Berjalan", {{"DEBET", false}});
        // The two opening balances, 500 and -500 in division 1, cancel out, so the books balance.
        balance(10, 1, 0, 500, 500);
        balance(20, 1, 0, -500, -500);
        period::REPORTWRITERSINSTALL(REPORTRUN_WRITERS());
        auto run = std::make_unique<period::ReportRun>(0, rep());
        run->input.option = period::PeriodOption::OneMonth;
        run->input.month1 = 3;
        run->input.year1 = 2024;
        run->fillSteps();
        run->run();
        // A fatal failure in SetUp keeps the test body from running, so no test prints from a
        // half-written folder.
        ASSERT_TRUE(run->LCONTINUEPROCESS);
        // the shipped definitions
        DIR_REPORT_SET(windows_path(KV_SOURCE_DIR "/resources/DU2Rep"));
        set_crpe_start_runner(nullptr);
        // Keeps each report instead of opening a window. The shared pointer lets it outlive the
        // print call, and since the lambda captures this fixture, TearDown has to remove it.
        set_crpe_preview_runner([this](WINDOW*, std::shared_ptr<print::Report> r, const std::string&, bool, bool,
                                       bool) { previews.push_back(r); });
    }
    void TearDown() override {
        set_crpe_preview_runner(nullptr);
        period::REPORTWRITERSINSTALL(nullptr);
        REPDB_CLOSEALL();
        ReportListTest::TearDown();
    }
    // The text of the previewed report written to PDF.
    std::string pdfText(const print::Report& r) {
        // Each call overwrites the same PDF, so the text must be taken before the next report is
        // exported.
        const std::string pdf = folder() + "/report.pdf";
        r.export_pdf(pdf, false);
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QString::fromStdString(pdf),
                                              QStringLiteral("-")});
        // If the tool fails to start or takes longer than 30 seconds, the text is empty, and the
        // callers' searches for expected words then fail.
        if (!p.waitForFinished(30000)) return {};
        return p.readAllStandardOutput().toStdString();
    }
    std::vector<std::shared_ptr<print::Report>> previews;
};

TEST_F(EndToEndTest, ProcessedFolderPrintedFromTheReportListToPdf) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
    auto list = make_window<WINLAPORANGL>(nullptr, rep(), false);
    ASSERT_TRUE(list->SELECTFILE("01 LAPORAN NERACA SALDO.rpt"));
    // Takes the place of the user at the settings dialog: the real dialog is built, filled and
    // confirmed in code. BUTTONOK has to come before the return, since it fills the parameter
    // string and formula that are handed back.
    set_laporanset_runner([](WINDOW* owner, const _CRPECETAK& r, const std::string& file,
                             const std::string& key) -> std::optional<LAPORANSETOUTPUT> {
        auto d = make_window<WINLAPORANSET>(owner);
        d->DTGLAKHIR = r.DTANGGALAKHIR;
        d->STARTINIT(file, key);
        d->OTPWINLAPORANSETPARAMETER->PARAMS->OBSERVER[0].PARAMVALUE = 1;  // the division "Cabang"
        d->BUTTONOK();
        return LAPORANSETOUTPUT{d->PARAMETERVALUES(), d->CSETPARAMETER, d->CSELFORMULA};
    });
    list->BUTTONCETAK();
    ASSERT_EQ(previews.size(), 1u) << testing::PrintToString(boxTexts());
    const std::string text = pdfText(*previews[0]);
    EXPECT_NE(text.find("LAPORAN NERACA SALDO"), std::string::npos) << text;
    EXPECT_NE(text.find("PT Contoh Makmur"), std::string::npos) << text;
    EXPECT_NE(text.find("Bulan : "), std::string::npos) << text;  // the period of the head table
    EXPECT_NE(text.find("Kas Besar"), std::string::npos) << text;
    EXPECT_NE(text.find("Hutang Dagang"), std::string::npos) << text;
    EXPECT_NE(text.find("500"), std::string::npos) << text;

    // a user limited to the cash account sees only its rows
    ALLOWEDACCOUNTSSET({10});
    // Emptied so that the count of one below refers to the second print alone.
    previews.clear();
    list->BUTTONCETAK();
    ASSERT_EQ(previews.size(), 1u);
    const std::string cut = pdfText(*previews[0]);
    // This search also guards the next one: without it, an empty text would pass as proof that
    // "Hutang Dagang" was left out.
    EXPECT_NE(cut.find("Kas Besar"), std::string::npos) << cut;
    EXPECT_EQ(cut.find("Hutang Dagang"), std::string::npos) << cut;
}

TEST_F(EndToEndTest, EveryLedgerDefinitionPrintsTheProcessedFolder) {
    // Each "01" definition names data sets and fields the run writes (or, for data
    // sets of later steps, is refused with a message naming the table).
    std::vector<std::string> failures;
    for (const DirEntry& e : GETREPORTSFILES(RET_DIR_REPORT() + "\\", "01")) {
        // The length test comes first because substr would otherwise be given a start below zero,
        // which wraps to a huge position and throws.
        if (e.name.size() > 4 && rt::ascii_upper(e.name.substr(e.name.size() - 4)) == ".RP3") continue;
        auto r = print::Report::open(native_path(RET_DIR_REPORT() + "\\" + e.name));
        // Table numbers count from 1 in the report but from 0 in its definition. Each table is
        // pointed at the file of the same name in the run's folder.
        for (int i = 1; i <= r->table_count(); ++i) r->set_table_location(i, rep() + r->definition().tables[size_t(i - 1)].name + ".DBF");
        r->native_path = [](const std::string& p) { return native_path(p); };
        try {
            r->layout(false);
        } catch (const print::PrintError& err) {
            // Failures are collected rather than asserted one by one, so a single run names every
            // definition that does not print.
            const std::string what = err.what();
            // data sets of steps the plain writers leave out here
            if (what.find("GLARSKAS") == std::string::npos && what.find("GLBUDGET") == std::string::npos &&
                what.find("GLAKTTTP") == std::string::npos)
                failures.push_back(e.name + ": " + what);
        }
    }
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

TEST(ShippedDefinitions, ParametersMatchTheCatalogue) {
    LAPORANCONTEXT ctx;
    ctx.multiDivisi = true;
    ctx.divisions = {{"PT", 0}, {"A", 1}, {"B", 2}, {"C", 3}};
    QDir dir(QStringLiteral(KV_SOURCE_DIR "/resources/DU2Rep"));
    const QStringList files = dir.entryList(QDir::Files);
    // Without this, a wrong or empty folder would give the loop nothing to do and the test would
    // pass.
    ASSERT_GT(files.size(), 80);
    for (const QString& f : files) {
        const std::string name = f.toStdString();
        const print::TemplateDef def = print::read_template(dir.filePath(f).toStdString());
        if (!def.sections.empty()) continue;  // forms
        // Only parameter names are compared, so it does not matter whether anything is saved under
        // this key.
        LAPORANPARAMETERS p(ctx, "CRPE\\UNUSED");
        p.SETPARAMETER(REPFILEALIAS(name));
        std::vector<std::string> want, have;
        for (const PrintParameter& v : p.VALUES()) want.push_back(v.name);
        for (const print::TemplateParameter& t : def.parameters) have.push_back(t.name);
        // Comparing the lists whole checks the order and number of the parameters as well as their
        // names.
        EXPECT_EQ(have, want) << name;
    }
}

}  // namespace
