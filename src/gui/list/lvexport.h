#pragma once

// Export of a list view's rows: to a new DBF table (one field per visible column) or to
// an XLSX workbook (sheet "Kavrel", a caption row, then one row per list row). Rows go
// in display order; each value is read once through the row's item.

#include <functional>
#include <string>
#include <vector>

class LISTVIEW;
class PROGRESSDISPLAY;

// The chosen file name with the export's extension (ext without the dot, e.g. "dbf"):
// kept when it already ends in "." + ext (any case); otherwise cut after the first "."
// of its file-name part and given ext, or given "." + ext when that part has no dot.
// Dots in folder names are left alone; "\" and "/" both end a folder.
std::string lv_export_extension(const std::string& chosen, const std::string& ext);

// One field of the DBF export.
struct LvDbfField {
    std::string column;  // the column's name
    std::string name;    // the field's name (at most 10 characters)
    char type = 'C';
    int width = 0;
    int decimals = 0;
};

// The width of a text field for the longest value text of its column: 10, 30, 50, 80,
// 100, 150 or 200 by the steps of the export, above 200 the length itself up to 254.
int lv_text_field_width(size_t longest);

// The fields of the DBF export: every column whose pixel width is not 0, in column
// order; the name is the column's name (its first 7 characters when longer), "_" and
// the column's place among all columns as two digits; the type from the first row's
// value (numbers N 19,4, dates D 8, logicals L 1, anything else C as wide as the
// longest text of the column in any row).
std::vector<LvDbfField> lv_dbf_fields(const LISTVIEW& lv);

// Writes the rows to a new table at path (the system's path form) under a work area
// of its own; FALSE when the table could not be made or opened (the called functions
// report). A value whose type differs from its field's type is left blank.
bool lv_write_dbf(const LISTVIEW& lv, const std::string& path, const std::vector<LvDbfField>& fields,
                  PROGRESSDISPLAY* progress);

// One column of the XLSX export: the column's name and its caption ("#" and the name
// when the caption is empty).
struct LvXlsxColumn {
    std::string column;
    std::string caption;
};

// The columns of the XLSX export: every column not in the hidden list whose width is
// above 0, in column order.
std::vector<LvXlsxColumn> lv_xlsx_columns(const LISTVIEW& lv, const std::vector<std::string>& hidden);

// Writes the workbook: numbers as numbers, dates as dates, logicals as logicals, the
// rest as text. The workbook is written to a temporary file beside nativePath and
// renamed over it at the end; on a failure the temporary file goes, an existing file
// stays as it was and the answer is FALSE with the reason in error.
bool lv_write_xlsx(const LISTVIEW& lv, const std::string& nativePath, const std::vector<LvXlsxColumn>& columns,
                   PROGRESSDISPLAY* progress, std::string* error);

// Opens a file with the desktop's application for it; tests put their own in.
using LvDesktopOpen = std::function<void(const std::string& nativePath)>;
LvDesktopOpen& lv_desktop_open();

// The progress lines of both exports for row j of n.
void lv_export_progress(PROGRESSDISPLAY* progress, int row, int rows);
