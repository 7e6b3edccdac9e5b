// The journal copy of a report run over small books: the period limits and the date
// order, the refused lines on the profit accounts, the periodic-inventory marks and
// the run's inventory lists, and the copy's rows and indexes.
#include <QDir>
#include <QFile>

#include <algorithm>
#include <map>

#include "books_fixture.h"
#include "ledger/period/journal_copy.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_index.h"
#include "util/calendar.h"

using namespace period;

namespace {

// Accounts: 1 inventory (opening cost 11, closing cost 12), 2 inventory with the
// same opening cost 11 and closing cost 13, 5 cash, 40 revenue, 98 and 99 the
// period-profit accounts.
class JournalCopyTest : public BooksTest {
protected:
    std::string out;
    std::vector<InventoryEntry> openingList, closingList;
    JournalCopyResult res;

    void SetUp() override {
        BooksTest::SetUp();
        out = folder() + "Rep_01/";
        QDir().mkpath(QString::fromStdString(out));
    }

    // The copy of these books into `out`, the profit accounts 98 and 99.
    JournalCopyInput input(bool periodic) {
        JournalCopyInput in;
        in.headers = &head->table();
        in.lines = &line->table();
        in.folder = out;
        in.profitCurrent = 98;
        in.profitPrevious = 99;
        in.periodicInventory = periodic;
        return in;
    }

    JournalCopyResult copy(TrialBalance& tb, bool periodic = true) {
        commitAll();
        JournalCopyInput in = input(periodic);
        in.accounts[1] = {true, 11, 12};
        in.accounts[2] = {true, 11, 13};
        return copyJournals(in, tb, openingList, closingList);
    }

    // The copy's lines: account and PCOCTR_EX, in row order.
    std::vector<std::pair<int, bool>> copiedLines() {
        WorkAreas w;
        WorkArea& a = w.open(out + "GLJURNEX.DBF", "GLJURNEX");
        std::vector<std::pair<int, bool>> v;
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            v.push_back({int(a.getNumber(a.fieldPos("PERKIR_ID"))), a.getLogical(a.fieldPos("PCOCTR_EX"))});
        }
        return v;
    }
    std::vector<double> copiedJournalIds() {
        WorkAreas w;
        WorkArea& a = w.open(out + "GLJURNAL.DBF", "GLJURNAL");
        std::vector<double> v;
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            EXPECT_EQ(a.getNumber(a.fieldPos("KONTRO")), 1.0);
            v.push_back(a.getNumber(a.fieldPos("ID")));
        }
        return v;
    }
};

TEST_F(JournalCopyTest, CopiesTheBooksFromTheStartToThePeriodEndInDateOrder) {
    const double late = journal(Date::fromYmd(2024, 3, 20), 0, {{5, true, "1"}, {40, false, "1"}});
    journal(Date::fromYmd(2023, 12, 31), 0, {{5, true, "2"}, {40, false, "2"}});  // before the start
    const double early = journal(Date::fromYmd(2024, 1, 1), 0, {{5, true, "4"}, {40, false, "4"}});
    journal(Date::fromYmd(2024, 4, 1), 0, {{5, true, "8"}, {40, false, "8"}});  // after the period
    TrialBalance tb = TrialBalance(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), 2);
    res = copy(tb, false);
    ASSERT_TRUE(res.ok) << res.errorEnglish;
    EXPECT_EQ(copiedJournalIds(), (std::vector<double>{early, late}));
    EXPECT_EQ(res.lines, 4u);
    const long r = tb.find(5, 0, 0);
    ASSERT_GE(r, 0);
    EXPECT_EQ(tb.rows()[size_t(r)].debit, Decimal(5));
    EXPECT_EQ(tb.rows()[size_t(r)].periodDebit, Decimal(1));
    // The copy's notes and indexes are there.
    WorkAreas w;
    WorkArea& a = w.open(out + "GLJURNEX.DBF", "GLJURNEX");
    auto ix = CdxIndex::attach(a.table(), CdxIndex::structuralPath(a.table().path()));
    EXPECT_EQ(ix->tagNames(), (std::vector<std::string>{"JURNAL_ID", "PERKIR_ID", "SUBLED_ID", "PCOCTR_ID"}));
    a.goTo(1);
    EXPECT_EQ(rt::rtrim(a.getString(a.fieldPos("CATATAN"))), "Baris " + std::to_string(int(early)));
}

