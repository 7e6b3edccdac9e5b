#include "app/restorebackup.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/datafolder.h"
#include "db/upgrade/dbfolderhold.h"
#include "platform/runtime/text_case.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/zipfiles.h"

namespace {

namespace rfs = std::filesystem;

std::function<bool(const std::string&)>& restore_copy_hook() {
    static std::function<bool(const std::string&)> h;
    return h;
}

std::string restore_text(const char* en, const char* id) { return LANGUAGEGET() == 2 ? en : id; }

// A new folder of a unique name inside `parent` (native); empty when none could be made.
rfs::path restore_new_folder(const rfs::path& parent, const std::string& prefix) {
    static std::mt19937 rng(std::random_device{}());
    for (int i = 0; i < 50; ++i) {
        rfs::path p = parent / (prefix + std::to_string(::getpid()) + "-" + std::to_string(rng() % 1000000));
        std::error_code ec;
        if (rfs::create_directory(p, ec)) return p;
    }
    return {};
}

// Removes a folder of the restore's own making when the scope ends.
struct RestoreFolderGuard {
    rfs::path path;
    ~RestoreFolderGuard() {
        std::error_code ec;
        if (!path.empty()) rfs::remove_all(path, ec);
    }
};

bool restore_same_bytes(const rfs::path& a, const rfs::path& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (true) {
        fa.read(ba.data(), ba.size());
        fb.read(bb.data(), bb.size());
        if (fa.gcount() != fb.gcount()) return false;
        if (fa.gcount() == 0) return true;
        if (!std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin())) return false;
    }
}

