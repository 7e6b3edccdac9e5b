#pragma once

// What the payroll and holiday-allowance windows share: their grid (the cell edits,
// the click on the current cell and the keys go to the window), the amount columns'
// display ("-" for zero, thousands grouped), the footer text of a total, the shading
// of computed columns, the employees in the grid's order, and the one message that
// lists the engine's warnings after a load.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/settings/dbkontro.h"
#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "payroll/pay_overtime.h"
#include "payroll/pay_rows.h"

class BARRAYSERVER;
class FIXEDTEXT;
class _CBDIVISI2;

namespace payroll {

class PAYROWGRID : public _BBROWSER {
public:
    PAYROWGRID(WINDOW* owner, int id, const QRect& geometry) : _BBROWSER(owner, id, geometry) {}
    std::string CLASSNAME() const override { return "_BBROWSER"; }
    bool CELLEDIT(int mode) override;
    bool CELLCLICK() override;
    bool BROWSERGONEXTCELL() override;
    // The window's hooks: the edit by mode (FALSE refuses modes 1 and 3), the click on
    // the current cell, the Enter key.
    std::function<bool(int mode)> onEdit;
    std::function<void()> onCurrentCellClick;
    std::function<void()> onNextCell;
};

// Enter: the cell cursor to the next cell of the row that takes input, else to the
// first such cell of the next row; FALSE when there is none.
bool pay_next_editable(PAYROWGRID& grid);

// The amount picture of the rows and of the totals.
extern const char* const kPayAmountPicture;
extern const char* const kPayTotalPicture;
// An amount as the grid shows it: "-" for zero.
std::string pay_amount_text(Money v);
// A total as the footer shows it ("-" for zero).
std::string pay_footer_text(Money v);
// Shades a read-only column (red 200, green 191, blue 231).
void pay_shade(grid::Column* column);
// A typed amount of a pay cell: refused with a message when it is negative (only the
// manual tax, PPH_21_MAN, may be) or has more than nine digits.
bool pay_typed_amount_ok(const OBJECT* owner, Money v, const std::string& field);
// The amount display of a column of the row server.
void pay_amount_column(grid::Column* column, const std::string& field);

// The grid of a pay window as both windows build it: rows 23 high, captions 25, the
// footer 35 in bold Tahoma 8 on amber, right-aligned; the columns added in order by
// the builder's calls (the row number and the employee first).
class PayColumns {
public:
    PayColumns(PAYROWGRID& g, bool english);
    // The row number ("1. "), the employee number, tax number and name (not
    // selectable), the dates of joining and leaving, the months worked and the tax
    // status (shaded).
    void employee();
    // A read-only text column with its footer.
    grid::Column* text(const char* field, const char* indonesian, const char* english, int align, int width);
    // An amount column ("-" for zero, the total in the footer), shaded when read-only.
    grid::Column* amount(const std::string& field, const std::string& caption, int width, bool editable);
    // The switch of the manual tax (a check box) and the manual tax, which cannot be
    // entered and shows nothing while the switch is off.
    void manual_tax();
    // The division (when there are several; named by `divisions`), the department and
    // the occupation, shaded.
    void division_department_occupation(const LISTROWS& divisions);
    // Who changed the row last, and when.
    void last_edit();
    PAYROWGRID& grid;
    const bool en;
    int pos = 1;
};

// The live employees of the window's division (every division: `all`), by employee
// number in upper case; `seen` counts every employee read.
std::vector<PayEmployee> pay_employees_in_order(class TablePayrollData& data, bool all, int division);

// A pay window's load of its rows (the payroll and the holiday-allowance windows): the
// division box disabled meanwhile and read by its value, the progress window counting
// every employee; a pass empties `rows`, runs `prepare` (the year's records read) and
// `add` for each employee of the chosen division, and `warnings` gives its warnings. A
// change of the box while a pass runs (the window sets `reloadQueued`) makes one more
// pass; `loads` counts them. `shown` runs after the last pass, before the progress
// window closes. The answer: the warnings of the last pass.
std::vector<PayIssue> pay_load_rows(WINDOW* owner, _CBDIVISI2* divisionBox, class TablePayrollData& data,
                                    BARRAYSERVER& rows, bool& reloadQueued, int& loads,
                                    const std::function<void()>& prepare,
                                    const std::function<void(const PayEmployee&)>& add,
                                    const std::function<std::vector<PayIssue>()>& warnings,
                                    const std::function<void()>& shown);

// What the payroll and holiday-allowance windows are alike in: the pay data of the data
// set with the overtime file, the rows of the division the box shows loaded when the
// window shows and again when the box changes (a change during a load loads once more
// afterwards), the warnings of a load in the notice line and in one box.
class PAYWINDOW : public _DATAWINDOW {
public:
    using _DATAWINDOW::_DATAWINDOW;
    ~PAYWINDOW() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    void CLOSE(Event& event) override;
    void EVENT_COMBOBOX(int controlId) override;
    // Loads the rows of the division the box shows.
    void AMBILDATA();
    // This window stored an employee's entries: every other open pay window (the
    // payroll window after a holiday-allowance change, and back) loads its rows again
    // once the events of the moment have run, so it shows the tax computed with them.
    void ENTRIESSTORED();

    bool LOADING() const { return loading_; }
    int LOADCOUNT() const { return loads_; }
    std::string NOTICE() const { return notice_; }
    class TablePayrollData* DATA() { return data_.get(); }

    FIXEDTEXT* ODCNOTICE = nullptr;
    _CBDIVISI2* ODCDIVISI = nullptr;

protected:
    // The settings' tax brackets read, the pay data and the overtime file opened.
    void OPENPAYDATA();
    void setNotice(const std::vector<PayIssue>& issues);
    // A load's parts: the row server, the year's records read, an employee's row, the
    // rows' own warnings after the settings', the rows shown.
    virtual BARRAYSERVER& LOADROWS() = 0;
    virtual void LOADYEAR() = 0;
    virtual void LOADEMPLOYEE(const PayEmployee& e) = 0;
    virtual void LOADWARNINGS(std::vector<PayIssue>& found) = 0;
    virtual void LOADSHOWN() = 0;

    std::unique_ptr<class TablePayrollData> data_;
    std::unique_ptr<OvertimeFile> overtime_;

private:
    bool loading_ = false, reloadQueued_ = false;
    int loads_ = 0;
    std::string notice_;
};

// The warnings of the settings and of the rows in one text (empty when there are
// none): the employees concerned are named, at most `limit` lines.
std::string pay_issue_text(const std::vector<PayIssue>& issues, bool english, size_t limit = 20);
// The notice line over the grid: the first warning, with how many more there are
// ("" when there are none).
std::string pay_notice_text(const std::vector<PayIssue>& issues, bool english);

}  // namespace payroll
