// Opening balances: the side rule both ways, the arithmetic of a page, and the save
// that writes only changed rows and never overwrites or doubles another
// workstation's rows.

#include "chart_fixture.h"

#include <fstream>

#include "db/access/child_process.h"
#include "db/access/workareas.h"
#include "ledger/accounts/opening_balances.h"

namespace {

using rt::Decimal;

// Dereferences the parse result without a check, so pass only literals that parse. It serves the
// amounts with decimals; whole ones go straight to Decimal's constructor.
Decimal dec(const char* text) { return *Decimal::parse(text); }

// One small chart shared by the tests: a header, a base-currency cash account, two
// foreign-currency accounts, a credit-side account split into two sub ledgers, and a
// profit-and-loss account. The tests edit pages in memory, then compare what stored() reads back
// from G_PERSAL.
class OpeningBalancesTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        account(1, "10000", "AKTIVA", {{"HEADER", true}});
        account(10, "11000", "KAS");
        account(11, "11100", "BANK USD", {{"MAUANG_ID", 2.0}});
        account(12, "11200", "BANK JPY", {{"MAUANG_ID", 3.0}});
        // DEBET false makes credit the normal side here. Its sub ledger rows inherit that: the
        // Enter test expects the cursor on KREDIT at S0001.
        account(20, "21000", "HUTANG", {{"SUBLED", true}, {"DEBET", false}});
        subledger(700, 20, "S0001", "PEMASOK A");
        subledger(701, 20, "S0002", "PEMASOK B");
        account(30, "31000", "LABA BERJALAN");
        // Must stay the ID of account 31000 above. This is what keeps that account off the pages,
        // and the expected row list relies on it.
        DBKONTROGET().DWPERLABAJALAN = 30;
    }
    // The page's index equals its division number, so an edit on pages[1] is expected in stored()
    // with 1 in the middle, as in "20/1/701".
    std::vector<OBPAGE> load() {
        std::vector<OBPAGE> pages;
        pages.emplace_back(0, 2);
        pages.emplace_back(1, 2);
        OBLOAD(pages, "G_PERKIR", "G_SUBLED");
        return pages;
    }
    // ADD_FAILURE does not stop the test: on an unknown code the caller goes on with row 0, the
    // cash account, and later failures may only follow from this one.
    static size_t find(const OBPAGE& p, const std::string& kode) {
        for (size_t i = 0; i < p.rows().size(); ++i)
            if (p.rows()[i].KODE == kode) return i;
        ADD_FAILURE() << kode;
        return 0;
    }
    // The live G_PERSAL rows as "account/division/subledger=sal,sal3".
    std::vector<std::string> stored() {
        // Rows come out in record order, so the expected lists depend on the order in which rows
        // were appended. The scan also moves the record pointer of the G_PERSAL area.
        std::vector<std::string> out;
        WorkArea& a = area("G_PERSAL");
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            // A row counts as gone in two ways: the table's own deletion mark, or a date in
            // TGL_HAPUS.
            if (a.deleted() || !kvset::date(a, "TGL_HAPUS").empty()) continue;
            out.push_back(kvset::padl0(kvset::num(a, "PERKIR_ID"), 1) + "/" + kvset::padl0(kvset::num(a, "DIVISI_ID"), 1) +
                          "/" + kvset::padl0(kvset::num(a, "SUBLED_ID"), 1) + "=" +
                          kvset::dec(a, "SAL_AWAL").text(2) + "," + kvset::dec(a, "SAL_AWAL_3").text(2));
        }
        return out;
    }
};

TEST_F(OpeningBalancesTest, RowsPerAccountAndSubledger) {
    const auto pages = load();
    std::vector<std::string> codes;
    // The star marks a parent row, whose amounts belong to the sub ledger rows listed below it.
    for (const OBROW& r : pages[0].rows()) codes.push_back(r.KODE + (r.SUBLED ? "*" : ""));
    // no header, no profit-and-loss account of the control record
    EXPECT_EQ(codes, (std::vector<std::string>{"1.1000", "1.1100", "1.1200", "2.1000*", "S0001", "S0002"}));
    EXPECT_EQ(pages[0].rows()[1].MU, "USD");
    EXPECT_FALSE(pages[0].CANEDIT(3, OBCOL::DEBET));  // parent row
    EXPECT_FALSE(pages[0].CANEDIT(0, OBCOL::DEBET3));  // base-currency row
}

