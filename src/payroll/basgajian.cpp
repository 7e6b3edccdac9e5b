/*
 * Keeps the computed pay of a list of employees as rows in memory, with companion servers for the
 * year, the months and the totals. ADDRECORD takes the figures from build_pay, writes them with
 * writeRow and writeYear, and adds the row to the totals. ROW and YEARROW turn a record back into
 * typed values, which HITUNGPAJAK computes again and writes back. Totals are kept by difference:
 * TOTAL2SIMPAN must note the current row before a change, and HITUNGTOTAL then replaces the noted
 * amounts with the new ones. Pay rows, year rows, tax statuses and issues run in step, so record n
 * has entry n - 1 in the vectors.
 */
#include "payroll/basgajian.h"

#include <algorithm>

#include "payroll/slip_tax.h"

namespace payroll {

namespace {

using grid::FieldInfo;

FieldInfo bg_n(const char* name, int len) { return {name, 'N', len, 0}; }
FieldInfo bg_c(const char* name, int len) { return {name, 'C', len, 0}; }
FieldInfo bg_d(const char* name) { return {name, 'D', 8, 0}; }
FieldInfo bg_l(const char* name) { return {name, 'L', 1, 0}; }

// Amount fields are one narrower than their stored (scrambled) field of 10.
constexpr int kAmountWidth = 9;

// The order here sets the field positions, but PayPos finds them by name, so a field can be moved
// freely while a renamed one must be renamed there as well.
std::vector<FieldInfo> bg_pay_fields() {
    std::vector<FieldInfo> f = {bg_n("DIVISI_ID", 3), bg_n("ID", 8),          bg_c("NIK", 10),
                                bg_c("NPWP", 30),     bg_c("NAMA", 30),       bg_c("DEPARTEMEN", 30),
                                bg_c("JABATAN", 30),  bg_d("TGL_MASUK"),      bg_d("TGL_KELUAR"),
                                bg_n("MASA_KERJA", 2), bg_n("STS_JPK", 1),    bg_n("STS_PAJAK", 2),
                                bg_l("TANPA_PPH")};
    for (const char* a : {"BASIC_AST", "BASIC_JPK", "BASIC_BPJ", "BASIC_JP"}) f.push_back(bg_n(a, kAmountWidth));
    f.push_back(bg_l("DISC_BPJS"));
    for (const char* a : {"ASTEK_JPK", "GAJI_POKOK", "LEMBUR", "TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05",
                          "TOTAL_TUNJ", "BONUS", "POT_01", "POT_02", "POT_03", "TOTAL_POT", "JKK", "JKM", "JPK",
                          "GROSS", "JHT_1", "JHT_2", "JP_1", "JP_2", "BPJS_1", "BPJS_2", "B_JABATAN", "PTKP"})
        f.push_back(bg_n(a, kAmountWidth));
    // The yearly amount gets two digits more than the other amounts.
    f.push_back(bg_n("PKP_TAHUN", 11));
    f.push_back(bg_n("PKP", kAmountWidth));
    f.push_back(bg_n("PPH_21", kAmountWidth));
    f.push_back(bg_l("PPH_21_M2"));
    f.push_back(bg_n("PPH_21_MAN", kAmountWidth));
    f.push_back(bg_n("GAJI_NET", kAmountWidth));
    f.push_back(bg_c("CATATAN", 100));
    f.push_back(bg_n("THR_NOW", kAmountWidth));
    f.push_back(bg_n("PPH_21_THR", kAmountWidth));
    f.push_back(bg_n("UBAH_OLEH", 3));
    f.push_back(bg_d("TGL_UBAH"));
    f.push_back(bg_c("JAM_UBAH", 8));
    f.push_back(bg_n("GAJIANREC", 12));
    return f;
}

// writeYear relies on ID being field 1 and, in the monthly layout, BULAN being field 2; the
// figures after them are found by name.
std::vector<FieldInfo> bg_year_fields(bool monthly) {
    std::vector<FieldInfo> f = {bg_n("ID", 8)};
    if (monthly) f.push_back(bg_n("BULAN", 12));
    for (int i = 0; i < Y_COUNT; ++i) {
        const int fld = i;
        // These three are not kept by month. writeYear looks for them too, gets no position in the
        // monthly server and passes over them.
        if (monthly && (fld == Y_PPH_21 || fld == Y_PPH_21_HIT || fld == Y_GAJI_NET)) continue;
        f.push_back(bg_n(year_field_name(fld), kAmountWidth));
    }
    return f;
}

std::vector<FieldInfo> bg_total_fields() {
    std::vector<FieldInfo> f;
    // One field for each name, in the same order, so name i of the list is field i + 1 here. The
    // width of 12 leaves room for sums of many amounts of 9 digits.
    for (const char* n : pay_total_fields()) f.push_back(bg_n(n, 12));
    return f;
}

// Field positions of the pay row, found once.
struct PayPos {
    int divisi, id, nik, npwp, nama, dept, jab, masuk, keluar, masa, stsJpk, stsPajak, tanpa, ast, jpkB, bpj, jpB,
        disc, astek, gaji, lembur, tunj[5], totTunj, bonus, pot[3], totPot, jkk, jkm, jpk, gross, jht1, jht2, jp1,
        jp2, bpjs1, bpjs2, bjab, ptkp, pkpTahun, pkp, pph, m2, man, net, catatan, thrNow, pphThr, ubah, tglUbah,
        jamUbah, rec;
    // Each name looked up must be one of bg_pay_fields; positions count from 1.
    explicit PayPos(const BARRAYSERVER& s) {
        auto p = [&](const char* n) { return s.FIELDPOS(n); };
        divisi = p("DIVISI_ID"); id = p("ID"); nik = p("NIK"); npwp = p("NPWP"); nama = p("NAMA");
        dept = p("DEPARTEMEN"); jab = p("JABATAN"); masuk = p("TGL_MASUK"); keluar = p("TGL_KELUAR");
        masa = p("MASA_KERJA"); stsJpk = p("STS_JPK"); stsPajak = p("STS_PAJAK"); tanpa = p("TANPA_PPH");
        ast = p("BASIC_AST"); jpkB = p("BASIC_JPK"); bpj = p("BASIC_BPJ"); jpB = p("BASIC_JP"); disc = p("DISC_BPJS");
        astek = p("ASTEK_JPK"); gaji = p("GAJI_POKOK"); lembur = p("LEMBUR");
        const char* tn[5] = {"TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05"};
        for (int i = 0; i < 5; ++i) tunj[i] = p(tn[i]);
        totTunj = p("TOTAL_TUNJ"); bonus = p("BONUS");
        const char* pn[3] = {"POT_01", "POT_02", "POT_03"};
        for (int i = 0; i < 3; ++i) pot[i] = p(pn[i]);
        totPot = p("TOTAL_POT"); jkk = p("JKK"); jkm = p("JKM"); jpk = p("JPK"); gross = p("GROSS");
        jht1 = p("JHT_1"); jht2 = p("JHT_2"); jp1 = p("JP_1"); jp2 = p("JP_2"); bpjs1 = p("BPJS_1");
        bpjs2 = p("BPJS_2"); bjab = p("B_JABATAN"); ptkp = p("PTKP"); pkpTahun = p("PKP_TAHUN"); pkp = p("PKP");
        pph = p("PPH_21"); m2 = p("PPH_21_M2"); man = p("PPH_21_MAN"); net = p("GAJI_NET"); catatan = p("CATATAN");
        thrNow = p("THR_NOW"); pphThr = p("PPH_21_THR"); ubah = p("UBAH_OLEH"); tglUbah = p("TGL_UBAH");
        jamUbah = p("JAM_UBAH"); rec = p("GAJIANREC");
    }
};

const PayPos& bg_pos(const BARRAYSERVER& s) {
    // Filled from the first server passed in and used for every later one. This holds because each
    // BASGAJIAN is built with the same fields; a server with another layout must not be passed
    // here.
    static const PayPos pos(s);
    return pos;
}

// Whole units only, the fraction is cut off and not rounded: 1.75 gives 1 and -1.75 gives -1.
Money bg_whole(const rt::Decimal& d) { return d.units() / rt::Decimal::kScale; }

}  // namespace

// The order is a contract with the totals servers: HITUNGTOTAL and TOTAL2SIMPAN use the index plus
// 1 as the field position there. Each name must also be a field of the pay row, where its amount
// is looked up by name.
const std::vector<const char*>& pay_total_fields() {
    static const std::vector<const char*> f = {
        "GAJI_POKOK", "LEMBUR", "TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05", "TOTAL_TUNJ",
        "BONUS", "POT_01", "POT_02", "POT_03", "TOTAL_POT", "JKK", "JKM", "JPK", "GROSS", "JHT_1",
        "JHT_2", "JP_1", "JP_2", "BPJS_1", "BPJS_2", "B_JABATAN", "PTKP", "PKP", "PPH_21", "PPH_21_MAN",
        "GAJI_NET"};
    return f;
}

// ---- companions

BASGAJIANTOTAL::BASGAJIANTOTAL() : BARRAYSERVER(bg_total_fields()) {}

// Works on the current record, so one must have been appended before.
void BASGAJIANTOTAL::TOTALRESET() {
    for (int i = 1; i <= FCOUNT(); ++i) FIELDPUT(i, rt::Decimal(0));
}

Money BASGAJIANTOTAL::TOTAL(const char* field) const { return bg_whole(grid::num(FIELDGET(FIELDPOS(field)))); }

BASGAJIANTAHUN::BASGAJIANTAHUN() : BARRAYSERVER(bg_year_fields(false)) {}
BASGAJIANTAHUNBULANAN::BASGAJIANTAHUNBULANAN() : BARRAYSERVER(bg_year_fields(true)) {}

// ---- base

Money _BASGAJIAN::HITUNGPAJAKEX(const PayrollSettings& s, Money income) const {
    // The slips' rule: an NPWP of zeros only is the placeholder for none.
    return bracket_tax(s, income, slip_has_tax_number(grid::str(FIELDGET(FIELDPOS("NPWP")))));
}

// This form reads any record without moving; the next one and put work on the current record, so
// their callers must stand on the right row.
Money _BASGAJIAN::money(uint32_t recno, int pos) const { return bg_whole(num_at(recno, pos)); }
Money _BASGAJIAN::money(int pos) const { return bg_whole(grid::num(FIELDGET(pos))); }
void _BASGAJIAN::put(int pos, Money v) { FIELDPUT(pos, rt::Decimal(v)); }

// ---- pay rows

BASGAJIAN::BASGAJIAN(PayrollData& data)
    : _BASGAJIAN(bg_pay_fields()),
      data_(data),
      tahun_(std::make_unique<BASGAJIANTAHUN>()),
      bulanan_(std::make_unique<BASGAJIANTAHUNBULANAN>()),
      total_(std::make_unique<BASGAJIANTOTAL>()),
      total2_(std::make_unique<BASGAJIANTOTAL>()) {
    // Each totals server has exactly one record, made here and kept from then on, which is why the
    // totals are read at record 1. The append has to come before the reset, which writes to that
    // record.
    total_->APPEND();
    total_->TOTALRESET();
    total2_->APPEND();
    total2_->TOTALRESET();
}

BASGAJIAN::~BASGAJIAN() = default;

// Reads the year figures of many employees in one go, so that ADDRECORD need not fetch them one
// employee at a time.
void BASGAJIAN::LOADYEAR(const std::vector<int64_t>& ids) { data_.readYear(ids, year_); }

bool BASGAJIAN::ADDRECORD(const PayEmployee& e, bool withoutActiveThr, bool wholeYear, bool withoutStoredExtras,
                          bool anyLevel) {
    // Fetched only when LOADYEAR has not brought this employee already.
    if (!year_.has(e.id)) data_.readYear({e.id}, year_);
    PayBuildFlags flags;
    flags.withoutActiveThr = withoutActiveThr;
    flags.wholeYear = wholeYear;
    flags.withoutStoredExtras = withoutStoredExtras;
    flags.anyLevel = anyLevel;
    const PayrollSettings& s = data_.settings();
    // Overtime is handed over as a function, so it is read only if build_pay asks for it.
    std::optional<BuiltPay> b =
        build_pay(s, data_.userLevel(), e, year_.of(e.id), flags, [this](int64_t id) { return data_.overtime(id); });
    // Nothing has been appended yet, so an employee without a result leaves rows, companions and
    // totals as they were.
    if (!b) return false;
    // The new record becomes the current one, which writeRow and HITUNGTOTAL below write to.
    APPEND();
    // The tax status used for the computation has no field of its own in the row, and neither have
    // the issues. Both vectors must grow with every appended record, or ROW would give a row the
    // values of another.
    taxStatus_.push_back(b->row.f.taxStatus);
    issues_.push_back(b->row.issues);
    writeRow(b->row);
    // One year row for each pay row, so both have the same record number. The monthly server gets
    // a row for each month instead, so its record numbers do not match those of the pay rows.
    tahun_->APPEND();
    writeYear(*tahun_, b->year, false);
    for (const YearRow& m : b->months) {
        bulanan_->APPEND();
        writeYear(*bulanan_, m, true);
    }
    // The row enters the totals whole (the snapshot is clear).
    HITUNGTOTAL();
    return true;
}

// Writes every field of the current record. It is the counterpart of ROW: HITUNGPAJAK reads with
// one and writes with the other, so a field handled by only one of them would lose its value on a
// recalculation.
void BASGAJIAN::writeRow(const PayRow& r) {
    const PayPos& p = bg_pos(*this);
    const PayFigures& f = r.f;
    put(p.divisi, r.divisiId);
    put(p.id, r.id);
    FIELDPUT(p.nik, r.nik);
    FIELDPUT(p.npwp, r.npwp);
    FIELDPUT(p.nama, r.nama);
    FIELDPUT(p.dept, r.departemen);
    FIELDPUT(p.jab, r.jabatan);
    FIELDPUT(p.masuk, r.tglMasuk);
    FIELDPUT(p.keluar, r.tglKeluar);
    put(p.masa, f.masaKerja);
    put(p.stsJpk, f.stsJpk);
    put(p.stsPajak, r.stsPajak);
    FIELDPUT(p.tanpa, f.tanpaPph);
    put(p.ast, f.basicAst);
    put(p.jpkB, f.basicJpk);
    put(p.bpj, f.basicBpj);
    put(p.jpB, f.basicJp);
    FIELDPUT(p.disc, f.discBpjs);
    put(p.astek, f.astekJpk);
    put(p.gaji, f.gajiPokok);
    put(p.lembur, f.lembur);
    for (int i = 0; i < 5; ++i) put(p.tunj[i], r.tunj[static_cast<size_t>(i)]);
    put(p.totTunj, f.totalTunj);
    put(p.bonus, f.bonus);
    for (int i = 0; i < 3; ++i) put(p.pot[i], f.pot[static_cast<size_t>(i)]);
    put(p.totPot, f.totalPot);
    put(p.jkk, f.jkk);
    put(p.jkm, f.jkm);
    put(p.jpk, f.jpk);
    put(p.gross, f.gross);
    put(p.jht1, f.jht1);
    put(p.jht2, f.jht2);
    put(p.jp1, f.jp1);
    put(p.jp2, f.jp2);
    put(p.bpjs1, f.bpjs1);
    put(p.bpjs2, f.bpjs2);
    put(p.bjab, f.bJabatan);
    put(p.ptkp, f.ptkp);
    put(p.pkpTahun, f.pkpTahun);
    put(p.pkp, f.pkp);
    put(p.pph, f.pph21);
    FIELDPUT(p.m2, r.manualOn);
    put(p.man, r.manual);
    put(p.net, r.gajiNet);
    FIELDPUT(p.catatan, r.catatan);
    put(p.thrNow, f.thrNow);
    put(p.pphThr, f.pph21Thr);
    put(p.ubah, r.ubahOleh);
    FIELDPUT(p.tglUbah, r.tglUbah);
    FIELDPUT(p.jamUbah, r.jamUbah);
    put(p.rec, r.gajianRec);
}

void BASGAJIAN::writeYear(BARRAYSERVER& server, const YearRow& y, bool withMonth) {
    server.FIELDPUT(1, rt::Decimal(y.id));
    if (withMonth) server.FIELDPUT(2, rt::Decimal(y.bulan));
    for (int i = 0; i < Y_COUNT; ++i) {
        // A position of 0 means that this server has no such field.
        const int pos = server.FIELDPOS(year_field_name(i));
        if (pos > 0) server.FIELDPUT(pos, rt::Decimal(y.v[static_cast<size_t>(i)]));
    }
}

PayRow BASGAJIAN::ROW(uint32_t recno) const {
    const PayPos& p = bg_pos(*this);
    PayRow r;
    auto m = [&](int pos) { return money(recno, pos); };
    auto s = [&](int pos) { return grid::str(value_at(recno, pos)); };
    r.divisiId = static_cast<int>(m(p.divisi));
    r.id = m(p.id);
    r.nik = s(p.nik);
    r.npwp = s(p.npwp);
    r.nama = s(p.nama);
    r.departemen = s(p.dept);
    r.jabatan = s(p.jab);
    r.tglMasuk = grid::date(value_at(recno, p.masuk));
    r.tglKeluar = grid::date(value_at(recno, p.keluar));
    r.stsPajak = static_cast<int>(m(p.stsPajak));
    PayFigures& f = r.f;
    f.masaKerja = static_cast<int>(m(p.masa));
    f.stsJpk = static_cast<int>(m(p.stsJpk));
    // The status the row was computed with; a record without an entry falls back to the one shown
    // in STS_PAJAK, which may differ.
    f.taxStatus = recno >= 1 && recno <= taxStatus_.size() ? taxStatus_[recno - 1] : r.stsPajak;
    f.tanpaPph = grid::logic(value_at(recno, p.tanpa));
    f.basicAst = m(p.ast);
    f.basicJpk = m(p.jpkB);
    f.basicBpj = m(p.bpj);
    f.basicJp = m(p.jpB);
    f.discBpjs = grid::logic(value_at(recno, p.disc));
    f.astekJpk = m(p.astek);
    f.gajiPokok = m(p.gaji);
    f.lembur = m(p.lembur);
    for (int i = 0; i < 5; ++i) r.tunj[static_cast<size_t>(i)] = m(p.tunj[i]);
    f.totalTunj = m(p.totTunj);
    f.bonus = m(p.bonus);
    for (int i = 0; i < 3; ++i) f.pot[static_cast<size_t>(i)] = m(p.pot[i]);
    f.totalPot = m(p.totPot);
    f.jkk = m(p.jkk);
    f.jkm = m(p.jkm);
    f.jpk = m(p.jpk);
    f.gross = m(p.gross);
    f.jht1 = m(p.jht1);
    f.jht2 = m(p.jht2);
    f.jp1 = m(p.jp1);
    f.jp2 = m(p.jp2);
    f.bpjs1 = m(p.bpjs1);
    f.bpjs2 = m(p.bpjs2);
    f.bJabatan = m(p.bjab);
    f.ptkp = m(p.ptkp);
    f.pkpTahun = m(p.pkpTahun);
    f.pkp = m(p.pkp);
    f.pph21 = m(p.pph);
    f.thrNow = m(p.thrNow);
    f.pph21Thr = m(p.pphThr);
    r.manualOn = grid::logic(value_at(recno, p.m2));
    r.manual = m(p.man);
    r.gajiNet = m(p.net);
    r.catatan = s(p.catatan);
    r.ubahOleh = static_cast<int>(m(p.ubah));
    r.tglUbah = grid::date(value_at(recno, p.tglUbah));
    r.jamUbah = s(p.jamUbah);
    r.gajianRec = static_cast<uint32_t>(m(p.rec));
    if (recno >= 1 && recno <= issues_.size()) r.issues = issues_[recno - 1];
    return r;
}

// Reads the year row with the same record number as the pay row. The month is not set, as the
// yearly server has no such field.
YearRow BASGAJIAN::YEARROW(uint32_t recno) const {
    YearRow y;
    y.id = bg_whole(tahun_->num_at(recno, 1));
    for (int i = 0; i < Y_COUNT; ++i) {
        const int pos = tahun_->FIELDPOS(year_field_name(i));
        if (pos > 0) y.v[static_cast<size_t>(i)] = bg_whole(tahun_->num_at(recno, pos));
    }
    return y;
}

void BASGAJIAN::HITUNGPAJAK(bool fullYear) {
    const uint32_t recno = RECNO();
    // Without a current row there is nothing to compute; the upper bound also keeps the access to
    // the issues below within range.
    if (EOF_() || recno == 0 || recno > LASTREC()) return;
    PayRow r = ROW(recno);
    YearRow y = YEARROW(recno);
    // Works on copies: r and y are changed here and reach the servers only through the two writes
    // that follow.
    compute_built(data_.settings(), r, y, fullYear);
    issues_[recno - 1] = r.issues;
    writeRow(r);
    // writeYear writes to the current record of the server it is given, so the yearly server has
    // to be moved to the matching row first.
    tahun_->GOTO(recno);
    writeYear(*tahun_, y, false);
    // Takes the noted amounts out of the totals and puts the new ones in, so TOTAL2SIMPAN must
    // have run before the row was changed; otherwise the row would be counted twice.
    HITUNGTOTAL();
}

void BASGAJIAN::HITUNGTOTAL() {
    const uint32_t recno = RECNO();
    if (EOF_() || recno == 0) return;
    const PayPos& p = bg_pos(*this);
    const PayRow r = ROW(recno);
    // Net pay is one of the totalled fields, so it is brought up to date before the loop reads it.
    put(p.net, net_pay(data_.settings(), r));
    const bool manualOn = grid::logic(FIELDGET(p.m2));
    const auto& names = pay_total_fields();
    for (size_t i = 0; i < names.size(); ++i) {
        const int tp = static_cast<int>(i) + 1;
        Money row = money(FIELDPOS(names[i]));
        // A manual tax that is switched off stays in the row but counts as 0 in the total.
        if (std::string_view(names[i]) == "PPH_21_MAN" && !manualOn) row = 0;
        const Money total = bg_whole(total_->num_at(1, tp));
        const Money snap = bg_whole(total2_->num_at(1, tp));
        // Example: with a total of 900, a noted 300 and a new 350 the total becomes 950. For a new
        // row nothing is noted, so 900 and a row of 300 give 1200.
        total_->FIELDPUT(tp, rt::Decimal(total - snap + row));
    }
    // The noted amounts are used up. Another change of the same row needs a new TOTAL2SIMPAN
    // first, or its whole amount would be added again.
    TOTAL2RESET();
}

// Notes the current row's amounts as they stand in the totals; call it before the first change to
// the row.
void BASGAJIAN::TOTAL2SIMPAN() {
    const uint32_t recno = RECNO();
    if (EOF_() || recno == 0) return;
    const bool manualOn = grid::logic(FIELDGET(bg_pos(*this).m2));
    const auto& names = pay_total_fields();
    for (size_t i = 0; i < names.size(); ++i) {
        Money row = money(FIELDPOS(names[i]));
        // The same rule as in HITUNGTOTAL, so that only what was added is taken out. With a manual
        // tax of 50 switched off, the total holds 0 for it; noting 50 would leave the total 50
        // short.
        if (std::string_view(names[i]) == "PPH_21_MAN" && !manualOn) row = 0;
        total2_->FIELDPUT(static_cast<int>(i) + 1, rt::Decimal(row));
    }
}

// Also drops a snapshot when the row was not changed after all; the totals still hold its amounts.
void BASGAJIAN::TOTAL2RESET() { total2_->TOTALRESET(); }

bool BASGAJIAN::ISRESIGNED() const {
    const uint32_t recno = RECNO();
    // No current row counts as not resigned.
    if (EOF_() || recno == 0) return false;
    return has_left(data_.settings(), grid::date(value_at(recno, bg_pos(*this).keluar)));
}

bool BASGAJIAN::ZAP() {
    // The totals are built from differences and would keep the amounts of the removed rows, so
    // they are zeroed together with them. Their single record stays, since HITUNGTOTAL writes to
    // it without appending.
    total_->TOTALRESET();
    TOTAL2RESET();
    tahun_->ZAP();
    bulanan_->ZAP();
    // Cleared with the rows, so that the next appended record is entry 0 again. The year figures
    // already read stay in year_, and ADDRECORD goes on using them.
    taxStatus_.clear();
    issues_.clear();
    return BARRAYSERVER::ZAP();
}

const std::vector<PayIssue>& BASGAJIAN::ROWISSUES(uint32_t recno) const {
    // An empty list that lives on, so a record number out of range can still be answered with a
    // reference. A reference to a row's own list holds only until rows are added or removed.
    static const std::vector<PayIssue> none;
    return recno >= 1 && recno <= issues_.size() ? issues_[recno - 1] : none;
}

std::vector<PayIssue> BASGAJIAN::ISSUES() const {
    std::vector<PayIssue> out;
    // Two passes put all errors before the other issues, each group in row order: a warning of row
    // 1 comes after an error of row 2.
    for (bool errors : {true, false})
        for (const auto& list : issues_)
            for (const PayIssue& i : list)
                if (i.error == errors) out.push_back(i);
    return out;
}

bool BASGAJIAN::HASERRORS() const {
    for (const auto& list : issues_)
        for (const PayIssue& i : list)
            if (i.error) return true;
    return false;
}

}  // namespace payroll
