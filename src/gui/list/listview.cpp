/*
 * Runs the program's list view over the base LISTVIEW: it builds columns, keeps rows, and sorts,
 * moves and searches them. Row data lives in store_, and the widget is told of changes through
 * insert_row, row_changed and rows_reset. When the owner window is an LVOWNER it hears of inserts,
 * updates, deletions and check changes; its code may alter the list meanwhile, so several methods
 * test the rows or the hooks again after a call. For a layout the user can set,
 * SETABLECOLUMN(true) comes first, then the column definitions, then LVSETABLECOLUMNSHOW, which
 * creates the columns.
 */
#include "gui/list/listview.h"

#include <cstdio>

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QPointer>
#include <QTreeView>

#include "gui/window/progress.h"
#include "gui/window/window_ext.h"
#include "gui/button/menus.h"
#include "platform/gui/menu.h"
#include "platform/gui/treeview.h"
#include "platform/tables/workarea.h"
#include "util/callstack.h"
#include "util/globals.h"
#include "util/iconlist.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/system.h"
#include "platform/gui/waitpointer.h"

namespace {
// Win32 style bits. type_check compares no types on a list that has either of them.
constexpr uint32_t LVS_NOCOLUMNHEADER = 0x4000;
constexpr uint32_t LVS_NOSORTHEADER = 0x8000;

std::string en_id(const char* english, const char* indonesian) {
    // Language 2 gives the English text; any other number gives the Indonesian one.
    return LANGUAGEGET() == 2 ? english : indonesian;
}
}  // namespace

char lv_type_letter(const Value& v) {
    switch (v.type()) {
    case Value::Type::Text: return 'C';
    case Value::Type::Number: return 'N';
    case Value::Type::Date: return 'D';
    case Value::Type::Logical: return 'L';
    case Value::Type::Array: return 'A';
    case Value::Type::Object: return 'O';
    default: return 'U';
    }
}

_LISTVIEW::_LISTVIEW(WINDOW* owner, int id, const QRect& geometry, uint32_t style) : LISTVIEW(owner, id, geometry) {
    if (style) SETSTYLE(style, true);
    CONTEXTMENU(std::make_unique<LVMENUEMPTY>());
    watch_widget();
    if (QTreeView* t = view()) t->header()->setSectionsMovable(true);
    // The image list is a function, so LVHEADERIMAGELIST is looked up for each icon when needed.
    // insert_column hands it to the header as columns arrive.
    header_list_ = [](int n) { return LVHEADERIMAGELIST()->icon(n); };
}

// DELETEALL holds its own share of this flag, so its loop can still read it after the list is
// gone.
_LISTVIEW::~_LISTVIEW() { *alive_ = false; }

// Null when the owner is no LVOWNER, so each caller tests the result. It is looked up on each call
// and never kept.
LVOWNER* _LISTVIEW::hooks() const { return dynamic_cast<LVOWNER*>(OWNER()); }

// ---------------------------------------------------------------- columns

ArrayRef _LISTVIEW::NEWLVCOLUMN(const std::string& name, const std::string& caption, int width, int alignment,
                                long long textColor, long long bkColor, std::shared_ptr<const QFont> font) {
    return NEWLVCOLUMNEX(name, caption, width, alignment, std::nullopt, textColor, bkColor, std::move(font));
}

ArrayRef _LISTVIEW::NEWLVCOLUMNEX(const std::string& name, const std::string& caption, int width, int alignment,
                                  std::optional<int> position, long long textColor, long long bkColor,
                                  std::shared_ptr<const QFont> font) {
    // While columns are settable the definition is only held back and the answer is null instead
    // of the column array. The position counts from 0 among the held-back columns, and one out of
    // range appends.
    if (setable_) {
        LvColumnDef d{name, caption, width, alignment, textColor, bkColor, std::move(font)};
        if (position && *position >= 0 && *position <= static_cast<int>(held_back_.size()))
            held_back_.insert(held_back_.begin() + *position, std::move(d));
        else
            held_back_.push_back(std::move(d));
        return nullptr;
    }
    return NEWLVCOLUMNEX2(name, caption, width, alignment, position, textColor, bkColor, std::move(font));
}

ArrayRef _LISTVIEW::NEWLVCOLUMNEX2(const std::string& name, const std::string& caption, int width, int alignment,
                                   std::optional<int> position, long long textColor, long long bkColor,
                                   std::shared_ptr<const QFont> font) {
    // This goes past the holding back, so the column is created at once even while SETABLECOLUMN
    // is on.
    LISTVIEWCOLUMN c(name, caption, width, alignment);
    INSERTCOLUMN(c, position, {}, {}, textColor, bkColor, std::move(font));
    return make_array({Value(name), Value(caption), Value(width), Value(alignment)});
}