TEST_F(OpeningBalancesTest, StoredPairsRoundTripUnchanged) {
    // debit and credit, base and foreign, and the one-sided pairs that used to flip
    const struct {
        // Signed as stored: positive is a debit, negative a credit. v goes to SAL_AWAL in the
        // account's currency, v3 to SAL_AWAL_3 in base currency.
        double account, sub, v, v3;
    } rows[] = {{10, 0, 1000, 1000}, {11, 0, -250, -3750000}, {12, 0, 0, 50}, {11, 0, 0, 0}, {20, 700, -5, -5}};
    uint32_t div = 0;
    // Divisions alternate 0, 1, 0, 1, 0. The -250 row therefore lands on pages[1] and the 0/50 row
    // on pages[0]. The all-zero row is a second one for account 11 in division 1, and the page
    // must still show 250 there.
    for (const auto& r : rows) balance(r.account, div++ % 2, r.sub, r.v, r.v3);
    const std::vector<std::string> before = stored();
    auto pages = load();
    const OBROW& credit = pages[1].rows()[find(pages[1], "1.1100")];
    EXPECT_EQ(credit.KREDIT, Decimal(250));
    EXPECT_EQ(credit.KREDIT3, Decimal(3750000));
    // The rate is not among the values given to balance(); it follows from the pair: 3750000 / 250
    // = 15000. The unused debit side keeps rate 0.
    EXPECT_EQ(credit.KURS_KRD, Decimal(15000));
    EXPECT_EQ(credit.KURS_DEB, Decimal());
    // SAL_AWAL is 0 here, so it has no sign to choose a side by; the positive SAL_AWAL_3 has to
    // make it a debit.
    const OBROW& baseOnly = pages[0].rows()[find(pages[0], "1.1200")];
    EXPECT_EQ(baseOnly.DEBET3, Decimal(50));  // a debit, not a credit of -50
    // Checked ahead of the save, because a row that counted as changed right after loading would
    // be rewritten by a user who typed nothing.
    for (const OBPAGE& p : pages)
        for (const OBROW& r : p.rows()) EXPECT_FALSE(OBCHANGED(r)) << r.KODE;
    const OBSAVERESULT res = OBSAVE(nullptr, pages);
    EXPECT_TRUE(res.ok);
    EXPECT_EQ(res.written, 0u);
    EXPECT_EQ(stored(), before);
}

TEST_F(OpeningBalancesTest, CaptionGroupsByCurrenciesAndLanguage) {
    auto spans = [](const std::vector<OBCOLUMNGROUP>& g) {
        std::string s;
        for (const OBCOLUMNGROUP& x : g) s += x.name + "=" + x.caption + "[" + x.first + ".." + x.last + "] ";
        return s;
    };
    LANGUAGESET(1);
    EXPECT_EQ(spans(OBCOLUMNGROUPS(false)), "KETERANGAN=KETERANGAN[..MU] SALDOAWAL=SALDO AWAL[DEBET..KREDIT] ");
    LANGUAGESET(2);
    EXPECT_EQ(spans(OBCOLUMNGROUPS(true)),
              "KETERANGAN=DESCRIPTION[..MU] SALDODEBET=DEBET BEGINNING BALANCE[DEBET..KURS_DEB] "
              "SALDOKREDIT=CREDIT BEGINNING BALANCE[KREDIT..KURS_KRD] ");
}

