// The ledger window over journals written into the demo data set: the field states
// as accounts are chosen, a run with its amounts, the ticked-rows line, the mark of a
// line stored at once, a correction refused while another workstation holds a line of
// the journal and a saved correction that runs the ledger again, the note of a run
// without right 28, the shell command and a screenshot.

#include "kv_test_paths.h"
#include <QApplication>
#include <QTableView>
#include <QDir>
#include <QPixmap>

#include "shell/menurights.h"
#include "shell/shellcommands.h"
#include "db/access/append_lock.h"
#include "db/access/journal_readhold.h"
#include "db/access/seek.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/period.h"
#include "gui/button/fixedtext.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/window/window_ext.h"
#include "ledger/ledger/winbukubesar.h"
#include "ledger_fixture.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "platform/runtime/text_case.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/system.h"

namespace {

class LedgerWindowTest : public LedgerBooksTest {
protected:
    void SetUp() override {
        LedgerBooksTest::SetUp();
        appkeys::install();
        USERRIGHTSSET(std::string(65, '1'));
        ALLOWEDACCOUNTSSET({});
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        useractive_set(1);
        // A plain base-currency account and one with sub ledgers of the demo chart.
        WorkArea& p = kvset::need("G_PERKIR");
        for (uint32_t r = 1; r <= p.lastRec(); ++r) {
            p.goTo(r);
            if (p.deleted() || p.getLogical(p.fieldPos("HEADER"))) continue;
            const std::string code = rt::rtrim(p.getString(p.fieldPos("KODE")));
            if (p.getLogical(p.fieldPos("SUBLED"))) {
                if (subCode.empty()) subCode = PERKIR_KODE(code);
            } else if (p.getNumber(p.fieldPos("MAUANG_ID")) == 1 && PERKIR_NERACA(code) && plainCode.empty()) {
                plainCode = PERKIR_KODE(code);
                plain = p.getNumber(p.fieldPos("ID"));
            } else if (otherCode.empty()) {
                otherCode = PERKIR_KODE(code);
            }
        }
        ASSERT_GT(plain, 0);
        journal(Date::fromYmd(2024, 2, 10), "P1", 1, 1, {{plain, true, 300}});
        journal(Date::fromYmd(2024, 3, 4), "P2", 1, 1, {{plain, true, 120}, {kA, false, 120}});
        journal(Date::fromYmd(2024, 3, 9), "P3", 1, 1, {{plain, false, 20}, {kA, true, 20}});
    }
    void TearDown() override {
        QApplication::processEvents();
        WINBUKUBESAR::KOREKSIEDITOR() = nullptr;
        ALLOWEDACCOUNTSSET({});
        LedgerBooksTest::TearDown();
    }
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    std::unique_ptr<WINBUKUBESAR> openWindow(const std::string& code) {
        auto w = make_window<WINBUKUBESAR>(nullptr);
        w->SHOW();
        w->ODCPERKIRAANKODE->VALUE(sle::SleValue(code));
        return w;
    }
    bool storedMark(uint32_t recJurnex) {
        WorkArea& l = kvset::need("G_JURNEX");
        l.goTo(recJurnex);
        return l.getLogical(l.fieldPos("MARKED"));
    }
    std::string plainCode, subCode, otherCode;
    double plain = 0;
};

TEST_F(LedgerWindowTest, FieldStatesFollowTheChosenAccount) {
    auto w = make_window<WINBUKUBESAR>(nullptr);
    w->SHOW();
    // Before any choice the currency label shows the base currency's code.
    EXPECT_EQ(w->ODCMUTEXT->CAPTION(), rt::alltrim(RETURN_MAUANG(1)) + " :");
    EXPECT_FALSE(w->ODCSUBLEDGERKODE->ISENABLE());
    EXPECT_EQ(w->ODCPROFITCOSTKODE->ISENABLE(), w->LPROFITCOSTCTR);
    EXPECT_EQ(w->ODCTANGGAL1->VALUE().date(), AKTIFBOM());
    EXPECT_EQ(w->ODCTANGGAL2->VALUE().date(), AKTIFEOM());
    w->ODCPERKIRAANKODE->VALUE(sle::SleValue(plainCode));
    EXPECT_EQ(w->ODCMUTEXT->CAPTION(), rt::alltrim(RETURN_MAUANG(1)) + " :");
    EXPECT_FALSE(w->ODCSUBLEDGERKODE->ISENABLE());
    EXPECT_FALSE(w->ODCPROFITCOSTKODE->ISENABLE());  // a balance-sheet account
    if (!subCode.empty()) {
        w->ODCPERKIRAANKODE->VALUE(sle::SleValue(subCode));
        EXPECT_TRUE(w->ODCSUBLEDGERKODE->ISENABLE());
        EXPECT_EQ(w->ODCSUBLEDGERKODE->PERKIRID(), w->ODCPERKIRAANKODE->VALUEID());
    }
    w->ODCPERKIRAANKODE->VALUE(sle::SleValue(std::string()));
    EXPECT_EQ(w->ODCMUTEXT->CAPTION(), "...");
    EXPECT_FALSE(w->ODCSUBLEDGERKODE->ISENABLE());
    EXPECT_EQ(w->ODCPROFITCOSTKODE->ISENABLE(), w->LPROFITCOSTCTR);
    // No choice: the message, focus on the account, nothing computed.
    w->BUTTONPROSES();
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text, "Silahkan pilih salah satu perkiraan / profit cost centre !");
    EXPECT_EQ(w->OBSERVER->LASTREC(), 0u);
    w->ENDWINDOW_M();
}

