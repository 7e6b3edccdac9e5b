// The system journals of the active month built into a view's servers and into a
// report copy: numbers, dates and IDs, the lines of each kind, the mends (long
// template numbers, missing days, a sale without a proceeds account, back-dated
// assets), and the balance of every journal over generated cases.
#include "ledger/accounts/chart_fixture.h"

#include <random>

#include "ledger/assets/depreciation.h"
#include "ledger/period/system_journals.h"
#include "platform/grid/arrayserver.h"
#include "util/globals.h"

using namespace period;
using rt::Decimal;

namespace {

// For literals known to parse: the result of parse is dereferenced without a test.
Decimal sjd(const char* text) { return *Decimal::parse(text); }

// One shape for the lines of both targets, so the same checks can run on either. fromServers
// leaves pcoctrEx at false because it does not read such a field; a MemoryCopy line carries the
// value the builder passed.
struct JLine {
    uint32_t account = 0, subledger = 0, pcoctr = 0;
    bool debit = false;
    uint16_t currency = 0;
    Decimal amount, amount3;
    std::string note;
    bool pcoctrEx = false;
};
// A header with its lines, joined by the journal ID whichever target they came from.
struct Journal {
    uint64_t id = 0;
    SysHead head;
    std::vector<JLine> lines;
    // Totals are taken from amount3, the base-currency value, because amount may mix currencies
    // within one journal. An inventory pair can credit 15,000,000 and debit 1,000 foreign units,
    // yet both lines have an amount3 of 15,000,000.
    Decimal debit3() const {
        Decimal s;
        for (const JLine& l : lines)
            if (l.debit) s += l.amount3;
        return s;
    }
    Decimal credit3() const {
        Decimal s;
        for (const JLine& l : lines)
            if (!l.debit) s += l.amount3;
        return s;
    }
};

// The journals of a view's servers, in header order with their lines in order.
std::vector<Journal> fromServers(BARRAYSERVER& h, BARRAYSERVER& l) {
    std::vector<Journal> out;
    // Headers are collected completely before any line is read, since lines find their journal by
    // searching this list.
    for (uint32_t r = 1; r <= h.LASTREC(); ++r) {
        Journal j;
        j.id = uint64_t(h.num_at(r, h.FIELDPOS("ID")).to_double());
        j.head.division = int32_t(h.num_at(r, h.FIELDPOS("DIVISI_ID")).to_double());
        j.head.number = grid::str(h.value_at(r, h.FIELDPOS("NO")));
        j.head.note = grid::str(h.value_at(r, h.FIELDPOS("CATATAN")));
        const grid::Value d = h.value_at(r, h.FIELDPOS("TANGGAL"));
        // A cell that holds no date leaves the default date in the header, so the date
        // expectations of the caller fail instead of the variant access throwing.
        if (auto* date = std::get_if<Date>(&d)) j.head.date = *date;
        // Checked here so that each test that reads its servers through this function also proves
        // that the headers carry the system flag.
        EXPECT_TRUE(grid::logic(h.value_at(r, h.FIELDPOS("SISTEM"))));
        out.push_back(j);
    }
    for (uint32_t r = 1; r <= l.LASTREC(); ++r) {
        const uint64_t id = uint64_t(l.num_at(r, l.FIELDPOS("JURNAL_ID")).to_double());
        JLine x;
        x.account = uint32_t(l.num_at(r, l.FIELDPOS("PERKIR_ID")).to_double());
        x.subledger = uint32_t(l.num_at(r, l.FIELDPOS("SUBLED_ID")).to_double());
        x.pcoctr = uint32_t(l.num_at(r, l.FIELDPOS("PCOCTR_ID")).to_double());
        x.debit = grid::logic(l.value_at(r, l.FIELDPOS("DEBET")));
        x.currency = uint16_t(l.num_at(r, l.FIELDPOS("MAUANG_ID")).to_double());
        x.amount = l.num_at(r, l.FIELDPOS("NILAI"));
        x.amount3 = l.num_at(r, l.FIELDPOS("NILAI_3"));
        x.note = grid::str(l.value_at(r, l.FIELDPOS("CATATAN")));
        // A line whose JURNAL_ID matches no header is dropped, which shows up later as a wrong
        // line count or an unbalanced journal.
        for (Journal& j : out)
            if (j.id == id) j.lines.push_back(x);
    }
    return out;
}

// A report copy in memory: the balances of its rows and the journals it got, each
// line added to its own row as the run's balance map does.
class MemoryCopy : public SysJournalTarget {
public:
    // Signed balances with debit positive: value in the account's own currency, value3 in the base
    // currency.
    struct Bal {
        Decimal value, value3;
    };
    // Keyed by account, division and sub ledger, in that order; 0 is the sub ledger of a line
    // without one.
    std::map<std::tuple<uint32_t, int32_t, uint32_t>, Bal> rows;
    std::vector<Journal> journals;
    // The highest ID the copy is taken to hold before the build; with 500 the first journal gets
    // 501.
    uint64_t firstId = 0;
    // The last day of the fixture's active month. A test that needs another period end has to set
    // it before building.
    Date end = Date::fromYmd(2024, 3, 31);
    bool go = true;
    // The number of keepGoing calls that still succeed before the run counts as cancelled; -1
    // never cancels.
    int stopAfterChecks = -1;
    // Counts lines across all journals of the copy, not per journal. The inventory test compares
    // it with the lineRecno kept in the cost entries.
    uint32_t recno = 0;

    // Tells the builder which kind of target it writes to. The tests below expect a copy to differ
    // from a view in a few places: the source of the previous inventory value, the centres on cost
    // lines and the zero accumulated-depreciation line.
    bool reportCopy() const override { return true; }
    // The maximum, not the ID of the last journal added, so IDs need not arrive in rising order.
    uint64_t lastId() override {
        uint64_t last = firstId;
        for (const Journal& j : journals) last = std::max(last, j.id);
        return last;
    }
    // Returns the 1-based position of the new journal as its record number.
    uint32_t header(uint64_t id, const SysHead& head) override {
        journals.push_back({id, head, {}});
        return uint32_t(journals.size());
    }
    // Needs the header with the same ID to have been written first. An unknown ID fails the test
    // and returns 0, leaving the balances and the line counter as they were.
    uint32_t line(uint64_t id, const SysHead& head, const SysLine& l) override {
        auto j = std::find_if(journals.begin(), journals.end(), [&](const Journal& x) { return x.id == id; });
        EXPECT_NE(j, journals.end());
        if (j == journals.end()) return 0;
        j->lines.push_back({l.account, l.subledger, l.pcoctr, l.debit, l.currency, l.amount, l.amount3,
                                         l.note, l.pcoctrEx});
        // The division comes from the header. Balances move at once, so a later balance() call
        // sees the lines already written: a row at 700 that is credited 700 and debited 800 ends
        // at 800.
        Bal& b = rows[{l.account, head.division, l.subledger}];
        b.value += l.debit ? l.amount : -l.amount;
        b.value3 += l.debit ? l.amount3 : -l.amount3;
        return ++recno;
    }
    // A missing row gives zeros and false, which lets the caller tell it from a row whose balance
    // is zero. The lookup uses find because operator[] would add an empty row on a mere read.
    bool balance(uint32_t a, int32_t d, uint32_t s, Decimal& v, Decimal& v3) override {
        auto it = rows.find({a, d, s});
        v = it == rows.end() ? Decimal() : it->second.value;
        v3 = it == rows.end() ? Decimal() : it->second.value3;
        return it != rows.end();
    }
    // The zero test comes before the countdown, so 2 allows two calls and the third returns false.
    // From then on the answer stays false, because the counter rests at 0 and nothing sets go
    // back.
    bool keepGoing() override {
        if (stopAfterChecks == 0) go = false;
        if (stopAfterChecks > 0) --stopAfterChecks;
        return go;
    }
    Date periodEnd() const override { return end; }
};

// Checks two rules: both sides agree in base currency, and no line has a negative amount, since
// the direction belongs in the debit flag alone. A journal without lines passes as 0 against 0.
void expectBalanced(const std::vector<Journal>& js, const std::string& what) {
    for (const Journal& j : js) {
        EXPECT_EQ(j.debit3(), j.credit3()) << what << " " << j.head.number << " #" << j.id;
        for (const JLine& l : j.lines) {
            EXPECT_GE(l.amount.sign(), 0) << what << " " << j.head.number;
            EXPECT_GE(l.amount3.sign(), 0) << what << " " << j.head.number;
        }
    }
}

// Base of the fixtures below: adds recurring templates, monthly exchange rates, two divisions and
// an empty pair of view servers to the chart fixture.
class SystemJournalTest : public ChartTest {
protected:
    // Header server and line server of one view. They are created anew with the fixture object of
    // each test, so IDs start from an empty server.
    std::unique_ptr<BARRAYSERVER> h = BASJURNAL(), l = BASJURNALDETAIL();

