#include "platform/print/report_captions.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

namespace print {

namespace {

struct CaptionPair {
    const char* indonesian;
    const char* english;
};

// Column headings, parameter names and form labels of the report definitions.
// Codes, abbreviations of the tax and social-security rules and names of forms are
// the same in both languages and listed as such, so that a test can tell a caption
// nobody translated from one that needs no translation.
constexpr CaptionPair kCaptions[] = {
    // ---- general
    {"Alamat", "Address"},
    {"Bank", "Bank"},
    {"Bulan", "Month"},
    {"Catatan", "Notes"},
    {"Centre", "Centre"},
    {"Dari", "From"},
    {"Debet", "Debit"},
    {"Debet s/d", "Debit to Date"},
    {"Divisi", "Division"},
    {"Halaman", "Page"},
    {"Jumlah", "Total"},
    {"Keterangan", "Description"},
    {"Kode", "Code"},
    {"Kredit", "Credit"},
    {"Kredit s/d", "Credit to Date"},
    {"Kurs", "Rate"},
    {"Mata Uang", "Currency"},
    {"MU", "Curr."},
    {"Nama", "Name"},
    {"Nilai", "Amount"},
    {"Nilai (MU Dasar)", "Amount (Base Currency)"},
    {"Nomor", "Number"},
    {"Periode", "Period"},
    {"Sampai", "To"},
    {"Sistem", "System"},
    {"Status", "Status"},
    {"Tanggal", "Date"},
    {"Tanggal Dari", "Date From"},
    {"Tanggal SD", "Date To"},
    {"Terbilang", "In Words"},
    {"Urutan", "Order"},
    // ---- ledger
    {"Nama Aktiva", "Asset Name"},
    {"Nama Perkiraan", "Account Name"},
    {"Nama Sub Ledger", "Sub Ledger Name"},
    {"Nilai Beli", "Purchase Value"},
    {"Profit/Cost Centre", "Profit/Cost Centre"},
    {"Saldo Awal", "Opening Balance"},
    {"Saldo Awal (MU Dasar)", "Opening Balance (Base Currency)"},
    {"Saldo Buku", "Book Balance"},
    {"Sub Ledger", "Sub Ledger"},
    {"Tambahan", "Additions"},
    {"Tgl Bank", "Bank Date"},
    {"Tgl Beli", "Purchase Date"},
    {"Tgl Buku", "Book Date"},
    {"Tgl Jual", "Sale Date"},
    {"Usia", "Life"},
    // ---- report settings shown in the header
    {"Divisi ke-1", "Division 1"},
    {"Divisi ke-2", "Division 2"},
    {"Divisi ke-3", "Division 3"},
    {"Divisi ke-4", "Division 4"},
    {"Hide Printed", "Hide Printed"},
    {"PisahHalaman", "Page Break"},
    {"Setoran", "Payment"},
    {"SetoranText", "Payment in Words"},
    {"Tampil Khusus", "Special View"},
    {"Tampil Nomor", "Number Shown"},
    {"TampilSaldo", "Show Balance"},
    // ---- employees
    {"Alasan Keluar", "Reason for Leaving"},
    {"Departemen", "Department"},
    {"Golongan", "Grade"},
    {"Jabatan", "Position"},
    {"Jenis Kelamin", "Sex"},
    {"Kurang Cuti", "Leave Taken"},
    {"Masa Kerja", "Years of Service"},
    {"NIK", "NIK"},
    {"No KPJ", "KPJ No."},
    {"No KTP", "Identity Card No."},
    {"Pegawai", "Employees"},
    {"Perubahan Pegawai", "Employee Changes"},
    {"Status Pajak", "Tax Status"},
    {"Tambah Cuti", "Leave Added"},
    {"Tgl Keluar", "Date Left"},
    {"Tgl Lahir", "Date of Birth"},
    {"Tgl Masuk", "Date Joined"},
    {"Tgl NPWP", "NPWP Date"},
    // ---- pay
    {"Biaya Jabatan", "Occupational Expense"},
    {"Bonus", "Bonus"},
    {"Diskon", "Discount"},
    {"Gaji", "Salary"},
    {"Gaji Bersih", "Net Salary"},
    {"Gaji Pokok", "Basic Salary"},
    {"Iuran Pensiun", "Pension Contribution"},
    {"Lembur", "Overtime"},
    {"Potongan", "Deductions"},
    {"THR", "THR"},
    {"Tanpa Tambahan", "Without Additions"},
    {"Tunjangan", "Allowances"},
    // ---- social security
    {"Batas Upah", "Wage Cap"},
    {"Batas Upah JP", "JP Wage Cap"},
    {"BPJS Kesehatan", "BPJS Kesehatan"},
    {"JHT", "JHT"},
    {"JKK", "JKK"},
    {"JKM", "JKM"},
    {"JP", "JP"},
    {"JPK", "JPK"},
    {"Upah", "Wage"},
    {"Upah BPJS", "BPJS Wage"},
    {"Upah Dasar Iuran", "Contribution Wage Base"},
    {"Upah Dasar JP", "JP Wage Base"},
    {"Upah JPK", "JPK Wage"},
    {"Upah Sebelumnya", "Previous Wage"},
    // ---- tax
    {"Bruto", "Gross"},
    {"Bruto Pegawai", "Employees' Gross"},
    {"Bukti Potong", "Withholding Slips"},
    {"Jumlah Bruto", "Gross Amount"},
    {"Jumlah Neto", "Net Amount"},
    {"Masa Dari", "Period From"},
    {"Masa Sampai", "Period To"},
    {"NPWP", "NPWP"},
    {"PKP", "PKP"},
    {"PPh", "PPh"},
    {"PPh 21", "PPh 21"},
    {"PPh 21 Dipotong", "PPh 21 Withheld"},
    {"PPh 21 Kurang/Lebih", "PPh 21 Under/Over"},
    {"PPh 21 Manual", "PPh 21 Manual"},
    {"PPh 21 Pegawai", "Employees' PPh 21"},
    {"PPh 21 Setahun", "PPh 21 for the Year"},
    {"PPh 21 THR", "PPh 21 on THR"},
    {"PPh 22", "PPh 22"},
    {"PPh 23", "PPh 23"},
    {"PTKP", "PTKP"},
    {"Rincian", "Detail"},
    {"Sudah Disetor", "Already Paid"},
    {"Tarif", "Rate"},
    {"Tgl", "Date"},
};

std::string rc_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view rc_trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

const std::unordered_map<std::string, const CaptionPair*>& rc_index() {
    static const auto index = [] {
        std::unordered_map<std::string, const CaptionPair*> m;
        for (const CaptionPair& p : kCaptions) m.emplace(rc_upper(p.indonesian), &p);
        return m;
    }();
    return index;
}

// The table's row of a caption, and the number that follows it ("Bruto 01" gives the
// row of "Bruto" and " 01"); null when neither the caption nor its word is known.
const CaptionPair* rc_find(std::string_view text, std::string_view& number) {
    number = {};
    const auto& index = rc_index();
    if (auto it = index.find(rc_upper(text)); it != index.end()) return it->second;
    const size_t blank = text.rfind(' ');
    if (blank == std::string_view::npos || blank + 1 == text.size()) return nullptr;
    const std::string_view tail = text.substr(blank + 1);
    if (!std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; })) return nullptr;
    if (auto it = index.find(rc_upper(text.substr(0, blank))); it != index.end()) {
        number = text.substr(blank);
        return it->second;
    }
    return nullptr;
}

}  // namespace

std::string report_caption(std::string_view indonesian, bool english) {
    if (!english) return std::string(indonesian);
    const std::string_view text = rc_trim(indonesian);
    std::string_view number;
    const CaptionPair* p = rc_find(text, number);
    if (!p) return std::string(indonesian);
    return std::string(p->english) + std::string(number);
}

bool report_caption_known(std::string_view indonesian) {
    std::string_view number;
    return rc_find(rc_trim(indonesian), number) != nullptr;
}

}  // namespace print
