#pragma once

// The pop-up calculator. _WINCALCULATOR is the window: the display and on-screen keys
// (KEYTOUCH, each bound by SYMKEYCOMMAND to PRESSKEY) over a CALCENGINE, and its
// key map CHECKKEYEVENT, which the owner window offers every key first while the
// calculator is open (the owner's OWINCALCULATOR points at it from SHOW until it
// ends). WINCALCULATOR is the one opened from a number edit: "send" puts the display's
// number into the edit, selects it and ends the calculator.
//
// The owner's OWINCALCULATOR is cleared on every way the calculator ends (ENDDIALOG,
// the close button, Esc, the closing characters, its destruction), and only while
// the owner still exists and still points at this calculator. The edit ends its
// calculator when it loses the focus or is destroyed, so closing the edit or its
// window closes the calculator first.

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "app/calcengine.h"
#include "gui/edit/keytouch.h"
#include "gui/window/dialogwindow.h"

class _SINGLELINEEDIT;

class _WINCALCULATOR : public _DIALOGWINDOW, public KEYTOUCHOWNER {
    KV_WINDOW_CLASS(_WINCALCULATOR)
public:
    // The key codes beyond the engine's: send the value to the edit.
    static constexpr int KEYSEND = 0x200;

    explicit _WINCALCULATOR(WINDOW* owner);
    ~_WINCALCULATOR() override;
    void INIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    void CLOSE(Event& event) override;

    // The key map: TRUE when the key was one of the calculator's (and was pressed).
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // The on-screen keys' command.
    void KEYCOMMAND(const std::string& method, int32_t param) override;
    void PRESSKEY(int key);
    // What "send" does; the plain calculator has nowhere to send to.
    virtual void SENDVALUE() {}

    const CALCENGINE& ENGINE() const { return engine_; }
    std::string DISPLAYTEXT() const;
    // The on-screen key of a code (null when none).
    KEYTOUCH* KEYOF(int key) const;

    FIXEDTEXT* ODCDISPLAY = nullptr;

protected:
    void releaseOwner();
    void refresh();

    CALCENGINE engine_;
    WINDOW* calcOwner_ = nullptr;
    QPointer<QWidget> calcOwnerWidget_;
    std::vector<std::pair<int, KEYTOUCH*>> keys_;
};

class WINCALCULATOR : public _WINCALCULATOR {
    KV_WINDOW_CLASS(WINCALCULATOR)
public:
    WINCALCULATOR(WINDOW* owner, _SINGLELINEEDIT* edit);
    void SENDVALUE() override;

private:
    _SINGLELINEEDIT* edit_;
    QPointer<QWidget> editWidget_;
};

// Installs the calculator as the one the number edits open with "c".
void calculator_install();
