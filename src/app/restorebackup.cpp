#include "app/restorebackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <vector>

#include "app/datafolder.h"
#include "db/maintenance/dbbackup.h"
#include "db/upgrade/dbfolderhold.h"
#include "db/upgrade/dbversion.h"
#include "platform/runtime/text_case.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/workarea.h"
#include "platform/zip/ziparchive.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/workstation.h"
#include "util/zipfiles.h"
#include "util/datafolder_files.h"

namespace {

namespace rfs = std::filesystem;

std::function<bool(const std::string&)>& restore_copy_hook() {
    static std::function<bool(const std::string&)> h;
    return h;
}

std::string restore_text(const char* en, const char* id) { return LANGUAGEGET() == 2 ? en : id; }

constexpr const char* kUnpackPrefix = datafolder::RESTORE_UNPACK_PREFIX;
constexpr const char* kNewPrefix = datafolder::RESTORE_NEW_PREFIX;
constexpr const char* kOldPrefix = datafolder::RESTORE_OLD_PREFIX;
constexpr const char* kBadPrefix = datafolder::RESTORE_BAD_PREFIX;
constexpr const char* kLockSuffix = datafolder::RESTORE_LOCK_SUFFIX;

std::function<void(const std::string&)>& restore_watch() {
    static std::function<void(const std::string&)> w;
    return w;
}

void restore_step(const std::string& step) {
    if (restore_watch()) restore_watch()(step);
}

bool restore_prefixed(const std::string& name, const char* prefix) { return name.rfind(prefix, 0) == 0; }

bool restore_is_work_folder(const std::string& name) {
    return restore_prefixed(name, kNewPrefix) || restore_prefixed(name, kOldPrefix) || restore_prefixed(name, kBadPrefix);
}

// A name beginning with `prefix` that nothing in `parent` (native) bears; empty when
// none was found.
rfs::path restore_free_name(const rfs::path& parent, const std::string& prefix) {
    static std::mt19937 rng(std::random_device{}());
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < 100; ++i) {
        std::string tail;
        for (int k = 0; k < 6; ++k) tail += digits[rng() % 36];
        const rfs::path p = parent / (prefix + tail);
        std::error_code ec;
        if (!rfs::exists(rfs::symlink_status(p, ec))) return p;
    }
    return {};
}

// Removes a work folder, told to the step watch before, after its first file and after.
void restore_remove_folder(const rfs::path& folder, const std::string& what) {
    restore_step("before:delete " + what);
    std::error_code ec;
    std::vector<rfs::path> entries;
    for (const auto& e : rfs::directory_iterator(folder, ec)) entries.push_back(e.path());
    for (size_t i = 0; i < entries.size(); ++i) {
        rfs::remove_all(entries[i], ec);
        if (i == 0) restore_step("partway:delete " + what);
    }
    rfs::remove_all(folder, ec);
    restore_step("after:delete " + what);
}

// The folder a restore unpacks the backup into, beside the year folders: owner-only,
// and held for as long as this restore runs through an exclusive lock on the file of
// the same name plus ".LCK" beside it, so that an opening on any workstation never
// takes it for the leftover of a stopped restore. The lock file is made before anything
// is unpacked, so a folder without one holds nothing of a running restore.
struct RestoreUnpackFolder {
    rfs::path path;
    ShareLock lock;

