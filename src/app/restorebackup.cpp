#include "app/restorebackup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "app/datafolder.h"
#include "db/maintenance/dbbackup.h"
#include "db/upgrade/dbfolderhold.h"
#include "db/upgrade/dbversion.h"
#include "platform/runtime/own_file.h"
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

// An entry of a folder as the gate lists it (never through a link in the folder's place).
struct RestoreEntry {
    rfs::path at;
    const rfs::path& path() const { return at; }
    rfs::file_status symlink_status(std::error_code& ec) const { return rfs::symlink_status(at, ec); }
};

std::vector<RestoreEntry> restore_entries(const rfs::path& folder, std::error_code& ec) {
    std::vector<std::string> names;
    if (!ownfile::list(folder.string(), names)) ec = std::error_code(errno, std::generic_category());
    std::vector<RestoreEntry> out;
    out.reserve(names.size());
    for (const std::string& n : names) out.push_back({folder / n});
    return out;
}

// Removes a work folder, told to the step watch before, after its first file and after.
void restore_remove_folder(const rfs::path& folder, const std::string& what) {
    restore_step("before:delete " + what);
    std::vector<std::string> entries;
    ownfile::list(folder.string(), entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        ownfile::remove_entry((folder / entries[i]).string());
        if (i == 0) restore_step("partway:delete " + what);
    }
    ownfile::remove_tree(folder.string());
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
            const int fd = ownfile::open(lockFile, O_CREAT | O_EXCL | O_WRONLY, 0600);
            if (fd >= 0) ::close(fd);
            if (fd >= 0 && lock.acquire(lockFile, ShareLock::Mode::Exclusive)) {
                path = folder;
                return true;
            }
            // An opening elsewhere took it for a leftover just now: another one.
            ownfile::remove_tree(folder);
        }
        return false;
    }
    void remove() {
        if (path.empty()) return;
        restore_remove_folder(path, "unpacked");
        ownfile::remove(path.string() + kLockSuffix);
        lock.release();
        path.clear();
    }
    ~RestoreUnpackFolder() { remove(); }
};

// Removes a folder of the restore's own making when the scope ends.
struct RestoreFolderGuard {
    rfs::path path;
    ~RestoreFolderGuard() {
        if (!path.empty()) ownfile::remove_tree(path.string());
    }
};

// Reads up to `n` bytes (fewer only at the end of the file); -1 on an error.
ssize_t restore_read_full(int fd, char* buf, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, buf + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += size_t(r);
    }
    return ssize_t(got);
}

// Both plain files (never through a link) with the same bytes.
bool restore_same_bytes(const rfs::path& a, const rfs::path& b) {
    const int fa = ownfile::open(a.string(), O_RDONLY);
    const int fb = fa < 0 ? -1 : ownfile::open(b.string(), O_RDONLY);
    bool same = fa >= 0 && fb >= 0;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (same) {
        const ssize_t na = restore_read_full(fa, ba.data(), ba.size()), nb = restore_read_full(fb, bb.data(), bb.size());
        if (na < 0 || na != nb) same = false;
        if (!same || na == 0) break;
        same = std::equal(ba.begin(), ba.begin() + na, bb.begin());
    }
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
    return same;
}

bool restore_sync(const rfs::path& p, bool directory) {
    return directory ? kvzip::sync_folder(p.string()) : kvzip::sync_file(p.string());
}

void restore_chmod_folder(const rfs::path& folder, unsigned mode) { kvzip::set_folder_mode(folder.string(), mode); }

