/*
 * Turns the Indonesian captions of reports into English by way of a fixed table of pairs. A
 * caption is trimmed, looked up as written, then regardless of case, and at last without a number
 * at its end, which is put back behind the English. Both public functions share this search
 * through rc_find, so report_caption_known says yes for just those captions that report_caption
 * can translate. The two hash maps behind the search are built from the table on first use and
 * only read after that. A caption that is not found comes back unchanged, not as an error.
 */
#include "platform/print/report_captions.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>

namespace print {

namespace {

// One row of the table. Both texts must be set, since strings are built from them without a null
// test. The Indonesian text should have no blank at either end, because the caption looked up has
// been trimmed and would not match it. Where two rows differ only in case, their order in the
// table matters as well: the earlier one answers for spellings that match neither exactly.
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
    {"dari", "of"},  // "Halaman 1 dari 2"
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
    {"Lain-lain", "Other"},
    {"No. Karyawan", "Employee No."},
    {"Sampai", "To"},
    {"Sistem", "System"},
    {"Status", "Status"},
    {"Tanggal", "Date"},
    {"Tanggal Dari", "Date From"},
    {"Tanggal SD", "Date To"},
    {"Terbilang", "In Words"},
    // a payment slip of a month with nothing to pay
    {"Nihil: tidak ada pajak yang harus disetor untuk masa ini; lebih bayar Rp",
     "Nil: no tax to pay for this period; overpaid Rp"},
    {"dikompensasikan ke masa pajak berikutnya.", "to be set against the following tax periods."},
    {"Nihil: tidak ada pajak yang harus disetor untuk masa ini.", "Nil: no tax to pay for this period."},
    // a group's line on a page it goes on to
    {"(lanjutan)", "(continued)"},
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
    {"Masa Kerja", "Period of Service"},
    {"Masa Kerja (Bulan)", "Months of Service"},
    {"NIK", "NIK"},
    {"No KPJ", "KPJ No."},
    {"No KTP", "Identity Card No."},
    {"Pegawai", "Employees"},
    {"Perubahan Pegawai", "Employee Changes"},
    {"Status Pajak", "Tax Status"},
    {"Kategori TER", "TER Category"},
    // titles of the payroll and tax lists the report list has no English title for
    {"Daftar Bukti Potong PPh 21", "List of PPh 21 Withholding Slips"},
    {"Daftar Bukti Potong PPh 23", "List of PPh 23 Withholding Slips"},
    {"Daftar Bukti Potong PPh 4", "List of PPh 4(2) Withholding Slips"},
    {"Daftar Perubahan Pegawai Tetap", "List of Changes of Permanent Employees"},
    {"Formulir 1721 - I (2014)", "Form 1721 - I (2014)"},
    {"Formulir 1721 - II (2014)", "Form 1721 - II (2014)"},
    {"Formulir 1721 - IV (2014)", "Form 1721 - IV (2014)"},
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
    {"Catatan Setoran", "Payment Remarks"},
    {"Iuran JHT/JP", "JHT/JP Contributions"},
    {"Kantor Jamsostek", "Jamsostek Office"},
    {"Premi Asuransi", "Insurance Premiums"},
    {"Setor Melalui", "Paid Through"},
    // ---- tax
    {"Bruto", "Gross"},
    {"Bruto Pegawai", "Employees' Gross"},
    {"Bukti Potong", "Withholding Slips"},
    {"Jumlah Bruto", "Gross Amount"},
    {"Jumlah Neto", "Net Amount"},
    {"Masa", "Period"},
    {"Neto", "Net"},
    {"Neto Setahun", "Net for the Year"},
    {"Masa Dari", "Period From"},
    {"Masa Sampai", "Period To"},
    {"NPWP", "NPWP"},
    {"PKP", "PKP"},
    {"PPh", "PPh"},
    {"PPh 21", "PPh 21"},
    {"PPh 21 Dipotong", "PPh 21 Withheld"},
    {"PPh 21 Kurang/Lebih", "PPh 21 Under/Over"},
    {"PPh 21 Terutang", "PPh 21 Owed"},
    {"PPh 21 Masa Sebelumnya", "PPh 21 Earlier Months"},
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
    // ---- tax forms: heads, sections and lines
    {"(SSP)", "(SSP)"},
    {"Ada perubahan pegawai", "Changes in employees"},
    {"BIAYA JABATAN/BIAYA PENSIUN", "OCCUPATIONAL/PENSION EXPENSE"},
    {"BUKTI PEMOTONGAN PAJAK PENGHASILAN PASAL 21 BAGI PEGAWAI TETAP ATAU PENERIMA PENSIUN ATAU TUNJANGAN HARI "
     "TUA/JAMINAN HARI TUA BERKALA",
     "INCOME TAX ARTICLE 21 WITHHOLDING SLIP FOR PERMANENT EMPLOYEES OR RECIPIENTS OF PERIODIC PENSION OR OLD-AGE "
     "BENEFITS"},
    {"BUKTI PEMOTONGAN PPh PASAL 21 (TIDAK FINAL) ATAU PPh PASAL 26",
     "WITHHOLDING SLIP OF PPh ARTICLE 21 (NOT FINAL) OR PPh ARTICLE 26"},
    {"BUKTI PEMOTONGAN PPh PASAL 23", "WITHHOLDING SLIP OF PPh ARTICLE 23"},
    {"BUKTI PEMOTONGAN/PEMUNGUTAN PPh FINAL PASAL 4 AYAT (2)",
     "WITHHOLDING/COLLECTION SLIP OF FINAL PPh ARTICLE 4 (2)"},
    {"DIREKTORAT JENDERAL PAJAK", "DIRECTORATE GENERAL OF TAXES"},
    {"Dasar Pengenaan Pajak", "Tax Base"},
    {"Dasar Pengenaan Pajak (Rp)", "Tax Base (Rp)"},
    {"Diterima oleh Kantor Penerima Pembayaran", "Received by the Receiving Office"},
    {"FORMULIR", "FORM"},
    {"FORMULIR 1b - LAPORAN TENAGA KERJA YANG KELUAR (BPJS KETENAGAKERJAAN)",
     "FORM 1b - REPORT OF EMPLOYEES WHO LEFT (BPJS KETENAGAKERJAAN)"},
    {"GAJI/PENSIUN ATAU THT/JHT", "SALARY/PENSION OR THT/JHT"},
    {"HONORARIUM DAN IMBALAN LAIN SEJENISNYA", "HONORARIA AND SIMILAR FEES"},
    {"IDENTITAS PEMOTONG", "WITHHOLDER'S IDENTITY"},
    {"IDENTITAS PENERIMA PENGHASILAN YANG DIPOTONG", "IDENTITY OF THE PAYEE"},
    {"IURAN PENSIUN ATAU IURAN THT/JHT", "PENSION OR THT/JHT CONTRIBUTIONS"},
    {"JUMLAH", "TOTAL"},
    {"JUMLAH (Rp)", "AMOUNT (Rp)"},
    {"JUMLAH PENGHASILAN BRUTO (1 S.D. 7)", "TOTAL GROSS INCOME (1 TO 7)"},
    {"JUMLAH PENGHASILAN NETO (8 - 11)", "NET INCOME (8 - 11)"},
    {"JUMLAH PENGHASILAN NETO UNTUK PENGHITUNGAN PPh PASAL 21 (SETAHUN/DISETAHUNKAN)",
     "NET INCOME FOR THE PPh ARTICLE 21 COMPUTATION (YEARLY/ANNUALISED)"},
    {"JUMLAH PENGURANGAN (9 S.D. 10)", "TOTAL DEDUCTIONS (9 TO 10)"},
    {"Jenis Penghasilan", "Kind of Income"},
    {"Jumlah Bukti Pemotongan", "Number of Withholding Slips"},
    {"Jumlah Pembayaran", "Amount Paid"},
    {"Jumlah Penerima", "Number of Payees"},
    {"Jumlah Penghasilan Bruto (Rp)", "Gross Income (Rp)"},
    {"KARYAWAN ASING", "FOREIGN EMPLOYEE"},
    {"KEMENTERIAN KEUANGAN RI", "MINISTRY OF FINANCE RI"},
    {"KODE OBJEK PAJAK", "TAX OBJECT CODE"},
    {"Kode Akun Pajak", "Tax Account Code"},
    {"Kode Jenis Setoran", "Payment Kind Code"},
    {"LEMBAR KE-1 : UNTUK WAJIB PAJAK", "COPY 1 : FOR THE TAXPAYER"},
    {"Laki-laki", "Male"},
    {"MASA PEROLEHAN PENGHASILAN", "INCOME PERIOD"},
    {"Masa PPh Pasal 21", "Monthly PPh Article 21"},
    {"Masa PPh Pasal 23", "Monthly PPh Article 23"},
    {"Masa PPh Pasal 25", "Monthly PPh Article 25"},
    {"Masa Pajak", "Tax Period"},
    {"NAMA", "NAME"},
    {"NAMA JABATAN", "POSITION"},
    {"NAMA PEMOTONG", "WITHHOLDER'S NAME"},
    {"NAMA WP", "TAXPAYER'S NAME"},
    {"NIK/NO. PASPOR", "NIK/PASSPORT NO."},
    {"NOMOR", "NUMBER"},
    {"NPWP PEMOTONG", "WITHHOLDER'S NPWP"},
    {"Nama Perusahaan", "Company Name"},
    {"No.", "No."},
    {"Nomor Pendaftaran", "Registration Number"},
    {"PENERIMAAN DALAM BENTUK NATURA DAN KENIKMATAN LAINNYA YANG DIKENAKAN PEMOTONGAN PPh PASAL 21",
     "BENEFITS IN KIND SUBJECT TO PPh ARTICLE 21 WITHHOLDING"},
    {"PENGHASILAN BRUTO :", "GROSS INCOME :"},
    {"PENGHASILAN KENA PAJAK SETAHUN/DISETAHUNKAN (14 - 15)", "TAXABLE INCOME, YEARLY/ANNUALISED (14 - 15)"},
    {"PENGHASILAN NETO MASA SEBELUMNYA", "NET INCOME OF EARLIER PERIODS"},
    {"PENGHASILAN TIDAK KENA PAJAK (PTKP)", "NON-TAXABLE INCOME (PTKP)"},
    {"PENGHITUNGAN PPh PASAL 21 :", "PPh ARTICLE 21 COMPUTATION :"},
    {"PENGURANGAN :", "DEDUCTIONS :"},
    {"PPh Dipotong", "PPh Withheld"},
    {"PPh Dipotong (Rp)", "PPh Withheld (Rp)"},
    {"PPh FINAL PASAL 4 AYAT (2) YANG DIPOTONG/DIPUNGUT", "FINAL PPh ARTICLE 4 (2) WITHHELD/COLLECTED"},
    {"PPh Final Pasal 4 Ayat (2)", "Final PPh Article 4 (2)"},
    {"PPh Final Pasal 4 Ayat (2) 1% Peredaran Bruto", "Final PPh Article 4 (2), 1% of Turnover"},
    {"PPh PASAL 21 ATAS PENGHASILAN KENA PAJAK SETAHUN/DISETAHUNKAN",
     "PPh ARTICLE 21 ON THE YEARLY/ANNUALISED TAXABLE INCOME"},
    {"PPh PASAL 21 DAN PPh PASAL 26 YANG TELAH DIPOTONG DAN DILUNASI",
     "PPh ARTICLE 21 AND ARTICLE 26 WITHHELD AND PAID"},
    {"PPh PASAL 21 DAN/ATAU PASAL 26 YANG DIPOTONG", "PPh ARTICLE 21 AND/OR ARTICLE 26 WITHHELD"},
    {"PPh PASAL 21 TERUTANG", "PPh ARTICLE 21 DUE"},
    {"PPh PASAL 21 YANG TELAH DIPOTONG MASA SEBELUMNYA", "PPh ARTICLE 21 WITHHELD IN EARLIER PERIODS"},
    {"PPh PASAL 23 YANG DIPOTONG", "PPh ARTICLE 23 WITHHELD"},
    {"PPh Pasal 21 yang sudah disetor", "PPh Article 21 already paid"},
    {"PREMI ASURANSI YANG DIBAYAR PEMBERI KERJA", "INSURANCE PREMIUMS PAID BY THE EMPLOYER"},
    {"Pegawai Negeri Sipil dan Penerima Pensiun", "Civil Servants and Pensioners"},
    {"Pegawai Tetap dan Penerima Pensiun", "Permanent Employees and Pensioners"},
    {"Pemotong Pajak", "Tax Withholder"},
    {"Penerima penghasilan tidak memiliki NPWP: PPh dipotong dengan tarif lebih tinggi 100%",
     "The payee has no NPWP: the tax is withheld at a rate 100% higher"},
    {"Penerima penghasilan tidak memiliki NPWP: PPh dipotong dengan tarif lebih tinggi 20%",
     "The payee has no NPWP: the tax is withheld at a rate 20% higher"},
    {"Perempuan", "Female"},
    {"Pimpinan Perusahaan", "Company Management"},
    {"RINCIAN PENGHASILAN DAN PENGHITUNGAN PPh PASAL 21", "INCOME DETAILS AND PPh ARTICLE 21 COMPUTATION"},
    {"STATUS/JUMLAH TANGGUNGAN", "STATUS/DEPENDANTS"},
    {"SURAT PEMBERITAHUAN (SPT) MASA", "MONTHLY TAX RETURN (SPT MASA)"},
    {"SURAT SETORAN PAJAK", "TAX PAYMENT SLIP"},
    {"TANGGAL", "DATE"},
    {"TANTIEM, BONUS, GRATIFIKASI, JASA PRODUKSI DAN THR", "TANTIEM, BONUS, GRATUITIES, PRODUCTION FEES AND THR"},
    {"TUNJANGAN LAINNYA, UANG LEMBUR DAN SEBAGAINYA", "OTHER ALLOWANCES, OVERTIME AND THE LIKE"},
    {"TUNJANGAN PPh", "TAX ALLOWANCE"},
    {"Tahun Pajak", "Tax Year"},
    {"Tarif (%)", "Rate (%)"},
    {"Tidak", "No"},
    {"URAIAN", "DESCRIPTION"},
    {"Upah Terakhir", "Last Wage"},
    {"Uraian Pembayaran", "Payment Description"},
    {"Wajib Pajak/Penyetor", "Taxpayer/Payer"},
    {"Ya", "Yes"},
    {"bulan", "months"},
    {"orang", "persons"},
    {"DAFTAR BUKTI PEMOTONGAN PPh PASAL 21 (TIDAK FINAL) DAN/ATAU PASAL 26",
     "LIST OF WITHHOLDING SLIPS OF PPh ARTICLE 21 (NOT FINAL) AND/OR ARTICLE 26"},
    {"DAFTAR PEMOTONGAN PPh PASAL 21 BAGI PEGAWAI TETAP DAN PENERIMA PENSIUN ATAU THT/JHT BULANAN",
     "LIST OF PPh ARTICLE 21 WITHHELD FROM PERMANENT EMPLOYEES AND MONTHLY PENSION OR THT/JHT RECIPIENTS"},
    {"DAFTAR SURAT SETORAN PAJAK PPh PASAL 21 DAN/ATAU PASAL 26",
     "LIST OF TAX PAYMENT SLIPS OF PPh ARTICLE 21 AND/OR ARTICLE 26"},
    {"Pemotong", "Withholder"},
    {"SPT MASA PAJAK PENGHASILAN PASAL 21 DAN/ATAU PASAL 26",
     "MONTHLY RETURN OF INCOME TAX ARTICLE 21 AND/OR ARTICLE 26"},
    {"ALAMAT", "ADDRESS"},
    {"JENIS KELAMIN", "SEX"},
    {"Dicetak", "Printed"},
    {"KARTU INFORMASI KARYAWAN", "EMPLOYEE INFORMATION CARD"},
    {"FORMULIR 2 - RINCIAN IURAN BPJS KETENAGAKERJAAN", "FORM 2 - BPJS KETENAGAKERJAAN CONTRIBUTION DETAILS"},
    {"FORMULIR 2a - RINCIAN IURAN TENAGA KERJA BPJS KETENAGAKERJAAN",
     "FORM 2a - BPJS KETENAGAKERJAAN CONTRIBUTIONS PER EMPLOYEE"},
    {"RINCIAN IURAN BPJS KESEHATAN", "BPJS KESEHATAN CONTRIBUTION DETAILS"},
    {"Iuran Perusahaan", "Company's Contribution"},
    {"Iuran Karyawan", "Employee's Contribution"},
    {"Jumlah Iuran", "Total Contributions"},
    // ---- income kinds of the PPh 21 slips
    {"Upah Pegawai Tidak Tetap atau Tenaga Kerja Lepas", "Wages of Non-Permanent Employees or Casual Workers"},
    {"Imbalan Distributor MLM", "Fees of MLM Distributors"},
    {"Imbalan Petugas Dinas Luar Asuransi", "Fees of Insurance Field Agents"},
    {"Imbalan kepada Penjaja Barang Dagangan", "Fees of Goods Peddlers"},
    {"Imbalan Kepada Tenaga Ahli", "Fees of Experts"},
    {"Honorarium atau Imbalan kepada Anggota Dewan Komisaris atau Dewan Pengawas yang tidak merangkap sebagai "
     "Pegawai Tetap",
     "Fees of Members of the Board of Commissioners or Supervisors who are not Permanent Employees"},
    {"Jasa Produksi, Tantiem, Bonus atau Imbalan Lain kepada Mantan Pegawai",
     "Production Fees, Tantiem, Bonuses or Other Payments to Former Employees"},
    {"Penarikan Dana Pensiun oleh Pegawai", "Pension Fund Withdrawals by Employees"},
    {"Imbalan kepada Peserta Kegiatan", "Fees of Activity Participants"},
    {"Imbalan kepada Bukan Pegawai yang bersifat berkesinambungan", "Continuing Fees of Non-Employees"},
    {"Imbalan kepada Bukan Pegawai yang tidak bersifat berkesinambungan", "Non-Continuing Fees of Non-Employees"},
    {"Penghasilan kepada Pegawai atau Pemberi Jasa sebagai Wajib Pajak Luar Negeri",
     "Income of Employees or Service Providers who are Foreign Taxpayers"},
    // ---- income kinds of the PPh 23 slips
    {"Dividen", "Dividends"},
    {"Bunga", "Interest"},
    {"Royalti", "Royalties"},
    {"Hadiah dan penghargaan", "Prizes and awards"},
    {"Sewa dan Penghasilan lain sehubungan dengan penggunaan harta", "Rent and other income from the use of assets"},
    {"Jasa Teknik", "Technical Services"},
    {"Jasa Manajemen", "Management Services"},
    {"Jasa Konsultan", "Consulting Services"},
    {"Jasa Lain", "Other Services"},
    // ---- income kinds and rows of the final-tax slips
    {"Bunga Deposito/Tabungan, Diskonto SBI dan Jasa Giro",
     "Interest on Deposits/Savings, SBI Discount and Current Account Services"},
    {"Transaksi Penjualan Saham", "Share Sales"},
    {"Bunga/Diskonto Obligasi", "Bond Interest/Discount"},
    {"Hadiah Undian", "Lottery Prizes"},
    {"Persewaan Tanah dan/atau Bangunan", "Rent of Land and/or Buildings"},
    {"Jasa Konstruksi", "Construction Services"},
    {"Wajib Pajak yang Melakukan Pengalihan Hak atas Tanah/Bangunan",
     "Taxpayers Transferring Rights to Land/Buildings"},
    {"Bunga Simpanan yang Dibayarkan oleh Koperasi kepada Anggota WP Orang Pribadi",
     "Interest on Savings Paid by Cooperatives to Individual Members"},
    {"Transaksi Derivatif Berupa Kontrak Berjangka yang Diperdagangkan di Bursa",
     "Derivative Transactions in Futures Traded on the Exchange"},
    {"Dividen yang Diterima/Diperoleh Wajib Pajak Orang Pribadi Dalam Negeri",
     "Dividends Received by Resident Individual Taxpayers"},
    {"Penghasilan Tertentu Lainnya", "Other Specified Income"},
    {"Bunga Deposito/Tabungan Dalam Negeri", "Interest on Domestic Deposits/Savings"},
    {"Bunga Deposito/Tabungan Luar Negeri", "Interest on Foreign Deposits/Savings"},
    {"Diskonto Sertifikat Bank Indonesia", "Bank Indonesia Certificate Discount"},
    {"Jasa Giro", "Current Account Services"},
    {"Transaksi Penjualan Saham Pendiri", "Sales of Founder Shares"},
    {"Transaksi Penjualan Saham Bukan Saham Pendiri", "Sales of Non-Founder Shares"},
    {"Persewaan Tanah/Bangunan (Penyewa Pemotong Pajak)", "Rent of Land/Buildings (Tenant Withholds the Tax)"},
    {"Persewaan Tanah/Bangunan (Pribadi/Badan Setor Sendiri PPh)",
     "Rent of Land/Buildings (Lessor Pays the Tax Itself)"},
    {"Jasa Konstruksi - Perencana Konstruksi - Pengguna Jasa Pemotong PPh",
     "Construction - Planning - Withheld by the Client"},
    {"Jasa Konstruksi - Perencana Konstruksi - Penyedia Jasa Setor Sendiri PPh",
     "Construction - Planning - Paid by the Provider"},
    {"Jasa Konstruksi - Pelaksana Konstruksi - Pengguna Jasa Pemotong PPh",
     "Construction - Execution - Withheld by the Client"},
    {"Jasa Konstruksi - Pelaksana Konstruksi - Penyedia Jasa Setor Sendiri PPh",
     "Construction - Execution - Paid by the Provider"},
    {"Jasa Konstruksi - Pengawas Konstruksi - Pengguna Jasa Pemotong PPh",
     "Construction - Supervision - Withheld by the Client"},
    {"Jasa Konstruksi - Pengawas Konstruksi - Penyedia Jasa Setor Sendiri PPh",
     "Construction - Supervision - Paid by the Provider"},
    {"Wajib Pajak Yang Melakukan Pengalihan Hak Atas Tanah/Bangunan",
     "Taxpayers Transferring Rights to Land/Buildings"},
    {"Bunga Simpanan yang Dibayarkan oleh Koperasi kepada Anggota Wajib Pajak Pribadi",
     "Interest on Savings Paid by Cooperatives to Individual Members"},
    {"Dividen yang Diterima/Diperoleh Wajib Pajak Pribadi Dalam Negeri",
     "Dividends Received by Resident Individual Taxpayers"},
};

// Gives the key form of the folded map. The rows and the captions looked up must both pass through
// here, or the keys would not meet. The work is done on a copy, so the caller's text keeps its
// case.
std::string rc_upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes above 127. It works byte by byte: in the C locale only a to
    // z change, so digits, signs and the bytes of multi-byte characters pass through as they are.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Drops blanks at both ends and keeps those inside, so "  Gaji Pokok " becomes "Gaji Pokok". Only
// the space character counts: a tab or line break stays and makes the lookup miss.
std::string_view rc_trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // Still a view into the caller's characters, so it must not outlive them. Text made up of
    // blanks alone ends as an empty view, which matches no row.
    return s;
}

