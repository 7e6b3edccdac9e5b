#pragma once

// Rules of the employee register without a window: the identity and tax numbers, the
// checks of the entry form in their order, who sees which employee, when an employee
// may be deleted, and the running leave balance. The windows call these; tests reach
// them directly.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/date.h"

namespace payroll {

// A refusal: the message in both languages and the entry form control that gets the
// focus (its variable name, "ODCNIK", "ODCNPWP", ...).
struct EmployeeProblem {
    int check = 0;  // the check's number in the form's order (see karyaw_form_problem)
    std::string focus;
    std::string indonesian;
    std::string english;
    std::string text(bool english) const { return english ? this->english : indonesian; }
};

// ---- identity and tax numbers

// The digits of a number typed with blanks, dots and dashes as separators; nullopt
// when anything else is in it.
std::optional<std::string> id_number_digits(std::string_view typed);

// The identity-card number (NOKTP) of a citizen (foreigner FALSE), when filled, is
// exactly 16 digits; a foreigner's is free. nullopt when accepted.
std::optional<EmployeeProblem> noktp_problem(std::string_view noktp, bool foreigner);

// The tax number (NPWP) as it is stored: "" for an empty one; 15 digits in the old
// form "99.999.999.9-999.999"; the 16-digit converted form "0" + the old 15 digits
// stored as those 15 in the old form (one taxpayer, one stored number); any other 16
// digits plain. nullopt when the number is not one of these.
std::optional<std::string> npwp_canonical(std::string_view typed);

// The tax number's checks: empty is allowed (no tax number); otherwise 15 or 16
// digits; a citizen's 16 digits that are not the converted form are the identity
// number used as tax number and must equal NOKTP (the message names both fields).
std::optional<EmployeeProblem> npwp_problem(std::string_view npwp, std::string_view noktp, bool foreigner);

// The search key of a typed tax number in the NPWP order: the canonical form, so
// the old and the converted form of one taxpayer find the same row; the text as
// typed (upper case) when it is no tax number.
std::string npwp_search_key(std::string_view typed);

// ---- the entry form

// What the entry form holds when it is saved (amounts in whole rupiah).
struct EmployeeEntry {
    std::string nik, nama, departemen, jabatan, noktp, npwp;
    bool wna = false;
    Date tglLahir, tglMasuk, tglKeluar;
    int64_t gajiPokok = 0;
    // The sixteen money amounts in the codec's field order (karyaw_money_field).
    std::vector<int64_t> amounts;
};

// The form's checks in order, the first failure only (nullopt when every check
// passes): 1 employee number, 2 name, 3 department, 4 occupation, 11 identity number,
// 12 tax number, 5 joining date, 6 the age question, 7 resignation after joining,
// 8 resignation before the active month, 9 basic salary, 13 an amount beyond the
// stored width. The uniqueness of the employee number (10) needs the table and is
// karyaw_nik_taken's. With ageConfirmed the age question (6) is taken as answered
// Yes. For 6 the result carries the question's texts and `age`.
struct FormProblem : EmployeeProblem {
    bool question = false;
    int age = 0;
};
std::optional<FormProblem> karyaw_form_problem(const EmployeeEntry& e, const Date& aktifBom, bool ageConfirmed);

// The age at joining for the age question: whole years from birth to joining with a
// birthday up to 10 days after the joining date counted.
int karyaw_age_at_joining(const Date& birth, const Date& joined);

// The message of check 10 (the employee number used by another employee).
EmployeeProblem karyaw_nik_problem();

// ---- who sees an employee

// The row filter of the employee list: a row of level 0 is seen by everyone, a user
// of level 0 sees every row, otherwise the levels must match; with a division chosen
// (>= 0) only that division; and only employees who joined by the end of the active
// month (an empty joining date counts as early).
bool karyaw_visible(int rowLevel, int rowDivision, const Date& joined, int userLevel, int division,
                    const Date& aktifEom);
// The user-level part alone (the employee reports apply only this).
bool karyaw_level_visible(int rowLevel, int userLevel);

// ---- deletion

// An employee may be deleted when entered in the active period, when joined in the
// active month, or when resigned in an earlier year.
bool karyaw_deletable(std::string_view input, const Date& joined, const Date& resigned,
                      std::string_view aktifYyyymm, const Date& aktifBom, const Date& aktifEom, int aktifYear);
// The refusal listing the three conditions.
EmployeeProblem karyaw_delete_refusal();

// ---- leave

struct LeaveRow {
    int added = 0;  // TBH_CUTI
    int taken = 0;  // KRG_CUTI
};
// The remaining annual leave after each row, rows in their date order: one pass.
std::vector<int> leave_balances(const std::vector<LeaveRow>& rows);

}  // namespace payroll