TEST_F(OpeningBalancesTest, PageArithmetic) {
    auto pages = load();
    OBPAGE& p = pages[0];
    // The indexes are looked up once and reused, which holds because STORE and BROWSERHAPUS change
    // cells and leave the row order alone.
    const size_t kas = find(p, "1.1000"), usd = find(p, "1.1100"), jpy = find(p, "1.1200");
    // Half a cent rounds up: 100.005 gives a base amount of 100.01. A base-currency row has the
    // fixed rate 1.
    p.STORE(kas, OBCOL::DEBET, dec("100.005"));
    EXPECT_EQ(p.rows()[kas].DEBET3, dec("100.01"));
    EXPECT_EQ(p.rows()[kas].KURS_DEB, Decimal(1));
    p.STORE(usd, OBCOL::DEBET, Decimal(100));
    EXPECT_EQ(p.rows()[usd].DEBET3, Decimal());  // rate 0
    p.STORE(usd, OBCOL::KURS_DEB, Decimal(15000));
    EXPECT_EQ(p.rows()[usd].DEBET3, Decimal(1500000));
    // Typing the base amount recalculates the rate and leaves the foreign amount alone: 1600000 /
    // 100 = 16000.
    p.STORE(usd, OBCOL::DEBET3, Decimal(1600000));
    EXPECT_EQ(p.rows()[usd].KURS_DEB, Decimal(16000));
    EXPECT_EQ(p.rows()[usd].DEBET, Decimal(100));
    p.STORE(jpy, OBCOL::KREDIT, Decimal(150));
    // The yen rate works the other way round from the dollar's: the amount is divided by it, 150 /
    // 0.5 = 300. Typing 600 as the base amount then gives 150 / 600 = 0.25.
    p.STORE(jpy, OBCOL::KURS_KRD, dec("0.5"));
    EXPECT_EQ(p.rows()[jpy].KREDIT3, Decimal(300));
    p.STORE(jpy, OBCOL::KREDIT3, Decimal(600));
    EXPECT_EQ(p.rows()[jpy].KURS_KRD, dec("0.25"));
    EXPECT_FALSE(p.CANEDIT(jpy, OBCOL::DEBET3));  // the credit side holds an amount
    // 100.01 from cash plus 1600000 from the dollar row; the yen row is still a credit and adds
    // nothing.
    EXPECT_EQ(p.totalDebet3(), dec("1600100.01"));
    EXPECT_EQ(p.totalKredit3(), Decimal(600));
    // a debit on a credit row clears the credit and its total
    p.STORE(jpy, OBCOL::DEBET, Decimal(10));
    EXPECT_EQ(p.rows()[jpy].KREDIT3, Decimal());
    EXPECT_EQ(p.totalKredit3(), Decimal());
    p.BROWSERHAPUS(kas);
    p.BROWSERHAPUS(usd);
    p.BROWSERHAPUS(jpy);
    EXPECT_EQ(p.totalDebet3(), Decimal());
    // Clearing a row restores its starting rate: 1 for base currency, 0 for a foreign one.
    EXPECT_EQ(p.rows()[kas].KURS_DEB, Decimal(1));
    EXPECT_EQ(p.rows()[usd].KURS_DEB, Decimal());
}

TEST_F(OpeningBalancesTest, TotalsAndWarningTexts) {
    OBPAGE p(0, 2);
    OBROW a;
    // The sides differ by 0.004, which vanishes at two decimals: both totals print as 1000.00 and
    // no warning may appear.
    a.DEBET = a.DEBET3 = dec("1000.004");
    p.addRow(a);
    OBROW b;
    b.KREDIT = b.KREDIT3 = Decimal(1000);
    p.addRow(b);
    // the separators are the runtime's (the shell's defaults here)
    const std::string n1000 = OBFORMAT(Decimal(1000), "9,999.99");
    EXPECT_EQ(n1000.size(), 8u);
    LANGUAGESET(2);
    EXPECT_EQ(p.TOTALTEXT("IDR"), "TOTAL DEBIT-IDR :  " + n1000 + "     TOTAL CREDIT-IDR :  " + n1000 + "   ");
    EXPECT_EQ(p.WARNINGTEXT(), " ");  // below the last decimal
    // Now 1000.004 against 999.99 differs by 0.014, which is visible at two decimals, so the
    // warning is due.
    p.STORE(1, OBCOL::KREDIT, dec("999.99"));
    EXPECT_EQ(p.WARNINGTEXT(), "   NOT BALANCE !!!");
    LANGUAGESET(1);
    EXPECT_EQ(p.WARNINGTEXT(), "   TIDAK BALANCE !!!");
    // rfind with position 0 tests for a prefix only; whatever follows the credit total is left
    // open.
    EXPECT_EQ(p.TOTALTEXT("IDR").rfind("TOTAL DEBET-IDR :  " + n1000 + "     TOTAL KREDIT-IDR :  " + OBFORMAT(dec("999.99"), "999.99"), 0), 0u);
}

TEST_F(OpeningBalancesTest, EnterSkipsParentRowsAndLandsOnTheNormalSide) {
    auto pages = load();
    const OBPAGE& p = pages[0];
    size_t next = 0;
    OBCOL col = OBCOL::DEBET;
    // The row after 1.1200 is the parent 2.1000, which takes no typing, so the search must go on
    // to S0001.
    ASSERT_TRUE(p.NEXTROWCELL(find(p, "1.1200"), next, col));
    EXPECT_EQ(p.rows()[next].KODE, "S0001");
    EXPECT_EQ(col, OBCOL::KREDIT);
    EXPECT_FALSE(p.NEXTROWCELL(p.rows().size() - 1, next, col));
    const size_t usd = find(p, "1.1100");
    EXPECT_TRUE(p.ISSKIPCOLUMN(usd, OBCOL::KREDIT, false));
    EXPECT_FALSE(p.ISSKIPCOLUMN(usd, OBCOL::KREDIT, true));   // its base amount and rate follow
    EXPECT_TRUE(p.ISSKIPCOLUMN(find(p, "1.1000"), OBCOL::KREDIT, true));  // a base row has none
}

