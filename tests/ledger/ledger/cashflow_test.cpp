// Cash flow: the allocation of a journal's cash lines over its counter lines (exact
// shares, the zero-total case, lines on the same side, transfers), the computation over
// saved journals (opening from stored openings and earlier journals, journals before the
// book year ignored, division filter, other users' journals, system journals, the
// currency refusal, Cancel), the cash and bank accounts offered, and the period text.
#include "../journal/journal_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "ledger/ledger/cashflow_compute.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace {

// Checks the cash-flow code at two levels. The allocation and the period text are pure functions,
// run from tables of cases with hand-worked results. The computation runs through a fixture that
// fills the book with journals and stored openings, builds a request and compares rows, opening
// and closing. Settings, the active user, the language and the system-journal callback are
// process-wide state that the tests change, so their order against saving, building a request and
// computing matters.
rt::Decimal cfd(const char* text) { return *rt::Decimal::parse(text); }

// Leaving out base makes the line one in the base currency, with amount and base equal. line(1,
// true, "10", "150000") is a foreign line: 10 is what gets shared out, 150000 is its weight.
CASHFLOWLINE line(uint32_t account, bool debit, const char* amount, const char* base = nullptr) {
    return {account, debit, cfd(amount), cfd(base ? base : amount)};
}

// Amounts stay text until cfd() parses them, so a failing case compares exact decimals and not
// rounded doubles.
struct Expect {
    uint32_t account;
    const char* debet;
    const char* kredit;
};

TEST(CashFlowAllocation, SharesByTable) {
    struct Case {
        const char* name;
        std::vector<CASHFLOWLINE> chosen, others;
        int decimals;
        std::vector<Expect> expected;
    };
    // A share is the cash amount times the counter line's base over the base total of the opposite
    // side, and the last share takes the rounding rest: 100 over three equal lines gives 33.33,
    // 33.33, 33.34. In the foreign case 10 × 100000 / 150000 gives 6.67 and leaves 3.33. Where a
    // chosen debit of 20 stands beside a credit of 100, only 80 reaches the counter account.
    const Case cases[] = {
        {"money in over two credits", {line(1, true, "100")}, {line(10, false, "60"), line(11, false, "40")}, 2,
         {{10, "60", "0"}, {11, "40", "0"}}},
        {"money out with a chosen debit beside it",
         {line(1, true, "20"), line(2, false, "100")}, {line(12, true, "80")}, 2, {{12, "0", "80"}}},
        {"three-way split adds up exactly", {line(1, true, "100")},
         {line(10, false, "1"), line(11, false, "1"), line(12, false, "1")}, 2,
         {{10, "33.33", "0"}, {11, "33.33", "0"}, {12, "33.34", "0"}}},
        {"no decimals", {line(1, true, "100")},
         {line(10, false, "1"), line(11, false, "1"), line(12, false, "1")}, 0,
         {{10, "33", "0"}, {11, "33", "0"}, {12, "34", "0"}}},
        {"zero base total spreads evenly", {line(1, false, "90")},
         {line(10, true, "0"), line(11, true, "0"), line(12, true, "0")}, 2,
         {{10, "0", "30"}, {11, "0", "30"}, {12, "0", "30"}}},
        {"counter line on the same side gets nothing", {line(1, true, "100")},
         {line(12, true, "50"), line(10, false, "150")}, 2, {{10, "100", "0"}}},
        {"foreign cash weighted by base amounts", {line(1, true, "10", "150000")},
         {line(10, false, "100000"), line(11, false, "50000")}, 2, {{10, "6.67", "0"}, {11, "3.33", "0"}}},
        {"an unchosen cash account as counter", {line(1, false, "250")}, {line(3, true, "250")}, 2,
         {{3, "0", "250"}}},
    };
    for (const Case& c : cases) {
        rt::Decimal debit, credit;
        // The totals cover the whole journal, chosen lines included, and are in base amounts. In
        // the second case debit is 20 + 80 = 100, so account 12 weighs 80 of 100.
        for (const auto* list : {&c.chosen, &c.others})
            for (const CASHFLOWLINE& l : *list) (l.debit ? debit : credit) += l.base;
        std::map<uint32_t, CASHFLOWSHARE> into;
        CASHFLOWALLOCATE(c.chosen, c.others, debit, credit, c.decimals, into);
        // Counted before the lookups below, since operator[] on the map would add missing
        // accounts. The count also catches an account that should have received nothing, such as
        // 12 in the same-side case.
        EXPECT_EQ(into.size(), c.expected.size()) << c.name;
        for (const Expect& e : c.expected) {
            ASSERT_TRUE(into.count(e.account)) << c.name << " " << e.account;
            EXPECT_EQ(into[e.account].debet, cfd(e.debet)) << c.name << " " << e.account;
            EXPECT_EQ(into[e.account].kredit, cfd(e.kredit)) << c.name << " " << e.account;
        }
    }
    // a transfer between chosen accounts adds nothing
    std::map<uint32_t, CASHFLOWSHARE> none;
    // With no counter lines there is nothing to share out to, although both totals are 100.
    CASHFLOWALLOCATE({line(1, true, "100"), line(2, false, "100")}, {}, cfd("100"), cfd("100"), 2, none);
    EXPECT_TRUE(none.empty());
}

