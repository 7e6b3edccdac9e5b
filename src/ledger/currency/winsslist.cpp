/*
 * Builds the currency window: up to two tab pages, each a grid over its own server, opened from a
 * shell command. The command opens the tables the user has rights for and passes the servers to
 * WINSSLIST, which holds them until POSTINIT moves each into its page. A cell typed on the
 * currency page goes through BDBSERVERMAUANG::FIELDPUT to the rule functions; a typed rate goes
 * through BASKURSMA::FIELDPUT to the table record whose number is kept in the row. Both servers
 * read the row back after a save and use an inner_ flag to tell their own writes from typed ones.
 * Selecting the rate tab reloads its currencies and months.
 */
#include "ledger/currency/winsslist.h"

#include <algorithm>
#include <optional>


#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/access/usernames.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_tables.h"
#include "gui/button/presets.h"
#include "gui/button/tabcontrol.h"
#include "gui/list/domain_combos.h"
#include "gui/grid/grid_columns.h"
#include "platform/runtime/text_case.h"
#include "util/datafiles.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// The three sets of control numbers may overlap because each belongs to a different window.
// IDK_LABEL is set to 102 by hand, so 101 is unused on the rate page and IDK_MATAUANG is 103, the
// number EVENT_COMBOBOX compares with.
enum { IDM_HEADER = 100, IDM_HELP, IDM_TAB };
enum { IDP_HEADER = 100, IDP_TAMBAH, IDP_HAPUS, IDP_TUTUP, IDP_GRID };
enum { IDK_HEADER = 100, IDK_LABEL = 102, IDK_MATAUANG, IDK_TUTUP, IDK_GRID };

// Set by the constructor and cleared by the destructor, there only if it still points to the
// object being destroyed, so that a newer window keeps its entry.
WINSSLIST* g_currencies = nullptr;

std::string ws_say(const char* id, const char* en) { return kv::english() ? en : id; }

// Tries the kinds a grid value can hold one after another. A decimal is passed on as a double, and
// a value of none of the four kinds becomes a default FieldValue.
FieldValue ws_field_value(const grid::Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return FieldValue(*s);
    if (const auto* d = std::get_if<rt::Decimal>(&v)) return FieldValue(d->to_double());
    if (const auto* b = std::get_if<bool>(&v)) return FieldValue(*b);
    if (const auto* d = std::get_if<Date>(&v)) return FieldValue(*d);
    return FieldValue();
}

}  // namespace

// ---------------------------------------------------------------- currency server

bool BDBSERVERMAUANG::APPEND() {
    // The rules receive the plain append as a callback. The call names the base class because an
    // unqualified APPEND() would come back to this override and recurse.
    return MAUANGAPPEND(OWNER, table(), [this] { return _BDBSERVER::APPEND(); });
}

// Sends the four editable currency columns through MAUANGSAVECELL; other fields go straight to the
// base class. UNCHANGED counts as success like SAVED, so retyping the stored value is not reported
// as a refusal. The exact outcome stays in last_.
bool BDBSERVERMAUANG::FIELDPUT(int pos, const grid::Value& value) {
    if (inner_) return _BDBSERVER::FIELDPUT(pos, value);
    const std::string field = FIELDINFO(pos).name;
    if (field != "KODE" && field != "DECIMAL" && field != "MU_KALI" && field != "MU_PAJAK")
        return _BDBSERVER::FIELDPUT(pos, value);
    // While this is set, a FIELDPUT that reaches this server during the save goes straight to the
    // base class instead of entering the rules a second time.
    inner_ = true;
    last_ = MAUANGSAVECELL(OWNER, table(), RECNO(), field, ws_field_value(value));
    inner_ = false;
    // Done whatever the outcome, so that after a refusal the row does not keep the typed value.
    REREAD();
    return last_ == MAUANGSAVE::SAVED || last_ == MAUANGSAVE::UNCHANGED;
}

// ---------------------------------------------------------------- currency grid

MAUANGGRID::MAUANGGRID(WINSSLISTMATAUANG* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry), page_(owner) {}

