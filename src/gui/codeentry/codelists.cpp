/*
 * Fills list rows from the account, sub ledger and profit/cost centre tables and runs the popups
 * in which a user searches and picks one of them. CodePickList holds the shared work: INIT builds
 * the controls, POSTINIT sets them up, and search_for starts a search whenever the popup becomes
 * active or its search text is checked. Each derived popup names its table, its columns and its
 * DATASEARCHEX, and its GETDATA decides whether the current record becomes a row. A pick travels
 * back as a record number: BUTTONPILIH reads RECNO from the row, hand_to_field passes it to the
 * entry field, and the popup closes.
 */
#include "gui/codeentry/codelists.h"

#include <QAbstractItemView>
#include <QTreeView>

#include <algorithm>

#include "db/access/fieldaccess.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/codeentry/kodeentry.h"
#include "gui/codeentry/subledentry.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/listview.h"
#include "gui/window/keyhelp.h"
#include "platform/gui/statics.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"

namespace {

// The alias is upper-cased before the lookup. The result can be null, and callers test for it.
WorkArea* codelist_area(const std::string& alias) { return WorkAreas::global().find(rt::ascii_upper(alias)); }

// The row of the current record: the one the list shows already, else a new one.
template <class Base>
LISTVIEWITEM codelist_row(BrowseOn<Base>& browse, bool& isNew) {
    // A record already listed is updated in its row instead of being added twice. Only a new row
    // gets state image 1; an existing one keeps the state image it has.
    std::optional<LISTVIEWITEM> existing = browse.GETLVITEM();
    isNew = !existing;
    LISTVIEWITEM row = existing ? *existing : LISTVIEWITEM{};
    if (isNew) row.STATEIMAGEINDEX = 1;
    return row;
}

template <class Base>
void codelist_store(BrowseOn<Base>& browse, LISTVIEWITEM& row, bool isNew, bool ensureVisible) {
    // The caller has already checked that ODATALISTVIEW is set. Rows count from 1, so after adding
    // a row ITEMCOUNT() is the number of the last one: with 12 rows, row 12 is scrolled into view.
    _LISTVIEW* lv = browse.ODATALISTVIEW;
    row.IMAGEINDEX = 1;
    if (isNew) {
        lv->ADDITEM(row, 0);
        if (ensureVisible) lv->ENSUREVISIBLE(lv->ITEMCOUNT());
    } else {
        lv->SETITEMATTRIBUTES(row);
        if (ensureVisible) lv->ENSUREVISIBLE(row.ITEMINDEX);
    }
}

Value codelist_text(WorkArea& a, const char* field) { return Value(kvset::trimmed(a, field)); }

}  // namespace

// ---------------------------------------------------------------- filters

void PerkirListFilters::copy_from(const PERKIRFILTER& f) {
    // Must name the same fields as accepts_current, which builds a PERKIRFILTER back from them; a
    // field missing in either place would drop that rule silently.
    AGROUPPERALLOWED = f.groups;
    AGOLONGANALLOWED = f.types;
    WMATAUANGALLOWED = f.currency;
    LONLYMU3 = f.onlyBaseCurrency;
    LALLOWPERSEDIAAN = f.allowInventory;
    LALLOWPROTECT = f.allowProtect;
    LALLOWPERKIRSISTEM = f.allowSystem;
}

bool PerkirListFilters::accepts_current() const {
    // Always tests the current record of G_PERKIR, whatever alias a browse uses. A closed table or
    // the end of the file counts as not accepted.
    WorkArea* a = codelist_area("G_PERKIR");
    if (!a || a->eof()) return false;
    PERKIRFILTER f;
    f.groups = AGROUPPERALLOWED;
    f.types = AGOLONGANALLOWED;
    f.currency = WMATAUANGALLOWED;
    f.onlyBaseCurrency = LONLYMU3;
    f.allowInventory = LALLOWPERSEDIAAN;
    f.allowProtect = LALLOWPROTECT;
    f.allowSystem = LALLOWPERKIRSISTEM;
    // The two multi-currency rules stay off (mustMultiCur FALSE, allowMultiCur TRUE).
    return PERKIR_REFUSAL(PERKIRFACTSOF(*a), f) == PERKIRREFUSE_OK;
}

// ---------------------------------------------------------------- row fillers