    void SetUp() override {
        ChartTest::SetUp();
        table(INITDB_JURREK());
        table(INITDB_KURSMA());
        DBKONTRO& k = DBKONTROGET();
        // Two divisions with the IDs 0 and 1; the inventory and exchange tests expect one journal
        // for each division that has something to book.
        k.ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang", 1}};
        // The account that takes the other side of each exchange difference; ExchangeJournalTest
        // creates it under ID 90.
        k.DWPERSEKURS = 90;
        // Rates are stored per currency and month. Currency 2 stands at 15,000 in the active
        // month, March, and most foreign amounts expected below are units times this rate.
        add(area("G_KURSMA"), {{"MAUANG_ID", 2.0}, {"BULAN", 3.0}, {"KURS", 15000.0}});
        // February differs on purpose from March, so a value computed with the wrong month's rate
        // does not match the expectations.
        add(area("G_KURSMA"), {{"MAUANG_ID", 2.0}, {"BULAN", 2.0}, {"KURS", 14000.0}});
        add(area("G_KURSMA"), {{"MAUANG_ID", 3.0}, {"BULAN", 3.0}, {"KURS", 100.0}});
    }
    std::vector<Journal> view() { return fromServers(*h, *l); }

    // Adds a template header. The day is a plain day number, not a date, and from and to are the
    // first and last month in which the template is due. A deleted template keeps its row and gets
    // a deletion date.
    void templ(double id, const std::string& no, double day, bool automatic, double from, double to,
               const std::string& title = "Judul", bool deleted = false) {
        Row r = {{"ID", id},          {"DIVISI_ID", 1.0},     {"NO", no},           {"TANGGAL", day},
                 {"JUDUL", title},    {"CATATAN", "Catatan " + no}, {"AUTO_JURN", automatic},
                 {"AUTO_JURN2", from}, {"AUTO_JURN3", to}};
        if (deleted) r["TGL_HAPUS"] = Date::fromYmd(2024, 2, 1);
        add(area("G_JURREK"), r);
    }
    // Adds one line to the template with this ID: v is the amount in the line's currency, v3 the
    // base amount. Sub ledger 7 and centre 3 are fixed so that a test can check that they reach
    // the journal.
    void templLine(double id, double account, bool debit, double v, double v3, double currency = 1, bool deleted = false) {
        Row r = {{"JURREK_ID", id}, {"PERKIR_ID", account}, {"DEBET", debit},         {"MAUANG_ID", currency},
                 {"NILAI", v},      {"NILAI_3", v3},        {"CATATAN", std::string("Baris")}, {"SUBLED_ID", 7.0},
                 {"PCOCTR_ID", 3.0}};
        if (deleted) r["TGL_HAPUS"] = Date::fromYmd(2024, 2, 1);
        add(area("G_JURREX"), r);
    }
};

// ---- numbers and dates ----

TEST(SystemJournalNumbers, NumbersDatesAndCounters)
{
    struct N {
        const char* no;
        int month;
        const char* expected;
    };
    // The template number is cut to seven characters so that the mark and the two-digit month
    // still fit into ten: ABCDEFGHIJ in month 11 gives ABCDEFG#11. Seven characters pass uncut,
    // eight lose one, and trailing blanks go before the month is appended.
    for (const N& c : {N{"JR-01", 3, "JR-01#03"}, N{"ABCDEFG", 12, "ABCDEFG#12"}, N{"ABCDEFGH", 3, "ABCDEFG#03"},
                       N{"ABCDEFGHIJ", 11, "ABCDEFG#11"}, N{"JR-01   ", 1, "JR-01#01"}}) {
        EXPECT_EQ(recurringNumber(c.no, c.month), c.expected) << c.no;
        EXPECT_LE(recurringNumber(c.no, c.month).size(), 10u);
    }
    struct D {
        int day, month, year;
        Date expected;
    };
    // A day the month lacks falls back to the month's last day, with leap years respected: 31 in
    // February gives 29 in 2024, and 29 gives 28 in 2023. Even 45 is accepted and lands on 31
    // March.
    for (const D& c : {D{31, 2, 2024, Date::fromYmd(2024, 2, 29)}, D{30, 2, 2024, Date::fromYmd(2024, 2, 29)},
                       D{29, 2, 2023, Date::fromYmd(2023, 2, 28)}, D{31, 4, 2024, Date::fromYmd(2024, 4, 30)},
                       D{5, 3, 2024, Date::fromYmd(2024, 3, 5)}, D{45, 3, 2024, Date::fromYmd(2024, 3, 31)}})
        EXPECT_EQ(recurringDate(c.day, c.month, c.year), c.expected) << c.day << "/" << c.month;
    // Counters are padded to two digits but not cut to two: 1 gives 01 and 100 stays 100.
    EXPECT_EQ(counterNumber("#FA", 1), "#FA01");
    EXPECT_EQ(counterNumber("#FA", 99), "#FA99");
    EXPECT_EQ(counterNumber("#FA", 100), "#FA100");
    EXPECT_EQ(counterNumber("#DEPR", 7), "#DEPR07");
    // The longest prefix with a five-digit counter fills the ten characters exactly.
    EXPECT_LE(counterNumber("#DEPR", 99999).size(), 10u);
}

// ---- recurring journals ----

TEST_F(SystemJournalTest, RecurringJournalsOfTheDueTemplatesOnTheFly)
{
    // Due from month 1 to 12, so March lies inside; the journal is expected on day 5 with the two
    // lines that are not deleted.
    templ(1, "JR-01", 5, true, 1, 12);
    templLine(1, 10, true, 1000, 1000);
    templLine(1, 20, false, 1000, 1000);
    templLine(1, 30, false, 5, 5, 1, true);  // a deleted line
    templ(2, "PANJANGNO1", 30, true, 3, 3);   // long number, a day February lacks is no issue in March
    templLine(2, 11, true, 10, 150000, 2);
    templLine(2, 20, false, 150000, 150000);
    // The automatic flag is off, so the month range does not matter.
    templ(3, "NOAUTO", 1, false, 1, 12);
    // Its range runs from April to June, so March comes too early.
    templ(4, "LATER", 1, true, 4, 6);
    templ(5, "NOTITLE", 1, true, 1, 12, "");
    templ(6, "GONE", 1, true, 1, 12, "Judul", true);
    templ(7, "EMPTY", 31, true, 1, 12);  // due, without lines

    ASSERT_TRUE(CREATEJURNAL_JURREK(*h, *l, Date::fromYmd(2024, 3, 31)));
    const auto js = view();
    // Of the seven templates 1, 2 and 7 give a journal. Number 7 shows that a due template without
    // lines still gets its header.
    ASSERT_EQ(js.size(), 3u);
    EXPECT_EQ(js[0].id, 1u);
    EXPECT_EQ(js[0].head.number, "JR-01#03");
    EXPECT_EQ(js[0].head.date, Date::fromYmd(2024, 3, 5));
    EXPECT_EQ(js[0].head.division, 1);
    EXPECT_EQ(js[0].head.note, "Catatan JR-01");
    ASSERT_EQ(js[0].lines.size(), 2u);
    EXPECT_EQ(js[0].lines[0].account, 10u);
    EXPECT_EQ(js[0].lines[0].subledger, 7u);
    EXPECT_EQ(js[0].lines[0].pcoctr, 3u);
    EXPECT_EQ(js[0].lines[0].note, "Baris");
    // IDs count the journals written.
    EXPECT_EQ(js[1].id, 2u);
    EXPECT_EQ(js[1].head.number, "PANJANG#03");
    EXPECT_EQ(js[1].head.date, Date::fromYmd(2024, 3, 30));
    // The template's own amounts, whatever this month's rate says.
    EXPECT_EQ(js[1].lines[0].amount, Decimal(10));
    EXPECT_EQ(js[1].lines[0].amount3, Decimal(150000));
    EXPECT_EQ(js[1].lines[0].currency, 2);
    EXPECT_EQ(js[2].head.number, "EMPTY#03");
    EXPECT_EQ(js[2].head.date, Date::fromYmd(2024, 3, 31));
    EXPECT_TRUE(js[2].lines.empty());
}

TEST_F(SystemJournalTest, RecurringJournalsFollowTheServersHighestIdAndNeedTheActiveMonth)
{
    // Due in February as well as March, so the empty result below comes from the view's range and
    // not from the template.
    templ(1, "JR-01", 31, true, 2, 3);
    templLine(1, 10, true, 1, 1);
    templLine(1, 20, false, 1, 1);
    // A view's range that ends before the active month gets none.
    ASSERT_TRUE(CREATEJURNAL_JURREK(*h, *l, Date::fromYmd(2024, 2, 29)));
    EXPECT_EQ(h->LASTREC(), 0u);
    // The higher ID is put in first: the next journal must get 42, one above the maximum, and not
    // 13, one above the last row.
    h->APPEND();
    h->FIELDPUT("ID", grid::Value(Decimal(41)));
    h->APPEND();
    h->FIELDPUT("ID", grid::Value(Decimal(12)));
    // The range ends on day 2 while the template falls on day 31. The journal is still built, so
    // it is enough that the range reaches the active month.
    ASSERT_TRUE(CREATEJURNAL_JURREK(*h, *l, Date::fromYmd(2024, 3, 2)));
    ASSERT_EQ(h->LASTREC(), 3u);
    EXPECT_EQ(h->num_at(3, h->FIELDPOS("ID")), Decimal(42));
    // The line must point to the new header ID, or it would belong to no journal of the view.
    EXPECT_EQ(l->num_at(1, l->FIELDPOS("JURNAL_ID")), Decimal(42));
}

TEST_F(SystemJournalTest, RecurringInTheCopyStopsBetweenTemplatesOnCancel)
{
    for (int i = 1; i <= 3; ++i) {
        templ(i, "JR-0" + std::to_string(i), 10, true, 1, 12);
        templLine(i, 10, true, 100, 100);
        templLine(i, 20, false, 100, 100);
    }
    MemoryCopy copy;
    copy.firstId = 500;
    copy.stopAfterChecks = 2;  // the third template finds the flag down
    // The check comes before a template is started, so a cancelled build returns false but leaves
    // whole journals behind: two headers with two lines each, and nothing of the third.
    EXPECT_FALSE(buildRecurring(copy, readRecurringTemplates(), 3, 2024));
    ASSERT_EQ(copy.journals.size(), 2u);
    EXPECT_EQ(copy.journals[0].id, 501u);
    EXPECT_EQ(copy.journals[1].id, 502u);
    // In a copy the lines of recurring journals carry this mark; the inventory test expects it to
    // be off on its own lines.
    for (const auto& j : copy.journals)
        for (const auto& x : j.lines) EXPECT_TRUE(x.pcoctrEx);
    EXPECT_EQ(copy.journals[1].lines.size(), 2u);
}

// ---- inventory values ----

class InventoryJournalTest : public SystemJournalTest {
protected:
    void SetUp() override {
        SystemJournalTest::SetUp();
        // For an inventory account PERKIR_1 names the opening cost account, here 51, and PERKIR_2
        // the closing cost account, here 52. Centre 4 is set to see on which lines it turns up.
        account(40, "11500", "Persediaan A", {{"GOLONGAN", 1.0}, {"PERKIR_1", 51.0}, {"PERKIR_2", 52.0}, {"PCOCTR_ID", 4.0}});
        account(41, "11600", "Persediaan USD",
                {{"GOLONGAN", 1.0}, {"PERKIR_1", 51.0}, {"PERKIR_2", 52.0}, {"MAUANG_ID", 2.0}});
        // Has no cost accounts, so its value of 999 below must not produce lines.
        account(42, "11700", "Persediaan Tanpa Biaya", {{"GOLONGAN", 1.0}});
        account(51, "61000", "Persediaan Awal", {{"GOLONGAN", 6.0}});
        account(52, "62000", "Persediaan Akhir", {{"GOLONGAN", 6.0}});
        // The month-end values per month: 300 for January, 500 for February, 800 for March. All
        // differ from the balance of 200 set below, so an expected amount shows which source it
        // was taken from.
        add(area("G_PERINV"), {{"PERKIR_ID", 40.0}, {"DIVISI_ID", 0.0}, {"S_AKH_01", 300.0}, {"S_AKH_02", 500.0}, {"S_AKH_03", 800.0}});
        // A value for March alone, so there is no previous value to reverse and the opening pair
        // is absent from this account's journal.
        add(area("G_PERINV"), {{"PERKIR_ID", 41.0}, {"DIVISI_ID", 1.0}, {"S_AKH_03", 1000.0}});
        add(area("G_PERINV"), {{"PERKIR_ID", 42.0}, {"DIVISI_ID", 0.0}, {"S_AKH_03", 999.0}});
        balance(40, 0, 0, 200, 200);
    }
};

TEST_F(InventoryJournalTest, OnTheFlyThePreviousValueComesFromTheMonthBefore)
{
    ASSERT_TRUE(CREATEJURNAL_STOCK(*h, *l));
    const auto js = view();
    ASSERT_EQ(js.size(), 2u);  // one per division with values
    EXPECT_EQ(js[0].head.division, 0);
    EXPECT_EQ(js[1].head.division, 1);
    for (const Journal& j : js) {
        EXPECT_EQ(j.head.number, "#INV03");
        EXPECT_EQ(j.head.date, Date::fromYmd(2024, 3, 31));
        EXPECT_EQ(j.head.note, "Saldo Persediaan");
    }
    const auto& a = js[0].lines;
    // The previous value is taken out first and the new one put in after it, each step with its
    // cost line. Account 42 would have made this more than four.
    ASSERT_EQ(a.size(), 4u);
    // credit inventory 500, debit opening cost 500, credit closing cost 800, debit inventory 800
    EXPECT_EQ((std::vector<uint32_t>{a[0].account, a[1].account, a[2].account, a[3].account}),
              (std::vector<uint32_t>{40, 51, 52, 40}));
    EXPECT_EQ((std::vector<bool>{a[0].debit, a[1].debit, a[2].debit, a[3].debit}),
              (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(a[0].amount, Decimal(500));
    EXPECT_EQ(a[3].amount, Decimal(800));
    // On the fly the cost lines get no centre although account 40 has centre 4; in the copy they
    // do.
    for (const JLine& x : a) EXPECT_EQ(x.pcoctr, 0u);
    // The foreign-currency account: 1,000 units at 15,000; the cost line in base amounts.
    const auto& b = js[1].lines;
    // Just the closing pair, because the month before has no value.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].account, 52u);
    EXPECT_EQ(b[0].amount, Decimal(15000000));
    EXPECT_EQ(b[0].amount3, Decimal(15000000));
    // The cost line keeps the inventory account's currency 2 although its amount is already
    // 15,000,000 in base.
    EXPECT_EQ(b[0].currency, 2);
    EXPECT_EQ(b[1].account, 41u);
    EXPECT_EQ(b[1].amount, Decimal(1000));
    EXPECT_EQ(b[1].amount3, Decimal(15000000));
    expectBalanced(js, "inventory");
}

TEST_F(InventoryJournalTest, MonthOneTakesTheOpeningBalance)
{
    DBKONTROGET().WAKTIFBULAN = 1;
    // The fixture has rates for February and March, so January needs its own.
    add(area("G_KURSMA"), {{"MAUANG_ID", 2.0}, {"BULAN", 1.0}, {"KURS", 15000.0}});
    ASSERT_TRUE(CREATEJURNAL_STOCK(*h, *l));
    const auto js = view();
    ASSERT_FALSE(js.empty());
    EXPECT_EQ(js[0].head.number, "#INV01");
    EXPECT_EQ(js[0].head.date, Date::fromYmd(2024, 1, 31));
    ASSERT_EQ(js[0].lines.size(), 4u);
    EXPECT_EQ(js[0].lines[0].amount, Decimal(200));  // the opening, not S_AKH_12
    // The closing side is January's own month-end value.
    EXPECT_EQ(js[0].lines[3].amount, Decimal(300));
}

TEST_F(InventoryJournalTest, InTheCopyThePreviousValueIsTheBalanceAndTheCostEntriesAreKept)
{
    MemoryCopy copy;
    // 700 differs from February's 500, so the first amount proves that a copy reads its balance
    // and not the stored month-end value.
    copy.rows[{40, 0, 0}] = {Decimal(700), Decimal(700)};
    std::vector<InventoryEntry> opening, closing;
    // Besides writing journals, the call fills the two lists with the opening and closing cost
    // entries.
    ASSERT_TRUE(buildInventory(copy, 3, &opening, &closing));
    ASSERT_EQ(copy.journals.size(), 2u);
    const auto& a = copy.journals[0].lines;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].amount, Decimal(700));
    EXPECT_EQ(a[1].pcoctr, 4u);  // the inventory account's centre on the cost lines
    EXPECT_EQ(a[2].pcoctr, 4u);
    // The inventory lines themselves get no centre.
    EXPECT_EQ(a[0].pcoctr, 0u);
    for (const JLine& x : a) EXPECT_FALSE(x.pcoctrEx);
    EXPECT_EQ(copy.journals[0].head.date, copy.end);
    // After the step the inventory account holds the month-end value.
    EXPECT_EQ((copy.rows[{40, 0, 0}].value), Decimal(800));
    // The foreign account's cost row is raised by base amounts, its own row by units.
    EXPECT_EQ((copy.rows[{52, 1, 0}].value), Decimal(-15000000));
    EXPECT_EQ((copy.rows[{41, 1, 0}].value), Decimal(1000));
    EXPECT_EQ((copy.rows[{41, 1, 0}].value3), Decimal(15000000));
    // One entry per account and division slot, merged by (division, cost account, centre).
    ASSERT_EQ(opening.size(), 4u);  // (0, 51, 4), (1, 51, 4), (0, 51, 0), (1, 51, 0)
    // Accounts 40 and 41 in two divisions make four entries, including the pairs for which no line
    // was written. Account 42 adds none.
    EXPECT_EQ(opening[0].division, 0);
    EXPECT_EQ(opening[0].costAccount, 51u);
    EXPECT_EQ(opening[0].amount, Decimal(700));
    EXPECT_EQ(opening[0].lineRecno, 2u);
    EXPECT_TRUE(opening[0].debit);
    ASSERT_EQ(closing.size(), 4u);
    EXPECT_EQ(closing[0].amount3, Decimal(800));
    EXPECT_EQ(closing[0].lineRecno, 3u);
    EXPECT_FALSE(closing[0].debit);
    expectBalanced(copy.journals, "inventory copy");
}

// ---- exchange differences ----

class ExchangeJournalTest : public SystemJournalTest {
protected:
    // Accounts 12, 13 and 16 are to be revalued. The others each miss out: 14 has the flag off, 15
    // is flagged and foreign but still left alone, and 17 has the flag but no foreign currency.
    void SetUp() override {
        SystemJournalTest::SetUp();
        account(12, "11200", "Bank USD", {{"MAUANG_ID", 2.0}, {"TARIK_KURS", true}});
        account(13, "11300", "Bank USD 2", {{"MAUANG_ID", 2.0}, {"TARIK_KURS", true}});
        account(14, "11400", "Bank USD tetap", {{"MAUANG_ID", 2.0}, {"TARIK_KURS", false}});
        account(15, "51000", "Biaya USD", {{"MAUANG_ID", 2.0}, {"TARIK_KURS", true}});
        account(16, "21000", "Hutang USD", {{"MAUANG_ID", 2.0}, {"TARIK_KURS", true}, {"SUBLED", true}});
        account(17, "11800", "Kas IDR", {{"TARIK_KURS", true}});
        account(90, "81000", "Selisih Kurs", {});
        subledger(1, 16, "S1", "Pemasok 1");
        subledger(2, 16, "S2", "Pemasok 2");
    }
};

TEST_F(ExchangeJournalTest, RevaluedAccountsPerDivisionAndSubLedger)
{
    // Language 2 gives the English notes expected below; the inventory and catch-up tests, which
    // do not set it, expect Indonesian ones.
    LANGUAGESET(2);
    MemoryCopy copy;
    // 1,000 units at 15,000 are worth 15,000,000 against 14,500,000 on the books, so the account
    // is debited 500,000. Account 13 stands at 15,200,000 and is credited 200,000.
    copy.rows[{12, 0, 0}] = {Decimal(1000), Decimal(14500000)};
    copy.rows[{13, 0, 0}] = {Decimal(1000), Decimal(15200000)};
    // A base value of 1 for 1,000 units would give a large difference, so an account revalued by
    // mistake could not be missed in the line counts.
    copy.rows[{14, 0, 0}] = {Decimal(1000), Decimal(1)};
    copy.rows[{15, 0, 0}] = {Decimal(1000), Decimal(1)};
    copy.rows[{17, 0, 0}] = {Decimal(1000), Decimal(1)};
    // A liability works with the same signs: -10 units are worth -150,000 against -140,000, a
    // difference of -10,000 and so a credit.
    copy.rows[{16, 1, 1}] = {Decimal(-10), Decimal(-140000)};
    copy.rows[{16, 1, 2}] = {Decimal(-10), Decimal(-150000)};  // already at the rate
    copy.rows[{12, 1, 0}] = {sjd("0.0001"), Decimal()};          // worth 1.50 at the rate
    ASSERT_TRUE(buildExchangeDifferences(copy, 3));
    ASSERT_EQ(copy.journals.size(), 2u);
    const Journal& j0 = copy.journals[0];
    EXPECT_EQ(j0.head.number, "~RATE03");
    EXPECT_EQ(j0.head.note, "Different Currency Rate");
    EXPECT_EQ(j0.head.division, 0);
    ASSERT_EQ(j0.lines.size(), 4u);
    EXPECT_EQ(j0.lines[0].account, 12u);
    EXPECT_TRUE(j0.lines[0].debit);
    // The units do not change, so the account's line has an amount of zero and carries the
    // difference in amount3 alone.
    EXPECT_EQ(j0.lines[0].amount, Decimal());
    EXPECT_EQ(j0.lines[0].amount3, Decimal(500000));
    EXPECT_EQ(j0.lines[0].currency, 2);
    // Each account line is followed directly by its counter line on the exchange account, on the
    // opposite side and in base currency.
    EXPECT_EQ(j0.lines[1].account, 90u);
    EXPECT_FALSE(j0.lines[1].debit);
    EXPECT_EQ(j0.lines[1].amount, Decimal(500000));
    EXPECT_EQ(j0.lines[1].currency, 1);
    EXPECT_EQ(j0.lines[1].note, "Different Currency Rate: Bank USD");
    EXPECT_EQ(j0.lines[2].account, 13u);
    EXPECT_FALSE(j0.lines[2].debit);
    EXPECT_EQ(j0.lines[2].amount3, Decimal(200000));
    EXPECT_TRUE(j0.lines[3].debit);
    const Journal& j1 = copy.journals[1];
    EXPECT_EQ(j1.head.division, 1);
    // Division 1: account 12, then the one sub ledger off the rate.
    std::vector<std::pair<uint32_t, uint32_t>> got;
    // Counter lines have sub ledger 0, even behind the line for sub ledger 1.
    for (const JLine& x : j1.lines) got.push_back({x.account, x.subledger});
    EXPECT_EQ(got, (std::vector<std::pair<uint32_t, uint32_t>>{{12, 0}, {90, 0}, {16, 1}, {90, 0}}));
    // After the step every revalued row holds its value at the month's rate.
    EXPECT_EQ((copy.rows[{12, 0, 0}].value3), Decimal(15000000));
    EXPECT_EQ((copy.rows[{13, 0, 0}].value3), Decimal(15000000));
    EXPECT_EQ((copy.rows[{16, 1, 1}].value3), Decimal(-150000));
    EXPECT_EQ((copy.rows[{12, 0, 0}].value), Decimal(1000));  // units unchanged
    expectBalanced(copy.journals, "exchange");
}

TEST_F(ExchangeJournalTest, ADividingCurrencyRoundsToTheBaseDecimals)
{
    // JPY divides by its rate of 100: 150,001 yen are worth 1,500.01.
    account(18, "11900", "Kas JPY", {{"MAUANG_ID", 3.0}, {"TARIK_KURS", true}});
    struct Case {
        const char* units;
        const char* book3;
        const char* diff;  // signed, "" for none
    };
    // The third case tests the rounding: 150,000.5 / 100 is 1,500.005, which becomes 1,500.01, and
    // less 1,600 that is -99.99. Cutting the digits off would give -100.
    for (const Case& c : {Case{"150001", "1400", "100.01"}, Case{"150001", "1500.01", ""},
                          Case{"150000.5", "1600", "-99.99"}}) {
        SCOPED_TRACE(c.units + std::string(" ") + c.book3);
        MemoryCopy copy;
        copy.rows[{18, 0, 0}] = {sjd(c.units), sjd(c.book3)};
        ASSERT_TRUE(buildExchangeDifferences(copy, 3));
        // Without a difference there is no header either, so a header may be written once a first
        // line is certain and not before.
        if (!*c.diff) {
            EXPECT_TRUE(copy.journals.empty());
            continue;
        }
        ASSERT_EQ(copy.journals.size(), 1u);
        const JLine& one = copy.journals[0].lines[0];
        const Decimal d = sjd(c.diff);
        EXPECT_EQ(one.debit, d.sign() > 0);
        EXPECT_EQ(one.amount3, d.abs());
        // The copy has already applied the line, so its row must stand at the old value plus the
        // signed difference.
        EXPECT_EQ((copy.rows[{18, 0, 0}].value3), sjd(c.book3) + d);
    }
}

TEST_F(SystemJournalTest, TheViewsServersKeepTheirThreeOrders)
{
    ViewJournalTarget t(*h, *l);
    // The IDs go in as 3, 1, 2, so no expected order matches the order of insertion, and lastId
    // must find the maximum of 3 although 2 came last.
    for (const auto& [id, no, day] : {std::tuple{3, "jr-b", 9}, std::tuple{1, "JR-C", 2}, std::tuple{2, "jr-a", 5}})
        t.header(uint64_t(id), SysHead{0, no, Date::fromYmd(2024, 3, day), {}});
    EXPECT_EQ(t.lastId(), 3u);
    auto walk = [&](int order) {
        h->SETORDER(order);
        std::vector<std::string> seen;
        for (h->GOTOP(); !h->EOF_(); h->SKIP(1)) seen.push_back(grid::str(h->FIELDGET("NO")));
        return seen;
    };
    // The IDs 1, 2, 3 and the days 2, 5, 9 rise together, which is why the first two orders give
    // the same sequence.
    EXPECT_EQ(walk(1), (std::vector<std::string>{"JR-C", "jr-a", "jr-b"}));
    EXPECT_EQ(walk(2), (std::vector<std::string>{"JR-C", "jr-a", "jr-b"}));
    // Sorted by number without regard to case; compared byte by byte, JR-C would come first.
    EXPECT_EQ(walk(3), (std::vector<std::string>{"jr-a", "jr-b", "JR-C"}));
    EXPECT_EQ(l->ORDERCOUNT(), 2);
}

TEST_F(ExchangeJournalTest, GeneratedBalancesEndAtTheRevaluedValue)
{
    // A fixed seed, so a failing round can be repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        MemoryCopy copy;
        // Four rows per round. The units may be negative or positive, while the book value is
        // drawn independently and is not negative, so differences occur in both directions.
        for (uint32_t a : {12u, 13u})
            for (int32_t d : {0, 1})
                copy.rows[{a, d, 0}] = {Decimal::from_units(int64_t(rng() % 2000000000) - 1000000000),
                                        Decimal::from_units(int64_t(rng() % 2000000000) * 1000)};
        // Copied first, because the build changes the rows and adds those of the exchange account.
        const auto before = copy.rows;
        ASSERT_TRUE(buildExchangeDifferences(copy, 3));
        expectBalanced(copy.journals, "generated exchange");
        for (const auto& [key, b] : before) {
            if (std::get<0>(key) == 90) continue;
            // The expected value is computed from the units alone, rounded to two decimals. The
            // random book value must leave no trace in the result.
            const Decimal revalued = Decimal::mul(b.value, Decimal(15000), 2);
            EXPECT_EQ(copy.rows[key].value3, revalued) << std::get<0>(key);
            EXPECT_EQ(copy.rows[key].value, b.value);
        }
    }
}

