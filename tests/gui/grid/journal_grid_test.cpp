// The journal-line grids offscreen: the column sets, typing a journal through the
// enterable cells with Enter, the proposal on the last line, refusals, the multi-line
// note, the first line on focus, Up on line 1, the totals and line information texts,
// and a screenshot.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <map>

#include "db/access/workareas.h"
#include "db/schema/dbcreate.h"
#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/account_rules.h"
#include "db/settings/dbkontro.h"
#include "db/settings/opening_balance.h"
#include "db/settings/settings_tables.h"
#include "gui/codeentry/codelists.h"
#include "gui/codeentry/subledentry.h"
#include "gui/grid/control_editors.h"
#include "platform/gui/winconst.h"
#include "gui/journalgrid/journal_grid.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/workarea.h"
#include "util/paths.h"
#include "gui/window/dialogwindow.h"
#include "platform/gui/statics.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "window/gui_fixture.h"

namespace {

using S = journal::JournalLineServer;
rt::Decimal dec(const char* s) { return *rt::Decimal::parse(s); }

class Facts : public journal::CurrencyFacts {
public:
    bool multiply(uint16_t) const override { return true; }
    int decimals(uint16_t id) const override { return id == 3 ? 0 : 2; }
    rt::Decimal monthly_rate(uint16_t id) const override { return id == 2 ? dec("15000") : rt::Decimal(); }
    std::string code(uint16_t id) const override { return id == 1 ? "IDR" : id == 2 ? "USD" : "JPY"; }
};

class Lookup : public JournalCodeLookup {
public:
    std::optional<Account> account(const std::string& code) const override {
        if (code == "1.1000") return Account{1, "1.1000", "Kas", "IDR", 1, false, false, false};
        if (code == "2.1000") return Account{2, "2.1000", "Hutang USD", "USD", 2, true, false, false};
        if (code == "5.1000") return Account{3, "5.1000", "Biaya", "IDR", 1, false, true, true};
        return std::nullopt;
    }
};

JournalGridSettings settings(bool multi, bool centres, bool notes, bool multiLine = false) {
    JournalGridSettings s;
    s.multiCurrency = multi;
    s.centres = centres;
    s.notes = notes;
    s.multiLineNotes = multiLine;
    s.baseCode = "IDR";
    s.currencies = {{"IDR", rt::Decimal(1)}, {"USD", rt::Decimal(2)}, {"JPY", rt::Decimal(3)}};
    return s;
}

class WINJOURNALTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINJOURNALTEST)
public:
    WINJOURNALTEST() : _DIALOGWINDOW(nullptr, "WinJournalTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(1000, 330));
        before = new SINGLELINEEDIT(this, 100, QRect(10, 10, 120, 22));
    }
    SINGLELINEEDIT* before = nullptr;
};

class JournalGridTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        rt::apply_shell_defaults();
        rt::set_decimal_sep('.');
        rt::set_thousand_sep(',');
        chart();
    }
    // The chart the account-code field looks codes up in: the accounts of Lookup.
    void chart() {
        ASSERT_TRUE(tables.isValid());
        WorkAreas::global().closeAll();
        DIR_DB_SET(windows_path(tables.path().toStdString()));
        auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
        k->WAKTIFBULAN = 3;
        k->WAKTIFTAHUN = 2024;
        k->WSTARTBULAN = 1;
        k->BUILDGROUPS("1122324251618291", std::string(240, ' '), std::string(240, ' '));
        k->ALISTDIVISI = {{"PT Contoh", 0}};
        dbkontro_install(std::move(k));
        WorkArea& mu = table(INITDB_MAUANG());
        add(mu, {{"ID", 1.0}, {"KODE", std::string("IDR")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        add(mu, {{"ID", 2.0}, {"KODE", std::string("USD")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        add(mu, {{"ID", 3.0}, {"KODE", std::string("JPY")}, {"MU_KALI", true}, {"DECIMAL", 0.0}});
        WorkArea& per = table(INITDB_PERKIR());
        auto acct = [&](double id, const char* kode, const char* name, double cur, bool multi, bool subled) {
            add(per, {{"ID", id}, {"KODE", std::string(kode)}, {"NAMA", std::string(name)},
                      {"NAMA_ENG", std::string(name)}, {"MAUANG_ID", cur}, {"GOLONGAN", 0.0}, {"HEADER", false},
                      {"MULTI_CUR", multi}, {"SUBLED", subled}});
        };
        acct(1, "11000", "Kas", 1, false, false);
        acct(2, "21000", "Hutang USD", 2, true, false);
        acct(3, "51000", "Biaya", 1, false, true);
        acct(4, "10000", "Aktiva", 1, false, false);
        per.goTo(4);
        per.fieldPut("HEADER", FieldValue(true));
        per.commit();
        // Sub ledgers of the expense account and one of the payable account; centres.
        WorkArea& sl = table(INITDB_SUBLED());
        auto subled = [&](double id, double account, const char* kode, const char* name) {
            add(sl, {{"ID", id}, {"PERKIR_ID", account}, {"KODE", std::string(kode)}, {"NAMA", std::string(name)},
                     {"NAMA_ENG", std::string(name)}});
        };
        subled(1, 3, "10001", "Toko Satu");
        subled(2, 3, "10002", "Toko Dua");
        subled(3, 2, "20001", "Pemasok Luar");
        WorkArea& pc = table(INITDB_PCOCTR());
        auto centre = [&](double id, const char* kode, const char* name) {
            add(pc, {{"ID", id}, {"KODE", std::string(kode)}, {"NAMA", std::string(name)},
                     {"NAMA_ENG", std::string(name)}});
        };
        centre(1, "A01", "Administrasi");
        centre(2, "P01", "Produksi");
    }
    WorkArea& table(const INITDBTABLE& def) {
        const std::string folder = tables.path().toStdString();
        EXPECT_TRUE(INITDBCREATE(nullptr, folder + "/", def));
        const std::string path = folder + "/" + def.FILENAME();
        if (auto orders = DBINDEX(0).ORDERSOF(def.TABLEALIAS())) {
            std::vector<CdxOrderSpec> orderDefs;
            for (const auto& o : *orders) orderDefs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
            WorkAreas own;
            WorkArea& wa = own.open(path, "BUILD", {OpenMode::Exclusive, false});
            CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), orderDefs);
        }
        return *kvset::open(path, def.TABLEALIAS(), true, false);
    }
    static void add(WorkArea& wa, const std::map<std::string, FieldValue>& row) {
        wa.append();
        for (const auto& [name, value] : row) wa.fieldPut(name, value);
        wa.commit();
    }
    void make(const JournalGridSettings& s, bool focus = true) {
        lines = std::make_unique<S>(s.multiLineNotes);
        win = make_window<WINJOURNALTEST>();
        g = new BBROWSERJURNALRINCIAN(win.get(), 120, QRect(10, 40, 980, 220), s, std::make_shared<Facts>(),
                                      std::make_shared<Lookup>());
        total = new FIXEDTEXT(win.get(), 121, QRect(10, 270, 980, 20));
        info = new FIXEDTEXT(win.get(), 122, QRect(10, 295, 980, 20));
        g->OBJTOTAL3(total);
        g->OBJRECORDINFO(info);
        g->SERVERJURNALRINCIAN(lines.get());
        win->SHOW();
        activate(win->qwidget());
        if (focus) win->before->SETFOCUS();
    }
    void TearDown() override {
        win.reset();
        lines.reset();
        settle();
        WorkAreas::global().closeAll();
        dbkontro_install(nullptr);
        perkir_protect_reset();
        GuiTest::TearDown();
    }
    std::vector<std::string> captions() {
        std::vector<std::string> r;
        for (int n = 1; n <= g->COLUMNOPENCOUNT(); ++n) r.push_back(g->GETOPENCOLUMN(n)->caption);
        return r;
    }
    std::string current_field() {
        grid::Column* c = g->GETOPENCOLUMN(g->CURRENTCOLUMN());
        return c ? c->field : std::string();
    }
    void type_cell(const char* text) {
        QTest::keyClicks(g->view(), text);
        ASSERT_TRUE(g->INEDIT()) << text;
        QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return);
        settle();
    }
    rt::Decimal at(uint32_t recno, int field) { return lines->num_at(recno, field); }

    std::unique_ptr<S> lines;
    std::unique_ptr<WINJOURNALTEST> win;
    BBROWSERJURNALRINCIAN* g = nullptr;
    FIXEDTEXT* total = nullptr;
    FIXEDTEXT* info = nullptr;
    QTemporaryDir tables;
    rt::SettingsScope runtime;
};

TEST_F(JournalGridTest, ColumnSets) {
    struct Case { bool multi, centres, notes; std::vector<std::string> editing, showing; };
    const Case cases[] = {
        {false, false, false,
         {"No.", "#ACC", "S/L", "ACCOUNT", "DEBIT", "CREDIT", "SUB-LEDGER"},
         {"No.", "#ACC", "S/L", "ACCOUNT", "DEBIT", "CREDIT", "SUB-LEDGER"}},
        {false, false, true,
         {"No.", "#ACC", "S/L", "ACCOUNT", "DEBIT", "CREDIT", "NOTE", "SUB-LEDGER"},
         {"No.", "#ACC", "S/L", "ACCOUNT", "DEBIT", "CREDIT", "NOTE", "SUB-LEDGER"}},
        {true, true, false,
         {"No.", "#ACC", "S/L", "ACCOUNT", "CUR", "CUR*", "DEBIT", "CREDIT", "RATE", "DEBIT-IDR", "CREDIT-IDR", "P/C",
          "PROFIT/COST CENTRE", "SUB-LEDGER"},
         {"No.", "#ACC", "S/L", "P/C", "ACCOUNT", "CUR", "CUR*", "DEBIT", "CREDIT", "RATE", "DEBIT-IDR", "CREDIT-IDR",
          "SUB-LEDGER", "PROFIT/COST CENTRE"}},
    };
    for (const Case& c : cases) {
        make(settings(c.multi, c.centres, c.notes));
        EXPECT_EQ(captions(), c.editing);
        auto* show = new BBROWSERJURNALRINCIANSHOW(win.get(), 125, QRect(0, 0, 100, 100),
                                                   settings(c.multi, c.centres, c.notes), std::make_shared<Facts>());
        show->SERVERJURNALRINCIAN(lines.get());
        std::vector<std::string> shown;
        for (int n = 1; n <= show->COLUMNOPENCOUNT(); ++n) shown.push_back(show->GETOPENCOLUMN(n)->caption);
        EXPECT_EQ(shown, c.showing);
        EXPECT_FALSE(show->EDITABLE());
        TearDown();
        SetUp();
    }
    LANGUAGESET(1);
    make(settings(true, false, true));
    EXPECT_EQ(captions(), (std::vector<std::string>{"No.", "#ACC", "S/L", "PERKIRAAN", "MU", "MU*", "DEBET", "KREDIT",
                                                    "KURS", "DEBET-IDR", "KREDIT-IDR", "CATATAN", "SUB-LEDGER"}));
}

TEST_F(JournalGridTest, TypingAJournalWithEnter) {
    make(settings(false, false, false));
    // An empty journal gets its first line when the grid takes the focus.
    g->view()->setFocus();
    settle();
    ASSERT_EQ(lines->LASTREC(), 1u);
    EXPECT_EQ(at(1, S::MAUANG_ID), rt::Decimal(1));
    EXPECT_EQ(at(1, S::KURS), rt::Decimal(1));
    EXPECT_EQ(current_field(), "PERKIR_KD");
    EXPECT_EQ(info->CAPTION(), "You have not choose an account !");

    type_cell("1.1000");
    EXPECT_EQ(at(1, S::PERKIR_ID), rt::Decimal(1));
    EXPECT_EQ(current_field(), "DEBET");  // S/L and the name cannot be entered
    type_cell("1000");
    EXPECT_EQ(at(1, S::DEBET_3), dec("1000"));
    EXPECT_EQ(current_field(), "KREDIT");
    EXPECT_EQ(info->CAPTION(), "...");
    // Enter on the last enterable cell of the last line: a line with the proposal.
    QTest::keyClick(g->view(), Qt::Key_Return);
    settle();
    ASSERT_EQ(lines->LASTREC(), 2u);
    EXPECT_EQ(at(2, S::KREDIT), dec("1000"));
    EXPECT_EQ(g->CURRENTROW(), 2);
    EXPECT_EQ(current_field(), "PERKIR_KD");
    type_cell("5.1000");
    EXPECT_EQ(current_field(), "SUBLED_KD");  // the account has sub ledgers
    EXPECT_TRUE(g->LDATACHANGED);
    EXPECT_EQ(total->CAPTION(), "TOTAL DEBIT-IDR :  1,000.00        TOTAL CREDIT-IDR :  1,000.00");

    // Insert on an incomplete line adds nothing and stays on it.
    QTest::keyClick(g->view(), Qt::Key_Insert);
    EXPECT_EQ(lines->LASTREC(), 2u);
    EXPECT_EQ(info->CAPTION(), "You have not choose the sub ledger !");
    EXPECT_FALSE(g->ISOK());
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text, "Invalid Record: \r\nNo. 2. You have not choose the sub ledger !");
}

// The account cell is edited by the account-code field: it looks the code up in the
// chart, refuses unknown and header accounts with its own text in the name cell, and
// hands a new account's currency to the line; the same account again keeps the
// line's currency and typed rate.
TEST_F(JournalGridTest, AccountCellIsTheCodeField) {
    make(settings(true, false, false));
    g->view()->setFocus();
    settle();
    ASSERT_EQ(lines->LASTREC(), 1u);
    QTest::keyClicks(g->view(), "2.1000");
    ASSERT_TRUE(g->INEDIT());
    EXPECT_EQ(g->EDITOR()->class_name(), "_SLEKODEPERENTRY");
    QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(at(1, S::PERKIR_ID), rt::Decimal(2));
    EXPECT_EQ(rt::rtrim(grid::str(lines->value_at(1, S::PERKIR_NM))), "Hutang USD");
    EXPECT_EQ(rt::rtrim(grid::str(lines->value_at(1, S::PERKIR_MU))), "USD");
    EXPECT_EQ(at(1, S::MAUANG_ID), rt::Decimal(2));
    EXPECT_EQ(at(1, S::KURS), dec("15000"));  // the month's rate of the account's currency
    EXPECT_FALSE(grid::logic(lines->value_at(1, S::PERK_MUML)));  // only base-currency accounts are

    // A typed rate stays when the same account is confirmed again.
    lines->put(S::KURS, dec("16000"));
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("PERKIR_KD"));
    QTest::keyClick(g->view(), Qt::Key_F2);
    ASSERT_TRUE(g->INEDIT());
    QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(at(1, S::PERKIR_ID), rt::Decimal(2));
    EXPECT_EQ(at(1, S::KURS), dec("16000"));
    EXPECT_EQ(at(1, S::MAUANG_ID), rt::Decimal(2));

    // A new account brings its own currency.
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("PERKIR_KD"));
    QTest::keyClicks(g->view(), "1.1000");
    QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(at(1, S::PERKIR_ID), rt::Decimal(1));
    EXPECT_EQ(at(1, S::MAUANG_ID), rt::Decimal(1));
    EXPECT_EQ(at(1, S::KURS), rt::Decimal(1));
    EXPECT_EQ(rt::rtrim(grid::str(lines->value_at(1, S::PERKIR_NM))), "Kas");

    // Unknown and header codes: no account, the field's text in the name cell, the code
    // kept in its cell; the line check names the line and the code.
    for (const char* code : {"9.9999", "1.0000"}) {
        g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("PERKIR_KD"));
        QTest::keyClicks(g->view(), "1.1000");
        QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return);
        settle();
        ASSERT_EQ(at(1, S::PERKIR_ID), rt::Decimal(1));
        g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("PERKIR_KD"));
        QTest::keyClicks(g->view(), code);
        ASSERT_TRUE(g->INEDIT()) << code;
        QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(at(1, S::PERKIR_ID), rt::Decimal()) << code;
        EXPECT_EQ(rt::rtrim(grid::str(lines->value_at(1, S::PERKIR_KD))), code);
        const std::string why = rt::rtrim(grid::str(lines->value_at(1, S::PERKIR_NM)));
        EXPECT_FALSE(why.empty()) << code;
        rec.clear();
        EXPECT_EQ(lines->check_all_lines(nullptr), journal::LinesCheck::LineFailed) << code;
        ASSERT_EQ(rec.boxes.size(), 1u) << code;
        EXPECT_EQ(rec.boxes[0].text, "Invalid Record: \r\nNo. 1. " + std::string(code) + ": " + why);
    }
    EXPECT_FALSE(g->INEDIT());
}

