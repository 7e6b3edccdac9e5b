/*
 * Guards and performs edits of currency rows. MAUANGSAVECELL takes the write lock, then the row
 * lock, lets MAUANGKODEPROBLEM or MAUANGCHANGEPROBLEM judge the typed value, and commits; a change
 * of MU_PAJAK goes on to MAUANGUPDATEPAJAK while the write lock is still held. MAUANGUSAGE
 * searches the tables that refer to a currency and serves both the change test and MAUANGHAPUS.
 * The checks hand back message text, empty meaning accepted, and the writing methods show it.
 * Because a check can move the area the server stands on, the callers go back to the record with
 * GOTO afterwards.
 */
#include "ledger/currency/currency_rules.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/dbserver.h"
#include "db/access/orderlayer.h"
#include "db/access/tablesets.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "ledger/currency/currency_look.h"
#include "platform/runtime/text_case.h"
#include "platform/runtime/own_file.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

std::string mu_say(const char* id, const char* en) { return kv::english() ? en : id; }

// Codes are compared in this form, so " usd " and "USD" are the same code.
std::string mu_key(const std::string& typed) { return rt::upper(rt::alltrim(typed)); }

// The first live record of the look's table that names the currency: through its
// tag "MAUANG_ID" where it has one, else read row by row. 1 found (the area stands
// on it), 0 none, -1 unreadable.
int mu_find_use(CURLOOK& look, uint16_t id) {
    // A table that does not exist cannot hold a use, so it gives 0; an existing one that will not
    // open gives -1, which MAUANGUSAGE reports as a use.
    if (look.missing()) return 0;
    WorkArea* a = look.area();
    if (!a) return -1;
    if (dbaccess::order_exists(*a, "MAUANG_ID")) {
        kvset::set_order(*a, "MAUANG_ID");
        if (!kvset::seek(*a, static_cast<double>(id), false)) return 0;
        // Equal IDs stand together in the tag, so the walk passes over deleted rows of this
        // currency and ends at the first row with another ID.
        for (; !a->eof(); a->skip(1)) {
            if (kvset::num(*a, "MAUANG_ID") != static_cast<double>(id)) return 0;
            if (kvset::date(*a, "TGL_HAPUS").empty() && !a->deleted()) return 1;
        }
        return 0;
    }
    dbaccess::order_set(*a, 0);
    for (a->goTop(); !a->eof(); a->skip(1)) {
        if (a->deleted() || !kvset::date(*a, "TGL_HAPUS").empty()) continue;
        if (kvset::num(*a, "MAUANG_ID") == static_cast<double>(id)) return 1;
    }
    return 0;
}

std::string mu_unreadable(const std::string& table) {
    return mu_say("Tabel tidak bisa dibaca: ", "The table could not be read: ") + table;
}

bool mu_is_text(const FieldValue& v) { return std::holds_alternative<std::string>(v); }
std::string mu_text(const FieldValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}
// Accepts a number or text holding one: "2" gives 2.0. Text that does not parse, or a value of
// another type, gives 0.
double mu_num(const FieldValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto p = rt::Decimal::parse(*s)) return p->to_double();
    }
    return 0.0;
}
// A value that is not a bool counts as true when mu_num finds a number other than 0 in it, so "1"
// is true.
bool mu_bool(const FieldValue& v) {
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    return mu_num(v) != 0.0;
}

// Releases one record of the server when it ends.
struct MuRowRelease {
    DBSERVER& s;
    uint32_t r;
    ~MuRowRelease() { s.UNLOCK(r); }
};

}  // namespace

// ---------------------------------------------------------------- the write lock

CURWRITELOCK::CURWRITELOCK(const std::string& alias, const std::string& fileName) {
    // With the alias not open the path stays empty, and TAKE then fails at once without waiting.
    if (WorkArea* a = kvset::area(alias))
        path_ = (std::filesystem::path(a->table().path()).parent_path() / fileName).string();
}