// The rows by their text as written and by their text in capitals: a caption written
// in capitals on a form ("JUMLAH") has an English in capitals of its own ("TOTAL").
struct RcIndex {
    // Both maps point at the rows of kCaptions instead of copying them, which holds because the
    // table is a constant that lives as long as the program. The keys are strings of their own;
    // the folded ones exist nowhere in the table for rows written in mixed case.
    std::unordered_map<std::string, const CaptionPair*> exact, folded;
};
const RcIndex& rc_index() {
    // Built by the first caller; the language makes other threads wait until it is complete. As it
    // is const afterwards, lookups need no lock.
    static const RcIndex index = [] {
        RcIndex m;
        for (const CaptionPair& p : kCaptions) {
            // emplace leaves an existing key alone, so if a caption were listed twice with the
            // same spelling, the first row would win and the later one would have no effect,
            // without any warning.
            m.exact.emplace(p.indonesian, &p);
            // Here keys do collide: "Dari" (From) and "dari" (of) both fold to "DARI", and the
            // first in the table, "Dari", keeps it. The same goes for "Bulan" (Month) before
            // "bulan" (months), and "Jumlah" before "JUMLAH". Moving such rows changes what a
            // caption in another case turns into.
            m.folded.emplace(rc_upper(p.indonesian), &p);
        }
        return m;
    }();
    return index;
}

