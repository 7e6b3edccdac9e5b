/*
 * Lists the slips of one work area that match the text typed in a search edit. slip_search_window
 * picks a window class by slip kind and key. Its POSTINIT then runs from leaf to kind class to
 * base: the leaf sets its flags, the kind class names the table in CACTALIAS, the base connects
 * the list, and the leaf adds its columns last. A typed search comes in through DATASEARCHEX and a
 * single record through GETDATA; both end in list_slip, which writes the row. The alias and the
 * two flags are shared by these steps, so they must be set before a search runs.
 */
#include "payroll/wincaripotong.h"

#include <QAbstractItemView>
#include <QTreeView>
#include <QFont>

#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/list/listview.h"
#include "payroll/search_list.h"
#include "payroll/slip_search.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace {

template <class T>
std::unique_ptr<_WINCARI> wcp_make(CONTROL* edit) {
    return make_window<T>(edit);
}

}  // namespace

// The cast gives null for a null owner and for one that is no slip form, and both count as 21. A
// WUNTUKPPH of 26 also comes out as 21, so the result is 4, 21 or 23.
int slip_form_kind(WINDOW* owner) {
    const auto* f = dynamic_cast<const SLIPFORMOWNER*>(owner);
    const int kind = f ? f->WUNTUKPPH : 21;
    return kind == 4 || kind == 23 ? kind : 21;
}

int slip_field_width(int kind, const char* field) {
    WorkArea* a = WorkAreas::global().find(payroll::slip_table_alias(kind));
    // A negative length becomes 0, which the edit's constructor takes as "set no text limit".
    return a ? std::max(0, kvset::field_len(*a, field)) : 0;
}

// A kind other than 4 and 23 falls through to the last switch. An unknown key gives a null
// pointer, not a substitute window: kind 23 with key 4 has none, while kind 21 with key 4 gets the
// identity-card window.
std::unique_ptr<_WINCARI> slip_search_window(CONTROL* edit, int kind, int key) {
    if (kind == 4) {
        switch (key) {
        case 2: return wcp_make<WINCARIPOTONG4NO>(edit);
        case 6: return wcp_make<WINCARIPOTONG4NPWP>(edit);
        case 8: return wcp_make<WINCARIPOTONG4NAMA>(edit);
        case 11: return wcp_make<WINCARIPOTONG4CATATAN>(edit);
        default: return nullptr;
        }
    }
    if (kind == 23) {
        switch (key) {
        case 2: return wcp_make<WINCARIPOTONG23NO>(edit);
        case 6: return wcp_make<WINCARIPOTONG23NPWP>(edit);
        case 8: return wcp_make<WINCARIPOTONG23NAMA>(edit);
        case 11: return wcp_make<WINCARIPOTONG23CATATAN>(edit);
        default: return nullptr;
        }
    }
    switch (key) {
    case 2: return wcp_make<WINCARIPOTONG21NO>(edit);
    case 4: return wcp_make<WINCARIPOTONG21NOKTP>(edit);
    case 6: return wcp_make<WINCARIPOTONG21NPWP>(edit);
    case 8: return wcp_make<WINCARIPOTONG21NAMA>(edit);
    case 11: return wcp_make<WINCARIPOTONG21CATATAN>(edit);
    default: return nullptr;
    }
}

// ---------------------------------------------------------------- the result window

_WINCARIPOTONGPPH::_WINCARIPOTONGPPH(CONTROL* edit) : _WINCARI(edit, "_WinCariPotongPPh"), edit_(edit) {}

// Looked up at each call instead of being stored. Callers must expect null, and then list without
// asking a form.
SLIPFORMOWNER* _WINCARIPOTONGPPH::form() const {
    return edit_ ? dynamic_cast<SLIPFORMOWNER*>(edit_->OWNER()) : nullptr;
}

void _WINCARIPOTONGPPH::INIT() {
    _WINCARI::INIT();
    SIZE(QSize(400, 240));
    // The list takes the height from 0 to 203 and this background the part from 203 to 236. The
    // hints lie on it, each 15 high: 204 to 219 and 219 to 234.
    ODCBACKGROUND = new _FIXEDTEXT(this, 100, QRect(3, 203, 394, 33));
    // The two key hints one above the other: side by side they do not fit the width.
    ODCKEYF2TEXT = key_hint(101, QRect(10, 204, 380, 15), "F2 = Koreksi record tersebut", "F2 = Edit selected record");
    ODCKEYF11TEXT = key_hint(102, QRect(10, 219, 380, 15), "F11 = Copy isi data karyawan tersebut",
                             "F11 = Copy data from selected record");
    ODCLVPOTONG = result_list(104, QRect(3, 0, 394, 203), "LVPOTONG");
    CAPTION("");
}