bool CURWRITELOCK::TAKE(int tries) {
    if (path_.empty()) return false;
    // The lock file is created when absent and its descriptor closed again; holding the lock is
    // left to acquire below, so the mere existence of the file does not mean that somebody is
    // saving.
    if (!std::filesystem::exists(path_)) {
        const int fd = ownfile::open(path_, O_CREAT | O_WRONLY);
        if (fd >= 0) ::close(fd);
    }
    if (!ownfile::plain_or_absent(path_)) return false;  // never held through a link: no use waiting
    for (int i = 1; i <= tries; ++i) {
        if (lock_.acquire(path_, ShareLock::Mode::Exclusive)) return true;
        // The pause grows 5, 10, 15 up to 45 after the ninth try and stays at 50 from the tenth.
        // With the default 200 tries the pauses add up to 225 + 191 * 50 = 9775, the last one
        // following the final failed try.
        dbaccess::retry_pause(static_cast<uint32_t>(i < 10 ? i * 5 : 50));
    }
    return false;
}

// ---------------------------------------------------------------- checks

std::string MAUANGKODEPROBLEM(const std::string& alias, const std::string& typed, uint32_t ownRecno) {
    const std::string key = mu_key(typed);
    if (key.empty()) return mu_say("Kode Mata Uang mesti diisi !", "Currency Code must be filled !");
    WorkArea* a = kvset::area(alias);
    if (!a) return {};
    // Declared before the order changes, so that each return below restores the area's order and
    // record.
    CURSPOT spot(alias);
    if (!dbaccess::order_exists(*a, "KODE")) return {};
    kvset::set_order(*a, "KODE");
    std::string padded = key;
    const int width = kvset::field_len(*a, "KODE");
    // The key is filled with blanks to the field's width before the seek: in a field five wide
    // "USD" is sought as "USD" and two blanks. A longer code is not cut.
    if (width > 0 && static_cast<int>(padded.size()) < width) padded.append(size_t(width) - padded.size(), ' ');
    if (!kvset::seek(*a, padded, false)) return {};
    for (; !a->eof(); a->skip(1)) {
        // Rows with the same code follow one another in the tag. The row being edited is passed
        // over, so retyping its own code is no duplicate, while the same code in a second row is
        // refused.
        if (mu_key(kvset::str(*a, "KODE")) != key) break;
        if (a->recno() != ownRecno)
            return mu_say("Kode Mata Uang ini sudah ada !", "This Currency Code already exist !");
    }
    return {};
}

std::vector<std::string> MAUANGUSAGE(uint16_t id, bool withRates) {
    std::vector<std::string> lines;
    // ID 0 is treated as naming no currency and has no uses.
    if (id == 0) return lines;
    struct Table {
        const char* alias;
        int kind;  // the record description's kind; 0: a fixed asset
    } tables[] = {{"G_PERKIR", 2}, {"G_JURREX", 4}, {"G_JURNEX", 7}, {"G_AKTTTP", 0}};
    for (const Table& t : tables) {
        CURLOOK look(t.alias, std::string(t.alias) + ".DU2");
        // A find leaves the look's area standing on the record, and the line below describes that
        // record. It must therefore be built before the look ends and restores or closes the area.
        const int found = mu_find_use(look, id);
        if (found < 0) {
            lines.push_back(mu_unreadable(t.alias));
        } else if (found > 0) {
            if (t.kind > 0)
                lines.push_back(VODBDESC(look.alias(), static_cast<uint16_t>(t.kind)));
            else
                lines.push_back(mu_say("Aktiva Tetap: ", "Fixed Asset: ") + kvset::trimmed(*look.area(), "KODE"));
        }
    }
    if (withRates) {
        CURLOOK look("G_KURSMA", "G_KURSMA.DU2");
        WorkArea* a = look.area();
        if (!look.missing() && !a) {
            lines.push_back(mu_unreadable("G_KURSMA"));
        } else if (a && dbaccess::order_exists(*a, "MAUANG_ID")) {
            kvset::set_order(*a, "MAUANG_ID");
            if (kvset::seek(*a, static_cast<double>(id), false)) {
                // Monthly records whose rate is still 0 are passed over, so a currency with twelve
                // unrated months is not in use because of them. The first rate found ends the
                // walk, as one line is enough.
                for (; !a->eof() && kvset::num(*a, "MAUANG_ID") == static_cast<double>(id); a->skip(1)) {
                    if (!kvset::dec(*a, "KURS").is_zero()) {
                        lines.push_back(mu_say("Kurs Mata Uang: Bulan ", "Exchange Rate: Month ") +
                                        dbaccess::id_text(kvset::num(*a, "BULAN")));
                        break;
                    }
                }
            }
        }
    }
    return lines;
}

