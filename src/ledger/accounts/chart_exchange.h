#pragma once

// Handing a chart of accounts from one data set to another through the archive
// "EXPPERK.ZIP", without windows: the export, the opening of an archive to import, the
// sorting of its accounts and sub ledgers into new, existing and rejected ones, and the
// writing of the rows the user chose through the chart window's work areas.
//
// The archive holds four tables at its root, in this order: the control record, the
// currencies, the accounts and the sub ledgers, each byte for byte as the data set
// holds it. An import reads only those four names out of it (matched without regard to
// case) into a fresh private folder and opens them there as I_KONTRO, I_MAUANG,
// I_PERKIR and I_SUBLED.
//
// Accounts are written only as the account editor would let the user write them: a
// new account passes the editor's code and name checks and takes a type its group
// offers; an account that journal or template lines use keeps its header/detail flag,
// type, currency and multi-currency flag (an import that would change one is refused);
// the sub-ledger flag stays on while the account has sub ledgers; the profit/cost
// centre is never taken from another data set (a new account gets none, an existing
// one keeps its own). Linked accounts are resolved by code where the editor's link
// rules accept the target. Refused rows are skipped and listed with their reason.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBJECT;

inline constexpr const char* CHARTARCHIVENAME = "EXPPERK.ZIP";
// The four table files of the archive, in archive order.
const std::vector<std::string>& CHARTARCHIVETABLES();

// ---- export

// Writes "EXPPERK.ZIP" into `targetFolder` (system form, with or without a trailing
// backslash), replacing an archive of that name there. Each table is copied while its
// file lock is held for the copy (so no half-written record is taken), the copies are
// staged in a fresh private folder of the per-user data folder, which is erased
// afterwards. FALSE after a message.
bool CHARTEXPORTWRITE(const OBJECT* owner, const std::string& targetFolder, int lockTries = 10);

// ---- import: the archive

// The opened import: the private folder the four tables were unpacked into.
struct CHARTIMPORTSOURCE {
    std::string folder;  // system form, trailing backslash; empty when nothing is open
};
// Unpacks the four tables of `archive` and opens them (exclusive, no index) as
// I_KONTRO, I_MAUANG, I_PERKIR and I_SUBLED; then checks that the archive's data
// version equals the open data set's. FALSE after a message, with everything opened
// closed and the folder erased.
bool CHARTIMPORTOPEN(const OBJECT* owner, const std::string& archive, CHARTIMPORTSOURCE& source);
// Closes the four tables and erases the private folder.
void CHARTIMPORTCLOSE(CHARTIMPORTSOURCE& source);

// ---- import: sorting

// Told a progress line and a percentage; answers FALSE to stop (the user's cancel).
using CHARTPROGRESS = std::function<bool(const std::string& line, int percent)>;

// One imported account in a list.
struct CHARTIMPORTACCOUNT {
    uint32_t RECORD = 0;     // record in I_PERKIR
    uint32_t RECPERKIR = 0;  // the local account with that code (existing list), else 0
    std::string HEADER;      // "(H)" or "(D)"
    std::string KODE;        // display code
    std::string NAMA;        // in the current language
    std::string MAUANG;      // currency code as found in I_MAUANG (blank when none)
    std::string CATATAN;
};
// The exported data set's account IDs with their display codes.
struct CHARTIMPORTID {
    uint32_t ID = 0;
    std::string KODE;
};
struct CHARTIMPORTLISTS {
    std::vector<CHARTIMPORTACCOUNT> baru, timpa, reject;
    std::vector<CHARTIMPORTID> all;  // every considered account, by ID
    bool cancelled = false;
    // The display code of an exported account ID; empty when it is not listed.
    std::string codeOf(uint32_t id) const;
};
// Sorts the live accounts of I_PERKIR: currency code missing here -> rejected (also
// when the code exists here); else code found in `perkirAlias` -> existing; else new.
CHARTIMPORTLISTS CHARTCLASSIFYACCOUNTS(const std::string& perkirAlias, const CHARTPROGRESS& progress = {});

struct CHARTIMPORTSUBLEDGER {
    uint32_t RECORD = 0;     // record in I_SUBLED
    uint32_t RECSUBLED = 0;  // the local sub ledger (existing list), else 0
    uint32_t PERKIR_ID = 0;  // ID of the local account it belongs to
    std::string PERKIR_KD;   // display code of that account
    std::string KODE;        // as stored in the archive
    std::string NAMA;        // in the current language
};
struct CHARTIMPORTSUBLISTS {
    std::vector<CHARTIMPORTSUBLEDGER> baru, timpa;
    bool cancelled = false;
};
// Sorts the live sub ledgers of I_SUBLED under the local accounts with the codes of
// their exported accounts (accounts without sub ledgers here are left out); the code
// is matched without regard to case.
CHARTIMPORTSUBLISTS CHARTCLASSIFYSUBLEDGERS(const CHARTIMPORTLISTS& accounts, const std::string& perkirAlias,
                                            const std::string& subledAlias, const CHARTPROGRESS& progress = {});

// ---- import: writing

struct CHARTIMPORTRESULT {
    size_t written = 0;                 // rows created or overwritten
    size_t linked = 0;                  // links set in the link passes
    std::vector<std::string> refused;   // "code: reason", one per row left out
    std::vector<std::string> links;     // "code: reason", one per link left as it was
    bool stopped = false;               // a write failed: the rest was not written
    bool cancelled = false;
    std::vector<std::string> notWritten;  // codes of the chosen rows not reached after a stop
};

// Writes the chosen rows (indexes into lists.baru and lists.timpa): new accounts
// first, then the existing ones, then the two link passes. Each account is locked,
// written, committed and let go on its own; a failed append or commit stops the run.
CHARTIMPORTRESULT CHARTIMPORTACCOUNTS(const OBJECT* owner, const CHARTIMPORTLISTS& lists,
                                      const std::vector<size_t>& newRows, const std::vector<size_t>& existingRows,
                                      const std::string& perkirAlias, const std::string& subledAlias,
                                      const CHARTPROGRESS& progress = {}, int lockTries = 30);
// Writes the chosen sub ledgers: the reserved code "00000", a code not filled to its
// width or holding a blank, and a name another sub ledger of the account already has
// are refused and listed.
CHARTIMPORTRESULT CHARTIMPORTSUBLEDGERS(const OBJECT* owner, const CHARTIMPORTSUBLISTS& lists,
                                        const std::vector<size_t>& newRows, const std::vector<size_t>& existingRows,
                                        const std::string& subledAlias, const CHARTPROGRESS& progress = {},
                                        int lockTries = 30);

// The closing text of a run (empty when every chosen row was written and every link
// set): what was written, the rows refused and links left with their reasons, and
// after a stop what was not written and where the safety backup lies.
std::string CHARTIMPORTREPORTTEXT(const CHARTIMPORTRESULT& result, const std::string& backup);
