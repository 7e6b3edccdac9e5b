#include <gtest/gtest.h>

#include "pay_settings_fixture.h"
#include "payroll/basgajian.h"

using namespace payroll;

namespace {

Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

class PayRowsTest : public ::testing::Test {
protected:
    MemoryPayrollData data;

    void period(int month, int year = 2024, bool ter = true) { data.config = seeded_pay_settings(month, year, ter); }

    void SetUp() override {
        period(3);
        // The helpers hand out references into these.
        data.employees.reserve(64);
        data.monthRecords.reserve(256);
        data.thrRecords.reserve(64);
    }

    PayEmployee& employee(int64_t id, Money salary = 10000000) {
        PayEmployee e;
        e.recno = static_cast<uint32_t>(data.employees.size() + 1);
        e.id = id;
        e.nik = "K" + std::to_string(id);
        e.nama = "Nama " + std::to_string(id);
        e.npwp = "01.234.567.8-901.000";
        e.tglMasuk = ymd(2019, 1, 7);
        e.stsPajak = 1;
        e.stsJpk = 1;
        e.gajiPokok = e.basicAst = e.basicJpk = e.basicBpj = e.basicJp = salary;
        data.employees.push_back(e);
        return data.employees.back();
    }

    // A stored month as the month close leaves it: the employee's pay with the TER tax.
    MonthRecord& month(int64_t id, int m, Money salary = 10000000, Money tax = 261350) {
        MonthRecord r;
        r.recno = static_cast<uint32_t>(data.monthRecords.size() + 1);
        r.karyawId = id;
        r.bulan = m;
        r.stsPajak = 1;
        r.gajiPokok = salary;
        r.jkk = salary * 24 / 10000;
        r.jkm = salary * 30 / 10000;
        r.jht1 = salary * 370 / 10000;
        r.jht2 = salary * 200 / 10000;
        r.jp1 = salary * 200 / 10000;
        r.jp2 = salary * 100 / 10000;
        r.bpjs1 = salary * 400 / 10000;
        r.bpjs2 = salary * 100 / 10000;
        r.pph21 = tax;
        data.monthRecords.push_back(r);
        return data.monthRecords.back();
    }

    ThrRecord& thr(int64_t id, int m, Money amount) {
        ThrRecord t;
        t.recno = static_cast<uint32_t>(data.thrRecords.size() + 1);
        t.karyawId = id;
        t.bulan = m;
        t.thr = amount;
        data.thrRecords.push_back(t);
        return data.thrRecords.back();
    }

    std::optional<BuiltPay> build(const PayEmployee& e, PayBuildFlags flags = {}) {
        PayYear y;
        data.readYear({e.id}, y);
        return build_pay(data.config, data.level, e, y.of(e.id), flags,
                         [this](int64_t id) { return data.overtime(id); });
    }
};

TEST_F(PayRowsTest, ScopeLevelAndWholeYearFlag) {
    period(6);
    PayEmployee& future = employee(1);
    future.tglMasuk = ymd(2024, 7, 1);
    PayEmployee& gone = employee(2);
    gone.tglKeluar = ymd(2024, 2, 20);
    PayEmployee& level5 = employee(3);
    level5.userLevel = 5;
    data.level = 3;
    EXPECT_FALSE(build(data.employees[0]));
    EXPECT_FALSE(build(data.employees[1]));
    EXPECT_FALSE(build(data.employees[2]));
    PayBuildFlags any;
    any.anyLevel = true;
    EXPECT_TRUE(build(data.employees[2], any));

    // With the whole year, the leaver of February gets a row of zeros in June and a
    // year row of the months he worked.
    month(2, 1);
    month(2, 2);
    month(2, 3);  // stored after he left: not his
    PayBuildFlags whole;
    whole.wholeYear = true;
    auto b = build(data.employees[1], whole);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->row.f.gajiPokok, 0);
    EXPECT_EQ(b->row.f.masaKerja, 2);
    EXPECT_EQ(b->year[Y_GAJI_POKOK], 20000000);
    EXPECT_EQ(b->year[Y_PPH_21_SET], 2 * 261350);
    EXPECT_EQ(b->months.size(), 2u);
    EXPECT_TRUE(b->row.f.resigned);
    // The settlement gives back what two months withheld beyond the year's tax.
    EXPECT_EQ(b->row.f.pph21, b->year[Y_PPH_21_HIT] - 2 * 261350);
}

