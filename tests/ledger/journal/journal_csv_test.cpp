// Journals from outside: the checks every imported journal passes (by a table of
// cases over a small chart), the CSV reader's field split, number reading and
// encodings, its line errors with their line numbers, and a short fuzz run.
#include <gtest/gtest.h>

#include <random>

#include "ledger/journal/journal_csv.h"
#include "util/globals.h"

namespace {

// A small chart: a plain account, a header, a sub-ledger account with sub ledger A01,
// a US dollar account and a multi-currency account; one centre; divisions 0 and 1.
IMPORTMASTERS smallChart() {
    // In the account rows the first number is the account's id and the last the id of its
    // currency. The three flags between them mark a header, an account that needs a sub ledger and
    // one that takes several currencies. So 1.1300, with 2 at the end, takes USD only.
    IMPORTMASTERS m;
    m.accounts["1.1100"] = {11, false, false, false, 1};
    m.accounts["1.1000"] = {10, true, false, false, 1};
    m.accounts["1.1200"] = {12, false, true, false, 1};
    m.accounts["1.1300"] = {13, false, false, false, 2};
    m.accounts["1.1400"] = {14, false, false, true, 1};
    m.accounts["4.1100"] = {41, false, false, false, 1};
    m.accounts["1.1210"] = {15, false, true, false, 1};
    // Sub ledgers are keyed by account id and code together, so B01 exists for account 15 but is
    // unknown under account 12. The table of cases relies on this pair.
    m.subledgers[{12, "A01"}] = 501;
    m.subledgers[{15, "B01"}] = 502;
    m.centres["PC1"] = 7;
    m.currencies["IDR"] = 1;
    m.currencies["USD"] = 2;
    m.divisions = {0, 1};
    return m;
}

// The list of allowed accounts stays as constructed, and with it every account of the chart
// passes; a test that wants the restriction fills the list itself.
IMPORTCONTEXT march() {
    IMPORTCONTEXT c;
    c.monthFirst = Date::fromYmd(2024, 3, 1);
    c.monthLast = Date::fromYmd(2024, 3, 31);
    return c;
}

// The amount must be a readable number, because the parse result is dereferenced without a test.
// Both amounts start equal, so a case can change one and leave the other sound.
IMPORTLINE line(const char* account, bool debit, const char* amount, const char* currency = "IDR",
                const char* sub = "", const char* centre = "") {
    IMPORTLINE l;
    l.perkirKd = account;
    l.debet = debit;
    l.nilai = *rt::Decimal::parse(amount);
    l.nilai3 = l.nilai;
    l.mauangKd = currency;
    l.subledKd = sub;
    l.pcoctrKd = centre;
    return l;
}

// Without lines the journal gets a debit and a credit of 100. Its number, note, date and lines
// pass every check against smallChart() and march(), so a case that changes one thing shows the
// effect of that change.
IMPORTJOURNAL balanced(std::vector<IMPORTLINE> lines = {}) {
    IMPORTJOURNAL j;
    j.no = "JV01";
    j.tanggal = Date::fromYmd(2024, 3, 10);
    j.catatan = "Sewa";
    j.lines = lines.empty() ? std::vector<IMPORTLINE>{line("1.1100", true, "100"), line("4.1100", false, "100")} : lines;
    return j;
}

TEST(ImportChecks, EachRuleRejectsWithItsReason) {
    const IMPORTMASTERS m = smallChart();
    struct Case {
        const char* name;
        // Changes a sound journal in place, usually in one spot, so that the expected reason can
        // come only from that spot.
        std::function<void(IMPORTJOURNAL&)> change;
        IMPORTREASON reason;
    };
    // Some cases also fix which reason wins. With one line left the journal is out of balance too,
    // yet FEWLINES is expected; with two debits of 100 and no credit it is NOVALUE, not
    // UNBALANCED. The last case leaves nilai at 100 on both sides and moves nilai3 to 100.0001,
    // which shows that the balance is taken over nilai3 and without tolerance.
    const std::vector<Case> cases = {
        {"sound", [](IMPORTJOURNAL&) {}, IMPORTREASON::NONE},
        {"codes in other case and blanks", [](IMPORTJOURNAL& j) { j.lines[0].perkirKd = " 1.1100 "; j.lines[0].mauangKd = "idr"; },
         IMPORTREASON::NONE},
        {"unknown currency", [](IMPORTJOURNAL& j) { j.lines[1].mauangKd = "EUR"; }, IMPORTREASON::CURRENCY},
        {"unknown account", [](IMPORTJOURNAL& j) { j.lines[0].perkirKd = "9.9999"; }, IMPORTREASON::ACCOUNT},
        {"a shorter code is not a match", [](IMPORTJOURNAL& j) { j.lines[0].perkirKd = "1.11"; }, IMPORTREASON::ACCOUNT},
        {"header account", [](IMPORTJOURNAL& j) { j.lines[0].perkirKd = "1.1000"; }, IMPORTREASON::HEADERACCOUNT},
        {"currency not the account's", [](IMPORTJOURNAL& j) { j.lines[0].perkirKd = "1.1300"; },
         IMPORTREASON::ACCOUNTCURRENCY},
        {"multi-currency account takes any",
         [](IMPORTJOURNAL& j) { j.lines[0].perkirKd = "1.1400"; j.lines[0].mauangKd = "USD"; }, IMPORTREASON::NONE},
        {"negative amount", [](IMPORTJOURNAL& j) { j.lines[0].nilai = rt::Decimal(-100); }, IMPORTREASON::NEGATIVE},
        {"zero base amount", [](IMPORTJOURNAL& j) { j.lines[0].nilai3 = rt::Decimal(); }, IMPORTREASON::ZEROLINE},
        {"zero amount outside exchange difference", [](IMPORTJOURNAL& j) { j.lines[0].nilai = rt::Decimal(); },
         IMPORTREASON::ZEROLINE},
        {"zero amount of an exchange difference",
         [](IMPORTJOURNAL& j) { j.lines[0].nilai = rt::Decimal(); j.manSlsKurs = true; }, IMPORTREASON::NONE},
        {"sub ledger missing", [](IMPORTJOURNAL& j) { j.lines[0].perkirKd = "1.1200"; }, IMPORTREASON::SUBLEDGERMISSING},
        {"sub ledger found", [](IMPORTJOURNAL& j) { j.lines[0].perkirKd = "1.1200"; j.lines[0].subledKd = "a01"; },
         IMPORTREASON::NONE},
        {"sub ledger of another account",
         [](IMPORTJOURNAL& j) { j.lines[0].perkirKd = "1.1200"; j.lines[0].subledKd = "B01"; }, IMPORTREASON::SUBLEDGER},
        {"sub ledger on a plain account", [](IMPORTJOURNAL& j) { j.lines[0].subledKd = "A01"; }, IMPORTREASON::SUBLEDGER},
        {"unknown centre", [](IMPORTJOURNAL& j) { j.lines[0].pcoctrKd = "PC9"; }, IMPORTREASON::CENTRE},
        {"known centre", [](IMPORTJOURNAL& j) { j.lines[0].pcoctrKd = "pc1"; }, IMPORTREASON::NONE},
        {"unknown division", [](IMPORTJOURNAL& j) { j.divisi = 5; }, IMPORTREASON::DIVISION},
        {"number too long", [](IMPORTJOURNAL& j) { j.no = "JV-0000000001"; }, IMPORTREASON::NUMBER},
        {"number empty", [](IMPORTJOURNAL& j) { j.no = "  "; }, IMPORTREASON::NUMBER},
        {"note empty", [](IMPORTJOURNAL& j) { j.catatan = ""; }, IMPORTREASON::NOTE},
        {"note too long", [](IMPORTJOURNAL& j) { j.catatan = std::string(1501, 'x'); }, IMPORTREASON::NOTE},
        {"line note too long", [](IMPORTJOURNAL& j) { j.lines[1].catatan = std::string(1501, 'x'); },
         IMPORTREASON::LINENOTE},
        {"date of another month", [](IMPORTJOURNAL& j) { j.tanggal = Date::fromYmd(2024, 4, 1); }, IMPORTREASON::DATE},
        {"one line", [](IMPORTJOURNAL& j) { j.lines.pop_back(); }, IMPORTREASON::FEWLINES},
        {"debit lines only",
         [](IMPORTJOURNAL& j) { j.lines[1].debet = true; }, IMPORTREASON::NOVALUE},
        {"off by one ten-thousandth", [](IMPORTJOURNAL& j) { j.lines[1].nilai3 = *rt::Decimal::parse("100.0001"); },
         IMPORTREASON::UNBALANCED},
    };
    for (const Case& c : cases) {
        // Each case needs a new journal, since both the change and the check write into it.
        IMPORTJOURNAL j = balanced();
        c.change(j);
        EXPECT_EQ(IMPORTJOURNALCHECK(j, m, march()), c.reason) << c.name;
    }
}

TEST(ImportChecks, LinesGetTheIdsOfTheirCodesAndAccountsOutsideTheUsersListAreRefused) {
    const IMPORTMASTERS m = smallChart();
    IMPORTJOURNAL j = balanced({line("1.1200", true, "50", "IDR", "A01", "PC1"), line("4.1100", false, "50")});
    // The check fills in the ids as it goes, so they can be read only after it has passed; an
    // assertion here stops the test before it compares ids that were never set.
    ASSERT_EQ(IMPORTJOURNALCHECK(j, m, march()), IMPORTREASON::NONE);
    EXPECT_EQ(j.lines[0].perkirId, 12);
    EXPECT_EQ(j.lines[0].subledId, 501);
    EXPECT_EQ(j.lines[0].pcoctrId, 7);
    EXPECT_EQ(j.lines[0].mauangId, 1);
    // A line without a sub ledger code keeps id 0, which stands for none.
    EXPECT_EQ(j.lines[1].subledId, 0);
    IMPORTCONTEXT ctx = march();
    // Only account 12 is allowed now, so the second line, on account 41, is what gets the journal
    // refused although nothing else in it has changed.
    ctx.allowedAccounts = {12};
    EXPECT_EQ(IMPORTJOURNALCHECK(j, m, ctx), IMPORTREASON::ACCOUNTREFUSED);
}

TEST(JournalCsv, FieldsSplitOnEverySemicolon) {
    struct Case {
        const char* line;
        std::vector<std::string> fields;
    };
    // A semicolon closes a field, and whatever follows the last one counts as a further field only
    // if at least one character is there. That is decided before trimming, which is why one
    // trailing blank makes the difference between two fields and three.
    const std::vector<Case> cases = {
        {"a;b;c", {"a", "b", "c"}},
        {"a;b;", {"a", "b"}},           // a trailing ";" adds no field
        {"a;b; ", {"a", "b", ""}},      // a rest of blanks gives one empty field
        {" a ; b ;c", {"a", "b", "c"}},  // fields trimmed
        {";;", {"", ""}},
        {"", {}},
        {"x\"y;\"z\"", {"x\"y", "\"z\""}},  // no quoting
    };
    for (const Case& c : cases) EXPECT_EQ(JOURNALCSVSPLIT(c.line), c.fields) << c.line;
}

TEST(JournalCsv, ValReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        const char* value;
    };
    // Reading stops at the first character that can't continue the number, so 1e5 gives 1, and
    // text with no leading number gives 0 and no error. More than four decimals are rounded,
    // 1.23456 to 1.2346, and a number too large to hold gives 0.
    const std::vector<Case> cases = {{"1", "1"},           {"0", "0"},       {"-1", "-1"},       {"", "0"},
                                     {"A", "0"},           {"12abc", "12"},  {" 1500.25 ", "1500.25"},
                                     {".5", "0.5"},        {"+3", "3"},      {"1.23456", "1.2346"},
                                     {"-", "0"},           {".", "0"},       {"1e5", "1"},
                                     {"99999999999999999999", "0"}};
    for (const Case& c : cases) EXPECT_EQ(JOURNALCSVVAL(c.text), *rt::Decimal::parse(c.value)) << c.text;
}

