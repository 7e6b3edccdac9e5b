#pragma once

// The program's list view _LISTVIEW: columns by name with bilingual captions, held-back
// columns placed and sized from the user's registry values, the preset audit, record
// number, colour and counter columns, row numbers, check boxes, row moves, row IDs, the
// type check of values, sorting by column with header arrows and finding values.
//
// The rows live in the platform list view's one model (platform/gui/listview.h): a row
// keeps its values by column name and its ID, insertion order, image, check state,
// disabled flag, colours and font as fields of its own, so inserting or removing a
// column never changes what GETID or RETURNALLSELECTED read.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/list/lvlayout.h"
#include "gui/list/lvsort.h"
#include "gui/window/lvservices.h"
#include "platform/gui/color.h"
#include "platform/gui/listview.h"

// The owner hooks of the list view, called only when the owner window has them (the
// window derives from this class and overrides the ones it has).
class LVOWNER {
public:
    virtual ~LVOWNER() = default;
    // LVINSERT (the row about to be stored; its index set), LVDELETE (about to be
    // deleted), LVDELETEALL (no item), LVUPDATE (the new and the old row).
    virtual Hook LVEVENT(int controlId, const std::string& event, const LISTVIEWITEM* item,
                         const LISTVIEWITEM* oldItem) {
        (void)controlId; (void)event; (void)item; (void)oldItem;
        return Hook::Absent;
    }
    // A check-box change: row from 1, state 1 unchecked / 2 checked; event empty or
    // LVDELETEALL (row 0, state 0).
    virtual Hook LVITEMSTATECHECK(int controlId, int item, int state, const std::string& event) {
        (void)controlId; (void)item; (void)state; (void)event;
        return Hook::Absent;
    }
    // The first selected row changed (row from 1, 0 none), or the list was enabled or
    // disabled.
    virtual Hook LVITEMCHECK(int controlId, int item) {
        (void)controlId; (void)item;
        return Hook::Absent;
    }
    // The selected count changed (or LVITEMCHECK was just called).
    virtual Hook LVITEMCHECK2(int controlId) { (void)controlId; return Hook::Absent; }
    // After an enable or disable; when the list becomes empty or not empty.
    virtual Hook CHECKLVSTATE(int controlId) { (void)controlId; return Hook::Absent; }
    // When the list becomes empty or not empty.
    virtual Hook CHECKBUTTONSTATE(LISTVIEW* listView) { (void)listView; return Hook::Absent; }
    // Ctrl+C in the list.
    virtual Hook LVCOPYCLIPBOARD(int controlId) { (void)controlId; return Hook::Absent; }
};

class _CONTEXTMENU;

// The column dialogs of the "Additional" commands (configuration, calculation,
// sub-total, find). They come with their own windows; without an opener installed the
// commands do nothing.
enum class LvColumnDialog { Configuration, Calculation, SubTotal, Find };

// The name of the sort that puts the rows back in insertion order.
inline constexpr const char* GOINGTOORIGINAL_99999 = "GOINGTOORIGINAL_99999";

