#pragma once

// The list view: a report-style view (a QTreeView without root decoration) over one
// table model whose row store (lvstore.h) holds the rows and columns. The view asks
// the model only for the rows it shows, so a list of many rows costs no widget per row.
//
// Rows and columns count from 1 in the interface. The colour columns LVITEMTEXTCOLOR
// and LVITEMBKCOLOR (hidden, -1 the default), when the list has them, give a row its
// colours; otherwise the colours come with the insert. A cell is drawn in its column's
// colours and font where the column has them, else in the row's, else in the list's;
// a disabled list draws no custom colours at all.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QIcon>

#include "platform/gui/control.h"
#include "platform/gui/lvstore.h"

class QTreeView;
class QModelIndex;
class MENU;
class LISTVIEW;
namespace kvgui { class LvModel; }

// An image list as the list and tree views see it: the icon of an image number (from 1).
using LvImageList = std::function<QIcon(int)>;

// HEADER_SETIMAGELIST: gives the list view's header an image list; answers the one it
// had before.
LvImageList HEADER_SETIMAGELIST(LISTVIEW& listView, LvImageList images);

// A window that keeps a sort column and direction for its list views (LISTVIEWSORT).
class LvSortOwner {
public:
    virtual ~LvSortOwner() = default;
    virtual std::string CSORTCOLUMN() const = 0;
    virtual bool LASCEN() const = 0;
};

// The row fields that come with an insert besides the item.
struct LvRowFields {
    double id = 0;
    std::optional<long long> order;  // none: the number of rows before plus 1
    long long textColor = -1;
    long long bkColor = -1;
    std::shared_ptr<const QFont> font;
};

class LISTVIEW : public CONTROL {
public:
    LISTVIEW(WINDOW* owner, int id, const QRect& geometry);
    ~LISTVIEW() override;
    std::string CLASSNAME() const override { return "LISTVIEW"; }
    QTreeView* view() const;
    using CONTROL::NAMESYM;
    // Renames the list: a hyper label of the new name that keeps the old label's
    // caption, description and help context.
    void NAMESYM(const std::string& name);
    // LISTVIEWSORT: the two rows' texts in the owner's sort column compared, -1, 0 or 1
    // in the owner's direction; 0 when the owner keeps no sort column.
    int LISTVIEWSORT(const LISTVIEWITEM& first, const LISTVIEWITEM& second) const;
    kvgui::LvModel* model() const { return model_.get(); }
    LvStore& store() { return store_; }
    const LvStore& store() const { return store_; }

    // ---- columns ----
    // ADDCOLUMN: position from 1 (0 appends).
    void ADDCOLUMN(const LISTVIEWCOLUMN& column, int position = 0);
    // The platform's column insert: index from 0, -1 appends.
    virtual bool insert_column(const LISTVIEWCOLUMN& column, int index);
    // Deletes the first column of that name; FALSE when there is none.
    bool delete_column(const std::string& name);
    const std::vector<LISTVIEWCOLUMN>& columns() const { return store_.columns(); }
    int COLUMNCOUNT() const { return store_.column_count(); }
    int column_index(const std::string& name) const { return store_.column_index(name); }  // -1 missing
    // GETCOLUMNID: the column's place from 1 (0 none).
    int GETCOLUMNID(const std::string& name) const { return column_index(name) + 1; }
    const LISTVIEWCOLUMN* GETCOLUMN(const std::string& name) const;
    // NEWLVCOLUMNEX / NEWLVCOLUMN: a column of width (characters), name, caption and
    // alignment code, appended or inserted at the position (from 0); answers
    // {name, caption, width, alignment} as given.
    ArrayRef NEWLVCOLUMNEX(const std::string& name, const std::string& caption, int width, int alignment,
                           std::optional<int> position);
    ArrayRef NEWLVCOLUMN(const std::string& name, const std::string& caption, int width, int alignment) {
        return NEWLVCOLUMNEX(name, caption, width, alignment, std::nullopt);
    }
    // Column widths: in characters (SETCOLUMNWIDTH) and pixels (WIDTHPIXEL, 0 for a
    // column the list does not have; 0 hides).
    void SETCOLUMNWIDTH(const std::string& name, int characters);
    void SETCOLUMNCAPTION(const std::string& name, const std::string& caption);
    int WIDTHPIXEL(const std::string& name) const;
    void WIDTHPIXEL(const std::string& name, int pixels);
    int chars_to_pixels(int characters) const;
    // MAXLVCOLUMNWIDTH: how many "M" the list's width holds, rounded up.
    int MAXLVCOLUMNWIDTH() const;
    // LISTVIEWCOLUMN:AUTOSIZE: the larger of the content and the header width.
    void autosize_column(const std::string& name);
    // AUTOSIZE: every column but RECNO.
    virtual void AUTOSIZE();
    bool DELETECOLUMNEX(const std::string& name) { return delete_column(name); }
    bool DELRECNOCOLUMN() { return DELETECOLUMNEX("RECNO"); }
    void DELETEALLCOLUMN();
    void DELENTRYCOLUMN();
    void DELEDITCOLUMN();
    void DELDELETECOLUMN();
    void COPYALLCOLUMNS(const LISTVIEW& source);
    // The header image of a column (from 1): image number (0 none), left of the caption.
    void set_header_image(int column, int image, bool left);
    LvImageList& header_images() { return header_images_; }
    void SMALLIMAGELIST(LvImageList images);

