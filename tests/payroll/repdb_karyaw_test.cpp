// The employee report data set: the level rule, the amounts through the codec, the
// owner-only files and their removal, a cancel that leaves nothing.

#include "employee_fixture.h"

#include <sys/stat.h>

#include <filesystem>

#include "payroll/repdb_karyaw.h"
#include "reports/repdb_common.h"
#include "util/paths.h"

namespace {

// Writes the employee report set into a report folder and reads the finished table back as trimmed
// text, so the tests compare what stands in the file. SetUp fills the source table with three
// employees, REPDB_KARYAW or its one-employee form writes the set, and rows() opens it afresh. The
// folder is held twice: report_ in native form for the file checks, rep_ in Windows form with a
// closing backslash for the writers.
class RepKaryawTest : public EmployeeTest {
protected:
    void SetUp() override {
        EmployeeTest::SetUp();
        REPDBPOLL::set_interval_ms(0);
        report_ = folder() + "/Rep_02";
        std::filesystem::create_directories(report_);
        rep_ = windows_path(report_) + "\\";
        employee(3, "K003", {{"USERLEVEL", 2.0}}, 2500000);
        employee(1, "K001", {}, 1234567);
        employee(2, "K002", {{"USERLEVEL", 5.0}, {"DIVISI_ID", 1.0}, {"TGL_MASUK", ymd(2025, 1, 1)}}, 999999999);
        WorkArea& a = area("G_KARYAW");
        // Records stand in the order they were added, 3, 1, 2, so record 2 is employee 1.
        a.goTo(2);
        ASSERT_TRUE(a.lockRecord(2));
        payroll::money_put(a, "TUNJ_02", 75000);
        a.putString(a.fieldPos("BASIC_ASTP"), payroll::GAJIANVALENCRYPT(int64_t{4100000}, 10));
        a.commit();
        a.unlockAll();
    }
    void TearDown() override {
        // The interval is set without an object and would outlast this test, so 50 is put back.
        REPDBPOLL::set_interval_ms(50);
        EmployeeTest::TearDown();
    }
    // {ID -> {field -> stored text}}
    std::map<int, std::map<std::string, std::string>> rows() {
        std::map<int, std::map<std::string, std::string>> out;
        WorkAreas own;
        WorkArea& wa = own.open(report_ + "/GLKARYAW.DBF", "RK", {OpenMode::Shared, true});
        for (uint32_t r = 1; r <= wa.lastRec(); ++r) {
            wa.goTo(r);
            // Rows are keyed by ID: two rows of one ID would merge here, so the map counts
            // distinct IDs and the file order is lost.
            auto& row = out[static_cast<int>(wa.getNumber(wa.fieldPos("ID")))];
            for (int i = 1; i <= wa.fieldCount(); ++i)
                row[wa.field(i).name] = rt::alltrim(std::string(wa.rawField(i)));
        }
        return out;
    }
    std::string report_, rep_;
    REPDBFLAGOWNER owner_;
};

TEST_F(RepKaryawTest, LevelRuleAndAmountsAsNumbers) {
    struct Case {
        int level;
        std::vector<int> ids;
    };
    // A limited level matches by equality, not as a ceiling: level 5 shows employee 2 but not
    // employee 3, whose level is 2. Employee 1 has no level and is in all three lists; level 0
    // lists everybody.
    for (const Case& c : {Case{0, {1, 2, 3}}, Case{2, {1, 3}}, Case{5, {1, 2}}}) {
        userLevel(c.level);
        ASSERT_TRUE(payroll::REPDB_KARYAW(owner_, rep_));
        std::vector<int> ids;
        for (const auto& [id, row] : rows()) ids.push_back(id);
        EXPECT_EQ(ids, c.ids) << c.level;
    }
    // The last case left a set of employees 1 and 2, so level 0 writes all three again before the
    // amounts are read.
    userLevel(0);
    ASSERT_TRUE(payroll::REPDB_KARYAW(owner_, rep_));
    auto r = rows();
    EXPECT_EQ(r[1]["GAJI_POKOK"], "1234567");
    EXPECT_EQ(r[2]["GAJI_POKOK"], "999999999");  // division and joining date do not limit it
    EXPECT_EQ(r[1]["TUNJ_02"], "75000");
    EXPECT_EQ(r[1]["BASIC_ASTP"], "4100000");
    EXPECT_EQ(r[3]["TUNJ_01"], "0");
    EXPECT_EQ(r[3]["KONTRO"], "1");
    EXPECT_EQ(r[3]["NIK"], "K003");
}

TEST_F(RepKaryawTest, OwnerOnlyFilesRemovedAndNothingLeftByACancel) {
    ASSERT_TRUE(payroll::REPDB_KARYAW(owner_, rep_));
    for (const char* f : {"/GLKARYAW.DBF", "/GLKARYAW.CDX"}) {
        struct stat st {};
        ASSERT_EQ(::stat((report_ + f).c_str(), &st), 0) << f;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << f;
    }
    payroll::REPDB_KARYAWREMOVE(rep_);
    EXPECT_FALSE(std::filesystem::exists(report_ + "/GLKARYAW.DBF"));
    EXPECT_FALSE(std::filesystem::exists(report_ + "/GLKARYAW.CDX"));
    // A cancel before the writer: nothing; a cancel during it: no half-written set.
    owner_.flag = false;
    EXPECT_FALSE(payroll::REPDB_KARYAW(owner_, rep_));
    EXPECT_FALSE(std::filesystem::exists(report_ + "/GLKARYAW.DBF"));
    // The first two questions are answered with true, the third and later ones with false. The
    // counter is mutable because the question is a const method.
    struct CancelAfterOne : REPDBOWNER {
        mutable int asked = 0;
        bool LCONTINUEPROCESS() const override { return ++asked < 3; }
    } cancel;
    EXPECT_FALSE(payroll::REPDB_KARYAW(cancel, rep_));
    EXPECT_FALSE(std::filesystem::exists(report_ + "/GLKARYAW.DBF"));
}

TEST_F(RepKaryawTest, FieldListStatusTextAndThePreviousBaseRule) {
    // Employee 4 joined in the active month (March 2024): no base of the last closing.
    employee(4, "K004", {{"TGL_MASUK", ymd(2024, 3, 1)}, {"STS_PAJAK", 6.0}});
    WorkArea& a = area("G_KARYAW");
    // The employee just added is the last record. It gets the same 4100000 as employee 1, so the 0
    // expected below comes from the joining date and not from a missing amount.
    a.goTo(a.lastRec());
    ASSERT_TRUE(a.lockRecord(a.recno()));
    a.putString(a.fieldPos("BASIC_ASTP"), payroll::GAJIANVALENCRYPT(int64_t{4100000}, 10));
    a.putString(a.fieldPos("BASIC_JPP"), payroll::GAJIANVALENCRYPT(int64_t{300000}, 10));
    a.commit();
    a.unlockAll();
    ASSERT_TRUE(payroll::REPDB_KARYAW(owner_, rep_));
    auto r = rows();
    EXPECT_EQ(r[4]["BASIC_ASTP"], "0");
    EXPECT_EQ(r[4]["BASIC_JPP"], "0");
    EXPECT_EQ(r[4]["STS_PJK_C"], "TK/1");
    EXPECT_EQ(r[1]["BASIC_ASTP"], "4100000");  // joined in 2020
    EXPECT_EQ(r[3]["BASIC_JPP"], "0");          // a blank stored amount
    // Codes 1 and 6 to 8 give TK/0 to TK/3, codes 2 to 5 give K/0 to K/3; 0 and 9, just outside
    // the range, give the filler text.
    struct Case {
        long long code;
        const char* text;
    } cases[] = {{1, "TK/0"}, {6, "TK/1"}, {7, "TK/2"}, {8, "TK/3"}, {2, "K/0"},
                 {3, "K/1"},  {4, "K/2"},  {5, "K/3"},  {0, "###"},  {9, "###"}};
    for (const Case& c : cases) EXPECT_EQ(payroll::repdb_karyaw_status(c.code), c.text) << c.code;

    WorkAreas own;
    WorkArea& wa = own.open(report_ + "/GLKARYAW.DBF", "RK2", {OpenMode::Shared, true});
    ASSERT_EQ(wa.fieldCount(), 48);
    EXPECT_EQ(wa.field(1).name, "ID");
    EXPECT_EQ(wa.field(26).name, "INPUT");
    EXPECT_EQ(wa.field(27).name, "KONTRO");
    EXPECT_EQ(wa.field(28).name, "BASIC_ASTP");
    EXPECT_EQ(wa.field(28).length, 9);
    EXPECT_EQ(wa.field(47).name, "TOTAL_POT");
    EXPECT_EQ(wa.field(48).name, "STS_PJK_C");
    EXPECT_EQ(wa.field(48).length, 5);
}

TEST_F(RepKaryawTest, OneEmployeeUnknownOrHiddenAndTheOwnersHook) {
    ASSERT_TRUE(payroll::REPDB_KARYAWID(owner_, rep_, 2));
    EXPECT_EQ(rows().size(), 1u);
    // An unknown ID writes no row and answers FALSE.
    EXPECT_FALSE(payroll::REPDB_KARYAWID(owner_, rep_, 99));
    // The row of employee 2 from the call before is gone: the failed lookup still left a readable,
    // empty set.
    EXPECT_TRUE(rows().empty());
    // An employee of another level is not shown to a limited user.
    userLevel(2);
    EXPECT_FALSE(payroll::REPDB_KARYAWID(owner_, rep_, 2));
    EXPECT_TRUE(rows().empty());
    userLevel(0);
    // A hook keeping nobody: an empty set, and TRUE.
    struct Nobody : REPDBFLAGOWNER, payroll::KARYAWPRECHECK {
        // The count starts at 1, so the comparison is false for each employee; the hook refuses
        // them while counting how often it was asked.
        int asked = 0;
        bool PRECHECKKARYAWAN(WorkArea&) override { return ++asked < 0; }
    } nobody;
    ASSERT_TRUE(payroll::REPDB_KARYAW(nobody, rep_));
    EXPECT_EQ(nobody.asked, 3);
    EXPECT_TRUE(rows().empty());
}

}  // namespace
