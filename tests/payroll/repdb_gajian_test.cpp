// The payroll report sets: stored months and the active month, the gross and net pay
// with their flags, the level rule over the stored months, the year-to-date sums of a
// high earner, a value too wide for its field, the holiday allowance and a cancel.

#include "repdb_payroll_fixture.h"

#include "payroll/pay_bpjs_forms.h"
#include "payroll/repdb_gajian.h"
#include "payroll/pay_report_runs.h"
#include "payroll/repdb_karyaw.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/period.h"
#include "pay_settings_fixture.h"

namespace {

using payroll::PayrollSettings;

class RepGajianTest : public RepPayTest {
protected:
    void SetUp() override {
        RepPayTest::SetUp();
        s_.month = 3;
        s_.year = 2024;
        s_.inKind[1] = true;           // allowance 2 is paid in kind
        s_.nonTaxDeduction[0] = true;  // deduction 1 does not lower the gross
        pay_ = server({"ID", "D:TGL_MASUK", "D:TGL_KELUAR", "MASA_KERJA", "STS_JPK", "STS_PAJAK", "L:TANPA_PPH",
                       "BASIC_AST", "BASIC_JPK", "L:DISC_BPJS", "ASTEK_JPK", "GAJI_POKOK", "GROSS", "GAJI_NET",
                       "LEMBUR", "TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05", "TOTAL_TUNJ", "BONUS",
                       "POT_01", "POT_02", "POT_03", "TOTAL_POT", "JKK", "JKM", "JPK", "JHT_1", "JHT_2", "JP_1",
                       "JP_2", "BPJS_1", "BPJS_2", "B_JABATAN", "PTKP", "PKP", "PPH_21", "L:PPH_21_M2",
                       "PPH_21_MAN", "C:CATATAN", "THR_NOW", "PPH_21_THR"});
        year_ = server({"ID", "GROSS", "GAJI_POKOK", "TUNJ_01", "TOTAL_TUNJ", "THR", "B_JABATAN", "PTKP", "PKP",
                        "PPH_21", "PPH_21_SET", "PPH_21_HIT"});
        months_ = server({"ID", "BULAN", "GAJI_POKOK", "THR", "PPH_21_SET"});
    }

    // A stored month row of G_GAJIAN with its amounts scrambled.
    void stored(int64_t id, int month, const std::map<std::string, int64_t>& amounts, Row extra = {}) {
        WorkArea& a = area("G_GAJIAN");
        a.append();
        a.fieldPut("KARYAW_ID", static_cast<double>(id));
        a.fieldPut("BULAN", static_cast<double>(month));
        a.fieldPut("TGL_MASUK", ymd(2020, 1, 6));
        for (const auto& [k, v] : extra) a.fieldPut(k, v);
        for (const auto& [k, v] : amounts) payroll::money_put(a, k, v);
        a.commit();
        a.unlockAll();
    }
    std::map<std::string, int64_t> january() {
        return {{"GAJI_POKOK", 5000000}, {"TUNJ_02", 300000}, {"TOTAL_TUNJ", 300000}, {"LEMBUR", 100000},
                {"POT_01", 50000},       {"TOTAL_POT", 50000}, {"JKK", 12000},        {"JKM", 15000},
                {"BPJS_1", 200000},      {"JHT_2", 100000},    {"JP_2", 50000},       {"BPJS_2", 50000},
                {"PPH_21", 75000},       {"PPH_21_MAN", 99999}};
    }
    bool run(REPDBOWNER& owner, int userLevel = 0) {
        return payroll::REPDB_GAJIAN(owner, rep_, s_, *pay_, *year_, *months_, userLevel);
    }

