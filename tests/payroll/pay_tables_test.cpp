/*
 * Exercises the payroll table layer against real table files: TablePayrollData finds, creates and
 * stores the monthly records, while BASGAJIAN and BASTHR hold the computed rows built from it. The
 * usual path is worker() for the employee, storedMonth() for earlier months, ADDRECORD to compute
 * a row, then a store call whose result is checked in the table itself. The settings put each case
 * in month 3, so earlier months are history and a month 3 record is what the store creates. Later
 * cases cover failing commits, two processes competing for one record, and where the lock files
 * are made.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "common/child_workstation.h"
#include "db/access/workareas.h"
#include "db/schema/initdb_tables.h"
#include "employee_fixture.h"
#include "pay_settings_fixture.h"
#include "payroll/basgajian.h"
#include "payroll/basthr.h"
#include "payroll/pay_tables.h"
#include "payroll/write_guard.h"
#include "util/paths.h"

using namespace payroll;

namespace {

class PayTablesTest : public EmployeeTest {
protected:
    void SetUp() override {
        EmployeeTest::SetUp();
        table(INITDB_GAJTHR());
    }

    // EXPECT is used here because a fatal ASSERT returns without a value and cannot stand in a
    // function that returns one. A failed open is therefore reported, but the test goes on with
    // the object.
    std::unique_ptr<TablePayrollData> data(bool perEmployee = false) {
        auto d = std::make_unique<TablePayrollData>(folder(), seeded_pay_settings(3), 0, perEmployee);
        EXPECT_TRUE(d->ok());
        return d;
    }

    // An employee on a salary with all four wage bases equal to it.
    uint32_t worker(double id, const std::string& nik, int64_t salary) {
        const uint32_t rec = employee(id, nik, {{"STS_PAJAK", 1.0}, {"STS_JPK", 1.0}}, salary);
        WorkArea& a = area("G_KARYAW");
        a.goTo(rec);
        a.lockRecord();
        for (const char* f : {"BASIC_AST", "BASIC_JPK", "BASIC_BPJ", "BASIC_JP"}) money_put(a, f, salary);
        // The one allowance set here, so an allowance total of 250,000 in the tests is this field
        // alone.
        money_put(a, "TUNJ_01", 250000);
        a.commit();
        a.unlockAll();
        return rec;
    }

    // Writes a G_GAJIAN record directly, bypassing TablePayrollData, with only the salary and tax
    // amounts filled. It does not look for an existing record, so calling it twice for one month
    // makes a duplicate.
    void storedMonth(double id, int month, int64_t salary, int64_t tax) {
        WorkArea& g = area("G_GAJIAN");
        SettingsTest::add(g, {{"KARYAW_ID", id}, {"BULAN", double(month)}, {"STS_PAJAK", 1.0}});
        money_put(g, "GAJI_POKOK", salary);
        money_put(g, "PPH_21", tax);
        g.commit();
        g.unlockAll();
    }

    // Counts through separate work areas and an alias of its own, so the fixture's cursor on the
    // same table stays put. Only the deleted flag is tested; a record merely dated in TGL_HAPUS
    // would still count.
    int count(const char* alias, double id, int month) {
        WorkAreas own;
        WorkArea& a = own.open(folder() + "/" + alias + ".DU2", "CNT", {OpenMode::Shared, true});
        int n = 0;
        for (a.goTop(); !a.eof(); a.skip(1))
            if (!a.deleted() && a.getNumber(a.fieldPos("KARYAW_ID")) == id &&
                a.getNumber(a.fieldPos("BULAN")) == month)
                ++n;
        return n;
    }
};

TEST_F(PayTablesTest, OnePassAndPerEmployeeSeeksBuildTheSameRowsAndLeaveTheCallersCursor) {
    worker(1, "K001", 10000000);
    worker(2, "K002", 8000000);
    for (int m : {1, 2}) {
        storedMonth(1, m, 10000000, 261350);
        storedMonth(2, m, 8000000, 100000);
    }
    WorkArea& g = area("G_GAJIAN");
    // Record 2 is employee 2 in January, neither the first record nor the end of the four, so a
    // scan that moved this cursor would show.
    g.goTo(2);
    auto batch = data();
    auto seeks = data(true);
    BASGAJIAN a(*batch), b(*seeks);
    // Only the one-pass object loads the year in advance; b gets the same history employee by
    // employee inside ADDRECORD.
    a.LOADYEAR();
    for (const PayEmployee& e : batch->employees()) {
        ASSERT_TRUE(a.ADDRECORD(e, false, false, false));
        ASSERT_TRUE(b.ADDRECORD(e, false, false, false));
    }
    ASSERT_EQ(a.LASTREC(), 2u);
    for (uint32_t r = 1; r <= 2; ++r) {
        EXPECT_EQ(a.YEARROW(r).v, b.YEARROW(r).v) << r;
        EXPECT_EQ(a.ROW(r).f.pph21, b.ROW(r).f.pph21);
    }
    // January and February each hold 261,350, so the tax already settled is 522,700; month 3
    // itself is not in it.
    EXPECT_EQ(a.YEARROW(1)[Y_PPH_21_SET], 2 * 261350);
    EXPECT_EQ(a.ROW(1).tunj[0], 250000);
    EXPECT_EQ(g.recno(), 2u);  // the caller's work area did not move
    EXPECT_EQ(g.orderName(), "");
}

TEST_F(PayTablesTest, StoredFiguresReadBackThroughTheCodecWithBothTotalPairsEqual) {
    worker(1, "K001", 10000000);
    storedMonth(1, 1, 10000000, 261350);
    auto d = data();
    BASGAJIAN s(*d);
    ASSERT_TRUE(s.ADDRECORD(*d->employeeById(1), false, false, false));
    const PayRow row = s.ROW(1);
    PayIssue err;
    // This store has to create the month 3 record, as only January exists. s is not loaded again
    // before the second store, which must therefore find the new record by itself.
    ASSERT_TRUE(d->storeMonthFigures(row, err)) << err.english;
    // Stored again: the same record, not a second one.
    ASSERT_TRUE(d->storeMonthFigures(s.ROW(1), err));
    EXPECT_EQ(count("G_GAJIAN", 1, 3), 1);

    WorkAreas own;
    WorkArea& g = own.open(folder() + "/G_GAJIAN.DU2", "CHK", {OpenMode::Shared, true});
    // The March record was appended after January's, so it is the last one; the month check below
    // guards that assumption.
    g.goBottom();
    ASSERT_EQ(g.getNumber(g.fieldPos("BULAN")), 3);
    const std::pair<const char*, Money> expect[] = {
        {"GAJI_POKOK", 10000000}, {"TUNJ_01", 250000}, {"TOTAL_TUNJ", 250000}, {"JKK", row.f.jkk},
        {"JP_1", row.f.jp1},      {"BPJS_1", row.f.bpjs1}, {"B_JABATAN", row.f.bJabatan}, {"PTKP", row.f.ptkp},
        {"PKP", row.f.pkp},       {"PPH_21", row.f.pph21}};
    for (const auto& [f, v] : expect) {
        const std::string raw = g.getString(g.fieldPos(f));
        EXPECT_EQ(raw.size(), 10u) << f;
        EXPECT_EQ(GAJIANVALDECRYPT(raw), v) << f;
        EXPECT_EQ(money_plain_text(v, 10), money_plain_text(GAJIANVALDECRYPT(raw), 10)) << f;
    }
    EXPECT_EQ(GAJIANVALDECRYPT(g.getString(g.fieldPos("TOT_TUNJ"))),
              GAJIANVALDECRYPT(g.getString(g.fieldPos("TOTAL_TUNJ"))));
    EXPECT_EQ(GAJIANVALDECRYPT(g.getString(g.fieldPos("TOT_POT"))),
              GAJIANVALDECRYPT(g.getString(g.fieldPos("TOTAL_POT"))));
    // Read back as the next load sees it.
    BASGAJIAN again(*d);
    again.ADDRECORD(*d->employeeById(1), false, false, false);
    EXPECT_EQ(again.ROW(1).f.pph21, row.f.pph21);
    // A row takes its record number when it is loaded, so a nonzero value shows that the new load
    // found the stored record.
    EXPECT_NE(again.ROW(1).gajianRec, 0u);
}

// A commit that fails is an error of the store, not a stored row: the month close
// stops on it.
TEST_F(PayTablesTest, FailedCommitIsNoStoredRecord) {
    worker(1, "K001", 10000000);
    auto d = data();
    BASGAJIAN s(*d);
    ASSERT_TRUE(s.ADDRECORD(*d->employeeById(1), false, false, false));
    PayIssue err;
    // The fault hook is global to the process: until it is cleared, every later commit would fail
    // too, including those of the following tests.
    dbaccess::set_commit_fault([] { return true; });
    // Starts as true so that the check below proves the call itself reset it on failure.
    bool created = true;
    EXPECT_EQ(d->ensureMonthRecord(1, err, {}, &created), 0u);
    EXPECT_FALSE(created);
    EXPECT_NE(err.english.find("G_GAJIAN.DBF"), std::string::npos);
    dbaccess::set_commit_fault({});
    // Its record there: a figure store whose commit fails says so.
    err = {};
    ASSERT_TRUE(d->storeMonthFigures(s.ROW(1), err)) << err.english;
    // Loaded afresh so the row belongs to the existing record; the failure that follows is then in
    // updating a record, not in creating one.
    BASGAJIAN again(*d);
    ASSERT_TRUE(again.ADDRECORD(*d->employeeById(1), false, false, false));
    dbaccess::set_commit_fault([] { return true; });
    EXPECT_FALSE(d->storeMonthFigures(again.ROW(1), err));
    dbaccess::set_commit_fault({});
    EXPECT_NE(err.english.find("could not be written"), std::string::npos);
    EXPECT_FALSE(boxes_.boxes.empty());  // the table layer's own box
}

TEST_F(PayTablesTest, RowWithTaxErrorIsNotStored) {
    worker(1, "K001", 10000000);
    PayrollSettings s = seeded_pay_settings(3);
    // Without this table the employee's tax rate cannot be looked up. ADDRECORD still accepts the
    // row and leaves the error in it, and it is the store that refuses.
    s.terTables[1].clear();
    TablePayrollData d(folder(), s, 0);
    BASGAJIAN srv(d);
    ASSERT_TRUE(srv.ADDRECORD(*d.employeeById(1), false, false, false));
    PayIssue err;
    EXPECT_FALSE(d.storeMonthFigures(srv.ROW(1), err));
    EXPECT_TRUE(err.error);
    EXPECT_NE(err.english.find("TER"), std::string::npos);
    // The refusal must come before the record is created, or an empty month record would remain.
    EXPECT_EQ(count("G_GAJIAN", 1, 3), 0);
}

TEST_F(PayTablesTest, AllowanceRowsAddedByRecordOnceWithTotals) {
    const uint32_t rec = worker(1, "K001", 10000000);
    worker(2, "K002", 9000000);
    auto d = data();
    BASTHR thr(*d);
    EXPECT_FALSE(thr.ADDRECORD(*d->employeeById(1)));  // no record for the month yet
    // Takes the record number in G_KARYAW, not the employee id that ADDRECORD's employee is looked
    // up by. The second call must neither add a row nor a record.
    ASSERT_TRUE(thr.APPENDKARYAWAN(rec));
    ASSERT_TRUE(thr.APPENDKARYAWAN(rec));
    EXPECT_EQ(thr.LASTREC(), 1u);
    EXPECT_EQ(count("G_GAJTHR", 1, 3), 1);
    thr.GOTO(1);
    EXPECT_EQ(thr.ROW(1).thr, 0);
    EXPECT_EQ(thr.ROW(1).pph21, 0);
    // The order matters for each edit: TOTAL2SIMPAN before the value changes, then FIELDPUT, then
    // HITUNGPAJAK. The second edit shows why: the total goes from 5,000,000 to 6,000,000, not to
    // 11,000,000.
    thr.TOTAL2SIMPAN();
    thr.FIELDPUT("THR", rt::Decimal(5000000));
    thr.HITUNGPAJAK();
    EXPECT_EQ(thr.OBASTHRTOTAL().TOTAL("THR"), 5000000);
    // TER: 10,704,000 + 5,000,000 falls in the 7 % bracket of category A, raised by
    // 20 % for an employee without a tax number.
    EXPECT_EQ(thr.ROW(1).pph21, 420000);
    thr.TOTAL2SIMPAN();
    thr.FIELDPUT("THR", rt::Decimal(6000000));
    thr.HITUNGPAJAK();
    EXPECT_EQ(thr.OBASTHRTOTAL().TOTAL("THR"), 6000000);
    EXPECT_EQ(thr.OBASTHRTOTAL().TOTAL("PPH_21"), thr.ROW(1).pph21);
    // Takes the row out of the object and its totals. The G_GAJTHR record stays, which is why
    // ADDRECORD below can load it again.
    thr.DELETE();
    EXPECT_EQ(thr.OBASTHRTOTAL().TOTAL("THR"), 0);
    EXPECT_EQ(thr.OBASTHRTOTAL().TOTAL("PPH_21"), 0);
    // The stored figures of a row.
    BASTHR again(*d);
    ASSERT_TRUE(again.ADDRECORD(*d->employeeById(1)));
    PayIssue err;
    EXPECT_TRUE(d->storeThrFigures(again.ROW(1), err)) << err.english;
}

TEST_F(PayTablesTest, TwoWorkstationsAddingOneAllowanceRecordLeaveOne) {
    worker(7, "K007", 10000000);
    for (const char* table : {"G_GAJTHR", "G_GAJIAN"}) {
        // The pipe is the starting signal: both children block in read until the parent writes two
        // bytes, one for each.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> kids;
        for (int k = 0; k < 2; ++k) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                // After fork the child shares the parent's open files and their offsets, so it
                // drops them and opens its own as a separate workstation would.
                WorkAreas::global().closeAll();
                // Restores real pauses between lock tries, so the child that comes second waits
                // for the first.
                dbaccess::set_retry_pause({});
                // Opened before waiting on the pipe, so that the two children compete in the
                // ensure call and not in opening tables.
                TablePayrollData d(folder(), seeded_pay_settings(3), 0);
                char c = 0;
                (void)!::read(go[0], &c, 1);
                PayIssue err;
                const uint32_t rec = std::string(table) == "G_GAJTHR" ? d.ensureThrRecord(7, err)
                                                                      : d.ensureMonthRecord(7, err);
                // _exit skips the parent's inherited exit handlers and test teardown. Status 5
                // tells a refused record from a crash, which WIFEXITED catches.
                _exit(rec ? 0 : 5);
            }
            kids.push_back(pid);
        }
        ::close(go[0]);
        (void)!::write(go[1], "xx", 2);
        ::close(go[1]);
        for (pid_t pid : kids) {
            int status = 0;
            ASSERT_EQ(childws::reap(pid, &status), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        EXPECT_EQ(count(table, 7, 3), 1) << table;
    }
}

// The tables folder as the program names it ("Z:\tmp\...\"): the writers' lock files
// lie beside the pay tables, where every workstation finds them, and nothing is made in
// the folder the program was started from. The slip and employee locks likewise.
TEST_F(PayTablesTest, WriteLocksLieBesideTheTablesWhateverFormTheFolderHas) {
    worker(7, "K007", 10000000);
    const std::filesystem::path here = std::filesystem::current_path();
    const std::filesystem::path started = std::filesystem::path(folder()) / "started-here";
    std::filesystem::create_directories(started);
    // A Windows path has no forward slash, so if used unconverted it would be a plain relative
    // name and its file would land in the current folder. Starting from an empty folder makes that
    // visible.
    std::filesystem::current_path(started);
    // Restores the process-wide current folder even when an ASSERT leaves the test early; later
    // tests would otherwise run from this one's folder.
    struct Back {
        std::filesystem::path p;
        ~Back() { std::filesystem::current_path(p); }
    } back{here};
    for (const std::string& tables : {windows_path(folder()) + "\\", folder()}) {
        SCOPED_TRACE(tables);
        // The first round leaves its lock files behind, so they are removed to make each round
        // prove its own. In the second round the records already exist, and the locks must still
        // appear.
        std::filesystem::remove(folder() + "/GAJIAN.LCK");
        std::filesystem::remove(folder() + "/GAJTHR.LCK");
        TablePayrollData d(tables, seeded_pay_settings(3), 0);
        ASSERT_TRUE(d.ok());
        PayIssue err;
        EXPECT_NE(d.ensureMonthRecord(7, err), 0u) << err.english;
        EXPECT_NE(d.ensureThrRecord(7, err), 0u) << err.english;
        EXPECT_TRUE(std::filesystem::exists(folder() + "/GAJIAN.LCK"));
        EXPECT_TRUE(std::filesystem::exists(folder() + "/GAJTHR.LCK"));
        EXPECT_TRUE(std::filesystem::is_empty(started));
    }
    for (const std::string& table : {windows_path(folder()) + "\\G_POTP21.DU2", folder() + "/G_POTP21.DU2"})
        EXPECT_EQ(PayWriteLock::beside(table, "G_POTP21.LCK"), folder() + "/G_POTP21.LCK") << table;
    PayWriteLock slips(windows_path(folder()) + "\\POTP04.LCK");
    ASSERT_TRUE(slips.take(1));
    EXPECT_TRUE(std::filesystem::exists(folder() + "/POTP04.LCK"));
    EXPECT_TRUE(std::filesystem::is_empty(started));
}

}  // namespace
