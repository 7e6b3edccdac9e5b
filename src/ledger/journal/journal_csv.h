#pragma once

// The CSV journal file: one journal line per text line, fields separated by ";"
// without quoting, at most 5000 characters a line, 10 to 12 fields:
//   1 division, 2 journal number, 3 date YYYYMMDD, 4 journal note, 5 account code
//   (shown form), 6 sub-ledger code, 7 currency code, 8 side (above 0: credit),
//   9 amount, 10 base amount, 11 profit/cost centre code, 12 line note.
// Lines with one number (in any case) form one journal; its first line gives the
// division, date and note. The text is Windows-1252 unless it starts with the UTF-8
// byte-order mark.
//
// Every line must pass every line check; one failing line refuses the whole file,
// each failing line reported with its line number.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/journal/journal_import.h"

inline constexpr size_t JOURNALCSVMAXLINE = 5000;
// Files above this size are refused before they are read.
inline constexpr size_t JOURNALCSVMAXBYTES = size_t(256) << 20;

// The fields of a line: every ";" separates, each field trimmed; the text after the
// last ";" is a field only when it holds at least one character.
std::vector<std::string> JOURNALCSVSPLIT(std::string_view line);

// The file's bytes as table text (Windows-1252): as they are, or converted from
// UTF-8 when they start with its byte-order mark.
std::string JOURNALCSVTEXT(std::string_view raw);

// The runtime's Val of a text: the leading number (blanks, sign, digits, point), 0
// when there is none; exact to four decimals.
rt::Decimal JOURNALCSVVAL(std::string_view text);

struct JOURNALCSVRESULT {
    std::vector<IMPORTJOURNAL> journals;
    std::string errors;  // one line per failing line; empty when the file is sound
    int lines = 0;       // lines read
    bool cancelled = false;
};

// Reads the file's text (already JOURNALCSVTEXT). `lineNotes`: the company keeps
// line notes (field 12 is read only then). `progress` is called with each line
// number; FALSE cancels.
JOURNALCSVRESULT JOURNALCSVREAD(std::string_view text, const IMPORTMASTERS& m, const IMPORTCONTEXT& ctx, bool lineNotes,
                                const std::function<bool(int)>& progress = {});

// Reads and converts a file; FALSE with a bilingual message when it cannot be read
// or is too large.
bool JOURNALCSVLOAD(const std::string& nativePath, std::string& text, std::string& message);