// A copy made over a larger one of an earlier run (its tables and notes' files still
// there): the same rows and notes as a copy made in an empty folder, and none of the
// old files kept open once the copy is done, on one thread and on several.
TEST_F(JournalCopyTest, ACopyOverTheLastRunsCopiesIsAsIfMadeAnewAndKeepsNoneOpen) {
    for (int k = 0; k < 24; ++k) {
        const std::string a = std::to_string(10 + k);
        journal(Date::fromYmd(2024, 1 + k % 3, 1 + k), k % 2, {{5, true, a.c_str()}, {40, false, a.c_str()}});
    }
    commitAll();
    auto openFiles = [] { return QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(); };
    auto copyInto = [&](const std::string& folder, int month) {
        QDir().mkpath(QString::fromStdString(folder));
        JournalCopyInput in = input(false);
        in.folder = folder;
        in.holdNotes = true;
        TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, month, 1), Date::fromYmd(2024, month, 28), 2);
        return copyJournals(in, tb, openingList, closingList);
    };
    auto bytes = [](const std::string& folder) {
        std::map<std::string, std::string> m;
        for (const char* f : {"GLJURNAL.DBF", "GLJURNEX.DBF", "GLJURNAL.HLD", "GLJURNEX.HLD"}) {
            QFile file(QString::fromStdString(folder + f));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << f;
            std::string b = file.readAll().toStdString();
            if (std::string(f).find(".DBF") != std::string::npos) {
                auto t = DbfTable::open(folder + f, {OpenMode::Shared, true});
                b.erase(0, size_t(t->headerLength()));  // the rows (the head has the table's generation)
            } else if (b.size() > 74) {
                b.erase(70, 4);  // the generation of the table it belongs to
            }
            m[f] = b;
        }
        return m;
    };
    for (const int threads : {1, 4}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        const int t0 = setCopyThreads(threads);
        const std::string again = out + "again" + std::to_string(threads) + "/", fresh = out + "fresh" + std::to_string(threads) + "/";
        ASSERT_TRUE(copyInto(again, 3).ok);  // the earlier run: to March
        const auto before = openFiles();
        const JournalCopyResult r = copyInto(again, 1);  // this one: January alone
        EXPECT_EQ(openFiles(), before);
        ASSERT_TRUE(r.ok) << r.errorEnglish;
        EXPECT_EQ(r.journals, 8u);
        ASSERT_TRUE(copyInto(fresh, 1).ok);
        const auto made = bytes(again), anew = bytes(fresh);
        for (const auto& [f, b] : anew) EXPECT_TRUE(made.at(f) == b) << f;
        setCopyThreads(t0);
    }
}

TEST_F(JournalCopyTest, LinesOnTheProfitAccountsAreRefusedAndNamed) {
    journal(Date::fromYmd(2024, 3, 5), 0, {{5, true, "10"}, {98, false, "3"}, {40, false, "7"}});
    TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), 2);
    res = copy(tb, false);
    ASSERT_TRUE(res.ok);
    EXPECT_EQ(copiedLines(), (std::vector<std::pair<int, bool>>{{5, true}, {40, true}}));
    EXPECT_LT(tb.find(98, 0, 0), 0);
    ASSERT_EQ(res.refusals.size(), 1u);
    EXPECT_EQ(refusalMessage(res.refusals[0], true),
              "#Acc Profit (Loss) Previous Period or Profit (Loss) Current Period cannot be used manually !\n"
              "Journal No: JV1  Date: " + RETDATESTRING(Date::fromYmd(2024, 3, 5), 12));
    EXPECT_NE(refusalMessage(res.refusals[0], false).find("No Jurnal : JV1  Tanggal : "), std::string::npos);
}