    PayrollSettings s_;
    std::unique_ptr<BARRAYSERVER> pay_, year_, months_;
};

TEST_F(RepGajianTest, StoredMonthsWithGrossNetWordsAndTheLevelRule) {
    employee(1, "K001");
    employee(2, "K002", {{"USERLEVEL", 5.0}});
    employee(3, "K003", {{"TGL_MASUK", ymd(2024, 2, 29)}});
    employee(4, "K004", {{"TGL_MASUK", ymd(2024, 3, 1)}});
    employee(6, "K006", {{"TGL_KELUAR", ymd(2024, 2, 1)}});
    employee(7, "K007", {{"TGL_KELUAR", ymd(2024, 1, 31)}});
    stored(1, 1, january());
    auto feb = january();
    feb["PPH_21_MAN"] = 60000;
    stored(1, 2, feb, {{"PPH_21_M2", true}});
    stored(1, 3, january());  // the active month comes from the pay server only
    stored(2, 1, january());
    stored(3, 2, {{"GAJI_POKOK", 1}});
    stored(4, 2, {{"GAJI_POKOK", 1}});
    stored(6, 2, {{"GAJI_POKOK", 1}});
    stored(7, 2, {{"GAJI_POKOK", 1}});

    ASSERT_TRUE(run(owner_, 2));
    const auto r = rows("GLGAJIAN");
    std::vector<std::string> got;
    for (const auto& row : r) got.push_back(row.at("KARYAW_ID") + "/" + row.at("BULAN"));
    // Employee 2 has another level; 4 joined after February; 7 left before it.
    EXPECT_EQ(got, (std::vector<std::string>{"1/1", "1/2", "3/2", "6/2"}));
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].at("GAJI_KOTOR"), "5627000");
    EXPECT_EQ(r[0].at("GAJI_NET"), "4775000");
    EXPECT_EQ(r[0].at("PPH_21_M2"), "F");
    EXPECT_EQ(r[0].at("PPH_21_MAN"), "0");  // typed but not switched on
    EXPECT_EQ(r[0].at("TERBILANG"), "Empat juta tujuh ratus tujuh puluh lima ribu");
    EXPECT_EQ(r[0].at("MASA_KERJA"), "12");
    EXPECT_EQ(r[0].at("KONTRO"), "1");
    EXPECT_EQ(r[1].at("PPH_21_MAN"), "60000");
    EXPECT_EQ(r[1].at("GAJI_NET"), "4790000");  // the typed tax replaces the computed one

    // A user of level 0 sees employee 2 as well.
    ASSERT_TRUE(run(owner_, 0));
    EXPECT_EQ(rows("GLGAJIAN").size(), 5u);
}

TEST_F(RepGajianTest, ActiveMonthRowsByJoiningAndLeavingDates) {
    struct Case {
        int month;
        Date masuk, keluar;
        int64_t pph;
        const char* expect;  // "" no row, "full", "leaver"
    } cases[] = {
        {3, ymd(2024, 3, 31), {}, 100, "full"},
        {3, ymd(2024, 4, 1), {}, 100, ""},
        {3, ymd(2020, 1, 1), ymd(2024, 3, 1), 100, "full"},
        {3, ymd(2020, 1, 1), ymd(2024, 2, 29), 100, ""},
        {12, ymd(2020, 1, 1), ymd(2024, 6, 15), -150000, "leaver"},
        {12, ymd(2020, 1, 1), ymd(2024, 6, 15), 0, ""},
    };
    for (const Case& c : cases) {
        s_.month = c.month;
        pay_->ZAP();
        year_->ZAP();
        put(*pay_, {{"ID", n(9)}, {"TGL_MASUK", c.masuk}, {"TGL_KELUAR", c.keluar}, {"MASA_KERJA", n(6)},
                    {"GAJI_POKOK", n(4000000)}, {"GROSS", n(4100000)}, {"GAJI_NET", n(3900000)},
                    {"PPH_21", n(c.pph)}, {"THR_NOW", n(500000)}, {"PPH_21_THR", n(25000)},
                    {"CATATAN", std::string("catatan")}});
        put(*year_, {{"ID", n(9)}});
        ASSERT_TRUE(run(owner_)) << c.month;
        const auto r = rows("GLGAJIAN");
        const std::string want = c.expect;
        ASSERT_EQ(r.size(), want.empty() ? 0u : 1u) << c.masuk.dtos() << " " << c.pph;
        // Every pay row gets its year rows.
        EXPECT_EQ(rows("GLGAJTHN").size(), 1u);
        EXPECT_EQ(rows("GLGAJTH2").size(), 1u);
        if (want == "full") {
            EXPECT_EQ(r[0].at("GAJI_KOTOR"), "4100000");
            EXPECT_EQ(r[0].at("THR_NOW"), "500000");
            EXPECT_EQ(r[0].at("CATATAN"), "catatan");
            EXPECT_EQ(r[0].at("TERBILANG"), "Tiga juta sembilan ratus ribu");
        } else if (want == "leaver") {
            EXPECT_EQ(r[0].at("BULAN"), "12");
            EXPECT_EQ(r[0].at("PPH_21"), "-150000");
            EXPECT_EQ(r[0].at("MASA_KERJA"), "6");
            EXPECT_EQ(r[0].at("GAJI_POKOK"), "0");
            EXPECT_EQ(r[0].at("TERBILANG"), "");
        }
    }
}

