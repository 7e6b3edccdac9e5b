/*
 * Answers questions about files, folders and drives, makes folders, and builds path and error
 * texts, taking Windows-style paths on a POSIX system. Paths go through native_path before the
 * system sees them, and names read from disk are turned back into cp1252 text. VODIR is the core
 * of the listings: it filters a folder's entries by wildcard and attributes, and VODIRLIST and a
 * masked VOFILESIZE draw on it. VODIRMAKE builds a path level by level and can ask the user to try
 * again. The OWNFILE functions turn the cause of a failure into a message in the language set.
 * Nothing is remembered between calls.
 */
#include "util/files.h"

#include <cerrno>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/runtime/cp1252.h"
#include "platform/runtime/own_file.h"
#include "platform/sys/hostinfo.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/callstack.h"
#include "util/system.h"
#include "platform/runtime/text_case.h"

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

size_t last_sep(const std::string& s) { return s.find_last_of("\\/"); }

// An empty native path counts as not found. stat follows links, so `st` describes what a link
// points to.
bool stat_native(const std::string& native, struct stat& st) {
    return !native.empty() && ::stat(native.c_str(), &st) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Existence and size

bool VOFILE(const std::string& path) {
    // Trailing blanks are ignored, and a blank path names no file. Anything that is not a folder
    // counts, a pipe or a device included.
    const std::string p = rt::rtrim(path);
    if (p.empty()) return false;
    struct stat st{};
    return stat_native(native_path(p), st) && !S_ISDIR(st.st_mode);
}

bool DIREXIST(const std::string& path) {
    std::string p = rt::rtrim(path);
    // Only one separator is taken off. "C:\" becomes "C:" here and gets its backslash back below,
    // so both spellings of a drive root give the same answer.
    if (!p.empty() && is_sep(p.back())) p.pop_back();
    if (p.empty()) return false;
    // A bare drive ("C:") is its root.
    if (p.size() == 2 && p[1] == ':') p += '\\';
    const std::string n = native_path(p);
    // A folder, not a link to one (nor a pipe or a device under a folder's name): what
    // would be made, read or written there is never put through a link.
    return ownfile::is_folder(n) && ::access(n.c_str(), X_OK) == 0;
}

// Without a wildcard, the size of that one regular file; with one, the size of the first match. 0
// stands for an empty file as well as for none found, so it does not prove that a file is missing.
uint64_t VOFILESIZE(const std::string& fileMask) {
    const size_t sep = last_sep(fileMask);
    const std::string mask = sep == std::string::npos ? fileMask : fileMask.substr(sep + 1);
    if (mask.find_first_of("*?") == std::string::npos) {
        struct stat st{};
        if (stat_native(native_path(fileMask), st) && S_ISREG(st.st_mode))
            return static_cast<uint64_t>(st.st_size);
        return 0;
    }
    // The loop returns in its first round: only the first entry listed is measured, and sizes are
    // not added up.
    for (const DirEntry& e : VODIR(fileMask, fattr::HIDDEN | fattr::NORMAL))
        return e.size;
    return 0;
}

// ---------------------------------------------------------------------------
// Folder creation

namespace {

bool make_one_level(const std::string& level) {
    const std::string n = native_path(level);
    if (n.empty()) return false;
    // Made as a plain folder with its parent's modes, or one standing there already;
    // anything else under the name (a link, a file, a pipe, a device) is refused.
    return ownfile::make_folder(n);
}

// An absolute path in the system's form: a drive ("C:..."), or a native root.
bool has_root(const std::string& p) {
    // A colon anywhere is accepted as a drive; only the first character is tested for a native
    // root.
    return p.find(':') != std::string::npos || (!p.empty() && p[0] == '/');
}

}  // namespace

// How often a folder that could not be made is asked about again at most.
constexpr int kDirMakeAsks = 5;

// Makes each missing level from the root down and answers whether the whole path is a folder at
// the end. With `retry` false the first failure is shown and ends the call; levels already made
// stay in place.
bool VODIRMAKE(const OBJECT* owner, const std::string& path, bool retry) {
    // A path without a root, or one starting with two separators (a server name), is refused
    // before anything is made.
    if (!has_root(path) || path.rfind("\\\\", 0) == 0 || path.rfind("//", 0) == 0) {
        BOXERROR(owner, "[VODirMake] Invalid directory " + path + " !" + CALLSTACK(1));
        return false;
    }
    std::string p = rt::rtrim(path);
    if (!p.empty() && is_sep(p.back())) p.pop_back();

    // `built` is the part already dealt with and `rest` what is still to come. "C:\DATA\2024"
    // starts as "C:" and "DATA\2024", then checks "C:\DATA" and "C:\DATA\2024"; "/srv/x" starts as
    // an empty text and "srv/x".
    std::string built;
    std::string rest;
    if (p[0] == '/') {
        built = "";
        rest = p.substr(1);
    } else {
        built = p.substr(0, 2);
        rest = p.size() > 3 ? p.substr(3) : std::string();
    }
    const char sep = p[0] == '/' ? '/' : '\\';
    while (!rest.empty()) {
        const size_t s = rest.find_first_of("\\/");
        const std::string name = rest.substr(0, s);
        rest = s == std::string::npos ? std::string() : rest.substr(s + 1);
        // Doubled separators give an empty name, which adds no level.
        if (name.empty()) continue;
        built += sep;
        built += name;
        // True when nothing but separators follows, so a path ending in several of them still has
        // its real last level recognised.
        const bool last = rest.find_first_not_of("\\/") == std::string::npos;
        if (DIREXIST(built)) continue;
        // The levels above may be reached through a link (a share); the folder itself
        // is a plain folder or made as one.
        const std::string n = native_path(built);
        if (!last) {
            struct stat st {};
            if (::stat(n.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        }
        // Asked again only when the user can mend the cause outside the program (the
        // rights, a read-only or full disk), and at most a few times; what stands under
        // the name (a link, a file, a pipe, a device) is named once and the caller gives up.
        for (int asked = 0;; ++asked) {
            if (make_one_level(built) && DIREXIST(built)) break;
            // Saved at once, because the calls below may change errno before the text is built.
            const int err = errno;
            const bool english = kv::english();
            const bool notPlain = !ownfile::is_folder(n) && errno == ELOOP;
            const std::string why = notPlain ? ownfile::not_plain_folder_text(n, english)
                                             : (english ? "The system answered: " : "Jawaban sistem: ") +
                                                   std::string(std::strerror(err));
            const std::string msg = "[VODirMake] Failed creating directory " + n + " !\r\n" + why;
            const bool mendable = err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT;
            // `asked` counts the questions already put. With the limit of 5 the user is asked at
            // most five times, and a sixth failed attempt ends in the error box.
            if (!retry || notPlain || !mendable || asked >= kDirMakeAsks) {
                BOXERROR(owner, msg);
                return false;
            }
            if (!BOXASK(owner, "Retry ?", msg + "\r\n\r\n" + (english ? "Try again ?" : "Coba lagi ?"), 1)) return false;
        }
    }
    // `p` is empty only when the path was a single separator; the path as given is then tested
    // instead.
    return DIREXIST(p.empty() ? path : p);
}

// Testing first means a folder that exists is accepted even if VODIRMAKE would refuse the form of
// its path, and no box is shown for it.
bool DIRMAKE_NOEXIST(const OBJECT* owner, const std::string& path, bool retry) {
    if (DIREXIST(path)) return true;
    return VODIRMAKE(owner, path, retry);
}

// ---------------------------------------------------------------------------
// Listings

bool wildcard_match(const std::string& mask, const std::string& name) {
    // Both masks stand for every name, also one without a dot, which a literal reading of "*.*"
    // would miss.
    if (mask == "*" || mask == "*.*") return true;
    // A mask ending in ".*" also matches a name without a dot ("G_*.*" finds "G_X").
    if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos &&
        wildcard_match(mask.substr(0, mask.size() - 2), name))
        return true;
    // Iterative glob with backtracking on the last star.
    size_t m = 0, n = 0, star = std::string::npos, mark = 0;
    // With "*.TXT" and "A.B.TXT" the star first takes "A", and the dot matches. "B" then fails
    // against "T", so the mask goes back to just behind the star, which now takes one character
    // more, until ".TXT" matches at the end.
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || rt::ascii_upper_char(mask[m]) == rt::ascii_upper_char(name[n]))) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == '*') {
            // The star first stands for no characters; `mark` is where the name goes on from and
            // moves one further with each step back.
            star = m++;
            mark = n;
        } else if (star != std::string::npos) {
            m = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    // The name is used up here, so the mask may have nothing left but stars, skipped just before.
    return m == mask.size();
}