    bool make(const rfs::path& parent) {
        for (int i = 0; i < 20; ++i) {
            std::string error;
            const std::string folder = kvzip::make_private_folder(parent.string(), kUnpackPrefix, error);
            if (folder.empty()) return false;
            const std::string lockFile = folder + kLockSuffix;
            const int fd = ::open(lockFile.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
            if (fd >= 0 && lock.acquire(lockFile, ShareLock::Mode::Exclusive)) {
                path = folder;
                return true;
            }
            // An opening elsewhere took it for a leftover just now: another one.
            std::error_code ec;
            rfs::remove_all(folder, ec);
        }
        return false;
    }
    void remove() {
        if (path.empty()) return;
        restore_remove_folder(path, "unpacked");
        ::unlink((path.string() + kLockSuffix).c_str());
        lock.release();
        path.clear();
    }
    ~RestoreUnpackFolder() { remove(); }
};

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

// The findings that keep a tables folder (native) of the data version `version` from
// being a whole data set.
std::vector<std::string> restore_tables_check(const std::string& folder, double version) {
    const int v = int(version + 0.5);
    return DBBACKUPTABLESCHECK(folder, v == DBDATAVERSION, v > 0 && v < DBDATAVERSION);
}

// The swap marker: the folder that is whole and the mode the tables folder has.
struct RestoreSwap {
    std::string whole;
    unsigned mode = 0755;
};

// Writes the marker whole or not at all (a work file flushed and renamed over it).
bool restore_marker_write(const rfs::path& dataFolder, const RestoreSwap& swap) {
    const rfs::path marker = dataFolder / RESTORESWAPMARKER;
    const rfs::path work = dataFolder / (std::string(RESTORESWAPMARKER) + datafolder::RESTORE_SWAP_NEW);
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", swap.mode & 07777u);
    const std::string text = "WHOLE=" + swap.whole + "\nMODE=" + mode + "\nEND\n";
    const int fd = ::open(work.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    ok = ok && ::rename(work.c_str(), marker.c_str()) == 0;
    if (!ok) ::unlink(work.c_str());
    return ok && restore_sync(dataFolder, true);
}

// The marker of the data folder; nothing when there is none or it is not complete.
std::optional<RestoreSwap> restore_marker_read(const rfs::path& dataFolder) {
    std::ifstream in(dataFolder / RESTORESWAPMARKER, std::ios::binary);
    if (!in) return std::nullopt;
    RestoreSwap swap;
    bool end = false, mode = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("WHOLE=", 0) == 0) swap.whole = line.substr(6);
        if (line.rfind("MODE=", 0) == 0) {
            swap.mode = static_cast<unsigned>(std::strtoul(line.c_str() + 5, nullptr, 8)) & 0777u;
            mode = true;
        }
        if (line == "END") end = true;
    }
    const bool named = (restore_prefixed(swap.whole, kNewPrefix) || restore_prefixed(swap.whole, kOldPrefix)) &&
                       swap.whole.find('/') == std::string::npos;
    if (!end || !mode || !named || (swap.mode & 0700u) != 0700u) return std::nullopt;
    return swap;
}

void restore_marker_remove(const rfs::path& dataFolder) {
    restore_step("before:delete marker");
    ::unlink((dataFolder / RESTORESWAPMARKER).c_str());
    ::unlink((dataFolder / (std::string(RESTORESWAPMARKER) + datafolder::RESTORE_SWAP_NEW)).c_str());
    restore_sync(dataFolder, true);
    restore_step("after:delete marker");
}

bool restore_is_folder(const rfs::path& p) {
    std::error_code ec;
    return rfs::is_directory(rfs::symlink_status(p, ec));
}

rfs::path restore_tables_of(const rfs::path& dataFolder) {
    const std::string name = kv::find_entry_nocase(dataFolder.string(), "DU2DB");
    return dataFolder / (name.empty() ? std::string("DU2DB") : name);
}

