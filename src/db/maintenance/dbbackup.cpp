/*
 * Reads the control table that tells one data set from another, gathers table and memo files into
 * a zip, and tests an unpacked folder against the table definitions. A folder and a zip give their
 * identity through the same reader, the zip after its control table has been unpacked. The zip
 * writer takes its files from the listing function, so both agree on what belongs to a backup.
 * Findings and failures go back to the caller as text or as a zero time, and no window is opened
 * here.
 */
#include "db/maintenance/dbbackup.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "db/maintenance/dbrepair.h"
#include "db/schema/initdb_tables.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "platform/tables/workfile.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/paths.h"

namespace {

std::string bkp_pick(const std::string& indonesian, const std::string& english) {
    return kv::english() ? english : indonesian;
}

std::string bkp_two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

// The table is opened in a registry of its own, so the program's current area and its aliases stay
// as they are. ok is set last: an exception on the way leaves it FALSE with the reason in error,
// even when the stamp was already read. A control table without records still counts as read, with
// year 0 and no company.
DBSETIDENTITY bkp_identity_of(const std::string& folder) {
    DBSETIDENTITY id;
    const std::string file = kv::find_entry_nocase(folder, "G_KONTRO.DU2");
    if (file.empty()) {
        id.error = bkp_pick("G_KONTRO.DU2 tidak ditemukan", "G_KONTRO.DU2 was not found");
        return id;
    }
    try {
        const std::string path = folder + "/" + file;
        id.stamp = DbfTable::readStamp(path);
        WorkAreas areas;
        WorkArea& a = areas.open(path, "BKPKONTRO", {OpenMode::Shared, true});
        a.goTop();
        if (!a.eof()) {
            const FieldValue y = a.fieldGet("AKT_TAHUN");
            // A field holding another type than expected leaves the default in place instead of
            // raising an error.
            if (auto* d = std::get_if<double>(&y)) id.year = int(*d);
            const FieldValue n = a.fieldGet("NAMA");
            if (auto* s = std::get_if<std::string>(&n)) id.company = rt::rtrim(*s);
        }
        areas.closeAll();
        id.ok = true;
    } catch (const std::exception& e) {
        id.error = bkp_pick("G_KONTRO.DU2 tidak dapat dibaca: ", "G_KONTRO.DU2 cannot be read: ") + FAILURETEXT(e);
    }
    return id;
}

}  // namespace

DBSETIDENTITY DBSETIDENTITYOFFOLDER(const std::string& tablesNative) { return bkp_identity_of(tablesNative); }

DBSETIDENTITY DBSETIDENTITYOFZIP(const std::string& zipNative) {
    DBSETIDENTITY id;
    std::string err;
    std::error_code ec;
    const std::string parent = (std::filesystem::temp_directory_path(ec) / "kavrel-backup").string();
    const std::string folder = kvzip::make_private_folder(parent, "~IDENT-", err);
    if (folder.empty()) {
        id.error = err;
        return id;
    }
    std::vector<std::string> found;
    const kvzip::Result r = kvzip::extract_selected(zipNative, folder, {"G_KONTRO.DU2"}, kvzip::kDefaultExtractCap, &found);
    // The order of the tests matters: found can also be empty when the zip could not be read, so
    // the result of the unpacking is asked first and the missing control table only after it.
    if (!r.ok)
        id.error = bkp_pick("file zip tidak dapat dibaca, rusak atau bukan file zip",
                            "the zip file cannot be read, it is damaged or not a zip file");
    else if (found.empty())
        id.error = bkp_pick("File zip tidak berisi G_KONTRO.DU2", "The zip file holds no G_KONTRO.DU2");
    else
        id = bkp_identity_of(folder);
    // Reached on each outcome once the folder exists. The identity holds copies of the values, so
    // nothing in it depends on the removed files.
    kvzip::remove_private_folder(folder);
    return id;
}

// Two identities that could not be read are not the same data set, although their empty fields
// agree. "PT Maju " and "PT MAJU" match when stamp and year do too.
bool DBSETSAME(const DBSETIDENTITY& a, const DBSETIDENTITY& b) {
    return a.ok && b.ok && a.stamp == b.stamp && a.year == b.year &&
           rt::ascii_upper(rt::alltrim(a.company)) == rt::ascii_upper(rt::alltrim(b.company));
}

// Starts from the tables, so a memo file without its table is not taken. When no table is found
// the list is empty, which DBBACKUPWRITE answers with an error instead of writing an empty zip.
std::vector<kvzip::Source> DBBACKUPFILES(const std::string& tablesNative) {
    std::vector<kvzip::Source> out;
    std::vector<std::string> listed, names;
    ownfile::list(tablesNative, listed);
    for (const std::string& name : listed) {
        if (!ownfile::plain_name_or_absent(tablesNative + "/" + name)) continue;
        if (tableio::isWorkFileName(name)) continue;
        if (rt::ascii_upper(std::filesystem::path(name).extension().string()) == ".DU2") names.push_back(name);
    }
    // Makes the result independent of the order in which the folder is listed. Each memo is then
    // added right behind its table.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        out.push_back({name, tablesNative + "/" + name});
        // Cutting four characters fits because the extension was checked above: "G_KONTRO.DU2"
        // gives "G_KONTRO", and the memo is looked up as "G_KONTRO.FPT". It is stored under the
        // name it has on the disk, whatever its case.
        const std::string stem = name.substr(0, name.size() - 4);
        for (const char* ext : {".FPT", ".DBT"}) {
            const std::string memo = kv::find_entry_nocase(tablesNative, stem + ext);
            if (!memo.empty()) out.push_back({memo, tablesNative + "/" + memo});
        }
    }
    return out;
}

