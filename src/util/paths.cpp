/*
 * Translates between the program's Windows-style paths and native ones, using tables of drive and
 * share roots plus a few folder overrides held for the whole process. native_path picks a base
 * from the path's prefix, splits the rest into components and lets resolve() match them against
 * the disk; the result may then be moved to the user's cache or data folder. windows_path goes the
 * other way by text alone, without touching the disk. Changed roots and overrides apply from the
 * next call, since only the executable's folder is remembered.
 */
#include "util/paths.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <array>
#include <cctype>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/runtime/cp1252.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "util/shown_path.h"

namespace kv {
namespace {

// Slot 0 is A and slot 25 is Z; an empty text means unmapped. A function-local static is built on
// first use, so static initialisers elsewhere can call in too.
std::array<std::string, 26>& drive_roots() {
    static std::array<std::string, 26> roots;
    return roots;
}

// Pairs of "server\share" in UTF-8 and a native root. set_share_root keeps one entry per share,
// ignoring case.
std::vector<std::pair<std::string, std::string>>& share_roots() {
    static std::vector<std::pair<std::string, std::string>> roots;
    return roots;
}

std::string g_program_folder;
std::string g_data_folder;
std::string g_cache_folder;
int g_writable_override = -1;

// Names the program keeps in its own folder and writes at run time.
constexpr const char* kProgramFiles[] = {"NOLK.DIR", "NOLKMAP.DIR", "VOError.log",
                                         "NETREM.KVS", "Temp", "SaveJPG", "DIC"};

// Case-insensitive equality of two native UTF-8 names (beyond ASCII too: the names
// of files on disk, matched as the file system's users expect).
bool same_name_nocase(const std::string& a, const std::string& b) {
    if (rt::ascii_iequal(a, b)) return true;
    return QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

// lstat does not follow links, so a symbolic link whose target is gone still counts as an existing
// name.
bool exists(const std::string& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0;
}

// An empty folder gives the bare name, which keeps relative paths relative; a folder of "/" gets
// no second slash.
std::string join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// The size test keeps the root "/" from becoming an empty text, which the tables read as unmapped.
std::string strip_trailing_slash(std::string s) {
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// Empty pieces are dropped, so leading, doubled and trailing separators vanish: "\\srv\acc\" gives
// "srv" and "acc". Callers that need the trailing separator must note it beforehand.
std::vector<std::string> split_components(const std::string& s) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == '\\' || c == '/') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    return parts;
}

// Appends components to a native base, matching existing entries without regard to
// case until the first one that does not exist.
std::string resolve(std::string base, const std::vector<std::string>& parts, size_t from) {
    // The common case: the path exists as spelt.
    std::string whole = base;
    for (size_t i = from; i < parts.size(); ++i) whole = join(whole, parts[i]);
    if (exists(whole)) return whole;
    // Nothing can exist below a missing folder, so after the first miss the rest is appended
    // without reading the disk. With "/data/PT ABC" on disk, "pt abc", "NEW", "x.du2" under
    // "/data" become "/data/PT ABC/NEW/x.du2".
    bool matching = true;
    for (size_t i = from; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part == "." || part == "..") {
            base = join(base, part);
            continue;
        }
        std::string next = join(base, part);
        if (matching && !exists(next)) {
            // An empty base means a relative path, whose first component is looked up in the
            // current directory.
            std::string found = find_entry_nocase(base.empty() ? "." : base, part);
            if (found.empty())
                matching = false;
            else
                next = join(base, found);
        }
        base = next;
    }
    return base;
}

// The generic locations carry no application name, so it is appended here. If Qt has no location
// and HOME is unset, the data folder becomes "/tmp/.local/share/Kavrel".
std::string standard_folder(QStandardPaths::StandardLocation loc, const char* fallback) {
    QString base = QStandardPaths::writableLocation(loc);
    if (base.isEmpty()) {
        const char* home = std::getenv("HOME");
        base = QString::fromUtf8(home ? home : "/tmp") + QString::fromUtf8(fallback);
    }
    return (base + "/Kavrel").toStdString();
}

}  // namespace

void set_drive_root(char letter, const std::string& nativeRoot) {
    const int i = rt::ascii_upper_char(letter) - 'A';
    if (i < 0 || i >= 26) return;
    drive_roots()[i] = nativeRoot.empty() ? std::string() : strip_trailing_slash(nativeRoot);
}

