/*
 * Shows bank reconciliation as a window with one tab per bank account, each tab holding an
 * editable grid, a read-only grid whose rows can be copied up into it, and a balance line. Control
 * runs from BANKREKONSILIASIOPEN through the window's POSTINIT, which builds the tabs, to
 * TAMPILDATA, which refills the active tab when the window is shown, a tab is chosen or the
 * division changes. Edits reach the tables through the bankrec write functions, and after_write
 * settles what the row shows when one is refused. The book balance from BANKLOAD stays in the tab,
 * so TAMPILSALDO can redraw the line without a reload.
 */
#include "ledger/bank/winbankrekonsiliasi.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/access/usernames.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/button/styledtext.h"
#include "gui/button/tabcontrol.h"
#include "gui/list/domain_combos.h"
#include "gui/window/protect.h"
#include "gui/grid/grid_columns.h"
#include "ledger/bank/bank_print.h"
#include "ledger/bank/bank_store.h"
#include "platform/gui/menu.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox.h"

using bankrec::Write;

namespace {

enum : int {
    IDB_INFOTEXT = 100, IDB_BLANK, IDB_HELP, IDB_DIVISI, IDB_SETUP, IDB_CETAK, IDB_TUTUP, IDB_TAB,
};
enum : int { IDT_INFORMASI = 100, IDT_TUTUP, IDT_GRID1, IDT_GRID2 };
// Tab names are this prefix plus a number counted from 1; POSTINIT builds them and TABSELECT reads
// the number back, so both depend on the same form.
constexpr const char* kBankTabPrefix = "WINBANKREKONSILIASI";

// Points to the open window without owning it: the constructor sets it, the destructor clears it,
// and BANKREKONSILIASIWINDOW reads it to keep to one window.
WINBANKREKONSILIASI* g_bankrekon = nullptr;

std::string bk_say(const char* id, const char* en) { return kv::english() ? en : id; }

// The values are wrapped as Decimal, the same type BROWSERTAMBAHEX puts into DIVISI_ID, so that a
// row's division can be matched to its text.
std::vector<std::pair<std::string, grid::Value>> bk_divisions() {
    std::vector<std::pair<std::string, grid::Value>> out;
    for (const auto& [text, value] : LIST_DIVISI())
        out.emplace_back(text, grid::Value(rt::Decimal(static_cast<long long>(value))));
    return out;
}

rt::Decimal bk_num(const BARRAYSERVER& s, uint32_t recno, const char* field) {
    return s.num_at(recno, s.FIELDPOS(field));
}

Date bk_date(const BARRAYSERVER& s, uint32_t recno, const char* field) {
    return grid::date(s.value_at(recno, s.FIELDPOS(field)));
}

// Record numbers sit in the server as Decimals, whose units are scaled; dividing by kScale gives
// the whole number back, so 37 stored as 37 times kScale returns 37.
uint32_t bk_rec(const BARRAYSERVER& s, uint32_t recno, const char* field) {
    return static_cast<uint32_t>(s.num_at(recno, s.FIELDPOS(field)).units() / rt::Decimal::kScale);
}

// Puts a value into a record of the server without moving it for good.
void bk_put(BARRAYSERVER& s, uint32_t recno, const char* field, const grid::Value& v) {
    // FIELDPUT works on the current record, so the server has to move to recno and back. The old
    // position is restored only if it is a real record, which it is not on an empty server.
    const uint32_t keep = s.RECNO();
    s.GOTO(recno);
    s.FIELDPUT(field, v);
    if (keep >= 1 && keep <= s.LASTREC()) s.GOTO(keep);
}

}  // namespace

// ---------------------------------------------------------------- menus

BROWSERMENUREKONSILIASI1::BROWSERMENUREKONSILIASI1() : _CONTEXTMENU("BROWSERMENUREKONSILIASI1") {
    // An id of -1 marks a separator. The names are those that RUNCOMMAND and the grid keys use, so
    // menu and keyboard reach the same methods.
    static const MENUTEXT items[] = {
        {9102, "BROWSERKOREKSI", "Same Date as Journal\tF2", "&Sama Dengan Tanggal Jurnal\tF2"},
        {-1, "", "", ""},
        {9101, "BROWSERTAMBAH", "&New Data\tINS", "&Tambah Data\tINS"},
        {9103, "BROWSERHAPUS", "Dele&te Data\tDEL", "&Hapus Data\tDEL"},
    };
    auto popup = std::make_unique<_CONTEXTMENU>();
    const int language = LANGUAGEGET();
    // Any language number other than 1 and 2 leaves the popup without items, though the submenu
    // itself is still added.
    if (language == 1 || language == 2) {
        for (const MENUTEXT& t : items) {
            if (t.id == -1) popup->APPENDITEM(-1);
            else popup->APPENDITEM(t.id, ::HYPERLABEL{t.name, language == 2 ? t.english : t.indonesian, "", ""});
        }
    }
    APPENDSUBMENU("BrowserDataMenu1", std::move(popup));
}

MENUREKONLAMAIND::MENUREKONLAMAIND() : _CONTEXTMENU("MENUREKONLAMAIND") {
    // Both language versions of this menu carry the command name REKONLAMACOPY, which the tab
    // registers in INIT, but their item ids differ; MENUSTATE therefore has to test for 12741 and
    // 12757.
    auto popup = std::make_unique<_CONTEXTMENU>();
    popup->APPENDITEM(12741,
                      ::HYPERLABEL{"REKONLAMACOPY", "&Copy catatan rekonsiliasi ini ke rekonsiliasi bulan ini", "", ""});
    APPENDSUBMENU("Bank Rekonsiliasi", std::move(popup));
}

MENUREKONLAMAENG::MENUREKONLAMAENG() : _CONTEXTMENU("MENUREKONLAMAENG") {
    auto popup = std::make_unique<_CONTEXTMENU>();
    popup->APPENDITEM(12757, ::HYPERLABEL{"REKONLAMACOPY", "&Copy this remarks to current month reconciliation", "", ""});
    APPENDSUBMENU("Bank Reconciliation", std::move(popup));
}

