// The data sets a report run leaves for the reports, table by table, against digests
// of the same tables as the run wrote them before the journal copy read the books in
// blocks and the cash flow came from the copy's own pass: every byte of each table
// but the header's date of last change. The books hold journals out of date order,
// one before and one after the period, a deleted journal and a deleted line, a line on
// the period-profit account (refused), cash journals, an inventory journal under the
// periodic method, a recurring journal (a system journal of the run) and notes on
// every header and line. Two periods: the month, and the year up to the month. The
// journal copies are compared once their notes, written beside them, are filled in.

#include "closing_fixture.h"

#include <fstream>
#include <iomanip>

#include "db/settings/dbkontro.h"
#include "ledger/period/report_run.h"
#include "platform/tables/held_field.h"

namespace {

class ReportRunSetsTest : public ClosingTest {
protected:
    struct Accounts {
        double cash = 0, revenue = 0, expense = 0, inventory = 0, openCost = 0, closeCost = 0, profit = 0;
    } acc;

    void SetUp() override {
        ClosingTest::SetUp();
        addJournals();
        findAccounts();
        ASSERT_GT(acc.cash, 0);
        ASSERT_GT(acc.revenue, 0);
        ASSERT_GT(acc.inventory, 0);
        ASSERT_GT(acc.profit, 0);
        // ID, date, lines {account, debit, amount}, deleted
        journal(901, Date::fromYmd(2024, 1, 5), {{acc.cash, true, 1000}, {acc.revenue, false, 1000}});
        journal(902, Date::fromYmd(2024, 3, 20),
                {{acc.expense, true, 300}, {acc.revenue, true, 200.25}, {acc.cash, false, 500.25}});
        journal(903, Date::fromYmd(2024, 3, 2), {{acc.cash, true, 250.5}, {acc.revenue, false, 250.5}});
        journal(904, Date::fromYmd(2024, 3, 12),
                {{acc.revenue, true, 40}, {acc.profit, false, 40}, {acc.cash, true, 7}, {acc.expense, false, 7}});
        journal(905, Date::fromYmd(2024, 3, 15), {{acc.cash, true, 99}, {acc.revenue, false, 99}}, true);
        journal(906, Date::fromYmd(2024, 4, 3), {{acc.cash, true, 11}, {acc.revenue, false, 11}});
        journal(907, Date::fromYmd(2024, 3, 25),
                {{acc.inventory, true, 100}, {acc.openCost, false, 60}, {acc.closeCost, false, 40}});
        journal(908, Date::fromYmd(2024, 2, 10), {{acc.expense, true, 33.33}, {acc.cash, false, 33.33}});
        // A deleted line in a live journal.
        addRow("G_JURNEX", {{"JURNAL_ID", 903.0}, {"PERKIR_ID", acc.cash}, {"DEBET", true}, {"MAUANG_ID", 1.0},
                            {"NILAI", 5.0}, {"NILAI_3", 5.0}, {"TGL_HAPUS", Date::fromYmd(2024, 3, 3)}});
        WorkAreas areas;
        WorkArea& t = areas.open(nativeDb("G_TABLID.DU2"), "T");
        t.goTo(8);
        t.lockRecord();
        t.fieldPut("LAST_ID", 1000.0);
        t.commit(true);
    }

    void findAccounts() {
        WorkAreas areas;
        WorkArea& p = areas.open(nativeDb("G_PERKIR.DU2"), "P", {OpenMode::Shared, true});
        for (p.goTop(); !p.eof(); p.skip()) {
            if (p.deleted() || kvset::logical(p, "HEADER") || kvset::logical(p, "SUBLED")) continue;
            const double id = kvset::num(p, "ID");
            const int golongan = int(kvset::num(p, "GOLONGAN"));
            const std::string code = kvset::trimmed(p, "KODE");
            if ((golongan == 4 || golongan == 5) && !acc.cash && kvset::num(p, "MAUANG_ID") == 1) acc.cash = id;
            if (golongan == 1 && !acc.inventory && kvset::num(p, "PERKIR_1") > 0 && kvset::num(p, "PERKIR_2") > 0) {
                acc.inventory = id;
                acc.openCost = kvset::num(p, "PERKIR_1");
                acc.closeCost = kvset::num(p, "PERKIR_2");
            }
            if (golongan == 0 && code.rfind('4', 0) == 0 && !acc.revenue) acc.revenue = id;
            if (golongan == 0 && code.rfind('6', 0) == 0 && !acc.expense) acc.expense = id;
        }
        acc.profit = std::atof(kontro("PER_LABAPE").c_str());
    }