std::string drive_root(char letter) {
    const int i = rt::ascii_upper_char(letter) - 'A';
    if (i < 0 || i >= 26) return {};
    // Other unmapped letters return an empty text, which native_path turns into "/" and
    // windows_path skips.
    if (i == 'Z' - 'A' && drive_roots()[i].empty()) return "/";
    return drive_roots()[i];
}

std::string program_folder_native() {
    // Tested before the static below, so an override can be set or removed at any time without
    // disturbing the remembered folder.
    if (!g_program_folder.empty()) return g_program_folder;
    // The executable does not move while it runs.
    static const std::string folder = [] {
        std::error_code ec;
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) return exe.parent_path().string();
        if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath().toStdString();
        return std::filesystem::current_path(ec).string();
    }();
    return folder;
}

std::string user_data_folder() {
    if (!g_data_folder.empty()) return g_data_folder;
    return standard_folder(QStandardPaths::GenericDataLocation, "/.local/share");
}

std::string user_cache_folder() {
    if (!g_cache_folder.empty()) return g_cache_folder;
    return standard_folder(QStandardPaths::GenericCacheLocation, "/.cache");
}

bool program_folder_writable() {
    if (g_writable_override >= 0) return g_writable_override != 0;
    // Asked on each call, so a change of permissions shows at once; a folder that does not exist
    // counts as not writable.
    return ::access(program_folder_native().c_str(), W_OK) == 0;
}

void set_share_root(const std::string& share, const std::string& nativeRoot) {
    const auto parts = split_components(cp1252::to_utf8(share));
    // Exactly a server and a share are accepted; "\\srv\acc\sub" has three components and is
    // ignored.
    if (parts.size() != 2) return;
    const std::string key = parts[0] + "\\" + parts[1];
    auto& roots = share_roots();
    // The old entry goes first, so setting a share again in another case replaces it, and an empty
    // root just removes it.
    for (auto it = roots.begin(); it != roots.end(); ++it) {
        if (same_name_nocase(it->first, key)) {
            roots.erase(it);
            break;
        }
    }
    if (!nativeRoot.empty()) roots.emplace_back(key, strip_trailing_slash(nativeRoot));
}

void set_program_folder_native(const std::string& folder) {
    g_program_folder = folder.empty() ? std::string() : strip_trailing_slash(folder);
}

void set_user_folders(const std::string& dataFolder, const std::string& cacheFolder) {
    g_data_folder = strip_trailing_slash(dataFolder);
    g_cache_folder = strip_trailing_slash(cacheFolder);
}

void set_program_folder_writable_override(int writable) { g_writable_override = writable; }

std::string find_entry_nocase(const std::string& nativeFolder, const std::string& name) {
    if (exists(join(nativeFolder, name))) return name;
    std::vector<std::string> names;
    if (!ownfile::list(nativeFolder, names)) return {};
    std::vector<std::string> matches;
    for (const std::string& entry : names)
        if (same_name_nocase(entry, name)) matches.push_back(entry);
    if (matches.empty()) return {};
    // Folder listings come in no fixed order. Sorting makes the choice repeatable when names
    // differ only in case: of "a.txt" and "A.TXT", "A.TXT" wins by byte order.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

}  // namespace kv