template <class Base>
bool LVDATAPERKIRAAN(BrowseOn<Base>& browse, bool ensureVisible) {
    // Answers TRUE even when there is nothing to fill (no list, table not open, end of file), so
    // the result does not tell whether a row was written.
    WorkArea* a = codelist_area(browse.CACTALIAS);
    if (!browse.ODATALISTVIEW || !a || a->eof()) return true;
    bool isNew = false;
    LISTVIEWITEM row = codelist_row(browse, isNew);
    // The code is kept as stored, untrimmed, since both PERKIR_KODE and PERKIR_GROUPTEXT work from
    // it.
    const std::string kode = kvset::str(*a, "KODE");
    row.SETVALUE("ID", Value(kvset::num(*a, "ID")));
    row.SETVALUE("PERKIRAANKODE", Value(PERKIR_KODE(kode)));
    row.SETVALUE("MATAUANG", Value(RETURN_MAUANG(static_cast<uint16_t>(kvset::num(*a, "MAUANG_ID")))));
    row.SETVALUE("GROUPING", Value(PERKIR_GROUPTEXT(kode)));
    // The record number is what BUTTONPILIH later hands to the field. A double holds every 32-bit
    // number exactly, so the way there and back loses nothing.
    row.SETVALUE("RECNO", Value(static_cast<double>(a->recno())));
    // The language is read when the row is filled; rows already in the list keep the name they
    // were given until they are filled again.
    row.SETVALUE("PERKIRAANNAMA", codelist_text(*a, kv::english() ? "NAMA_ENG" : "NAMA"));
    codelist_store(browse, row, isNew, ensureVisible);
    return true;
}

template <class Base>
bool LVDATASUBLEDGER(BrowseOn<Base>& browse, bool ensureVisible) {
    // Same course as LVDATAPERKIRAAN, with the code shown as stored apart from trimming. The value
    // names must match the columns made in WINLISTSUBLEDGER2::make_columns.
    WorkArea* a = codelist_area(browse.CACTALIAS);
    if (!browse.ODATALISTVIEW || !a || a->eof()) return true;
    bool isNew = false;
    LISTVIEWITEM row = codelist_row(browse, isNew);
    row.SETVALUE("ID", Value(kvset::num(*a, "ID")));
    row.SETVALUE("SUBLEDGERKODE", codelist_text(*a, "KODE"));
    row.SETVALUE("RECNO", Value(static_cast<double>(a->recno())));
    row.SETVALUE("SUBLEDGERNAMA", codelist_text(*a, kv::english() ? "NAMA_ENG" : "NAMA"));
    codelist_store(browse, row, isNew, ensureVisible);
    return true;
}

template <class Base>
bool LVDATAPROFITCOST(BrowseOn<Base>& browse, bool ensureVisible) {
    // The value names must match the columns of WINLISTPROFITCOST2::make_columns. This filler does
    // not check for empty names; GETDATA does so before calling it.
    WorkArea* a = codelist_area(browse.CACTALIAS);
    if (!browse.ODATALISTVIEW || !a || a->eof()) return true;
    bool isNew = false;
    LISTVIEWITEM row = codelist_row(browse, isNew);
    row.SETVALUE("ID", Value(kvset::num(*a, "ID")));
    row.SETVALUE("PROFITCOSTKODE", codelist_text(*a, "KODE"));
    row.SETVALUE("RECNO", Value(static_cast<double>(a->recno())));
    row.SETVALUE("PROFITCOSTNAMA", codelist_text(*a, kv::english() ? "NAMA_ENG" : "NAMA"));
    codelist_store(browse, row, isNew, ensureVisible);
    return true;
}

// The template bodies live in this source file, so other sources can link only to the instances
// named here. A browse on another base class needs its own line.
template bool LVDATAPERKIRAAN(BrowseOn<_DIALOGWINDOW>&, bool);
template bool LVDATAPERKIRAAN(BrowseOn<_BCOMBOEDITCHOICE>&, bool);
template bool LVDATASUBLEDGER(BrowseOn<_DIALOGWINDOW>&, bool);
template bool LVDATASUBLEDGER(BrowseOn<_BCOMBOEDITCHOICE>&, bool);
template bool LVDATAPROFITCOST(BrowseOn<_DIALOGWINDOW>&, bool);
template bool LVDATAPROFITCOST(BrowseOn<_BCOMBOEDITCHOICE>&, bool);

