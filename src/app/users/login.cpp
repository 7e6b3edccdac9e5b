/*
 * Checks a typed name and password against the user table and turns a successful check into a
 * session, held as a record lock on the user's row. The steps build on the table's current row:
 * OPEN drops old locks, LOOKUP finds the row and remembers the name, OKENABLED compares the two
 * again, and BUTTONOK checks, locks, stamps and commits. USERSESSIONLOAD then reads the ID, rights
 * and accounts from that same row, so nothing may move the table in between. The last login name
 * and the default throttle belong to the process, not to one LOGINCORE.
 */
#include "app/users/login.h"

#include <algorithm>
#include <stdexcept>

#include "shell/menurights.h"
#include "app/users/rights.h"
#include "shell/scrambler.h"
#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/settings/period.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/passhash.h"
#include "util/system.h"
#include "util/workstation.h"

namespace {

// The login's own texts: LANGUAGEGET 1 is Indonesian, any other code English.
std::string say(const char* id, const char* en) { return LANGUAGEGET() == 1 ? id : en; }

// Set by BUTTONOK before the password is checked, so an attempt with a wrong password leaves its
// name here too.
std::string last_login_name;

// A field holding something other than text answers an empty string instead of throwing.
std::string field_text(const FieldValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}

std::string trim_end(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}


// Looked up anew on each call and null while the table is not open, so callers must test the
// result.
WorkArea* users_area() {
    const std::string alias = ALIASSECURIGET();
    return alias.empty() ? nullptr : WorkAreas::global().find(alias);
}

// Another program holds the row (tried and released at once; FALSE for a table not
// open shared and for a row this program holds).
bool locked_by_others(WorkArea& a) {
    if (a.eof() || !a.table().shared()) return false;
    // A row locked by this program must be ruled out before the probe below, whose unlock would
    // otherwise end the running session's own lock.
    if (a.recordLocked(a.recno())) return false;
    // Getting the lock proves that nobody else has it. It is given back at once, or a mere lookup
    // would look like a login to other workstations.
    if (a.table().lockRecord(a.recno())) {
        a.table().unlockRecord(a.recno());
        return false;
    }
    return true;
}

// WORKSTAT as another workstation last committed it.
std::string workstation_of(WorkArea& a) {
    dbaccess::FreshRecord r(a, a.recno());
    return r.valid() ? trim_end(r.text("WORKSTAT")) : std::string();
}

std::string locked_elsewhere_text(WorkArea& a) {
    return say("Anda telah log on / aktif pada Komputer: ", "You are already log on PC: ") + workstation_of(a);
}

}  // namespace

// An empty string counts as blank too.
bool users_blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// ---------------------------------------------------------------- passwords

bool PASSWORDNORMAL(const std::string& typed) {
    // Must come first: front() and back() are undefined on an empty string.
    if (typed.empty()) return false;
    return typed.front() != ' ' && typed.back() != ' ';
}

std::string PASSWORDBLANKSMESSAGE() {
    return say("Password tidak boleh diawali atau diakhiri dengan spasi !",
               "A password may not begin or end with a blank !");
}

// ---------------------------------------------------------------- pause after failures

LOGINTHROTTLE::LOGINTHROTTLE(Clock clock) : clock_(std::move(clock)) {}

