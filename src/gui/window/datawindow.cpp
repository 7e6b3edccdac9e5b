/*
 * Builds and runs a data window on top of the platform's class: INIT sets the flags, window menu,
 * icon and status bar, SHOW fits the captions and places the focus, and DISPATCH handles some
 * messages itself before the platform gets the rest. Edit, list and calendar events go to the
 * control's own handler and then to an EVENT_ hook that a derived window can override. LENDWINDOW
 * is the shared end mark: ENDWINDOW_M and CLOSE set it, and LVSHOWALLDATA passes on a test of it
 * through ENDWINDOW().
 */
#include "gui/window/datawindow.h"

#include <QApplication>
#include <QDate>
#include <QIcon>
#include <QMdiSubWindow>
#include <QWidget>

#include "gui/window/control_routing.h"
#include "gui/window/helpmenu.h"
#include "gui/window/window_ext.h"
#include "platform/gui/menu.h"
#include "platform/gui/picture.h"
#include "platform/gui/alt_keys.h"
#include "platform/gui/text_fit.h"
#include "platform/runtime/date_text.h"

_DATAWINDOW::_DATAWINDOW(WINDOW* owner, std::string resource) : DATAWINDOW(owner, std::move(resource)) {}

void _DATAWINDOW::INIT() {
    // The flags get their starting values before the platform's INIT runs. A derived window that
    // wants others, such as LALLOWEDESCEXIT false, has to set them after calling this INIT, or
    // they are overwritten.
    LENDWINDOW = false;
    LMOUSETRACKING = false;
    SHOWN = false;
    LTRAPENTERKEY = true;
    LTRAPCURSORKEY = true;
    LALLOWEDESCEXIT = true;
    LESCEXITDIRECT = false;
    LCONTINUEPROCESS = true;
    DATAWINDOW::INIT();
    MENU* sys = SYSTEMMENU();
    sys->DISABLEITEM(static_cast<int>(sc::SIZE));
    sys->DISABLEITEM(static_cast<int>(sc::MAXIMIZE));
    sys->APPENDSEPARATOR();
    // Choosing this entry comes back to DISPATCH as wm::SYSCOMMAND with the same id in wParam.
    sys->APPENDITEM(static_cast<int>(sc::RESETREGISTRY), "Reset Registry...");
    ICONSM("ICON_BAGRED");
    // The title bar of the window in the shell's work area shows that icon, not the
    // toolkit's.
    if (QWidget* frame = qwidget()) {
        const QPixmap icon = resource_picture(RESOURCEID{ICONSM(), {}});
        if (!icon.isNull()) {
            frame->setWindowIcon(QIcon(icon));
            if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget())) sub->setWindowIcon(QIcon(icon));
        }
    }
    ADDMETHOD("BUTTONTUTUP", [this] { BUTTONTUTUP(); });
    if (client_widget()) client_widget()->setMouseTracking(true);
    if (!OWNER()) {
        ENABLESTATUSBAR(true);
        ::STATUSBAR* bar = STATUSBAR();
        // The items are addressed by name later: SHOWINFO and STATUSBARINFOTEXT write to INFO, and
        // the date below needs TANGGAL to have been added.
        bar->ADDITEM(STATUSBARITEM{"INFO", 1000, 0});
        bar->ADDITEM(STATUSBARITEM{"TANGGAL", 70, 0});
        bar->DISPLAYTIME();
        bar->ADDITEM(STATUSBARITEM{"FREERESOURCES", 170, 0});
        bar->SETTEXT(rt::dtoc(Date::today()), "TANGGAL");
    }
}

void _DATAWINDOW::SHOW(int showState) {
    SHOWN = true;
    // Every caption whole before the window is first seen (its pages' too).
    if (qwidget() && !is_embedded()) kvgui::fit_texts(qwidget());
    // and each Alt key held by one control.
    if (qwidget() && !is_embedded()) kvgui::unique_alt_keys(qwidget());
    DATAWINDOW::SHOW(showState);
    if (!is_embedded()) give_first_keys_when_opened(*this);
}

void _DATAWINDOW::SHOWFORCE() {
    // A window without an owner is not shown again, only raised and activated.
    if (OWNER()) SHOW();
    if (qwidget()) {
        qwidget()->raise();
        qwidget()->activateWindow();
    }
}

void _DATAWINDOW::ENDWINDOW_M() {
    // Set before the platform is asked to close, so code that runs during the closing already
    // finds ENDWINDOW() true.
    LENDWINDOW = true;
    end_window();
}

void _DATAWINDOW::CLOSE(Event& event) {
    // A close that did not come through ENDWINDOW_M has to leave the mark too.
    LENDWINDOW = true;
    CLEAROBJECTREFERENCE();
    DATAWINDOW::CLOSE(event);
}