    // ---- rows ----
    // The platform's insert: index from 0 (-1 appends); answers the row's number.
    int insert_row(int index, const LISTVIEWITEM& item, const LvRowFields& fields = {});
    virtual int ADDITEM(const LISTVIEWITEM& item);  // answers the new row's number
    virtual void DELETEITEM(int row);
    virtual void DELETEALL();
    int ITEMCOUNT() const { return store_.row_count(); }
    int ITEMSPERPAGE() const;
    // ENSUREVISIBLE: scrolls so that the row is visible (partly visible accepted when
    // the flag is TRUE).
    void ENSUREVISIBLE(int row, bool partialOk = false);
    // The row's values (none for a number out of range) / written back, repainted.
    virtual std::optional<LISTVIEWITEM> GETITEMATTRIBUTES(int row) const;
    virtual bool SETITEMATTRIBUTES(const LISTVIEWITEM& item);
    // The row with the texts it shows.
    std::optional<LISTVIEWITEM> GETITEMATTRIBUTESEX(int row) const;
    // Tells the view that row r (from 1) changed.
    void row_changed(int row);
    void rows_reset();

    // ---- selection and focus ----
    int SELECTEDCOUNT() const;
    int FIRSTSELECTED() const;  // 1-based, 0 none
    // The selected rows from the top (1-based).
    std::vector<int> selected_rows() const;
    int FOCUSEDITEM() const;  // 1-based, 0 none
    std::optional<LISTVIEWITEM> GETSELECTEDITEM() const;
    void SELECTITEM(int row, bool on = true);
    void FULLROWSELECT(bool on) { full_row_select_ = on; }
    bool FULLROWSELECT() const { return full_row_select_; }
    void SETFOCUSONSELECTEDITEM();
    void SETFOCUSONITEM(std::optional<LISTVIEWITEM> item);
    void SETFOCUSONFIRSTITEM();
    void DESELECTALL();
    // NEWSELECTION: selects the row that takes the place of the one removed.
    void NEWSELECTION(const std::optional<LISTVIEWITEM>& removed);

    // ---- check boxes, disabled rows ----
    bool CHECKBOXES() const;
    virtual void CHECKBOXES(bool on);
    bool ISCHECKED(int row) const;
    // Sets a row's check state (1 unchecked, 2 checked) as the user's click would.
    void set_check_state(int row, int state);
    // Disabled rows take selection and focus only when this is TRUE.
    void disabled_rows_selectable(bool on);
    bool disabled_rows_selectable() const;

    // ---- context menu ----
    MENU* CONTEXTMENU() const { return context_menu_; }
    // The list keeps the menu it is given; the one it had goes.
    virtual void CONTEXTMENU(std::unique_ptr<MENU> menu);
    void MENUCONTEXTADD(bool separator, int id, const std::string& caption);
    void MENUCONTEXTENABLE(int id);
    void MENUCONTEXTDISABLE(int id);
    void MENUCONTEXTDELETE(int id);
    // The empty list-view menu a list gets when MENUCONTEXTADD finds none: a menu
    // with one sub-menu (the program's list view gives itself its own at creation).
    static std::function<std::unique_ptr<MENU>()>& empty_menu_factory();
    // A right click (or the menu key): after the owner window heard of it, the list
    // shows its context menu for the owner, which hears the chosen command with this
    // list as the menu's owner. The program's list view greys and carries out its own.
    virtual void show_context_menu(const QPoint& globalPos, bool onRow);
    // TRUE for a list that checks and unchecks all rows itself on Select All and
    // Unselect All of its menu (the window bases then leave those commands alone).
    virtual bool carries_out_check_items() const { return false; }

    // ---- appearance ----
    void ENABLE() override;
    void DISABLE() override;
    void SETSTYLE(uint32_t mask, bool on = true) override;
    void FONT(const QFont& font);
    QFont FONT() const;
    // The list's background and text colours (none: the palette's).
    void BACKGROUNDCOLOR(std::optional<uint32_t> rgb);
    std::optional<uint32_t> BACKGROUNDCOLOR() const { return background_rgb_; }
    void TEXTCOLOR(std::optional<uint32_t> rgb);

    void ITEMSPERPAGE_for_tests(int rows) { items_per_page_override_ = rows; }
    // The rows, their selection, the focused row and the scroll position.
    std::function<void()> keep_state() override;
    bool keeps_cursor_keys() const override { return true; }

protected:
    // Gives the list its empty list-view menu when it has none.
    void ensure_context_menu();
    // Called when the user changes a row's check box (row from 1, state 1 or 2).
    virtual void check_state_changed(int row, int state) { (void)row; (void)state; }
    // The row's colours from its colour values, when the list has the colour columns.
    void colours_from_values(LvStoredRow& row, const LISTVIEWITEM& item) const;
    LvStore store_;
    std::unique_ptr<kvgui::LvModel> model_;

private:
    void apply_column(int index);
    // The room a column keeps beside its cells' text (the first column also holds the
    // check box and the row's image).
    int cell_room(int index) const;
    // Widens the shown columns so that every date, time, amount or code of the rows from
    // first to last (from 0) shows whole (only column `only` when it is 0 or more).
    void fit_cells(int first, int last, int only = -1);
    int items_per_page_override_ = 0;
    bool full_row_select_ = false;
    MENU* context_menu_ = nullptr;
    std::unique_ptr<MENU> own_menu_;
    LvImageList header_images_;
    std::optional<uint32_t> background_rgb_;
    friend LvImageList HEADER_SETIMAGELIST(LISTVIEW&, LvImageList);
};