// Looks up the text as a whole, without trimming or splitting off a number; that is left to the
// callers. The result points into the table and is not to be freed; null means that no row matches
// in any case.
const CaptionPair* rc_lookup(std::string_view text) {
    const RcIndex& index = rc_index();
    // The exact spelling has to come first, because folding loses the difference between rows:
    // "dari" gives "of" here, while the folded map would give "From". Likewise "JUMLAH" finds
    // "TOTAL" here and not "Total".
    if (auto it = index.exact.find(std::string(text)); it != index.exact.end()) return it->second;
    // Catches a caption whose case differs from its row: "GAJI" has no row of its own and finds
    // the one of "Gaji". The English then keeps the case of the table, so the result is "Salary",
    // not "SALARY".
    if (auto it = index.folded.find(rc_upper(text)); it != index.folded.end()) return it->second;
    return nullptr;
}

// The table's row of a caption, and the number that follows it ("Bruto 01" gives the
// row of "Bruto" and " 01"); null when neither the caption nor its word is known.
const CaptionPair* rc_find(std::string_view text, std::string_view& number) {
    // Cleared before anything else, so that a whole match or a miss leaves it empty whatever the
    // caller passed in. It is filled only when a number has really been split off.
    number = {};
    // The whole text goes first because some captions end in a number that belongs to them: "PPh
    // 21" has its own row and must not be taken as "PPh" with the number 21. "PPh 21 01" has none,
    // so it goes on to the split below and gives the row of "PPh 21" and " 01".
    if (const CaptionPair* p = rc_lookup(text)) return p;
    const size_t blank = text.rfind(' ');
    // A single word has nothing to split. The second test matters for text that ends in a blank:
    // the part after it would be empty, and the digit test below is true for an empty range, so
    // the blank alone would pass as a number. Captions trimmed by the callers do not get that far.
    if (blank == std::string_view::npos || blank + 1 == text.size()) return nullptr;
    const std::string_view tail = text.substr(blank + 1);
    // Only plain digits count as a number. "Divisi ke-5" ends in "ke-5" and is refused, so a
    // numbered form like that needs a row of its own, as "Divisi ke-1" to "Divisi ke-4" have.
    if (!std::all_of(tail.begin(), tail.end(), [](char c) { return c >= '0' && c <= '9'; })) return nullptr;
    // Just one number is taken off, and what stands before it must be a caption: "Halaman 1 dari
    // 2" leaves "Halaman 1 dari", which has no row, so the result is null. The blank before the
    // number must be a single one as well; "Bruto  01" with two leaves "Bruto " with a blank at
    // its end and is not found.
    if (const CaptionPair* p = rc_lookup(text.substr(0, blank))) {
        // Starts at the blank, not after it, so the caller can append it to the English directly.
        // For "Bruto 01" the blank is at index 5 and the number is " 01", its leading zero kept.
        // The view points into text and is valid only as long as that is.
        number = text.substr(blank);
        return p;
    }
    return nullptr;
}

}  // namespace

