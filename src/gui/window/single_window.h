#pragma once

// Windows the program shows once, opened by their menu commands: the open one comes to
// the front, or a new one opens (with the user's right) and stays until it is closed;
// a list window gets the grid server over its table of the data set.

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "db/settings/rights_check.h"
#include "db/settings/settings_tables.h"
#include "platform/gui/window.h"
#include "util/datafiles.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/msgbox.h"

// Without right number `right` of the active user nothing opens (the user is told); the
// right is asked before an open window comes to the front too.
template <class W>
void open_single_window(WINDOW& owner, int right, W* open) {
    if (!USERHASRIGHT(&owner, right, true)) return;
    if (open) {
        open->SHOWFORCE();
        return;
    }
    auto w = make_window<W>(&owner);
    w->SHOW();
    keep_until_closed(std::move(w));
}

// The grid server over the data set's table `file`, shared; none when the table cannot
// be opened ("The database could not be opened !" told).
template <class S>
std::unique_ptr<S> open_table_server(WINDOW& owner, const std::string& file) {
    std::unique_ptr<S> server;
    try {
        server = std::make_unique<S>(DBNATIVEFILE(kvset::tables_folder(), file), true, false);
    } catch (const std::exception&) {
        // A table another workstation holds, or an index the engine refused, is said as
        // the engine says it (the file, the holder) in the language set.
        if (std::optional<std::string> text = TABLEREFUSALTEXT(std::current_exception())) {
            BOXERROR(&owner, *text);
            return nullptr;
        }
        server.reset();
    }
    if (!server || !server->table().USED()) {
        BOXERROR(&owner, kv::english() ? "The database could not be opened !" : "Databasenya tidak bisa dibuka !");
        return nullptr;
    }
    return server;
}

// A list window over table `file` (its server of type S handed to the window): an open
// one comes to the front; otherwise, with right number `right`, a new one opens.
template <class W, class S>
void open_list_window(WINDOW& owner, int right, W* open, const std::string& file) {
    if (open) {
        open->SHOWFORCE();
        return;
    }
    if (!USERHASRIGHT(&owner, right, true)) return;
    std::unique_ptr<S> server = open_table_server<S>(owner, file);
    if (!server) return;
    auto w = make_window<W>(&owner, std::move(server));
    w->SHOW();
    keep_until_closed(std::move(w));
}