TEST_F(JournalCopyTest, PeriodicInventoryMarksOnlyTheCostAccountLinesOfThePeriod) {
    // The day before the period: takes no part, every line kept.
    journal(Date::fromYmd(2024, 2, 29), 0, {{1, true, "5"}, {12, false, "5"}});
    // An inventory value journal of the period.
    journal(Date::fromYmd(2024, 3, 1), 0, {{11, true, "80", nullptr, 0, 7}, {1, false, "80"}, {1, true, "100"}, {12, false, "100"}});
    // Inventory against cash (another division): neither line is a cost account.
    journal(Date::fromYmd(2024, 3, 2), 2, {{1, true, "9"}, {5, false, "9"}});
    // A cost account without an inventory account in the journal: kept.
    journal(Date::fromYmd(2024, 3, 3), 0, {{11, true, "3"}, {5, false, "3"}});
    TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), 2);
    res = copy(tb);
    ASSERT_TRUE(res.ok);
    EXPECT_EQ(copiedLines(), (std::vector<std::pair<int, bool>>{{1, true}, {12, true},
                                                                 {11, false}, {1, true}, {1, true}, {12, false},
                                                                 {1, true}, {5, true},
                                                                 {11, true}, {5, true}}));
    ASSERT_EQ(openingList.size(), 2u);  // division 2 adds a candidate without a line
    EXPECT_EQ(openingList[0].costAccount, 11u);
    EXPECT_EQ(openingList[0].pcoctr, 7u);
    EXPECT_TRUE(openingList[0].debit);
    EXPECT_EQ(openingList[0].amount, Decimal(80));
    EXPECT_EQ(openingList[0].lineRecno, 3u);
    ASSERT_EQ(closingList.size(), 2u);
    EXPECT_EQ(closingList[0].costAccount, 12u);
    EXPECT_FALSE(closingList[0].debit);
    EXPECT_EQ(closingList[0].lineRecno, 6u);
    // Without inventory accounts in the chart every line is kept.
    openingList.clear();
    closingList.clear();
    TrialBalance tb2(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), 2);
    res = copy(tb2, false);
    for (const auto& [acc, kept] : copiedLines()) EXPECT_TRUE(kept) << acc;
    EXPECT_TRUE(openingList.empty());
}

TEST_F(JournalCopyTest, ListsOverSeveralMonthsKeepTheFirstOpeningAndTheLastClosing) {
    for (int m = 1; m <= 3; ++m) {
        const std::string o = std::to_string(100 * m), c = std::to_string(100 * m + 10);
        journal(Date::fromYmd(2024, m, 28), 0,
                {{11, true, o.c_str()}, {1, false, o.c_str()}, {1, true, c.c_str()}, {12, false, c.c_str()}});
    }
    // Two inventory accounts sharing the opening cost account in one journal.
    journal(Date::fromYmd(2024, 3, 29), 1, {{1, true, "1"}, {2, true, "1"}, {11, false, "2"}});
    TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 31), 2);
    res = copy(tb);
    ASSERT_TRUE(res.ok);
    ASSERT_EQ(openingList.size(), 2u);
    EXPECT_EQ(openingList[0].amount, Decimal(100));  // the first month's stays
    EXPECT_EQ(openingList[1].division, 1);           // the shared cost account: the first candidate filled
    EXPECT_EQ(openingList[1].amount, Decimal(2));
    ASSERT_EQ(closingList.size(), 3u);
    EXPECT_EQ(closingList[0].amount, Decimal(310));  // the last month's wins
    EXPECT_EQ(closingList[0].lineRecno, 12u);
    // Division 1's closing candidates found no line: zeros and no row.
    EXPECT_EQ(closingList[1].costAccount, 12u);
    EXPECT_EQ(closingList[1].amount, Decimal());
    EXPECT_EQ(closingList[1].lineRecno, 0u);
    EXPECT_EQ(closingList[2].costAccount, 13u);
}

