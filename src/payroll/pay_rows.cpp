/*
 * Builds an employee's pay row, holiday-allowance row and year totals from the employee's data and
 * the stored months. PayYear::index puts the stored records into slots by employee and month, and
 * build_pay and build_thr read them through an EmployeeYear. build_pay sums the earlier months,
 * adds the active month's allowance from build_thr and leaves the tax to compute_built. The
 * allowance's tax needs a pay row in turn, so compute_thr calls build_pay with withoutActiveThr
 * set, which ends the circle. MemoryPayrollData serves such records from lists in memory.
 */
#include "payroll/pay_rows.h"

#include <algorithm>
#include <unordered_set>

#include "payroll/slip_tax.h"

namespace payroll {

namespace {

// Indexed by YearField, so the names must stand in the order of that enum; a name moved here would
// label another figure.
const char* const kYearFieldNames[Y_COUNT] = {
    "GAJI_POKOK", "LEMBUR", "TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05", "TOTAL_TUNJ",
    "BONUS", "THR", "POT_01", "POT_02", "POT_03", "TOTAL_POT", "JKK", "JKM",
    "JPK", "GROSS", "JHT_1", "JHT_2", "JP_1", "JP_2", "BPJS_1", "BPJS_2",
    "B_JABATAN", "PTKP", "PKP", "PPH_21", "PPH_21_SET", "PPH_21_HIT", "GAJI_NET"};

Date rows_first_of(int year, int month) { return Date::fromYmd(year, month, 1); }
Date rows_last_of(int year, int month) { return Date::fromYmd(year, month, Date::daysInMonth(year, month)); }

// The tax withheld in a stored month or holiday allowance: the manual one when it is
// set and switched on, else the computed one.
Money rows_withheld(bool manualOn, const StoredManual& manual, Money computed) {
    return (manual.set && manualOn) ? manual.amount : computed;
}

std::string rows_trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

const char* year_field_name(int field) { return field >= 0 && field < Y_COUNT ? kYearFieldNames[field] : ""; }

void PayYear::index() {
    // Goes on where the last call stopped, so only records added since then are looked at.
    for (; indexedMonths_ < months.size(); ++indexedMonths_) {
        const MonthRecord& m = months[indexedMonths_];
        if (m.bulan < 1 || m.bulan > 12) continue;
        auto& slot = byId_[m.karyawId].month[static_cast<size_t>(m.bulan)];
        // Of two records for one month the lower record number counts, whatever the order of
        // reading: 40 followed by 12 leaves 12. The slot points at the record and holds no copy,
        // so the record must stay in place while the slot is used.
        if (!slot || m.recno < slot->recno) slot = &m;
    }
    for (; indexedThrs_ < thrs.size(); ++indexedThrs_) {
        const ThrRecord& t = thrs[indexedThrs_];
        if (t.bulan < 1 || t.bulan > 12) continue;
        auto& slot = byId_[t.karyawId].thr[static_cast<size_t>(t.bulan)];
        if (!slot || t.recno < slot->recno) slot = &t;
    }
}

EmployeeYear PayYear::of(int64_t id) const {
    auto it = byId_.find(id);
    // An unknown employee gets a year with empty slots, the same as one with nothing stored.
    return it == byId_.end() ? EmployeeYear{} : it->second;
}

Money year_gross(const PayrollSettings& s, const YearRow& y) {
    Money nonTax = 0;
    // Y_TOTAL_POT is subtracted whole below, so the flagged deductions are added back: basic pay
    // of 5000 with deductions of 300, 100 of them flagged, gives 5000 - 300 + 100 = 4800.
    for (size_t i = 0; i < 3; ++i)
        if (s.nonTaxDeduction[i]) nonTax += y[static_cast<YearField>(Y_POT_01 + static_cast<int>(i))];
    // Y_BPJS_1 stays out while the settings stand at January to November 2014. The settings' month
    // is tested, not the row's, so the month rows and the year total of one build follow the same
    // rule.
    const bool withHealth = !(s.year == 2014 && s.month != 12);
    return y[Y_GAJI_POKOK] + y[Y_LEMBUR] + y[Y_TOTAL_TUNJ] + y[Y_BONUS] + y[Y_THR] - y[Y_TOTAL_POT] + y[Y_JKK] +
           y[Y_JKM] + y[Y_JPK] + (withHealth ? y[Y_BPJS_1] : 0) + nonTax;
}

bool PayRow::taxError() const {
    return std::any_of(issues.begin(), issues.end(), [](const PayIssue& i) { return i.error; });
}

// Both edges count: someone who joins on 31 March or leaves on 1 March worked in March, but the
// leaver of 1 March did not work in April.
bool worked_in(const PayrollSettings& s, const PayEmployee& e, int month) {
    if (e.tglMasuk > rows_last_of(s.year, month)) return false;
    return e.tglKeluar.empty() || !(e.tglKeluar < rows_first_of(s.year, month));
}

// Levels are compared for equality, not by height: a user of level 2 does not see an employee of
// level 1. Level 0 on either side hides nothing.
bool level_hides(int userLevel, int employeeLevel) {
    return employeeLevel > 0 && userLevel != 0 && employeeLevel != userLevel;
}

int status_for_year(const PayEmployee& e, const EmployeeYear& y) {
    // The first stored month decides, even when later months differ. If it carries status 0, the
    // employee's own status is taken and the later months are not asked.
    for (int m = 1; m <= 12; ++m) {
        if (const MonthRecord* r = y.month[static_cast<size_t>(m)]) return r->stsPajak != 0 ? r->stsPajak : e.stsPajak;
    }
    return e.stsPajak;
}

Money net_pay(const PayrollSettings& s, const PayRow& row) {
    // The flagged allowances are contained in totalTunj, so they are taken off again here.
    Money inKind = 0;
    for (size_t i = 0; i < 5; ++i)
        if (s.inKind[i]) inKind += row.tunj[i];
    const PayFigures& f = row.f;
    // A manual tax that is switched on replaces the computed one even when it is 0.
    const Money tax = row.manualOn ? row.manual : f.pph21;
    return f.gajiPokok + f.lembur + f.totalTunj - inKind + f.bonus - f.totalPot - f.jht2 - f.jp2 - f.bpjs2 - tax;
}

// The caller must have filled the year's gross, JHT_2, JP_2, THR and PPH_21_SET, which go into
// compute_pay; the remaining year figures come back into the same YearRow. It can be called again
// for a changed row, since it replaces its own results.
void compute_built(const PayrollSettings& s, PayRow& row, YearRow& year, bool fullYear) {
    PayFigures& f = row.f;
    // The slips' rule: an NPWP of zeros only is the placeholder for none.
    f.hasNpwp = slip_has_tax_number(row.npwp);
    f.resigned = has_left(s, row.tglKeluar);
    YearFigures y;
    y.gross = year[Y_GROSS];
    y.jht2 = year[Y_JHT_2];
    y.jp2 = year[Y_JP_2];
    y.thr = year[Y_THR];
    y.pph21Set = year[Y_PPH_21_SET];
    const PayOutcome o = compute_pay(s, f, y, fullYear);
    year[Y_B_JABATAN] = y.bJabatan;
    year[Y_PTKP] = y.ptkp;
    year[Y_PKP] = y.pkp;
    year[Y_PPH_21_HIT] = y.pph21Hit;
    year[Y_PPH_21] = y.pph21;
    // The row's own problems are found again with every computation; those of its
    // holiday allowance stay.
    row.issues.erase(std::remove_if(row.issues.begin(), row.issues.end(),
                                    [](const PayIssue& i) { return !i.allowance; }),
                     row.issues.end());
    if (o.terMissing) f.pph21 = 0;  // not a computed tax: the row carries the error instead
    for (PayIssue& i : describe_outcome(o, rows_trim(row.nik), rows_trim(row.nama), f.taxStatus))
        row.issues.push_back(std::move(i));
    // Comes last because it reads the tax that has just been settled in f.pph21.
    row.gajiNet = net_pay(s, row);
}

// Gives nothing for an employee hidden by level, one who joins after the active month, or one who
// left before the period asked for.
std::optional<BuiltPay> build_pay(const PayrollSettings& s, int userLevel, const PayEmployee& e,
                                  const EmployeeYear& y, PayBuildFlags flags,
                                  const std::function<Money(int64_t)>& overtime) {
    if (!flags.anyLevel && level_hides(userLevel, e.userLevel)) return std::nullopt;
    if (e.tglMasuk > rows_last_of(s.year, s.month)) return std::nullopt;
    if (!e.tglKeluar.empty()) {
        // In October, someone who left in June is kept with wholeYear, since June is not before 1
        // January; without it the row is dropped.
        const Date from = flags.wholeYear ? rows_first_of(s.year, 1) : rows_first_of(s.year, s.month);
        if (e.tglKeluar < from) return std::nullopt;
    }
    BuiltPay b;
    PayRow& r = b.row;
    r.divisiId = e.divisiId;
    r.id = e.id;
    r.nik = e.nik;
    r.npwp = e.npwp;
    r.nama = e.nama;
    r.departemen = e.departemen;
    r.jabatan = e.jabatan;
    r.tglMasuk = e.tglMasuk;
    r.tglKeluar = e.tglKeluar;
    r.stsPajak = e.stsPajak;
    PayFigures& f = r.f;
    f.stsJpk = e.stsJpk;
    // The row shows the employee's present status in stsPajak, while the tax is computed with the
    // one that status_for_year finds.
    f.taxStatus = status_for_year(e, y);
    f.tanpaPph = e.tanpaPph;
    f.masaKerja = months_of_service(s, e.tglMasuk, e.tglKeluar);
    // After the tests above this fails only for a leaver kept by wholeYear: the month's pay
    // figures stay unfilled and the amounts come from the year's totals.
    if (worked_in(s, e, s.month)) {
        f.gajiPokok = e.gajiPokok;
        f.basicAst = e.basicAst;
        f.basicJpk = e.basicJpk;
        f.basicBpj = e.basicBpj;
        f.basicJp = e.basicJp;
        f.astekJpk = e.astekJpk;
        f.discBpjs = e.discBpjs;
        if (const MonthRecord* m = y.month[static_cast<size_t>(s.month)]) {
            // In December a stored manual tax counts only with editDecember; otherwise the
            // computed tax applies.
            const bool manualAllowed = m->manual.set && (s.editDecember || s.month != 12);
            r.manualOn = manualAllowed && m->manualOn;
            r.manual = r.manualOn ? m->manual.amount : 0;
            if (!flags.withoutStoredExtras) {
                f.lembur = m->lembur;
                f.bonus = m->bonus;
            }
            r.tunj = m->tunj;
            f.pot = m->pot;
            Money t = 0, p = 0;
            for (Money v : r.tunj) t += v;
            for (Money v : f.pot) p += v;
            // With any caption set the total is the sum of the parts; without captions the stored
            // total is kept. The deductions follow the same rule.
            f.totalTunj = s.anyAllowanceCaption ? t : m->totalTunj;
            f.totalPot = s.anyDeductionCaption ? p : m->totalPot;
            r.catatan = m->catatan;
            r.gajianRec = m->recno;
            r.ubahOleh = m->ubahOleh;
            r.tglUbah = m->tglUbah;
            r.jamUbah = m->jamUbah;
        } else {
            // Nothing is stored for the month yet, so the employee's standing allowances and
            // deductions apply, and overtime comes from the caller's function, or is 0 without
            // one.
            f.lembur = overtime ? overtime(e.id) : 0;
            r.tunj = e.tunj;
            f.pot = e.pot;
            for (Money v : r.tunj) f.totalTunj += v;
            for (Money v : f.pot) f.totalPot += v;
        }
    }

    YearRow& yr = b.year;
    yr.id = e.id;
    if (s.month > 1) {
        int last = s.month - 1;
        // A leaving date in the active year ends the months read. (One in a later
        // year does not.)
        if (!e.tglKeluar.empty() && e.tglKeluar.year() == s.year && e.tglKeluar.month() < last)
            last = e.tglKeluar.month();
        // In active month 10 this reads months 1 to 9, or 1 to 6 for someone who left in June of
        // the same year.
        for (int m = 1; m <= last; ++m) {
            const MonthRecord* rec = y.month[static_cast<size_t>(m)];
            // worked_in also drops a stored month that lies before the joining date.
            if (!rec || !worked_in(s, e, m)) continue;
            const Money t = rows_withheld(rec->manualOn, rec->manual, rec->pph21);
            YearRow mr;
            mr.id = e.id;
            mr.bulan = m;
            mr[Y_GAJI_POKOK] = rec->gajiPokok;
            mr[Y_LEMBUR] = rec->lembur;
            for (int i = 0; i < 5; ++i) mr[static_cast<YearField>(Y_TUNJ_01 + i)] = rec->tunj[static_cast<size_t>(i)];
            mr[Y_TOTAL_TUNJ] = rec->totalTunj;
            mr[Y_BONUS] = rec->bonus;
            for (int i = 0; i < 3; ++i) mr[static_cast<YearField>(Y_POT_01 + i)] = rec->pot[static_cast<size_t>(i)];
            mr[Y_TOTAL_POT] = rec->totalPot;
            mr[Y_JKK] = rec->jkk;
            mr[Y_JKM] = rec->jkm;
            mr[Y_JPK] = rec->jpk;
            mr[Y_JHT_1] = rec->jht1;
            mr[Y_JHT_2] = rec->jht2;
            mr[Y_JP_1] = rec->jp1;
            mr[Y_JP_2] = rec->jp2;
            mr[Y_BPJS_1] = rec->bpjs1;
            mr[Y_BPJS_2] = rec->bpjs2;
            // Runs over a stretch of YearField, so the order of that enum matters. Gross is left
            // out because year_gross derives it from the finished sums, and THR because it comes
            // from the allowance records.
            for (int fld = Y_GAJI_POKOK; fld <= Y_BPJS_2; ++fld)
                if (fld != Y_GROSS && fld != Y_THR) yr.v[static_cast<size_t>(fld)] += mr.v[static_cast<size_t>(fld)];
            yr[Y_PPH_21_SET] += t;
            mr[Y_PPH_21_SET] = t;
            // These three serve the month's row only; the year's own values are set by
            // compute_built.
            mr[Y_B_JABATAN] = rec->bJabatan;
            mr[Y_PTKP] = rec->ptkp;
            mr[Y_PKP] = rec->pkp;
            mr[Y_GROSS] = year_gross(s, mr);
            b.months.push_back(mr);
        }
        // An allowance gets a month row of its own, so b.months can hold two rows for the same
        // month.
        for (int m = 1; m <= last; ++m) {
            const ThrRecord* rec = y.thr[static_cast<size_t>(m)];
            if (!rec) continue;
            const Money t = rows_withheld(rec->manualOn, rec->manual, rec->pph21);
            yr[Y_THR] += rec->thr;
            yr[Y_PPH_21_SET] += t;
            YearRow mr;
            mr.id = e.id;
            mr.bulan = m;
            mr[Y_THR] = rec->thr;
            mr[Y_PPH_21_SET] = t;
            b.months.push_back(mr);
        }
    }
    if (!flags.withoutActiveThr) {
        // The explicit argument ends the recursion: the allowance's tax builds a pay row
        // without the active month's allowance.
        if (std::optional<ThrRow> t = build_thr(s, userLevel, e, y, true, overtime)) {
            // The active month's allowance and its tax join the year's totals here. The active
            // month's pay does not: it reaches compute_pay through f.
            const Money a = t->thr, w = t->withheld();
            yr[Y_THR] += a;
            yr[Y_PPH_21_SET] += w;
            if (a > 0) {
                YearRow mr;
                mr.id = e.id;
                mr.bulan = s.month;
                mr[Y_THR] = a;
                mr[Y_PPH_21_SET] = w;
                mr[Y_GROSS] = year_gross(s, mr);
                b.months.push_back(mr);
            }
            f.thrNow = a;
            f.pph21Thr = w;
            // These problems carry the allowance mark from compute_thr, which is why compute_built
            // leaves them in the row.
            r.issues = t->issues;
        }
    }
    // Has to follow the last addition to the totals and precede compute_built, which reads the
    // gross.
    yr[Y_GROSS] = year_gross(s, yr);
    compute_built(s, r, yr, false);
    return b;
}

std::optional<ThrRow> build_thr(const PayrollSettings& s, int userLevel, const PayEmployee& e, const EmployeeYear& y,
                                bool anyLevel, const std::function<Money(int64_t)>& overtime) {
    if (!anyLevel && level_hides(userLevel, e.userLevel)) return std::nullopt;
    // The clamp keeps the index within the slots for months 1 to 12.
    const ThrRecord* rec = y.thr[static_cast<size_t>(std::clamp(s.month, 1, 12))];
    if (!rec) return std::nullopt;
    ThrRow t;
    t.divisiId = e.divisiId;
    t.id = e.id;
    t.nik = e.nik;
    t.npwp = e.npwp;
    t.nama = e.nama;
    t.departemen = e.departemen;
    t.jabatan = e.jabatan;
    t.tglMasuk = e.tglMasuk;
    t.tglKeluar = e.tglKeluar;
    t.masaKerja = months_of_service(s, e.tglMasuk, e.tglKeluar);
    t.stsJpk = e.stsJpk;
    t.stsPajak = e.stsPajak;
    t.tanpaPph = e.tanpaPph;
    t.manualOn = rec->manual.set && rec->manualOn;
    t.manual = t.manualOn ? rec->manual.amount : 0;
    t.thr = rec->thr;
    t.gajThrRec = rec->recno;
    t.ubahOleh = rec->ubahOleh;
    t.tglUbah = rec->tglUbah;
    t.jamUbah = rec->jamUbah;
    compute_thr(s, t, e, y, overtime);
    return t;
}

void compute_thr(const PayrollSettings& s, ThrRow& row, const PayEmployee& e, const EmployeeYear& y,
                 const std::function<Money(int64_t)>& overtime) {
    row.issues.clear();
    row.bJabatan = row.pkp = row.pph21 = 0;
    // An employee without tax ends here with zero tax and no problems; the lines above have
    // cleared what an earlier computation left.
    if (row.tanpaPph) return;
    PayBuildFlags flags;
    flags.withoutActiveThr = true;
    flags.withoutStoredExtras = s.thrLeavesOutOvertime;
    // Without this a level could hide the employee, and the tax would be worked out as if there
    // were no pay.
    flags.anyLevel = true;
    std::optional<BuiltPay> pay = build_pay(s, 0, e, y, flags, overtime);
    PayFigures f;
    YearFigures yf;
    if (pay) {
        f = pay->row.f;
        yf.gross = pay->year[Y_GROSS];
        yf.jht2 = pay->year[Y_JHT_2];
        yf.jp2 = pay->year[Y_JP_2];
        // Holds the allowances of earlier months only; the active one goes to thr_tax as row.thr
        // and would otherwise count twice.
        yf.thr = pay->year[Y_THR];
        yf.pph21Set = pay->year[Y_PPH_21_SET];
    } else {
        // The employee does not count in the active month: a pay row of zeros.
        f.taxStatus = status_for_year(e, y);
        f.hasNpwp = slip_has_tax_number(e.npwp);
    }
    f.resigned = has_left(s, e.tglKeluar);
    const ThrTax t = thr_tax(s, f, yf, row.thr);
    row.bJabatan = t.bJabatan;
    row.pkp = t.pkp;
    row.pph21 = t.pph21;
    for (PayIssue& i : describe_outcome(t.outcome, rows_trim(row.nik), rows_trim(row.nama), f.taxStatus)) {
        // The mark lets these problems survive in a pay row when compute_built clears that row's
        // own.
        i.allowance = true;
        i.english = "Holiday allowance: " + i.english;
        i.indonesian = "THR: " + i.indonesian;
        row.issues.push_back(std::move(i));
    }
}

// ---- in memory

void MemoryPayrollData::readYear(const std::vector<int64_t>& ids, PayYear& into) {
    ++reads;
    // An empty list of ids stands for every employee, here and in the marking below.
    std::unordered_set<int64_t> wanted(ids.begin(), ids.end());
    for (const MonthRecord& m : monthRecords)
        if (wanted.empty() || wanted.count(m.karyawId)) into.months.push_back(m);
    for (const ThrRecord& t : thrRecords)
        if (wanted.empty() || wanted.count(t.karyawId)) into.thrs.push_back(t);
    // Ids without any record are marked too, so an empty year also counts as read.
    for (int64_t id : ids) into.markLoaded(id);
    if (ids.empty()) into.markAll();
    // Comes after the records are added, so that they get their slots.
    into.index();
}

Money MemoryPayrollData::overtime(int64_t id) {
    auto it = overtimes.find(id);
    return it == overtimes.end() ? 0 : it->second;
}

std::optional<PayEmployee> MemoryPayrollData::employeeAt(uint32_t recno) {
    for (const PayEmployee& e : employees)
        if (e.recno == recno) return e;
    return std::nullopt;
}

std::optional<PayEmployee> MemoryPayrollData::employeeById(int64_t id) {
    for (const PayEmployee& e : employees)
        if (e.id == id) return e;
    return std::nullopt;
}

// Returns the number of the allowance record for the settings' month and adds one if there is
// none; a second call finds the first one's record. A PayYear read earlier does not hold the new
// record.
uint32_t MemoryPayrollData::ensureThrRecord(int64_t id, PayIssue&) {
    for (const ThrRecord& t : thrRecords)
        if (t.karyawId == id && t.bulan == config.month) return t.recno;
    ThrRecord t;
    t.recno = static_cast<uint32_t>(thrRecords.size() + 1);
    t.karyawId = id;
    t.bulan = config.month;
    thrRecords.push_back(t);
    return t.recno;
}

}  // namespace payroll
