/*
 * Lets the user search the chart of accounts in a dialog and brings the chosen account back into
 * the field. INIT creates the controls, POSTINIT hands them to the base browser and resets the
 * filters, and DOAFTERACTIVE runs the first search. Searches go through search_for, and GETDATA
 * decides for each record whether it becomes a row. TAMPILLIST1, on the field's side, fills in
 * filters and search text between creating and showing the dialog, then reads the pick from the
 * program-wide selection value after the dialog object is gone.
 */
#include "gui/codeentry/winlistperkiraan.h"

#include <QAbstractItemView>
#include <QTreeView>

#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/codeentry/kodeentry.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/listview.h"
#include "gui/window/keyhelp.h"
#include "platform/gui/spinners.h"
#include "platform/gui/statics.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"

WINLISTPERKIRAAN::WINLISTPERKIRAAN(WINDOW* owner) : _DWBROWSERSEARCH(owner, "WinListPerkiraan", true) {}

void WINLISTPERKIRAAN::INIT() {
    _DWBROWSERSEARCH::INIT();
    SIZE(dlu(0, 0, 252, 267).size());
    new GROUPBOX(this, 100, dlu(2, 0, 248, 32));
    ODCPERKIRAANTEXT = new _FIXEDTEXT(this, 101, dlu(13, 12, 37, 12), "Perkiraan :");
    ODCPERKIRAANTEXT->CAPENGLISH("Account :");
    ODCPERKIRAANTEXT->REFRESHCAPTION();
    ODCPROGRESSBAR1 = new PROGRESSBAR(this, 102, dlu(2, 238, 248, 8));
    ODCPROGRESSBAR1->NAMESYM("PROGRESSBAR1");
    ODCPERKIRAANNAMA = new _SINGLELINEEDIT(this, 103, dlu(50, 12, 190, 12));
    ODCPERKIRAANNAMA->NAMESYM("PERKIRAANNAMA");
    OCCBUTTONHENTICARI = new _PBFINDSTOP2(this, 104, dlu(2, 34, 248, 22), "<>");
    OCCBUTTONHENTICARI->NAMESYM("BUTTONHENTICARI");
    // Registered under the same name that the button carries as its NAMESYM.
    ADDMETHOD("BUTTONHENTICARI", [this] { BUTTONHENTICARI(); });
    ODCLVPERKIRAAN = new _LISTVIEW(this, 105, dlu(2, 59, 248, 177));
    ODCLVPERKIRAAN->NAMESYM("LVPERKIRAAN");
    OCCBUTTONPILIH = new _PBSELECT1(this, 106, dlu(2, 248, 123, 17));
    OCCBUTTONPILIH->CAPTION("&Pilih");
    OCCBUTTONPILIH->NAMESYM("BUTTONPILIH");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, 107, dlu(128, 248, 122, 17));
    OCCBUTTONTUTUP->CAPTION("&Tutup");
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    CAPTION(kv::english() ? "Chart Of Accounts" : "Kode Perkiraan");
}

void WINLISTPERKIRAAN::POSTINIT() {
    LMODEPILIH = true;
    LPILIHCONTROLBYSUPERCLASS = true;
    LPILIHONSELECTEDITEM = false;
    // Filters set before this point are lost, so a caller has to copy its own in after POSTINIT,
    // as with the search text cleared below.
    AGROUPPERALLOWED.clear();
    AGOLONGANALLOWED.clear();
    LONLYMU3 = false;
    LALLOWPERSEDIAAN = LALLOWPROTECT = true;
    CACTALIAS = "G_PERKIR";
    ODATALISTVIEW = ODCLVPERKIRAAN;
    OBUTTONHENTICARI = OCCBUTTONHENTICARI;
    OBUTTONPILIH = OCCBUTTONPILIH;
    OBUTTONTUTUP = OCCBUTTONTUTUP;
    CSEARCHALLORDER = "KODE";
    LDISABLETAMBAH = LDISABLEKOREKSI = LDISABLEHAPUS = true;
    ODCLVPERKIRAAN->ADD3IMAGES();
    ODCLVPERKIRAAN->FULLROWSELECT(true);
    PERKIRLISTCOLUMNS(*ODCLVPERKIRAAN);
    WorkArea* a = WorkAreas::global().find("G_PERKIR");
    // The limit follows the width of NAMA, or is 50 when G_PERKIR is not open.
    ODCPERKIRAANNAMA->TEXTLIMIT(a ? kvset::field_len(*a, "NAMA") : 50);
    ODCPERKIRAANNAMA->TEXTVALUE("");
    SINGLESELECTION(true);
    // The base runs last, when the alias, list and button pointers it works with are already set.
    _DWBROWSERSEARCH::POSTINIT();
}

