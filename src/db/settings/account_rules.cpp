#include "db/settings/account_rules.h"

#include <algorithm>

#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/opening_balance.h"
#include "db/settings/settings_tables.h"
#include "util/globals.h"

namespace {

PerkirUserListSource g_user_list_source = nullptr;

template <typename T>
bool holds(const std::vector<T>& list, const T& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::vector<long long> PERKIRUSERLIST() {
    if (!g_user_list_source) return {};
    return g_user_list_source();
}

void PERKIRUSERLISTSOURCE(PerkirUserListSource source) { g_user_list_source = source; }

PERKIRFACTS PERKIRFACTSOF(WorkArea& area) {
    PERKIRFACTS facts;
    facts.id = static_cast<uint32_t>(kvset::num(area, "ID"));
    facts.kode = kvset::str(area, "KODE");
    facts.header = kvset::logical(area, "HEADER");
    facts.golongan = static_cast<int>(kvset::num(area, "GOLONGAN"));
    facts.currency = static_cast<uint16_t>(kvset::num(area, "MAUANG_ID"));
    facts.multiCur = kvset::logical(area, "MULTI_CUR");
    return facts;
}

int PERKIR_REFUSAL(const PERKIRFACTS& a, const PERKIRFILTER& f) {
    const bool multi = a.currency == 1 && a.multiCur;
    if (a.header) return PERKIRREFUSE_HEADER;
    if (!f.groups.empty() && !holds(f.groups, a.kode.substr(0, 1))) return PERKIRREFUSE_GROUP;
    if (!f.types.empty() && !holds(f.types, a.golongan)) return PERKIRREFUSE_TYPE;
    if (!f.allowMultiCur && multi) return PERKIRREFUSE_MULTINOTALLOWED;
    if (f.mustMultiCur && !multi) return PERKIRREFUSE_MUSTMULTI;
    if (f.currency != 0 && a.currency != f.currency && !a.multiCur) return PERKIRREFUSE_CURRENCY;
    if (f.onlyBaseCurrency && a.currency != 1) return PERKIRREFUSE_BASEONLY;
    if (!f.allowInventory && a.golongan == 1) return PERKIRREFUSE_INVENTORY;
    if (!f.allowProtect && PERKIR_IN_PROTECT(a.id)) return PERKIRREFUSE_PROTECTED;
    if (!f.allowSystem) {
        if (const DBKONTRO* k = dbkontro_current())
            if (a.id == k->DWPERLABASBLM || a.id == k->DWPERLABAJALAN) return PERKIRREFUSE_SYSTEM;
    }
    const std::vector<long long> users = PERKIRUSERLIST();
    if (!users.empty() && !holds(users, static_cast<long long>(a.id))) return PERKIRREFUSE_USER;
    return PERKIRREFUSE_OK;
}

std::string PERKIR_REFUSALTEXT(int refusal) {
    const bool en = kv::english();
    switch (refusal) {
    case PERKIRREFUSE_NOTFOUND:
        return en ? "This Chart of Account is not exist !" : "Kode Perkiraan ini tidak ada !";
    case PERKIRREFUSE_HEADER:
        return en ? "This is an Header Account, invalid !" : "Ini Kode Perkiraan Header, invalid !";
    case PERKIRREFUSE_GROUP:
        return en ? "This Chart Of Account is not allowed in this kind of setting !"
                  : "Kode Perkiraan ini tidak dibenarkan untuk setting tersebut !";
    case PERKIRREFUSE_TYPE:
        return en ? "This Chart Of Account is not allowed in this kind of setting (Type Different) !"
                  : "Kode Perkiraan ini tidak dibenarkan untuk setting tersebut (Beda Golongan) !";
    case PERKIRREFUSE_MULTINOTALLOWED:
        return en ? "Multi-Currencies Chart Account is not allowed !"
                  : "Perkiraan Multi-Currencies tidak dibolehkan !";
    case PERKIRREFUSE_MUSTMULTI:
        return en ? "Must be Multi-Currencies Chart Account !" : "Mesti Kode Perkiraan Multi-Currencies !";
    case PERKIRREFUSE_CURRENCY:
        return en ? "This Chart Of Account is not allowed in this kind of setting (Currency Different) !"
                  : "Kode Perkiraan ini tidak dibenarkan untuk setting tersebut (Beda Mata Uang) !";
    case PERKIRREFUSE_BASEONLY:
        return (en ? "Currency must be " : "Mata Uang mesti ") + RETURN_MAUANG(1) + " !";
    case PERKIRREFUSE_INVENTORY:
        return en ? "Chart Of Account 'STOCK/INVENTORY' is not allowed here !"
                  : "Perkiraan 'PERSEDIAAN' tidak dibolehkan pada modul ini  !";
    case PERKIRREFUSE_PROTECTED:
        return en ? "This Chart Of Account is not allowed manually journal !"
                  : "Kode Perkiraan ini tidak dibenarkan untuk jurnal secara manual !";
    case PERKIRREFUSE_SYSTEM:
        return en ? "This Chart Of Account is not allowed !" : "Kode Perkiraan ini tidak dibolehkan !";
    case PERKIRREFUSE_USER:
        return en ? "This Chart Of Account is not allowed (User Protected) !"
                  : "Kode Perkiraan ini tidak dibolehkan (User Protected) !";
    default:
        return {};
    }
}
