// The ledger computation on a small set of journals written into the demo data set:
// the opening from the year openings and the lines before the range, the first and
// last rows against opening and closing, divisions, sub-ledger blocks, the centre
// ledger, visibility without right 28, the book-year start, lines of deleted
// journals, the system journals of the active month, cancel and the input checks.

#include "db/settings/currency_lookup.h"
#include "ledger_fixture.h"
#include "platform/runtime/text_case.h"

namespace {

using LedgerComputeTest = LedgerBooksTest;

TEST_F(LedgerComputeTest, InputChecks) {
    struct Case {
        int fromDay, toDay;
        double account, centre;
        int problem;
        const char* message;
    };
    const Case cases[] = {
        {1, 31, kA, 0, 0, ""},
        {20, 10, kA, 0, 1, "Pengisian Tanggal Salah !"},
        {0, 31, kA, 0, 1, "Pengisian Tanggal Salah !"},
        {1, 31, 0, 0, 2, "Silahkan pilih salah satu perkiraan / profit cost centre !"},
        {1, 31, 0, 3, 0, ""},
    };
    for (const Case& c : cases) {
        LEDGERQUERY q = query(c.account, c.fromDay ? c.fromDay : 1, c.toDay);
        if (c.fromDay == 0) q.from = Date();
        q.pcoctr = static_cast<uint32_t>(c.centre);
        std::string message;
        EXPECT_EQ(LEDGERPROBLEM(q, &message), c.problem);
        EXPECT_EQ(message, c.message);
        if (c.problem) {
            const LEDGERRESULT r = LEDGERCOMPUTE(q);
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.rows.empty());
        }
    }
}

TEST_F(LedgerComputeTest, OpeningRowsAndClosingOfAnAccount) {
    // All divisions: openings 1,500, before the range +200 -50 (the journal of the
    // last book year and the deleted journal count nowhere).
    LEDGERRESULT r = LEDGERCOMPUTE(query(kA));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.opening, D(1650));
    EXPECT_EQ(r.opening3, D(1650));
    EXPECT_EQ(numbers(r), "J4,J5,J6,J9");
    invariants(r, true);
    EXPECT_EQ(r.rows.front().saldo, D(1750));
    // The foreign line shows its own amount and currency; the base account sums its
    // base amount.
    EXPECT_EQ(r.rows.back().debet, D(10));
    EXPECT_EQ(r.rows.back().debet3, D(150));
    EXPECT_EQ(r.rows.back().mauangId, 2);
    // Each row's rate comes from its own amount pair, a debit's or a credit's.
    const rt::Decimal foreignRate = RET_KURSEX(RETURN_DBMAUANG(2), D(10), D(150));
    EXPECT_FALSE(foreignRate.is_zero());
    EXPECT_EQ(r.rows.back().kurs, foreignRate);
    EXPECT_EQ(r.rows[1].no, "J5");  // a credit of the base currency
    EXPECT_EQ(r.rows[1].kurs, D(1));
    EXPECT_EQ(r.totalDebit, D(260));
    EXPECT_EQ(r.closing(), D(1880));
    EXPECT_GT(r.rows[0].recJurnal, 0u);
    EXPECT_GT(r.rows[0].recJurnex, 0u);
    EXPECT_EQ(r.rows[0].catatan, "Catatan J4");

    // One division: its opening 1,000 + 200 - 50 = 1,150; the other division's
    // journal is left out.
    LEDGERQUERY q = query(kA);
    q.allDivisions = false;
    q.divisi = 1;
    r = LEDGERCOMPUTE(q);
    EXPECT_EQ(r.opening, D(1150));
    EXPECT_EQ(numbers(r), "J4,J6,J9");
    invariants(r, true);

    // A range before the active month's journals and after: the lines of later
    // dates are passed over.
    q = query(kA);
    q.from = Date::fromYmd(2024, 2, 1);
    q.to = Date::fromYmd(2024, 2, 29);
    r = LEDGERCOMPUTE(q);
    EXPECT_EQ(r.opening, D(1500));
    EXPECT_EQ(numbers(r), "J2,J3");
    EXPECT_EQ(r.closing(), D(1650));
}

