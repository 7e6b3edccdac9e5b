/*
 * Packs, lists and unpacks zip archives of table files by way of kvzip, and turns its failures
 * into message boxes in English or Indonesian. Paths are joined in the system's backslash form,
 * pass through native_path before kvzip sees them, and go back to callers through windows_path.
 * Which message appears depends on comparing the text of the result's error field, so the literals
 * here must stay equal to the ones kvzip reports. Packing by list first widens the names with
 * their memo files; the safety backup then adds whatever other data files lie in the folder. An
 * unpacking into a private folder leaves that folder to the caller, who hands it back for removal.
 */
#include "util/zipfiles.h"

#include "platform/runtime/cp1252.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "platform/zip/ziparchive.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// An empty folder stays empty, so folder + name remains a relative name and does not turn into one
// at the root. A folder that already ends in either slash is returned unchanged, which makes a
// second call harmless: ZIPCOMPRESS passes its finished base on to zip_names_with_memos, which
// applies this again.
std::string with_backslash(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + "\\";
}

// Only the part after the last dot counts, in either case: "a.b.dbf" is a table, "DBF" without a
// dot is not.
bool is_table_name(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = rt::ascii_upper(name.substr(dot + 1));
    return ext == "DU2" || ext == "DBF";
}

// Replaces the last extension, so "G_JURNAL.DU2" gives "G_JURNAL.FPT". Call it only for names
// is_table_name has accepted; a name without a dot would just get ".FPT" appended.
std::string memo_name(const std::string& name) {
    const auto dot = name.rfind('.');
    return name.substr(0, dot) + ".FPT";
}

}  // namespace

// Keeps the order of the list and puts a memo directly behind its table: {"A.DU2", "B.DU2"} with
// only A.FPT on disk gives {"A.DU2", "A.FPT", "B.DU2"}. Names are not checked for existence here,
// only memos are, so callers must still look for the files themselves.
std::vector<std::string> zip_names_with_memos(const std::vector<std::string>& names, const std::string& folder) {
    std::vector<std::string> out;
    const std::string base = with_backslash(folder);
    for (const auto& n : names) {
        out.push_back(n);
        if (!is_table_name(n)) continue;
        const std::string memo = memo_name(n);
        bool listed = false;
        // A memo the caller has listed itself, in whatever case, is not added again; otherwise the
        // archive would get two entries for one file.
        for (const auto& m : names) listed = listed || rt::ascii_upper(m) == rt::ascii_upper(memo);
        if (!listed && VOFILE(base + memo)) out.push_back(memo);
    }
    return out;
}

// Works in two steps: all sources are looked up first, then packed in one call. A missing file
// therefore ends the work before kvzip::compress has been asked to touch an existing archive.
bool ZIPCOMPRESS(const OBJECT* owner, const std::string& zipFile, const std::vector<std::string>& names,
                 const std::string& baseFolder) {
    if (names.empty()) {
        BOXERROR(owner, kv::english() ? "No file to compress!" : "Tidak ada file untuk di-compress!");
        return false;
    }
    const std::string base = with_backslash(baseFolder);
    std::vector<kvzip::Source> sources;
    for (const auto& n : zip_names_with_memos(names, base)) {
        if (!VOFILE(base + n)) {
            BOXERROR(owner, (kv::english() ? "File not found : " : "File tidak ditemukan : ") + base + n + " !");
            return false;
        }
        // The entry keeps the bare name while the source carries the full native path, so the
        // archive holds no folder of this machine.
        sources.push_back({n, native_path(base + n)});
    }
    const kvzip::Result r = kvzip::compress(native_path(zipFile), sources, {}, kvzip::Access::OwnerOnly);
    if (r.ok) return true;
    // The specific causes come before the general branch, which shows the library's own error
    // text. The "cannot replace" test matches only the beginning of the error, since rfind from
    // position 0 can find nothing further on.
    if (r.error == "not a plain file") {
        BOXERROR(owner, OWNFILENOTPLAINTEXT(r.entry));
    } else if (r.error.rfind("cannot replace", 0) == 0) {
        BOXERROR(owner, kv::english() ? "System failed to delete old ZIP file !\r\n" + zipFile
                                  : "Sistem gagal menghapus file ZIP yang lama !\r\n" + zipFile);
    } else {
        BOXERROR(owner, (kv::english() ? "Failed creating ZIP file : " : "Gagal membuat file ZIP : ") + zipFile +
                            " !\r\n" + r.entry + "\r\n" + r.error);
    }
    return false;
}

