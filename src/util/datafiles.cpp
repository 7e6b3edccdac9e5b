/*
 * Builds paths inside a data folder and erases, renames, copies or looks up files there. Names are
 * joined by DBFOLDERFILE and made native by DBNATIVEFILE, and the changes themselves go through
 * ownfile. Failures come back as FALSE, not as exceptions raised here.
 */
#include "util/datafiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/runtime/own_file.h"
#include "util/paths.h"

namespace fs = std::filesystem;

std::string DBFOLDERFILE(const std::string& folder, const std::string& file) {
    std::string f = folder;
    while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    if (f.empty()) return file;
    // "/data/db" starts with '/' and has no backslash, so '/' joins it; "D:/PT" gets a backslash.
    const char sep = (f.front() == '/' && f.find('\\') == std::string::npos) ? '/' : '\\';
    return f + sep + file;
}

std::string DBNATIVEFILE(const std::string& folder, const std::string& file) {
    return native_path(DBFOLDERFILE(folder, file));
}

bool DBFILEEXISTS(const std::string& folder, const std::string& file) {
    // With `ec` given, a failed lookup does not throw; it counts as no file.
    std::error_code ec;
    return fs::is_regular_file(DBNATIVEFILE(folder, file), ec);
}

std::string COMPANIONPATH(const std::string& path, const std::string& ext) {
    const size_t slash = path.find_last_of("\\/");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    // In "D:\PT. Maju\G_A" the last dot is at 5 and the name starts at 12, so `ext` is appended.
    if (dot == std::string::npos || dot < start) return path + "." + ext;
    return path.substr(0, dot + 1) + ext;
}

namespace kv {

namespace {
// The native folder of a data folder, ending with a separator.
std::string native_folder(const std::string& folder) {
    std::string dir = DBNATIVEFILE(folder, "x");
    // Takes off the placeholder "x" and leaves the separator.
    dir.resize(dir.size() - 1);
    return dir;
}
}  // namespace

// Through the gate: a link, pipe or device standing under a data file's name is never
// followed, copied from or written through (the upgrade then reports the file).
bool data_file_erase(const std::string& folder, const std::string& name) {
    return ownfile::remove(DBNATIVEFILE(folder, name));
}

bool data_file_rename(const std::string& folder, const std::string& from, const std::string& to) {
    if (!DBFILEEXISTS(folder, from)) return false;
    // `to` is appended as spelled, without a lookup by DBNATIVEFILE.
    return ownfile::rename(DBNATIVEFILE(folder, from), native_folder(folder) + to);
}

bool data_file_copy(const std::string& folder, const std::string& from, const std::string& to) {
    return ownfile::copy_file(DBNATIVEFILE(folder, from), native_folder(folder) + to);
}

bool erase_if_exists(const std::string& nativePath, std::string& error) {
    if (ownfile::remove(nativePath)) return true;
    // Read at once, before another call can change errno.
    error = std::strerror(errno);
    return false;
}

}  // namespace kv
