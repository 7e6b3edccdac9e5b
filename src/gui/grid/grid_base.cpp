/*
 * Extends the base grid with ready-made menus, column constructors, caption-click sorting and the
 * choice and setup of cell editors. The constructor registers the program's editor classes, so
 * that EDITCREATE can ask for them by name; it reads the column, lets the gridrule functions pick
 * class, picture and text limit, and finishes the editor. Sorting starts with ENABLESORTMAKER,
 * which remembers the server's order and marks the sortable columns; CAPTIONCLICK then switches
 * orders, and RETURNORIGINALSORTING goes back to the remembered one. Open columns and their
 * positions count from 1, whereas the Qt view counts from 0.
 */
#include "gui/grid/grid_base.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

#include "gui/grid/control_editors.h"
#include "gui/grid/grid_columns.h"
#include "platform/gui/color.h"
#include "platform/grid/arrayserver.h"
#include "platform/grid/bbrowser_p.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/strings.h"

// ---------------------------------------------------------------- grid lines

_BGRID::_BGRID(int style, std::optional<QColor> foreground)
    : STYLE(style), FOREGROUND(foreground.value_or(QColor(127, 127, 127))) {}

// ---------------------------------------------------------------- ready-made menus

namespace {

// One menu entry: the name goes into the item's HYPERLABEL, and one of the two texts is picked
// when the menu is built. An id of -1 stands for a separator line, whose texts are not read.
struct GridMenuText {
    int id;
    const char* name;
    const char* english;
    const char* indonesian;
};
const GridMenuText kGridNew{9101, "BROWSERTAMBAH", "&New Data\tINS", "&Tambah Data\tINS"};
const GridMenuText kGridEdit{9102, "BROWSERKOREKSI", "E&dit Data\tBACKSPACE", "&Koreksi Data\tBACKSPACE"};
const GridMenuText kGridDelete{9103, "BROWSERHAPUS", "Dele&te Data\tDEL", "&Hapus Data\tDEL"};
const GridMenuText kGridReset{9103, "BROWSERRESET", "&Reset Data", "&Reset Data"};
const GridMenuText kGridSeparator{-1, "", "", ""};

// Builds one pop-up and hangs it under the caption. Language 2 takes the English texts and
// language 1 the Indonesian; with another language the pop-up stays without items.
void build_grid_menu(_CONTEXTMENU& menu, const char* caption, std::initializer_list<GridMenuText> items) {
    auto popup = std::make_unique<_CONTEXTMENU>();
    const int language = LANGUAGEGET();
    if (language == 1 || language == 2) {
        for (const GridMenuText& t : items) {
            if (t.id == -1) popup->APPENDITEM(-1);
            else popup->APPENDITEM(t.id, ::HYPERLABEL{t.name, language == 2 ? t.english : t.indonesian, "", ""});
        }
    }
    // The pop-up is attached even when it is empty, since MENUCONTEXTADD puts its items into the
    // menu's first submenu and gives up when there is none.
    menu.APPENDSUBMENU(caption, std::move(popup));
}

}  // namespace

BROWSERDATAMENU1::BROWSERDATAMENU1() : _CONTEXTMENU("BROWSERDATAMENU1") {
    build_grid_menu(*this, "BrowserDataMenu1", {kGridNew, kGridEdit, kGridSeparator, kGridDelete});
}
BROWSERTAMBAHMENU1::BROWSERTAMBAHMENU1() : _CONTEXTMENU("BROWSERTAMBAHMENU1") {
    build_grid_menu(*this, "BrowserTambahMenu1", {kGridNew});
}
BROWSERKOREKSIMENU1::BROWSERKOREKSIMENU1() : _CONTEXTMENU("BROWSERKOREKSIMENU1") {
    build_grid_menu(*this, "BrowserKoreksiMenu1", {kGridEdit});
}
BROWSERTAMBAHHAPUSMENU1::BROWSERTAMBAHHAPUSMENU1() : _CONTEXTMENU("BROWSERTAMBAHHAPUSMENU1") {
    build_grid_menu(*this, "BrowserTambahHapusMenu1", {kGridNew, kGridSeparator, kGridDelete});
}
BROWSERRESETMENU1::BROWSERRESETMENU1() : _CONTEXTMENU("BROWSERRESETMENU1") {
    build_grid_menu(*this, "BrowserResetMenu1", {kGridReset});
}
// An empty list still yields a pop-up, to which items can be added later.
BROWSERNULLMENU::BROWSERNULLMENU() : _CONTEXTMENU("BROWSERNULLMENU") {
    build_grid_menu(*this, "BrowserNullMenu", {});
}

