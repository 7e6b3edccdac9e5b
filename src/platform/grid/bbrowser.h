#pragma once

// The grid kit's grid: a control over a QTableView that shows the open columns of a
// data server through a table model (no item or widget per row). It carries what the
// program's grids expect of the kit: the column list, key commands whose answer may
// veto the key, the cell-edit modes with a commit that can be refused, context menus
// per grid area, caption clicks with sort indicators, enterable-cell navigation and
// drag-to-scroll.

#include <QFont>
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "platform/grid/celleditor.h"
#include "platform/grid/gridmodel.h"
#include "platform/gui/control.h"

class MENU;
class BBROWSER;

// A key command: the key and its modifiers, the receiver's method name and the action.
// The action answers 0 when it handled the key and 1 when the grid is to handle it
// as usual afterwards.
struct BKEYCOMMAND {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    std::string method;
    std::function<int()> action;
};

// The hooks a grid's owner window may have (the grid calls them only when the owner
// derives from this).
class GridOwnerHooks {
public:
    virtual ~GridOwnerHooks() = default;
    virtual void BROWSERFOCUSCHANGE(int controlId, bool gotFocus) { (void)controlId; (void)gotFocus; }
    // A logical FALSE stops the notification; nullopt stands for "no logical answer".
    virtual std::optional<bool> NOTIFYBBROWSER(int controlId, int code, const std::string& description) {
        (void)controlId; (void)code; (void)description;
        return std::nullopt;
    }
    virtual void BROWSERCHECKCOLUMNEVENT(int controlId) { (void)controlId; }
};

namespace grid {
class View;
class FooterRow;

// The cell at a point of the grid (GetCellToPoint): row and open-column number from 1
// and the row's record, all 0 when the point is on no cell.
struct CellAtPoint {
    int row = 0;
    int column = 0;
    uint32_t recno = 0;
};

// How the footer row looks (FooterView): its font, the alignment of its texts (a kit
// code; 0 takes each column's own), its colours and whether it draws grid lines.
struct FooterLook {
    std::optional<QFont> font;
    int alignment = 0;
    std::optional<QColor> foreground;
    std::optional<QColor> background;
    bool gridLines = true;
    QColor gridColor{127, 127, 127};
};
}  // namespace grid

// The kit's notification codes the program's grids read.
namespace bnotify {
constexpr int FieldChange = -1;  // the description names the field
constexpr int RecordChange = 3;
constexpr int Refresh = 7;
}  // namespace bnotify

class BBROWSER : public CONTROL {
public:
    BBROWSER(WINDOW* owner, int id, const QRect& geometry);
    ~BBROWSER() override;
    std::string CLASSNAME() const override { return "BBROWSER"; }
    // The grid handles Enter, the cursor keys and Esc itself.
    bool keeps_enter_key() const override { return true; }
    bool keeps_cursor_keys() const override { return true; }
    bool keeps_escape() const override { return INEDIT(); }

    QTableView* view() const;
    grid::Model& model() const { return *model_; }
    // The server's state (its position, and its rows when it holds them) and the
    // current cell.
    std::function<void()> keep_state() override;

