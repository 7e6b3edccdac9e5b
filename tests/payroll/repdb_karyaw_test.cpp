// The employee report data set: the level rule, the amounts through the codec, the
// owner-only files and their removal, a cancel that leaves nothing.

#include "employee_fixture.h"

#include <sys/stat.h>

#include <filesystem>

#include "payroll/repdb_karyaw.h"
#include "reports/repdb_common.h"
#include "util/paths.h"

namespace {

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
        a.goTo(2);
        ASSERT_TRUE(a.lockRecord(2));
        payroll::money_put(a, "TUNJ_02", 75000);
        a.putString(a.fieldPos("BASIC_ASTP"), payroll::GAJIANVALENCRYPT(int64_t{4100000}, 10));
        a.commit();
        a.unlockAll();
    }
    void TearDown() override {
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
            auto& row = out[static_cast<int>(wa.getNumber(wa.fieldPos("ID")))];
            for (int i = 1; i <= wa.fieldCount(); ++i)
                row[wa.field(i).name] = rt::alltrim(std::string(wa.rawField(i)));
        }
        return out;
    }
    std::string report_, rep_;
    REPDBFLAGOWNER owner_;
};

}  // namespace

TEST_F(RepKaryawTest, LevelRuleAndAmountsAsNumbers) {
    struct Case {
        int level;
        std::vector<int> ids;
    };
    for (const Case& c : {Case{0, {1, 2, 3}}, Case{2, {1, 3}}, Case{5, {1, 2}}}) {
        userLevel(c.level);
        ASSERT_TRUE(payroll::REPDB_KARYAW(owner_, rep_));
        std::vector<int> ids;
        for (const auto& [id, row] : rows()) ids.push_back(id);
        EXPECT_EQ(ids, c.ids) << c.level;
    }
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
    struct CancelAfterOne : REPDBOWNER {
        mutable int asked = 0;
        bool LCONTINUEPROCESS() const override { return ++asked < 3; }
    } cancel;
    EXPECT_FALSE(payroll::REPDB_KARYAW(cancel, rep_));
    EXPECT_FALSE(std::filesystem::exists(report_ + "/GLKARYAW.DBF"));
}
