/*
 * Carries out the list-view work shared by the window bases: sorting on a header click, routing
 * menu commands, and refreshing or filling rows. The window's context list name is passed in by
 * reference; a right click sets it, and a selection command replaces it with the name of the list
 * owning the menu before any handler runs. Rows are not built here: the update and the full walk
 * both call the window's getdata, with a null row meaning that one is to be added. Since such
 * callbacks can destroy widgets, QPointer guards are held across several of the calls.
 */
#include "gui/window/lvservices.h"

#include <QPointer>
#include <QWidget>

#include "db/access/workareas.h"
#include "gui/window/helpmenu.h"
#include "gui/window/recordrows.h"
#include "platform/gui/controls.h"
#include "platform/gui/menu.h"
#include "platform/gui/waitpointer.h"
#include "platform/gui/window.h"
#include "platform/runtime/text_case.h"

namespace {

// The record walk's host for a window base.
class BaseRowsHost : public RECORDROWSHOST {
public:
    // Unset functions have defaults: without ended the walk is not ended early, without goOn it
    // continues, and without getdata no row is built.
    BaseRowsHost(const std::function<bool()>& ended, const std::function<bool()>& goOn, const LvGetData& getdata)
        : ended_(ended), go_on_(goOn), getdata_(getdata) {}
    bool rows_ended() const override { return ended_ && ended_(); }
    bool rows_continue() const override { return !go_on_ || go_on_(); }
    void rows_getdata(const std::string& alias) override {
        if (getdata_) getdata_(nullptr, alias, Value());
    }

private:
    // References, not copies: the functions given to the constructor must outlive this host.
    const std::function<bool()>& ended_;
    const std::function<bool()>& go_on_;
    const LvGetData& getdata_;
};

// The row whose record-number column holds the record, 0 when none.
int lvbase_row_of_record(const LISTVIEW& lv, uint32_t recno) {
    // Record number 0 counts as no record, so a row holding 0 is not matched. The scan then runs
    // from the top, and the first of several equal numbers wins.
    if (lv.GETCOLUMNID("RECNO") <= 0 || recno == 0) return 0;
    for (int r = 1; r <= lv.ITEMCOUNT(); ++r) {
        std::optional<LISTVIEWITEM> it = lv.GETITEMATTRIBUTES(r);
        if (!it) continue;
        const Value v = it->GETVALUE("RECNO");
        if (v.is_number() && static_cast<uint32_t>(v.number()) == recno) return r;
    }
    return 0;
}

}  // namespace

void lvbase_column_click(WINDOW& window, const ControlEvent& event) {
    (void)window;
    // A cast across to the sorting interface: a control that does not implement it gives null and
    // the click has no effect.
    auto* sortable = dynamic_cast<LVBASESORT*>(event.control);
    WaitPointer busy;
    if (sortable && !event.column.empty()) sortable->SORTING(event.column);
}

void lvbase_mouse_down(std::string& symContextListView, const ControlEvent& event) {
    auto* lv = dynamic_cast<LISTVIEW*>(event.control);
    if (lv && lv->CONTEXTMENU()) symContextListView = lv->NAMESYM();
}

