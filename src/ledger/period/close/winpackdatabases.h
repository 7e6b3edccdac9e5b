#pragma once

// The pack window of the period change: every table of the tables folder in a list,
// the ones to empty named first (ADDDELALL); BUTTONOK empties those, packs the others
// but for the counter, control, snapshot and users tables, shows what became of each
// ("Zapped", "Packed", "[Skip]") and closes the window.

#include <string>
#include <vector>

#include "gui/window/dialogwindow.h"

class LISTVIEW;
class PUSHBUTTON;

namespace closing {

class WINPACKDATABASES : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPACKDATABASES)
public:
    explicit WINPACKDATABASES(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;

    // A table (upper case, without ".DU2") to empty instead of pack.
    void ADDDELALL(const std::string& table);
    // Runs the pack; TRUE when every table went through. The window closes.
    bool BUTTONOK();
    // What the list shows for a table ("" before it is done, or for a table not listed).
    std::string STATUS(const std::string& table) const;

    LISTVIEW* ODCLIST = nullptr;
    PUSHBUTTON* OCCOK = nullptr;
    std::vector<std::string> ADELALL;
};

// The period change's pack in the window, owned by `owner`.
bool PACKWINDOWRUN(const OBJECT* owner, const std::vector<std::string>& emptied);

}  // namespace closing