TEST_F(LedgerWindowTest, RunTicksMarksAndCorrections) {
    ledger_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("JURNAL_BUKUBESAR"));
    auto w = openWindow(plainCode);
    ASSERT_EQ(w->ODCPERKIRAANKODE->VALUEID(), static_cast<uint32_t>(plain));
    w->BUTTONPROSES();
    const LEDGERRESULT& r = w->RESULT();
    ASSERT_TRUE(r.ok) << r.error;
    BARRAYSERVER& s = *w->OBSERVER;
    ASSERT_EQ(s.LASTREC(), 2u);
    EXPECT_EQ(grid::str(s.value_at(1, s.FIELDPOS("NO"))), "P2");
    EXPECT_EQ(r.rows[0].saldo, r.opening + D(120));
    EXPECT_EQ(r.closing(), r.opening + D(100));
    EXPECT_EQ(w->ODCTOTALDEBET->TEXTVALUE(), "120");
    EXPECT_EQ(w->ODCTOTALKREDIT->TEXTVALUE(), "20");
    EXPECT_EQ(w->ODCTOTALINFO->CAPTION(), "...");
    EXPECT_TRUE(w->OCCBUTTONPROSES->ISENABLE());

    // Ticked rows: their count and sums in both currencies, "-" for a zero sum.
    BBROWSERBUKUBESAR& g = *w->ODCBBROWSER1;
    s.GOTO(1);
    w->BROWSERCHECKCOLUMN();
    EXPECT_EQ(w->ODCTOTALINFO->CAPTION(), "1 selected    TOTAL DB: 120  IDR 120    TOTAL CR: -  IDR -");
    s.GOTO(2);
    w->BROWSERCHECKCOLUMN();
    EXPECT_EQ(w->ODCTOTALINFO->CAPTION(), "2 selected    TOTAL DB: 120  IDR 120    TOTAL CR: 20  IDR 20");
    g.UNCHECKALL();
    EXPECT_EQ(w->ODCTOTALINFO->CAPTION(), "...");

    // "M" marks the line and stores it at once; again unmarks it.
    s.GOTO(1);
    g.GOTOP();
    const uint32_t line = r.rows[0].recJurnex;
    w->BROWSERMARKRECORD();
    EXPECT_TRUE(storedMark(line));
    EXPECT_TRUE(grid::logic(s.value_at(1, s.FIELDPOS("MARKED"))));
    w->BROWSERMARKRECORD();
    EXPECT_FALSE(storedMark(line));

    // A correction while another workstation holds a line of the journal: refused by
    // the lock protocol, no editor.
    int editors = 0;
    bool save = false;
    WINBUKUBESAR::KOREKSIEDITOR() = [&](WINDOW*, const std::string& aj, const std::string& ax,
                                        std::function<void()> saved) {
        ++editors;
        EXPECT_EQ(aj, "BBJURNAL");
        EXPECT_EQ(ax, "BBJURNEX");
        EXPECT_NE(WorkAreas::global().find(aj), nullptr);
        if (save) saved();
    };
    {
        // The other workstation: a second opening of the lines with its own locks.
        ASSERT_NE(kvset::open(DBFOLDERFILE(kvset::tables_folder(), "G_JURNEX.DU2"), "HOLDJX", true, false), nullptr);
        {
            ALIASSELECT sel("HOLDJX");
            VOGOTO(line, false);
            ASSERT_TRUE(CHECKRLOCK(nullptr, false));
        }
        rec.boxes.clear();
        s.GOTO(1);
        w->BROWSERKOREKSI();
        EXPECT_EQ(editors, 0);
        EXPECT_FALSE(rec.boxes.empty());
        EXPECT_EQ(WorkAreas::global().find("BBJURNAL"), nullptr);
        EXPECT_EQ(WorkAreas::global().find("BBJURNEX"), nullptr);
        VOCLOSEAREA("HOLDJX");
    }
    // Free again: the editor opens; a saved correction runs the ledger again with the
    // ticks cleared.
    s.GOTO(2);
    w->BROWSERCHECKCOLUMN();
    save = true;
    s.GOTO(1);
    w->BROWSERKOREKSI();
    EXPECT_EQ(editors, 1);
    EXPECT_EQ(g.CHECKBOXESSELECTEDCOUNT(), 0u);
    EXPECT_EQ(WorkAreas::global().find("BBJURNAL"), nullptr);
    shot(*w, "ledger.png");
    w->ENDWINDOW_M();
}