TEST_F(RepGajianTest, YearToDateOfAHighEarnerAndTheTypedTaxOfTheMonth) {
    s_.month = 12;
    put(*pay_, {{"ID", n(5)}, {"TGL_MASUK", ymd(2020, 1, 1)}, {"GAJI_POKOK", n(90000000)}, {"GROSS", n(95000000)},
                {"THR_NOW", n(90000000)}, {"PPH_21", n(30000000)}, {"PPH_21_M2", true},
                {"PPH_21_MAN", n(29000000)}, {"PPH_21_THR", n(1000000)}});
    put(*year_, {{"ID", n(5)}, {"GAJI_POKOK", n(990000000)}, {"THR", n(90000000)}, {"PPH_21_SET", n(319000000)},
                 {"PPH_21_HIT", n(350000000)}});
    put(*months_, {{"ID", n(5)}, {"BULAN", n(1)}, {"GAJI_POKOK", n(90000000)}, {"PPH_21_SET", n(29000000)}});
    ASSERT_TRUE(run(owner_));
    const auto thn = rows("GLGAJTHN");
    ASSERT_EQ(thn.size(), 1u);
    EXPECT_EQ(thn[0].at("GAJI_POKOK"), "1080000000");  // wider than the nine digits of a month
    EXPECT_EQ(thn[0].at("THR"), "90000000");
    EXPECT_EQ(thn[0].at("PPH_21_HIT"), "350000000");
    EXPECT_EQ(thn[0].at("NOW_GROSS"), "185000000");
    EXPECT_EQ(thn[0].at("NOW_PPH21"), "30000000");  // typed 29,000,000 + the allowance's 1,000,000
    const auto th2 = rows("GLGAJTH2");
    ASSERT_EQ(th2.size(), 2u);
    EXPECT_EQ(th2[0].at("BULAN"), "12");
    EXPECT_EQ(th2[0].at("THR"), "0");
    EXPECT_EQ(th2[0].at("PPH_21_SET"), "29000000");
    EXPECT_EQ(th2[1].at("BULAN"), "1");
    EXPECT_EQ(th2[1].at("PPH_21_SET"), "29000000");
    for (const std::string& f : fields("GLGAJTHN"))
        if (f.rfind("GAJI_POKOK ", 0) == 0) {
            EXPECT_EQ(f, "GAJI_POKOK N 14 0");
        }
}

TEST(RepProofMonths, ThePeriodRunsFromJoiningToLeavingWithinTheYear) {
    struct Case {
        Date joined, left;
        int active, first, last;
    } cases[] = {
        {Date::fromYmd(2019, 5, 1), {}, 12, 1, 12},                         // a whole year
        {Date::fromYmd(2024, 4, 10), {}, 12, 4, 12},                        // joined in April
        {Date::fromYmd(2019, 5, 1), Date::fromYmd(2024, 6, 15), 12, 1, 6},  // left in June
        {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 9, 30), 12, 3, 9},
        {Date::fromYmd(2019, 5, 1), Date::fromYmd(2025, 2, 1), 12, 1, 12},  // leaves next year
        {Date::fromYmd(2019, 5, 1), {}, 7, 1, 7},                           // before December: up to the month
        {Date::fromYmd(2024, 7, 20), Date::fromYmd(2024, 7, 31), 12, 7, 7},
    };
    for (const Case& c : cases) {
        const auto [first, last] = payroll::repdb_proof_months(2024, c.active, c.joined, c.left);
        EXPECT_EQ(first, c.first) << c.joined.dtos() << " " << c.left.dtos();
        EXPECT_EQ(last, c.last) << c.joined.dtos() << " " << c.left.dtos();
    }
}

