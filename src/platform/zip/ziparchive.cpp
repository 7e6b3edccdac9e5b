#include "platform/zip/ziparchive.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/runtime/own_file.h"
#include "platform/tables/workfile.h"

namespace kvzip {

namespace {

Result fail(std::string error, std::string entry = {}) {
    Result r;
    r.error = std::move(error);
    r.entry = std::move(entry);
    return r;
}

Result success() {
    Result r;
    r.ok = true;
    return r;
}

std::string errno_text(int e) { return std::strerror(e); }

std::string parent_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The levels of an entry name, "/" and "\" both separating them.
std::vector<std::string> levels_of(const std::string& name) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

std::string upper_ascii(const std::string& s) {
    std::string u = s;
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// The names of the folders an unpack writes into, each folder read once: a look-up
// of a name without regard to ASCII case costs the same however many files the
// folder holds. Names the unpack makes are added as it makes them.
class FolderNames {
public:
    // The existing entry of the folder whose name equals `name` without regard to
    // ASCII case (the exact spelling first); empty when none.
    std::string find(const std::string& folder, const std::string& name) {
        const auto& names = listing(folder);
        const auto it = names.find(upper_ascii(name));
        if (it == names.end()) return {};
        for (const std::string& n : it->second)
            if (n == name) return n;
        return it->second.front();
    }
    void added(const std::string& folder, const std::string& name) {
        auto& spellings = listing(folder)[upper_ascii(name)];
        for (const std::string& n : spellings)
            if (n == name) return;
        spellings.push_back(name);
    }

private:
    using Listing = std::unordered_map<std::string, std::vector<std::string>>;
    Listing& listing(const std::string& folder) {
        auto it = folders_.find(folder);
        if (it != folders_.end()) return it->second;
        Listing& names = folders_[folder];
        std::vector<std::string> listed;
        ownfile::list(folder, listed);
        for (const std::string& n : listed) names[upper_ascii(n)].push_back(n);
        return names;
    }
    std::unordered_map<std::string, Listing> folders_;
};

bool write_all(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

struct ZipCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);
    }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// A plain file opened for reading, never through a link and never blocked by a pipe
// or a device standing under its name: a stream, or null with errno.
FILE* open_plain(const std::string& native) {
    const int fd = ownfile::open(native, O_RDONLY);
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

ZipPtr open_for_reading(const std::string& zipNative, Result& r) {
    FILE* f = open_plain(zipNative);
    if (!f) {
        const int e = errno;
        r = fail(ownfile::refused(e) ? "not a plain file" : "cannot open the archive: " + errno_text(e), zipNative);
        return nullptr;
    }
    zip_error_t ze;
    zip_error_init(&ze);
    zip_source_t* src = zip_source_filep_create(f, 0, -1, &ze);
    if (!src) {
        std::fclose(f);
        r = fail(std::string("cannot open the archive: ") + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return nullptr;
    }
    zip_t* z = zip_open_from_source(src, ZIP_RDONLY, &ze);
    if (!z) {
        zip_source_free(src);  // closes the file
        r = fail(std::string("cannot open the archive: ") + zip_error_strerror(&ze));
    }
    zip_error_fini(&ze);
    return ZipPtr(z);
}

bool entry_is_link(zip_t* z, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(z, index, 0, &opsys, &attr) != 0) return false;
    if (opsys != ZIP_OPSYS_UNIX) return false;
    return ((attr >> 16) & S_IFMT) == S_IFLNK;
}

}  // namespace

bool entry_name_is_safe(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    if (name.size() >= 2 && name[1] == ':') return false;  // a drive letter
    const auto lv = levels_of(name);
    for (size_t i = 0; i < lv.size(); ++i) {
        const std::string& l = lv[i];
        // A trailing separator (a folder entry) leaves one empty last level.
        if (l.empty()) {
            if (i + 1 == lv.size() && i > 0) continue;
            return false;
        }
        if (l == "." || l == "..") return false;
        if (l.find(':') != std::string::npos) return false;
    }
    return true;
}

bool set_folder_mode(const std::string& folderNative, unsigned mode) {
    const int fd = ownfile::open_folder(folderNative);
    if (fd < 0) return false;
    const bool ok = ::fchmod(fd, mode & 07777u) == 0;
    ::close(fd);
    return ok;
}

bool sync_folder(const std::string& folderNative) {
    const int fd = ownfile::open_folder(folderNative);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool sync_file(const std::string& fileNative) {
    const int fd = ownfile::open(fileNative, O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

namespace {

// Packs into `zipNative`: replacing an existing archive (rename) or, with `replace`
// false, only when the name is free (link, which never replaces).
Result compress_into(const std::string& zipNative, const std::vector<Source>& files, const Progress& progress,
                     bool replace, Access access) {
    if (files.empty()) return fail("no file to compress");
    for (const auto& f : files) {
        if (!entry_name_is_safe(f.entryName)) return fail("unsafe entry name", f.entryName);
        struct stat st {};
        if (::lstat(f.nativePath.c_str(), &st) != 0) return fail("cannot read: " + errno_text(errno), f.nativePath);
        if (!S_ISREG(st.st_mode)) return fail("not a plain file", f.nativePath);
    }
    static unsigned partCounter = 0;
    const std::string temp = parent_of(zipNative) + "/." + base_of(zipNative) + ".part" + std::to_string(::getpid()) +
                             "_" + std::to_string(++partCounter);
    ownfile::remove(temp);
    if (access == Access::OwnerOnly) {
        // Made first with the owner's bits alone: the archive libzip writes in its place
        // takes the mode of the file it replaces, so it is never readable by others.
        const int fd = ownfile::open(temp, O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        if (fd < 0) return fail("cannot create the archive: " + errno_text(errno), zipNative);
        ::close(fd);
    }
    int err = 0;
    // The library makes and renames its own work file beside the archive: by the
    // folder's descriptor when the folder is held.
    const ownfile::PathThrough through(temp);
    if (through.error() != 0) {
        ownfile::remove(temp);
        return fail("cannot create the archive: " + errno_text(through.error()), zipNative);
    }
    zip_t* z = zip_open(through.path().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, err);
        Result r = fail(std::string("cannot create the archive: ") + zip_error_strerror(&ze), zipNative);
        zip_error_fini(&ze);
        ownfile::remove(temp);
        return r;
    }
    for (const auto& f : files) {
        FILE* in = open_plain(f.nativePath);
        zip_source_t* src = in ? zip_source_filep(z, in, 0, -1) : nullptr;
        if (!src) {
            const int e = errno;
            if (in) std::fclose(in);
            Result r = fail(in ? std::string("cannot read: ") + zip_strerror(z)
                               : ownfile::refused(e) ? std::string("not a plain file") : "cannot read: " + errno_text(e),
                            f.nativePath);
            zip_discard(z);
            ownfile::remove(temp);
            return r;
        }
        std::string name = f.entryName;
        for (char& c : name)
            if (c == '\\') c = '/';
        const zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
        if (idx < 0) {
            zip_source_free(src);
            Result r = fail(std::string("cannot add: ") + zip_strerror(z), f.entryName);
            zip_discard(z);
            ownfile::remove(temp);
            return r;
        }
        // Table files are padded text: the fastest deflate level packs them nearly as
        // tight as the default one in a fraction of the time (see bench_zip).
        zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 1);
    }
    // libzip reads the sources while it writes the archive, at the close.
    if (zip_close(z) != 0) {
        Result r = fail(std::string("cannot write the archive: ") + zip_strerror(z), zipNative);
        zip_discard(z);
        ownfile::remove(temp);
        return r;
    }
    if (progress) progress(files.size(), files.size());
    if (access == Access::OwnerOnly && !ownfile::set_mode(temp, S_IRUSR | S_IWUSR)) {
        const int e = errno;
        ownfile::remove(temp);
        return fail("cannot restrict the archive to its owner: " + errno_text(e), zipNative);
    }
    if (!sync_file(temp)) {
        const int e = errno;
        ownfile::remove(temp);
        return fail("cannot flush the archive: " + errno_text(e), zipNative);
    }
    if (!replace) {
        if (!ownfile::link_new(temp, zipNative)) {
            const int e = errno;
            ownfile::remove(temp);
            if (e == EEXIST) return fail("archive exists", zipNative);
            return fail("cannot write the archive: " + errno_text(e), zipNative);
        }
        ownfile::remove(temp);
    } else if (!ownfile::replace_name(temp, zipNative)) {
        const int e = errno;
        ownfile::remove(temp);
        return fail("cannot replace the archive: " + errno_text(e), zipNative);
    }
    sync_folder(parent_of(zipNative));
    return success();
}

}  // namespace

Result compress(const std::string& zipNative, const std::vector<Source>& files, const Progress& progress,
                Access access) {
    return compress_into(zipNative, files, progress, true, access);
}

Result compress_new(const std::string& zipNative, const std::vector<Source>& files, Access access) {
    struct stat st {};
    if (::lstat(zipNative.c_str(), &st) == 0) return fail("archive exists", zipNative);
    return compress_into(zipNative, files, {}, false, access);
}

Result list(const std::string& zipNative, std::vector<std::string>& names) {
    names.clear();
    Result r;
    ZipPtr z = open_for_reading(zipNative, r);
    if (!z) return r;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        names.push_back(name ? name : "");
    }
    return success();
}

Result newest_time(const std::string& zipNative, std::time_t& newest) {
    newest = 0;
    Result r;
    ZipPtr z = open_for_reading(zipNative, r);
    if (!z) return r;
    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z.get(), static_cast<zip_uint64_t>(i), 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME) &&
            st.mtime > newest)
            newest = st.mtime;
    }
    return success();
}