TEST_F(LedgerComputeTest, OtherUsersJournalsLeftOutWithoutRight28) {
    LEDGERQUERY q = query(kA, 1, 31);
    q.seeAll = false;
    q.user = 1;
    LEDGERRESULT r = LEDGERCOMPUTE(q);
    EXPECT_EQ(numbers(r), "J4,J5,J9");
    invariants(r, true);
    // Before the range too: from the 6th, the other user's J6 is not in the opening.
    q.from = Date::fromYmd(2024, 3, 6);
    r = LEDGERCOMPUTE(q);
    EXPECT_EQ(r.opening, D(1650 + 100 - 30));
    q.seeAll = true;
    r = LEDGERCOMPUTE(q);
    EXPECT_EQ(r.opening, D(1650 + 100 - 30 + 10));
}

TEST_F(LedgerComputeTest, SubLedgerBlocksShareOneRunningBalanceFromTheWholeOpening) {
    LEDGERQUERY q = query(kB);
    q.accountSubledgers = true;
    LEDGERRESULT r = LEDGERCOMPUTE(q);
    // Openings 140, before the range +5 (sub 11) -3 (sub 12). Rows block by block:
    // sub 11 (J7B) before sub 12 (J3C) although J3C is older.
    EXPECT_EQ(r.opening, D(142));
    EXPECT_EQ(numbers(r), "J7B,J3C");
    EXPECT_EQ(r.rows[0].saldo, D(149));
    EXPECT_EQ(r.rows[1].saldo, D(151));
    invariants(r, true);
    // One sub ledger: only its opening and lines.
    q.subledger = 12;
    r = LEDGERCOMPUTE(q);
    EXPECT_EQ(r.opening, D(37));
    EXPECT_EQ(numbers(r), "J3C");
    EXPECT_EQ(r.rows[0].saldo, D(39));
    // A sub ledger left in the field of an account without sub ledgers is ignored.
    q.accountSubledgers = false;
    q.account = static_cast<uint32_t>(kA);
    EXPECT_EQ(numbers(LEDGERCOMPUTE(q)), "J4,J5,J6,J9");
}

TEST_F(LedgerComputeTest, CentreLedgerAndTheCentreFilter) {
    LEDGERQUERY q = query(0);
    q.pcoctr = 3;
    LEDGERRESULT r = LEDGERCOMPUTE(q);
    // Every account's lines of the centre in date order, no opening, J2 before the
    // range ignored.
    EXPECT_EQ(r.opening, D(0));
    EXPECT_EQ(numbers(r), "J4,J6C");
    EXPECT_EQ(r.rows[0].saldo, D(100));
    EXPECT_EQ(r.rows[1].saldo, D(96));
    // Lines of accounts the user may not use are left out.
    q.allowedAccounts = {static_cast<long long>(kA)};
    EXPECT_EQ(numbers(LEDGERCOMPUTE(q)), "J4");
    // An account that does not take centres ignores a centre left in the field; one
    // that does is filtered by it.
    q = query(kA);
    q.pcoctr = 3;
    EXPECT_EQ(numbers(LEDGERCOMPUTE(q)), "J4,J5,J6,J9");
    q.accountProfitCost = true;
    EXPECT_EQ(numbers(LEDGERCOMPUTE(q)), "J4");
    // Without centres in the data set the field does not count.
    q.profitCostCentres = false;
    EXPECT_EQ(numbers(LEDGERCOMPUTE(q)), "J4,J5,J6,J9");
}