// The annual proof's items: the year's gross (the year-to-date server's holds the
// earlier months and the holiday allowances) with the active month's, and the net
// after the occupational cost and the employee's contributions.
TEST_F(RepGajianTest, AnnualProofCarriesItsPeriodGrossAndNet) {
    s_.month = 12;
    s_.bJabRate = 500;  // 5 %, at most 500,000 a month
    s_.bJabMax = 500000;
    put(*pay_, {{"ID", n(8)}, {"TGL_MASUK", ymd(2024, 4, 10)}, {"MASA_KERJA", n(9)}, {"GAJI_POKOK", n(9000000)},
                {"GROSS", n(10000000)}, {"JHT_2", n(200000)}, {"JP_2", n(100000)}});
    put(*year_, {{"ID", n(8)}, {"GROSS", n(80000000)}, {"B_JABATAN", n(4500000)}});
    ASSERT_TRUE(run(owner_));
    const auto thn = rows("GLGAJTHN");
    ASSERT_EQ(thn.size(), 1u);
    EXPECT_EQ(thn[0].at("BLN_AWAL"), "4");
    EXPECT_EQ(thn[0].at("BLN_AKHIR"), "12");
    EXPECT_EQ(thn[0].at("BRUTO"), "90000000");
    EXPECT_EQ(thn[0].at("BJAB_MASA"), "4500000");  // nine months of the ceiling
    EXPECT_EQ(thn[0].at("NETTO"), "85200000");
    EXPECT_EQ(thn[0].at("NETO_SETHN"), "85200000");  // December: the year as it was
    for (const std::string& f : fields("GLGAJTHN"))
        if (f.rfind("BRUTO ", 0) == 0 || f.rfind("NETTO ", 0) == 0) {
            EXPECT_EQ(f.substr(6), "N 14 0") << f;
        }
}

TEST_F(RepGajianTest, AValueTooWideStopsTheWriterNamingFieldAndEmployee) {
    put(*pay_, {{"ID", n(77)}, {"TGL_MASUK", ymd(2020, 1, 1)}, {"GAJI_POKOK", n(1000000000)}});
    put(*year_, {{"ID", n(77)}});
    EXPECT_FALSE(run(owner_));
    ASSERT_FALSE(boxes_.boxes.empty());
    const std::string text = boxes_.boxes.back().text;
    EXPECT_NE(text.find("GAJI_POKOK"), std::string::npos) << text;
    EXPECT_NE(text.find("GLGAJIAN"), std::string::npos) << text;
    EXPECT_NE(text.find("77"), std::string::npos) << text;
    // Nothing written as asterisks or cut.
    for (const auto& r : rows("GLGAJIAN")) EXPECT_EQ(r.at("GAJI_POKOK").find('*'), std::string::npos);
}

TEST_F(RepGajianTest, CancelStopsEveryPhaseAndAnswersFalse) {
    for (int i = 1; i <= 5; ++i) {
        put(*pay_, {{"ID", n(i)}, {"TGL_MASUK", ymd(2020, 1, 1)}});
        put(*year_, {{"ID", n(i)}});
    }
    RepCancelAfter owner(4);
    EXPECT_FALSE(run(owner));
    EXPECT_LT(rows("GLGAJTHN").size(), 5u);
    RepCancelAfter none(0);
    EXPECT_FALSE(run(none));
}

TEST_F(RepGajianTest, HolidayAllowanceNetInWordsAndCancelAfterTheThirdRow) {
    auto thr = server({"ID", "STS_PAJAK", "L:TANPA_PPH", "MASA_KERJA", "THR", "B_JABATAN", "PKP", "PPH_21",
                       "L:PPH_21_M2", "PPH_21_MAN"});
    put(*thr, {{"ID", n(1)}, {"THR", n(5000000)}, {"PPH_21", n(250000)}, {"PPH_21_MAN", n(100000)},
               {"PPH_21_M2", true}, {"STS_PAJAK", n(2)}});
    put(*thr, {{"ID", n(2)}, {"THR", n(5000000)}, {"PPH_21", n(250000)}, {"PPH_21_MAN", n(100000)}});
    for (int i = 3; i <= 5; ++i) put(*thr, {{"ID", n(i)}});
    ASSERT_TRUE(payroll::REPDB_GAJTHR(owner_, rep_, s_, *thr));
    auto r = rows("GLGAJTHR");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].at("TERBILANG"), "Empat juta sembilan ratus ribu");
    EXPECT_EQ(r[0].at("PPH_21_M2"), "T");
    EXPECT_EQ(r[0].at("BULAN"), "3");
    EXPECT_EQ(r[1].at("TERBILANG"), "Empat juta tujuh ratus lima puluh ribu");
    EXPECT_EQ(r[2].at("TERBILANG"), "Nol");
    // The owner is asked before every row and once at the end.
    RepCancelAfter owner(4);
    EXPECT_FALSE(payroll::REPDB_GAJTHR(owner, rep_, s_, *thr));
    EXPECT_EQ(rows("GLGAJTHR").size(), 3u);
    // An empty server: an empty set and TRUE.
    thr->ZAP();
    ASSERT_TRUE(payroll::REPDB_GAJTHR(owner_, rep_, s_, *thr));
    EXPECT_TRUE(rows("GLGAJTHR").empty());
}