TEST(CashFlowPeriod, TextByTable) {
    struct Case {
        Date from, to;
        const char* indonesian;
        const char* english;
    };
    // Whole months are named by month alone, and a range that starts or ends inside a month shows
    // its days. The two February rows pin the last day to the year: the 28th in 2023, the 29th in
    // 2024.
    const Case cases[] = {
        {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), "Maret 2024", "March 2024"},
        {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 4, 30), "Maret 2024 - April 2024", "March 2024 - April 2024"},
        {Date::fromYmd(2024, 3, 5), Date::fromYmd(2024, 3, 20), "05 Mar 2024 - 20 Mar 2024",
         "05 Mar 2024 - 20 Mar 2024"},
        {Date::fromYmd(2023, 2, 1), Date::fromYmd(2023, 2, 28), "Februari 2023", "February 2023"},
        {Date::fromYmd(2024, 2, 1), Date::fromYmd(2024, 2, 29), "Februari 2024", "February 2024"},
    };
    for (const Case& c : cases) {
        LANGUAGESET(1);
        EXPECT_EQ(CASHFLOWPERIODTEXT(c.from, c.to), c.indonesian);
        LANGUAGESET(2);
        EXPECT_EQ(CASHFLOWPERIODTEXT(c.from, c.to), c.english);
    }
    // The language outlives this test, so it is left at Indonesian for whatever runs next in the
    // process.
    LANGUAGESET(1);
}

// Each test calls openMarch() first: it opens the data set and fills cash, a, b and counter, which
// the other helpers and the tests read.
class CashFlowTest : public JournalTest {
protected:
    void openMarch() {
        open();
        // A reference to the live settings, so these assignments take effect at once. March 2024
        // becomes the active month and January the start of the book year.
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        k.ALISTDIVISI = {{"PT Maju", 0}, {"Satu", 1}, {"Dua", 2}};
        useractive_set(1);
        cash = CASHFLOWACCOUNTS("G_PERKIR", {});
        std::vector<CASHFLOWACCOUNT> base;
        // Two accounts of one currency are needed, as a request with mixed currencies is refused.
        // Accounts with sub ledgers are passed over because the journal lines here name none.
        for (const CASHFLOWACCOUNT& a : cash)
            if (a.currency == 1 && !a.subledger) base.push_back(a);
        ASSERT_GE(base.size(), 2u);
        a = base[0];
        b = base[1];
        // counter accounts that are not cash or bank
        for (double id : plain) {
            bool isCash = false;
            // A cash account used as a counter account would blur what is tested: the expected
            // rows belong to accounts outside the cash list.
            for (const CASHFLOWACCOUNT& c : cash) isCash = isCash || c.id == id;
            if (!isCash) counter.push_back(static_cast<uint32_t>(id));
        }
        ASSERT_GE(counter.size(), 2u);
    }
    // The default request covers the whole active month, all divisions and other users' journals;
    // tests narrow the copy they get. The book start and active month are read when this is
    // called, so a change to the settings has to come before it.
    CASHFLOWREQUEST request(std::vector<CASHFLOWACCOUNT> accounts) {
        CASHFLOWREQUEST q;
        q.from = Date::fromYmd(2024, 3, 1);
        q.to = Date::fromYmd(2024, 3, 31);
        q.accounts = std::move(accounts);
        q.user = 1;
        q.bookStart = STARTDATE();
        q.activeFrom = AKTIFBOM();
        q.activeTo = AKTIFEOM();
        return q;
    }
    // Month comes before day here, while draft() takes day before month. A journal that is not
    // saved is reported under its number, since the sums checked later would be wrong without it.
    void journal(const std::string& no, int month, int day, std::vector<LineSpec> lines, double division = 1) {
        JOURNALDRAFT d = draft(no, day, month);
        d.divisi = division;
        ASSERT_EQ(save(d, lines), JOURNALSAVERESULT::SAVED) << no;
    }
    // The pointer goes into r.rows, so it holds only while that result lives unchanged. An account
    // without a row gives nullptr, which tests use to check absence.
    const CASHFLOWROW* rowOf(const CASHFLOWRESULT& r, uint32_t id) {
        for (const CASHFLOWROW& x : r.rows)
            if (x.PERKIR_ID == id) return &x;
        return nullptr;
    }
    // Writes one opening per account and division straight into the table. Both amount fields get
    // the same value because the accounts used are in the base currency.
    void storedOpening(uint32_t account, double division, double amount) {
        ALIASSELECT sel("G_PERSAL");
        ASSERT_TRUE(VOAPPEND(nullptr, false, false));
        VOFIELDPUT("PERKIR_ID", static_cast<double>(account));
        VOFIELDPUT("DIVISI_ID", division);
        VOFIELDPUT("SAL_AWAL", amount);
        VOFIELDPUT("SAL_AWAL_3", amount);
        ASSERT_TRUE(VOCOMMITDB());
        // The appended record is released once committed, so that the computation and later
        // appends do not meet its lock.
        VOUNLOCKDB();
    }