namespace {

// The entry's name as the duplicate check compares it: "\\" as "/", ASCII upper
// case, no closing "/".
std::string entry_key(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        if (c == '\\') c = '/';
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (!key.empty() && key.back() == '/') key.pop_back();
    return key;
}

std::function<uint64_t(const std::string&)>& free_space_probe() {
    static std::function<uint64_t(const std::string&)> probe;
    return probe;
}

// The bytes this process may still write in the folder's file system.
uint64_t free_space(const std::string& folderNative) {
    if (free_space_probe()) return free_space_probe()(folderNative);
    struct statvfs vs {};
    if (::statvfs(folderNative.c_str(), &vs) != 0) return UINT64_MAX;  // unknown: the writes tell
    return uint64_t(vs.f_bavail) * uint64_t(vs.f_frsize);
}

// The room an unpack of `total` bytes leaves free beyond them.
uint64_t room_to_spare(uint64_t total) { return std::max<uint64_t>(total / 10, kKeepFreeBytes); }

bool disk_full(int e) { return e == ENOSPC || e == EDQUOT; }

// Checks every entry of the archive before anything is written: a safe name, no
// link, no second entry of the same name without regard to case, no entry stating
// more than `maxEntryBytes`, stated sizes that add up to at most `maxTotalBytes` and
// leave room to spare on the target's disk. The stated sizes go to `sizes` (by index).
Result check_entries(zip_t* z, const std::string& targetNative, uint64_t maxTotalBytes, uint64_t maxEntryBytes,
                     std::vector<uint64_t>& sizes) {
    const zip_int64_t n = zip_get_num_entries(z, 0);
    sizes.assign(static_cast<size_t>(n < 0 ? 0 : n), 0);
    std::unordered_set<std::string> seen;
    uint64_t total = 0;
    std::string largest;
    uint64_t largestSize = 0;
    for (zip_int64_t i = 0; i < n; ++i) {
        const auto idx = static_cast<zip_uint64_t>(i);
        const char* raw = zip_get_name(z, idx, ZIP_FL_ENC_RAW);
        const std::string name = raw ? raw : "";
        if (!entry_name_is_safe(name)) return fail("entry outside the target folder", name);
        if (entry_is_link(z, idx)) return fail("entry is a link", name);
        if (!seen.insert(entry_key(name)).second) return fail("duplicate entry", name);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(z, idx, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return fail(std::string("cannot read the entry: ") + zip_strerror(z), name);
        sizes[static_cast<size_t>(i)] = st.size;
        if (st.size > maxEntryBytes) return fail("entry too large", name);
        total += st.size;
        if (total > maxTotalBytes || total < st.size) return fail("archive too large", name);
        if (st.size >= largestSize) {
            largestSize = st.size;
            largest = name;
        }
    }
    const uint64_t room = free_space(targetNative);
    if (total > room || room - total < room_to_spare(total)) return fail("not enough disk space", largest);
    return success();
}

// One entry unpacked into its work file beside the target, not yet renamed over it.
struct Staged {
    int fd = -1;
    std::string temp, target, folder;
    uint64_t bytes = 0;
};

// The entries of an unpack written so far: each work file held open until it is
// renamed over its target, so that a failure before the renames leaves every target
// as it was (the work files go).
class StagedFiles {
public:
    ~StagedFiles() { discard(); }
    std::vector<Staged> files;
    void discard() {
        for (Staged& f : files) {
            ownfile::remove(f.temp);
            ::close(f.fd);
        }
        files.clear();
    }
    // Flushed to disk (an empty file has nothing to flush: its folder is flushed after
    // the renames), then renamed over their targets in order.
    Result commit(std::vector<std::string>& touchedFolders) {
        for (const Staged& f : files)
            if (f.bytes > 0 && ::fsync(f.fd) != 0) {
                const int e = errno;
                return failed(disk_full(e) ? "disk full" : "cannot flush: " + errno_text(e), f.target);
            }
        for (size_t i = 0; i < files.size(); ++i) {
            Staged& f = files[i];
            if (!ownfile::replace_name(f.temp, f.target)) {
                const int e = errno;
                files.erase(files.begin(), files.begin() + long(i));
                return failed(disk_full(e) ? "disk full" : "cannot replace: " + errno_text(e), f.target);
            }
            ::close(f.fd);  // the work file's hold goes with it
            f.fd = -1;
            bool seen = false;
            for (const auto& t : touchedFolders) seen = seen || t == f.folder;
            if (!seen) touchedFolders.push_back(f.folder);
        }
        files.clear();
        return success();
    }

private:
    Result failed(const std::string& why, const std::string& entry) {
        discard();
        return fail(why, entry);
    }
};

// At most this many unpacked files wait for their rename at once (a data set has far
// fewer: its files are all replaced or none).
constexpr size_t kStagedAtOnce = 256;
// The free space is looked at again after every this many bytes written.
constexpr uint64_t kFreeCheckEvery = uint64_t(16) << 20;

// Unpacks one entry into a work file beside `target` (made fresh: never an existing
// file, never through a link planted under its name), added to `staged`; at most
// `limit` bytes are accepted (more data than the entry's stated size means a damaged
// entry, and nothing is left behind). `written` counts the bytes of the whole unpack:
// the disk's free space is looked at again as it grows, and the unpack stops as "disk
// full" while room to spare is still left.
Result stage_entry(zip_t* z, zip_uint64_t idx, const std::string& name, const std::string& folder,
                   const std::string& target, uint64_t limit, unsigned fileMode, StagedFiles& staged, uint64_t& written) {
    Staged one;
    one.target = target;
    one.folder = folder;
    zip_file_t* zf = zip_fopen_index(z, idx, 0);
    if (!zf) return fail(std::string("cannot read the entry: ") + zip_strerror(z), name);
    one.fd = tableio::createWorkFile(target, one.temp);
    if (one.fd < 0) {
        const int e = errno;
        zip_fclose(zf);
        return fail(disk_full(e) ? "disk full" : "cannot write: " + errno_text(e), name);
    }
    ::fchmod(one.fd, fileMode & 0777u);  // before the first byte of the entry is written
    char buf[65536];
    std::string why;
    uint64_t sinceCheck = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(zf, buf, sizeof buf);
        if (got < 0) {
            why = std::string("damaged entry: ") + zip_file_strerror(zf);
            break;
        }
        if (got == 0) break;
        one.bytes += static_cast<uint64_t>(got);
        if (one.bytes > limit) {
            why = "damaged entry: more data than stated";
            break;
        }
        sinceCheck += static_cast<uint64_t>(got);
        if (sinceCheck >= kFreeCheckEvery) {
            sinceCheck = 0;
            if (free_space(folder) < kKeepFreeBytes) {
                why = "disk full";
                break;
            }
        }
        if (!write_all(one.fd, buf, static_cast<size_t>(got))) {
            const int e = errno;
            why = disk_full(e) ? "disk full" : "cannot write: " + errno_text(e);
            break;
        }
    }
    zip_fclose(zf);
    written += one.bytes;
    if (!why.empty()) {
        ownfile::remove(one.temp);
        ::close(one.fd);
        return fail(why, name);
    }
    staged.files.push_back(std::move(one));
    return success();
}

// Opens an archive to unpack into `targetNative`, an existing folder, with every entry
// checked before anything is written (check_entries); the stated sizes go to `sizes`.
// Null with the reason in `r` when any of that fails.
ZipPtr open_checked(const std::string& zipNative, const std::string& targetNative, uint64_t maxTotalBytes,
                    uint64_t maxEntryBytes, std::vector<uint64_t>& sizes, Result& r) {
    ZipPtr z = open_for_reading(zipNative, r);
    if (!z) return z;
    // The folder itself, not what a link standing under its name points to.
    std::string folder = targetNative;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat tst {};
    if (::lstat(folder.c_str(), &tst) != 0 || !S_ISDIR(tst.st_mode)) {
        r = fail(::lstat(folder.c_str(), &tst) == 0 ? "not a plain file" : "the target folder does not exist", targetNative);
        return nullptr;
    }
    if (Result c = check_entries(z.get(), targetNative, maxTotalBytes, maxEntryBytes, sizes); !c.ok) {
        r = c;
        return nullptr;
    }
    return z;
}

// Makes a folder level an entry names (never through a link), with the modes of the
// folder it is made in; FALSE with errno.
bool make_level(const std::string& path) { return ownfile::make_folder(path); }

}  // namespace