void _LISTVIEW::ADDCOLUMN(LISTVIEWCOLUMN column, LvRowCompare ascending, LvRowCompare descending,
                          long long textColor, long long bkColor, std::shared_ptr<const QFont> font) {
    INSERTCOLUMN(std::move(column), std::nullopt, std::move(ascending), std::move(descending), textColor, bkColor,
                 std::move(font));
}

void _LISTVIEW::INSERTCOLUMN(LISTVIEWCOLUMN column, std::optional<int> position, LvRowCompare ascending,
                             LvRowCompare descending, long long textColor, long long bkColor,
                             std::shared_ptr<const QFont> font) {
    column.ascending = std::move(ascending);
    column.descending = std::move(descending);
    column.textColor = textColor;
    column.bkColor = bkColor;
    column.font = std::move(font);
    // A missing position travels on as -1.
    insert_column(column, position ? *position : -1);
}

bool _LISTVIEW::insert_column(const LISTVIEWCOLUMN& column, int index) {
    // The letters are kept by column position, so a new column would shift them against the
    // columns.
    ACOLUMNTYPE.clear();  // the types are taken again from the next row
    const bool ok = LISTVIEW::insert_column(column, index);
    // The images are handed over again after each insertion, which also covers a list set by
    // HEADERIMAGELIST before there was a column.
    HEADER_SETIMAGELIST(*this, header_list_);
    return ok;
}

bool _LISTVIEW::DELETECOLUMN(const std::string& name) {
    bool any = false;
    // The search is repeated until the name is gone, so columns sharing a name all go. The type
    // letter at the same index goes too, which keeps the remaining letters in line with their
    // columns.
    for (int i = column_index(name); i >= 0; i = column_index(name)) {
        if (static_cast<size_t>(i) < ACOLUMNTYPE.size()) ACOLUMNTYPE.erase(ACOLUMNTYPE.begin() + i);
        delete_column(name);
        any = true;
    }
    return any;
}

void _LISTVIEW::DELETELVEDITCOLUMN() {
    for (const char* n : {"UBAH_OLEH", "TGL_UBAH", "JAM_UBAH"}) DELETECOLUMN(n);
}

void _LISTVIEW::DELETELVENTRYCOLUMN() {
    for (const char* n : {"INPUT_OLEH", "TGL_INPUT", "JAM_INPUT"}) DELETECOLUMN(n);
}

void _LISTVIEW::SETABLECOLUMN(bool on) {
    // Both switching on and switching off drop the held-back definitions, so this has to come
    // before the columns are defined and not between them and LVSETABLECOLUMNSHOW.
    held_back_.clear();
    setable_ = on;
}

void _LISTVIEW::LVSETABLECOLUMNSHOW() {
    const std::string key = REGISTRYKEY(*this);
    // Builds a lookup for one registry subkey. KVREGSUCCESS has to be asked right after the read,
    // and it is what tells a stored 0 from no entry at all.
    auto stored = [](const std::string& subKey) {
        return [subKey](const std::string& name) -> std::optional<int> {
            const int32_t v = KVREGGETINT(subKey, name);
            if (!KVREGSUCCESS()) return std::nullopt;
            return v;
        };
    };
    // Stored widths and positions and the hidden columns are merged with the held-back definitions
    // here; the result is the final order of creation.
    const auto layout = lv_column_layout(held_back_, stored(key + "\\LVColumn"), stored(key + "\\LVColumnPosition"),
                                         ACOLUMNHIDE);
    for (const LvLayoutColumn& c : layout) {
        // NEWLVCOLUMN would only hold the column back again, because setable_ is still on;
        // ADDCOLUMN creates it.
        ADDCOLUMN(LISTVIEWCOLUMN(c.def.name, c.def.caption, c.def.width, c.def.alignment), {}, {}, c.def.textColor,
                  c.def.bkColor, c.def.font);
        // The stored pixel width is applied by name, so the column has to exist first.
        if (c.pixelWidth) WIDTHPIXEL(c.def.name, *c.pixelWidth);
    }
}

int _LISTVIEW::LVSETABLECOLUMNWIDTH(const std::string& name, std::optional<int> defaultWidth) const {
    for (const auto& d : held_back_)
        if (d.name == name) return d.width == 0 && defaultWidth ? *defaultWidth : d.width;
    return 0;
}

