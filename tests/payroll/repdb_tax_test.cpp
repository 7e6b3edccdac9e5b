// The slip and return sets: the slip tax with and without a tax number for PPh 21 and
// PPh 23, the sums over the slips of the month, the December rule of the PPh 21
// return, the final-tax words fields and the one-row payment forms.

#include "repdb_payroll_fixture.h"

#include "payroll/pph21_rules.h"
#include "payroll/repdb_gajian.h"
#include "payroll/repdb_karyaw.h"
#include "payroll/repdb_tax.h"
#include "payroll/slip_tax.h"
#include "payroll/pay_report_runs.h"
#include "reports/repdb_stage.h"

namespace {

using payroll::PayrollSettings;

// Drives the withholding slip and tax return writers from source slips to finished data sets and
// compares the fields as text. The monthly road has a fixed order: a PRE call starts the slip set,
// an EX call adds the current source slip, the return writer sums the set, and REPDB_CLOSETAX
// closes what the calls share. The single-slip writers do their work in one call on the current
// record or on a given server. The last two tests run whole folders through a stage, which
// replaces the report folder only on COMMIT.
class RepTaxTest : public RepPayTest {
protected:
    void SetUp() override {
        RepPayTest::SetUp();
        table(INITDB_POTP21());
        table(INITDB_POTP23());
        table(INITDB_POTP04());
        // The reference reaches the settings the writers read. The percentages are added to the
        // tax of a payee without a tax number: 20 turns 16666 into 19999, and 100 doubles the PPh
        // 23 tax.
        DBKONTRO& k = DBKONTROGET();
        k.FPPH21NONNPWP = 20;
        k.FPPH23NONNPWP = 100;
    }
    void TearDown() override {
        // The tax sets go first, since a test that stops at a failed assertion can leave them open
        // when the base class clears up.
        payroll::REPDB_CLOSETAX();
        RepPayTest::TearDown();
    }
    // A slip in the table of `alias`, made current.
    void slip(const char* alias, Row r) {
        // The added record stays current after the unlock, and the single-slip writers rely on
        // that, as they are given no record number.
        WorkArea& a = area(alias);
        add(a, r);
        a.unlockAll();
    }
    static std::string nn(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }
};

// Rates are in hundredths of a percent and fractions are cut off. 333333 at 500 is 16666.65 and
// gives 16666; the surcharge of 2000 on that is 19999.2 and gives 19999. The surcharge thus works
// on the tax already cut, not on the base.
TEST(SlipTax, RowTaxSurchargeAndTaxNumber) {
    EXPECT_EQ(payroll::slip_row_tax(333333, 500), 16666);
    EXPECT_EQ(payroll::slip_surcharge(16666, 2000), 19999);
    EXPECT_EQ(payroll::slip_row_tax(1000001, 1500), 150000);
    EXPECT_EQ(payroll::slip_surcharge(150000, 10000), 300000);
    EXPECT_EQ(payroll::slip_row_tax(-333333, 500), -16666);  // toward zero
    EXPECT_EQ(payroll::slip_row_tax(999999999999, 3000), 299999999999);
    // Either number is enough. A tax number that is blank or all zeros counts as none; the
    // identity number counts with 16 digits, but not with 12 and not when it is all zeros.
    struct Case {
        const char* npwp;
        const char* nik;
        bool has;
    } cases[] = {
        {"01.234.567.8-901.000", "", true},  {"", "", false},
        {"   ", "", false},                  {"00.000.000.0-000.000", "", false},
        {"", "3171012345678901", true},      {"00.000.000.0-000.000", "317101234567", false},
        {"", "0000000000000000", false},
    };
    for (const Case& c : cases) EXPECT_EQ(payroll::slip_has_tax_number(c.npwp, c.nik), c.has) << c.npwp << c.nik;
}

// The employee-change flag of the monthly PPh 21 return, one employee at a time.
TEST(Pph21Return, EmployeeChangedByJoinTaxNumberOrLeaving) {
    // A default Date stands for a date that was not entered.
    const Date none;
    auto d = [](int y, int m, int day) { return Date::fromYmd(y, m, day); };
    const Date longAgo = d(2015, 6, 1);
    // Three separate grounds make an employee changed: joining in the return's month, a tax number
    // dated in that month, or leaving in the month before. Month and year must both fit, so a
    // joining date of March 2023 does not count for March 2024. Leaving is compared within one
    // year: a leaver of 31 December 2024 is not a change in January 2025, unless another ground
    // applies.
    struct Case {
        const char* what;
        int year, month;
        Date joined, left, taxNumber;
        bool changed;
    } cases[] = {
        {"unchanged employee", 2024, 3, longAgo, none, none, false},
        {"no dates at all", 2024, 3, none, none, none, false},
        {"joined on the first day", 2024, 3, d(2024, 3, 1), none, none, true},
        {"joined on the last day", 2024, 3, d(2024, 3, 31), none, none, true},
        {"joined the day before", 2024, 3, d(2024, 2, 29), none, none, false},
        {"joined the month after", 2024, 3, d(2024, 4, 1), none, none, false},
        {"joined in the month a year before", 2024, 3, d(2023, 3, 15), none, none, false},
        {"joined in January", 2024, 1, d(2024, 1, 2), none, none, true},
        {"new tax number", 2024, 3, longAgo, none, d(2024, 3, 10), true},
        {"tax number of the month before", 2024, 3, longAgo, none, d(2024, 2, 10), false},
        {"tax number of the same month a year before", 2024, 3, longAgo, none, d(2023, 3, 10), false},
        {"left on the first of the month before", 2024, 3, longAgo, d(2024, 2, 1), none, true},
        {"left on a leap day, the month before", 2024, 3, longAgo, d(2024, 2, 29), none, true},
        {"left in this month", 2024, 3, longAgo, d(2024, 3, 1), none, false},
        {"left two months before", 2024, 3, longAgo, d(2024, 1, 31), none, false},
        {"left in January, February's return", 2024, 2, longAgo, d(2024, 1, 15), none, true},
        {"December leaver in January", 2025, 1, longAgo, d(2024, 12, 31), none, false},
        {"left in November, December's return", 2024, 12, longAgo, d(2024, 11, 30), none, true},
        {"December leaver with a new tax number in January", 2025, 1, longAgo, d(2024, 12, 31), d(2025, 1, 5),
         true},
        {"joiner who left again in the month", 2024, 3, d(2024, 3, 4), d(2024, 3, 20), none, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(payroll::PAYRUN_EMPLOYEECHANGED(c.year, c.month, c.joined, c.left, c.taxNumber), c.changed)
            << c.what;
}

TEST_F(RepTaxTest, Pph21SlipTaxWithAndWithoutTaxNumber) {
    struct Case {
        const char* npwp;
        int64_t tax;
    } cases[] = {{"", 19999}, {"   ", 19999}, {"00.000.000.0-000.000", 19999}, {"01.234.567.8-901.000", 16666}};
    // Slips pile up in the source table over the cases, yet each run must give one row: the writer
    // takes the current record, not the whole table.
    for (const Case& c : cases) {
        // The tax comes from HASIL_01, not BRUTO_01: 5 percent of 333333 is 16666, and the 20
        // percent surcharge makes 19999 for the three cases without a usable number.
        slip("G_POTP21", {{"NO", std::string("S21")}, {"TANGGAL", ymd(2024, 3, 5)}, {"NPWP", std::string(c.npwp)},
                          {"HASIL_01", 333333.0}, {"TARIF_01", 5.0}, {"BRUTO_01", 666666.0}});
        ASSERT_TRUE(payroll::REPDB_POTP21(owner_, rep_));
        const auto r = rows("GLPOTP21");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].at("PAJAK_01"), std::to_string(c.tax)) << c.npwp;
        EXPECT_EQ(r[0].at("PAJAK_02"), "0");
        EXPECT_EQ(r[0].at("KONTRO"), "1");
    }
    // The set on disk is that of the last case, the one with a tax number, so the words spell
    // 16666.
    EXPECT_EQ(rows("GLPOTP21")[0].at("TERBILANG"), "Enam belas ribu enam ratus enam puluh enam rupiah");
    // Written as the slip's table shapes it.
    const auto f = fields("GLPOTP21");
    // There are 58 fields: the 44 of the slip's table come first, so the first added one has index
    // 44 and the words close the list at index 57.
    ASSERT_EQ(f.size(), 44u + 12 + 2);
    EXPECT_EQ(f[0], "NO C 20 0");
    EXPECT_EQ(f[43], "CATATAN C 100 0");
    EXPECT_EQ(f[44], "PAJAK_01 N 12 0");
    EXPECT_EQ(f[57], "TERBILANG C 500 0");
}

TEST_F(RepTaxTest, Pph21ReturnEmployeesAndSlipsOfTheMonth) {
    auto pay = server({"D:TGL_MASUK", "D:TGL_KELUAR", "GROSS", "THR_NOW", "PPH_21", "L:PPH_21_M2", "PPH_21_MAN",
                       "PPH_21_THR"});
    auto year = server({"GROSS", "PPH_21_HIT", "PPH_21_SET"});
    // Adds one employee to both servers. They have no ID field here, so the rows correspond by
    // position and have to be added in pairs. The year's row is derived from the month: ten times
    // the gross, twelve times the tax as calculated and eleven times the tax as already settled.
    auto emp = [&](Date in, Date out, int64_t gross, int64_t pph, bool manual = false, int64_t man = 0) {
        put(*pay, {{"TGL_MASUK", in}, {"TGL_KELUAR", out}, {"GROSS", n(gross)}, {"THR_NOW", n(1000)},
                   {"PPH_21", n(pph)}, {"PPH_21_M2", manual}, {"PPH_21_MAN", n(man)}, {"PPH_21_THR", n(10)}});
        put(*year, {{"GROSS", n(gross * 10)}, {"PPH_21_HIT", n(pph * 12)}, {"PPH_21_SET", n(pph * 11)}});
    };
    emp(ymd(2020, 1, 1), {}, 5000000, 100000);
    // With the manual flag set, the tax of 150000 replaces the calculated 200000 in the 2024
    // cases.
    emp(ymd(2020, 1, 1), {}, 6000000, 200000, true, 150000);
    emp(ymd(2020, 1, 1), ymd(2024, 3, 15), 7000000, -50000);  // left earlier in the year
    PayrollSettings s;
    s.year = 2024;

    // The two slips carry 5 percent of 1000000 and of 400000, so 50000 and 20000; together they
    // are the 70000 expected in PAJAK_03 in all three cases.
    slip("G_POTP21", {{"NO", std::string("A")}, {"TANGGAL", ymd(2024, 12, 2)}, {"NPWP", std::string("1")},
                      {"HASIL_03", 1000000.0}, {"BRUTO_03", 2000000.0}, {"TARIF_03", 5.0}});
    slip("G_POTP21", {{"NO", std::string("B")}, {"TANGGAL", ymd(2024, 11, 2)}, {"NPWP", std::string("1")},
                      {"HASIL_03", 400000.0}, {"BRUTO_03", 800000.0}, {"TARIF_03", 5.0}});
    WorkArea& src = area("G_POTP21");
    // In 2024 the base is gross plus THR of the two working employees, 5001000 + 6001000 =
    // 11002000. Their tax is 100010 + 150010; December adds the leaver's -50000 and counts him as
    // a third person, November does neither. With the slips' 70000 that makes 270020 and 320020.
    // For December 2013 the tax is 12 * 250000 = 3000000, and 11 * 250000 plus November's slip tax
    // of 20000 is already paid, which leaves 3000000 + 70000 - 2770000 = 300000 for the words.
    struct Case {
        int month, year;
        int64_t jmlA, hasilA, pajakA, setor, bukti, hasil03;
        const char* words;
    } cases[] = {
        // December 2024: two working employees, the leaver with a settlement.
        {12, 2024, 3, 11002000, 100010 + 150010 - 50000, 0, 1, 2800000,
         "Dua ratus tujuh puluh ribu dua puluh rupiah"},
        // November: the leaver is not counted.
        {11, 2024, 2, 11002000, 250020, 0, 1, 2800000, "Tiga ratus dua puluh ribu dua puluh rupiah"},
        // December 2013: the year's figures, the slips' tax of earlier months paid.
        {12, 2013, 3, 198000000, 3000000, 2750000 + 20000, 1, 1400000,
         "Tiga ratus ribu rupiah"},
    };
    for (const Case& c : cases) {
        s.month = c.month;
        s.year = c.year;
        ASSERT_TRUE(payroll::REPDB_POTP21PRE(owner_, rep_));
        // EX reads whichever source record is current, so moving through the table is the caller's
        // part.
        for (src.goTop(); !src.eof(); src.skip(1)) ASSERT_TRUE(payroll::REPDB_POTP21EX(owner_));
        // Slip dates in the return's year.
        WorkArea& gl = *WorkAreas::global().find("GLPOTP21");
        for (gl.goTop(); !gl.eof(); gl.skip(1)) {
            const Date d = gl.getDate(gl.fieldPos("TANGGAL"));
            // Day and month stay and the year changes: for the 2013 case the slips become 2
            // December and 2 November 2013, so that the second falls in an earlier month of the
            // same year.
            gl.fieldPut("TANGGAL", Date::fromYmd(c.year, d.month(), d.day()));
        }
        ASSERT_TRUE(payroll::REPDB_PPHP21(owner_, rep_, s, *pay, *year, true));
        payroll::REPDB_CLOSETAX();
        const auto r = rows("GLPPHP21");
        ASSERT_EQ(r.size(), 1u);
        const auto& row = r[0];
        EXPECT_EQ(row.at("JMLORG_A"), std::to_string(c.jmlA)) << c.month << "/" << c.year;
        EXPECT_EQ(row.at("HASIL_A"), std::to_string(c.hasilA)) << c.month << "/" << c.year;
        EXPECT_EQ(row.at("PAJAK_A"), std::to_string(c.pajakA)) << c.month << "/" << c.year;
        EXPECT_EQ(row.at("PPH_SETOR"), std::to_string(c.setor)) << c.month << "/" << c.year;
        EXPECT_EQ(row.at("BUKTI_POT"), std::to_string(c.bukti)) << c.month << "/" << c.year;
        EXPECT_EQ(row.at("JMLORG_03"), "2");
        // The slips' base depends on the year as well: 2800000 is the sum of BRUTO_03 in the 2024
        // cases, 1400000 the sum of HASIL_03 for 2013.
        EXPECT_EQ(row.at("HASIL_03"), std::to_string(c.hasil03)) << c.month << "/" << c.year;
        EXPECT_EQ(row.at("PAJAK_03"), "70000");
        EXPECT_EQ(row.at("UBAH_KARY"), "T");
        for (const char* f : {"JMLORG_B", "HASIL_B", "PAJAK_B"}) EXPECT_EQ(row.at(f), "0");
        EXPECT_EQ(row.at("TERBILANG"), c.words) << c.month << "/" << c.year;
    }
}

TEST_F(RepTaxTest, Pph23SurchargeWaiverAndReturnSums) {
    // 15 percent of 1000001 is cut to 150000, and without a tax number it doubles to 300000. The
    // waiver brings it back to 150000. A payee with a number has no surcharge to waive, so the row
    // says F although the source slip says true.
    struct Case {
        const char* npwp;
        bool nonPlus;
        int64_t tax;
        const char* rowNonPlus;
    } cases[] = {{"", false, 300000, "F"}, {"", true, 150000, "T"}, {"01.234", true, 150000, "F"}};
    for (const Case& c : cases) {
        slip("G_POTP23", {{"NO", std::string("P")}, {"TANGGAL", ymd(2024, 3, 5)}, {"NPWP", std::string(c.npwp)},
                          {"HASIL_01", 1000001.0}, {"TARIF_01", 15.0}, {"NON_PLUS", c.nonPlus}});
        ASSERT_TRUE(payroll::REPDB_POTP23(owner_, rep_));
        const auto r = rows("GLPOTP23");
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].at("PAJAK_01"), std::to_string(c.tax)) << c.npwp << c.nonPlus;
        EXPECT_EQ(r[0].at("NON_PLUS"), c.rowNonPlus) << c.npwp << c.nonPlus;
    }

    // The return over two slips of the month and one without a number.
    ASSERT_TRUE(payroll::REPDB_POTP23PRE(owner_, rep_));
    WorkArea& src = area("G_POTP23");
    // The three slips of the loop above are still in the source table; remembering the last record
    // keeps them out of the return.
    const uint32_t before = src.lastRec();
    // A base of zero in HASIL_06 must not raise that line's count, and -100 at 15 percent gives a
    // tax of -15.
    slip("G_POTP23", {{"NO", std::string("1")}, {"NPWP", std::string("9")}, {"HASIL_06", 0.0}, {"HASIL_02", -100.0},
                      {"TARIF_02", 15.0}});
    slip("G_POTP23", {{"NO", std::string("2")}, {"NPWP", std::string("9")}, {"HASIL_06", 500000.0}, {"TARIF_06", 2.0}});
    slip("G_POTP23", {{"NO", std::string("")}, {"NPWP", std::string("9")}, {"HASIL_06", 700000.0}, {"TARIF_06", 2.0}});
    for (uint32_t rec = before + 1; rec <= src.lastRec(); ++rec) {
        src.goTo(rec);
        // EX answers true for the slip with an empty NO too; that slip shows its effect in the
        // sums, where its 700000 is missing.
        ASSERT_TRUE(payroll::REPDB_POTP23EX(owner_));
    }
    ASSERT_TRUE(payroll::REPDB_PPHP23(owner_, rep_));
    const auto r = rows("GLPPHP23");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].at("BUKTI_A23"), "2");
    EXPECT_EQ(r[0].at("JMLORG_A06"), "1");
    EXPECT_EQ(r[0].at("HASIL_A06"), "500000");
    EXPECT_EQ(r[0].at("PAJAK_A06"), "10000");
    EXPECT_EQ(r[0].at("JMLORG_A02"), "0");  // a negative base is summed, not counted
    EXPECT_EQ(r[0].at("HASIL_A02"), "-100");
    EXPECT_EQ(r[0].at("PAJAK_A02"), "-15");
    // The total in words is 10000 - 15 = 9985, so the negative line lowers it.
    EXPECT_EQ(r[0].at("TERB_A23"), "Sembilan ribu sembilan ratus delapan puluh lima rupiah");
    EXPECT_EQ(r[0].at("TERBILANG"), r[0].at("TERB_A23"));
    for (const char* f : {"BUKTI_B26", "JMLORG_B06", "HASIL_B06", "PAJAK_B12"}) EXPECT_EQ(r[0].at(f), "0") << f;
    // The unused second group has empty words, not the words of zero.
    EXPECT_EQ(r[0].at("TERB_B26"), "");
    EXPECT_EQ(fields("GLPPHP23").size(), 4u + 2 * 37);
}

