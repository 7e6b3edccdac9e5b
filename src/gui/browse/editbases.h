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
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui/browse/browse.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/unsaved_close.h"

// The first save button of a form's controls (nullptr when it has none).
const CONTROL* first_save_button(const _DIALOGWINDOW& form);
// Runs `take` once the form is open and its first messages have run (a form fills
// some fields only then).
void take_shown_once_open(const _DIALOGWINDOW& form, std::function<void()> take);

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

    // The base's INIT; the form's Close button (its BUTTONTUTUP) asks as Esc does.
    void INIT() override {
        Base::INIT();
        this->ADDMETHOD("BUTTONTUTUP", [this] {
            if (CLOSEOK()) this->ENDDIALOG(0);
        });
    }
    void POSTINIT() override {
        Base::POSTINIT();
        LNEWDATA = newdata_arg_;
        if (this->HASMETHOD("BUTTONRESET")) this->SEND("BUTTONRESET");
    }

    // ---- the close of a changed form ----
    // The form's Save (its first save button, unless it names another): a form that
    // has none never asks. A Save that is off still asks: a form's Save may wait for the
    // form to be complete, and what was typed until then is as much the clerk's.
    virtual const CONTROL* SAVEBUTTON() const { return first_save_button(*this); }
    // What the form shows now: its controls' values (a form adds what a grid of its own
    // holds).
    virtual std::vector<Value> SHOWNSTATE() const { return shown_values(*this); }
    // The form shows typing not saved: it has a Save (on or off) and what it shows
    // differs from what it loaded or saved last (TAKESHOWN).
    virtual bool UNSAVED() const { return SAVEBUTTON() && shown_.changed(SHOWNSTATE()); }
    // The form shows what it loaded or saved: called at the end of each load, reset
    // and save. A form that does not call it has what it shows once it is open taken
    // as what it loaded.
    void TAKESHOWN() { shown_.take(SHOWNSTATE()); }
    void SHOW(int showState = sw::SHOWNORMAL) override {
        if (!shown_.taken()) take_shown_once_open(*this, [this] {
                if (!shown_.taken()) TAKESHOWN();
            });
        Base::SHOW(showState);
    }
    // Releases the records the form holds locked.
    virtual void TABLEUNLOCKALL() {}
    // The form may close: nothing unsaved, or the user answered Yes to the question.
    bool CLOSEOK() { return !UNSAVED() || ask_close_unsaved(*this); }
    // Esc, the Close button, the close box, Alt+F4 and the window menu's Close ask
    // first; the form's own ends (a save, a record another workstation holds) close
    // without asking.
    void ESCEXIT() override {
        if (CLOSEOK()) Base::ESCEXIT();
    }
    bool QUERYCLOSE(Event& event) override {
        if (!this->LDIALOGENDED && !CLOSEOK()) return false;
        return Base::QUERYCLOSE(event);
    }
    void CLOSE(Event& event) override {
        TABLEUNLOCKALL();
        Base::CLOSE(event);
    }

protected:
    // Set by the derived dialog when it loads its record.
    uint32_t NEDITRECNO = 0;
    UnsavedShown shown_;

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