// The sub-ledger and centre cells are edited by their code fields: a typed code is
// looked up among the sub ledgers of the line's account only (another account's code
// leaves the line without a sub ledger, the field's text in the name cell), the F3
// list hands its pick to the line being edited, and a late lookup of a closed editor
// never writes into the line the cursor went on to.
TEST_F(JournalGridTest, SubLedgerAndCentreCellsAreTheirCodeFields) {
    make(settings(false, true, false));
    g->view()->setFocus();
    settle();
    type_cell("5.1000");
    ASSERT_EQ(current_field(), "SUBLED_KD");
    auto name_at = [&](uint32_t recno, int field) { return rt::rtrim(grid::str(lines->value_at(recno, field))); };

    // The line's message: the missing sub ledger, else the missing amount.
    const char* const noSubLedger = "You have not choose the sub ledger !";
    const char* const noAmount = "You have not fill value of Debit/Credit !";
    struct Case { const char* code; int id; const char* name; const char* info; };
    const Case cases[] = {
        {"20001", 0, "This Sub Ledger Code is not exist !", noSubLedger},  // a sub ledger of the payable account
        {"10002", 2, "Toko Dua", noAmount},
        {"99999", 0, "This Sub Ledger Code is not exist !", noSubLedger},
        {"10001", 1, "Toko Satu", noAmount},
    };
    for (const Case& c : cases) {
        g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("SUBLED_KD"));
        QTest::keyClicks(g->view(), c.code);
        ASSERT_TRUE(g->INEDIT()) << c.code;
        EXPECT_EQ(g->EDITOR()->class_name(), "_SLEKODESUBLEDGER");
        QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return);
        settle();
        EXPECT_EQ(at(1, S::SUBLED_ID), rt::Decimal(c.id)) << c.code;
        EXPECT_EQ(name_at(1, S::SUBLED_NM), c.name) << c.code;
        EXPECT_EQ(info->CAPTION(), c.info) << c.code;
    }

    // The centre cell: F3 opens the centre list, whose pick the field takes and the
    // cell stores.
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("PCOCTR_KD"));
    ASSERT_EQ(current_field(), "PCOCTR_KD");
    QTest::keyClick(g->view(), Qt::Key_F2);
    ASSERT_TRUE(g->INEDIT());
    EXPECT_EQ(g->EDITOR()->class_name(), "_SLEKODEPROFITCOST");
    auto* field = dynamic_cast<_SLEKODEPROFITCOST*>(
        dynamic_cast<gridedit::ControlCellEditor*>(g->EDITOR())->control());
    ASSERT_NE(field, nullptr);
    QTest::keyClick(g->EDITOR()->widget(), Qt::Key_F3);
    settle();
    auto* list = dynamic_cast<WINLISTPROFITCOST2*>(field->CHOICE());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(g->INEDIT());
    list->ODCSEARCH->TEXTVALUE("p");
    list->CHECKEDITSEARCH(list->ODCSEARCH);
    list->CHECKKEYEVENT(wm::KEYDOWN, vk::RETURN, 0);
    settle();
    // The pick ends the cell's edit with the picked code and goes on.
    EXPECT_FALSE(g->INEDIT());
    EXPECT_EQ(rt::rtrim(grid::str(lines->value_at(1, S::PCOCTR_KD))), "P01");
    EXPECT_EQ(at(1, S::PCOCTR_ID), rt::Decimal(2));
    EXPECT_EQ(name_at(1, S::PCOCTR_NM), "Produksi");

    // A second line with its own sub ledger; the first keeps its own.
    lines->put(S::DEBET, dec("10"));
    lines->put(S::DEBET_3, dec("10"));
    QTest::keyClick(g->view(), Qt::Key_Insert);
    settle();
    ASSERT_EQ(lines->LASTREC(), 2u);
    type_cell("5.1000");
    ASSERT_EQ(current_field(), "SUBLED_KD");
    QTest::keyClicks(g->view(), "10002");
    ASSERT_TRUE(g->INEDIT());
    QTest::keyClick(g->view(), Qt::Key_Up);  // the edit ends on the move
    settle();
    EXPECT_EQ(at(2, S::SUBLED_ID), rt::Decimal(2));
    EXPECT_EQ(at(1, S::SUBLED_ID), rt::Decimal(1));
    EXPECT_EQ(name_at(1, S::SUBLED_NM), "Toko Satu");
    EXPECT_EQ(name_at(2, S::SUBLED_NM), "Toko Dua");
}

