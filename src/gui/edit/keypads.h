#pragma once

// On-screen key pads: the full keyboard `WINKEYCHARACTER`, the date pad `WINKEYDATE`
// and the numeric pad `WINKEYNUMERIC`, small tool windows of on-screen keys
// (keytouch.h) that never take the focus: a click on a pad types into the field being
// edited in another window of the program, whose focus and caret stay where they are.
// They type into this program's own fields only.
//
// open_key_pad(kind, edit) makes a pad, places it at the edit and shows it; the pad
// closes with the edit's window.

#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QSize>

#include "gui/edit/keytouch.h"
#include "gui/window/dialogwindow.h"

class QTimer;
class _SINGLELINEEDIT;

// Where a pad of the given size goes at a control (both in screen pixels) on the
// available area of the control's screen: below the control, or above it when it
// would pass the area's bottom; left-aligned with the control, right-aligned when the
// control starts at 60% of the area's width or more, moved left when it would pass
// the area's right edge; then kept inside the area.
QPoint keypad_position(const QRect& control, const QRect& area, const QSize& pad);

// One key of a pad's table.
struct KeyPadKey {
    enum : uint8_t { Shift = 1, Caps = 2, Glyph = 4, Icon = 8, Hidden = 16, NoLabelCaption = 32 };
    const char* name;
    const char* caption;
    const char* shift;  // shift caption ("" none)
    uint32_t stroke;    // virtual key sent (0 none)
    int x, y, w, h;     // dialog units
    uint8_t flags;
};

class _DIALOGWINDOWKEYTOUCH : public _DIALOGWINDOW, public KEYTOUCHOWNER {
public:
    _DIALOGWINDOWKEYTOUCH(WINDOW* owner, std::string resource);
    std::string CLASSNAME() const override { return "_DIALOGWINDOWKEYTOUCH"; }

    // The pad is a frameless tool window that never becomes active.
    void INIT() override;
    intptr_t DISPATCH(Event& event) override;
    // Shown without being activated (the enter key's hover look goes first).
    void SHOW(int showState = sw::SHOWNORMAL) override;
    // Places the pad at the control (see keypad_position).
    void SETPOSTOCONTROL(const CONTROL* control);
    // Centres the pad on its parent window when that is larger, else on the screen.
    void SETCENTERSCREEN();
    // The display shows the value.
    void CHECKLAYAR(const std::string& text);

    FIXEDTEXT* LAYAR = nullptr;
    // The key of that name (KEYENTER, KEY7, ...), none when the pad has no such key.
    KEYTOUCH* key(const std::string& name) const;
    const std::vector<KEYTOUCH*>& keys() const { return keys_; }

protected:
    // Builds the display and the keys from their table (control numbers 100, 101, ...).
    void build_pad(const QRect& layar, std::vector<KeyPadKey> table, const QSize& size);
    // The strokes of the keys whose table gives one.
    void set_strokes();

    std::vector<KEYTOUCH*> keys_;
    std::vector<KeyPadKey> table_;  // the keys' rows, in the order of keys_
    // The window that was active when the pad was shown: should the window system
    // activate the pad all the same, the activation goes back to it.
    QPointer<QWidget> return_to_;
};

class WINKEYCHARACTER : public _DIALOGWINDOWKEYTOUCH {
    KV_WINDOW_CLASS(WINKEYCHARACTER)
public:
    explicit WINKEYCHARACTER(WINDOW* owner);
    ~WINKEYCHARACTER() override;

    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;

    bool LSHIFTON = false;
    bool LCAPSLOCKON = false;
    QSize OFULLSIZE;
    // The edit "Clr" empties; held weakly (a closed edit is no edit).
    _SINGLELINEEDIT* OSLE() const;
    void OSLE(_SINGLELINEEDIT* edit);

    void PRESSKEYSHIFT() override;
    void PRESSKEYCAPSLOCK();
    void PRESSKEYCLEAR();
    void PRESSKEYHIDE();
    void PRESSKEYSHOW();
    void KEYCOMMAND(const std::string& method, int32_t param) override;

    // One tick of the 250 ms poll: the pad follows the program's Caps Lock state.
    void caps_poll();
    const QTimer* caps_timer() const { return timer_.get(); }

private:
    std::unique_ptr<QTimer> timer_;
    _SINGLELINEEDIT* osle_ = nullptr;
    QPointer<QWidget> osle_widget_;
};

// The date pad and the numeric pad differ only by the key right of "0": "/" or ".".
class _WINKEYDIGITS : public _DIALOGWINDOWKEYTOUCH {
public:
    _WINKEYDIGITS(WINDOW* owner, std::string resource, bool datePad);
    void INIT() override;
    void POSTINIT() override;

private:
    bool date_pad_;
};

class WINKEYDATE : public _WINKEYDIGITS {
    KV_WINDOW_CLASS(WINKEYDATE)
public:
    explicit WINKEYDATE(WINDOW* owner) : _WINKEYDIGITS(owner, "WinKeyDate", true) {}
};

class WINKEYNUMERIC : public _WINKEYDIGITS {
    KV_WINDOW_CLASS(WINKEYNUMERIC)
public:
    explicit WINKEYNUMERIC(WINDOW* owner) : _WINKEYDIGITS(owner, "WinKeyNumeric", false) {}
};

enum class KeyPadKind { Character, Date, Numeric };

// Makes the pad of that kind for the edit's window, places it at the edit and shows it
// without taking the focus; the full keyboard's "Clr" empties that edit. The pad
// closes when the edit's window closes (or when closed itself). None without an edit
// on a window.
_DIALOGWINDOWKEYTOUCH* open_key_pad(KeyPadKind kind, _SINGLELINEEDIT* edit);
