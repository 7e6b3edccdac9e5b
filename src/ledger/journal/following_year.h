#pragma once

// A change to the journals of a year whose following year already has its books: the
// following year's opening balances were carried by the year's close and do not follow
// the change. The user is told once per year and session that the year's close has to
// run again with "Update"; the journal windows ask FOLLOWINGYEARNOTICE after a save or
// a deletion and show what it gives.

#include <string>

namespace journal {

// The data folder of the year after `year`: the data folder ends in a folder named by
// `year` ("...\2026\" gives "...\2027\"); empty when it is not such a folder.
std::string FOLLOWINGYEARFOLDER(const std::string& dataFolder, int year);
// The following year's books exist (its control table is there).
bool FOLLOWINGYEARHASBOOKS(const std::string& dataFolder, int year);

// The text to tell after the journals of `year` in `dataFolder` changed: empty when the
// following year has no books, or when it was told already in this session.
std::string FOLLOWINGYEARNOTICE(const std::string& dataFolder, int year);
// Forgets what was told (a new session; tests).
void FOLLOWINGYEARNOTICERESET();

}  // namespace journal