TEST_F(LedgerComputeTest, SystemJournalsOfTheActiveMonthComeLastAndFeedTheOpening) {
    int calls = 0;
    LEDGERSETSYSTEMJOURNALS([&](const Date& to) {
        ++calls;
        EXPECT_EQ(to, Date::fromYmd(2024, 3, 31));
        std::vector<LEDGERGENLINE> v(3);
        v[0].jurnalId = 1;
        v[0].tanggal = Date::fromYmd(2024, 3, 10);
        v[0].no = "SYS-REK";
        v[0].perkirId = static_cast<uint32_t>(kA);
        v[0].divisiId = 1;
        v[0].nilai = v[0].nilai3 = D(20);
        v[1] = v[0];
        v[1].no = "SYS-STK";
        v[1].tanggal = Date::fromYmd(2024, 3, 31);
        v[1].debet = false;
        v[1].nilai = v[1].nilai3 = D(5);
        v[2] = v[0];
        v[2].perkirId = static_cast<uint32_t>(kC);  // another account
        return v;
    });
    LEDGERQUERY q = query(kA, 15, 31);
    LEDGERRESULT r = LEDGERCOMPUTE(q);
    EXPECT_EQ(calls, 1);
    // Stored before the 15th: 1,650 + 100 - 30 + 10; the generated line of the 10th
    // joins the opening, so the stored rows' balances start from it too.
    EXPECT_EQ(r.opening, D(1730 + 20));
    EXPECT_EQ(numbers(r), "J9,SYS-STK");
    invariants(r, true);
    const LEDGERROW& g = r.rows.back();
    EXPECT_TRUE(g.generated());
    EXPECT_EQ(g.recJurnex, 0u);
    EXPECT_EQ(g.inputOleh, -1);
    EXPECT_FALSE(g.marked);
    EXPECT_EQ(g.saldo, D(1750 + 150 - 5));
    // A range that ends before the active month builds nothing.
    q.from = Date::fromYmd(2024, 2, 1);
    q.to = Date::fromYmd(2024, 2, 29);
    LEDGERCOMPUTE(q);
    EXPECT_EQ(calls, 1);
}

TEST_F(LedgerComputeTest, CancelKeepsThePartialResult) {
    int calls = 0;
    bool generated = false;
    LEDGERSETSYSTEMJOURNALS([&](const Date&) {
        generated = true;
        LEDGERGENLINE g;
        g.perkirId = static_cast<uint32_t>(kA);
        g.tanggal = Date::fromYmd(2024, 3, 10);
        g.nilai = g.nilai3 = D(1);
        return std::vector<LEDGERGENLINE>{g};
    });
    // Lines of A in order: J0, J2, J3, J4, J5, J8, J6, J9, J10; stop at the fifth.
    const LEDGERRESULT r = LEDGERCOMPUTE(query(kA), [&](uint64_t) { return ++calls < 5; }, 0);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(numbers(r), "J4");
    EXPECT_EQ(r.opening, D(1650));
    EXPECT_EQ(r.rows[0].saldo, D(1750));
    // The builders still run, but their lines are not scanned.
    EXPECT_TRUE(generated);
    EXPECT_EQ(r.closing(), D(1750));
}