TEST_F(JournalGridTest, EnterSkipsCellsThatCannotBeEntered) {
    make(settings(true, false, false));
    lines->APPEND();
    lines->put(S::PERKIR_ID, 1);
    lines->put(S::MAUANG_ID, 1);
    lines->put(S::KURS, 1);
    lines->APPEND();
    lines->put(S::PERKIR_ID, 2);
    lines->put(S::MAUANG_ID, 2);
    lines->FIELDPUT(S::PERK_MUML, true);
    lines->put(S::KURS, dec("15000"));
    g->RESET();
    g->view()->setFocus();
    std::vector<std::string> walk;
    for (int i = 0; i < 5; ++i) {
        walk.push_back(current_field());
        QTest::keyClick(g->view(), Qt::Key_Return);
        settle();
    }
    // A base-currency line: account, debit, credit; then the foreign line's cells.
    EXPECT_EQ(walk, (std::vector<std::string>{"PERKIR_KD", "DEBET", "KREDIT", "PERKIR_KD", "MAUANG_ID"}));
    // The rate, then the base amounts of the foreign line.
    QTest::keyClick(g->view(), Qt::Key_Return);
    QTest::keyClick(g->view(), Qt::Key_Return);
    EXPECT_EQ(current_field(), "KURS");
    type_cell("2");
    EXPECT_EQ(at(2, S::KURS), dec("2"));
}

