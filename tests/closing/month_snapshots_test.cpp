// The employee snapshots of the period change: the month left gets one pay row per
// employee employed in it (rewritten, never doubled, when the month is closed again)
// and the previous-period columns roll; a month back puts the month's values back,
// previous-period columns included.

#include "closing_fixture.h"

#include <algorithm>

#include "ledger/period/close/month_snapshots.h"
#include "payroll/money_codec.h"
#include "platform/runtime/text_case.h"

namespace {

class SnapshotTest : public ClosingTest {
protected:
    closing::PeriodChangeAsk yes() {
        closing::PeriodChangeAsk a;
        a.proceed = [] { return true; };
        a.restore = [] { return false; };
        return a;
    }
    void employee(double id, const std::string& nik, Date in) {
        addRow("G_KARYAW", {{"ID", id}, {"NIK", nik}, {"NAMA", "Karyawan " + nik}, {"TGL_MASUK", in},
                            {"STS_JPK", 2.0}, {"STS_JPKP", 1.0}, {"STS_PAJAK", 1.0},
                            {"DEPARTEMEN", std::string("Gudang")}});
    }
    // The live pay rows of an employee: "month|DEPARTEMEN|STS_JPKP".
    std::vector<std::string> payRows(double id) {
        std::vector<std::string> v;
        WorkAreas areas;
        WorkArea& g = areas.open(nativeDb("G_GAJIAN.DU2"), "G", {OpenMode::Shared, true});
        for (g.goTop(); !g.eof(); g.skip())
            if (!g.deleted() && kvset::num(g, "KARYAW_ID") == id)
                v.push_back(text(g.fieldGet("BULAN")) + "|" + kvset::trimmed(g, "DEPARTEMEN") + "|" +
                            text(g.fieldGet("STS_JPKP")));
        std::sort(v.begin(), v.end());
        return v;
    }
    std::string employeeField(double id, const char* field) {
        WorkAreas areas;
        WorkArea& k = areas.open(nativeDb("G_KARYAW.DU2"), "K", {OpenMode::Shared, true});
        for (k.goTop(); !k.eof(); k.skip())
            if (!k.deleted() && kvset::num(k, "ID") == id) return rt::rtrim(text(k.fieldGet(field)));
        return "?";
    }
    void setEmployee(double id, const char* field, const FieldValue& v) {
        closeDataSet();
        WorkArea* k = kvset::open(nativeDb("G_KARYAW.DU2"), "SETK", true, false);
        ASSERT_TRUE(k);
        for (k->goTop(); !k->eof(); k->skip())
            if (kvset::num(*k, "ID") == id) {
                k->lockRecord();
                k->fieldPut(field, v);
                k->commit(true);
            }
        kvset::close("SETK");
    }
};

TEST_F(SnapshotTest, PayRowsWrittenOnceRolledAndRestored) {
    employee(601, "E601", Date::fromYmd(2020, 1, 1));
    employee(602, "E602", Date::fromYmd(2024, 6, 1));  // joins after March
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 4, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(payRows(601), (std::vector<std::string>{"3|Gudang|1"}));
    EXPECT_TRUE(payRows(602).empty());
    EXPECT_EQ(employeeField(601, "STS_JPKP"), "2");  // rolled
    EXPECT_EQ(employeeField(602, "STS_JPKP"), "1");  // no pay row, no roll

    // April changes the department; back to March puts March's values back.
    setEmployee(601, "DEPARTEMEN", std::string("Kantor"));
    setEmployee(601, "STS_JPK", 3.0);
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 3, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(employeeField(601, "DEPARTEMEN"), "Gudang");
    EXPECT_EQ(employeeField(601, "STS_JPK"), "2");
    EXPECT_EQ(employeeField(601, "STS_JPKP"), "1");  // the previous-period column of March's row
    const auto rowsAfterBack = payRows(601);
    ASSERT_EQ(rowsAfterBack.size(), 2u);  // April's snapshot was written before leaving it
    EXPECT_EQ(rowsAfterBack[1].substr(0, 9), "4|Kantor|");

    // Closing March again rewrites its row instead of adding one.
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 4, yes())) << testing::PrintToString(boxTexts());
    const auto again = payRows(601);
    EXPECT_EQ(std::count_if(again.begin(), again.end(), [](const std::string& r) { return r[0] == '3'; }), 1);
    // A month close does not put back the previous-period columns.
    EXPECT_EQ(employeeField(601, "DEPARTEMEN"), "Kantor");
}