void _LISTVIEW::DISABLECOLUMNCONFIG(bool on) {
    disable_column_config_ = on;
    if (on) MENUCONTEXTDISABLE(8003);
    else MENUCONTEXTENABLE(8003);
}

void _LISTVIEW::AUTOSIZE() {
    // The loop runs over a copy, so work on the widths cannot disturb the iteration. RECNO and the
    // hidden columns are passed over, since sizing them to their content would bring them into
    // view.
    for (const auto& c : std::vector<LISTVIEWCOLUMN>(columns())) {
        if (c.name == "RECNO") continue;
        if (std::find(ACOLUMNHIDE.begin(), ACOLUMNHIDE.end(), c.name) != ACOLUMNHIDE.end()) continue;
        autosize_column(c.name);
    }
}

void _LISTVIEW::SETCOLUMNWIDTH(const std::string& name, int pixels) {
    if (column_index(name) >= 0) WIDTHPIXEL(name, pixels);
}

void _LISTVIEW::SETCOLUMNWIDTHBYREGISTRY(const std::string& name, int defaultPixels) {
    if (column_index(name) < 0) return;
    const int32_t v = KVREGGETINT(REGISTRYKEY(*this) + "\\LVColumn", name);
    // This reads the same subkey as LVSETABLECOLUMNSHOW. A stored width of 0 is a valid entry and
    // is applied; the default serves only when the read fails.
    WIDTHPIXEL(name, KVREGSUCCESS() ? v : defaultPixels);
}

void _LISTVIEW::HEADERIMAGELIST(LvImageList images) {
    // Without columns the list is just remembered, and insert_column gives it to the header later.
    if (COLUMNCOUNT() > 0) HEADER_SETIMAGELIST(*this, images);
    header_list_ = std::move(images);
}

void _LISTVIEW::SETHEADERIMAGE(int column, int image, bool imageLeft) { set_header_image(column, image, imageLeft); }

void _LISTVIEW::ADDLVENTRYCOLUMN() {
    // DELETELVENTRYCOLUMN finds these columns by name, so the names must stay the same in both
    // places. The same holds for ADDLVEDITCOLUMN and DELETELVEDITCOLUMN.
    NEWLVCOLUMN("INPUT_OLEH", en_id("Entry By", "Input"), 10, 1);
    NEWLVCOLUMN("TGL_INPUT", en_id("Entry Date", "Tgl Input"), 8, 1);
    NEWLVCOLUMN("JAM_INPUT", en_id("Entry Time", "Jam Input"), 7, 1);
}

void _LISTVIEW::ADDLVEDITCOLUMN() {
    NEWLVCOLUMN("UBAH_OLEH", en_id("LastEdit By", "Terakhir Edit"), 10, 1);
    NEWLVCOLUMN("TGL_UBAH", en_id("Edit Date", "Tgl Edit"), 8, 1);
    NEWLVCOLUMN("JAM_UBAH", en_id("Edit Time", "Jam Edit"), 7, 1);
}

void _LISTVIEW::ADDLVDELETECOLUMN() {
    NEWLVCOLUMN("HAPUS_OLEH", "Delete By", 10, 1);
    NEWLVCOLUMN("TGL_HAPUS", "Delete Date", 8, 1);
    NEWLVCOLUMN("JAM_HAPUS", "Delete Time", 7, 1);
}

void _LISTVIEW::ADDLVKONFIRMASICOLUMN() {
    NEWLVCOLUMN("KONF_OLEH", "Confirm By", 10, 1);
    NEWLVCOLUMN("TGL_KONF", "Confirm Date", 8, 1);
    NEWLVCOLUMN("JAM_KONF", "Confirm Time", 7, 1);
}

void _LISTVIEW::ADDLVPRINTCOLUMN() {
    NEWLVCOLUMN("CETAK_OLEH", "Print By", 10, 1);
    NEWLVCOLUMN("TGL_CETAK", "Print Date", 8, 1);
    NEWLVCOLUMN("JAM_CETAK", "Print Time", 7, 1);
}

// The width of 0 keeps the record number out of sight while the rows still carry it as a value.
void _LISTVIEW::ADDLVRECNOCOLUMN() { NEWLVCOLUMN("RECNO", "", 0, 3); }