TEST_F(RepTaxTest, FinalTaxReturnWordsPerGroupAndEmptyMonth) {
    // An empty month: zero everywhere, the words of zero.
    ASSERT_TRUE(payroll::REPDB_POTP04PRE(owner_, rep_));
    // No EX call comes between PRE and the return, which gives a slip set without rows; the return
    // still has to write its single row.
    ASSERT_TRUE(payroll::REPDB_PPHP04(owner_, rep_));
    payroll::REPDB_CLOSETAX();
    auto r = rows("GLPPHP04");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].at("BUKTI_4"), "0");
    EXPECT_EQ(r[0].at("TERBILANG"), "Nol rupiah");
    EXPECT_EQ(r[0].at("BILANG_419"), "Nol rupiah");
    EXPECT_EQ(fields("GLPPHP04").size(), 83u);

    slip("G_POTP04", {{"NO", std::string("F1")}, {"TANGGAL", ymd(2024, 3, 1)}, {"HASIL_01", 1000000.0},
                      {"TARIF_01", 20.0}, {"PAJAK_01", 200000.0}, {"HASIL_03", 500000.0}, {"TARIF_03", 20.0},
                      {"PAJAK_03", 100000.0}, {"HASIL_05", 0.0}, {"HASIL_21", 100000.0}, {"TARIF_21", 10.0},
                      {"PAJAK_21", 10000.0}, {"SUB_TXT_01", std::string("bunga")}});
    slip("G_POTP04", {{"NO", std::string("F2")}, {"TANGGAL", ymd(2024, 3, 2)}, {"HASIL_06", 2000000.0},
                      {"TARIF_06", 0.1}, {"PAJAK_06", 2000.0}, {"HASIL_05", -1000.0}, {"TARIF_05", 0.5},
                      {"PAJAK_05", -5.0}});
    // PRE starts the slip set again, so the return after it covers the two slips and nothing of
    // the empty run.
    ASSERT_TRUE(payroll::REPDB_POTP04PRE(owner_, rep_));
    WorkArea& src = area("G_POTP04");
    for (src.goTop(); !src.eof(); src.skip(1)) ASSERT_TRUE(payroll::REPDB_POTP04EX(owner_));
    ASSERT_TRUE(payroll::REPDB_PPHP04(owner_, rep_));
    payroll::REPDB_CLOSETAX();
    const auto slips = rows("GLPOTP04");
    ASSERT_EQ(slips.size(), 2u);
    EXPECT_EQ(slips[0].at("SUB_TXT_01"), "");  // the monthly road leaves the detail lines blank
    EXPECT_EQ(slips[0].at("PAJAK_01"), "200000");
    r = rows("GLPPHP04");
    EXPECT_EQ(r[0].at("BUKTI_4"), "2");
    EXPECT_EQ(r[0].at("JMLORG_01"), "1");
    EXPECT_EQ(r[0].at("JMLORG_03"), "1");
    EXPECT_EQ(r[0].at("JMLORG_05"), "0");
    EXPECT_EQ(r[0].at("HASIL_05"), "-1000");
    EXPECT_EQ(r[0].at("PAJAK_05"), "-5");
    EXPECT_EQ(r[0].at("BILANG_404"), "Tiga ratus ribu rupiah");
    EXPECT_EQ(r[0].at("BILANG_406"), "Dua ribu rupiah");
    EXPECT_EQ(r[0].at("BILANG_407"), "Minus lima rupiah");
    // All groups together: 300000 + 2000 - 5 + 10000 = 311995.
    EXPECT_EQ(r[0].at("TERBILANG"), "Tiga ratus sebelas ribu sembilan ratus sembilan puluh lima rupiah");

    // One slip printed from a list's server: its detail lines come along.
    auto list = server({"C:NO", "C:SUB_TXT_01", "HASIL_01", "PAJAK_01"});
    put(*list, {{"NO", std::string("X1")}, {"SUB_TXT_01", std::string("bunga deposito")}, {"HASIL_01", n(10)},
                {"PAJAK_01", n(2)}});
    ASSERT_TRUE(payroll::REPDB_POTP04(owner_, rep_, list.get()));
    EXPECT_EQ(rows("GLPOTP04").at(0).at("SUB_TXT_01"), "bunga deposito");
}