// The payroll folders end to end: the employee list, the payroll, the holiday
// allowance, the annual proof and the employee forms print their shipped layouts over
// the written data sets through the print layer to PDF, showing the employee.
TEST_F(RepGajianTest, PayrollFoldersPrintTheirLayoutsToPdf) {
    s_.month = 12;
    // His tax number registered in the active month: a change the change list shows.
    employee(8, "K008", {{"ALAMAT", std::string("Jl. Melati 8")}, {"NPWP", std::string("018765432109000")},
                         {"NPWP_TGL", AKTIFBOM()}});
    put(*pay_, {{"ID", n(8)}, {"TGL_MASUK", ymd(2020, 1, 6)}, {"MASA_KERJA", n(12)}, {"GAJI_POKOK", n(9000000)},
                {"GROSS", n(9500000)}, {"GAJI_NET", n(9000000)}, {"PPH_21", n(150000)}});
    put(*year_, {{"ID", n(8)}, {"GROSS", n(104500000)}, {"GAJI_POKOK", n(99000000)}, {"B_JABATAN", n(6000000)},
                 {"PPH_21_HIT", n(1800000)}, {"PPH_21_SET", n(1650000)}});
    put(*months_, {{"ID", n(8)}, {"BULAN", n(1)}, {"GAJI_POKOK", n(9000000)}, {"PPH_21_SET", n(150000)}});
    auto thr = server({"ID", "STS_PAJAK", "L:TANPA_PPH", "MASA_KERJA", "THR", "B_JABATAN", "PKP", "PPH_21",
                       "L:PPH_21_M2", "PPH_21_MAN"});
    put(*thr, {{"ID", n(8)}, {"THR", n(9000000)}, {"PPH_21", n(450000)}});
    table(INITDB_KONTRO());
    table(INITDB_DIVISI());
    table(INITDB_MAUANG());
    table(INITDB_KURSMA());
    ASSERT_TRUE(payroll::PAYRUN_HEADS(owner_, rep_, {}));
    ASSERT_TRUE(payroll::REPDB_KARYAW(owner_, rep_));
    ASSERT_TRUE(payroll::REPDB_KARINF(owner_, rep_, nullptr, nullptr, 8));
    ASSERT_TRUE(run(owner_));
    ASSERT_TRUE(payroll::REPDB_GAJTHR(owner_, rep_, s_, *thr));
    // The social-security forms' capped bases.
    ASSERT_TRUE(payroll::REPDB_KARCAP(owner_, rep_, s_, {{8, 9000000, 9000000}}));
    payroll::REPDB_KARYAWCLOSE();
    payroll::PAYRUN_CLOSE();
    struct Case {
        const char* prefix;
        int layouts;  // at least
    } cases[] = {{"02 ", 1},  {"03 ", 14}, {"04 ", 1}, {"05 FORMULIR 1721 - A1", 1}, {"05 SPT 1721 A1", 1},
                 {"05 DAFTAR PERUBAHAN", 1}, {"FORM INFO", 1}, {"FORM BPJS", 1}, {"FORM JAMSOSTEK", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        int printed = 0;
        const QString text = printShipped(c.prefix, report_, &printed);
        EXPECT_GE(printed, c.layouts);
        EXPECT_TRUE(text.contains(QStringLiteral("K008"))) << text.left(400).toStdString();
    }
}

TEST(RepGajianRules, MonthsWorkedOfAStoredRow) {
    PayrollSettings s;
    s.month = 6;
    s.year = 2024;
    struct Case {
        Date in, out;
        int months;
    } cases[] = {
        {Date::fromYmd(2019, 5, 1), {}, 12},
        {Date::fromYmd(2019, 5, 1), Date::fromYmd(2024, 4, 10), 4},
        {Date::fromYmd(2019, 5, 1), Date::fromYmd(2024, 7, 1), 12},
        {Date::fromYmd(2024, 3, 1), {}, 10},
        {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 5, 31), 3},
    };
    for (const Case& c : cases) EXPECT_EQ(payroll::CALC_MASAKERJA(s, c.in, c.out), c.months) << c.out.dtos();
}

}  // namespace

