#pragma once

// The budget window WINBUDGETENTRI: one tab per division of the list, each a page
// WINBUDGETENTRITAB with a grid of the detail accounts and a debit and a credit column
// per month. There is no save button: every accepted cell is stored at once through
// the budget rules (budget_entry.h), and the row then shows what the table holds.
// The window works on G_BUDGET under the alias O_BUDGET, which the shell's command
// opens and the window closes.

#include <memory>
#include <string>
#include <vector>

#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "ledger/ledger/budget_entry.h"
#include "platform/grid/arrayserver.h"

class FIXEDTEXT;
class _TABCONTROL;
class _PUSHBUTTON;
class STARTSHELLWINDOW;
class CaptionGroupBand;
class WINBUDGETENTRI;
class WINBUDGETENTRITAB;

// The grid of a page: its cell edits are stored through the page.
class BUDGETGRID : public _BBROWSER {
public:
    BUDGETGRID(WINBUDGETENTRITAB* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "_BBROWSER"; }
    bool CELLEDIT(int mode) override;
    bool BROWSERGONEXTCELL() override;

private:
    WINBUDGETENTRITAB* tab_;
    bool stored_ = false;
    bool skipAfter_ = false;
};

class WINBUDGETENTRITAB : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBUDGETENTRITAB)
public:
    WINBUDGETENTRITAB(WINBUDGETENTRI* owner, long long division);
    ~WINBUDGETENTRITAB() override;
    void INIT() override;
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    // Fills the server from the page's rows.
    void SHOWROWS();
    // Writes row `row` (0-based) of the page into the server.
    void SYNCROW(size_t row);
    void BUTTONTUTUP();

    // The cell under the cursor is the last entry cell of its row.
    bool BROWSERISSKIPCOLUMN() const;
    // Enter: to the next entry cell (see the budget rules); Down and Up stay on the
    // page's rows (0 drops the key).
    void BROWSERGONEXTCELL();
    int BROWSERCEKNEXTRECORD() const;
    int BROWSERCEKPREVRECORD() const;
    // Stores the typed value of a cell of row `row` (0-based) and shows the record.
    void STORECELL(size_t row, const std::string& field, rt::Decimal typed);

    long long DWDIVISI = 0;
    BUDGETPAGE page;
    std::unique_ptr<BARRAYSERVER> OBSERVER;
    BUDGETGRID* ODCBBROWSER1 = nullptr;
    CaptionGroupBand* ODCCAPTIONBAND = nullptr;

private:
    WINBUDGETENTRI* window_;
    bool shown_ = false;
};

class WINBUDGETENTRI : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINBUDGETENTRI)
public:
    explicit WINBUDGETENTRI(WINDOW* owner);
    ~WINBUDGETENTRI() override;
    void INIT() override;
    void POSTINIT() override;
    // Shows the window and fills every page afresh.
    void SHOW(int showState = sw::SHOWNORMAL) override;
    void CLOSE(Event& event) override;
    void FILLPAGES();

    std::vector<std::unique_ptr<WINBUDGETENTRITAB>> ABUDGETENTRITAB;
    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _TABCONTROL* ODCTABCONTROL1 = nullptr;
};

// The shell's budget command: right 17, O_BUDGET opened, one window kept.
void JURNAL_BUDGET(STARTSHELLWINDOW& shell);
WINBUDGETENTRI* budget_window();