void set_free_space_probe(std::function<uint64_t(const std::string& folderNative)> probe) {
    free_space_probe() = std::move(probe);
}

// Unpacking a whole archive (a data set's tables) takes the checks of unpacking some
// entries: every entry checked before anything is written (unsafe name, link, a
// second entry of the same name without regard to case, stated sizes above the
// ceilings or above the target's free space with room to spare), each file through a
// fresh work file beside its target, no entry allowed more data than it states. The
// files are renamed over their targets only once every one of them is written (in
// groups of kStagedAtOnce for an archive of more files than a data set has).
Result extract_all(const std::string& zipNative, const std::string& targetNative, const Progress& progress,
                   unsigned fileMode) {
    Result r;
    std::vector<uint64_t> sizes;
    ZipPtr z = open_checked(zipNative, targetNative, kExtractAllCap, kExtractEntryCap, sizes, r);
    if (!z) return r;

    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    std::vector<std::string> touchedFolders, madeFolders;
    FolderNames names;
    StagedFiles staged;
    uint64_t written = 0;
    // A failure takes back the folders this unpack made (those left empty).
    auto failed = [&](Result why) {
        staged.discard();
        for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) ownfile::remove_folder(*it);
        return why;
    };
    const size_t total = static_cast<size_t>(n);
    for (zip_int64_t i = 0; i < n; ++i) {
        const auto idx = static_cast<zip_uint64_t>(i);
        const std::string name = zip_get_name(z.get(), idx, ZIP_FL_ENC_RAW);
        auto lv = levels_of(name);
        const bool isFolder = lv.back().empty();
        if (isFolder) lv.pop_back();
        // Walk (and make) the folder levels; an existing level must be a real folder.
        std::string folder = targetNative;
        const size_t folderLevels = isFolder ? lv.size() : lv.size() - 1;
        for (size_t k = 0; k < folderLevels; ++k) {
            const std::string existing = names.find(folder, lv[k]);
            const std::string next = folder + "/" + (existing.empty() ? lv[k] : existing);
            struct stat st {};
            if (::lstat(next.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) return failed(fail("a level of the entry is not a folder", name));
            } else if (!make_level(next)) {
                const int e = errno;
                return failed(fail(disk_full(e) ? "disk full" : "cannot make the folder: " + errno_text(e), name));
            } else {
                madeFolders.push_back(next);
                names.added(folder, lv[k]);
            }
            folder = next;
        }
        if (isFolder) {
            if (progress) progress(static_cast<size_t>(i) + 1, total);
            continue;
        }
        const std::string existing = names.find(folder, lv.back());
        const std::string target = folder + "/" + (existing.empty() ? lv.back() : existing);
        struct stat st {};
        if (!existing.empty() && ::lstat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return failed(fail("a folder stands where the entry goes", name));
        if (Result one = stage_entry(z.get(), idx, name, folder, target, sizes[static_cast<size_t>(i)], fileMode, staged,
                                     written);
            !one.ok)
            return failed(one);
        if (existing.empty()) names.added(folder, lv.back());
        if (staged.files.size() >= kStagedAtOnce)
            if (Result c = staged.commit(touchedFolders); !c.ok) return failed(c);
        if (progress) progress(static_cast<size_t>(i) + 1, total);
    }
    if (Result c = staged.commit(touchedFolders); !c.ok) return failed(c);
    for (const auto& f : touchedFolders) sync_folder(f);
    return success();
}