TEST_F(OpeningBalancesTest, SaveWritesOnlyChangedRowsAndRefusesAnAmountWithoutBase) {
    balance(10, 0, 0, 500, 500);
    balance(10, 1, 0, 70, 70);
    auto pages = load();
    pages[0].STORE(find(pages[0], "1.1000"), OBCOL::KREDIT, Decimal(40));
    pages[1].STORE(find(pages[1], "S0002"), OBCOL::KREDIT, Decimal(9));
    // This one bad row must hold back the whole save, including the two valid edits above it.
    pages[0].STORE(find(pages[0], "1.1100"), OBCOL::DEBET, Decimal(100));  // rate 0: no base amount
    LANGUAGESET(2);
    OBSAVERESULT res = OBSAVE(nullptr, pages);
    EXPECT_FALSE(res.ok);
    EXPECT_NE(res.message.find("PT Contoh: 1.1100 BANK USD"), std::string::npos) << res.message;
    EXPECT_EQ(stored(), (std::vector<std::string>{"10/0/0=500.00,500.00", "10/1/0=70.00,70.00"}));
    // Clearing brings the row back to its empty loaded state, so it no longer counts as changed
    // and the next save writes two rows, not three.
    pages[0].BROWSERHAPUS(find(pages[0], "1.1100"));
    std::vector<std::string> shown;  // what the save tells its progress window, row by row
    res = OBSAVE(nullptr, pages, 30, [&](const std::string& division, const std::string& row, size_t done, size_t total) {
        shown.push_back(division + "|" + row + "|" + std::to_string(done) + "/" + std::to_string(total));
    });
    ASSERT_TRUE(res.ok) << res.message;
    EXPECT_EQ(res.written, 2u);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].substr(shown[1].size() - 4), "|2/2");
    // The existing row is rewritten in its place, a debit of 500 becoming a credit of 40, stored
    // as -40. The sub ledger row is new and comes last.
    EXPECT_EQ(stored(), (std::vector<std::string>{"10/0/0=-40.00,-40.00", "10/1/0=70.00,70.00",
                                                  "20/1/701=-9.00,-9.00"}));
    EXPECT_TRUE(area("G_PERSAL").lockList().empty());
    EXPECT_FALSE(area("G_PERSAL").fileLocked());
    // saved again unchanged: nothing written
    EXPECT_EQ(OBSAVE(nullptr, pages).written, 0u);
    // cleared: stored as 0 and 0, loads back as an empty row
    pages[0].BROWSERHAPUS(find(pages[0], "1.1000"));
    // A cleared balance keeps its row with zeros; it is not deleted.
    ASSERT_TRUE(OBSAVE(nullptr, pages).ok);
    EXPECT_EQ(stored()[0], "10/0/0=0.00,0.00");
}

TEST_F(OpeningBalancesTest, RowChangedOrAddedElsewhereIsReportedAndNothingWritten) {
    const uint32_t kas = balance(10, 0, 0, 500, 500);
    auto pages = load();
    pages[0].STORE(find(pages[0], "1.1000"), OBCOL::DEBET, Decimal(600));
    pages[0].STORE(find(pages[0], "S0001"), OBCOL::KREDIT, Decimal(5));
    pages[0].STORE(find(pages[0], "1.1200"), OBCOL::DEBET, Decimal(1));
    pages[0].STORE(find(pages[0], "1.1200"), OBCOL::KURS_DEB, Decimal(100));
    // another workstation changes the cash balance and adds the sub ledger's row
    {
        // A separate WorkAreas opens the same file a second time, so its locks and writes act like
        // those of another station. The block ends before the save, leaving no lock behind to
        // cause the refusal.
        WorkAreas other;
        WorkArea& o = other.open(folder() + "/G_PERSAL.DU2", "OTHER", {OpenMode::Shared, false});
        o.goTo(kas);
        ASSERT_TRUE(o.lockRecord());
        o.putDecimal(o.fieldPos("SAL_AWAL"), Decimal(510));
        o.commit();
        o.unlockAll();
    }
    // Added after the page was loaded, when S0001 had no row. The save has to notice it, or the
    // sub ledger would end up with two balances.
    balance(20, 0, 700, -1, -1);
    const std::vector<std::string> before = stored();
    LANGUAGESET(2);
    const OBSAVERESULT res = OBSAVE(nullptr, pages);
    EXPECT_FALSE(res.ok);
    EXPECT_NE(res.message.find("\r\nPT Contoh: 1.1000 KAS"), std::string::npos) << res.message;
    EXPECT_NE(res.message.find("\r\nPT Contoh: S0001 PEMASOK A"), std::string::npos) << res.message;
    // The yen edit conflicts with nothing, so it is not named, yet it stays unwritten too: the
    // save is all or nothing.
    EXPECT_EQ(res.message.find("1.1200"), std::string::npos);
    EXPECT_EQ(stored(), before);
}

