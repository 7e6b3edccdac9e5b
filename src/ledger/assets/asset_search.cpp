/*
 * Lists the fixed assets of one account in a search window that belongs to an edit field, by code
 * or by name. A change in the field starts DATASEARCH with kind 7 or 8, DATASEARCHEX runs it over
 * KODE or NAMA, and GETDATA turns the work area's current record into a list row. The account must
 * be set through PERKIRID first, since no row is added while it is 0.
 */
#include "ledger/assets/asset_search.h"

#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/list/listview.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace {

enum : int { IDC_BACKGROUND = 100, IDC_F2, IDC_F11, IDC_LIST };

std::string sc_say(const char* id, const char* en) { return kv::english() ? en : id; }

}  // namespace

WINCARIAKTIVATETAP::WINCARIAKTIVATETAP(CONTROL* edit, std::string resource, int kind, std::string alias)
    : _WINCARI(edit, std::move(resource)), kind_(kind), alias_(std::move(alias)) {}

void WINCARIAKTIVATETAP::INIT() {
    _WINCARI::INIT();
    SIZE(dlu(0, 0, 322, 147).size());
    ODCLVAKTIVATETAP = new _LISTVIEW(this, IDC_LIST, dlu(2, 0, 318, 125));
    ODCLVAKTIVATETAP->NAMESYM("LVAKTIVATETAP");
    ODCBACKGROUND = new FIXEDTEXT(this, IDC_BACKGROUND, dlu(2, 125, 318, 20), "");
    ODCKEYF2TEXT = new FIXEDTEXT(this, IDC_F2, dlu(56, 128, 104, 12),
                                 sc_say("F2 = Koreksi record tersebut", "F2 = Edit selected record"));
    ODCKEYF11TEXT = new FIXEDTEXT(this, IDC_F11, dlu(173, 128, 112, 12),
                                  sc_say("F11 = Copy isi record tersebut", "F11 = Copy from selected record"));
}

void WINCARIAKTIVATETAP::POSTINIT() {
    // The flags, alias, list view and columns are all set before the base POSTINIT at the end, so
    // that it finds them in place.
    LMODEPILIH = true;
    LPILIHONSELECTEDITEM = false;
    LSEARCHPISAH = true;
    CACTALIAS = alias_;
    ODATALISTVIEW = ODCLVAKTIVATETAP;
    OKEYF11TEXT = ODCKEYF11TEXT;
    LDISABLETAMBAH = LDISABLEKOREKSI = LDISABLEHAPUS = true;
    ODCLVAKTIVATETAP->ADD3IMAGES();
    ODCLVAKTIVATETAP->FULLROWSELECT(true);
    add_columns();
    ODCLVAKTIVATETAP->ADDLVRECNOCOLUMN();
    ODCLVAKTIVATETAP->ADDLVCOLORCOLUMN();
    _WINCARI::POSTINIT();
}

// Both windows show the same three fields; the one that is searched leads.
void WINCARIAKTIVATETAPKODE::add_columns() {
    ODCLVAKTIVATETAP->NEWLVCOLUMN("KODE", sc_say("#Kode", "#Code"), 10, 1);
    ODCLVAKTIVATETAP->NEWLVCOLUMN("NAMA", sc_say("Aktiva Tetap", "Fixed Asset"), 25, 1);
    ODCLVAKTIVATETAP->NEWLVCOLUMN("TGL_BELI", sc_say("Tgl Beli", "Buy Date"), 8, 1);
}

void WINCARIAKTIVATETAPNAMA::add_columns() {
    ODCLVAKTIVATETAP->NEWLVCOLUMN("NAMA", sc_say("Aktiva Tetap", "Fixed Asset"), 25, 1);
    ODCLVAKTIVATETAP->NEWLVCOLUMN("TGL_BELI", sc_say("Tgl Beli", "Buy Date"), 8, 1);
    ODCLVAKTIVATETAP->NEWLVCOLUMN("KODE", sc_say("#Kode", "#Code"), 10, 1);
}

// Searches of a kind other than the window's own are ignored. Kind 7 looks in KODE, and any other
// kind the window was built with looks in NAMA.
void WINCARIAKTIVATETAP::DATASEARCHEX(int kind, const Value& value, uint16_t run) {
    if (kind != kind_) return;
    DATASEARCH1(alias_, kind_ == 7 ? "KODE" : "NAMA", value, run);
}

