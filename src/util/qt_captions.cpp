#include "util/qt_captions.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QVariant>

#include <cstring>

#include "util/globals.h"

namespace kv {
namespace {

struct Caption {
    const char* context;
    const char* source;
    const char* indonesian;
};

// The texts of the file pickers and of the standard buttons, as Qt 6 words them.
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
};

// Asked by Qt for every text it shows: the session's language is read each time, so
// a dialog opened after the language was chosen shows it.
class Captions : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override {
        (void)disambiguation;
        (void)n;
        if (LANGUAGEGET() == 2 || !context || !source) return {};
        return qt_caption_indonesian(context, source);
    }
};

}  // namespace

QString qt_caption_indonesian(const char* context, const char* source) {
    for (const Caption& c : kCaptions)
        if (std::strcmp(c.context, context) == 0 && std::strcmp(c.source, source) == 0)
            return QString::fromUtf8(c.indonesian);
    return {};
}

void install_qt_captions() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->property("kvQtCaptions").toBool()) return;
    app->setProperty("kvQtCaptions", true);
    QCoreApplication::installTranslator(new Captions(app));
}

}  // namespace kv