std::string native_path(const std::string& winPath) {
    if (winPath.empty()) return {};
    const std::string utf8 = cp1252::to_utf8(winPath);
    // Noted now because splitting into components loses it.
    const bool trailing = utf8.back() == '\\' || utf8.back() == '/';

    std::string base;
    std::string rest;
    if (utf8.size() >= 2 && std::isalpha(static_cast<unsigned char>(utf8[0])) && utf8[1] == ':') {
        base = kv::drive_root(utf8[0]);
        if (base.empty()) base = "/";
        // "D:x" without a separator is read from the drive's root, just like "D:\x"; there is no
        // current folder per drive.
        rest = utf8.substr(2);
    } else if (utf8.size() >= 2 && utf8[0] == '\\' && utf8[1] == '\\') {
        // A network share: its mapped mount point, else left unresolved.
        const std::vector<std::string> unc = kv::split_components(utf8);
        if (unc.size() < 2) return "//" + (unc.empty() ? std::string() : unc[0]);
        const std::string key = unc[0] + "\\" + unc[1];
        std::string root;
        for (const auto& [share, mount] : kv::share_roots())
            if (kv::same_name_nocase(share, key)) root = mount;
        std::vector<std::string> below(unc.begin() + 2, unc.end());
        // Built from text alone, with no case matching: "\\srv\acc\X\" gives "//srv/acc/X/".
        if (root.empty()) {
            std::string r = "//" + unc[0] + "/" + unc[1];
            for (const auto& b : below) r += "/" + b;
            if (trailing) r += '/';
            return r;
        }
        std::string r = kv::resolve(root, below, 0);
        if (trailing && r.back() != '/') r += '/';
        return r;
    } else if (utf8[0] == '\\' || utf8[0] == '/') {
        base = "/";
        rest = utf8;
    } else {
        rest = utf8;  // relative: stays relative
    }
    const std::vector<std::string> parts = kv::split_components(rest);

    std::string result;
    // Only the first component right after a drive letter counts, so "/Temp_DU2" is not moved.
    // Resolving starts at component 1 because the base already ends in that name: "C:\temp_du2\a"
    // gives "Temp_DU2/a" in the cache folder.
    if (!base.empty() && !parts.empty() && rt::ascii_iequal(parts[0], "Temp_DU2") &&
        utf8.size() >= 2 && utf8[1] == ':') {
        // The per-workstation folder at a drive root.
        result = kv::resolve(kv::join(kv::user_cache_folder(), "Temp_DU2"), parts, 1);
    } else {
        result = kv::resolve(base, parts, 0);
        // Files kept beside the program go to the user's data folder when the program
        // folder cannot be written.
        const std::string prog = kv::program_folder_native();
        // The slash test keeps a sibling out: "/opt/kv2/DIC" starts with "/opt/kv" but is not
        // inside it. An empty base marks a relative path, which is left alone.
        if (!base.empty() && result.size() > prog.size() && result.compare(0, prog.size(), prog) == 0 &&
            result[prog.size()] == '/' && !kv::program_folder_writable()) {
            const std::string tail = result.substr(prog.size() + 1);
            const std::string first = tail.substr(0, tail.find('/'));
            for (const char* name : kv::kProgramFiles) {
                if (rt::ascii_iequal(first, name)) {
                    // The tail is resolved afresh, since the data folder may hold the same names
                    // in another case.
                    result = kv::resolve(kv::user_data_folder(), kv::split_components(tail), 0);
                    break;
                }
            }
        }
    }
    if (result.empty()) result = base;
    if (trailing && !result.empty() && result.back() != '/') result += '/';
    return result;
}

std::string windows_path(const std::string& nativePath) {
    if (nativePath.empty()) return {};
    // Relative paths get no drive letter, only the other separator.
    if (nativePath[0] != '/') {
        std::string s = cp1252::from_utf8(nativePath);
        std::replace(s.begin(), s.end(), '/', '\\');
        return s;
    }
    char letter = 'Z';
    std::string root = "/";
    for (char c = 'A'; c <= 'Y'; ++c) {
        const std::string r = kv::drive_root(c);
        if (r.empty()) continue;
        // A root matches only as whole components: with D: at "/mnt/acc", "/mnt/acc/PT" is under
        // it and "/mnt/acc2" is not. The root "/" needs its own test because its slash is already
        // the last character compared.
        const bool under = nativePath == r ||
                           (nativePath.size() > r.size() && nativePath.compare(0, r.size(), r) == 0 &&
                            (nativePath[r.size()] == '/' || r == "/"));
        // The longest root wins, so a drive mapped deeper in another drive's tree is preferred.
        // Between equal roots other than "/", the earlier letter stays.
        if (under && (root == "/" || r.size() > root.size())) {
            letter = c;
            root = r;
        }
    }
    // For "/mnt/acc/PT" under D: this leaves "/PT", then "PT", giving "D:\PT"; the root itself
    // gives "D:\".
    std::string rest = nativePath.substr(root == "/" ? 1 : root.size());
    if (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
    std::string s = std::string(1, letter) + ":\\" + cp1252::from_utf8(rest);
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
}

std::string shown_path(const std::string& winPath) { return cp1252::from_utf8(native_path(winPath)); }

// A leading "/" marks a native path, which is converted; other text is returned unchanged.
std::string typed_path(const std::string& text) {
    if (text.empty() || text[0] != '/') return text;
    return windows_path(cp1252::to_utf8(text));
}

std::string WorkDir() {
    std::string w = windows_path(kv::program_folder_native());
    // A program folder that is itself a drive's root already ends in a backslash, as in "D:\".
    if (w.empty() || w.back() != '\\') w += '\\';
    return w;
}
