#pragma once

// The month's pay rows and holiday-allowance rows as plain records: what an employee,
// a stored month record and a stored holiday-allowance record hold, the one data
// interface the payroll reads them through (a table-backed implementation in
// pay_tables.h, an in-memory one here), and the building of an employee's pay row with
// its year-to-date row and earlier months, and of the holiday-allowance row with its
// tax. The row servers (BASGAJIAN, BASTHR) hold what is built here.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "payroll/pph21_rules.h"

namespace payroll {

// An employee as the payroll reads him or her (amounts unscrambled).
struct PayEmployee {
    uint32_t recno = 0;
    int64_t id = 0;
    int divisiId = 0;
    std::string nik, npwp, nama, departemen, jabatan;
    Date tglMasuk, tglKeluar;
    int stsJpk = 0, stsPajak = 0, userLevel = 0;
    bool discBpjs = false, tanpaPph = false;
    Money basicAst = 0, basicJpk = 0, basicBpj = 0, basicJp = 0, astekJpk = 0, gajiPokok = 0;
    std::array<Money, 5> tunj{};
    std::array<Money, 3> pot{};
};

// A stored manual PPh 21: blank (or the switch-off value -1) means none was set.
struct StoredManual {
    bool set = false;
    Money amount = 0;
};

// A stored pay record of one month.
struct MonthRecord {
    uint32_t recno = 0;
    int64_t karyawId = 0;
    int bulan = 0;
    int stsPajak = 0;
    Money gajiPokok = 0, lembur = 0;
    std::array<Money, 5> tunj{};
    Money totalTunj = 0, bonus = 0;
    std::array<Money, 3> pot{};
    Money totalPot = 0;
    Money jkk = 0, jkm = 0, jpk = 0, jht1 = 0, jht2 = 0, jp1 = 0, jp2 = 0, bpjs1 = 0, bpjs2 = 0;
    Money bJabatan = 0, ptkp = 0, pkp = 0, pph21 = 0;
    bool manualOn = false;  // PPH_21_M2
    StoredManual manual;    // PPH_21_MAN
    std::string catatan;
    int ubahOleh = 0;
    Date tglUbah;
    std::string jamUbah;
};

// A stored holiday-allowance record of one month.
struct ThrRecord {
    uint32_t recno = 0;
    int64_t karyawId = 0;
    int bulan = 0;
    Money thr = 0, bJabatan = 0, pkp = 0, pph21 = 0;
    bool manualOn = false;
    StoredManual manual;
    int ubahOleh = 0;
    Date tglUbah;
    std::string jamUbah;
};

// The stored records of one employee, by month (index 1..12).
struct EmployeeYear {
    std::array<const MonthRecord*, 13> month{};
    std::array<const ThrRecord*, 13> thr{};
};

// The records of the year of a set of employees, read in one pass. Where two records
// carry the same employee and month, the one with the lower record number counts (the
// one a seek finds).
class PayYear {
public:
    // Records are only appended (a deque keeps the earlier ones in place).
    std::deque<MonthRecord> months;
    std::deque<ThrRecord> thrs;
    // Indexes what was appended since the last call.
    void index();
    // The records of the employee have been read (all have, after a read of everyone).
    bool has(int64_t id) const { return all_ || loaded_.count(id) != 0; }
    void markLoaded(int64_t id) { loaded_[id] = true; }
    void markAll() { all_ = true; }
    EmployeeYear of(int64_t id) const;

private:
    std::unordered_map<int64_t, EmployeeYear> byId_;
    std::unordered_map<int64_t, bool> loaded_;
    size_t indexedMonths_ = 0, indexedThrs_ = 0;
    bool all_ = false;
};

// Where the payroll reads and writes. One table-backed implementation (pay_tables.h)
// and one in memory (tests, benchmarks).
class PayrollData {
public:
    virtual ~PayrollData() = default;
    virtual const PayrollSettings& settings() const = 0;
    // The logged-in user's employee level (0: sees everyone).
    virtual int userLevel() const = 0;
    // Appends the stored month and holiday-allowance records of these employees (all
    // employees when `ids` is empty) to `into`, in one pass over each table.
    virtual void readYear(const std::vector<int64_t>& ids, PayYear& into) = 0;
    // The employee's overtime amount in the overtime file (0 when none).
    virtual Money overtime(int64_t id) = 0;
    // An employee by record number or by ID; nullopt when there is none.
    virtual std::optional<PayEmployee> employeeAt(uint32_t recno) = 0;
    virtual std::optional<PayEmployee> employeeById(int64_t id) = 0;
    // Gives the employee a holiday-allowance record of the active month when there is
    // none (under the writers' lock, sought again before appending) and returns its
    // record number; 0 with `error` filled when it cannot be written.
    virtual uint32_t ensureThrRecord(int64_t id, PayIssue& error) = 0;
};

// ---- year rows

// The amounts of a year-to-date row, in the server's order (after ID and, for the
// rows of the earlier months, BULAN).
enum YearField : int {
    Y_GAJI_POKOK, Y_LEMBUR, Y_TUNJ_01, Y_TUNJ_02, Y_TUNJ_03, Y_TUNJ_04, Y_TUNJ_05, Y_TOTAL_TUNJ, Y_BONUS, Y_THR,
    Y_POT_01, Y_POT_02, Y_POT_03, Y_TOTAL_POT, Y_JKK, Y_JKM, Y_JPK, Y_GROSS, Y_JHT_1, Y_JHT_2, Y_JP_1, Y_JP_2,
    Y_BPJS_1, Y_BPJS_2, Y_B_JABATAN, Y_PTKP, Y_PKP, Y_PPH_21, Y_PPH_21_SET, Y_PPH_21_HIT, Y_GAJI_NET, Y_COUNT
};
const char* year_field_name(int field);

struct YearRow {
    int64_t id = 0;
    int bulan = 0;  // the rows of the earlier months only
    std::array<Money, Y_COUNT> v{};
    Money& operator[](YearField f) { return v[static_cast<size_t>(f)]; }
    Money operator[](YearField f) const { return v[static_cast<size_t>(f)]; }
};

// The year gross of a year row: pay, overtime, allowances, bonus and holiday allowance
// less the deductions that lower the gross, with the employer's JKK, JKM, JPK and
// health premium (left out before December of 2014).
Money year_gross(const PayrollSettings& s, const YearRow& y);

// ---- pay rows

struct PayRow {
    int divisiId = 0;
    int64_t id = 0;
    std::string nik, npwp, nama, departemen, jabatan;
    Date tglMasuk, tglKeluar;
    int stsPajak = 0;  // the employee's status as the register holds it
    std::array<Money, 5> tunj{};
    PayFigures f;      // the figures the computation reads and writes
    bool manualOn = false;
    Money manual = 0;
    Money gajiNet = 0;
    std::string catatan;
    int ubahOleh = 0;
    Date tglUbah;
    std::string jamUbah;
    uint32_t gajianRec = 0;
    std::vector<PayIssue> issues;  // the row's errors and warnings
    bool taxError() const;
};

struct BuiltPay {
    PayRow row;
    YearRow year;
    std::vector<YearRow> months;  // the earlier months and holiday allowances
};

// Which rows are built and what enters them.
struct PayBuildFlags {
    bool withoutActiveThr = false;  // leave the active month's holiday allowance out
    bool wholeYear = false;         // employees who left earlier in the year too
    bool withoutStoredExtras = false;  // leave the stored overtime and bonus of the month out
    bool anyLevel = false;          // every employee, whatever the user's level
};

// The employee worked in month m of the active year.
bool worked_in(const PayrollSettings& s, const PayEmployee& e, int month);
// The user's level hides the employee.
bool level_hides(int userLevel, int employeeLevel);

// Builds the employee's pay row of the active month, or nullopt when the employee has
// none (hidden by the level, joined after the month, left before it). `overtime` gives
// the overtime file's amount.
std::optional<BuiltPay> build_pay(const PayrollSettings& s, int userLevel, const PayEmployee& e,
                                  const EmployeeYear& y, PayBuildFlags flags,
                                  const std::function<Money(int64_t)>& overtime);
// Computes a built row and its year row (contributions, gross, tax, net pay).
void compute_built(const PayrollSettings& s, PayRow& row, YearRow& year, bool fullYear);
// Net pay: pay, overtime, allowances not paid in kind and bonus, less deductions, the
// employee's JHT, JP and health premium and the tax (the manual one when it is on).
Money net_pay(const PayrollSettings& s, const PayRow& row);
// The status the year is taxed under: that of the earliest stored month of the year,
// the employee's current one when there is none or it is 0.
int status_for_year(const PayEmployee& e, const EmployeeYear& y);

// ---- holiday-allowance rows

struct ThrRow {
    int divisiId = 0;
    int64_t id = 0;
    std::string nik, npwp, nama, departemen, jabatan;
    Date tglMasuk, tglKeluar;
    int masaKerja = 0, stsJpk = 0, stsPajak = 0;
    bool tanpaPph = false;
    Money thr = 0, bJabatan = 0, pkp = 0, pph21 = 0;
    bool manualOn = false;
    Money manual = 0;
    int ubahOleh = 0;
    Date tglUbah;
    std::string jamUbah;
    uint32_t gajThrRec = 0;
    std::vector<PayIssue> issues;
    // The tax withheld on the allowance: the manual one when it is on.
    Money withheld() const { return manualOn ? manual : pph21; }
};

// The employee's holiday-allowance row of the active month (nullopt when hidden or
// when there is no stored record for the month), with its tax computed.
std::optional<ThrRow> build_thr(const PayrollSettings& s, int userLevel, const PayEmployee& e, const EmployeeYear& y,
                                bool anyLevel, const std::function<Money(int64_t)>& overtime);
// Computes the tax of a holiday-allowance row from the employee's pay of the year.
void compute_thr(const PayrollSettings& s, ThrRow& row, const PayEmployee& e, const EmployeeYear& y,
                 const std::function<Money(int64_t)>& overtime);

// ---- in memory

class MemoryPayrollData : public PayrollData {
public:
    PayrollSettings config;
    int level = 0;
    std::vector<PayEmployee> employees;
    std::vector<MonthRecord> monthRecords;
    std::vector<ThrRecord> thrRecords;
    std::map<int64_t, Money> overtimes;
    int reads = 0;  // readYear calls

    const PayrollSettings& settings() const override { return config; }
    int userLevel() const override { return level; }
    void readYear(const std::vector<int64_t>& ids, PayYear& into) override;
    Money overtime(int64_t id) override;
    std::optional<PayEmployee> employeeAt(uint32_t recno) override;
    std::optional<PayEmployee> employeeById(int64_t id) override;
    uint32_t ensureThrRecord(int64_t id, PayIssue& error) override;
};

}  // namespace payroll
