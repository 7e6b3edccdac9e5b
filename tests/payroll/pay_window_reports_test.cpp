// The payroll and holiday-allowance report runs of the windows: every employee the
// user's level shows and no other (the window's division left aside), a cancel stopping
// the run, and the amounts removed from the folder afterwards.

#include "repdb_payroll_fixture.h"

#include <filesystem>

#include "payroll/basthr.h"
#include "payroll/pay_report_runs.h"
#include "payroll/pay_tables.h"
#include "payroll/pay_window_reports.h"
#include "pay_settings_fixture.h"

using namespace payroll;

namespace {

class PayReportRunTest : public RepPayTest {
protected:
    void SetUp() override {
        RepPayTest::SetUp();
        table(INITDB_GAJTHR());
        table(INITDB_KONTRO());
        table(INITDB_DIVISI());
        table(INITDB_MAUANG());
        table(INITDB_KURSMA());
        employee(1, "K001", {{"USERLEVEL", 0.0}});
        employee(2, "K002", {{"USERLEVEL", 2.0}, {"DIVISI_ID", 1.0}});
        employee(3, "K003", {{"USERLEVEL", 5.0}});
    }
    static std::vector<std::string> niks(const std::vector<Rec>& rs, const char* field = "NIK") {
        std::vector<std::string> out;
        for (const Rec& r : rs) out.push_back(r.at(field));
        return out;
    }
};

TEST_F(PayReportRunTest, LevelTwoUserGetsOnlyLevelsZeroAndTwo) {
    userLevel(2);
    TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 2);
    ASSERT_TRUE(GAJIANREPORTWRITE(owner_, rep_, {}, nullptr, nullptr, data));
    EXPECT_EQ(niks(rows("GLKARYAW")), (std::vector<std::string>{"K001", "K002"}));
    std::vector<std::string> ids = niks(rows("GLGAJIAN"), "KARYAW_ID");
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2"}));

    // Holiday allowances of K002 and K003: the level-2 user gets K002's only.
    PayIssue error;
    ASSERT_GT(data.ensureThrRecord(2, error), 0u);
    ASSERT_GT(data.ensureThrRecord(3, error), 0u);
    ASSERT_TRUE(THRREPORTWRITE(owner_, rep_, {}, nullptr, nullptr, data));
    EXPECT_EQ(niks(rows("GLGAJTHR"), "KARYAW_ID"), (std::vector<std::string>{"2"}));

    // The amounts leave the folder with the list.
    PAYREPORTREMOVE(rep_);
    for (const char* f : {"GLKARYAW.DBF", "GLGAJIAN.DBF", "GLGAJTHN.DBF", "GLGAJTHR.DBF"})
        EXPECT_FALSE(std::filesystem::exists(report_ + "/" + f)) << f;
}

TEST_F(PayReportRunTest, CancelWhileCollectingStopsTheRun) {
    TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    RepCancelAfter cancel(1);
    EXPECT_FALSE(GAJIANREPORTWRITE(cancel, rep_, {}, nullptr, nullptr, data));
    EXPECT_FALSE(std::filesystem::exists(report_ + "/GLGAJIAN.DBF"));
}

// The PPh 21 return run takes each employee's dates for the return's change flag:
// one employee's dates changed between runs of March 2024.
TEST_F(PayReportRunTest, Pph21ReturnRunFlagsAnEmployeeChangeOfTheMonth) {
    const uint32_t rec = employee(4, "K004");
    struct Case {
        const char* what;
        Row dates;
        const char* flag;
    } cases[] = {
        {"nobody changed", {}, "F"},
        {"joined this month", {{"TGL_MASUK", ymd(2024, 3, 15)}}, "T"},
        {"tax number of this month", {{"NPWP_TGL", ymd(2024, 3, 31)}}, "T"},
        {"left last month", {{"TGL_KELUAR", ymd(2024, 2, 29)}}, "T"},
        {"left this month", {{"TGL_KELUAR", ymd(2024, 3, 1)}}, "F"},
    };
    WorkArea& k = area("G_KARYAW");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(k.lockRecord(rec));
        k.fieldPut("TGL_MASUK", ymd(2020, 1, 6));
        k.fieldPut("TGL_KELUAR", Date());
        k.fieldPut("NPWP_TGL", Date());
        for (const auto& [field, value] : c.dates) k.fieldPut(field, value);
        k.commit();
        k.unlockAll();
        TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
        ASSERT_TRUE(PAYRUN_SSP21(owner_, rep_, {}, nullptr, data));
        const auto r = rows("GLPPHP21");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].at("UBAH_KARY"), c.flag);
    }
}

}  // namespace