// Answers true even when the record was passed over, so a record of another account does not count
// as a failure.
bool WINCARIAKTIVATETAP::GETDATA(bool refresh) {
    (void)refresh;
    LVDATAAKTIVATETAP(false);
    return true;
}

// Adds or updates the row for the work area's current record. It answers false and leaves the list
// alone when the table is not open, stands at end of file, no account is set, or the record
// belongs elsewhere: with DWPERKIRID 15, a record whose PERKIR_1 is 22 is left out.
bool WINCARIAKTIVATETAP::LVDATAAKTIVATETAP(bool ensureVisible) {
    WorkArea* a = WorkAreas::global().find(alias_);
    if (!a || a->eof() || DWPERKIRID == 0) return false;
    if (static_cast<uint32_t>(kvset::num(*a, "PERKIR_1")) != DWPERKIRID) return false;
    // An item that is already listed is copied and written back in place. Only a new one gets
    // state image 1, so an update keeps the state the row had.
    std::optional<LISTVIEWITEM> existing = GETLVITEM();
    LISTVIEWITEM it = existing ? *existing : LISTVIEWITEM{};
    if (!existing) it.STATEIMAGEINDEX = 1;
    it.SETVALUE("KODE", Value(kvset::trimmed(*a, "KODE")));
    it.SETVALUE("NAMA", Value(kvset::trimmed(*a, "NAMA")));
    it.SETVALUE("TGL_BELI", Value(rt::dtoc(kvset::date(*a, "TGL_BELI"))));
    it.SETVALUE("RECNO", Value(double(a->recno())));
    it.IMAGEINDEX = 1;
    if (!existing) {
        const int row = ODCLVAKTIVATETAP->ADDITEM(it);
        if (ensureVisible) ODCLVAKTIVATETAP->ENSUREVISIBLE(row);
    } else {
        ODCLVAKTIVATETAP->SETITEMATTRIBUTES(it);
        if (ensureVisible) ODCLVAKTIVATETAP->ENSUREVISIBLE(it.ITEMINDEX);
    }
    return true;
}

// Typing is limited to the length of KODE, or to 20 when the table is not open. The field takes
// capitals, unlike the name field below.
_SLECARIKODEAKTIVATETAP::_SLECARIKODEAKTIVATETAP(WINDOW* owner, int id, const QRect& geometry,
                                                 const std::string& alias)
    : _SLECARISEARCH(owner, id, geometry, ws::ES_UPPERCASE) {
    WorkArea* a = WorkAreas::global().find(alias);
    TEXTLIMIT(a ? kvset::field_len(*a, "KODE") : 20);
    CARIWINDOW(make_window<WINCARIAKTIVATETAPKODE>(this, alias));
}

// Only stores the account; rows already listed stay as they are until the next search.
void _SLECARIKODEAKTIVATETAP::PERKIRID(uint32_t account) { window()->DWPERKIRID = account; }

// The base handles the change first, and a search starts only if it acted on it, with the text as
// it then stands.
bool _SLECARIKODEAKTIVATETAP::MEVENT_EDITCHANGEEX() {
    const bool acted = _SLECARISEARCH::MEVENT_EDITCHANGEEX();
    if (acted) OWINCARI()->DATASEARCH(7, Value(CURRENTTEXTEX()));
    return acted;
}

// The limit falls back to 80 when the table is not open.
_SLECARINAMAAKTIVATETAP::_SLECARINAMAAKTIVATETAP(WINDOW* owner, int id, const QRect& geometry,
                                                 const std::string& alias)
    : _SLECARISEARCH(owner, id, geometry) {
    WorkArea* a = WorkAreas::global().find(alias);
    TEXTLIMIT(a ? kvset::field_len(*a, "NAMA") : 80);
    CARIWINDOW(make_window<WINCARIAKTIVATETAPNAMA>(this, alias));
}

void _SLECARINAMAAKTIVATETAP::PERKIRID(uint32_t account) { window()->DWPERKIRID = account; }

// Works as in the code field, but with kind 8, which the name window searches in NAMA.
bool _SLECARINAMAAKTIVATETAP::MEVENT_EDITCHANGEEX() {
    const bool acted = _SLECARISEARCH::MEVENT_EDITCHANGEEX();
    if (acted) OWINCARI()->DATASEARCH(8, Value(CURRENTTEXTEX()));
    return acted;
}