void _LISTVIEW::ADDLVCOLORCOLUMN() {
    NEWLVCOLUMN("LVITEMTEXTCOLOR", "", 0, 3);
    NEWLVCOLUMN("LVITEMBKCOLOR", "", 0, 3);
    // From now on INSERTITEM fills missing colour values with -1, and SETITEMATTRIBUTES no longer
    // writes row colours from its parameters.
    LCOLORCOLUMN = true;
}

// INSERTITEM supplies the value of this column.
void _LISTVIEW::ADDLVNOCOUNTERCOLUMN(std::optional<int> width) { NEWLVCOLUMN("NOCOUNTER", "No", width.value_or(5), 3); }

void _LISTVIEW::ADDLVNOTALLOWDELETECOLUMN() { NEWLVCOLUMN("LVNOTALLOWDELETE", "Not Allowed to be deleted", 0, 1); }

void _LISTVIEW::ADD3DEFAULTCOLUMN() {
    ADDLVENTRYCOLUMN();
    ADDLVEDITCOLUMN();
    // While deleted records are hidden no row could show who deleted it, so those columns are left
    // out.
    if (!WorkAreas::global().deletedHidden()) ADDLVDELETECOLUMN();
    ADDLVRECNOCOLUMN();
}

void _LISTVIEW::ADD3IMAGES() {
    SMALLIMAGELIST([](int n) { return GLOBALIMAGELIST()->icon(n); });
}

void ADD3IMAGES(TREEVIEW& tree) {
    tree.IMAGELIST([](int n) { return GLOBALIMAGELIST()->icon(n); });
}

// ---------------------------------------------------------------- rows

void _LISTVIEW::type_check(const LISTVIEWITEM& item, const char* where) {
    const int n = COLUMNCOUNT();
    // Fewer letters than columns means that the columns changed or no row has come yet. This row
    // then sets the missing letters and is not compared.
    const bool filling = static_cast<int>(ACOLUMNTYPE.size()) < n;
    // An empty list is not compared either, so the first row after a DELETEALL passes whatever its
    // types are.
    const bool checks = !filling && ITEMCOUNT() > 0 && !HASSTYLE(LVS_NOCOLUMNHEADER) && !HASSTYLE(LVS_NOSORTHEADER);
    for (int i = 0; i < n; ++i) {
        const LISTVIEWCOLUMN& c = columns()[static_cast<size_t>(i)];
        // The row-number column is no value of the item, so it counts as text.
        const char letter = c.name == store_.row_number_name() ? 'C' : lv_type_letter(item.GETVALUE(c.name));
        if (filling) {
            if (static_cast<int>(ACOLUMNTYPE.size()) <= i) ACOLUMNTYPE.push_back(letter);
            continue;
        }
        // A column that began with numbers has 'N'; a later row with text there gives 'C' and
        // raises the message. The row is still stored, since the check only reports.
        if (checks && ACOLUMNTYPE[static_cast<size_t>(i)] != letter)
            BOXERROR(OWNER(), std::string("[_ListView:") + where + "()] Tipe Data beda pada ListView, column " +
                                  std::to_string(i + 1) + ", " + (c.caption.empty() ? c.name : c.caption) +
                                  " [lapor] !" + CALLSTACK(1));
    }
}