// The result is a string of its own, so it may outlive the text passed in. The table goes one way
// only: the input must be the Indonesian caption, as an English one is looked up as if it were
// Indonesian.
std::string report_caption(std::string_view indonesian, bool english) {
    // Indonesian needs no lookup: the caption is returned as it came, blanks at the ends included,
    // and the table is not consulted.
    if (!english) return std::string(indonesian);
    const std::string_view text = rc_trim(indonesian);
    std::string_view number;
    const CaptionPair* p = rc_find(text, number);
    // An unknown caption falls back to the untrimmed input, so a heading without a row still
    // prints, in Indonesian. The result alone does not tell this from a row whose two texts are
    // equal, such as "Bank"; report_caption_known does.
    if (!p) return std::string(indonesian);
    // Blanks around the caption are lost here, unlike in the two returns above: " Gaji " gives
    // "Salary". With a number, "Tahun Pajak 2024" gives "Tax Year" and " 2024", joined as "Tax
    // Year 2024"; without one the second part is empty and adds nothing.
    return std::string(p->english) + std::string(number);
}

// True means that a row exists, not that the English differs: "NPWP" is known though both its
// texts are the same. Case, outer blanks and a number at the end are treated as in report_caption,
// so "bruto 01" is known through "Bruto".
bool report_caption_known(std::string_view indonesian) {
    // rc_find needs somewhere to put the number; the answer here does not depend on it.
    std::string_view number;
    return rc_find(rc_trim(indonesian), number) != nullptr;
}

}  // namespace print
