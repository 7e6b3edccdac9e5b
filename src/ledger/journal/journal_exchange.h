#pragma once

// The journal exchange archive "EXPJURN.ZIP": the journals of a date range of one
// data set with the codes of the accounts, sub ledgers, profit/cost centres and
// currencies their lines use, read back into the active month of another data set
// of the same data version. Entries, stored by name without folders:
//   "G_KONTRO.DU2"  byte copy of the control record (its VERSI is compared)
//   "G_MAUANG.DU2"  byte copy of the currency table
//   "GLJURNAL.DU2"  headers: ID, DIVISI_ID, NO, TANGGAL, CATATAN, MANSLSKURS
//   "GLJURNEX.DU2"  lines: JURNAL_ID, PERKIR_ID, SUBLED_ID, PCOCTR_ID, MAUANG_ID, DEBET,
//                   NILAI, NILAI_3, CATATAN, BANK_REKON, PERKIR_KD, SUBLED_KD,
//                   PCOCTR_KD, MAUANG_KD
//   "GLJURNEX.CDX"  the lines' index with the tag JURNAL_ID
// System journals, deleted journals and deleted lines are left out, and so are lines
// without account or with both amounts 0. An archive without MANSLSKURS reads as a
// journal that is no exchange-difference journal.

#include <functional>
#include <string>
#include <vector>

#include "ledger/journal/journal_import.h"

inline constexpr const char* JOURNALARCHIVENAME = "EXPJURN.ZIP";
// The entries, in archive order.
const std::vector<std::string>& JOURNALARCHIVEENTRIES();

// A folder of the journal exchange below the per-user data folder ("EXPGL", "IMPGL",
// "BACKUP"), made when missing; "" when it cannot be made.
std::string JOURNALEXCHANGEFOLDER(const std::string& name);

struct JOURNALEXPORTRESULT {
    bool ok = false;
    bool cancelled = false;
    std::string message;  // why it failed (bilingual by the language)
    int journals = 0, lines = 0;
    std::string archive;  // the archive made in the staging folder
};

// Writes the archive of the journals dated `from` to `to` (both included) of the
// tables open under the aliases, into the staging folder `stagingNative`, which is
// emptied first. `progress` is called per journal with its ID; FALSE cancels (no
// archive then).
JOURNALEXPORTRESULT JOURNALEXPORTWRITE(const std::string& headerAlias, const std::string& linesAlias, const Date& from,
                                       const Date& to, const std::string& stagingNative,
                                       const std::function<bool(double)>& progress = {});

// Copies the archive to `folderNative` + "EXPJURN.ZIP", replacing a file of that name
// only once the copy is complete. FALSE with a message.
bool JOURNALEXPORTCOPY(const std::string& archiveNative, const std::string& folderNative, std::string& message);

struct JOURNALARCHIVE {
    uint32_t versi = 0;
    std::vector<IMPORTJOURNAL> journals;  // in file order, each with its lines
};

// Reads the extracted entries in `folderNative`. FALSE with a message when an entry
// is missing or cannot be read.
bool JOURNALARCHIVEREAD(const std::string& folderNative, JOURNALARCHIVE& out, std::string& message);

// The version message when the archive's data version is not the data set's ("" when
// they agree).
std::string JOURNALARCHIVEVERSIONCHECK(uint32_t archiveVersion, uint32_t dataVersion);