// The copy read by several threads and kept in little memory (rows sorted in runs on
// the work file and merged) is the copy read by one thread in memory, byte for byte:
// rows, held notes, postings, lists and cash journals. The books are out of date
// order, with lines of a journal apart from each other, removed rows, a journal ID
// used twice, notes blank, short and long, a refused line and inventory lines.
TEST_F(JournalCopyTest, SameCopyWhateverTheThreadsAndTheMemory) {
    std::vector<double> ids;
    for (int k = 0; k < 60; ++k) {
        const Date d = Date::fromYmd(2024, 1 + (k * 7) % 3, 1 + (k * 13) % 28);
        const std::string a = std::to_string(10 + k), b = std::to_string(3 + k % 5);
        if (k % 9 == 4)
            ids.push_back(journal(d, k % 2, {{1, true, a.c_str()}, {11, false, a.c_str(), nullptr, 0, 3},
                                             {12, true, b.c_str()}, {1, false, b.c_str()}}));
        else
            ids.push_back(journal(d, k % 2, {{5, k % 2 == 0, a.c_str()}, {40, k % 2 != 0, a.c_str(), nullptr, 2}}));
    }
    journal(Date::fromYmd(2024, 2, 3), 0, {{5, true, "1"}, {98, false, "1"}});  // refused line
    // Notes: blank, the whole field, one with inner blanks.
    head->goTo(3);
    head->fieldPut("CATATAN", FieldValue(std::string()));
    head->flush();
    line->goTo(5);
    line->fieldPut("CATATAN", FieldValue(std::string(line->table().fields()[size_t(line->table().fieldIndex("CATATAN"))].length, 'x')));
    line->flush();
    line->goTo(6);
    line->fieldPut("CATATAN", FieldValue(std::string("a  b") + std::string(300, ' ') + "c"));
    line->flush();
    // More lines of earlier journals at the end of the books, one of them removed.
    for (int k : {7, 2, 7, 30}) {
        line->append();
        line->fieldPut("JURNAL_ID", FieldValue(ids[size_t(k)]));
        line->fieldPut("PERKIR_ID", FieldValue(40.0));
        line->fieldPut("DEBET", FieldValue(true));
        line->putDecimal(line->fieldPos("NILAI"), dec("2.5"));
        line->putDecimal(line->fieldPos("NILAI_3"), dec("2.5"));
        line->fieldPut("CATATAN", FieldValue("Tambahan " + std::to_string(k)));
        line->fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
        line->flush();
    }
    line->goTo(line->lastRec());
    line->deleteRecord();
    line->flush();
    head->goTo(10);
    head->deleteRecord();
    head->flush();
    // A second header with the ID of a January journal, dated earlier.
    head->append();
    head->fieldPut("ID", FieldValue(ids[21]));
    head->fieldPut("TANGGAL", FieldValue(Date::fromYmd(2024, 1, 2)));
    head->fieldPut("NO", FieldValue(std::string("DUP")));
    head->fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
    head->flush();
    commitAll();

    struct Copy {
        JournalCopyResult res;
        std::vector<InventoryEntry> opening, closing;
        std::vector<TbRow> rows;
        std::vector<CashRow> cash;
        std::map<std::string, std::string> files;  // name -> bytes (the tables' rows, the notes' files)
    };
    auto run = [&](const std::string& name, int threads, size_t memory) {
        const std::string folder = out + name + "/";
        QDir().mkpath(QString::fromStdString(folder));
        const int t0 = setCopyThreads(threads);
        const size_t m0 = memory ? setCopyMemory(memory) : 0;
        JournalCopyInput in;
        in.headers = &head->table();
        in.lines = &line->table();
        in.folder = folder;
        in.profitCurrent = 98;
        in.profitPrevious = 99;
        in.periodicInventory = true;
        in.accounts[1] = {true, 11, 12};
        in.accounts[5] = {false, 0, 0, true};
        in.holdNotes = true;
        CashFlow flow([](uint32_t a) { return a == 5; });
        in.cashFlow = &flow;
        Copy c;
        TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 2, 1), Date::fromYmd(2024, 2, 29), 2);
        c.res = copyJournals(in, tb, c.opening, c.closing);
        setCopyThreads(t0);
        if (memory) setCopyMemory(m0);
        c.rows = tb.rows();
        c.cash = flow.rows();
        for (const char* f : {"GLJURNAL.DBF", "GLJURNEX.DBF", "GLJURNAL.HLD", "GLJURNEX.HLD"}) {
            QFile file(QString::fromStdString(folder + f));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name << " " << f;
            std::string bytes = file.readAll().toStdString();
            if (std::string(f).find(".DBF") != std::string::npos) {
                auto t = DbfTable::open(folder + f, {OpenMode::Shared, true});
                bytes.erase(0, size_t(t->headerLength()));  // the rows (the head has the table's generation)
            } else if (bytes.size() > 74) {
                bytes.erase(70, 4);  // the generation of the table it belongs to
            }
            c.files[f] = bytes;
        }
        return c;
    };
    const Copy one = run("one", 1, 0);
    ASSERT_TRUE(one.res.ok) << one.res.errorEnglish;
    EXPECT_EQ(one.res.journals, 41u);  // January and February: 40 and the refused one, less the removed, with the second ID
    EXPECT_FALSE(one.res.uniqueIds);
    EXPECT_EQ(one.res.refusals.size(), 1u);
    EXPECT_FALSE(one.cash.empty());
    EXPECT_FALSE(one.opening.empty());
    for (const auto& [threads, memory] : std::vector<std::pair<int, size_t>>{{3, 1}, {4, 2000}, {2, 0}, {1, 1}}) {
        SCOPED_TRACE("threads " + std::to_string(threads) + ", memory " + std::to_string(memory));
        const Copy c = run("t" + std::to_string(threads) + "m" + std::to_string(memory), threads, memory);
        ASSERT_TRUE(c.res.ok) << c.res.errorEnglish;
        EXPECT_EQ(c.files, one.files);
        EXPECT_EQ(c.res.journals, one.res.journals);
        EXPECT_EQ(c.res.lines, one.res.lines);
        EXPECT_EQ(c.res.maxId, one.res.maxId);
        EXPECT_EQ(c.res.uniqueIds, one.res.uniqueIds);
        ASSERT_EQ(c.res.refusals.size(), one.res.refusals.size());
        EXPECT_EQ(c.res.refusals[0].number, one.res.refusals[0].number);
        ASSERT_EQ(c.cash.size(), one.cash.size());
        for (size_t j = 0; j < c.cash.size(); ++j) {
            EXPECT_EQ(c.cash[j].account, one.cash[j].account);
            EXPECT_EQ(c.cash[j].division, one.cash[j].division);
            EXPECT_EQ(c.cash[j].debit, one.cash[j].debit);
            EXPECT_EQ(c.cash[j].credit3, one.cash[j].credit3);
        }
        ASSERT_EQ(c.opening.size(), one.opening.size());
        ASSERT_EQ(c.closing.size(), one.closing.size());
        for (size_t k = 0; k < c.closing.size(); ++k) EXPECT_EQ(c.closing[k].lineRecno, one.closing[k].lineRecno);
        ASSERT_EQ(c.rows.size(), one.rows.size());
        for (size_t k = 0; k < c.rows.size(); ++k) {
            EXPECT_EQ(c.rows[k].account, one.rows[k].account);
            EXPECT_EQ(c.rows[k].debit, one.rows[k].debit);
            EXPECT_EQ(c.rows[k].credit, one.rows[k].credit);
        }
    }
}