// A new journal opens with two lines; an amount on the first is copied to the second
// (the rows re-read). The cursor goes on to the next cell all the same, not back to the
// line's first ones; Down from a cell the next line cannot enter (its currency) goes
// to that line's nearest cell.
TEST_F(JournalGridTest, AnAmountOnTheFirstOfTwoLinesMovesOnAndDownLeavesTheCurrency) {
    make(settings(true, false, false));
    lines->APPEND();
    lines->put(S::PERKIR_ID, 2);
    lines->put(S::MAUANG_ID, 2);
    lines->FIELDPUT(S::PERK_MUML, true);
    lines->put(S::KURS, dec("15000"));
    lines->APPEND();
    lines->put(S::MAUANG_ID, 1);
    lines->put(S::KURS, 1);
    g->RESET();
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Return);
    EXPECT_EQ(current_field(), "MAUANG_ID");
    QTest::keyClick(g->view(), Qt::Key_Return);
    ASSERT_EQ(current_field(), "DEBET");
    type_cell("100");
    EXPECT_EQ(at(2, S::KREDIT), dec("100"));  // the proposal on the second line
    EXPECT_EQ(current_field(), "KREDIT");
    EXPECT_EQ(g->CURRENTROW(), 1);
    QTest::keyClick(g->view(), Qt::Key_Return);
    ASSERT_EQ(current_field(), "KURS");
    type_cell("16000");
    EXPECT_EQ(at(2, S::KURS), dec("16000"));
    EXPECT_EQ(current_field(), "DEBET_3");
    // Down from the currency: line 2 keeps its own currency, its debit is the nearest.
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("MAUANG_ID"));
    ASSERT_EQ(current_field(), "MAUANG_ID");
    QTest::keyClick(g->view(), Qt::Key_Down);
    EXPECT_EQ(g->CURRENTROW(), 2);
    EXPECT_EQ(current_field(), "DEBET");
    QTest::keyClick(g->view(), Qt::Key_Up);
    EXPECT_EQ(g->CURRENTROW(), 1);
    EXPECT_EQ(current_field(), "DEBET");
}