// Mode 2 prepares the editor of the KODE column, mode 3 checks the typed code, and mode 7 shows
// the stored row. Just the check in mode 3 can return false; the other paths return true.
bool MAUANGGRID::CELLEDIT(int mode) {
    const grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    if (!c) return true;
    if (mode == 2) {
        if (c->field == "KODE") edit_in_capitals(EDITOR(), 3);
        return true;
    }
    if (mode == 3 && EDITOR()) {
        // VALIDASIKODE takes the server's current record as the one being edited. If row 3 is
        // being edited while the server stands on row 4, the code would be judged as belonging to
        // row 4, so the cursor is put back first.
        if (EDITRECNO() && SERVER()->RECNO() != EDITRECNO()) SERVER()->GOTO(EDITRECNO());
        if (c->field == "KODE") return page_->VALIDASIKODE(grid::str(EDITOR()->value()));
        return true;
    }
    if (mode == 7) show_stored_row(*this);
    return true;
}

bool MAUANGGRID::BROWSERGONEXTCELL() { return page_->BROWSERGONEXTCELL(); }

// ---------------------------------------------------------------- currency page

WINSSLISTMATAUANG::WINSSLISTMATAUANG(WINSSLIST* owner, std::unique_ptr<BDBSERVERMAUANG> server)
    : _DIALOGWINDOW(owner, "WinSSListMataUang", false), OBSERVER(std::move(server)), window_(owner) {}

// Creates the controls; the columns follow in POSTINIT. The text given to a button's NAMESYM is
// also the name its handler has in ADDMETHOD, so change the two together.
void WINSSLISTMATAUANG::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 408, 202).size());
    new FIXEDTEXT(this, IDP_HEADER, dlu(2, 2, 219, 27), ws_say("M A T A   U A N G", "C U R R E N C Y"));
    OCCBROWSERTAMBAH = new _BUTTONNEW(this, IDP_TAMBAH, dlu(224, 2, 58, 27));
    OCCBROWSERTAMBAH->NAMESYM("BROWSERTAMBAH");
    OCCBROWSERHAPUS = new _BUTTONDELETE(this, IDP_HAPUS, dlu(285, 2, 58, 27));
    OCCBROWSERHAPUS->NAMESYM("BROWSERHAPUS");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDP_TUTUP, dlu(346, 2, 58, 27));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new MAUANGGRID(this, IDP_GRID, dlu(2, 32, 403, 167));
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    ADDMETHOD("BUTTONTUTUP", [this] { window_->BUTTONTUTUP(); });
}