void _WINCARIPOTONGPPH::POSTINIT() {
    // The base members must point at this window's controls before the base POSTINIT runs.
    // LSEARCHDESC is set after it, so that the value given here is the one that stays.
    ODATALISTVIEW = ODCLVPOTONG;
    OKEYF11TEXT = ODCKEYF11TEXT;
    results_only(*ODCLVPOTONG);
    _WINCARI::POSTINIT();
    LSEARCHDESC = true;  // always from the highest key down, whatever the stored preference
}

void _WINCARIPOTONGPPH::add_columns(std::initializer_list<ListColumn> visible) {
    add_result_columns(*ODCLVPOTONG, visible, false);
}

// The result is true for a row written, a repeated note passed over and a missing list alike. In a
// note window the first slip met with a note keeps the row.
bool _WINCARIPOTONGPPH::list_slip(const payroll::SlipHit& h, bool ensureVisible) {
    _LISTVIEW* lv = ODCLVPOTONG;
    if (!lv) return true;
    // A note already listed (letter case aside) is not listed again.
    if (LDISTINCTNOTE && lv->FINDVALUEEX(Value(h.catatan), "CATATAN", false, std::nullopt, false, true) > 0)
        return true;
    payroll::pay_list_put(
        *lv, h.recno,
        [&](LISTVIEWITEM& row) {
            row.SETVALUE("TANGGAL", Value(h.tanggal));
            row.SETVALUE("NO", Value(h.no));
            row.SETVALUE("NPWP", Value(h.npwp));
            row.SETVALUE("NAMA", Value(h.nama));
            row.SETVALUE("CATATAN", Value(h.catatan));
            // The identity-card number is written only while the alias is open and its table has
            // the field; otherwise the row keeps its other five values.
            if (WorkArea* a = WorkAreas::global().find(CACTALIAS); a && a->fieldPos("NOKTP") > 0)
                row.SETVALUE("NOKTP", Value(h.noktp));
        },
        ensureVisible);
    return true;
}

bool _WINCARIPOTONGPPH::LVDATAPOTPPH(bool ensureVisible) {
    WorkArea* a = WorkAreas::global().find(CACTALIAS);
    if (!a || a->eof()) return true;
    // ISSHOWDATA judges the current record of the alias, so nothing may move the work area between
    // this question and the reading of the hit.
    if (LASKFORM) {
        SLIPFORMOWNER* f = form();
        if (f && !f->ISSHOWDATA(CACTALIAS)) return false;
    }
    return list_slip(payroll::slip_hit(*a), ensureVisible);
}

bool _WINCARIPOTONGPPH::GETDATA(bool ensureVisible) {
    // The result is not used: a record the form refuses stays out of the list, and the base step
    // still runs.
    LVDATAPOTPPH(ensureVisible);
    return _WINCARI::GETDATA(ensureVisible);
}

// A stale run is dropped at three points: before the walk, within it through the last callback,
// and between two rows while listing. Rows listed by then are not taken back here.
void _WINCARIPOTONGPPH::DATASEARCHEX(int key, const Value& value, uint16_t run) {
    if (payroll::slip_search_order(key).empty() || search_stale(run)) return;
    WorkArea* a = WorkAreas::global().find(CACTALIAS);
    if (!a) return;
    // Left empty when the window does not ask the form or has none, so the walk gets no filter.
    // The lambda ignores its argument and relies on the walk standing on the record in question.
    std::function<bool(WorkArea&)> admit;
    if (LASKFORM)
        if (SLIPFORMOWNER* f = form()) admit = [f, this](WorkArea&) { return f->ISSHOWDATA(CACTALIAS); };
    // The walk puts the work area's order and record back: the form stays on its slip.
    const auto hits = payroll::slip_search(*a, key, value.text(), admit, [&] { return !search_stale(run); });
    for (const payroll::SlipHit& h : hits) {
        if (search_stale(run)) return;
        list_slip(h, false);
    }
}

void WINCARIPOTONG21::POSTINIT() {
    // Must precede the base POSTINIT and any search, since the work area is looked up by this name
    // each time.
    CACTALIAS = "G_POTP21";
    _WINCARIPOTONGPPH::POSTINIT();
}
void WINCARIPOTONG23::POSTINIT() {
    CACTALIAS = "G_POTP23";
    _WINCARIPOTONGPPH::POSTINIT();
}
void WINCARIPOTONG4::POSTINIT() {
    CACTALIAS = "G_POTP04";
    _WINCARIPOTONGPPH::POSTINIT();
}