void _LISTVIEW::INSERTITEM(LISTVIEWITEM item, std::optional<int> position, double id, std::optional<long long> order,
                           long long textColor, long long bkColor, std::shared_ptr<const QFont> font,
                           std::vector<LvStoredRow>* rowsCopy, bool insertItem) {
    // This is the row count plus one and not the place: a third row inserted at the top still gets
    // 3.
    item.SETVALUE("NOCOUNTER", ITEMCOUNT() + 1);
    if (LCOLORCOLUMN) {
        // The defaults are set before type_check, so a row without colours has the number type
        // like the rows that carry them.
        if (item.GETVALUE("LVITEMTEXTCOLOR").is_nil()) item.SETVALUE("LVITEMTEXTCOLOR", -1);
        if (item.GETVALUE("LVITEMBKCOLOR").is_nil()) item.SETVALUE("LVITEMBKCOLOR", -1);
    }
    // State 1 is an unchecked box and 2 a checked one; 0 would mean a row without a box.
    if (CHECKBOXES() && item.STATEIMAGEINDEX == 0) item.STATEIMAGEINDEX = 1;
    type_check(item, "InsertItem");
    LvRowFields fields;
    fields.id = id;
    // The order number is what SORTING returns to for the original sequence; without one the row
    // counts as the last.
    fields.order = order ? *order : ITEMCOUNT() + 1;
    fields.textColor = textColor;
    fields.bkColor = bkColor;
    fields.font = font;
    // The caller may collect rows in a vector of its own. With insertItem false the method ends
    // there: the list stays as it is and the owner hears nothing.
    if (rowsCopy) {
        LvStoredRow r = store_.make_row(item);
        r.id = id;
        r.order = *fields.order;
        r.textColor = LCOLORCOLUMN ? item.number("LVITEMTEXTCOLOR", -1) : textColor;
        r.bkColor = LCOLORCOLUMN ? item.number("LVITEMBKCOLOR", -1) : bkColor;
        r.font = font;
        const int at = position && *position >= 0 && *position <= static_cast<int>(rowsCopy->size())
                           ? *position : static_cast<int>(rowsCopy->size());
        rowsCopy->insert(rowsCopy->begin() + at, std::move(r));
        if (!insertItem) return;
    }
    // Positions count from 0 while ITEMINDEX counts from 1. A position outside 0 to ITEMCOUNT()
    // appends.
    const int index = position && *position >= 0 && *position <= ITEMCOUNT() ? *position : ITEMCOUNT();
    item.ITEMINDEX = index + 1;
    // The owner hears of the row before it is stored, so ITEMCOUNT() does not yet include it.
    if (LVOWNER* h = hooks()) h->LVEVENT(CONTROLID(), "LVINSERT", &item, nullptr);
    insert_row(index, item, fields);
    DATACHANGED = true;
    // Here the call only brings the enabled state in line with the new row count.
    if (LDISABLEIFNOLVI) DISABLEIFNOLVI(true);
    post(CHECK_EMPTY);
}

void _LISTVIEW::ADDITEM(const LISTVIEWITEM& item, double id, long long textColor, long long bkColor,
                        std::shared_ptr<const QFont> font) {
    INSERTITEM(item, std::nullopt, id, std::nullopt, textColor, bkColor, std::move(font));
}

int _LISTVIEW::ADDITEM(const LISTVIEWITEM& item) {
    INSERTITEM(item);
    // The row was appended, so the new count is also its number.
    return ITEMCOUNT();
}

void _LISTVIEW::DELETEITEM(int k) {
    if (k < 1 || k > ITEMCOUNT()) return;
    if (auto item = GETITEMATTRIBUTES(k)) {
        LVOWNER* h = hooks();
        // A checked row is first reported as unchecked, so an owner that keeps a tally of checked
        // rows stays right. Both calls come while the row still exists.
        if (item->STATEIMAGEINDEX == 2 && h) h->LVITEMSTATECHECK(CONTROLID(), k, 1, "");
        // The first call ran owner code, so the hooks are fetched again.
        if ((h = hooks())) h->LVEVENT(CONTROLID(), "LVDELETE", &*item, nullptr);
    }
    LISTVIEW::DELETEITEM(k);
    DATACHANGED = true;
    if (LDISABLEIFNOLVI) DISABLEIFNOLVI(true);
    post(CHECK_SELECTION);
    post(CHECK_EMPTY);
    post(ROWS_DELETED);
}

void _LISTVIEW::DELETEALL(bool clearSortImage) {
    if (clearSortImage && NSORTIMAGECOLUMN != 0) SETHEADERIMAGE(NSORTIMAGECOLUMN, 0);
    const int count = ITEMCOUNT();
    // With SHOWBOXDELETE on, 51 rows or more go one at a time and the owner gets LVDELETE for
    // each. Otherwise, 50 included, it gets a single LVDELETEALL.
    if (SHOWBOXDELETE && count > 50) {
        // Pending events run between the deletions: the list or its window may go
        // meanwhile, and then the loop stops without touching either again.
        std::shared_ptr<bool> alive = alive_;
        QPointer<QWidget> widget = qwidget();
        auto progress = PROGRESSWINDOW(OWNER());
        progress->SHOW();
        // Going from the end keeps the numbers of the rows still to be deleted unchanged.
        for (int i = count; i >= 1; --i) {
            QApplication::processEvents();
            if (!*alive || !widget) return;
            // Events may have removed rows, so the number is brought back into range; an empty
            // list ends the loop.
            if (i > ITEMCOUNT()) i = ITEMCOUNT();
            if (i < 1) break;
            char pct[32];
            // With 200 rows at the start, row 150 shows (200 - 150) * 100 / 200 = 25.00%.
            std::snprintf(pct, sizeof pct, "%.2f", (count - i) * 100.0 / count);
            progress->INFO2("Deleting LVItem No : " + std::to_string(i) + " (" + pct + "%)");
            progress->POSITION(static_cast<int>((count - i) * 100 / count));
            DELETEITEM(i);
            // DELETEITEM calls the owner, which may close the window, so the test is needed again
            // before the next round.
            if (!*alive || !widget) return;
        }
        progress->CLOSE();
        // DELETEITEM has already marked the change and posted the checks for each row, so the
        // steps below are not repeated.
        return;
    }
    if (LVOWNER* h = hooks()) h->LVEVENT(CONTROLID(), "LVDELETEALL", nullptr, nullptr);
    LISTVIEW::DELETEALL();
    DATACHANGED = true;
    if (LDISABLEIFNOLVI) DISABLEIFNOLVI(true);
    post(CHECK_SELECTION);
    post(CHECK_EMPTY);
    post(ROWS_DELETED);
}