// The period layer's own builders: a recurring template due on the 10th.
TEST_F(LedgerComputeTest, RecurringJournalOfThePeriodBuilders) {
    DBKONTRO& k = DBKONTROGET();
    k.WAKTIFBULAN = 3;
    k.WAKTIFTAHUN = 2024;
    WorkArea& t = kvset::need("G_JURREK");
    t.append();
    t.fieldPut("ID", 77.0);
    t.fieldPut("DIVISI_ID", 1.0);
    t.fieldPut("NO", std::string("JR-01"));
    t.fieldPut("TANGGAL", 10.0);
    t.fieldPut("JUDUL", std::string("Sewa"));
    t.fieldPut("CATATAN", std::string("Sewa bulanan"));
    t.fieldPut("AUTO_JURN", true);
    t.fieldPut("AUTO_JURN2", 1.0);
    t.fieldPut("AUTO_JURN3", 12.0);
    t.commit();
    t.unlockAll();
    WorkArea& x = kvset::need("G_JURREX");
    for (const auto& [account, debit] : {std::pair{kA, true}, std::pair{kC, false}}) {
        x.append();
        x.fieldPut("JURREK_ID", 77.0);
        x.fieldPut("PERKIR_ID", account);
        x.fieldPut("DEBET", debit);
        x.fieldPut("MAUANG_ID", 1.0);
        x.fieldPut("NILAI", 40.0);
        x.fieldPut("NILAI_3", 40.0);
        x.fieldPut("CATATAN", std::string("Baris sewa"));
        x.commit();
        x.unlockAll();
    }
    LEDGERSETSYSTEMJOURNALS(&LEDGERPERIODSYSTEMJOURNALS);
    LEDGERRESULT r = LEDGERCOMPUTE(query(kA));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(numbers(r), "J4,J5,J6,J9,JR-01#03");
    const LEDGERROW& g = r.rows.back();
    EXPECT_TRUE(g.generated());
    EXPECT_EQ(g.tanggal, Date::fromYmd(2024, 3, 10));
    EXPECT_EQ(g.debet, D(40));
    EXPECT_EQ(g.catatan2, "Baris sewa");
    invariants(r, true);
    // From the 15th it is part of the opening.
    r = LEDGERCOMPUTE(query(kA, 15, 31));
    EXPECT_EQ(numbers(r), "J9");
    EXPECT_EQ(r.opening, D(1730 + 40));
}

// Every field of two ledgers.
void lc_expect_same_ledger(const LEDGERRESULT& a, const LEDGERRESULT& b, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(a.ok, b.ok);
    EXPECT_EQ(a.error, b.error);
    EXPECT_EQ(a.visited, b.visited);
    EXPECT_EQ(a.opening, b.opening);
    EXPECT_EQ(a.opening3, b.opening3);
    EXPECT_EQ(a.totalDebit, b.totalDebit);
    EXPECT_EQ(a.totalDebit3, b.totalDebit3);
    EXPECT_EQ(a.totalCredit, b.totalCredit);
    EXPECT_EQ(a.totalCredit3, b.totalCredit3);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (size_t i = 0; i < a.rows.size(); ++i) {
        const LEDGERROW& x = a.rows[i];
        const LEDGERROW& y = b.rows[i];
        SCOPED_TRACE(x.no);
        EXPECT_EQ(x.recJurnal, y.recJurnal);
        EXPECT_EQ(x.recJurnex, y.recJurnex);
        EXPECT_EQ(x.divisiId, y.divisiId);
        EXPECT_EQ(x.jurnalId, y.jurnalId);
        EXPECT_EQ(x.tanggal, y.tanggal);
        EXPECT_EQ(x.no, y.no);
        EXPECT_EQ(x.catatan, y.catatan);
        EXPECT_EQ(x.catatan2, y.catatan2);
        EXPECT_EQ(x.perkirId, y.perkirId);
        EXPECT_EQ(x.subledId, y.subledId);
        EXPECT_EQ(x.pcoctrId, y.pcoctrId);
        EXPECT_EQ(x.mauangId, y.mauangId);
        EXPECT_EQ(x.debet, y.debet);
        EXPECT_EQ(x.debet3, y.debet3);
        EXPECT_EQ(x.kredit, y.kredit);
        EXPECT_EQ(x.kredit3, y.kredit3);
        EXPECT_EQ(x.saldo, y.saldo);
        EXPECT_EQ(x.saldo3, y.saldo3);
        EXPECT_EQ(x.kurs, y.kurs);
        EXPECT_EQ(x.marked, y.marked);
        EXPECT_EQ(x.inputOleh, y.inputOleh);
        EXPECT_EQ(x.ubahOleh, y.ubahOleh);
        // A generated line carries the clock of its own run as its entry stamp: two runs
        // a second (or a midnight) apart differ there and nowhere else.
        if (x.inputOleh == -1) {
            EXPECT_FALSE(x.tglInput.empty());
            EXPECT_FALSE(y.tglInput.empty());
            EXPECT_EQ(x.jamInput.size(), 8u) << x.jamInput;
            EXPECT_EQ(y.jamInput.size(), 8u) << y.jamInput;
        } else {
            EXPECT_EQ(x.tglInput, y.tglInput);
            EXPECT_EQ(x.jamInput, y.jamInput);
        }
        EXPECT_EQ(x.tglUbah, y.tglUbah);
        EXPECT_EQ(x.jamUbah, y.jamUbah);
        EXPECT_EQ(x.perkirKd, y.perkirKd);
        EXPECT_EQ(x.subledKd, y.subledKd);
        EXPECT_EQ(x.pcoctrKd, y.pcoctrKd);
    }
}

