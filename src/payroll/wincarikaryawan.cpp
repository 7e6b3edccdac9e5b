/*
 * Lists the employees that match what is typed into a search edit, in a small window belonging to
 * that edit. DATASEARCHEX gets the matches from the G_KARYAW work area and passes each to
 * list_employee, which adds or refreshes a row. The derived windows differ in their columns, and
 * the text windows also in listing each text once. A run number goes with each search, so a newer
 * keystroke ends the older run.
 */
#include "payroll/wincarikaryawan.h"

#include <QAbstractItemView>
#include <QTreeView>
#include <QFont>

#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/list/listview.h"
#include "payroll/employee_search.h"
#include "payroll/search_list.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace {

constexpr const char* kKaryawAlias = "G_KARYAW";

// Any name other than the first two falls through to the remarks, so a new text column needs its
// own line here.
const std::string& wck_value(const payroll::EmployeeHit& h, const std::string& column) {
    if (column == "DEPARTEMEN") return h.departemen;
    if (column == "JABATAN") return h.jabatan;
    return h.catatan;
}

}  // namespace

int karyaw_field_width(const char* field) {
    WorkArea* a = WorkAreas::global().find(kKaryawAlias);
    return a ? std::max(0, kvset::field_len(*a, field)) : 0;
}

// ---------------------------------------------------------------- the result window

WINCARIKARYAWAN::WINCARIKARYAWAN(CONTROL* edit) : _WINCARI(edit, "WinCariKaryawan") {}

void WINCARIKARYAWAN::INIT() {
    _WINCARI::INIT();
    SIZE(QSize(330, 168));
    ODCBACKGROUND = new _FIXEDTEXT(this, 100, QRect(0, 0, 330, 168));
    // The key hints one above the other under the list: side by side they do not fit.
    ODCKEYF2TEXT = key_hint(101, QRect(4, 134, 322, 16), "F2 = Koreksi record tersebut", "F2 = Edit selected record");
    ODCKEYF11TEXT = key_hint(102, QRect(4, 150, 322, 16), "F11 = Copy isi data karyawan tersebut",
                             "F11 = Copy data from selected record");
    // Shares its place with the F11 hint, so only one of the two may be visible; WINCARIKARYAWAN2
    // swaps them.
    ODCKEYENTERTEXT = key_hint(103, QRect(4, 150, 322, 16), "ENTER = Copy kalimatnya", "ENTER = Copy text");
    ODCKEYENTERTEXT->HIDE();
    ODCLVKARYAWAN = result_list(104, QRect(2, 2, 326, 130), "LVKARYAWAN");
    CAPTION("");
}

void WINCARIKARYAWAN::POSTINIT() {
    // The alias, the list and the F11 hint are set before the base's POSTINIT runs.
    CACTALIAS = kKaryawAlias;
    ODATALISTVIEW = ODCLVKARYAWAN;
    OKEYF11TEXT = ODCKEYF11TEXT;
    LSEARCHDESC = true;
    results_only(*ODCLVKARYAWAN);
    _WINCARI::POSTINIT();
    LSEARCHDESC = true;  // whatever the stored preference says
}

void WINCARIKARYAWAN::add_columns(std::initializer_list<ListColumn> visible) {
    add_result_columns(*ODCLVKARYAWAN, visible, true);
}

// With a distinct column, three employees of one department give one row, which carries the record
// of the first one met. Without one, each employee is listed. The result is true on every path,
// also when nothing was added.
bool WINCARIKARYAWAN::list_employee(const payroll::EmployeeHit& h, bool ensureVisible) {
    _LISTVIEW* lv = ODCLVKARYAWAN;
    if (!lv) return true;
    const std::string distinct = distinct_column();
    // A text already listed is not listed again: the first row met keeps it.
    if (!distinct.empty() && lv->FINDVALUEEX(Value(wck_value(h, distinct)), distinct, false, std::nullopt, false, true) > 0)
        return true;
    // Rows go by record number, so an employee already listed has the row refreshed instead of
    // getting a second one.
    payroll::pay_list_put(
        *lv, h.recno,
        [&](LISTVIEWITEM& row) {
            row.SETVALUE("ID", Value(h.id));
            row.SETVALUE("NIK", Value(h.nik));
            row.SETVALUE("NOKTP", Value(h.noktp));
            row.SETVALUE("NOKPJ", Value(h.nokpj));
            row.SETVALUE("NPWP", Value(h.npwp));
            row.SETVALUE("NAMA", Value(h.nama));
            row.SETVALUE("DEPARTEMEN", Value(h.departemen));
            row.SETVALUE("JABATAN", Value(h.jabatan));
            row.SETVALUE("CATATAN", Value(h.catatan));
        },
        ensureVisible);
    return true;
}

