#pragma once

// The choose-year dialog: a company folder holds several year folders and the user
// picks the book year to open.

#include <string>
#include <utility>
#include <vector>

#include "gui/window/dialogwindow.h"

class WINPILIHDATATAHUN : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPILIHDATATAHUN)
public:
    explicit WINPILIHDATATAHUN(WINDOW* owner);
    void INIT() override;

    // Fills the year box (name shown, the year as value) and selects the first.
    void FILLYEARS(const std::vector<std::pair<std::string, int>>& newestFirst);
    // OK: the year shown becomes CTAHUN and the dialog ends with 1.
    void BUTTONOK();
    void BUTTONHELP();

    GROUPBOX* ODCGROUP = nullptr;
    FIXEDTEXT* ODCTAHUNTEXT = nullptr;
    PUSHBUTTON* OCCBUTTONHELP = nullptr;
    COMBOBOX* ODCTAHUN = nullptr;
    PUSHBUTTON* OCCBUTTONOK = nullptr;
    std::string CTAHUN;
};