// Another account chosen after a run: the figures of the account run before go (its
// rows and totals under the new account's currency would read as that account's).
TEST_F(LedgerWindowTest, AnotherAccountClearsTheFiguresOfTheOneRunBefore) {
    ASSERT_FALSE(otherCode.empty());
    auto w = openWindow(plainCode);
    const std::string none = w->ODCTOTALDEBET->TEXTVALUE();
    w->BUTTONPROSES();
    ASSERT_EQ(w->OBSERVER->LASTREC(), 2u);
    ASSERT_EQ(w->ODCTOTALDEBET->TEXTVALUE(), "120");
    // The same account again keeps them.
    w->ODCPERKIRAANKODE->VALUE(sle::SleValue(plainCode));
    EXPECT_EQ(w->OBSERVER->LASTREC(), 2u);
    EXPECT_EQ(w->ODCTOTALDEBET->TEXTVALUE(), "120");
    w->ODCPERKIRAANKODE->VALUE(sle::SleValue(otherCode));
    EXPECT_EQ(w->OBSERVER->LASTREC(), 0u);
    for (_SINGLELINEEDIT* e : {w->ODCSALDOAWAL, w->ODCSALDOAWAL3, w->ODCTOTALDEBET, w->ODCTOTALDEBET3,
                               w->ODCTOTALKREDIT, w->ODCTOTALKREDIT3, w->ODCSALDOAKHIR, w->ODCSALDOAKHIR3})
        EXPECT_EQ(e->TEXTVALUE(), none);
    EXPECT_TRUE(w->RESULT().rows.empty());
    // Run again on the first account: its figures come back.
    w->ODCPERKIRAANKODE->VALUE(sle::SleValue(plainCode));
    w->BUTTONPROSES();
    EXPECT_EQ(w->ODCTOTALDEBET->TEXTVALUE(), "120");
    w->ENDWINDOW_M();
}

// A base-currency account that takes other currencies: a dollar line shows its dollar
// amount under its currency, while the balance runs in the account's (base) currency;
// its caption stays apart from the base balance's ("SALDO" beside "SALDO-IDR"), as an
// account of one currency's does. An account in another currency names it.
TEST_F(LedgerWindowTest, BalanceOfAMultiCurrencyAccountNamesItsCurrency) {
    WorkArea& p = kvset::need("G_PERKIR");
    for (uint32_t r = 1; r <= p.lastRec(); ++r) {
        p.goTo(r);
        if (p.getNumber(p.fieldPos("ID")) != plain) continue;
        ASSERT_TRUE(p.lockRecord());
        p.putLogical(p.fieldPos("MULTI_CUR"), true);
        p.commit();
        p.unlockAll();
    }
    journal(Date::fromYmd(2024, 3, 12), "P4", 1, 1, {{plain, true, 10, 0, 0, 150, 2}});
    auto w = openWindow(plainCode);
    ASSERT_TRUE(w->ODCPERKIRAANKODE->ODBPERKIR().LMULTICUR);
    w->BUTTONPROSES();
    ASSERT_TRUE(w->RESULT().ok) << w->RESULT().error;
    const std::string base = rt::alltrim(RETURN_MAUANG(1));
    const int col = w->ODCBBROWSER1->GETOPENCOLUMNNO("SALDO");
    ASSERT_GT(col, 0);
    const grid::Column* c = w->ODCBBROWSER1->GETOPENCOLUMN(col);
    EXPECT_EQ(c->caption, "SALDO");
    const int col3 = w->ODCBBROWSER1->GETOPENCOLUMNNO("SALDO_3");
    ASSERT_GT(col3, 0);
    EXPECT_EQ(w->ODCBBROWSER1->GETOPENCOLUMN(col3)->caption, "SALDO-" + base);
    // Each balance is the running base balance, in the base currency's picture.
    BARRAYSERVER& s = *w->OBSERVER;
    ASSERT_EQ(s.LASTREC(), 3u);
    for (uint32_t r = 1; r <= s.LASTREC(); ++r)
        EXPECT_EQ(grid::num(s.RECVALUE(r, s.FIELDPOS("SALDO"))), grid::num(s.RECVALUE(r, s.FIELDPOS("SALDO_3")))) << r;
    const std::string shown = c->display(s, 3);
    EXPECT_EQ(shown, rt::alltrim(grid::transform(grid::num(s.RECVALUE(3, s.FIELDPOS("SALDO_3"))),
                                                 MU_PICTUREEX(1, s.FIELDPICTURE("SALDO")))));
    // The dollar line keeps its dollar amount beside its currency.
    EXPECT_EQ(grid::num(s.RECVALUE(3, s.FIELDPOS("DEBET"))), rt::Decimal(10));
    EXPECT_EQ(grid::num(s.RECVALUE(3, s.FIELDPOS("MAUANG_ID"))), rt::Decimal(2));
    // Another account: the plain caption again.
    w->ODCPERKIRAANKODE->VALUE(sle::SleValue(otherCode));
    EXPECT_EQ(w->ODCBBROWSER1->GETOPENCOLUMN(col)->caption, "SALDO");
    w->ENDWINDOW_M();
}

