#include "bank_fixture.h"

#include <set>

using namespace bankrec;

namespace {

// The rows of a server as "J<line record>" / "B<item record>".
std::set<std::string> br_ids(const BARRAYSERVER& s) {
    std::set<std::string> out;
    for (uint32_t r = 1; r <= s.LASTREC(); ++r) {
        const BankRow row = row_at(s, r);
        out.insert(row.recJurnex ? "J" + std::to_string(row.recJurnex) : "B" + std::to_string(row.recBanrek));
    }
    return out;
}

rt::Decimal dd(long long v) { return rt::Decimal(v); }

}  // namespace

class BankLoadTest : public BankTest {
protected:
    struct Loaded {
        std::set<std::string> upper, lower;
        rt::Decimal book, bank;
        uint32_t lookups = 0;
    };
    Loaded load(double account, long long division, int month = 3, bool cache = true, bool sub = false) {
        auto upper = BASBANKREKONSILIASI();
        auto lower = BASBANKREKONSILIASI();
        BankLoadQuery q;
        q.account = static_cast<uint32_t>(account);
        q.subledgers = sub;
        q.division = division;
        q.period = BankPeriod::of(2024, month);
        q.cacheJournals = cache;
        const BankLoadResult r = BANKLOAD(q, *upper, *lower);
        EXPECT_TRUE(r.ok) << r.error;
        return {br_ids(*upper), br_ids(*lower), r.book, r.book + ADJUSTBUKU(*upper), r.journalLookups};
    }
    std::string J(uint32_t r) { return "J" + std::to_string(r); }
    std::string B(uint32_t r) { return "B" + std::to_string(r); }
};