    struct Line {
        double account;
        bool debit;
        double amount;
    };
    void journal(double id, const Date& date, const std::vector<Line>& lines, bool deleted = false) {
        const std::string no = "J" + std::to_string(int(id));
        std::vector<std::pair<const char*, FieldValue>> head = {
            {"ID", id},
            {"NO", no},
            {"TANGGAL", date},
            {"SISTEM", false},
            {"CATATAN", std::string("Catatan jurnal ") + no + std::string(200, '.')}};
        if (deleted) head.push_back({"TGL_HAPUS", date});
        addRow("G_JURNAL", head);
        int k = 0;
        for (const Line& l : lines)
            addRow("G_JURNEX", {{"JURNAL_ID", id},
                                {"PERKIR_ID", l.account},
                                {"DEBET", l.debit},
                                {"MAUANG_ID", 1.0},
                                {"NILAI", l.amount},
                                {"NILAI_3", l.amount},
                                {"PCOCTR_ID", double(k % 2)},
                                {"CATATAN", "Baris " + std::to_string(++k) + " dari " + no},
                                {"JURN_NO", no},
                                {"JURN_TGL", date}});
    }

    // FNV-1a of the table: the record count, the header and record lengths, the field
    // descriptors and every record (the date of last change and the table's own
    // generation stamp in the header left out).
    static std::string digest(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (i < 4 || (i >= 12 && i < 32)) continue;
            h = (h ^ uint8_t(bytes[i])) * 1099511628211ull;
        }
        std::ostringstream o;
        o << std::hex << std::setw(16) << std::setfill('0') << h << " " << std::dec << bytes.size();
        return o.str();
    }

    std::map<std::string, std::string> runAndDigest(period::PeriodOption option, const std::string& sub) {
        const std::string native = dir.filePath(QString::fromStdString("ws/" + sub)).toStdString();
        QDir().mkpath(QString::fromStdString(native));
        period::ReportRun run(0, windows_path(native) + "\\");
        run.input.option = option;
        run.input.month1 = 3;
        run.input.year1 = 2024;
        run.input.month2 = 3;
        run.input.year2 = 2024;
        run.fillSteps();
        std::vector<std::string> shown;
        run.showError = [&](const std::string& t) { shown.push_back(t); };
        run.run();
        EXPECT_TRUE(run.LCONTINUEPROCESS) << testing::PrintToString(shown);
        // The refused line is named (and only that one).
        EXPECT_EQ(shown.size(), 1u) << testing::PrintToString(shown);
        // The journal copies are written without their notes, which a report that prints
        // them fills in: filled for every date they are the copies as written before.
        for (const char* t : {"GLJURNAL.DBF", "GLJURNEX.DBF"}) {
            const std::string path = native + "/" + t;
            EXPECT_LT(DbfTable::open(path, {OpenMode::Shared, true})->fieldIndex("CATATAN"), 0) << t;
            heldfield::fill(path, heldfield::kAllFrom, heldfield::kAllTo);
        }
        std::map<std::string, std::string> out;
        for (const char* t : {"GLJURNAL.DBF", "GLJURNEX.DBF", "GLARSKAS.DBF", "GLPERSAL.DBF", "GLBUDGET.DBF"})
            out[t] = digest(native + "/" + t);
        return out;
    }
};

TEST_F(ReportRunSetsTest, EveryTableOfTheRunAsBefore) {
    openShared();
    DBKONTRO& k = DBKONTROGET();
    k.WAKTIFBULAN = 3;
    k.WAKTIFTAHUN = 2024;
    k.WSTARTBULAN = 1;
    struct Case {
        period::PeriodOption option;
        const char* folder;
        std::map<std::string, std::string> expected;
    };
    const std::vector<Case> cases = {
        {period::PeriodOption::OneMonth, "Rep_month", {{"GLARSKAS.DBF", "500c5a475601b3de 436"}, {"GLBUDGET.DBF", "13a90f0fa17ee43f 514"}, {"GLJURNAL.DBF", "49b9879ad46bded9 14109"}, {"GLJURNEX.DBF", "7ac02b8bfaad50e4 33471"}, {"GLPERSAL.DBF", "6e5f9eef72dbc90f 36114"}}},
        {period::PeriodOption::ToMonth, "Rep_year", {{"GLARSKAS.DBF", "a6d72e5acc5cae6e 436"}, {"GLBUDGET.DBF", "13a90f0fa17ee43f 514"}, {"GLJURNAL.DBF", "49b9879ad46bded9 14109"}, {"GLJURNEX.DBF", "7ac02b8bfaad50e4 33471"}, {"GLPERSAL.DBF", "cf28525d2c1d80f3 36114"}}},
    };
    for (const Case& c : cases) {
        const auto got = runAndDigest(c.option, c.folder);
        for (const auto& [table, d] : got) EXPECT_EQ(d, c.expected.at(table)) << c.folder << " " << table;
    }
}

}  // namespace