// Builds Windows attribute bits from what the system knows. An entry that cannot be examined gives
// 0.
uint32_t native_attribute_bits(const std::string& nativePath, const std::string& name) {
    struct stat lst{};
    if (::lstat(nativePath.c_str(), &lst) != 0) return 0;
    uint32_t bits = 0;
    struct stat st = lst;
    // A link carries REPARSE plus the bits of what it points to. When the target is missing the
    // link's own data is kept, so it counts neither as a folder nor as a file.
    if (S_ISLNK(lst.st_mode)) {
        bits |= fattr::REPARSE;
        if (::stat(nativePath.c_str(), &st) != 0) st = lst;
    }
    if (S_ISDIR(st.st_mode)) bits |= fattr::DIRECTORY;
    else if (S_ISREG(st.st_mode)) bits |= fattr::ARCHIVE;
    else if (!S_ISLNK(st.st_mode)) bits |= fattr::SYSTEM;
    // Names starting with a dot are hidden, except "." and "..".
    if (name.size() > 1 && name[0] == '.' && name != "..") bits |= fattr::HIDDEN;
    // This asks whether the current user may write, not which permission bits are set, so the
    // answer can differ between users.
    if (::access(nativePath.c_str(), W_OK) != 0) bits |= fattr::READONLY;
    return bits;
}

