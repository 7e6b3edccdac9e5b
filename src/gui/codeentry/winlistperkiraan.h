#pragma once

// `WINLISTPERKIRAAN`, the modal form of the account list: a dialog with a title bar
// that the account field opens over its window (TAMPILLIST1). It offers the accounts
// of the drop-down list under the same filters, with the same search and rows; the
// browse dialog's own pick records the picked record number in the program-wide
// selection values and ends the dialog, and the field then takes the account. With
// single selection off the list shows check boxes and hands over the ticked rows.

#include <optional>
#include <string>

#include "gui/codeentry/codelists.h"

class PROGRESSBAR;

class WINLISTPERKIRAAN : public _DWBROWSERSEARCH, public PerkirListFilters, public DATASEARCHWINDOW {
    KV_WINDOW_CLASS(WINLISTPERKIRAAN)
public:
    explicit WINLISTPERKIRAAN(WINDOW* owner);
    using _DWBROWSERSEARCH::DATASEARCH1;

    _FIXEDTEXT* ODCPERKIRAANTEXT = nullptr;
    PROGRESSBAR* ODCPROGRESSBAR1 = nullptr;
    _SINGLELINEEDIT* ODCPERKIRAANNAMA = nullptr;
    PUSHBUTTON* OCCBUTTONHENTICARI = nullptr;
    _LISTVIEW* ODCLVPERKIRAAN = nullptr;
    PUSHBUTTON* OCCBUTTONPILIH = nullptr;
    PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    bool LSINGLESELECTION = true;
    std::optional<LISTVIEWITEM> OLVILAST;

    void INIT() override;
    void POSTINIT() override;
    bool SINGLESELECTION(bool on);
    Hook DOAFTERACTIVE() override;
    bool CHECKEDITSEARCH(CONTROL* control) override;
    void DATASEARCHEX(int kind, const Value& value, uint16_t run) override;
    bool GETDATA(bool ensureVisible) override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void LVSETSELECTEDITEM();
    Hook LVEVENT(int controlId, const std::string& event, const LISTVIEWITEM* item,
                 const LISTVIEWITEM* oldItem) override;
    void SEARCHTEXT(const std::string& text);

    bool DATASEARCH1(const std::string& alias, const std::string& tag, const std::string& value,
                     int searchNo) override;

private:
    void search_for(const std::string& text);
};
