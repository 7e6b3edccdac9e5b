#pragma once

// The program's grid: the kit's grid with caption-click sorting, context-menu items
// added and removed per area, the column constructors, the editor factory by field
// type, the column-information key (F3), the owner hooks and the Enter handling of
// cell editors. Every grid of the program derives from it.

#include <memory>
#include <optional>
#include <string>

#include "gui/button/menus.h"
#include "gui/edit/comboedit.h"
#include "platform/grid/bbrowser.h"

class _BCHECKCOLUMN;

// The grid lines of the program: mid-grey unless a colour is given.
class _BGRID {
public:
    explicit _BGRID(int style = 1, std::optional<QColor> foreground = std::nullopt);
    int STYLE = 1;
    QColor FOREGROUND;
};

// The six ready-made grid menus (one pop-up each, items in the current language).
KV_CONTEXT_MENU(BROWSERDATAMENU1)
KV_CONTEXT_MENU(BROWSERTAMBAHMENU1)
KV_CONTEXT_MENU(BROWSERKOREKSIMENU1)
KV_CONTEXT_MENU(BROWSERTAMBAHHAPUSMENU1)
KV_CONTEXT_MENU(BROWSERRESETMENU1)
KV_CONTEXT_MENU(BROWSERNULLMENU)

namespace gridrule {
// What the editor factory reads of a column and its grid.
struct EditChoiceInput {
    // Every member has its default, so a designated initializer names only what it sets.
    std::string callerClass{};  // the class handed in ("" none)
    std::string editClass{};    // the column's EDITCLASS
    std::string viewValueAs{};  // the column's view mode
    char valType = 'C';
    bool variableHeight = false;
    bool rtf = false;
    int options = 0;
    std::string gridLogicView{};  // the grid's view of logical values
};
// The class of the editor (steps 1 to 4 of the choice).
std::string choose_edit_class(const EditChoiceInput& in);
// The picture the factory gives an editor without one ("" none).
std::string default_edit_picture(char valType, int len, int dec);
// Where a check box editor's square stands in its cell: the column's alignment code,
// each part not given taken from the grid's; a horizontal part still not given is right
// for numbers, centred for logicals and left otherwise; vertically bottom (0x200),
// middle (0x300), else top.
Qt::Alignment check_box_alignment(int columnCode, int gridCode, char valType);
// The text limit for an editor whose limit exceeds the column's length (nullopt: kept).
std::optional<int> edit_text_limit(const std::string& family, char valType, int len, int currentLimit);
}  // namespace gridrule

class _BBROWSER : public BBROWSER, public ComboEditHost {
public:
    _BBROWSER(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "_BBROWSER"; }

    bool LMOUSEDOWN() const;
    bool LINRESIZEROW = false;
    bool LSORTENABLED = false;
    int IORIGINALORDER = 0;
    bool LCHECKBOXES = false;
    // The grid's view of logical values and the items of its logical drop-down.
    std::string VIEWLOGICAS = "CHECKBOX";
    std::vector<std::pair<std::string, grid::Value>> VIEWLOGICVALUES;
    _BGRID GRIDLINES;
    void GRID(const _BGRID& lines);

