#pragma once

// The data version of a data set (VERSI of the control record) and its check when a
// data set is opened: an older data set has its tables brought up to date and is
// stamped with the current version, a newer one is refused.

#include <string>

#include "db/upgrade/initdatabase.h"
#include "platform/runtime/object.h"

// The data version this program's table definitions describe.
inline constexpr int DBDATAVERSION = 345;

// "Application version was lower than your data version, ..." with both numbers, in
// the current language.
std::string DBVERSIONMESSAGE(double storedVersion);

// Runs the schema checker over the 27 data tables of the folder (one trailing
// backslash removed). Always TRUE; every failure inside ends the program.
bool SYSTEMINITDB(OBJECT* owner, bool dataFile, bool checkAlias, const std::string& tablesFolder,
                  INITDBLOG* log = nullptr, int* openFailures = nullptr);
// Opens and closes G_SECURI of the folder (for versions up to 355); FALSE when it
// cannot be opened (after the table layer's message).
bool SYSTEMCHECKVERSI(double version, const std::string& tablesFolder);

enum class DBVERSIONRESULT { CURRENT, UPGRADED, REFUSED };

// The data-version steps of opening a data set, on the tables folder:
// - "G_KONTRO.DU2" must exist (an interrupted restructure of it is settled first);
// - a stored version above the current one is refused with DBVERSIONMESSAGE and
//   nothing is touched;
// - an older one is upgraded: one instance at a time (the others wait for their turn
//   and then find the folder current), holding the data folder exclusively from the
//   first change to the version stamp; a table that could not be opened during the
//   check leaves the version as it was and refuses the data set;
// - the users table must open.
// `holdFolder` is the data folder whose exclusive-use marker is taken (default: the
// current data folder, else the tables folder).
DBVERSIONRESULT DBCHECKDATAVERSION(OBJECT* owner, const std::string& tablesFolder, INITDBLOG* log = nullptr,
                                   const std::string& holdFolder = {});

// VERSI of the control record of the folder; -1 when it cannot be read.
double DBREADDATAVERSION(const std::string& tablesFolder);