void _DATAWINDOW::SHOWINFO(const std::string& text) {
    if (STATUSBAR()) STATUSBAR()->SETTEXT(text, "INFO");
}

void _DATAWINDOW::STATUSBARINFOTEXT(const std::string& text) {
    if (STATUSBAR()) STATUSBAR()->SETTEXT(" " + text, "INFO");
}

intptr_t _DATAWINDOW::DISPATCH(Event& event) {
    const uint32_t msg = event.message;
    if (msg == pm::TAKEFOCUS) SETFOCUS();
    if (msg == wm::HELP) {
        if (::HELPDISPLAY* help = HELPDISPLAY()) {
            const std::string& context = WINDOW::HYPERLABEL().helpcontext;
            // The help shows the window's own topic; topic 888 stands in when there is none or
            // when SHOW answers false for it.
            if (context.empty() || !help->SHOW(context)) help->SHOW("888");
            EVENTRETURNVALUE(1);
            return 1;
        }
    }
    // Mouse tracking: the fixed texts and bitmap buttons hover on data windows too.
    if (is_mouse_tracking_message(event)) track_mouse_over(event, OMOUSEOVER, LMOUSETRACKING);
    // A command from a hidden push button is swallowed here and does not reach the platform's
    // DISPATCH.
    if (msg == wm::COMMAND && event.control && dynamic_cast<PUSHBUTTON*>(event.control) &&
        !event.control->ISVISIBLE())
        return 1;
    if (msg == wm::SYSCOMMAND) {
        uint32_t cmd = static_cast<uint32_t>(event.wParam);
        if (cmd == sc::RESETREGISTRY) RESETREGISTRYVALUE();
        else if (cmd == sc::EXTRA1) CHECKSYSMENUEXTRA1();
        else if (cmd == sc::EXTRA1 + 1) CHECKSYSMENUEXTRA2();
    }
    if (msg == pm::CHECKRADIO) {
        // The message does not tell the two kinds apart, so both hooks get the same control id.
        EVENT_CHECKBOX(static_cast<int>(event.wParam));
        EVENT_RADIOBUTTON(static_cast<int>(event.wParam));
    }
    return DATAWINDOW::DISPATCH(event);
}

bool _DATAWINDOW::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // While a calculator is attached it alone decides about the key; the platform's check is
    // skipped.
    if (OWINCALCULATOR) return OWINCALCULATOR->CHECKKEYEVENT(message, wParam, lParam);
    return DATAWINDOW::CHECKKEYEVENT(message, wParam, lParam);
}

void _DATAWINDOW::RESETREGISTRYVALUE() { ::RESETREGISTRYVALUE(*this); }

intptr_t _DATAWINDOW::EDITCHANGE(ControlEvent& event) {
    if (auto* edit = dynamic_cast<EDIT*>(event.control)) {
        edit->MEVENT_EDITCHANGE();
        EVENT_EDITCHANGE(edit->CONTROLID());
    }
    return DATAWINDOW::EDITCHANGE(event);
}

intptr_t _DATAWINDOW::EDITFOCUSCHANGE(ControlEvent& event) {
    route_edit_focus(*this, event);
    return DATAWINDOW::EDITFOCUSCHANGE(event);
}

intptr_t _DATAWINDOW::LISTBOXSELECT(ControlEvent& event) {
    route_listbox_select(*this, event);
    return DATAWINDOW::LISTBOXSELECT(event);
}

intptr_t _DATAWINDOW::BUTTONCLICK(ControlEvent& event) {
    // The platform comes first here, whereas the edit and list events above reach it last.
    DATAWINDOW::BUTTONCLICK(event);
    if (auto* b = dynamic_cast<PUSHBUTTON*>(event.control)) {
        b->DOCLICK();
        // The help button's menu, unless the window has a BUTTONHELP of its own.
        if (event.NAMESYM() == "BUTTONHELP" && !HASMETHOD("BUTTONHELP")) ::BUTTONHELP(*this);
    }
    return 0;
}

void _DATAWINDOW::MONTHCALSELECTIONCHANGED(ControlEvent& event) {
    DATAWINDOW::MONTHCALSELECTIONCHANGED(event);
    route_month_calendar(*this, event);
}

void _DATAWINDOW::TABSELECT(ControlEvent& event) {
    DATAWINDOW::TABSELECT(event);
    set_selected_tab_image(event, 5);
}

void _DATAWINDOW::TABSELECTIONCHANGING(ControlEvent& event) {
    DATAWINDOW::TABSELECTIONCHANGING(event);
    set_selected_tab_image(event, 1);
}
