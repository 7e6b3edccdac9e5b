#pragma once

// The data of one report as the generic layout prints it: the page header's
// values and, for every printed table of a report folder, its columns and its
// selected live records. Cells are formatted when a page is drawn, so loading
// a large folder keeps the records' bytes and nothing more.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/print/print_error.h"
#include "platform/print/template_def.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

namespace print {

class BandData;

struct ReportColumn {
    std::string field;    // field name, upper case
    std::string caption;  // caption printed above the column
    char type = 'C';      // the field's type
    int length = 0;       // the field's width in bytes
    int decimals = 0;
    int offset = 0;       // offset of the field in the record
    bool total = false;   // its total is printed under the table
    int width = 0;        // width of the printed column in characters
    bool numeric() const;
};

struct ReportTable {
    std::string name;  // table name, upper case
    std::string path;  // the file read
    std::vector<ReportColumn> columns;
    int record_length = 0;
    std::vector<uint8_t> records;          // the selected live records, one after another
    std::vector<std::string> memo_texts;   // memo columns: row-major, one per memo column
    int memo_columns = 0;
    bool english = false;  // language of logical values
    // Totals by column (nullopt for columns without total); a total that does not
    // fit the fixed-point range is marked as overflowed.
    std::vector<std::optional<rt::Decimal>> totals;
    std::vector<bool> total_overflow;

    size_t row_count() const { return record_length ? records.size() / size_t(record_length) : 0; }
    bool has_totals() const;
    // The printed text of a cell (Windows-1252), with the runtime's number and
    // date formats.
    std::string cell_text(size_t row, size_t column) const;
    // The printed text of a column's total; "" for a column without one.
    std::string total_text(size_t column) const;
};

struct ReportData {
    std::string company;  // company name from the folder's head table; "" when none
    std::string title;
    // The parameters as printed in the header: name and shown value.
    std::vector<std::pair<std::string, std::string>> parameters;
    // The definition's header lines (under the parameters) and footer lines (at
    // the foot of every page), as printed.
    std::vector<std::string> header_lines, footer_lines;
    Date print_date;
    bool english = false;
    std::vector<ReportTable> tables;
    // The rows of a banded definition (band_report.h); null for the generic layout.
    std::shared_ptr<const BandData> band;
};

// What a report is made of: its definition, the folder of its data tables, the
// record selection (the definition's own selection joined with any added one)
// and the current parameter values.
struct ReportSource {
    TemplateDef def;
    std::string folder;      // native folder; "" takes the tables' stored locations
    std::string selection;   // the formula text; "" selects all
    bool english = false;
    Date print_date;         // empty: today
    std::string print_time;  // "HH:MM:SS"; empty: now
    // The logged-in user's account list; empty: every account. Rows of the chart
    // (GLPERKIR, by ID) and of every table with an account field (PERKIR_ID) whose
    // account is outside the list are left out.
    std::vector<long long> accounts;
};

// The native path of a table: a stored location (Windows or native path) is read
// by its file name inside the folder when a folder is given, else as it stands;
// a name is found without regard to case. "" when no such file exists.
std::string resolve_table_file(const std::string& folder, const std::string& location);

// The shown text of a parameter value of a kind ('C', 'N', 'D' yyyymmdd, 'L' T/F).
std::string parameter_text(char kind, const std::string& value, bool english);

// The language a report folder's data sets were written in: its head table's BAHASA
// (1 Indonesian, 2 English); 0 without a head table or a language in it.
int report_folder_language(const std::string& folder);

// Reads the report's tables: without tables named in the definition every DBF
// table of the folder in name order; without columns named every field. Rows
// are the live records (neither flagged deleted nor stamped in TGL_HAPUS) that
// the selection selects; "{GLxxxx.ID}" selects the rows of GLxxxx by their ID
// and the rows of other tables by their field "xxxx_ID"; a table the formula
// does not speak about is printed whole. Throws PrintError for a missing or
// unreadable table or a malformed selection.
ReportData load_report_data(const ReportSource& source);

}  // namespace print