// The leaves' columns.
#define KV_WCP_NO {"NO", "Receipt.No", "Nomor", 15}
// Field, English heading, Indonesian heading and width. The field must be spelled as list_slip
// writes it.
#define KV_WCP_TGL {"TANGGAL", "Date", "Tanggal", 8}
#define KV_WCP_NAMA {"NAMA", "Name", "Nama", 18}
#define KV_WCP_NPWP {"NPWP", "NPWP", "NPWP", 15}
#define KV_WCP_NOKTP {"NOKTP", "ID No", "No KTP", 15}
#define KV_WCP_CATATAN {"CATATAN", "Remarks", "Catatan", 25}

void WINCARIPOTONG21NO::POSTINIT() {
    WINCARIPOTONG21::POSTINIT();
    // Columns are added after the POSTINIT chain; in each leaf the searched field comes first.
    add_columns({KV_WCP_NO, KV_WCP_TGL, KV_WCP_NAMA});
}
void WINCARIPOTONG21NAMA::POSTINIT() {
    WINCARIPOTONG21::POSTINIT();
    add_columns({KV_WCP_NAMA, KV_WCP_NPWP, KV_WCP_NO, KV_WCP_TGL});
}
void WINCARIPOTONG21NPWP::POSTINIT() {
    WINCARIPOTONG21::POSTINIT();
    add_columns({KV_WCP_NPWP, KV_WCP_NAMA, KV_WCP_NO, KV_WCP_TGL});
}
void WINCARIPOTONG21NOKTP::POSTINIT() {
    WINCARIPOTONG21::POSTINIT();
    add_columns({KV_WCP_NOKTP, KV_WCP_NAMA, KV_WCP_NO, KV_WCP_TGL});
}
void WINCARIPOTONG21CATATAN::POSTINIT() {
    // Set ahead of the chain, so that no slip can be listed before the rule holds.
    LDISTINCTNOTE = true;
    WINCARIPOTONG21::POSTINIT();
    add_columns({KV_WCP_CATATAN});
}
void WINCARIPOTONG23NO::POSTINIT() {
    WINCARIPOTONG23::POSTINIT();
    add_columns({KV_WCP_NO, KV_WCP_TGL, KV_WCP_NAMA});
}
void WINCARIPOTONG23NAMA::POSTINIT() {
    WINCARIPOTONG23::POSTINIT();
    add_columns({KV_WCP_NAMA, KV_WCP_NPWP, KV_WCP_NO, KV_WCP_TGL});
}
void WINCARIPOTONG23NPWP::POSTINIT() {
    WINCARIPOTONG23::POSTINIT();
    add_columns({KV_WCP_NPWP, KV_WCP_NAMA, KV_WCP_NO, KV_WCP_TGL});
}
void WINCARIPOTONG23CATATAN::POSTINIT() {
    LDISTINCTNOTE = true;
    WINCARIPOTONG23::POSTINIT();
    add_columns({KV_WCP_CATATAN});
}
void WINCARIPOTONG4NO::POSTINIT() {
    WINCARIPOTONG4::POSTINIT();
    add_columns({KV_WCP_NO, KV_WCP_TGL, KV_WCP_NAMA});
}
void WINCARIPOTONG4NAMA::POSTINIT() {
    // Set before the chain for the same reason; the number window of this kind leaves it off.
    LASKFORM = true;
    WINCARIPOTONG4::POSTINIT();
    add_columns({KV_WCP_NAMA, KV_WCP_NPWP, KV_WCP_NO, KV_WCP_TGL});
}
void WINCARIPOTONG4NPWP::POSTINIT() {
    LASKFORM = true;
    WINCARIPOTONG4::POSTINIT();
    add_columns({KV_WCP_NPWP, KV_WCP_NAMA, KV_WCP_NO, KV_WCP_TGL});
}
void WINCARIPOTONG4CATATAN::POSTINIT() {
    LASKFORM = true;
    LDISTINCTNOTE = true;
    WINCARIPOTONG4::POSTINIT();
    add_columns({KV_WCP_CATATAN});
}

#undef KV_WCP_NO
#undef KV_WCP_TGL
#undef KV_WCP_NAMA
#undef KV_WCP_NPWP
#undef KV_WCP_NOKTP
#undef KV_WCP_CATATAN
