/*
 * Typing in the journal number or note edit fills a drop-down list with the matching journals.
 * Each edit builds its own result window in its constructor and, after an accepted text change,
 * passes the current text to that window's DATASEARCH together with a mode number. DATASEARCHEX in
 * the common base class then searches for that mode on cursors the window owns and lists the hits
 * row by row, stopping as soon as its run is stale. The two derived windows differ in their mode,
 * their columns and their key hints.
 */
#include "ledger/journal/wincarijurnal.h"

#include <QAbstractItemView>
#include <QTreeView>
#include <QFont>

#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/list/listview.h"
#include "ledger/journal/journal_find.h"
#include "platform/gui/winconst.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace {

// Answers the fallback both when G_JURNAL is not open and when the field has no length there, so a
// text limit is never set to 0 by a missing table.
int wcj_header_width(const char* field, int fallback) {
    WorkArea* a = WorkAreas::global().find("G_JURNAL");
    const int w = a ? kvset::field_len(*a, field) : 0;
    return w > 0 ? w : fallback;
}

}  // namespace

// ---------------------------------------------------------------- result windows

WINCARIJURNALBASE::WINCARIJURNALBASE(CONTROL* edit, std::string resource, int mode)
    : _WINCARI(edit, std::move(resource)), mode_(mode), cursors_(std::make_unique<JOURNALFINDCURSORS>()) {}

// Defaulted here and not in the header, because the unique_ptr needs the complete
// JOURNALFINDCURSORS to delete it and the header only declares that class.
WINCARIJURNALBASE::~WINCARIJURNALBASE() = default;

void WINCARIJURNALBASE::INIT() {
    _WINCARI::INIT();
    SIZE(QSize(430, 168));
    ODCBACKGROUND = new _FIXEDTEXT(this, 100, QRect(0, 0, 430, 168));
    ODCKEYF2TEXT = key_hint(101, QRect(4, 150, 172, 16), "F2 = Koreksi record tersebut", "F2 = Edit selected record");
    ODCKEYF11TEXT = key_hint(102, QRect(180, 150, 246, 16), "F11 = Copy isi jurnal record tersebut",
                             "F11 = Copy journal from selected record");
    ODCLVJURNAL = result_list(104, QRect(2, 2, 426, 146), "LVJURNAL");
    CAPTION("");
}

void WINCARIJURNALBASE::POSTINIT() {
    CACTALIAS = "G_JURNAL";
    ODATALISTVIEW = ODCLVJURNAL;
    OKEYF11TEXT = ODCKEYF11TEXT;
    LSEARCHDESC = true;
    results_only(*ODCLVJURNAL);
    _WINCARI::POSTINIT();
    LSEARCHDESC = true;  // newest first, whatever the stored preference says
}

void WINCARIJURNALBASE::add_columns(std::initializer_list<ListColumn> visible) {
    add_result_columns(*ODCLVJURNAL, visible, true);
}

// RECNO is the key of a row: a hit whose record is already listed rewrites that row, so listing
// the same journal twice leaves one row.
bool WINCARIJURNALBASE::LVDATAJURNAL(const JOURNALHIT& hit, bool ensureVisible) {
    _LISTVIEW* lv = ODCLVJURNAL;
    if (!lv) return true;
    const int existing = lv->FINDVALUEEX(Value(static_cast<double>(hit.recno)), "RECNO", false);
    LISTVIEWITEM row;
    if (existing > 0) {
        // Starting from the stored attributes keeps what is not set below, such as the row's state
        // image.
        if (auto found = lv->GETITEMATTRIBUTES(existing)) row = *found;
    } else {
        row.STATEIMAGEINDEX = 1;
    }
    row.SETVALUE("ID", Value(hit.id));
    row.SETVALUE("NO", Value(hit.no));
    row.SETVALUE("TANGGAL", Value(hit.tanggal));
    row.SETVALUE("CATATAN", Value(hit.catatan));
    row.SETVALUE("RECNO", Value(static_cast<double>(hit.recno)));
    row.IMAGEINDEX = 1;
    if (existing > 0) {
        lv->SETITEMATTRIBUTES(row);
        if (ensureVisible) lv->ENSUREVISIBLE(existing);
    } else {
        lv->ADDITEM(row, 0);
        // The new row is taken to be the last one, so ITEMCOUNT() is its number.
        if (ensureVisible) lv->ENSUREVISIBLE(lv->ITEMCOUNT());
    }
    return true;
}