std::string VODIRATTRIBUTE2STRING(uint32_t bits) {
    // The table fixes the order of the letters in the text: a hidden, read-only folder gives
    // "DHR".
    static const std::pair<uint32_t, char> order[] = {
        {fattr::COMPRESSED, 'C'}, {fattr::REPARSE, 'O'}, {fattr::TEMPORARY, 'T'},
        {fattr::ARCHIVE, 'A'},    {fattr::DIRECTORY, 'D'}, {fattr::SYSTEM, 'S'},
        {fattr::HIDDEN, 'H'},     {fattr::READONLY, 'R'}};
    std::string s;
    for (auto [bit, letter] : order)
        if (bits & bit) s += letter;
    return s;
}

// Only the special bits can exclude an entry, so ARCHIVE and READONLY never do. With HIDDEN
// allowed, a hidden file passes, while a hidden folder is left with DIRECTORY and is refused.
bool VODIRISVALIDFILEATTRIB(uint32_t allowedBits, uint32_t entryBits) {
    constexpr uint32_t special = fattr::DIRECTORY | fattr::SYSTEM | fattr::HIDDEN |
                                 fattr::COMPRESSED | fattr::REPARSE | fattr::TEMPORARY;
    return (entryBits & special & ~allowedBits) == 0;
}

