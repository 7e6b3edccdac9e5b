#pragma once

// The rights checks on a rights string and on the logged-in user's (USERRIGHTSGET).
// A rights string has one character per right: the character at position n is right
// n, and "1" grants it. Every window library checks rights through these.

#include <string>
#include <vector>

class OBJECT;

// TRUE when the character at `position` (from 1) is "1". Otherwise, when asked,
// BOXERROR owned by `owner` with "You are not authorized to access this item !" /
// "Anda tidak punya hak untuk akses item ini !"; FALSE.
bool CHECKSECURITY(const OBJECT* owner, const std::string& rights, int position, bool showMessage);
// TRUE at the first of the positions that holds "1" (no message); otherwise the same
// message under the same flag and FALSE. An empty list is FALSE.
bool CHECKSECURITYEX(const OBJECT* owner, const std::string& rights, const std::vector<int>& positions,
                     bool showMessage);
// The two checks on the logged-in user's rights string.
bool USERHASRIGHT(const OBJECT* owner, int position, bool showMessage);
bool USERHASANYRIGHT(const OBJECT* owner, const std::vector<int>& positions, bool showMessage);