class LedgerHeaderLookupTest : public LedgerBooksTest {
protected:
    void TearDown() override {
        LEDGERSETHEADERLOOKUP(LEDGERHEADERLOOKUP::AUTOMATIC);
        LedgerBooksTest::TearDown();
    }
    LEDGERRESULT run(LEDGERHEADERLOOKUP how, const LEDGERQUERY& q, const LEDGERPROGRESS& progress = {}) {
        LEDGERSETHEADERLOOKUP(how);
        return LEDGERCOMPUTE(q, progress, 0);
    }
    // Deletes or restores a journal's header the way a deletion marks it.
    void markHeaderDeleted(const std::string& no, bool deleted) {
        WorkArea& h = kvset::need("G_JURNAL");
        for (uint32_t r = 1; r <= h.lastRec(); ++r) {
            h.goTo(r);
            if (rt::rtrim(h.getString(h.fieldPos("NO"))) != no || h.deleted()) continue;
            ASSERT_TRUE(h.lockRecord());
            h.fieldPut("TGL_HAPUS", deleted ? Date::fromYmd(2024, 3, 25) : Date());
            h.commit();
            h.unlockAll();
        }
    }
};

// The headers found through the map of the "ID" tag are the ones the seeks find:
// divisions, sub ledgers, centres, visibility, generated lines, headers marked deleted
// or gone from the table (one written again under its ID), lines outside the range.
TEST_F(LedgerHeaderLookupTest, MapAndSeeksGiveTheSameLedger) {
    WorkAreas::global().setDeletedHidden(true);
    journal(Date::fromYmd(2024, 3, 12), "J11", 1, 1, {{kA, true, 70}, {kB, false, 70, 11, 3}});
    const double rewritten = lastId_;
    journal(Date::fromYmd(2024, 3, 14), "J12", 2, 1, {{kA, false, 8}, {kC, true, 8, 0, 3}});
    WorkArea& h = kvset::need("G_JURNAL");
    for (uint32_t r = h.lastRec(); r >= 1; --r) {  // both headers' records deleted
        h.goTo(r);
        if (h.getNumber(h.fieldPos("ID")) < rewritten) break;
        ASSERT_TRUE(h.lockRecord());
        h.deleteRecord();
        h.commit();
        h.unlockAll();
    }
    h.append();  // J11's header again, as another day and division
    h.fieldPut("ID", rewritten);
    h.fieldPut("DIVISI_ID", 2.0);
    h.fieldPut("NO", std::string("J11R"));
    h.fieldPut("TANGGAL", Date::fromYmd(2024, 3, 13));
    h.fieldPut("INPUT_OLEH", 1.0);
    h.fieldPut("UBAH_OLEH", 2.0);
    h.fieldPut("DBF_VLD", std::string(DBF_VLD_MARK));
    h.commit();
    h.unlockAll();
    LEDGERSETSYSTEMJOURNALS([](const Date&) {
        std::vector<LEDGERGENLINE> v(2);
        v[0].jurnalId = 1;
        v[0].divisiId = 1;
        v[0].tanggal = Date::fromYmd(2024, 3, 9);
        v[0].no = "SYS-1";
        v[0].perkirId = static_cast<uint32_t>(kA);
        v[0].nilai = v[0].nilai3 = D(3);
        v[1] = v[0];
        v[1].no = "SYS-2";
        v[1].perkirId = static_cast<uint32_t>(kB);
        v[1].subledId = 11;
        v[1].pcoctrId = 3;
        return v;
    });
    struct Case {
        double account, centre;
        int division;  // 0 all
        uint32_t sub;
        bool seeAll;
        int fromDay, toDay;
        const char* numbers;  // with the map
    };
    const Case cases[] = {
        {kA, 0, 0, 0, true, 1, 31, "J4,J5,J6,J11R,J9,SYS-1"},  // J11 listed by its line's day
        {kA, 0, 1, 0, true, 1, 31, "J4,J6,J9,SYS-1"},
        {kA, 0, 2, 0, true, 1, 31, "J5,J11R"},
        {kA, 0, 0, 0, false, 5, 15, "SYS-1"},  // J11R changed last by user 2
        {kA, 0, 0, 0, true, 13, 13, "J11R"},
        {kB, 0, 0, 0, true, 1, 31, "J7B,J11R,J3C,SYS-2"},
        {kB, 0, 0, 11, true, 1, 31, "J7B,J11R,SYS-2"},
        {kB, 3, 0, 0, true, 1, 31, "J11R,SYS-2"},
        {0, 3, 0, 0, true, 1, 31, "J4,J6C,J11R,SYS-2"},
    };
    for (const Case& c : cases) {
        LEDGERQUERY q = query(c.account, c.fromDay, c.toDay);
        q.pcoctr = static_cast<uint32_t>(c.centre);
        q.accountSubledgers = c.account == kB;
        q.subledger = c.sub;
        q.accountProfitCost = c.centre > 0;
        q.allDivisions = c.division == 0;
        q.divisi = c.division;
        q.seeAll = c.seeAll;
        q.user = 1;
        q.lookupNames = true;
        const std::string what = std::to_string(int(c.account)) + "/" + std::to_string(int(c.centre)) + "/" +
                                 std::to_string(c.division) + "/" + std::to_string(c.sub);
        const LEDGERRESULT bySeek = run(LEDGERHEADERLOOKUP::SEEK, q);
        const LEDGERRESULT byMap = run(LEDGERHEADERLOOKUP::MAP, q);
        const LEDGERRESULT chosen = run(LEDGERHEADERLOOKUP::AUTOMATIC, q);
        ASSERT_TRUE(byMap.ok) << byMap.error;
        EXPECT_EQ(numbers(byMap), c.numbers) << what;
        lc_expect_same_ledger(bySeek, byMap, what + " seek/map");
        lc_expect_same_ledger(bySeek, chosen, what + " seek/automatic");
        invariants(byMap, c.account == kA);
    }
}