// A folder that cannot be listed gives the same empty result as one without a match. A path
// without a separator is taken as a mask for the current folder, and an empty mask matches every
// name.
std::vector<DirEntry> VODIR(const std::string& pathWithMask, uint32_t allowedBits) {
    std::vector<DirEntry> out;
    const size_t sep = last_sep(pathWithMask);
    const std::string folder = sep == std::string::npos ? std::string() : pathWithMask.substr(0, sep + 1);
    const std::string mask = sep == std::string::npos ? pathWithMask : pathWithMask.substr(sep + 1);
    std::string nfolder = folder.empty() ? std::string(".") : native_path(folder);
    std::vector<std::string> names;
    if (!ownfile::list(nfolder, names)) return out;
    names.insert(names.begin(), {".", ".."});  // as a folder's listing gives them
    if (nfolder.back() != '/') nfolder += '/';
    for (const std::string& nname : names) {
        const std::string name = cp1252::from_utf8(nname);
        if (!wildcard_match(mask.empty() ? "*" : mask, name)) continue;
        // The system is asked with the name exactly as it was read; the cp1252 form serves only
        // for matching and for the caller, since the conversion may not lead back to the same
        // bytes.
        const std::string full = nfolder + nname;
        DirEntry e;
        e.name = name;
        // There is no separate short name, so column 10 of VODIRLIST gives the same text as the
        // name.
        e.shortName = name;
        e.attributeBits = native_attribute_bits(full, nname);
        if (!VODIRISVALIDFILEATTRIB(allowedBits, e.attributeBits)) continue;
        e.attributes = VODIRATTRIBUTE2STRING(e.attributeBits);
        struct statx sx{};
        // With no flags statx follows a link, so size and times are those of its target. If it
        // fails the entry is still listed, with these fields left as DirEntry sets them.
        if (::statx(AT_FDCWD, full.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) == 0) {
            e.size = sx.stx_size;  // the whole 64-bit size
            auto w = VOUTC2DATETIME(static_cast<std::time_t>(sx.stx_mtime.tv_sec));
            auto a = VOUTC2DATETIME(static_cast<std::time_t>(sx.stx_atime.tv_sec));
            // Not every file system records a creation time. Without one, the time of the last
            // status change takes its place.
            const bool hasBirth = sx.stx_mask & STATX_BTIME;
            auto c = VOUTC2DATETIME(static_cast<std::time_t>(
                hasBirth ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec));
            e.writeDate = w.date;
            e.writeTime = w.time;
            e.accessDate = a.date;
            e.accessTime = a.time;
            e.createDate = c.date;
            e.createTime = c.time;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Gives one text per entry, chosen by `column`. Any number outside 2 to 11, such as the 1 the
// erasing functions pass, gives the name.
std::vector<std::string> VODIRLIST(const std::string& pathWithMask, int column) {
    std::vector<std::string> out;
    for (const DirEntry& e : VODIR(pathWithMask, fattr::NORMAL)) {
        switch (column) {
            case 2: out.push_back(std::to_string(e.size)); break;
            case 3: out.push_back(e.writeDate.dtos()); break;
            case 4: out.push_back(e.writeTime); break;
            case 5: out.push_back(e.attributes); break;
            case 6: out.push_back(e.accessDate.dtos()); break;
            case 7: out.push_back(e.accessTime); break;
            case 8: out.push_back(e.createDate.dtos()); break;
            case 9: out.push_back(e.createTime); break;
            case 10: out.push_back(e.shortName); break;
            case 11: out.push_back(std::to_string(e.attributeBits)); break;
            default: out.push_back(e.name); break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Path texts

std::string VORETFILENAME(const std::string& path) {
    const size_t s = last_sep(path);
    return s == std::string::npos ? path : path.substr(s + 1);
}

// The separator stays on, so this result followed by VORETFILENAME of the same path gives the path
// again.
std::string VORETFILEDIR(const std::string& path) {
    const size_t s = last_sep(path);
    return s == std::string::npos ? std::string() : path.substr(0, s + 1);
}

// Makes a folder ready to have a name added: "C:\DATA" becomes "C:\DATA\" and "/srv/data" becomes
// "/srv/data/". A path with a separator at its end comes back as it is, and a blank one as an
// empty text.
std::string VORETFULLPATH(const std::string& folder) {
    if (folder.find_first_not_of(' ') == std::string::npos) return {};
    if (is_sep(folder.back())) return folder;
    // A native folder keeps native separators.
    const bool native = folder[0] == '/' && folder.find('\\') == std::string::npos;
    return folder + (native ? '/' : '\\');
}

std::string VOCHANGEEXTFILE(const std::string& fileName, const std::string& ext) {
    const size_t dot = fileName.rfind('.');
    std::string base = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    // The extension may come with or without its dot: "A.DBF" with "CDX" or with ".CDX" gives
    // "A.CDX".
    if (ext.find('.') == std::string::npos) base += '.';
    return base + ext;
}

// ---------------------------------------------------------------------------
// Display names and the folder picker

std::string VOFILEDISPLAYNAME(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && is_sep(p.back())) p.pop_back();
    struct stat st{};
    std::string name;
    if (stat_native(native_path(p), st)) {
        // The name as it stands on disk (case-insensitive lookups may have found
        // another spelling than the one asked for).
        const std::string n = native_path(p);
        const size_t s = n.find_last_of('/');
        name = cp1252::from_utf8(s == std::string::npos ? n : n.substr(s + 1));
        if (p.size() == 3 && p[1] == ':') name = p.substr(0, 2);  // a drive root
    }
    // The extension asked for when the name found has none (a missing file keeps it),
    // taken from the path's last part only (a dot in a folder above is no extension).
    const size_t dot = path.rfind('.');
    const size_t last = p.find_last_of("\\/");
    if (dot != std::string::npos && (last == std::string::npos || dot > last) && name.find('.') == std::string::npos)
        name += path.substr(dot);
    return name;
}

std::string VODIRDISPLAYNAME(const std::string& path) {
    std::string result;
    std::string rest;
    // The drive and its separator are taken over as given, and only the levels after them are
    // looked up.
    if (path.size() >= 2 && path[1] == ':') {
        result = path.substr(0, 3);
        rest = path.size() > 3 ? path.substr(3) : std::string();
    } else {
        rest = path;
    }
    size_t s;
    // Each level is looked up under the levels already corrected: for "c:\data\sub", first
    // "c:\data\", whose name on disk joins the result, then "sub" below it. What is left after the
    // last separator is handled behind the loop.
    while ((s = rest.find_first_of("\\/")) != std::string::npos) {
        const std::string segment = rest.substr(0, s + 1);
        result += VOFILEDISPLAYNAME(result + segment) + "\\";
        rest.erase(0, s + 1);
    }
    if (!rest.empty()) result += VOFILEDISPLAYNAME(result + rest);
    return result;
}

std::string VODIRECTORYPICKER(const OBJECT* owner, const std::string& caption,
                              const std::string& startFolder) {
    kv::FilePickRequest req;
    req.kind = kv::FilePickKind::Folder;
    req.owner = owner;
    req.caption = caption;
    req.folder = native_path(startFolder);
    std::vector<std::string> chosen = kv::pick_files(req);
    // An empty text tells the caller that no folder was chosen.
    if (chosen.empty() || chosen.front().empty()) return {};
    return windows_path(chosen.front());
}

// ---------------------------------------------------------------------------
// Drives

uint32_t VOGETDRIVETYPE(const OBJECT* owner, const std::string& drive) {
    // Reduces the argument to a drive root: "C", "C:" and "C:\DATA" all become "C:\".
    std::string root = drive;
    if (root.size() > 2) root = root.substr(0, 3);
    else if (root.size() == 1) root += ":\\";
    else if (root.size() == 2 && root[1] == ':') root += "\\";
    const std::string n = native_path(root);
    uint32_t t = n.empty() ? hostinfo::DRIVE_NO_ROOT_DIR : hostinfo::drive_type(n);
    if (root.size() == 3 && (root[0] == '\\' || root[0] == '/') && root[1] == root[0])
        t = hostinfo::DRIVE_NO_ROOT_DIR;  // "\\server": no root folder of its own
    // An unknown type and a missing root are shown here, and the type is returned all the same, so
    // the caller still has to test it.
    if (t == hostinfo::DRIVE_UNKNOWN)
        BOXERROR(owner, "Drive cannot be determined !" + CALLSTACKEX(1));
    else if (t == hostinfo::DRIVE_NO_ROOT_DIR)
        BOXERROR(owner, "The root path is invalid or does not exist !" + CALLSTACKEX(1));
    return t;
}

bool VOISDRIVEREADY(const OBJECT* owner, const std::string& drive) {
    std::string d = drive;
    // Asks until the root is a folder that can be read and entered, or until the user declines.
    // The number of questions has no limit.
    for (;;) {
        if (d.empty() || d.back() != ':') d += ':';
        const std::string n = native_path(d + "\\");
        struct stat st{};
        if (stat_native(n, st) && S_ISDIR(st.st_mode) && ::access(n.c_str(), R_OK | X_OK) == 0)
            return true;
        if (!BOXASK(owner, "Not Ready", "Driver : " + d + " Is not ready! Try again ?", 1))
            return false;
    }
}

std::string VOGETWINDOWSDIR() { return windows_path("/etc"); }

std::string OWNFILENOTPLAINTEXT(const std::string& nativePath) { return ownfile::not_plain_text(nativePath, kv::english()); }

// Drops control characters and the blanks at both ends: "  A", a tab, "B " gives "AB". Blanks
// inside stay, and so do bytes from 0x80 up, which cp1252 uses for letters.
std::string OUTSIDENAME(const std::string& raw) {
    std::string out;
    for (char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) out += c;
    }
    const size_t b = out.find_first_not_of(' ');
    // Without this exit a text of blanks only would have no start to cut from.
    if (b == std::string::npos) return {};
    return out.substr(b, out.find_last_not_of(' ') - b + 1);
}

std::string OWNFILEFULLTEXT(const std::string& nativePath) { return ownfile::full_text(nativePath, kv::english()); }

std::string OWNFILEREADONLYTEXT(const std::string& nativePath) {
    return ownfile::read_only_text(nativePath, kv::english());
}

// Finds the text for a failed file operation. `err` is the errno of the failed call, or 0 when
// there is none and the state of the file is to be examined instead; `otherwise` is returned when
// no special cause is found.
std::string OWNFILEFAILTEXT(const std::string& nativePath, int err, const std::string& otherwise) {
    if (nativePath.empty()) return otherwise;
    // The cause the gate found at the failed call, whatever stands under the names now.
    const ownfile::Why said = err != 0 ? ownfile::why(nativePath, err) : ownfile::Why::OTHER;
    // A definite cause is worded at once. OTHER and MISSING say too little, so the checks below
    // look further.
    if (said != ownfile::Why::OTHER && said != ownfile::Why::MISSING)
        return ownfile::failure_text(nativePath, err, kv::english());
    ownfile::Why why = err != 0 ? said : ownfile::diagnose(nativePath);
    // Something other than a plain file under the name outweighs the cause found so far, because
    // it explains the failure better.
    if (why != ownfile::Why::NOT_PLAIN && !ownfile::plain_or_absent(nativePath)) why = ownfile::Why::NOT_PLAIN;
    switch (why) {
        case ownfile::Why::NOT_PLAIN: return OWNFILENOTPLAINTEXT(nativePath);
        case ownfile::Why::FULL: return OWNFILEFULLTEXT(nativePath);
        case ownfile::Why::READ_ONLY: return OWNFILEREADONLYTEXT(nativePath);
        case ownfile::Why::NO_READ: return ownfile::why_text(nativePath, why, kv::english());
        default: return otherwise;
    }
}

// With no errno to go by, the cause comes from examining the file now, and `busy` is the text when
// nothing else explains the refusal.
std::string OWNFILEREFUSAL(const std::string& nativePath, const std::string& busy) {
    return OWNFILEFAILTEXT(nativePath, 0, busy);
}

std::string MISSINGFILETEXT(const std::string& path) {
    const std::string native = native_path(path);
    struct stat st {};
    // lstat does not follow links, so a link whose target is gone is named as not being a plain
    // file rather than as missing.
    if (::lstat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return OWNFILENOTPLAINTEXT(native);
    return "Missing file : " + native + " !";
}
