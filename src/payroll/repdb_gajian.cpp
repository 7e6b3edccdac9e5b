/*
 * Fills the payroll report data sets GLGAJIAN, GLGAJTHN, GLGAJTH2 and GLGAJTHR from the stored pay
 * table and from row servers already loaded. REPDB_GAJIAN runs three passes: the earlier months
 * from G_GAJIAN, the active month from the pay server, then the months server; the last two also
 * feed a REPDBGAJTHN, which writes the yearly pair. PRE must succeed before EX or MONTH can write,
 * and CLOSE ends the pair. The structure functions fix field order and widths, and annual_proof
 * works out the yearly tax lines. An `ok` flag runs through the writers, so after a failed numeric
 * write the later ones are skipped while the tables are still closed.
 */
#include "payroll/repdb_gajian.h"

#include <unordered_map>

#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/settings_tables.h"
#include "payroll/area_place.h"
#include "payroll/money_codec.h"
#include "payroll/pay_rows.h"
#include "payroll/slip_tax.h"
#include "platform/grid/arrayserver.h"
#include "platform/runtime/text_case.h"
#include "reports/repdb_common.h"
#include "util/words.h"

namespace payroll {

namespace {

// The order matters: position i here is read into tunj[i], which gajian_net matches with
// inKind[i].
constexpr const char* kRgTunj[5] = {"TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05"};
// Position i goes with pot[i] and with nonTaxDeduction[i] in gajian_gross, so a reordering would
// add back the wrong deduction.
constexpr const char* kRgPot[3] = {"POT_01", "POT_02", "POT_03"};
// The contributions and tax items after TOTAL_POT, in the data sets' order.
constexpr const char* kRgContrib[] = {"JKK", "JKM", "JPK", "JHT_1", "JHT_2", "JP_1", "JP_2", "BPJS_1", "BPJS_2"};
// The year-to-date sums are at least this wide.
constexpr int kRgYearWidth = 14;

// A field copied from the live table (or its definition) under another name.
FIELDDESC rg_copy(const char* alias, const INITDBTABLE& def, const std::string& name, const std::string& as = {}) {
    // The lookup can come back empty; the field then becomes a 9-digit whole number under the
    // requested name.
    if (auto f = REPDB_FIELD(alias, def, name, as)) return *f;
    return {as.empty() ? name : as, "N", 9, 0};
}

// A money field: numeric, the scrambled field's width less one, whole rupiah.
FIELDDESC rg_money(const char* alias, const INITDBTABLE& def, const std::string& name, const std::string& as,
                   int minWidth = 0) {
    // Without a definition the width stays 9. A scrambled field of length 13 gives 12, and a
    // minimum of 14 raises that to 14.
    int width = 9;
    if (auto f = REPDB_FIELD(alias, def, name)) width = f->len - 1;
    if (width < minWidth) width = minWidth;
    return {as, "N", width, 0};
}

// Built on the first call and kept from then on, so the structure functions don't construct the
// table definition again for each field.
const INITDB_KARYAW& rg_karyaw() {
    static const INITDB_KARYAW d;
    return d;
}
const INITDB_GAJIAN& rg_gajian() {
    static const INITDB_GAJIAN d;
    return d;
}
const INITDB_GAJTHR& rg_gajthr() {
    static const INITDB_GAJTHR d;
    return d;
}

// Sizes a report field after a G_GAJIAN field. With `as` the result gets another name, which is
// how computed fields such as GAJI_NET borrow the width of GAJI_POKOK.
FIELDDESC rg_g(const std::string& name, const std::string& as = {}, int minWidth = 0) {
    return rg_money("G_GAJIAN", rg_gajian(), name, as.empty() ? name : as, minWidth);
}

// The year-month items shared by GLGAJTHN and GLGAJTH2 (GAJI_POKOK .. PKP).
void rg_year_items(TABLESTRUCTARRAY& s, int minWidth) {
    s.push_back(rg_g("GAJI_POKOK", {}, minWidth));
    for (const char* t : kRgTunj) s.push_back(rg_g(t, {}, minWidth));
    s.push_back(rg_g("TOTAL_TUNJ", {}, minWidth));
    s.push_back(rg_g("LEMBUR", {}, minWidth));
    s.push_back(rg_g("BONUS", {}, minWidth));
    // The allowance is sized from G_GAJTHR, unlike its neighbours, which take their widths from
    // G_GAJIAN.
    FIELDDESC thr = rg_money("G_GAJTHR", rg_gajthr(), "THR", "THR", minWidth);
    s.push_back(thr);
    for (const char* p : kRgPot) s.push_back(rg_g(p, {}, minWidth));
    s.push_back(rg_g("TOTAL_POT", {}, minWidth));
    for (const char* c : kRgContrib) s.push_back(rg_g(c, {}, minWidth));
    s.push_back(rg_g("B_JABATAN", {}, minWidth));
    s.push_back(rg_g("PTKP", {}, minWidth));
    // PKP takes the width of PTKP here, while GLGAJIAN sizes it from the pay table's own PKP
    // field.
    s.push_back(rg_g("PTKP", "PKP", minWidth));
}

// Reads of an array server's row by field name (0, "", FALSE for a field it lacks).
struct RgRow {
    // Held by reference, so a row must not outlive its server. Field positions count from 1, and a
    // position of 0 or less is read as a missing field.
    const BARRAYSERVER& s;
    uint32_t rec;
    int64_t n(const char* name) const {
        const int pos = s.FIELDPOS(name);
        if (pos <= 0) return 0;
        // The decimal is held as scaled units; dividing by the scale leaves whole rupiah and drops
        // any fraction.
        return s.num_at(rec, pos).units() / rt::Decimal::kScale;
    }
    bool l(const char* name) const {
        const int pos = s.FIELDPOS(name);
        return pos > 0 && grid::logic(s.value_at(rec, pos));
    }
    Date d(const char* name) const {
        const int pos = s.FIELDPOS(name);
        return pos > 0 ? grid::date(s.value_at(rec, pos)) : Date();
    }
    std::string c(const char* name) const {
        const int pos = s.FIELDPOS(name);
        return pos > 0 ? grid::str(s.value_at(rec, pos)) : std::string();
    }
};

std::string rg_employee(int64_t id) { return "KARYAW_ID " + std::to_string(id); }

void rg_progress(DBTEXTVIEW* caption, DBBARVIEW* bar, const char* prefix, uint64_t count, uint64_t total) {
    // Without a caption the bar stays still too, even when one was passed.
    if (!caption) return;
    caption->CAPTION(prefix + REPDB_PROGRESSTEXT(count, total));
    if (bar) bar->POSITION(REPDB_PERCENT(count, total));
}

// First and last day of a month, both inside it. The employment checks compare against these, so
// they use inclusive comparisons.
Date rg_first(int year, int month) { return Date::fromYmd(year, month, 1); }
Date rg_last(int year, int month) { return Date::fromYmd(year, month, Date::daysInMonth(year, month)); }

// An employee as the stored-month walk needs him or her.
struct RgEmployee {
    // Joining and leaving dates from the employee table; an empty `keluar` means no leaving date.
    // `level` stays 0 when the table has no USERLEVEL field.
    Date masuk, keluar;
    int level = 0;
};

}  // namespace

// Sets the numeric fields of the current record to 0 and then KONTRO to 1. KONTRO is numeric
// itself, so it has to come after the loop. Call this straight after APPEND and before any PUTN,
// since it wipes amounts already written.
void repdb_zero_numbers(REPDBTABLE& table) {
    WorkArea* a = table.AREA();
    if (!a) return;
    for (int pos = 1; pos <= a->fieldCount(); ++pos)
        if (a->field(pos).type == 'N') a->putDecimal(pos, rt::Decimal(0));
    a->putDecimal(a->fieldPos("KONTRO"), rt::Decimal(1));
}

// Counts months within the active year, the joining and leaving months included. Joined in an
// earlier year: 12, or 3 when leaving in March. Joined this April: 12 - 4 + 1 = 9, or 8 - 4 + 1 =
// 5 when leaving in August. A leaving date after the end of the active month counts as staying, so
// a known future departure does not shorten the year yet.
int CALC_MASAKERJA(const PayrollSettings& s, const Date& joined, const Date& left) {
    const bool stays = left.empty() || left > rg_last(s.year, s.month);
    if (joined.empty() || joined.year() < s.year) return stays ? 12 : left.month();
    return stays ? 12 - joined.month() + 1 : left.month() - joined.month() + 1;
}

// All deductions come off through totalPot, then those flagged as non-tax are added back because
// they must not lower the taxable gross. With pay of 5,000,000, deductions of 300,000 and 200,000
// of them flagged, 4,900,000 remains before the contributions jkk, jkm, jpk and bpjs1 are added.
int64_t gajian_gross(const PayrollSettings& s, const GajianAmounts& a) {
    int64_t g = a.gajiPokok + a.lembur + a.totalTunj + a.bonus - a.totalPot;
    for (size_t i = 0; i < 3; ++i)
        if (s.nonTaxDeduction[i]) g += a.pot[i];
    return g + a.jkk + a.jkm + a.jpk + a.bpjs1;
}

// Take-home pay. In-kind allowances are part of totalTunj but are not paid out in money, so they
// are taken off again; jht2, jp2 and bpjs2 are withheld from the employee. A typed tax replaces
// the computed one entirely, so a manual amount of 0 with its flag on withholds nothing.
int64_t gajian_net(const PayrollSettings& s, const GajianAmounts& a) {
    int64_t n = a.gajiPokok + a.lembur + a.totalTunj;
    for (size_t i = 0; i < 5; ++i)
        if (s.inKind[i]) n -= a.tunj[i];
    n += a.bonus - a.totalPot - a.jht2 - a.jp2 - a.bpjs2;
    return n - (a.manualOn ? a.manual : a.pph21);
}

TABLESTRUCTARRAY repdb_gajian_structure() {
    TABLESTRUCTARRAY s;
    s.push_back(rg_copy("G_KARYAW", rg_karyaw(), "ID", "KARYAW_ID"));
    s.push_back({"BULAN", "N", 2, 0});
    s.push_back({"MASA_KERJA", "N", 2, 0});
    s.push_back(rg_copy("G_KARYAW", rg_karyaw(), "STS_JPK"));
    s.push_back(rg_copy("G_KARYAW", rg_karyaw(), "STS_PAJAK"));
    s.push_back({"TANPA_PPH", "L", 1, 0});
    s.push_back(rg_money("G_KARYAW", rg_karyaw(), "BASIC_AST", "BASIC_AST"));
    s.push_back(rg_money("G_KARYAW", rg_karyaw(), "BASIC_JPK", "BASIC_JPK"));
    s.push_back({"DISC_BPJS", "L", 1, 0});
    s.push_back(rg_money("G_KARYAW", rg_karyaw(), "ASTEK_JPK", "ASTEK_JPK"));
    s.push_back(rg_g("GAJI_POKOK"));
    // Gross and net are computed values, so they borrow the width of the basic salary.
    s.push_back(rg_g("GAJI_POKOK", "GAJI_KOTOR"));
    s.push_back(rg_g("GAJI_POKOK", "GAJI_NET"));
    for (const char* t : kRgTunj) s.push_back(rg_g(t));
    s.push_back(rg_g("TOTAL_TUNJ"));
    s.push_back(rg_g("LEMBUR"));
    s.push_back(rg_g("BONUS"));
    for (const char* p : kRgPot) s.push_back(rg_g(p));
    s.push_back(rg_g("TOTAL_POT"));
    for (const char* c : kRgContrib) s.push_back(rg_g(c));
    s.push_back(rg_g("B_JABATAN"));
    s.push_back(rg_g("PTKP"));
    s.push_back(rg_g("PKP"));
    s.push_back(rg_g("PPH_21"));
    s.push_back({"PPH_21_M2", "L", 1, 0});
    s.push_back(rg_g("PPH_21_MAN"));
    s.push_back(rg_copy("G_GAJIAN", rg_gajian(), "CATATAN"));
    s.push_back({"TERBILANG", "C", 250, 0});
    // The two allowance figures are sized after PTKP; rows from stored months carry 0 in them.
    s.push_back(rg_g("PTKP", "THR_NOW"));
    s.push_back(rg_g("PTKP", "PPH_21_THR"));
    s.push_back({"KONTRO", "N", 1, 0});
    return s;
}

TABLESTRUCTARRAY repdb_gajthn_structure() {
    TABLESTRUCTARRAY s;
    s.push_back(rg_copy("G_KARYAW", rg_karyaw(), "ID", "KARYAW_ID"));
    s.push_back({"MASA_KERJA", "N", 2, 0});
    // One row per employee holds sums over the year, hence the wider minimum.
    rg_year_items(s, kRgYearWidth);
    s.push_back(rg_g("PPH_21", {}, kRgYearWidth));
    s.push_back(rg_g("PPH_21", "PPH_21_SET", kRgYearWidth));
    s.push_back(rg_g("PPH_21", "PPH_21_HIT", kRgYearWidth));
    // These two describe the active month alone and keep the pay table's width.
    s.push_back(rg_g("GAJI_POKOK", "NOW_GROSS"));
    s.push_back(rg_g("PPH_21", "NOW_PPH21"));
    s.push_back({"KONTRO", "N", 1, 0});
    s.push_back({"BLN_AWAL", "N", 2, 0});
    s.push_back({"BLN_AKHIR", "N", 2, 0});
    s.push_back(rg_g("GAJI_POKOK", "BRUTO", kRgYearWidth));
    s.push_back(rg_g("GAJI_POKOK", "NETTO", kRgYearWidth));
    for (const char* f : {"BJAB_MASA", "NETO_SETHN", "PTKP_SETHN", "PKP_SETHN", "PPH_SETHN", "PPH_TERUT", "PPH_DIPOT"})
        s.push_back(rg_g("GAJI_POKOK", f, kRgYearWidth));
    return s;
}

// Works out the yearly tax lines in one of two ways. When the year settles (`settles`), the
// figures so far are the year's figures and the whole tax is due. Otherwise they are projected
// over the months of service, and the due tax is the share of the months passed.
AnnualProof annual_proof(const PayrollSettings& s, const AnnualProofInput& in) {
    AnnualProof out;
    const int mk = in.masaKerja;
    // With June active and service from April, masaKerja is 9 and the months so far are 6 - (12 -
    // 9) = 3.
    const int months = in.settles ? mk : months_so_far(s, mk);
    const auto muldiv = [](Money a, Money b, Money c) {
        // The product is formed in 128 bits so that amount times months cannot overflow, and the
        // quotient is cut towards zero. A divisor of 0 gives 0, which covers a masaKerja of 0.
        return c == 0 ? Money{0} : static_cast<Money>(static_cast<__int128>(a) * b / c);
    };
    // The ceiling grows with the months, so this cost belongs to the period so far; the projected
    // year below gets its own, computed over masaKerja.
    out.bJabatan = occupational_cost(s, in.gross, months);
    out.neto = in.gross - out.bJabatan - in.contributions;
    if (in.settles) {
        out.netoYear = out.neto;
    } else {
        // As the monthly tax annualises: the gross and the net over the months of
        // service, the holiday allowances once; the occupational cost of that year.
        const auto annualise = [&](Money v) { return (months > 0 ? muldiv(v - in.thr, mk, months) : 0) + in.thr; };
        // A gross of 33,000,000 with 3,000,000 of allowance, 3 months passed and 9 of service
        // becomes 30,000,000 x 9 / 3 + 3,000,000 = 93,000,000. When no months have passed, the
        // allowance alone remains. The cost is taken from the projected gross and not scaled up
        // from bJabatan, because its ceiling has to be applied to the year.
        out.netoYear = annualise(in.gross - in.contributions) - occupational_cost(s, annualise(in.gross), mk);
    }
    out.ptkp = ptkp_of(s, in.status, true);
    // Rounding comes before the cut at 0, and an income below PTKP ends as a taxable income of 0.
    Money p = out.netoYear - out.ptkp;
    if (s.roundPkp) p = round_pkp(p);
    out.pkp = p > 0 ? p : 0;
    // For an employee marked tanpaPph both tax lines stay 0, while the net, PTKP and PKP lines are
    // still reported.
    if (!in.tanpaPph && out.pkp > 0) {
        out.taxYear = bracket_tax(s, out.pkp, in.hasNpwp);
        // A projected year tax of 3,600,000 with 3 of 9 months passed makes 3,600,000 x 3 / 9 =
        // 1,200,000 due.
        out.taxDue = in.settles ? out.taxYear : muldiv(out.taxYear, months, mk);
    }
    return out;
}

// First and last month of the period the proof covers. With June active, joining in April gives 4
// to 6, and leaving in May as well gives 4 to 5. Dates from other years leave the bounds at
// January and the active month.
std::pair<int, int> repdb_proof_months(int year, int activeMonth, const Date& joined, const Date& left) {
    int first = 1, last = activeMonth;
    if (!joined.empty() && joined.year() == year) first = joined.month();
    if (!left.empty() && left.year() == year && left.month() < activeMonth) last = left.month();
    // Someone who joins in August while June is active would give 8 to 6; the period collapses to
    // 6 to 6.
    if (first > last) first = last;
    return {first, last};
}

TABLESTRUCTARRAY repdb_gajth2_structure() {
    TABLESTRUCTARRAY s;
    s.push_back(rg_copy("G_KARYAW", rg_karyaw(), "ID", "KARYAW_ID"));
    s.push_back({"BULAN", "N", 2, 0});
    // Each row is a single month, so no minimum width is asked for.
    rg_year_items(s, 0);
    s.push_back(rg_g("PPH_21", "PPH_21_SET"));
    s.push_back({"KONTRO", "N", 1, 0});
    return s;
}

TABLESTRUCTARRAY repdb_gajthr_structure() {
    TABLESTRUCTARRAY s;
    s.push_back(rg_copy("G_KARYAW", rg_karyaw(), "ID", "KARYAW_ID"));
    s.push_back({"BULAN", "N", 2, 0});
    s.push_back({"MASA_KERJA", "N", 2, 0});
    s.push_back(rg_copy("G_KARYAW", rg_karyaw(), "STS_PAJAK"));
    s.push_back({"TANPA_PPH", "L", 1, 0});
    for (const char* f : {"THR", "B_JABATAN", "PKP", "PPH_21"})
        s.push_back(rg_money("G_GAJTHR", rg_gajthr(), f, f));
    s.push_back({"PPH_21_M2", "L", 1, 0});
    s.push_back(rg_money("G_GAJTHR", rg_gajthr(), "PPH_21_MAN", "PPH_21_MAN"));
    s.push_back({"TERBILANG", "C", 250, 0});
    s.push_back({"KONTRO", "N", 1, 0});
    return s;
}

// ---- GLGAJTHN / GLGAJTH2

REPDBGAJTHN::REPDBGAJTHN(REPDBOWNER& owner, const PayrollSettings& settings) : owner_(owner), s_(settings) {}
REPDBGAJTHN::~REPDBGAJTHN() = default;

// Creates, opens and tags both tables. If any step fails both are dropped, so EX and MONTH see
// null pointers and return false instead of writing to half a pair.
bool REPDBGAJTHN::PRE(const std::string& folder) {
    if (!owner_.LCONTINUEPROCESS()) return false;
    thn_ = std::make_unique<REPDBTABLE>(owner_, folder, "GLGAJTHN");
    th2_ = std::make_unique<REPDBTABLE>(owner_, folder, "GLGAJTH2");
    const bool ok = thn_->CREATE(repdb_gajthn_structure()) && th2_->CREATE(repdb_gajth2_structure()) &&
                    thn_->OPEN() && th2_->OPEN() && thn_->TAGS({"KARYAW_ID"}) && th2_->TAGS({"KARYAW_ID"});
    if (!ok) {
        thn_.reset();
        th2_.reset();
    }
    return ok;
}

// Writes the employee's GLGAJTHN row and the active month's GLGAJTH2 row. The same `row` is read
// from both servers, so they must list the employees in the same order.
bool REPDBGAJTHN::EX(const BARRAYSERVER& pay, const BARRAYSERVER& year, uint32_t row) {
    if (!thn_ || !th2_) return false;
    const RgRow p{pay, row};
    const RgRow y{year, row};
    const int64_t id = y.n("ID");
    thn_->SOURCE(rg_employee(id));
    th2_->SOURCE(rg_employee(p.n("ID")));
    bool ok = thn_->APPEND();
    // `both` adds the active month to the earlier months' sum, whereas `ytd` copies the year row's
    // figure as it stands. Using `both` on a figure that already covers the active month would
    // count that month twice.
    auto both = [&](const char* f) { ok = ok && thn_->PUTN(f, p.n(f) + y.n(f)); };
    auto ytd = [&](const char* f) { ok = ok && thn_->PUTN(f, y.n(f)); };
    ok = ok && thn_->PUTN("KARYAW_ID", id) && thn_->PUTN("MASA_KERJA", p.n("MASA_KERJA"));
    both("GAJI_POKOK");
    for (const char* t : kRgTunj) both(t);
    both("TOTAL_TUNJ");
    both("LEMBUR");
    both("BONUS");
    ytd("THR");
    for (const char* q : kRgPot) both(q);
    both("TOTAL_POT");
    for (const char* c : kRgContrib) both(c);
    for (const char* f : {"B_JABATAN", "PTKP", "PKP", "PPH_21", "PPH_21_SET", "PPH_21_HIT"}) ytd(f);
    // What was really withheld this month: the typed tax while its flag is on, else the computed
    // one. The same value goes into NOW_PPH21, PPH_DIPOT and the monthly row.
    const int64_t withheld = p.l("PPH_21_M2") ? p.n("PPH_21_MAN") : p.n("PPH_21");
    ok = ok && thn_->PUTN("NOW_GROSS", p.n("GROSS") + p.n("THR_NOW"));
    ok = ok && thn_->PUTN("NOW_PPH21", withheld + p.n("PPH_21_THR"));
    // The annual proof: its period, the gross of the period (the year-to-date gross holds
    // the holiday allowances, the active month's too) and its lines by the tax rules.
    const auto [first, last] = repdb_proof_months(s_.year, s_.month, p.d("TGL_MASUK"), p.d("TGL_KELUAR"));
    AnnualProofInput in;
    in.gross = y.n("GROSS") + p.n("GROSS");
    in.contributions = p.n("JHT_2") + y.n("JHT_2") + p.n("JP_2") + y.n("JP_2");
    in.thr = y.n("THR");
    in.masaKerja = static_cast<int>(p.n("MASA_KERJA"));
    // The year is settled in December, or earlier once the employee has left by the end of the
    // active month; annual_proof then projects nothing.
    in.settles = s_.month == 12 || has_left(s_, p.d("TGL_KELUAR"));
    in.tanpaPph = p.l("TANPA_PPH");
    in.hasNpwp = slip_has_tax_number(p.c("NPWP"));
    in.status = static_cast<int>(p.n("STS_PAJAK"));
    const AnnualProof a = annual_proof(s_, in);
    ok = ok && thn_->PUTN("BLN_AWAL", int64_t{first}) && thn_->PUTN("BLN_AKHIR", int64_t{last}) &&
         thn_->PUTN("BRUTO", in.gross) && thn_->PUTN("BJAB_MASA", a.bJabatan) && thn_->PUTN("NETTO", a.neto) &&
         thn_->PUTN("NETO_SETHN", a.netoYear) && thn_->PUTN("PTKP_SETHN", a.ptkp) && thn_->PUTN("PKP_SETHN", a.pkp) &&
         thn_->PUTN("PPH_SETHN", a.taxYear) && thn_->PUTN("PPH_TERUT", a.taxDue) &&
         // Withheld in the period: the earlier months' (and the holiday allowances') tax
         // and the active month's own.
         thn_->PUTN("PPH_DIPOT", y.n("PPH_21_SET") + withheld);

    // The active month's own row uses the pay server alone, without the year-to-date sums.
    ok = ok && th2_->APPEND();
    auto own = [&](const char* f) { ok = ok && th2_->PUTN(f, p.n(f)); };
    ok = ok && th2_->PUTN("KARYAW_ID", p.n("ID")) && th2_->PUTN("BULAN", int64_t{s_.month});
    own("GAJI_POKOK");
    for (const char* t : kRgTunj) own(t);
    own("TOTAL_TUNJ");
    own("LEMBUR");
    own("BONUS");
    // The allowances of the year are reported through the GLGAJTHN row, so this month's row
    // carries 0.
    ok = ok && th2_->PUTN("THR", int64_t{0});
    for (const char* q : kRgPot) own(q);
    own("TOTAL_POT");
    for (const char* c : kRgContrib) own(c);
    own("B_JABATAN");
    own("PTKP");
    own("PKP");
    // PPH_21_SET holds the tax withheld in this month, the typed amount included.
    ok = ok && th2_->PUTN("PPH_21_SET", withheld);
    return ok && owner_.LCONTINUEPROCESS();
}

// Adds one earlier month to GLGAJTH2. The month number comes from the row itself, not from the
// settings as in EX, and GLGAJTHN is left alone because EX has already put the sums there.
bool REPDBGAJTHN::MONTH(const BARRAYSERVER& months, uint32_t row) {
    if (!th2_) return false;
    const RgRow m{months, row};
    th2_->SOURCE(rg_employee(m.n("ID")));
    bool ok = th2_->APPEND();
    auto put = [&](const char* f) { ok = ok && th2_->PUTN(f, m.n(f)); };
    ok = ok && th2_->PUTN("KARYAW_ID", m.n("ID"));
    put("BULAN");
    put("GAJI_POKOK");
    for (const char* t : kRgTunj) put(t);
    for (const char* f : {"TOTAL_TUNJ", "LEMBUR", "BONUS", "THR"}) put(f);
    for (const char* q : kRgPot) put(q);
    put("TOTAL_POT");
    for (const char* c : kRgContrib) put(c);
    for (const char* f : {"B_JABATAN", "PTKP", "PKP", "PPH_21_SET"}) put(f);
    return ok && owner_.LCONTINUEPROCESS();
}

bool REPDBGAJTHN::CLOSE() {
    bool ok = true;
    // CLOSE stands before `&& ok` so that the second table is closed even when the first one
    // fails. A repeated call finds both pointers empty and returns true.
    if (thn_) ok = thn_->CLOSE() && ok;
    if (th2_) ok = th2_->CLOSE() && ok;
    thn_.reset();
    th2_.reset();
    return ok;
}

// ---- GLGAJIAN

bool REPDB_GAJIAN(REPDBOWNER& owner, const std::string& folder, const PayrollSettings& s, const BARRAYSERVER& pay,
                  const BARRAYSERVER& year, const BARRAYSERVER& months, int userLevel, DBTEXTVIEW* caption,
                  DBBARVIEW* bar) {
    if (!owner.LCONTINUEPROCESS()) return false;
    REPDBTABLE out(owner, folder, "GLGAJIAN");
    if (!out.MAKE(repdb_gajian_structure(), {"KARYAW_ID"})) return false;
    REPDBGAJTHN yearly(owner, s);
    if (!yearly.PRE(folder)) return false;
    bool ok = true;
    REPDBPOLL poll(owner);

    // Stored months: G_GAJIAN by employee, the earlier months of the active year of the
    // employees the user's level shows, while the employee worked in that month.
    WorkArea* gaj = WorkAreas::global().find("G_GAJIAN");
    WorkArea* kar = WorkAreas::global().find("G_KARYAW");
    // If either table is not open this pass is skipped and the report starts with the active
    // month.
    if (gaj && kar) {
        std::unordered_map<int64_t, RgEmployee> staff;
        // The scan below moves the employee table's record pointer, so its place is noted first.
        const uint32_t karRec = kar->recno();
        const bool karEof = kar->eof();
        const int kId = kar->fieldPos("ID"), kIn = kar->fieldPos("TGL_MASUK"), kOut = kar->fieldPos("TGL_KELUAR"),
                  kLevel = kar->fieldPos("USERLEVEL"),
                  kHapus = kar->fieldPos("TGL_HAPUS");
        for (uint32_t r = 1; r <= kar->lastRec(); ++r) {
            kar->goTo(r);
            // Deleted employees and those with a removal date stay out of `staff`, which also
            // drops their stored months in the walk below.
            if (kar->deleted() || (kHapus > 0 && !kar->getDate(kHapus).empty())) continue;
            RgEmployee e;
            e.masuk = kar->getDate(kIn);
            e.keluar = kar->getDate(kOut);
            e.level = kLevel > 0 ? static_cast<int>(kar->getNumber(kLevel)) : 0;
            // emplace keeps the first entry, so a repeated ID does not replace the employee read
            // earlier.
            staff.emplace(static_cast<int64_t>(kar->getNumber(kId)), e);
        }
        // An area that stood past its end is sent to record 0 rather than back to a record number.
        kar->goTo(karEof ? 0 : karRec);

        // Taken before the order is changed, so that restore() after the walk can bring the table
        // back to where it was.
        PayAreaPlace place(*gaj);
        kvset::set_order(*gaj, "KARYAW_ID");
        poll.guard(gaj);
        const uint64_t total = gaj->lastRec();
        uint64_t count = 0;
        auto f = [&](const char* name) { return gaj->fieldPos(name); };
        const int pId = f("KARYAW_ID"), pBulan = f("BULAN"), pIn = f("TGL_MASUK"), pOut = f("TGL_KELUAR");
        // Amounts are stored as scrambled text and have to be decoded; a field the table lacks
        // counts as 0.
        auto money = [&](const char* name) {
            const int pos = gaj->fieldPos(name);
            return pos > 0 ? GAJIANVALDECRYPT(gaj->getString(pos)) : int64_t{0};
        };
        for (gaj->goTop(); ok && !gaj->eof(); gaj->skip(1)) {
            // A stop here leaves `ok` unchanged. The tables are still closed at the end, and the
            // return value also asks LCONTINUEPROCESS.
            if (!poll.next()) break;
            // Counted before the filters, so the progress moves on over skipped rows too.
            ++count;
            rg_progress(caption, bar, "*1 ", count, total);
            const int64_t id = static_cast<int64_t>(gaj->getNumber(pId));
            const int bulan = static_cast<int>(gaj->getNumber(pBulan));
            // With June active, months 1 to 5 pass. The active month is left to the pay server
            // below and would otherwise appear twice; in January nothing passes.
            if (bulan < 1 || bulan >= s.month) continue;
            const auto e = staff.find(id);
            // An employee missing from `staff` is treated like one the user's level hides.
            if (e == staff.end() || level_hides(userLevel, e->second.level)) continue;
            // Joining on the last day of the month or leaving on its first still counts as having
            // worked in it. The dates are the employee table's current ones, not those stored with
            // the pay row.
            if (e->second.masuk > rg_last(s.year, bulan)) continue;
            if (!e->second.keluar.empty() && e->second.keluar < rg_first(s.year, bulan)) continue;
            out.SOURCE(rg_employee(id) + " BULAN " + std::to_string(bulan));
            if (!out.APPEND()) {
                ok = false;
                break;
            }
            // Collects the amounts that gajian_gross and gajian_net need, since neither total is
            // read from the stored row.
            GajianAmounts a;
            a.gajiPokok = money("GAJI_POKOK");
            a.lembur = money("LEMBUR");
            for (size_t i = 0; i < 5; ++i) a.tunj[i] = money(kRgTunj[i]);
            a.totalTunj = money("TOTAL_TUNJ");
            a.bonus = money("BONUS");
            for (size_t i = 0; i < 3; ++i) a.pot[i] = money(kRgPot[i]);
            a.totalPot = money("TOTAL_POT");
            a.jkk = money("JKK");
            a.jkm = money("JKM");
            a.jpk = money("JPK");
            a.jht2 = money("JHT_2");
            a.jp2 = money("JP_2");
            a.bpjs1 = money("BPJS_1");
            a.bpjs2 = money("BPJS_2");
            a.pph21 = money("PPH_21");
            // The typed tax: none when blank; its amount only while its flag is on.
            const int manPos = f("PPH_21_MAN");
            // A blank or missing typed tax switches the flag off whatever is stored in it, so
            // gajian_net falls back to PPH_21.
            const bool manBlank = manPos <= 0 || money_stored_blank(gaj->getString(manPos));
            a.manualOn = !manBlank && f("PPH_21_M2") > 0 && gaj->getLogical(f("PPH_21_M2"));
            a.manual = a.manualOn ? money("PPH_21_MAN") : 0;

            // Months of service are measured at the active month for each stored row, not at the
            // row's own month, but from the dates kept in that pay row.
            const int masa = CALC_MASAKERJA(s, gaj->getDate(pIn), gaj->getDate(pOut));
            ok = out.PUTN("KARYAW_ID", id) && out.PUTN("BULAN", int64_t{bulan}) &&
                 out.PUTN("MASA_KERJA", int64_t{masa}) &&
                 out.PUTN("STS_JPK", static_cast<int64_t>(gaj->getNumber(f("STS_JPK")))) &&
                 out.PUTN("STS_PAJAK", static_cast<int64_t>(gaj->getNumber(f("STS_PAJAK"))));
            out.PUTL("TANPA_PPH", gaj->getLogical(f("TANPA_PPH")));
            ok = ok && out.PUTN("BASIC_AST", money("BASIC_AST")) && out.PUTN("BASIC_JPK", money("BASIC_JPK"));
            out.PUTL("DISC_BPJS", gaj->getLogical(f("DISC_BPJS")));
            for (const char* m : {"ASTEK_JPK", "GAJI_POKOK"}) ok = ok && out.PUTN(m, money(m));
            for (const char* m : kRgTunj) ok = ok && out.PUTN(m, money(m));
            for (const char* m : {"TOTAL_TUNJ", "LEMBUR", "BONUS"}) ok = ok && out.PUTN(m, money(m));
            for (const char* m : kRgPot) ok = ok && out.PUTN(m, money(m));
            ok = ok && out.PUTN("TOTAL_POT", money("TOTAL_POT"));
            for (const char* m : kRgContrib) ok = ok && out.PUTN(m, money(m));
            for (const char* m : {"B_JABATAN", "PTKP", "PKP", "PPH_21"}) ok = ok && out.PUTN(m, money(m));
            out.PUTL("PPH_21_M2", a.manualOn);
            ok = ok && out.PUTN("PPH_21_MAN", a.manual);
            out.PUTC("CATATAN", gaj->getString(f("CATATAN")));
            const int64_t net = gajian_net(s, a);
            ok = ok && out.PUTN("GAJI_KOTOR", gajian_gross(s, a)) && out.PUTN("GAJI_NET", net);
            out.PUTC("TERBILANG", VOTERBILANGWHOLE(net, 0));
            // Allowances are not traced back for stored months, so both fields are written as 0.
            ok = ok && out.PUTN("THR_NOW", int64_t{0}) && out.PUTN("PPH_21_THR", int64_t{0});
        }
        place.restore();
    }

    // The active month from the pay server; every row gets its year rows.
    const Date bom = rg_first(s.year, s.month), eom = rg_last(s.year, s.month);
    const uint32_t n = pay.LASTREC();
    for (uint32_t i = 1; ok && i <= n; ++i) {
        if (!poll.next()) break;
        rg_progress(caption, bar, "*2 ", i, n);
        const RgRow p{pay, i};
        const Date masuk = p.d("TGL_MASUK"), keluar = p.d("TGL_KELUAR");
        const int64_t id = p.n("ID");
        out.SOURCE(rg_employee(id));
        // Employed for at least one day of the active month. Both ends are inclusive, as in the
        // stored-month filter.
        const bool worked = masuk <= eom && (keluar.empty() || keluar >= bom);
        // Someone who left on 15 October no longer works in December, but still gets a GLGAJIAN
        // row there if the year's settlement left a tax other than 0.
        const bool decemberLeaver = !worked && s.month == 12 && masuk <= eom && !keluar.empty() && keluar < bom &&
                                    p.n("PPH_21") != 0;
        if (worked) {
            ok = out.APPEND() && out.PUTN("BULAN", int64_t{s.month}) && out.PUTN("KARYAW_ID", id);
            for (const char* m : {"STS_JPK", "STS_PAJAK"}) ok = ok && out.PUTN(m, p.n(m));
            out.PUTL("TANPA_PPH", p.l("TANPA_PPH"));
            for (const char* m : {"MASA_KERJA", "BASIC_AST", "BASIC_JPK"}) ok = ok && out.PUTN(m, p.n(m));
            out.PUTL("DISC_BPJS", p.l("DISC_BPJS"));
            for (const char* m : {"ASTEK_JPK", "GAJI_POKOK"}) ok = ok && out.PUTN(m, p.n(m));
            // Gross and net come ready from the pay server here, unlike in the stored months,
            // where they are worked out from the amounts.
            ok = ok && out.PUTN("GAJI_KOTOR", p.n("GROSS")) && out.PUTN("GAJI_NET", p.n("GAJI_NET"));
            for (const char* m : kRgTunj) ok = ok && out.PUTN(m, p.n(m));
            for (const char* m : {"TOTAL_TUNJ", "LEMBUR", "BONUS"}) ok = ok && out.PUTN(m, p.n(m));
            for (const char* m : kRgPot) ok = ok && out.PUTN(m, p.n(m));
            ok = ok && out.PUTN("TOTAL_POT", p.n("TOTAL_POT"));
            for (const char* m : kRgContrib) ok = ok && out.PUTN(m, p.n(m));
            for (const char* m : {"B_JABATAN", "PTKP", "PKP", "PPH_21"}) ok = ok && out.PUTN(m, p.n(m));
            out.PUTL("PPH_21_M2", p.l("PPH_21_M2"));
            ok = ok && out.PUTN("PPH_21_MAN", p.n("PPH_21_MAN"));
            out.PUTC("CATATAN", p.c("CATATAN"));
            out.PUTC("TERBILANG", VOTERBILANGWHOLE(p.n("GAJI_NET"), 0));
            ok = ok && out.PUTN("THR_NOW", p.n("THR_NOW")) && out.PUTN("PPH_21_THR", p.n("PPH_21_THR"));
        } else if (decemberLeaver) {
            // Only the identity, the months and the year's tax settlement.
            ok = out.APPEND();
            // Zeroing has to come before the writes below; pay amounts not written afterwards then
            // read 0.
            repdb_zero_numbers(out);
            ok = ok && out.PUTN("BULAN", int64_t{12}) && out.PUTN("KARYAW_ID", id);
            for (const char* m : {"STS_JPK", "STS_PAJAK", "MASA_KERJA", "PPH_21"}) ok = ok && out.PUTN(m, p.n(m));
            out.PUTL("TANPA_PPH", p.l("TANPA_PPH"));
        }
        // Runs for each pay row, also when no GLGAJIAN row was added, so an employee who left
        // earlier in the year keeps the yearly rows.
        ok = ok && yearly.EX(pay, year, i);
    }

    // The earlier months of every employee.
    const uint32_t nm = months.LASTREC();
    for (uint32_t j = 1; ok && j <= nm; ++j) {
        if (!poll.next()) break;
        rg_progress(caption, bar, "*3 ", j, nm);
        ok = yearly.MONTH(months, j);
    }
    // Both closes run whatever happened before, and a failed close turns the result to false.
    ok = out.CLOSE() && ok;
    ok = yearly.CLOSE() && ok;
    return ok && owner.LCONTINUEPROCESS();
}

// ---- GLGAJTHR

bool REPDB_GAJTHR(REPDBOWNER& owner, const std::string& folder, const PayrollSettings& s, const BARRAYSERVER& thr,
                  DBTEXTVIEW* caption, DBBARVIEW* bar) {
    // Writes one GLGAJTHR row per row of the allowance server, under the active month. No
    // employment dates or user levels are checked here, so the server's rows decide who appears.
    if (!owner.LCONTINUEPROCESS()) return false;
    REPDBTABLE out(owner, folder, "GLGAJTHR");
    if (!out.MAKE(repdb_gajthr_structure(), {"KARYAW_ID"})) return false;
    REPDBPOLL poll(owner);
    bool ok = true;
    const uint32_t n = thr.LASTREC();
    for (uint32_t i = 1; ok && i <= n; ++i) {
        if (!poll.next()) break;
        rg_progress(caption, bar, "", i, n);
        const RgRow t{thr, i};
        const int64_t id = t.n("ID");
        out.SOURCE(rg_employee(id));
        ok = out.APPEND() && out.PUTN("BULAN", int64_t{s.month}) && out.PUTN("KARYAW_ID", id);
        for (const char* m : {"STS_PAJAK", "MASA_KERJA", "THR", "B_JABATAN", "PKP", "PPH_21", "PPH_21_MAN"})
            ok = ok && out.PUTN(m, t.n(m));
        out.PUTL("TANPA_PPH", t.l("TANPA_PPH"));
        // Both the computed and the typed tax are stored; the flag tells which of them counts.
        const bool manual = t.l("PPH_21_M2");
        out.PUTL("PPH_21_M2", manual);
        // The words state the allowance after tax. For 5,000,000 with a computed tax of 250,000
        // that is 4,750,000; with a typed tax of 100,000 and its flag on it is 4,900,000.
        out.PUTC("TERBILANG", VOTERBILANGWHOLE(t.n("THR") - (manual ? t.n("PPH_21_MAN") : t.n("PPH_21")), 0));
    }
    ok = out.CLOSE() && ok;
    return ok && owner.LCONTINUEPROCESS();
}

}  // namespace payroll
