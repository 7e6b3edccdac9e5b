// The journal-line rules without a window: one-sided amounts, base amount and rate,
// currency changes, the two-line mirror, F4, deletion marks, the balancing proposal,
// the totals, the balance and the save checks in both languages.

#include <gtest/gtest.h>

#include <map>

#include "gui/grid/journal_lines.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"

namespace {

using journal::JournalLineServer;
using S = JournalLineServer;

// The parse result is dereferenced without a check, so each literal passed here must be a valid
// decimal. Going through text keeps amounts such as 99.999 exact, where a double would not.
rt::Decimal dec(const char* s) { return *rt::Decimal::parse(s); }

// Currency 1 IDR (base), 2 USD (multiply, rate 15,000 this month), 3 JPY (no decimals,
// multiply, rate 105.5), 4 XAU (divide, no monthly rate).
class Facts : public journal::CurrencyFacts {
public:
    // Tests change this after the rules object is built, and the next result follows the new
    // value. Each test gets a fresh fixture, so a changed value does not reach the next test.
    int baseDecimals = 2;
    // True means base = amount * rate, false means base = amount / rate. Currency 4 at rate 3.5
    // turns 1000 into 285.71.
    bool multiply(uint16_t id) const override { return id != 4; }
    int decimals(uint16_t id) const override { return id == 1 ? baseDecimals : id == 3 ? 0 : 2; }
    // Currencies 1 and 4 get a default Decimal, which is zero and stands for no rate stored.
    // CurrencyChange relies on this to see the rate fall back to 1.
    rt::Decimal monthly_rate(uint16_t id) const override {
        return id == 2 ? dec("15000") : id == 3 ? dec("105.5") : rt::Decimal();
    }
    std::string code(uint16_t id) const override {
        static const std::map<uint16_t, std::string> c{{1, "IDR"}, {2, "USD"}, {3, "JPY"}, {4, "XAU"}};
        // at() throws for an id outside 1 to 4, so a rule that asked for the code of currency 0
        // would fail its test instead of printing an empty code.
        return c.at(id);
    }
};

// Describes one journal line for add(). The tests fill it with designated initializers, which must
// follow the declaration order, so moving a field breaks the cases that name it. An empty {} is a
// line with account 1, the base currency and zero amounts.
struct Line {
    int account = 1;
    int currency = 1;
    const char* debit = "0";
    const char* credit = "0";
    // Null and "0" differ here: .debit = "3" alone gives a base amount of 3, while .debit3 = "0"
    // next to it gives a line whose base amount is still unfilled.
    const char* debit3 = nullptr;   // default: as debit
    const char* credit3 = nullptr;  // default: as credit
    int record = 0;
    bool deleted = false;
    const char* code = nullptr;  // the code as typed
    const char* name = nullptr;  // the name cell (a refusal when the code found no account)
};

// Holds a line buffer, the rules working on it and a recorder for message boxes. Tests put values
// straight into the buffer and then call a rule by hand, as an edit in a cell would.
class JournalRules : public ::testing::Test {
protected:
    // Language 2 is English and 1 Indonesian. The setting is global, so TearDown puts it back to 1
    // even when a test switched it halfway.
    void SetUp() override { LANGUAGESET(2); }
    void TearDown() override { LANGUAGESET(1); }

    // Appends a line and leaves it current, so a put() right after add() lands on the new line.
    // The fields are written directly and no after_edit runs: nothing is mirrored, and DBCR is not
    // set. KURS is 1 whatever the currency, so tests that depend on a foreign rate set it
    // themselves.
    void add(const Line& l) {
        s.APPEND();
        s.put(S::PERKIR_ID, l.account);
        s.put(S::MAUANG_ID, l.currency);
        s.put(S::PERK_MUID, l.currency);
        s.put(S::DEBET, dec(l.debit));
        s.put(S::KREDIT, dec(l.credit));
        s.put(S::DEBET_3, dec(l.debit3 ? l.debit3 : l.debit));
        s.put(S::KREDIT_3, dec(l.credit3 ? l.credit3 : l.credit));
        s.put(S::KURS, 1);
        s.put(S::RECORD, l.record);
        // The mark is set directly, so a case can start with a marked line without going through
        // delete_line().
        s.FIELDPUT(S::HAPUS, l.deleted);
        // Written only when given; otherwise the field keeps what APPEND left there.
        if (l.code) s.FIELDPUT(S::PERKIR_KD, std::string(l.code));
        if (l.name) s.FIELDPUT(S::PERKIR_NM, std::string(l.name));
    }
    rt::Decimal at(uint32_t recno, int field) { return s.num_at(recno, field); }