    // ---- columns
    grid::Column* NEWCOLUMNFIELD(const std::string& caption, const std::string& field, int align, int width, int pos,
                                 std::vector<std::pair<std::string, grid::Value>> valueList = {},
                                 std::optional<bool> editable = std::nullopt, const std::string& picture = {},
                                 std::optional<bool> comboBox = std::nullopt,
                                 std::optional<bool> selectable = std::nullopt,
                                 std::optional<bool> footerVisible = std::nullopt);
    grid::Column* NEWCOLUMN(const std::string& name, const std::string& caption,
                            std::function<grid::Value(grid::GridServer&, uint32_t)> expression, int align, int width,
                            int pos, std::optional<char> valType = std::nullopt,
                            std::optional<bool> editable = std::nullopt, const std::string& viewValueAs = {},
                            std::optional<int> captionAlign = std::nullopt,
                            std::optional<bool> selectable = std::nullopt);
    grid::Column* NEWCOLUMNAUTONO(int pos, int width);
    // A column's own caption alignment (a copy of the grid's caption style first).
    static void COLUMNCAPTIONALIGNMENT(grid::Column& column, int code) { column.captionAlignment = code; }
    void SELECTCELL(const std::string& column);
    void SELECTCELL(int column);
    // The column information (F3): a line per open data column, "NAME   : width".
    std::string column_information() const;
    void BROWSERINFOCOLUMN();
    // BROWSERNEXTCONTROL: the focus to the next control of the window.
    int BROWSERNEXTCONTROL();
    // MYGETROWNO: the row on screen of the server's current record (0 when not shown).
    int MYGETROWNO() const;

    // ---- sorting
    void ENABLESORTMAKER();
    bool CAPTIONCLICK(grid::Column* column) override;
    void RESETSORT();
    void RETURNORIGINALSORTING();
    void RETURNORIGINALSORTINGEX();
    // A column's sort name ("" when it shows no server field).
    std::string sort_name(const grid::Column& column) const;

    // ---- menus
    void MENUCONTEXTADD(bool separator, int menuId, const ::HYPERLABEL& label, std::optional<int> area = std::nullopt);
    void MENUCONTEXTDELETE(int menuId, std::optional<int> area = std::nullopt);
    using BBROWSER::CONTEXTMENU;
    void CONTEXTMENU(std::unique_ptr<MENU> menu) override;
    bool RUNCOMMAND(const std::string& name) override;

    // ---- editing
    std::unique_ptr<grid::CellEditor> EDITCREATE(int column, int row, uint32_t recno, std::string& editClass,
                                                 std::optional<uint32_t> style = std::nullopt,
                                                 const std::string& extra = {}) override;
    bool EDITEVENTHANDLER(QKeyEvent* event) override;
    bool NOTIFY(int code, const std::string& description) override;
    void FOCUSCHANGE(bool gotFocus) override;
    void GONEXTCELLMESSAGE() override;
    // The grid's own go-to-next-cell (none in the base).
    virtual bool BROWSERGONEXTCELL() { return false; }
    // APPEND: to the first editable cell, then the server's append.
    virtual bool APPEND();

    // ---- check-box column (checkcolumn.h)
    _BCHECKCOLUMN* OCHECKCOLUMN = nullptr;
    // The check column is one of the frozen columns (FREEZE) while it is shown.
    // SETCHECKBOXES: shows the column at an open-column position, or hides it; with a
    // colour the checked rows take it (one condition, whatever the number of showings).
    void SETCHECKBOXES(bool on, int position = 1, std::optional<QColor> foreground = std::nullopt,
                       std::optional<QColor> background = std::nullopt);
    bool CHECKBOXES() const { return LCHECKBOXES; }
    // The checked records the grid shows now, and their count, by one rule.
    uint32_t CHECKBOXESSELECTEDCOUNT();
    std::vector<uint32_t> CHECKBOXESSELECTEDRECORD();
    void CHECKALL();
    void UNCHECKALL();
    // Toggles the current record: 0 when it toggled, 1 when it did nothing.
    int BROWSERCHECKCOLUMN();
    // After every change of the marks: the owner hears of it once.
    void CHECKCOLUMNSTATE();
    bool CELLCLICK() override;

    // ---- the drop-down edits' host (a cell edited by a `_BCOMBOEDIT`)
    void EDITCLOSE() override { CELLEDITEND(true); }
    void EDITCANCEL() override { CELLEDITEND(false); }
    void SKIPTONEXTCELL() override { SKIPTOCELL(Cell::Next); }
    void REDRAWCURRENT() override;
    bool AUTOEDITSENSITIVE() const override { return false; }

private:
    void repaint_marks();
    int checkColorIndex_ = -1;
};
