#pragma once

// The bank reconciliation window WINBANKREKONSILIASI: one tab per bank account (the
// chart's bank accounts by name in the current language), each a page with the grid
// of the active month (journal lines, bank items of the month, items carried from the
// previous year), the grid of the previous month's bank items and the balance line.
// Every change in a grid is written at once to G_JURNEX.BANK_REKON or G_BANREK; the
// grid and the balance show only what the tables hold.

#include <memory>
#include <string>
#include <vector>

#include "db/settings/accounts_lookup.h"
#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "ledger/bank/bank_rekon.h"
#include "ledger/bank/bank_store.h"
#include "platform/grid/arrayserver.h"

class _PUSHBUTTON;
class _CBDIVISI3;
class _TABCONTROL;
class FIXEDTEXT;
class STARTSHELLWINDOW;
class WINBANKREKONSILIASI;
class WINBANKREKONSILIASITAB;

// The context menus of the grids.
KV_CONTEXT_MENU(BROWSERMENUREKONSILIASI1)
KV_CONTEXT_MENU(MENUREKONLAMAIND)
KV_CONTEXT_MENU(MENUREKONLAMAENG)

// What both grids share: the account, the division filter and the row server.
class _BBROWSERREKONSILIASI : public _BBROWSER {
public:
    _BBROWSERREKONSILIASI(WINBANKREKONSILIASITAB* tab, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "_BBROWSERREKONSILIASI"; }
    bool BROWSERGONEXTCELL() override { return SKIPTOCELL(Cell::Next); }
    // Data may change only while one division is shown.
    bool ISEDITABLEDATA() const { return bankrec::editable_division(LIDIVISIID); }

    DBPERKIR ODBPERKIR;
    long long LIDIVISIID = 0;
    std::unique_ptr<BARRAYSERVER> OBBANKREKONSILIASI;

protected:
    // The columns after the dates: remarks, amounts, division, audit fields.
    void add_columns(bool withBookDate, int remarksWidth);
    WINBANKREKONSILIASITAB* tab_;
};

// The grid of the active month.
class BBROWSERREKONSILIASI : public _BBROWSERREKONSILIASI {
public:
    using _BBROWSERREKONSILIASI::_BBROWSERREKONSILIASI;
    std::string CLASSNAME() const override { return "BBROWSERREKONSILIASI"; }
    void INITBROWSER(const DBPERKIR& account);
    bool CELLEDIT(int mode) override;
    bool RUNCOMMAND(const std::string& name) override;
    void BROWSERTAMBAH();
    void BROWSERHAPUS();
    void BROWSERKOREKSI();
    rt::Decimal ADJUSTBUKU();
    // Stores the source server's current row as a new bank item of the month.
    bool COPYDARIREKONLAMA(BARRAYSERVER& source);
    // Appends the row of G_BANREK record `recno`.
    void BROWSERTAMBAHEX(uint32_t recno);
    // The menu items' states for the current cell and filter.
    void MENUSTATE();
    // The month was protected when the grid was built (cells read-only).
    bool PROTECTEDATBUILD = false;

private:
    // The row's cells of `field` may be typed in.
    bool cell_editable(const std::string& field, uint32_t recno) const;
    // A refused write: the row shows the stored values again.
    void restore_row(uint32_t recno);
    void after_write(bankrec::Write w, uint32_t recno);
};

// The grid of the previous month's items (read-only).
class BBROWSERREKONLAMA : public _BBROWSERREKONSILIASI {
public:
    using _BBROWSERREKONSILIASI::_BBROWSERREKONSILIASI;
    std::string CLASSNAME() const override { return "BBROWSERREKONLAMA"; }
    void INITBROWSER(const DBPERKIR& account);
    bool CELLDOUBLECLICK();
    void MENUSTATE();
};

class WINBANKREKONSILIASITAB : public _DIALOGWINDOW, public GridOwnerHooks {
    KV_WINDOW_CLASS(WINBANKREKONSILIASITAB)
public:
    WINBANKREKONSILIASITAB(WINBANKREKONSILIASI* owner, uint32_t account);
    ~WINBANKREKONSILIASITAB() override;
    void INIT() override;
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;

    void TAMPILDATA();
    void TAMPILSALDO();
    long long DIVISI() const;
    void BUTTONTUTUP();
    void REKONLAMACOPY();
    void BUTTONCETAK();
    // The balance line as shown.
    std::string BALANCETEXT() const;
    WINBANKREKONSILIASI* OWNERWINDOW() const { return window_; }

    DBPERKIR ODBPERKIR;
    uint32_t DWPERKIRID = 0;
    rt::Decimal FSALDOBUKU;
    std::string CMUTEXT;
    std::string CPICTNILAI;
    FIXEDTEXT* ODCINFORMASI = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    BBROWSERREKONSILIASI* ODCBBROWSER1 = nullptr;
    BBROWSERREKONLAMA* ODCBBROWSER2 = nullptr;

private:
    WINBANKREKONSILIASI* window_;
};

class WINBANKREKONSILIASI : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINBANKREKONSILIASI)
public:
    explicit WINBANKREKONSILIASI(WINDOW* owner);
    ~WINBANKREKONSILIASI() override;
    void INIT() override;
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    void TABSELECT(ControlEvent& event) override;
    void EVENT_COMBOBOX(int controlId) override;
    void BUTTONCETAK();
    void BUTTONSETUP();
    // Makes tab n (from 1) the selected and active one and loads it.
    void SELECTTAB(size_t n);

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _CBDIVISI3* ODCDIVISI = nullptr;
    _PUSHBUTTON* OCCBUTTONSETUP = nullptr;
    _PUSHBUTTON* OCCBUTTONCETAK = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _TABCONTROL* ODCTABCONTROL1 = nullptr;
    std::vector<std::unique_ptr<WINBANKREKONSILIASITAB>> AWINBANKREKONSILIASI;
    WINBANKREKONSILIASITAB* OWINBANKREKONSILIASIAKTIF = nullptr;
    std::vector<std::string> CAPTIONS;  // the tabs' captions in order
};

// The shell's command JURNAL_BANKREKONSILIASI (right 21): one window, brought to the
// front when it is open; refused with a message when the chart has no bank account.
void JURNAL_BANKREKONSILIASI(STARTSHELLWINDOW& shell);
// The same over any owner; the window when it is open or was opened.
WINBANKREKONSILIASI* BANKREKONSILIASIOPEN(WINDOW* owner);
WINBANKREKONSILIASI* BANKREKONSILIASIWINDOW();
void bankrec_register();