Result extract_selected(const std::string& zipNative, const std::string& targetNative,
                        const std::vector<std::string>& wanted, uint64_t maxTotalBytes,
                        std::vector<std::string>* found) {
    if (found) found->clear();
    Result r;
    std::vector<uint64_t> sizes;
    ZipPtr z = open_checked(zipNative, targetNative, maxTotalBytes, kExtractEntryCap, sizes, r);
    if (!z) return r;

    const zip_int64_t n = zip_get_num_entries(z.get(), 0);
    std::vector<zip_int64_t> pick(wanted.size(), -1);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* raw = zip_get_name(z.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        const std::string name = raw ? raw : "";
        for (size_t w = 0; w < wanted.size(); ++w)
            if (::strcasecmp(wanted[w].c_str(), name.c_str()) == 0) pick[w] = i;
    }
    StagedFiles staged;
    uint64_t written = 0;
    std::vector<std::string> touched, got;
    for (size_t w = 0; w < wanted.size(); ++w) {
        if (pick[w] < 0) continue;
        if (Result one = stage_entry(z.get(), static_cast<zip_uint64_t>(pick[w]), wanted[w], targetNative,
                                     targetNative + "/" + wanted[w], sizes[static_cast<size_t>(pick[w])], 0600, staged,
                                     written);
            !one.ok)
            return one;
        got.push_back(wanted[w]);
    }
    if (Result c = staged.commit(touched); !c.ok) return c;
    if (found) *found = got;
    sync_folder(targetNative);
    return success();
}

