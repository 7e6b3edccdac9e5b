/*
 * Gives Indonesian wording to the texts that Qt's own dialogs ask for, out of a fixed table
 * compiled into the program. One call hangs a translator on the application object; from then on
 * Qt asks it for a text, it reads the session's language and either looks the text up or hands
 * back a null string. Null means "not mine": Qt then asks the other installed translators and in
 * the end shows the English source. The table is constant and no result is cached, so the only
 * state kept is a mark on the application object.
 */
#include "util/qt_captions.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QVariant>

#include <cstring>

#include "util/globals.h"

namespace kv {
namespace {

// One row of the table: context and source together are the key, the third field is the answer.
// The fields are plain pointers to string literals, so the whole table is a compile-time constant
// that needs no set-up at start and no freeing, and it can be read from several threads at once.
struct Caption {
    // Part of the key because the same English text occurs under several contexts: "Open" has a
    // row under QFileDialog and another under QPlatformTheme. A row serves its own context only,
    // so a text shown by two Qt classes needs two rows.
    const char* context;
    // Must equal Qt's text byte for byte, with its ampersands, line breaks, dots and capitals,
    // since the lookup does no folding. "&Open" and "Open" are thus separate rows, as are "Page
    // Setup" and "Page setup" under QPrintPreviewDialog. A text that Qt words differently finds no
    // row and stays English.
    const char* source;
    // UTF-8 text. It must keep the source's %1, because the dialog fills in its value after the
    // translation, and the "(*)" of "All Files (*)", which the file dialog reads as the name
    // pattern. The letter after an ampersand is the keyboard shortcut, so texts shown side by side
    // need different ones: "&Ya", "Ya untuk &Semua", "&Tidak" and "T&idak untuk Semua" take Y, S,
    // T and I.
    const char* indonesian;
};

// The texts of the file pickers, the standard buttons and the print dialogs, as Qt 6
// words them.
constexpr Caption kCaptions[] = {
    {"QFileDialog", "Look in:", "Lihat di:"},
    {"QFileDialog", "File &name:", "&Nama file:"},
    {"QFileDialog", "Files of type:", "Jenis file:"},
    {"QFileDialog", "&Open", "&Buka"},
    {"QFileDialog", "&Save", "&Simpan"},
    {"QFileDialog", "&Choose", "&Pilih"},
    {"QFileDialog", "Open", "Buka"},
    {"QFileDialog", "Save As", "Simpan Sebagai"},
    {"QFileDialog", "Find Directory", "Pilih Folder"},
    {"QFileDialog", "Directory:", "Folder:"},
    {"QFileDialog", "Back", "Kembali"},
    {"QFileDialog", "Forward", "Maju"},
    {"QFileDialog", "Parent Directory", "Folder Induk"},
    {"QFileDialog", "Go back", "Kembali"},
    {"QFileDialog", "Go forward", "Maju"},
    {"QFileDialog", "Go to the parent directory", "Ke folder induk"},
    {"QFileDialog", "Create New Folder", "Buat Folder Baru"},
    {"QFileDialog", "Create a New Folder", "Buat folder baru"},
    {"QFileDialog", "New Folder", "Folder Baru"},
    {"QFileDialog", "List View", "Tampilan Daftar"},
    {"QFileDialog", "Change to list view mode", "Tampilkan sebagai daftar"},
    {"QFileDialog", "Detail View", "Tampilan Rinci"},
    {"QFileDialog", "Change to detail view mode", "Tampilkan dengan rincian"},
    {"QFileDialog", "Sidebar", "Panel samping"},
    {"QFileDialog", "List of places and bookmarks", "Daftar tempat dan penanda"},
    {"QFileDialog", "Files", "File"},
    {"QFileDialog", "Directories", "Folder"},
    {"QFileDialog", "All Files (*)", "Semua File (*)"},
    {"QFileDialog", "&Rename", "&Ganti Nama"},
    {"QFileDialog", "&Delete", "&Hapus"},
    {"QFileDialog", "Show &hidden files", "Tampilkan file &tersembunyi"},
    {"QFileDialog", "&New Folder", "Folder &Baru"},
    {"QFileDialog", "Recent Places", "Tempat Terakhir"},
    {"QFileDialog", "My Computer", "Komputer Saya"},
    {"QFileDialog", "Computer", "Komputer"},
    {"QFileDialog", "Drive", "Drive"},
    {"QFileDialog", "File", "File"},
    {"QFileDialog", "File Folder", "Folder File"},
    {"QFileDialog", "Folder", "Folder"},
    {"QFileDialog", "Alias", "Alias"},
    {"QFileDialog", "Shortcut", "Pintasan"},
    {"QFileDialog", "Unknown", "Tidak dikenal"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Anda yakin akan menghapus '%1'?"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 sudah ada.\nGanti file tersebut?"},
    {"QFileDialog",
     "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nFile tidak ditemukan.\nPeriksa lagi nama file yang diberikan."},
    {"QFileDialog",
     "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nFolder tidak ditemukan.\nPeriksa lagi nama folder yang diberikan."},
    {"QFileSystemModel", "Name", "Nama"},
    {"QFileSystemModel", "Size", "Ukuran"},
    {"QFileSystemModel", "Type", "Jenis"},
    {"QFileSystemModel", "Kind", "Jenis"},
    {"QFileSystemModel", "Date Modified", "Tanggal Diubah"},
    {"QFileSystemModel", "My Computer", "Komputer Saya"},
    {"QFileSystemModel", "Computer", "Komputer"},
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Simpan"},
    {"QPlatformTheme", "Save All", "Simpan Semua"},
    {"QPlatformTheme", "Open", "Buka"},
    {"QPlatformTheme", "&Yes", "&Ya"},
    {"QPlatformTheme", "Yes to &All", "Ya untuk &Semua"},
    {"QPlatformTheme", "&No", "&Tidak"},
    {"QPlatformTheme", "N&o to All", "T&idak untuk Semua"},
    {"QPlatformTheme", "Abort", "Batalkan"},
    {"QPlatformTheme", "Retry", "Coba Lagi"},
    {"QPlatformTheme", "Ignore", "Abaikan"},
    {"QPlatformTheme", "Close", "Tutup"},
    {"QPlatformTheme", "Cancel", "Batal"},
    {"QPlatformTheme", "Discard", "Buang"},
    {"QPlatformTheme", "Help", "Bantuan"},
    {"QPlatformTheme", "Apply", "Terapkan"},
    {"QPlatformTheme", "Reset", "Atur Ulang"},
    {"QPlatformTheme", "Restore Defaults", "Kembalikan Semula"},
    {"QMessageBox", "Show Details...", "Lihat Rincian..."},
    {"QMessageBox", "Hide Details...", "Sembunyikan Rincian..."},
    {"QLineEdit", "&Undo", "&Batalkan"},
    {"QLineEdit", "&Redo", "&Ulangi"},
    {"QLineEdit", "Cu&t", "Po&tong"},
    {"QLineEdit", "&Copy", "&Salin"},
    {"QLineEdit", "&Paste", "T&empel"},
    {"QLineEdit", "Delete", "Hapus"},
    {"QLineEdit", "Select All", "Pilih Semua"},
    // The print dialog (printer, output file, options and the printer's properties)
    // and the page setup, as Qt 6 words them.
    {"QPrintDialog", "Print", "Cetak"},
    {"QPrintDialog", "&Print", "&Cetak"},
    {"QPrintDialog", "&Options >>", "&Opsi >>"},
    {"QPrintDialog", "&Options <<", "&Opsi <<"},
    {"QPrintDialog", "Print to File (PDF)", "Cetak ke File (PDF)"},
    {"QPrintDialog", "Print To File ...", "Cetak ke File ..."},
    {"QPrintDialog", "Local file", "File lokal"},
    {"QPrintDialog", "Write PDF file", "Tulis file PDF"},
    {"QPrintDialog", "All Pages", "Semua Halaman"},
    {"QPrintDialog", "Odd Pages", "Halaman Ganjil"},
    {"QPrintDialog", "Even Pages", "Halaman Genap"},
    {"QPrintDialog", "Left to Right, Top to Bottom", "Kiri ke Kanan, Atas ke Bawah"},
    {"QPrintDialog", "Left to Right, Bottom to Top", "Kiri ke Kanan, Bawah ke Atas"},
    {"QPrintDialog", "Right to Left, Bottom to Top", "Kanan ke Kiri, Bawah ke Atas"},
    {"QPrintDialog", "Right to Left, Top to Bottom", "Kanan ke Kiri, Atas ke Bawah"},
    {"QPrintDialog", "Bottom to Top, Left to Right", "Bawah ke Atas, Kiri ke Kanan"},
    {"QPrintDialog", "Bottom to Top, Right to Left", "Bawah ke Atas, Kanan ke Kiri"},
    {"QPrintDialog", "Top to Bottom, Left to Right", "Atas ke Bawah, Kiri ke Kanan"},
    {"QPrintDialog", "Top to Bottom, Right to Left", "Atas ke Bawah, Kanan ke Kiri"},
    {"QPrintDialog", "%1 already exists.\nDo you want to overwrite it?", "%1 sudah ada.\nTimpa file tersebut?"},
    {"QPrintDialog", "%1 is a directory.\nPlease choose a different file name.",
     "%1 adalah folder.\nSilahkan pilih nama file yang lain."},
    {"QPrintDialog", "File %1 is not writable.\nPlease choose a different file name.",
     "File %1 tidak dapat ditulis.\nSilahkan pilih nama file yang lain."},
    {"QPrintDialog", "The 'From' value cannot be greater than the 'To' value.",
     "Nilai 'Dari' tidak boleh lebih besar dari nilai 'Sampai'."},
    {"QPrintDialog", "Invalid Pages Definition", "Penulisan Halaman Salah"},
    {"QPrintDialog",
     "%1 does not follow the correct syntax. Please use ',' to separate ranges and pages, '-' to define ranges and "
     "make sure ranges do not intersect with each other.",
     "Penulisan %1 salah. Pisahkan rentang dan halaman dengan ',', tulis rentang dengan '-', dan jangan biarkan "
     "rentang saling bertumpuk."},
    {"QPrintDialog", "Duplex Settings Conflicts", "Setelan Bolak-balik Bertentangan"},
    {"QPrintDialog", "There are conflicts in duplex settings. Do you want to fix them?",
     "Setelan cetak bolak-balik saling bertentangan. Anda ingin memperbaikinya?"},
    {"QPrintDialog",
     "Options 'Pages Per Sheet' and 'Page Set' cannot be used together.\nPlease turn one of those options off.",
     "Opsi 'Halaman per lembar' dan 'Set halaman' tidak dapat dipakai bersama.\nMatikan salah satu opsi tersebut."},
    {"QPrintWidget", "Printer", "Printer"},
    {"QPrintWidget", "&Name:", "&Nama:"},
    {"QPrintWidget", "P&roperties", "P&roperti"},
    {"QPrintWidget", "Location:", "Lokasi:"},
    {"QPrintWidget", "Preview", "Pratinjau"},
    {"QPrintWidget", "Type:", "Jenis:"},
    {"QPrintWidget", "Output &file:", "&File keluaran:"},
    {"QPrintSettingsOutput", "Print range", "Halaman yang dicetak"},
    {"QPrintSettingsOutput", "Print all", "Cetak semua"},
    {"QPrintSettingsOutput", "Pages from", "Halaman dari"},
    {"QPrintSettingsOutput", "to", "sampai"},
    {"QPrintSettingsOutput", "Pages", "Halaman terpilih"},
    {"QPrintSettingsOutput",
     "Specify pages or ranges separated by commas. Ranges are specified by two numbers separated by a hyphen. E.g: "
     "3,5-7,9 prints pages 3, 5, 6, 7 and 9.",
     "Tulis halaman atau rentang halaman dipisah koma. Rentang ditulis dengan dua angka dipisah tanda hubung. "
     "Contoh: 3,5-7,9 mencetak halaman 3, 5, 6, 7 dan 9."},
    {"QPrintSettingsOutput", "Current Page", "Halaman Ini"},
    {"QPrintSettingsOutput", "Selection", "Pilihan"},
    {"QPrintSettingsOutput", "Page Set:", "Set halaman:"},
    {"QPrintSettingsOutput", "Output Settings", "Setelan Keluaran"},
    {"QPrintSettingsOutput", "Copies:", "Rangkap:"},
    {"QPrintSettingsOutput", "Collate", "Urutkan per rangkap"},
    {"QPrintSettingsOutput", "Reverse", "Urutan terbalik"},
    {"QPrintSettingsOutput", "Copies", "Rangkap"},
    {"QPrintSettingsOutput", "Color Mode", "Mode Warna"},
    {"QPrintSettingsOutput", "Color", "Warna"},
    {"QPrintSettingsOutput", "Grayscale", "Hitam putih"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Cetak Bolak-balik"},
    {"QPrintSettingsOutput", "Off", "Tidak"},
    {"QPrintSettingsOutput", "Long side binding", "Jilid sisi panjang"},
    {"QPrintSettingsOutput", "Short side binding", "Jilid sisi pendek"},
    {"QPrintSettingsOutput", "Options", "Opsi"},
    {"QPrintPropertiesDialog", "Printer Properties", "Properti Printer"},
    {"QPrintPropertiesDialog", "Job Options", "Opsi Pekerjaan"},
    {"QPrintPropertiesDialog", "Advanced Option Conflicts", "Opsi Lanjutan Bertentangan"},
    {"QPrintPropertiesDialog", "Page Setup Conflicts", "Setelan Halaman Bertentangan"},
    {"QPrintPropertiesDialog", "There are conflicts in page setup options. Do you want to fix them?",
     "Setelan halaman saling bertentangan. Anda ingin memperbaikinya?"},
    {"QPrintPropertiesDialog", "There are conflicts in some advanced options. Do you want to fix them?",
     "Beberapa opsi lanjutan saling bertentangan. Anda ingin memperbaikinya?"},
    {"QPrintPropertiesWidget", "Page", "Halaman"},
    {"QPrintPropertiesWidget", "Advanced", "Lanjutan"},
    {"QPrintPropertiesWidget", "There are conflicts in some options. Please fix them.",
     "Beberapa opsi saling bertentangan. Silahkan perbaiki."},
    {"QCupsJobWidget", "Job", "Pekerjaan"},
    {"QCupsJobWidget", "Job Control", "Kendali Pekerjaan"},
    {"QCupsJobWidget", "Scheduled printing:", "Jadwal cetak:"},
    {"QCupsJobWidget", "Billing information:", "Informasi tagihan:"},
    {"QCupsJobWidget", "Job priority:", "Prioritas pekerjaan:"},
    {"QCupsJobWidget", "Banner Pages", "Halaman Sampul"},
    {"QCupsJobWidget", "Start:", "Awal:"},
    {"QCupsJobWidget", "End:", "Akhir:"},
    {"QCupsJobWidget", "Print Immediately", "Cetak Sekarang"},
    {"QCupsJobWidget", "Hold Indefinitely", "Tahan Dulu"},
    {"QCupsJobWidget", "Day (06:00 to 17:59)", "Siang (06:00 sampai 17:59)"},
    {"QCupsJobWidget", "Night (18:00 to 05:59)", "Malam (18:00 sampai 05:59)"},
    {"QCupsJobWidget", "Second Shift (16:00 to 23:59)", "Shift Kedua (16:00 sampai 23:59)"},
    {"QCupsJobWidget", "Third Shift (00:00 to 07:59)", "Shift Ketiga (00:00 sampai 07:59)"},
    {"QCupsJobWidget", "Weekend (Saturday to Sunday)", "Akhir Pekan (Sabtu sampai Minggu)"},
    {"QCupsJobWidget", "Specific Time", "Jam Tertentu"},
    {"QCupsJobWidget", "None", "Tidak Ada"},
    {"QCupsJobWidget", "Standard", "Standar"},
    {"QCupsJobWidget", "Unclassified", "Terbuka"},
    {"QCupsJobWidget", "Confidential", "Konfidensial"},
    {"QCupsJobWidget", "Classified", "Terbatas"},
    {"QCupsJobWidget", "Secret", "Rahasia"},
    {"QCupsJobWidget", "Top Secret", "Sangat Rahasia"},
    {"QPrintPreviewDialog", "Page Setup", "Setelan Halaman"},
    {"QPrintPreviewDialog", "Page setup", "Setelan halaman"},
    {"QPageSetupWidget", "Paper", "Kertas"},
    {"QPageSetupWidget", "Page size:", "Ukuran kertas:"},
    {"QPageSetupWidget", "Width:", "Lebar:"},
    {"QPageSetupWidget", "Height:", "Tinggi:"},
    {"QPageSetupWidget", "Paper source:", "Sumber kertas:"},
    {"QPageSetupWidget", "Custom", "Ukuran lain"},
    {"QPageSetupWidget", "Orientation", "Arah Kertas"},
    {"QPageSetupWidget", "Portrait", "Tegak"},
    {"QPageSetupWidget", "Landscape", "Mendatar"},
    {"QPageSetupWidget", "Reverse landscape", "Mendatar terbalik"},
    {"QPageSetupWidget", "Reverse portrait", "Tegak terbalik"},
    {"QPageSetupWidget", "Margins", "Batas Tepi"},
    {"QPageSetupWidget", "top margin", "batas atas"},
    {"QPageSetupWidget", "left margin", "batas kiri"},
    {"QPageSetupWidget", "right margin", "batas kanan"},
    {"QPageSetupWidget", "bottom margin", "batas bawah"},
    {"QPageSetupWidget", "Page Layout", "Tata Letak"},
    {"QPageSetupWidget", "Page order:", "Urutan halaman:"},
    {"QPageSetupWidget", "Pages per sheet:", "Halaman per lembar:"},
    {"QPageSetupWidget", "Millimeters (mm)", "Milimeter (mm)"},
    {"QPageSetupWidget", "Inches (in)", "Inci (in)"},
    {"QPageSetupWidget", "Points (pt)", "Poin (pt)"},
    {"QPageSize", "Custom", "Ukuran lain"},
};

// Asked by Qt for every text it shows: the session's language is read each time, so
// a dialog opened after the language was chosen shows it.
class Captions : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The base class answers from loaded translation data, and this class loads none, so it would
    // report itself empty. installTranslator() announces a language change to the application only
    // for a translator that is not empty; with the inherited answer that event would not be sent.
    bool isEmpty() const override { return false; }
    // Puts the table in the place of a loaded translation file. The disambiguation is ignored, so
    // two uses of one source in one context get the same caption; the count is ignored too, as the
    // table holds no plural forms. Texts of other contexts that go through Qt's translation
    // functions arrive here as well; they have no row and come back null.
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        (void)disambiguation;
        (void)n;
        // The null test must stand before the lookup, which hands both pointers to strcmp. {} is a
        // null QString, not merely an empty one: Qt takes a null result as no translation and goes
        // on, while an empty string that is not null would count as found and show blank. A
        // language value other than 2 goes on to the table.
        if (LANGUAGEGET() == 2 || !context || !source) return {};
        // For example ("QPlatformTheme", "Cancel") gives "Batal", while the same word under
        // "QFileDialog" has no row, gives null and leaves Qt's text.
        return qt_caption_indonesian(context, source);
    }
};

}  // namespace

