#pragma once

// The choice for a next year that already holds data, shown by the year-end closing:
// overwrite it, update its carried parts (opening balances and bank items always,
// fixed assets and employees when ticked), or leave it untouched. Opens with the focus
// on leave.

#include "gui/window/dialogwindow.h"
#include "ledger/period/close/year_end.h"

class _CHECKBOX;
class _PUSHBUTTONBITMAP;
class GROUPBOX;

namespace closing {

class WINTUTUPTAHUNPILIH : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTUTUPTAHUNPILIH)
public:
    // `nextYear` takes the place of "9999" in the captions.
    WINTUTUPTAHUNPILIH(WINDOW* owner, int nextYear);
    void INIT() override;
    void POSTINIT() override;

    void BUTTONTIMPA();
    void BUTTONUPDATE();
    void BUTTONCANCEL();
    // The choice as the closing reads it (a dialog closed without a button: leave).
    YearEndChoice CHOICE() const;

    GROUPBOX *GROUPBOX1 = nullptr, *GROUPBOX2 = nullptr;
    _PUSHBUTTONBITMAP *OCCTIMPA = nullptr, *OCCCANCEL = nullptr, *OCCUPDATE = nullptr;
    _CHECKBOX *UPDATE1 = nullptr, *UPDATE2 = nullptr, *UPDATE3 = nullptr;
    uint16_t WPILIH = 0;
    bool LUPDATE2 = false;
    bool LUPDATE3 = false;

private:
    int year_;
};

// Shows the choice modally over `owner` and answers it.
YearEndChoice YEARENDCHOOSEWINDOW(const OBJECT* owner, int nextYear);

}  // namespace closing
