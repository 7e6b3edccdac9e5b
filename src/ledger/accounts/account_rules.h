#pragma once

// The account editor's rules without its window: which types a group offers, which
// controls a choice of header/detail, type and currency enables, the values a save
// stores, the checks of the save with their messages, and the save itself.
//
// The save takes every lock it needs before its first write: the account record, its
// stored sub ledgers and all of its opening-balance rows, each tried a bounded number
// of times. When one cannot be taken the save writes nothing, gives back the locks it
// took and says which record is held and by whom. Record IDs are issued before the
// first write too, so a failure there leaves the tables as they were.

#include <cstdint>
#include <string>
#include <vector>

#include "ledger/accounts/subledger_rules.h"
#include "platform/runtime/decimal.h"

class OBJECT;

// Account types (GOLONGAN).
inline constexpr uint16_t GOL_LAINNYA = 0;
inline constexpr uint16_t GOL_PERSEDIAAN = 1;
inline constexpr uint16_t GOL_PIUTANG = 2;
inline constexpr uint16_t GOL_AKTIVA = 3;
inline constexpr uint16_t GOL_KAS = 4;
inline constexpr uint16_t GOL_BANK = 5;

// The types a group offers, in list order: group 1 all six, group 2 AR/AP and other,
// groups 3 to 8 only other. A used account loses type 1 unless it is type 1.
std::vector<uint16_t> ACCOUNTTYPESOF(uint16_t group);
std::vector<uint16_t> ACCOUNTTYPESFOR(uint16_t group, bool used, uint16_t currentType);

// What the editor's choices decide (CHECKSTATE).
struct ACCOUNTSTATEIN {
    uint16_t group = 1;
    bool detail = true;
    uint16_t type = 0;
    uint16_t currency = 1;
    bool used = false;          // journal or template lines use the account
    size_t typeCount = 1;       // items of the type list
    bool multiCurrencyTable = false;  // more than one live currency
};
struct ACCOUNTSTATE {
    bool subledgerEnabled = false;
    bool pcoctrEnabled = false;
    bool linksEnabled = false;
    bool currencyForcedBase = false;  // type 1: currency 1, read-only
    bool currencyReadOnly = false;
    bool currencyEnabled = false;
    bool clearMultiCurrency = false;
    bool multiCurrencyEnabled = false;
    bool rateDifferenceEnabled = false;
    bool detailControlsEnabled = false;  // category, currency label, normal side
    bool typeEnabled = false;
    bool fiscalVisible = false;       // profit-and-loss groups only
    // link fields
    std::string linkCaption;          // group box caption
    std::string firstLinkText, secondLinkText;
    std::vector<uint16_t> firstLinkGroups, secondLinkGroups;  // allowed groups (empty: all)
    bool linksBaseCurrencyOnly = false;
    uint16_t linksCurrencyFilter = 0;  // 0: any
};
ACCOUNTSTATE ACCOUNTSTATEOF(const ACCOUNTSTATEIN& in);

// The editor's values as the save reads them, with the enabled state of the boxes
// whose value is kept only while enabled.
struct ACCOUNTFORM {
    bool newData = true;
    uint32_t recno = 0;          // record of an existing account
    uint16_t group = 1;
    bool header = false;
    std::string kode;            // the four characters after the group character
    std::string nama, namaEng, catatan;
    uint16_t type = 0;
    bool debet = true;
    uint16_t currency = 1;
    bool multiCurrency = false;
    bool rateDifference = false;
    uint32_t link1 = 0, link2 = 0;  // account IDs of the two link fields
    uint32_t pcoctr = 0;
    uint16_t spt1721v = 0;
    rt::Decimal fiscal;
    bool used = false;
    bool multiCurrencyTable = false;
    size_t typeCount = 1;
};

// The values the save stores (header accounts: type 0, currency 1, no links, ...).
struct ACCOUNTVALUES {
    bool header = false;
    uint16_t type = 0, currency = 1, spt1721v = 0;
    bool multiCurrency = false, rateDifference = false;
    uint32_t link1 = 0, link2 = 0, pcoctr = 0;
    rt::Decimal fiscal;
};
ACCOUNTVALUES ACCOUNTVALUESOF(const ACCOUNTFORM& form);
// Sub ledgers are allowed: a detail account of type 2.
bool ACCOUNTALLOWSUBLEDGER(const ACCOUNTFORM& form);

// One failed check: its message and the editor control it names.
struct ACCOUNTCHECK {
    std::string message;
    std::string control;  // "KODEAWAL", "KODE", "NAMA1", "NAMA2", "MATAUANG", "BUTTONSUBLEDGER"
};
// The link check shown on its own (empty message: passed).
ACCOUNTCHECK ACCOUNTLINKCHECK(const ACCOUNTFORM& form);
// The collected field checks in their order (code, names, currency, duplicates of the
// code and of each name within its currency in the account work area).
std::vector<ACCOUNTCHECK> ACCOUNTFIELDCHECKS(const ACCOUNTFORM& form, const std::string& perkirAlias);

// The outcome of a save.
struct ACCOUNTSAVERESULT {
    bool ok = false;
    uint32_t id = 0;       // the account's ID
    uint32_t recno = 0;    // its record
    // Why nothing was written (empty when a lock box or the checks' own boxes said
    // it); the checks that failed, when that was the reason.
    std::string message;
    std::vector<ACCOUNTCHECK> checks;
};

// Validates and saves the account with its sub-ledger rows; on success new rows get
// their IDs and records. Boxes: the lock protocol's refusal when a record is held.
ACCOUNTSAVERESULT ACCOUNTSAVE(const OBJECT* owner, const ACCOUNTFORM& form, std::vector<SUBLEDGERROW>& subledgers,
                              const std::string& perkirAlias, const std::string& subledAlias, int lockTries = 10);