TEST_F(PayRowsTest, StoredMonthCaptionsManualTaxAndOvertimeFile) {
    period(12);
    data.config.editDecember = false;
    employee(1);
    data.overtimes[1] = 750000;
    for (int m = 1; m <= 11; ++m) month(1, m);
    data.monthRecords[4].manualOn = true;  // May's manual tax counts as withheld
    data.monthRecords[4].manual = {true, 300000};
    // No stored December yet: overtime from the file, allowances from the register.
    auto b = build(data.employees[0]);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->row.f.lembur, 750000);
    EXPECT_EQ(b->year[Y_PPH_21_SET], 10 * 261350 + 300000);

    MonthRecord& dec = month(1, 12);
    dec.lembur = 100000;
    dec.bonus = 2000000;
    dec.tunj = {100, 200, 0, 0, 0};
    dec.totalTunj = 999;  // kept while no allowance has a caption
    dec.manualOn = true;
    dec.manual = {true, 123456};
    b = build(data.employees[0]);
    EXPECT_EQ(b->row.f.lembur, 100000);
    EXPECT_EQ(b->row.f.totalTunj, 999);
    EXPECT_FALSE(b->row.manualOn);  // December without the setting
    EXPECT_EQ(b->row.manual, 0);
    EXPECT_EQ(b->row.gajianRec, dec.recno);
    data.config.anyAllowanceCaption = true;
    data.config.editDecember = true;
    b = build(data.employees[0]);
    EXPECT_EQ(b->row.f.totalTunj, 300);
    EXPECT_TRUE(b->row.manualOn);
    EXPECT_EQ(b->row.manual, 123456);
    EXPECT_EQ(b->row.gajiNet, net_pay(data.config, b->row));
    // Flag 3 leaves the stored overtime and bonus out.
    PayBuildFlags f3;
    f3.withoutStoredExtras = true;
    b = build(data.employees[0], f3);
    EXPECT_EQ(b->row.f.lembur, 0);
    EXPECT_EQ(b->row.f.bonus, 0);
}

TEST_F(PayRowsTest, LeaverInMarchIsReadForThreeMonthsOnly) {
    period(8);
    PayEmployee& e = employee(1);
    e.tglKeluar = ymd(2024, 3, 31);
    for (int m = 1; m <= 7; ++m) month(1, m);
    PayBuildFlags whole;
    whole.wholeYear = true;
    auto b = build(data.employees[0], whole);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->months.size(), 3u);
    // A leaving date in a later year does not cut the months read.
    data.employees[0].tglKeluar = ymd(2025, 3, 31);
    b = build(data.employees[0]);
    EXPECT_EQ(b->months.size(), 7u);
}

TEST_F(PayRowsTest, MonthOneReadsNoEarlierMonthButTheActiveAllowance) {
    period(1);
    employee(1);
    month(1, 1);
    thr(1, 1, 5000000);
    auto b = build(data.employees[0]);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->months.size(), 1u);
    EXPECT_EQ(b->year[Y_THR], 5000000);
    EXPECT_EQ(b->row.f.thrNow, 5000000);
    // TER on the month's gross plus the allowance (15,454,000: 7 % in category A), less
    // the allowance's own tax withheld with it.
    EXPECT_EQ(b->row.f.pph21Thr, 350000);
    EXPECT_EQ(b->row.f.pph21, 15454000LL * 7 / 100 - 350000);
}

TEST_F(PayRowsTest, YearGrossLeavesTheHealthPremiumOutBeforeDecember2014) {
    for (int m : {11, 12}) {
        period(m, 2014, false);
        data.employees.clear();
        data.monthRecords.clear();
        employee(1).tglMasuk = ymd(2010, 1, 4);
        month(1, 1);
        auto b = build(data.employees[0]);
        ASSERT_EQ(b->months.size(), 1u);
        const Money withHealth = 10000000 + 24000 + 30000 + 400000;
        EXPECT_EQ(b->months[0][Y_GROSS], m == 12 ? withHealth : withHealth - 400000) << m;
    }
}

TEST_F(PayRowsTest, StatusAtTheStartOfTheYearTaxesTheYear) {
    period(5);
    PayEmployee& e = employee(1);
    e.stsPajak = 3;  // married with one child in April
    month(1, 1).stsPajak = 1;
    month(1, 2).stsPajak = 1;
    month(1, 4).stsPajak = 3;
    auto b = build(data.employees[0]);
    EXPECT_EQ(b->row.f.taxStatus, 1);
    EXPECT_EQ(b->row.stsPajak, 3);
    EXPECT_EQ(b->row.f.ptkp, 4500000);
    EXPECT_EQ(b->row.f.pph21, 261350);  // category A, not B
    // Without a stored month (or one holding 0) the current status counts.
    data.monthRecords.clear();
    month(1, 1).stsPajak = 0;
    b = build(data.employees[0]);
    EXPECT_EQ(b->row.f.taxStatus, 3);
}