// The column names are the keys LVDATAPERKIRAAN fills; renaming one means renaming it in both
// places. The headings follow the language at the time of the call.
void PERKIRLISTCOLUMNS(_LISTVIEW& lv) {
    const bool en = kv::english();
    lv.NEWLVCOLUMN("PERKIRAANKODE", "#Acc", 7, 1);
    lv.NEWLVCOLUMN("PERKIRAANNAMA", en ? "Accounts" : "Perkiraan", 20, 1);
    lv.NEWLVCOLUMN("MATAUANG", en ? "CUR" : "MU", 4, 2);
    lv.NEWLVCOLUMN("GROUPING", "...", 10, 1);
    lv.NEWLVCOLUMN("ID", "", 0, 3);
    lv.ADDLVRECNOCOLUMN();
    lv.ADDLVCOLORCOLUMN();
}

// ---------------------------------------------------------------- the shared popup

CodePickList::CodePickList(CONTROL* field, std::string resource, CodePickLayout layout)
    : _DWBROWSERSEARCHPILIH(field, std::move(resource)), layout_(layout) {}

void CodePickList::INIT() {
    _DWBROWSERSEARCHPILIH::INIT();
    // Positions are given in dialog units and converted by dlu; only the size of this rectangle is
    // used.
    SIZE(dlu(0, 0, layout_.width, layout_.height).size());
    new GROUPBOX(this, 100, dlu(2, 0, layout_.frameWidth, 32));
    ODCSEARCHTEXT = new _FIXEDTEXT(this, 101, dlu(13, 12, 21, 12), "Cari :");
    ODCSEARCHTEXT->CAPENGLISH("Find :");
    ODCSEARCHTEXT->REFRESHCAPTION();
    ODCSEARCH = new _SINGLELINEEDIT(this, 102, dlu(34, 12, layout_.editWidth, 12));
    ODCSEARCH->NAMESYM(search_name());
    OCCBUTTONHENTICARI = new _PBFINDSTOP2(this, 103, dlu(layout_.buttonX, 2, 48, 30), "<>");
    // The button and the method registered on the next line share this name, and the two must stay
    // equal.
    OCCBUTTONHENTICARI->NAMESYM("BUTTONHENTICARI");
    ADDMETHOD("BUTTONHENTICARI", [this] { BUTTONHENTICARI(); });
    ODCLIST = new _LISTVIEW(this, 104, dlu(2, 34, layout_.listWidth, 160));
    CAPTION(caption());
}

// Derived classes set CACTALIAS and CSEARCHALLORDER before calling this, and the lists and
// switches are set here before the base POSTINIT, so that it finds everything in place.
void CodePickList::POSTINIT() {
    LMODEPILIH = true;
    LPILIHONSELECTEDITEM = false;
    ODATALISTVIEW = ODCLIST;
    OBUTTONHENTICARI = OCCBUTTONHENTICARI;
    LDISABLETAMBAH = LDISABLEKOREKSI = LDISABLEHAPUS = true;
    ODCLIST->view()->setSelectionMode(QAbstractItemView::SingleSelection);
    ODCLIST->ADD3IMAGES();
    ODCLIST->FULLROWSELECT(true);
    make_columns();
    ODCSEARCH->TEXTLIMIT(search_limit());
    // Empties the search field, so a text given through SEARCHTEXT has to come after POSTINIT to
    // survive.
    ODCSEARCH->TEXTVALUE("");
    _DWBROWSERSEARCHPILIH::POSTINIT();
}

// Ignored until INIT has made the search field. It only sets the text; the search itself starts in
// DOAFTERACTIVE.
void CodePickList::SEARCHTEXT(const std::string& text) {
    if (ODCSEARCH) ODCSEARCH->TEXTVALUE(text);
}

void CodePickList::search_for(const std::string& text) {
    // Blank text lists everything. Otherwise the text goes through search_key, which lets a
    // derived popup put a prefix before it; the trimming serves only this test.
    if (rt::alltrim(text).empty()) SEARCHSEMUADATA(true);
    else DATASEARCH(DATASEARCHKIND_CODE_NAME, Value(search_key(text)));
}