TEST(JournalCsv, TextIsWindows1252UnlessItStartsWithTheUtf8Mark) {
    EXPECT_EQ(JOURNALCSVTEXT("caf\xE9"), "caf\xE9");
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows, and the letters of "caf" are hex digits. The euro sign's three UTF-8 bytes become
    // the single byte 80.
    EXPECT_EQ(JOURNALCSVTEXT("\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC"), "caf\xE9 \x80");
    // Without the mark UTF-8 bytes stay as they are (two Windows-1252 characters).
    EXPECT_EQ(JOURNALCSVTEXT("caf\xC3\xA9"), "caf\xC3\xA9");
}

class CsvRead : public ::testing::Test {
protected:
    // The language is a global setting. Putting it back here, and not at the end of a test, also
    // covers a test that stops at a failed assertion; the tests that expect Indonesian messages
    // depend on it.
    void TearDown() override { LANGUAGESET(1); }
    JOURNALCSVRESULT read(const std::string& text, bool lineNotes = false) {
        return JOURNALCSVREAD(text, chart, march(), lineNotes);
    }
    IMPORTMASTERS chart = smallChart();
};

// Fields in order: division, journal number, date as yyyymmdd, note, account, sub ledger,
// currency, side, two amounts, then optionally centre and line note. JV02 has two debits and no
// credit and is still read without error, so the reader does not apply the balance rule.
TEST_F(CsvRead, LinesFormJournalsByNumberInAnyCase) {
    const auto r = read("1;jv01;20240310;Sewa;1.1100;;IDR;0;100;100\r\n"
                        "0;JV01;20240311;Other note;4.1100;;idr;1;100;100;PC1;Line note\n"
                        "0;JV02;20240312;Gaji;1.1200;a01;IDR;-1;5;5;;\n"
                        "0;JV02;20240312;Gaji;4.1100;;IDR;x;5;5\n");
    ASSERT_EQ(r.errors, "");
    EXPECT_EQ(r.lines, 4);
    ASSERT_EQ(r.journals.size(), 2u);
    const IMPORTJOURNAL& a = r.journals[0];
    // The first line of a number sets the journal's head. The second line names division 0,
    // another date and another note, and none of them replaces what the first line gave.
    EXPECT_EQ(a.no, "jv01");
    EXPECT_EQ(a.divisi, 1);
    EXPECT_EQ(a.tanggal, Date::fromYmd(2024, 3, 10));
    EXPECT_EQ(a.catatan, "Sewa");
    ASSERT_EQ(a.lines.size(), 2u);
    EXPECT_TRUE(a.lines[0].debet);
    EXPECT_FALSE(a.lines[1].debet);  // field 8 above 0: credit
    EXPECT_EQ(a.lines[1].pcoctrId, 7);
    EXPECT_EQ(a.lines[1].catatan, "");  // line notes off
    EXPECT_EQ(a.lines[0].pcoctrId, 0);   // ten fields: no centre
    const IMPORTJOURNAL& b = r.journals[1];
    EXPECT_EQ(b.lines[0].subledId, 501);
    EXPECT_TRUE(b.lines[0].debet);  // -1 is a debit
    EXPECT_TRUE(b.lines[1].debet);  // a letter is a debit
    // With line notes on the twelfth field is the line's note.
    EXPECT_EQ(read("0;JV01;20240311;N;4.1100;;IDR;1;100;100;;Baris\n", true).journals[0].lines[0].catatan, "Baris");
}

