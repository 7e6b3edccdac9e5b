#pragma once

// Checking and repairing the table files of a data set after a power cut or a crash,
// without any window: the repair window shows what these functions find and do.
//
// A table is checked from its bytes, before the table engine is asked to open it
// (the engine refuses a table whose header counts more records than the file holds):
//   - the header against the file size: header and record length, the field
//     descriptors (the engine's rules), the record count against the whole records
//     the file holds, and a torn record at the end;
//   - the memo file (".FPT"): its header, its next-free block against its size, and
//     every memo pointer of every record (a pointer into the header, past the end of
//     the file, or to a memo that runs past the end);
//   - the index file (".CDX"): that it opens, belongs to this file of the table, was
//     not left in the middle of a change, that its pages hold together and that its
//     tags are the ones the index definitions name (same keys and conditions).
//
// A repair sets the record count from the file size, cuts a torn last record, clears
// the memo pointers that point outside the memo file (each named by record and
// field), sets the memo file's next-free block from its size (a new empty memo file
// when it is missing), and removes an unreadable or mismatched index file together
// with the index file of every table whose records it rewrote, so that the index
// build makes them again. The repaired table (and its memo file) is written as work
// files beside the old ones, checked by opening it with the table engine, and then
// renamed over them: a stop at any point leaves each file either old or repaired.
// The repaired table gets a new generation, so an index file of the old one is never
// taken for it even when a stop came before that index file was removed.
//
// Repairs need the data set to themselves (the caller holds it exclusively and has
// closed every table).

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

enum class DBREPAIRSTATE {
    OK,            // nothing found
    DAMAGED,       // damage found that a repair mends (a check without repair)
    REPAIRED,      // damage found and mended
    CANNOTREPAIR,  // damage no repair here mends; the files were left as they were
    MISSING,       // a table of the data set whose file is not in the folder
};

// What was found in one table, and what became of it.
struct DBTABLEREPAIR {
    std::string file;                  // the table's file name as found, "G_JURNAL.DU2"
    DBREPAIRSTATE state = DBREPAIRSTATE::OK;
    std::vector<std::string> findings;  // one line per finding, in the user's language
    std::string reason;                 // CANNOTREPAIR: why
    bool tableRewritten = false;        // the table file was replaced by a repaired one
    bool memoRewritten = false;         // the memo file was replaced (or made)
    bool indexRemoved = false;          // its index file was removed (rebuilt later)
    bool indexMissing = false;          // an indexed table without its index file
    uint32_t records = 0;               // whole records after the repair (or as found)
    // Another workstation held a lock of the table or its index past the bound: the
    // refusal (user's language); the table was not read whole, state OK, no finding.
    std::string held;

    // The line of the repair window: "OK", "Repaired: …", "Cannot repair: …" (or
    // "Damaged: …" after a check alone), in the user's language.
    std::string SUMMARY() const;
};

struct DBREPAIRRESULT {
    std::vector<DBTABLEREPAIR> tables;  // in file-name order
    std::string keptZip;                // native path of the zip of the damaged files, "" when none
    std::string error;                  // the run stopped before repairing anything (zip failed), user's language
    std::string held;                   // the run stopped at a table another workstation holds: the refusal
    bool REPAIRED() const;              // any table repaired
    bool INDEXMISSING() const;          // any indexed table lacks its index file after the run
};

// Checks one table of the folder (native path); writes nothing.
DBTABLEREPAIR DBTABLECHECK(const std::string& folderNative, const std::string& fileName);

// Checks one table and repairs what can be repaired. The caller keeps a copy of the
// files first (DBREPAIRFOLDER does).
DBTABLEREPAIR DBTABLEREPAIRRUN(const std::string& folderNative, const std::string& fileName);

// The tables of a folder: every "G_*.DU2" (any case), sorted by name.
std::vector<std::string> DBREPAIRTABLES(const std::string& folderNative);

// Called with (done, total, file name) before each table.
using DBREPAIRPROGRESS = std::function<void(size_t done, size_t total, const std::string& file)>;

// The tables of the data set (its table definitions) whose files are not in the
// folder, by their file names; none when the folder is not a data set's tables folder
// (named "DU2DB" or holding the control table "G_KONTRO.DU2").
std::vector<std::string> DBREPAIRMISSINGTABLES(const std::string& folderNative);

// Checks every table of the folder, and reports each table of the data set that is
// missing (state MISSING, in file-name order among the others); with `repair`, keeps the files of every damaged
// table (table, memo and index file) in "REPAIR_YYYYMMDD_HHMMSS.zip" in
// `backupFolderNative` (made when missing; never replacing a zip) and then repairs
// them. When the zip cannot be written nothing is repaired (`error` says why). A table
// whose lock another workstation holds past the bound stops the run before any repair
// (`held` says it). `now` 0 takes the clock.
DBREPAIRRESULT DBREPAIRFOLDER(const std::string& folderNative, const std::string& backupFolderNative, bool repair,
                              const DBREPAIRPROGRESS& progress = {}, std::time_t now = 0);

// The name of the kept zip for a moment: "REPAIR_20240307_142501.zip".
std::string DBREPAIRZIPNAME(std::time_t now);

// Called at each step of a table's repair with the step's name ("written",
// "table renamed", "memo renamed", "index removed"); tests stop a repair there.
void DBREPAIRSTEPHOOKSET(std::function<void(const std::string& step)> hook);

// Makes a missing table of the data set again, empty, from its definition (the tax
// brackets table with its standard rows). The control and users tables are not made
// empty (a data set without them cannot open): they come back from a backup alone.
// FALSE with `error` (user's language) when it cannot.
bool DBREPAIRCREATETABLE(const std::string& folderNative, const std::string& fileName, std::string& error);

// Takes a missing table (and its memo file) from a backup zip: unpacked alone into a
// private folder, checked as a whole table (as a repair check finds nothing wrong),
// then copied into the folder under the name the data set spells. FALSE with `error`
// (user's language) when the backup lacks it or holds it damaged; the folder is then
// left as it was.
bool DBREPAIRRESTORETABLE(const std::string& folderNative, const std::string& fileName, const std::string& zipNative,
                          std::string& error);

// A journal whose stored lines no longer agree with it after a repair: its lines do
// not balance (debit and credit in the base currency), or it has no line left.
struct DBJOURNALPROBLEM {
    std::string no;          // the journal number, trailing blanks removed
    std::string date;        // "DD/MM/YYYY"
    uint32_t lines = 0;      // its live lines
    std::string debit, credit;  // the sums as text, four decimals ("1500000.0000")
    // "ME-0001 31/01/2026: baris 1, debet 150000.0000 <> kredit 0.0000" or
    // "...: tidak ada baris lagi", in the user's language.
    std::string TEXT() const;
};

// Every live journal of the folder's journals (G_JURNAL) whose live lines (G_JURNEX)
// do not balance or that has none, in the journals' file order. Read-only; empty when
// either table cannot be read.
std::vector<DBJOURNALPROBLEM> DBREPAIRJOURNALCHECK(const std::string& folderNative);