TEST_F(JournalGridTest, RefusedEditsAndDeletion) {
    make(settings(true, false, false));
    lines->APPEND();  // a stored line
    lines->put(S::PERKIR_ID, 1);
    lines->put(S::MAUANG_ID, 1);
    lines->put(S::DEBET, dec("10"));
    lines->put(S::DEBET_3, dec("10"));
    lines->put(S::RECORD, 55);
    g->RESET();
    g->view()->setFocus();
    // The rate of a base-currency line cannot be entered.
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("KURS"));
    EXPECT_NE(current_field(), "KURS");
    // Delete marks a stored line; no cell of it opens; a second Delete unmarks it.
    QTest::keyClick(g->view(), Qt::Key_Delete);
    EXPECT_TRUE(lines->deleted_mark());
    EXPECT_EQ(total->CAPTION(), "TOTAL DEBIT-IDR :  0.00        TOTAL CREDIT-IDR :  0.00");
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("DEBET"));
    QTest::keyClicks(g->view(), "5");
    EXPECT_FALSE(g->INEDIT());
    QTest::keyClick(g->view(), Qt::Key_Delete);
    EXPECT_FALSE(lines->deleted_mark());
    // A new line goes at once.
    QTest::keyClick(g->view(), Qt::Key_Insert);
    EXPECT_EQ(lines->LASTREC(), 2u);
    QTest::keyClick(g->view(), Qt::Key_Delete);
    EXPECT_EQ(lines->LASTREC(), 1u);
}

