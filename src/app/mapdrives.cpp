/*
 * Reads the stored list of network shares and binds each one to a drive letter, after checking
 * that its folder exists and can be read. MAPDRIVEALL leads: it takes the rows of MAPDRIVELIST and
 * passes them to _MAPPINGDRIVE, which cleans the path, resolves the share and shows a box on
 * failure. The remaining functions serve the editing of the list, with free letters and the check
 * and stored form of a typed path.
 */
#include "app/mapdrives.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shares.h"

namespace {

std::string mapdrv_title() {
    return std::string(LANGUAGEGET() == 2 ? "Automatic Mapping Network Drive: " : "Otomatis Mapping Network Drive: ") + "\r\n";
}

// A value that is not a string counts as empty.
std::string mapdrv_field(WorkArea& a, const char* field) {
    const FieldValue v = a.fieldGet(field);
    const std::string* s = std::get_if<std::string>(&v);
    return s ? rt::alltrim(*s) : std::string();
}

}  // namespace

std::string NOLKMAPPATH() { return WorkDir() + NOLKMAPFILE; }

std::string MAPPINGCLEANPATH(const std::string& path) {
    std::string p = rt::upper(rt::alltrim(path));
    // The server name is needed first, to find its " ON server" part: "\\srv\data on srv\" becomes
    // "\\SRV\DATA".
    const shares::UncFolder first = shares::parse_unc(p);
    while (!p.empty() && p.back() == '\\') p.pop_back();
    if (!first.server.empty()) {
        const std::string on = " ON " + first.server;
        for (size_t at; (at = p.find(on)) != std::string::npos;) p.erase(at, on.size());
    }
    p = rt::alltrim(p);
    while (!p.empty() && p.back() == '\\') p.pop_back();
    return p;
}

MAPOUTCOME _MAPPINGDRIVE(const OBJECT* owner, const std::string& path, const std::string& drive) {
    if (path.rfind("\\\\", 0) != 0) return MAPOUTCOME::SKIPPED;
    const std::string clean = MAPPINGCLEANPATH(path);
    auto fail = [&](MAPOUTCOME outcome, const std::string& text) {
        BOXERROR(owner, mapdrv_title() + text + "\r\n" + clean);
        return outcome;
    };
    const shares::UncFolder unc = shares::parse_unc(clean);
    if (!unc.ok || unc.share.empty()) return fail(MAPOUTCOME::BADADDRESS, "Bad Network address !");
    // Letters below H are refused, in line with the H: to Z: range of MAPDRIVELETTERS.
    const char letter = shares::drive_letter(rt::alltrim(drive));
    if (!letter || letter < 'H') return fail(MAPOUTCOME::BADDEVICE, "Error Mapping Network Drive - ERROR_BAD_DEVICE !");
    const shares::Resolution r = shares::resolve(unc.server, unc.share);
    if (r.found != shares::Found::Mounted) return fail(MAPOUTCOME::BADADDRESS, "Bad Network address !");
    const std::string root = shares::native_below(r.mountPoint, unc.rest);
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return fail(MAPOUTCOME::NOCONNECTION, "No Network Connection found !");
    // A folder needs both rights: read to list its names, execute to reach the files in it.
    if (::access(root.c_str(), R_OK | X_OK) != 0)
        return fail(MAPOUTCOME::ACCESSDENIED, "Error Mapping Network Drive - ERROR_ACCESS_DENIED !");
    if (!shares::letter_free_for(letter, unc.server, unc.share)) {
        BOXERROR(owner, mapdrv_title() + shares::drive_in_use_text(std::string(1, letter) + ":") + "\r\n" + clean);
        return MAPOUTCOME::LETTERINUSE;
    }
    // Must be read before map_letter, which changes what the letter stands for; read afterwards, a
    // new connection would look like an old one.
    const bool already = kv::drive_root(letter) == root;
    shares::map_letter(letter, unc.server, unc.share, root);
    return already ? MAPOUTCOME::ALREADY : MAPOUTCOME::CONNECTED;
}

std::vector<MAPROW> MAPDRIVELIST() {
    std::vector<MAPROW> rows;
    const std::string file = native_path(NOLKMAPPATH());
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return rows;
    // An empty file has no table header, so it is removed instead of being opened as a table.
    if (std::filesystem::file_size(file, ec) == 0 && !ec) {
        std::filesystem::remove(file, ec);
        return rows;
    }
    try {
        // A set of work areas of its own, so that closeAll here leaves the global tables open.
        WorkAreas areas;
        WorkArea& a = areas.open(file, "MTDIR", {OpenMode::Shared, true});
        for (a.goTop(); !a.eof(); a.skip()) {
            if (a.deleted()) continue;
            rows.push_back({mapdrv_field(a, "CUR_DIR"), mapdrv_field(a, "MAP_DRV"), mapdrv_field(a, "USER_NAME")});
        }
        areas.closeAll();
    } catch (const std::exception& e) {
        // The rows read before the failure are still returned.
        BOXERROR(nullptr, FAILURETEXT(e));
    }
    return rows;
}

std::vector<MAPOUTCOME> MAPDRIVEALL(const OBJECT* owner) {
    std::vector<MAPOUTCOME> out;
    std::vector<std::string> seen;
    for (const MAPROW& row : MAPDRIVELIST()) {
        // Paths are compared as stored, not cleaned. A path that failed is remembered too, so its
        // error box is not repeated.
        if (row.path.empty() || std::find(seen.begin(), seen.end(), row.path) != seen.end()) continue;
        // The user name and password are the system mount's business; none is passed.
        out.push_back(_MAPPINGDRIVE(owner, row.path, row.drive));
        seen.push_back(row.path);
    }
    return out;
}

std::vector<std::string> MAPDRIVELETTERS() {
    std::vector<std::string> v;
    for (char c = 'H'; c <= 'Z'; ++c) v.push_back(std::string(1, c) + ":");
    return v;
}

std::string MAPFREELETTER(const std::vector<std::string>& used) {
    std::vector<std::string> free = MAPDRIVELETTERS();
    for (const auto& u : used) {
        // An entry must carry its colon to match: " h: " takes out "H:", "H" takes out nothing.
        // With "H:" and "I:" used, the answer is "J:".
        const std::string key = rt::upper(rt::alltrim(u));
        free.erase(std::remove(free.begin(), free.end(), key), free.end());
    }
    return free.empty() ? std::string() : free.front();
}

std::string MAPSTOREDPATH(const std::string& text) {
    std::string t = rt::alltrim(text);
    std::string rest;
    if (t.size() > 6 && rt::ascii_upper(t.substr(0, 6)) == "SMB://") rest = t.substr(6);
    else if (t.rfind("//", 0) == 0) rest = t.substr(2);
    else return t;
    for (char& c : rest)
        if (c == '/') c = '\\';
    return "\\\\" + rest;
}

bool VALIDASINETWORKPATH(const OBJECT* owner, const std::string& text) {
    // The test runs on the stored form, so "//srv/data" passes. It looks at the beginning alone; a
    // missing share part comes out as BADADDRESS when the drive is connected.
    const std::string t = rt::upper(MAPSTOREDPATH(text));
    const bool en = LANGUAGEGET() == 2;
    if (t.empty()) {
        BOXERROR(owner, en ? "Network Path must be filled !" : "Network Path mesti diisi !");
        return false;
    }
    if (t.rfind("\\\\", 0) != 0) {
        BOXERROR(owner, en ? "It is not a valid Network Path !" : "Ini bukan Network Path !");
        return false;
    }
    return true;
}