// The annual proof's lines follow the payroll's own tax: over a table of employees (a
// year settled in December, a leaver's last month, a month before the year ends with
// and without holiday allowances, one without a tax number, one joined mid-year) its
// tax owed for the period is the year-to-date tax the payroll computes, its taxable
// income and year tax those of the payroll's full-year computation, and its lines add
// up as the form prints them.
TEST(RepAnnualProof, LinesAgreeWithThePayrollsTaxAndAddUp) {
    struct Case {
        const char* what;
        int month, masaKerja, status;
        bool resigned, npwp;
        payroll::Money pay, earlierGross, earlierThr;
    } cases[] = {
        {"December, a whole year", 12, 12, 3, false, true, 15000000, 165000000, 0},
        {"leaves in June", 6, 6, 2, true, true, 12000000, 60000000, 0},
        {"March, annualised", 3, 12, 3, false, true, 15000000, 30000000, 0},
        {"April with a holiday allowance", 4, 12, 1, false, true, 12000000, 48000000, 12000000},
        {"no tax number", 3, 12, 1, false, false, 5000000, 10000000, 0},
        {"joined in May, September", 9, 8, 5, false, true, 20000000, 80000000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const payroll::PayrollSettings s = seeded_pay_settings(c.month, 2024, true);
        payroll::PayFigures r;
        r.masaKerja = c.masaKerja;
        r.taxStatus = c.status;
        r.hasNpwp = c.npwp;
        r.resigned = c.resigned;
        r.gajiPokok = r.basicAst = r.basicJp = r.basicBpj = c.pay;
        payroll::YearFigures y;
        y.gross = c.earlierGross;
        y.thr = c.earlierThr;
        const int before = c.month - 1 - (12 - c.masaKerja);
        y.jht2 = c.pay / 50 * before;  // 2 % a month
        y.jp2 = std::min<payroll::Money>(c.pay, 10042300) / 100 * before;
        payroll::PayFigures full = r;
        payroll::YearFigures yearFull = y;
        payroll::compute_pay(s, r, y, false);
        payroll::compute_pay(s, full, yearFull, true);

        payroll::AnnualProofInput in;
        in.gross = y.gross + r.gross;
        in.contributions = y.jht2 + r.jht2 + y.jp2 + r.jp2;
        in.thr = y.thr;
        in.masaKerja = c.masaKerja;
        in.settles = c.month == 12 || c.resigned;
        in.hasNpwp = c.npwp;
        in.status = c.status;
        const payroll::AnnualProof a = payroll::annual_proof(s, in);
        EXPECT_EQ(a.taxDue, y.pph21Hit);  // line 19: the payroll's tax of the year to date
        EXPECT_EQ(a.pkp, yearFull.pkp);    // line 16
        EXPECT_EQ(a.taxYear, yearFull.pph21Hit);
        EXPECT_EQ(a.ptkp, y.ptkp);
        if (in.settles) {
            EXPECT_EQ(a.bJabatan, y.bJabatan);
            EXPECT_EQ(a.netoYear, a.neto);
            EXPECT_EQ(a.taxYear, a.taxDue);
        }
        EXPECT_EQ(a.neto, in.gross - a.bJabatan - in.contributions);  // line 12 = 8 - 9 - 10
        EXPECT_EQ(a.pkp, std::max<payroll::Money>(0, payroll::round_pkp(a.netoYear - a.ptkp)));  // 16 = 14 - 15
        EXPECT_EQ(a.taxYear, payroll::bracket_tax(s, a.pkp, c.npwp));
        EXPECT_GT(a.taxYear, 0);
    }
}