std::string MAUANGUSEDTEXT(const std::string& code, const std::vector<std::string>& lines) {
    std::string list;
    // The line break comes before each entry, which puts the first one below the heading too.
    for (const std::string& l : lines) list += "\r\n" + l;
    return mu_say("Mata Uang: ", "Currency: ") + rt::alltrim(code) +
           mu_say(" ini masih digunakan oleh Database: ", " still being used by Database: ") + list + "!";
}

std::string MAUANGCHANGEPROBLEM(uint16_t id, const std::string& code, const std::string& field) {
    if (field != "MU_KALI" && field != "DECIMAL") return {};
    std::string first;
    if (id == 1) {
        // For the base currency this test covers DECIMAL alone; a change of its MU_KALI is turned
        // down by MAUANGSAVECELL itself.
        if (field != "DECIMAL") return {};
        CURLOOK look("G_JURNAL", "G_JURNAL.DU2");
        if (look.missing()) return {};
        WorkArea* a = look.area();
        if (!a) {
            first = mu_unreadable("G_JURNAL");
        } else {
            // The journal's currency does not matter here: the first live record, whatever it
            // refers to, blocks a change of the base currency's decimals.
            dbaccess::order_set(*a, 0);
            for (a->goTop(); !a->eof(); a->skip(1)) {
                if (a->deleted() || !kvset::date(*a, "TGL_HAPUS").empty()) continue;
                first = VODBDESC(look.alias(), 6);
                break;
            }
        }
    } else {
        // Rates are included, since a stored rate depends on the direction and decimals too. The
        // message names the first use and leaves out the others.
        const std::vector<std::string> uses = MAUANGUSAGE(id, true);
        if (!uses.empty()) first = uses.front();
    }
    if (first.empty()) return {};
    const bool decimals = field == "DECIMAL";
    return mu_say(decimals ? "Jumlah desimal Mata Uang: " : "Arah kurs Mata Uang: ",
                  decimals ? "The decimals of Currency: " : "The rate direction of Currency: ") +
           rt::alltrim(code) +
           mu_say(" tidak bisa diubah, masih digunakan oleh Database: ",
                  " cannot be changed, still being used by Database: ") +
           "\r\n" + first + " !";
}

// ---------------------------------------------------------------- writes

bool MAUANGUPDATEPAJAK(const OBJECT* owner, DBSERVER& server, uint32_t recno) {
    WorkArea& a = server.AREA();
    if (!server.GOTO(recno) || server.EOF_()) return false;
    const bool flagged = kvset::logical(a, "MU_PAJAK");
    // The scan below runs with order 0, so the server's order is remembered here and set again at
    // the end.
    const std::string order = server.ORDERNAME();
    bool all = true;
    // Locks, writes, commits and releases one record at a time. A record that fails turns the
    // result false but does not stop the ones after it; a record that can no longer be reached is
    // passed over and leaves the result as it is.
    auto change = [&](uint32_t r, bool value) {
        if (!server.GOTO(r) || server.EOF_()) return;
        if (!server.CHECKRLOCK(owner, true)) {
            all = false;  // the holder is named; this record keeps its flag
            return;
        }
        MuRowRelease release{server, r};
        if (!(server.FIELDPUT("MU_PAJAK", FieldValue(value)) && server.UPDATESECINFO(false) && server.COMMIT()))
            all = false;
    };
    // Record numbers are collected first and changed afterwards, because change() moves the server
    // and would lose the place of the walk.
    std::vector<uint32_t> others;
    dbaccess::order_set(a, 0);
    uint32_t base = 0;
    for (a.goTop(); !a.eof(); a.skip(1)) {
        if (a.deleted() || !kvset::date(a, "TGL_HAPUS").empty() || kvset::num(a, "ID") == 0) continue;
        // The base currency is the first live row with ID 1; base stays 0 when there is none.
        if (kvset::num(a, "ID") == 1.0 && base == 0) base = a.recno();
        if (flagged && a.recno() != recno && kvset::logical(a, "MU_PAJAK")) others.push_back(a.recno());
    }
    if (flagged) {
        // Example: with rows 3 and 7 flagged and row 7 just saved as true, others holds 3 and row
        // 3 is cleared. When row 7 is saved as false, the base row is flagged instead, unless row
        // 7 is the base row itself.
        for (uint32_t r : others) change(r, false);
    } else if (base != 0 && base != recno) {
        server.GOTO(base);
        if (!kvset::logical(a, "MU_PAJAK")) change(base, true);
    }
    if (!order.empty()) server.SETORDER(order);
    server.GOTO(recno);
    return all;
}

