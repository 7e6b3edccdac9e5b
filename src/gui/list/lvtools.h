#pragma once

// The list-view tools of the list view's "Additional" menu: the column calculation
// (LVCOLUMNDO), the find dialog (LVFIND), the sub-totals (LVSUBTOTAL) with their
// operation combo box, and the key list of a list whose rows move (LVHELP). Every
// figure is an exact amount (lvfigures.h); the dialogs read the list's stored values
// and change nothing in it but its selection.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/list/combobox.h"
#include "gui/list/listview.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/keyhelp.h"
#include "platform/gui/lvstore.h"
#include "platform/runtime/decimal.h"

class _SINGLELINEEDIT;
class PUSHBUTTON;
class GROUPBOX;
class FIXEDTEXT;

// The operation combo box: "Count :" 1 ... "Minimum :" 6, Summarize chosen.
class _CBCOLUMNTODO : public _COMBOBOX {
public:
    _CBCOLUMNTODO(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBCOLUMNTODO"; }
    int op() const { return static_cast<int>(VALUE().number()); }
};

// {shown text, column name} of the columns a tool offers: every column with a
// caption; of those without one the gender column ("Gender" / "Jenis Kelamin") and the
// record-number column ("No. Record"). With numbersOnly, columns whose value in the
// sample row is a date or a logical are left out.
std::vector<std::pair<std::string, std::string>> lv_column_choices(const _LISTVIEW& lv,
                                                                   const std::optional<LISTVIEWITEM>& sample,
                                                                   bool numbersOnly);

// The column calculation over the selected rows.
class LVCOLUMNDO : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(LVCOLUMNDO)
public:
    LVCOLUMNDO(WINDOW* owner, _LISTVIEW* source);
    void INIT() override;
    void POSTINIT() override;
    intptr_t LISTBOXSELECT(ControlEvent& e) override;
    // OK enabled exactly while a column is chosen.
    void CHECKSTATE();
    // Fills the column list for the chosen operation, keeping the chosen column.
    void FILLCOLUMNS();
    void BUTTONOK();
    // The figure of the chosen operation and column over the selected rows.
    rt::Decimal figure() const;

    _LISTVIEW* OSOURCELISTVIEW = nullptr;
    _CBCOLUMNTODO* TODO = nullptr;
    _COMBOBOX* LVCOLUMN = nullptr;
    PUSHBUTTON* OBUTTONOK = nullptr;
    PUSHBUTTON* OBUTTONTUTUP = nullptr;
    GROUPBOX* GROUP1 = nullptr;
};

// Finding a row by the value of one column.
class LVFIND : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(LVFIND)
public:
    LVFIND(WINDOW* owner, _LISTVIEW* source);
    void INIT() override;
    void POSTINIT() override;
    intptr_t LISTBOXSELECT(ControlEvent& e) override;
    void CHECKCONTROL();
    void CHECKSTRINGEXSET();
    void BUTTONCARI();
    void BUTTONCARINEXT();

    _LISTVIEW* OLISTVIEW = nullptr;
    std::optional<LISTVIEWITEM> OFIRSTITEM;
    std::string SYMSEARCHCOLUMN;
    std::string CSEARCHCOLUMNCAPTION;
    Value USEARCHVALUE;
    uint32_t NFOUNDROW = 0;

    FIXEDTEXT* KOLOMTEXT = nullptr;
    _COMBOBOX* LVCOLUMN = nullptr;
    _SINGLELINEEDIT* CARISTRING = nullptr;
    _SINGLELINEEDIT* CARISTRINGRIGHT = nullptr;
    _SINGLELINEEDIT* CARINUMERIC = nullptr;
    _SINGLELINEEDIT* CARIDATE = nullptr;
    _COMBOBOX* CARISTRINGEXSET = nullptr;
    _SINGLELINEEDIT* CARISTRINGEX2 = nullptr;
    PUSHBUTTON* OBUTTONCARI = nullptr;
    PUSHBUTTON* OBUTTONCARINEXT = nullptr;
    PUSHBUTTON* OBUTTONTUTUP = nullptr;

private:
    // The search with the captured value and column from a row (from 1).
    uint32_t search(uint32_t start);
    void not_found();
    _SINGLELINEEDIT* focus_target_ = nullptr;
};

// Sub-totals of one column per group of another.
class LVSUBTOTAL : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(LVSUBTOTAL)
public:
    LVSUBTOTAL(WINDOW* owner, _LISTVIEW* source);
    void INIT() override;
    void POSTINIT() override;
    intptr_t LISTBOXSELECT(ControlEvent& e) override;
    void CHECKCONTROL();
    // The value column's choices for the chosen operation.
    void FILLVALUECOLUMNS();
    // GETLVCOLUMNPOS: the slot of a column in the row copy; none (after an error box
    // naming the column) when the column has no record.
    std::optional<uint32_t> GETLVCOLUMNPOS(const std::string& column);
    Value LVCOLUMNVALUE() const;
    void BUTTONSUBTOTAL();
    void LVSUBTOTALADD(const std::string& key, rt::Decimal figure, long long count);

    _LISTVIEW* OLISTVIEW = nullptr;
    std::optional<LISTVIEWITEM> OFIRSTITEM;
    std::vector<LvStoredRow> ADATACOPY;
    // The column names and their slots in the row copy.
    std::vector<std::pair<std::string, uint32_t>> ACOLUMNCOPY;

    GROUPBOX* GROUP1 = nullptr;
    _COMBOBOX* LVCOLUMN = nullptr;
    _SINGLELINEEDIT* SUBSTRING = nullptr;
    _COMBOBOX* SUBDATE = nullptr;
    _CBCOLUMNTODO* TODO = nullptr;
    _COMBOBOX* LVCOLUMNTODO = nullptr;
    LISTVIEW* RESULTLIST = nullptr;
    PUSHBUTTON* OBUTTONSUBTOTAL = nullptr;
    PUSHBUTTON* OBUTTONTUTUP = nullptr;
};

// The key list of a list view whose rows move: Ctrl-U and Ctrl-D, whatever is given.
class LVHELP : public KEYHELP {
    KV_WINDOW_CLASS(LVHELP)
public:
    explicit LVHELP(WINDOW* owner, const Value& extra = {});
    static KeyList keys();
};

// Opens the tool of a command for the list (calculation, sub-total, find) modally;
// FALSE for the configuration, which is not one of these.
bool lv_open_tool_dialog(LvColumnDialog which, _LISTVIEW& lv);
// Installs the tools as the list views' dialog opener; an opener installed before
// keeps the commands these tools do not take.
void lv_install_tool_dialogs();