// ---------------------------------------------------------------- editor rules

namespace gridrule {

// The first rule that gives an answer wins: the caller's class, the column's own class, the
// column's view mode, then the value type. A logical column without a view mode follows the grid's
// logical view, so "COMBOBOX" there gives "COMBOLOGIC".
std::string choose_edit_class(const EditChoiceInput& in) {
    if (!in.callerClass.empty()) return in.callerClass;
    if (!in.editClass.empty()) return in.editClass;
    const std::string& v = in.viewValueAs;
    if (v == "CHECK" || v == "CHECKBOX") return in.valType == 'N' ? "BCHECKBOX" : "CHECKBOX";
    if (v == "COMBOBOX") return in.valType == 'L' ? "COMBOLOGIC" : "COMBOBOX";
    if (v == "COMBOEDIT") return "BCOMBOEDIT";
    if (v == "PUSHBUTTON") return "PUSHBUTTON";
    if (in.valType == 'L') {
        const std::string& g = in.gridLogicView;
        if (g == "CHECK" || g == "CHECKBOX") return "CHECKBOX";
        if (g == "COMBOBOX") return "COMBOLOGIC";
        if (g == "PUSHBUTTON") return "PUSHBUTTON";
        return "SINGLELINEEDIT";
    }
    // Memo values, and character values in a column of variable height, get an edit of several
    // lines; the rtf flag or option bit 8 makes it the rich-text one.
    if (in.valType == 'M' || (in.valType == 'C' && in.variableHeight))
        return in.rtf || (in.options & 8) ? "RICHEDIT" : "MULTILINEEDIT";
    return "SINGLELINEEDIT";
}

// Character, date and memo values get no picture; for numbers it is made from length and decimals.
std::string default_edit_picture(char valType, int len, int dec) {
    if (valType == 'L') return "L";
    if (valType != 'N') return {};
    return grid::numeric_picture(len, dec);
}

// The low byte of a code holds the horizontal part and the next byte the vertical part, and each
// falls back separately. For example, column code 0x300 with grid code 0 and type 'N' has no
// horizontal part, so it becomes right, while 0x300 gives the vertical middle.
Qt::Alignment check_box_alignment(int columnCode, int gridCode, char valType) {
    int h = columnCode & 0xFF;
    if (h == 0) h = gridCode & 0xFF;
    if (h == 0) h = valType == 'N' ? 2 : valType == 'L' ? 3 : 1;
    int v = columnCode & 0xFF00;
    if (v == 0) v = gridCode & 0xFF00;
    Qt::Alignment a = h == 2 ? Qt::AlignRight : h == 3 ? Qt::AlignHCenter : Qt::AlignLeft;
    return a | (v == 0x200 ? Qt::AlignBottom : v == 0x300 ? Qt::AlignVCenter : Qt::AlignTop);
}

// For a character column of length 10, a current limit of 2147483647 becomes 10, while a limit of
// 8 is kept because it is already short enough. Dates keep their limit, and the multi-line
// families get 60000 instead of the column's length.
std::optional<int> edit_text_limit(const std::string& family, char valType, int len, int currentLimit) {
    if (currentLimit <= len) return std::nullopt;
    if (valType == 'D') return std::nullopt;
    if (family == "RICHEDIT" || family == "MULTILINEEDIT") return 60000;
    return len;
}

}  // namespace gridrule

// ---------------------------------------------------------------- the grid

_BBROWSER::_BBROWSER(WINDOW* owner, int id, const QRect& geometry) : BBROWSER(owner, id, geometry) {
    // Must come before the first EDITCREATE, which looks the editor classes up by name.
    gridedit::register_program_editors();
    LSORTENABLED = false;
    // F3: the column information.
    grid_key(*this, Qt::Key_F3, "BROWSERINFOCOLUMN", [this] { BROWSERINFOCOLUMN(); });
    GRID(_BGRID(1));
}