MAUANGSAVE MAUANGSAVECELL(const OBJECT* owner, DBSERVER& server, uint32_t recno, const std::string& field,
                          const FieldValue& typed) {
    if (field != "KODE" && field != "DECIMAL" && field != "MU_KALI" && field != "MU_PAJAK") return MAUANGSAVE::REFUSED;
    const std::string alias = server.ALIAS();
    // Declared before the row's release, so on every return the row is unlocked before this object
    // is destroyed.
    CURWRITELOCK writeLock(alias, "MAUANG.LCK");
    if (!writeLock.TAKE()) {
        BOXERROR(owner, OWNFILEREFUSAL(writeLock.path(),
                                       mu_say("Workstation lain sedang menyimpan Mata Uang, silakan coba lagi !",
                                              "Another workstation is saving a Currency, please try again !")));
        return MAUANGSAVE::LOCKED;
    }
    if (!server.GOTO(recno) || server.EOF_()) return MAUANGSAVE::FAILED;
    // The row first: nothing is written into a row another workstation holds.
    if (!server.CHECKRLOCK(owner, true)) return MAUANGSAVE::LOCKED;
    // Optional so that the row can be let go early, before the tax flag pass, while the returns in
    // between still release it.
    std::optional<MuRowRelease> release{std::in_place, server, recno};

    WorkArea& a = server.AREA();
    const auto id = static_cast<uint16_t>(kvset::num(a, "ID"));
    const std::string code = kvset::trimmed(a, "KODE");
    FieldValue value;
    if (field == "KODE") {
        const std::string problem = MAUANGKODEPROBLEM(alias, mu_is_text(typed) ? mu_text(typed) : std::string(), recno);
        // The code test searched the same table, so the server is put on the row again before
        // anything more is read or written.
        server.GOTO(recno);
        if (!problem.empty()) {
            BOXERROR(owner, problem);
            return MAUANGSAVE::REFUSED;
        }
        const std::string key = mu_key(mu_text(typed));
        // Both sides are trimmed and upper case, so typing "usd" over "USD" writes nothing and
        // sets no change stamp.
        if (key == mu_key(code)) return MAUANGSAVE::UNCHANGED;
        value = FieldValue(key);
    } else if (field == "DECIMAL") {
        const double d = mu_num(typed);
        // The range is tested before the cast, so a huge number never reaches the conversion to
        // int. 2.5 becomes 2 there, differs from itself and is refused.
        if (d < 0 || d > 4 || d != static_cast<double>(static_cast<int>(d))) {
            BOXERROR(owner, mu_say("Jumlah desimal mesti antara 0 dan 4 !", "Decimals must be between 0 and 4 !"));
            return MAUANGSAVE::REFUSED;
        }
        if (d == kvset::num(a, "DECIMAL")) return MAUANGSAVE::UNCHANGED;
        value = FieldValue(d);
    } else {
        const bool b = mu_bool(typed);
        // Tested before the base currency rule, so confirming the value already stored is
        // UNCHANGED for the base currency as well.
        if (b == kvset::logical(a, field)) return MAUANGSAVE::UNCHANGED;
        if (field == "MU_KALI" && id == 1) return MAUANGSAVE::REFUSED;  // without meaning for the base
        value = FieldValue(b);
    }
    if (field == "MU_KALI" || field == "DECIMAL") {
        const std::string problem = MAUANGCHANGEPROBLEM(id, code, field);
        server.GOTO(recno);
        if (!problem.empty()) {
            BOXERROR(owner, problem);
            return MAUANGSAVE::REFUSED;
        }
    }
    // Kept so that a failed write or commit can be followed by putting the old value back.
    const FieldValue before = server.FIELDGET(field);
    const bool ok = server.FIELDPUT(field, value) && server.UPDATESECINFO(false) && server.COMMIT();
    if (!ok) {
        server.GOTO(recno);
        server.FIELDPUT(field, before);
        server.COMMIT();
        BOXERROR(owner, mu_say("Mata Uang gagal disimpan !", "The Currency could not be saved !") +
                            (server.LASTERROR().empty() ? std::string() : "\r\n" + server.LASTERROR()));
        return MAUANGSAVE::FAILED;
    }
    // The row goes free before other rows are locked, but the write lock stays, as the flag pass
    // expects.
    release.reset();
    if (field == "MU_PAJAK") MAUANGUPDATEPAJAK(owner, server, recno);
    server.GOTO(recno);
    return MAUANGSAVE::SAVED;
}

