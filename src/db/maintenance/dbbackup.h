#pragma once

// The backup zip of a data set and what tells one data set from another, without any
// window: the backup and restore window calls these.
//
// A backup holds every table of the tables folder (".DU2") with its memo file
// (".FPT"), so that no memo is left behind; the index files are not taken (a restore
// builds them again). A data set is known by its control table: the data-set stamp
// in its header, its company name and its book year.

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/zip/ziparchive.h"

struct DBSETIDENTITY {
    bool ok = false;
    std::array<uint8_t, 4> stamp{};
    std::string company;  // the control table's NAMA, trailing blanks removed
    int year = 0;         // AKT_TAHUN
    std::string error;    // !ok: why not, in the user's language
};

// The identity of the data set in a tables folder (native path).
DBSETIDENTITY DBSETIDENTITYOFFOLDER(const std::string& tablesNative);
// The identity of the data set in a backup zip: its control table is unpacked alone
// into a private temporary folder (removed again).
DBSETIDENTITY DBSETIDENTITYOFZIP(const std::string& zipNative);
// The same data set: stamp, company (without regard to case) and year agree.
bool DBSETSAME(const DBSETIDENTITY& a, const DBSETIDENTITY& b);

// The files of a backup: every ".DU2" of the folder with its ".FPT" (or ".DBT"), work
// files of the table engine left out, sorted by name.
std::vector<kvzip::Source> DBBACKUPFILES(const std::string& tablesNative);

// Writes the backup zip (replacing a zip of that name only once the new one is
// complete). The caller holds the data set exclusively.
kvzip::Result DBBACKUPWRITE(const std::string& tablesNative, const std::string& zipNative,
                            const kvzip::Progress& progress = {});

// The default file name of a backup: company, year and date,
// "PT_MAJU_JAYA_2024_20240307.zip" (characters other than letters and digits become
// "_"; "DATA" when the company has no name).
std::string DBBACKUPDEFAULTNAME(const std::string& company, int year, std::time_t now);

// What keeps an unpacked backup from replacing a data set, one line per finding in the
// user's language, nothing when it is whole: each of the data set's tables must be
// there (name without regard to case), readable as a table (header, record length,
// record count within the file, its memo file) and, for a backup of this program's data
// version (`currentVersion`), of its definition's record length. A backup of an older
// data version (`olderVersion`) may lack the tables the data-version upgrade makes
// (INITDBUPGRADECREATES): its opening makes them. `tablesNative`: the unpacked folder.
std::vector<std::string> DBBACKUPTABLESCHECK(const std::string& tablesNative, bool currentVersion,
                                             bool olderVersion = false);

// The latest change of the tables of a folder (newest modification time of its
// ".DU2" and ".FPT" files); 0 when it holds none.
std::time_t DBTABLESLASTCHANGE(const std::string& tablesNative);
// The time a backup zip was made: the newest modification time of its entries; 0 when
// it cannot be read.
std::time_t DBBACKUPZIPTIME(const std::string& zipNative);
