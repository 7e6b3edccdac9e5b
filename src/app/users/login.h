#pragma once

// The rules of the login without its window: the name lookup, the password check
// against the row's salted hash, the forced password change, the one-workstation rule
// (a record lock on the user's row held for the whole session) and the growing pause
// after wrong passwords. The login dialog (users/winlogin.h) shows them.
//
// Typed passwords live only as long as a check needs them: they are wiped after it,
// never stored in the clear, never logged and never shown.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBJECT;

// ---------------------------------------------------------------- passwords

// TRUE when a typed text holds nothing but blanks, tabs and line ends.
bool users_blank(const std::string& s);

// The one normal form of a typed password: no blank at either end (a blank inside
// is kept). TRUE when the text is in that form and not empty.
bool PASSWORDNORMAL(const std::string& typed);
// "Password tidak boleh diawali atau diakhiri dengan spasi !" / "A password may not
// begin or end with a blank !" (LANGUAGEGET 1: Indonesian).
std::string PASSWORDBLANKSMESSAGE();

// ---------------------------------------------------------------- pause after failures

// After each wrong password the next check waits: 0.5 s, doubling up to 8 s; a
// successful login clears it. The clock is injected so tests need no real waits.
class LOGINTHROTTLE {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit LOGINTHROTTLE(Clock clock = {});

    static constexpr std::chrono::milliseconds FIRSTPAUSE{500};
    static constexpr std::chrono::milliseconds LASTPAUSE{8000};

    // No pause is running.
    bool READY() const { return REMAINING().count() == 0; }
    std::chrono::milliseconds REMAINING() const;
    // Records a wrong password; answers the pause that now runs.
    std::chrono::milliseconds FAILED();
    void SUCCEEDED();
    int FAILURES() const { return failures_; }
    void CLOCK(Clock clock);

    // The process's own (the pause outlives a closed login dialog).
    static LOGINTHROTTLE& global();

private:
    std::chrono::steady_clock::time_point now() const;
    Clock clock_;
    int failures_ = 0;
    std::chrono::steady_clock::time_point until_{};
};

// ---------------------------------------------------------------- the login

enum class LOGINLOOKUP { UNCHANGED, NOTFOUND, LOCKEDELSEWHERE, FOUND };

enum class LOGINRESULT {
    LOGGEDIN,
    NOROW,            // no looked-up user is current
    WAIT,             // the pause after a wrong password still runs
    BLANKS,           // a password with a blank at an end
    WRONGPASSWORD,
    LOCKEDELSEWHERE,  // the row is held by another workstation
    MUSTCHANGE,       // PASSRESET is set and no new password was given
    SAMEPASSWORD,     // the forced change repeats the old password
    NOTCONFIRMED,
    LOCKFAILED,
    WRITEFAILED,
};

// The login on the user table open under ALIASSECURIGET() (tag "USER").
class LOGINCORE {
public:
    // Confirms a new password (the confirmation dialog): TRUE when retyped alike.
    using Confirm = std::function<bool(const std::string& newPassword)>;

    explicit LOGINCORE(const OBJECT* owner = nullptr, LOGINTHROTTLE* throttle = nullptr);

    // Opening: releases every lock of the user table's area (a previous login's) and
    // sets the active user to 0.
    void OPEN();

    // The lookup when the name field is left. A blank name changes nothing
    // (UNCHANGED). `message` gets the message line's text ("" when found and free).
    LOGINLOOKUP LOOKUP(const std::string& typedName, std::string& message);
    const std::string& LOOKEDUPNAME() const { return lookedUp_; }
    // OK may be pressed: the current row is the looked-up user and the password is
    // not blank.
    bool OKENABLED(const std::string& typedPassword) const;
    // The current row (the looked-up user) must choose a new password.
    bool PASSRESETSET() const;

    // The OK press. Shows its own error box on every refusal; on success the current
    // row of the user table is the user's, locked by this program for the session,
    // stamped and committed. Both passwords are wiped before it returns.
    LOGINRESULT BUTTONOK(std::string password, std::string newPassword, const Confirm& confirm);

    // The logged-in user's record number (0 before a login).
    uint32_t RECNO() const { return recno_; }

private:
    const OBJECT* owner_;
    LOGINTHROTTLE* throttle_;
    std::string lookedUp_;
    uint32_t recno_ = 0;
};

// What the last successful login leaves: the name pre-filled by the next login.
std::string LASTLOGINNAMEGET();
std::string LASTLOGINNAMESET(const std::string& name);

// ---------------------------------------------------------------- the session

// Takes the user of the current row of the user table as the logged-in user: the
// active user ID, the rights string (from the scrambled security text) and the
// allowed accounts (ALLOWEDACCOUNTSGET, read back with SECURITYPERKIR). FALSE when
// the table is not open or stands on no row. The shell's MAININFOUSERLOGIN does the
// same after a login.
bool USERSESSIONLOAD();
// The stored PERKIR text of a list of account IDs: each followed by ";", padded or
// cut to 998 characters and scrambled (999 characters).
std::string SECURITYPERKIRSTORE(const std::vector<long long>& accountIds);
// The logged-in user may use the account (an empty list allows every account).
bool USERACCOUNTALLOWED(long long accountId);
// The rights string of a stored SECURI text (its characters from 15 on).
std::string SECURITYRIGHTS(const std::string& storedSecuri);
// Tells whether another workstation holds the login of the user table's current row.
bool USERLOGGEDINELSEWHERE();