// Walks the table from the top and returns the first row whose context and source both match. It
// takes no notice of the session's language; that choice is made in translate(), so a direct
// caller gets Indonesian in an English session as well. Both pointers must be non-null.
QString qt_caption_indonesian(const char* context, const char* source) {
    // The context is compared first, so a row of another context costs one comparison and its
    // source is not looked at. With ("QFileDialog", "Open") the scan passes "Look in:" and the
    // rows after it, also "&Open", whose first character differs, and stops at "Open" with "Buka".
    // Should a pair be entered twice, the upper row wins. A text without a row costs one pass over
    // the whole table.
    for (const Caption& c : kCaptions)
        if (std::strcmp(c.context, context) == 0 && std::strcmp(c.source, source) == 0)
            return QString::fromUtf8(c.indonesian);
    // No row matched. The result is null, which translate() passes on unchanged, so a text that
    // has no caption yet shows in English.
    return {};
}

// Run it on the application's thread once the application object is built; a call made before that
// leaves no trace, so a later one still installs. Translators installed afterwards are asked
// before this one, as Qt goes from the newest to the oldest, and so win for a text both know.
void install_qt_captions() {
    QCoreApplication* app = QCoreApplication::instance();
    // The mark is kept on the application object rather than in a static variable, so it goes away
    // with that object, and a new application made later in the same process gets its own
    // translator. A property that was never set reads as an invalid QVariant, whose toBool() is
    // false, which lets the first call through. Without the test a second call would put another
    // equal translator in Qt's list.
    if (!app || app->property("kvQtCaptions").toBool()) return;
    // Set before the installation because installTranslator() sends the language change event at
    // once: a handler that came back into this function would find the mark and return.
    app->setProperty("kvQtCaptions", true);
    // installTranslator() does not take ownership, so the application is given as the parent and
    // deletes the translator when it is destroyed. The translator must live as long as Qt can ask
    // it for texts; a local object would take itself off Qt's list at the end of this function.
    QCoreApplication::installTranslator(new Captions(app));
}

}  // namespace kv