// ---------------------------------------------------------------- grids

_BBROWSERREKONSILIASI::_BBROWSERREKONSILIASI(WINBANKREKONSILIASITAB* tab, int id, const QRect& geometry)
    : _BBROWSER(tab, id, geometry), tab_(tab) {}

// Shared by both grids. ODBPERKIR and OBBANKREKONSILIASI must be set before the call, as the
// amount picture is taken from the account's currency and the server's DEBET field. pos counts the
// columns actually added, so leaving out the book date or the division does not leave a gap in the
// numbering.
void _BBROWSERREKONSILIASI::add_columns(bool withBookDate, int remarksWidth) {
    const bool en = kv::english();
    int pos = 1;
    if (withBookDate) NEWCOLUMNFIELD(en ? "ACC DATE" : "TGL BUKU", "ACC_TGL", 3, 80, pos++, {}, false);
    NEWCOLUMNFIELD(en ? "BANK DATE" : "TGL BANK", "BANK_TGL", 3, 80, pos++);
    NEWCOLUMNFIELD(en ? "REMARKS" : "CATATAN", "CATATAN", 0, remarksWidth, pos++);
    const std::string picture = MU_PICTUREEX(ODBPERKIR.WMU, OBBANKREKONSILIASI->FIELDPICTURE("DEBET"));
    // The amount columns hold thirteen digits (trillions of rupiah) with their separators and
    // two decimals.
    const int amountWidth =
        std::max(90, view()->fontMetrics().horizontalAdvance(QStringLiteral("9.999.999.999.999,99")) + 12);
    NEWCOLUMNFIELD(en ? "DEBIT" : "DEBET", "DEBET", 0, amountWidth, pos++, {}, std::nullopt, picture);
    NEWCOLUMNFIELD(en ? "CREDIT" : "KREDIT", "KREDIT", 0, amountWidth, pos++, {}, std::nullopt, picture);
    // With no divisions defined there is nothing to choose from, so the column is left out.
    if (!LIST_DIVISI().empty())
        NEWCOLUMNFIELD(en ? "DIVISION" : "DIVISI", "DIVISI_ID", 1, 150, pos++, bk_divisions(), false);
    pos = add_entry_edit_columns(*this, pos, en, 3);
    NEWCOLUMNAUTONO(1, 40);
}