    JournalLineServer s;
    Facts facts;
    // The rules work on the fixture's own buffer and facts. Members are initialised in declaration
    // order, so both must stay declared above this one.
    journal::Rules rules{s, facts};
    kv::MsgBoxRecorder rec;
    // Declared after rec, so it is destroyed first and the recorder outlives its scope.
    kv::MsgBoxRecorder::Scope scope{rec};
};

// A line carries an amount on one side. Typing debit 250 on a line with credit 400 fills the base
// debit, clears both credit fields and sets DBCR to 1; a credit sets it to 2.
TEST_F(JournalRules, OneSidedAmounts) {
    add({.credit = "400"});
    s.put(S::DEBET, dec("250"));
    rules.after_edit("DEBET");
    EXPECT_EQ(at(1, S::DEBET_3), dec("250"));
    EXPECT_TRUE(at(1, S::KREDIT).is_zero());
    EXPECT_TRUE(at(1, S::KREDIT_3).is_zero());
    EXPECT_EQ(at(1, S::DBCR), rt::Decimal(1));
    // A zero debit leaves the credit side as it was.
    s.put(S::KREDIT, dec("10"));
    s.put(S::KREDIT_3, dec("10"));
    // An empty Decimal is zero, as when the user clears the cell. If this also cleared the other
    // side, merely emptying the debit would destroy the credit of 10.
    s.put(S::DEBET, {});
    rules.after_edit("DEBET");
    EXPECT_EQ(at(1, S::KREDIT), dec("10"));
    s.put(S::KREDIT, dec("99.999"));
    rules.after_edit("KREDIT");
    // The rate is 1, so the base amount is 99.999 rounded to two decimals, which gives 100.00.
    EXPECT_EQ(at(1, S::KREDIT_3), dec("100"));  // the base decimals
    EXPECT_EQ(at(1, S::DBCR), rt::Decimal(2));
    EXPECT_TRUE(at(1, S::DEBET_3).is_zero());
}

// base_amount rounds to the base currency's decimals, and rate_of is its inverse, rounded to four
// decimals.
TEST_F(JournalRules, BaseAmountAndRate) {
    struct Case { int currency; const char* amount; const char* rate; int baseDec; const char* base; };
    const Case cases[] = {
        {1, "1000.456", "7", 2, "1000.46"},   // the base currency ignores the rate
        {1, "1000.4", "1", 0, "1000"},
        {2, "12.345", "1.5", 2, "18.52"},     // 18.5175, halves away from zero
        {4, "1000", "3.5", 2, "285.71"},      // divide currency
        {4, "1000", "0", 2, "0"},             // division by a zero rate
        {2, "-12.345", "1.5", 2, "-18.52"},
        {3, "100", "105.5", 0, "10550"},
    };
    for (const Case& c : cases) {
        facts.baseDecimals = c.baseDec;
        EXPECT_EQ(rules.base_amount(c.currency, dec(c.amount), dec(c.rate)), dec(c.base)) << c.amount;
    }
    // The last case left the base at no decimals; the rate checks below start again from two.
    facts.baseDecimals = 2;
    // Multiply currency: 45001 / 3 = 15000.3333. The divide currency below turns it round: 1000 /
    // 285.71 = 3.50005..., which rounds up to 3.5001, so a rate derived from a rounded base need
    // not return the original 3.5.
    EXPECT_EQ(rules.rate_of(2, dec("3"), dec("45001")), dec("15000.3333"));
    EXPECT_EQ(rules.rate_of(4, dec("1000"), dec("285.71")), dec("3.5001"));
    EXPECT_EQ(rules.rate_of(1, {}, {}), rt::Decimal(1));
    // Without an amount there is nothing to divide by, so the rate comes back as zero, with or
    // without a base amount.
    EXPECT_TRUE(rules.rate_of(2, {}, {}).is_zero());
    EXPECT_TRUE(rules.rate_of(2, {}, dec("5")).is_zero());
}

// Of amount, rate and base, the rate gives way when the base is typed: 45001 on an amount of 3
// replaces 15000 by 15000.3333.
TEST_F(JournalRules, TypedBaseAmountSetsTheRate) {
    add({.currency = 2, .debit = "3", .debit3 = "0"});
    s.put(S::KURS, dec("15000"));
    s.put(S::DEBET_3, dec("45001"));
    rules.after_edit("DEBET_3");
    EXPECT_EQ(at(1, S::KURS), dec("15000.3333"));
    EXPECT_EQ(at(1, S::DEBET), dec("3"));  // the amount stays
}

TEST_F(JournalRules, RateChangeKeepsATypedBaseAmount) {
    // A foreign debit line with a typed base amount and no line amount.
    add({.currency = 2, .debit = "0", .debit3 = "45000"});
    s.put(S::KURS, dec("16000"));
    // The line amount is 0, so a plain recalculation would give 0 * 16000 = 0 and wipe out the
    // typed 45000.
    rules.after_edit("KURS");
    EXPECT_EQ(at(1, S::DEBET_3), dec("45000"));
    EXPECT_TRUE(at(1, S::DEBET).is_zero());
    // With a line amount the base amount follows the rate.
    s.put(S::DEBET, dec("2"));
    // Now 2 * 16000 = 32000 replaces the 45000, since the line amount gives the rule something to
    // calculate from.
    rules.after_edit("KURS");
    EXPECT_EQ(at(1, S::DEBET_3), dec("32000"));
    // The same on the credit side.
    add({.currency = 2, .credit = "0", .credit3 = "777"});
    s.put(S::KURS, dec("15000"));
    rules.after_edit("KURS");
    EXPECT_EQ(at(2, S::KREDIT_3), dec("777"));
}

// Changing the currency fetches a new rate and then recalculates the base from the unchanged
// amount of 2: at 15000 it becomes 30000, at 105.5 it becomes 211.
TEST_F(JournalRules, CurrencyChange) {
    struct Case { int currency; const char* rate; const char* base; };
    const Case cases[] = {
        {2, "15000", "30000"},  // the month's rate
        {4, "1", "2"},          // no rate stored: 1
        {1, "1", "2"},
        {3, "105.5", "211"},
    };
    for (const Case& c : cases) {
        s.ZAP();
        add({.debit = "2"});
        // A rate of 9 matches none of the expected ones, so a rate that was not replaced shows up,
        // as does a base amount of 18 calculated from it.
        s.put(S::KURS, dec("9"));
        s.put(S::MAUANG_ID, c.currency);
        rules.after_edit("MAUANG_ID");
        EXPECT_EQ(at(1, S::KURS), dec(c.rate)) << c.currency;
        EXPECT_EQ(at(1, S::DEBET_3), dec(c.base)) << c.currency;
    }
}

TEST_F(JournalRules, TwoLineMirror) {
    add({.account = 5, .currency = 2});
    add({.account = 0});
    s.GOTO(1);
    s.put(S::KURS, dec("15000"));
    s.put(S::DEBET, dec("500"));
    rules.after_edit("DEBET");
    EXPECT_EQ(s.RECNO(), 1u);
    EXPECT_EQ(at(2, S::KREDIT), dec("500"));
    EXPECT_EQ(at(2, S::KREDIT_3), dec("7500000"));
    EXPECT_EQ(at(2, S::MAUANG_ID), rt::Decimal(2));
    EXPECT_EQ(at(2, S::KURS), dec("15000"));
    EXPECT_EQ(at(2, S::DBCR), rt::Decimal(2));
    EXPECT_TRUE(at(2, S::DEBET).is_zero());

    // Line 2 with a single-currency account in another currency stays as it was.
    s.GOTO(2);
    s.put(S::PERKIR_ID, 7);
    s.put(S::PERK_MUID, 3);
    s.put(S::KREDIT, dec("1"));
    s.GOTO(1);
    s.put(S::DEBET, dec("600"));
    rules.after_edit("DEBET");
    EXPECT_EQ(at(2, S::KREDIT), dec("1"));
    // ... unless that account is multi-currency.
    s.GOTO(2);
    s.FIELDPUT(S::PERK_MUML, true);
    s.GOTO(1);
    rules.after_edit("DEBET");
    EXPECT_EQ(at(2, S::KREDIT), dec("600"));

    // Editing line 2 changes nothing on line 1; three lines mirror nothing.
    s.GOTO(2);
    s.put(S::KREDIT, dec("1"));
    rules.after_edit("KREDIT");
    EXPECT_EQ(at(1, S::DEBET), dec("600"));
    add({});
    s.GOTO(1);
    s.put(S::DEBET, dec("50"));
    rules.after_edit("DEBET");
    EXPECT_EQ(at(2, S::KREDIT), dec("1"));
}

TEST_F(JournalRules, NotesMirrorAndF4) {
    add({});
    add({});
    s.GOTO(2);
    s.FIELDPUT(S::CATATAN, std::string("own note"));
    s.GOTO(1);
    s.FIELDPUT(S::CATATAN, std::string("first"));
    rules.after_edit("CATATAN");
    EXPECT_EQ(grid::str(s.value_at(2, S::CATATAN)), "first");
    EXPECT_FALSE(rules.BROWSERCOPYRECORD());  // line 1
    add({});
    s.put(S::DEBET, dec("5"));
    // On the new third line the copy succeeds. The debit of 5 shows that the amounts are left
    // alone.
    ASSERT_TRUE(rules.BROWSERCOPYRECORD());
    EXPECT_EQ(grid::str(s.value_at(3, S::CATATAN)), "first");
    EXPECT_EQ(at(3, S::DEBET), dec("5"));  // only the note
}

// RECORD decides what deleting means. A line with a nonzero RECORD (17) stays in the buffer and
// its mark is toggled, so a second call undoes the first; a line with 0 is taken out. The return
// value tells whether the line was removed.
TEST_F(JournalRules, DeleteMarksStoredLinesAndRemovesNewOnes) {
    add({.debit = "100", .record = 17});
    add({.credit = "100"});
    s.GOTO(1);
    EXPECT_FALSE(rules.delete_line());
    EXPECT_TRUE(s.deleted_mark());
    EXPECT_FALSE(rules.delete_line());
    EXPECT_FALSE(s.deleted_mark());
    s.GOTO(2);
    EXPECT_TRUE(rules.delete_line());
    EXPECT_EQ(s.LASTREC(), 1u);
}

// The marked credit of 300 and the credit of 50 without an account are skipped, leaving 1000
// against 400 and a difference of 600.
TEST_F(JournalRules, TotalsLeaveOutMarkedLinesAndLinesWithoutAccount) {
    add({.debit = "1000"});
    add({.credit = "400"});
    add({.credit = "300", .record = 3, .deleted = true});
    add({.account = 0, .credit = "50"});
    const journal::Totals t = rules.HITUNGTOTAL3();
    EXPECT_EQ(t.debit, dec("1000"));
    EXPECT_EQ(t.credit, dec("400"));
    EXPECT_EQ(rules.totals_line(t, "IDR", true),
              "TOTAL DEBIT-IDR :  1,000.00        TOTAL CREDIT-IDR :  400.00        DIFFERENCE-IDR :  600.00");
    // The flag picks the wording, not the language setting: the fixture has set English, yet false
    // gives the Indonesian labels. With equal totals no difference is printed.
    EXPECT_EQ(rules.totals_line({dec("5"), dec("5")}, "IDR", false),
              "TOTAL DEBET-IDR :  5.00        TOTAL KREDIT-IDR :  5.00");
    JournalLineServer empty;
    journal::Rules none(empty, facts);
    EXPECT_TRUE(none.HITUNGTOTAL3().debit.is_zero());
    // Zero against zero counts as balanced, so an empty buffer passes this test; emptiness is a
    // separate check.
    EXPECT_TRUE(none.ISBALANCE(nullptr));
}

// Each side is rounded to the base decimals before the comparison. Rounding the difference would
// not do: 1000.5 less 1000.4 is 0.1, which rounds to 0, yet the sides round to 1001 and 1000. A
// result of -0.004 must equal zero.
TEST_F(JournalRules, BalanceAtTheBaseDecimals) {
    struct Case { int baseDec; const char* debit; const char* credit; bool balanced; };
    const Case cases[] = {
        {0, "1000.4", "1000.2", true},
        {0, "1000.5", "1000.4", false},  // 1001 against 1000
        {2, "1000.004", "1000.002", true},
        {2, "1000.01", "1000.00", false},
        {2, "-0.004", "0", true},
        // Too wide for the picture: both used to format to overflow marks.
        {2, "900000000000000", "900000000000001", false},
        {0, "922337203685477", "922337203685476", false},
    };
    for (const Case& c : cases) {
        facts.baseDecimals = c.baseDec;
        EXPECT_EQ(rules.balanced({dec(c.debit), dec(c.credit)}), c.balanced) << c.debit << " " << c.credit;
    }
}

// The proposed line closes both gaps at once: 1000 - 400 = 600 in the line currency and 15,000,000
// - 5,800,000 = 9,200,000 in base. Its rate is 9,200,000 / 600, not the month's 15000, because
// otherwise the base side would stay open.
TEST_F(JournalRules, ProposalSingleCurrency) {
    add({.currency = 2, .debit = "1000", .debit3 = "15000000"});
    add({.currency = 2, .credit = "400", .credit3 = "5800000"});
    rules.append_proposed_line();
    EXPECT_EQ(s.RECNO(), 3u);
    EXPECT_EQ(at(3, S::MAUANG_ID), rt::Decimal(2));
    EXPECT_EQ(at(3, S::KREDIT), dec("600"));
    EXPECT_EQ(at(3, S::KREDIT_3), dec("9200000"));
    EXPECT_EQ(at(3, S::KURS), dec("15333.3333"));  // implied by the base difference
    // The account is left for the user to choose. Until then the totals skip the line, so the
    // proposal does not yet count as part of the balance.
    EXPECT_TRUE(at(3, S::PERKIR_ID).is_zero());
    EXPECT_TRUE(at(3, S::DBCR).is_zero());
}

// The line currency is used only when the lines share it and both differences point the same way.
// In the other cases the proposal falls back to the base currency, where amount and base are
// equal. For 101 against 100 with base 1,500,000 against 1,510,000, the differences are +1 and
// -10,000, so a base debit of 10,000 is proposed.
TEST_F(JournalRules, ProposalCases) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        // False when there is no difference to close. The loop then skips the remaining fields, so
        // their values in those cases are not compared.
        bool any;
        int currency;
        // True puts the proposed amount on the credit side, which is what an excess of debits
        // needs.
        bool credit;
        const char* amount;
        const char* base;
    };
    const Case cases[] = {
        {"balanced: an empty base line", {{.debit = "5"}, {.credit = "5"}}, false, 1, false, "0", "0"},
        {"credits exceed: a debit", {{.debit = "5"}, {.credit = "8"}}, true, 1, false, "3", "3"},
        // A marked line does not count, as in the totals.
        {"marked line left out", {{.debit = "5"}, {.credit = "5"}, {.debit = "9", .record = 4, .deleted = true}},
         false, 1, false, "0", "0"},
        {"line without account left out", {{.debit = "5"}, {.account = 0, .credit = "2"}}, true, 1, true, "5", "5"},
        // Mixed currencies whose line amounts cancel still differ in base.
        {"mixed, line amounts cancel", {{.currency = 2, .debit = "100", .debit3 = "1500000"},
                                        {.currency = 3, .credit = "100", .credit3 = "10550"}},
         true, 1, true, "1489450", "1489450"},
        // One currency, line amounts balanced but base amounts not: the base decides.
        {"one currency, D zero, D3 positive", {{.currency = 2, .debit = "100", .debit3 = "1500000"},
                                               {.currency = 2, .credit = "100", .credit3 = "1499000"}},
         true, 1, true, "1000", "1000"},
        // One currency with D above 0 and D3 below: no debit that widens the gap.
        {"one currency, signs differ", {{.currency = 2, .debit = "101", .debit3 = "1500000"},
                                        {.currency = 2, .credit = "100", .credit3 = "1510000"}},
         true, 1, false, "10000", "10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.ZAP();
        for (const Line& l : c.lines) add(l);
        const auto p = rules.propose();
        EXPECT_EQ(p.any, c.any);
        if (!p.any) continue;
        EXPECT_EQ(p.currency, c.currency);
        EXPECT_EQ(p.credit, c.credit);
        EXPECT_EQ(p.amount, dec(c.amount));
        EXPECT_EQ(p.base, dec(c.base));
    }
    // The empty proposal line: base currency, rate 1, no amount.
    s.ZAP();
    add({.debit = "5"});
    add({.credit = "5"});
    // Even a balanced journal gets a line appended, so the user has an empty one to type in.
    rules.append_proposed_line();
    EXPECT_EQ(at(3, S::MAUANG_ID), rt::Decimal(1));
    EXPECT_EQ(at(3, S::KURS), rt::Decimal(1));
    EXPECT_TRUE(at(3, S::DEBET).is_zero());
    EXPECT_TRUE(at(3, S::KREDIT).is_zero());
}

