#pragma once

// The small bases of record-entry and processing dialogs.
//
// _DWEDIT: every record-entry dialog. It is made with the flag "opened for a new
// record"; after the dialog base's POSTINIT the flag is NEWDATA, and a dialog that
// has a method BUTTONRESET (in its method table: the reset button's click) gets it
// called, to fill its controls from defaults or from the record and to set
// EDITRECNO (0 for new data, else the record number it edits).
//
//     class WINUSERENTRY : public _DWEDIT {
//         KV_WINDOW_CLASS(WINUSERENTRY)
//     public:
//         WINUSERENTRY(WINDOW* owner, bool newData) : _DWEDIT(owner, "WinUserEntry", newData) {}
//         void INIT() override { _DWEDIT::INIT(); ...controls...; ADDMETHOD("BUTTONRESET", [this] { ... }); }
//     };
//
// _DWBROWSERE: the same members and steps on the browse dialog; _DWEDITEX: a variant
// of _DWEDIT. _DWPROCESS: the processing dialog, whose cancel button (BUTTONBATAL)
// and close request clear LCONTINUEPROCESS, the flag its long steps test between
// records; a run sets it TRUE when it starts.

#include <cstdint>
#include <string>
#include <utility>

#include "gui/browse/browse.h"
#include "gui/window/dialogwindow.h"

template <class Base>
class EntryOn : public Base {
public:
    EntryOn(WINDOW* owner, std::string resource, bool newData, bool modal = true)
        : Base(owner, std::move(resource), modal), newdata_arg_(newData) {}

    bool NEWDATA() const { return LNEWDATA; }
    // A dialog that switches between a new record and a change of a stored one (a
    // search's F2 or F11) says so here, so its search edits know what applies.
    void SETNEWDATA(bool newData) { LNEWDATA = newData; }
    uint32_t EDITRECNO() const { return NEDITRECNO; }

    void POSTINIT() override {
        Base::POSTINIT();
        LNEWDATA = newdata_arg_;
        if (this->HASMETHOD("BUTTONRESET")) this->SEND("BUTTONRESET");
    }

protected:
    // Set by the derived dialog when it loads its record.
    uint32_t NEDITRECNO = 0;

private:
    bool newdata_arg_;
    bool LNEWDATA = false;
};

class _DWEDIT : public EntryOn<_DIALOGWINDOW> {
public:
    using EntryOn<_DIALOGWINDOW>::EntryOn;
    std::string CLASSNAME() const override { return "_DWEDIT"; }
};

class _DWEDITEX : public _DWEDIT {
public:
    using _DWEDIT::_DWEDIT;
    std::string CLASSNAME() const override { return "_DWEDITEX"; }
};

class _DWBROWSERE : public EntryOn<_DWBROWSER> {
public:
    using EntryOn<_DWBROWSER>::EntryOn;
    std::string CLASSNAME() const override { return "_DWBROWSERE"; }
};

class _DWPROCESS : public _DIALOGWINDOW {
public:
    using _DIALOGWINDOW::_DIALOGWINDOW;
    std::string CLASSNAME() const override { return "_DWPROCESS"; }
    // No run in progress until the derived dialog starts one.
    void INIT() override;
    // The cancel button: the running step stops at its next test.
    void BUTTONBATAL() { LCONTINUEPROCESS = false; }
    // Closing stops a run the same way; the window may always close.
    bool QUERYCLOSE(Event& event) override;
};