bool WINCARIKARYAWAN::LVDATAKARYAW(bool ensureVisible) {
    WorkArea* a = WorkAreas::global().find(kKaryawAlias);
    // No open work area, or one past its last record, is not a failure: nothing is listed.
    if (!a || a->eof()) return true;
    return list_employee(payroll::employee_hit(*a), ensureVisible);
}

// Brings the current record's row up to date before the base goes on with it.
bool WINCARIKARYAWAN::GETDATA(bool ensureVisible) {
    LVDATAKARYAW(ensureVisible);
    return _WINCARI::GETDATA(ensureVisible);
}

void WINCARIKARYAWAN::DATASEARCHEX(int key, const Value& value, uint16_t run) {
    // An empty search order means the key is not one of this window's, and nothing is listed.
    if (payroll::karyaw_search_order(key).empty() || search_stale(run)) return;
    WorkArea* a = WorkAreas::global().find(kKaryawAlias);
    if (!a) return;
    // The matches from the last to the first, as the tags' upper-case keys order them
    // (the work area is put back); a newer keystroke stops an older run.
    const auto hits = payroll::karyaw_search(*a, key, value.text(), 0, [&] { return !search_stale(run); });
    for (const payroll::EmployeeHit& h : hits) {
        // Tested again before each row, because a newer search may have begun since the matches
        // were collected; the rest of the old ones are then dropped.
        if (search_stale(run)) return;
        list_employee(h, false);
    }
}

// Each column gives the field, the English and Indonesian headings and the width. The base comes
// first, as it prepares the list that the columns are added to.
void WINCARIKARYAWANNIK::POSTINIT() {
    WINCARIKARYAWAN::POSTINIT();
    add_columns({{"NIK", "Emp.No", "NIK", 10}, {"NAMA", "Name", "Nama", 18}});
}

void WINCARIKARYAWANNOKTP::POSTINIT() {
    WINCARIKARYAWAN::POSTINIT();
    add_columns({{"NOKTP", "ID.No", "No.KTP", 15}, {"NAMA", "Name", "Nama", 18}, {"NIK", "Emp.No", "NIK", 10}});
}

void WINCARIKARYAWANNOKPJ::POSTINIT() {
    WINCARIKARYAWAN::POSTINIT();
    add_columns({{"NOKPJ", "KPJ.No", "No.KPJ", 15}, {"NAMA", "Name", "Nama", 18}, {"NIK", "Emp.No", "NIK", 10}});
}

void WINCARIKARYAWANNPWP::POSTINIT() {
    WINCARIKARYAWAN::POSTINIT();
    add_columns({{"NPWP", "NPWP", "NPWP", 15}, {"NAMA", "Name", "Nama", 18}, {"NIK", "Emp.No", "NIK", 10}});
}

// The name is itself the searched field here, so it leads and only the employee number follows.
void WINCARIKARYAWANNAMA::POSTINIT() {
    WINCARIKARYAWAN::POSTINIT();
    add_columns({{"NAMA", "Name", "Nama", 18}, {"NIK", "Emp.No", "NIK", 10}});
}

void WINCARIKARYAWAN2::POSTINIT() {
    ODCKEYF2TEXT->HIDE();
    ODCKEYF11TEXT->HIDE();
    ODCKEYENTERTEXT->SHOW();
    // Must run before the F11 hint is cleared, because it sets OKEYF11TEXT itself.
    WINCARIKARYAWAN::POSTINIT();
    // A text pick needs no F11 hint to show again when the window opens.
    OKEYF11TEXT = nullptr;
}

// The column shown must be the one distinct_column names, since the search for a text already
// listed looks in that column. No name or number stands beside it, as a row stands for a text and
// not for one employee.
void WINCARIKARYAWANDEPARTEMEN::POSTINIT() {
    WINCARIKARYAWAN2::POSTINIT();
    add_columns({{"DEPARTEMEN", "Department", "Departemen", 25}});
}

void WINCARIKARYAWANJABATAN::POSTINIT() {
    WINCARIKARYAWAN2::POSTINIT();
    add_columns({{"JABATAN", "Occupation", "Jabatan", 25}});
}

void WINCARIKARYAWANCATATAN::POSTINIT() {
    WINCARIKARYAWAN2::POSTINIT();
    add_columns({{"CATATAN", "Remarks", "Catatan", 25}});
}
