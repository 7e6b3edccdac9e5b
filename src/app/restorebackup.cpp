#include "app/restorebackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>

#include "app/datafolder.h"
#include "db/maintenance/dbbackup.h"
#include "db/upgrade/dbfolderhold.h"
#include "db/upgrade/dbversion.h"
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

// The book year of the unpacked control table (0 when it cannot be read, -1 when the
// table is missing) and its data version (`version`, 0 when unread).
int restore_year(const std::string& nativeFolder, double& version) {
    version = 0;
    const std::string file = kv::find_entry_nocase(nativeFolder, "G_KONTRO.DU2");
    if (file.empty()) return -1;
    try {
        WorkAreas areas;
        WorkArea& a = areas.open(nativeFolder + "/" + file, "KONTRO", {OpenMode::Shared, true});
        a.goTop();
        const FieldValue v = a.eof() ? FieldValue{} : a.fieldGet("AKT_TAHUN");
        if (!a.eof() && a.fieldPos("VERSI") > 0) version = a.getNumber(a.fieldPos("VERSI"));
        areas.closeAll();
        if (auto d = std::get_if<double>(&v)) return static_cast<int>(*d);
    } catch (const std::exception&) {
    }
    return 0;
}

RESTOREAUTHORIZE& restore_authorize() {
    static RESTOREAUTHORIZE fn;
    return fn;
}

std::string restore_when(std::time_t t) {
    if (t == 0) return restore_text("(unknown)", "(tidak diketahui)");
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900, tm.tm_hour,
                  tm.tm_min);
    return buf;
}

// The lines of a refusal, at most `most` of them and a count of the rest.
std::string restore_lines(const std::vector<std::string>& lines, size_t most = 12) {
    std::string out;
    for (size_t i = 0; i < lines.size() && i < most; ++i) out += "\r\n- " + lines[i];
    if (lines.size() > most)
        out += "\r\n" + restore_text("... and ", "... dan ") + std::to_string(lines.size() - most) +
               restore_text(" more", " lagi");
    return out;
}

}  // namespace

void RESTORECOPYHOOKSET(std::function<bool(const std::string&)> hook) { restore_copy_hook() = std::move(hook); }

void RESTOREAUTHORIZESET(RESTOREAUTHORIZE check) { restore_authorize() = std::move(check); }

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
    double version = 0;
    const int year = restore_year(temp.path.string(), version);
    if (year < 0)
        return fail(restore_text("The backup holds no G_KONTRO.DU2 !", "File backup tidak berisi G_KONTRO.DU2 !"));
    if (year < 2000 || year > 2999)
        return fail(restore_text("The year of account of the backup lies outside 2000 to 2999 : ",
                                 "Tahun pembukuan backup di luar 2000 sampai 2999 : ") + std::to_string(year));
    // The backup whole before anything is replaced: every table of the data set, each
    // readable as a table.
    const std::vector<std::string> problems =
        DBBACKUPTABLESCHECK(temp.path.string(), int(version + 0.5) == DBDATAVERSION);
    if (!problems.empty())
        return fail(restore_text("The backup is incomplete or damaged; nothing was changed : ",
                                 "File backup tidak lengkap atau rusak; tidak ada yang diubah : ") +
                    shown_path(zip) + restore_lines(problems));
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
    if (holdsTables) {
        // Before any login only a user with the right to restore may replace a data set.
        if (!folderHeld) {
            if (!restore_authorize())
                return fail(restore_text("A data set may only be replaced by a user with the right to restore data.",
                                         "Data hanya boleh diganti oleh user yang memiliki hak Restore Data."));
            if (!restore_authorize()(owner, tables.string(), temp.path.string())) return fail("");
        }
        const std::time_t packed = DBBACKUPZIPTIME(native_path(zip)), changed = DBTABLESLASTCHANGE(tables.string());
        std::string text =
            restore_text("The data in ", "Data di ") + shown_path(yearFolder + "DU2DB") +
            restore_text(" will be replaced by the backup.", " akan diganti dengan isi backup.") +
            restore_text("\r\nBackup made: ", "\r\nBackup dibuat: ") + restore_when(packed) +
            restore_text("\r\nData last changed: ", "\r\nData terakhir diubah: ") + restore_when(changed);
        if (packed != 0 && changed != 0 && packed < changed)
            text += restore_text("\r\nThe backup is OLDER than the data in place: the changes made since are lost.",
                                 "\r\nBackup ini LEBIH LAMA dari data yang ada: perubahan sesudahnya akan hilang.");
        text += restore_text("\r\n\r\nOverwrite the data in place ?", "\r\n\r\nTimpa data yang ada ?");
        if (!BOXASK(owner, restore_text("Overwrite ?", "Timpa ?"), text, 2)) return fail("");
    }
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
    // The replaced tables stay until the restored ones have opened.
    const std::vector<std::string> after = DBBACKUPTABLESCHECK(tables.string(), int(version + 0.5) == DBDATAVERSION);
    if (!after.empty()) {
        rfs::path bad = nativeYear / ("~DU2DB-BAD-" + std::to_string(::getpid()));
        rfs::remove_all(bad, ec);
        bool back = ::rename(tables.c_str(), bad.c_str()) == 0;
        if (back && !old.empty()) back = ::rename(old.c_str(), tables.c_str()) == 0;
        if (back) rfs::remove_all(bad, ec);
        restore_sync(nativeYear, true);
        return fail(restore_text("The restored tables did not open; the tables in place are kept : ",
                                 "Tabel hasil restore tidak dapat dibuka; tabel yang ada tidak diubah : ") +
                    shown_path(yearFolder + "DU2DB") + restore_lines(after));
    }
    if (!old.empty()) rfs::remove_all(old, ec);
    // The restored tables were last changed when the backup was made.
    if (const std::time_t packed = DBBACKUPZIPTIME(native_path(zip)); packed != 0) {
        const struct timespec times[2] = {{packed, 0}, {packed, 0}};
        for (const auto& e : rfs::directory_iterator(tables, ec))
            if (e.is_regular_file(ec)) ::utimensat(AT_FDCWD, e.path().c_str(), times, 0);
    }
    hold.release();
    if (!CREATEMARKDATAFOLDER(owner, L)) return fail("");
    BOXINFO(owner, restore_text("Successfully...", "Berhasil..."),
            restore_text("Your data was successfully be extracted to folder: ", "Data anda telah diextract ke folder:") +
                std::string("\r\n") + shown_path(L));
    return true;
}