// Journal IDs close together (found in a table by ID) and far apart (found by halving),
// a second header reusing an ID dated earlier than its first: the lines of an ID go
// under the first header of that ID in date order, every other one stands without
// lines, and the copy says its IDs are not unique and names the highest.
TEST_F(JournalCopyTest, EachIdsLinesGoUnderItsFirstHeaderInDateOrderHoweverFarApartTheIdsLie) {
    for (const double step : {1.0, 1e7}) {
        SCOPED_TRACE("IDs " + std::to_string(step) + " apart");
        areas.closeAll();
        SetUp();
        std::vector<double> ids;
        for (int k = 0; k < 40; ++k) {
            nextId = 7 + k * step;
            ids.push_back(journal(Date::fromYmd(2024, 3, 1 + (k * 17) % 28), 0, {{5, true, "1"}, {40, false, "1"}}));
        }
        // The ID of the sixth journal again, dated before every other.
        head->append();
        head->fieldPut("ID", FieldValue(ids[5]));
        head->fieldPut("TANGGAL", FieldValue(Date::fromYmd(2024, 2, 1)));
        head->fieldPut("NO", FieldValue(std::string("DUP")));
        head->fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
        head->flush();
        TrialBalance tb = march();
        res = copy(tb, false);
        ASSERT_TRUE(res.ok) << res.errorEnglish;
        EXPECT_FALSE(res.uniqueIds);
        EXPECT_EQ(res.maxId, uint64_t(ids.back()));
        EXPECT_EQ(res.journals, 41u);
        const std::vector<double> heads = copiedJournalIds();
        ASSERT_EQ(heads.size(), 41u);
        EXPECT_EQ(heads.front(), ids[5]);  // the duplicate, dated first
        std::vector<double> want, got;
        for (size_t h = 0; h < heads.size(); ++h)
            if (std::find(heads.begin(), heads.begin() + long(h), heads[h]) == heads.begin() + long(h))
                want.insert(want.end(), 2, heads[h]);
        {
            WorkAreas w;
            WorkArea& a = w.open(out + "GLJURNEX.DBF", "GLJURNEX");
            for (uint32_t r = 1; r <= a.lastRec(); ++r) {
                a.goTo(r);
                got.push_back(a.getNumber(a.fieldPos("JURNAL_ID")));
            }
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(res.lines, 80u);
    }
}

// Sums near the limit of their field, the large lines in different ranges of the
// copy: however many threads write it, the copy posts what one writer posting line by
// line would, and stops naming the same account where a sum leaves its field.
TEST_F(JournalCopyTest, SumsNearTheFieldLimitPostAsOneWriterWould) {
    struct Case {
        const char* what;
        const char* amounts[3];  // debits of account 5 on the 5th, 15th and 25th
        bool ok;
    } cases[] = {
        {"ups and downs that never leave the field", {"90000000000000", "-9000000000000", "9000000000000"}, true},
        {"a sum past the field stops", {"90000000000000", "9000000000000", "9000000000000"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        areas.closeAll();
        SetUp();
        for (int k = 0; k < 300; ++k) {
            const int day = 1 + k % 28;
            journal(Date::fromYmd(2024, 3, day), k % 2, {{5, true, "1.25"}, {40, false, "1.25"}});
            if (k % 28 == 4 && k / 28 < 3)
                journal(Date::fromYmd(2024, 3, day + (k / 28) * 10), 0, {{5, true, c.amounts[k / 28]}});
        }
        commitAll();
        std::vector<std::pair<JournalCopyResult, std::vector<TbRow>>> copies;
        for (const int threads : {1, 4}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            const int t0 = setCopyThreads(threads);
            TrialBalance tb = march();
            openingList.clear();
            closingList.clear();
            copies.emplace_back(copy(tb, false), tb.rows());
            setCopyThreads(t0);
            EXPECT_EQ(copies.back().first.ok, c.ok) << copies.back().first.errorEnglish;
        }
        const auto& [one, oneRows] = copies[0];
        const auto& [four, fourRows] = copies[1];
        EXPECT_EQ(four.errorEnglish, one.errorEnglish);
        EXPECT_EQ(four.errorIndonesian, one.errorIndonesian);
        if (!c.ok) {
            EXPECT_NE(one.errorEnglish.find("account 5 "), std::string::npos) << one.errorEnglish;
            continue;
        }
        ASSERT_EQ(fourRows.size(), oneRows.size());
        for (size_t k = 0; k < oneRows.size(); ++k) {
            EXPECT_EQ(fourRows[k].account, oneRows[k].account);
            EXPECT_EQ(fourRows[k].division, oneRows[k].division);
            EXPECT_EQ(fourRows[k].debit, oneRows[k].debit);
            EXPECT_EQ(fourRows[k].credit, oneRows[k].credit);
            EXPECT_EQ(fourRows[k].periodDebit3, oneRows[k].periodDebit3);
        }
        auto five = std::find_if(oneRows.begin(), oneRows.end(),
                                 [](const TbRow& r) { return r.account == 5 && r.division == 0; });
        ASSERT_NE(five, oneRows.end());
        EXPECT_EQ(five->debit, dec("90000000000187.5"));
    }
}

// A copy stopped by its progress while the lines are being written (their kept rows
// spilled into runs and merged, on one thread or by ranges on several) ends at once:
// cancelled, asked exactly as often, no notes' files, and nothing left running.
TEST_F(JournalCopyTest, ACancelWhileTheLinesAreMergedStopsTheCopy) {
    for (int k = 0; k < 600; ++k)
        journal(Date::fromYmd(2024, 1 + k % 3, 1 + (k * 11) % 28), 0, {{5, true, "3"}, {40, false, "3"}});
    commitAll();
    for (const int threads : {1, 4})
        for (const uint64_t stopAt : {uint64_t(0), uint64_t(256), uint64_t(512)}) {
            SCOPED_TRACE("threads " + std::to_string(threads) + ", stopped at " + std::to_string(stopAt));
            const int t0 = setCopyThreads(threads);
            const size_t m0 = setCopyMemory(200000);  // a few dozen runs
            JournalCopyInput in = input(false);
            in.holdNotes = true;
            TrialBalance tb = march();
            uint64_t asked = 0;
            const JournalCopyResult r = copyJournals(in, tb, openingList, closingList,
                                                     [&](uint64_t done, uint64_t total, const Date&, uint64_t) {
                                                         EXPECT_EQ(total, 600u);
                                                         EXPECT_EQ(done, asked * 256);
                                                         ++asked;
                                                         return done < stopAt;
                                                     });
            setCopyThreads(t0);
            setCopyMemory(m0);
            EXPECT_TRUE(r.cancelled);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(asked, stopAt / 256 + 1);
            // The journals before the stop, whole (on several threads, what the others
            // had written by then as well).
            if (threads == 1)
                EXPECT_EQ(r.lines, stopAt * 2);
            else
                EXPECT_TRUE(r.lines >= stopAt * 2 && r.lines <= 1200 && r.lines % 2 == 0) << r.lines;
            EXPECT_FALSE(QFile::exists(QString::fromStdString(out + "GLJURNAL.HLD")));
            EXPECT_FALSE(QFile::exists(QString::fromStdString(out + "GLJURNEX.HLD")));
        }
    // The next copy over the same folder is whole.
    TrialBalance tb = march();
    const JournalCopyResult whole = copy(tb, false);
    ASSERT_TRUE(whole.ok) << whole.errorEnglish;
    EXPECT_EQ(whole.lines, 1200u);
}

}  // namespace