// ---- fixed assets ----

class AssetJournalTest : public SystemJournalTest {
protected:
    void SetUp() override {
        SystemJournalTest::SetUp();
        // For a fixed-asset account PERKIR_1 is the accumulated depreciation and PERKIR_2 the
        // depreciation expense.
        account(60, "13000", "Kendaraan", {{"GOLONGAN", 3.0}, {"PERKIR_1", 61.0}, {"PERKIR_2", 62.0}});
        account(63, "13100", "Mesin USD", {{"GOLONGAN", 3.0}, {"PERKIR_1", 61.0}, {"PERKIR_2", 62.0}, {"MAUANG_ID", 2.0}});
        // Has the same two accounts but group 2, so it shows that the group decides whether an
        // asset is booked.
        account(64, "13200", "Bukan Aktiva", {{"GOLONGAN", 2.0}, {"PERKIR_1", 61.0}, {"PERKIR_2", 62.0}});
        account(61, "13900", "Akumulasi", {});
        account(62, "71000", "Beban Penyusutan", {});
        account(70, "72000", "Laba Rugi Aktiva", {});
        // These two exist for the foreign write-off test: one keeps a foreign currency, the other
        // several.
        account(71, "72100", "Laba Rugi USD", {{"MAUANG_ID", 2.0}});
        account(72, "72200", "Laba Rugi Multi", {{"MULTI_CUR", true}});
        account(10, "11100", "Kas", {});
    }
    // Straight line over five years: 12,000,000 gives 200,000 a month.
    static AKTTTPRECORD car(Date bought = Date::fromYmd(2020, 3, 1)) {
        AKTTTPRECORD r;
        r.TGL_BELI = bought;
        r.DIVISI_ID = 1;
        // On an asset record the same field names mean something else than on an account: PERKIR_1
        // is the account the asset is booked on, PERKIR_2 the one for gain or loss.
        r.PERKIR_1 = 60;
        r.PERKIR_2 = 70;
        r.PCOCTR_ID = 5;
        r.KODE = "K1";
        r.NAMA = "Mobil";
        r.NILAI_BELI = Decimal(12000000);
        r.MTD_SUSUT = 0;
        r.NIL_SUSUT = Decimal(100);
        r.USIA_SUSUT = 5;
        return r;
    }
    // Turns an asset into a sold one. The proceeds are in currency 1, the base currency, so both
    // amounts are equal. A proceeds account of 0 stands for a sale without one.
    static AKTTTPRECORD sold(AKTTTPRECORD r, Date when, uint32_t proceedsAccount, Decimal proceeds) {
        r.TGL_JUAL = when;
        r.JUAL_KPD = "Budi";
        r.PERKIR_3 = proceedsAccount;
        r.MAUANG_ID = 1;
        r.NILAI = proceeds;
        r.NILAI_3 = proceeds;
        return r;
    }
    // Computes the schedule that FixedAssetJournals takes as input. With a limit, what happens to
    // the asset after that day stays out of the schedule.
    static PENYUSUTANAT sched(const AKTTTPRECORD& r, Date limit = Date()) {
        return PENYUSUTANHITUNG(r, {2, true}, limit);
    }
};