// The work folders of restores in the data folder, by name.
std::vector<rfs::path> restore_work_folders(const rfs::path& dataFolder) {
    std::vector<rfs::path> out;
    std::error_code ec;
    for (const auto& e : rfs::directory_iterator(dataFolder, ec))
        if (restore_is_work_folder(e.path().filename().string()) && restore_is_folder(e.path())) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

enum class RestoreSettled { NOTHING, FINISHED, UNDONE };

struct RestoreSettle {
    RestoreSettled what = RestoreSettled::NOTHING;
    int removed = 0;           // work folders removed
    bool tablesMissing = false;  // no tables folder and nothing whole to put in
    std::string error;         // a rename that failed
};

// Puts `whole` in as the tables folder with the mode, whatever stands there going aside
// (owner-only) first. FALSE with the reason when a rename fails.
bool restore_put_in(const rfs::path& dataFolder, const rfs::path& whole, unsigned mode, std::string& error) {
    const rfs::path tables = restore_tables_of(dataFolder);
    if (restore_is_folder(tables)) {
        const rfs::path aside = restore_free_name(dataFolder, kBadPrefix);
        restore_step("before:settle aside");
        if (aside.empty() || ::rename(tables.c_str(), aside.c_str()) != 0) {
            error = std::strerror(errno);
            return false;
        }
        ::chmod(aside.c_str(), 0700);
        restore_step("after:settle aside");
    }
    ::chmod(whole.c_str(), mode);
    restore_step("before:settle in");
    if (::rename(whole.c_str(), tables.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    restore_sync(dataFolder, true);
    restore_step("after:settle in");
    return true;
}

// The data folder's side of settling a stopped restore; the caller holds the data
// folder exclusively.
RestoreSettle restore_settle_held(const rfs::path& dataFolder) {
    RestoreSettle out;
    const std::optional<RestoreSwap> swap = restore_marker_read(dataFolder);
    const rfs::path tables = restore_tables_of(dataFolder);
    std::error_code ec;
    if (swap && restore_is_folder(dataFolder / swap->whole)) {
        if (!restore_put_in(dataFolder, dataFolder / swap->whole, swap->mode, out.error)) return out;
    }
    if (swap && restore_is_folder(tables))
        out.what = restore_prefixed(swap->whole, kNewPrefix) ? RestoreSettled::FINISHED : RestoreSettled::UNDONE;
    if (!restore_is_folder(tables)) {
        // No marker to go by (or one that names no folder): the tables the restore
        // replaced, else a whole copy of the backup.
        struct stat st {};
        const unsigned mode = ::stat(dataFolder.c_str(), &st) == 0 ? (st.st_mode & 0777u) | 0700u : 0755u;
        for (const char* prefix : {kOldPrefix, kNewPrefix}) {
            for (const rfs::path& f : restore_work_folders(dataFolder)) {
                if (!restore_prefixed(f.filename().string(), prefix)) continue;
                double version = 0;
                if (restore_year(f.string(), version) <= 0 || !restore_tables_check(f.string(), version).empty()) continue;
                if (!restore_put_in(dataFolder, f, mode, out.error)) return out;
                out.what = prefix == kOldPrefix ? RestoreSettled::UNDONE : RestoreSettled::FINISHED;
                break;
            }
            if (restore_is_folder(tables)) break;
        }
    }
    if (!restore_is_folder(tables)) {
        // Nothing whole to put in: every copy stays for whoever looks into it.
        out.tablesMissing = !restore_work_folders(dataFolder).empty();
        return out;
    }
    for (const rfs::path& f : restore_work_folders(dataFolder)) {
        restore_remove_folder(f, "leftover");
        ++out.removed;
    }
    if (swap || rfs::exists(dataFolder / RESTORESWAPMARKER, ec) ||
        rfs::exists(dataFolder / (std::string(RESTORESWAPMARKER) + datafolder::RESTORE_SWAP_NEW), ec))
        restore_marker_remove(dataFolder);
    return out;
}

// Removes the unpacked backups of stopped restores in the company folder (native): the
// "~RESTORE-" folders whose lock file nobody holds (one is made and held for a folder
// without it), each while holding its lock. Answers how many were removed.
int restore_clean_unpacked(const rfs::path& company) {
    int removed = 0;
    std::error_code ec;
    std::vector<rfs::path> folders, locks;
    for (const auto& e : rfs::directory_iterator(company, ec)) {
        const std::string name = e.path().filename().string();
        if (!restore_prefixed(name, kUnpackPrefix)) continue;
        if (restore_is_folder(e.path()))
            folders.push_back(e.path());
        else if (name.size() > std::strlen(kLockSuffix) && name.compare(name.size() - 4, 4, kLockSuffix) == 0)
            locks.push_back(e.path());
    }
    for (const rfs::path& f : folders) {
        const std::string lockFile = f.string() + kLockSuffix;
        const int fd = ::open(lockFile.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        ShareLock lock;
        if (!lock.acquire(lockFile, ShareLock::Mode::Exclusive)) continue;  // a restore running now
        restore_remove_folder(f, "unpacked leftover");
        ::unlink(lockFile.c_str());
        ++removed;
    }
    // Lock files whose folder went (a restore stopped between the two removals).
    for (const rfs::path& l : locks) {
        const std::string name = l.filename().string();
        if (restore_is_folder(company / name.substr(0, name.size() - 4))) continue;
        ShareLock lock;
        if (lock.acquire(l.string(), ShareLock::Mode::Exclusive)) ::unlink(l.c_str());
    }
    return removed;
}

// Settles the data folder (held exclusively, or `held` FALSE: only the unpacked
// leftovers) and tells the user. FALSE after a message when the tables folder is
// missing and could not be put back.
bool restore_settle_told(const OBJECT* owner, const std::string& dataFolder, bool held) {
    const rfs::path nativeData = native_path(VORETFULLPATH(dataFolder));
    const std::string company = DATAFOLDERFILTER(dataFolder);
    RestoreSettle settled;
    if (held) settled = restore_settle_held(nativeData);
    if (!company.empty()) settled.removed += restore_clean_unpacked(native_path(company));
    const std::string tablesShown = shown_path(VORETFULLPATH(dataFolder) + "DU2DB");
    if (!settled.error.empty() || settled.tablesMissing) {
        std::string text =
            restore_text("A restore of a backup into ", "Restore backup ke ") + tablesShown +
            restore_text(" was stopped before it ended, and its tables could not be put back",
                         " terhenti sebelum selesai, dan tabelnya tidak dapat dipasang kembali");
        text += settled.error.empty() ? restore_text(": no whole copy of them was found.", ": tidak ada salinan yang utuh.")
                                      : " (" + settled.error + ").";
        text += restore_text("\r\nThe copies it left in the data folder were kept; nothing was removed.",
                             "\r\nSalinan yang ditinggalkan di folder data tetap disimpan; tidak ada yang dihapus.");
        BOXERROR(owner, text);
        return false;
    }
    std::string text;
    if (settled.what == RestoreSettled::FINISHED)
        text = restore_text("A restore of a backup into ", "Restore backup ke ") + tablesShown +
               restore_text(" was stopped before it ended. It has now been finished: the tables of the backup are in place.",
                            " terhenti sebelum selesai. Restore tersebut sudah diselesaikan sekarang: tabel dari backup sudah terpasang.");
    else if (settled.what == RestoreSettled::UNDONE)
        text = restore_text("A restore of a backup into ", "Restore backup ke ") + tablesShown +
               restore_text(" was stopped before it ended. It has been undone: the tables as they were before the restore are in place.",
                            " terhenti sebelum selesai. Restore tersebut dibatalkan: tabel seperti sebelum restore sudah terpasang kembali.");
    if (settled.removed > 0)
        text += (text.empty() ? "" : "\r\n") +
                restore_text("The work copies left by a stopped restore were removed: ",
                             "Salinan kerja yang ditinggalkan restore yang terhenti sudah dihapus: ") +
                std::to_string(settled.removed) + restore_text(" folder(s).", " folder.");
    if (!text.empty()) BOXINFO(owner, restore_text("Restore Backup Data", "Restore Data Backup"), text);
    return true;
}

}  // namespace

void RESTORESTEPWATCHSET(std::function<void(const std::string&)> watch) { restore_watch() = std::move(watch); }

bool RESTORESTOPPEDSETTLE(const OBJECT* owner, const std::string& dataFolder) {
    if (dataFolder.empty()) return true;
    const rfs::path nativeData = native_path(VORETFULLPATH(dataFolder));
    const std::string company = DATAFOLDERFILTER(dataFolder);
    std::error_code ec;
    bool ours = rfs::exists(nativeData / RESTORESWAPMARKER, ec) || !restore_work_folders(nativeData).empty();
    bool unpacked = false;
    if (!company.empty())
        for (const auto& e : rfs::directory_iterator(native_path(company), ec))
            unpacked = unpacked || restore_prefixed(e.path().filename().string(), kUnpackPrefix);
    if (!ours && !unpacked) return true;
    if (!ours) return restore_settle_told(owner, dataFolder, false);
    // The data folder to this program alone: no restore runs there now.
    const MarkerHold before = marker_hold();
    auto& hold = DBFOLDERHOLD::global();
    const bool tablesMissing = !restore_is_folder(restore_tables_of(nativeData));
    const bool alone = tablesMissing ? hold.EXCLUSIVEWAIT(dataFolder, DBUPGRADEWAITS().exclusiveMs)
                                     : hold.CHECKEXCLUSIVEMODE(dataFolder, true);
    if (!alone && tablesMissing) {
        if (before == MarkerHold::None || before == MarkerHold::Failed) hold.RELEASE();
        BOXERROR(owner, restore_text("The tables of ", "Tabel di ") + shown_path(VORETFULLPATH(dataFolder) + "DU2DB") +
                            restore_text(" are being restored on another workstation. Try again when it has finished.",
                                         " sedang di-restore di workstation lain. Coba lagi setelah selesai."));
        return false;
    }
    const bool ok = restore_settle_told(owner, dataFolder, alone);
    if (before == MarkerHold::Shared)
        hold.CHECKEXCLUSIVEMODE(dataFolder, false);
    else if (before != MarkerHold::Exclusive)
        hold.RELEASE();
    return ok;
}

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
    RestoreUnpackFolder temp;
    if (!temp.make(nativeL))
        return fail(restore_text("No temporary folder could be made in ", "Folder sementara tidak bisa dibuat di ") +
                    shown_path(L));
    if (!ZIPUNCOMPRESSALL(owner, zip, windows_path(temp.path.string()))) return fail("");
    // The unpacked tables readable by their owner alone, as the backup is.
    std::error_code ec;
    for (const auto& e : rfs::directory_iterator(temp.path, ec))
        if (e.is_regular_file(ec)) ::chmod(e.path().c_str(), 0600);
    double version = 0;
    const int year = restore_year(temp.path.string(), version);
    if (year < 0)
        return fail(restore_text("The backup holds no G_KONTRO.DU2 !", "File backup tidak berisi G_KONTRO.DU2 !"));
    if (year < 2000 || year > 2999)
        return fail(restore_text("The year of account of the backup lies outside 2000 to 2999 : ",
                                 "Tahun pembukuan backup di luar 2000 sampai 2999 : ") + std::to_string(year));
    // The backup whole before anything is replaced: every table of the data set, each
    // readable as a table (a backup of an older data version may lack the tables its
    // upgrade makes at the opening).
    const std::vector<std::string> problems = restore_tables_check(temp.path.string(), version);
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
    // A restore of this folder stopped earlier is settled first.
    if (!restore_settle_told(owner, yearFolder, true)) return fail("");
    const rfs::path tables = restore_tables_of(nativeYear);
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
    const std::string notCopied = restore_text("The tables could not be copied; the tables in place are kept : ",
                                               "Tabel gagal dicopy; tabel yang ada tidak diubah : ") +
                                  shown_path(yearFolder + "DU2DB");
    RestoreFolderGuard fresh;
    {
        std::string error;
        fresh.path = kvzip::make_private_folder(nativeYear.string(), kNewPrefix, error);
    }
    if (fresh.path.empty() || !restore_copy_checked(temp.path, fresh.path)) return fail(notCopied);
    // The restored tables take the modes of the tables they replace (else of a new
    // folder there) and the time the backup was made, while their folder is still
    // owner-only.
    struct stat st {};
    unsigned dirMode = ::stat(nativeYear.c_str(), &st) == 0 ? st.st_mode & 0777u : 0755u;
    if (::stat(tables.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) dirMode = st.st_mode & 0777u;
    dirMode |= 0700u;
    unsigned fileMode = dirMode & 0666u;
    if (const std::string kontro = kv::find_entry_nocase(tables.string(), "G_KONTRO.DU2");
        !kontro.empty() && ::stat((tables / kontro).c_str(), &st) == 0)
        fileMode = (st.st_mode & 0666u) | 0600u;
    const std::time_t packed = DBBACKUPZIPTIME(native_path(zip));
    for (const auto& e : rfs::directory_iterator(fresh.path, ec)) {
        if (!e.is_regular_file(ec)) continue;
        ::chmod(e.path().c_str(), fileMode);
        if (packed != 0) {
            const struct timespec times[2] = {{packed, 0}, {packed, 0}};
            ::utimensat(AT_FDCWD, e.path().c_str(), times, 0);
        }
    }
    // The location a company folder before anything is swapped, so that the select-data
    // dialog reaches a restore that was stopped.
    if (!CREATEMARKDATAFOLDER(owner, L)) return fail("");
    const std::string notReplaced = restore_text("The tables in use could not be replaced : ",
                                                 "Tabel yang ada tidak bisa diganti : ") +
                                    shown_path(yearFolder + "DU2DB");
    // The swap, under the marker that names the folder that is whole: the restored
    // tables, until a roll-back names the replaced ones.
    restore_step("before:marker");
    if (!restore_marker_write(nativeYear, {fresh.path.filename().string(), dirMode})) {
        restore_marker_remove(nativeYear);
        return fail(notReplaced);
    }
    restore_step("after:marker");
    rfs::path old;
    // Back to the tables that were there: the marker names them before anything moves.
    auto rollBack = [&]() {
        // Never a marker that names a folder being removed: without replaced tables
        // there is nothing whole to name.
        if (old.empty()) restore_marker_remove(nativeYear);
        if (!old.empty()) {
            restore_step("before:marker back");
            if (!restore_marker_write(nativeYear, {old.filename().string(), dirMode})) return false;
            restore_step("after:marker back");
        }
        if (restore_is_folder(tables)) {
            const rfs::path bad = restore_free_name(nativeYear, kBadPrefix);
            restore_step("before:restored aside");
            if (bad.empty() || ::rename(tables.c_str(), bad.c_str()) != 0) return false;
            ::chmod(bad.c_str(), 0700);
            restore_sync(nativeYear, true);
            restore_step("after:restored aside");
            restore_remove_folder(bad, "restored");
        }
        if (!old.empty()) {
            restore_step("before:old back");
            ::chmod(old.c_str(), dirMode);
            if (::rename(old.c_str(), tables.c_str()) != 0) return false;
            restore_sync(nativeYear, true);
            restore_step("after:old back");
        }
        if (!fresh.path.empty() && restore_is_folder(fresh.path)) restore_remove_folder(fresh.path, "copy");
        fresh.path.clear();
        restore_marker_remove(nativeYear);
        return true;
    };
    if (restore_is_folder(tables)) {
        old = restore_free_name(nativeYear, kOldPrefix);
        restore_step("before:tables aside");
        if (old.empty() || ::rename(tables.c_str(), old.c_str()) != 0) {
            old.clear();
            restore_marker_remove(nativeYear);
            return fail(notReplaced);
        }
        ::chmod(old.c_str(), 0700);
        restore_step("after:tables aside");
    }
    restore_step("before:backup in");
    ::chmod(fresh.path.c_str(), dirMode);
    if (::rename(fresh.path.c_str(), tables.c_str()) != 0) {
        ::chmod(fresh.path.c_str(), 0700);
        rollBack();
        return fail(notReplaced);
    }
    fresh.path.clear();
    restore_sync(nativeYear, true);
    restore_step("after:backup in");
    // The replaced tables stay until the restored ones have opened.
    const std::vector<std::string> after = restore_tables_check(tables.string(), version);
    if (!after.empty()) {
        rollBack();
        return fail(restore_text("The restored tables did not open; the tables in place are kept : ",
                                 "Tabel hasil restore tidak dapat dibuka; tabel yang ada tidak diubah : ") +
                    shown_path(yearFolder + "DU2DB") + restore_lines(after));
    }
    if (!old.empty()) restore_remove_folder(old, "replaced");
    restore_marker_remove(nativeYear);
    hold.release();
    temp.remove();
    BOXINFO(owner, restore_text("Successfully...", "Berhasil..."),
            restore_text("Your data was successfully be extracted to folder: ", "Data anda telah diextract ke folder:") +
                std::string("\r\n") + shown_path(L));
    return true;
}
