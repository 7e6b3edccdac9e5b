/*
 * Reads a company's data paths level by level to find the company folder, the book year and the
 * data folder, and picks a year folder or creates the marker. The path functions first normalize
 * with VORETFULLPATH and then take levels off the end with split_last, the tables level before the
 * year level, since the year is only visible once "DU2DB" is gone. Choosing among several years
 * goes through a replaceable chooser that is kept for the whole process.
 */
#include "app/datafolder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include "app/winpilihdatatahun.h"
#include "platform/runtime/date.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/text_case.h"
#include "platform/runtime/own_file.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

bool is_sep(char c) { return c == '\\' || c == '/'; }

// The path without its last level (ending with the separator before it), and that
// level; the path must end with a separator. Nothing to cut at a root.
bool split_last(const std::string& path, std::string& rest, std::string& last) {
    // "C:\DATA\2024\" gives rest "C:\DATA\" and last "2024"; "C:\" has no earlier separator and
    // gives false.
    if (path.size() < 2 || !is_sep(path.back())) return false;
    size_t i = path.size() - 1;
    while (i > 0 && !is_sep(path[i - 1])) --i;
    if (i == 0) return false;
    // `rest` is written before `last` is cut from `path`, so the two must not be the same string.
    // Both outputs may have changed even when the answer is false, so use them only after true.
    rest = path.substr(0, i);
    last = path.substr(i, path.size() - 1 - i);
    return !last.empty() && last.find(':') == std::string::npos;
}

// Accepts any four ASCII digits; the range 2000 to 2999 is applied only in DATAFOLDERYEARS.
bool four_digits(const std::string& s) {
    return s.size() == 4 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_tables_level(const std::string& s) { return rt::ascii_upper(s) == "DU2DB"; }

std::string normalized(std::string p) {
    for (char& c : p)
        if (c == '/') c = '\\';
    return rt::ascii_upper(p);
}

YEARCHOOSER& chooser() {
    static YEARCHOOSER c;
    return c;
}

// Answers nothing when the window is closed or no year was picked, which the caller treats as the
// newest year. An owner that is not a WINDOW becomes a null parent.
std::optional<std::string> default_chooser(OBJECT* owner, const std::vector<YEARPAIR>& pairs) {
    auto dlg = make_window<WINPILIHDATATAHUN>(dynamic_cast<WINDOW*>(owner));
    dlg->FILLYEARS(pairs);
    dlg->SHOW();
    if (dlg->RESULT() == 1 && !dlg->CTAHUN.empty()) return dlg->CTAHUN;
    return std::nullopt;
}

}  // namespace

std::string DATAROOTGET() {
    KVREGCREATEKEY("Setting");
    std::string root = KVREGGETSTRINGEX("Setting", "DataRoot", "");
    if (root.empty()) root = windows_path(QDir::homePath().toStdString()) + "\\KVDATA";
    return VORETFULLPATH(root);
}

// "C:\KVDATA\ABC\2024\DU2DB\" loses "DU2DB", then "2024", and leaves "C:\KVDATA\ABC\". A path
// without these levels comes back whole.
std::string DATAFOLDERFILTER(const std::string& path) {
    std::string p = VORETFULLPATH(path);
    if (p.empty()) return p;
    std::string rest, last;
    if (split_last(p, rest, last) && is_tables_level(last)) p = rest;
    if (split_last(p, rest, last) && four_digits(last)) p = rest;
    return p;
}

std::string DATAFOLDERGETTAHUN(const std::string& path) {
    std::string p = VORETFULLPATH(path);
    if (p.empty()) return {};
    std::string rest, last;
    if (split_last(p, rest, last) && is_tables_level(last)) p = rest;
    if (split_last(p, rest, last) && four_digits(last)) return last;
    return {};
}

bool DATAFOLDERISEXIST(const std::string& folder) { return VOFILE(folder + DATAFOLDERMARKER); }

bool DATAFOLDERISVALID(const OBJECT* owner, const std::string& path) {
    if (DATAFOLDERNAMEOK(path)) return true;
    BOXERROR(owner, LANGUAGEGET() == 2 ? "Folder name cannot contain character dot (.) or comma (,) !"
                                       : "Nama folder tidak boleh ada character titik (.) atau koma (,) !");
    return false;
}

bool DATAFOLDERNAMEOK(const std::string& path) {
    std::string tested;
    const std::string root = normalized(DATAROOTGET());
    const std::string p = normalized(path);
    // The root ends with a separator, so a neighbour such as "KVDATA2\" does not pass as lying
    // below "KVDATA\".
    if (!root.empty() && p.size() >= root.size() && p.compare(0, root.size(), root) == 0) {
        // The root's length is measured on the normalized text but applied to the original. This
        // works because normalizing swaps characters one for one and keeps every position.
        tested = path.substr(root.size());
    } else {
        std::string full = VORETFULLPATH(path), rest, last;
        // Outside the root only the last level counts; a path that cannot be split is tested
        // whole.
        tested = split_last(full, rest, last) ? last : path;
    }
    return tested.find_first_of(".,") == std::string::npos;
}

