#pragma once

// The fixed sets of data-set tables, opened from the tables folder under
// aliases equal to their file names without ".DU2", and VODBDESC.

#include <cstdint>
#include <string>
#include <vector>

class OBJECT;

// The 22 tables of the shared set, in opening order.
const std::vector<std::string>& DBSHAREDALIASES();

// Each open first closes its set; a table that cannot be opened ends the
// program after the open's own message.
bool DBSHAREDOPEN(const OBJECT* owner, bool shared);
bool DBSHAREDCLOSE(const OBJECT* owner);
// Opens the users table; with a user logged in and a shared open, the user's
// row is locked for the session (the login lock) and WORKSTAT gets this
// computer's name.
bool DBSECURIOPEN(bool shared);
bool DBSECURICLOSE();
bool DBKONTROOPEN(bool shared);
bool DBKONTROCLOSE();
bool DBSAVKONOPEN();
bool DBSAVKONCLOSE();
bool DBPPHTEROPEN();
bool DBPPHTERCLOSE();
// Commits, unlocks and closes every work area.
bool CLOSEALLDB();

// A one-line description of an alias's current record for messages.
std::string VODBDESC(const std::string& alias, uint16_t kind);
