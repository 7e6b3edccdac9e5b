#pragma once

// The sub ledgers of one account while the account editor is open: the rows of the
// editor's buffer, their loading from the table, the code proposal of a new row, the
// checks of a typed code or name, and the checks the save runs over the whole buffer.
// The code "00000" is reserved: it is the default sub-ledger code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SUBLEDGERROW {
    bool BEINGUSED = false;   // a journal or recurring-journal line uses it
    uint32_t SUBLED_ID = 0;   // 0 for a new row
    std::string KODE;
    std::string NAMA;
    std::string NAMA_ENG;
    uint32_t RECORD = 0;      // record number of the stored row, 0 for a new row
    bool HAPUS = false;       // marked for deletion at the next save
};

// Field widths of the buffer, taken from the sub-ledger table when it is open.
struct SUBLEDGERWIDTHS {
    size_t kode = 5;
    size_t nama = 50;
    size_t namaEng = 50;
};
SUBLEDGERWIDTHS SUBLEDGERWIDTHSOF(const std::string& subledAlias);

inline constexpr const char* SUBLEDGER_RESERVED_CODE = "00000";

// The stored sub ledgers of an account in the sub-ledger work area (tag PERKIR_ID),
// each with whether journal or template lines use it.
std::vector<SUBLEDGERROW> SUBLEDGERLOAD(const std::string& subledAlias, uint32_t accountId);

// A row counts when sub ledgers are allowed, it is not marked and its code and both
// names are filled.
bool SUBLEDGERVALIDROW(const SUBLEDGERROW& row, bool allowSubledger);
size_t SUBLEDGERCOUNT(const std::vector<SUBLEDGERROW>& rows, bool allowSubledger);

// The code proposed for a new row: the highest number among the codes that share the
// last row's prefix and digit-run width, plus one, with leading zeros to that width
// ("A0009" -> "A0010", a gap or out-of-order rows never give a code already there).
// Empty when the last code has no trailing digits, there is no row, or the next
// number needs more digits than the run holds.
std::string SUBLEDGERPROPOSE(const std::vector<SUBLEDGERROW>& rows, size_t codeWidth);

// The message of a typed code or name refused for row `index` (empty: accepted).
// Texts are compared upper-cased without trailing blanks.
std::string SUBLEDGERCODEERROR(const std::vector<SUBLEDGERROW>& rows, size_t index, const std::string& typed,
                               size_t codeWidth);
std::string SUBLEDGERNAMEERROR(const std::vector<SUBLEDGERROW>& rows, size_t index, const std::string& typed,
                               bool englishName);
// The message refusing to delete a used sub ledger.
std::string SUBLEDGERUSEDTEXT();

// The checks of the save over the rows it will keep (valid rows when sub ledgers are
// allowed): every code filled to the width, not "00000", not twice in the buffer and
// not held by another stored sub ledger of the account that the buffer does not
// show. One message per failing code; empty: the buffer may be saved.
std::vector<std::string> SUBLEDGERSAVEERRORS(const std::vector<SUBLEDGERROW>& rows, bool allowSubledger,
                                             size_t codeWidth, const std::string& subledAlias,
                                             uint32_t accountId);