// Puts the table in ID order, ties the grid to it, and then adds columns and keys. CHECKSTATE
// comes last because it needs the grid and the server to stand on a row.
void WINSSLISTMATAUANG::POSTINIT() {
    const bool en = kv::english();
    if (OBSERVER) {
        // The append and save rules are handed this owner, so it is set before the grid can start
        // an edit.
        OBSERVER->OWNER = this;
        OBSERVER->table().SETORDER("ID");
        OBSERVER->GOTOP();
    }
    MAUANGGRID* g = ODCBBROWSER1;
    list_grid_menus(*g, std::make_unique<BROWSERTAMBAHHAPUSMENU1>());
    g->EDITABLE(true);
    g->USE(OBSERVER.get());
    g->NEWCOLUMNAUTONO(1, 40);
    g->NEWCOLUMNFIELD(en ? "CUR" : "MU", "KODE", 1, 40, 2, {}, true);
    g->NEWCOLUMNFIELD("DEC", "DECIMAL", 1, 60, 3, {}, true, "9 digit");
    // Logical columns shown and edited through their two texts.
    auto logical = [](grid::Column* c, std::vector<std::pair<std::string, grid::Value>> texts) {
        // Lets the caller pass the result of NEWCOLUMNFIELD straight in, even when it is null.
        if (!c) return;
        c->valueList = std::move(texts);
        c->viewValueAs = "COMBOBOX";
    };
    {
        // The base currency's direction means nothing: its cell shows nothing and
        // cannot be entered.
        grid::Column* kali =
            g->NEWCOLUMNFIELD(std::string(">> ") + (en ? "Based CUR" : "MU Dasar"), "MU_KALI", 1, 180, 4, {}, true);
        // The two readings of MU_KALI. For 2 units at a rate of 4, true gives 8 in the base
        // currency and false gives 0.5. In the second text the blank after \xF7 also ends the hex
        // escape; a hex digit placed directly behind it would be read as part of the character.
        const std::string times = en ? "CUR x Rate = Based CUR" : "MU x Kurs = MU Dasar";
        const std::string divided = en ? "CUR \xF7 Rate = Based CUR" : "MU \xF7 Kurs = MU Dasar";
        logical(kali, {{times, grid::Value(true)}, {divided, grid::Value(false)}});
        if (kali && OBSERVER) {
            // The positions are looked up once and captured by value, because the callbacks are
            // called long after this block has ended.
            const int idPos = OBSERVER->FIELDPOS("ID"), kaliPos = OBSERVER->FIELDPOS("MU_KALI");
            // The currency with ID 1 is the base currency. BASKURSMA::LOAD relies on the same
            // number when it gives IDs up to 1 no rates.
            auto isBase = [idPos](grid::GridServer& srv, uint32_t r) {
                return grid::num(srv.RECVALUE(r, idPos)) == rt::Decimal(1);
            };
            kali->notSelectable = isBase;
            kali->display = [isBase, kaliPos, times, divided](grid::GridServer& srv, uint32_t r) {
                if (isBase(srv, r)) return std::string();
                return grid::logic(srv.RECVALUE(r, kaliPos)) ? times : divided;
            };
        }
    }
    logical(g->NEWCOLUMNFIELD(" ", "MU_PAJAK", 1, 180, 5, {}, true),
            {{en ? "As Salary and Tax Currency" : "Sebagai MU Gaji dan Pajak", grid::Value(true)},
             {"---", grid::Value(false)}});
    g->NEWCOLUMNFIELD("ID", "ID", 1, 30, 6, {}, false);
    add_entry_edit_columns(*g, 7, en);
    grid_key(*g, Qt::Key_Insert, "BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    g->ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD(); }});
    g->REFRESH();
    _DIALOGWINDOW::POSTINIT();
    CHECKSTATE();
}

// Returns a record number when the server and the grid agree on the row. It returns 0 without a
// server, with an empty table, past the end, or when the grid stands elsewhere, so callers can use
// it as a yes or no.
uint32_t WINSSLISTMATAUANG::current_row() const {
    if (!OBSERVER || OBSERVER->LASTREC() == 0 || OBSERVER->EOF_()) return 0;
    const uint32_t recno = OBSERVER->RECNO();
    return ODCBBROWSER1 && ODCBBROWSER1->CURRENTRECNO() == recno ? recno : 0;
}

// A row counts as valid once its code holds something besides blanks: a code of three spaces trims
// to nothing and gives false. With no row to judge the answer is true, so an empty table does not
// block the first append.
bool WINSSLISTMATAUANG::ISVALIDRECORD() const {
    if (!OBSERVER || OBSERVER->EOF_()) return true;
    return !rt::alltrim(grid::str(OBSERVER->FIELDGET("KODE"))).empty();
}

// Has to be called again after each append or deletion, since the delete button depends on whether
// there is a current row.
void WINSSLISTMATAUANG::CHECKSTATE() {
    if (!OCCBROWSERHAPUS) return;
    current_row() ? OCCBROWSERHAPUS->ENABLE() : OCCBROWSERHAPUS->DISABLE();
}

void WINSSLISTMATAUANG::BROWSERTAMBAH() {
    if (!OBSERVER) return;
    if (grid_append_row(*ODCBBROWSER1, *OBSERVER, [this] { return ISVALIDRECORD(); })) CHECKSTATE();
}

// The record number is taken before the question is asked, and the deletion works with that number
// and not with wherever the cursor stands afterwards.
void WINSSLISTMATAUANG::BROWSERHAPUS() {
    const uint32_t recno = current_row();
    if (!recno) return;
    if (!ask_delete_row(this)) return;
    if (!MAUANGHAPUS(this, OBSERVER->table(), recno)) {
        // The rules work on the same table as the grid and may have moved its cursor. After a
        // refusal the server goes back to the row the user chose.
        OBSERVER->GOTO(recno);
        return;
    }
    grid_rows_after_deletion(*ODCBBROWSER1, *OBSERVER);
    CHECKSTATE();
}

bool WINSSLISTMATAUANG::BROWSERGONEXTCELL() { return ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

// Returns 0 while the current row has a blank code and 1 otherwise; bound to the Down key.
int WINSSLISTMATAUANG::BROWSERCEKNEXTRECORD() { return ISVALIDRECORD() ? 1 : 0; }

// An empty problem text means the code is accepted. The server must stand on the edited row when
// this is called, because its record number goes into the check; CELLEDIT sees to that.
bool WINSSLISTMATAUANG::VALIDASIKODE(const std::string& typed) {
    const std::string p = MAUANGKODEPROBLEM(OBSERVER->table().ALIAS(), typed, OBSERVER->RECNO());
    if (p.empty()) return true;
    BOXERROR(this, p);
    return false;
}

// ---------------------------------------------------------------- rate rows

BASKURSMA::BASKURSMA(std::unique_ptr<DBSERVER> table)
    : BARRAYSERVER({{"BULAN", 'N', 2, 0},
                    {"KURS", 'N', 11, 4},
                    {"UBAH_OLEH", 'N', 3, 0},
                    {"TGL_UBAH", 'D', 8, 0},
                    {"JAM_UBAH", 'C', 8, 0},
                    {"RECKURSMA", 'N', 10, 0}}),
      table_(std::move(table)) {}

// Copies one table record into one row in memory. RECKURSMA keeps the record number, the link by
// which FIELDPUT finds the record again. Both cursors are moved: the server ends on the row, the
// table on the record.
void BASKURSMA::read_row(uint32_t row, uint32_t recno) {
    // The writes below name the base class themselves; the flag covers any further FIELDPUT they
    // lead to, which would otherwise be taken for a typed rate and saved.
    inner_ = true;
    GOTO(row);
    table_->GOTO(recno);
    WorkArea& a = table_->AREA();
    BARRAYSERVER::FIELDPUT(FIELDPOS("BULAN"), grid::Value(rt::Decimal(static_cast<long long>(kvset::num(a, "BULAN")))));
    BARRAYSERVER::FIELDPUT(FIELDPOS("KURS"), grid::Value(kvset::dec(a, "KURS")));
    BARRAYSERVER::FIELDPUT(FIELDPOS("UBAH_OLEH"),
                           grid::Value(rt::Decimal(static_cast<long long>(kvset::num(a, "UBAH_OLEH")))));
    BARRAYSERVER::FIELDPUT(FIELDPOS("TGL_UBAH"), grid::Value(kvset::date(a, "TGL_UBAH")));
    BARRAYSERVER::FIELDPUT(FIELDPOS("JAM_UBAH"), grid::Value(kvset::trimmed(a, "JAM_UBAH")));
    BARRAYSERVER::FIELDPUT(FIELDPOS("RECKURSMA"), grid::Value(rt::Decimal(static_cast<long long>(recno))));
    inner_ = false;
}

// Empties the rows, has the currency's months made, and reads them in MU_BULAN order. ID 0
// (nothing chosen) and ID 1 (the base currency) leave the grid empty.
void BASKURSMA::LOAD(const OBJECT* owner, uint16_t mauangId) {
    while (LASTREC() > 0) {
        GOTO(1);
        DELETE();
    }
    if (mauangId <= 1) return;
    KURSMAMAKEMONTHS(owner, *table_, mauangId);
    WorkArea& a = table_->AREA();
    a.flush();
    // The record numbers are collected first and the rows filled afterwards, because read_row
    // moves the cursor of the same table that this loop is walking.
    std::vector<std::pair<int, uint32_t>> months;
    table_->SETORDER("MU_BULAN");
    // The ID is padded with zeros to the width of MAUANG_ID: at a width of 3, ID 7 is sought as
    // 007. The loop tests the ID on each record and so stops at the first one of another currency.
    if (table_->SEEK(FieldValue(kvset::padl0(mauangId, kvset::field_len(a, "MAUANG_ID"))), true))
        for (; !table_->EOF_() && kvset::num(a, "MAUANG_ID") == mauangId; table_->SKIP(1))
            months.emplace_back(static_cast<int>(kvset::num(a, "BULAN")), table_->RECNO());
    for (const auto& [month, recno] : months) {
        (void)month;
        BARRAYSERVER::APPEND();
        read_row(LASTREC(), recno);
    }
    GOTOP();
}

// Only a typed KURS reaches the table; other columns and the writes of read_row stay in memory.
// After the save the whole row is read again, so the editor, date and time cells follow the record
// too.
bool BASKURSMA::FIELDPUT(int pos, const grid::Value& value) {
    if (inner_ || FIELDINFO(pos).name != "KURS") return BARRAYSERVER::FIELDPUT(pos, value);
    const uint32_t row = RECNO();
    // Row number and record number are different things: row 3 of the grid may be record 27 of the
    // table. RECKURSMA gives the second.
    const auto recno = static_cast<uint32_t>(grid::num(FIELDGET("RECKURSMA")).to_double());
    last_ = KURSMASAVERATE(OWNER, *table_, recno, grid::num(value));
    read_row(row, recno);  // the stored value, also after a refusal
    GOTO(row);
    return last_ == KURSMASAVE::SAVED || last_ == KURSMASAVE::UNCHANGED;
}

KURSGRID::KURSGRID(WINSSLISTKURS* owner, int id, const QRect& geometry) : _BBROWSER(owner, id, geometry) {}

// A save also reads the cells beside the rate again, so mode 7 redraws the whole grid and not one
// cell.
bool KURSGRID::CELLEDIT(int mode) {
    if (mode == 7) REFRESH();
    return true;
}

// Goes to the first cell of the next month. On the last row nothing moves, and the result is true
// either way.
bool KURSGRID::BROWSERGONEXTCELL() {
    if (SERVER() && SERVER()->RECNO() < SERVER()->LASTREC()) {
        SKIP(1);
        SKIPTOCELL(BBROWSER::Cell::First);
    }
    return true;
}

// ---------------------------------------------------------------- rate page

WINSSLISTKURS::WINSSLISTKURS(WINSSLIST* owner, std::unique_ptr<BASKURSMA> server)
    : _DIALOGWINDOW(owner, "WinSSListKurs", false), OBSERVER(std::move(server)), window_(owner) {}

void WINSSLISTKURS::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 409, 201).size());
    new FIXEDTEXT(this, IDK_HEADER, dlu(104, 2, 245, 32),
                  ws_say("K U R S   M A T A   U A N G", "F O R E I G N   E X C H A N G E   R A T E"));
    new FIXEDTEXT(this, IDK_LABEL, dlu(13, 12, 29, 12), ws_say("MU :", "CUR :"));
    ODCMATAUANG = new _CBMUTANPADASAR(this, IDK_MATAUANG, dlu(45, 12, 45, 12), "MATAUANG");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDK_TUTUP, dlu(352, 2, 53, 32));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new KURSGRID(this, IDK_GRID, dlu(2, 36, 403, 163));
    ADDMETHOD("BUTTONTUTUP", [this] { window_->BUTTONTUTUP(); });
}