namespace {

// Gives the message for an archive that was turned down on purpose, or an empty string for other
// errors. Both unpacking functions rely on that: empty means they must choose a message of their
// own. An error added to kvzip as a refusal needs a branch here, or it is reported as an ordinary
// failure.
std::string zip_refusal_text(const std::string& zipFile, const kvzip::Result& r) {
    const bool en = kv::english();
    std::string why;
    // The archive, a file packed or the target folder is a link, a pipe or a device.
    if (r.error == "not a plain file") return OWNFILENOTPLAINTEXT(r.entry.empty() ? native_path(zipFile) : r.entry);
    if (r.error == "entry outside the target folder")
        why = en ? "its entry would be written outside the folder it is unpacked to"
                 : "isinya akan ditulis di luar folder tujuan";
    else if (r.error == "entry is a link")
        why = en ? "its entry is a link" : "isinya berupa link";
    else if (r.error == "duplicate entry")
        why = en ? "it holds two entries of the same name" : "isinya memuat dua file dengan nama yang sama";
    else if (r.error == "archive too large")
        why = en ? "its content is larger than allowed" : "isinya lebih besar dari yang diizinkan";
    else if (r.error == "entry too large")
        why = en ? "it holds a file larger than any table of a data set can be (2 GB)"
                 : "isinya memuat file yang lebih besar dari tabel data mana pun (2 GB)";
    else if (r.error == "not enough disk space")
        why = en ? "its content needs more than the free disk space, with room to spare"
                 : "isinya memerlukan lebih dari ruang disk yang tersedia, dengan sisa ruang yang cukup";
    else
        return {};
    return en ? "The ZIP file was refused: " + why + "!\r\nZIP: " + shown_path(zipFile) + "\r\nEntry: " + r.entry
              : "File ZIP ditolak: " + why + "!\r\nZIP: " + shown_path(zipFile) + "\r\nIsi: " + r.entry;
}

}  // namespace

// A refusal is tested first, then a full disk, and what remains is reported as a damaged or
// foreign file. The order of the last two matters, because the final branch takes in everything
// left and would blame the archive for a lack of space.
bool ZIPUNCOMPRESSALL(const OBJECT* owner, const std::string& zipFile, const std::string& targetFolder,
                      unsigned fileMode) {
    if (!VOFILE(zipFile)) {
        BOXERROR(owner, (kv::english() ? "ZIP file not found : " : "File ZIP tidak ditemukan : ") + shown_path(zipFile) + " !");
        return false;
    }
    const kvzip::Result r = kvzip::extract_all(native_path(zipFile), native_path(with_backslash(targetFolder)), {}, fileMode);
    if (r.ok) return true;
    const std::string refused = zip_refusal_text(zipFile, r);
    if (!refused.empty()) {
        BOXERROR(owner, refused);
    } else if (r.error == "disk full") {
        BOXERROR(owner, (kv::english() ? "The disk is full: the ZIP file could not be unpacked into "
                                       : "Disk penuh: file ZIP tidak dapat diekstrak ke ") +
                            shown_path(targetFolder) + " !\r\nZIP: " + shown_path(zipFile) +
                            (kv::english() ? "\r\nFree some disk space and try again."
                                           : "\r\nKosongkan sebagian ruang disk lalu coba lagi."));
    } else {
        // The library's own words stay out of the box: a damaged or foreign file says so.
        BOXERROR(owner, (kv::english() ? "The ZIP file cannot be opened: it is damaged or not a ZIP file !\r\nZIP: "
                                       : "File ZIP tidak dapat dibuka: rusak atau bukan file ZIP !\r\nZIP: ") +
                            shown_path(zipFile) +
                            (r.entry.empty() ? std::string() : (kv::english() ? "\r\nEntry: " : "\r\nIsi: ") + r.entry));
    }
    return false;
}

