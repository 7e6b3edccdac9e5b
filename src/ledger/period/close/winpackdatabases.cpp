/*
 * Shows the packing of the tables in a dialog and runs it without waiting for a click.
 * PACKWINDOWRUN makes the window, hands over the tables to empty, shows it and calls BUTTONOK
 * itself, which gives PACKDATABASES a callback that writes each outcome into the table's row. Rows
 * are found by name, so the names listed by POSTINIT and the names reported by the pack must have
 * the same form.
 */
#include "ledger/period/close/winpackdatabases.h"

#include <QWidget>

#include "ledger/period/close/pack_tables.h"
#include "platform/gui/buttons.h"
#include "platform/gui/listview.h"
#include "platform/runtime/text_case.h"
#include "util/folders.h"
#include "util/globals.h"

namespace closing {

namespace {

// "g_jurnal.du2" becomes "G_JURNAL"; a name without a dot is kept whole, since substr then runs to
// the end.
std::string wpd_base(const std::string& file) { return rt::ascii_upper(file.substr(0, file.find('.'))); }

}  // namespace

WINPACKDATABASES::WINPACKDATABASES(WINDOW* owner) : _DIALOGWINDOW(owner, "WinPackDatabases", false) {}

void WINPACKDATABASES::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 220, 200).size());
    ODCLIST = new LISTVIEW(this, 100, dlu(5, 5, 210, 168));
    ODCLIST->NAMESYM("ODCLIST");
    OCCOK = new PUSHBUTTON(this, 101, dlu(155, 178, 60, 16), "&OK");
    OCCOK->NAMESYM("BUTTONOK");
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
    CAPTION(kv::english() ? "Pack Databases" : "Pack Database");
    NAMESYM("WINPACKDATABASES");
    // The Escape key must not take the window away while tables are being packed.
    LALLOWEDESCEXIT = false;
}

void WINPACKDATABASES::POSTINIT() {
    ODCLIST->FULLROWSELECT(true);
    ODCLIST->ADDCOLUMN(LISTVIEWCOLUMN{"NAMAFILE", kv::english() ? "File Name" : "Nama File", 16, 1});
    ODCLIST->ADDCOLUMN(LISTVIEWCOLUMN{"STATUS", "Status", 12, 1});
    for (const std::string& file : LISTDBFILESGET()) {
        LISTVIEWITEM item;
        item.SETVALUE("NAMAFILE", wpd_base(file));
        item.SETVALUE("STATUS", std::string());
        ODCLIST->ADDITEM(item);
    }
    _DIALOGWINDOW::POSTINIT();
}

void WINPACKDATABASES::ADDDELALL(const std::string& table) { ADELALL.push_back(rt::ascii_upper(table)); }

std::string WINPACKDATABASES::STATUS(const std::string& table) const {
    for (int row = 1; row <= ODCLIST->ITEMCOUNT(); ++row) {
        const auto item = ODCLIST->GETITEMATTRIBUTES(row);
        if (item && item->GETVALUE("NAMAFILE").text() == rt::ascii_upper(table))
            return item->GETVALUE("STATUS").text();
    }
    return {};
}

bool WINPACKDATABASES::BUTTONOK() {
    // Disabled first, so that a second press cannot start another pack during this one.
    OCCOK->DISABLE();
    const bool ok = PACKDATABASES(this, ADELALL, [this](const std::string& table, const std::string& status) {
        for (int row = 1; row <= ODCLIST->ITEMCOUNT(); ++row) {
            auto item = ODCLIST->GETITEMATTRIBUTES(row);
            // A table that has no row is simply not shown; the pack itself goes on.
            if (!item || item->GETVALUE("NAMAFILE").text() != table) continue;
            item->SETVALUE("STATUS", status);
            // The changed item is handed back to the list, and its row scrolled into view, before
            // the search ends.
            ODCLIST->SETITEMATTRIBUTES(*item);
            ODCLIST->ENSUREVISIBLE(row);
            break;
        }
        // repaint() draws at once instead of waiting for the event loop, so each outcome appears
        // while the pack is still running inside this call.
        if (QWidget* w = qwidget()) w->repaint();
    });
    ENDDIALOG(ok ? 1 : 0);
    return ok;
}

bool PACKWINDOWRUN(const OBJECT* owner, const std::vector<std::string>& emptied) {
    // An owner that is no window casts to null, and the dialog is then made without an owner.
    auto w = make_window<WINPACKDATABASES>(dynamic_cast<WINDOW*>(const_cast<OBJECT*>(owner)));
    for (const std::string& t : emptied) w->ADDDELALL(t);
    w->SHOW();
    return w->BUTTONOK();
}

}  // namespace closing