TEST_F(RepTaxTest, PaymentFormsHoldOneRowRunAfterRun) {
    // The second amount runs over the files of the first. One row afterwards shows that a run
    // replaces the set and does not append to it.
    for (int64_t amount : {int64_t{0}, int64_t{999999999}}) {
        ASSERT_TRUE(payroll::REPDB_PPHP25(owner_, rep_, amount));
        ASSERT_TRUE(payroll::REPDB_PPHP4FINAL(owner_, rep_, amount));
        for (const char* base : {"GLPPHP25", "GLPPHP4F"}) {
            const auto r = rows(base);
            ASSERT_EQ(r.size(), 1u) << base;
            // The two forms differ in the name of the amount field; the words field is the same.
            const std::string field = std::string(base) == "GLPPHP25" ? "SSP_25" : "SSP_4";
            EXPECT_EQ(r[0].at(field), std::to_string(amount));
            EXPECT_EQ(r[0].at("TERBILANG"),
                      amount == 0 ? "Nol rupiah"
                                  : "Sembilan ratus sembilan puluh sembilan juta sembilan ratus sembilan puluh "
                                    "sembilan ribu sembilan ratus sembilan puluh sembilan rupiah");
        }
    }
    owner_.flag = false;
    EXPECT_FALSE(payroll::REPDB_PPHP25(owner_, rep_, 5));
    owner_.flag = true;
    EXPECT_EQ(rows("GLPPHP25").at(0).at("SSP_25"), "999999999");  // the earlier set stays
}

}  // namespace