std::vector<YEARPAIR> DATAFOLDERYEARS(const std::string& companyFolder) {
    std::vector<YEARPAIR> pairs;
    for (const DirEntry& e : VODIR(VORETFULLPATH(companyFolder) + "*.*", fattr::DIRECTORY)) {
        // Checks the attribute again for each entry, so a plain file named "2024" is not taken for
        // a year folder. The digit test also guarantees that stoi below cannot throw.
        if (!(e.attributeBits & fattr::DIRECTORY) || !four_digits(e.name)) continue;
        const int year = std::stoi(e.name);
        if (year >= 2000 && year <= 2999) pairs.emplace_back(e.name, year);
    }
    return pairs;
}

void DATAFOLDERYEARCHOOSERSET(YEARCHOOSER c) { chooser() = std::move(c); }

std::string DATAFOLDERTAHUNSELECT(OBJECT* owner, const std::string& companyFolder, const std::string& preferredYear) {
    std::vector<YEARPAIR> pairs = DATAFOLDERYEARS(companyFolder);
    if (pairs.empty()) return companyFolder;
    const char sep = is_sep(companyFolder.empty() ? '\\' : companyFolder.back()) ? companyFolder.back() : '\\';
    if (pairs.size() == 1) return companyFolder + pairs[0].first + sep;
    // A preferred year that has no folder is not an error; the choice then goes to the chooser.
    if (!preferredYear.empty())
        for (const auto& pr : pairs)
            if (pr.first == preferredYear) return companyFolder + preferredYear + sep;
    // Newest first is what the chooser is promised, and it makes front() the right answer when the
    // choice is closed.
    std::stable_sort(pairs.begin(), pairs.end(), [](const YEARPAIR& a, const YEARPAIR& b) { return a.second > b.second; });
    const std::optional<std::string> chosen = chooser() ? chooser()(owner, pairs) : default_chooser(owner, pairs);
    return companyFolder + (chosen ? *chosen : pairs.front().first) + sep;
}

bool CREATEMARKDATAFOLDER(const OBJECT* owner, const std::string& folder) {
    const std::string marker = VORETFULLPATH(folder) + DATAFOLDERMARKER;
    if (VOFILE(marker)) return true;
    const std::string native = native_path(marker);
    // O_EXCL keeps a marker that appeared after the VOFILE test from being overwritten. Mode 0444
    // makes the file read-only for later opens, while this descriptor can still write.
    const int fd = ownfile::open(native, O_WRONLY | O_CREAT | O_EXCL, 0444);
    bool ok = fd >= 0;
    if (ok) {
        const std::string line = "Kavrel NOLK data set. Created: " + rt::dtoc(Date::today());
        // A short write or a failed fsync counts as failure, and the partial file is removed
        // because the marker's mere existence makes DATAFOLDERISEXIST answer true.
        ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
        ::close(fd);
        if (!ok) ownfile::remove(native);
    }
    if (ok) return true;
    std::string shown = folder;
    while (!shown.empty() && is_sep(shown.back())) shown.pop_back();
    BOXERROR(owner, (LANGUAGEGET() == 2 ? "Failed creating file : " : "Gagal membuat file : ") + shown + "\\" +
                        DATAFOLDERMARKER + " !");
    return false;
}

std::string ASFOLDERCURRENT(const std::string& path) {
    std::string p = VORETFULLPATH(path);
    std::string rest, last;
    if (split_last(p, rest, last) && is_tables_level(last)) p = rest;
    return p;
}

// For "C:\KVDATA\ABC\2024\DU2DB\" and 2025, tail takes "DU2DB\", the second split leaves rest
// "C:\KVDATA\ABC\" and last "2024", and the parts join to "C:\KVDATA\ABC\2025\DU2DB\".
std::string DATAFOLDERSETTAHUN(const std::string& path, int year) {
    // Keeps the new level at exactly four digits, so the result is again recognized as a year
    // folder.
    if (year < 1000 || year > 9999) return {};
    const std::string p = VORETFULLPATH(path);
    std::string rest, last, tail;
    if (!split_last(p, rest, last)) return {};
    std::string base = p;
    if (is_tables_level(last)) {
        tail = p.substr(rest.size());
        base = rest;
        if (!split_last(base, rest, last)) return {};
    }
    if (!four_digits(last)) return {};
    // The separator after the year is copied from the path, so "/" or "\" stays as it was.
    return rest + std::to_string(year) + base.substr(base.size() - 1) + tail;
}