void WINSSLISTKURS::POSTINIT() {
    const bool en = kv::english();
    if (OBSERVER) OBSERVER->OWNER = this;
    // Pairs the numbers 1 to 12 with their labels, so the BULAN column stores a number and shows a
    // text. The year is read once here, and the labels keep it for as long as the page lives.
    std::vector<std::pair<std::string, grid::Value>> labels;
    const int year = DBKONTROGET().WAKTIFTAHUN;
    for (int m = 1; m <= 12; ++m)
        labels.emplace_back(KURSMAMONTHLABEL(m, year), grid::Value(rt::Decimal(static_cast<long long>(m))));
    KURSGRID* g = ODCBBROWSER1;
    g->EDITABLE(true);
    g->USE(OBSERVER.get());
    g->NEWCOLUMNAUTONO(1, 40);
    g->NEWCOLUMNFIELD(en ? "FOR MONTH" : "UNTUK BULAN", "BULAN", 1, 130, 2, labels, false, {}, false, false);
    g->NEWCOLUMNFIELD(en ? "EXCHANGE-RATE" : "KURS", "KURS", 1, 95, 3, {}, true, "999,999.9999");
    g->NEWCOLUMNFIELD(en ? "LastEdit By" : "Terakhir Edit", "UBAH_OLEH", 1, 70, 4, grid_user_values(true), false);
    g->NEWCOLUMNFIELD(en ? "Edit Date" : "Tgl Edit", "TGL_UBAH", 1, 70, 5, {}, false);
    g->NEWCOLUMNFIELD(en ? "Edit Time" : "Jam Edit", "JAM_UBAH", 1, 70, 6, {}, false);
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    g->REFRESH();
    _DIALOGWINDOW::POSTINIT();
}