Hook CodePickList::DOAFTERACTIVE() {
    if (!ODCSEARCH) return Hook::Ran;
    const std::string text = ODCSEARCH->TEXTVALUE();
    if (!text.empty()) {
        // Puts the caret behind the text with nothing selected, so further typing extends it
        // instead of replacing it: for "110" the selection is 3 to 3.
        const int end = static_cast<int>(text.size());
        ODCSEARCH->SELECTION(end, end);
    }
    // Also runs with an empty text, which fills the list with all records.
    search_for(text);
    return Hook::Ran;
}

// Answers FALSE for any control but the search field, so that only this one starts a search.
bool CodePickList::CHECKEDITSEARCH(CONTROL* control) {
    if (!control || control != ODCSEARCH) return false;
    search_for(ODCSEARCH->TEXTVALUE());
    return true;
}

bool CodePickList::DATASEARCH1(const std::string& alias, const std::string& tag, const std::string& value,
                               int searchNo) {
    // Adapts the text and the search number to the types the base class takes.
    return _DWBROWSERSEARCHPILIH::DATASEARCH1(alias, tag, Value(value), static_cast<uint16_t>(searchNo));
}

// The arrow and page keys move the list selection from OLVILAST and end here with TRUE. F11,
// Return, Home and End act and then still go to the base class, unless the popup is closing.
bool CodePickList::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == wm::KEYDOWN && ODCLIST) {
        _LISTVIEW& lv = *ODCLIST;
        switch (wParam) {
        case vk::F11: lv.SETFOCUSONSELECTEDITEM(); break;
        case vk::RETURN: BUTTONPILIH(); break;
        case vk::DOWN: OLVILAST = LVNEXTRECORD(lv, OLVILAST); LVSETSELECTEDITEM(); return true;
        case vk::UP: OLVILAST = LVPREVIOUSRECORD(lv, OLVILAST); LVSETSELECTEDITEM(); return true;
        case vk::PRIOR: OLVILAST = LVSCROLLUPRECORD(lv, OLVILAST); LVSETSELECTEDITEM(); return true;
        case vk::NEXT: OLVILAST = LVSCROLLDOWNRECORD(lv, OLVILAST); LVSETSELECTEDITEM(); return true;
        case vk::HOME: OLVILAST = LVHOMERECORD(lv, OLVILAST); LVSETSELECTEDITEM(); break;
        case vk::END: OLVILAST = LVENDRECORD(lv, OLVILAST); LVSETSELECTEDITEM(); break;
        default: break;
        }
        // The pick may have closed the popup.
        if (ENDWINDOW()) return true;
    }
    return _DWBROWSERSEARCHPILIH::CHECKKEYEVENT(message, wParam, lParam);
}

void CodePickList::LVSETSELECTEDITEM() {
    // OLVILAST is empty when no row has been reached yet, or after the list was cleared.
    if (!OLVILAST || !ODCLIST) return;
    // One row at a time is the selected one.
    ODCLIST->DESELECTALL();
    // Reads the row again after the deselection so that writing it back does not restore outdated
    // attributes. If the row cannot be read, the copy at hand is used.
    if (auto fresh = ODCLIST->GETITEMATTRIBUTES(OLVILAST->ITEMINDEX)) OLVILAST = *fresh;
    OLVILAST->SELECTED = true;
    ODCLIST->SETITEMATTRIBUTES(*OLVILAST);
}

Hook CodePickList::LVEVENT(int controlId, const std::string& event, const LISTVIEWITEM* item,
                           const LISTVIEWITEM* oldItem) {
    (void)item; (void)oldItem;
    // Once all rows are deleted OLVILAST would describe a row that is gone, and the next arrow key
    // would start from it.
    if (!ENDWINDOW() && ODCLIST && controlId == ODCLIST->CONTROLID() && event == "LVDELETEALL")
        OLVILAST.reset();
    return Hook::Ran;
}

void CodePickList::BUTTONPILIH(const std::string& from) {
    (void)from;
    if (!ODCLIST || ODCLIST->ITEMCOUNT() == 0 || ENDWINDOW()) return;
    std::optional<LISTVIEWITEM> row = ODCLIST->GETSELECTEDITEM();
    // With no row selected the first one is taken, as POSTINIT leaves LPILIHONSELECTEDITEM FALSE:
    // typing a code and pressing Return picks the top match.
    if (!row && !LPILIHONSELECTEDITEM) row = ODCLIST->GETITEMATTRIBUTES(1);
    if (!row) return;
    const Value recno = row->GETVALUE("RECNO");
    // The field gets its record before the popup closes. A row without a numeric RECNO hands over
    // 0.
    hand_to_field(recno.is_number() ? static_cast<uint32_t>(recno.number()) : 0);
    DOCLOSE(true);
}