    // ---- server and columns
    // USE: binds the server; with field names, one column per field (name = field,
    // caption given or the field name), all opened in that order.
    void USE(grid::GridServer* server, const std::vector<std::string>& fields = {},
             const std::vector<std::string>& captions = {});
    grid::GridServer* SERVER() const { return server_; }
    // The column list (closed columns included) and the open ones in display order.
    grid::Column* ADDCOLUMN(std::unique_ptr<grid::Column> column);
    bool OPENCOLUMN(grid::Column* column, int position = 0);  // 1-based; 0 = at the end
    void CLOSECOLUMN(grid::Column* column);
    const std::vector<std::unique_ptr<grid::Column>>& COLUMNLIST() const { return columns_; }
    int COLUMNOPENCOUNT() const { return static_cast<int>(open_.size()); }
    grid::Column* GETOPENCOLUMN(int n) const;  // 1-based
    grid::Column* GETCOLUMN(const std::string& name) const;
    int GETOPENCOLUMNNO(const grid::Column* column) const;  // 0 when not open
    int GETOPENCOLUMNNO(const std::string& name) const;
    // Alignment of the caption and data view styles (kit codes).
    int CAPTIONALIGNMENT() const { return captionAlignment_; }
    void CAPTIONALIGNMENT(int code);
    int COLUMNALIGNMENT() const { return columnAlignment_; }
    void COLUMNALIGNMENT(int code) { columnAlignment_ = code; }
    void ROWHEIGHT(int pixels);
    int ROWHEIGHT() const;
    void CAPTIONHEIGHT(int pixels);
    // Row heights: variable and user-resizable rows; SETROWHEIGHT (0 = automatic).
    void ENABLEROWHEIGHTVARIABLE(bool on);
    void SETROWHEIGHT(int row, int pixels);
    void EDITABLE(bool on) { model_->editable = on; }
    bool EDITABLE() const { return model_->editable; }
    // Rereads the server (the kit's Refresh) and redraws the captions.
    void REFRESH();
    void REDRAWCAPTIONS();
    // Redraws the cells and the footer row without rereading the row count.
    void REDRAW();
    // Lays the columns out again (frozen columns, footer row) after column changes.
    void RECALCULATE();

    // ---- frozen columns: the first n open columns stay in place while the others
    // scroll sideways (the kit's Freeze).
    void FREEZE(int n);
    int FREEZE() const { return frozen_; }

    // ---- footer row: shown while an open column has its footer visible; each such
    // column shows its footer text (grid::Column::footer).
    void FOOTERHEIGHT(int pixels);
    int FOOTERHEIGHT() const;  // the height it takes (the row height when not given)
    void FOOTERVIEW(const grid::FooterLook& look);
    const grid::FooterLook& FOOTERVIEW() const { return footerLook_; }
    bool FOOTERSHOWN() const;
    // The footer cell of an open column in the grid widget's co-ordinates (empty when the
    // footer row is not shown).
    QRect footer_cell_rect(int column) const;

    // ---- the cell at a point of the grid's client area (the grid widget's own
    // co-ordinates, as from view()->mapFromGlobal).
    grid::CellAtPoint GETCELLTOPOINT(const QPoint& clientPos) const;

    // ---- cursor
    int CURRENTCOLUMN() const;  // 1-based open-column number, 0 none
    void SETCURRENTCOLUMN(int n);
    int CURRENTROW() const;     // 1-based row of the current order, 0 none
    uint32_t CURRENTRECNO() const;
    // SKIPTOCELL: FIRST/NEXT/LAST enterable cell of the current row; FALSE when none.
    enum class Cell { First, Next, Last };
    bool SKIPTOCELL(Cell which);
    // The open-column number of the first/last enterable cell of a row (0 none).
    int GETNEWSELECTABLECOLUMN(Cell which, int row) const;
    // SKIP: moves the current row by n (server and view together).
    bool SKIP(long n);
    bool GOTOP();
    bool GOBOTTOM();

    // ---- key commands
    void ADDKEYCOMMAND(BKEYCOMMAND command);
    const std::vector<BKEYCOMMAND>& KEYCOMMANDS() const { return keys_; }
    // Runs the first matching command: TRUE when it consumed the key (answered 0).
    bool run_key_command(int key, Qt::KeyboardModifiers modifiers);

