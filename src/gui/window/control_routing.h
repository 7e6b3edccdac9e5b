#pragma once

// What the dialog and data window bases do alike with the messages and control
// events they see: the mouse-over tracking and the fan-out of a control event to the
// control's own handler and to the window's EVENT_ hook.

#include "gui/window/window_ext.h"
#include "platform/gui/controls.h"
#include "platform/gui/window.h"

class QWidget;

// The program's object under the pointer: the control the widget belongs to, else
// the window of the widget (none for no widget).
OBJECT* object_of_widget(QWidget* w);

// Whether the message moves the mouse-over tracking: a mouse message, or the window
// going inactive.
bool is_mouse_tracking_message(const Event& event);

// Brings `over` (the object last under the pointer) up to date: the control left gets
// MOUSEEXIT, the one entered MOUSEENTER. `busy` keeps the calls from nesting.
void track_mouse_over(const Event& event, OBJECT*& over, bool& busy);

// Once the events of the window's opening have run (its own focus setting among them):
// when the focus is not inside the window, it goes to the window's grid (the first in
// the tab order), else its first field (a button or a tab bar only when the window has
// no other control that takes keys), so that the first key typed lands where the work
// is.
void give_first_keys_when_opened(WINDOW& window);

// The image the selected tab shows (5 once selected, 1 while the selection changes).
void set_selected_tab_image(ControlEvent& event, int image);

// An edit gaining or losing the focus: the edit's own handler, the empty-mandatory
// check on leaving, then the window's hook.
template <class W>
void route_edit_focus(W& window, ControlEvent& event) {
    auto* edit = dynamic_cast<EDIT*>(event.control);
    if (!edit) return;
    if (event.gotfocus) edit->MEVENT_SETFOCUS();
    else edit->MEVENT_KILLFOCUS();
    if (!event.gotfocus) check_mandatory(&window, edit);
    if (event.gotfocus) window.EVENT_EDITSETFOCUS(edit->CONTROLID());
    else window.EVENT_EDITKILLFOCUS(edit->CONTROLID());
}

// A list or combo box selection: the control's handler, then the window's hook.
template <class W>
void route_listbox_select(W& window, ControlEvent& event) {
    CONTROL* c = event.control;
    if (!c) return;
    c->MEVENT_SELCHANGE();
    if (dynamic_cast<COMBOBOX*>(c)) window.EVENT_COMBOBOX(c->CONTROLID());
    else if (dynamic_cast<LISTBOX*>(c)) window.EVENT_LISTBOX(c->CONTROLID());
}

// A month calendar's new selection: the calendar's handler, then the window's hook.
template <class W>
void route_month_calendar(W& window, ControlEvent& event) {
    auto* cal = dynamic_cast<MONTHCALENDAR*>(event.control);
    if (!cal) return;
    cal->MEVENT_SELCHANGE();
    window.EVENT_MONTHCALENDAR(cal->CONTROLID());
}