// ISRECORDOK returns whether the line passes and leaves the reason in VALIDASI, empty on success.
// A marked line passes even without an account. When a typed code found no account, the message
// starts with that code and takes its reason from the name cell, or a standard text if that cell
// is empty.
TEST_F(JournalRules, LineCheckMessages) {
    struct Case { Line line; bool sl; bool zeroOk; const char* english; const char* indonesian; };
    const Case cases[] = {
        {{.account = 0, .debit = "1"}, false, false, "You have not choose an account !", "Anda belum memilih kode perkiraan !"},
        {{.currency = 0, .debit = "1"}, false, false, "You have not choose the currency !", "Anda belum memilih mata uang !"},
        {{.debit = "1"}, true, false, "You have not choose the sub ledger !", "Anda belum memilih kode sub ledger !"},
        {{}, false, false, "You have not fill value of Debit/Credit !", "Anda belum mengisi nilai Debet/Kredit !"},
        {{.currency = 2, .debit = "1", .debit3 = "0"}, false, false, "You have not fill value of Debit/Credit CUR3 !",
         "Anda belum mengisi nilai Debet/Kredit MU3 !"},
        {{}, false, true, "", ""},
        {{.account = 0, .deleted = true}, false, false, "", ""},
        // A code typed that found no account: the code and the reason.
        {{.account = 0, .debit = "1", .code = "9-999"}, false, false, "9-999: This Chart of Account is not exist !",
         "9-999: Kode Perkiraan ini tidak ada !"},
        {{.account = 0, .debit = "1", .code = "1-100", .name = "Refused here"}, false, false, "1-100: Refused here",
         "1-100: Refused here"},
        {{.account = 0, .debit = "1", .code = " - "}, false, false, "You have not choose an account !",
         "Anda belum memilih kode perkiraan !"},
    };
    for (const Case& c : cases) {
        for (int lang : {2, 1}) {
            LANGUAGESET(lang);
            s.ZAP();
            // Lets a line with zero amounts pass. It belongs to the server and not to a line, so
            // it is set anew for each case.
            s.LBOLEHNOL = c.zeroOk;
            add(c.line);
            // Line has no field for this flag, so it goes onto the line add() has just made
            // current. With it set, a missing sub ledger is an error.
            s.FIELDPUT(S::PERKIR_SL, c.sl);
            const std::string want = lang == 2 ? c.english : c.indonesian;
            EXPECT_EQ(s.ISRECORDOK(), want.empty()) << want;
            EXPECT_EQ(grid::str(s.FIELDGET(S::VALIDASI)), want);
        }
    }
}

