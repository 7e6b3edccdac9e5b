#include "util/zipfiles.h"

#include "platform/runtime/text_case.h"
#include "platform/zip/ziparchive.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

std::string with_backslash(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder;
    return folder + "\\";
}

bool is_table_name(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = rt::ascii_upper(name.substr(dot + 1));
    return ext == "DU2" || ext == "DBF";
}

std::string memo_name(const std::string& name) {
    const auto dot = name.rfind('.');
    return name.substr(0, dot) + ".FPT";
}

}  // namespace

std::vector<std::string> zip_names_with_memos(const std::vector<std::string>& names, const std::string& folder) {
    std::vector<std::string> out;
    const std::string base = with_backslash(folder);
    for (const auto& n : names) {
        out.push_back(n);
        if (!is_table_name(n)) continue;
        const std::string memo = memo_name(n);
        bool listed = false;
        for (const auto& m : names) listed = listed || rt::ascii_upper(m) == rt::ascii_upper(memo);
        if (!listed && VOFILE(base + memo)) out.push_back(memo);
    }
    return out;
}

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
        sources.push_back({n, native_path(base + n)});
    }
    const kvzip::Result r = kvzip::compress(native_path(zipFile), sources);
    if (r.ok) return true;
    if (r.error.rfind("cannot replace", 0) == 0) {
        BOXERROR(owner, kv::english() ? "System failed to delete old ZIP file !\r\n" + zipFile
                                  : "Sistem gagal menghapus file ZIP yang lama !\r\n" + zipFile);
    } else {
        BOXERROR(owner, (kv::english() ? "Failed creating ZIP file : " : "Gagal membuat file ZIP : ") + zipFile +
                            " !\r\n" + r.entry + "\r\n" + r.error);
    }
    return false;
}

bool ZIPUNCOMPRESSALL(const OBJECT* owner, const std::string& zipFile, const std::string& targetFolder) {
    if (!VOFILE(zipFile)) {
        BOXERROR(owner, (kv::english() ? "ZIP file not found : " : "File ZIP tidak ditemukan : ") + zipFile + " !");
        return false;
    }
    const kvzip::Result r = kvzip::extract_all(native_path(zipFile), native_path(with_backslash(targetFolder)));
    if (r.ok) return true;
    if (r.error == "entry outside the target folder" || r.error == "entry is a link") {
        BOXERROR(owner, kv::english() ? "The ZIP file was refused: its entry would be written outside the folder "
                                    "it is unpacked to!\r\nZIP: " + zipFile + "\r\nEntry: " + r.entry
                                  : "File ZIP ditolak: isinya akan ditulis di luar folder tujuan!\r\nZIP: " +
                                        zipFile + "\r\nIsi: " + r.entry);
    } else {
        BOXERROR(owner, (kv::english() ? "Failed uncompressing ZIP file : " : "Gagal membuka file ZIP : ") + zipFile +
                            " !\r\n" + r.entry + "\r\n" + r.error);
    }
    return false;
}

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