TEST_F(AssetJournalTest, SaleWithAndWithoutAProceedsAccount)
{
    struct Case {
        uint32_t proceedsAccount;
        int64_t proceeds;
        size_t lines;
        bool lossDebit;
        int64_t result;
    };
    // Book value 12,000,000 - 48 x 200,000 = 2,400,000.
    for (const Case& c : {Case{10, 3000000, 4, false, 600000}, Case{10, 2000000, 4, true, 400000},
                          Case{10, 2400000, 3, false, 0}, Case{0, 3000000, 3, true, 2400000}}) {
        // Packs both values into one number: account 10 with 3,000,000 reads 1003000000.
        SCOPED_TRACE(c.proceedsAccount * 100000000 + c.proceeds);
        MemoryCopy copy;
        {
            FixedAssetJournals fa(copy, Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31));
            // Depreciation is summed over the assets of a group, so finish() must follow the last
            // asset() call.
            fa.asset(sched(sold(car(), Date::fromYmd(2024, 3, 10), c.proceedsAccount, Decimal(c.proceeds))), "202003");
            fa.finish();
        }
        // The month's depreciation may follow as a further journal; the sale is always looked for
        // first.
        ASSERT_GE(copy.journals.size(), 1u);
        const Journal& j = copy.journals[0];
        EXPECT_EQ(j.head.number, "#FA01");
        EXPECT_EQ(j.head.date, Date::fromYmd(2024, 3, 10));
        EXPECT_EQ(j.head.note, "Mobil jual kepada Budi");
        ASSERT_EQ(j.lines.size(), c.lines);
        EXPECT_EQ(j.lines[0].account, 60u);
        // The asset leaves at its full cost, and the depreciation of 48 months, 9,600,000, is
        // cleared against it.
        EXPECT_FALSE(j.lines[0].debit);
        EXPECT_EQ(j.lines[0].amount3, Decimal(12000000));
        EXPECT_EQ(j.lines[1].account, 61u);
        EXPECT_EQ(j.lines[1].amount3, Decimal(9600000));
        if (c.result != 0) {
            const JLine& g = j.lines.back();
            EXPECT_EQ(g.account, 70u);
            EXPECT_EQ(g.pcoctr, 5u);
            EXPECT_EQ(g.debit, c.lossDebit);
            EXPECT_EQ(g.amount3, Decimal(c.result));
        }
        expectBalanced(copy.journals, "sale");
    }
}