// Row choice and balances over lines before, inside and after the month, with and
// without bank dates, items of this, earlier and carried months, and the division
// filter (one division, all in both spellings, the disabled box's 0).
TEST_F(BankLoadTest, RowsAndBalancesByDivisionAndMonth) {
    standardBook();
    struct Case {
        const char* name;
        long long division;
        int month;
        std::set<std::string> upper, lower;
        long long book, bank;
    };
    const std::set<std::string> div0Upper = {J(jPrevOpen), J(jMarch), J(jMarchCleared), B(bMarch),
                                             B(bCarriedOpen), B(bCarriedMarch)};
    std::set<std::string> allUpper = div0Upper;
    allUpper.insert({J(jOtherDiv), B(bOtherDiv)});
    const Case cases[] = {
        // 1000 + 200 - 40 + 100 - 30 + 15; adjustment -200 -100 +7 -50 = -343
        {"division 0", 0, 3, div0Upper, {B(bFeb)}, 1245, 902},
        // + opening 500 of division 1 and its line 70 (not cleared: -70); its item of
        // credit 9 has neither date and adds nothing.
        {"all divisions", kAllDivisions, 3, allUpper, {B(bFeb)}, 1815, 1402},
        {"all divisions as -1", -1, 3, allUpper, {B(bFeb)}, 1815, 1402},
        {"division 1", 1, 3, {J(jOtherDiv), B(bOtherDiv)}, {}, 570, 500},
        // April: the April line counts and shows; March's cleared lines no longer show;
        // March's bank items move to the lower grid; the carried item cleared in March
        // is no longer shown.
        {"division 0, April", 0, 4, {J(jPrevOpen), J(jMarch), J(jApril), B(bCarriedOpen)},
         {B(bMarch)}, 2244, 2244 - 200 - 100 - 999 - 50},
        // January: December's bank item carried with BULAN 0 stands in the lower grid;
        // carried items cleared in February or March are in the upper grid.
        {"division 0, January", 0, 1, {B(bJan), B(bCarriedOpen), B(bCarriedFeb), B(bCarriedMarch)},
         {B(bDecember)}, 1000, 1000 + 3 - 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Loaded l = load(kBank, c.division, c.month);
        EXPECT_EQ(l.upper, c.upper);
        EXPECT_EQ(l.lower, c.lower);
        EXPECT_EQ(l.book, dd(c.book));
        EXPECT_EQ(l.bank, dd(c.bank));
    }
}

// Lines of several sub ledgers: a line of sub ledger 1 dated after the month stands
// before the March line of sub ledger 2 in the account's order; both March lines count.
TEST_F(BankLoadTest, EverySubLedgerCountsWhateverTheOrder) {
    opening(kBankSub, 0, 1, 100);
    opening(kBankSub, 0, 2, 40);
    const uint32_t a = line(ymd(2024, 3, 1), 0, kBankSub, true, 10, {}, 1);
    line(ymd(2024, 4, 1), 0, kBankSub, true, 20, {}, 1);
    const uint32_t b = line(ymd(2024, 3, 15), 0, kBankSub, false, 5, {}, 2);
    const Loaded l = load(kBankSub, 0, 3, true, true);
    EXPECT_EQ(l.book, dd(145));
    EXPECT_EQ(l.upper, (std::set<std::string>{J(a), J(b)}));
    EXPECT_EQ(l.bank, dd(145 - 10 + 5));
}

// The journal cache gives the same result with one lookup per journal instead of one
// per line.
TEST_F(BankLoadTest, JournalCacheSameResultFewerLookups) {
    standardBook();
    // A second line of an existing journal on the bank account.
    WorkArea& l = kvset::need("G_JURNEX");
    l.goTo(jMarch);
    const double jid = kvset::num(l, "JURNAL_ID");
    add(l, {{"JURNAL_ID", jid}, {"PERKIR_ID", kBank}, {"MAUANG_ID", 1.0}, {"DEBET", true}, {"NILAI", 1.0},
            {"JURN_TGL", ymd(2024, 3, 5)}, {"DBF_VLD", std::string(DBF_VLD_MARK)}});
    l.unlockAll();
    const Loaded cached = load(kBank, 0, 3, true);
    const Loaded plain = load(kBank, 0, 3, false);
    EXPECT_EQ(cached.upper, plain.upper);
    EXPECT_EQ(cached.book, plain.book);
    EXPECT_EQ(cached.book, dd(1246));
    EXPECT_EQ(cached.lookups + 1, plain.lookups);
}

TEST_F(BankLoadTest, EmptyAccountShowsItsOpeningAsBothBalances) {
    opening(kBank, 0, 0, 250);
    const Loaded l = load(kBank, 0);
    EXPECT_TRUE(l.upper.empty());
    EXPECT_TRUE(l.lower.empty());
    EXPECT_EQ(l.book, dd(250));
    EXPECT_EQ(l.bank, dd(250));
}

TEST(BankRules, AdjustmentOverMixedRows) {
    auto s = BASBANKREKONSILIASI();
    const auto add = [&](Date acc, Date bank, long long d, long long k, uint32_t jx, uint32_t br) {
        s->APPEND();
        s->FIELDPUT("ACC_TGL", grid::Value(acc));
        s->FIELDPUT("BANK_TGL", grid::Value(bank));
        s->FIELDPUT("DEBET", grid::Value(rt::Decimal(d)));
        s->FIELDPUT("KREDIT", grid::Value(rt::Decimal(k)));
        s->FIELDPUT("REC_JURNEX", grid::Value(rt::Decimal(static_cast<long long>(jx))));
        s->FIELDPUT("REC_BANREK", grid::Value(rt::Decimal(static_cast<long long>(br))));
    };
    const Date d1 = Date::fromYmd(2024, 3, 5), d2 = Date::fromYmd(2024, 3, 9);
    add(d1, {}, 100, 0, 1, 0);   // journal debit, not cleared: -100
    add(d1, d2, 0, 40, 2, 0);    // journal credit, cleared: 0
    add({}, d2, 7, 0, 0, 1);     // bank item debit with bank date: +7
    add({}, {}, 0, 3, 0, 2);     // bank item credit without dates: 0
    s->GOTO(2);
    EXPECT_EQ(ADJUSTBUKU(*s), rt::Decimal(-93));
    EXPECT_EQ(s->RECNO(), 2u);
}

TEST(BankRules, SortOrderEmptyDatesFirst) {
    auto s = BASBANKREKONSILIASI();
    const Date a = Date::fromYmd(2024, 3, 5), b = Date::fromYmd(2024, 3, 1);
    for (Date acc : {a, Date(), b}) {
        s->APPEND();
        s->FIELDPUT("ACC_TGL", grid::Value(acc));
    }
    std::vector<uint32_t> shown;
    for (uint32_t row = 1; row <= s->ROWCOUNT(); ++row) shown.push_back(s->record_of_row(row));
    EXPECT_EQ(shown, (std::vector<uint32_t>{2, 3, 1}));
}

TEST(BankRules, DivisionFilterAndEditing) {
    EXPECT_TRUE(division_passes(3, 3));
    EXPECT_FALSE(division_passes(3, 0));
    EXPECT_TRUE(division_passes(3, kAllDivisions));
    EXPECT_TRUE(division_passes(0, -1));
    EXPECT_TRUE(editable_division(0));
    EXPECT_TRUE(editable_division(2));
    EXPECT_FALSE(editable_division(-1));
    EXPECT_FALSE(editable_division(kAllDivisions));
}

TEST(BankRules, BalanceLineAndCaptions) {
    const std::string pict = "99,999,999,999,999";
    EXPECT_EQ(BALANCELINE("IDR", rt::Decimal(1100), rt::Decimal(), pict, true),
              "ACCOUNT BALANCE : IDR  1,100      BANK BALANCE : IDR  -");
    EXPECT_EQ(BALANCELINE("IDR", rt::Decimal(-5), rt::Decimal(1000000), pict, false),
              "SALDO PEMBUKUAN : IDR  -5      SALDO BANK : IDR  1,000,000");
    EXPECT_EQ(TABCAPTION("Bank BCA   ", "IDR", false), "Bank BCA (IDR )");
    EXPECT_EQ(TABCAPTION("Bank Mandiri", "IDR", true), "Bank Mandiri (IDR *)");
}

// The year-end carry list takes exactly the uncleared lines whose journal exists
// (any date, any division), December's items with a bank date and carried items not
// cleared; nothing of a non-bank account, of deleted journals or of cleared rows.
TEST_F(BankLoadTest, YearEndCarryListTakesExactlyTheOpenItems) {
    standardBook();
    const uint32_t decWithBank = item(kBank, 12, 0, true, 21, {}, ymd(2024, 12, 30), "dec bank");
    item(kBank, 12, 0, true, 22, {}, {}, "dec without bank date");
    const uint32_t subLine = line(ymd(2024, 12, 31), 0, kBankSub, false, 33, {}, 4);
    auto list = BASBANKREKONSILIASI2();
    std::string error;
    ASSERT_TRUE(BANKCARRYCOLLECT(*list, &error)) << error;
    std::multiset<std::string> got;
    for (uint32_t r = 1; r <= list->LASTREC(); ++r) {
        list->GOTO(r);
        got.insert(std::to_string(grid::num(list->FIELDGET("PERKIR_ID")).units() / rt::Decimal::kScale) + " " +
                   grid::date(list->FIELDGET("ACC_TGL")).dtos() + " " + grid::date(list->FIELDGET("BANK_TGL")).dtos() +
                   " " + (grid::logic(list->FIELDGET("DEBET")) ? "D" : "K") + " " +
                   grid::transform(grid::num(list->FIELDGET("NILAI")), "99999"));
    }
    (void)decWithBank;
    (void)subLine;
    const std::multiset<std::string> want = {
        "501 20240210          D   200", "501 20240305          D   100", "501 20240402          D   999",
        "501 20240307          D    70", "501 20231220          D    50", "501          20241230 D    21",
        "502 20241231          K    33"};
    EXPECT_EQ(got, want);
    // The journal's remarks and audit fields go with a line.
    list->GOTO(1);
    EXPECT_EQ(grid::num(list->FIELDGET("INPUT_OLEH")), rt::Decimal(2));
}

// Writing the list gives BULAN 0 rows with the collected fields, committed once.
TEST_F(BankLoadTest, YearEndCarryWriteStoresMonthZero) {
    opening(kBank, 0, 0, 0);
    line(ymd(2024, 11, 3), 0, kBank, true, 125);
    item(kBank, 12, 0, false, 8, {}, ymd(2024, 12, 29), "fee");
    auto list = BASBANKREKONSILIASI2();
    ASSERT_TRUE(BANKCARRYCOLLECT(*list));
    ASSERT_EQ(list->LASTREC(), 2u);
    // The year's G_BANREK is emptied by the closing before the list is written.
    WorkArea& b = kvset::need("G_BANREK");
    b.goTo(1);
    ASSERT_TRUE(b.lockRecord());
    b.deleteRecord();
    b.commit();
    b.unlockAll();
    std::vector<std::pair<uint32_t, uint32_t>> steps;
    ASSERT_TRUE(BANKCARRYWRITE(*list, nullptr, [&](uint32_t n, uint32_t t) { steps.emplace_back(n, t); }));
    EXPECT_EQ(steps.size(), 2u);
    b.setOrder(nullptr);
    b.goTo(2);
    EXPECT_EQ(kvset::num(b, "BULAN"), 0);
    EXPECT_EQ(kvset::date(b, "ACC_TGL"), ymd(2024, 11, 3));
    EXPECT_TRUE(kvset::logical(b, "DEBET"));
    EXPECT_EQ(kvset::num(b, "NILAI"), 125);
    EXPECT_EQ(kvset::trimmed(b, "CATATAN").rfind("Jurnal", 0), 0u);
    b.goTo(3);
    EXPECT_EQ(kvset::date(b, "BANK_TGL"), ymd(2024, 12, 29));
    EXPECT_FALSE(kvset::logical(b, "DEBET"));
    EXPECT_EQ(kvset::trimmed(b, "CATATAN"), "fee");
    // In January of the new year the carried line stands in the upper grid and the
    // December item in the lower one.
}