std::chrono::steady_clock::time_point LOGINTHROTTLE::now() const {
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void LOGINTHROTTLE::CLOCK(Clock clock) { clock_ = std::move(clock); }

std::chrono::milliseconds LOGINTHROTTLE::REMAINING() const {
    // Read once, so that the comparison and the subtraction use the same moment.
    const auto t = now();
    if (failures_ == 0 || t >= until_) return std::chrono::milliseconds(0);
    // Rounded up: with 0.4 ms left the answer is 1 ms, so READY, which tests for zero, does not
    // turn true before the pause has ended.
    return std::chrono::ceil<std::chrono::milliseconds>(until_ - t);
}

std::chrono::milliseconds LOGINTHROTTLE::FAILED() {
    // The cap keeps the counter from growing without end; the pause has long reached its maximum
    // by then.
    failures_ = std::min(failures_ + 1, 32);
    auto pause = FIRSTPAUSE;
    // Failures 1 to 5 give 500, 1000, 2000, 4000 and 8000 ms; from the fifth on it stays at 8000.
    for (int i = 1; i < failures_ && pause < LASTPAUSE; ++i) pause *= 2;
    pause = std::min(pause, LASTPAUSE);
    until_ = now() + pause;
    return pause;
}

void LOGINTHROTTLE::SUCCEEDED() {
    failures_ = 0;
    until_ = {};
}

LOGINTHROTTLE& LOGINTHROTTLE::global() {
    // Created on first use and then shared, so wrong passwords typed in different dialogs add up.
    static LOGINTHROTTLE t;
    return t;
}

// ---------------------------------------------------------------- the login

LOGINCORE::LOGINCORE(const OBJECT* owner, LOGINTHROTTLE* throttle)
    : owner_(owner), throttle_(throttle ? throttle : &LOGINTHROTTLE::global()) {}

void LOGINCORE::OPEN() {
    if (users_area()) {
        // VOUNLOCKDB takes no area, so the user table must be the selected one when it runs.
        ALIASSELECT sel(ALIASSECURIGET());
        VOUNLOCKDB();
    }
    useractive_set(0);
    recno_ = 0;
}

LOGINLOOKUP LOGINCORE::LOOKUP(const std::string& typedName, std::string& message) {
    if (users_blank(typedName)) return LOGINLOOKUP::UNCHANGED;
    std::string name = rt::upper(rt::alltrim(typedName));
    // "budi" becomes "BUDI" and six blanks, the form the seek and OKENABLED compare with. A name
    // longer than ten characters is not cut.
    if (name.size() < 10) name.append(10 - name.size(), ' ');
    // Stored before the seek, so that after a failed lookup the name no longer fits the row of an
    // earlier user and OKENABLED refuses.
    lookedUp_ = name;
    ALIASSELECT sel(ALIASSECURIGET());
    if (!sel.ok()) {
        message = say("User belum terdaftar !", "Unregistered User !");
        return LOGINLOOKUP::NOTFOUND;
    }
    VOSETORDER("USER");
    if (!VOSEEK(FieldValue(lookedUp_))) {
        message = say("User belum terdaftar !", "Unregistered User !");
        return LOGINLOOKUP::NOTFOUND;
    }
    // The row stays current and the name remembered, so OK can still be pressed; BUTTONOK tests
    // the lock again, as the other workstation may have logged out by then.
    if (locked_by_others(*sel.area())) {
        message = locked_elsewhere_text(*sel.area());
        return LOGINLOOKUP::LOCKEDELSEWHERE;
    }
    message.clear();
    return LOGINLOOKUP::FOUND;
}

bool LOGINCORE::OKENABLED(const std::string& typedPassword) const {
    WorkArea* a = users_area();
    if (!a || a->eof() || lookedUp_.empty() || users_blank(typedPassword)) return false;
    // Compares the row itself, not a flag from LOOKUP, so a table moved since then disables OK.
    std::string user = rt::upper(field_text(a->fieldGet("USER")));
    if (user.size() < 10) user.append(10 - user.size(), ' ');
    return user == lookedUp_;
}

bool LOGINCORE::PASSRESETSET() const {
    WorkArea* a = users_area();
    if (!a || a->eof()) return false;
    const FieldValue v = a->fieldGet("PASSRESET");
    // A value that is not a logical counts as not set.
    const bool* b = std::get_if<bool>(&v);
    return b && *b;
}

LOGINRESULT LOGINCORE::BUTTONOK(std::string password, std::string newPassword, const Confirm& confirm) {
    // The destructor wipes both parameters on whichever return is taken, including the early
    // refusals.
    struct Wipe {
        std::string& a;
        std::string& b;
        ~Wipe() {
            passhash_wipe(a);
            passhash_wipe(b);
        }
    } wipe{password, newPassword};

    // Also guards the next line: a true answer means that users_area() is not null.
    if (!OKENABLED(password)) return LOGINRESULT::NOROW;
    WorkArea& a = *users_area();
    ALIASSELECT sel(ALIASSECURIGET());
    // Tested before the password, so an attempt during the pause is neither verified nor counted
    // as a failure.
    if (!throttle_->READY()) {
        BOXERROR(owner_, say("Tunggu sebentar sebelum mencoba lagi !", "Please wait a moment before trying again !"));
        return LOGINRESULT::WAIT;
    }
    const uint32_t recno = a.recno();
    LASTLOGINNAMESET(trim_end(field_text(a.fieldGet("USER"))));
    // A badly formed password is refused before verification and does not lengthen the pause.
    if (!PASSWORDNORMAL(password)) {
        BOXERROR(owner_, PASSWORDBLANKSMESSAGE());
        return LOGINRESULT::BLANKS;
    }

    // The password against the row's hash as last committed.
    std::string hash;
    {
        dbaccess::FreshRecord r(a, recno);
        if (r.valid()) hash = r.text("PASSHASH");
    }
    // If the record could not be read, the hash is still empty here.
    if (!passhash_verify(password, hash)) {
        throttle_->FAILED();
        BOXERROR(owner_, say("Password Salah !", "Wrong Password !"));
        return LOGINRESULT::WRONGPASSWORD;
    }
    if (locked_by_others(a)) {
        BOXERROR(owner_, locked_elsewhere_text(a));
        return LOGINRESULT::LOCKEDELSEWHERE;
    }
    const bool mustChange = PASSRESETSET();
    // A blank new password means no change was asked for.
    const bool change = !users_blank(newPassword);
    if (mustChange && !change) {
        BOXERROR(owner_, say("Password anda harus diganti: isi Password Baru !",
                             "Your password must be changed: enter a New Password !"));
        return LOGINRESULT::MUSTCHANGE;
    }
    if (change) {
        if (!PASSWORDNORMAL(newPassword)) {
            BOXERROR(owner_, PASSWORDBLANKSMESSAGE());
            return LOGINRESULT::BLANKS;
        }
        // Applies to the forced change only; a voluntary change may repeat the old password.
        if (mustChange && newPassword == password) {
            BOXERROR(owner_, say("Password Baru harus berbeda dengan password lama !",
                                 "The New Password must differ from the old password !"));
            return LOGINRESULT::SAMEPASSWORD;
        }
        // A missing confirm function counts as a refusal, so a password is not changed
        // unconfirmed.
        if (!confirm || !confirm(newPassword)) return LOGINRESULT::NOTCONFIRMED;
    }

    // The session's lock; another workstation may have logged in since the test.
    if (!a.lockRecord(recno)) {
        BOXERROR(owner_, say("Sistem gagal mengunci record ", "System failed to lock record ") + std::to_string(recno) +
                             ", alias : " + ALIASSECURIGET() + " !");
        return LOGINRESULT::LOCKFAILED;
    }
    a.goTo(recno);
    bool ok = true;
    try {
        if (change) {
            std::string newHash = passhash_make(newPassword);
            // Keeps an empty hash out of the row; the catch below turns it into WRITEFAILED.
            if (newHash.empty()) throw std::runtime_error("hash");
            a.fieldPut("PASSHASH", FieldValue(newHash));
            // The password positions of the security text hold "#" only.
            std::string plain = PASSDECRYPT(field_text(a.fieldGet("SECURI")));
            if (plain.size() >= 14) {
                // Offsets 4 to 13 are overwritten with the same number of characters, so the
                // rights, which start at offset 14, keep their place.
                plain.replace(4, 10, std::string(10, '#'));
                a.fieldPut("SECURI", FieldValue(PASSENCRYPT(plain)));
            }
            a.fieldPut("PASSRESET", FieldValue(false));
        }
        // This is the name that other workstations show when they find the row locked.
        a.fieldPut("WORKSTAT", FieldValue(VOGETCOMPUTERNAME()));
        a.fieldPut("KUNCI_OLEH", FieldValue(dbaccess::number_of(a, "ID")));
        a.fieldPut("TGL_KUNCI", FieldValue(dbaccess::today()));
        a.fieldPut("JAM_KUNCI", FieldValue(TIME24()));
    } catch (const std::exception&) {
        ok = false;
    }
    // Skipped after an exception, so a partly written row is not committed.
    if (ok) ok = VOCOMMITDB();
    if (!ok) {
        // No half login: the row goes back to the file's state and is released.
        a.table().unlockRecord(recno);
        BOXERROR(owner_, say("Sistem gagal menyimpan login !", "The login could not be saved !"));
        return LOGINRESULT::WRITEFAILED;
    }
    // Set only after the commit. The record lock is deliberately kept, as it marks the user as
    // logged in.
    recno_ = recno;
    throttle_->SUCCEEDED();
    password_clear();
    return LOGINRESULT::LOGGEDIN;
}

std::string LASTLOGINNAMEGET() { return last_login_name; }
std::string LASTLOGINNAMESET(const std::string& name) { return last_login_name = name; }

// ---------------------------------------------------------------- the session

std::string SECURITYPERKIRSTORE(const std::vector<long long>& accountIds) {
    std::string text;
    // The IDs 12 and 7 give "12;7;", which is then filled with blanks.
    for (long long id : accountIds) text += std::to_string(id) + ";";
    text.resize(998, ' ');
    return PASSENCRYPT(text);
}

std::string SECURITYRIGHTS(const std::string& storedSecuri) {
    const std::string plain = PASSDECRYPT(storedSecuri);
    // A text of 14 characters or fewer has no rights part and gives an empty string.
    return plain.size() > 14 ? plain.substr(14) : std::string();
}

bool USERSESSIONLOAD() {
    WorkArea* a = users_area();
    // Returns before anything is set, so the values of an earlier session stay as they were.
    if (!a || a->eof()) return false;
    useractive_set(static_cast<int32_t>(dbaccess::number_of(*a, "ID")));
    USERRIGHTSSET(SECURITYRIGHTS(field_text(a->fieldGet("SECURI"))));
    ALLOWEDACCOUNTSSET(SECURITYPERKIR(field_text(a->fieldGet("PERKIR"))));
    return true;
}

bool USERACCOUNTALLOWED(long long accountId) {
    const auto& ids = ALLOWEDACCOUNTSGET();
    return ids.empty() || std::find(ids.begin(), ids.end(), accountId) != ids.end();
}

bool USERLOGGEDINELSEWHERE() {
    WorkArea* a = users_area();
    // False as well when the table is not open, or when this program holds the lock itself.
    return a && locked_by_others(*a);
}