TEST_F(AssetJournalTest, WriteOffsAndSalesNumberedInAssetOrderAndTheZeroAccumulatedLine)
{
    // A fully depreciated write-off, a fresh write-off (nothing accumulated), a sale.
    AKTTTPRECORD old = car(Date::fromYmd(2018, 1, 1));
    old.TGL_OUT = Date::fromYmd(2024, 3, 5);
    old.OUT_KET = "rusak";
    // Bought and written off in the same month, so nothing has been accumulated and the whole cost
    // is the loss.
    AKTTTPRECORD fresh = car(Date::fromYmd(2024, 3, 2));
    fresh.TGL_OUT = Date::fromYmd(2024, 3, 20);
    fresh.OUT_KET = "hilang";
    const AKTTTPRECORD sale = sold(car(Date::fromYmd(2022, 1, 1)), Date::fromYmd(2024, 3, 25), 10, Decimal(1));
    for (bool copyTarget : {true, false}) {
        SCOPED_TRACE(copyTarget);
        MemoryCopy copy;
        // New servers for each pass, so that the numbers and IDs of one target do not run on into
        // the other.
        std::unique_ptr<BARRAYSERVER> hh = BASJURNAL(), ll = BASJURNALDETAIL();
        ViewJournalTarget viewTarget(*hh, *ll);
        SysJournalTarget& t = copyTarget ? static_cast<SysJournalTarget&>(copy) : viewTarget;
        {
            // With blank period dates the journals of the active month are booked all the same.
            FixedAssetJournals fa(t, Date(), Date());
            for (const AKTTTPRECORD& r : {old, fresh, sale}) fa.asset(sched(r), "202001");
            fa.finish();
        }
        const auto js = copyTarget ? copy.journals : fromServers(*hh, *ll);
        // Three disposals in the order of the asset() calls, then one depreciation journal with a
        // counter of its own.
        ASSERT_EQ(js.size(), 4u);
        EXPECT_EQ(js[0].head.number, "#FA01");
        EXPECT_EQ(js[0].head.note, "Mobil rusak");
        ASSERT_EQ(js[0].lines.size(), 2u);  // book value 0: no line 3
        EXPECT_EQ(js[0].lines[1].amount3, Decimal(12000000));
        EXPECT_EQ(js[1].head.number, "#FA02");
        // Nothing accumulated: the copy leaves the zero line out, a view writes it.
        EXPECT_EQ(js[1].lines.size(), copyTarget ? 2u : 3u);
        EXPECT_EQ(js[2].head.number, "#FA03");
        EXPECT_EQ(js[3].head.number, "#DEPR01");
        expectBalanced(js, "fa");
    }
}