namespace {

// The monthly PPh 23 return end to end in a fresh folder: the heads, the slips of the
// active month only, the return; a cancelled run keeps the previous folder.
TEST_F(RepTaxTest, MonthlyReturnRunSwapsInOnlyAfterItFinished) {
    // These company tables are set up only in the two tests that also write the report heads.
    table(INITDB_DIVISI());
    table(INITDB_MAUANG());
    table(INITDB_KURSMA());
    // The slips are added out of date order, with one from April between two of March. The run has
    // to drop the April slip and sort the others, so M0 of 1 March comes before M1 of 31 March.
    slip("G_POTP23", {{"NO", std::string("M1")}, {"TANGGAL", ymd(2024, 3, 31)}, {"NPWP", std::string("9")},
                      {"HASIL_01", 100000.0}, {"TARIF_01", 15.0}});
    slip("G_POTP23", {{"NO", std::string("A1")}, {"TANGGAL", ymd(2024, 4, 1)}, {"NPWP", std::string("9")},
                      {"HASIL_01", 900000.0}, {"TARIF_01", 15.0}});
    slip("G_POTP23", {{"NO", std::string("M0")}, {"TANGGAL", ymd(2024, 3, 1)}, {"NPWP", std::string("9")},
                      {"HASIL_01", 200000.0}, {"TARIF_01", 15.0}});
    std::vector<std::string> steps;
    const auto step = [&](const std::string& s) { steps.push_back(s); };
    {
        // The block ends the stage's life before the folder is read. The run writes into
        // stage.FOLDER(), and COMMIT puts the result in the place of rep_.
        REPDBSTAGE stage(rep_);
        ASSERT_TRUE(stage.OPEN());
        ASSERT_TRUE(payroll::PAYRUN_SSP23(owner_, stage.FOLDER(), step, nullptr));
        // The run must close its own tables before COMMIT, while the stage's folder is about to be
        // swapped in.
        EXPECT_FALSE(ISOPENED("GLPOTP23"));
        EXPECT_FALSE(ISOPENED("KONTRO"));
        ASSERT_TRUE(stage.COMMIT());
    }
    EXPECT_EQ(steps.back(), "Tabel PPh Pasal 23");
    const auto r = rows("GLPOTP23");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].at("NO"), "M0");  // by date
    EXPECT_EQ(r[1].at("NO"), "M1");
    // 15 percent of 100000 and of 200000 gives 15000 + 30000 = 45000; the April slip would have
    // added 135000.
    EXPECT_EQ(rows("GLPPHP23").at(0).at("PAJAK_A01"), "45000");
    EXPECT_TRUE(std::filesystem::exists(report_ + "/GLKONTRO.DBF"));
    // A run cancelled after the heads leaves the complete folder as it was.
    {
        REPDBSTAGE stage(rep_);
        ASSERT_TRUE(stage.OPEN());
        // Six questions are answered with true and the seventh with false. There is no COMMIT
        // after the failed run, so leaving the block has to drop the half-written folder, which
        // the check on the .new~ name confirms.
        RepCancelAfter cancel(6);
        EXPECT_FALSE(payroll::PAYRUN_SSP23(cancel, stage.FOLDER(), step, nullptr));
    }
    EXPECT_EQ(rows("GLPOTP23").size(), 2u);
    EXPECT_EQ(rows("GLPPHP23").at(0).at("PAJAK_A01"), "45000");
    EXPECT_FALSE(std::filesystem::exists(report_ + ".new~"));
}