bool restore_sync(const rfs::path& p, bool directory) {
    const int fd = ::open(p.c_str(), (directory ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Copies every file of `from` into the empty `to`, synced and compared byte by byte.
bool restore_copy_checked(const rfs::path& from, const rfs::path& to) {
    std::error_code ec;
    for (const auto& e : rfs::directory_iterator(from, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const rfs::path target = to / e.path().filename();
        if (restore_copy_hook() && !restore_copy_hook()(e.path().filename().string())) return false;
        if (!rfs::copy_file(e.path(), target, rfs::copy_options::overwrite_existing, ec)) return false;
        if (!restore_sync(target, false) || !restore_same_bytes(e.path(), target)) return false;
    }
    return !ec && restore_sync(to, true);
}

// The book year of the unpacked control table; 0 when it cannot be read.
int restore_year(const std::string& nativeFolder) {
    const std::string file = kv::find_entry_nocase(nativeFolder, "G_KONTRO.DU2");
    if (file.empty()) return -1;
    try {
        WorkAreas areas;
        WorkArea& a = areas.open(nativeFolder + "/" + file, "KONTRO", {OpenMode::Shared, true});
        a.goTop();
        const FieldValue v = a.eof() ? FieldValue{} : a.fieldGet("AKT_TAHUN");
        areas.closeAll();
        if (auto d = std::get_if<double>(&v)) return static_cast<int>(*d);
    } catch (const std::exception&) {
    }
    return 0;
}

}  // namespace

void RESTORECOPYHOOKSET(std::function<bool(const std::string&)> hook) { restore_copy_hook() = std::move(hook); }

std::string RESTORELOCATION(const std::string& location) { return DATAFOLDERFILTER(rt::alltrim(location)); }

bool EXTRACTDATA(const OBJECT* owner, const std::string& zipFile, const std::string& location,
                 const std::string& heldDataFolder) {
    const bool folderHeld = !heldDataFolder.empty();
    const std::string zip = rt::alltrim(zipFile);
    const std::string L = RESTORELOCATION(location);
    const std::string failed = restore_text("Process failed / terminated !", "Proses gagal / dibatalkan !");
    if (zip.empty() || !VOFILE(zip)) {
        BOXERROR(owner, restore_text("The backup file was not found : ", "File backup tidak ditemukan : ") + shown_path(zip));
        return false;
    }
    if (L.empty()) {
        BOXERROR(owner, restore_text("You have not chosen where the data will be extracted !",
                                     "Anda belum menentukan lokasi di mana data akan diextract !"));
        return false;
    }
    auto fail = [&](const std::string& why) {
        BOXERROR(owner, why.empty() ? failed : why + "\r\n" + failed);
        return false;
    };
    if (!VODIRMAKE(owner, L, true)) return fail("");
    const rfs::path nativeL = native_path(L);
    RestoreFolderGuard temp{restore_new_folder(nativeL, "~RESTORE-")};
    if (temp.path.empty()) return fail(restore_text("No temporary folder could be made in ", "Folder sementara tidak bisa dibuat di ") +
                           shown_path(L));
    if (!ZIPUNCOMPRESSALL(owner, zip, windows_path(temp.path.string()))) return fail("");
    const int year = restore_year(temp.path.string());
    if (year < 0)
        return fail(restore_text("The backup holds no G_KONTRO.DU2 !", "File backup tidak berisi G_KONTRO.DU2 !"));
    if (year < 2000 || year > 2999)
        return fail(restore_text("The year of account of the backup lies outside 2000 to 2999 : ",
                                 "Tahun pembukuan backup di luar 2000 sampai 2999 : ") + std::to_string(year));
    const std::string yearFolder = folderHeld ? heldDataFolder : L + std::to_string(year) + "\\";
    if (!VODIRMAKE(owner, yearFolder, true)) return fail("");
    const rfs::path nativeYear = native_path(yearFolder);
    // The year's data folder to ourselves while its tables are replaced.
    const std::string markerName = kv::find_entry_nocase(nativeYear.string(), DBFOLDERMARKER);
    const rfs::path marker = nativeYear / (markerName.empty() ? std::string(DBFOLDERMARKER) : markerName);
    if (markerName.empty()) {
        const int fd = ::open(marker.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0) ::close(fd);
    }
    ShareLock hold;
    if (!folderHeld && !hold.acquire(marker.string(), ShareLock::Mode::Exclusive))
        return fail(restore_text("System failed enter to Exclusive Mode!\r\nThere is another user still opening this application!",
                                 "System gagal memasuk Mode Exclusive!\r\nMasih ada user lain yang menggunakan aplikasi tersebut!"));
    const std::string tablesName = kv::find_entry_nocase(nativeYear.string(), "DU2DB");
    const rfs::path tables = nativeYear / (tablesName.empty() ? std::string("DU2DB") : tablesName);
    std::error_code ec;
    bool holdsTables = false;
    for (const auto& e : rfs::directory_iterator(tables, ec))
        if (rt::ascii_upper(e.path().extension().string()) == ".DU2") holdsTables = true;
    if (holdsTables && !BOXASK(owner, restore_text("Overwrite ?", "Timpa ?"),
                               restore_text("Overwrite existing data ?", "Timpa data lama anda ?"), 2))
        return fail("");
    RestoreFolderGuard fresh{restore_new_folder(nativeYear, "~DU2DB-NEW-")};
    if (fresh.path.empty() || !restore_copy_checked(temp.path, fresh.path))
        return fail(restore_text("The tables could not be copied; the tables in place are kept : ",
                                 "Tabel gagal dicopy; tabel yang ada tidak diubah : ") +
                    shown_path(yearFolder + "DU2DB"));
    // The swap: the old tables aside, the new ones in, the old ones removed.
    rfs::path old;
    if (rfs::exists(tables, ec)) {
        old = nativeYear / ("~DU2DB-OLD-" + std::to_string(::getpid()));
        rfs::remove_all(old, ec);
        if (::rename(tables.c_str(), old.c_str()) != 0)
            return fail(restore_text("The tables in use could not be replaced : ", "Tabel yang ada tidak bisa diganti : ") +
                        shown_path(yearFolder + "DU2DB"));
    }
    if (::rename(fresh.path.c_str(), tables.c_str()) != 0) {
        if (!old.empty()) ::rename(old.c_str(), tables.c_str());
        return fail(restore_text("The tables in use could not be replaced : ", "Tabel yang ada tidak bisa diganti : ") +
                    shown_path(yearFolder + "DU2DB"));
    }
    fresh.path.clear();
    restore_sync(nativeYear, true);
    if (!old.empty()) rfs::remove_all(old, ec);
    hold.release();
    if (!CREATEMARKDATAFOLDER(owner, L)) return fail("");
    BOXINFO(owner, restore_text("Successfully...", "Berhasil..."),
            restore_text("Your data was successfully be extracted to folder: ", "Data anda telah diextract ke folder:") +
                std::string("\r\n") + shown_path(L));
    return true;
}