void _LISTVIEW::REFRESH() {
    WaitPointer wait;
    NLASTSELECTED = -2;
    // The rows stay in the store in their order; the view reads them again, and the
    // owner hears of the rebuild as a deletion of all rows and an insert of each.
    if (LVOWNER* h = hooks()) {
        h->LVEVENT(CONTROLID(), "LVDELETEALL", nullptr, nullptr);
        // The owner's code runs in every round, so both the row count and the hooks are tested
        // afresh each time.
        for (int r = 1; r <= ITEMCOUNT() && hooks(); ++r) {
            LISTVIEWITEM item = store_.item(r - 1);
            hooks()->LVEVENT(CONTROLID(), "LVINSERT", &item, nullptr);
        }
    }
    rows_reset();
    if (ITEMCOUNT() > 0) {
        auto first = GETITEMATTRIBUTES(1);
        first->SELECTED = true;
        first->FOCUSED = true;
        // The base method is called on purpose: this class's own would report an LVUPDATE and set
        // DATACHANGED for a mere selection.
        LISTVIEW::SETITEMATTRIBUTES(*first);
    }
}

void _LISTVIEW::ENABLENUMBERING(bool on) {
    // A repeated switch must stop here, or a second LVROWNO column would be added.
    if (on == numbering_) return;
    numbering_ = on;
    if (on) {
        // The store has to know the name before the column exists, and on the way back the column
        // goes before the name does. So there is no moment when the column is treated as ordinary
        // data.
        store_.row_number_name("LVROWNO");
        NEWLVCOLUMNEX("LVROWNO", "", CHECKBOXES() ? 8 : 5, 1, 0);
    } else {
        DELETECOLUMN("LVROWNO");
        store_.row_number_name("");
    }
}

void _LISTVIEW::CHECKBOXES(bool on) {
    if (on) {
        const uint16_t lang = LANGUAGEGET();
        // Other languages get the check boxes without the two menu entries.
        if (lang == 1 || lang == 2) {
            MENUCONTEXTADD(true, 15152, lang == 2 ? "Select &All" : "&Pilih Semua");
            MENUCONTEXTADD(false, 15153, lang == 2 ? "&Unselect All" : "&Tidak Pilih Semua");
        }
    } else {
        MENUCONTEXTDELETE(15152);
        MENUCONTEXTDELETE(15153);
    }
    if (numbering_) LISTVIEW::SETCOLUMNWIDTH("LVROWNO", 8);
    LISTVIEW::CHECKBOXES(on);
}

int _LISTVIEW::CHECKBOXSELECTED() const {
    if (!CHECKBOXES()) return 0;
    int n = 0;
    // State 2 is checked; the comparison adds 1 or 0.
    for (int r = 0; r < store_.row_count(); ++r) n += store_.row(r).state == 2;
    return n;
}

void _LISTVIEW::ITEMSTATECHANGED(int item, int state) {
    if (item < 1 || item > ITEMCOUNT()) return;
    // Stores the state, redraws the row and then reports it. check_state_changed does only the
    // reporting.
    store_.row_to_change(item - 1).state = state;
    row_changed(item);
    if (LVOWNER* h = hooks()) h->LVITEMSTATECHECK(CONTROLID(), item, state, "");
}

void _LISTVIEW::check_state_changed(int row, int state) {
    if (LVOWNER* h = hooks()) h->LVITEMSTATECHECK(CONTROLID(), row, state, "");
}

