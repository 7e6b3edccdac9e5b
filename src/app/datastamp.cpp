#include "app/datastamp.h"

#include <memory>

#include "platform/runtime/random.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/workstation.h"

namespace {

bool english() { return LANGUAGEGET() == 2; }

std::string tables_folder_of(const std::string& folder) {
    std::string f = VORETFULLPATH(folder);
    std::string up = rt::ascii_upper(f);
    for (char& c : up)
        if (c == '/') c = '\\';
    if (up.size() >= 7 && up.compare(up.size() - 7, 7, "\\DU2DB\\") == 0) return f;
    return f + "DU2DB" + (f.empty() || f.back() != '/' ? "\\" : "/");
}

void open_error(const OBJECT* owner, const std::string& file) {
    BOXERROR(owner, (english() ? "Error opening file: " : "Gagal membuka file: ") + file + " !");
}

}  // namespace

const std::vector<std::string>& DATASTAMPCARRIERS() {
    static const std::vector<std::string> names = {"G_AKTTTP.DU2", "G_BUDGET.DU2", "G_JURREK.DU2", "G_MAUANG.DU2",
                                                   "G_PCOCTR.DU2", "G_KONTRO.DU2", "G_SECURI.DU2", "G_PERKIR.DU2"};
    return names;
}

int DATASTAMPCHECKBYTE(int sum) { return sum % 255 + 1; }

std::array<int, 4> VALIDASIDATAGET(const OBJECT* owner, const std::string& file) {
    try {
        if (!VOFILE(file)) throw DbfError(file, "missing", "tidak ada");
        const auto s = DbfTable::readStamp(native_path(file));
        return {s[0], s[1], s[2], s[3]};
    } catch (const std::exception&) {
        open_error(owner, file);
        return {-1, -1, -1, -1};
    }
}

std::string VALIDASIDATAMISMATCHTEXT() {
    return english()
        ? "This Database is not consequence (Table-Relationship Failed!)\r\nMaybe you have done:\r\n- Copy file "
          "table separately (must be whole files table)\r\n- Edit file table by other application.\r\nOr maybe your "
          "database was ruined by OS Problem / Virus !"
        : "Database ini tidak konsekuensi (Relasi Antar File Table gagal!)\r\nMungkin karena anda telah:\r\n- "
          "Mengcopy file table secara terpisah (seharusnya seluruh file table)\r\n- Mengedit file table dengan "
          "aplikasi lain.\r\nAtau mungkin database anda rusak karena Masalah OS / Virus !";
}

int VALIDASIDATA(const OBJECT* owner, const std::string& folder, bool force) {
    const std::string db = tables_folder_of(folder);
    std::array<int, 4> sums{0, 0, 0, 0};
    std::array<int, 4> check{0, 0, 0, 0};
    if (!force) {
        for (const auto& name : DATASTAMPCARRIERS()) {
            const auto s = VALIDASIDATAGET(owner, db + name);
            if (s[0] == -1) return -1;
            for (int k = 0; k < 4; ++k) sums[k] += s[k];
        }
        check = VALIDASIDATAGET(owner, db + DATASTAMPCHECKTABLE);
        if (check[0] == -1) return -1;
    }
    const bool blank = sums == std::array<int, 4>{0, 0, 0, 0} && check == std::array<int, 4>{0, 0, 0, 0};
    if (!blank) {
        for (int k = 0; k < 4; ++k)
            if (DATASTAMPCHECKBYTE(sums[k]) != check[k]) return 0;
        return 1;
    }

    if (!NEEDEXCLUSIVE(owner)) return -1;
    int result = 1;
    {
        // Every file is opened before the first byte is written; the check table
        // comes last.
        std::vector<std::unique_ptr<DbfTable>> tables;
        std::vector<std::string> names = DATASTAMPCARRIERS();
        names.push_back(DATASTAMPCHECKTABLE);
        for (const auto& name : names) {
            try {
                if (!VOFILE(db + name)) throw DbfError(db + name, "missing", "tidak ada");
                tables.push_back(DbfTable::open(native_path(db + name), OpenOptions{OpenMode::Exclusive, false}));
            } catch (const std::exception&) {
                tables.clear();
                open_error(owner, db + name);
                result = -1;
                break;
            }
        }
        if (result == 1) {
            try {
                sums = {0, 0, 0, 0};
                for (size_t i = 0; i < tables.size(); ++i) {
                    std::array<uint8_t, 4> bytes{};
                    for (int k = 0; k < 4; ++k) {
                        if (i + 1 < tables.size()) {
                            bytes[k] = static_cast<uint8_t>(1 + rt::random_below(255));
                            sums[k] += bytes[k];
                        } else {
                            bytes[k] = static_cast<uint8_t>(DATASTAMPCHECKBYTE(sums[k]));
                        }
                    }
                    tables[i]->setStamp(bytes);
                    tables[i]->commit(true);
                    tables[i]->close();
                }
            } catch (const std::exception& e) {
                BOXERROR(owner, e.what());
                result = -1;
            }
        }
    }
    NEEDSHARED(owner);
    return result;
}
