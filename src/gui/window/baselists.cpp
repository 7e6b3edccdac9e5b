// The list-view, menu and help services of the dialog and data-window bases.

#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/lvservices.h"

// ---------------------------------------------------------------- dialog base

void _DIALOGWINDOW::LISTVIEWCOLUMNCLICK(ControlEvent& event) {
    DIALOGWINDOW::LISTVIEWCOLUMNCLICK(event);
    // The platform's handler has finished by now, so the shared service works on the list as that
    // handler left it.
    lvbase_column_click(*this, event);
}

void _DIALOGWINDOW::LISTVIEWMOUSEBUTTONDOWN(ControlEvent& event) {
    // Here the order is reversed: the service sees the press before the platform's handler does,
    // and it is given SYMCONTEXTLISTVIEW, which MENUCOMMAND hands on later.
    lvbase_mouse_down(SYMCONTEXTLISTVIEW, event);
    DIALOGWINDOW::LISTVIEWMOUSEBUTTONDOWN(event);
}

void _DIALOGWINDOW::MENUCOMMAND(ControlEvent& event) {
    DIALOGWINDOW::MENUCOMMAND(event);
    // The last argument is true for dialogs and false for data windows; otherwise both bases make
    // the same call.
    lvbase_menu_command(*this, SYMCONTEXTLISTVIEW, event, true);
}

void _DIALOGWINDOW::LVUPDATE(const std::string& alias, bool append, const LISTVIEWITEM* row, const Value& extra,
                             LISTVIEW* listView) {
    lvbase_update(listView, alias, append, row, extra,
                  [this](LISTVIEWITEM* r, const std::string& a, const Value& x) { GETDATA(r, a, x); });
}

uint64_t _DIALOGWINDOW::LVSHOWALLDATA(const std::string& alias, const std::string& order, FIXEDTEXT* caption,
                                      PROGRESSBAR* bar, const std::optional<DBVALUE>& key) {
    // These closures read the dialog's state anew on each call, so a dialog that ends, or an
    // LCONTINUEPROCESS that changes, during the fill is seen by the next test. For a child dialog
    // ENDDIALOG() also answers true once its owner has ended.
    const std::function<bool()> ended = [this] { return ENDDIALOG(); };
    const std::function<bool()> goOn = [this] { return LCONTINUEPROCESS; };
    const LvGetData getdata = [this](LISTVIEWITEM* r, const std::string& a, const Value& x) { GETDATA(r, a, x); };
    return lvbase_show_all(*this, ended, goOn, getdata, alias, order, caption, bar, key);
}

// ---------------------------------------------------------------- data-window base

void _DATAWINDOW::LISTVIEWCOLUMNCLICK(ControlEvent& event) {
    DATAWINDOW::LISTVIEWCOLUMNCLICK(event);
    lvbase_column_click(*this, event);
}

void _DATAWINDOW::LISTVIEWMOUSEBUTTONDOWN(ControlEvent& event) {
    lvbase_mouse_down(SYMCONTEXTLISTVIEW, event);
    DATAWINDOW::LISTVIEWMOUSEBUTTONDOWN(event);
}

void _DATAWINDOW::MENUCOMMAND(ControlEvent& event) {
    DATAWINDOW::MENUCOMMAND(event);
    lvbase_menu_command(*this, SYMCONTEXTLISTVIEW, event, false);
}

uint64_t _DATAWINDOW::LVSHOWALLDATA(const std::string& alias, const std::string& order, FIXEDTEXT* caption,
                                    PROGRESSBAR* bar, const std::optional<DBVALUE>& key) {
    // As defined in this base, ENDWINDOW() answers with the window's own LENDWINDOW and asks no
    // owner, unlike the dialog's test.
    const std::function<bool()> ended = [this] { return ENDWINDOW(); };
    const std::function<bool()> goOn = [this] { return LCONTINUEPROCESS; };
    // GETDATA is virtual and empty in this base, so a window that fills a list this way supplies
    // its rows by overriding it.
    const LvGetData getdata = [this](LISTVIEWITEM* r, const std::string& a, const Value& x) { GETDATA(r, a, x); };
    return lvbase_show_all(*this, ended, goOn, getdata, alias, order, caption, bar, key);
}
