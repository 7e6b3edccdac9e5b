/*
 * Turns withholding slips and payroll figures into flat report tables. A slip set is created by
 * its PRE step and filled with one row per EX call, which attaches to the table left open; the
 * one-call forms chain both steps and close the set for a single slip. The monthly returns find
 * the slip sets by alias among the open work areas, so a slip set must be filled and still open
 * when its return is written, or the slip part of the return stays at zero. Amounts are added as
 * whole 64-bit numbers and written, in figures and in words, once the adding is done.
 */
#include "payroll/repdb_tax.h"

#include "db/access/workareas.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/dbkontro.h"
#include "payroll/pph21_rules.h"
#include "payroll/repdb_gajian.h"
#include "payroll/slip_tax.h"
#include "payroll/slip_totals.h"
#include "platform/grid/arrayserver.h"
#include "platform/grid/gridserver.h"
#include "platform/runtime/text_case.h"
#include "reports/repdb_common.h"
#include "util/words.h"

namespace payroll {

namespace {

// Pads to two digits, as the numbered field names need: 7 gives "07" and 12 gives "12".
std::string rt_nn(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Indonesian words with "rupiah", whatever the user's language.
std::string rt_words(int64_t amount) { return VOTERBILANGWHOLE(amount, 1, "rupiah"); }

// The current record of a slip: a grid server's or the slip table's work area.
struct RtSlip {
    // The grid server wins when it is set. With both pointers null each position is 0, and the
    // readers below return zero, empty or false.
    grid::GridServer* g = nullptr;
    WorkArea* a = nullptr;
    int pos(const std::string& name) const { return g ? g->FIELDPOS(name) : (a ? a->fieldPos(name) : 0); }
    bool has(const std::string& name) const { return pos(name) > 0; }
    rt::Decimal n(const std::string& name) const {
        const int p = pos(name);
        if (p <= 0) return rt::Decimal(0);
        return g ? grid::num(g->FIELDGET(p)) : a->getDecimal(p);
    }
    // Integer division drops the fraction towards zero: 1500.75 becomes 1500.
    int64_t whole(const std::string& name) const { return n(name).units() / rt::Decimal::kScale; }
    // A rate with two decimals in hundredths of a percent.
    int64_t rate(const std::string& name) const { return n(name).units() / (rt::Decimal::kScale / 100); }
    std::string c(const std::string& name) const {
        const int p = pos(name);
        if (p <= 0) return {};
        return g ? grid::str(g->FIELDGET(p)) : a->getString(p);
    }
    Date d(const std::string& name) const {
        const int p = pos(name);
        if (p <= 0) return {};
        return g ? grid::date(g->FIELDGET(p)) : a->getDate(p);
    }
    bool l(const std::string& name) const {
        const int p = pos(name);
        if (p <= 0) return false;
        return g ? grid::logic(g->FIELDGET(p)) : a->getLogical(p);
    }
};

RtSlip rt_slip(grid::GridServer* source, const char* alias) {
    RtSlip s;
    s.g = source;
    // The result is null when no area is open under the alias; the EX steps test for that before
    // they append a row.
    if (!source) s.a = WorkAreas::global().find(alias);
    return s;
}

// Copies a field of the slip into the data set by its type there.
bool rt_copy(REPDBTABLE& out, const RtSlip& src, const std::string& name) {
    WorkArea* o = out.AREA();
    const int p = o ? o->fieldPos(name) : 0;
    // A field that either side lacks is skipped and counts as success, so the slip table and the
    // set may differ in their columns.
    if (p <= 0 || !src.has(name)) return true;
    switch (o->field(p).type) {
    // Only a number can report a failure, through the result of PUTN; the other types count as
    // done.
    case 'N': return out.PUTN(name, src.n(name));
    case 'D': out.PUTD(name, src.d(name)); return true;
    case 'L': out.PUTL(name, src.l(name)); return true;
    default: out.PUTC(name, src.c(name)); return true;
    }
}

// The three table definitions are each built on first use and then shared by later calls.
const INITDB_POTP21& rt_def21() {
    static const INITDB_POTP21 d;
    return d;
}
const INITDB_POTP23& rt_def23() {
    static const INITDB_POTP23 d;
    return d;
}
const INITDB_POTP04& rt_def04() {
    static const INITDB_POTP04 d;
    return d;
}

// Both bounds are included: "PAJAK_" from 1 to 3 gives PAJAK_01, PAJAK_02 and PAJAK_03.
std::vector<std::string> rt_series(const char* prefix, int from, int to) {
    std::vector<std::string> v;
    for (int i = from; i <= to; ++i) v.push_back(prefix + rt_nn(i));
    return v;
}

void rt_append(std::vector<std::string>& a, const std::vector<std::string>& b) { a.insert(a.end(), b.begin(), b.end()); }

// The slip set's fields copied from the slip table, then PAJAK_nn shaped as HASIL_nn,
// KONTRO and TERBILANG.
TABLESTRUCTARRAY rt_slip_structure(const char* alias, const INITDBTABLE& def, const std::vector<std::string>& names,
                                   int kinds) {
    TABLESTRUCTARRAY s = REPDB_FIELDS(alias, def, names);
    // The tax columns are not taken from the slip table, because the EX step computes them;
    // borrowing the definition of HASIL_nn gives each the width of its income.
    for (int i = 1; i <= kinds; ++i)
        if (auto f = REPDB_FIELD(alias, def, "HASIL_" + rt_nn(i), "PAJAK_" + rt_nn(i))) s.push_back(*f);
    s.push_back({"KONTRO", "N", 1, 0});
    s.push_back({"TERBILANG", "C", 500, 0});
    return s;
}

bool rt_pre(REPDBOWNER& owner, const std::string& folder, const char* base, const TABLESTRUCTARRAY& structure) {
    if (!owner.LCONTINUEPROCESS()) return false;
    REPDBTABLE out(owner, folder, base);
    if (!out.CREATE(structure) || !out.OPEN()) return false;
    // The table has to outlast this local object, since the EX step attaches to it later. A failed
    // create or open returns before this point.
    out.KEEPOPEN();
    return true;
}

// Sums of a one-row return, kept exact, written at the end.
struct RtSums {
    // The keys are the field names of the return row. The index operator creates a missing entry
    // at 0, so a sum can be added to at once, and a key set to 0 is written even when nothing is
    // added.
    std::map<std::string, int64_t> v;
    int64_t& operator[](const std::string& k) { return v[k]; }
    bool write(REPDBTABLE& out) {
        bool ok = true;
        // PUTN stands before ok so that the remaining sums are still written after one has failed;
        // with the operands swapped, the first failure would stop the rest.
        for (const auto& [k, n] : v) ok = out.PUTN(k, n) && ok;
        return ok;
    }
};

bool rt_finish(REPDBOWNER& owner, REPDBTABLE& out, bool ok) {
    // CLOSE comes first in the expression so that the table is closed even when an earlier step
    // failed. A cancelled run then returns FALSE although its row may be complete.
    ok = out.CLOSE() && ok;
    return ok && owner.LCONTINUEPROCESS();
}

}  // namespace

int64_t slip_surcharge_pph21() {
    // Without a settings object the surcharge is 0. The settings are read anew at each call, so a
    // changed percentage applies from the next slip.
    const DBKONTRO* k = dbkontro_current();
    return k ? slip_hundredths(k->FPPH21NONNPWP) : 0;
}

int64_t slip_surcharge_pph23() {
    const DBKONTRO* k = dbkontro_current();
    return k ? slip_hundredths(k->FPPH23NONNPWP) : 0;
}

// ---- PPh 21

TABLESTRUCTARRAY repdb_potp21_structure() {
    // These seven fields, 36 amounts and rates and CATATAN make 44 names; rt_slip_structure adds
    // twelve PAJAK columns, KONTRO and TERBILANG, 58 in all when each definition is found.
    std::vector<std::string> names = {"NO", "DIVISI_ID", "TANGGAL", "NOKTP", "NPWP", "NAMA", "ALAMAT"};
    rt_append(names, rt_series("BRUTO_", 1, 12));
    rt_append(names, rt_series("HASIL_", 1, 12));
    rt_append(names, rt_series("TARIF_", 1, 12));
    names.push_back("CATATAN");
    return rt_slip_structure("G_POTP21", rt_def21(), names, 12);
}

TABLESTRUCTARRAY repdb_pphp21_structure() {
    // The A columns take the employees' figures and the columns 01 to 12 the slips' figures by
    // income kind. REPDB_PPHP21 adds nothing to the B columns.
    TABLESTRUCTARRAY s = {{"KONTRO", "N", 1, 0}, {"PPH_SETOR", "N", 14, 0}, {"BUKTI_POT", "N", 6, 0},
                          {"UBAH_KARY", "L", 1, 0}, {"JMLORG_A", "N", 6, 0}, {"JMLORG_B", "N", 6, 0}};
    for (const std::string& f : rt_series("JMLORG_", 1, 12)) s.push_back({f, "N", 6, 0});
    s.push_back({"HASIL_A", "N", 14, 0});
    s.push_back({"HASIL_B", "N", 14, 0});
    for (const std::string& f : rt_series("HASIL_", 1, 12)) s.push_back({f, "N", 14, 0});
    s.push_back({"PAJAK_A", "N", 14, 0});
    s.push_back({"PAJAK_B", "N", 14, 0});
    for (const std::string& f : rt_series("PAJAK_", 1, 12)) s.push_back({f, "N", 14, 0});
    s.push_back({"TERBILANG", "C", 500, 0});
    return s;
}

bool REPDB_POTP21PRE(REPDBOWNER& owner, const std::string& folder) {
    return rt_pre(owner, folder, "GLPOTP21", repdb_potp21_structure());
}

bool REPDB_POTP21EX(REPDBOWNER& owner, grid::GridServer* source) {
    // No folder is needed here, because ATTACH takes up the set that the PRE step left open.
    REPDBTABLE out(owner, "", "GLPOTP21");
    const RtSlip src = rt_slip(source, "G_POTP21");
    // Both the set and a slip source must be there. The test stands before APPEND so that a
    // failure leaves no empty row behind.
    if (!out.ATTACH() || (!src.g && !src.a)) return false;
    out.SOURCE("G_POTP21 " + rt::alltrim(src.c("NO")));
    bool ok = out.APPEND();
    // Zeroing has to come before the copies, which it would otherwise wipe out. A number that
    // rt_copy skips keeps this zero.
    repdb_zero_numbers(out);
    for (const char* f : {"NO", "DIVISI_ID", "TANGGAL", "NOKTP", "NPWP", "NAMA", "ALAMAT"})
        ok = ok && rt_copy(out, src, f);
    for (const char* p : {"BRUTO_", "HASIL_", "TARIF_"})
        for (const std::string& f : rt_series(p, 1, 12)) ok = ok && rt_copy(out, src, f);
    ok = ok && rt_copy(out, src, "CATATAN");
    // The identity-card number alone is no tax number: whether it was activated as one
    // is not known here. The slip list, the grid and this set agree (slip_totals.h).
    const bool taxNumber = slip_has_tax_number(src.c("NPWP"));
    const int64_t extra = slip_surcharge_pph21();
    int64_t total = 0;
    for (int i = 1; i <= 12; ++i) {
        // The base goes in as a whole amount and the rate in hundredths of a percent, so 1000000
        // at 5.00 percent is passed as 1000000 and 500. The kind number i goes along with them.
        const int64_t tax = slip_row_tax_of(21, i, src.whole("HASIL_" + rt_nn(i)), src.rate("TARIF_" + rt_nn(i)),
                                            taxNumber, false, extra);
        // The total adds the same twelve values that are stored, so the words agree with the
        // columns.
        total += tax;
        ok = ok && out.PUTN("PAJAK_" + rt_nn(i), tax);
    }
    out.PUTC("TERBILANG", rt_words(total));
    // The row is flushed while the set stays open for the next slip or for the return.
    out.FLUSH();
    return ok && owner.LCONTINUEPROCESS();
}

bool REPDB_POTP21(REPDBOWNER& owner, const std::string& folder, grid::GridServer* source) {
    if (!REPDB_POTP21PRE(owner, folder)) return false;
    const bool ok = REPDB_POTP21EX(owner, source);
    // The EX step leaves the set open, so a second object attaches to it here and closes it, also
    // when the row failed.
    REPDBTABLE out(owner, folder, "GLPOTP21");
    out.ATTACH();
    return rt_finish(owner, out, ok);
}

bool REPDB_PPHP21(REPDBOWNER& owner, const std::string& folder, const PayrollSettings& s, const BARRAYSERVER& pay,
                  const BARRAYSERVER& year, bool employeesChanged) {
    if (!owner.LCONTINUEPROCESS()) return false;
    REPDBTABLE out(owner, folder, "GLPPHP21");
    if (!out.MAKE(repdb_pphp21_structure(), {})) return false;
    bool ok = out.APPEND();
    repdb_zero_numbers(out);
    out.PUTL("UBAH_KARY", employeesChanged);
    RtSums sum;
    // These sums are set to 0 first so that they are written even when the pay server has no rows.
    for (const char* f : {"JMLORG_A", "HASIL_A", "PAJAK_A", "PPH_SETOR", "BUKTI_POT"}) sum[f] = 0;
    const Date bom = Date::fromYmd(s.year, s.month, 1);
    const Date eom = Date::fromYmd(s.year, s.month, Date::daysInMonth(s.year, s.month));
    // December before 2014 is settled over the whole year: the employees' figures then come mainly
    // from the year-to-date server instead of the month's pay alone.
    const bool oldDecember = s.month == 12 && s.year < 2014;
    // Reads a whole amount from a server row, counted from 1; a column the server lacks gives 0.
    auto n = [](const BARRAYSERVER& a, uint32_t r, const char* f) {
        const int p = a.FIELDPOS(f);
        return p > 0 ? a.num_at(r, p).units() / rt::Decimal::kScale : int64_t{0};
    };
    // One index serves both servers, so they must list the same employees in the same order.
    for (uint32_t i = 1; i <= pay.LASTREC(); ++i) {
        const Date masuk = grid::date(pay.value_at(i, pay.FIELDPOS("TGL_MASUK")));
        const Date keluar = grid::date(pay.value_at(i, pay.FIELDPOS("TGL_KELUAR")));
        if (oldDecember) {
            // No dates are tested in this branch: each row of the pay server counts, also an
            // employee who left during the year.
            sum["JMLORG_A"] += 1;
            // The month is added to the year-to-date figure: a GROSS of 5000000 in pay and
            // 55000000 in year gives 60000000.
            sum["HASIL_A"] += n(pay, i, "GROSS") + n(year, i, "GROSS");
            sum["PAJAK_A"] += n(year, i, "PPH_21_HIT");
            sum["PPH_SETOR"] += n(year, i, "PPH_21_SET");
        } else if (masuk <= eom && (keluar.empty() || keluar >= bom)) {
            // Counts whoever was employed on at least one day of the month: joined by its last day
            // and not gone before its first. For June, leaving on 1 June still counts, leaving on
            // 31 May does not.
            sum["JMLORG_A"] += 1;
            sum["HASIL_A"] += n(pay, i, "GROSS") + n(pay, i, "THR_NOW");
            const bool manual = grid::logic(pay.value_at(i, pay.FIELDPOS("PPH_21_M2")));
            // A manual tax replaces the computed one, and the PPH_21_THR part is added in both
            // cases. With PPH_21 100000, PPH_21_MAN 80000 and PPH_21_THR 20000 the sum grows by
            // 100000 when manual is set, else by 120000.
            sum["PAJAK_A"] += (manual ? n(pay, i, "PPH_21_MAN") : n(pay, i, "PPH_21")) + n(pay, i, "PPH_21_THR");
        } else if (masuk <= eom && s.month == 12 && !keluar.empty() && keluar < bom && n(pay, i, "PPH_21") != 0) {
            // In December from 2014 on, an employee who left before the month still counts when
            // his row carries a tax. The amount may be negative, as the test is only for not zero,
            // and no gross is added for him.
            sum["JMLORG_A"] += 1;
            sum["PAJAK_A"] += n(pay, i, "PPH_21");
        }
    }
    // All twelve kinds start at 0 so that their columns are written when the slip set is closed or
    // empty.
    for (int k = 1; k <= 12; ++k) {
        sum["JMLORG_" + rt_nn(k)] = 0;
        sum["HASIL_" + rt_nn(k)] = 0;
        sum["PAJAK_" + rt_nn(k)] = 0;
    }
    // The report set is read rather than the slip table, because PAJAK_nn as computed by the EX
    // step is found there.
    if (WorkArea* slips = WorkAreas::global().find("GLPOTP21")) {
        const RtSlip r{nullptr, slips};
        for (slips->goTop(); !slips->eof(); slips->skip(1)) {
            // A row without a slip number is left out of the counts and the sums.
            if (rt::alltrim(r.c("NO")).empty()) continue;
            const Date tgl = r.d("TANGGAL");
            int64_t slipTax = 0;
            for (int k = 1; k <= 12; ++k) slipTax += r.whole("PAJAK_" + rt_nn(k));
            // Slips dated before that December count as tax already paid. Their tax also enters
            // PAJAK_nn below, so the two cancel out in the amount due: a November slip of 50000
            // adds 50000 to both sides.
            if (oldDecember && tgl < bom) sum["PPH_SETOR"] += slipTax;
            // Only slips dated within the month are counted here, while the sums below take each
            // numbered slip of the set.
            if (tgl >= bom && tgl <= eom) sum["BUKTI_POT"] += 1;
            for (int k = 1; k <= 12; ++k) {
                const std::string nn = rt_nn(k);
                if (r.whole("HASIL_" + nn) > 0) sum["JMLORG_" + nn] += 1;
                // From 2014 on the income column shows the gross BRUTO_nn, but the head count
                // above still depends on HASIL_nn being over zero.
                sum["HASIL_" + nn] += s.year >= 2014 ? r.whole("BRUTO_" + nn) : r.whole("HASIL_" + nn);
                sum["PAJAK_" + nn] += r.whole("PAJAK_" + nn);
            }
        }
    }
    // The amount due is the employees' tax less what was paid, plus the tax of the slips: 900000 -
    // 600000 + 50000 gives 350000. It goes into the row in words only.
    int64_t due = sum["PAJAK_A"] - sum["PPH_SETOR"];
    for (int k = 1; k <= 12; ++k) due += sum["PAJAK_" + rt_nn(k)];
    out.SOURCE("GLPPHP21");
    ok = ok && sum.write(out);
    out.PUTC("TERBILANG", rt_words(due));
    return rt_finish(owner, out, ok);
}

// ---- PPh 23

TABLESTRUCTARRAY repdb_potp23_structure() {
    // NON_PLUS is listed among the slip's fields to get its column, but the EX step stores the
    // outcome of its own test there.
    std::vector<std::string> names = {"NO", "DIVISI_ID", "TANGGAL", "NPWP", "NAMA", "ALAMAT"};
    rt_append(names, rt_series("HASIL_", 1, 12));
    rt_append(names, rt_series("TARIF_", 1, 12));
    names.push_back("NON_PLUS");
    names.push_back("CATATAN");
    return rt_slip_structure("G_POTP23", rt_def23(), names, 12);
}

TABLESTRUCTARRAY repdb_pphp23_structure() {
    TABLESTRUCTARRAY s = {{"KONTRO", "N", 1, 0},
                          {"BUKTI_A23", "N", 6, 0},
                          {"BUKTI_B26", "N", 6, 0},
                          {"TERBILANG", "C", 500, 0}};
    for (const char* g : {"A", "B"}) {
        // The group letter stands before the number, as in HASIL_A07; REPDB_PPHP23 has to build
        // the same names.
        for (int k = 1; k <= 12; ++k) s.push_back({std::string("JMLORG_") + g + rt_nn(k), "N", 6, 0});
        for (int k = 1; k <= 12; ++k) s.push_back({std::string("HASIL_") + g + rt_nn(k), "N", 14, 0});
        for (int k = 1; k <= 12; ++k) s.push_back({std::string("PAJAK_") + g + rt_nn(k), "N", 14, 0});
        // The conversion to std::string makes this a comparison of text; two bare pointers would
        // compare addresses.
        s.push_back({std::string(g) == "A" ? "TERB_A23" : "TERB_B26", "C", 500, 0});
    }
    return s;
}

bool REPDB_POTP23PRE(REPDBOWNER& owner, const std::string& folder) {
    return rt_pre(owner, folder, "GLPOTP23", repdb_potp23_structure());
}

bool REPDB_POTP23EX(REPDBOWNER& owner, grid::GridServer* source) {
    REPDBTABLE out(owner, "", "GLPOTP23");
    const RtSlip src = rt_slip(source, "G_POTP23");
    if (!out.ATTACH() || (!src.g && !src.a)) return false;
    out.SOURCE("G_POTP23 " + rt::alltrim(src.c("NO")));
    bool ok = out.APPEND();
    repdb_zero_numbers(out);
    for (const char* f : {"NO", "DIVISI_ID", "TANGGAL", "NPWP", "NAMA", "ALAMAT"}) ok = ok && rt_copy(out, src, f);
    for (const char* p : {"HASIL_", "TARIF_"})
        for (const std::string& f : rt_series(p, 1, 12)) ok = ok && rt_copy(out, src, f);
    const bool taxNumber = slip_has_tax_number(src.c("NPWP"));
    // The waiver counts only for a payee without a tax number. A slip that has both NON_PLUS and a
    // tax number is treated as not waived.
    const bool waived = !taxNumber && src.l("NON_PLUS");
    const int64_t extra = slip_surcharge_pph23();
    int64_t total = 0;
    for (int i = 1; i <= 12; ++i) {
        const int64_t tax =
            slip_tax(src.whole("HASIL_" + rt_nn(i)), src.rate("TARIF_" + rt_nn(i)), taxNumber, extra, waived);
        total += tax;
        ok = ok && out.PUTN("PAJAK_" + rt_nn(i), tax);
    }
    // Stores the waiver as it was applied, which can differ from the slip's own NON_PLUS.
    out.PUTL("NON_PLUS", waived);
    ok = ok && rt_copy(out, src, "CATATAN");
    out.PUTC("TERBILANG", rt_words(total));
    out.FLUSH();
    return ok && owner.LCONTINUEPROCESS();
}

bool REPDB_POTP23(REPDBOWNER& owner, const std::string& folder, grid::GridServer* source) {
    if (!REPDB_POTP23PRE(owner, folder)) return false;
    const bool ok = REPDB_POTP23EX(owner, source);
    REPDBTABLE out(owner, folder, "GLPOTP23");
    out.ATTACH();
    return rt_finish(owner, out, ok);
}

bool REPDB_PPHP23(REPDBOWNER& owner, const std::string& folder) {
    if (!owner.LCONTINUEPROCESS()) return false;
    REPDBTABLE out(owner, folder, "GLPPHP23");
    if (!out.MAKE(repdb_pphp23_structure(), {})) return false;
    bool ok = out.APPEND();
    repdb_zero_numbers(out);
    RtSums sum;
    // Only the A sums are kept here; the B columns get no figures from the slips.
    sum["BUKTI_A23"] = 0;
    for (int k = 1; k <= 12; ++k) {
        sum["JMLORG_A" + rt_nn(k)] = 0;
        sum["HASIL_A" + rt_nn(k)] = 0;
        sum["PAJAK_A" + rt_nn(k)] = 0;
    }
    int64_t tax = 0;
    if (WorkArea* slips = WorkAreas::global().find("GLPOTP23")) {
        const RtSlip r{nullptr, slips};
        for (slips->goTop(); !slips->eof(); slips->skip(1)) {
            if (rt::alltrim(r.c("NO")).empty()) continue;
            // Each numbered slip counts whatever its date, so the month is decided by which slips
            // were put into the set.
            sum["BUKTI_A23"] += 1;
            for (int k = 1; k <= 12; ++k) {
                const std::string nn = rt_nn(k);
                const int64_t h = r.whole("HASIL_" + nn);
                // A slip counts once for each kind with income: one with HASIL_01 and HASIL_04
                // filled adds 1 to both counts but only 1 to BUKTI_A23.
                if (h > 0) sum["JMLORG_A" + nn] += 1;
                sum["HASIL_A" + nn] += h;
                sum["PAJAK_A" + nn] += r.whole("PAJAK_" + nn);
                tax += r.whole("PAJAK_" + nn);
            }
        }
    }
    out.SOURCE("GLPPHP23");
    ok = ok && sum.write(out);
    // Both words fields take the same total, since tax is summed for the A kinds alone.
    out.PUTC("TERB_A23", rt_words(tax));
    out.PUTC("TERBILANG", rt_words(tax));
    return rt_finish(owner, out, ok);
}

// ---- final tax

TABLESTRUCTARRAY repdb_potp04_structure() {
    std::vector<std::string> names = {"NO", "DIVISI_ID", "TANGGAL", "NPWP", "NAMA", "ALAMAT"};
    // The final-tax slip holds its own PAJAK_nn, so all 23 are copied with the other fields and
    // none is borrowed from HASIL_nn.
    for (const char* p : {"HASIL_", "TARIF_", "PAJAK_"}) rt_append(names, rt_series(p, 1, 23));
    names.push_back("CATATAN");
    // Ten detail lines of five fields each, numbered 01 to 10.
    for (const char* p : {"SUB_TXT_", "SUB_TGL_", "SUB_VAL_", "SUB_HSL_", "SUB_TRF_"}) rt_append(names, rt_series(p, 1, 10));
    TABLESTRUCTARRAY s = REPDB_FIELDS("G_POTP04", rt_def04(), names);
    s.push_back({"KONTRO", "N", 1, 0});
    s.push_back({"TERBILANG", "C", 500, 0});
    return s;
}

namespace {

// The words fields of the final-tax return and the income rows each sums.
struct RtBilang {
    const char* field;
    // Kind numbers from 1 to 23; REPDB_PPHP04 uses them directly as indexes into its tax sums, so
    // a number beyond that would read outside the array.
    std::vector<int> rows;
};
const std::vector<RtBilang>& rt_bilang() {
    // Kinds 1 to 20 each belong to exactly one field. Kinds 21 to 23 have no words field of their
    // own and appear only in TERBILANG.
    static const std::vector<RtBilang> b = {
        {"BILANG_401", {7}},         {"BILANG_402", {17}}, {"BILANG_403", {9, 10}},
        {"BILANG_404", {1, 2, 3, 4}}, {"BILANG_405", {8}},  {"BILANG_406", {6}},
        {"BILANG_407", {5}},         {"BILANG_409", {11, 12, 13, 14, 15, 16}},
        {"BILANG_417", {18}},        {"BILANG_418", {19}}, {"BILANG_419", {20}}};
    return b;
}

}  // namespace

TABLESTRUCTARRAY repdb_pphp04_structure() {
    TABLESTRUCTARRAY s = {{"KONTRO", "N", 1, 0}, {"BUKTI_4", "N", 6, 0}, {"TERBILANG", "C", 500, 0}};
    for (const std::string& f : rt_series("JMLORG_", 1, 23)) s.push_back({f, "N", 6, 0});
    for (const std::string& f : rt_series("HASIL_", 1, 23)) s.push_back({f, "N", 14, 0});
    for (const std::string& f : rt_series("PAJAK_", 1, 23)) s.push_back({f, "N", 14, 0});
    // The columns come from the same list that REPDB_PPHP04 fills them from, so a new entry there
    // needs no change here.
    for (const RtBilang& b : rt_bilang()) s.push_back({b.field, "C", 500, 0});
    return s;
}

bool REPDB_POTP04PRE(REPDBOWNER& owner, const std::string& folder) {
    return rt_pre(owner, folder, "GLPOTP04", repdb_potp04_structure());
}

bool REPDB_POTP04EX(REPDBOWNER& owner, grid::GridServer* source) {
    REPDBTABLE out(owner, "", "GLPOTP04");
    const RtSlip src = rt_slip(source, "G_POTP04");
    if (!out.ATTACH() || (!src.g && !src.a)) return false;
    out.SOURCE("G_POTP04 " + rt::alltrim(src.c("NO")));
    bool ok = out.APPEND();
    repdb_zero_numbers(out);
    for (const char* f : {"NO", "DIVISI_ID", "TANGGAL", "NPWP", "NAMA", "ALAMAT", "CATATAN"})
        ok = ok && rt_copy(out, src, f);
    // The detail lines come with a slip list's server only (the single slip's print).
    if (source)
        for (const char* p : {"SUB_TXT_", "SUB_TGL_", "SUB_VAL_", "SUB_HSL_", "SUB_TRF_"})
            for (const std::string& f : rt_series(p, 1, 10)) ok = ok && rt_copy(out, src, f);
    int64_t total = 0;
    for (const char* p : {"HASIL_", "TARIF_", "PAJAK_"})
        for (const std::string& f : rt_series(p, 1, 23)) ok = ok && rt_copy(out, src, f);
    // The tax is added up from the slip as stored, without computing it again; a PAJAK_nn the
    // source lacks adds 0.
    for (const std::string& f : rt_series("PAJAK_", 1, 23)) total += src.whole(f);
    out.PUTC("TERBILANG", rt_words(total));
    out.FLUSH();
    return ok && owner.LCONTINUEPROCESS();
}

bool REPDB_POTP04(REPDBOWNER& owner, const std::string& folder, grid::GridServer* source) {
    if (!REPDB_POTP04PRE(owner, folder)) return false;
    const bool ok = REPDB_POTP04EX(owner, source);
    REPDBTABLE out(owner, folder, "GLPOTP04");
    out.ATTACH();
    return rt_finish(owner, out, ok);
}

bool REPDB_PPHP04(REPDBOWNER& owner, const std::string& folder) {
    if (!owner.LCONTINUEPROCESS()) return false;
    REPDBTABLE out(owner, folder, "GLPPHP04");
    if (!out.MAKE(repdb_pphp04_structure(), {})) return false;
    bool ok = out.APPEND();
    repdb_zero_numbers(out);
    // With 24 places the kind number 1 to 23 serves as the index, and place 0 stays unused. The
    // braces start all sums at zero, which is what the row shows when the slip set is not open.
    std::array<int64_t, 24> count{}, hasil{}, pajak{};
    int64_t slips = 0;
    if (WorkArea* area = WorkAreas::global().find("GLPOTP04")) {
        const RtSlip r{nullptr, area};
        for (area->goTop(); !area->eof(); area->skip(1)) {
            if (rt::alltrim(r.c("NO")).empty()) continue;
            ++slips;
            for (size_t k = 1; k <= 23; ++k) {
                const int64_t h = r.whole("HASIL_" + rt_nn(static_cast<int>(k)));
                if (h > 0) ++count[k];
                hasil[k] += h;
                pajak[k] += r.whole("PAJAK_" + rt_nn(static_cast<int>(k)));
            }
        }
    }
    out.SOURCE("GLPPHP04");
    ok = ok && out.PUTN("BUKTI_4", slips);
    int64_t total = 0;
    for (size_t k = 1; k <= 23; ++k) {
        const std::string nn = rt_nn(static_cast<int>(k));
        // After a failed write the later numbers are skipped, but the total below still adds each
        // kind.
        ok = ok && out.PUTN("JMLORG_" + nn, count[k]) && out.PUTN("HASIL_" + nn, hasil[k]) &&
             out.PUTN("PAJAK_" + nn, pajak[k]);
        total += pajak[k];
    }
    out.PUTC("TERBILANG", rt_words(total));
    for (const RtBilang& b : rt_bilang()) {
        // Adds the kinds of one field: with 100000, 50000, 0 and 25000 in kinds 1 to 4, BILANG_404
        // spells out 175000.
        int64_t v = 0;
        for (int k : b.rows) v += pajak[static_cast<size_t>(k)];
        out.PUTC(b.field, rt_words(v));
    }
    return rt_finish(owner, out, ok);
}

// ---- payment forms

TABLESTRUCTARRAY repdb_ssp_structure(const std::string& amountField) {
    // The caller names the amount column, so the payment forms can share one layout.
    return {{"KONTRO", "N", 1, 0}, {amountField, "N", 14, 0}, {"TERBILANG", "C", 500, 0}};
}

namespace {

bool rt_ssp(REPDBOWNER& owner, const std::string& folder, const char* base, const char* field, int64_t amount) {
    if (!owner.LCONTINUEPROCESS()) return false;
    REPDBTABLE out(owner, folder, base);
    // The structure and PUTN below get the same field name; a different one would leave the amount
    // without a column.
    if (!out.MAKE(repdb_ssp_structure(field), {})) return false;
    out.SOURCE(base);
    bool ok = out.APPEND() && out.PUTN(field, amount);
    out.PUTC("TERBILANG", rt_words(amount));
    return rt_finish(owner, out, ok);
}

}  // namespace

bool REPDB_PPHP25(REPDBOWNER& owner, const std::string& folder, int64_t amount) {
    return rt_ssp(owner, folder, "GLPPHP25", "SSP_25", amount);
}

bool REPDB_PPHP4FINAL(REPDBOWNER& owner, const std::string& folder, int64_t amount) {
    return rt_ssp(owner, folder, "GLPPHP4F", "SSP_4", amount);
}

void REPDB_CLOSETAX() {
    // An alias that is not open is passed over, so this may be called at any time, also twice. It
    // must come after the returns, which read these sets; the return tables are closed by their
    // own writers.
    for (const char* alias : {"GLPOTP21", "GLPOTP23", "GLPOTP04"})
        if (ISOPENED(alias)) VOCLOSEAREA(alias);
}

}  // namespace payroll
