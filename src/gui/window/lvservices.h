#pragma once

// What the dialog and data-window bases do for the list views placed on them: a
// header click sorts a program list view under the busy pointer; a right click names
// the list whose menu opens (SYMCONTEXTLISTVIEW); the selection commands 2369/2370 of
// a list's menu reach the window's add/remove handler once, for the list whose menu
// carried them; the help menu's commands reach BUTTONHELPCALL; LVUPDATE refreshes or
// appends one row, LVSHOWALLDATA fills a list from a table on a record walk of its own.
//
// The controls carry out their own menu items (the program list view's "Additional"
// items and Select All / Unselect All, the grid's Select All / Unselect All, the combo
// and check box defaults, the fixed text's and the rich edit's items) after the window
// heard the command, so the bases do not route those ids to them again; only a plain
// list view's Select All / Unselect All is the bases' work.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/value.h"
#include "db/access/dbvalue.h"

class WINDOW;
class LISTVIEW;
class LISTVIEWITEM;
class FIXEDTEXT;
class PROGRESSBAR;
struct ControlEvent;

// What the bases ask of the program's list view (it derives from this class).
class LVBASESORT {
public:
    virtual ~LVBASESORT() = default;
    // Sorts by the column; the same column again reverses the direction.
    virtual void SORTING(const std::string& column, std::optional<int> sortType = std::nullopt) = 0;
};

// Menu ids the bases route.
namespace lvbaseid {
constexpr int ADD_SELECTION = 2369;
constexpr int REMOVE_SELECTION = 2370;
constexpr int CHECK_ALL = 15152;
constexpr int UNCHECK_ALL = 15153;
constexpr int HELP_FIRST = 58001;
constexpr int HELP_LAST = 58021;
}  // namespace lvbaseid

// The header click: the busy pointer while a program list view sorts by the column;
// another list view is not sorted.
void lvbase_column_click(WINDOW& window, const ControlEvent& event);

// A right click on a list view that has a context menu: its name becomes the
// window's SYMCONTEXTLISTVIEW.
void lvbase_mouse_down(std::string& symContextListView, const ControlEvent& event);

// Routes a menu command of the window: 2369/2370 to the selection handlers (the named
// methods BUTTONTAMBAHPILIHAN and BTNTAMBAHPILIHAN, or BUTTONHAPUSPILIHAN and
// BTNHAPUSPILIHAN, each once; only when the window has neither, BUTTONSCLICK with
// those names on a dialog), 15152/15153 checking or unchecking every row of a plain
// list view whose menu carried them, 58001-58021 to BUTTONHELPCALL. A command from a list's
// own menu names that list in SYMCONTEXTLISTVIEW first. Answers whether it routed.
bool lvbase_menu_command(WINDOW& window, std::string& symContextListView, const ControlEvent& event,
                         bool dialogBase);

// The row builder LVUPDATE calls: row none adds the row of the alias's current
// record, a row rewrites that row; extra as LVUPDATE got it.
using LvGetData = std::function<void(LISTVIEWITEM* row, const std::string& alias, const Value& extra)>;

// LVUPDATE: append TRUE adds a row (GETDATA(none, alias, extra)) and shows the last
// row; otherwise the row to refresh is the given one, else the row whose record
// number column holds the alias's current record, else the selected row; a row found
// is focused, rewritten (GETDATA(row, alias)) and shown, none found adds a row and
// shows the last one. Nothing without a list view.
void lvbase_update(LISTVIEW* listView, const std::string& alias, bool append, const LISTVIEWITEM* row,
                   const Value& extra, const LvGetData& getdata);

// LVSHOWALLDATA of the bases: the record walk of recordrows.h with the window's end
// and cancel flags, GETDATA(none, alias) per record. Answers the rows handed out.
uint64_t lvbase_show_all(WINDOW& window, const std::function<bool()>& ended, const std::function<bool()>& goOn,
                         const LvGetData& getdata, const std::string& alias, const std::string& order,
                         FIXEDTEXT* caption, PROGRESSBAR* bar, const std::optional<DBVALUE>& key);
