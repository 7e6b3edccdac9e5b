#pragma once

// `_BCOMBOEDIT`, the typed edit with a drop-down button at its right edge. A click on
// the button or Ctrl+Enter opens a choice pop-up (`_BCOMBOEDITCHOICE`, popup.h) at the
// edit; the base owns the button, the keys, the open/close protocol and the hand-back
// of the focus, and opens no pop-up itself: subclasses do in ONCHOICEOPEN (the date
// edits, the code-entry edits with their pick lists).
//
// Messages of the protocol (pm:: in winconst.h), sent or posted to the edit:
//   COMBOEDITOPEN   open the pop-up
//   COMBOEDITCLOSE  wParam 1 a value was accepted, 0 cancelled: close the pop-up
//   COMBOEDITISOPEN answers 1 while a pop-up is open
//
// As a grid's cell editor the edit talks to its grid only through ComboEditHost.

#include <cstdint>
#include <string>

#include <QRect>

#include "gui/edit/singlelineedit.h"
#include "gui/window/popup.h"

class QWidget;

// The grid a drop-down edit edits a cell of. The grid's cell-editor delegate
// implements it and hands itself to the edit (CELLHOST).
class ComboEditHost {
public:
    virtual ~ComboEditHost() = default;
    // The cell takes the editor's value and the edit ends.
    virtual void EDITCLOSE() = 0;
    // The cell edit is given up.
    virtual void EDITCANCEL() = 0;
    // On to the next selectable cell (SKIPTOCELL(#NEXT, #SELECTABLE, ...)).
    virtual void SKIPTONEXTCELL() = 0;
    // Redraws the current row (REDRAW(#CURRENT)).
    virtual void REDRAWCURRENT() = 0;
    // The grid edits cells as soon as they are entered (AUTOEDIT is #SENSITIVE).
    virtual bool AUTOEDITSENSITIVE() const = 0;
};

namespace comboedit {
// Hit-test code of the drop-down button.
constexpr uintptr_t kHitButton = 0xF01;
// Message numbers of the edit's non-client stand-ins.
constexpr uint32_t kNcHitTest = 0x0084;
constexpr uint32_t kNcLButtonDown = 0x00A1;
constexpr uint32_t kDestroy = 0x0002;
}  // namespace comboedit

class _BCOMBOEDIT : public _SINGLELINEEDIT, public ChoiceHolder {
public:
    _BCOMBOEDIT(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    // Closes an open pop-up as cancelled.
    ~_BCOMBOEDIT() override;
    std::string CLASSNAME() const override { return "_BCOMBOEDIT"; }

    // ---- the pop-up ----
    _BCOMBOEDITCHOICE* CHOICE() const override { return OCHOICE; }
    void CHOICE(_BCOMBOEDITCHOICE* popup) override { OCHOICE = popup; }
    bool ISCHOICEOPEN() const { return LCHOICEOPEN; }

    // The button strip in the edit widget's coordinates: one scroll bar wide, as high
    // as the text area, at the right edge.
    virtual QRect GETBUTTONAREA() const;
    // Repaints the button (pressed while a pop-up is open).
    virtual void DODRAWBUTTON();
    // The open step: marks the pop-up open, draws the button pressed and takes the
    // typed text into the value. Subclasses run it first, then create and show their
    // pop-up (a _BCOMBOEDITCHOICE at this edit, handed to keep_until_closed).
    virtual void ONCHOICEOPEN();
    // The close step: ends the pop-up, draws the button released; in a grid the cell
    // takes the value (accepted: on to the next cell) or, with automatic editing, the
    // cell edit is given up; elsewhere the focus comes back with the whole text selected.
    virtual void ONCHOICECLOSE(int accept);
    // Sent whenever the mouse is over the button, when a subclass has it.
    virtual Hook HITTESTINAREA() { return Hook::Absent; }

    intptr_t DISPATCH(Event& event) override;

    // Messages to the edit itself: sent runs DISPATCH now, posted after the current
    // message and everything already queued (dropped when the edit is gone).
    intptr_t SENDMESSAGE(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    void POSTMESSAGE(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) override;

    // ---- as a grid's cell editor ----
    ComboEditHost* CELLHOST() const { return cellhost_; }
    void CELLHOST(ComboEditHost* host) { cellhost_ = host; }

    // The button's widget (drawn with the style's combo-box look).
    QWidget* button_widget() const { return button_; }

protected:
    // Draws the button into the painter of the button widget.
    virtual void paint_button(class QPainter& painter, const QRect& rect) const;

    _BCOMBOEDITCHOICE* OCHOICE = nullptr;
    bool LCHOICEOPEN = false;

private:
    friend class ComboButton;
    void place_button();
    QWidget* button_ = nullptr;
    QObject* watcher_ = nullptr;
    ComboEditHost* cellhost_ = nullptr;
};

// A drop-down edit whose button strip reacts to clicks but shows nothing.
class _BCOMBOEDIT2 : public _BCOMBOEDIT {
public:
    using _BCOMBOEDIT::_BCOMBOEDIT;
    std::string CLASSNAME() const override { return "_BCOMBOEDIT2"; }
    void DODRAWBUTTON() override {}

protected:
    void paint_button(class QPainter&, const QRect&) const override {}
};