// Selection mode and check boxes always switch together: single selection has no boxes, extended
// selection has them. The flag also decides whether CHECKKEYEVENT moves the row itself. Before
// INIT has created the list only the flag is stored, and POSTINIT sets it back to true.
bool WINLISTPERKIRAAN::SINGLESELECTION(bool on) {
    LSINGLESELECTION = on;
    if (!ODCLVPERKIRAAN) return on;
    ODCLVPERKIRAAN->WIDTHPIXEL("PERKIRAANKODE", ODCLVPERKIRAAN->chars_to_pixels(11));
    ODCLVPERKIRAAN->view()->setSelectionMode(on ? QAbstractItemView::SingleSelection
                                                : QAbstractItemView::ExtendedSelection);
    ODCLVPERKIRAAN->CHECKBOXES(!on);
    return on;
}

void WINLISTPERKIRAAN::SEARCHTEXT(const std::string& text) {
    // Before INIT there is no edit and the text is dropped without notice.
    if (ODCPERKIRAANNAMA) ODCPERKIRAANNAMA->TEXTVALUE(text);
}

void WINLISTPERKIRAAN::search_for(const std::string& text) {
    // Trimming serves only this test: a blank text lists all accounts, while any other text is
    // searched with its spaces as typed.
    if (rt::alltrim(text).empty()) SEARCHSEMUADATA(true);
    else DATASEARCH(DATASEARCHKIND_CODE_NAME, Value(text));
}

Hook WINLISTPERKIRAAN::DOAFTERACTIVE() {
    if (!ODCPERKIRAANNAMA) return Hook::Ran;
    const std::string text = ODCPERKIRAANNAMA->TEXTVALUE();
    if (!text.empty()) {
        const int end = static_cast<int>(text.size());
        // An empty selection at the end puts the caret behind the text, so further typing extends
        // it: for "110" both positions are 3.
        ODCPERKIRAANNAMA->SELECTION(end, end);
    }
    search_for(text);
    return Hook::Ran;
}

bool WINLISTPERKIRAAN::CHECKEDITSEARCH(CONTROL* control) {
    // False tells the caller that the edit is not the search field and nothing was searched.
    if (!control || control != ODCPERKIRAANNAMA) return false;
    search_for(ODCPERKIRAANNAMA->TEXTVALUE());
    return true;
}

bool WINLISTPERKIRAAN::DATASEARCH1(const std::string& alias, const std::string& tag, const std::string& value,
                                   int searchNo) {
    // Turns the string form into the base's Value form; the qualified call with a Value picks the
    // base's overload instead of calling this one again.
    return _DWBROWSERSEARCH::DATASEARCH1(alias, tag, Value(value), static_cast<uint16_t>(searchNo));
}

void WINLISTPERKIRAAN::DATASEARCHEX(int kind, const Value& value, uint16_t run) {
    // A value that is not text is searched as an empty string.
    DATASEARCHEXPERKIR(*this, CACTALIAS, kind, value.is_text() ? value.text() : std::string(), run);
}

bool WINLISTPERKIRAAN::GETDATA(bool ensureVisible) {
    // Checks the current record against the filters; a rejected one adds no row and returns false.
    if (!accepts_current()) return false;
    LVDATAPERKIRAAN(*this, ensureVisible);
    return true;
}