// Another workstation deletes a journal while the ledger runs: once the ledger takes
// the index again its line is left out, through the map as through the seeks (the map
// read before the deletion is not trusted after it).
TEST_F(LedgerHeaderLookupTest, JournalDeletedDuringTheRunIsLeftOutEitherWay) {
    for (const LEDGERHEADERLOOKUP how : {LEDGERHEADERLOOKUP::SEEK, LEDGERHEADERLOOKUP::MAP}) {
        int calls = 0;
        const LEDGERRESULT r = run(how, query(kA), [&](uint64_t) {
            if (++calls == 2) markHeaderDeleted("J9", true);  // at J2, long before J9
            return true;
        });
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(numbers(r), "J4,J5,J6") << int(how);
        invariants(r, true);
        markHeaderDeleted("J9", false);
        EXPECT_EQ(numbers(run(how, query(kA))), "J4,J5,J6,J9") << int(how);
    }
}

// The map of the "ID" tag kept with a window's cursors serves the next run only while
// the index stays as it was: a header marked deleted, then restored, between runs.
TEST_F(LedgerHeaderLookupTest, KeptMapFollowsTheIndexBetweenRuns) {
    LEDGERSETHEADERLOOKUP(LEDGERHEADERLOOKUP::MAP);
    LEDGERCURSORS cursors;
    EXPECT_EQ(numbers(LEDGERCOMPUTE(query(kA), {}, 0, &cursors)), "J4,J5,J6,J9");
    markHeaderDeleted("J9", true);
    EXPECT_EQ(numbers(LEDGERCOMPUTE(query(kA), {}, 0, &cursors)), "J4,J5,J6");
    markHeaderDeleted("J9", false);
    EXPECT_EQ(numbers(LEDGERCOMPUTE(query(kA), {}, 0, &cursors)), "J4,J5,J6,J9");
}