// Copies the plain file `from` into `to`, made new (never an existing file, never
// through a link), owner-only while its folder is; flushed.
bool restore_copy_file(const rfs::path& from, const rfs::path& to) {
    const int in = ownfile::open(from.string(), O_RDONLY);
    if (in < 0) return false;
    const int out = ownfile::open(to.string(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    bool ok = out >= 0;
    std::vector<char> buf(1 << 16);
    while (ok) {
        const ssize_t n = restore_read_full(in, buf.data(), buf.size());
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out, buf.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    ok = ok && ::fsync(out) == 0;
    ::close(in);
    if (out >= 0) ::close(out);
    return ok;
}

// Copies every plain file of `from` into the empty `to`, synced and compared byte by
// byte.
bool restore_copy_checked(const rfs::path& from, const rfs::path& to) {
    std::error_code ec;
    for (const auto& e : restore_entries(from, ec)) {
        if (!rfs::is_regular_file(e.symlink_status(ec))) continue;
        const rfs::path target = to / e.path().filename();
        if (restore_copy_hook() && !restore_copy_hook()(e.path().filename().string())) return false;
        if (!restore_copy_file(e.path(), target) || !restore_same_bytes(e.path(), target)) return false;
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

// The swap marker: the folder that is whole, the mode the tables folder has, and what
// identifies the copy that goes in (`in`) and the tables folder it replaces (`out`, "-"
// when there is none), so that it acts only on the tables it was written for.
struct RestoreSwap {
    std::string whole;
    unsigned mode = 0755;
    std::string in, out;
};

// What identifies the tables of a folder (native) as they stand: the count of its
// tables, indexes and memos and a check over each one's name, size and time of its
// last change. Any write to a table changes it; renaming the folder does not. Empty
// when no real folder stands there.
std::string restore_identity(const rfs::path& folder) {
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    std::vector<std::string> rows;
    std::error_code ec;
    for (const auto& e : restore_entries(folder, ec)) {
        const std::string name = rt::ascii_upper(e.path().filename().string());
        const std::string ext = rt::ascii_upper(e.path().extension().string());
        if (ext != ".DU2" && ext != ".CDX" && ext != ".FPT" && ext != ".DBT") continue;
        struct stat fs {};
        if (::lstat(e.path().c_str(), &fs) != 0) continue;
        char row[96];
        std::snprintf(row, sizeof row, " %llo %lld %lld.%09ld", static_cast<unsigned long long>(fs.st_mode & S_IFMT),
                      static_cast<long long>(fs.st_size), static_cast<long long>(fs.st_mtim.tv_sec),
                      static_cast<long>(fs.st_mtim.tv_nsec));
        rows.push_back(name + row);
    }
    std::sort(rows.begin(), rows.end());
    uint64_t h = 1469598103934665603ull;  // FNV-1a 64
    for (const std::string& r : rows)
        for (const char c : r + "\n") {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
        }
    char out[48];
    std::snprintf(out, sizeof out, "%zu-%016llx", rows.size(), static_cast<unsigned long long>(h));
    return out;
}

rfs::path restore_marker_work(const rfs::path& dataFolder) {
    return dataFolder / (std::string(RESTORESWAPMARKER) + datafolder::RESTORE_SWAP_NEW);
}

// Writes the marker whole or not at all (a work file made new, flushed and renamed
// over it).
bool restore_marker_write(const rfs::path& dataFolder, const RestoreSwap& swap) {
    const rfs::path marker = dataFolder / RESTORESWAPMARKER;
    const rfs::path work = restore_marker_work(dataFolder);
    char mode[16];
    std::snprintf(mode, sizeof mode, "%o", swap.mode & 07777u);
    const std::string text = "WHOLE=" + swap.whole + "\nMODE=" + mode + "\nIN=" + swap.in + "\nOUT=" +
                             (swap.out.empty() ? std::string("-") : swap.out) + "\nEND\n";
    ownfile::remove(work.string());  // a write that was stopped (anything but a plain file stays)
    const int fd = ownfile::open(work.string(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ::close(fd);
    ok = ok && ownfile::rename(work.string(), marker.string());
    if (!ok) ownfile::remove(work.string());
    return ok && restore_sync(dataFolder, true);
}

// A folder name a marker may give: one of the restore's own work folders, in the data
// folder itself (no separator, no dot, nothing but letters, digits and dashes).
bool restore_marker_name_ok(const std::string& name) {
    if (!restore_prefixed(name, kNewPrefix) && !restore_prefixed(name, kOldPrefix)) return false;
    if (name.size() > 64) return false;
    for (size_t i = 1; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    }
    return true;
}

enum class MarkerState { NONE, INVALID, NOTPLAIN, VALID };

struct RestoreMarker {
    MarkerState state = MarkerState::NONE;
    RestoreSwap swap;
    // The marker says which tables it was written for (an earlier program's marker
    // does not: it is acted on only while no tables folder stands).
    bool identified = false;
};

// The marker of the data folder as it stands: none, one that is not a plain file, one
// that is not complete or names nothing a restore makes, or a marker to go by.
RestoreMarker restore_marker_read(const rfs::path& dataFolder) {
    RestoreMarker m;
    const std::string path = (dataFolder / RESTORESWAPMARKER).string();
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return m;
    const int fd = ownfile::open(path, O_RDONLY);
    if (fd < 0) {
        m.state = ownfile::refused(errno) ? MarkerState::NOTPLAIN : MarkerState::INVALID;
        return m;
    }
    std::string text;
    char buf[512];
    ssize_t n = 0;
    while (text.size() < 4096 && (n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, size_t(n));
    ::close(fd);
    m.state = MarkerState::INVALID;
    bool end = false, mode = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t eol = text.find('\n', at);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(at, eol - at);
        at = eol + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("WHOLE=", 0) == 0) m.swap.whole = line.substr(6);
        if (line.rfind("MODE=", 0) == 0) {
            m.swap.mode = static_cast<unsigned>(std::strtoul(line.c_str() + 5, nullptr, 8)) & 0777u;
            mode = true;
        }
        if (line.rfind("IN=", 0) == 0) m.swap.in = line.substr(3);
        if (line.rfind("OUT=", 0) == 0) m.swap.out = line.substr(4);
        if (line == "END") end = true;
    }
    if (m.swap.out == "-") m.swap.out.clear();
    m.identified = !m.swap.in.empty();
    if (end && mode && restore_marker_name_ok(m.swap.whole) && (m.swap.mode & 0700u) == 0700u)
        m.state = MarkerState::VALID;
    return m;
}

// Removes the marker and its work file, where they are plain files (anything else
// standing there stays as it is).
void restore_marker_remove(const rfs::path& dataFolder) {
    restore_step("before:delete marker");
    for (const rfs::path& p : {dataFolder / RESTORESWAPMARKER, restore_marker_work(dataFolder)})
        ownfile::remove(p.string());
    restore_sync(dataFolder, true);
    restore_step("after:delete marker");
}

std::string restore_bare(const std::string& native) {
    std::string p = native;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

bool restore_is_folder(const rfs::path& p) {
    std::error_code ec;
    return rfs::is_directory(rfs::symlink_status(p, ec));
}

bool restore_entry_there(const rfs::path& p) {
    std::error_code ec;
    return rfs::exists(rfs::symlink_status(p, ec));
}

rfs::path restore_tables_of(const rfs::path& dataFolder) {
    const std::string name = kv::find_entry_nocase(dataFolder.string(), "DU2DB");
    return dataFolder / (name.empty() ? std::string("DU2DB") : name);
}

// The restore's own files in the data folder that are not plain files, and a tables
// folder that is not a real folder (a link, a file): nothing is done through them.
std::vector<std::string> restore_not_plain(const rfs::path& dataFolder, bool withFolderMarker) {
    std::vector<std::string> out;
    // The year folder itself first: a link there (into another company's data set, say)
    // is never restored through. A folder is named with a trailing separator.
    std::string year = dataFolder.string();
    while (year.size() > 1 && year.back() == '/') year.pop_back();
    if (restore_entry_there(year) && !restore_is_folder(year)) return {year + "/"};
    std::vector<rfs::path> files = {dataFolder / RESTORESWAPMARKER, restore_marker_work(dataFolder)};
    if (withFolderMarker) {
        const std::string name = kv::find_entry_nocase(dataFolder.string(), DBFOLDERMARKER);
        files.push_back(dataFolder / (name.empty() ? std::string(DBFOLDERMARKER) : name));
    }
    for (const rfs::path& p : files)
        if (!ownfile::plain_or_absent(p.string())) out.push_back(p.string());
    const rfs::path tables = restore_tables_of(dataFolder);
    if (restore_entry_there(tables) && !restore_is_folder(tables)) out.push_back(tables.string() + "/");
    return out;
}

// The work folders of restores in the data folder, by name (real folders only: a link
// bearing such a name is nobody's copy and is left alone).
std::vector<rfs::path> restore_work_folders(const rfs::path& dataFolder) {
    std::vector<rfs::path> out;
    std::error_code ec;
    for (const auto& e : restore_entries(dataFolder, ec))
        if (restore_is_work_folder(e.path().filename().string()) && restore_is_folder(e.path())) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// A copy of the tables that passes the check for its data version: a real folder whose
// control table names a book year, each table of that version there and readable.
bool restore_whole(const rfs::path& folder) {
    if (!restore_is_folder(folder)) return false;
    double version = 0;
    if (restore_year(folder.string(), version) <= 0) return false;
    return restore_tables_check(folder.string(), version).empty();
}

enum class RestoreSettled {
    NOTHING,   // nothing put in (nothing to say beyond the copies removed)
    FINISHED,  // the restored tables are in place
    UNDONE,    // the tables from before the restore are in place
    PUTBACK,   // a copy the restore had set aside is in place
    KEPT,      // the copy the marker named is not whole: the tables in place stay
};

struct RestoreSettle {
    RestoreSettled what = RestoreSettled::NOTHING;
    int removed = 0;             // work folders removed
    bool tablesMissing = false;  // no tables folder and nothing whole to put in
    bool noneWhole = false;      // the tables in place not whole, nor any copy: all kept
    bool copiesUnchecked = false;  // noneWhole without a marker: the copies were kept unchecked
    std::vector<std::string> notPlain;  // own files that are not plain files, left alone
    std::string error;           // a rename that failed
    bool foreign = false;        // a marker not written for the tables in place: nothing done
    bool tablesWhole = false;    // with `foreign`: the tables in place pass their check
    std::string kept;            // the work folders kept, by name
    std::string wholeUnnamed;    // with `tablesMissing`: whole copies the marker does not name, by name
};

// Puts `whole` in as the tables folder with the mode, whatever stands there going aside
// (owner-only) first. FALSE with the reason when a rename fails.
bool restore_put_in(const rfs::path& dataFolder, const rfs::path& whole, unsigned mode, std::string& error) {
    const rfs::path tables = restore_tables_of(dataFolder);
    if (restore_is_folder(tables)) {
        const rfs::path aside = restore_free_name(dataFolder, kBadPrefix);
        restore_step("before:settle aside");
        if (aside.empty() || !ownfile::rename(tables.string(), aside.string(), true)) {
            error = std::strerror(errno);
            return false;
        }
        restore_chmod_folder(aside, 0700);
        restore_step("after:settle aside");
    }
    restore_chmod_folder(whole, mode);
    restore_step("before:settle in");
    if (!ownfile::rename(whole.string(), tables.string(), true)) {
        error = std::strerror(errno);
        return false;
    }
    restore_sync(dataFolder, true);
    restore_step("after:settle in");
    return true;
}

// The copies a settling tries, best first: the one a marker names, the tables in
// place, then the tables a restore replaced, its restored ones and what it set aside.
std::vector<rfs::path> restore_settle_order(const rfs::path& dataFolder, const rfs::path& named) {
    std::vector<rfs::path> order;
    if (!named.empty() && restore_is_folder(named)) order.push_back(named);
    const rfs::path tables = restore_tables_of(dataFolder);
    if (restore_is_folder(tables)) order.push_back(tables);
    const std::vector<rfs::path> work = restore_work_folders(dataFolder);
    for (const char* prefix : {kOldPrefix, kNewPrefix, kBadPrefix})
        for (const rfs::path& f : work)
            if (restore_prefixed(f.filename().string(), prefix) && f != named) order.push_back(f);
    return order;
}

// The mode a copy put in as the tables folder gets: what the marker recorded, never
// wider than the data set's own (the data folder's mode and that of the tables folder
// in place), the owner's bits always.
unsigned restore_settle_mode(const rfs::path& dataFolder, unsigned recorded) {
    unsigned own = 0700u;
    struct stat st {};
    if (::lstat(dataFolder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) own |= st.st_mode & 0777u;
    const rfs::path tables = restore_tables_of(dataFolder);
    if (::lstat(tables.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) own |= st.st_mode & 0777u;
    return (recorded & own & 0777u) | 0700u;
}

// The restore's work folders of the data folder whose tables the identity names.
std::vector<rfs::path> restore_identified(const rfs::path& dataFolder, const std::string& identity,
                                          const rfs::path& first) {
    std::vector<rfs::path> out;
    if (identity.empty()) return out;
    if (!first.empty() && restore_is_folder(first) && restore_identity(first) == identity) out.push_back(first);
    for (const rfs::path& f : restore_work_folders(dataFolder))
        if (f != first && restore_identity(f) == identity) out.push_back(f);
    return out;
}

// The first whole one of the copies; empty when none is.
rfs::path restore_first_whole(const std::vector<rfs::path>& copies) {
    for (const rfs::path& f : copies)
        if (restore_whole(f)) return f;
    return {};
}

// How a marker stands to the tables in place.
enum class MarkerFit {
    NONE,     // no marker to go by (none, not complete, an earlier program's with tables in place)
    IN,       // the tables in place are the copy it puts in
    OUT,      // the tables in place are those it replaces
    MISSING,  // no tables folder stands: the marker says which copy goes in
    OTHER,    // the tables in place are neither: it was not written for them
};

MarkerFit restore_marker_fit(const rfs::path& dataFolder, const RestoreMarker& marker) {
    if (marker.state != MarkerState::VALID) return MarkerFit::NONE;
    const rfs::path tables = restore_tables_of(dataFolder);
    if (!restore_is_folder(tables)) return MarkerFit::MISSING;
    if (!marker.identified) return MarkerFit::OTHER;
    const std::string now = restore_identity(tables);
    if (now == marker.swap.in) return MarkerFit::IN;
    if (!marker.swap.out.empty() && now == marker.swap.out) return MarkerFit::OUT;
    return MarkerFit::OTHER;
}

// The work folders of the data folder by name, for a message.
std::string restore_work_names(const rfs::path& dataFolder) {
    std::string out;
    for (const rfs::path& f : restore_work_folders(dataFolder)) out += (out.empty() ? "" : ", ") + f.filename().string();
    return out;
}

// Settles by a marker that names the tables it was written for (`fit` IN, OUT or
// MISSING), under the data folder's exclusive hold. The copy the marker puts in goes in
// while the tables in place are those it replaces; when they already are that copy (or
// it is not whole) the replaced tables go back only where that copy failed its check.
// Once the tables in place are the ones the marker names and whole, the restore's work
// folders go with the marker. Nothing whole: every copy stays.
RestoreSettle restore_settle_marked(const rfs::path& dataFolder, const RestoreMarker& marker, MarkerFit fit,
                                    RestoreSettle out) {
    const rfs::path tables = restore_tables_of(dataFolder);
    const rfs::path named = dataFolder / marker.swap.whole;
    const bool putsInNew = restore_prefixed(marker.swap.whole, kNewPrefix);
    // What it means when the copy the marker puts in is in place, and when the tables it
    // replaces are.
    const RestoreSettled inMeans = putsInNew ? RestoreSettled::FINISHED : RestoreSettled::UNDONE;
    const RestoreSettled outMeans = putsInNew ? RestoreSettled::UNDONE : RestoreSettled::FINISHED;
    rfs::path chosen;
    RestoreSettled what = RestoreSettled::NOTHING;
    if (fit == MarkerFit::IN && restore_whole(tables)) {
        what = inMeans;
    } else if (fit == MarkerFit::OUT) {
        chosen = restore_first_whole(restore_identified(dataFolder, marker.swap.in, named));
        if (!chosen.empty())
            what = inMeans;
        else if (restore_whole(tables))
            what = RestoreSettled::KEPT;
    } else {
        // The copy it puts in is in place and not whole, or no tables folder stands.
        if (fit == MarkerFit::MISSING) chosen = restore_first_whole(restore_identified(dataFolder, marker.swap.in, named));
        if (!chosen.empty()) {
            what = inMeans;
        } else {
            chosen = restore_first_whole(restore_identified(dataFolder, marker.swap.out, {}));
            if (!chosen.empty()) what = outMeans;
        }
    }
    if (what == RestoreSettled::NOTHING) {
        if (fit == MarkerFit::MISSING) {
            out.tablesMissing = true;
            // Copies may stand whole that are not those the marker was written for (changed,
            // or the folder copied so that their times moved): none goes in, and the user is
            // told which they are.
            for (const rfs::path& f : restore_work_folders(dataFolder))
                if (restore_whole(f)) out.wholeUnnamed += (out.wholeUnnamed.empty() ? "" : ", ") + f.filename().string();
        } else
            out.noneWhole = true;
        return out;
    }
    if (!chosen.empty()) {
        if (!restore_put_in(dataFolder, chosen, restore_settle_mode(dataFolder, marker.swap.mode), out.error)) return out;
        if (!restore_whole(tables)) {
            out.error = restore_text("the copy put in did not pass its check", "salinan yang dipasang tidak lolos pemeriksaan");
            return out;
        }
    }
    out.what = what;
    if (what == RestoreSettled::KEPT) {
        // The copy it names is not whole: the tables in place stay, and so does every
        // copy but those of the backup.
        for (const rfs::path& f : restore_work_folders(dataFolder))
            if (restore_prefixed(f.filename().string(), kNewPrefix)) {
                restore_remove_folder(f, "leftover");
                ++out.removed;
            } else {
                out.kept += (out.kept.empty() ? "" : ", ") + f.filename().string();
            }
    } else {
        for (const rfs::path& f : restore_work_folders(dataFolder)) {
            restore_remove_folder(f, "leftover");
            ++out.removed;
        }
    }
    restore_marker_remove(dataFolder);
    return out;
}

// What the settling of a marker's restore means when the tables it replaces go (back)
// in: undone when it put in the restored tables, finished when its roll-back put the
// replaced ones back.
RestoreSettled restore_marker_undo(const RestoreMarker& marker) {
    return restore_prefixed(marker.swap.whole, kNewPrefix) ? RestoreSettled::UNDONE : RestoreSettled::FINISHED;
}

// With tables in place that the marker does not name and that are not whole: what
// putting in a whole copy it names means (the tables it replaces first, then the copy
// it puts in), NOTHING when none stands.
RestoreSettled restore_damaged_back(const rfs::path& dataFolder, const RestoreMarker& marker) {
    if (marker.state != MarkerState::VALID || !marker.identified) return RestoreSettled::NOTHING;
    if (!restore_first_whole(restore_identified(dataFolder, marker.swap.out, {})).empty())
        return restore_marker_undo(marker);
    if (!restore_first_whole(restore_identified(dataFolder, marker.swap.in, dataFolder / marker.swap.whole)).empty())
        return restore_marker_undo(marker) == RestoreSettled::UNDONE ? RestoreSettled::FINISHED : RestoreSettled::UNDONE;
    return RestoreSettled::NOTHING;
}

// TRUE when the marker of the data folder acts on its tables now, so that nobody may
// work on them until it is settled: it names the tables in place, no tables folder
// stands, or the tables in place are not whole and a copy it names is.
bool restore_marker_acts(const rfs::path& dataFolder) {
    if (!restore_is_folder(restore_tables_of(dataFolder))) return true;
    const RestoreMarker marker = restore_marker_read(dataFolder);
    const MarkerFit fit = restore_marker_fit(dataFolder, marker);
    if (fit == MarkerFit::IN || fit == MarkerFit::OUT || fit == MarkerFit::MISSING) return true;
    return fit == MarkerFit::OTHER && !restore_whole(restore_tables_of(dataFolder)) &&
           restore_damaged_back(dataFolder, marker) != RestoreSettled::NOTHING;
}

// The data folder's side of settling a stopped restore; with `held` the caller holds the
// data folder exclusively, else only what needs no hold is done (nothing is put in or
// removed). A marker acts only on the tables it was written for: a copy goes in only
// while the tables in place are the ones it names (or no tables folder stands), and
// nothing is removed before what is in place has passed its check.
RestoreSettle restore_settle_held(const rfs::path& dataFolder, bool held) {
    RestoreSettle out;
    const RestoreMarker marker = restore_marker_read(dataFolder);
    const MarkerFit fit = restore_marker_fit(dataFolder, marker);
    if (fit == MarkerFit::OTHER) {
        // Not written for the tables in place (worked on since, or a marker from
        // elsewhere): every copy stays, and the marker too, for whoever looks into it.
        out.tablesWhole = restore_whole(restore_tables_of(dataFolder));
        const RestoreSettled back = out.tablesWhole ? RestoreSettled::NOTHING : restore_damaged_back(dataFolder, marker);
        if (back == RestoreSettled::NOTHING || !held) {
            out.foreign = true;
            out.kept = restore_work_names(dataFolder);
            return out;
        }
        // Tables in place that are not whole, where a copy the marker names stands whole
        // beside them (the restored tables damaged on the disk after they went in): that
        // copy goes in, the damaged tables aside; every copy is kept.
        out.notPlain = restore_not_plain(dataFolder, false);
        const bool replaced = back == restore_marker_undo(marker);
        const rfs::path chosen = restore_first_whole(
            restore_identified(dataFolder, replaced ? marker.swap.out : marker.swap.in, replaced ? rfs::path() : dataFolder / marker.swap.whole));
        if (!restore_put_in(dataFolder, chosen, restore_settle_mode(dataFolder, marker.swap.mode), out.error)) return out;
        if (!restore_whole(restore_tables_of(dataFolder))) {
            out.error = restore_text("the copy put in did not pass its check", "salinan yang dipasang tidak lolos pemeriksaan");
            return out;
        }
        out.what = back;
        out.kept = restore_work_names(dataFolder);
        restore_marker_remove(dataFolder);
        return out;
    }
    if (!held) return out;
    out.notPlain = restore_not_plain(dataFolder, false);
    if (fit != MarkerFit::NONE && marker.identified) return restore_settle_marked(dataFolder, marker, fit, out);
    const bool valid = marker.state == MarkerState::VALID;
    const rfs::path tables = restore_tables_of(dataFolder);
    const rfs::path named = valid ? dataFolder / marker.swap.whole : rfs::path();
    const bool liveThere = restore_is_folder(tables);
    std::vector<rfs::path> order = restore_settle_order(dataFolder, named);
    // Without a marker to go by, tables in place stay whatever their state (a damage
    // of theirs is the repair's to mend, not a reason to take an older copy).
    if (!valid && liveThere) order.assign(1, tables);
    rfs::path chosen;
    for (const rfs::path& f : order)
        if (restore_whole(f)) {
            chosen = f;
            break;
        }
    if (chosen.empty()) {
        // Nothing whole to put in: every copy stays for whoever looks into it.
        if (liveThere) {
            out.noneWhole = !restore_work_folders(dataFolder).empty();
            out.copiesUnchecked = !valid;
        }
        else
            out.tablesMissing = !restore_work_folders(dataFolder).empty();
        return out;
    }
    if (chosen != tables) {
        struct stat st {};
        const unsigned mode = valid ? restore_settle_mode(dataFolder, marker.swap.mode)
                                    : (::lstat(dataFolder.c_str(), &st) == 0 ? (st.st_mode & 0777u) | 0700u : 0755u);
        if (!restore_put_in(dataFolder, chosen, mode, out.error)) return out;
        if (!restore_whole(tables)) {
            out.error = restore_text("the copy put in did not pass its check", "salinan yang dipasang tidak lolos pemeriksaan");
            return out;
        }
    }
    const std::string name = chosen.filename().string();
    std::vector<rfs::path> work = restore_work_folders(dataFolder);
    if (chosen == tables) {
        // Nothing said which tables these copies were taken of: the copies of a backup
        // go (the backup is still there), the tables a restore replaced or set aside
        // stay for whoever looks into them.
        std::vector<rfs::path> copies;
        for (const rfs::path& f : work)
            if (restore_prefixed(f.filename().string(), kNewPrefix))
                copies.push_back(f);
            else
                out.kept += (out.kept.empty() ? "" : ", ") + f.filename().string();
        work = copies;
    } else if (restore_prefixed(name, kOldPrefix)) {
        out.what = RestoreSettled::UNDONE;
    } else if (restore_prefixed(name, kNewPrefix)) {
        out.what = RestoreSettled::FINISHED;
    } else {
        out.what = RestoreSettled::PUTBACK;
    }
    for (const rfs::path& f : work) {
        restore_remove_folder(f, "leftover");
        ++out.removed;
    }
    if (marker.state == MarkerState::VALID || marker.state == MarkerState::INVALID ||
        (ownfile::plain_or_absent(restore_marker_work(dataFolder).string()) &&
         restore_entry_there(restore_marker_work(dataFolder))))
        restore_marker_remove(dataFolder);
    return out;
}

// Makes the lock file beside a "~RESTORE-" folder new (never through a link) and takes
// it exclusively; FALSE when a running restore holds it or it is not a plain file.
bool restore_unpack_lock(ShareLock& lock, const std::string& lockFile) {
    const int fd = ownfile::open(lockFile, O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (fd >= 0) ::close(fd);
    return lock.acquire(lockFile, ShareLock::Mode::Exclusive);
}

// Removes the unpacked backups of stopped restores in the company folder (native): the
// "~RESTORE-" folders whose lock file nobody holds (one is made and held for a folder
// without it), each while holding its lock. Answers how many were removed.
int restore_clean_unpacked(const rfs::path& company) {
    int removed = 0;
    std::vector<rfs::path> folders, locks;
    std::vector<std::string> names;
    ownfile::list(company.string(), names);
    for (const std::string& name : names) {
        if (!restore_prefixed(name, kUnpackPrefix)) continue;
        const rfs::path entry = company / name;
        if (restore_is_folder(entry))
            folders.push_back(entry);
        else if (name.size() > std::strlen(kLockSuffix) && name.compare(name.size() - 4, 4, kLockSuffix) == 0)
            locks.push_back(entry);
    }
    for (const rfs::path& f : folders) {
        const std::string lockFile = f.string() + kLockSuffix;
        ShareLock lock;
        if (!restore_unpack_lock(lock, lockFile)) continue;  // a restore running now, or no plain lock file
        restore_remove_folder(f, "unpacked leftover");
        ownfile::remove(lockFile);
        ++removed;
    }
    // Lock files whose folder went (a restore stopped between the two removals).
    for (const rfs::path& l : locks) {
        const std::string name = l.filename().string();
        if (restore_is_folder(company / name.substr(0, name.size() - 4))) continue;
        ShareLock lock;
        if (lock.acquire(l.string(), ShareLock::Mode::Exclusive)) ownfile::remove(l.string());
    }
    return removed;
}

std::string restore_not_plain_text(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& p : paths)
        text += (text.empty() ? "" : "\r\n") +
                (p.size() > 1 && p.back() == '/' ? ownfile::not_plain_folder_text(p.substr(0, p.size() - 1), kv::english())
                                                 : OWNFILENOTPLAINTEXT(p));
    return text;
}

// Settles the data folder (held exclusively, or `held` FALSE: only the unpacked
// leftovers) and tells the user. FALSE after a message when the tables folder is
// missing and could not be put back.
bool restore_settle_told(const OBJECT* owner, const std::string& dataFolder, bool held) {
    const rfs::path nativeData = native_path(VORETFULLPATH(dataFolder));
    const std::string company = DATAFOLDERFILTER(dataFolder);
    RestoreSettle settled = restore_settle_held(nativeData, held);
    if (!company.empty()) settled.removed += restore_clean_unpacked(native_path(company));
    const std::string tablesShown = shown_path(VORETFULLPATH(dataFolder) + "DU2DB");
    const std::string caption = restore_text("Restore Backup Data", "Restore Data Backup");
    if (!settled.notPlain.empty()) BOXWARNING(owner, caption, restore_not_plain_text(settled.notPlain));
    if (settled.foreign) {
        // Told once a program run for one marker: the opening calls here more than once.
        static std::string toldFor;
        const std::string marker = (nativeData / RESTORESWAPMARKER).string();
        struct stat st {};
        const std::string key = marker + "|" + restore_identity(restore_tables_of(nativeData)) + "|" +
                                (::lstat(marker.c_str(), &st) == 0 ? std::to_string(st.st_mtim.tv_nsec) : "");
        if (toldFor != key) {
            toldFor = key;
            std::string text =
                restore_text("The marker of a stopped restore in the data folder (", "Tanda restore yang terhenti di folder data (") +
                RESTORESWAPMARKER +
                restore_text(") was not written for the tables in ", ") tidak ditulis untuk tabel di ") + tablesShown +
                restore_text(": they were worked on since, or the marker came from elsewhere. Nothing was put in or "
                             "removed: the tables in place are kept as they are",
                             ": tabel itu sudah diubah sesudahnya, atau tanda itu berasal dari tempat lain. Tidak ada yang "
                             "dipasang atau dihapus: tabel yang ada tetap apa adanya");
            if (!settled.kept.empty())
                text += restore_text(", and so are the copies in the data folder (", ", begitu juga salinan di folder data (") +
                        settled.kept + ")";
            text += ".";
            if (!settled.tablesWhole)
                text += restore_text(" The tables in place are not whole.", " Tabel yang ada tidak utuh.");
            text += restore_text("\r\nRemove the marker once the copies are no longer needed.",
                                 "\r\nHapus tanda tersebut bila salinan itu tidak diperlukan lagi.");
            BOXWARNING(owner, caption, text);
        }
        return true;
    }
    if (!settled.error.empty() || settled.tablesMissing) {
        std::string text =
            restore_text("A restore of a backup into ", "Restore backup ke ") + tablesShown +
            restore_text(" was stopped before it ended, and its tables could not be put back",
                         " terhenti sebelum selesai, dan tabelnya tidak dapat dipasang kembali");
        if (!settled.error.empty())
            text += " (" + settled.error + ").";
        else if (!settled.wholeUnnamed.empty())
            text += restore_text(": the copies in the data folder that are whole (", ": salinan di folder data yang utuh (") +
                    settled.wholeUnnamed +
                    restore_text(") are not the ones its marker (", ") bukan salinan yang disebut tandanya (") +
                    RESTORESWAPMARKER +
                    restore_text(") names: they were changed or copied since it was written. None of them was put in.",
                                 "): salinan itu sudah diubah atau disalin sesudah tanda itu ditulis. Tidak ada yang "
                                 "dipasang.");
        else
            text += restore_text(": no whole copy of them was found.", ": tidak ada salinan yang utuh.");
        text += restore_text("\r\nThe copies it left in the data folder were kept; nothing was removed.",
                             "\r\nSalinan yang ditinggalkan di folder data tetap disimpan; tidak ada yang dihapus.");
        BOXERROR(owner, text);
        return false;
    }
    if (settled.noneWhole) {
        // The opening goes on: the tables in place are offered their repair.
        BOXERROR(owner, restore_text("The tables in ", "Tabel di ") + tablesShown +
                            (settled.copiesUnchecked
                                 ? restore_text(" are not whole; the copies a stopped restore left in the data folder "
                                                "were kept as they are: nothing was put in or removed.",
                                                " tidak utuh; salinan yang ditinggalkan restore yang terhenti di folder "
                                                "data tetap disimpan apa adanya: tidak ada yang dipasang atau dihapus.")
                                 : restore_text(" are not whole, and no copy a stopped restore left in the data folder is "
                                                "whole either: every copy was kept; nothing was put in or removed.",
                                                " tidak utuh, dan tidak ada salinan yang ditinggalkan restore yang terhenti "
                                                "di folder data yang utuh: semua salinan tetap disimpan; tidak ada yang "
                                                "dipasang atau dihapus.")));
        return true;
    }
    std::string text;
    const std::string stopped = restore_text("A restore of a backup into ", "Restore backup ke ") + tablesShown +
                                restore_text(" was stopped before it ended.", " terhenti sebelum selesai.");
    if (settled.what == RestoreSettled::FINISHED)
        text = restore_text("A restore of a backup into ", "Restore backup ke ") + tablesShown +
               restore_text(" was stopped before it ended. It has now been finished: the tables of the backup are in place.",
                            " terhenti sebelum selesai. Restore tersebut sudah diselesaikan sekarang: tabel dari backup sudah terpasang.");
    else if (settled.what == RestoreSettled::UNDONE)
        text = restore_text("A restore of a backup into ", "Restore backup ke ") + tablesShown +
               restore_text(" was stopped before it ended. It has been undone: the tables as they were before the restore are in place.",
                            " terhenti sebelum selesai. Restore tersebut dibatalkan: tabel seperti sebelum restore sudah terpasang kembali.");
    else if (settled.what == RestoreSettled::PUTBACK)
        text = stopped + restore_text(" A whole copy of the tables that it had set aside is now in place; check the data "
                                      "before working on.",
                                      " Salinan tabel utuh yang disisihkannya sudah dipasang; periksa data sebelum "
                                      "bekerja lagi.");
    else if (settled.what == RestoreSettled::KEPT)
        text = restore_text("The marker of a stopped restore in the data folder names a copy of the tables that is not "
                            "whole: it was not put in, and the tables in ",
                            "Tanda restore yang terhenti di folder data menunjuk salinan tabel yang tidak utuh: salinan "
                            "itu tidak dipasang, dan tabel di ") +
               tablesShown + restore_text(" were kept unchanged.", " tetap tidak diubah.");
    if (!settled.kept.empty())
        text += (text.empty() ? "" : "\r\n") +
                restore_text("The copies of the tables that a stopped restore replaced or set aside were kept in the "
                             "data folder: ",
                             "Salinan tabel yang diganti atau disisihkan restore yang terhenti tetap disimpan di folder "
                             "data: ") +
                settled.kept + ".";
    if (settled.removed > 0)
        text += (text.empty() ? "" : "\r\n") +
                restore_text("The work copies left by a stopped restore were removed: ",
                             "Salinan kerja yang ditinggalkan restore yang terhenti sudah dihapus: ") +
                std::to_string(settled.removed) + restore_text(" folder(s).", " folder.");
    if (!text.empty()) BOXINFO(owner, caption, text);
    return true;
}

// ---- the steps of a restore

// One restore as it goes through its steps.
struct RestoreRun {
    const OBJECT* owner = nullptr;
    ownfile::HeldFolder companyHold, yearHold;  // the restore's folders, held while it runs
    std::string zip;           // the backup (system form)
    std::string location;      // the company folder (system form)
    std::string heldDataFolder;  // the open data set's folder the caller holds, else empty
    std::string yearFolder;    // the data folder the tables go into (system form)
    rfs::path nativeYear, tables;
    RestoreUnpackFolder temp;  // the unpacked backup
    double version = 0;        // the backup's data version
    int year = 0;              // its book year
    ShareLock hold;            // the data folder to ourselves (unless the caller holds it)
    RestoreFolderGuard fresh;  // the checked copy of the backup beside the tables
    rfs::path old;             // the replaced tables, set aside
    unsigned dirMode = 0755, fileMode = 0644;

    bool held() const { return !heldDataFolder.empty(); }
    // Tells why the restore ends; FALSE.
    bool fail(const std::string& why) const {
        const std::string failed = restore_text("Process failed / terminated !", "Proses gagal / dibatalkan !");
        BOXERROR(owner, why.empty() ? failed : why + "\r\n" + failed);
        return false;
    }
    std::string tablesShown() const { return shown_path(yearFolder + "DU2DB"); }
};

// The backup unpacked into a folder of its own and checked whole: its book year, a
// data version this program can open, every table there and readable.
bool restore_unpack(RestoreRun& r) {
    if (!VODIRMAKE(r.owner, r.location, true)) return r.fail("");
    r.companyHold = ownfile::HeldFolder(restore_bare(native_path(r.location)));
    if (!r.companyHold.held())
        return r.fail(ownfile::not_plain_folder_text(restore_bare(native_path(r.location)), kv::english()));
    if (!r.temp.make(native_path(r.location)))
        return r.fail(restore_text("No temporary folder could be made in ", "Folder sementara tidak bisa dibuat di ") +
                      shown_path(r.location));
    if (!ZIPUNCOMPRESSALL(r.owner, r.zip, windows_path(r.temp.path.string()))) return r.fail("");
    r.year = restore_year(r.temp.path.string(), r.version);
    if (r.year < 0)
        return r.fail(restore_text("The backup holds no G_KONTRO.DU2 !", "File backup tidak berisi G_KONTRO.DU2 !"));
    if (r.year < 2000 || r.year > 2999)
        return r.fail(restore_text("The year of account of the backup lies outside 2000 to 2999 : ",
                                   "Tahun pembukuan backup di luar 2000 sampai 2999 : ") + std::to_string(r.year));
    // A data version newer than this program's would be refused at its opening: it is
    // refused before anything is replaced.
    if (int(r.version + 0.5) > DBDATAVERSION) return r.fail(DBVERSIONMESSAGE(r.version));
    // Every table of the data set, each readable as a table (a backup of an older data
    // version may lack the tables its upgrade makes at the opening).
    const std::vector<std::string> problems = restore_tables_check(r.temp.path.string(), r.version);
    if (!problems.empty())
        return r.fail(restore_text("The backup is incomplete or damaged; nothing was changed : ",
                                   "File backup tidak lengkap atau rusak; tidak ada yang diubah : ") +
                      shown_path(r.zip) + restore_lines(problems));
    return true;
}

// The year's data folder to ourselves while its tables are replaced, after a restore of
// it that was stopped earlier is settled.
bool restore_take_folder(RestoreRun& r) {
    r.yearFolder = r.held() ? r.heldDataFolder : r.location + std::to_string(r.year) + "\\";
    r.nativeYear = native_path(r.yearFolder);
    if (const std::vector<std::string> bad = restore_not_plain(r.nativeYear, !r.held()); !bad.empty())
        return r.fail(restore_not_plain_text(bad));
    if (!VODIRMAKE(r.owner, r.yearFolder, true)) return r.fail("");
    // Held from here on: nothing of the restore is done through a link put under the
    // year folder's name later.
    r.yearHold = ownfile::HeldFolder(restore_bare(r.nativeYear));
    if (!r.yearHold.held())
        return r.fail(ownfile::not_plain_folder_text(restore_bare(r.nativeYear), kv::english()));
    if (const std::vector<std::string> bad = restore_not_plain(r.nativeYear, !r.held()); !bad.empty())
        return r.fail(restore_not_plain_text(bad));
    const std::string markerName = kv::find_entry_nocase(r.nativeYear.string(), DBFOLDERMARKER);
    const rfs::path marker = r.nativeYear / (markerName.empty() ? std::string(DBFOLDERMARKER) : markerName);
    if (markerName.empty()) {
        const int fd = ownfile::open(marker.string(), O_CREAT | O_WRONLY);
        if (fd >= 0) ::close(fd);
    }
    if (!r.held() && !r.hold.acquire(marker.string(), ShareLock::Mode::Exclusive))
        return r.fail(restore_text("System failed enter to Exclusive Mode!\r\nThere is another user still opening this application!",
                                   "System gagal memasuk Mode Exclusive!\r\nMasih ada user lain yang menggunakan aplikasi tersebut!"));
    if (!restore_settle_told(r.owner, r.yearFolder, true)) return r.fail("");
    r.tables = restore_tables_of(r.nativeYear);
    return true;
}

// An existing data set is replaced only by a user with the right (before any login)
// and only after the question with the backup's date and the data's last change.
bool restore_confirm(RestoreRun& r) {
    bool holdsTables = false;
    std::error_code ec;
    for (const auto& e : restore_entries(r.tables, ec))
        if (rt::ascii_upper(e.path().extension().string()) == ".DU2") holdsTables = true;
    if (!holdsTables) return true;
    if (!r.held()) {
        if (!restore_authorize())
            return r.fail(restore_text("A data set may only be replaced by a user with the right to restore data.",
                                       "Data hanya boleh diganti oleh user yang memiliki hak Restore Data."));
        if (!restore_authorize()(r.owner, r.tables.string(), r.temp.path.string())) return r.fail("");
    }
    const std::time_t packed = DBBACKUPZIPTIME(native_path(r.zip)), changed = DBTABLESLASTCHANGE(r.tables.string());
    std::string text = restore_text("The data in ", "Data di ") + r.tablesShown() +
                       restore_text(" will be replaced by the backup.", " akan diganti dengan isi backup.") +
                       restore_text("\r\nBackup made: ", "\r\nBackup dibuat: ") + restore_when(packed) +
                       restore_text("\r\nData last changed: ", "\r\nData terakhir diubah: ") + restore_when(changed);
    if (packed != 0 && changed != 0 && packed < changed)
        text += restore_text("\r\nThe backup is OLDER than the data in place: the changes made since are lost.",
                             "\r\nBackup ini LEBIH LAMA dari data yang ada: perubahan sesudahnya akan hilang.");
    text += restore_text("\r\n\r\nOverwrite the data in place ?", "\r\n\r\nTimpa data yang ada ?");
    // "Tidak" cancels the restore: nothing went wrong, so no failure is reported.
    if (!BOXASK(r.owner, restore_text("Overwrite ?", "Timpa ?"), text, 2)) return false;
    return true;
}

// The backup's tables copied into a new folder beside the tables, checked byte by byte,
// with the modes of the tables they replace (else of a new folder there) and the time
// the backup was made, while their folder is still owner-only.
bool restore_copy_in(RestoreRun& r) {
    {
        std::string error;
        r.fresh.path = kvzip::make_private_folder(r.nativeYear.string(), kNewPrefix, error);
    }
    if (r.fresh.path.empty() || !restore_copy_checked(r.temp.path, r.fresh.path))
        return r.fail(restore_text("The tables could not be copied; the tables in place are kept : ",
                                   "Tabel gagal dicopy; tabel yang ada tidak diubah : ") +
                      r.tablesShown());
    struct stat st {};
    r.dirMode = ::lstat(r.nativeYear.c_str(), &st) == 0 ? st.st_mode & 0777u : 0755u;
    if (::lstat(r.tables.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) r.dirMode = st.st_mode & 0777u;
    r.dirMode |= 0700u;
    r.fileMode = r.dirMode & 0666u;
    if (const std::string kontro = kv::find_entry_nocase(r.tables.string(), "G_KONTRO.DU2");
        !kontro.empty() && ::lstat((r.tables / kontro).c_str(), &st) == 0 && S_ISREG(st.st_mode))
        r.fileMode = (st.st_mode & 0666u) | 0600u;
    const std::time_t packed = DBBACKUPZIPTIME(native_path(r.zip));
    std::error_code ec;
    for (const auto& e : restore_entries(r.fresh.path, ec)) {
        const int fd = ownfile::open(e.path().string(), O_RDONLY);
        if (fd < 0) continue;
        ::fchmod(fd, r.fileMode);
        if (packed != 0) {
            const struct timespec times[2] = {{packed, 0}, {packed, 0}};
            ::futimens(fd, times);
        }
        ::close(fd);
    }
    return true;
}

// Back to the tables that were there. The marker names them first; when that write
// fails (a full disk) the roll-back goes on all the same: an opening puts in only a
// copy that passes its check, and the replaced tables do. The restored tables are
// removed only once the replaced ones are back in place. FALSE when a rename failed:
// the replaced tables then stay beside, for the next opening to put back.
bool restore_roll_back(RestoreRun& r) {
    if (!r.old.empty()) {
        restore_step("before:marker back");
        const RestoreSwap back{r.old.filename().string(), r.dirMode, restore_identity(r.old), restore_identity(r.tables)};
        if (restore_marker_write(r.nativeYear, back)) restore_step("after:marker back");
    } else {
        // Without replaced tables there is nothing whole to name.
        restore_marker_remove(r.nativeYear);
    }
    rfs::path bad;
    if (restore_is_folder(r.tables)) {
        bad = restore_free_name(r.nativeYear, kBadPrefix);
        restore_step("before:restored aside");
        if (bad.empty() || !ownfile::rename(r.tables.string(), bad.string(), true)) return false;
        restore_chmod_folder(bad, 0700);
        restore_sync(r.nativeYear, true);
        restore_step("after:restored aside");
    }
    if (!r.old.empty()) {
        restore_step("before:old back");
        restore_chmod_folder(r.old, r.dirMode);
        if (!ownfile::rename(r.old.string(), r.tables.string(), true)) {
            restore_chmod_folder(r.old, 0700);
            return false;
        }
        restore_sync(r.nativeYear, true);
        restore_step("after:old back");
        r.old.clear();
    }
    if (!bad.empty()) restore_remove_folder(bad, "restored");
    if (!r.fresh.path.empty() && restore_is_folder(r.fresh.path)) restore_remove_folder(r.fresh.path, "copy");
    r.fresh.path.clear();
    restore_marker_remove(r.nativeYear);
    return true;
}

// The swap, under the marker that names the folder that is whole: the restored tables,
// until a roll-back names the replaced ones. The replaced tables stay until the
// restored ones have passed their check.
bool restore_swap(RestoreRun& r) {
    // The location a company folder before anything is swapped, so that the select-data
    // dialog reaches a restore that was stopped.
    if (!CREATEMARKDATAFOLDER(r.owner, r.location)) return r.fail("");
    const std::string notReplaced = restore_text("The tables in use could not be replaced : ",
                                                 "Tabel yang ada tidak bisa diganti : ") +
                                    r.tablesShown();
    const std::string notBack =
        restore_text("\r\nThe tables from before the restore could not be put back now; they are kept in the data "
                     "folder, and the next opening of the data set puts them back.",
                     "\r\nTabel sebelum restore belum dapat dipasang kembali sekarang; tabel itu tetap disimpan di "
                     "folder data, dan pembukaan data berikutnya memasangnya kembali.");
    restore_step("before:marker");
    const RestoreSwap swap{r.fresh.path.filename().string(), r.dirMode, restore_identity(r.fresh.path),
                           restore_identity(r.tables)};
    if (!restore_marker_write(r.nativeYear, swap)) {
        restore_marker_remove(r.nativeYear);
        return r.fail(notReplaced);
    }
    restore_step("after:marker");
    if (restore_is_folder(r.tables)) {
        r.old = restore_free_name(r.nativeYear, kOldPrefix);
        restore_step("before:tables aside");
        if (r.old.empty() || !ownfile::rename(r.tables.string(), r.old.string(), true)) {
            r.old.clear();
            restore_marker_remove(r.nativeYear);
            return r.fail(notReplaced);
        }
        restore_chmod_folder(r.old, 0700);
        restore_step("after:tables aside");
    }
    restore_step("before:backup in");
    restore_chmod_folder(r.fresh.path, r.dirMode);
    if (!ownfile::rename(r.fresh.path.string(), r.tables.string(), true)) {
        restore_chmod_folder(r.fresh.path, 0700);
        const bool back = restore_roll_back(r);
        return r.fail(notReplaced + (back ? "" : notBack));
    }
    r.fresh.path.clear();
    restore_sync(r.nativeYear, true);
    restore_step("after:backup in");
    const std::vector<std::string> after = restore_tables_check(r.tables.string(), r.version);
    if (!after.empty()) {
        const bool back = restore_roll_back(r);
        return r.fail((back ? restore_text("The restored tables did not open; the tables in place are kept : ",
                                           "Tabel hasil restore tidak dapat dibuka; tabel yang ada tidak diubah : ")
                            : restore_text("The restored tables did not open : ", "Tabel hasil restore tidak dapat dibuka : ")) +
                      r.tablesShown() + restore_lines(after) + (back ? "" : notBack));
    }
    return true;
}

}  // namespace

void RESTORESTEPWATCHSET(std::function<void(const std::string&)> watch) { restore_watch() = std::move(watch); }

bool RESTORESTOPPEDSETTLE(const OBJECT* owner, const std::string& dataFolder) {
    if (dataFolder.empty()) return true;
    const rfs::path nativeData = native_path(VORETFULLPATH(dataFolder));
    const std::string company = DATAFOLDERFILTER(dataFolder);
    std::error_code ec;
    bool ours = restore_entry_there(nativeData / RESTORESWAPMARKER) ||
                restore_entry_there(restore_marker_work(nativeData)) || !restore_work_folders(nativeData).empty();
    bool unpacked = false;
    if (!company.empty())
        for (const auto& e : restore_entries(native_path(company), ec))
            unpacked = unpacked || restore_prefixed(e.path().filename().string(), kUnpackPrefix);
    if (!ours && !unpacked) return true;
    if (!ours) return restore_settle_told(owner, dataFolder, false);
    // The data folder to this program alone: no restore runs there now. While a marker
    // stands that acts on the tables (or no tables folder stands), nobody works on them:
    // the settling waits within the bound for the other workstations to leave, letting go
    // of this program's own hold between its tries, and the opening goes no further
    // without it.
    const MarkerHold before = marker_hold();
    auto& hold = DBFOLDERHOLD::global();
    auto mustSettle = [&] { return restore_marker_acts(nativeData); };
    bool alone = hold.CHECKEXCLUSIVEMODE(dataFolder, true);
    bool needed = !alone && mustSettle();
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(DBUPGRADEWAITS().exclusiveMs);
    if (needed) {
        static std::mt19937 jitter(std::random_device{}());
        while (!alone && needed && std::chrono::steady_clock::now() < until) {
            // Two openings that wait on each other's shared hold: both let go, one wins.
            if (before != MarkerHold::Exclusive) hold.RELEASE();
            const int poll = DBUPGRADEWAITS().pollMs;
            std::this_thread::sleep_for(std::chrono::milliseconds(poll / 2 + int(jitter() % unsigned(poll + 1))));
            alone = hold.CHECKEXCLUSIVEMODE(dataFolder, true);
            needed = !alone && mustSettle();
        }
    }
    // Settled by another workstation that has the folder to itself for a moment longer:
    // this opening goes on once it can share the folder again.
    while (!alone && !needed && marker_hold() == MarkerHold::Failed && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(DBUPGRADEWAITS().pollMs));
        hold.CHECKEXCLUSIVEMODE(dataFolder, false);
    }
    if (!alone && needed) {
        if (before == MarkerHold::None || before == MarkerHold::Failed)
            hold.RELEASE();
        else if (before == MarkerHold::Shared)
            hold.CHECKEXCLUSIVEMODE(dataFolder, false);
        const std::string tablesShown = shown_path(VORETFULLPATH(dataFolder) + "DU2DB");
        if (!restore_is_folder(restore_tables_of(nativeData)))
            BOXERROR(owner, restore_text("The tables of ", "Tabel di ") + tablesShown +
                                restore_text(" are being restored on another workstation. Try again when it has finished.",
                                             " sedang di-restore di workstation lain. Coba lagi setelah selesai."));
        else
            BOXERROR(owner,
                     restore_text("A restore of a backup into ", "Restore backup ke ") + tablesShown +
                         restore_text(" was stopped before it ended, and it must be finished or undone before anyone "
                                      "works on these tables. Another workstation has the data set open, and it did not "
                                      "close within ",
                                      " terhenti sebelum selesai, dan restore tersebut harus diselesaikan atau dibatalkan "
                                      "sebelum ada yang bekerja dengan tabel ini. Workstation lain sedang membuka data "
                                      "ini, dan tidak menutupnya dalam ") +
                         std::to_string((DBUPGRADEWAITS().exclusiveMs + 999) / 1000) +
                         restore_text(" seconds.\r\nClose the program on the other workstations and open the data set "
                                      "again: the data set is not opened now.",
                                      " detik.\r\nTutup program di workstation lain lalu buka data ini lagi: data ini "
                                      "tidak dibuka sekarang."));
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
    RestoreRun r;
    r.owner = owner;
    r.zip = rt::alltrim(zipFile);
    r.location = RESTORELOCATION(location);
    r.heldDataFolder = heldDataFolder;
    if (r.zip.empty() || !VOFILE(r.zip)) {
        BOXERROR(owner, restore_text("The backup file was not found : ", "File backup tidak ditemukan : ") + shown_path(r.zip));
        return false;
    }
    if (r.location.empty()) {
        BOXERROR(owner, restore_text("You have not chosen where the data will be extracted !",
                                     "Anda belum menentukan lokasi di mana data akan diextract !"));
        return false;
    }
    if (!restore_unpack(r) || !restore_take_folder(r) || !restore_confirm(r) || !restore_copy_in(r) || !restore_swap(r))
        return false;
    if (!r.old.empty()) restore_remove_folder(r.old, "replaced");
    restore_marker_remove(r.nativeYear);
    r.hold.release();
    r.temp.remove();
    BOXINFO(owner, restore_text("Successfully...", "Berhasil..."),
            restore_text("Your data was successfully be extracted to folder: ", "Data anda telah diextract ke folder:") +
                std::string("\r\n") + r.tablesShown());
    return true;
}