void _LISTVIEW::MOVINGITEMUP() {
    if (SELECTEDCOUNT() != 1) return;
    auto item = GETSELECTEDITEM();
    if (!item || item->ITEMINDEX <= 1) return;
    const int k = item->ITEMINDEX;
    // The id, colours and font are copied out before the insertion, because this reference points
    // into the store that INSERTITEM changes.
    const LvStoredRow& row = store_.row(k - 1);
    const double id = row.id;
    const long long tc = row.textColor, bc = row.bkColor;
    auto font = row.font;
    LONMOVINGITEM = true;
    item->SELECTED = true;
    item->FOCUSED = true;
    // The move is a copy inserted above and a deletion of the old row. For row 5 the copy goes to
    // position 3, which is row 4, and the old row slides to 6, which is k + 1. The owner hears an
    // insert and a delete; LONMOVINGITEM is true meanwhile.
    INSERTITEM(*item, k - 2, id, k - 1, tc, bc, font);
    ENSUREVISIBLE(k - 1, false);
    DELETEITEM(k + 1);
    LONMOVINGITEM = false;
}

void _LISTVIEW::MOVINGITEMDOWN() {
    if (SELECTEDCOUNT() != 1) return;
    auto item = GETSELECTEDITEM();
    if (!item || item->ITEMINDEX >= ITEMCOUNT()) return;
    const int k = item->ITEMINDEX;
    const LvStoredRow& row = store_.row(k - 1);
    const double id = row.id;
    const long long tc = row.textColor, bc = row.bkColor;
    auto font = row.font;
    LONMOVINGITEM = true;
    item->SELECTED = true;
    item->FOCUSED = true;
    // For row 2 the copy goes to position 3, which is row 4; deleting row 2 then lets it fall to
    // row 3. For the last row but one, k + 1 equals ITEMCOUNT() and the copy is appended.
    INSERTITEM(*item, k + 1, id, k + 1, tc, bc, font);
    ENSUREVISIBLE(k + 1, false);
    DELETEITEM(k);
    LONMOVINGITEM = false;
}

double _LISTVIEW::GETID(int item) const {
    // An invalid row answers 0, which cannot be told from a row whose id is 0.
    if (item < 1 || item > ITEMCOUNT()) return 0;
    return store_.row(item - 1).id;
}

bool _LISTVIEW::ISCLICKONITEM() const {
    QTreeView* t = view();
    if (!t) return false;
    // This uses the pointer's position at the moment of the call, turned into viewport
    // coordinates, and not that of an earlier click.
    return t->indexAt(t->viewport()->mapFromGlobal(QCursor::pos())).isValid();
}

void _LISTVIEW::DISABLEIFNOLVI(bool on) {
    LDISABLEIFNOLVI = on;
    // The enabled state is tested first, so ENABLE and DISABLE run only on a real change.
    if (ITEMCOUNT() > 0) {
        if (!ISENABLE()) ENABLE();
    } else if (ISENABLE()) {
        DISABLE();
    }
}

void _LISTVIEW::set_item_disabled(int item, bool disabled) {
    if (item < 1 || item > ITEMCOUNT()) return;
    store_.row_to_change(item - 1).disabled = disabled;
    // A disabled row loses its selection unless DISABLEITEMFOCUS is on.
    if (disabled && !DISABLEITEMFOCUS()) SELECTITEM(item, false);
    row_changed(item);
}

bool _LISTVIEW::SETITEMATTRIBUTES(const LISTVIEWITEM& item, std::optional<long long> textColor,
                                  std::optional<long long> bkColor, std::shared_ptr<const QFont> font) {
    DATACHANGED = true;
    const int k = item.ITEMINDEX;
    auto old = GETITEMATTRIBUTES(k);
    if (!old) return false;
    type_check(item, "SetItemAttributes");
    // This is a copy and not a reference, because the row is rewritten below and whatever the
    // caller did not pass is put back from here.
    const LvStoredRow before = store_.row(k - 1);
    if (LVOWNER* h = hooks()) h->LVEVENT(CONTROLID(), "LVUPDATE", &item, &*old);
    if (k > ITEMCOUNT()) return false;  // the owner took the row away meanwhile
    const bool ok = LISTVIEW::SETITEMATTRIBUTES(item);
    LvStoredRow& row = store_.row_to_change(k - 1);
    // With colour columns the colours belong to the item's own values, so the parameters are not
    // applied.
    if (!LCOLORCOLUMN) {
        row.textColor = textColor ? *textColor : before.textColor;
        row.bkColor = bkColor ? *bkColor : before.bkColor;
    }
    row.font = font ? font : before.font;
    row_changed(k);
    return ok;
}