void WINCARIJURNALBASE::DATASEARCHEX(int mode, const Value& value, uint16_t run) {
    if (mode != mode_ || search_stale(run)) return;
    // The search gets the same staleness test as the loop below, so it can give up early; the loop
    // tests again before each row to keep hits of an outdated text out of the list.
    const auto hits = JOURNALFIND(*cursors_, mode_, value.text(), JOURNALFINDRULESNOW(), [&] { return !search_stale(run); });
    for (const JOURNALHIT& h : hits) {
        if (search_stale(run)) return;
        LVDATAJURNAL(h, false);
    }
}

WINCARINOJURNAL::WINCARINOJURNAL(CONTROL* edit) : WINCARIJURNALBASE(edit, "WinCariNoJurnal", JOURNALFINDNUMBER) {}

void WINCARINOJURNAL::POSTINIT() {
    WINCARIJURNALBASE::POSTINIT();
    add_columns({{"NO", "#No", "#No", 10}, {"TANGGAL", "Date", "Tanggal", 8}, {"CATATAN", "Note", "Catatan", 25}});
}

WINCARICATATANJURNAL::WINCARICATATANJURNAL(CONTROL* edit)
    : WINCARIJURNALBASE(edit, "WinCariCatatanJurnal", JOURNALFINDNOTE) {}

void WINCARICATATANJURNAL::POSTINIT() {
    // The note window has no F2, so the F11 hint moves to the left edge (x 4 instead of 180) and
    // widens from 246 to 400 units over the freed space.
    ODCKEYF2TEXT->HIDE();
    ODCKEYF11TEXT->CAPTION(kv::english() ? "F11 / ENTER = Copy journal from selected record"
                                         : "F11 / ENTER = Copy isi jurnal record tersebut");
    ODCKEYF11TEXT->ORIGIN(QPoint(4, 150));
    ODCKEYF11TEXT->SIZE(QSize(400, 16));
    WINCARIJURNALBASE::POSTINIT();
    add_columns({{"CATATAN", "Note", "Catatan", 30}, {"NO", "#No", "#No", 7}, {"TANGGAL", "Date", "Tanggal", 8}});
}

// ---------------------------------------------------------------- the edits

_SLECARINOJURNAL::_SLECARINOJURNAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SLECARISEARCH(owner, id, geometry, style | ws::ES_UPPERCASE) {
    TEXTLIMIT(wcj_header_width("NO", 10));
    CARIWINDOW(make_window<WINCARINOJURNAL>(this));
}

bool _SLECARINOJURNAL::MEVENT_EDITCHANGEEX() {
    // The base class decides whether the change counts; when it answers false no search is
    // started.
    const bool acted = _SLECARISEARCH::MEVENT_EDITCHANGEEX();
    if (acted && OWINCARI()) OWINCARI()->DATASEARCH(JOURNALFINDNUMBER, Value(CURRENTTEXTEX()));
    return acted;
}

_SLECARICATATANJURNAL::_SLECARICATATANJURNAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SLECARISEARCH2(owner, id, geometry, style) {
    // Matches the F2 hint that the note's result window hides.
    LKEYF2 = false;
    const DBKONTRO* k = dbkontro_current();
    // Without a settings record the short limit of 100 applies, as it does with the setting off;
    // 1500 is used only when the field's width is unknown.
    TEXTLIMIT(k && k->LINPUTCATMLE ? wcj_header_width("CATATAN", 1500) : 100);
    CARIWINDOW(make_window<WINCARICATATANJURNAL>(this));
}

bool _SLECARICATATANJURNAL::MEVENT_EDITCHANGEEX() {
    const bool acted = _SLECARISEARCH2::MEVENT_EDITCHANGEEX();
    if (acted && OWINCARI()) OWINCARI()->DATASEARCH(JOURNALFINDNOTE, Value(CURRENTTEXTEX()));
    return acted;
}

Hook _SLECARICATATANJURNAL::ITEM_SELECT() {
    // The copy depends on ENTERTOSELECT(), but the answer is Ran either way.
    if (ENTERTOSELECT()) SELECTCOPY();
    return Hook::Ran;
}