// A book long enough for the run to share its lines and rows out among threads: 3,000
// journals over February to April in two divisions by two users, some headers marked
// deleted, some line records deleted, long and short notes, a sub ledger account and a
// centre. Every query gives the same ledger with one thread as with four, its headers
// sought first (automatic) or looked up in the map from the first line.
class LedgerThreadsTest : public LedgerHeaderLookupTest {
protected:
    void TearDown() override {
        LEDGERSETTHREADS(0);
        LedgerHeaderLookupTest::TearDown();
    }
    void longBook() {
        WorkArea& h = kvset::need("G_JURNAL");
        WorkArea& l = kvset::need("G_JURNEX");
        const std::string longNote(1200, 'x');
        for (int i = 0; i < 3000; ++i) {
            const double id = ++lastId_;
            const Date d = Date::fromYmd(2024, 2, 1) + i % 70;
            const std::string no = "L" + std::to_string(10000 + i);
            h.append();
            h.fieldPut("ID", id);
            h.fieldPut("DIVISI_ID", i % 3 == 0 ? 2.0 : 1.0);
            h.fieldPut("NO", no);
            h.fieldPut("TANGGAL", d);
            h.fieldPut("CATATAN", "Catatan " + no + (i % 11 == 0 ? " " + longNote + "." : std::string()));
            h.fieldPut("INPUT_OLEH", i % 5 == 0 ? 2.0 : 1.0);
            if (i % 7 == 0) h.fieldPut("UBAH_OLEH", 2.0);
            h.fieldPut("DBF_VLD", std::string(DBF_VLD_MARK));
            if (i % 97 == 0) h.fieldPut("TGL_HAPUS", d);
            const Ln lines[] = {{kA, i % 2 == 0, 100.0 + i, 0, i % 4 == 0 ? 3.0 : 0.0},
                                {kB, i % 2 != 0, 40.0 + i, 11.0 + i % 2, i % 6 == 0 ? 3.0 : 0.0},
                                {kC, i % 2 != 0, 60.0, 0, 3}};
            for (const Ln& x : lines) {
                l.append();
                l.fieldPut("JURNAL_ID", id);
                l.fieldPut("PERKIR_ID", x.account);
                l.fieldPut("SUBLED_ID", x.sub);
                l.fieldPut("PCOCTR_ID", x.centre);
                l.fieldPut("MAUANG_ID", i % 9 == 0 ? 2.0 : 1.0);
                l.fieldPut("DEBET", x.debit);
                l.fieldPut("NILAI", x.nilai);
                l.fieldPut("NILAI_3", i % 9 == 0 ? x.nilai * 150 : x.nilai);
                if (x.account == kA && i % 13 == 0) l.fieldPut("CATATAN", "Baris " + no);
                if (i % 17 == 0) l.fieldPut("MARKED", true);
                l.fieldPut("JURN_NO", no);
                l.fieldPut("JURN_TGL", d);
                l.fieldPut("DBF_VLD", std::string(DBF_VLD_MARK));
                if (x.account == kA && i % 89 == 0) l.deleteRecord();
            }
            if (i % 500 == 499) {
                h.commit();
                l.commit();
                h.unlockAll();
                l.unlockAll();
            }
        }
        h.commit();
        l.commit();
        h.unlockAll();
        l.unlockAll();
    }
};