TEST_F(CsvRead, EveryBadLineIsReportedWithItsNumberAndNothingIsTakenOver) {
    LANGUAGESET(2);
    // Stands first and last in the text, to show that good lines around the bad ones add no
    // message and that reading goes on to the end.
    const std::string good = "0;JV01;20240310;Sewa;1.1100;;IDR;0;100;100";
    const auto r = read(good + "\n"
                        "0;JV01;20240310;Sewa;1.1100;;IDR;0;100\n"
                        "\n"
                        "0;JV01;20240310;Sewa;1.1100;;EUR;0;100;100\n"
                        "0;JV01;20240310;Sewa;1.11;;IDR;0;100;100\n"
                        "0;JV01;20240410;Sewa;1.1100;;IDR;0;100;100\n"
                        "0;JV01;2024031;Sewa;1.1100;;IDR;0;100;100\n"
                        "0;JV01;20240310;Sewa;1.1000;;IDR;0;100;100\n"
                        "0;JV01;20240310;Sewa;1.1200;;IDR;0;100;100\n"
                        "0;JV01;20240310;Sewa;1.1100;;IDR;0;100;100;PC9\n"
                        "7;JV01;20240310;Sewa;1.1100;;IDR;0;100;100\n"
                        "0;JV01;20240310;Sewa;1.1100;;IDR;0;-100;-100\n"
                        "0;JV-00000001;20240310;Sewa;1.1100;;IDR;0;100;100\n"
                        "0;JV01;20240310;;1.1100;;IDR;0;100;100\n" +
                        good + "\n");
    // Messages end in CR LF even though the input uses LF alone, and each repeats the line as
    // read. A reason in brackets follows the line number only for some errors; the unknown
    // currency, the unknown account and the date have none.
    const std::string expected =
        "Line 2: Invalid Record : 0;JV01;20240310;Sewa;1.1100;;IDR;0;100\r\n"
        "Line 3: Invalid Record : \r\n"
        "Line 4: Invalid Record (CUR) : 0;JV01;20240310;Sewa;1.1100;;EUR;0;100;100\r\n"
        "Line 5: Invalid Record (ACC) : 0;JV01;20240310;Sewa;1.11;;IDR;0;100;100\r\n"
        "Line 6: Invalid Record (DATE) : 0;JV01;20240410;Sewa;1.1100;;IDR;0;100;100\r\n"
        "Line 7: Invalid Record (DATE) : 0;JV01;2024031;Sewa;1.1100;;IDR;0;100;100\r\n"
        "Line 8 (Header account): Invalid Record (ACC) : 0;JV01;20240310;Sewa;1.1000;;IDR;0;100;100\r\n"
        "Line 9 (Sub ledger missing): Invalid Record (SUBLED) : 0;JV01;20240310;Sewa;1.1200;;IDR;0;100;100\r\n"
        "Line 10 (Profit/cost centre does not exist): Invalid Record (PCOCTR) : "
        "0;JV01;20240310;Sewa;1.1100;;IDR;0;100;100;PC9\r\n"
        "Line 11 (Division does not exist): Invalid Record (DIV) : 7;JV01;20240310;Sewa;1.1100;;IDR;0;100;100\r\n"
        "Line 12 (Negative amount): Invalid Record (VALUE) : 0;JV01;20240310;Sewa;1.1100;;IDR;0;-100;-100\r\n"
        "Line 13 (Journal number empty or too long): Invalid Record (NO) : "
        "0;JV-00000001;20240310;Sewa;1.1100;;IDR;0;100;100\r\n"
        "Line 14 (Note empty or too long): Invalid Record (NOTE) : 0;JV01;20240310;;1.1100;;IDR;0;100;100\r\n";
    EXPECT_EQ(r.errors, expected);
    EXPECT_EQ(r.lines, 15);
}