// ---------------------------------------------------------------- accounts

namespace {
constexpr CodePickLayout kPerkirPickLayout{252, 197, 198, 155, 202, 248};
}

WINLISTPERKIRAAN2::WINLISTPERKIRAAN2(CONTROL* field) : CodePickList(field, "WinListPerkiraan2", kPerkirPickLayout) {}

void WINLISTPERKIRAAN2::POSTINIT() {
    // Both are set before the shared POSTINIT, which passes on to the base class.
    CACTALIAS = "G_PERKIR";
    CSEARCHALLORDER = "KODE";
    CodePickList::POSTINIT();
}

void WINLISTPERKIRAAN2::make_columns() { PERKIRLISTCOLUMNS(*ODCLIST); }

int WINLISTPERKIRAAN2::search_limit() const {
    WorkArea* a = codelist_area("G_PERKIR");
    // Limits typing to the length of the name field, or to 50 while the table is not open.
    return a ? kvset::field_len(*a, "NAMA") : 50;
}

void WINLISTPERKIRAAN2::DATASEARCHEX(int kind, const Value& value, uint16_t run) {
    // A value that is not text is searched as an empty string.
    DATASEARCHEXPERKIR(*this, CACTALIAS, kind, value.is_text() ? value.text() : std::string(), run);
}

// FALSE leaves the current record out of the list; the filters copied from the field decide.
bool WINLISTPERKIRAAN2::GETDATA(bool ensureVisible) {
    if (!accepts_current()) return false;
    LVDATAPERKIRAAN(*this, ensureVisible);
    return true;
}

void WINLISTPERKIRAAN2::hand_to_field(uint32_t recno) {
    // The cast gives null when the field is gone or is of another type, and the pick is then
    // dropped quietly.
    if (auto* field = dynamic_cast<_SLEKODEPERENTRY*>(live_control())) field->LISTPERKIRAANSELECT(recno);
}

// The field must not be null, as its filter is read at once. Filters and search text are set
// before SHOW because the first search uses both. The pointer is taken before ownership moves to
// keep_until_closed, so the caller may use it only while the popup is open.
WINLISTPERKIRAAN2* OPENPERKIRLIST(_SLEKODEPERENTRY* field, const std::string& search) {
    auto list = make_window<WINLISTPERKIRAAN2>(field);
    list->copy_from(field->FILTER());
    list->SEARCHTEXT(search);
    WINLISTPERKIRAAN2* shown = list.get();
    list->SHOW();
    keep_until_closed(std::move(list));
    return shown;
}

// ---------------------------------------------------------------- sub ledgers

namespace {
constexpr CodePickLayout kSubledPickLayout{258, 197, 203, 160, 208, 254};
constexpr CodePickLayout kPcoctrPickLayout{266, 197, 211, 168, 216, 262};

// Uses the fallback when the table is closed and also when the field length comes back as 0.
int codelist_name_limit(const char* alias, int fallback) {
    WorkArea* a = codelist_area(alias);
    const int len = a ? kvset::field_len(*a, "NAMA") : 0;
    return len > 0 ? len : fallback;
}
}  // namespace

WINLISTSUBLEDGER2::WINLISTSUBLEDGER2(CONTROL* field) : CodePickList(field, "WinListSubLedger2", kSubledPickLayout) {}

void WINLISTSUBLEDGER2::POSTINIT() {
    // Starts without an account, so a caller that wants one must set DWPERKIRID after POSTINIT.
    DWPERKIRID = 0;
    CACTALIAS = "G_SUBLED";
    CSEARCHALLORDER = "PER_KODE";
    CodePickList::POSTINIT();
}

std::string WINLISTSUBLEDGER2::search_key(const std::string& text) const {
    // Puts the account's prefix before the typed text, in line with the PER_KODE order: "12" is
    // looked up as the prefix of DWPERKIRID followed by "12".
    return SUBLEDGERKEYPREFIX(DWPERKIRID) + text;
}