// A holiday-allowance row of the month left gets its tax figures computed again
// (a stale tax is replaced); a row of another month and the allowance itself stay.
TEST_F(SnapshotTest, HolidayAllowanceTaxOfTheMonthIsRewritten) {
    employee(611, "E611", Date::fromYmd(2020, 1, 1));
    {
        WorkArea* k = kvset::open(nativeDb("G_KARYAW.DU2"), "THRK", true, false);
        ASSERT_TRUE(k);
        for (k->goTop(); !k->eof(); k->skip())
            if (kvset::num(*k, "ID") == 611) {
                k->lockRecord();
                payroll::money_put(*k, "GAJI_POKOK", 15000000);
                k->commit(true);
            }
        kvset::close("THRK");
    }
    const auto thrRow = [this](int month, int64_t stale) {
        WorkArea* t = kvset::open(nativeDb("G_GAJTHR.DU2"), "THRT", true, false);
        ASSERT_TRUE(t);
        t->append(false);
        t->fieldPut("KARYAW_ID", 611.0);
        t->fieldPut("BULAN", double(month));
        payroll::money_put(*t, "THR", 15000000);
        for (const char* f : {"B_JABATAN", "PKP", "PPH_21"}) payroll::money_put(*t, f, stale);
        if (t->fieldPos("DBF_VLD") > 0) t->fieldPut("DBF_VLD", std::string("KVOK"));
        t->commit(true);
        kvset::close("THRT");
    };
    thrRow(3, 1);  // the month closed: a stale tax
    thrRow(2, 7);  // another month
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 4, yes())) << testing::PrintToString(boxTexts());
    struct Stored {
        int64_t thr, jabatan, pkp, pph;
    };
    std::map<int, Stored> byMonth;
    int count = 0;
    {
        WorkAreas areas;
        WorkArea& t = areas.open(nativeDb("G_GAJTHR.DU2"), "T", {OpenMode::Shared, true});
        for (t.goTop(); !t.eof(); t.skip()) {
            if (t.deleted() || kvset::num(t, "KARYAW_ID") != 611) continue;
            ++count;
            const auto get = [&](const char* f) { return payroll::money_get(t, f).value_or(-1); };
            byMonth[int(kvset::num(t, "BULAN"))] = {get("THR"), get("B_JABATAN"), get("PKP"), get("PPH_21")};
        }
    }
    EXPECT_EQ(count, 2);  // rewritten in place, none added
    ASSERT_EQ(byMonth.count(3), 1u);
    EXPECT_EQ(byMonth[3].thr, 15000000);
    EXPECT_GT(byMonth[3].pph, 1);  // the allowance is taxed
    EXPECT_NE(byMonth[3].pkp, 1);  // (under the effective rates these two may be 0)
    EXPECT_NE(byMonth[3].jabatan, 1);
    ASSERT_EQ(byMonth.count(2), 1u);
    EXPECT_EQ(byMonth[2].pph, 7);
    EXPECT_EQ(byMonth[2].pkp, 7);
}


// The month close runs the snapshot steps the other parts register (the payroll's
// first, as the program registers it), each told the month and whether the
// previous-period values go back too; a step that fails stops the change and the
// books are put back.
class SnapshotStepTest : public SnapshotTest {
protected:
    void TearDown() override {
        closing::MONTHSNAPSHOTUNREGISTER("probe");
        SnapshotTest::TearDown();
    }
    std::vector<std::string> calls;
    void probe(bool updateFails) {
        closing::MONTHSNAPSHOTREGISTER(
            {"probe",
             [this, updateFails](const OBJECT*) {
                 calls.push_back("update " + std::to_string(DBKONTROGET().WAKTIFBULAN));
                 return !updateFails;
             },
             [this](const OBJECT*, int month, bool previous) {
                 calls.push_back("restore " + std::to_string(month) + (previous ? " previous" : ""));
                 return true;
             }});
    }
};

TEST_F(SnapshotStepTest, RegisteredStepsRunAfterThePayrollsWithTheMonthTheyAreFor) {
    probe(false);
    EXPECT_EQ(closing::MONTHSNAPSHOTNAMES(), (std::vector<std::string>{"employees", "probe"}));
    employee(1, "E1", Date::fromYmd(2023, 1, 1));
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 4, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(payRows(1), (std::vector<std::string>{"3|Gudang|1"}));  // the payroll's step ran
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 3, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(calls, (std::vector<std::string>{"update 3", "restore 4", "update 4", "restore 3 previous"}));
}

TEST_F(SnapshotStepTest, AFailingStepPutsTheBooksBack) {
    probe(true);
    openShared();
    const BooksImage before = image();
    rec.clear();
    EXPECT_FALSE(closing::TUTUPBUKU(nullptr, false, 4, yes()));
    EXPECT_EQ(calls, (std::vector<std::string>{"update 3"}));
    for (const auto& b : rec.boxes) EXPECT_NE(b.text, "Proses Berhasil...");
    EXPECT_EQ(DBKONTROGET().WAKTIFBULAN, 3);
    closeDataSet();
    EXPECT_EQ(image(), before);
}

}  // namespace