bool lvbase_menu_command(WINDOW& window, std::string& symContextListView, const ControlEvent& event,
                         bool dialogBase) {
    const int id = static_cast<int>(event.menu_id);
    if (id == lvbaseid::ADD_SELECTION || id == lvbaseid::REMOVE_SELECTION) {
        // The list whose own menu carried the command, not the last one right-clicked.
        if (auto* lv = dynamic_cast<LISTVIEW*>(event.menu_owner)) symContextListView = lv->NAMESYM();
        const bool add = id == lvbaseid::ADD_SELECTION;
        const char* names[2] = {add ? "BUTTONTAMBAHPILIHAN" : "BUTTONHAPUSPILIHAN",
                                add ? "BTNTAMBAHPILIHAN" : "BTNHAPUSPILIHAN"};
        QPointer<QWidget> alive = window.qwidget();
        bool ran = false;
        for (const char* name : names) {
            if (!window.HASMETHOD(name)) continue;
            if (ran && !alive) break;
            window.SEND(name);
            ran = true;
        }
        // On a dialog with neither named method, both names go to BUTTONSCLICK. The first call may
        // close the dialog, hence the test before each one.
        if (!ran && dialogBase) {
            for (const char* name : names) {
                if (!alive) break;
                window.BUTTONSCLICK(name, symContextListView);
            }
        }
        // The command counts as routed even when no handler was found.
        return true;
    }
    if (id == lvbaseid::CHECK_ALL || id == lvbaseid::UNCHECK_ALL) {
        // A list view that does not carry them out itself: every row checked or
        // unchecked through its attributes. (A grid checks its own rows.)
        auto* lv = dynamic_cast<LISTVIEW*>(event.menu_owner);
        // Answering false leaves the command unrouted, so a list that checks its own rows does not
        // get the work done twice.
        if (!lv || lv->carries_out_check_items()) return false;
        QPointer<QWidget> alive = lv->qwidget();
        // State image 2 is the checked box and 1 the unchecked one.
        const int state = id == lvbaseid::CHECK_ALL ? 2 : 1;
        for (int r = 1; alive && r <= lv->ITEMCOUNT(); ++r) {
            std::optional<LISTVIEWITEM> row = lv->GETITEMATTRIBUTES(r);
            if (!row) continue;
            row->STATEIMAGEINDEX = state;
            lv->SETITEMATTRIBUTES(*row);
        }
        return true;
    }
    // True is answered for the whole range, even where BUTTONHELPCALL does nothing because the
    // tutorial's file is not present.
    if (id >= lvbaseid::HELP_FIRST && id <= lvbaseid::HELP_LAST) {
        BUTTONHELPCALL(window, id);
        return true;
    }
    return false;
}

void lvbase_update(LISTVIEW* listView, const std::string& alias, bool append, const LISTVIEWITEM* row,
                   const Value& extra, const LvGetData& getdata) {
    if (!listView || !getdata) return;
    QPointer<QWidget> alive = listView->qwidget();
    if (append) {
        getdata(nullptr, alias, extra);
        if (alive) listView->ENSUREVISIBLE(listView->ITEMCOUNT());
        return;
    }
    std::optional<LISTVIEWITEM> found;
    if (row) {
        // A copy, so setting the focus below does not alter the caller's row.
        found = *row;
    } else if (listView->GETCOLUMNID("RECNO") > 0) {
        // With a record-number column the selection is not consulted: if record 12 stands in row
        // 3, row 3 is refreshed, and if no row holds it, a row is added.
        WorkArea* a = WorkAreas::global().find(rt::upper(alias));
        const int r = a ? lvbase_row_of_record(*listView, a->recno()) : 0;
        if (r > 0) found = listView->GETITEMATTRIBUTES(r);
    } else {
        found = listView->GETSELECTEDITEM();
    }
    if (found && found->ITEMINDEX > 0) {
        found->FOCUSED = true;
        // Taken before getdata, which receives a pointer to the row and could change its index.
        const int index = found->ITEMINDEX;
        getdata(&*found, alias, Value());
        if (alive) listView->ENSUREVISIBLE(index);
    } else {
        getdata(nullptr, alias, Value());
        if (alive) listView->ENSUREVISIBLE(listView->ITEMCOUNT());
    }
}

uint64_t lvbase_show_all(WINDOW& window, const std::function<bool()>& ended, const std::function<bool()>& goOn,
                         const LvGetData& getdata, const std::string& alias, const std::string& order,
                         FIXEDTEXT* caption, PROGRESSBAR* bar, const std::optional<DBVALUE>& key) {
    // The host borrows this call's arguments and lives on the stack, so it can serve only while
    // the walk runs.
    BaseRowsHost host(ended, goOn, getdata);
    return LVSHOWALLDATA_WALK(window, host, alias, order, caption, bar, key);
}