TEST_F(OpeningBalancesTest, FileLockHeldElsewhereRefuses) {
    auto pages = load();
    pages[0].STORE(find(pages[0], "1.1000"), OBCOL::DEBET, Decimal(1));
    WorkAreas other;
    WorkArea& o = other.open(folder() + "/G_PERSAL.DU2", "OTHER", {OpenMode::Shared, false});
    // The locked row belongs to division 1 and the edit to division 0. The save is refused all the
    // same, since a record lock held elsewhere is enough to deny it the lock on the file.
    balance(10, 1, 0, 1, 1);
    o.goTo(1);
    ASSERT_TRUE(o.lockRecord());
    const OBSAVERESULT res = OBSAVE(nullptr, pages, 2);
    EXPECT_FALSE(res.ok);
    EXPECT_FALSE(res.message.empty());
    EXPECT_EQ(stored().size(), 1u);
}

// ---------------------------------------------------------------------------
// Two workstations saving the same new balance at once

// The second workstation: loads the company page, types a cash debit of 700, waits
// for the word and saves; writes its result into a file.
TEST(ChartChild, SaveOpeningBalance) {
    // In an ordinary run of the suite the role is not set and the test skips itself; only the test
    // below starts it with the folder.
    const char* dir = childproc::role("KV_CHART_OB_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    // Retries go on without waiting.
    dbaccess::set_retry_pause([](uint32_t) {});
    WorkAreas::global().setDeletedHidden(true);
    auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
    k->ALISTDIVISI = {{"PT Contoh", 0}};
    dbkontro_install(std::move(k));
    for (const char* t : {"G_PERKIR", "G_SUBLED", "G_PERSAL", "G_MAUANG"})
        ASSERT_NE(kvset::open(native + "/" + t + ".DU2", t, true, false), nullptr);
    std::vector<OBPAGE> pages;
    pages.emplace_back(0, 2);
    OBLOAD(pages, "G_PERKIR", "G_SUBLED");
    // Row 0 is the cash account, since the header is not listed.
    pages[0].STORE(0, OBCOL::DEBET, Decimal(700));
    // Signalled only after loading and typing, so this page is certain to predate the first
    // station's save.
    childproc::touch(native + "/loaded");
    ASSERT_TRUE(childproc::wait_for_file(native + "/go"));
    const OBSAVERESULT res = OBSAVE(nullptr, pages);
    // The temporary stream is closed at the end of the statement, so the result is complete on
    // disk before the process exits.
    std::ofstream(native + "/result") << (res.ok ? "saved" : "refused");
    WorkAreas::global().closeAll();
    dbkontro_install(nullptr);
}

TEST_F(OpeningBalancesTest, TwoWorkstationsAddingTheSameBalance) {
    auto pages = load();
    pages[0].STORE(find(pages[0], "1.1000"), OBCOL::DEBET, Decimal(500));
    const std::string native = folder();
    const pid_t child = childproc::spawn("ChartChild.SaveOpeningBalance", {{"KV_CHART_OB_DIR", native}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(native + "/loaded"));
    // this workstation saves first; the other loaded before and saves after
    ASSERT_TRUE(OBSAVE(nullptr, pages).ok);
    childproc::touch(native + "/go");
    // Exit code 0 shows only that the child's own checks held; a refused save is no failure there,
    // so the outcome is read from the file.
    EXPECT_EQ(childproc::wait(child), 0);
    std::string result;
    std::ifstream(native + "/result") >> result;
    EXPECT_EQ(result, "refused");
    EXPECT_EQ(stored(), (std::vector<std::string>{"10/0/0=500.00,500.00"}));  // one row, ours
    // this workstation's later change of the row it saved still goes through
    pages[0].STORE(find(pages[0], "1.1000"), OBCOL::DEBET, Decimal(550));
    // Works only if the first save also refreshed the values the page compares against: 500 is now
    // its known state, not a change made elsewhere.
    ASSERT_TRUE(OBSAVE(nullptr, pages).ok);
    EXPECT_EQ(stored(), (std::vector<std::string>{"10/0/0=550.00,550.00"}));
}

}  // namespace
