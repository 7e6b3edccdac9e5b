#pragma once

// Rights strings as the user editor builds them (the checks are in
// db/settings/rights_check.h). A rights string has 65 characters; the
// character at position n is right n ("1" grants it). Position 28 "1" lets the user
// see every user's records; positions 29-30 hold the user level as two digits.

#include <cstdint>
#include <string>
#include <vector>

#include "db/settings/rights_check.h"

class OBJECT;
class _CBSECURITYOPTION;

inline constexpr int RIGHTS_LEN = 65;

// The rights string with "1" (ticked) or "0" at the box's position; ADDSECURITY2
// writes the inverse. A box whose position is 0 is reported with its control name and
// the string comes back unchanged.
std::string ADDSECURITY(const std::string& rights, const _CBSECURITYOPTION& box);
std::string ADDSECURITY2(const std::string& rights, const _CBSECURITYOPTION& box);
// The same without a box: `position` from 1; a position of 0 or beyond the string
// leaves it unchanged.
std::string rights_put(const std::string& rights, int position, bool granted);
// The number as digits padded on the left with "0" to `width`, in place of the
// `width` characters from `position`. The length never changes.
std::string ADDSECURITYEX(const std::string& rights, long long number, int position, int width);

// The positions of the rights page's boxes in the order the rights string is built
// (position 28 is written inverse, the level last).
const std::vector<int>& RIGHTSBOXORDER();
// A rights string built as the user editor saves it: 65 blanks, each box of
// RIGHTSBOXORDER ticked when `granted` holds its position, position 28 "1" unless
// `onlyOwnRecords`, the level (0 to 30) at positions 29-30.
std::string RIGHTSBUILD(const std::vector<int>& granted, bool onlyOwnRecords, int level);