// Names gathered before a read error are dropped, so a caller never works with part of a listing.
// An empty result can also come from an archive without entries; only the message tells the two
// apart.
std::vector<std::string> ZIPLISTENTRIES(const OBJECT* owner, const std::string& zipFile) {
    std::vector<std::string> names;
    const kvzip::Result r = kvzip::list(native_path(zipFile), names);
    if (!r.ok) {
        BOXERROR(owner, (kv::english() ? "Failed reading ZIP file : " : "Gagal membaca file ZIP : ") + zipFile +
                            " !\r\n" + r.error);
        names.clear();
    }
    return names;
}

namespace {

// Accepts tables, memos and index files. Names starting with a dot are left out, even ".DBF". The
// test for a missing dot comes first and also catches an empty name, so name[0] is read only when
// there is a character.
bool backup_file_kind(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || name[0] == '.') return false;
    const std::string ext = rt::ascii_upper(name.substr(dot + 1));
    return ext == "DU2" || ext == "DBF" || ext == "FPT" || ext == "CDX";
}

}  // namespace

std::string ZIPUNCOMPRESSSELECTED(const OBJECT* owner, const std::string& zipFile,
                                  const std::vector<std::string>& names, std::vector<std::string>* missing,
                                  uint64_t maxTotalBytes) {
    // Cleared before anything can fail, so names from an earlier call do not linger. After a
    // failure the list is empty too, hence the returned folder must be checked before an empty
    // list is read as "all found".
    if (missing) missing->clear();
    if (!VOFILE(zipFile)) {
        BOXERROR(owner, (kv::english() ? "ZIP file not found : " : "File ZIP tidak ditemukan : ") + zipFile + " !");
        return {};
    }
    std::string error;
    const std::string parent = kv::user_data_folder() + "/Temp";
    const std::string folder = kvzip::make_private_folder(parent, "unzip-", error);
    // errno still has to be the value left by make_private_folder, so no other call may be placed
    // between the two.
    if (folder.empty() && ownfile::why(errno) == ownfile::Why::NOT_PLAIN) {
        // A link, a file or a device under the work folder's name: nothing is unpacked
        // through it.
        BOXERROR(owner, ownfile::not_plain_folder_text(parent, kv::english()));
        return {};
    }
    if (folder.empty()) {
        BOXERROR(owner, (kv::english() ? "Failed creating folder : " : "Gagal membuat folder : ") +
                            cp1252::from_utf8(kv::user_data_folder() + "/Temp") + " !\r\n" + error);
        return {};
    }
    std::vector<std::string> found;
    const kvzip::Result r = kvzip::extract_selected(native_path(zipFile), folder, names, maxTotalBytes, &found);
    if (!r.ok) {
        // The private folder goes away on failure, because the caller receives an empty string and
        // would have no name to remove it by.
        kvzip::remove_flat_folder(folder);
        const std::string refused = zip_refusal_text(zipFile, r);
        if (!refused.empty()) {
            BOXERROR(owner, refused);
        } else {
            BOXERROR(owner, (kv::english() ? "Failed uncompressing ZIP file : " : "Gagal membuka file ZIP : ") +
                                zipFile + " !\r\n" + r.entry + "\r\n" + r.error);
        }
        return {};
    }
    if (missing) {
        for (const auto& n : names) {
            bool got = false;
            // An exact comparison is enough, since the entries are written under the spelling of
            // the list and not that of the archive.
            for (const auto& f : found) got = got || f == n;
            if (!got) missing->push_back(n);
        }
    }
    return windows_path(folder) + "\\";
}

// Takes the folder as ZIPUNCOMPRESSSELECTED returned it, with its trailing backslash. The ending
// slashes are cut off after conversion, but a lone "/" is kept so the name never becomes empty.
bool ZIPREMOVEFOLDER(const std::string& folder) {
    std::string n = native_path(folder);
    while (n.size() > 1 && n.back() == '/') n.pop_back();
    return kvzip::remove_flat_folder(n);
}

std::string DATASETSAFETYBACKUPFOLDER() { return windows_path(kv::user_data_folder() + "/Backup") + "\\"; }