TEST_F(AssetJournalTest, AForeignAssetsBookValueInTheCurrencyItsAccountKeeps)
{
    // 1,200 USD over five years at 20 a month; written off after 48 months at 15,000.
    struct Case {
        uint32_t account;
        uint16_t currency;
        int64_t amount;
    };
    // 1,200 less 48 x 20 leaves 240 units, or 3,600,000 at 15,000. An account in base currency
    // gets 3,600,000, a foreign one 240 in currency 2, and a multi-currency one 240 while its line
    // says currency 1.
    for (const Case& c : {Case{70, 1, 3600000}, Case{71, 2, 240}, Case{72, 1, 240}}) {
        SCOPED_TRACE(c.account);
        AKTTTPRECORD r = car();
        r.PERKIR_1 = 63;
        r.PERKIR_2 = c.account;
        r.NILAI_BELI = Decimal(1200);
        r.TGL_OUT = Date::fromYmd(2024, 3, 5);
        MemoryCopy copy;
        {
            FixedAssetJournals fa(copy, Date(), Date());
            fa.asset(sched(r), "202003");
            fa.finish();
        }
        ASSERT_EQ(copy.journals.size(), 2u);
        const auto& ls = copy.journals[0].lines;
        ASSERT_EQ(ls.size(), 3u);
        EXPECT_EQ(ls[0].currency, 2);
        EXPECT_EQ(ls[0].amount, Decimal(1200));
        EXPECT_EQ(ls[0].amount3, Decimal(18000000));
        EXPECT_EQ(ls[1].amount, Decimal(960));
        EXPECT_EQ(ls[1].amount3, Decimal(14400000));
        EXPECT_EQ(ls[2].account, c.account);
        EXPECT_EQ(ls[2].currency, c.currency);
        EXPECT_EQ(ls[2].amount, Decimal(c.amount));
        // The same in all three cases, since this is the amount in which the journal has to
        // balance.
        EXPECT_EQ(ls[2].amount3, Decimal(3600000));
        // The month's depreciation of the foreign account at the month's rate.
        EXPECT_EQ(copy.journals[1].lines[0].amount3, Decimal(0));
        expectBalanced(copy.journals, "foreign");
    }
}

