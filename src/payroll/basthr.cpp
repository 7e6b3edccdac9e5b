#include "payroll/basthr.h"

namespace payroll {

namespace {

using grid::FieldInfo;

const char* const kThrTotalFields[] = {"THR", "B_JABATAN", "PKP", "PPH_21", "PPH_21_MAN"};

std::vector<FieldInfo> bt_fields() {
    return {{"DIVISI_ID", 'N', 3, 0},  {"ID", 'N', 8, 0},         {"NIK", 'C', 10, 0},
            {"NPWP", 'C', 30, 0},      {"NAMA", 'C', 30, 0},      {"DEPARTEMEN", 'C', 30, 0},
            {"JABATAN", 'C', 30, 0},   {"TGL_MASUK", 'D', 8, 0},  {"TGL_KELUAR", 'D', 8, 0},
            {"MASA_KERJA", 'N', 2, 0}, {"STS_JPK", 'N', 1, 0},    {"STS_PAJAK", 'N', 2, 0},
            {"TANPA_PPH", 'L', 1, 0},  {"THR", 'N', 9, 0},        {"B_JABATAN", 'N', 9, 0},
            {"PKP", 'N', 9, 0},        {"PPH_21", 'N', 9, 0},     {"PPH_21_M2", 'L', 1, 0},
            {"PPH_21_MAN", 'N', 9, 0}, {"UBAH_OLEH", 'N', 3, 0},  {"TGL_UBAH", 'D', 8, 0},
            {"JAM_UBAH", 'C', 8, 0},   {"GAJTHRREC", 'N', 12, 0}};
}

std::vector<FieldInfo> bt_total_fields() {
    std::vector<FieldInfo> f;
    for (const char* n : kThrTotalFields) f.push_back({n, 'N', 12, 0});
    return f;
}

Money bt_whole(const rt::Decimal& d) { return d.units() / rt::Decimal::kScale; }

}  // namespace

BASTHRTOTAL::BASTHRTOTAL() : BARRAYSERVER(bt_total_fields()) {}

void BASTHRTOTAL::TOTALRESET() {
    for (int i = 1; i <= FCOUNT(); ++i) FIELDPUT(i, rt::Decimal(0));
}

Money BASTHRTOTAL::TOTAL(const char* field) const { return bt_whole(grid::num(FIELDGET(FIELDPOS(field)))); }

BASTHR::BASTHR(PayrollData& data)
    : _BASGAJIAN(bt_fields()),
      data_(data),
      total_(std::make_unique<BASTHRTOTAL>()),
      total2_(std::make_unique<BASTHRTOTAL>()) {
    CREATEORDER(field_order_expression("NIK"), false, "NIK");
    CREATEORDER(field_order_expression("GAJTHRREC"), false, "GAJTHRREC");
    SETORDER(1);
    total_->APPEND();
    total_->TOTALRESET();
    total2_->APPEND();
    total2_->TOTALRESET();
}

BASTHR::~BASTHR() = default;

void BASTHR::LOADYEAR(const std::vector<int64_t>& ids) { data_.readYear(ids, year_); }

bool BASTHR::ADDRECORD(const PayEmployee& e, bool anyLevel) {
    if (!year_.has(e.id)) data_.readYear({e.id}, year_);
    const PayrollSettings& s = data_.settings();
    std::optional<ThrRow> row = build_thr(s, data_.userLevel(), e, year_.of(e.id), anyLevel,
                                          [this](int64_t id) { return data_.overtime(id); });
    if (!row) return false;
    employees_[e.id] = e;
    APPEND();
    issues_[row->gajThrRec] = row->issues;
    writeRow(*row);
    HITUNGTOTAL();  // the row enters the totals whole
    return true;
}

void BASTHR::writeRow(const ThrRow& r) {
    FIELDPUT("DIVISI_ID", rt::Decimal(r.divisiId));
    FIELDPUT("ID", rt::Decimal(r.id));
    FIELDPUT("NIK", r.nik);
    FIELDPUT("NPWP", r.npwp);
    FIELDPUT("NAMA", r.nama);
    FIELDPUT("DEPARTEMEN", r.departemen);
    FIELDPUT("JABATAN", r.jabatan);
    FIELDPUT("TGL_MASUK", r.tglMasuk);
    FIELDPUT("TGL_KELUAR", r.tglKeluar);
    FIELDPUT("MASA_KERJA", rt::Decimal(r.masaKerja));
    FIELDPUT("STS_JPK", rt::Decimal(r.stsJpk));
    FIELDPUT("STS_PAJAK", rt::Decimal(r.stsPajak));
    FIELDPUT("TANPA_PPH", r.tanpaPph);
    FIELDPUT("THR", rt::Decimal(r.thr));
    FIELDPUT("B_JABATAN", rt::Decimal(r.bJabatan));
    FIELDPUT("PKP", rt::Decimal(r.pkp));
    FIELDPUT("PPH_21", rt::Decimal(r.pph21));
    FIELDPUT("PPH_21_M2", r.manualOn);
    FIELDPUT("PPH_21_MAN", rt::Decimal(r.manual));
    FIELDPUT("UBAH_OLEH", rt::Decimal(r.ubahOleh));
    FIELDPUT("TGL_UBAH", r.tglUbah);
    FIELDPUT("JAM_UBAH", r.jamUbah);
    FIELDPUT("GAJTHRREC", rt::Decimal(static_cast<int64_t>(r.gajThrRec)));
}

ThrRow BASTHR::ROW(uint32_t recno) const {
    ThrRow r;
    auto m = [&](const char* f) { return bt_whole(num_at(recno, FIELDPOS(f))); };
    auto s = [&](const char* f) { return grid::str(value_at(recno, FIELDPOS(f))); };
    r.divisiId = static_cast<int>(m("DIVISI_ID"));
    r.id = m("ID");
    r.nik = s("NIK");
    r.npwp = s("NPWP");
    r.nama = s("NAMA");
    r.departemen = s("DEPARTEMEN");
    r.jabatan = s("JABATAN");
    r.tglMasuk = grid::date(value_at(recno, FIELDPOS("TGL_MASUK")));
    r.tglKeluar = grid::date(value_at(recno, FIELDPOS("TGL_KELUAR")));
    r.masaKerja = static_cast<int>(m("MASA_KERJA"));
    r.stsJpk = static_cast<int>(m("STS_JPK"));
    r.stsPajak = static_cast<int>(m("STS_PAJAK"));
    r.tanpaPph = grid::logic(value_at(recno, FIELDPOS("TANPA_PPH")));
    r.thr = m("THR");
    r.bJabatan = m("B_JABATAN");
    r.pkp = m("PKP");
    r.pph21 = m("PPH_21");
    r.manualOn = grid::logic(value_at(recno, FIELDPOS("PPH_21_M2")));
    r.manual = m("PPH_21_MAN");
    r.ubahOleh = static_cast<int>(m("UBAH_OLEH"));
    r.tglUbah = grid::date(value_at(recno, FIELDPOS("TGL_UBAH")));
    r.jamUbah = s("JAM_UBAH");
    r.gajThrRec = static_cast<uint32_t>(m("GAJTHRREC"));
    auto it = issues_.find(r.gajThrRec);
    if (it != issues_.end()) r.issues = it->second;
    return r;
}

void BASTHR::HITUNGPAJAK() {
    const uint32_t recno = RECNO();
    if (EOF_() || recno == 0 || recno > LASTREC()) return;
    ThrRow r = ROW(recno);
    auto it = employees_.find(r.id);
    std::optional<PayEmployee> e;
    if (it != employees_.end())
        e = it->second;
    else
        e = data_.employeeById(r.id);
    if (e) {
        if (!year_.has(e->id)) data_.readYear({e->id}, year_);
        compute_thr(data_.settings(), r, *e, year_.of(e->id), [this](int64_t id) { return data_.overtime(id); });
    }
    issues_[r.gajThrRec] = r.issues;
    FIELDPUT("B_JABATAN", rt::Decimal(r.bJabatan));
    FIELDPUT("PKP", rt::Decimal(r.pkp));
    FIELDPUT("PPH_21", rt::Decimal(r.pph21));
    HITUNGTOTAL();
}

void BASTHR::adjustTotals(uint32_t recno, int sign) {
    const bool manualOn = grid::logic(value_at(recno, FIELDPOS("PPH_21_M2")));
    for (int i = 0; i < 5; ++i) {
        Money row = bt_whole(num_at(recno, FIELDPOS(kThrTotalFields[i])));
        if (i == 4 && !manualOn) row = 0;
        const Money total = bt_whole(total_->num_at(1, i + 1));
        const Money snap = bt_whole(total2_->num_at(1, i + 1));
        total_->FIELDPUT(i + 1, rt::Decimal(sign > 0 ? total - snap + row : total - row));
    }
}

void BASTHR::HITUNGTOTAL() {
    const uint32_t recno = RECNO();
    if (EOF_() || recno == 0) return;
    adjustTotals(recno, +1);
    TOTAL2RESET();
}

void BASTHR::TOTAL2SIMPAN() {
    const uint32_t recno = RECNO();
    if (EOF_() || recno == 0) return;
    const bool manualOn = grid::logic(FIELDGET(FIELDPOS("PPH_21_M2")));
    for (int i = 0; i < 5; ++i) {
        Money row = bt_whole(num_at(recno, FIELDPOS(kThrTotalFields[i])));
        if (i == 4 && !manualOn) row = 0;
        total2_->FIELDPUT(i + 1, rt::Decimal(row));
    }
}

void BASTHR::TOTAL2RESET() { total2_->TOTALRESET(); }

bool BASTHR::APPENDKARYAWAN(uint32_t karyawRecno) {
    lastError_ = {};
    std::optional<PayEmployee> e = data_.employeeAt(karyawRecno);
    if (!e) return false;
    const uint32_t rec = data_.ensureThrRecord(e->id, lastError_);
    if (rec == 0) return false;
    // The employee's records again, with the one just made.
    data_.readYear({e->id}, year_);
    const int order = ORDERNUMBER();
    SETORDER(2);
    const bool present = SEEK(rt::Decimal(static_cast<int64_t>(rec)));
    SETORDER(order);
    if (!present) ADDRECORD(*e);
    return true;
}

bool BASTHR::DELETE() {
    const uint32_t recno = RECNO();
    if (EOF_() || recno == 0) return false;
    adjustTotals(recno, -1);
    TOTAL2RESET();
    return BARRAYSERVER::DELETE();
}

bool BASTHR::ZAP() {
    total_->TOTALRESET();
    TOTAL2RESET();
    issues_.clear();
    return BARRAYSERVER::ZAP();
}

const std::vector<PayIssue>& BASTHR::ROWISSUES(uint32_t recno) const {
    static const std::vector<PayIssue> none;
    if (recno == 0 || recno > LASTREC()) return none;
    auto it = issues_.find(static_cast<uint32_t>(bt_whole(num_at(recno, FIELDPOS("GAJTHRREC")))));
    return it == issues_.end() ? none : it->second;
}

bool BASTHR::HASERRORS() const {
    for (const auto& [rec, list] : issues_)
        for (const PayIssue& i : list)
            if (i.error) return true;
    return false;
}

}  // namespace payroll