// ISOK checks the lines first, then their number, emptiness and balance. ISOK2 tests the balance
// before the lines and their number: a lone debit of 5 gives "at least two lines" from ISOK but
// "not balance" from ISOK2. ISOK2 also accepts zero lines that ISOK calls empty. Failing lines are
// gathered in one box, numbered by their place in the buffer.
TEST_F(JournalRules, SaveChecks) {
    struct Case {
        const char* name;
        std::vector<Line> lines;
        bool bufferZeroOk;  // the line server's own allowance
        bool zeroOk;        // the grid's allowance
        bool ok;
        std::vector<std::string> boxes;  // English
        bool ok2;
        // An empty list together with ok2 = false means ISOK2 is not run for that case, as in "all
        // zero, editor".
        std::vector<std::string> boxes2;
    };
    const Case cases[] = {
        {"balanced", {{.debit = "5"}, {.credit = "5"}}, false, false, true, {}, true, {}},
        {"one valid line", {{.debit = "5"}}, false, false, false, {"A journal needs at least two lines !"},
         false, {"Journal is not balance !"}},
        {"one valid line, balanced by itself", {{.debit = "5", .credit = "5"}}, false, false, false,
         {"A journal needs at least two lines !"}, false, {"A journal needs at least two lines !"}},
        {"not balanced", {{.debit = "5"}, {.credit = "4"}}, false, false, false, {"Journal is not balance !"},
         false, {"Journal is not balance !"}},
        {"failing line", {{.debit = "5"}, {.currency = 0, .credit = "5"}}, false, false, false,
         {"Invalid Record: \r\nNo. 2. You have not choose the currency !"}, false,
         {"Invalid Record: \r\nNo. 2. You have not choose the currency !"}},
        // Zero lines are refused by the line check first in the journal editor ...
        {"all zero, editor", {{}, {}}, false, false, false,
         {"Invalid Record: \r\nNo. 1. You have not fill value of Debit/Credit !\r\nNo. 2. You have not fill value of Debit/Credit !"},
         false, {}},
        // ... and reach the emptiness test when the line server accepts them.
        {"all zero, zero lines accepted", {{}, {}}, true, false, false, {"Journal is empty !"}, true, {}},
        {"all zero, zero totals allowed", {{}, {}}, true, true, true, {}, true, {}},
        {"debits only", {{.debit = "5"}, {.debit = "0"}}, true, false, false, {"Journal is not balance !"},
         false, {"Journal is not balance !"}},
        // A line whose code found no account is named, not left out.
        {"unknown code",
         {{.debit = "5"}, {.account = 0, .credit = "5", .code = "9-999", .name = "This Chart of Account is not exist !"}},
         false, false, false, {"Invalid Record: \r\nNo. 2. 9-999: This Chart of Account is not exist !"}, false,
         {"Journal is not balance !"}},
        {"unknown code, balanced without it",
         {{.debit = "5"}, {.credit = "5"}, {.account = 0, .debit = "7", .code = "9-999"}}, false, false, false,
         {"Invalid Record: \r\nNo. 3. 9-999: This Chart of Account is not exist !"}, false,
         {"Invalid Record: \r\nNo. 3. 9-999: This Chart of Account is not exist !"}},
        // The mask's separators alone are no code: the line is left out as before.
        {"separators only", {{.debit = "5"}, {.credit = "5"}, {.account = 0, .code = " - "}}, false, false, true, {},
         true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.ZAP();
        s.LBOLEHNOL = c.bufferZeroOk;
        for (const Line& l : c.lines) add(l);
        // Boxes pile up in the recorder, so it is cleared before each call to keep the two checks
        // apart.
        rec.clear();
        EXPECT_EQ(rules.ISOK(nullptr, c.zeroOk), c.ok);
        std::vector<std::string> texts;
        for (const auto& b : rec.boxes) texts.push_back(b.text);
        // Comparing whole lists also catches a second box shown after the first failure.
        EXPECT_EQ(texts, c.boxes);
        if (!c.boxes2.empty() || c.ok2) {
            rec.clear();
            EXPECT_EQ(rules.ISOK2(nullptr), c.ok2);
            texts.clear();
            for (const auto& b : rec.boxes) texts.push_back(b.text);
            EXPECT_EQ(texts, c.boxes2);
        }
    }
}

// Three failing saves in a row, with the recorder left uncleared, so the boxes can be read by
// position: one line, then 5 against 4, then two zero lines.
TEST_F(JournalRules, SaveMessagesInIndonesian) {
    LANGUAGESET(1);
    add({.debit = "5"});
    EXPECT_FALSE(rules.ISOK(nullptr, false));
    add({.credit = "4"});
    EXPECT_FALSE(rules.ISOK(nullptr, false));
    // Without this the line check would refuse the zero lines first and the message for an empty
    // journal would not be reached.
    s.LBOLEHNOL = true;
    s.ZAP();
    add({});
    add({});
    EXPECT_FALSE(rules.ISOK(nullptr, false));
    // An ASSERT, because the lines below index the boxes and must not run with fewer than three.
    ASSERT_EQ(rec.boxes.size(), 3u);
    EXPECT_EQ(rec.boxes[0].text, "Jurnal minimal harus 2 baris !");
    EXPECT_EQ(rec.boxes[1].text, "Jurnal tidak balance !");
    EXPECT_EQ(rec.boxes[2].text, "Jurnal belum diisi !");
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
}

}  // namespace