TEST_F(PayRowsTest, NetPayLeavesBenefitsInKindOutAndNonTaxDeductionsStayInTheGross) {
    data.config.inKind[1] = true;
    data.config.nonTaxDeduction[0] = true;
    PayEmployee& e = employee(1);
    e.tunj = {0, 1000000, 0, 0, 0};
    e.pot = {200000, 50000, 0};
    auto b = build(data.employees[0]);
    const PayFigures& f = b->row.f;
    EXPECT_EQ(f.totalTunj, 1000000);
    EXPECT_EQ(f.totalPot, 250000);
    EXPECT_EQ(f.gross, 10000000 + 1000000 - 250000 + 200000 + 24000 + 30000 + 400000);
    EXPECT_EQ(b->row.gajiNet, 10000000 + 1000000 - 1000000 - 250000 - 200000 - 100000 - 100000 - f.pph21);
}

TEST_F(PayRowsTest, ServerTotalsFollowLoadsAndEdits) {
    period(4);
    for (int64_t id = 1; id <= 4; ++id) {
        employee(id, 5000000 + id * 1000000);
        month(id, 1, 5000000 + id * 1000000, 10000);
    }
    thr(2, 4, 3000000);
    BASGAJIAN s(data);
    s.LOADYEAR();
    EXPECT_EQ(data.reads, 1);
    for (const PayEmployee& e : data.employees) EXPECT_TRUE(s.ADDRECORD(e, false, false, false));
    EXPECT_EQ(data.reads, 1);  // one pass for all
    ASSERT_EQ(s.LASTREC(), 4u);
    ASSERT_EQ(s.OBASGAJIANTAHUN().LASTREC(), 4u);

    auto check = [&] {
        for (const char* f : pay_total_fields()) {
            Money sum = 0;
            for (uint32_t r = 1; r <= s.LASTREC(); ++r) {
                const PayRow row = s.ROW(r);
                if (std::string_view(f) == "PPH_21_MAN") {
                    if (row.manualOn) sum += row.manual;
                    continue;
                }
                sum += rt::Decimal(s.num_at(r, s.FIELDPOS(f))).units() / rt::Decimal::kScale;
            }
            EXPECT_EQ(s.OBASGAJIANTOTAL().TOTAL(f), sum) << f;
        }
    };
    check();
    // Overtime of row 2 from 0 to 150,000, with the snapshot first.
    s.GOTO(2);
    s.TOTAL2SIMPAN();
    s.FIELDPUT("LEMBUR", rt::Decimal(150000));
    s.HITUNGPAJAK();
    check();
    EXPECT_EQ(s.OBASGAJIANTOTAL().TOTAL("LEMBUR"), 150000);
    // Manual tax on, then off.
    const Money netBefore = s.ROW(2).gajiNet;
    const Money computed = s.ROW(2).f.pph21;
    s.TOTAL2SIMPAN();
    s.FIELDPUT("PPH_21_M2", true);
    s.FIELDPUT("PPH_21_MAN", rt::Decimal(75000));
    s.HITUNGPAJAK();
    EXPECT_EQ(s.OBASGAJIANTOTAL().TOTAL("PPH_21_MAN"), 75000);
    EXPECT_EQ(s.ROW(2).gajiNet, netBefore - (75000 - computed));
    s.TOTAL2SIMPAN();
    s.FIELDPUT("PPH_21_M2", false);
    s.HITUNGPAJAK();
    EXPECT_EQ(s.OBASGAJIANTOTAL().TOTAL("PPH_21_MAN"), 0);
    check();
    // The allowance of row 2 is in its year row and in the month rows.
    EXPECT_EQ(s.YEARROW(2)[Y_THR], 3000000);

    // A second load on the same server: year row n still belongs to pay row n.
    s.ZAP();
    EXPECT_EQ(s.OBASGAJIANTOTAL().TOTAL("GAJI_POKOK"), 0);
    EXPECT_EQ(s.OBASGAJIANTAHUNBULANAN().LASTREC(), 0u);
    for (auto it = data.employees.rbegin(); it != data.employees.rend(); ++it) s.ADDRECORD(*it, false, false, false);
    for (uint32_t r = 1; r <= 4; ++r) EXPECT_EQ(s.YEARROW(r).id, s.ROW(r).id);
    check();
}

