#pragma once

// Pop-up windows that open at a control and vanish as soon as the user turns elsewhere:
//   - `_DIALOGWINDOWPILIH`, a modeless pick dialog that ends itself and hands the focus
//     back to the control (or, on a data window, posts pm::TAKEFOCUS to it);
//   - `_BCOMBOEDITCHOICE`, the choice window of a drop-down edit, which never ends
//     itself while its edit lives: it posts pm::COMBOEDITCLOSE to the edit, and the
//     edit ends it (gui/edit/comboedit.h).
// Both are placed below the control (above it when the work area has no room below
// and there is room above), in screen coordinates, and both keep Esc to themselves: an
// Esc pressed in them never ends the window beneath.

#include <cstdint>
#include <string>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include "gui/window/dialogwindow.h"

class _BCOMBOEDITCHOICE;

namespace popup {

// Where a pop-up of `size` goes at a control whose screen rectangle is `control`,
// inside the work area `work`. The pick dialog lines its right edge up with the
// control's right edge when that leaves it on the screen; the choice window does so
// only for a control in the right 40 % of the work area, else its left edge.
enum class Rule { Pick, Choice };
QPoint place_at_control(Rule rule, const QRect& control, const QRect& work, const QSize& size);

// A place inside the work area that covers neither the control nor any of `clear` (the
// screen rectangles of the form's other fields): the usual place first, then below or
// above the control at either of its ends, beside the control, beside the owner window
// (`owner`, its frame) on the right or the left, below or above the owner, each where
// it stands and then moved inside the work area. When every place covers some, the one
// covering the least (the earlier of equals): each rectangle counts its weight
// (`weights`, one each when not given; the control itself counts as the heaviest).
QPoint place_clear_of(Rule rule, const QRect& control, const QRect& work, const QSize& size, const QRect& owner,
                      const std::vector<QRect>& clear, const std::vector<int>& weights = {});

}  // namespace popup

// A control that holds a choice window: the drop-down edit. The choice window
// registers itself (CHOICE) and asks for its close by a posted message.
class ChoiceHolder {
public:
    virtual ~ChoiceHolder() = default;
    virtual _BCOMBOEDITCHOICE* CHOICE() const = 0;
    virtual void CHOICE(_BCOMBOEDITCHOICE* popup) = 0;
    // Posts a message of the drop-down protocol to the control (run after the current
    // message and everything already queued).
    virtual void POSTMESSAGE(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) = 0;
};

class _DIALOGWINDOWPILIH : public _DIALOGWINDOW {
public:
    _DIALOGWINDOWPILIH(CONTROL* control, std::string resource);
    ~_DIALOGWINDOWPILIH() override;
    std::string CLASSNAME() const override { return "_DIALOGWINDOWPILIH"; }

    // The platform dialog (modeless, owned by the control's window), then placed.
    void INIT() override;
    void SETPOSTOCONTROL();
    // Ends the dialog with the result and hands the focus back. Answers TRUE.
    bool DOCLOSE(int result);
    void DEACTIVATE(Event& event) override;
    intptr_t DISPATCH(Event& event) override;
    // Enter while shown picks (DOCLOSE(1)); Esc cancels (DOCLOSE(0)).
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool keeps_escape() const override { return true; }

    CONTROL* OWNERCONTROL() const { return OOWNER; }
    WINDOW* OWNERWINDOW() const { return OWNER(); }

protected:
    CONTROL* OOWNER = nullptr;
};

class _BCOMBOEDITCHOICE : public _DIALOGWINDOW {
public:
    _BCOMBOEDITCHOICE(CONTROL* control, std::string resource);
    ~_BCOMBOEDITCHOICE() override;
    std::string CLASSNAME() const override { return "_BCOMBOEDITCHOICE"; }

    // Search-window mode: not closed by deactivation, Esc or DOCLOSE, shown without
    // taking the activation (the focus stays in the search edit).
    bool LWINCARI = false;

    // The platform dialog (modeless, owned by the control's window); registers itself
    // as the control's CHOICE; placed.
    void INIT() override;
    void SETPOSTOCONTROL();
    // Placed at the control's position of this moment, then shown.
    void SHOW(int showState = sw::SHOWNORMAL) override;
    // Asks the control to close the pop-up (accepted or cancelled); a control without
    // a live window lets the pop-up end itself. Nothing in search mode. Answers TRUE.
    bool DOCLOSE(bool accept = false);
    void DEACTIVATE(Event& event) override;
    intptr_t DISPATCH(Event& event) override;
    // Esc is the dialog's cancel command (IDCANCEL) here.
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool keeps_escape() const override { return true; }

    // The chosen value: none in the base.
    virtual Value VALUE() const { return Value(); }
    virtual Value VALUE(const Value& v) { return v; }

    CONTROL* OWNERCONTROL() const { return OOWNER; }
    WINDOW* OWNERWINDOW() const { return OWNER(); }
    // The control is going away: the pop-up forgets it.
    void forget_control() { OOWNER = nullptr; }

protected:
    // The control while its window lives.
    CONTROL* live_control() const { return owner_widget_ ? OOWNER : nullptr; }

    CONTROL* OOWNER = nullptr;
    QPointer<QWidget> owner_widget_;
};