    // ---- cell edit
    bool INEDIT() const { return editor_ != nullptr; }
    grid::CellEditor* EDITOR() const { return editor_.get(); }
    int EDITCOLUMN() const { return editColumn_; }  // open-column number of the running edit
    uint32_t EDITRECNO() const { return editRecno_; }
    int EDITROW() const { return editRow_; }
    // Starts an edit on the current cell (mode 1 may refuse); the typed text replaces
    // the value when given.
    bool CELLEDITSTART(const QString& typed = {});
    // Ends the running edit: with store, modes 3 (may refuse: the editor stays open),
    // the store and 7; then 6 and 81. TRUE when the editor closed.
    bool CELLEDITEND(bool store);
    // The cell-edit hook by mode (1, 2, 3, 5, 6, 7, 81): FALSE refuses modes 1 and 3.
    virtual bool CELLEDIT(int mode);
    // The editor of the running edit's cell (the factory of the grid).
    virtual std::unique_ptr<grid::CellEditor> EDITCREATE(int column, int row, uint32_t recno, std::string& editClass,
                                                         std::optional<uint32_t> style = std::nullopt,
                                                         const std::string& extra = {});
    // Replaces the running edit's editor (a cell-edit hook that supplies its own in mode 1).
    void SETEDITOR(std::unique_ptr<grid::CellEditor> editor) { pendingEditor_ = std::move(editor); }
    // Key events of the open editor pass here first; FALSE drops the key.
    virtual bool EDITEVENTHANDLER(QKeyEvent* event);
    // The kit's busy flag: keys in the editor are dropped while it is set.
    bool LINPROCESS = false;

    // ---- notifications and focus
    virtual bool NOTIFY(int code, const std::string& description);
    virtual void FOCUSCHANGE(bool gotFocus);
    // Posts the go-to-next-cell message (0x805B) to the grid.
    void post_go_next_cell();
    virtual void GONEXTCELLMESSAGE();

    // ---- menus
    // Area menus 1..5 (area 2: the data area on a record); the grid takes them.
    void SETCONTEXTMENU(int area, std::unique_ptr<MENU> menu);
    MENU* GETCONTEXTMENU(int area) const;
    MENU* CONTEXTMENU() const { return contextMenu_.get(); }
    virtual void CONTEXTMENU(std::unique_ptr<MENU> menu);
    // Shows the menu of an area at a point of the viewport and runs the chosen item:
    // the grid's command of the item's name, else the owner's. Answers the id.
    int show_context_menu(int area, const QPoint& globalPos);
    // The grid's commands by name (menu items); FALSE when it has none of that name.
    virtual bool RUNCOMMAND(const std::string& name);

    // ---- captions
    void ENABLECAPTIONCLICK(bool on) { captionClick_ = on; }
    virtual bool CAPTIONCLICK(grid::Column* column);

    // ---- mouse
    virtual bool CELLCLICK();

    // For the view and the editor's event filter.
    bool editor_event(QObject* watched, QEvent* event);
    void place_editor();
    void view_key(QKeyEvent* e, bool& handled);
    void current_changed(const QModelIndex& now);

protected:
    void sync_view_to_server();
    // Up or Down one row (delta -1 or 1), to the nearest cell of it that can be entered.
    bool move_row(int delta);
    void rebuild_open_columns();
    // Brings the frozen view and the footer row in line with the open columns.
    void apply_layout_parts();
    int frozen_ = 0;
    int footerHeightGiven_ = 0;
    grid::FooterLook footerLook_;
    grid::GridServer* server_ = nullptr;
    std::weak_ptr<void> serverLifetime_;
    int listener_ = 0;
    std::unique_ptr<grid::Model> model_;
    std::vector<std::unique_ptr<grid::Column>> columns_;
    std::vector<grid::Column*> open_;
    std::vector<BKEYCOMMAND> keys_;
    std::unique_ptr<MENU> areaMenus_[5];
    std::unique_ptr<MENU> contextMenu_;
    int captionAlignment_ = 0x303;
    int columnAlignment_ = 0x300;
    bool captionClick_ = false;
    bool syncing_ = false;
    int columnBeforeReset_ = -1;  // the view's current column when its model was last reset
    // The running edit.
    std::unique_ptr<grid::CellEditor> editor_;
    std::unique_ptr<grid::CellEditor> pendingEditor_;
    int editColumn_ = 0;
    int editRow_ = 0;
    uint32_t editRecno_ = 0;
    grid::Value editStart_;  // the value the running edit's cell held when it began
    bool ending_ = false;
    bool forwarding_ = false;
    friend class grid::View;
    friend class grid::FooterRow;
    QObject* editorFilter_ = nullptr;
};