// The grid's paint, its totals line and Delete read each currency's facts as they were
// taken when the grid was made: with the tables refusing (another workstation holding
// G_MAUANG's index past the bound), a line goes, the totals follow and every amount
// shows its currency's decimals, without reaching a table or saying anything. Facts
// refused while the grid was made are not kept wrong: read again once the tables answer.
TEST_F(JournalGridTest, ThePaintTotalsAndDeleteReadTheCurrencyFactsKeptAtTheStart) {
    const auto live = std::make_shared<journal::TableCurrencyFacts>();
    const JournalGridSettings s = settings(true, false, false);
    const auto shown = [](BBROWSERJURNALRINCIAN* grid, int row, const char* field) {
        const int column = grid->GETOPENCOLUMNNO(field) - 1;
        return grid->view()->model()->index(row, column).data().toString().toStdString();
    };
    lines = std::make_unique<S>(false);
    win = make_window<WINJOURNALTEST>();
    g = new BBROWSERJURNALRINCIAN(win.get(), 120, QRect(10, 40, 980, 220), s, live, std::make_shared<Lookup>());
    total = new FIXEDTEXT(win.get(), 121, QRect(10, 270, 980, 20));
    g->OBJTOTAL3(total);
    g->SERVERJURNALRINCIAN(lines.get());
    const auto line = [&](double currency, const char* amount, const char* base, bool debit) {
        lines->APPEND();
        lines->put(S::PERKIR_ID, 1);
        lines->put(S::MAUANG_ID, rt::Decimal::from_double(currency));
        lines->put(debit ? S::DEBET : S::KREDIT, dec(amount));
        lines->put(debit ? S::DEBET_3 : S::KREDIT_3, dec(base));
    };
    line(2, "12.5", "187500", true);
    line(3, "1000", "100000", false);
    line(1, "87500", "87500", false);
    win->SHOW();
    g->RESET();
    settle();
    const size_t boxes = rec.boxes.size();
    tableRefusalSeam = 1;
    g->view()->setFocus();
    lines->GOTO(3);
    g->REFRESH();
    QTest::keyClick(g->view(), Qt::Key_Delete);  // a new line: it goes
    g->view()->viewport()->grab();
    const int left = tableRefusalSeam.load();
    tableRefusalSeam = 0;
    EXPECT_EQ(left, 1) << "the delete or the paint reached the tables";
    EXPECT_EQ(rec.boxes.size(), boxes);
    EXPECT_EQ(lines->LASTREC(), 2u);
    EXPECT_EQ(total->CAPTION(), "TOTAL DEBIT-IDR :  187,500.00        TOTAL CREDIT-IDR :  100,000.00        "
                                "DIFFERENCE-IDR :  87,500.00");
    EXPECT_EQ(shown(g, 0, "DEBET"), "12.50");
    EXPECT_EQ(shown(g, 1, "KREDIT"), "1,000");

    // A grid made while the tables refused: the refusal said by the lookup, and the
    // decimals read again, right, once the tables answer.
    tableRefusalSeam = 1;
    auto* again = new BBROWSERJURNALRINCIAN(win.get(), 123, QRect(10, 40, 980, 220), s, live, std::make_shared<Lookup>());
    EXPECT_LE(tableRefusalSeam.load(), 0) << "making the grid reached no table";
    tableRefusalSeam = 0;
    EXPECT_EQ(rec.boxes.size(), boxes + 1);
    again->SERVERJURNALRINCIAN(lines.get());
    EXPECT_EQ(again->totals_text(), total->CAPTION());
    EXPECT_EQ(shown(again, 0, "DEBET"), "12.50");
}

TEST_F(JournalGridTest, DownAddsUpLeaves) {
    make(settings(false, false, false));
    lines->APPEND();
    lines->put(S::PERKIR_ID, 1);
    lines->put(S::MAUANG_ID, 1);
    lines->put(S::DEBET, dec("7"));
    lines->put(S::DEBET_3, dec("7"));
    g->RESET();
    g->view()->setFocus();
    QTest::keyClick(g->view(), Qt::Key_Down);
    EXPECT_EQ(lines->LASTREC(), 2u);
    EXPECT_EQ(at(2, S::KREDIT), dec("7"));
    QTest::keyClick(g->view(), Qt::Key_Up);
    EXPECT_EQ(g->CURRENTROW(), 1);
    EXPECT_TRUE(g->view()->hasFocus());
    QTest::keyClick(g->view(), Qt::Key_Up);
    EXPECT_TRUE(win->before->HASFOCUS());
}