std::string make_private_folder(const std::string& parentNative, const std::string& prefix, std::string& error) {
    // Make the parent levels that are missing.
    std::string level;
    for (size_t i = 0; i <= parentNative.size(); ++i) {
        if (i == parentNative.size() || (parentNative[i] == '/' && i > 0)) {
            level = parentNative.substr(0, i);
            struct stat st {};
            if (::stat(level.c_str(), &st) != 0 && !ownfile::make_folder(level)) {
                error = errno_text(errno);
                return {};
            }
        }
    }
    // Made with mode 0700. A parent that another copy of the program removed as empty
    // in between is made again.
    std::string made = ownfile::make_temp_folder(parentNative, prefix);
    if (made.empty()) {
        const int err = errno;
        if (err != ENOENT || !ownfile::make_folder(parentNative) ||
            (made = ownfile::make_temp_folder(parentNative, prefix)).empty()) {
            error = errno_text(err == ENOENT ? errno : err);
            return {};
        }
    }
    return made;
}

bool remove_flat_folder(const std::string& folderNative) {
    std::vector<std::string> names;
    if (!ownfile::list(folderNative, names)) return errno == ENOENT;
    for (const auto& nm : names) ownfile::remove_entry(folderNative + "/" + nm);
    return ownfile::remove_folder(folderNative);
}

bool remove_private_folder(const std::string& folderNative) {
    if (!remove_flat_folder(folderNative)) return false;
    const size_t slash = folderNative.find_last_of('/');
    if (slash != std::string::npos && slash > 0) ownfile::remove_folder(folderNative.substr(0, slash));  // only when empty
    return true;
}

}  // namespace kvzip