// The cast relies on the grid's view being a grid::View; without a view the answer is false.
bool _BBROWSER::LMOUSEDOWN() const {
    auto* v = static_cast<grid::View*>(view());
    return v && v->mouseDown;
}

// The setting is stored even when there is no view yet. Style 0 hides the lines, and another style
// shows them.
void _BBROWSER::GRID(const _BGRID& lines) {
    GRIDLINES = lines;
    if (QTableView* v = view()) {
        v->setShowGrid(lines.STYLE != 0);
        v->setStyleSheet(QStringLiteral("QTableView { gridline-color: %1; }").arg(lines.FOREGROUND.name()));
    }
}

// ---- columns

grid::Column* _BBROWSER::NEWCOLUMNFIELD(const std::string& caption, const std::string& field, int align, int width,
                                        int pos, std::vector<std::pair<std::string, grid::Value>> valueList,
                                        std::optional<bool> editable, const std::string& picture,
                                        std::optional<bool> comboBox, std::optional<bool> selectable,
                                        std::optional<bool> footerVisible) {
    auto c = std::make_unique<grid::Column>();
    // The upper-case field name serves as the column's name too, so the column is looked up under
    // that name.
    c->name = rt::ascii_upper(field);
    c->field = c->name;
    c->caption = caption;
    // Adds the vertical middle (0x300) to a purely horizontal code: 2 becomes 0x302. A code that
    // already has a vertical part must not be passed in.
    c->alignment = align + 0x300;
    c->width = width;
    // The grid takes ownership here, so the rest works through the returned pointer. The remaining
    // settings are made before OPENCOLUMN puts the column on show.
    grid::Column* col = ADDCOLUMN(std::move(c));
    // The value list and the picture are used for numeric server fields. A list takes precedence
    // over a picture, and without either the server's own picture for the field applies.
    if (server_ && server_->FIELDTYPE(field) == 'N') {
        if (!valueList.empty()) {
            // Leaving comboBox unset counts as yes; an explicit false keeps the list but does not
            // switch the view mode.
            if (!comboBox || *comboBox) col->viewValueAs = "COMBOBOX";
            col->valueList = std::move(valueList);
        } else {
            col->picture = !picture.empty() ? picture : server_->FIELDPICTURE(field);
        }
    }
    if (editable) col->editable = *editable;
    if (selectable) col->selectable = *selectable;
    if (footerVisible) col->footerVisible = *footerVisible;
    OPENCOLUMN(col, pos);
    return col;
}

// Makes a column whose values come from an expression instead of a field. Optional arguments left
// out keep the defaults of grid::Column. A caption alignment gets the same 0x300 added as the cell
// alignment.
grid::Column* _BBROWSER::NEWCOLUMN(const std::string& name, const std::string& caption,
                                   std::function<grid::Value(grid::GridServer&, uint32_t)> expression, int align,
                                   int width, int pos, std::optional<char> valType, std::optional<bool> editable,
                                   const std::string& viewValueAs, std::optional<int> captionAlign,
                                   std::optional<bool> selectable) {
    auto c = std::make_unique<grid::Column>();
    c->name = name;
    c->caption = caption;
    c->expression = std::move(expression);
    c->alignment = align + 0x300;
    c->width = width;
    if (valType) c->valType = *valType;
    if (editable) c->editable = *editable;
    if (!viewValueAs.empty()) c->viewValueAs = viewValueAs;
    if (captionAlign) c->captionAlignment = *captionAlign + 0x300;
    if (selectable) c->selectable = *selectable;
    grid::Column* col = ADDCOLUMN(std::move(c));
    OPENCOLUMN(col, pos);
    return col;
}

grid::Column* _BBROWSER::NEWCOLUMNAUTONO(int pos, int width) {
    auto c = std::make_unique<grid::Column>();
    c->name = "AUTONO";
    c->caption = "No.";
    c->autoNumber = true;
    // 770 is 0x302: right-aligned and vertically centred.
    c->alignment = 770;
    c->width = width;
    c->selectable = false;
    c->editable = false;
    grid::Column* col = ADDCOLUMN(std::move(c));
    OPENCOLUMN(col, pos);
    return col;
}

