/*
 * Checks journals read from an exchange archive against the open data set and saves them there.
 * IMPORTMASTERS::LOAD builds lookup maps from the master tables, the checks use them to turn the
 * codes of each line into local IDs, IMPORTSORT splits the journals into new, replacing and
 * refused ones, and IMPORTWRITE saves one at a time. The checks have to run first, because
 * IMPORTWRITE takes the IDs as they left them in the lines. Tables may change between sorting and
 * writing, so IMPORTWRITE looks up the number and tests the target once more.
 */
#include "ledger/journal/journal_import.h"

#include <algorithm>
#include <cmath>

#include "shell/menurights.h"
#include "db/access/append_lock.h"
#include "db/access/masterchild.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/journal_area.h"
#include "ledger/journal/journal_list.h"
#include "ledger/journal/journal_records.h"
#include "ledger/journal/journal_save.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/strings.h"

namespace {

std::string ji_pick(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

// The fallback covers both an area that is not open and a table without the field.
int ji_width(WorkArea* a, const char* field, int fallback) {
    if (!a) return fallback;
    const int pos = a->fieldPos(field);
    return pos > 0 ? a->field(pos).length : fallback;
}

// An empty list allows every account, so a user without restrictions needs no entries.
bool ji_allowed(const std::vector<long long>& allowed, long long account) {
    return allowed.empty() || std::find(allowed.begin(), allowed.end(), account) != allowed.end();
}

}  // namespace

// ---------------------------------------------------------------- journals and masters

rt::Decimal IMPORTJOURNAL::debet3() const {
    // Adds up NILAI_3, the amount handed to the save as the base amount, and not NILAI, since
    // lines in different currencies cannot be summed in their own amounts.
    rt::Decimal t;
    for (const IMPORTLINE& l : lines)
        if (l.debet) t += l.nilai3;
    return t;
}

rt::Decimal IMPORTJOURNAL::kredit3() const {
    rt::Decimal t;
    for (const IMPORTLINE& l : lines)
        if (!l.debet) t += l.nilai3;
    return t;
}

// Used for filling the maps and for looking up in them, so " ab1 " from an archive meets "AB1" in
// the table. Changing it on one side alone would make known codes look missing.
std::string IMPORTCODEKEY(const std::string& code) { return rt::upper(rt::alltrim(code)); }

// A table that is not open leaves its map empty, and the checks then refuse the codes that would
// be looked up there. Two live rows with one key leave the later record in the map.
IMPORTMASTERS IMPORTMASTERS::LOAD() {
    IMPORTMASTERS m;
    if (WorkArea* p = kvset::area("G_PERKIR")) {
        JOURNALAREAKEEP keep(*p);
        for (uint32_t r = 1; r <= p->lastRec(); ++r) {
            p->goTo(r);
            if (!JOURNALROWLIVE(*p)) continue;
            ACCOUNT a;
            a.id = std::llround(kvset::num(*p, "ID"));
            a.header = kvset::logical(*p, "HEADER");
            a.subledger = kvset::logical(*p, "SUBLED");
            a.currency = static_cast<int>(std::llround(kvset::num(*p, "MAUANG_ID")));
            // The MULTI_CUR flag counts just for an account whose own currency is 1; on any other
            // account it has no effect.
            a.multiCurrency = a.currency == 1 && kvset::logical(*p, "MULTI_CUR");
            const std::string shown = PERKIR_KODE(kvset::trimmed(*p, "KODE"));
            // Accounts whose shown code holds a '#' stay out of the map, so a line naming one is
            // refused as an unknown account.
            if (a.id > 0 && shown.find('#') == std::string::npos) m.accounts[IMPORTCODEKEY(shown)] = a;
        }
    }
    if (WorkArea* s = kvset::area("G_SUBLED")) {
        JOURNALAREAKEEP keep(*s);
        for (uint32_t r = 1; r <= s->lastRec(); ++r) {
            s->goTo(r);
            if (!JOURNALROWLIVE(*s)) continue;
            const long long id = std::llround(kvset::num(*s, "ID"));
            const long long account = std::llround(kvset::num(*s, "PERKIR_ID"));
            // The key pairs the account with the code, because the same code may stand under two
            // accounts: 10 with "A1" and 20 with "A1" are two entries.
            if (id > 0) m.subledgers[{account, IMPORTCODEKEY(kvset::str(*s, "KODE"))}] = id;
        }
    }
    if (WorkArea* c = kvset::area("G_PCOCTR")) {
        JOURNALAREAKEEP keep(*c);
        for (uint32_t r = 1; r <= c->lastRec(); ++r) {
            c->goTo(r);
            if (!JOURNALROWLIVE(*c)) continue;
            const long long id = std::llround(kvset::num(*c, "ID"));
            if (id > 0) m.centres[IMPORTCODEKEY(kvset::str(*c, "KODE"))] = id;
        }
    }
    if (WorkArea* u = kvset::area("G_MAUANG")) {
        JOURNALAREAKEEP keep(*u);
        for (uint32_t r = 1; r <= u->lastRec(); ++r) {
            u->goTo(r);
            if (!JOURNALROWLIVE(*u)) continue;
            const long long id = std::llround(kvset::num(*u, "ID"));
            if (id > 0) m.currencies[IMPORTCODEKEY(kvset::str(*u, "KODE"))] = static_cast<int>(id);
        }
    }
    if (const DBKONTRO* k = dbkontro_current())
        for (const LISTROW& row : k->ALISTDIVISI) m.divisions.insert(row.second);
    // Division 0 is accepted even when the control record lists none. The archive reader gives 0
    // when the file has no division column.
    m.divisions.insert(0);
    WorkArea* h = kvset::area("G_JURNAL");
    WorkArea* l = kvset::area("G_JURNEX");
    // The widths limit what the checks let through, so text that would not fit the field is
    // refused instead of cut off. When the table is not open, the preset value stays.
    m.noWidth = ji_width(h, "NO", m.noWidth);
    m.noteWidth = ji_width(h, "CATATAN", m.noteWidth);
    m.lineNoteWidth = ji_width(l, "CATATAN", m.lineNoteWidth);
    return m;
}

std::string IMPORTREASONTEXT(IMPORTREASON r) {
    switch (r) {
    case IMPORTREASON::NONE: return {};
    case IMPORTREASON::CURRENCY: return ji_pick("Mata uang belum ada", "Currency does not exist");
    case IMPORTREASON::ACCOUNT: return ji_pick("Perkiraan belum ada", "Account does not exist");
    case IMPORTREASON::HEADERACCOUNT: return ji_pick("Perkiraan header", "Header account");
    case IMPORTREASON::ACCOUNTREFUSED:
        return ji_pick("Anda tidak berhak memakai perkiraan ini", "You are not allowed to use the account");
    case IMPORTREASON::ACCOUNTCURRENCY:
        return ji_pick("Mata uang tidak sama dengan mata uang perkiraan", "Currency differs from the account's currency");
    case IMPORTREASON::NEGATIVE: return ji_pick("Nilai negatif", "Negative amount");
    case IMPORTREASON::ZEROLINE: return ji_pick("Baris tanpa nilai", "Line without amount");
    case IMPORTREASON::SUBLEDGERMISSING: return ji_pick("Sub ledger belum diisi", "Sub ledger missing");
    case IMPORTREASON::SUBLEDGER: return ji_pick("Sub ledger belum ada", "Sub ledger does not exist");
    case IMPORTREASON::CENTRE: return ji_pick("Profit/cost center belum ada", "Profit/cost centre does not exist");
    case IMPORTREASON::DIVISION: return ji_pick("Divisi belum ada", "Division does not exist");
    case IMPORTREASON::NUMBER: return ji_pick("No jurnal kosong atau terlalu panjang", "Journal number empty or too long");
    case IMPORTREASON::NOTE: return ji_pick("Catatan kosong atau terlalu panjang", "Note empty or too long");
    case IMPORTREASON::LINENOTE: return ji_pick("Catatan baris terlalu panjang", "Line note too long");
    case IMPORTREASON::DATE: return ji_pick("Tanggal di luar bulan aktif", "Date outside the active month");
    case IMPORTREASON::FEWLINES: return ji_pick("Kurang dari dua baris", "Fewer than two lines");
    case IMPORTREASON::UNBALANCED: return ji_pick("Tidak balance", "Not balanced");
    case IMPORTREASON::NOVALUE: return ji_pick("Tanpa nilai", "No value");
    case IMPORTREASON::OTHERMONTH:
        return ji_pick("Jurnal yang akan ditimpa bukan bulan aktif", "The journal to replace is not in the active month");
    case IMPORTREASON::NOTVISIBLE:
        return ji_pick("Jurnal yang akan ditimpa bukan hak anda", "You may not change the journal to replace");
    case IMPORTREASON::SYSTEM: return ji_pick("Jurnal sistem tidak bisa ditimpa", "A system journal cannot be replaced");
    }
    // Reached by a value outside the listed reasons. The switch has no default, so a compiler can
    // warn when a new reason is left out.
    return {};
}

// Gathers period, numbering and rights at one moment, so all journals of an import are judged
// alike. The table aliases are not set here and keep the values the type gives them.
IMPORTCONTEXT IMPORTCONTEXT::CURRENT() {
    IMPORTCONTEXT c;
    c.monthFirst = AKTIFBOM();
    c.monthLast = AKTIFEOM();
    if (const DBKONTRO* k = dbkontro_current()) c.scope = k->WNOSECARA;
    c.seeAll = JOURNALRIGHT(28);
    c.user = USERACTIVEGET();
    c.allowedAccounts = ALLOWEDACCOUNTSGET();
    return c;
}

// ---------------------------------------------------------------- checks

IMPORTREASON IMPORTLINECHECK(IMPORTLINE& l, const IMPORTMASTERS& m, const IMPORTCONTEXT& ctx) {
    // Cleared first because the line is changed in place: a line checked a second time must not
    // keep an ID from the earlier pass. After a failure, the IDs found up to that point remain.
    l.perkirId = l.subledId = l.pcoctrId = 0;
    l.mauangId = 0;
    const auto cur = m.currencies.find(IMPORTCODEKEY(l.mauangKd));
    if (cur == m.currencies.end()) return IMPORTREASON::CURRENCY;
    l.mauangId = cur->second;
    const auto acc = m.accounts.find(IMPORTCODEKEY(l.perkirKd));
    if (acc == m.accounts.end()) return IMPORTREASON::ACCOUNT;
    const IMPORTMASTERS::ACCOUNT& a = acc->second;
    l.perkirId = a.id;
    if (a.header) return IMPORTREASON::HEADERACCOUNT;
    if (!ji_allowed(ctx.allowedAccounts, a.id)) return IMPORTREASON::ACCOUNTREFUSED;
    // A line in currency 2 on an account in currency 1 is refused, unless the account is
    // multi-currency; then any known currency will do.
    if (!a.multiCurrency && a.currency != l.mauangId) return IMPORTREASON::ACCOUNTCURRENCY;
    const std::string sub = IMPORTCODEKEY(l.subledKd);
    // Works both ways: an account with sub ledgers needs a code, and an account without them must
    // not have one, even if the code exists. The lookup uses the account's ID, so a code of
    // another account is not found.
    if (!sub.empty()) {
        const auto s = m.subledgers.find({a.id, sub});
        if (s == m.subledgers.end() || !a.subledger) return IMPORTREASON::SUBLEDGER;
        l.subledId = s->second;
    } else if (a.subledger) {
        return IMPORTREASON::SUBLEDGERMISSING;
    }
    // A centre is optional; an empty code leaves the ID at 0.
    const std::string centre = IMPORTCODEKEY(l.pcoctrKd);
    if (!centre.empty()) {
        const auto c = m.centres.find(centre);
        if (c == m.centres.end()) return IMPORTREASON::CENTRE;
        l.pcoctrId = c->second;
    }
    if (l.nilai < rt::Decimal() || l.nilai3 < rt::Decimal()) return IMPORTREASON::NEGATIVE;
    // Tests the base amount alone. A line whose own amount is 0 passes here, because just
    // IMPORTJOURNALCHECK knows whether the journal is an exchange-difference journal.
    if (l.nilai3.is_zero()) return IMPORTREASON::ZEROLINE;
    // Trailing blanks do not count towards the width.
    if (static_cast<int>(rt::rtrim(l.catatan).size()) > m.lineNoteWidth) return IMPORTREASON::LINENOTE;
    return IMPORTREASON::NONE;
}

IMPORTREASON IMPORTJOURNALCHECK(IMPORTJOURNAL& j, const IMPORTMASTERS& m, const IMPORTCONTEXT& ctx) {
    IMPORTREASON first = IMPORTREASON::NONE;
    // Goes on after a bad line, so the IDs of the other lines are filled in as well, but the
    // reason kept is that of the first bad line.
    for (IMPORTLINE& l : j.lines) {
        const IMPORTREASON r = IMPORTLINECHECK(l, m, ctx);
        // A line amount of 0 is only for an exchange-difference journal.
        const IMPORTREASON r2 = r == IMPORTREASON::NONE && !j.manSlsKurs && l.nilai.is_zero() ? IMPORTREASON::ZEROLINE : r;
        if (first == IMPORTREASON::NONE) first = r2;
    }
    if (first != IMPORTREASON::NONE) return first;
    if (!m.divisions.count(std::llround(j.divisi))) return IMPORTREASON::DIVISION;
    const std::string no = rt::alltrim(j.no);
    if (no.empty() || !JOURNALNOFITS(j.no, m.noWidth)) return IMPORTREASON::NUMBER;
    const std::string note = rt::alltrim(j.catatan);
    if (note.empty() || static_cast<int>(note.size()) > m.noteWidth) return IMPORTREASON::NOTE;
    // Both ends of the month are included.
    if (j.tanggal.empty() || j.tanggal < ctx.monthFirst || j.tanggal > ctx.monthLast) return IMPORTREASON::DATE;
    if (j.lines.size() < 2) return IMPORTREASON::FEWLINES;
    // The line checks have already refused negative and zero base amounts, so a total of 0 means
    // that one side has no lines. Two credit lines of 50 give a debit of 0 and are reported as
    // having no value, not as unbalanced.
    const rt::Decimal d = j.debet3(), k = j.kredit3();
    if (d <= rt::Decimal() || k <= rt::Decimal()) return IMPORTREASON::NOVALUE;
    // Compares exact decimals without a tolerance: 100.00 against 99.99 is unbalanced.
    if (d != k) return IMPORTREASON::UNBALANCED;
    return IMPORTREASON::NONE;
}

// ---------------------------------------------------------------- sorting

uint32_t IMPORTFINDNUMBER(const std::string& headerAlias, const std::string& no, const Date& date, int scope) {
    // Gives the record number of the live journal that holds this number, or 0 when there is none
    // or the table is not open.
    WorkArea* h = kvset::area(headerAlias);
    if (!h) return 0;
    // A number longer than the field is no stored journal's number (the checks refuse it).
    if (!JOURNALNOFITS(no, ji_width(h, "NO", 10))) return 0;
    JOURNALAREAKEEP keep(*h);
    kvset::set_order(*h, "NO");
    // The key is made of number, date and numbering scope together, so the caller has to pass the
    // date of the journal itself and the scope of the open data set.
    const std::string key = JOURNALNOKEY(rt::rtrim(no), date, scope, ji_width(h, "NO", 10));
    if (!kvset::seek(*h, key)) return 0;
    // The tag holds live rows only; the row is read again to be sure.
    return JOURNALROWLIVE(*h) ? h->recno() : 0;
}

IMPORTREASON IMPORTTARGETCHECK(uint32_t recno, const IMPORTCONTEXT& ctx) {
    const JOURNALHEADERROW row = JOURNALREADHEADER(ctx.headerAlias, recno);
    // A record that is gone or deleted shares its reason with a journal of another month. Callers
    // test for NONE, so it is refused either way.
    if (row.recno == 0 || row.deleted) return IMPORTREASON::OTHERMONTH;
    if (row.sistem) return IMPORTREASON::SYSTEM;
    if (row.tanggal < ctx.monthFirst || row.tanggal > ctx.monthLast) return IMPORTREASON::OTHERMONTH;
    if (!ctx.seeAll) {
        WorkArea* h = kvset::area(ctx.headerAlias);
        if (!h) return IMPORTREASON::NOTVISIBLE;
        JOURNALAREAKEEP keep(*h);
        h->goTo(recno);
        const double in = kvset::num(*h, "INPUT_OLEH"), by = kvset::num(*h, "UBAH_OLEH");
        // With user 7, a journal entered by 7 and changed by nobody (0) or by 7 may be replaced;
        // one last changed by 9 may not.
        if (std::llround(in) != ctx.user || (by != 0 && std::llround(by) != ctx.user)) return IMPORTREASON::NOTVISIBLE;
    }
    // One line on a forbidden account protects the whole journal, since replacing it takes out all
    // its old lines.
    if (!ctx.allowedAccounts.empty())
        for (const JOURNALLINEROW& l : JOURNALLIVELINES(ctx.linesAlias, row.id))
            if (!ji_allowed(ctx.allowedAccounts, std::llround(l.perkirId))) return IMPORTREASON::NOTVISIBLE;
    return IMPORTREASON::NONE;
}

// Each journal ends in exactly one place: the count of other months, or the refused, replacing or
// new list. The journals are changed in place, as the checks write IDs into their lines, and it is
// these same journals that IMPORTWRITE needs.
IMPORTSORTED IMPORTSORT(std::vector<IMPORTJOURNAL>& journals, const IMPORTMASTERS& m, const IMPORTCONTEXT& ctx) {
    IMPORTSORTED out;
    for (IMPORTJOURNAL& j : journals) {
        // Counted without a row and without being checked, so the lines of such a journal have no
        // IDs filled in.
        if (j.tanggal.empty() || j.tanggal < ctx.monthFirst || j.tanggal > ctx.monthLast) {
            ++out.otherMonth;
            continue;
        }
        IMPORTROW row;
        row.record = j.record;
        row.divisi = j.divisi;
        row.no = rt::rtrim(j.no);
        row.tanggal = j.tanggal;
        row.debet3 = j.debet3();
        row.kredit3 = j.kredit3();
        row.catatan = rt::rtrim(j.catatan);
        IMPORTREASON reason = IMPORTJOURNALCHECK(j, m, ctx);
        uint32_t target = 0;
        // The target is looked for after the checks pass, so a faulty journal shows its own fault
        // and not that of the journal it would replace.
        if (reason == IMPORTREASON::NONE) {
            target = IMPORTFINDNUMBER(ctx.headerAlias, j.no, j.tanggal, ctx.scope);
            if (target) reason = IMPORTTARGETCHECK(target, ctx);
        }
        if (reason != IMPORTREASON::NONE) {
            row.reason = IMPORTREASONTEXT(reason);
            out.tolak.push_back(row);
        } else if (target) {
            // The record number in this data set, to be passed to IMPORTWRITE; row.record above is
            // the journal's position in the archive file.
            row.recJurnal = target;
            out.timpa.push_back(row);
        } else {
            out.baru.push_back(row);
        }
    }
    return out;
}

// ---------------------------------------------------------------- writing

namespace {

// Copies the IDs and not the codes, so it relies on lines that have passed IMPORTLINECHECK. No
// record number is set, unlike for the old lines of a replaced journal.
void ji_fill(BASJURNALRINCIAN& b, const IMPORTJOURNAL& j) {
    for (const IMPORTLINE& l : j.lines) {
        BASJURNALRINCIAN::STOREDLINE s;
        s.perkirId = static_cast<double>(l.perkirId);
        s.subledId = static_cast<double>(l.subledId);
        s.pcoctrId = static_cast<double>(l.pcoctrId);
        s.mauangId = l.mauangId;
        s.debit = l.debet;
        s.amount = l.nilai;
        s.base = l.nilai3;
        s.note = l.catatan;
        b.APPENDSTOREDLINE(s);
    }
}

// VOUNLOCKDB works on the selected area, hence the selection; if the alias cannot be selected,
// nothing is done.
void ji_unlock(const std::string& alias) {
    ALIASSELECT sel(alias);
    if (sel.ok()) VOUNLOCKDB();
}

}  // namespace

// Returns the hook itself by reference, so a caller can set it. It starts empty, and IMPORTWRITE
// hands its current value to each saver.
std::function<void(JOURNALSAVESTEP)>& IMPORTSAVEHOOK() {
    static std::function<void(JOURNALSAVESTEP)> hook;
    return hook;
}

// With `recJurnal` 0 the journal is added, otherwise it takes the place of that record. `replaced`
// remembers the records overwritten so far, so the caller has to pass the same set through the
// whole run: if two archive journals both aim at record 40, the first is written and the second
// gets REPLACED instead of wiping out the first.
IMPORTWRITERESULT IMPORTWRITE(const OBJECT* owner, const IMPORTJOURNAL& j, uint32_t recJurnal, const IMPORTCONTEXT& ctx,
                              const journal::CurrencyFacts& currencies, std::set<uint32_t>& replaced) {
    using S = journal::JournalLineServer;
    JOURNALDRAFT draft;
    draft.divisi = j.divisi;
    draft.no = rt::rtrim(j.no);
    draft.tanggal = j.tanggal;
    draft.catatan = j.catatan;
    draft.selisihKurs = j.manSlsKurs;
    BASJURNALRINCIAN lines;
    lines.SUSPENDNOTIFICATION();
    if (recJurnal == 0) {
        // The number was free when the list was made, but may have been taken since. The save can
        // still report a duplicate, which maps to the same result.
        if (IMPORTFINDNUMBER(ctx.headerAlias, j.no, j.tanggal, ctx.scope)) return IMPORTWRITERESULT::EXISTS;
        draft.newData = true;
    } else {
        if (replaced.count(recJurnal)) return IMPORTWRITERESULT::REPLACED;
        // The target must still be the journal that was listed.
        if (IMPORTFINDNUMBER(ctx.headerAlias, j.no, j.tanggal, ctx.scope) != recJurnal ||
            IMPORTTARGETCHECK(recJurnal, ctx) != IMPORTREASON::NONE)
            return IMPORTWRITERESULT::CHANGED;
        const JOURNALHEADERROW target = JOURNALREADHEADER(ctx.headerAlias, recJurnal);
        {
            ALIASSELECT sel(ctx.headerAlias);
            if (!sel.ok() || !VOGOTO(recJurnal, false)) return IMPORTWRITERESULT::LOCKFAILED;
            // A header deleted meanwhile is refused at the first try, as deleted.
            if (!VOCHECKRLOCKEX(owner, 30, false, true))
                return JOURNALREADHEADER(ctx.headerAlias, recJurnal).deleted ? IMPORTWRITERESULT::DELETEDMEANWHILE
                                                                             : IMPORTWRITERESULT::LOCKFAILED;
        }
        // The header is locked before its lines. If the lines cannot be locked, the header has to
        // be released here, since the unlocking after the save is not reached.
        DBLOCKEDRECORDS locked;
        if (!DBCHILDLOCKREC(owner, ctx.headerAlias, "ID", "JURNAL_ID", {DBCHILD(ctx.linesAlias)}, &locked)) {
            ji_unlock(ctx.headerAlias);
            return IMPORTWRITERESULT::LOCKFAILED;
        }
        // The old lines go out in the same save that brings the new ones in.
        for (const JOURNALLINEROW& old : JOURNALLIVELINES(ctx.linesAlias, target.id)) {
            BASJURNALRINCIAN::STOREDLINE s;
            s.perkirId = old.perkirId;
            s.subledId = old.subledId;
            s.pcoctrId = old.pcoctrId;
            s.mauangId = old.mauangId;
            s.debit = old.debet;
            s.amount = old.nilai;
            s.base = old.nilai3;
            // Ties the row to the line already stored.
            s.record = old.recno;
            lines.APPENDSTOREDLINE(s);
            // Marks the row just appended as deleted, so it has to follow the append directly and
            // come before ji_fill adds the new lines.
            lines.FIELDPUT(S::HAPUS, true);
        }
        draft.newData = false;
        draft.editRecno = recJurnal;
    }
    ji_fill(lines, j);
    lines.COMMIT();
    lines.RESETNOTIFICATION();
    JOURNALSAVER saver(ctx.headerAlias, ctx.linesAlias, currencies);
    saver.scope = ctx.scope;
    saver.allowedAccounts = ctx.allowedAccounts;
    saver.stepHook = IMPORTSAVEHOOK();
    const JOURNALSAVERESULT r = saver.SAVE(owner, draft, lines);
    // The locks are held across the whole save and released whatever result it returned. A new
    // journal took none here.
    if (recJurnal) {
        ji_unlock(ctx.headerAlias);
        ji_unlock(ctx.linesAlias);
    }
    switch (r) {
    case JOURNALSAVERESULT::SAVED:
    case JOURNALSAVERESULT::STOREDLATER:  // stored; shown once the readers elsewhere end
        // Noted for both outcomes: a journal stored but not yet shown must not be replaced a
        // second time in this run either.
        if (recJurnal) replaced.insert(recJurnal);
        return IMPORTWRITERESULT::WRITTEN;
    case JOURNALSAVERESULT::DUPLICATE: return IMPORTWRITERESULT::EXISTS;
    case JOURNALSAVERESULT::LOCKFAILED: return IMPORTWRITERESULT::LOCKFAILED;
    case JOURNALSAVERESULT::DELETEDMEANWHILE: return IMPORTWRITERESULT::DELETEDMEANWHILE;
    default: return IMPORTWRITERESULT::REFUSED;
    }
}