COLOR _LISTVIEW::BACKGROUNDCOLOR_() const {
    if (auto rgb = BACKGROUNDCOLOR()) return COLOR::from_colorref(*rgb);
    // Without a background colour of its own the list uses the system's window colour.
    return COLOR::from_colorref(system_colorref(syscolor::WINDOW));
}

// ---------------------------------------------------------------- sorting and finding

void _LISTVIEW::SORTING(const std::string& column, std::optional<int> sortType) {
    if (column.empty()) return;
    int s = 0;
    int c = 0;
    if (column == GOINGTOORIGINAL_99999) {
        // The order numbers given at insertion restore the first sequence. s stays 0 on this path,
        // so no column keeps a sort image.
        lv_sort_by_order(store_);
        REFRESH();
    } else {
        c = GETCOLUMNID(column);
        if (c > 0) {
            // The direction depends on the column and type of the last sort. Both are written
            // back, even for a result of 0, so the next call on the same column can build on them.
            LvSortState state{SYMOLDSORTCOLUMN, WOLDSORTTYPE, WORDER};
            s = lv_sort_direction(state, column, sortType);
            SYMOLDSORTCOLUMN = state.oldColumn;
            WOLDSORTTYPE = state.oldType;
            if (s != 0) {
                // Direction 1 passes true to lv_sort_rows and any other nonzero one passes false.
                lv_sort_rows(store_, columns()[static_cast<size_t>(c - 1)], s == 1);
                REFRESH();
            }
        }
    }
    // The old image goes in every case, also when the column is unknown and nothing was sorted.
    // After a sort, s serves as the image number too.
    if (NSORTIMAGECOLUMN != 0) SETHEADERIMAGE(NSORTIMAGECOLUMN, 0);
    if (s != 0) {
        NSORTIMAGECOLUMN = c;
        SETHEADERIMAGE(c, s);
    } else {
        NSORTIMAGECOLUMN = 0;
    }
}

void _LISTVIEW::select_found(int row, bool deselect) {
    // Deselecting has to come first, or it would undo the selection made below.
    if (deselect) DESELECTALL();
    if (auto item = GETITEMATTRIBUTES(row)) {
        item->SELECTED = true;
        // This is the class's own method, so the owner gets an LVUPDATE for the found row.
        SETITEMATTRIBUTES(*item);
    }
    ENSUREVISIBLE(row, false);
}

int _LISTVIEW::FINDVALUEEX(const Value& value, const std::string& column, bool select,
                           std::optional<bool> deselect, bool partial, bool ignoreCase, int start, int match,
                           int position) {
    // An unknown column is a fault of the caller and ends the program with a message; a value that
    // is not found just answers 0.
    if (column_index(column) < 0) {
        BOXERROR(OWNER(), "[_ListView:FindValueEx] Parameter 'uColumn' = " + column + " invalid !" + CALLSTACK(1));
        VOQUIT();
        return 0;
    }
    LvFindRequest r;
    r.value = value;
    r.column = column;
    r.partial = partial;
    r.ignoreCase = ignoreCase;
    r.start = start;
    r.match = match;
    r.position = position;
    const int found = lv_find(store_, r);
    // Unless told otherwise, selecting the found row also clears the earlier selection.
    if (found && select) select_found(found, deselect.value_or(select));
    return found;
}

int _LISTVIEW::FINDVALUEEX(const Value& value, int column, bool select, std::optional<bool> deselect, bool partial,
                           bool ignoreCase, int start, int match, int position) {
    if (column < 1 || column > COLUMNCOUNT()) {
        BOXERROR(OWNER(), "[_ListView:FindValueEx] Parameter 'uColumn' = " + std::to_string(column) + " invalid !" +
                              CALLSTACK(1));
        VOQUIT();
        return 0;
    }
    // The number counts from 1 over the present columns and is turned into a name, so both forms
    // share one search.
    return FINDVALUEEX(value, columns()[static_cast<size_t>(column - 1)].name, select, deselect, partial,
                       ignoreCase, start, match, position);
}

int _LISTVIEW::FINDVALUEEX(const std::function<bool(const LvStore&, int row)>& test, bool select,
                           std::optional<bool> deselect, int start) {
    LvFindRequest r;
    // Here the caller's test decides on each row, so no column, value or match options are set.
    r.test = test;
    r.start = start;
    const int found = lv_find(store_, r);
    if (found && select) select_found(found, deselect.value_or(select));
    return found;
}