void _BBROWSER::SELECTCELL(const std::string& column) { SELECTCELL(GETOPENCOLUMNNO(column)); }

// Numbers outside 1 to COLUMNOPENCOUNT() leave the current column as it is, which also covers a
// name lookup that gives 0.
void _BBROWSER::SELECTCELL(int n) {
    if (n > 0 && n <= COLUMNOPENCOUNT()) SETCURRENTCOLUMN(n);
}

std::string _BBROWSER::column_information() const {
    std::string r;
    for (int n = 1; n <= COLUMNOPENCOUNT(); ++n) {
        const grid::Column* c = GETOPENCOLUMN(n);
        if (c->autoNumber) continue;  // running numbers are not data columns
        // The width on screen is preferred, as the user may have dragged the column; the stored
        // width serves when there is no view.
        const int w = view() ? view()->columnWidth(n - 1) : c->width;
        r += "\r\n" + c->name + "   : " + std::to_string(w);
    }
    return r;
}

void _BBROWSER::BROWSERINFOCOLUMN() { BOXINFO(owner_, "Info", column_information()); }

int _BBROWSER::BROWSERNEXTCONTROL() {
    if (owner_) owner_->GOTONEXTCONTROL();
    return 0;
}

// Compares the record's row with the first and last rows in the viewport. With ROWNO 12 and rows 5
// to 20 visible (counted from 0), row 11 lies inside and the result is 12: the server's row
// number, not the distance from the top.
int _BBROWSER::MYGETROWNO() const {
    QTableView* v = view();
    if (!v || !server_ || server_->EOF_()) return 0;
    const int row = static_cast<int>(server_->ROWNO()) - 1;
    const int top = v->rowAt(0);
    const int bottom = v->rowAt(v->viewport()->height() - 1);
    // rowAt gives -1 where there is no row. At the bottom that means the rows end above the
    // viewport's edge, so there is no lower bound to check; at the top it means nothing is shown.
    if (row < 0 || top < 0 || row < top || (bottom >= 0 && row > bottom)) return 0;
    return row + 1;
}

// ---- sorting

std::string _BBROWSER::sort_name(const grid::Column& c) const {
    // The field is tried first, then the column's name, which lets an expression column named
    // after a server field be sorted. An empty result tells the callers that the column cannot be
    // sorted.
    if (!server_) return {};
    if (!c.field.empty() && server_->FIELDPOS(c.field) > 0) return c.field;
    if (!c.name.empty() && server_->FIELDPOS(c.name) > 0) return c.name;
    return {};
}

// Call it once, after the server is attached and the columns are added: each call widens the
// sortable columns by 20 again and appends the menu item again, and columns added later get no
// sort marker.
void _BBROWSER::ENABLESORTMAKER() {
    LSORTENABLED = true;
    // 0 stands for no order and is handed back to SETORDER as such when the original sorting
    // returns.
    IORIGINALORDER = server_ && server_->ORDERCOUNT() > 0 ? server_->ORDERNUMBER() : 0;
    ENABLECAPTIONCLICK(true);
    MENUCONTEXTADD(true, 8001,
                   ::HYPERLABEL{"RETURNORIGINALSORTING",
                              kv::english() ? "Return to Original Sorting" : "Kembali ke Urutan Semula", "", ""},
                   1);
    for (const auto& c : columns_) {
        if (sort_name(*c).empty()) continue;
        c->sortCaption = true;
        c->sortMarker.clear();
        // Leaves room for the sort marker beside the caption.
        c->width += 20;
    }
    rebuild_open_columns();
}