    std::vector<CASHFLOWACCOUNT> cash;
    CASHFLOWACCOUNT a, b;
    std::vector<uint32_t> counter;
};

// Opening is the stored 1000 plus 300 from February, 1300. March brings in 60 + 40 and takes out
// 80, so the closing is 1320.
TEST_F(CashFlowTest, MoneyInAndOutWithOpeningAndRunningBalance) {
    openMarch();
    const double A = a.id, B = b.id, X = counter[0], Y = counter[1];
    storedOpening(a.id, 1, 1000);
    journal("CF-1", 3, 5, {{A, 100, 0}, {X, 0, 60}, {Y, 0, 40}});
    // Both A and B are chosen, so 20 of the 100 only moves between them and 80 is left as money
    // out to Y.
    journal("CF-2", 3, 6, {{Y, 80, 0}, {A, 20, 0}, {B, 0, 100}});
    journal("CF-3", 3, 7, {{A, 100, 0}, {B, 0, 100}});         // transfer: nothing
    journal("CF-0", 2, 10, {{A, 300, 0}, {X, 0, 300}});        // before the range: opening only
    journal("CF-4", 4, 2, {{A, 500, 0}, {X, 0, 500}});         // after the range
    const CASHFLOWRESULT r = CASHFLOWCOMPUTE(request({a, b}));
    ASSERT_EQ(r.status, CASHFLOWSTATUS::DONE);
    // The transfer CF-3 counts as a journal found even though it adds no row.
    EXPECT_EQ(r.found, 3u);
    EXPECT_EQ(r.opening, rt::Decimal(1300));
    ASSERT_EQ(r.rows.size(), 3u);
    EXPECT_EQ(r.rows[0].PERKIR_KD, "-----");
    EXPECT_EQ(r.rows[0].SALDO, rt::Decimal(1300));
    const CASHFLOWROW* x = rowOf(r, counter[0]);
    const CASHFLOWROW* y = rowOf(r, counter[1]);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->DEBET, rt::Decimal(60));
    EXPECT_EQ(y->DEBET, rt::Decimal(40));
    EXPECT_EQ(y->KREDIT, rt::Decimal(80));
    EXPECT_EQ(r.totalDebet, rt::Decimal(100));
    EXPECT_EQ(r.totalKredit, rt::Decimal(80));
    EXPECT_EQ(r.closing, rt::Decimal(1320));
    EXPECT_EQ(r.rows.back().SALDO, r.closing);
    // After the opening row, the rows follow account code order.
    EXPECT_LT(r.rows[1].PERKIR_KD, r.rows[2].PERKIR_KD);
    EXPECT_FALSE(r.restricted);
}

// The January 700 is taken to be inside the stored 1000 already. The opening is 1000 + 50;
// counting it again would give 1750.
TEST_F(CashFlowTest, JournalsBeforeTheBookYearAreInTheStoredOpenings) {
    openMarch();
    const double A = a.id, X = counter[0];
    storedOpening(a.id, 1, 1000);
    journal("OLD", 1, 15, {{A, 700, 0}, {X, 0, 700}});  // before the book year
    journal("FEB", 2, 15, {{A, 50, 0}, {X, 0, 50}});
    // Must precede request(), which copies the book start into the query.
    DBKONTROGET().WSTARTBULAN = 2;  // the book year starts in February
    const CASHFLOWRESULT r = CASHFLOWCOMPUTE(request({a}));
    EXPECT_EQ(r.opening, rt::Decimal(1050));
}

