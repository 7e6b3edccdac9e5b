#pragma once

// Pasting columns of a spreadsheet into the payroll and holiday-allowance grids: the
// one reader of the clipboard's text for every paste of those windows. A paste is
// read whole before anything is stored: a line whose value is not a number, whose
// value could be read two ways, that is not a whole amount or that is wider than the
// amount fields refuses the whole paste, naming the line.
//
// An amount is plain digits ("2500000"), the program's own display ("2.500.000",
// "2.500.000,00": thousands by ".", decimals by ","), or a spreadsheet's grouping with
// commas where it cannot be mistaken ("2,500,000", "2,500,000.00"). "1,250" and
// "1.25" are refused: they read as 1250 in one convention and as 1.25 in the other.
// A leading "Rp" is allowed; a minus sign only where the field takes one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace payroll {

// The widest amount an amount field takes (nine places; with a sign eight digits).
constexpr int64_t kPasteMaxAmount = 999999999;
constexpr int64_t kPasteMinAmount = -99999999;

// One amount read from a cell: a value, or why it was refused (bilingual).
struct PasteAmount {
    bool ok = false;
    int64_t value = 0;
    std::string english, indonesian;
};
// An empty cell reads as 0.
PasteAmount paste_amount(std::string_view cell, bool allowMinus);

// The clipboard's lines: split at a line feed (with or without the carriage return
// before it); a last line without a line end counts too. `keepEmpty` keeps lines of
// nothing but blanks and tabs (the remark paste empties a remark with them).
std::vector<std::string> paste_lines(std::string_view text, bool keepEmpty);

// A paste read whole: each line's values in order, or the first refused line.
struct PastePlan {
    std::vector<std::vector<int64_t>> rows;  // amounts per line (amount pastes)
    std::vector<std::string> texts;          // the lines (remark paste)
    int badLine = 0;                         // 1-based; 0 when every line was read
    std::string english, indonesian;         // why the line was refused
    bool ok() const { return badLine == 0; }
    size_t size() const { return rows.empty() ? texts.size() : rows.size(); }
    std::string message(bool english) const;
};

// Amount columns: each line's cells at tabs, `columns` at most (further cells are left
// out). Blank lines are dropped.
PastePlan paste_amount_plan(std::string_view text, size_t columns, bool allowMinus = false);
// One amount per line (manual tax with a minus allowed, holiday allowance without):
// the line's first cell; further cells are left out.
PastePlan paste_single_plan(std::string_view text, bool allowMinus);
// Remarks: every line as it is, cut to `width` characters; an empty line empties.
PastePlan paste_text_plan(std::string_view text, size_t width);

}  // namespace payroll