// The base class handles the click first, and its result is returned on every path, whether or not
// the sorting changed.
bool _BBROWSER::CAPTIONCLICK(grid::Column* column) {
    const bool result = BBROWSER::CAPTIONCLICK(column);
    if (!LSORTENABLED || !column || !server_) return result;
    const std::string name = sort_name(*column);
    if (name.empty()) return result;
    bool descending = false;
    // An array server can have its orders made on demand, so a first click creates one. Other
    // servers must already have an order named like the field.
    if (auto* array = dynamic_cast<BARRAYSERVER*>(server_)) {
        const std::string e = BARRAYSERVER::field_order_expression(name);
        const int n = array->ORDERCOUNT();
        int found = 0;
        for (int i = 1; i <= n && !found; ++i)
            if (array->ORDERKEY(i) == e) found = i;
        // A second click on the same column turns the direction round: an ascending order is
        // found, descending becomes true, and the order is cleared and made anew.
        if (found) {
            // The order is made again in the other direction and made current.
            descending = !array->ORDERDESCEND(found);
            // Notifications are held back while the order is cleared, recreated and selected, so
            // that nothing reacts to the states in between.
            array->SUSPENDNOTIFICATION();
            array->CLEARORDER(found);
            array->CREATEORDER(e, descending);
            array->SETORDER(array->ORDERCOUNT());
            array->RESETNOTIFICATION();
        } else {
            array->CREATEORDER(e, false);
            // The new order follows the n existing ones, so it has number n + 1.
            if (n > 0) array->SETORDER(n + 1);
            else array->SETORDER(1);
        }
    } else {
        const std::string tag = rt::ascii_upper(name);
        const int n = server_->ORDERCOUNT();
        int found = 0;
        for (int i = 1; i <= n && !found; ++i)
            if (server_->ORDERNAME(i) == tag) found = i;
        // Without a matching order the current order and the markers stay untouched.
        if (!found) return result;
        server_->SETORDER(found);
    }
    for (const auto& c : columns_) {
        if (!c->sortCaption) continue;
        // The clicked column gets "6" when descending and "5" when ascending; the other sortable
        // columns lose their marker, so one sort shows at a time.
        c->sortMarker = c->name == column->name ? (descending ? "6" : "5") : "";
    }
    REFRESH();
    return result;
}

// Goes to order 0, not to the remembered order, and does not move the record pointer.
void _BBROWSER::RESETSORT() {
    if (!LSORTENABLED || !server_) return;
    server_->SETORDER(0);
    for (const auto& c : columns_)
        if (c->sortCaption && !c->field.empty() && server_->FIELDPOS(c->field) > 0) c->sortMarker.clear();
    REFRESH();
}

void _BBROWSER::RETURNORIGINALSORTING() {
    for (const auto& c : columns_)
        if (c->sortCaption) c->sortMarker.clear();
    RETURNORIGINALSORTINGEX();
    REDRAWCAPTIONS();
}

// Restores the order that ENABLESORTMAKER remembered and goes to the first record before
// refreshing. Clearing the markers is left to RETURNORIGINALSORTING.
void _BBROWSER::RETURNORIGINALSORTINGEX() {
    if (!server_) return;
    server_->SETORDER(IORIGINALORDER);
    server_->GOTOP();
    REFRESH();
}

// ---- menus

void _BBROWSER::MENUCONTEXTADD(bool separator, int menuId, const ::HYPERLABEL& label, std::optional<int> area) {
    MENU* m = nullptr;
    if (!area) {
        // The qualified call goes straight to the base class, past any override in a derived grid.
        if (!CONTEXTMENU()) BBROWSER::CONTEXTMENU(std::make_unique<LVMENUEMPTY>());
        m = CONTEXTMENU();
    } else {
        m = GETCONTEXTMENU(*area);
        // A missing menu is created for areas 1 to 5; for another area without a menu nothing is
        // added.
        if (!m && *area >= 1 && *area <= 5) {
            SETCONTEXTMENU(*area, std::make_unique<LVMENUEMPTY>());
            m = GETCONTEXTMENU(*area);
        }
    }
    if (!m) return;
    MENU* popup = m->GETSUBMENU(0);
    if (!popup) return;
    if (separator) popup->APPENDITEM(-1);
    popup->APPENDITEM(menuId, label);
    // The owning menu keeps the registration, so the item's name is found from it.
    m->REGISTERITEM(menuId, label);
    MENU::RESTRUCTURE(popup->qmenu());
}

