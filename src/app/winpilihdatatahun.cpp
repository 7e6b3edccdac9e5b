/*
 * Lets the user pick a book year. INIT builds the controls and binds the button names to methods,
 * FILLYEARS needs those controls and so comes after it, and BUTTONOK leaves the choice in CTAHUN
 * as the dialog ends with 1.
 */
#include "app/winpilihdatatahun.h"

#include "platform/gui/color.h"
#include "util/globals.h"

WINPILIHDATATAHUN::WINPILIHDATATAHUN(WINDOW* owner) : _DIALOGWINDOW(owner, "WinPilihDataTahun", true) {}

void WINPILIHDATATAHUN::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = LANGUAGEGET() == 2;
    SIZE(dlu(0, 0, 106, 76).size());
    ODCGROUP = new GROUPBOX(this, 100, dlu(2, 17, 102, 39));
    ODCTAHUNTEXT = new FIXEDTEXT(this, 101, dlu(16, 32, 32, 12), en ? "Year :" : "Tahun :");
    ODCTAHUNTEXT->NAMESYM("TAHUNTEXT");
    OCCBUTTONHELP = new PUSHBUTTON(this, 102, dlu(2, 2, 102, 17), en ? "Help (F1)" : "Bantuan (F1)");
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONHELP->BACKGROUND(BRUSH(COLOR(255, 187, 187)));
    ODCTAHUN = new COMBOBOX(this, 103, dlu(48, 32, 42, 72));
    ODCTAHUN->NAMESYM("TAHUN");
    // The resource's height holds the drop-down list; the box itself is one line.
    ODCTAHUN->SIZE(QSize(ODCTAHUN->SIZE().width(), dlu(0, 0, 0, 12).height()));
    OCCBUTTONOK = new PUSHBUTTON(this, 104, dlu(2, 59, 102, 14), "&Ok");
    OCCBUTTONOK->NAMESYM("BUTTONOK");
    // These names equal the NAMESYM of the two buttons; rename both together.
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
    ADDMETHOD("BUTTONHELP", [this] { BUTTONHELP(); });
    HYPERLABEL(::HYPERLABEL{"WINPILIHDATATAHUN", "", "", "99102"});
    CAPTION(en ? "Choose Yearly Data" : "Pilih Data Tahun");
}

void WINPILIHDATATAHUN::FILLYEARS(const std::vector<std::pair<std::string, int>>& newestFirst) {
    // Emptied first, so a second call replaces the list.
    ODCTAHUN->DELETEALL();
    for (const auto& [name, year] : newestFirst) ODCTAHUN->ADDITEM(name, std::to_string(year));
    // Items count from 1, so the newest year is preselected; an empty list selects nothing.
    if (ODCTAHUN->ITEMCOUNT() > 0) ODCTAHUN->CURRENTITEMNO(1);
}

void WINPILIHDATATAHUN::BUTTONOK() {
    // Set before the dialog ends, so the caller can read it on result 1.
    CTAHUN = ODCTAHUN->CURRENTITEM();
    ENDDIALOG(1);
}

void WINPILIHDATATAHUN::BUTTONHELP() {
    if (::HELPDISPLAY* help = HELPDISPLAY()) help->SHOW("99102");
}
