#pragma once

// The opening-balance window WINPERKIRAANSALDO: one tab per division of the list, each
// a page window WINPERKIRAANSALDOTAB with a grid of the accounts' and sub ledgers'
// year-opening balances (debit or credit, in the account's currency and in the base
// currency with the rate between them), with the running totals and the not-balanced
// warning; "Save" writes the changed rows (opening_balances.h) and closes, "Close"
// drops every edit.

#include <memory>
#include <string>
#include <vector>

#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"
#include "ledger/accounts/opening_balances.h"
#include "platform/grid/arrayserver.h"

class _TABCONTROL;
class _PUSHBUTTON;
class WINPERKIRAANSALDO;
class WINPERKIRAANSALDOTAB;

// The grid of one page: its cell edits go through the page's rules.
class OBGRID : public _BBROWSER {
public:
    OBGRID(WINPERKIRAANSALDOTAB* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "OBGRID"; }
    bool CELLEDIT(int mode) override;
    bool BROWSERGONEXTCELL() override;
    // Delete: clears the current row.
    void BROWSERHAPUS();
    // Down and Up: to the next or previous row whose cell in the current column can be
    // entered (parent rows are passed over); the cursor stays when there is none.
    void BROWSERCEKNEXTRECORD() { moveRow(1); }
    void BROWSERCEKPREVRECORD() { moveRow(-1); }

private:
    void moveRow(int direction);
    WINPERKIRAANSALDOTAB* tab_;
};

// One division's page, a child window on its tab: the rows, their grid with the band
// of caption groups above it, the total line and the not-balanced warning.
class WINPERKIRAANSALDOTAB : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPERKIRAANSALDOTAB)
public:
    WINPERKIRAANSALDOTAB(WINPERKIRAANSALDO* owner, long long division, uint16_t baseDecimals);
    ~WINPERKIRAANSALDOTAB() override;
    void INIT() override;
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    // Rewrites the total line and the warning.
    void SHOWTOTAL();
    // Writes row `row` of the page into the grid's server.
    void SYNCROW(size_t row);
    // Fills the grid from the page's rows (after the load).
    void SHOWROWS();
    // A close request on the page closes the window.
    void BUTTONTUTUP();
    bool MULTICURRENCY() const { return multi_; }
    // Where group `n` stands in the band (empty when its columns are not shown).
    QRect GROUPRECT(size_t n) const;

    long long DWDIVISI = 0;
    OBPAGE page;
    std::string CPERKIR, CSUBLED;
    std::unique_ptr<BARRAYSERVER> OBSERVER;
    OBGRID* ODCBBROWSER1 = nullptr;
    FIXEDTEXT* ODCTOTAL3 = nullptr;
    FIXEDTEXT* ODCTIDAKBALANCETEXT = nullptr;
    // The band of caption groups above the grid's captions.
    std::vector<OBCOLUMNGROUP> AGROUPS;
    QWidget* ODCCAPTIONBAND = nullptr;

private:
    WINPERKIRAANSALDO* window_;
    bool multi_ = false;
    bool shown_ = false;
    std::string baseCode_;
};

class WINPERKIRAANSALDO : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPERKIRAANSALDO)
public:
    // The owner answers ALIASPERKIR and ALIASSUBLED (the chart window).
    explicit WINPERKIRAANSALDO(WINDOW* owner);
    ~WINPERKIRAANSALDO() override;
    void INIT() override;
    void POSTINIT() override;
    // Loads every page (the window runs it once it is on screen).
    void LOADPAGES();
    void BUTTONSIMPAN();
    bool MULTICURRENCY() const { return multi_; }
    uint16_t BASEDECIMALS() const { return baseDecimals_; }
    const std::string& BASECODE() const { return baseCode_; }

    std::vector<std::unique_ptr<WINPERKIRAANSALDOTAB>> APERKIRAANSALDOTAB;
    std::string CPERKIR, CSUBLED;
    _TABCONTROL* ODCTABCONTROL1 = nullptr;
    _PUSHBUTTON* OCCBUTTONSIMPAN = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;

private:
    bool multi_ = false;
    uint16_t baseDecimals_ = 2;
    bool loaded_ = false;
    std::string baseCode_;
};

// The column of an opening-balance grid for a field name (nullopt: not an amount).
std::optional<OBCOL> OBCOLUMNOF(const std::string& field);