TEST_F(AssetJournalTest, DepreciationGroupsByDivisionCentreAndAccount)
{
    // Five equal assets, then one property changed at a time, so each difference tests one part of
    // the grouping.
    AKTTTPRECORD a = car(), b = car(), c = car(), d = car(), e = car();
    c.PCOCTR_ID = 6;
    d.DIVISI_ID = 0;
    e.PERKIR_1 = 64;  // not a fixed-asset account: no journal
    AKTTTPRECORD f = car(Date::fromYmd(2024, 5, 1));  // bought after the period: nothing
    LANGUAGESET(2);
    std::unique_ptr<BARRAYSERVER> hh = BASJURNAL(), ll = BASJURNALDETAIL();
    ViewJournalTarget t(*hh, *ll);
    {
        FixedAssetJournals fa(t, Date(), Date());
        for (const AKTTTPRECORD& r : {a, b, c, d, e, f}) fa.asset(sched(r, Date::fromYmd(2024, 3, 31)), "202003");
        fa.finish();
    }
    const auto js = fromServers(*hh, *ll);
    // The groups are division 1 with centre 5, division 1 with centre 6, and division 0 with
    // centre 5.
    ASSERT_EQ(js.size(), 3u);
    EXPECT_EQ(js[0].head.number, "#DEPR01");
    EXPECT_EQ(js[0].head.note, "Depreciation: Kendaraan");
    EXPECT_EQ(js[0].head.date, Date::fromYmd(2024, 3, 31));
    EXPECT_EQ(js[0].lines[0].amount, Decimal(400000));  // a and b together
    EXPECT_EQ(js[0].lines[0].account, 61u);
    EXPECT_FALSE(js[0].lines[0].debit);
    // The centre goes on the expense line; the accumulated depreciation is kept without one.
    EXPECT_EQ(js[0].lines[0].pcoctr, 0u);
    EXPECT_EQ(js[0].lines[1].account, 62u);
    EXPECT_EQ(js[0].lines[1].pcoctr, 5u);
    EXPECT_EQ(js[1].lines[1].pcoctr, 6u);
    EXPECT_EQ(js[1].lines[0].amount, Decimal(200000));
    // Division 0 comes last, as its asset was handed in after the others, and the counter runs on
    // across divisions.
    EXPECT_EQ(js[2].head.division, 0);
    EXPECT_EQ(js[2].head.number, "#DEPR03");
}

TEST_F(AssetJournalTest, TheCopyKeepsToTheRunsPeriod)
{
    // A period that ends before the active month's last day books no asset journal;
    // a sale after the period end is blank in the schedule.
    const AKTTTPRECORD s = sold(car(), Date::fromYmd(2024, 3, 20), 10, Decimal(5));
    MemoryCopy copy;
    {
        FixedAssetJournals fa(copy, Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 15));
        // The schedule has the same limit as the period, so the sale on day 20 is not in it.
        fa.asset(sched(s, Date::fromYmd(2024, 3, 15)), "202003");
        fa.asset(sched(car(), Date::fromYmd(2024, 3, 15)), "202003");
        fa.finish();
    }
    EXPECT_TRUE(copy.journals.empty());
    MemoryCopy later;
    {
        FixedAssetJournals fa(later, Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31));
        fa.asset(sched(s, Date::fromYmd(2024, 3, 31)), "202003");
        fa.asset(sched(car(), Date::fromYmd(2024, 3, 31)), "202003");
        fa.finish();
    }
    // The same two assets with a period up to the month's last day: now the sale and the
    // depreciation are both booked.
    ASSERT_EQ(later.journals.size(), 2u);
    // The sold asset adds 0 to the month's depreciation (its schedule ends in February).
    EXPECT_EQ(later.journals[1].lines[0].amount, Decimal(200000));
}

TEST_F(AssetJournalTest, ABackDatedAssetCatchesUpTheEarlierMonthsOfTheYearOnce)
{
    const AKTTTPRECORD r = car(Date::fromYmd(2024, 1, 10));
    // The second argument of asset() is the year and month of entry. The asset was bought in
    // January and the active month is March, so the months to catch up depend on when it was
    // entered.
    for (const char* entered : {"202403", "202402"}) {
        MemoryCopy copy;
        {
            FixedAssetJournals fa(copy, Date(), Date());
            fa.asset(sched(r), entered);
            fa.finish();
        }
        // The catch-up lines join the month's depreciation journal instead of forming one of their
        // own.
        ASSERT_EQ(copy.journals.size(), 1u);
        const auto& ls = copy.journals[0].lines;
        if (std::string(entered) == "202403") {
            // Entered this month: January and February follow in two more lines.
            ASSERT_EQ(ls.size(), 4u);
            // Two missed months at 200,000.
            EXPECT_EQ(ls[2].amount, Decimal(400000));
            EXPECT_EQ(ls[2].account, 61u);
            EXPECT_FALSE(ls[2].debit);
            EXPECT_EQ(ls[3].account, 62u);
            EXPECT_EQ(ls[2].note, "Penyusutan sebelum input: Kendaraan");
        } else {
            EXPECT_EQ(ls.size(), 2u);  // those months were booked by the months since
        }
        expectBalanced(copy.journals, entered);
    }
}