bool MAUANGAPPEND(const OBJECT* owner, DBSERVER& server, const std::function<bool()>& append) {
    bool appended = false;
    if (append) {
        appended = append();
    } else {
        // VOAPPEND is given no alias, so the server's area is selected for it, within this block.
        ALIASSELECT sel(server.ALIAS());
        appended = VOAPPEND(owner, false, true);
    }
    if (!appended) return false;
    const uint32_t recno = server.RECNO();
    // The chain stops at the first step that fails, and the row is then marked deleted. The code
    // "---" is a placeholder written without the code test; a real code comes later through
    // MAUANGSAVECELL.
    const bool ok = server.TABLEID(owner, true, MAUANG_TABLEID) > 0 &&
                    server.FIELDPUT("KODE", FieldValue(std::string("---"))) &&
                    server.FIELDPUT("MU_KALI", FieldValue(true)) && server.UPDATESECINFO(true) && server.COMMIT();
    if (!ok) {
        // The empty row goes again rather than stay without an ID.
        server.GOTO(recno);
        server.DELETEMARK();
        server.COMMIT();
    }
    server.UNLOCK(recno);
    return ok;
}

bool MAUANGHAPUS(const OBJECT* owner, DBSERVER& server, uint32_t recno) {
    if (!server.GOTO(recno) || server.EOF_()) return false;
    WorkArea& a = server.AREA();
    const auto id = static_cast<uint16_t>(kvset::num(a, "ID"));
    const std::string code = kvset::trimmed(a, "KODE");
    if (id == 1) {
        BOXERROR(owner, mu_say("Mata Uang Dasar tidak boleh dihapus !", "Based Currency cannot be deleted !"));
        return false;
    }
    // Called without the rates: they are deleted along with the currency and so must not stand in
    // the way.
    const std::vector<std::string> uses = MAUANGUSAGE(id);
    server.GOTO(recno);
    if (!uses.empty()) {
        BOXERROR(owner, MAUANGUSEDTEXT(code, uses));
        return false;
    }
    if (!server.CHECKRLOCK(owner, true)) return false;
    if (!kvset::area("G_KURSMA")) {
        // Unlocked before the message, so the row is not held while the box is open.
        server.UNLOCK(recno);
        BOXERROR(owner, mu_unreadable("G_KURSMA"));
        return false;
    }
    // Locks the currency's rate records first: one held record and nothing is deleted.
    const bool ok = server.DBCHILDHAPUS(owner, "ID", "MAUANG_ID", {DBCHILD("G_KURSMA")});
    server.UNLOCK(recno);
    return ok;
}
