/*
 * Works on the users table open under ALIASSECURIGET(), and every writing function follows the
 * same path. The input is checked first, then a row is appended or its lock is needed, the fields
 * are put, and ua_commit writes them. After that the lock goes back through USERROWRELEASE, which
 * keeps the logged-in user's own. Lookups run under UaSpot so that the caller's order and record
 * survive them. The security text ties the parts together: 4 filler characters, 10 password
 * positions, then the rights string, whose first character is right 1.
 */
#include "app/users/useradmin.h"

#include <sodium.h>

#include <algorithm>

#include "app/users/login.h"
#include "app/users/rights.h"
#include "shell/scrambler.h"
#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "db/schema/initdb_tables.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/passhash.h"
#include "util/strings.h"
#include "util/system.h"

namespace {

std::string ua_say(const char* id, const char* en) { return kv::english() ? en : id; }

// A value that holds no string gives "", so callers need no type test of their own.
std::string ua_text(const FieldValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

// Null when the alias is empty or no area is open under it; callers test this before they touch
// the table.
WorkArea* ua_area() {
    const std::string alias = ALIASSECURIGET();
    return alias.empty() ? nullptr : WorkAreas::global().find(alias);
}

// The area's order and record, put back when the scope ends.
class UaSpot {
public:
    explicit UaSpot(WorkArea& a) : a_(a), order_(a.orderName()), recno_(a.recno()), eof_(a.eof()) {}
    ~UaSpot() {
        // A destructor that lets an exception out ends the program, so a failed restore is
        // swallowed here.
        try {
            // The order goes back before the record, so the record position is the last thing set.
            dbaccess::order_set(a_, order_);
            // An end-of-file position is rebuilt by going one past the last record: with 12
            // records, goTo(13).
            if (eof_ || recno_ == 0) a_.goTo(a_.lastRec() + 1);
            else a_.goTo(recno_);
        } catch (...) {
        }
    }

private:
    WorkArea& a_;
    std::string order_;
    uint32_t recno_;
    bool eof_;
};

// Brings a typed name to the form compared in the tag: trimmed, upper case, exactly `width` long.
// With width 10, " budi " becomes "BUDI" and six blanks; a longer name is cut to its first 10
// characters.
std::string ua_padded_key(const std::string& typed, size_t width) {
    std::string k = rt::upper(rt::alltrim(typed));
    if (k.size() < width) k.append(width - k.size(), ' ');
    return k.substr(0, width);
}

// A live row other than `ownRecno` holds the name (tag of the field, upper case).
bool ua_name_taken(WorkArea& a, const std::string& field, const std::string& typed, uint32_t ownRecno) {
    UaSpot spot(a);
    // Without a tag named after the field nothing can be looked up, and the name counts as free.
    if (!dbaccess::order_exists(a, field)) return false;
    dbaccess::order_set(a, field);
    const size_t width = static_cast<size_t>(a.field(a.fieldPos(field)).length);
    const std::string key = ua_padded_key(typed, width);
    if (!a.seek(FieldValue(key), false)) return false;
    // The first hit may be the changed user's own row, so the walk goes on through the rows with
    // the same key. The order keeps equal keys together, which is why the first different key ends
    // it.
    for (; !a.eof(); a.skip(1)) {
        if (ua_padded_key(ua_text(a.fieldGet(field)), width) != key) break;
        if (a.recno() != ownRecno) return true;
    }
    return false;
}


// Live users other than the given records that hold right 1.
bool ua_other_admin(WorkArea& a, const std::vector<uint32_t>& except) {
    // Walks the whole table and stops at the first row that qualifies; the caller's position comes
    // back through UaSpot.
    UaSpot spot(a);
    dbaccess::order_set(a, 0);
    for (a.goTop(); !a.eof(); a.skip(1)) {
        if (std::find(except.begin(), except.end(), a.recno()) != except.end()) continue;
        dbaccess::FreshRecord r(a, a.recno());
        // Rows that cannot be read, carry a deletion date or have no positive ID do not count as
        // administrators.
        if (!r.valid() || !r.date("TGL_HAPUS").empty() || r.number("ID") <= 0) continue;
        const std::string rights = SECURITYRIGHTS(r.text("SECURI"));
        if (!rights.empty() && rights[0] == '1') return true;
    }
    return false;
}

std::string ua_last_admin_text() {
    return ua_say("Harus ada minimal satu user aktif dengan hak User Profile !",
                  "At least one live user must keep the User Profile right !");
}

// The security text of a user with a new filler and no password.
std::string ua_new_securi(const std::string& rights) {
    // 4 filler characters, then ten "#" that mean "no password here", then the rights from offset
    // 14 on. USERPASSWORDMATCHES and USERSAVE cut the text at these same offsets.
    return RETRANDOMSTRING(4) + std::string(10, '#') + rights;
}

// A session without a logged-in user has number 0 and owns no row, even one whose ID reads as 0.
bool ua_is_own(WorkArea& a, uint32_t recno) {
    dbaccess::FreshRecord r(a, recno);
    return r.valid() && r.number("ID") == static_cast<double>(USERACTIVEGET()) && USERACTIVEGET() != 0;
}

bool ua_commit(WorkArea& a) {
    // VOCOMMITDB gets no area as an argument, so the users area is selected for the length of the
    // call.
    ALIASSELECT sel(ALIASSECURIGET());
    (void)a;
    return VOCOMMITDB();
}

// `why`: the engine's refusal that stopped the write (FAILURETEXT), when there was one.
std::string ua_write_failed(const std::string& why = {}) {
    return ua_say("Data user gagal disimpan !", "The user could not be saved !") + (why.empty() ? "" : "\r\n" + why);
}

}  // namespace

// ---------------------------------------------------------------- passwords

bool USERPASSWORDMATCHES(const std::string& typed, const std::string& storedHash, const std::string& storedSecuri) {
    // An empty password never matches, whatever the row holds.
    if (typed.empty()) return false;
    // The hash alone decides once the row has one; there is no second try against the security
    // text. The trim makes a field of blanks count as no hash.
    if (!rt::rtrim(storedHash).empty()) return passhash_verify(typed, storedHash);
    // An older row: the password positions of the security text.
    std::string plain = PASSDECRYPT(storedSecuri);
    bool match = false;
    // Offsets 4 to 13 are only there when the text has at least 14 characters; a typed text over
    // 10 could not have been stored in them.
    if (plain.size() >= 14 && typed.size() <= 10) {
        std::string expected = plain.substr(4, 10);
        // Padded as the stored form is: "abc" is compared as "abc#######".
        std::string given = typed + std::string(10 - typed.size(), '#');
        // Ten "#" mean that no password is stored. Without this test, typing "#" would pad to the
        // same ten characters and match. Both texts are exactly 10 long here, as the fixed-length
        // compare needs.
        match = expected.find_first_not_of('#') != std::string::npos &&
                sodium_memcmp(expected.data(), given.data(), 10) == 0;
        passhash_wipe(expected);
        passhash_wipe(given);
    }
    passhash_wipe(plain);
    return match;
}

// The tests run in order and the first that fails gives the message. Callers that hold only one
// copy of the password pass it twice, which leaves the blank, character and length tests.
std::string TEMPPASSWORDPROBLEM(const std::string& first, const std::string& second) {
    if (rt::alltrim(first).empty())
        return ua_say("Password sementara belum diisi !", "Empty temporary password !");
    if (!PASSWORDNORMAL(first)) return PASSWORDBLANKSMESSAGE();
    if (first.size() > 10)
        return ua_say("Password paling banyak 10 karakter !", "A password has at most 10 characters !");
    // The sizes are compared first because sodium_memcmp reads first.size() bytes from both texts.
    if (first.size() != second.size() || sodium_memcmp(first.data(), second.data(), first.size()) != 0)
        return ua_say("Kedua password yang anda ketik tidak sama !", "The two passwords you typed do not match !");
    return {};
}

// ---------------------------------------------------------------- the editor's save

size_t USERACCOUNTSFIT(const std::vector<long long>& accounts) {
    // Each account costs its digits plus one separator. Six-digit IDs take 7 each, so 142 fit (994
    // of 998) and the 143rd would need 1001.
    size_t used = 0, n = 0;
    for (long long id : accounts) {
        const size_t len = std::to_string(id).size() + 1;
        // Stops at the first account that does not fit, so the answer is the length of the leading
        // part that can be stored; a shorter ID further on is not tried.
        if (used + len > USERPERKIRWIDTH) break;
        used += len;
        ++n;
    }
    return n;
}

std::string USERDRAFTRIGHTS(const USERDRAFT& draft, double userId) {
    std::vector<int> granted = draft.granted;
    // Right 1 is put back for ID 1 even when its box was cleared, so the editor cannot take it
    // away.
    if (userId == 1 && std::find(granted.begin(), granted.end(), 1) == granted.end()) granted.push_back(1);
    return RIGHTSBUILD(granted, draft.onlyOwnRecords, draft.level);
}

// Collects every failed check instead of stopping at the first, while `first` keeps the earliest
// input for the focus. Without an open users table the name and right 1 checks are left out.
USERCHECKS USERDRAFTCHECK(const USERDRAFT& draft) {
    USERCHECKS c;
    auto add = [&](const std::string& text, USERINPUT at) {
        c.messages.push_back(text);
        if (c.first == USERINPUT::NONE) c.first = at;
    };
    WorkArea* a = ua_area();
    // No row has record number 0, so for a new user no row is exempt from the name checks.
    const uint32_t own = draft.isNew ? 0 : draft.recno;
    if (rt::alltrim(draft.user).empty()) add(ua_say("User belum diisi !", "User Empty !"), USERINPUT::USER);
    if (rt::alltrim(draft.owner).empty()) add(ua_say("Nama Pemilik belum diisi !", "Empty Owner !"), USERINPUT::OWNER);
    if (a && !rt::alltrim(draft.user).empty() && ua_name_taken(*a, "USER", draft.user, own))
        add(ua_say("User ini sudah ada !", "This User already exist !"), USERINPUT::USER);
    if (a && !rt::alltrim(draft.owner).empty() && ua_name_taken(*a, "PEMILIK", draft.owner, own))
        add(ua_say("Nama Pemilik ini sudah ada !", "This Owner Name already exist !"), USERINPUT::OWNER);
    const size_t fit = USERACCOUNTSFIT(draft.accounts);
    if (fit < draft.accounts.size())
        add(ua_say("Terlalu banyak perkiraan dipilih: ", "Too many accounts selected: ") +
                std::to_string(draft.accounts.size()) + ua_say(", yang muat hanya ", ", only ") + std::to_string(fit) +
                ua_say(" perkiraan ini !", " of these accounts fit !"),
            USERINPUT::ACCOUNTS);
    // Right 1 must stay with some live user.
    if (a && !draft.isNew) {
        dbaccess::FreshRecord r(*a, draft.recno);
        // An unreadable row gives ID 0, which earns no automatic right 1 in USERDRAFTRIGHTS.
        const double id = r.valid() ? r.number("ID") : 0;
        const std::string rights = USERDRAFTRIGHTS(draft, id);
        // Costs a table walk only when this draft gives up right 1; the draft's own row is left
        // out because it still holds the old rights.
        if (rights[0] != '1' && !ua_other_admin(*a, {draft.recno})) add(ua_last_admin_text(), USERINPUT::RIGHTS);
    }
    return c;
}

uint32_t USERSAVE(const OBJECT* owner, USERDRAFT& draft) {
    struct Wipe {
        std::string& s;
        // Refers to the caller's draft, so its password text is wiped on every way out, early
        // returns included.
        ~Wipe() { passhash_wipe(s); }
    } wipe{draft.tempPassword};
    WorkArea* a = ua_area();
    if (!a) return 0;
    ALIASSELECT sel(ALIASSECURIGET());
    uint32_t recno = draft.recno;
    std::string hash;
    if (draft.isNew) {
        if (!TEMPPASSWORDPROBLEM(draft.tempPassword, draft.tempPassword).empty()) return 0;
        // Hashed before the append, so a failure here leaves no row to take back.
        hash = passhash_make(draft.tempPassword);
        if (hash.empty()) {
            BOXERROR(owner, ua_write_failed());
            return 0;
        }
        if (!VOAPPEND(owner, false, true)) return 0;
        recno = a->recno();
    } else {
        a->goTo(recno);
        // A lock already held, as when the list took it, is used as it is; otherwise it is taken
        // now.
        if (!a->recordLocked(recno) && !CHECKRLOCK(owner, true)) return 0;
    }
    bool ok = true;
    std::string why;
    double id = dbaccess::number_of(*a, "ID");
    try {
        if (draft.isNew) {
            id = TABLEID(owner, true, 9);
            if (id <= 0) throw std::runtime_error("id");
        }
        const std::string rights = USERDRAFTRIGHTS(draft, id);
        // A changed user keeps the first 14 characters, filler and password positions, and only
        // the rights behind them are replaced. A loaded text shorter than that has nothing to keep
        // and gets a new filler with "#" positions.
        std::string securi = draft.isNew || draft.loadedSecuri.size() < 14 ? ua_new_securi(rights)
                                                                            : draft.loadedSecuri.substr(0, 14) + rights;
        if (!UPDATESECINFO(draft.isNew)) throw std::runtime_error("stamp");
        a->fieldPut("USER", FieldValue(rt::alltrim(draft.user)));
        a->fieldPut("PEMILIK", FieldValue(rt::alltrim(draft.owner)));
        a->fieldPut("SECURI", FieldValue(PASSENCRYPT(securi)));
        a->fieldPut("PERKIR", FieldValue(SECURITYPERKIRSTORE(draft.accounts)));
        if (draft.isNew) {
            a->fieldPut("PASSHASH", FieldValue(hash));
            a->fieldPut("PASSRESET", FieldValue(true));
        }
        passhash_wipe(securi);
    } catch (const std::exception& e) {
        ok = false;
        why = FAILURETEXT(e);
    }
    if (ok) ok = ua_commit(*a);
    if (!ok) {
        // A new row that could not be written whole goes again.
        if (draft.isNew && a->recordLocked(recno)) {
            a->goTo(recno);
            DBDELETEMARK(dbaccess::today(), TIME24(), USERACTIVEGET());
            ua_commit(*a);
        }
        USERROWRELEASE(recno);
        BOXERROR(owner, ua_write_failed(why));
        return 0;
    }
    // Settled while the row is still held; it decides below whether the running session must take
    // over the new rights and accounts.
    const bool own = ua_is_own(*a, recno);
    USERROWRELEASE(recno);
    a->goTo(recno);
    if (own) USERSESSIONLOAD();
    return recno;
}

// ---------------------------------------------------------------- duplicate, reset

USERCHECKS USERDUPLICATECHECK(const std::string& user, const std::string& ownerName) {
    // The default draft is a new user without accounts, so only the name checks can fail: every
    // live row counts, the source too, and the right 1 check is skipped.
    USERDRAFT d;
    d.user = user;
    d.owner = ownerName;
    return USERDRAFTCHECK(d);
}

bool USERROWLOCK(const OBJECT* owner, uint32_t recno) {
    WorkArea* a = ua_area();
    // Refuses record 0 and numbers past the end before the area is moved.
    if (!a || recno == 0 || recno > a->lastRec()) return false;
    ALIASSELECT sel(ALIASSECURIGET());
    a->goTo(recno);
    if (a->recordLocked(recno)) return true;
    return CHECKRLOCK(owner, true);
}

// The logged-in user's lock stays because it is what shows other workstations that he is logged
// in.
void USERROWRELEASE(uint32_t recno) {
    WorkArea* a = ua_area();
    if (!a || recno == 0 || ua_is_own(*a, recno)) return;
    if (a->recordLocked(recno)) a->table().unlockRecord(recno);
}

uint32_t USERDUPLICATE(const OBJECT* owner, uint32_t sourceRecno, const std::string& user,
                       const std::string& ownerName, std::string tempPassword) {
    struct Wipe {
        std::string& s;
        ~Wipe() { passhash_wipe(s); }
    } wipe{tempPassword};
    WorkArea* a = ua_area();
    if (!a || !TEMPPASSWORDPROBLEM(tempPassword, tempPassword).empty()) return 0;
    std::string rights, perkir;
    {
        dbaccess::FreshRecord r(*a, sourceRecno);
        if (!r.valid()) return 0;
        rights = SECURITYRIGHTS(r.text("SECURI"));
        perkir = r.text("PERKIR");
    }
    // A short rights string is filled with blanks to RIGHTS_LEN; a blank is not "1", so the added
    // positions grant nothing.
    if (rights.size() < size_t(RIGHTS_LEN)) rights.resize(RIGHTS_LEN, ' ');
    std::string hash = passhash_make(tempPassword);
    if (hash.empty()) {
        BOXERROR(owner, ua_write_failed());
        return 0;
    }
    ALIASSELECT sel(ALIASSECURIGET());
    if (!VOAPPEND(owner, false, true)) return 0;
    const uint32_t recno = a->recno();
    bool ok = true;
    std::string why;
    try {
        if (TABLEID(owner, true, 9) <= 0) throw std::runtime_error("id");
        if (!UPDATESECINFO(true)) throw std::runtime_error("stamp");
        a->fieldPut("USER", FieldValue(rt::alltrim(user)));
        a->fieldPut("PEMILIK", FieldValue(rt::alltrim(ownerName)));
        a->fieldPut("SECURI", FieldValue(PASSENCRYPT(ua_new_securi(rights))));
        a->fieldPut("PASSHASH", FieldValue(hash));
        a->fieldPut("PASSRESET", FieldValue(true));
        // The duplicate may use the accounts its source may use, no more.
        a->fieldPut("PERKIR", FieldValue(perkir));
    } catch (const std::exception& e) {
        ok = false;
        why = FAILURETEXT(e);
    }
    if (ok) ok = ua_commit(*a);
    if (!ok) {
        // The appended row is stamped as deleted and committed, so a half-filled user does not
        // stay live.
        a->goTo(recno);
        DBDELETEMARK(dbaccess::today(), TIME24(), USERACTIVEGET());
        ua_commit(*a);
        USERROWRELEASE(recno);
        BOXERROR(owner, ua_write_failed(why));
        return 0;
    }
    USERROWRELEASE(recno);
    USERROWRELEASE(sourceRecno);
    a->goTo(recno);
    return recno;
}

bool USERRESETPASSWORD(const OBJECT* owner, uint32_t recno, std::string tempPassword) {
    struct Wipe {
        std::string& s;
        ~Wipe() { passhash_wipe(s); }
    } wipe{tempPassword};
    WorkArea* a = ua_area();
    // The caller must hold the row through USERROWLOCK; without the lock nothing is read or
    // written.
    if (!a || !a->recordLocked(recno) || !TEMPPASSWORDPROBLEM(tempPassword, tempPassword).empty()) return false;
    ALIASSELECT sel(ALIASSECURIGET());
    a->goTo(recno);
    // The three password fields are remembered before any change, so a failed write or commit can
    // put them back below.
    const std::string oldSecuri = ua_text(a->fieldGet("SECURI"));
    const std::string oldHash = ua_text(a->fieldGet("PASSHASH"));
    const FieldValue resetValue = a->fieldGet("PASSRESET");
    const bool oldReset = std::get_if<bool>(&resetValue) && *std::get_if<bool>(&resetValue);
    std::string hash = passhash_make(tempPassword);
    bool ok = !hash.empty();
    std::string why;
    try {
        if (ok) {
            // Only the rights are carried over from the old text; filler and password positions
            // are made new, which drops a password an older row kept there.
            std::string rights = SECURITYRIGHTS(oldSecuri);
            if (rights.size() < size_t(RIGHTS_LEN)) rights.resize(RIGHTS_LEN, ' ');
            ok = UPDATESECINFO(false);
            a->fieldPut("SECURI", FieldValue(PASSENCRYPT(ua_new_securi(rights))));
            a->fieldPut("PASSHASH", FieldValue(hash));
            a->fieldPut("PASSRESET", FieldValue(true));
        }
    } catch (const std::exception& e) {
        ok = false;
        why = FAILURETEXT(e);
    }
    if (ok) ok = ua_commit(*a);
    if (!ok) {
        // The restore may fail for the same reason as the write; its exception is dropped so that
        // the message and the release below still happen.
        try {
            a->goTo(recno);
            a->fieldPut("SECURI", FieldValue(oldSecuri));
            a->fieldPut("PASSHASH", FieldValue(oldHash));
            a->fieldPut("PASSRESET", FieldValue(oldReset));
            ua_commit(*a);
        } catch (const std::exception&) {
        }
        BOXERROR(owner, ua_write_failed(why));
    }
    USERROWRELEASE(recno);
    return ok;
}

// ---------------------------------------------------------------- deletion

std::string USERDELETEPROBLEM(uint32_t recno, const std::vector<uint32_t>& alsoDeleted) {
    WorkArea* a = ua_area();
    if (!a) return ua_write_failed();
    dbaccess::FreshRecord r(*a, recno);
    if (!r.valid()) return ua_write_failed();
    if (r.number("ID") == 1) return ua_say("User Admin tidak bisa dihapus !", "User Admin cannot be deleted !");
    if (USERACTIVEGET() != 0 && r.number("ID") == static_cast<double>(USERACTIVEGET()))
        return ua_say("User yang sedang login tidak bisa dihapus !", "The logged-in user cannot be deleted !");
    const std::string rights = SECURITYRIGHTS(r.text("SECURI"));
    if (!rights.empty() && rights[0] == '1') {
        // Rows going in the same batch count as gone already. If A and B are the only holders of
        // right 1 and both are marked, each alone would pass because of the other; with the list,
        // A is refused.
        std::vector<uint32_t> gone = alsoDeleted;
        gone.push_back(recno);
        if (!ua_other_admin(*a, gone)) return ua_last_admin_text();
    }
    return {};
}

bool USERDELETE(const OBJECT* owner, uint32_t recno, const std::vector<uint32_t>& alsoDeleted) {
    // Checked again at the moment of deletion, since the table may have changed after the caller
    // asked. An empty answer also proves that the users area is open.
    const std::string problem = USERDELETEPROBLEM(recno, alsoDeleted);
    if (!problem.empty()) {
        BOXERROR(owner, problem);
        return false;
    }
    WorkArea* a = ua_area();
    if (!USERROWLOCK(owner, recno)) return false;
    ALIASSELECT sel(ALIASSECURIGET());
    a->goTo(recno);
    const bool ok = DBDELETEMARK(dbaccess::today(), TIME24(), USERACTIVEGET()) && ua_commit(*a);
    // Unlocked directly: the logged-in user's row was refused above, so it cannot be his lock.
    if (a->recordLocked(recno)) a->table().unlockRecord(recno);
    if (!ok) BOXERROR(owner, ua_write_failed());
    return ok;
}

// ---------------------------------------------------------------- re-validation

namespace {
// The live row of a login name, 0 when none; the area's order and record put back.
uint32_t ua_lookup(const std::string& name) {
    WorkArea* a = ua_area();
    if (!a || users_blank(name)) return 0;
    UaSpot spot(*a);
    if (!dbaccess::order_exists(*a, "USER")) return 0;
    dbaccess::order_set(*a, "USER");
    if (!a->seek(FieldValue(ua_padded_key(name, 10)), false)) return 0;
    dbaccess::FreshRecord r(*a, a->recno());
    // A row with a deletion date is answered like a name that does not exist.
    if (!r.valid() || !r.date("TGL_HAPUS").empty()) return 0;
    return a->recno();
}
}  // namespace

bool USERKNOWN(const std::string& name) { return ua_lookup(name) != 0; }

USERVALIDATION USERVALIDATE(const std::string& name, std::string password) {
    struct Wipe {
        std::string& s;
        ~Wipe() { passhash_wipe(s); }
    } wipe{password};
    // The name is judged before the password, so a blank name gives UNKNOWN even when both are
    // blank.
    if (users_blank(name)) return USERVALIDATION::UNKNOWN;
    if (users_blank(password)) return USERVALIDATION::BLANK;
    const uint32_t recno = ua_lookup(name);
    if (!recno) return USERVALIDATION::UNKNOWN;
    // A record number other than 0 means ua_lookup found the area open, so the pointer is valid
    // here.
    dbaccess::FreshRecord r(*ua_area(), recno);
    return USERPASSWORDMATCHES(password, r.text("PASSHASH"), r.text("SECURI")) ? USERVALIDATION::VALID
                                                                                : USERVALIDATION::WRONG;
}