// The tax folders end to end: each run (the PPh 21 return's writers, the PPh 23 and
// final-tax returns, the two payment forms) writes a fresh folder whose shipped
// layouts, slip forms included, print through the print layer to PDF with its rows.
TEST_F(RepTaxTest, EachTaxFolderRunPrintsItsLayoutsToPdf) {
    table(INITDB_DIVISI());
    table(INITDB_MAUANG());
    table(INITDB_KURSMA());
    // Each slip table gets one slip with a number of its own, which is later searched for in the
    // printed text to show that the row reached the page.
    slip("G_POTP21", {{"NO", std::string("S21-01")}, {"TANGGAL", ymd(2024, 3, 4)}, {"NPWP", std::string("1")},
                      {"HASIL_03", 1000000.0}, {"BRUTO_03", 2000000.0}, {"TARIF_03", 5.0}});
    slip("G_POTP23", {{"NO", std::string("S23-01")}, {"TANGGAL", ymd(2024, 3, 5)}, {"NPWP", std::string("9")},
                      {"HASIL_01", 100000.0}, {"TARIF_01", 15.0}});
    slip("G_POTP04", {{"NO", std::string("S04-01")}, {"TANGGAL", ymd(2024, 3, 6)}, {"HASIL_01", 1000000.0},
                      {"TARIF_01", 20.0}, {"PAJAK_01", 200000.0}});
    employee(1, "K001", {{"NAMA", std::string("Andi Wijaya")}});
    // Unlike the servers of the return test above, these carry an ID that agrees with employee 1,
    // as the yearly set and the employee set are printed together.
    auto pay = server({"ID", "D:TGL_MASUK", "D:TGL_KELUAR", "GROSS", "THR_NOW", "PPH_21", "L:PPH_21_M2",
                       "PPH_21_MAN", "PPH_21_THR"});
    auto year = server({"ID", "GROSS", "PPH_21_HIT", "PPH_21_SET"});
    put(*pay, {{"ID", n(1)}, {"TGL_MASUK", ymd(2020, 1, 1)}, {"GROSS", n(5000000)}, {"PPH_21", n(100000)}});
    put(*year, {{"ID", n(1)}, {"GROSS", n(10000000)}, {"PPH_21_HIT", n(1200000)}, {"PPH_21_SET", n(200000)}});
    PayrollSettings settings;
    settings.year = 2024;
    settings.month = 3;
    const auto step = [](const std::string&) {};
    // A case gives the folder, the name prefixes of its layouts, the least number of layouts to
    // print, the writer to run and a text that must appear on some page.
    struct Case {
        const char* folder;
        std::vector<std::string> prefixes;
        int layouts;
        std::function<bool(const std::string&)> write;
        const char* shows;
    } cases[] = {
        {"Rep_05",
         {"05 DAFTAR BUKTI", "05 FORMULIR 1721 (", "05 FORMULIR 1721 - I", "05 FORMULIR 1721 - VI", "05 SPT MASA",
          "05 SSP", "FORM BUKTI POTONG 21"},
         9,
         [&](const std::string& f) {
             // The sets of the monthly PPh 21 return in the run's order: the heads, the
             // employees, the year's pay, the slips, the return.
             if (!payroll::PAYRUN_HEADS(owner_, f, step) || !payroll::REPDB_KARYAW(owner_, f)) return false;
             // The yearly set has its own PRE, EX and CLOSE, and a failure in one of them ends the
             // case before the slips are begun.
             payroll::REPDBGAJTHN yearly(owner_, settings);
             if (!yearly.PRE(f) || !yearly.EX(*pay, *year, 1) || !yearly.CLOSE()) return false;
             // The slip set has to be filled before REPDB_PPHP21 runs, because the return takes
             // its slip sums from it.
             if (!payroll::REPDB_POTP21PRE(owner_, f)) return false;
             WorkArea& src = area("G_POTP21");
             for (src.goTop(); !src.eof(); src.skip(1))
                 if (!payroll::REPDB_POTP21EX(owner_)) return false;
             // The result is kept so that both closing calls run before it is returned, whether
             // the return was written or not.
             const bool ok = payroll::REPDB_PPHP21(owner_, f, settings, *pay, *year, true);
             payroll::REPDB_CLOSETAX();
             payroll::PAYRUN_CLOSE();
             return ok;
         },
         "S21-01"},
        {"Rep_06", {"06 ", "FORM BUKTI POTONG 23"}, 4,
         [&](const std::string& f) { return payroll::PAYRUN_SSP23(owner_, f, step, nullptr); }, "S23-01"},
        {"Rep_09", {"09 ", "FORM BUKTI POTONG 4"}, 4,
         [&](const std::string& f) { return payroll::PAYRUN_SSP4(owner_, f, step, nullptr); }, "S04-01"},
        {"Rep_07", {"07 "}, 1,
         [&](const std::string& f) { return payroll::PAYRUN_SSP25(owner_, f, step, 123000); },
         "Seratus dua puluh tiga ribu rupiah"},
        {"Rep_10", {"10 "}, 1,
         [&](const std::string& f) { return payroll::PAYRUN_SSP4FINAL(owner_, f, step, 45000); },
         "Empat puluh lima ribu rupiah"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string native = folder() + "/" + c.folder;
        std::filesystem::create_directories(native);
        {
            // The stage takes the Windows form of the path with a closing backslash; printing
            // further down uses the native form of the same folder.
            REPDBSTAGE stage(windows_path(native) + "\\");
            ASSERT_TRUE(stage.OPEN());
            ASSERT_TRUE(c.write(stage.FOLDER()));
            // Printing reads the final folder, so the set must be committed and the stage gone
            // before the first layout is loaded.
            ASSERT_TRUE(stage.COMMIT());
        }
        int total = 0;
        QString text;
        for (const std::string& prefix : c.prefixes) {
            int printed = 0;
            text += printShipped(prefix, native, &printed);
            // Each prefix must find at least one layout, so a renamed report is noticed even when
            // the total would still be reached.
            EXPECT_GE(printed, 1) << prefix;
            total += printed;
        }
        // A prefix can match several files: the first case lists seven prefixes but expects nine
        // layouts or more.
        EXPECT_GE(total, c.layouts);
        // On a failure the first 600 characters of the printed text are shown.
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.shows))) << text.left(600).toStdString();
    }
}

}  // namespace