TEST_F(CashFlowTest, DivisionFilterOtherUsersSystemJournalsAndCancel) {
    openMarch();
    const double A = a.id, X = counter[0], Y = counter[1];
    storedOpening(a.id, 1, 1000);
    storedOpening(a.id, 2, 200);
    journal("D1", 3, 5, {{A, 100, 0}, {X, 0, 100}}, 1);
    journal("D2", 3, 6, {{A, 30, 0}, {Y, 0, 30}}, 2);
    journal("D2-FEB", 2, 6, {{A, 5, 0}, {Y, 0, 5}}, 2);
    // The active user at the time of saving becomes the journal's owner, so the user is switched
    // only around this one save.
    useractive_set(2);
    journal("U2", 3, 8, {{A, 0, 45}, {X, 45, 0}}, 1);
    useractive_set(1);

    CASHFLOWREQUEST q = request({a});
    q.allDivisions = false;
    q.division = 2;
    CASHFLOWRESULT r = CASHFLOWCOMPUTE(q);
    // Division 2 alone: its stored 200 plus the 5 of D2-FEB.
    EXPECT_EQ(r.opening, rt::Decimal(205));
    EXPECT_EQ(r.found, 1u);
    ASSERT_TRUE(rowOf(r, counter[1]));
    EXPECT_EQ(rowOf(r, counter[1])->DEBET, rt::Decimal(30));
    EXPECT_EQ(rowOf(r, counter[0]), nullptr);

    // all divisions: every journal and every division's stored opening
    r = CASHFLOWCOMPUTE(request({a}));
    // 1000 + 200 stored, plus 5 from February. The three journals found are D1, D2 and U2.
    EXPECT_EQ(r.opening, rt::Decimal(1205));
    EXPECT_EQ(r.found, 3u);
    EXPECT_EQ(rowOf(r, counter[0])->KREDIT, rt::Decimal(45));

    // without the right to see other users' journals, user 2's journal is left out
    q = request({a});
    q.seeOthers = false;
    r = CASHFLOWCOMPUTE(q);
    EXPECT_TRUE(r.restricted);
    EXPECT_EQ(r.found, 2u);
    // D1 still gives this account a row, so the pointer is valid; only the 45 of U2 is gone.
    EXPECT_TRUE(rowOf(r, counter[0])->KREDIT.is_zero());

    // the active month's system journals, up to the end date, when the range touches it
    CASHFLOWSETSYSTEMJOURNALS([&](const Date& to) {
        std::vector<CASHFLOWSYSJOURNAL> v;
        CASHFLOWSYSJOURNAL j;
        j.division = 1;
        j.date = Date::fromYmd(2024, 3, 31);
        j.lines = {{counter[1], true, rt::Decimal(12), rt::Decimal(12)}, {a.id, false, rt::Decimal(12), rt::Decimal(12)}};
        if (!(to < j.date)) v.push_back(j);
        return v;
    });
    r = CASHFLOWCOMPUTE(request({a}));
    EXPECT_EQ(r.found, 4u);
    EXPECT_EQ(rowOf(r, counter[1])->KREDIT, rt::Decimal(12));
    q = request({a});
    q.from = Date::fromYmd(2024, 2, 1);
    q.to = Date::fromYmd(2024, 2, 29);
    r = CASHFLOWCOMPUTE(q);  // a range before the active month builds none
    EXPECT_EQ(r.found, 1u);
    CASHFLOWSETSYSTEMJOURNALS({});

    // Cancel after the first journal: the rows so far with the opening row first
    q = request({a});
    // Returning true lets the run go on. It stops once one journal has been counted, and the
    // result keeps that one.
    q.progress = [](size_t found, const Date&) { return found < 1; };
    r = CASHFLOWCOMPUTE(q);
    EXPECT_EQ(r.status, CASHFLOWSTATUS::CANCELLED);
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(r.found, 1u);
    ASSERT_FALSE(r.rows.empty());
    EXPECT_EQ(r.rows[0].PERKIR_KD, "-----");
    EXPECT_EQ(r.rows.back().SALDO, r.closing);
}

