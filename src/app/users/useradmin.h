#pragma once

// User administration without windows: the checks and the save of the user editor,
// the duplicate of a user, the password reset, the deletion of users and the
// re-validation of a name and password. The windows (users/winsecurity.h) call them.
//
// Passwords: a new user, a duplicate and a reset get a temporary password that the
// administrator typed twice. It is stored only as a salted hash (util/passhash.h); the
// password positions of the security text hold "#" as the login writes them, and
// PASSRESET is set, so the user's next login must choose a new password. No password
// is ever put into a message, a log or the clipboard, and every text that held one is
// wiped after use.
//
// Administrators: the user with ID 1 keeps right 1 and cannot be deleted; the
// logged-in user cannot delete himself; no deletion or rights change may leave the
// data set without a live user holding right 1.

#include <cstdint>
#include <string>
#include <vector>

class OBJECT;

// ---------------------------------------------------------------- passwords

// The one password check of a stored user row: the salted hash when the row has one;
// an older row that still keeps its password in the security text (characters 5 to
// 14, padded with "#") is compared there, exactly as the login of older data sets did.
bool USERPASSWORDMATCHES(const std::string& typed, const std::string& storedHash, const std::string& storedSecuri);

// The checks of a temporary password typed twice: "" when accepted, else the message
// (it never repeats the password).
std::string TEMPPASSWORDPROBLEM(const std::string& first, const std::string& second);

// ---------------------------------------------------------------- the editor's save

// What the user editor hands to the save.
struct USERDRAFT {
    bool isNew = true;
    uint32_t recno = 0;                // the changed user's record (the list locked it)
    std::string user;                  // login name as typed
    std::string owner;                 // full name as typed
    std::vector<int> granted;          // the ticked rights boxes (their positions)
    bool onlyOwnRecords = false;       // the box of position 28
    int level = 0;                     // 0 to 30
    std::vector<long long> accounts;   // allowed accounts, in the grid's order
    std::string loadedSecuri;          // the security text as loaded (plain)
    std::string tempPassword;          // a new user's temporary password (wiped by the save)
};

// Which input a failed check points at.
enum class USERINPUT { NONE, USER, OWNER, RIGHTS, ACCOUNTS };

struct USERCHECKS {
    std::vector<std::string> messages;  // one per failed check, in order
    USERINPUT first = USERINPUT::NONE;
    bool ok() const { return messages.empty(); }
};

// The allowed-account list's stored width (the field less one) and how many of the
// given IDs fit in it.
inline constexpr size_t USERPERKIRWIDTH = 998;
size_t USERACCOUNTSFIT(const std::vector<long long>& accounts);

// The editor's checks on the user table open under ALIASSECURIGET(): names filled and
// free (upper case; the changed user's own row does not count), the allowed accounts
// within the field (the message says how many fit), and right 1 kept by someone.
USERCHECKS USERDRAFTCHECK(const USERDRAFT& draft);

// The rights string of a draft: built from the boxes; ID 1 always keeps right 1.
std::string USERDRAFTRIGHTS(const USERDRAFT& draft, double userId);

// Saves the draft (after USERDRAFTCHECK passed): a new user is appended with its ID,
// hash, security text and PASSRESET; a changed one keeps its filler and password
// positions. Commits and releases the row (never the logged-in user's own). When the
// saved row is the logged-in user's, his rights and allowed accounts are reloaded.
// Answers the record number, 0 on failure (reported; nothing half written stays).
uint32_t USERSAVE(const OBJECT* owner, USERDRAFT& draft);

// ---------------------------------------------------------------- duplicate, reset

// The duplicate's checks: names filled and used by no live user (the source included).
USERCHECKS USERDUPLICATECHECK(const std::string& user, const std::string& owner);
// Appends a user with the source row's rights, level, own-records limit and allowed
// accounts, the temporary password as a hash and PASSRESET; releases the new row and
// the source row (never the logged-in user's own). Answers the new record, 0 on
// failure. The password text is wiped.
uint32_t USERDUPLICATE(const OBJECT* owner, uint32_t sourceRecno, const std::string& user,
                       const std::string& ownerName, std::string tempPassword);

// Locks the user's row (refused with the holder's message while he is logged in at
// another workstation or edited there). TRUE when this program holds it.
bool USERROWLOCK(const OBJECT* owner, uint32_t recno);
// Releases a row lock unless the row is the logged-in user's own.
void USERROWRELEASE(uint32_t recno);

// The reset on a row USERROWLOCK took: new filler, "#" in the password positions, the
// temporary password's hash, PASSRESET, the change stamp; the rights and the allowed
// accounts untouched. The lock is released (not the logged-in user's own). The
// password text is wiped.
bool USERRESETPASSWORD(const OBJECT* owner, uint32_t recno, std::string tempPassword);

// ---------------------------------------------------------------- deletion

// The refusal of deleting a row ("" when it may go): ID 1, the logged-in user, the
// last live user with right 1.
std::string USERDELETEPROBLEM(uint32_t recno, const std::vector<uint32_t>& alsoDeleted = {});
// Deletes one row: the checks (message), the lock, the deletion stamp, commit,
// release. TRUE when deleted.
bool USERDELETE(const OBJECT* owner, uint32_t recno, const std::vector<uint32_t>& alsoDeleted = {});

// ---------------------------------------------------------------- re-validation

enum class USERVALIDATION { VALID, UNKNOWN, WRONG, BLANK };
// A live user of that name exists (tag "USER"); nothing moves.
bool USERKNOWN(const std::string& name);
// Looks the name up (tag "USER", live users only) and checks the password through
// USERPASSWORDMATCHES. Writes nothing, takes no lock; the area's order and record are
// put back. The password text is wiped.
USERVALIDATION USERVALIDATE(const std::string& name, std::string password);