// Unlike adding, this creates no menu. The item leaves both the pop-up and the owning menu's
// registration, the two places where MENUCONTEXTADD put it.
void _BBROWSER::MENUCONTEXTDELETE(int menuId, std::optional<int> area) {
    MENU* m = area ? GETCONTEXTMENU(*area) : CONTEXTMENU();
    if (!m) return;
    MENU* popup = m->GETSUBMENU(0);
    if (!popup) return;
    popup->CLEARITEM(menuId);
    m->UNREGISTERITEM(menuId);
    MENU::RESTRUCTURE(popup->qmenu());
}

void _BBROWSER::CONTEXTMENU(std::unique_ptr<MENU> menu) { BBROWSER::CONTEXTMENU(std::move(menu)); }

// The names are those carried by the menu items' labels. False means the command is not one of the
// grid's own.
bool _BBROWSER::RUNCOMMAND(const std::string& name) {
    if (name == "RETURNORIGINALSORTING") {
        RETURNORIGINALSORTING();
        return true;
    }
    if (name == "BROWSER_PILIH_SEMUA" || name == "BROWSER_TIDAK_PILIH_SEMUA") {
        if (name == "BROWSER_PILIH_SEMUA") CHECKALL();
        else UNCHECKALL();
        return true;
    }
    return false;
}

// ---- editing

std::unique_ptr<grid::CellEditor> _BBROWSER::EDITCREATE(int column, int row, uint32_t recno, std::string& editClass,
                                                        std::optional<uint32_t> style, const std::string& extra) {
    (void)row;
    (void)recno;
    grid::Column* c = GETOPENCOLUMN(column);
    if (!c) return nullptr;
    gridrule::EditChoiceInput in;
    in.callerClass = editClass;
    in.editClass = c->editClass;
    in.viewValueAs = c->viewValueAs;
    in.valType = c->valType;
    in.variableHeight = c->variableHeight;
    in.rtf = c->rtf;
    in.options = c->options;
    in.gridLogicView = VIEWLOGICAS;
    // editClass is a reference, so the caller learns which class was chosen.
    editClass = gridrule::choose_edit_class(in);
    std::string family = grid::editor_family(editClass);
    // A caller may name the program's own edit class directly; it must still get the single-line
    // styles and limits below.
    if (editClass == "_SINGLELINEEDIT") family = "SINGLELINEEDIT";
    // Default styles by family.
    uint32_t s = 0;
    // Either of the two low option bits leaves 0x100080 out of the multi-line styles.
    const bool noHScroll = (c->options & 3) != 0;
    if (family == "CHECKBOX") {
        s = 0x40010000u | (c->valType == 'N' ? 6u : 3u);
    } else if (editClass == "COMBOLOGIC" || family == "COMBOBOX") {
        s = 0x40010040u;
    } else if (family == "RICHEDIT") {
        s = 0x40210044u | (noHScroll ? 0u : 0x100080u);
    } else if (family == "MULTILINEEDIT") {
        s = 0x40210040u | (noHScroll ? 0u : 0x100080u);
    } else if (family == "SINGLELINEEDIT") {
        s = c->valType == 'N' ? 0x40010082u : 0x40010080u;
    }
    grid::EditorRequest r;
    r.parent = view() ? view()->viewport() : nullptr;
    // A plain single-line edit is the program's edit base, or the date entry.
    r.className = editClass == "SINGLELINEEDIT" ? (c->valType == 'D' ? "_SLEDATEENTRY" : "_SINGLELINEEDIT") : editClass;
    r.valType = c->valType;
    // A style from the caller replaces the default completely; the two are not combined.
    r.style = style.value_or(s);
    r.extra = extra;
    r.owner = owner_;
    auto e = grid::make_editor(r);
    if (!e) return nullptr;
    e->style = r.style;
    // Finish: field description, check boxes as logical, text limit, picture, items.
    e->hyperLabel = c->caption;
    // A column bound to a server field uses the server's description; others describe themselves
    // with their own name, type, length and decimals.
    if (c->fieldPos > 0 && server_) e->fieldSpec = server_->FIELDINFO(c->fieldPos);
    else e->fieldSpec = {c->name, c->valType, c->len, c->dec};
    // A check box yields a logical value even over a numeric column, so the description has to say
    // so.
    if (family == "CHECKBOX" && e->fieldSpec.type != 'L') {
        e->fieldSpec.type = 'L';
        e->fieldSpec.len = 1;
    }
    if (e->has_text_limit()) {
        // A limit of 0 means none and is treated as the largest int; otherwise it would look
        // shorter than the column and edit_text_limit would leave it alone.
        const int current = e->text_limit() > 0 ? e->text_limit() : 0x7FFFFFFF;
        if (auto limit = gridrule::edit_text_limit(family, c->valType, c->len, current)) e->set_text_limit(*limit);
    }
    // A picture the editor already has is kept.
    if (e->picture().empty()) e->set_picture(gridrule::default_edit_picture(c->valType, c->len, c->dec));
    // The logical drop-down is tested first, so it takes the grid's logical items and not the
    // column's value list.
    if (editClass == "COMBOLOGIC") e->set_items(VIEWLOGICVALUES);
    else if (family == "COMBOBOX" && !c->valueList.empty()) e->set_items(c->valueList);
    if (e->accepts_font() && view()) e->widget()->setFont(view()->font());
    // The editor's ground is the system's window colour.
    if (e->accepts_background()) e->set_background(SYSTEMCOLOR(syscolor::WINDOW).qcolor());
    if (family == "CHECKBOX") {
        // The box is a square as high as the view's font, placed in the cell by alignment instead
        // of filling it.
        e->placing = grid::CellEditor::Placing::Square;
        e->squareSide = view() ? QFontMetrics(view()->font()).height() : 0;
        e->squareAlign = gridrule::check_box_alignment(c->alignment, COLUMNALIGNMENT(), c->valType);
    } else if (editClass == "COMBOLOGIC" || family == "COMBOBOX") {
        e->placing = grid::CellEditor::Placing::OverLines;
    }
    // Gives hosted controls their way back to the grid, through which a drop-down edit closes or
    // cancels the cell edit or moves to the next cell.
    if (auto* hosted = dynamic_cast<gridedit::ControlCellEditor*>(e.get())) hosted->set_host(this);
    return e;
}

