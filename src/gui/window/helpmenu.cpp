#include "gui/window/helpmenu.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include <QCursor>
#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/paths.h"

namespace {

// Help context -> tutorial file names, in menu order.
const std::vector<std::pair<const char*, std::vector<const char*>>> kTutorials = {
    {"991", {"99101 Buat Data Baru", "99102 Buka Data", "99103 Auto Mapping Drive", "99104 Create Index", "99105 Restore Data"}},
    {"99101", {"99101 Buat Data Baru"}},
    {"99102", {"99102 Buka Data"}},
    {"99103", {"99103 Auto Mapping Drive"}},
    {"99104", {"99104 Create Index"}},
    {"99105", {"99105 Restore Data"}},
    {"101", {"10101 Tambah User", "10102 Koreksi User", "10103 Hapus User", "10104 Reset Password", "10105 Duplicate User", "10106 Ganti Password"}},
    {"10101", {"10101 Tambah User", "10102 Koreksi User"}},
    {"10203", {"1020301 Backup Data", "1020302 Copy Backup Ke Lokasi Lain", "1020303 Extract Data Backup Ke Lokasi Lain", "1020304 Hapus Data Backup", "1020305 Restore Data Backup"}},
    {"201", {"20101 Tambah Mata Uang", "20102 Hapus Mata Uang", "20103 Isi Kurs"}},
    {"202", {"20201 Tambah Kode Perkiraan", "20202 Koreksi Kode Perkiraan", "20203 Hapus Kode Perkiraan", "20204 Tambah Sub Ledger", "20205 Hapus Sub Ledger", "20206 Isi Saldo Awal Perkiraan", "20207 Export Kode Perkiraan", "20208 Import Kode Perkiraan", "20208 Import Kode Perkiraan (1)", "20208 Import Kode Perkiraan (2)"}},
    {"20201", {"20201 Tambah Kode Perkiraan", "20202 Koreksi Kode Perkiraan"}},
    {"20202", {"20204 Tambah Sub Ledger", "20205 Hapus Sub Ledger"}},
    {"20203", {"20208 Import Kode Perkiraan", "20208 Import Kode Perkiraan (1)", "20208 Import Kode Perkiraan (2)"}},
    {"203", {"20301 Tambah Profit Cost Centre", "20302 Hapus Profit Cost Centre"}},
    {"204", {"20401 Tambah Aktiva Tetap", "20402 Koreksi Aktiva Tetap", "20403 Hapus Aktiva Tetap", "20404 Ganti Golongan Aktiva Tetap", "20405 Melihat Rincian Perhitungan Penyusutan"}},
    {"20401", {"20401 Tambah Aktiva Tetap", "20402 Koreksi Aktiva Tetap"}},
    {"20402", {"20404 Ganti Golongan Aktiva Tetap"}},
    {"20403", {"20405 Melihat Rincian Perhitungan Penyusutan"}},
    {"205", {"20501 Tambah Jurnal Rekurensi", "20502 Koreksi Jurnal Rekurensi", "20503 Hapus Jurnal Rekurensi"}},
    {"20501", {"20501 Tambah Jurnal Rekurensi", "20502 Koreksi Jurnal Rekurensi"}},
    {"206", {"20601 Sistem Konfigurasi General", "20602 Sistem Konfigurasi Jamsostek dan PPh", "20603 Sistem Konfigurasi Divisi"}},
    {"301", {"301 Budget Entry"}},
    {"302", {"30201 Tambah Jurnal Entri", "30202 Koreksi Jurnal Entri", "30203 Hapus Jurnal Entri", "30204 Jurnal Template atau Jurnal Rekurensi", "30205 Jurnal Entri Extra", "30206 Export Jurnal", "30207 Import Jurnal", "30208 Import Jurnal (1)"}},
    {"30201", {"30201 Tambah Jurnal Entri", "30202 Koreksi Jurnal Entri", "30205 Jurnal Entri Extra"}},
    {"30202", {"30206 Export Jurnal"}},
    {"30203", {"30207 Import Jurnal", "30208 Import Jurnal (1)"}},
    {"303", {"303 Saldo Akhir Persediaan"}},
    {"304", {"304 Validasi Kurs Transaksi"}},
    {"305", {"30501 Bank Rekonsiliasi", "30502 Cetak Bank Rekonsiliasi", "30503 Cetak Setup Bank Rekonsiliasi"}},
    {"306", {"306 Buku Besar"}},
    {"307", {"307 Proses Laporan Keuangan"}},
    {"30706", {"30706 Cetak Setup Laporan", "30708 Setting Preview Laporan"}},
    {"30707", {"30707 Parameter Laporan"}},
    {"401", {"40101 Tambah Data Karyawan", "40102 Koreksi Data Karyawan", "40103 Hapus Data Karyawan", "40104 Info Karyawan Ambil Cuti Izin Sakit dsbnya", "40105 Tambah Info Karyawan Ambil Cuti Izin Sakit dsbnya", "40106 Hapus Info Karyawan Ambil Cuti Izin Sakit dsbnya", "40107 Cetak Info Karyawan Ambil Cuti Izin Sakit dsbnya"}},
    {"40101", {"40101 Tambah Data Karyawan", "40102 Koreksi Data Karyawan"}},
    {"40102", {"40104 Info Karyawan Ambil Cuti Izin Sakit dsbnya", "40105 Tambah Info Karyawan Ambil Cuti Izin Sakit dsbnya", "40106 Hapus Info Karyawan Ambil Cuti Izin Sakit dsbnya", "40107 Cetak Info Karyawan Ambil Cuti Izin Sakit dsbnya"}},
    {"402", {"40201 Isi Gaji Karyawan", "40202 Reset Gaji Karyawan"}},
    {"403", {"40301 Input THR Karyawan", "40302 Hapus THR Karyawan"}},
    {"407", {"40701 Tambah Bukti Potong PPh Pasal 21", "40702 Koreksi Bukti Potong PPh Pasal 21", "40703 Hapus Bukti Potong PPh Pasal 21", "40704 Cetak Bukti Potong PPh Pasal 21", "40705 Cetak Setup Bukti Potong PPh Pasal 21"}},
    {"40701", {"40701 Tambah Bukti Potong PPh Pasal 21", "40702 Koreksi Bukti Potong PPh Pasal 21"}},
    {"409", {"40901 Tambah Bukti Potong PPh Pasal 23", "40902 Koreksi Bukti Potong PPh Pasal 23", "40903 Hapus Bukti Potong PPh Pasal 23", "40904 Cetak Bukti Potong PPh Pasal 23", "40905 Cetak Setup Bukti Potong PPh Pasal 23"}},
    {"40901", {"40901 Tambah Bukti Potong PPh Pasal 23", "40902 Koreksi Bukti Potong PPh Pasal 23"}},
};

// Indonesian title prefix (upper case) -> English title, first match wins.
const std::vector<std::pair<const char*, const char*>> kTutorialTitles = {
    {"BUAT DATA BARU", "Create New Data"},
    {"BUKA DATA", "Open Data"},
    {"TAMBAH USER", "Add New User"},
    {"KOREKSI USER", "Edit User"},
    {"HAPUS USER", "Delete User"},
    {"GANTI PASSWORD", "Change Password"},
    {"COPY BACKUP KE LOKASI LAIN", "Copy Backup File to Other Location"},
    {"EXTRACT DATA BACKUP KE LOKASI LAIN", "Extract Backup File to a Location"},
    {"HAPUS DATA BACKUP", "Delete Backup File"},
    {"RESTORE DATA BACKUP", "Restore Backup"},
    {"TAMBAH MATA UANG", "Add New Currency"},
    {"HAPUS MATA UANG", "Delete Currency"},
    {"ISI KURS", "Entry Exchange Rate"},
    {"TAMBAH KODE PERKIRAAN", "Add New Chart of Account"},
    {"KOREKSI KODE PERKIRAAN", "Edit Chart of Account"},
    {"HAPUS KODE PERKIRAAN", "Delete Chart of Account"},
    {"EXPORT KODE PERKIRAAN", "Export Chart of Accounts"},
    {"IMPORT KODE PERKIRAAN", "Import Chart of Accounts"},
    {"TAMBAH SUB LEDGER", "Add New Sub Ledger"},
    {"HAPUS SUB LEDGER", "Delete Sub Ledger"},
    {"ISI SALDO AWAL PERKIRAAN", "Key-in Beginning Balance of Accounts"},
    {"TAMBAH PROFIT COST CENTRE", "Add New Profit Cost Centre"},
    {"HAPUS PROFIT COST CENTRE", "Delete Profit Cost Centre"},
    {"TAMBAH AKTIVA TETAP", "Add New Fixed Asset"},
    {"KOREKSI AKTIVA TETAP", "Edit Fixed Asset"},
    {"HAPUS AKTIVA TETAP", "Delete Fixed Asset"},
    {"GANTI GOLONGAN AKTIVA TETAP", "Change Group of Fixed Asset"},
    {"MELIHAT RINCIAN PERHITUNGAN PENYUSUTAN", "Show Detail of Depreciation Calculation"},
    {"TAMBAH JURNAL REKURENSI", "Add New Recurrence Journal"},
    {"KOREKSI JURNAL REKURENSI", "Edit Recurrence Journal"},
    {"HAPUS JURNAL REKURENSI", "Delete Recurrence Journal"},
    {"SISTEM KONFIGURASI DIVISI", "System Configuration Division"},
    {"SISTEM KONFIGURASI JAMSOSTEK DAN PPH", "System Configuration Jamsostek and Income Tax"},
    {"SISTEM KONFIGURASI", "System Configuration"},
    {"BUDGET ENTRI", "Budget Entry"},
    {"TAMBAH JURNAL ENTRI", "Add New Journal Entry"},
    {"KOREKSI JURNAL ENTRI", "Edit Journal Entry"},
    {"HAPUS JURNAL ENTRI", "Delete Journal Entry"},
    {"JURNAL TEMPLATE ATAU JURNAL REKURENSI", "Template Journal or Recurrence Journal"},
    {"JURNAL ENTRI EXTRA", "Journal Entry Extra"},
    {"EXPORT JURNAL", "Export Journal"},
    {"IMPORT JURNAL", "Import Journal"},
    {"SALDO AKHIR PERSEDIAAN", "End-Balance of Inventories"},
    {"VALIDASI KURS TRANSAKSI", "Validate Rate of Transaction"},
    {"BANK REKONSILIASI", "Bank Reconciliation"},
    {"CETAK BANK REKONSILIASI", "Print Bank Reconciliation"},
    {"CETAK SETUP BANK REKONSILIASI", "Print Setup Bank Reconciliation"},
    {"BUKU BESAR", "Ledger"},
    {"PROSES LAPORAN KEUANGAN", "Process Finance Report"},
    {"CETAK SETUP LAPORAN", "Report Print Setup"},
    {"SETTING PREVIEW LAPORAN", "Set Report Preview"},
    {"PARAMETER LAPORAN", "Report Parameter"},
    {"TAMBAH DATA KARYAWAN", "Add New Employee Data"},
    {"KOREKSI DATA KARYAWAN", "Edit Employee Data"},
    {"HAPUS DATA KARYAWAN", "Delete Employee Data"},
    {"INFO KARYAWAN AMBIL CUTI IZIN SAKIT DSBNYA", "Info Employee Taking Leave MC etc."},
    {"TAMBAH INFO KARYAWAN AMBIL CUTI IZIN SAKIT DSBNYA", "Add New Info Employee Taking Leave MC etc."},
    {"HAPUS INFO KARYAWAN AMBIL CUTI IZIN SAKIT DSBNYA", "Delete Info Employee Taking Leave MC etc."},
    {"CETAK INFO KARYAWAN AMBIL CUTI IZIN SAKIT DSBNYA", "Print Info Employee Taking Leave MC etc."},
    {"ISI GAJI KARYAWAN", "Entry Employee Salary"},
    {"RESET GAJI KARYAWAN", "Reset Employee Salary"},
    {"INPUT THR KARYAWAN", "Entry Employee THR"},
    {"HAPUS THR KARYAWAN", "Delete Employee THR"},
    {"TAMBAH BUKTI POTONG PPH PASAL", "Add New Bukti Potong (Tax Receipt) of Income Tax"},
    {"KOREKSI BUKTI POTONG PPH PASAL", "Edit Bukti Potong (Tax Receipt) of Income Tax"},
    {"HAPUS BUKTI POTONG PPH PASAL", "Delete Bukti Potong (Tax Receipt) of Income Tax"},
    {"CETAK SETUP BUKTI POTONG PPH PASAL", "Print Setup Bukti Potong (Tax Receipt) of Income Tax"},
    {"CETAK BUKTI POTONG PPH PASAL", "Print Bukti Potong (Tax Receipt) of Income Tax"},
};

std::vector<std::string>& help_videos() {
    static std::vector<std::string> list;
    return list;
}

// The name's case-folded form for file comparisons.
std::string help_fold(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The path of a folder's entry by its name in any case, empty when there is none.
std::string help_entry(const std::string& folder, const std::string& name) {
    if (folder.empty()) return {};
    const std::string found = kv::find_entry_nocase(folder, name);
    return found.empty() ? std::string() : folder + "/" + found;
}

// A page of the help folder for the topic, empty when there is none.
std::string help_page_of(const std::string& topic) {
    if (topic.empty()) return {};
    const std::string folder = help_entry(kv::program_folder_native(), "Help");
    if (folder.empty()) return {};
    for (const char* ext : {".html", ".htm"}) {
        const std::string page = help_entry(folder, topic + ext);
        if (!page.empty()) return page;
    }
    return {};
}

}  // namespace

HelpDesktopOpen& help_desktop_open() {
    static HelpDesktopOpen open = [](const std::string& path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };
    return open;
}

namespace {

// The help folder's pages, for windows outside the shell's owner chain.
class HelpFolderDisplay : public HELPDISPLAY {
public:
    bool SHOW(const std::string& topic) override {
        const std::string page = help_page_of(topic);
        if (page.empty()) return false;
        if (help_desktop_open()) help_desktop_open()(page);
        return true;
    }
};

}  // namespace

void help_show_topic(const WINDOW& window, const std::string& topic) {
    HelpFolderDisplay folder;
    HELPDISPLAY* help = window.HELPDISPLAY();
    if (!help) help = &folder;
    if (topic.empty() || !help->SHOW(topic)) help->SHOW("888");
}

const std::vector<const char*>& help_tutorials_of(const std::string& context) {
    static const std::vector<const char*> none;
    for (const auto& [key, names] : kTutorials)
        if (context == key) return names;
    return none;
}

const std::vector<std::string>& help_current_videos() { return help_videos(); }

std::string help_tutorial_file(const std::string& name) {
    const std::string folder = help_entry(kv::program_folder_native(), "VTutorGL");
    if (folder.empty() || name.empty()) return {};
    const std::string wmv = help_entry(folder, name + ".wmv");
    if (!wmv.empty()) return wmv;
    // A re-encoded copy: the same name with another extension.
    std::error_code ec;
    const std::string want = help_fold(name);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::filesystem::path p = entry.path();
        if (p.has_extension() && help_fold(p.stem().string()) == want) return p.string();
    }
    return {};
}

