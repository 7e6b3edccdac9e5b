/*
 * Checks the employee rules as plain functions, with values passed in directly and no table,
 * window or folder behind them. The form tests take one entry that passes, change a field or two,
 * and compare the first problem that karyaw_form_problem reports: its number, the control to focus
 * and its text in both languages. The other tests feed small case tables or short lists to the
 * functions for tax numbers, visibility, deletion and leave. The tests share no changing state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include "payroll/employee_rules.h"

using namespace payroll;

namespace {

Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

// Builds an entry that passes every form check for the period date 2024-03-01, so a test that
// changes one field sees only that field's problem. Each call returns a fresh entry, and changes
// never leak from one case to the next. A new form rule may need a new value here, or the cases
// that expect 0 will fail.
EmployeeEntry valid_entry() {
    EmployeeEntry e;
    e.nik = "K001";
    e.nama = "Budi";
    e.departemen = "Keuangan";
    e.jabatan = "Staf";
    e.noktp = "3171234567890001";
    e.npwp = "01.234.567.8-901.000";
    e.tglLahir = ymd(1990, 5, 1);
    e.tglMasuk = ymd(2024, 3, 1);
    e.gajiPokok = 5000000;
    e.amounts.assign(16, 0);
    // The slots are read by position: the cases below tie slot 0 to ODCBASICASTEK and slot 7 to
    // ODCTUNJANGAN2. Slot 5 repeats gajiPokok, yet setting gajiPokok alone to 0 is enough to raise
    // check 9.
    e.amounts[5] = 5000000;
    return e;
}

}  // namespace

TEST(EmployeeNumbers, IdentityAndTaxNumbers) {
    struct Case {
        const char* noktp;
        const char* npwp;
        bool foreigner;
        int check;             // 0 accepted, 11 identity number, 12 tax number
        const char* canonical;  // stored tax number when accepted
    };
    const Case cases[] = {
        {"", "", false, 0, ""},
        {"3171234567890001", "", false, 0, ""},
        {"317123456789000", "", false, 11, ""},      // 15 digits
        {"31712345678900012", "", false, 11, ""},    // 17 digits
        {"3171-2345-6789-0001", "", false, 11, ""},  // no separators in the identity number
        {"AB71234567890001", "", true, 0, ""},       // a foreigner's is free
        {"", "012345678901000", false, 0, "01.234.567.8-901.000"},
        {"", "01.234.567.8-901.000", false, 0, "01.234.567.8-901.000"},
        {"", " 01 234 567 8 901 000 ", false, 0, "01.234.567.8-901.000"},
        {"", "0012345678901000", true, 0, "01.234.567.8-901.000"},  // the converted form
        {"", "0012345678901000", false, 0, "01.234.567.8-901.000"},
        {"3171234567890001", "3171234567890001", false, 0, "3171234567890001"},  // the identity number
        {"3171234567890001", "3171.2345.6789.0001", false, 0, "3171234567890001"},
        {"3171234567890001", "3171234567890002", false, 12, ""},  // differs from the identity number
        {"", "3171234567890001", false, 12, ""},
        {"", "3171234567890001", true, 0, "3171234567890001"},
        {"", "01.234.567.8-901", false, 12, ""},  // 12 digits
        {"", "01.234.567.8/901.000", false, 12, ""},
        {"", "NPWP01234567890", false, 12, ""},
    };
    for (const Case& c : cases) {
        EmployeeEntry e = valid_entry();
        e.noktp = c.noktp;
        e.npwp = c.npwp;
        e.wna = c.foreigner;
        const auto p = karyaw_form_problem(e, ymd(2024, 3, 1), false);
        EXPECT_EQ(p ? p->check : 0, c.check) << c.noktp << " / " << c.npwp;
        if (!p) {
            // The question mark matches no expected text, so an accepted number without a
            // canonical form fails here.
            EXPECT_EQ(npwp_canonical(c.npwp).value_or("?"), c.canonical) << c.npwp;
        } else {
            EXPECT_EQ(p->focus, c.check == 11 ? "ODCNOKTP" : "ODCNPWP");
            EXPECT_FALSE(p->english.empty());
            EXPECT_FALSE(p->indonesian.empty());
            EXPECT_NE(p->english, p->indonesian);
        }
    }
    // The message of a 16-digit tax number that is not the identity number names both.
    const auto p = npwp_problem("3171234567890002", "3171234567890001", false);
    // ASSERT ends the test when there is no problem, because the next lines read through p.
    ASSERT_TRUE(p);
    EXPECT_NE(p->english.find("Tax No."), std::string::npos);
    EXPECT_NE(p->english.find("ID No."), std::string::npos);
    EXPECT_NE(p->indonesian.find("NPWP"), std::string::npos);
    EXPECT_NE(p->indonesian.find("KTP"), std::string::npos);
    // Both forms of one taxpayer search alike.
    EXPECT_EQ(npwp_search_key("0012345678901000"), npwp_search_key("01.234.567.8-901.000"));
    EXPECT_EQ(npwp_search_key("01.23"), "01.23");
}

// Several cases break two fields at once, and the number reported shows which check runs first.
// The numbers are names, not positions: a bad identity number with no joining date gives 11 and
// not 5, so 11 runs before 5.
TEST(EmployeeForm, ChecksInTheirOrder) {
    struct Case {
        // A plain function pointer is enough because the lambdas below capture nothing; one with a
        // capture would not convert.
        void (*change)(EmployeeEntry&);
        int check;
        const char* focus;
        // Null means that the wording is not compared for this case, not that the problem has no
        // text.
        const char* english;
        const char* indonesian;
    };
    // The limits are tried from both sides. Leaving on the joining day gives 7 and one day later
    // passes; an amount of 999999999 passes and 1000000000 gives 13, as does a negative one. The
    // case for 8 also moves the joining date back to 2023, since leaving on 2024-02-29 would
    // otherwise come before the joining date and raise 7.
    const Case cases[] = {
        {[](EmployeeEntry& e) { e.nik = "  "; e.nama = ""; }, 1, "ODCNIK", "Empty Employee No. !", "NIK belum diisi !"},
        {[](EmployeeEntry& e) { e.nama = ""; e.departemen = ""; }, 2, "ODCNAMA", "Empty Name !", "Nama belum diisi !"},
        {[](EmployeeEntry& e) { e.departemen = ""; }, 3, "ODCDEPARTEMEN", "Empty Department !",
         "Departemen belum diisi !"},
        {[](EmployeeEntry& e) { e.jabatan = ""; e.noktp = "1"; }, 4, "ODCJABATAN", "Empty Occupation !",
         "Jabatan belum diisi !"},
        {[](EmployeeEntry& e) { e.noktp = "1"; e.tglMasuk = Date(); }, 11, "ODCNOKTP", nullptr, nullptr},
        {[](EmployeeEntry& e) { e.npwp = "1"; e.tglMasuk = Date(); }, 12, "ODCNPWP", nullptr, nullptr},
        {[](EmployeeEntry& e) { e.tglMasuk = Date(); }, 5, "ODCTGLMASUK", "Empty Joined Date !",
         "Tanggal Masuk belum diisi !"},
        {[](EmployeeEntry& e) { e.tglKeluar = e.tglMasuk; }, 7, "ODCTGLKELUAR", "Resigned Date <= Joined Date !",
         "Tanggal Keluar <= Tanggal Masuk !"},
        {[](EmployeeEntry& e) { e.tglMasuk = ymd(2023, 1, 2); e.tglKeluar = ymd(2024, 2, 29); }, 8, "ODCTGLKELUAR",
         "Resigned in previous period, cannot edit in current period !",
         "Telah berhenti di periode sebelumnya, tidak boleh dikoreksi pada periode saat ini !"},
        {[](EmployeeEntry& e) { e.gajiPokok = 0; }, 9, "ODCGAJIPOKOK", "Empty Basic Salary !",
         "Gaji Pokok belum diisi !"},
        {[](EmployeeEntry& e) { e.amounts[7] = 1000000000; }, 13, "ODCTUNJANGAN2", nullptr, nullptr},
        {[](EmployeeEntry& e) { e.amounts[0] = -5; }, 13, "ODCBASICASTEK", nullptr, nullptr},
        {[](EmployeeEntry& e) { e.tglKeluar = e.tglMasuk + 1; }, 0, "", nullptr, nullptr},  // one day later passes
        {[](EmployeeEntry& e) { e.amounts[7] = 999999999; }, 0, "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EmployeeEntry e = valid_entry();
        c.change(e);
        // The last argument says whether the age question was already answered with yes. The entry
        // joins at 33, so false raises no question here.
        const auto p = karyaw_form_problem(e, ymd(2024, 3, 1), false);
        EXPECT_EQ(p ? p->check : 0, c.check) << c.focus;
        if (!p) continue;
        EXPECT_EQ(p->focus, c.focus);
        EXPECT_FALSE(p->question);
        if (c.english) {
            EXPECT_EQ(p->text(true), c.english);
            EXPECT_EQ(p->text(false), c.indonesian);
        }
    }
}

// The age problem is a question, not a refusal: it has the question flag set, and passing true as
// the last argument skips it. A birthday up to 10 days after joining counts as reached, so the age
// becomes 18 and nothing is asked.
TEST(EmployeeForm, AgeQuestionWithItsTolerance) {
    struct Case {
        Date birth;
        bool asks;
        int age;
    };
    const Date joined = ymd(2024, 3, 15);
    const Case cases[] = {
        {ymd(2006, 4, 15), true, 17},   // 17 years and 11 months
        {ymd(2006, 3, 15), false, 18},  // exactly 18
        {ymd(2006, 3, 25), false, 18},  // the birthday 10 days after joining counts
        {ymd(2006, 3, 26), true, 17},   // 11 days does not
    };
    for (const Case& c : cases) {
        EXPECT_EQ(karyaw_age_at_joining(c.birth, joined), c.age);
        EmployeeEntry e = valid_entry();
        e.tglLahir = c.birth;
        e.tglMasuk = joined;
        const auto p = karyaw_form_problem(e, ymd(2024, 3, 1), false);
        ASSERT_EQ(p.has_value(), c.asks);
        if (!p) continue;
        EXPECT_EQ(p->check, 6);
        EXPECT_TRUE(p->question);
        EXPECT_EQ(p->age, 17);
        EXPECT_EQ(p->focus, "ODCTGLLAHIR");
        EXPECT_EQ(p->english, "This employee being calculated from Birthdate to Joined Date, his/her age only 17 "
                              "years old, are you sure ?");
        EXPECT_EQ(p->indonesian,
                  "Karyawan tersebut dihitung dari Tgl Lahir s/d Tgl Masuk Kerja, usianya hanya 17 tahun, anda yakin ?");
        // Yes goes on with the next checks.
        EXPECT_FALSE(karyaw_form_problem(e, ymd(2024, 3, 1), true));
        // With the question answered, a zero salary must still surface as 9; a yes that ended the
        // checking would let it through.
        e.gajiPokok = 0;
        EXPECT_EQ(karyaw_form_problem(e, ymd(2024, 3, 1), true)->check, 9);
    }
    // No birth date: no question.
    EmployeeEntry e = valid_entry();
    e.tglLahir = Date();
    EXPECT_FALSE(karyaw_form_problem(e, ymd(2024, 3, 1), false));
}

// A row is shown only when level, division and joining date all allow it. Zero means different
// things in the two columns: level 0 opens a row to everyone, or every row to a user, while
// division 0 is a real division that matches only its own rows. Only -1 turns the division test
// off.
TEST(EmployeeFilter, LevelDivisionAndJoiningDate) {
    const Date eom = ymd(2024, 3, 31);
    struct Case {
        int rowLevel, rowDivision;
        Date joined;
        int userLevel, division;
        bool shown;
    };
    const Case cases[] = {
        {0, 0, ymd(2020, 1, 1), 2, -1, true},   // level 0 rows for everyone
        {3, 0, ymd(2020, 1, 1), 2, -1, false},  // another level hidden
        {3, 0, ymd(2020, 1, 1), 0, -1, true},   // a level-0 user sees every row
        {2, 0, ymd(2020, 1, 1), 2, -1, true},
        {0, 1, ymd(2020, 1, 1), 0, 0, false},   // division 0 only the company's
        {0, 0, ymd(2020, 1, 1), 0, 0, true},
        {0, 5, ymd(2020, 1, 1), 0, -1, true},   // all divisions
        {0, 5, ymd(2020, 1, 1), 0, 5, true},
        {0, 0, eom, 0, -1, true},               // joins on the month's last day
        {0, 0, eom + 1, 0, -1, false},          // the day after
        {0, 0, Date(), 0, -1, true},            // no joining date counts as early
    };
    for (const Case& c : cases)
        EXPECT_EQ(karyaw_visible(c.rowLevel, c.rowDivision, c.joined, c.userLevel, c.division, eom), c.shown)
            << c.rowLevel << "/" << c.rowDivision << "/" << c.userLevel << "/" << c.division;
}

// One condition is enough, and each deletable case meets exactly one, so a broken condition cannot
// hide behind another. The active month includes both its ends: joining on March 1 or March 31
// passes, February 29 and April 1 do not.
TEST(EmployeeDeletion, ThreeConditions) {
    const Date bom = ymd(2024, 3, 1), eom = ymd(2024, 3, 31);
    struct Case {
        const char* input;
        Date joined, resigned;
        bool deletable;
    };
    const Case cases[] = {
        {"202403", ymd(2020, 1, 1), Date(), true},             // entered in the active period
        {"202312", ymd(2024, 3, 31), Date(), true},            // joined in the active month
        {"202312", ymd(2024, 3, 1), Date(), true},
        {"202312", ymd(2020, 1, 1), ymd(2023, 12, 31), true},  // resigned in an earlier year
        {"202312", ymd(2020, 1, 1), Date(), false},
        {"202312", ymd(2024, 2, 29), Date(), false},
        {"202312", ymd(2020, 1, 1), ymd(2024, 1, 31), false},  // resigned this year
        {"", ymd(2024, 4, 1), Date(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(karyaw_deletable(c.input, c.joined, c.resigned, "202403", bom, eom, 2024), c.deletable)
            << c.input << " " << c.joined.year() << "-" << c.joined.month();
    const EmployeeProblem r = karyaw_delete_refusal();
    // Searching backwards from position 0 can only match at the start, so a result of 0 means the
    // text begins with this wording.
    EXPECT_EQ(r.english.rfind("This employee data cannot be deleted !\r\n3 conditions", 0), 0u);
    EXPECT_EQ(r.indonesian.rfind("Data karyawan ini tidak bisa dihapus !\r\n", 0), 0u);
}

// Each pair adds its first number to the balance and takes off its second: 12, then 12 - 2 = 10,
// 10 unchanged, 10 - 3 = 7, 7 + 1 = 8. The balance is not held at zero, so 4 days taken from
// nothing give -4.
TEST(EmployeeLeave, RunningBalanceInOnePass) {
    EXPECT_EQ(leave_balances({}), std::vector<int>{});
    EXPECT_EQ(leave_balances({{12, 0}, {0, 2}, {0, 0}, {0, 3}, {1, 0}}), (std::vector<int>{12, 10, 10, 7, 8}));
    EXPECT_EQ(leave_balances({{0, 4}}), (std::vector<int>{-4}));
}