void WINSSLISTKURS::EVENT_COMBOBOX(int controlId) {
    if (controlId == IDK_MATAUANG) PROSESKURS();
}

// Returns 0 without a combo; REFRESHMU and LOAD both treat 0 as no currency.
uint16_t WINSSLISTKURS::MATAUANGID() const {
    return ODCMATAUANG ? static_cast<uint16_t>(ODCMATAUANG->VALUE().number()) : 0;
}

// Refills the combo without losing the choice: the ID is noted before the refill and put back
// after it. If that leaves nothing chosen, for instance because the currency was deleted on the
// other tab, the first item is taken.
bool WINSSLISTKURS::REFRESHMU() {
    if (!ODCMATAUANG) return true;
    const uint16_t before = MATAUANGID();
    // The foreign currencies in ID order.
    LISTROWS rows = LIST_MAUANG(false);
    std::stable_sort(rows.begin(), rows.end(), [](const LISTROW& a, const LISTROW& b) { return a.second < b.second; });
    ODCMATAUANG->FILLUSING(cbrows::from(rows));
    if (before) ODCMATAUANG->VALUE(Value(before));
    if (MATAUANGID() == 0 && ODCMATAUANG->ITEMCOUNT() > 0) ODCMATAUANG->CURRENTITEMNO(1);
    return true;
}