std::string NAMAVIDEOTUTOR(const std::string& title) {
    if (LANGUAGEGET() != 2) return title;
    const std::string upper = rt::upper(title);
    for (const auto& [key, english] : kTutorialTitles) {
        const std::string k = key;
        if (upper.compare(0, k.size(), k) == 0) return english + title.substr(std::min(k.size(), title.size()));
    }
    return title;
}

std::unique_ptr<BUTTONHELPMENU> BUTTONHELP_MENU(const WINDOW& window) {
    const std::string& context = window.HYPERLABEL().helpcontext;
    if (context.empty()) return nullptr;
    auto outer = std::make_unique<BUTTONHELPMENU>();
    auto popup = std::make_unique<MENU>();
    popup->APPENDITEM(58001, ::HYPERLABEL{"BUTTONHELPHELPFILE", "Help File", "", ""});
    std::vector<std::string>& videos = help_videos();
    videos.clear();
    for (const char* name : help_tutorials_of(context)) videos.emplace_back(name);
    if (!videos.empty()) {
        popup->APPENDSEPARATOR();
        for (size_t i = 0; i < videos.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            if (help_tutorial_file(videos[i]).empty()) continue;
            const std::string& name = videos[i];
            const size_t blank = name.find(' ');
            const std::string title = blank == std::string::npos ? std::string() : name.substr(blank + 1);
            std::string caption = std::to_string(n);
            if (caption.size() < 2) caption.insert(0, 2 - caption.size(), ' ');
            caption += ".  " + NAMAVIDEOTUTOR(title);
            popup->APPENDITEM(58001 + n, ::HYPERLABEL{"ButtonHelpHelpFile" + std::to_string(n), caption, "", ""});
        }
    }
    outer->APPENDSUBMENU("ButtonHelpMenu", std::move(popup));
    return outer;
}

void BUTTONHELP(WINDOW& window) {
    std::unique_ptr<BUTTONHELPMENU> menu = BUTTONHELP_MENU(window);
    if (!menu) return;
    menu->SHOWASPOPUP(&window, QCursor::pos());
}

void BUTTONHELPCALL(WINDOW& window, int id) {
    if (id == 58001) {
        help_show_topic(window, window.HYPERLABEL().helpcontext);
        return;
    }
    if (id < 58002 || id > 58021) return;
    const std::vector<std::string>& videos = help_videos();
    const size_t n = static_cast<size_t>(id - 58001);
    if (n > videos.size()) return;
    const std::string file = help_tutorial_file(videos[n - 1]);
    if (!file.empty() && help_desktop_open()) help_desktop_open()(file);
}