std::string DATASETSAFETYBACKUP(const OBJECT* owner, const std::string& prefix, std::time_t now) {
    const std::string dbFolder = with_backslash(RET_DIR_DB());
    const std::string dbNative = native_path(dbFolder);
    // A folder of the data set exchanged for a link, a file or a device since it was
    // held: refused by its name, nothing looked up or packed through it.
    if (const std::string refused = ownfile::refused_folder(dbNative); !refused.empty()) {
        BOXERROR(owner, ownfile::not_plain_folder_text(refused, kv::english()));
        return {};
    }
    // The listed tables with their memos first, then every other data file there.
    std::vector<std::string> names = zip_names_with_memos(LISTDBFILESGET(), dbFolder);
    // Upper-case copies of the names already chosen, so that a file found on disk as
    // "g_jurnal.du2" is recognised as the listed "G_JURNAL.DU2" and not packed twice.
    std::vector<std::string> upper;
    for (const auto& n : names) upper.push_back(rt::ascii_upper(n));
    std::vector<std::string> others;
    std::vector<std::string> listing;
    ownfile::list(dbNative, listing);
    for (const std::string& nm : listing) {
        if (!backup_file_kind(nm)) continue;
        struct stat st {};
        // lstat looks at the entry itself, so a link named like a table is skipped here and not
        // followed to its target. Folders and devices are skipped as well.
        if (::lstat((dbNative + "/" + nm).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        bool listed = false;
        for (const auto& u : upper) listed = listed || u == rt::ascii_upper(nm);
        if (!listed) others.push_back(nm);
    }
    // Sorting makes the order of the entries independent of the order in which the folder happens
    // to be read.
    std::sort(others.begin(), others.end());
    std::vector<kvzip::Source> sources;
    for (const auto& n : names) {
        // A listed table that is missing stops the backup: an archive without it would look
        // complete but could not restore the data set.
        if (!VOFILE(dbFolder + n)) {
            BOXERROR(owner, (kv::english() ? "File not found : " : "File tidak ditemukan : ") + shown_path(dbFolder + n) + " !");
            return {};
        }
        sources.push_back({n, native_path(dbFolder + n)});
    }
    for (const auto& n : others) sources.push_back({n, dbNative + "/" + n});
    if (sources.empty()) {
        BOXERROR(owner, kv::english() ? "No file to compress!" : "Tidak ada file untuk di-compress!");
        return {};
    }

    const std::string backNative = kv::user_data_folder() + "/Backup";
    std::string error;
    {
        std::string level;
        // Creates the path level by level: for "/home/u/Backup" it tries "/home", "/home/u" and
        // then the whole. Starting at 1 skips the leading slash, which would give an empty name.
        // EEXIST is accepted because another process may create the level between stat and mkdir.
        for (size_t i = 1; i <= backNative.size(); ++i) {
            if (i != backNative.size() && backNative[i] != '/') continue;
            level = backNative.substr(0, i);
            struct stat st {};
            if (::stat(level.c_str(), &st) != 0 && ::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) {
                BOXERROR(owner, (kv::english() ? "Failed creating folder : " : "Gagal membuat folder : ") +
                                    cp1252::from_utf8(backNative) + " !");
                return {};
            }
        }
    }
    if (now == 0) now = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&now, &tmv);
    char stamp[32];
    // Local time, with tm_year counted from 1900 and tm_mon from 0: 124, 2, 7 and 14:25:01 become
    // "20240307-142501". Fixed widths let the names sort by time.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday,
                  tmv.tm_hour, tmv.tm_min, tmv.tm_sec);
    // Only "archive exists" leads to another try, so two backups within one second get different
    // names: the first has no suffix, the next "-2", the last possible "-100". Other errors end
    // the loop at once, since a new name would not cure them.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string name =
            prefix + stamp + (attempt == 1 ? std::string() : "-" + std::to_string(attempt)) + ".ZIP";
        const kvzip::Result r = kvzip::compress_new(backNative + "/" + name, sources, kvzip::Access::OwnerOnly);
        if (r.ok) return windows_path(backNative) + "\\" + name;
        if (r.error != "archive exists") {
            BOXERROR(owner, (kv::english() ? "Failed creating ZIP file : " : "Gagal membuat file ZIP : ") +
                                cp1252::from_utf8(backNative + "/" + name) + " !\r\n" + r.entry + "\r\n" + r.error);
            return {};
        }
    }
    BOXERROR(owner, (kv::english() ? "Failed creating ZIP file : " : "Gagal membuat file ZIP : ") +
                        cp1252::from_utf8(backNative + "/" + prefix + stamp) + " !");
    return {};
}