TEST_F(PayRowsTest, RowWithoutTerBracketCarriesAnErrorAndNoTax) {
    data.config.terTables[1].clear();
    employee(1);
    BASGAJIAN s(data);
    ASSERT_TRUE(s.ADDRECORD(data.employees[0], false, false, false));
    EXPECT_TRUE(s.HASERRORS());
    EXPECT_EQ(s.ROW(1).f.pph21, 0);
    ASSERT_EQ(s.ISSUES().size(), 1u);
    EXPECT_NE(s.ISSUES()[0].english.find("K1 Nama 1 (status TK/0)"), std::string::npos);
}

TEST_F(PayRowsTest, HolidayAllowanceRowTaxesAndManualSwitch) {
    period(4, 2022, false);
    employee(1);
    for (int m = 1; m <= 3; ++m) month(1, m, 10000000, 273100);
    ThrRecord& t = thr(1, 4, 10000000);
    PayYear y;
    data.readYear({1}, y);
    auto row = build_thr(data.config, 0, data.employees[0], y.of(1), false, {});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->pph21, 1500000);
    EXPECT_EQ(row->bJabatan, 0);
    // A blank manual amount is no manual tax even with the switch on.
    t.manualOn = true;
    PayYear y2;
    data.readYear({1}, y2);
    row = build_thr(data.config, 0, data.employees[0], y2.of(1), false, {});
    EXPECT_FALSE(row->manualOn);
    // TANPA_PPH: nothing.
    data.employees[0].tanpaPph = true;
    row = build_thr(data.config, 0, data.employees[0], y2.of(1), false, {});
    EXPECT_EQ(row->pph21, 0);
    EXPECT_EQ(row->pkp, 0);
}

// An NPWP of zeros only is the usual placeholder for none: the pay, the holiday
// allowance, the December settlement and the year's bracket tax all carry the
// surcharge for it, as the withholding slips do.
TEST_F(PayRowsTest, AllZeroNpwpCountsAsNoTaxNumber) {
    struct Case {
        const char* npwp;
        bool taxNumber;
    };
    const Case cases[] = {{"01.234.567.8-901.000", true},
                          {"", false},
                          {"00.000.000.0-000.000", false},
                          {"000000000000000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.npwp);
        // March 2024 by the effective rates, TK/0 with a gross of exactly 10,000,000
        // (no premium on top): 2 % in category A, raised by a fifth without NPWP.
        period(3);
        data.config.jkk = data.config.jkm = data.config.bpjs1 = 0;
        data.employees.clear();
        data.monthRecords.clear();
        data.thrRecords.clear();
        employee(1).npwp = c.npwp;
        auto b = build(data.employees[0]);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->row.f.gross, 10000000);
        EXPECT_EQ(b->row.f.hasNpwp, c.taxNumber);
        EXPECT_EQ(b->row.f.pph21, c.taxNumber ? 200000 : 240000);

        // The holiday allowance of April: 5,000,000 on top of the month selects 6 %
        // (15,000,000 in category A) of the allowance.
        period(4);
        data.config.jkk = data.config.jkm = data.config.bpjs1 = 0;
        thr(1, 4, 5000000);
        PayYear y;
        data.readYear({1}, y);
        auto t = build_thr(data.config, 0, data.employees[0], y.of(1), false, {});
        ASSERT_TRUE(t);
        EXPECT_EQ(t->pph21, c.taxNumber ? 300000 : 360000);

        // December settles the year by the brackets.
        period(12);
        data.config.jkk = data.config.jkm = data.config.bpjs1 = 0;
        data.thrRecords.clear();
        for (int m = 1; m <= 11; ++m) {
            MonthRecord& r = month(1, m, 10000000, 200000);
            r.jkk = r.jkm = r.bpjs1 = 0;
        }
        b = build(data.employees[0]);
        ASSERT_TRUE(b);
        // 120,000,000 less 6,000,000 occupational cost, 2,400,000 + 1,200,000 employee
        // shares and 54,000,000 PTKP: 56,400,000 taxable, 5 % of it 2,820,000.
        EXPECT_EQ(b->year[Y_PKP], 56400000);
        EXPECT_EQ(b->year[Y_PPH_21_HIT], c.taxNumber ? 2820000 : 3384000);
        EXPECT_EQ(b->row.f.pph21, b->year[Y_PPH_21_HIT] - 11 * 200000);

        // The year's tax of the pay server's current row.
        BASGAJIAN s(data);
        s.LOADYEAR();
        ASSERT_TRUE(s.ADDRECORD(data.employees[0], false, false, false));
        s.GOTO(1);
        EXPECT_EQ(s.HITUNGPAJAKEX(data.config, 300000000), c.taxNumber ? 44000000 : 52800000);
    }
}

}  // namespace
