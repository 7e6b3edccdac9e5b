#pragma once

// The data-set stamp: four bytes in the header of eight tables and four check bytes
// in a ninth tie the tables of one data set together, so that a table copied in from
// another data set is noticed when the data set is opened.

#include <array>
#include <string>
#include <vector>

#include "util/datafolder_files.h"

class OBJECT;

// The eight stamp carriers, in stamping order, and the check table.
const std::vector<std::string>& DATASTAMPCARRIERS();
inline constexpr const char* DATASTAMPCHECKTABLE = "G_SUBLED.DU2";
// The journal of a stamping in the tables folder: the nine new stamps (four bytes
// each, carriers in order, then the check table), complete once it exists. It is
// written before the first table and erased after the last, so a stamping stopped
// halfway is finished at the next opening instead of leaving a data set whose
// stamps disagree for good.
inline constexpr const char* DATASTAMPJOURNAL = datafolder::STAMP_JOURNAL;

// The check byte of a sum of eight stamp bytes (each 1 to 255): never 0.
int DATASTAMPCHECKBYTE(int sum);

// The four stamp bytes of a table file, or -1 four times after an error box when it
// cannot be read.
std::array<int, 4> VALIDASIDATAGET(const OBJECT* owner, const std::string& file);

// Tests the stamps of the data set in `folder` (the data folder or its tables
// folder): 1 consistent or freshly stamped (a blank data set, or `force`, is stamped
// under exclusive use, after which shared use is taken again; a journal left by a
// stamping that stopped is finished first), 0 the stamps
// disagree, -1 the test or the stamping was not possible (a message was shown).
int VALIDASIDATA(const OBJECT* owner, const std::string& folder, bool force);

// The mismatch message the open sequence shows for a 0.
std::string VALIDASIDATAMISMATCHTEXT();