void WINSSLISTKURS::PROSESKURS() {
    if (!OBSERVER) return;
    OBSERVER->LOAD(this, MATAUANGID());
    ODCBBROWSER1->REFRESH();
}

// The order matters: the refill may change the chosen currency, and PROSESKURS loads the rates of
// whatever is chosen then.
void WINSSLISTKURS::SHOWDATA() {
    REFRESHMU();
    PROSESKURS();
}

bool WINSSLISTKURS::BROWSERGONEXTCELL() { return ODCBBROWSER1->BROWSERGONEXTCELL(); }

// ---------------------------------------------------------------- window

WINSSLIST::WINSSLIST(WINDOW* owner, std::unique_ptr<BDBSERVERMAUANG> currencies, std::unique_ptr<BASKURSMA> rates)
    : _DATAWINDOW(owner, "WINSSLIST"), currencies_(std::move(currencies)), rates_(std::move(rates)) {
    g_currencies = this;
}

WINSSLIST::~WINSSLIST() {
    // The pages (and their grids) go before their servers.
    OTPWINSSLISTMATAUANG.reset();
    OTPWINSSLISTKURS.reset();
    if (g_currencies == this) g_currencies = nullptr;
}

void WINSSLIST::INIT() {
    _DATAWINDOW::INIT();
    SIZE(dlu(0, 0, 421, 246).size());
    CAPTION(ws_say("Daftar (Sistem Setup)", "List (System Setup)"));
    ODCHEADER = new FIXEDTEXT(this, IDM_HEADER, dlu(58, 2, 360, 17),
                              ws_say("M A T A   U A N G   -   K U R S",
                                     "C U R R E N C I E S   -   E X C H A N G E   R A T E"));
    OCCBUTTONHELP = new _BUTTONHELP(this, IDM_HELP, dlu(2, 2, 54, 17));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    ODCTABCONTROL1 = new _TABCONTROL(this, IDM_TAB, dlu(2, 22, 416, 221));
}

