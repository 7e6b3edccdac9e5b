#pragma once

// Writes of the fixed-asset register without a window: the checks and the save of the
// entry form, the deletion of an asset and the move of an asset to another fixed-asset
// account. Each works on the work area of the register's alias ("O_AKTTTP") and
// returns what the window shows; every message is in the current language.
//
// Asset codes are unique among live assets whatever their account (compared in
// capitals). The save tests the code on a work area of its own over the whole file
// and appends under the asset write lock ("AKTTTP.LCK" beside the table), held from
// the test to the commit, so two workstations cannot store one code.
//
// Moves into the record are bounded: a record that cannot be reached is reported by
// the table layer after its last attempt and nothing is written.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/sys/sharelock.h"

class OBJECT;

namespace assets {

// The status of an asset, derived from its dates.
enum AssetStatus : int { IN_USE = 0, SOLD = 1, OUT = 2 };
int aktttp_status(const Date& tglJual, const Date& tglOut);

// What the entry form holds, as the save reads it.
struct AssetEntry {
    int status = IN_USE;
    uint32_t divisiId = 0;
    uint32_t pcoctrId = 0;
    Date tglBeli, tglJual, tglOut;
    uint32_t perkir2 = 0;
    uint32_t perkir3 = 0;
    bool perkir3Subledger = false;  // the proceeds account keeps sub ledgers
    uint32_t subled3 = 0;
    uint16_t mauangId = 0;
    rt::Decimal nilai, nilai3;
    std::string kode, nama, beliDari, jualKpd, outKet, catatan;
    rt::Decimal nilaiBeli;
    int mtdSusut = 0;
    rt::Decimal nilSusut{100};
    int usiaSusut = 4;
};

// One failed check: its message and the name of the form's control that takes the
// focus ("ODCKODE", "ODCTGLJUAL", ...).
struct AssetProblem {
    int check = 0;
    std::string text;
    std::string control;
};

// The form's checks that need no other row, in the order they are shown: 1 to 14 of
// the save, with the purchase-value decimals check after the buying price.
// `assetAccount` is the register tab's fixed-asset account.
std::vector<AssetProblem> aktttp_checks(const AssetEntry& e, uint32_t assetAccount);
// Check 15: TRUE when a live asset other than record `ownRecno` (0: none) has the code
// (compared in capitals, as the "KODE" order keeps it).
bool aktttp_code_taken(const std::string& tablePath, const std::string& code, uint32_t ownRecno);
AssetProblem aktttp_code_problem();

// The short lock that serialises new and recoded assets between workstations.
class AktttpWriteLock {
public:
    explicit AktttpWriteLock(const std::string& tablePath);
    // Tries up to `tries` times with growing pauses; FALSE when another workstation
    // keeps it.
    bool take(int tries = 200);
    void release() { lock_.release(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    ShareLock lock_;
};

enum class AktttpSave {
    SAVED,
    REFUSED,  // checks failed: `problems` lists them, nothing written
    LOCKED,   // the write lock is held elsewhere (message shown)
    FAILED,   // the record could not be reached, appended, written or committed (message shown)
};
struct AktttpSaveResult {
    AktttpSave status = AktttpSave::FAILED;
    std::vector<AssetProblem> problems;
    uint32_t recno = 0;  // the record saved
};

// Saves the entry: `editRecno` 0 appends a new asset (creation stamp, INPUT := the
// active period), otherwise rewrites that record (change stamp; the record lock is the
// one taken before the form loaded it, taken here when missing). The work area of
// `alias` is left on the saved record with every record lock released.
AktttpSaveResult AKTTTPSAVE(const OBJECT* owner, const std::string& alias, const AssetEntry& e,
                            uint32_t assetAccount, uint32_t editRecno);

// Deletion: an asset may go only while none of its depreciation is booked, i.e. it was
// entered in the active period or is bought in the active month or later. Otherwise it
// has to be sold or written off.
bool aktttp_deletable(const std::string& input, const Date& tglBeli, const std::string& activePeriod);
std::string aktttp_delete_refusal();
enum class AktttpDelete { DELETED, GONE, REFUSED, HELD, FAILED };
// Goes to the record, refuses a deleted one (GONE) or one the rule keeps (REFUSED,
// message shown), locks it (HELD: the holder named), soft-deletes, commits, unlocks.
AktttpDelete AKTTTPDELETE(const OBJECT* owner, const std::string& alias, uint32_t recno);

// The move to another fixed-asset account: refused when the target's currency differs
// from the current account's (the purchase value is in that currency), or when the
// disposal account of a sold or written-off asset fits neither the base currency nor
// the target's. "" when allowed, else the message.
std::string aktttp_move_problem(uint32_t currentAccount, uint32_t targetAccount, int status, uint32_t perkir2);
enum class AktttpMove { MOVED, REFUSED, FAILED };
// Rewrites PERKIR_1 of the record with the change stamp and commits; the record lock
// is the caller's (taken when missing). REFUSED shows the message of the rule.
AktttpMove AKTTTPMOVEACCOUNT(const OBJECT* owner, const std::string& alias, uint32_t recno,
                             uint32_t targetAccount);

}  // namespace assets
