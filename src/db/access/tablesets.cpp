/*
 * Opens and closes the data set's tables in groups and words short descriptions of a row for
 * messages. Opening a group closes it first, so a repeated call does not meet an alias already in
 * use. Both ways of opening hold a DataSetTableScope and go to VOQUIT on failure, so a caller that
 * gets control back has its tables open. The areas live in the global WorkAreas, where other code
 * finds them by alias.
 */
#include "db/access/tablesets.h"

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "platform/tables/cdx_file.h"
#include "platform/runtime/date_text.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/system.h"
#include "platform/runtime/text_case.h"

namespace {

std::string tables_folder() {
    std::string f = RET_DIR_DB();
    if (!f.empty() && f.back() != '\\') f += '\\';
    return f;
}

// The scope must last through VOOPEN: while it is active, VOOPEN2 asks the user about an index
// another workstation holds, instead of passing the refusal on to a window action. The result is
// never false, as failure goes to VOQUIT.
bool open_or_quit(const std::string& alias, bool shared) {
    DataSetTableScope required;
    if (!VOOPEN(alias + ".DU2", alias, {}, tables_folder(), shared)) VOQUIT();
    return true;
}

}  // namespace

const std::vector<std::string>& DBSHAREDALIASES() {
    static const std::vector<std::string> aliases = {
        "G_AKTTTP", "G_BANREK", "G_BUDGET", "G_GAJIAN", "G_GAJTHR", "G_JURNAL", "G_JURNEX", "G_JURREK",
        "G_JURREX", "G_KARYAW", "G_KARINF", "G_KURSMA", "G_MAUANG", "G_PCOCTR", "G_PERINV", "G_PERKIR",
        "G_PERSAL", "G_POTP04", "G_POTP21", "G_POTP23", "G_SUBLED", "G_TABLID"};
    return aliases;
}

bool DBSHAREDCLOSE(const OBJECT*) {
    for (const std::string& a : DBSHAREDALIASES()) VOCLOSEAREA(a);
    return true;
}

bool DBSHAREDOPEN(const OBJECT* owner, bool shared) {
    DBSHAREDCLOSE(owner);
    DataSetTableScope required;
    // One wait bound for the other workstations' index locks over the whole set.
    CdxLockWait wait;
    for (const std::string& a : DBSHAREDALIASES())
        if (!VOOPEN2(a + ".DU2", a, {}, RET_DIR_DB(), shared, false)) VOQUIT();
    return true;
}

bool DBSECURICLOSE() { return VOCLOSEAREA("G_SECURI"); }

bool DBSECURIOPEN(bool shared) {
    DBSECURICLOSE();
    open_or_quit("G_SECURI", shared);
    const int32_t user = USERACTIVEGET();
    WorkArea* a = WorkAreas::global().find("G_SECURI");
    // VOOPEN2 opens exclusively while the work areas are in exclusive mode, even when `shared` is
    // asked for, so the table itself is checked too.
    if (user > 0 && shared && a && a->table().shared()) {
        // A sequential locate from the first record: the login lock must not
        // depend on the index.
        bool found = false;
        // `found` is tested before the next goTo, so the area stays on the matching row: a match
        // at r = 3 leaves row 3 current for the lock and the write below.
        for (uint32_t r = 1; r <= a->lastRec() && !found; ++r) {
            a->goTo(r);
            if (!a->eof() && dbaccess::number_of(*a, "ID") == user) found = true;
        }
        if (found) {
            CHECKRLOCKEX(nullptr, 50, true);
            dbaccess::put_if(*a, "WORKSTAT", VOGETCOMPUTERNAME());
            // No unlock follows this commit; adding one would give up the login lock.
            VOCOMMITDB();
        }
    }
    return true;
}

// VOCLOSEAREA answers true for an alias that is not open, so this is true when neither table was
// open.
bool DBKONTROCLOSE() {
    bool ok = VOCLOSEAREA("G_KONTRO");
    if (ok) ok = VOCLOSEAREA("G_DIVISI");
    return ok;
}

bool DBKONTROOPEN(bool shared) {
    DBKONTROCLOSE();
    open_or_quit("G_KONTRO", shared);
    open_or_quit("G_DIVISI", shared);
    return true;
}

bool DBSAVKONCLOSE() { return VOCLOSEAREA("G_SAVKON"); }
bool DBSAVKONOPEN() {
    DBSAVKONCLOSE();
    return open_or_quit("G_SAVKON", false);
}

bool DBPPHTERCLOSE() { return VOCLOSEAREA("G_PPHTER"); }
bool DBPPHTEROPEN() {
    DBPPHTERCLOSE();
    return open_or_quit("G_PPHTER", false);
}

// Works in three passes, so that changes are committed before any lock is let go. Exceptions are
// caught per area in the first two, so one failing table does not keep the others from being
// committed and unlocked.
bool CLOSEALLDB() {
    WorkAreas& areas = WorkAreas::global();
    for (const std::string& alias : areas.aliases()) {
        if (WorkArea* a = areas.find(alias)) {
            try {
                a->commit();
            } catch (const std::exception&) {
            }
        }
    }
    for (const std::string& alias : areas.aliases()) {
        if (WorkArea* a = areas.find(alias)) {
            try {
                a->unlockAll();
            } catch (const std::exception&) {
            }
        }
    }
    try {
        areas.closeAll();
    } catch (const std::exception&) {
    }
    return true;
}

// Reads the row the area stands on and moves nothing. `kind` picks the wording and the fields and
// is not checked against the alias. An alias that is not open still gives a text: kind 3 in
// English is then "Journal Recurrence: ID# 0".
std::string VODBDESC(const std::string& alias, uint16_t kind) {
    WorkArea* a = WorkAreas::global().find(alias);
    const bool en = LANGUAGEGET() == 2;
    auto num = [&](const char* f) { return a ? dbaccess::id_text(dbaccess::number_of(*a, f)) : std::string("0"); };
    auto date = [&](const char* f) { return a ? rt::dtoc(dbaccess::date_of(*a, f)) : rt::dtoc(Date()); };
    auto text = [&](const char* f) { return a ? rt::rtrim(dbaccess::text_of(*a, f)) : std::string(); };
    switch (kind) {
        case 1:
            return (en ? "Exchange Rate: ID# " : "Kurs Mata Uang: ID# ") + num("MAUANG_ID") +
                   (en ? ", Date: " : ", Tanggal: ") + date("TANGGAL");
        case 2:
            return en ? "Chart Of Account: ID# " + num("ID") + ", Name: " + text("NAMA_ENG")
                      : "Perkiraan: ID# " + num("ID") + ", Nama: " + text("NAMA");
        case 3: return (en ? "Journal Recurrence: ID# " : "Jurnal Rekurensi: ID# ") + num("ID");
        case 4: return (en ? "Journal Recurrence: ID# " : "Jurnal Rekurensi: ID# ") + num("JURREK_ID");
        case 5: return "Budget";
        case 6:
            return (en ? "Journal: ID# " : "Jurnal: ID# ") + num("ID") + (en ? ", Date: " : ", Tanggal: ") +
                   date("TANGGAL");
        case 7: return (en ? "Journal: ID# " : "Jurnal: ID# ") + num("JURNAL_ID");
        case 8: return "User Profile: ID# " + num("ID") + ", User: " + text("USER");
        default: return "VODBDescription->Empty, Alias ID: " + std::to_string(kind);
    }
}