// Builds the grid once per tab. The server is created first because USE and add_columns read it,
// and the columns must exist before their notSelectable tests can be attached. The server starts
// empty; its rows arrive with TAMPILDATA.
void BBROWSERREKONSILIASI::INITBROWSER(const DBPERKIR& account) {
    OBBANKREKONSILIASI = bankrec::BASBANKREKONSILIASI();
    ODBPERKIR = account;
    CONTEXTMENU(std::make_unique<BROWSERTAMBAHMENU1>());
    SETCONTEXTMENU(1, std::make_unique<BROWSERTAMBAHMENU1>());
    SETCONTEXTMENU(2, std::make_unique<BROWSERMENUREKONSILIASI1>());
    ROWHEIGHT(20);
    CAPTIONHEIGHT(25);
    // The protection of the month as the grid is built; every change asks again.
    PROTECTEDATBUILD = DBKONTROGET().LPROTECT;
    EDITABLE(!PROTECTEDATBUILD);
    USE(OBBANKREKONSILIASI.get());
    // The remarks give up some width so that the debit column shows whole at the window's
    // own size; the credit column is a short scroll away, as the user may widen either.
    add_columns(true, 210);
    // Cells that take no input on a row: remarks and amounts of rows with a book date,
    // the other amount once one side is filled.
    for (const char* f : {"CATATAN", "DEBET", "KREDIT"})
        if (grid::Column* c = GETCOLUMN(f))
            c->notSelectable = [this, field = std::string(f)](grid::GridServer&, uint32_t recno) {
                // Runs for the row being asked about, not the current one, so the answer follows
                // the data: once a debit is entered, the credit cell of that row closes without
                // further calls.
                return !cell_editable(field, recno);
            };
    SETCHECKBOXES(true, 2);
    grid_key(*this, Qt::Key_Insert, "BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    grid_key(*this, Qt::Key_F2, "BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    grid_key(*this, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    grid_key(*this, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    // The item states depend on the current column and on whether data may be edited, so they are
    // worked out each time a menu opens.
    for (int area : {1, 2})
        if (MENU* m = GETCONTEXTMENU(area))
            QObject::connect(m->qmenu(), &QMenu::aboutToShow, m->qmenu(), [this] { MENUSTATE(); });
    RECALCULATE();
    REFRESH();
}

// Decides per cell from the row's own values. The bank date is open on every existing row; remarks
// and amounts only on rows without a book date. Only one side may be filled: with KREDIT at 500
// the DEBET cell is closed until the credit is set back to 0. CELLEDIT asks again before an edit
// starts.
bool BBROWSERREKONSILIASI::cell_editable(const std::string& field, uint32_t recno) const {
    const BARRAYSERVER& s = *OBBANKREKONSILIASI;
    if (recno == 0 || recno > s.LASTREC()) return false;
    if (field == "BANK_TGL") return true;
    if (field != "CATATAN" && field != "DEBET" && field != "KREDIT") return false;
    if (!bk_date(s, recno, "ACC_TGL").empty()) return false;
    if (field == "DEBET" && bk_num(s, recno, "KREDIT") > rt::Decimal()) return false;
    if (field == "KREDIT" && bk_num(s, recno, "DEBET") > rt::Decimal()) return false;
    return true;
}

void BBROWSERREKONSILIASI::MENUSTATE() {
    const grid::Column* c = GETOPENCOLUMN(CURRENTCOLUMN());
    const bool editable = ISEDITABLEDATA();
    for (int area : {1, 2}) {
        MENU* m = GETCONTEXTMENU(area);
        if (!m) continue;
        // An item may sit on the context menu itself or on its first submenu, so both are searched
        // and has_item guards each change.
        for (MENU* target : {m, m->GETSUBMENU(0)}) {
            if (!target) continue;
            // Item 9102 copies the book date into the bank date, so it is enabled only while the
            // cursor is in the bank date column, the same condition BROWSERKOREKSI tests.
            if (target->has_item(9102)) target->ENDISABLEITEM(9102, editable && c && c->field == "BANK_TGL");
            for (int id : {9101, 9103})
                if (target->has_item(id)) target->ENDISABLEITEM(id, editable);
        }
    }
}

// Returns true for the three names handled here even when the action itself was refused or
// cancelled, as the command was recognised; other names go to the base grid.
bool BBROWSERREKONSILIASI::RUNCOMMAND(const std::string& name) {
    if (name == "BROWSERTAMBAH") BROWSERTAMBAH();
    else if (name == "BROWSERHAPUS") BROWSERHAPUS();
    else if (name == "BROWSERKOREKSI") BROWSERKOREKSI();
    else return _BBROWSER::RUNCOMMAND(name);
    return true;
}

// Puts the table's values back into a row after a write that did not go through. The record is
// read afresh, so a change made meanwhile by another user shows up too. A bank item gets its four
// editable fields back; a journal line only its bank date, the one cell that can be edited there.
void BBROWSERREKONSILIASI::restore_row(uint32_t recno) {
    BARRAYSERVER& s = *OBBANKREKONSILIASI;
    const uint32_t jx = bk_rec(s, recno, "REC_JURNEX"), br = bk_rec(s, recno, "REC_BANREK");
    if (br > 0) {
        const bankrec::StoredItem it = bankrec::STOREDBANREK(ODBPERKIR.DWID, br);
        // The record is gone or belongs to another account, so there is nothing to restore from
        // and the row stays as it is.
        if (!it.ok) return;
        bk_put(s, recno, "BANK_TGL", grid::Value(it.bank));
        bk_put(s, recno, "CATATAN", grid::Value(it.catatan));
        bk_put(s, recno, "DEBET", grid::Value(it.debet));
        bk_put(s, recno, "KREDIT", grid::Value(it.kredit));
    } else if (jx > 0) {
        Date bank;
        if (bankrec::STOREDJURNEX(ODBPERKIR.DWID, jx, bank)) bk_put(s, recno, "BANK_TGL", grid::Value(bank));
    }
    REDRAW();
}

// Turns the outcome of a write into what the user sees. Written needs nothing, Changed reloads the
// whole tab, NotThisMonth only reports, and a refused lock or failed commit restores the row
// before the message appears.
void BBROWSERREKONSILIASI::after_write(Write w, uint32_t recno) {
    switch (w) {
    case Write::Written:
        return;
    case Write::Changed:
        BOXERROR(tab_, bankrec::changed_text());
        // The reload empties the server the running edit stands on: after the edit.
        QTimer::singleShot(0, tab_->qwidget(), [tab = tab_] { tab->TAMPILDATA(); });
        return;
    case Write::NotThisMonth:
        BOXERROR(tab_, bankrec::not_month_text());
        return;
    case Write::Locked:
    case Write::Failed:
        restore_row(recno);
        BOXINFO(tab_, "Info", bankrec::lock_kept_text());
        return;
    }
}

// Steps of one cell edit, picked by mode: 1 decides whether the edit may start, 3 checks the typed
// value while the editor is still open, 7 writes the row after the value has reached the server.
// Returning false stops the step; the base grid is asked first and its refusal stands.
bool BBROWSERREKONSILIASI::CELLEDIT(int mode) {
    if (!_BBROWSER::CELLEDIT(mode)) return false;
    const grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    const std::string field = c ? c->field : std::string();
    const uint32_t recno = EDITRECNO();
    BARRAYSERVER& s = *OBBANKREKONSILIASI;
    switch (mode) {
    case 1:
        if (!ISEDITABLEDATA() || !cell_editable(field, recno)) return false;
        // The month may have been protected since the grid was built: a user without
        // the right is refused before anything changes, one with it confirms first.
        return !ISPROTECTED(*tab_);
    case 3:
        if (field == "BANK_TGL" && EDITOR()) {
            const Date typed = grid::date(EDITOR()->value());
            const Date last = bankrec::BankPeriod::active().last;
            // An empty date is allowed, as it clears the reconciliation. With March active, 31
            // March and any earlier date pass, while 1 April is refused and the editor keeps the
            // value.
            if (!typed.empty() && typed > last) {
                BOXERROR(tab_, bankrec::month_text(last));
                return false;
            }
        }
        return true;
    case 7: {
        // The edited row may no longer exist by the time the value is stored; then there is
        // nothing to write.
        if (recno == 0 || recno > s.LASTREC()) return true;
        const bankrec::BankRow row = bankrec::row_at(s, recno);
        Write w = Write::Written;
        // A bank item is written whole, whichever cell changed, since its side and amount are
        // derived from both amount columns together. A journal line is written only for its bank
        // date.
        if (row.recBanrek > 0) {
            w = bankrec::UPDATEBANREK(tab_, ODBPERKIR.DWID, row.recBanrek, row.bank, row.catatan, row.debet,
                                      row.kredit);
            if (w == Write::Written) {
                // UPDATEBANREK stamps the record, so the user, date and time are read back to keep
                // the row's columns equal to the table.
                const bankrec::StoredItem it = bankrec::STOREDBANREK(ODBPERKIR.DWID, row.recBanrek);
                bk_put(s, recno, "UBAH_OLEH", grid::Value(it.ubahOleh));
                bk_put(s, recno, "TGL_UBAH", grid::Value(it.tglUbah));
                bk_put(s, recno, "JAM_UBAH", grid::Value(it.jamUbah));
            }
        } else if (field == "BANK_TGL" && row.recJurnex > 0) {
            w = bankrec::UPDATEJURNEX(tab_, ODBPERKIR.DWID, row.recJurnex, row.bank);
        }
        after_write(w, recno);
        // Remarks do not enter the balance, so editing them does not redraw it. After Changed the
        // queued reload ends in TAMPILSALDO itself.
        if (w != Write::Changed && (field == "BANK_TGL" || field == "DEBET" || field == "KREDIT")) tab_->TAMPILSALDO();
        return true;
    }
    default:
        return true;
    }
}

// Adds a grid row for a G_BANREK record that is already in the table; recno must come from a
// successful BANREKAPPEND. The values are read from the record and not from the caller, so the row
// shows what was really stored.
void BBROWSERREKONSILIASI::BROWSERTAMBAHEX(uint32_t recno) {
    if (!ISEDITABLEDATA() || recno == 0) return;
    WorkArea* b = kvset::area("G_BANREK");
    if (!b) return;
    b->goTo(recno);
    BARRAYSERVER& s = *OBBANKREKONSILIASI;
    const rt::Decimal nilai = kvset::dec(*b, "NILAI");
    const bool debit = kvset::logical(*b, "DEBET");
    s.APPEND();
    s.FIELDPUT("ACC_TGL", grid::Value(kvset::date(*b, "ACC_TGL")));
    s.FIELDPUT("BANK_TGL", grid::Value(kvset::date(*b, "BANK_TGL")));
    s.FIELDPUT("DIVISI_ID", grid::Value(kvset::dec(*b, "DIVISI_ID")));
    s.FIELDPUT("CATATAN", grid::Value(kvset::trimmed(*b, "CATATAN")));
    s.FIELDPUT("DEBET", grid::Value(debit ? nilai : rt::Decimal()));
    s.FIELDPUT("KREDIT", grid::Value(debit ? rt::Decimal() : nilai));
    // Exactly one source number is filled: 0 here and the item's number in REC_BANREK is what
    // sends later edits and deletions of this row to G_BANREK.
    s.FIELDPUT("REC_JURNEX", grid::Value(rt::Decimal()));
    s.FIELDPUT("REC_BANREK", grid::Value(rt::Decimal(static_cast<long long>(recno))));
    for (const char* f : {"INPUT_OLEH", "UBAH_OLEH"}) s.FIELDPUT(f, grid::Value(kvset::dec(*b, f)));
    for (const char* f : {"TGL_INPUT", "TGL_UBAH"}) s.FIELDPUT(f, grid::Value(kvset::date(*b, f)));
    for (const char* f : {"JAM_INPUT", "JAM_UBAH"}) s.FIELDPUT(f, grid::Value(kvset::trimmed(*b, f)));
    REFRESH();
}

// Appends an empty item first and shows it afterwards, so a failed append leaves no row. The
// balance line is not redrawn, because the new item has an amount of 0 and cannot change it.
void BBROWSERREKONSILIASI::BROWSERTAMBAH() {
    if (ISPROTECTED(*tab_)) return;
    if (!ISEDITABLEDATA()) return;
    const uint32_t recno = bankrec::BANREKAPPEND(tab_, ODBPERKIR.DWID, LIDIVISIID, DBKONTROGET().WAKTIFBULAN);
    if (recno) BROWSERTAMBAHEX(recno);
}

// Appends a new item for the active month from the source's current row, taking over its bank
// date, remarks and amounts but not its book date. The source row stays untouched. The result is
// true on every path, including the refused ones, so it does not tell whether a row was added.
bool BBROWSERREKONSILIASI::COPYDARIREKONLAMA(BARRAYSERVER& source) {
    if (ISPROTECTED(*tab_)) return true;
    if (!ISEDITABLEDATA()) return true;
    const uint32_t r = source.RECNO();
    if (r == 0 || r > source.LASTREC()) return true;
    bankrec::NewItem item;
    const bankrec::BankRow row = bankrec::row_at(source, r);
    item.bank = row.bank;
    item.catatan = row.catatan;
    item.debet = row.debet;
    item.kredit = row.kredit;
    const uint32_t recno =
        bankrec::BANREKAPPEND(tab_, ODBPERKIR.DWID, LIDIVISIID, DBKONTROGET().WAKTIFBULAN, &item);
    if (!recno) return true;
    BROWSERTAMBAHEX(recno);
    // Unlike an empty new item, a copy can bring an amount with it, so the balance is worked out
    // again.
    tab_->TAMPILSALDO();
    return true;
}

// Deleting means two things here. A bank item is marked deleted in its table and leaves the grid;
// a journal line stays and only loses its bank date. In both cases the table is written first and
// the grid follows only on success. A row that is neither, or a journal line with no bank date, is
// left alone.
void BBROWSERREKONSILIASI::BROWSERHAPUS() {
    if (ISPROTECTED(*tab_)) return;
    BARRAYSERVER& s = *OBBANKREKONSILIASI;
    const uint32_t recno = s.RECNO();
    if (s.LASTREC() == 0 || recno == 0 || recno > s.LASTREC()) return;
    const bankrec::BankRow row = bankrec::row_at(s, recno);
    const bool en = kv::english();
    const uint32_t account = ODBPERKIR.DWID;
    const int month = DBKONTROGET().WAKTIFBULAN;
    if (ISEDITABLEDATA() && row.recBanrek > 0) {
        const int itemMonth = bankrec::BANREKMONTH(account, row.recBanrek);
        // Tested before the question, so the user is not asked about an item that cannot be
        // deleted. Carried items have month 0 and are refused here. A result of -1 goes on, and
        // BANREKDELETE then answers Changed, which reloads the tab.
        if (itemMonth >= 0 && itemMonth != month) {
            BOXERROR(tab_, bankrec::not_month_text());
            return;
        }
        if (!ask_delete_row(tab_)) return;
        const Write w = bankrec::BANREKDELETE(tab_, account, row.recBanrek, month);
        if (w != Write::Written) {
            // A refused lock or failed commit needs no more here, as nothing in the row was
            // altered and it still matches the table.
            if (w == Write::Changed) after_write(w, recno);
            else if (w == Write::NotThisMonth) BOXERROR(tab_, bankrec::not_month_text());
            return;
        }
        // DELETE works on the current record, so the server is set on the chosen row again before
        // it is removed.
        s.GOTO(recno);
        s.DELETE();
        REFRESH();
        tab_->TAMPILSALDO();
        return;
    }
    if (row.recJurnex > 0 && !row.bank.empty()) {
        const bankrec::BankPeriod p = bankrec::BankPeriod::active();
        // Only a reconciliation made in the active month may be undone: with March active, a bank
        // date of 28 February is refused and one of 1 or 31 March may be cleared.
        if (row.bank < p.first || row.bank > p.last) {
            BOXERROR(tab_, bankrec::not_month_text());
            return;
        }
        if (!BOXASK(tab_, en ? "Delete?" : "Hapus?",
                    en ? "Delete bank reconciliation date on current selected record ?"
                       : "Apakah anda mau menghapus tanggal rekonsiliasi bank pada record yang dipilih ini ?",
                    2))
            return;
        const Write w = bankrec::JURNEXCLEAR(tab_, account, row.recJurnex);
        if (w == Write::Written) {
            bk_put(s, recno, "BANK_TGL", grid::Value(Date()));
            REDRAW();
            tab_->TAMPILSALDO();
        } else {
            after_write(w, recno);
        }
    }
}

// Sets the bank date to the book date on the current row. It acts only with the cursor in the bank
// date column, so F2 elsewhere in the grid changes nothing.
void BBROWSERREKONSILIASI::BROWSERKOREKSI() {
    if (ISPROTECTED(*tab_)) return;
    BARRAYSERVER& s = *OBBANKREKONSILIASI;
    const uint32_t recno = s.RECNO();
    if (!ISEDITABLEDATA() || s.LASTREC() == 0 || recno == 0 || recno > s.LASTREC()) return;
    const grid::Column* c = GETOPENCOLUMN(CURRENTCOLUMN());
    if (!c || c->field != "BANK_TGL") return;
    const bankrec::BankRow row = bankrec::row_at(s, recno);
    // Without a book date there is nothing to copy, and equal dates would cost a lock and a commit
    // for no change.
    if (row.acc.empty() || row.bank == row.acc) return;
    // Written first: the row shows the book date only once the table holds it.
    Write w = Write::Written;
    // Bank items go through UPDATEBANREK2, which touches the bank date alone; UPDATEBANREK would
    // also rewrite the amounts and the change stamp.
    if (row.recJurnex > 0) w = bankrec::UPDATEJURNEX(tab_, ODBPERKIR.DWID, row.recJurnex, row.acc);
    else if (row.recBanrek > 0) w = bankrec::UPDATEBANREK2(tab_, ODBPERKIR.DWID, row.recBanrek, row.acc);
    if (w == Write::Written) {
        bk_put(s, recno, "BANK_TGL", grid::Value(row.acc));
        REDRAW();
        tab_->TAMPILSALDO();
        return;
    }
    after_write(w, recno);
}

rt::Decimal BBROWSERREKONSILIASI::ADJUSTBUKU() { return bankrec::ADJUSTBUKU(*OBBANKREKONSILIASI); }

// Builds the lower grid from the same server layout as the upper one, so row_at can read its rows
// when one is copied. Its cells take no input and it has no book date column, which leaves more
// width for the remarks.
void BBROWSERREKONLAMA::INITBROWSER(const DBPERKIR& account) {
    OBBANKREKONSILIASI = bankrec::BASBANKREKONSILIASI();
    ODBPERKIR = account;
    EDITABLE(false);
    ROWHEIGHT(20);
    CAPTIONHEIGHT(25);
    // The menu is picked once, as the grid is built; a language switched later does not change it.
    if (LANGUAGEGET() == 2) SETCONTEXTMENU(2, std::make_unique<MENUREKONLAMAENG>());
    else SETCONTEXTMENU(2, std::make_unique<MENUREKONLAMAIND>());
    if (MENU* m = GETCONTEXTMENU(2))
        QObject::connect(m->qmenu(), &QMenu::aboutToShow, m->qmenu(), [this] { MENUSTATE(); });
    USE(OBBANKREKONSILIASI.get());
    add_columns(false, 380);
    grid_key(*this, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    // The view is given as the context object, so the connection ends together with the view.
    QObject::connect(view(), &QAbstractItemView::doubleClicked, view(), [this](const QModelIndex& index) {
        if (index.isValid()) CELLDOUBLECLICK();
    });
    RECALCULATE();
    REFRESH();
}

void BBROWSERREKONLAMA::MENUSTATE() {
    if (MENU* m = GETCONTEXTMENU(2))
        for (MENU* target : {m, m->GETSUBMENU(0)})
            if (target)
                for (int id : {12741, 12757})
                    if (target->has_item(id)) target->ENDISABLEITEM(id, ISEDITABLEDATA());
}

// Goes through the tab, because the copy needs both grids: this one as source and the upper one as
// target.
bool BBROWSERREKONLAMA::CELLDOUBLECLICK() {
    tab_->REKONLAMACOPY();
    return true;
}

// ---------------------------------------------------------------- tab

WINBANKREKONSILIASITAB::WINBANKREKONSILIASITAB(WINBANKREKONSILIASI* owner, uint32_t account)
    : _DIALOGWINDOW(owner, "WinBankRekonsiliasiTab", false), DWPERKIRID(account), window_(owner) {}

WINBANKREKONSILIASITAB::~WINBANKREKONSILIASITAB() {
    // The grids go before their servers.
    delete ODCBBROWSER1;
    ODCBBROWSER1 = nullptr;
    delete ODCBBROWSER2;
    ODCBBROWSER2 = nullptr;
}

// Creates the controls and registers the commands. The grids have no columns or servers until
// POSTINIT knows the account, so TAMPILDATA must not run before that.
void WINBANKREKONSILIASITAB::INIT() {
    _DIALOGWINDOW::INIT();
    HYPERLABEL(::HYPERLABEL{"WinBankRekonsiliasiTab", "", "", "305"});
    ODCINFORMASI = new FIXEDTEXT(this, IDT_INFORMASI, dlu(2, 145, 419, 17), "");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDT_TUTUP, dlu(373, 0, 48, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    // The button is kept but not shown; closing is passed on to the owning window, since a tab is
    // not closed by itself.
    if (QWidget* w = OCCBUTTONTUTUP->qwidget()) w->hide();
    ODCBBROWSER1 = new BBROWSERREKONSILIASI(this, IDT_GRID1, dlu(2, 2, 419, 96));
    ODCBBROWSER2 = new BBROWSERREKONLAMA(this, IDT_GRID2, dlu(2, 98, 419, 47));
    if (QWidget* w = ODCINFORMASI->qwidget()) w->setStyleSheet(QStringLiteral("font-family: Tahoma; font-weight: bold"));
    ADDMETHOD("BUTTONTUTUP", [this] { BUTTONTUTUP(); });
    ADDMETHOD("REKONLAMACOPY", [this] { REKONLAMACOPY(); });
}

void WINBANKREKONSILIASITAB::POSTINIT() {
    // Esc on a page does not close it: the window's Esc closes the window.
    ODBPERKIR = RETURN_PERKIR(DWPERKIRID);
    // Without an open currency table the code is shown as ### and the amounts use the general
    // picture, so the balance line can still be formed.
    CMUTEXT = kvset::area("G_MAUANG") ? RETURN_MAUANG(ODBPERKIR.WMU) : std::string("###");
    CPICTNILAI = kvset::area("G_MAUANG") ? MU_PICTUREEX(ODBPERKIR.WMU, "99,999,999,999,999.9999")
                                         : std::string("99,999,999,999,999.9999");
    // Needs ODBPERKIR filled above, as each grid copies the account and takes its amount picture
    // from it.
    ODCBBROWSER1->INITBROWSER(ODBPERKIR);
    ODCBBROWSER2->INITBROWSER(ODBPERKIR);
    auto* layout = new QVBoxLayout(qwidget());
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    // The layout takes over from the fixed positions given in INIT. Spare height is shared two to
    // one, so the upper grid grows twice as much as the lower.
    layout->addWidget(ODCBBROWSER1->qwidget(), 2);
    layout->addWidget(ODCBBROWSER2->qwidget(), 1);
    if (QWidget* info = ODCINFORMASI->qwidget()) {
        info->setMinimumHeight(18);
        layout->addWidget(info);
    }
    _DIALOGWINDOW::POSTINIT();
}

void WINBANKREKONSILIASITAB::SHOW(int showState) {
    _DIALOGWINDOW::SHOW(showState);
    if (QWidget* w = qwidget()) w->move(0, 0);
}

// A missing or disabled division box gives 0, so the load and the edit test still get a definite
// filter.
long long WINBANKREKONSILIASITAB::DIVISI() const {
    _CBDIVISI3* box = window_ ? window_->ODCDIVISI : nullptr;
    return box && box->ISENABLE() ? box->DIVISI() : 0;
}

// Reloads both grids and the balance for the active month and the chosen division. The account and
// division go into the query, BANKLOAD fills the two servers, and only then are the grids
// refreshed and the balance redrawn, since the adjustment is summed from the rows just loaded.
void WINBANKREKONSILIASITAB::TAMPILDATA() {
    auto progress = make_window<WINPROCESS>(this);
    progress->ODCINFO1->CAPTION(bk_say("Pengambilan data ...", "Getting data ..."));
    progress->SHOW();
    const long long f = DIVISI();
    // Both grids get the filter before the load, as BROWSERTAMBAH and the copy store new items
    // under LIDIVISIID of the upper grid; an outdated value would put them in another division.
    ODCBBROWSER2->LIDIVISIID = f;
    ODCBBROWSER1->LIDIVISIID = f;
    bankrec::BankLoadQuery q;
    q.account = DWPERKIRID;
    q.subledgers = ODBPERKIR.LSUBLEDGER;
    q.division = f;
    q.period = bankrec::BankPeriod::active();
    uint32_t n = 0;
    WINPROCESS* p = progress.get();
    q.progress = [&n, p](bool journal, uint32_t recno) {
        // Updates the text at call 1, 257, 513 and so on, because repainting for each record would
        // slow the load down.
        if (++n % 256 != 1) return;
        p->ODCINFO2->CAPTION((journal ? bk_say("Jurnal #Rec: ", "Journal #Rec: ")
                                      : bk_say("Bank Rekonsiliasi #Rec: ", "Bank Reconciliation #Rec: ")) +
                             std::to_string(recno));
        // User input is held back while paint and timer events run, so a click on another tab or
        // the division box cannot start a second load inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const bankrec::BankLoadResult r =
        bankrec::BANKLOAD(q, *ODCBBROWSER1->OBBANKREKONSILIASI, *ODCBBROWSER2->OBBANKREKONSILIASI);
    FSALDOBUKU = r.book;
    ODCBBROWSER2->REFRESH();
    ODCBBROWSER1->REFRESH();
    TAMPILSALDO();
    progress->ODCPROGRESSBAR->POSITION(100);
    progress->ENDDIALOG(0);
    // Reported last, after the progress window has ended, so the message does not appear behind
    // it.
    if (!r.ok) BOXERROR(this, r.error);
}

// The bank balance is not stored but derived from the rows each time: a book balance of 1,100 with
// one debit of 100 that has no bank date gives 1,100 - 100 = 1,000.
std::string WINBANKREKONSILIASITAB::BALANCETEXT() const {
    return bankrec::BALANCELINE(CMUTEXT, FSALDOBUKU, FSALDOBUKU + ODCBBROWSER1->ADJUSTBUKU(), CPICTNILAI,
                                kv::english());
}

void WINBANKREKONSILIASITAB::TAMPILSALDO() { ODCINFORMASI->CAPTION(BALANCETEXT()); }

void WINBANKREKONSILIASITAB::BUTTONTUTUP() {
    if (window_) window_->BUTTONTUTUP();
}

// Copies the lower grid's row only when the server stands on a real record and the grid's current
// row is that same record; otherwise a different row from the one the user sees marked could be
// copied.
void WINBANKREKONSILIASITAB::REKONLAMACOPY() {
    BARRAYSERVER& s = *ODCBBROWSER2->OBBANKREKONSILIASI;
    if (s.LASTREC() == 0 || s.RECNO() > s.LASTREC() || s.EOF_()) return;
    if (ODCBBROWSER2->CURRENTRECNO() != s.RECNO()) return;
    ODCBBROWSER1->COPYDARIREKONLAMA(s);
}

void WINBANKREKONSILIASITAB::BUTTONCETAK() {
    BANKFORMS& f = BANKFORMHOOKS();
    if (!f.print) {
        BOXINFO(this, "Info", bk_say("Fasilitas ini belum tersedia !", "This facility is not available yet !"));
        return;
    }
    BANKPRINTJOB job;
    job.account = ODBPERKIR;
    // The job borrows the grid's server and does not own it, so the rows must not be used after
    // the tab is gone.
    job.rows = ODCBBROWSER1->OBBANKREKONSILIASI.get();
    job.book = FSALDOBUKU;
    job.division = DIVISI();
    f.print(this, job);
}

// One shared set of print functions, created at the first call. A function left empty makes the
// buttons show that the facility is not available.
BANKFORMS& BANKFORMHOOKS() {
    static BANKFORMS hooks;
    return hooks;
}

// ---------------------------------------------------------------- window

WINBANKREKONSILIASI::WINBANKREKONSILIASI(WINDOW* owner) : _DATAWINDOW(owner, "WinBankRekonsiliasi") {
    g_bankrekon = this;
}

WINBANKREKONSILIASI::~WINBANKREKONSILIASI() {
    // Cleared only if it still refers to this window, so that closing one window does not hide
    // another that has registered itself since.
    if (g_bankrekon == this) g_bankrekon = nullptr;
    // The active tab is a plain pointer into the list below, so it is dropped before clear
    // destroys the tabs.
    OWINBANKREKONSILIASIAKTIF = nullptr;
    AWINBANKREKONSILIASI.clear();
}

// Creates the controls only. The tabs follow in POSTINIT, once the tab control exists and the
// chart of accounts has been read.
void WINBANKREKONSILIASI::INIT() {
    _DATAWINDOW::INIT();
    const bool en = kv::english();
    CAPTION(en ? "Bank Reconciliation" : "Bank Rekonsiliasi");
    HYPERLABEL(::HYPERLABEL{"WinBankRekonsiliasi", "", "", "305"});
    SIZE(dlu(0, 0, 435, 250).size());
    ODCINFOTEXT = new FIXEDTEXT(this, IDB_INFOTEXT, dlu(58, 2, 246, 17),
                                en ? "B A N K   R E C O N C I L I A T I O N" : "B A N K   R E K O N S I L I A S I");
    ODCBLANKBUTTON = new FTBULANTAHUNTEXT(this, IDB_BLANK, dlu(114, 22, 262, 24));
    OCCBUTTONHELP = new _BUTTONHELP(this, IDB_HELP, dlu(2, 2, 54, 17));
    ODCDIVISI = new _CBDIVISI3(this, IDB_DIVISI, dlu(306, 4, 126, 12), "DIVISI");
    OCCBUTTONSETUP = new _BUTTONPRINTSETUP(this, IDB_SETUP, dlu(2, 22, 54, 24));
    OCCBUTTONSETUP->NAMESYM("BUTTONSETUP");
    OCCBUTTONCETAK = new _BUTTONPRINT(this, IDB_CETAK, dlu(58, 22, 54, 24));
    OCCBUTTONCETAK->NAMESYM("BUTTONCETAK");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDB_TUTUP, dlu(378, 22, 54, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCTABCONTROL1 = new _TABCONTROL(this, IDB_TAB, dlu(2, 49, 430, 185));
    ODCTABCONTROL1->NAMESYM("TABCONTROL1");
    if (QWidget* w = ODCINFOTEXT->qwidget())
        w->setStyleSheet(QStringLiteral("font-family: 'Courier New'; background: rgb(0,64,128); color: white"));
    if (QWidget* w = ODCBLANKBUTTON->qwidget())
        w->setStyleSheet(QStringLiteral("font-family: 'Microsoft Sans Serif'; font-weight: bold"));
    ADDMETHOD("BUTTONCETAK", [this] { BUTTONCETAK(); });
    ADDMETHOD("BUTTONSETUP", [this] { BUTTONSETUP(); });
}

// Reads the bank accounts in name order, then builds one tab for each. The accounts are gathered
// in a list and the chart is put back to its order and record before the first tab is made, so
// building tabs does not run in the middle of the walk. No rows are loaded yet; SHOW does that for
// the active tab.
void WINBANKREKONSILIASI::POSTINIT() {
    LESCEXITDIRECT = true;
    const bool en = LANGUAGEGET() == 2;
    ODCDIVISI->INITVALUE();
    if (WorkArea* per = kvset::area("G_PERKIR")) {
        const std::string keepOrder = per->orderName();
        const uint32_t keepRec = per->recno();
        kvset::set_order(*per, en ? "NAMA_EN_BN" : "NAMA_MU_BN");
        std::vector<std::pair<uint32_t, std::string>> accounts;
        for (per->goTop(); !per->eof(); per->skip(1)) {
            const uint16_t mu = static_cast<uint16_t>(kvset::num(*per, "MAUANG_ID"));
            // The star needs both conditions: currency 1 and the MULTI_CUR flag. Name Bank A with
            // code IDR then gives "Bank A (IDR *)".
            const bool multi = mu == 1 && kvset::logical(*per, "MULTI_CUR");
            const std::string code = kvset::area("G_MAUANG") ? RETURN_MAUANG(mu) : std::string("###");
            accounts.emplace_back(static_cast<uint32_t>(kvset::num(*per, "ID")),
                                  bankrec::TABCAPTION(kvset::trimmed(*per, en ? "NAMA_ENG" : "NAMA"), code, multi));
        }
        // An empty name means the table was in record order, which is restored by clearing the
        // order and not by looking one up.
        if (keepOrder.empty()) per->setOrder(nullptr);
        else kvset::set_order(*per, keepOrder);
        if (keepRec > 0 && keepRec <= per->lastRec()) per->goTo(keepRec);
        for (const auto& [id, caption] : accounts) {
            auto tab = make_window<WINBANKREKONSILIASITAB>(this, id);
            // Numbered before the tab is added to the list, so the first one gets 1 and lands at
            // index 0.
            const std::string name = kBankTabPrefix + std::to_string(AWINBANKREKONSILIASI.size() + 1);
            ODCTABCONTROL1->APPENDTAB(name, caption, tab.get());
            CAPTIONS.push_back(caption);
            AWINBANKREKONSILIASI.push_back(std::move(tab));
        }
    }
    if (!AWINBANKREKONSILIASI.empty()) {
        ODCTABCONTROL1->SELECTTAB(std::string(kBankTabPrefix) + "1");
        OWINBANKREKONSILIASIAKTIF = AWINBANKREKONSILIASI.front().get();
    }
    _DATAWINDOW::POSTINIT();
}

void WINBANKREKONSILIASI::SHOW(int showState) {
    _DATAWINDOW::SHOW(showState);
    // First load of the active tab. Calling SHOW again loads it again; with no tabs there is
    // nothing to load.
    if (OWINBANKREKONSILIASIAKTIF) OWINBANKREKONSILIASIAKTIF->TAMPILDATA();
}

// Finds the tab object behind the selected name and reloads it, so a tab shows current data each
// time it is entered. WINBANKREKONSILIASI3 gives n = 3 and index 2; a name without a number gives
// 0 and is ignored, as is one past the last tab.
void WINBANKREKONSILIASI::TABSELECT(ControlEvent& event) {
    _DATAWINDOW::TABSELECT(event);
    const std::string name = ODCTABCONTROL1->SELECTEDTAB();
    if (name.rfind(kBankTabPrefix, 0) != 0) return;
    const size_t n = static_cast<size_t>(std::atoi(name.c_str() + std::string(kBankTabPrefix).size()));
    if (n >= 1 && n <= AWINBANKREKONSILIASI.size()) {
        OWINBANKREKONSILIASIAKTIF = AWINBANKREKONSILIASI[n - 1].get();
        OWINBANKREKONSILIASIAKTIF->TAMPILDATA();
    }
}

// Selects a tab from code, with n counted from 1, and calls TABSELECT itself with an event naming
// the tab control, so the active pointer and the data follow the same path as a user's choice.
void WINBANKREKONSILIASI::SELECTTAB(size_t n) {
    ODCTABCONTROL1->SELECTTAB(kBankTabPrefix + std::to_string(n));
    ControlEvent e;
    e.control = ODCTABCONTROL1;
    TABSELECT(e);
}

void WINBANKREKONSILIASI::EVENT_COMBOBOX(int controlId) {
    // SHOWN keeps a change of the box during building from loading data early. Only the active tab
    // is reloaded; the others take the new division when they are selected.
    if (SHOWN && ODCDIVISI && controlId == ODCDIVISI->CONTROLID() && OWINBANKREKONSILIASIAKTIF)
        OWINBANKREKONSILIASIAKTIF->TAMPILDATA();
}

void WINBANKREKONSILIASI::BUTTONCETAK() {
    if (OWINBANKREKONSILIASIAKTIF) OWINBANKREKONSILIASIAKTIF->BUTTONCETAK();
}

void WINBANKREKONSILIASI::BUTTONSETUP() {
    BANKFORMS& f = BANKFORMHOOKS();
    if (f.setup) f.setup(this);
    else BOXINFO(this, "Info", bk_say("Fasilitas ini belum tersedia !", "This facility is not available yet !"));
}

// ---------------------------------------------------------------- shell

WINBANKREKONSILIASI* BANKREKONSILIASIWINDOW() {
    // A window that is already ending counts as not open, so the next request builds a new one.
    return g_bankrekon && !g_bankrekon->ENDWINDOW() ? g_bankrekon : nullptr;
}

// Opens the window or brings the existing one forward. The user's right is checked before the
// accounts, and both before anything is built. Returns null when either check fails.
WINBANKREKONSILIASI* BANKREKONSILIASIOPEN(WINDOW* owner) {
    if (WINBANKREKONSILIASI* w = BANKREKONSILIASIWINDOW()) {
        w->SHOWFORCE();
        return w;
    }
    if (!USERHASRIGHT(owner, 21, true)) return nullptr;
    WorkArea* per = kvset::area("G_PERKIR");
    // Counting the keys of NAMA_MU_BN tells whether there is any bank account; without one the
    // window would have no tabs.
    if (!per || kvset::key_count(*per, "NAMA_MU_BN") == 0) {
        BOXERROR(owner, bk_say("Anda belum punya perkiraan golongan Bank !",
                               "You does not have any Bank Chart Of Accounts !"));
        return nullptr;
    }
    auto w = make_window<WINBANKREKONSILIASI>(owner);
    w->SHOW();
    // The plain pointer is taken before the move, as w is empty afterwards; keep_until_closed then
    // owns the window, and the caller must not delete it.
    WINBANKREKONSILIASI* shown = w.get();
    keep_until_closed(std::move(w));
    return shown;
}

void JURNAL_BANKREKONSILIASI(STARTSHELLWINDOW& shell) { BANKREKONSILIASIOPEN(&shell); }

// Has to run before the shell can find the command by its name.
void bankrec_register() {
    SHELLCOMMANDREGISTER("JURNAL_BANKREKONSILIASI", [](STARTSHELLWINDOW& s) { JURNAL_BANKREKONSILIASI(s); });
}