kvzip::Result DBBACKUPWRITE(const std::string& tablesNative, const std::string& zipNative,
                            const kvzip::Progress& progress) {
    const std::vector<kvzip::Source> files = DBBACKUPFILES(tablesNative);
    if (files.empty()) {
        kvzip::Result r;
        r.error = "no tables in " + tablesNative;
        return r;
    }
    return kvzip::compress(zipNative, files, progress, kvzip::Access::OwnerOnly);
}

// A run of other characters gives a single "_", none at the start and none at the end: "PT. Maju &
// Jaya." becomes "PT_Maju_Jaya". Letters keep their case, and bytes outside ASCII count as other
// characters.
std::string DBBACKUPDEFAULTNAME(const std::string& company, int year, std::time_t now) {
    std::string name;
    for (char c : rt::alltrim(company)) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (keep) name += c;
        else if (!name.empty() && name.back() != '_') name += '_';
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    if (name.empty()) name = "DATA";
    std::tm tm{};
    // The date is local time. tm_year counts from 1900 and tm_mon from 0, so 124, 2 and 7 give
    // "20240307"; the padding keeps the date at eight digits.
    localtime_r(&now, &tm);
    return name + "_" + std::to_string(year) + "_" + std::to_string(tm.tm_year + 1900) + bkp_two(tm.tm_mon + 1) +
           bkp_two(tm.tm_mday) + ".zip";
}

// Walks the program's table definitions, not the folder, so files that no definition names are not
// reported. A table adds one line at most, since each finding ends the work on it.
std::vector<std::string> DBBACKUPTABLESCHECK(const std::string& tablesNative, bool currentVersion,
                                             bool olderVersion) {
    std::vector<std::string> out;
    // A tables folder this account may not open: said as such, not every table missing.
    std::vector<std::string> listed;
    if (!ownfile::list(tablesNative, listed)) {
        // errno is copied at once because the calls that follow may change it. A failure for
        // another reason than missing read rights goes on to the table walk.
        const int e = errno;
        if (ownfile::why(tablesNative, e) == ownfile::Why::NO_READ)
            return {ownfile::failure_text(tablesNative, e, kv::english())};
    }
    for (const auto& def : INITDB_ALLTABLES()) {
        const std::string want = def->FILENAME();
        const std::string file = kv::find_entry_nocase(tablesNative, want);
        if (file.empty()) {
            if (!(olderVersion && INITDBUPGRADECREATES(want))) out.push_back(want + bkp_pick(": tidak ada", ": missing"));
            continue;
        }
        const DBTABLEREPAIR check = DBTABLECHECK(tablesNative, file);
        if (check.state != DBREPAIRSTATE::OK) {
            std::string why = check.reason;
            // A reason "x" with findings "a" and "b" reads "x; a; b"; with neither, the general
            // word for damaged is used.
            for (const std::string& f : check.findings) why += (why.empty() ? "" : "; ") + f;
            out.push_back(want + ": " + (why.empty() ? bkp_pick("rusak", "damaged") : why));
            continue;
        }
        // The width below comes from this program's definitions, so it can only be held against a
        // backup of the same data version.
        if (!currentVersion) continue;
        // Starts at 1 for the deletion mark in front of each DBF record: fields of 10 and 8 bytes
        // make a record of 19.
        int width = 1;
        for (const FIELDDESC& f : def->TABLESTRUCT()) width += f.len;
        try {
            auto t = DbfTable::open(tablesNative + "/" + file, {OpenMode::Shared, true});
            if (t->recordLength() != width)
                out.push_back(want + bkp_pick(": panjang record " + std::to_string(t->recordLength()) +
                                                  ", seharusnya " + std::to_string(width),
                                              ": record length " + std::to_string(t->recordLength()) +
                                                  ", it should be " + std::to_string(width)));
        } catch (const DbfError& e) {
            out.push_back(want + ": " + e.message(kv::english()));
        }
    }
    return out;
}

namespace {

// A file that cannot be examined gives 0, so it cannot win the search for the newest time.
std::time_t bkp_mtime(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

}  // namespace

std::time_t DBTABLESLASTCHANGE(const std::string& tablesNative) {
    std::time_t newest = 0;
    std::vector<std::string> listed;
    ownfile::list(tablesNative, listed);
    for (const std::string& name : listed) {
        const std::string path = tablesNative + "/" + name;
        if (!ownfile::plain_name_or_absent(path)) continue;
        const std::string ext = rt::ascii_upper(std::filesystem::path(name).extension().string());
        // Memo files count too, as they are files with a modification time of their own.
        if (ext != ".DU2" && ext != ".FPT") continue;
        if (tableio::isWorkFileName(name)) continue;
        newest = std::max(newest, bkp_mtime(path));
    }
    return newest;
}

// The time is passed on only when the zip was read successfully; otherwise the answer is 0,
// whatever was put in t.
std::time_t DBBACKUPZIPTIME(const std::string& zipNative) {
    std::time_t t = 0;
    return kvzip::newest_time(zipNative, t).ok ? t : 0;
}
