// The copy of last month's pay data: employee fields taken back from the pay rows as
// stored, allowances only when the pay row holds one, the copies ending in P with
// `all`, held rows left alone; the active month's pay rows cleared.

#include "employee_fixture.h"

#include "payroll/employee_restore.h"

using namespace payroll;

namespace {

class RestoreTest : public EmployeeTest {
protected:
    uint32_t pay(double id, double month, Row extra) {
        WorkArea& g = area("G_GAJIAN");
        Row r = {{"KARYAW_ID", id}, {"BULAN", month}};
        for (auto& [k, v] : extra) r[k] = v;
        SettingsTest::add(g, r);
        g.unlockAll();
        return g.recno();
    }
    std::string raw(const char* alias, uint32_t recno, const char* field) {
        WorkArea& a = area(alias);
        a.goTo(recno);
        return a.getString(a.fieldPos(field));
    }
};

TEST_F(RestoreTest, FieldsComeBackAsStoredAndHeldRowsStay) {
    const uint32_t e1 = employee(1, "K001", {{"DEPARTEMEN", std::string("LAMA")}}, 1000000);
    const uint32_t e2 = employee(2, "K002", {}, 2000000);
    employee(3, "K003", {}, 3000000);  // no pay row of the month
    WorkArea& k = area("G_KARYAW");
    k.goTo(e1);
    ASSERT_TRUE(k.lockRecord(e1));
    money_put(k, "TUNJ_02", 11111);
    k.commit();
    k.unlockAll();
    const std::string gaji = gajian_encrypt_with_lead(5500000, 10, 40);
    const std::string tot = gajian_encrypt_with_lead(300000, 10, 41);
    const std::string copy = gajian_encrypt_with_lead(4000000, 10, 42);
    pay(1, 2, {{"DEPARTEMEN", std::string("BARU")}, {"GAJI_POKOK", gaji}, {"TOT_TUNJ", tot},
               {"TUNJ_01", gajian_encrypt_with_lead(300000, 10, 43)}, {"BASIC_ASTP", copy}, {"STS_PAJAK", 3.0}});
    pay(2, 2, {{"GAJI_POKOK", gaji}});
    pay(1, 3, {{"GAJI_POKOK", gaji}});
    // Another workstation holds K002.
    WorkAreas other;
    WorkArea& held = other.open(karyawPath(), "HELD", {OpenMode::Shared, false});
    ASSERT_TRUE(held.lockRecord(e2));
    const RestoreResult r = KARYAWANRESTOREDATA(2, true);
    EXPECT_EQ(r.copied, 1);
    EXPECT_EQ(r.held, 1);
    EXPECT_EQ(rt::alltrim(raw("G_KARYAW", e1, "DEPARTEMEN")), "BARU");
    EXPECT_EQ(raw("G_KARYAW", e1, "GAJI_POKOK"), gaji);  // byte for byte, still scrambled
    EXPECT_EQ(raw("G_KARYAW", e1, "TOTAL_TUNJ"), tot);
    EXPECT_EQ(GAJIANVALDECRYPT(raw("G_KARYAW", e1, "TUNJ_01")), 300000);
    EXPECT_EQ(GAJIANVALDECRYPT(raw("G_KARYAW", e1, "TUNJ_02")), 11111);  // blank in the pay row: kept
    EXPECT_EQ(raw("G_KARYAW", e1, "BASIC_ASTP"), copy);
    EXPECT_EQ(GAJIANVALDECRYPT(raw("G_KARYAW", e2, "GAJI_POKOK")), 2000000);
    // Without `all` the copies stay.
    k.goTo(e1);
    ASSERT_TRUE(k.lockRecord(e1));
    k.putString(k.fieldPos("BASIC_ASTP"), std::string(10, ' '));
    k.commit();
    k.unlockAll();
    held.unlockRecord(e2);
    EXPECT_EQ(KARYAWANRESTOREDATA(2, false).copied, 2);
    EXPECT_TRUE(money_stored_blank(raw("G_KARYAW", e1, "BASIC_ASTP")));
}

TEST_F(RestoreTest, ClearsTheMonthsPayRowsItCanLock) {
    const uint32_t a = pay(1, 3, {});
    const uint32_t b = pay(2, 3, {});
    const uint32_t c = pay(1, 2, {});
    WorkAreas other;
    WorkArea& held = other.open(folder() + "/G_GAJIAN.DU2", "HELD", {OpenMode::Shared, false});
    ASSERT_TRUE(held.lockRecord(b));
    const RestoreResult r = KARYAWCLEARMONTHPAY(3);
    EXPECT_EQ(r.copied, 1);
    EXPECT_EQ(r.held, 1);
    WorkArea& g = area("G_GAJIAN");
    EXPECT_FALSE(dbaccess::FreshRecord(g, a).date("TGL_HAPUS").empty());
    EXPECT_TRUE(dbaccess::FreshRecord(g, b).date("TGL_HAPUS").empty());
    EXPECT_TRUE(dbaccess::FreshRecord(g, c).date("TGL_HAPUS").empty());
}

}  // namespace
