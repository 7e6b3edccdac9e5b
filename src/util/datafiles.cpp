#include "util/datafiles.h"

#include <filesystem>
#include <system_error>

#include "util/paths.h"

namespace fs = std::filesystem;

std::string DBFOLDERFILE(const std::string& folder, const std::string& file) {
    std::string f = folder;
    while (!f.empty() && (f.back() == '\\' || f.back() == '/')) f.pop_back();
    if (f.empty()) return file;
    const char sep = (f.front() == '/' && f.find('\\') == std::string::npos) ? '/' : '\\';
    return f + sep + file;
}

std::string DBNATIVEFILE(const std::string& folder, const std::string& file) {
    return native_path(DBFOLDERFILE(folder, file));
}

bool DBFILEEXISTS(const std::string& folder, const std::string& file) {
    std::error_code ec;
    return fs::is_regular_file(DBNATIVEFILE(folder, file), ec);
}

std::string COMPANIONPATH(const std::string& path, const std::string& ext) {
    const size_t slash = path.find_last_of("\\/");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < start) return path + "." + ext;
    return path.substr(0, dot + 1) + ext;
}

namespace kv {

namespace {
// The native folder of a data folder, ending with a separator.
std::string native_folder(const std::string& folder) {
    std::string dir = DBNATIVEFILE(folder, "x");
    dir.resize(dir.size() - 1);
    return dir;
}
}  // namespace

bool data_file_erase(const std::string& folder, const std::string& name) {
    if (!DBFILEEXISTS(folder, name)) return true;
    std::error_code ec;
    fs::remove(DBNATIVEFILE(folder, name), ec);
    return !DBFILEEXISTS(folder, name);
}

bool data_file_rename(const std::string& folder, const std::string& from, const std::string& to) {
    if (!DBFILEEXISTS(folder, from)) return false;
    const std::string src = DBNATIVEFILE(folder, from);
    if (DBFILEEXISTS(folder, to)) {
        std::error_code ec;
        fs::remove(DBNATIVEFILE(folder, to), ec);
        if (DBFILEEXISTS(folder, to)) return false;
    }
    std::error_code ec;
    fs::rename(src, native_folder(folder) + to, ec);
    return !ec;
}

bool data_file_copy(const std::string& folder, const std::string& from, const std::string& to) {
    std::error_code ec;
    if (DBFILEEXISTS(folder, to)) fs::remove(DBNATIVEFILE(folder, to), ec);
    return fs::copy_file(DBNATIVEFILE(folder, from), native_folder(folder) + to,
                         fs::copy_options::overwrite_existing, ec) &&
           !ec;
}

bool erase_if_exists(const std::string& nativePath, std::string& error) {
    std::error_code ec;
    if (!fs::exists(nativePath, ec)) return true;
    if (fs::remove(nativePath, ec)) return true;
    error = ec.message();
    return false;
}

}  // namespace kv
