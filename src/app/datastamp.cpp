#include "app/datastamp.h"

#include <cstdio>
#include <memory>

#include "platform/runtime/own_file.h"
#include "platform/runtime/random.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf.h"
#include "platform/zip/ziparchive.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/workstation.h"

namespace {

std::string tables_folder_of(const std::string& folder) {
    std::string f = VORETFULLPATH(folder);
    std::string up = rt::ascii_upper(f);
    for (char& c : up)
        if (c == '/') c = '\\';
    if (up.size() >= 7 && up.compare(up.size() - 7, 7, "\\DU2DB\\") == 0) return f;
    return f + "DU2DB" + (f.empty() || f.back() != '/' ? "\\" : "/");
}

void open_error(const OBJECT* owner, const std::string& file) {
    BOXERROR(owner, (kv::english() ? "Error opening file: " : "Gagal membuka file: ") + file + " !");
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
    return kv::english()
        ? "This Database is not consequence (Table-Relationship Failed!)\r\nMaybe you have done:\r\n- Copy file "
          "table separately (must be whole files table)\r\n- Edit file table by other application.\r\nOr maybe your "
          "database was ruined by OS Problem / Virus !"
        : "Database ini tidak konsekuensi (Relasi Antar File Table gagal!)\r\nMungkin karena anda telah:\r\n- "
          "Mengcopy file table secara terpisah (seharusnya seluruh file table)\r\n- Mengedit file table dengan "
          "aplikasi lain.\r\nAtau mungkin database anda rusak karena Masalah OS / Virus !";
}

namespace {

using Stamp = std::array<uint8_t, 4>;

std::vector<std::string> stamped_tables() {
    std::vector<std::string> names = DATASTAMPCARRIERS();
    names.push_back(DATASTAMPCHECKTABLE);
    return names;
}

// Writes the nine stamps: every file is opened exclusively before the first byte is
// written. 1; -2 after a message when a file did not open (nothing written); -1
// after a message when a write failed.
int write_stamps(const OBJECT* owner, const std::string& db, const std::vector<Stamp>& stamps) {
    std::vector<std::unique_ptr<DbfTable>> tables;
    for (const auto& name : stamped_tables()) {
        try {
            if (!VOFILE(db + name)) throw DbfError(db + name, "missing", "tidak ada");
            tables.push_back(DbfTable::open(native_path(db + name), OpenOptions{OpenMode::Exclusive, false}));
        } catch (const std::exception&) {
            tables.clear();
            open_error(owner, db + name);
            return -2;
        }
    }
    try {
        for (size_t i = 0; i < tables.size(); ++i) {
            tables[i]->setStamp(stamps[i]);
            tables[i]->commit(true);
            tables[i]->close();
        }
    } catch (const std::exception& e) {
        BOXERROR(owner, FAILURETEXT(e));
        return -1;
    }
    return 1;
}

std::string journal_path(const std::string& db) { return native_path(db + DATASTAMPJOURNAL); }

// The journal holds the nine stamps in table order; it is complete once it exists.
bool write_journal(const std::string& db, const std::vector<Stamp>& stamps) {
    const std::string path = journal_path(db);
    const std::string temp = path + ".tmp";
    ownfile::remove(temp);  // a work file a stopped stamping left
    FILE* f = ownfile::fopen(temp, "wxb");
    if (!f) return false;
    bool ok = true;
    for (const Stamp& s : stamps) ok = ok && std::fwrite(s.data(), 1, 4, f) == 4;
    ok = ok && std::fflush(f) == 0;
    std::fclose(f);
    ok = ok && kvzip::sync_file(temp) && ownfile::rename(temp, path);
    const int e = errno;
    if (!ok) ownfile::remove(temp);
    kvzip::sync_folder(native_path(db));
    errno = e;
    return ok;
}

bool read_journal(const std::string& db, std::vector<Stamp>& stamps) {
    FILE* f = ownfile::fopen(journal_path(db), "rb");
    if (!f) return false;
    stamps.assign(stamped_tables().size(), Stamp{});
    bool ok = true;
    for (Stamp& s : stamps) ok = ok && std::fread(s.data(), 1, 4, f) == 4;
    std::fclose(f);
    return ok;
}

void erase_journal(const std::string& db) {
    ownfile::remove(journal_path(db));
    kvzip::sync_folder(native_path(db));
}

}  // namespace

int VALIDASIDATA(const OBJECT* owner, const std::string& folder, bool force) {
    const std::string db = tables_folder_of(folder);
    // A journal or its work file that is no plain file is not the program's: the data
    // set is not opened until it is gone.
    for (const std::string& own : {journal_path(db), journal_path(db) + ".tmp"})
        if (!ownfile::plain_or_absent(own)) {
            BOXERROR(owner, OWNFILENOTPLAINTEXT(own));
            return -1;
        }
    // A stamping that stopped halfway is finished first from its journal.
    if (VOFILE(db + DATASTAMPJOURNAL)) {
        std::vector<Stamp> stamps;
        if (read_journal(db, stamps)) {
            if (!NEEDEXCLUSIVE(owner)) return -1;
            const int done = write_stamps(owner, db, stamps);
            if (done == 1) erase_journal(db);
            NEEDSHARED(owner);
            if (done != 1) return -1;
        } else {
            erase_journal(db);  // never complete: no stamp was written from it
        }
    }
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
    std::vector<Stamp> stamps;
    std::array<int, 4> total{0, 0, 0, 0};
    for (size_t i = 0; i < DATASTAMPCARRIERS().size(); ++i) {
        Stamp s{};
        for (int k = 0; k < 4; ++k) {
            s[k] = static_cast<uint8_t>(1 + rt::random_below(255));
            total[k] += s[k];
        }
        stamps.push_back(s);
    }
    Stamp c{};
    for (int k = 0; k < 4; ++k) c[k] = static_cast<uint8_t>(DATASTAMPCHECKBYTE(total[k]));
    stamps.push_back(c);
    int result = -1;
    if (!write_journal(db, stamps)) {
        const int e = errno;
        BOXERROR(owner, OWNFILEFAILTEXT(journal_path(db) + ".tmp", e,
                                        (kv::english() ? "Error opening file: " : "Gagal membuka file: ") + db +
                                            DATASTAMPJOURNAL + " !"));
    } else {
        result = write_stamps(owner, db, stamps);
        // Nothing was written when a table did not open; a failure while writing
        // leaves the journal, so the next opening finishes the stamping.
        if (result == 1 || result == -2) erase_journal(db);
        if (result == -2) result = -1;
    }
    NEEDSHARED(owner);
    return result;
}