TEST_F(LedgerThreadsTest, OneThreadOrFourGiveTheSameLedger) {
    WorkAreas::global().setDeletedHidden(true);
    longBook();
    struct Case {
        double account, centre;
        int division;  // 0 all
        uint32_t sub;
        bool seeAll;
        size_t leastRows;
        uint16_t currency = 1;  // of the account
        Date from = Date::fromYmd(2024, 3, 1), to = Date::fromYmd(2024, 3, 31);
    };
    const Case cases[] = {
        {kA, 0, 0, 0, true, 1200},
        {kA, 0, 2, 0, true, 350},
        {kA, 0, 0, 0, false, 400},
        {kB, 0, 0, 0, true, 1200},
        {kB, 0, 0, 12, true, 600},
        {kB, 3, 0, 0, true, 200},
        {0, 3, 0, 0, true, 1500},
        // An account in another currency (its own amounts summed), and a range whose
        // last piece of lines holds lines before it, lines in it and the end.
        {kB, 0, 0, 0, true, 1200, 2},
        {kA, 0, 0, 0, true, 50, 1, Date::fromYmd(2024, 4, 9), Date::fromYmd(2024, 4, 30)},
    };
    for (const Case& c : cases) {
        LEDGERQUERY q = query(c.account, 1, 31);
        q.from = c.from;
        q.to = c.to;
        q.accountCurrency = c.currency;
        q.pcoctr = static_cast<uint32_t>(c.centre);
        q.accountSubledgers = c.account == kB;
        q.subledger = c.sub;
        q.accountProfitCost = c.centre > 0;
        q.allDivisions = c.division == 0;
        q.divisi = c.division;
        q.seeAll = c.seeAll;
        q.user = 1;
        q.lookupNames = true;
        const std::string what = std::to_string(int(c.account)) + "/" + std::to_string(int(c.centre)) + "/" +
                                 std::to_string(c.division) + "/" + std::to_string(c.sub) + "/" +
                                 std::to_string(c.seeAll) + "/" + std::to_string(c.currency) + "/" + c.from.dtos();
        for (const LEDGERHEADERLOOKUP how : {LEDGERHEADERLOOKUP::AUTOMATIC, LEDGERHEADERLOOKUP::MAP}) {
            LEDGERSETTHREADS(1);
            const LEDGERRESULT one = run(how, q);
            LEDGERSETTHREADS(4);
            const LEDGERRESULT four = run(how, q);
            // The holds let go and taken again between every two pieces of lines.
            int calls = 0;
            const LEDGERRESULT reported = run(how, q, [&](uint64_t) { return ++calls > 0; });
            ASSERT_TRUE(one.ok) << one.error;
            ASSERT_TRUE(four.ok) << four.error;
            EXPECT_GE(one.rows.size(), c.leastRows) << what;
            EXPECT_EQ(one.visited, four.visited) << what;
            lc_expect_same_ledger(one, four, what + " one/four threads " + std::to_string(int(how)));
            EXPECT_GT(calls, 2) << what;
            EXPECT_EQ(one.visited, reported.visited) << what;
            lc_expect_same_ledger(one, reported, what + " four threads, progress " + std::to_string(int(how)));
            // Foreign rows, debits and credits: the rate of the row's own amount pair.
            for (const LEDGERROW& row : four.rows) {
                if (row.mauangId != 2) continue;
                const bool debit = !row.debet.is_zero();
                EXPECT_EQ(row.kurs, RET_KURSEX(RETURN_DBMAUANG(2), debit ? row.debet : row.kredit,
                                               debit ? row.debet3 : row.kredit3))
                    << what << " " << row.no;
            }
            invariants(four, q.accountMode() && q.accountCurrency == 1);
        }
    }
}

}  // namespace