TEST_F(JournalGridTest, MultiLineNoteKeepsEnter) {
    make(settings(false, false, true, true));
    g->view()->setFocus();
    settle();
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("CATATAN"));
    ASSERT_EQ(current_field(), "CATATAN");
    QTest::keyClick(g->view(), Qt::Key_F2);
    ASSERT_TRUE(g->INEDIT());
    auto* note = qobject_cast<QPlainTextEdit*>(g->EDITOR()->widget());
    ASSERT_NE(note, nullptr);
    QTest::keyClicks(note, "a");
    QTest::keyClick(note, Qt::Key_Return);
    QTest::keyClicks(note, "b");
    EXPECT_TRUE(g->INEDIT());
    EXPECT_EQ(g->EDITOR()->text_limit(), 1500);
    QTest::keyClick(note, Qt::Key_Tab);
    EXPECT_FALSE(g->INEDIT());
    EXPECT_EQ(grid::str(lines->value_at(1, S::CATATAN)), "a\r\nb");
}

TEST_F(JournalGridTest, Screenshot) {
    make(settings(true, false, true));
    struct L { int acc; const char* code; const char* name; int cur; const char* d; const char* k; const char* kurs;
               const char* d3; const char* k3; int record; bool hapus; const char* note; };
    const L rows[] = {
        {1, "1.1000", "Kas", 1, "1500000", "0", "1", "1500000", "0", 11, false, "Setoran"},
        {2, "2.1000", "Hutang USD", 2, "0", "100", "15000", "0", "1500000", 12, false, "Pelunasan"},
        {3, "5.1000", "Biaya", 1, "250000", "0", "1", "250000", "0", 13, true, "Dihapus"},
        {0, "", "", 1, "0", "0", "1", "0", "0", 0, false, ""},
    };
    for (const L& r : rows) {
        lines->APPEND();
        lines->put(S::PERKIR_ID, r.acc);
        lines->FIELDPUT(S::PERKIR_KD, std::string(r.code));
        lines->FIELDPUT(S::PERKIR_NM, std::string(r.name));
        lines->FIELDPUT(S::PERKIR_MU, std::string(r.cur == 2 ? "USD" : "IDR"));
        lines->put(S::MAUANG_ID, r.cur);
        lines->put(S::DEBET, dec(r.d));
        lines->put(S::KREDIT, dec(r.k));
        lines->put(S::KURS, dec(r.kurs));
        lines->put(S::DEBET_3, dec(r.d3));
        lines->put(S::KREDIT_3, dec(r.k3));
        lines->put(S::RECORD, r.record);
        lines->FIELDPUT(S::HAPUS, r.hapus);
        lines->FIELDPUT(S::CATATAN, std::string(r.note));
    }
    g->RESET();
    settle();
    EXPECT_EQ(total->CAPTION(), "TOTAL DEBIT-IDR :  1,500,000.00        TOTAL CREDIT-IDR :  1,500,000.00");
    QAbstractItemModel* m = g->view()->model();
    EXPECT_EQ(m->data(m->index(1, g->GETOPENCOLUMNNO("KREDIT") - 1)).toString(), "100.00");
    EXPECT_EQ(m->data(m->index(1, g->GETOPENCOLUMNNO("KREDIT_3") - 1)).toString(), "1,500,000.00");
    EXPECT_EQ(m->data(m->index(3, g->GETOPENCOLUMNNO("DEBET") - 1)).toString(), " ");
    EXPECT_TRUE(m->data(m->index(2, 1), Qt::BackgroundRole).isValid());  // marked for deletion
    EXPECT_TRUE(m->data(m->index(3, 1), Qt::BackgroundRole).isValid());  // incomplete
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::BackgroundRole).isValid());
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString file = dir.filePath(QStringLiteral("journal_line_grid.png"));
    QPixmap shot = win->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(file, "PNG"));
    EXPECT_EQ(QImage(file).size(), shot.size());
}

}  // namespace
