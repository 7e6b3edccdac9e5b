/*
 * Decides whether an employee entry is acceptable, visible or deletable, and computes leave
 * balances, working from the values passed in and keeping no state. The identity and tax number
 * rules share one digit reader and one canonical form, so different spellings of a number compare
 * equal. karyaw_form_problem chains the checks and returns the first that fails, so their order
 * decides which message appears. An empty result means "no problem" from the checks, but "not
 * readable" from id_number_digits and npwp_canonical.
 */
#include "payroll/employee_rules.h"

#include "db/settings/period.h"
#include "payroll/money_codec.h"
#include "platform/runtime/text_case.h"

namespace payroll {

namespace {

// The check number identifies a rule and is not its place in the sequence: 11 and 12 run between 4
// and 5. The focus is the name of the form control the problem belongs to.
EmployeeProblem emp_problem(int check, const char* focus, std::string indonesian, std::string english) {
    EmployeeProblem p;
    p.check = check;
    p.focus = focus;
    p.indonesian = std::move(indonesian);
    p.english = std::move(english);
    return p;
}

FormProblem emp_form(EmployeeProblem p) {
    FormProblem f;
    // Fills just the inherited part; question and age keep their defaults, which makes the result
    // a plain refusal.
    static_cast<EmployeeProblem&>(f) = std::move(p);
    return f;
}

bool emp_blank(std::string_view s) { return rt::alltrim(s).empty(); }

bool emp_all_digits(std::string_view s) {
    // Without this an empty text would pass, as the loop would find no wrong character.
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The old punctuation of a 15-digit tax number: 99.999.999.9-999.999
std::string emp_npwp_old_form(const std::string& d) {
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "." + d.substr(8, 1) + "-" +
           d.substr(9, 3) + "." + d.substr(12, 3);
}

// The entry form's amount edits in the codec's field order.
constexpr const char* kAmountFocus[kKaryawMoneyFields] = {
    "ODCBASICASTEK", "ODCBASICJPK",   "ODCBASICBPJS",  "ODCBASICJP",    "ODCASTEKJPK",  "ODCGAJIPOKOK",
    "ODCTUNJANGAN1", "ODCTUNJANGAN2", "ODCTUNJANGAN3", "ODCTUNJANGAN4", "ODCTUNJANGAN5", "ODCTOTALTUNJ",
    "ODCPOTONGAN1",  "ODCPOTONGAN2",  "ODCPOTONGAN3",  "ODCTOTALPOT"};

}  // namespace

std::optional<std::string> id_number_digits(std::string_view typed) {
    std::string d;
    for (char c : typed) {
        // Blanks, dots and hyphens are dropped and any other non-digit rejects the text. The
        // length is left to the callers, and an empty input gives an empty string, not a
        // rejection.
        if (c == ' ' || c == '.' || c == '-') continue;
        if (c < '0' || c > '9') return std::nullopt;
        d.push_back(c);
    }
    return d;
}

std::optional<EmployeeProblem> noktp_problem(std::string_view noktp, bool foreigner) {
    const std::string t = rt::alltrim(noktp);
    // A blank number is accepted, and a foreigner's number is not checked at all.
    if (t.empty() || foreigner) return std::nullopt;
    // Punctuation is not stripped here, so 16 digits typed with dots or hyphens are refused.
    if (t.size() == 16 && emp_all_digits(t)) return std::nullopt;
    return emp_problem(11, "ODCNOKTP", "No. KTP harus 16 angka !", "ID No. must have 16 digits !");
}

std::optional<std::string> npwp_canonical(std::string_view typed) {
    // Blank gives an empty string, which keeps "not filled in" apart from "wrong".
    if (emp_blank(typed)) return std::string();
    const auto d = id_number_digits(typed);
    if (!d) return std::nullopt;
    if (d->size() == 15) return emp_npwp_old_form(*d);
    if (d->size() == 16) {
        if ((*d)[0] == '0') return emp_npwp_old_form(d->substr(1));
        return *d;
    }
    return std::nullopt;
}

std::optional<EmployeeProblem> npwp_problem(std::string_view npwp, std::string_view noktp, bool foreigner) {
    if (emp_blank(npwp)) return std::nullopt;
    const auto canon = npwp_canonical(npwp);
    if (!canon)
        return emp_problem(12, "ODCNPWP", "NPWP harus 15 angka (99.999.999.9-999.999) atau 16 angka !",
                           "Tax No. must have 15 digits (99.999.999.9-999.999) or 16 digits !");
    // The punctuated form is 20 characters long, so a size of 16 means a number that kept its 16
    // digits. That one must match the ID number digit for digit; a blank ID number does not match
    // and is refused.
    if (canon->size() == 16 && !foreigner) {
        const auto ktp = id_number_digits(noktp);
        if (!ktp || *ktp != *canon)
            return emp_problem(12, "ODCNPWP", "NPWP 16 angka harus sama dengan No. KTP !",
                               "A 16-digit Tax No. must equal the ID No. !");
    }
    return std::nullopt;
}

std::string npwp_search_key(std::string_view typed) {
    const auto canon = npwp_canonical(typed);
    // A complete number is searched in its canonical form however it was typed. Partial or
    // unreadable input falls back to the trimmed, upper-cased text.
    if (canon && !canon->empty()) return *canon;
    return rt::ascii_upper(rt::alltrim(typed));
}

int karyaw_age_at_joining(const Date& birth, const Date& joined) { return CALCAGE(birth, joined, true, false); }

std::optional<FormProblem> karyaw_form_problem(const EmployeeEntry& e, const Date& aktifBom, bool ageConfirmed) {
    if (emp_blank(e.nik)) return emp_form(emp_problem(1, "ODCNIK", "NIK belum diisi !", "Empty Employee No. !"));
    if (emp_blank(e.nama)) return emp_form(emp_problem(2, "ODCNAMA", "Nama belum diisi !", "Empty Name !"));
    if (emp_blank(e.departemen))
        return emp_form(emp_problem(3, "ODCDEPARTEMEN", "Departemen belum diisi !", "Empty Department !"));
    if (emp_blank(e.jabatan))
        return emp_form(emp_problem(4, "ODCJABATAN", "Jabatan belum diisi !", "Empty Occupation !"));
    if (auto p = noktp_problem(e.noktp, e.wna)) return emp_form(*p);
    if (auto p = npwp_problem(e.npwp, e.noktp, e.wna)) return emp_form(*p);
    // Comes before the age and resignation checks because they compare against the joining date.
    if (e.tglMasuk.empty())
        return emp_form(emp_problem(5, "ODCTGLMASUK", "Tanggal Masuk belum diisi !", "Empty Joined Date !"));
    // The age check asks instead of refusing. After a yes the caller calls again with ageConfirmed
    // set, and only then do the later checks run for this entry. Without a birth date there is no
    // question.
    if (!e.tglLahir.empty() && !ageConfirmed) {
        const int age = karyaw_age_at_joining(e.tglLahir, e.tglMasuk);
        // 17 asks, 18 passes.
        if (age < 18) {
            FormProblem q = emp_form(emp_problem(
                6, "ODCTGLLAHIR",
                "Karyawan tersebut dihitung dari Tgl Lahir s/d Tgl Masuk Kerja, usianya hanya " +
                    std::to_string(age) + " tahun, anda yakin ?",
                "This employee being calculated from Birthdate to Joined Date, his/her age only " +
                    std::to_string(age) + " years old, are you sure ?"));
            q.question = true;
            q.age = age;
            return q;
        }
    }
    // Resigning on the day of joining is refused as well.
    if (!e.tglKeluar.empty() && e.tglKeluar <= e.tglMasuk)
        return emp_form(emp_problem(7, "ODCTGLKELUAR", "Tanggal Keluar <= Tanggal Masuk !",
                                    "Resigned Date <= Joined Date !"));
    // With an active period starting on 1 March, a resignation on the last day of February is
    // refused and one on 1 March is accepted.
    if (!e.tglKeluar.empty() && e.tglKeluar < aktifBom)
        return emp_form(emp_problem(
            8, "ODCTGLKELUAR",
            "Telah berhenti di periode sebelumnya, tidak boleh dikoreksi pada periode saat ini !",
            "Resigned in previous period, cannot edit in current period !"));
    if (e.gajiPokok == 0)
        return emp_form(emp_problem(9, "ODCGAJIPOKOK", "Gaji Pokok belum diisi !", "Empty Basic Salary !"));
    // The message below spells this limit out by hand, so a change of the width must be carried
    // into both texts.
    const int64_t max = money_max_for_width(10);
    // The index also picks the control to focus, so amounts must follow the order of kAmountFocus:
    // entry 5 is the basic salary. The second bound keeps a longer list from reading past that
    // table.
    for (size_t i = 0; i < e.amounts.size() && i < static_cast<size_t>(kKaryawMoneyFields); ++i) {
        if (e.amounts[i] < 0 || e.amounts[i] > max)
            return emp_form(emp_problem(13, kAmountFocus[i], "Nilai maksimal 999,999,999 dan tidak boleh minus !",
                                        "The largest amount is 999,999,999, and it may not be negative !"));
    }
    return std::nullopt;
}

EmployeeProblem karyaw_nik_problem() {
    // Built apart from the form checks, which do not return check 10.
    return emp_problem(10, "ODCNIK", "NIK ini sudah ada !", "This Employee No. already exist !");
}

bool karyaw_level_visible(int rowLevel, int userLevel) {
    // Levels are compared for equality, not rank: a level 3 user does not see a level 2 row. A
    // level of 0 on either side lifts the limit.
    return !(rowLevel > 0 && userLevel > 0 && rowLevel != userLevel);
}

bool karyaw_visible(int rowLevel, int rowDivision, const Date& joined, int userLevel, int division,
                    const Date& aktifEom) {
    if (!karyaw_level_visible(rowLevel, userLevel)) return false;
    // Division 0 is a real choice and filters; a negative value lets every division through.
    if (division >= 0 && rowDivision != division) return false;
    // Someone who joins after the month's end stays hidden until that month is active; a row
    // without a joining date is shown.
    return joined.empty() || joined <= aktifEom;
}

bool karyaw_deletable(std::string_view input, const Date& joined, const Date& resigned,
                      std::string_view aktifYyyymm, const Date& aktifBom, const Date& aktifEom, int aktifYear) {
    if (rt::alltrim(input) == rt::alltrim(aktifYyyymm)) return true;
    if (!joined.empty() && joined >= aktifBom && joined <= aktifEom) return true;
    // Only the years count: with active year 2024, a resignation in December 2023 allows deletion
    // and one in January 2024 does not. An employee who has not resigned fails this test.
    return !resigned.empty() && resigned.year() < aktifYear;
}

EmployeeProblem karyaw_delete_refusal() {
    // Check 0 and an empty focus, because this refusal belongs to no form control.
    return emp_problem(0, "",
                       "Data karyawan ini tidak bisa dihapus !\r\n3 kondisi untuk bisa menghapus data karyawan:\r\n"
                       "- Karyawan tersebut diinput pada periode saat ini !\r\n"
                       "- Tanggal Masuk Karyawan tersebut pada periode saat ini !\r\n"
                       "- Karyawan tersebut sudah berhenti di tahun lalu !",
                       "This employee data cannot be deleted !\r\n3 conditions, an employee can be deleted:\r\n"
                       "- This employee data was input by current period !\r\n"
                       "- This employee joined in current period !\r\n"
                       "- This employee was resigned in previous year !");
}

std::vector<int> leave_balances(const std::vector<LeaveRow>& rows) {
    std::vector<int> out;
    out.reserve(rows.size());
    int balance = 0;
    for (const LeaveRow& r : rows) {
        // The balance carries over from row to row and may fall below 0: 12 added, then 5 and 10
        // taken, gives 12, 7, -3. The result has one entry per input row in the same order, which
        // BDBKARINF relies on when it pairs them with records.
        balance += r.added - r.taken;
        out.push_back(balance);
    }
    return out;
}

}  // namespace payroll