TEST_F(AssetJournalTest, OnTheFlyAndInTheCopyTheSameJournalsButTheZeroLine)
{
    templ(1, "JR-01", 31, true, 1, 12);
    templLine(1, 10, true, 75, 75);
    templLine(1, 20, false, 75, 75);
    AKTTTPRECORD fresh = car(Date::fromYmd(2024, 3, 2));
    fresh.TGL_OUT = Date::fromYmd(2024, 3, 20);
    const AKTTTPRECORD sale = sold(car(), Date::fromYmd(2024, 3, 25), 0, Decimal(7));
    MemoryCopy copy;
    ViewJournalTarget view(*h, *l);
    // Both targets get the same calls in the same order. Recurring journals come first, so the
    // asset journals continue their IDs, and a new FixedAssetJournals per target restarts the
    // counters.
    for (SysJournalTarget* t : {static_cast<SysJournalTarget*>(&copy), static_cast<SysJournalTarget*>(&view)}) {
        buildRecurring(*t, readRecurringTemplates(), 3, 2024);
        FixedAssetJournals fa(*t, Date(), Date());
        for (const AKTTTPRECORD& r : {fresh, sale, car()}) fa.asset(sched(r), "202001");
        fa.finish();
    }
    // The qualifier is needed because the local target named view hides the fixture's method.
    auto onTheFly = this->view();
    ASSERT_EQ(onTheFly.size(), copy.journals.size());
    for (size_t i = 0; i < onTheFly.size(); ++i) {
        const Journal& v = onTheFly[i];
        const Journal& c = copy.journals[i];
        EXPECT_EQ(v.id, c.id);
        EXPECT_EQ(v.head.number, c.head.number);
        EXPECT_EQ(v.head.date, c.head.date);
        EXPECT_EQ(v.head.division, c.head.division);
        EXPECT_EQ(v.head.note, c.head.note);
        // Only the view writes the accumulated-depreciation line of an asset with none.
        std::vector<JLine> vl;
        // The extra line is filtered out by journal, account and zero amount together, so any
        // other surplus line still fails the count below. The write-off is #FA01 because its asset
        // is handed in first.
        for (const JLine& x : v.lines)
            if (!(v.head.number == "#FA01" && x.account == 61 && x.amount3.is_zero())) vl.push_back(x);
        ASSERT_EQ(vl.size(), c.lines.size()) << v.head.number;
        for (size_t k = 0; k < vl.size(); ++k) {
            EXPECT_EQ(vl[k].account, c.lines[k].account);
            EXPECT_EQ(vl[k].debit, c.lines[k].debit);
            EXPECT_EQ(vl[k].amount, c.lines[k].amount);
            EXPECT_EQ(vl[k].amount3, c.lines[k].amount3);
            EXPECT_EQ(vl[k].pcoctr, c.lines[k].pcoctr);
        }
    }
    EXPECT_EQ(onTheFly[0].head.number, "JR-01#03");
    // Confirms that the difference really occurs, so the filter above had something to remove.
    EXPECT_EQ(onTheFly[1].lines.size(), 3u);
    EXPECT_EQ(copy.journals[1].lines.size(), 2u);
}

TEST_F(AssetJournalTest, EveryGeneratedJournalBalances)
{
    int sales = 0, noProceeds = 0, gains = 0, losses = 0;
    for (int round = 0; round < 30; ++round) {
        MemoryCopy copy;
        std::unique_ptr<BARRAYSERVER> hh = BASJURNAL(), ll = BASJURNALDETAIL();
        ViewJournalTarget view(*hh, *ll);
        for (int which = 0; which < 2; ++which) {
            SysJournalTarget& t = which ? static_cast<SysJournalTarget&>(view) : copy;
            // Seeded again with the round number for each target, so the view and the copy receive
            // the same twenty assets.
            std::mt19937 local{unsigned(round)};
            auto lpick = [&](int n) { return int(local() % unsigned(n)); };
            FixedAssetJournals fa(t, Date(), Date());
            for (int i = 0; i < 20; ++i) {
                AKTTTPRECORD r = car(Date::fromYmd(2015 + lpick(10), 1 + lpick(12), 1 + lpick(28)));
                // A purchase after the active month is moved to its first day, so no generated
                // asset begins after the period.
                if (r.TGL_BELI > Date::fromYmd(2024, 3, 31)) r.TGL_BELI = Date::fromYmd(2024, 3, 1);
                r.PERKIR_1 = lpick(3) == 0 ? 63 : 60;
                r.PERKIR_2 = lpick(2) ? 71 : 70;
                r.MTD_SUSUT = lpick(5);
                r.NIL_SUSUT = Decimal(10 + lpick(190));
                r.USIA_SUSUT = 1 + lpick(10);
                r.NILAI_BELI = Decimal::from_units(int64_t(1 + lpick(1000000)) * 10000 * (1 + lpick(100)));
                r.PCOCTR_ID = uint32_t(lpick(3));
                // 0 keeps the asset, 1 writes it off, 2 sells it, with equal chances.
                const int kind = lpick(3);
                const Date when = Date::fromYmd(2024, 3, 1 + lpick(31));
                if (kind == 1) {
                    r.TGL_OUT = when;
                    r.OUT_KET = "x";
                } else if (kind == 2) {
                    r.TGL_JUAL = when;
                    r.PERKIR_3 = lpick(3) ? 10 : 0;
                    r.SUBLED_3 = uint32_t(lpick(4));
                    r.MAUANG_ID = uint16_t(1 + lpick(2));
                    r.NILAI = Decimal::from_units(int64_t(lpick(1000000)) * 10000 * (1 + lpick(100)));
                    // A sale in foreign currency is converted at March's rate, so both proceeds
                    // amounts describe the same value.
                    r.NILAI_3 = r.MAUANG_ID == 1 ? r.NILAI : Decimal::mul(r.NILAI, Decimal(15000), 2);
                    // Counted in the first pass alone, since the second repeats the same assets.
                    if (which == 0) {
                        ++sales;
                        if (r.PERKIR_3 == 0) ++noProceeds;
                    }
                }
                // An early month of entry, so no catch-up lines are expected here.
                fa.asset(PENYUSUTANHITUNG(r, {2, true}, Date::fromYmd(2024, 3, 31)), "201501");
            }
            fa.finish();
        }
        // On the two result accounts a debit is a loss and a credit a gain. Counting from the
        // written lines shows what the builder did, not just what was generated.
        for (const Journal& j : copy.journals)
            for (const JLine& x : j.lines)
                if (x.account == 70 || x.account == 71) (x.debit ? losses : gains)++;
        expectBalanced(copy.journals, "generated copy");
        expectBalanced(fromServers(*hh, *ll), "generated view");
    }
    // The generator met every kind it is there for.
    EXPECT_GT(sales, 20);
    EXPECT_GT(noProceeds, 5);
    EXPECT_GT(gains, 5);
    EXPECT_GT(losses, 5);
}

TEST_F(InventoryJournalTest, EveryGeneratedInventoryJournalBalances)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 30; ++round) {
        WorkArea& inv = area("G_PERINV");
        // Done once, as the rows stay in the table between rounds. With them accounts 40 and 41
        // have a row in both divisions.
        if (round == 0) {
            add(inv, {{"PERKIR_ID", 40.0}, {"DIVISI_ID", 1.0}});
            add(inv, {{"PERKIR_ID", 41.0}, {"DIVISI_ID", 0.0}});
        }
        // New values in every row: some zero, some with cents.
        for (uint32_t r = 1; r <= inv.lastRec(); ++r) {
            // A record is locked before its fields are written, then committed and unlocked before
            // the next one.
            inv.goTo(r);
            ASSERT_TRUE(inv.lockRecord());
            for (const char* f : {"S_AKH_02", "S_AKH_03"})
                inv.fieldPut(f, FieldValue(double(rng() % 100000) / 100.0 * (rng() % 3 ? 1 : 0)));
            inv.commit();
            inv.unlockAll();
        }
        std::unique_ptr<BARRAYSERVER> hh = BASJURNAL(), ll = BASJURNALDETAIL();
        ASSERT_TRUE(CREATEJURNAL_STOCK(*hh, *ll));
        expectBalanced(fromServers(*hh, *ll), "generated inventory");
        MemoryCopy copy;
        // Units and base value are drawn separately, so the foreign opening balance does not
        // follow the month's rate and the journal must still balance. The other accounts have no
        // row and start from zero.
        copy.rows[{41, 0, 0}] = {Decimal::from_units(int64_t(rng() % 100000000)), Decimal::from_units(int64_t(rng() % 100000000))};
        // Both entry lists may be null when the caller wants just the journals.
        ASSERT_TRUE(buildInventory(copy, 3, nullptr, nullptr));
        expectBalanced(copy.journals, "generated inventory copy");
    }
}

}  // namespace