class _LISTVIEW : public LISTVIEW, public LVBASESORT {
public:
    _LISTVIEW(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    ~_LISTVIEW() override;
    std::string CLASSNAME() const override { return "_LISTVIEW"; }

    // ---- state (the exported ones are read and set by the window bases) ----
    bool LDISABLEIFNOLVI = false;
    int NSORTIMAGECOLUMN = 0;
    int NLASTSELECTED = -1;
    int NLASTSELECTEDCOUNT = 0;
    bool LWASEMPTY = true;
    bool LENTERTOSELECT = false;
    bool LKEYINSERTEDITSETFOCUS = true;
    bool LCONTEXTMENUADDITIONAL = false;
    bool LMOUSEBUTTONDOWN = false;
    bool LALLOWMOVINGITEM = true;
    bool LCOLORCOLUMN = false;
    uint32_t NMARKCOLOR = 187 | (255 << 8) | (187 << 16);
    std::vector<char> ACOLUMNTYPE;
    std::vector<std::string> ACOLUMNHIDE;
    std::string SYMOLDSORTCOLUMN;
    int WOLDSORTTYPE = 0;
    int WORDER = 1;
    bool DATACHANGED = false;
    bool SHOWBOXDELETE = false;
    bool LDOUBLECLICKCHANGEICON = false;
    bool LONMOVINGITEM = false;
    bool LSETFONTFROMREGISTRY = false;

    // ACOLUMN: the column entries, in column order (name, comparisons, caption,
    // colours and font).
    const std::vector<LISTVIEWCOLUMN>& ACOLUMN() const { return columns(); }

    // ---- columns ----
    // NEWLVCOLUMN / NEWLVCOLUMNEX: while SETABLECOLUMN is on, the definition is held
    // back (inserted after the position) and the answer is a null array; otherwise
    // NEWLVCOLUMNEX2.
    ArrayRef NEWLVCOLUMN(const std::string& name, const std::string& caption, int width, int alignment,
                         long long textColor = -1, long long bkColor = -1,
                         std::shared_ptr<const QFont> font = nullptr);
    ArrayRef NEWLVCOLUMNEX(const std::string& name, const std::string& caption, int width, int alignment,
                           std::optional<int> position, long long textColor = -1, long long bkColor = -1,
                           std::shared_ptr<const QFont> font = nullptr);
    ArrayRef NEWLVCOLUMNEX2(const std::string& name, const std::string& caption, int width, int alignment,
                            std::optional<int> position, long long textColor = -1, long long bkColor = -1,
                            std::shared_ptr<const QFont> font = nullptr);
    // ADDCOLUMN / INSERTCOLUMN (position from 0, none appends) with the column's sort
    // comparisons, colours and font.
    void ADDCOLUMN(LISTVIEWCOLUMN column, LvRowCompare ascending = {}, LvRowCompare descending = {},
                   long long textColor = -1, long long bkColor = -1, std::shared_ptr<const QFont> font = nullptr);
    void INSERTCOLUMN(LISTVIEWCOLUMN column, std::optional<int> position, LvRowCompare ascending = {},
                      LvRowCompare descending = {}, long long textColor = -1, long long bkColor = -1,
                      std::shared_ptr<const QFont> font = nullptr);
    bool insert_column(const LISTVIEWCOLUMN& column, int index) override;
    // DELETECOLUMN: every column of that name.
    bool DELETECOLUMN(const std::string& name);
    void DELETELVEDITCOLUMN();
    void DELETELVENTRYCOLUMN();
    int FINDCOLUMNEX(const std::string& name) const { return GETCOLUMNID(name); }
    bool SETABLECOLUMN() const { return setable_; }
    void SETABLECOLUMN(bool on);
    const std::vector<LvColumnDef>& ASETABLECOLUMN() const { return held_back_; }
    void LVSETABLECOLUMNSHOW();
    int LVSETABLECOLUMNWIDTH(const std::string& name, std::optional<int> defaultWidth = std::nullopt) const;
    bool DISABLECOLUMNCONFIG() const { return disable_column_config_; }
    void DISABLECOLUMNCONFIG(bool on);
    void AUTOSIZE() override;
    // SETCOLUMNWIDTH: pixels; SETCOLUMNWIDTHBYREGISTRY: the stored width, else the default.
    void SETCOLUMNWIDTH(const std::string& name, int pixels);
    void SETCOLUMNWIDTHBYREGISTRY(const std::string& name, int defaultPixels);
    const LvImageList& HEADERIMAGELIST() const { return header_list_; }
    void HEADERIMAGELIST(LvImageList images);
    // SETHEADERIMAGE: image of the header image list (0 none) in column n (from 1),
    // right of the caption unless imageLeft.
    void SETHEADERIMAGE(int column, int image, bool imageLeft = false);
    // Preset columns.
    void ADD3DEFAULTCOLUMN();
    void ADDLVCOLORCOLUMN();
    void ADDLVDELETECOLUMN();
    void ADDLVEDITCOLUMN();
    void ADDLVENTRYCOLUMN();
    void ADDLVKONFIRMASICOLUMN();
    void ADDLVNOCOUNTERCOLUMN(std::optional<int> width = std::nullopt);
    void ADDLVNOTALLOWDELETECOLUMN();
    void ADDLVPRINTCOLUMN();
    void ADDLVRECNOCOLUMN();
    void ADD3IMAGES();

    // ---- rows ----
    // INSERTITEM: position from 0 (none appends). With rowsCopy the row goes into it
    // too; with insertItem FALSE only there.
    virtual void INSERTITEM(LISTVIEWITEM item, std::optional<int> position = std::nullopt, double id = 0,
                            std::optional<long long> order = std::nullopt, long long textColor = -1,
                            long long bkColor = -1, std::shared_ptr<const QFont> font = nullptr,
                            std::vector<LvStoredRow>* rowsCopy = nullptr, bool insertItem = true);
    void ADDITEM(const LISTVIEWITEM& item, double id, long long textColor = -1, long long bkColor = -1,
                 std::shared_ptr<const QFont> font = nullptr);
    int ADDITEM(const LISTVIEWITEM& item) override;
    void DELETEITEM(int row) override;
    void DELETEALL() override { DELETEALL(true); }
    virtual void DELETEALL(bool clearSortImage);
    void REFRESH();
    bool ENABLENUMBERING() const { return numbering_; }
    void ENABLENUMBERING(bool on);
    using LISTVIEW::CHECKBOXES;
    void CHECKBOXES(bool on) override;
    // CHECKBOXSELECTED: the checked rows, counted from the rows themselves (0 without
    // check boxes).
    int CHECKBOXSELECTED() const;
    // ITEMSTATECHANGED: a row's check state set (1 or 2) and the owner told.
    void ITEMSTATECHANGED(int item, int state);
    void ALLOWMOVINGITEM(bool on) { LALLOWMOVINGITEM = on; }
    void MOVINGITEMUP();
    void MOVINGITEMDOWN();
    // GETID: the ID stored with row n (from 1); 0 for a row that does not exist.
    double GETID(int item) const;
    bool ISCLICKONITEM() const;
    void DISABLEIFNOLVI(bool on);
    bool DISABLEITEMFOCUS() const { return disabled_rows_selectable(); }
    void DISABLEITEMFOCUS(bool on) { disabled_rows_selectable(on); }
    // The row's disabled flag.
    void set_item_disabled(int item, bool disabled);

    // ---- item attributes ----
    using LISTVIEW::SETITEMATTRIBUTES;
    bool SETITEMATTRIBUTES(const LISTVIEWITEM& item) override {
        return SETITEMATTRIBUTES(item, std::nullopt, std::nullopt, nullptr);
    }
    // Colours: none keeps the row's; -1 removes it.
    virtual bool SETITEMATTRIBUTES(const LISTVIEWITEM& item, std::optional<long long> textColor,
                                   std::optional<long long> bkColor, std::shared_ptr<const QFont> font);
    COLOR BACKGROUNDCOLOR_() const;

    // ---- sorting and finding ----
    void ENABLESORT() {}
    void SORTING(const std::string& column, std::optional<int> sortType = std::nullopt) override;
    // FINDVALUEEX: the value (or test) in a column (by name, or by number through the
    // column's name); the row from 1 or 0.
    int FINDVALUEEX(const Value& value, const std::string& column, bool select = true,
                    std::optional<bool> deselect = std::nullopt, bool partial = false, bool ignoreCase = false,
                    int start = 1, int match = 1, int position = 0);
    int FINDVALUEEX(const Value& value, int column, bool select = true, std::optional<bool> deselect = std::nullopt,
                    bool partial = false, bool ignoreCase = false, int start = 1, int match = 1, int position = 0);
    int FINDVALUEEX(const std::function<bool(const LvStore&, int row)>& test, bool select = true,
                    std::optional<bool> deselect = std::nullopt, int start = 1);
    bool FINDVALUE(const Value& value, const std::string& column, bool select = true,
                   std::optional<bool> deselect = std::nullopt, bool partial = false, bool ignoreCase = false,
                   int start = 1, int match = 1) {
        return FINDVALUEEX(value, column, select, deselect, partial, ignoreCase, start, match) > 0;
    }

    // RETURNALLSELECTED: see listview_db.h.

    // ---- keys, mouse, context menu and the user's display settings ----
    using LISTVIEW::CONTEXTMENU;
    // The list keeps the menu and builds the "Additional" sub-menu on it (a list given
    // none gets a new LVMENUEMPTY).
    void CONTEXTMENU(std::unique_ptr<MENU> menu) override;
    void CONTEXTMENUADDITIONAL();
    void CONTEXTMENUADDITIONALINIT();
    // OCONTEXTMENU: the "Additional" sub-menu (none before it is built).
    _CONTEXTMENU* OCONTEXTMENU() const { return additional_; }
    intptr_t DISPATCH(Event& event) override;
    // The key table: TRUE when the key (a virtual-key code) was used.
    bool DISPATCHKEYDOWN(uint32_t key);
    bool ENTERTOSELECT() const override { return LENTERTOSELECT; }
    void ENTERTOSELECT(bool on) { LENTERTOSELECT = on; }
    void KEYINSERTEDITSETFOCUS(bool on) { LKEYINSERTEDITSETFOCUS = on; }
    virtual void FOCUSCHANGE(bool gained);
    void MOUSEBUTTONDOUBLECLICK();
    void ENABLE() override;
    void DISABLE() override;
    void USERSETBACKGROUND();
    void USERSETFONT();
    void USERSETITEMBACKGROUND();
    void USERSETITEMBACKGROUNDEX(uint32_t rgb);
    void USERSETMARKCOLOR();
    using LISTVIEW::HYPERLABEL;
    void HYPERLABEL(const ::HYPERLABEL& label) override;
    void SETFROMREGISTRY();
    void LVMENUEVENT(int id);
    // The context menu of a right click (or the menu key): greys what makes no sense
    // for the row under the mouse or an empty list, shows the menu for the owner window
    // (which hears the command), then carries out its own commands on this list: the
    // "Additional" ones and "Select All" / "Unselect All".
    void SHOWCONTEXTMENU(const QPoint& globalPos, bool onRow);
    void show_context_menu(const QPoint& globalPos, bool onRow) override { SHOWCONTEXTMENU(globalPos, onRow); }
    bool carries_out_check_items() const override { return true; }
    void PREPARECONTEXTMENU(bool onRow);
    // EXPORT2DBF / EXPORT2XLS: the rows to a table or a workbook the user names.
    void EXPORT2DBF();
    void EXPORT2XLS();
    using ColumnDialogOpener = std::function<void(LvColumnDialog, _LISTVIEW&)>;
    static ColumnDialogOpener& column_dialog_opener();
    // The checks the list posts to itself after row and selection changes.
    static constexpr uint32_t CHECK_SELECTION = 0x900B;
    static constexpr uint32_t CHECK_EMPTY = 0x900C;
    // Posted after rows were deleted (one row or all): a subclass that keeps totals
    // derived from the rows refreshes them on it in its DISPATCH.
    static constexpr uint32_t ROWS_DELETED = 0x040D;
    // FALSE once the list is gone (for work that runs after events).
    std::shared_ptr<bool> alive_flag() const { return alive_; }

protected:
    void check_state_changed(int row, int state) override;

private:
    void post(uint32_t message);
    void selection_check(bool enabling);
    bool emptiness_check();
    void button_call(const char* button);
    void watch_widget();
    _CONTEXTMENU* additional_ = nullptr;
    LVOWNER* hooks() const;
    void type_check(const LISTVIEWITEM& item, const char* where);
    void select_found(int row, bool deselect);
    bool setable_ = false;
    std::vector<LvColumnDef> held_back_;
    bool disable_column_config_ = false;
    bool numbering_ = false;
    LvImageList header_list_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class TREEVIEW;
// ADD3IMAGES of a tree view: the shared image list becomes the tree's image list.
void ADD3IMAGES(TREEVIEW& tree);

// The value-type letter of a value: C text, N number, D date, L logical, A array,
// O object, U nil.
char lv_type_letter(const Value& v);