bool _BBROWSER::EDITEVENTHANDLER(QKeyEvent* event) {
    if (LINPROCESS) return false;  // a key while the grid is busy is dropped
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter of the main keys and of the keypad both count, but not with Ctrl or Shift held.
    // EDITOR() may be null when no cell is being edited.
    if (enter && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) && EDITOR())
        EDITOR()->PROSESENTER();
    return true;
}

// The owner window is asked first if it has the hooks. An explicit false stops the notification;
// no answer or true lets the base class go on.
bool _BBROWSER::NOTIFY(int code, const std::string& description) {
    if (auto* hooks = dynamic_cast<GridOwnerHooks*>(owner_)) {
        const std::optional<bool> r = hooks->NOTIFYBBROWSER(id_, code, description);
        if (r && !*r) return false;
    }
    return BBROWSER::NOTIFY(code, description);
}

void _BBROWSER::FOCUSCHANGE(bool gotFocus) {
    // Cleared on gaining and on losing the focus, so that LMOUSEDOWN does not stay true when the
    // button's release goes to another window.
    if (auto* v = static_cast<grid::View*>(view())) v->mouseDown = false;
    BBROWSER::FOCUSCHANGE(gotFocus);
}

// A window that has a method of this name takes over the move; otherwise the grid's own virtual
// method runs.
void _BBROWSER::GONEXTCELLMESSAGE() {
    if (owner_ && owner_->HASMETHOD("BROWSERGONEXTCELL")) owner_->SEND("BROWSERGONEXTCELL");
    else BROWSERGONEXTCELL();
}

void _BBROWSER::REDRAWCURRENT() {
    // update() only schedules the repaint of the whole viewport; the painting follows in the event
    // loop.
    if (QTableView* v = view()) v->viewport()->update();
}

// The cell moves first, even if the server then refuses the new record. Without a server the
// result is false.
bool _BBROWSER::APPEND() {
    SKIPTOCELL(Cell::First);
    return server_ && server_->APPEND();
}
