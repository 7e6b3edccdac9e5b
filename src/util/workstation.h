#pragma once

#include <functional>
#include <string>
#include <vector>

class OBJECT;

// Shared and exclusive use of a data folder by several workstations, and the
// password of the current login.
//
// Every running copy holds the use marker "CopyQrn.rgt" of the data folder: a
// shared hold for normal work, an exclusive hold while it rewrites the books or
// the tables as a whole. The holds are byte-range locks on the marker (see
// platform/sys/sharelock.h), so another process on any workstation that uses the
// same folder sees them; a conflicting request fails at once.

// The password typed at the last login, always 10 characters.
std::string PASSWORDGET();
// The login stores the typed password: cut, or filled on the right with "#", to 10.
std::string password_set(const std::string& typed);
// The login keeps no password once it has checked it: PASSWORDGET answers "".
void password_clear();

bool CHECKEXCLUSIVEMODE(bool exclusive);
bool CHECKEXCLUSIVEMODE2(bool exclusive, const std::string& path);
bool CLOSECHECKHANDLE();
bool NEEDEXCLUSIVE(const OBJECT* owner);
// Shared use of the data folder. Another copy's exclusive hold (a stopped restore or a
// stamping being settled, a repair at opening) is waited for within NEEDSHAREDWAITS();
// FALSE after the refusal, which says how long it waited and for what.
bool NEEDSHARED(const OBJECT* owner);
struct NEEDSHAREDWAIT {
    int ms = 10000;
    int pollMs = 100;
};
NEEDSHAREDWAIT& NEEDSHAREDWAITS();
// The data folder now current and its tables folder, looked at once per opening: each
// must be a folder itself, not a link to one (nor a file or device under its name).
// FALSE after the "not a plain file" message naming it; nothing is followed or changed.
// A tables folder not there yet passes (a stopped restore's settling may put it in).
bool DATAFOLDERSPLAIN(const OBJECT* owner);

// The hold this copy has on the marker.
enum class MarkerHold { None, Shared, Exclusive, Failed };
MarkerHold marker_hold();

// TRUE when this copy has the data set to itself: it holds the marker of the data
// folder (DIR_CURRENT_GET(), else the tables folder) exclusively, or takes it so
// now because no other copy holds it (the hold is then kept until the program
// ends or the hold changes). Files every workstation uses (index files) are
// erased or replaced only then, never under a workstation that has them open.
bool DATASETALONE();

// The users logged in at other workstations: the rows of the user table locked by
// another workstation, with their user name and workstation (trailing blanks
// removed), in ID order. The default reads the table open under ALIASSECURIGET();
// the table access layer may install its own.
struct LoggedInUser {
    std::string user;
    std::string workstation;
};
void set_logged_in_users_provider(std::function<std::vector<LoggedInUser>()> provider);
std::vector<LoggedInUser> logged_in_elsewhere();
