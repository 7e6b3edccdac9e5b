#pragma once

// The month-end inventory window WINSALDOPERSEDIAAN: one grid with a row per inventory
// account and division and the twelve month-end values, the active month's column
// first and the only one that can be typed. Every accepted cell is stored at once
// through the inventory rules (perinv_entry.h), and the row then shows what the table
// holds. The window works on G_PERINV under the alias O_PERINV, which the shell's
// command opens and the window closes.

#include <memory>
#include <string>
#include <vector>

#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "ledger/ledger/perinv_entry.h"
#include "platform/grid/arrayserver.h"

class FIXEDTEXT;
class _PUSHBUTTON;
class STARTSHELLWINDOW;
class CaptionGroupBand;
class WINSALDOPERSEDIAAN;

class PERINVGRID : public _BBROWSER {
public:
    PERINVGRID(WINSALDOPERSEDIAAN* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "_BBROWSER"; }
    bool CELLEDIT(int mode) override;
    bool BROWSERGONEXTCELL() override;

private:
    WINSALDOPERSEDIAAN* window_;
};

class WINSALDOPERSEDIAAN : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINSALDOPERSEDIAAN)
public:
    explicit WINSALDOPERSEDIAAN(WINDOW* owner);
    ~WINSALDOPERSEDIAAN() override;
    void INIT() override;
    void POSTINIT() override;
    // Shows the window and loads the rows afresh.
    void SHOW(int showState = sw::SHOWNORMAL) override;
    void CLOSE(Event& event) override;
    void LOADROWS();
    void SYNCROW(size_t row);
    // Enter: the next row's active-month cell.
    void BROWSERGONEXTCELL();
    // Stores the typed value of month `month` of row `row` (0-based).
    void STORECELL(size_t row, int month, rt::Decimal typed);
    // The shown month columns, in order, and the division column's presence.
    const std::vector<int>& MONTHORDER() const { return months_; }
    bool DIVISIONSHOWN() const { return divisions_; }
    int ACTIVEMONTH() const { return active_; }

    std::vector<PERINVROW> ROWS;
    std::unique_ptr<BARRAYSERVER> OBSERVER;
    PERINVGRID* ODCBBROWSER1 = nullptr;
    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    CaptionGroupBand* ODCCAPTIONBAND = nullptr;

private:
    std::vector<int> months_;
    bool divisions_ = false;
    int active_ = 1;
    bool shown_ = false;
};

// The shell's inventory command: right 19, at least one inventory account, O_PERINV
// opened, one window kept.
void JURNAL_SALDOPERSEDIAAN(STARTSHELLWINDOW& shell);
WINSALDOPERSEDIAAN* inventory_window();
// Registers the budget and inventory commands with the shell.
void balances_register();