// Another workstation's journal work still unfinished when the bound runs out: the run
// asks whether to wait, naming that workstation; No leaves the window without figures
// and without an error box. Once the work is done the run shows them again.
TEST_F(LedgerWindowTest, UnfinishedJournalWorkElsewhereIsNamedAndStoppingShowsNoFigures) {
    auto w = openWindow(plainCode);
    w->BUTTONPROSES();
    ASSERT_EQ(w->OBSERVER->LASTREC(), 2u);
    const std::string folder = JOURNALHOLDFOLDER(kvset::need("G_JURNAL").table());
    OtherCopy writer([folder] {
        static JOURNALWRITEHOLD hold;
        return hold.TAKE(JOURNALWRITEKIND::NEW, folder, 0);
    });
    ASSERT_TRUE(writer.answer());
    const int keepWait = JOURNALREADWAITSET(300);
    rec.clear();
    rec.answer(mb::IDNO);
    w->BUTTONPROSES();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Question);
    EXPECT_NE(rec.boxes[0].text.find("workstation " + rt::alltrim(VOGETCOMPUTERNAME())), std::string::npos)
        << rec.boxes[0].text;
    EXPECT_EQ(w->OBSERVER->LASTREC(), 0u);
    EXPECT_TRUE(w->RESULT().cancelled);
    writer.end();
    rec.clear();
    w->BUTTONPROSES();
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(w->OBSERVER->LASTREC(), 2u);
    EXPECT_EQ(w->ODCTOTALDEBET->TEXTVALUE(), "120");
    JOURNALREADWAITSET(keepWait);
    w->ENDWINDOW_M();
}

// At its own size the window shows the debit, credit and balance whole, beside a note
// column of at least its narrowest width.
TEST_F(LedgerWindowTest, AmountsShowWholeAtTheWindowsOwnSize) {
    for (int language : {1, 2}) {
        LANGUAGESET(static_cast<uint16_t>(language));
        auto w = openWindow(plainCode);
        QApplication::processEvents();
        QTableView* v = w->ODCBBROWSER1->view();
        ASSERT_NE(v, nullptr);
        for (const char* field : {"DEBET", "KREDIT", "SALDO"}) {
            const int n = w->ODCBBROWSER1->GETOPENCOLUMNNO(field) - 1;
            ASSERT_GE(n, 0) << field;
            EXPECT_LE(v->columnViewportPosition(n) + v->columnWidth(n), v->viewport()->width()) << field;
        }
        EXPECT_GE(v->columnWidth(w->ODCBBROWSER1->GETOPENCOLUMNNO("CATATAN") - 1), 120);
        w->ENDWINDOW_M();
    }
}

TEST_F(LedgerWindowTest, WithoutRight28TheWindowSaysOtherUsersJournalsAreLeftOut) {
    USERRIGHTSSET(std::string(27, '1') + "0" + std::string(37, '1'));
    auto w = openWindow(plainCode);
    w->BUTTONPROSES();
    EXPECT_NE(w->ODCTOTALINFO->CAPTION().find("jurnal user lain tidak dihitung"), std::string::npos);
    w->ENDWINDOW_M();
}

}  // namespace
