#pragma once

// The rules an account-code field runs an account through before it takes it: the
// filters its owner switches on, the refusal that comes first, and its bilingual text.
// The logged-in user's permitted accounts are read through one function whose list the
// login fills (empty: every account is allowed).

#include <cstdint>
#include <string>
#include <vector>

// The filters of one field. Empty lists and a currency of 0 accept everything.
struct PERKIRFILTER {
    std::vector<std::string> groups;   // accepted group characters (first character of KODE)
    std::vector<int> types;            // accepted GOLONGAN values
    uint16_t currency = 0;             // the one currency accepted for single-currency accounts
    bool mustMultiCur = false;
    bool allowMultiCur = true;
    bool onlyBaseCurrency = false;     // ONLYMU3
    bool allowInventory = true;
    bool allowProtect = true;
    bool allowSystem = false;          // the two profit accounts of the settings object
};

// What the rules look at of one account row.
struct PERKIRFACTS {
    uint32_t id = 0;
    std::string kode;
    bool header = false;
    int golongan = 0;
    uint16_t currency = 0;
    bool multiCur = false;  // MULTI_CUR as stored
};

class WorkArea;
// The facts of the current record of a G_PERKIR work area.
PERKIRFACTS PERKIRFACTSOF(WorkArea& area);

// Refusal numbers; 0 accepts.
enum PERKIRREFUSAL : int {
    PERKIRREFUSE_OK = 0,
    PERKIRREFUSE_NOTFOUND = 1,
    PERKIRREFUSE_HEADER = 2,
    PERKIRREFUSE_GROUP = 3,
    PERKIRREFUSE_TYPE = 4,
    PERKIRREFUSE_MULTINOTALLOWED = 5,
    PERKIRREFUSE_MUSTMULTI = 6,
    PERKIRREFUSE_CURRENCY = 7,
    PERKIRREFUSE_BASEONLY = 8,
    PERKIRREFUSE_INVENTORY = 9,
    PERKIRREFUSE_PROTECTED = 10,
    PERKIRREFUSE_SYSTEM = 11,
    PERKIRREFUSE_USER = 12,
};

// The first rule the account fails (rules 2 to 12 in order), or 0. Protected accounts
// come from PERKIR_IN_PROTECT, the profit accounts from the installed settings object
// (none installed: no profit account), the user's list from PERKIRUSERLIST.
int PERKIR_REFUSAL(const PERKIRFACTS& account, const PERKIRFILTER& filter);
// The text of a refusal in the current language ("" for 0).
std::string PERKIR_REFUSALTEXT(int refusal);

// The logged-in user's permitted account IDs (empty allows every account).
std::vector<long long> PERKIRUSERLIST();
// The login installs where that list comes from; nullptr: an empty list.
using PerkirUserListSource = const std::vector<long long>& (*)();
void PERKIRUSERLISTSOURCE(PerkirUserListSource source);