// Moves each server into its page, after which currencies_ and rates_ are null and the page is the
// owner. The first page made is selected: the currency list if it exists, otherwise the rates.
void WINSSLIST::POSTINIT() {
    std::string select;
    if (currencies_) {
        OTPWINSSLISTMATAUANG = make_window<WINSSLISTMATAUANG>(this, std::move(currencies_));
        ODCTABCONTROL1->APPENDTAB("WINSSLISTMATAUANG", ws_say("Mata Uang", "Currency"), OTPWINSSLISTMATAUANG.get());
        select = "WINSSLISTMATAUANG";
    }
    if (rates_) {
        OTPWINSSLISTKURS = make_window<WINSSLISTKURS>(this, std::move(rates_));
        ODCTABCONTROL1->APPENDTAB("WINSSLISTKURS", ws_say("Kurs", "Exchange Rate"), OTPWINSSLISTKURS.get());
        if (select.empty()) select = "WINSSLISTKURS";
        OTPWINSSLISTKURS->SHOWDATA();
    }
    if (!select.empty()) ODCTABCONTROL1->SELECTTAB(select);
    _DATAWINDOW::POSTINIT();
}

// A user with one right has one page, so the rate page may be null here.
void WINSSLIST::TABSELECT(ControlEvent& event) {
    _DATAWINDOW::TABSELECT(event);
    // The rate page shows the currencies and months as they are now each time its tab
    // is selected (a currency added on the other tab is offered at once).
    if (OTPWINSSLISTKURS && ODCTABCONTROL1 && ODCTABCONTROL1->SELECTEDTAB() == "WINSSLISTKURS")
        OTPWINSSLISTKURS->SHOWDATA();
}

// The pages still exist at this point; the destructor drops them later. BASKURSMA holds its rows
// in memory, so the commit goes to the table beneath it.
void WINSSLIST::CLOSE(Event& event) {
    _DATAWINDOW::CLOSE(event);
    if (OTPWINSSLISTMATAUANG && OTPWINSSLISTMATAUANG->OBSERVER) OTPWINSSLISTMATAUANG->OBSERVER->COMMIT();
    if (OTPWINSSLISTKURS && OTPWINSSLISTKURS->OBSERVER) OTPWINSSLISTKURS->OBSERVER->table().COMMIT();
}

void WINSSLIST::BUTTONTUTUP() { ENDWINDOW_M(); }

// ---------------------------------------------------------------- shell

WINSSLIST* CURRENCYWINDOW() { return g_currencies && !g_currencies->ENDWINDOW() ? g_currencies : nullptr; }

// Shows the window again if it is open, otherwise opens a table for each right held. If either
// table fails to open, no window appears, and a server already made is released with its pointer.
void SISTEMSETUP_MATAUANGKURS(STARTSHELLWINDOW& shell) {
    if (WINSSLIST* w = CURRENCYWINDOW()) {
        w->SHOWFORCE();
        return;
    }
    const bool currencies = USERHASRIGHT(&shell, 8, false);
    const bool rates = USERHASRIGHT(&shell, 9, false);
    if (!currencies && !rates) return;
    std::unique_ptr<BDBSERVERMAUANG> mu;
    std::unique_ptr<BASKURSMA> kurs;
    try {
        const std::string folder = kvset::tables_folder();
        if (currencies) mu = std::make_unique<BDBSERVERMAUANG>(DBNATIVEFILE(folder, "G_MAUANG.DU2"), true, false);
        if (rates)
            kurs = std::make_unique<BASKURSMA>(
                std::make_unique<DBSERVER>(DBNATIVEFILE(folder, "G_KURSMA.DU2"), true, false));
    } catch (const std::exception&) {
        // A table another workstation holds, or an index the engine refused: said as the
        // engine says it (the file, the holder) in the language set.
        const std::optional<std::string> text = TABLEREFUSALTEXT(std::current_exception());
        BOXERROR(&shell, text ? *text : ws_say("Databasenya tidak bisa dibuka !", "The database could not be opened !"));
        return;
    }
    auto w = make_window<WINSSLIST>(&shell, std::move(mu), std::move(kurs));
    w->SHOW();
    // Passes on the ownership; w is a local variable, and the window would otherwise be destroyed
    // when this function returns.
    keep_until_closed(std::move(w));
}

void currency_register() {
    SHELLCOMMANDREGISTER("SISTEMSETUP_MATAUANGKURS", [](STARTSHELLWINDOW& s) { SISTEMSETUP_MATAUANGKURS(s); });
}