TEST_F(CsvRead, ALineLongerThanTheLimitIsAnErrorAndTheLastLineNeedsNoBreak) {
    // The note of 6000 characters breaks the note's own limit as well, but the error expected is
    // that of the line's length, so the length is tested first.
    const std::string longLine = "0;JV01;20240310;" + std::string(6000, 'x') + ";1.1100;;IDR;0;100;100";
    const auto r = read("0;JV01;20240310;Sewa;1.1100;;IDR;0;100;100\n" + longLine);
    EXPECT_EQ(r.lines, 2);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the message. The failure text is cut to 80 characters because the message may repeat the
    // long line.
    EXPECT_EQ(r.errors.rfind("Baris 2 (lebih dari 5000 karakter): Invalid Record : ", 0), 0u) << r.errors.substr(0, 80);
    const auto last = read("0;JV01;20240310;Sewa;1.1100;;IDR;0;100;100");
    EXPECT_EQ(last.errors, "");
    EXPECT_EQ(last.journals.size(), 1u);
}

TEST_F(CsvRead, CancelStopsTheRead) {
    int seen = 0;
    // The callback gets the running line number and stops the read by returning false. It returns
    // true for 1 and false for 2, so the third line is never announced and seen stays at 2. The
    // lines are malformed, and that alone does not end the read.
    const auto r = JOURNALCSVREAD("a\nb\nc\n", chart, march(), false, [&](int n) { seen = n; return n < 2; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(seen, 2);
}

// A short fuzz run: random and mutated text never crashes the reader, and every
// journal it builds from a clean read has lines that passed the line checks.
TEST_F(CsvRead, FuzzedTextNeverBreaksTheReader) {
    // A fixed seed, with plain remainders in place of the library's distributions, gives the same
    // texts on each run, so a failing round can be repeated.
    std::mt19937 rng(4711);
    // The second seed fails as it stands, with USD on an account kept in IDR and an amount of -5,
    // and it has more fields than the reader uses. The first one is good, so rounds with few edits
    // can still reach the checks at the end.
    const std::vector<std::string> seeds = {"0;JV01;20240310;Sewa;1.1100;;IDR;0;100;100\n",
                                            "1;jv02;20240331;N;1.1200;A01;usd;1;-5;5;PC1;x;y;z\r\n", ";;;;;;;;;\n"};
    // Mostly characters that mean something to the reader: digits, separators, line breaks, the
    // bytes of the UTF-8 mark and letters of the codes in use.
    const char alphabet[] = "0123456789;.-+ \r\n\t\xEF\xBB\xBF\x80\xFFJVIDRPCA";
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int pieces = static_cast<int>(rng() % 6);
        for (int p = 0; p < pieces; ++p) text += seeds[rng() % seeds.size()];
        const int edits = static_cast<int>(rng() % 12);
        for (int e = 0; e < edits; ++e) {
            // The size less one leaves out the literal's closing null.
            const char c = alphabet[rng() % (sizeof alphabet - 1)];
            // The position may equal the length, which is valid for an insertion at the end;
            // erasing and overwriting test for it and then do nothing.
            const size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
            switch (rng() % 3) {
            case 0: text.insert(text.begin() + static_cast<long>(at), c); break;
            case 1:
                if (at < text.size()) text.erase(at, 1);
                break;
            default:
                if (at < text.size()) text[at] = c;
            }
        }
        // Going through the text conversion first lets a mark that the edits happen to build at
        // the start lead into the UTF-8 path. Line notes are on in every other round.
        const auto r = JOURNALCSVREAD(JOURNALCSVTEXT(text), chart, march(), round % 2 == 0);
        // Only a read without any error promises checked lines, so other rounds prove just that
        // the reader returns.
        if (!r.errors.empty()) continue;
        for (const IMPORTJOURNAL& j : r.journals)
            for (const IMPORTLINE& l : j.lines) {
                // The chart's account ids start at 10, so an id above 0 means that the code was
                // found.
                EXPECT_GT(l.perkirId, 0);
                EXPECT_GE(l.nilai, rt::Decimal());
                EXPECT_GE(j.tanggal, march().monthFirst);
            }
    }
}

}  // namespace
