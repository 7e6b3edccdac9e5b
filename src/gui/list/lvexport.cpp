/*
 * Exports the rows of a list view to a DBF table or an Excel workbook. For each format one
 * function chooses the columns to export, and a writer takes that choice and walks the store row
 * by row, moving the progress display as it goes. Row indexes in the store start at 0, while the
 * progress text counts from 1. The table is written through a work area under a fixed alias; the
 * workbook is built in a temporary file that replaces the target at the end.
 */
#include "gui/list/lvexport.h"

#include <unistd.h>

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <xlsxwriter.h>
// The writer's helper macros take short common names; they must not leak into
// the sources compiled after this one.
#undef CELL
#undef COLS
#undef RANGE

#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/workareas.h"
#include "db/schema/dbcreate.h"
#include "gui/window/progress.h"
#include "platform/gui/listview.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/text_case.h"
#include "util/files.h"
#include "util/system.h"

namespace {

// Reserved for the export: lv_write_dbf closes an area already open under this alias.
constexpr const char* kExportAlias = "LVEXPORT";

// The text of a value as the export writes it into a text field or cell.
std::string export_text(const Value& v) { return lv_value_text(v); }

// A column gets its type from the first row, so a later row can hold another type. Such a value
// becomes an empty FieldValue, which lv_write_dbf does not store; text fields accept anything in
// its text form.
FieldValue dbf_value(const Value& v, char type) {
    switch (type) {
    case 'N': return v.is_number() ? FieldValue(v.number()) : FieldValue();
    case 'D': return v.is_date() ? FieldValue(v.date()) : FieldValue();
    case 'L': return v.is_logical() ? FieldValue(v.logical()) : FieldValue();
    default: return FieldValue(export_text(v));
    }
}

std::string two_digits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

// Makes sure the name ends in the extension. With "dbf", "LIST.DBF" is kept as typed, "list"
// becomes "list.dbf" and "list.old.txt" becomes "list.dbf", because the cut is made at the first
// dot of the name.
std::string lv_export_extension(const std::string& chosen, const std::string& ext) {
    const std::string dotted = "." + ext;
    if (chosen.size() >= dotted.size() &&
        rt::upper(chosen.substr(chosen.size() - dotted.size())) == rt::upper(dotted))
        return chosen;
    // Both kinds of slash count, and the search for a dot starts after the last one, so a dot in a
    // folder name is not taken for an extension.
    const size_t slash = chosen.find_last_of("\\/");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosen.find('.', nameStart);
    if (dot != std::string::npos) return chosen.substr(0, dot + 1) + ext;
    return chosen + dotted;
}

// Rounds up to a step that is strictly greater, which leaves spare room: 9 gives 10, but 10 gives
// 30. From 150 to 200 the answer is 200; above that it is the length itself, at most 254, the
// largest text field of a classic DBF.
int lv_text_field_width(size_t longest) {
    static const size_t steps[] = {10, 30, 50, 80, 100, 150};
    for (size_t s : steps)
        if (longest < s) return static_cast<int>(s);
    if (longest <= 200) return 200;
    return static_cast<int>(std::min<size_t>(longest, 254));
}

std::vector<LvDbfField> lv_dbf_fields(const LISTVIEW& lv) {
    std::vector<LvDbfField> out;
    const LvStore& store = lv.store();
    const int rows = store.row_count();
    for (int c = 0; c < lv.COLUMNCOUNT(); ++c) {
        const std::string& name = lv.columns()[static_cast<size_t>(c)].name;
        // Width 0 marks a hidden column.
        if (lv.WIDTHPIXEL(name) == 0) continue;
        LvDbfField f;
        f.column = name;
        // Ten characters is the limit for a DBF field name: seven of the column name, an
        // underscore and two digits. Column 4 named KETERANGAN becomes KETERAN_04. The number
        // keeps names with the same first seven letters apart, and it counts hidden columns too.
        f.name = (name.size() > 7 ? name.substr(0, 7) : name) + "_" + two_digits(c + 1);
        const Value& first = rows > 0 ? store.value(0, name) : Value();
        if (first.is_number()) {
            // Wide enough for the amount fields (a billion rupiah and more).
            f.type = 'N';
            // Leaves 14 places before the decimal point: 19 less the point and 4 decimals.
            f.width = 19;
            f.decimals = 4;
        } else if (first.is_date()) {
            f.type = 'D';
            f.width = 8;
        } else if (first.is_logical()) {
            f.type = 'L';
            f.width = 1;
        } else {
            size_t longest = 0;
            // All rows are measured, since a longer text further down would not fit a width taken
            // from the first.
            for (int r = 0; r < rows; ++r) longest = std::max(longest, export_text(store.value(r, name)).size());
            f.type = 'C';
            f.width = lv_text_field_width(longest);
        }
        out.push_back(std::move(f));
    }
    return out;
}

void lv_export_progress(PROGRESSDISPLAY* progress, int row, int rows) {
    if (!progress) return;
    progress->INFO2("Export no. " + std::to_string(row) + "/" + std::to_string(rows));
    // Row 50 of 200 gives 25. The product is formed in 64 bits because row * 100 would overflow an
    // int beyond about 21 million rows.
    progress->POSITION(rows > 0 ? static_cast<int>(static_cast<long long>(row) * 100 / rows) : 0);
}

bool lv_write_dbf(const LISTVIEW& lv, const std::string& path, const std::vector<LvDbfField>& fields,
                  PROGRESSDISPLAY* progress) {
    TABLESTRUCTARRAY structure;
    for (const LvDbfField& f : fields) structure.push_back({f.name, std::string(1, f.type), f.width, f.decimals});
    OBJECT* owner = lv.OWNER();
    if (!VOCREATE(owner, path, structure)) return false;
    // The alias must be free before the new table can be opened under it.
    if (ISOPENED(kExportAlias)) VOCLOSEAREA(kExportAlias);
    if (!VOOPEN(VORETFILENAME(path), kExportAlias, {}, VORETFILEDIR(path), false)) return false;
    ALIASSELECT sel(kExportAlias);
    const LvStore& store = lv.store();
    const int rows = store.row_count();
    bool ok = true;
    for (int r = 0; r < rows && ok; ++r) {
        lv_export_progress(progress, r + 1, rows);
        ok = VOAPPEND(owner, false, true);
        if (!ok) break;
        for (const LvDbfField& f : fields) {
            FieldValue v = dbf_value(store.value(r, f.column), f.type);
            // An empty value is skipped, so the field keeps what the appended record started with.
            if (!std::holds_alternative<std::monostate>(v)) VOFIELDPUT(f.name, v);
        }
    }
    // Reached after a failed append too, so the area does not stay open; the rows added before the
    // failure remain in the table.
    VOCOMMITDB();
    VOCLOSEAREA(kExportAlias);
    return ok;
}

std::vector<LvXlsxColumn> lv_xlsx_columns(const LISTVIEW& lv, const std::vector<std::string>& hidden) {
    std::vector<LvXlsxColumn> out;
    for (const LISTVIEWCOLUMN& c : lv.columns()) {
        // A column is left out if it is named as hidden or has no width; the rest keep the order
        // of the list.
        if (std::find(hidden.begin(), hidden.end(), c.name) != hidden.end()) continue;
        if (lv.WIDTHPIXEL(c.name) <= 0) continue;
        out.push_back({c.name, c.caption.empty() ? "#" + c.name : c.caption});
    }
    return out;
}

bool lv_write_xlsx(const LISTVIEW& lv, const std::string& nativePath, const std::vector<LvXlsxColumn>& columns,
                   PROGRESSDISPLAY* progress, std::string* error) {
    namespace fs = std::filesystem;
    const fs::path target(nativePath);
    // Placed in the target's own folder so that the final rename stays within one file system, and
    // named with the process id so that two running programs do not share it.
    const fs::path temp = target.parent_path() /
                          ("." + target.filename().string() + "." + std::to_string(::getpid()) + ".part");
    // Removes the partial file on each way out that failed. A removal error is ignored, so the
    // caller gets the original reason.
    auto fail = [&](const std::string& why) {
        std::error_code ec;
        fs::remove(temp, ec);
        if (error) *error = why;
        return false;
    };
    lxw_workbook* book = workbook_new(temp.string().c_str());
    if (!book) return fail("cannot create " + temp.string());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Kavrel");
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    const LvStore& store = lv.store();
    const int rows = store.row_count();
    lxw_error err = LXW_NO_ERROR;
    // Captions fill sheet row 0, so store row r lands in sheet row r + 1. The library expects
    // UTF-8, hence the conversion from cp1252.
    for (size_t k = 0; k < columns.size() && !err; ++k)
        err = worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(k), cp1252::to_utf8(columns[k].caption).c_str(),
                                     nullptr);
    for (int r = 0; r < rows && !err; ++r) {
        lv_export_progress(progress, r + 1, rows);
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (size_t k = 0; k < columns.size() && !err; ++k) {
            const auto col = static_cast<lxw_col_t>(k);
            const Value& v = store.value(r, columns[k].column);
            if (v.is_number()) {
                err = worksheet_write_number(sheet, row, col, v.number(), nullptr);
            } else if (v.is_date() && !v.date().empty()) {
                lxw_datetime d{v.date().year(), v.date().month(), v.date().day(), 0, 0, 0};
                err = worksheet_write_datetime(sheet, row, col, &d, dateFormat);
            } else if (v.is_logical()) {
                err = worksheet_write_boolean(sheet, row, col, v.logical(), nullptr);
            } else {
                const std::string text = export_text(v);
                // An empty text leaves the cell unwritten.
                if (!text.empty()) err = worksheet_write_string(sheet, row, col, cp1252::to_utf8(text).c_str(), nullptr);
            }
        }
    }
    if (err) {
        // Closing also frees the workbook, so it is needed after an error too. It comes before
        // fail, since closing may still write the file that fail removes.
        workbook_close(book);
        return fail(lxw_strerror(err));
    }
    // The library writes the file when the workbook is closed, so a full disk, for example, shows
    // up here.
    err = workbook_close(book);
    if (err) return fail(lxw_strerror(err));
    std::error_code ec;
    // Replaces an existing target in one step; until then the old file is untouched.
    fs::rename(temp, target, ec);
    if (ec) return fail(ec.message());
    return true;
}

// Returns a reference to the one stored function, so assigning to it changes how exported files
// are opened from then on.
LvDesktopOpen& lv_desktop_open() {
    static LvDesktopOpen open = [](const std::string& nativePath) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(nativePath)));
    };
    return open;
}
