#pragma once

// The non-window side of the pick lists: which index tags a typed search runs
// through, the comparable key of the current row, and the selection a pick list
// hands back to its caller.

#include <cstdint>
#include <string>
#include <vector>

#include "db/access/dbvalue.h"

// The pick-list window's search pass (DATASEARCH1): one pass through one tag of the
// table open under the alias. The pick-list windows implement it.
class DATASEARCHWINDOW {
public:
    virtual ~DATASEARCHWINDOW() = default;
    virtual bool DATASEARCH1(const std::string& alias, const std::string& tag, const std::string& value,
                             int searchNo) = 0;
};

// Search kinds of the pick lists.
inline constexpr int DATASEARCHKIND_CODE = 7;          // by code only
inline constexpr int DATASEARCHKIND_CODE_NAME = 8;     // by code, then by name

// One pass per tag, in order: accounts (kind 8: KODE, then NAMA_EN_MU in English or
// NAMA_MU; kind 7: nothing), sub ledgers (PER_KODE, then PER_NAMAEN / PER_NAMA; kind
// 7: PER_KODE) and profit/cost centres (KODE, then NAMA_ENG / NAMA; kind 7: KODE).
// Any other kind runs nothing. The language is LANGUAGEGET's (2 English).
void DATASEARCHEXPERKIR(DATASEARCHWINDOW& window, const std::string& alias, int kind, const std::string& value,
                        int searchNo);
void DATASEARCHEXSUBLED(DATASEARCHWINDOW& window, const std::string& alias, int kind, const std::string& value,
                        int searchNo);
void DATASEARCHEXPCOCTR(DATASEARCHWINDOW& window, const std::string& alias, int kind, const std::string& value,
                        int searchNo);
// The tags those methods name, in the order they may run (for checks against the
// index definitions).
std::vector<std::string> DATASEARCHTAGS(const std::string& alias);

// The part of the current row's key, in the named order of the alias, that a search
// value is compared with: for a text value the first as many characters as the
// value has, upper case; otherwise the key itself. NIL at end of file. The order
// stays selected. An alias not open or a missing order ends the program.
DBVALUE SEARCHGETVALUE(const std::string& alias, const std::string& order, const DBVALUE& value);

// What a pick list picked: the record number of the row picked last (0 none) and the
// record numbers of all rows picked.
int32_t LVSINGLESELECTSET(int32_t recno);
int32_t LVSINGLESELECTGET();
std::vector<int32_t> LVMULTISELECTSET(const std::vector<int32_t>& recnos);
std::vector<int32_t> LVMULTISELECTGET();