bool WINLISTPERKIRAAN::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == wm::KEYDOWN && ODCLVPERKIRAAN) {
        _LISTVIEW& lv = *ODCLVPERKIRAAN;
        if (wParam == vk::F11) {
            lv.SETFOCUSONSELECTEDITEM();
        } else if (wParam == vk::F12 || wParam == vk::RETURN) {
            if (OBUTTONPILIH && OBUTTONPILIH->ISENABLE()) BUTTONPILIH();
            // Once the pick has ended the dialog, the key must not go on to the base. If the
            // button is disabled or the dialog stays open, it does.
            if (ENDDIALOG() || ENDWINDOW()) return true;
        } else if (LSINGLESELECTION) {
            // The arrow and page keys are consumed after moving the selected row, whereas Home and
            // End move it and still go on to the base. With check boxes on, all of them are left
            // to the base.
            switch (wParam) {
            case vk::DOWN: OLVILAST = LVNEXTRECORD(lv, OLVILAST); LVSETSELECTEDITEM(); return true;
            case vk::UP: OLVILAST = LVPREVIOUSRECORD(lv, OLVILAST); LVSETSELECTEDITEM(); return true;
            case vk::PRIOR: OLVILAST = LVSCROLLUPRECORD(lv, OLVILAST); LVSETSELECTEDITEM(); return true;
            case vk::NEXT: OLVILAST = LVSCROLLDOWNRECORD(lv, OLVILAST); LVSETSELECTEDITEM(); return true;
            case vk::HOME: OLVILAST = LVHOMERECORD(lv, OLVILAST); LVSETSELECTEDITEM(); break;
            case vk::END: OLVILAST = LVENDRECORD(lv, OLVILAST); LVSETSELECTEDITEM(); break;
            default: break;
            }
        }
    }
    return _DWBROWSERSEARCH::CHECKKEYEVENT(message, wParam, lParam);
}

void WINLISTPERKIRAAN::LVSETSELECTEDITEM() {
    // OLVILAST is empty when no row is remembered; the key then changes nothing.
    if (!OLVILAST || !ODCLVPERKIRAAN) return;
    ODCLVPERKIRAAN->DESELECTALL();
    // Read again after DESELECTALL, so that writing the item back does not restore outdated
    // attributes of the row. If the row can't be read, the remembered copy is used.
    if (auto fresh = ODCLVPERKIRAAN->GETITEMATTRIBUTES(OLVILAST->ITEMINDEX)) OLVILAST = *fresh;
    OLVILAST->SELECTED = true;
    ODCLVPERKIRAAN->SETITEMATTRIBUTES(*OLVILAST);
}

Hook WINLISTPERKIRAAN::LVEVENT(int controlId, const std::string& event, const LISTVIEWITEM* item,
                               const LISTVIEWITEM* oldItem) {
    (void)item; (void)oldItem;
    if (!ENDDIALOG() && ODCLVPERKIRAAN && controlId == ODCLVPERKIRAAN->CONTROLID() && LSINGLESELECTION &&
        event == "LVDELETEALL")
        OLVILAST.reset();
    return Hook::Ran;
}

// ---------------------------------------------------------------- the field's side

WINDOW* _SLEKODEPERENTRY::WINDOWOWNER() const {
    // A cell editor's owner is the window that holds its grid already.
    return OWNER();
}

void _SLEKODEPERENTRY::TAMPILLIST1() {
    // A read-only or disabled field opens no list and keeps the focus where it is.
    if (READONLY() || !ISENABLE()) return;
    WINDOW* owner = WINDOWOWNER();
    if (owner) owner->POINTER(::POINTER::BUSY);
    {
        auto dlg = make_window<WINLISTPERKIRAAN>(owner);
        // Has to come after creation, which resets the filters, and before SHOW, so that the first
        // search already respects them.
        dlg->copy_from(FILTER());
        const std::string current = TEXTVALUE();
        // A text starting with a space gives an empty search and so the whole list; otherwise "11
        // " searches for "11".
        dlg->SEARCHTEXT(!current.empty() && current.front() == ' ' ? std::string() : rt::alltrim(current));
        dlg->SHOW();
    }
    // Only a positive record number is a pick; otherwise the field keeps its text.
    const int32_t recno = LVSINGLESELECTGET();
    if (recno > 0) {
        std::string code;
        {
            ALIASSELECT sel("G_PERKIR");
            if (sel.ok()) {
                VOGOTO(static_cast<uint32_t>(recno), true);
                code = kvset::str(*sel.area(), "KODE");
            }
        }
        // Assigned after the selection of G_PERKIR has ended, so the field's own lookup does not
        // run inside it.
        VALUE(sle::SleValue(PERKIR_KODE(code)));
    }
    // The focus returns to the field whether or not an account was picked.
    SETFOCUS();
    if (owner) owner->POINTER(::POINTER::ARROW);
}