void WINLISTSUBLEDGER2::make_columns() {
    const bool en = kv::english();
    ODCLIST->NEWLVCOLUMN("SUBLEDGERKODE", en ? "Code" : "Kode", 7, 1);
    ODCLIST->NEWLVCOLUMN("SUBLEDGERNAMA", "Sub Ledger", 35, 1);
    ODCLIST->NEWLVCOLUMN("ID", "", 0, 3);
    ODCLIST->ADDLVRECNOCOLUMN();
    ODCLIST->ADDLVCOLORCOLUMN();
}

int WINLISTSUBLEDGER2::search_limit() const { return codelist_name_limit("G_SUBLED", 50); }

void WINLISTSUBLEDGER2::DATASEARCHEX(int kind, const Value& value, uint16_t run) {
    DATASEARCHEXSUBLED(*this, CACTALIAS, kind, value.is_text() ? value.text() : std::string(), run);
}

bool WINLISTSUBLEDGER2::GETDATA(bool ensureVisible) {
    WorkArea* a = codelist_area(CACTALIAS);
    if (!a || a->eof()) return false;
    // With an account set, records of other accounts are refused; 0 accepts the sub ledgers of
    // every account.
    if (DWPERKIRID != 0 && static_cast<uint32_t>(kvset::num(*a, "PERKIR_ID")) != DWPERKIRID) return false;
    LVDATASUBLEDGER(*this, ensureVisible);
    return true;
}

void WINLISTSUBLEDGER2::hand_to_field(uint32_t recno) {
    // Only a sub ledger field takes the record number; otherwise nothing is handed over.
    if (auto* field = dynamic_cast<_SLEKODESUBLEDGER*>(live_control())) field->LISTSUBLEDGERSELECT(recno);
}

// ---------------------------------------------------------------- profit/cost centres

WINLISTPROFITCOST2::WINLISTPROFITCOST2(CONTROL* field)
    : CodePickList(field, "WinListProfitCost2", kPcoctrPickLayout) {}

void WINLISTPROFITCOST2::POSTINIT() {
    // Set first, because searching and GETDATA both find their table through this alias.
    CACTALIAS = "G_PCOCTR";
    CSEARCHALLORDER = "KODE";
    CodePickList::POSTINIT();
}

// The first two names are the keys LVDATAPROFITCOST fills, as is ID.
void WINLISTPROFITCOST2::make_columns() {
    const bool en = kv::english();
    ODCLIST->NEWLVCOLUMN("PROFITCOSTKODE", en ? "Code" : "Kode", 7, 1);
    ODCLIST->NEWLVCOLUMN("PROFITCOSTNAMA", "Profit/Cost Centre", 35, 1);
    ODCLIST->NEWLVCOLUMN("ID", "", 0, 3);
    ODCLIST->ADDLVRECNOCOLUMN();
    ODCLIST->ADDLVCOLORCOLUMN();
}

int WINLISTPROFITCOST2::search_limit() const { return codelist_name_limit("G_PCOCTR", 80); }

void WINLISTPROFITCOST2::DATASEARCHEX(int kind, const Value& value, uint16_t run) {
    // As in the other popups, a value that is not text is passed as an empty string.
    DATASEARCHEXPCOCTR(*this, CACTALIAS, kind, value.is_text() ? value.text() : std::string(), run);
}

bool WINLISTPROFITCOST2::GETDATA(bool ensureVisible) {
    WorkArea* a = codelist_area(CACTALIAS);
    // The end of the file is tested first, so the fields below are read only from a real record.
    if (!a || a->eof()) return false;
    // Only centres with a code and both names are offered.
    if (kvset::trimmed(*a, "KODE").empty() || kvset::trimmed(*a, "NAMA").empty() ||
        kvset::trimmed(*a, "NAMA_ENG").empty())
        return false;
    LVDATAPROFITCOST(*this, ensureVisible);
    return true;
}

void WINLISTPROFITCOST2::hand_to_field(uint32_t recno) {
    // Reaches the field only if it still exists and is a profit/cost centre entry.
    if (auto* field = dynamic_cast<_SLEKODEPROFITCOST*>(live_control())) field->LISTPROFITCOSTSELECT(recno);
}
