#pragma once

// Account codes, groups and levels, and the one-record objects of an account, a sub
// ledger and a profit/cost centre handed out by the lookups by ID.
//
// A stored code has five characters; its display code is the first character, a
// point and the last four (11100 -> 1.1100). The first character puts the account
// into one of the eight groups of the control record (the settings object's
// AHEADERPER); groups 1 to 3 are the balance-sheet groups.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/object.h"

// Snapshot of one G_PERKIR row.
class DBPERKIR : public OBJECT {
public:
    // Filled from the current record of the work area of `alias`; without an alias
    // every number is 0, every text empty and every flag false except LDEBET.
    explicit DBPERKIR(const std::string& alias = {});

    uint32_t DWID = 0;
    uint32_t DWPERKIR1 = 0;
    uint32_t DWPERKIR2 = 0;
    bool LSUBLEDGER = false;
    bool LPROFITCOST = false;
    bool LDEBET = false;
    std::string CKODE;
    std::string CNAMA;
    std::string CNAMAIND;
    std::string CNAMAENG;
    uint16_t WMU = 0;
    uint16_t WGOLONGAN = 0;
    bool LMULTICUR = false;
    bool LTARIKKURS = false;
    double FKORFISKAL = 0;
    std::string CCATATAN;
    int32_t LIRECNO = 0;

    // The account's currency code, followed by " *" for a multi-currency account.
    std::string PERKIRMU() const;
};

// Snapshot of one G_SUBLED row.
class DBSUBLED : public OBJECT {
public:
    explicit DBSUBLED(const std::string& alias = {});
    uint32_t DWID = 0;
    uint32_t DWPERKIRID = 0;
    std::string CKODE;
    std::string CNAMA;
};

// Snapshot of one G_PCOCTR row.
class DBPCOCTR : public OBJECT {
public:
    explicit DBPCOCTR(const std::string& alias = {});
    uint32_t DWID = 0;
    std::string CKODE;
    std::string CNAMA;
};

// ---- codes and groups
std::string PERKIR_KODE(const std::string& code);          // "##ERR##" for a bad length
std::string PERKIR_KODE_REV(const std::string& display);   // "##ERR#" for a bad length
uint16_t PERKIR_GROUP(const std::string& code);            // 1..8, 0 when none
std::string PERKIR_GROUPTEXT(const std::string& code);     // "###" when none
std::string PERKIR_GROUPTEXTEX(uint16_t group);            // "###" for 0
std::string PERKIR_GROUPKODEEX(uint16_t group);            // "###" for 0
bool PERKIR_GROUPDEBETEX(uint16_t group);                  // false for 0
bool PERKIR_NERACAEX(uint16_t group);                      // groups 1..3
bool PERKIR_NERACA(const std::string& code);
bool PERKIR_NERACA2(uint32_t accountId);
bool PERKIR_NERACA3(const DBPERKIR& account);

// ---- levels
using LEVELLIST = std::vector<std::pair<std::string, uint16_t>>;
int PERKIR_LEVELACCEX(const std::string& code);
int PERKIR_LEVELACC(const std::string& code, const LEVELLIST& levels);
bool PERKIR_LEVELACCADD(LEVELLIST& levels, const std::string& code, bool add, uint16_t level);

// ---- record lookups
bool OPEN_ALIAS_PERKIR();
// Opens "G_PERKIR.DU2" under the alias G_PERKIR when it is not open: shared and
// read-only with true, exclusive and writable with false. Ends the program when it
// cannot be opened.
bool OPEN_ALIAS_PERKIREX(bool sharedReadOnly);
// The account of an ID: keeps the work area where it is when it stands on that ID,
// else selects tag ID and seeks (end of file when missing: the empty object).
DBPERKIR RETURN_PERKIR(uint32_t accountId);
DBSUBLED RETURN_SUBLED(uint32_t subledgerId);
DBPCOCTR RETURN_PCOCTR(uint32_t pcoctrId);
// The open G_PERKIR has a live inventory account (tag NAMA_MU_PS has a key).
bool IS_PERS_PERIODIC();