TEST_F(CashFlowTest, RecurringJournalOfTheActiveMonthFromTheBuilders) {
    openMarch();
    ASSERT_NE(kvset::area("G_JURREK"), nullptr);
    ASSERT_NE(kvset::area("G_JURREX"), nullptr);
    // Appends one record from name and value pairs, then commits and unlocks it, so that the
    // builders read finished records.
    auto add = [](const char* alias, const std::vector<std::pair<const char*, FieldValue>>& fields) {
        ALIASSELECT sel(alias);
        ASSERT_TRUE(VOAPPEND(nullptr, false, false));
        for (const auto& [name, value] : fields) VOFIELDPUT(name, value);
        ASSERT_TRUE(VOCOMMITDB());
        VOUNLOCKDB();
    };
    // an automatic template due on the 10th of every month: rent paid from cash A
    add("G_JURREK", {{"ID", 9001.0}, {"DIVISI_ID", 1.0}, {"NO", std::string("JR-SEWA")}, {"TANGGAL", 10.0},
                     {"JUDUL", std::string("Sewa")}, {"AUTO_JURN", true}, {"AUTO_JURN2", 1.0},
                     {"AUTO_JURN3", 12.0}});
    // Both lines point to the template through JURREK_ID 9001. The counter account is debited and
    // the chosen cash account credited, so 75 shows as money out.
    add("G_JURREX", {{"JURREK_ID", 9001.0}, {"PERKIR_ID", double(counter[0])}, {"DEBET", true}, {"MAUANG_ID", 1.0},
                     {"NILAI", 75.0}, {"NILAI_3", 75.0}});
    add("G_JURREX", {{"JURREK_ID", 9001.0}, {"PERKIR_ID", double(a.id)}, {"DEBET", false}, {"MAUANG_ID", 1.0},
                     {"NILAI", 75.0}, {"NILAI_3", 75.0}});
    // An empty callback brings back the period layer's own builders, which the templates above are
    // meant to feed.
    CASHFLOWSETSYSTEMJOURNALS({});
    CASHFLOWRESULT r = CASHFLOWCOMPUTE(request({a}));
    EXPECT_EQ(r.found, 1u);
    ASSERT_TRUE(rowOf(r, counter[0]));
    EXPECT_EQ(rowOf(r, counter[0])->KREDIT, rt::Decimal(75));
    // a range ending before its day leaves it out
    CASHFLOWREQUEST q = request({a});
    q.to = Date::fromYmd(2024, 3, 9);
    EXPECT_EQ(CASHFLOWCOMPUTE(q).found, 0u);
}

TEST_F(CashFlowTest, RefusalsAndTheAccountsOffered) {
    openMarch();
    // Only the copy in the request changes currency, not the stored account: the refusal goes by
    // the accounts as the request gives them.
    CASHFLOWACCOUNT foreign = b;
    foreign.currency = 2;
    EXPECT_EQ(CASHFLOWCOMPUTE(request({a, foreign})).status, CASHFLOWSTATUS::MIXEDCURRENCY);
    CASHFLOWREQUEST q = request({a});
    q.from = Date::fromYmd(2024, 3, 31);
    q.to = Date::fromYmd(2024, 3, 1);
    EXPECT_EQ(CASHFLOWCOMPUTE(q).status, CASHFLOWSTATUS::BADDATES);
    // An empty start date is refused as well, not read as an open beginning.
    q.from = Date();
    EXPECT_EQ(CASHFLOWCOMPUTE(q).status, CASHFLOWSTATUS::BADDATES);
    // no account chosen: the opening row with 0 alone
    const CASHFLOWRESULT none = CASHFLOWCOMPUTE(request({}));
    EXPECT_EQ(none.status, CASHFLOWSTATUS::DONE);
    EXPECT_EQ(none.currency, 0);
    ASSERT_EQ(none.rows.size(), 1u);
    EXPECT_TRUE(none.rows[0].SALDO.is_zero());
    // the accounts offered: cash and bank in code order, only the permitted ones
    for (size_t i = 1; i < cash.size(); ++i) EXPECT_LT(cash[i - 1].code, cash[i].code);
    // A non-empty list limits the offer to the IDs in it, whereas the empty list in openMarch()
    // means no limit.
    const std::vector<CASHFLOWACCOUNT> permitted = CASHFLOWACCOUNTS("G_PERKIR", {static_cast<long long>(b.id)});
    ASSERT_EQ(permitted.size(), 1u);
    EXPECT_EQ(permitted[0].id, b.id);
}

}  // namespace
