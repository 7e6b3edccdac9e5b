/*
 * Runs the life of a dialog over the platform's class. PREINIT sets the busy pointer, INIT resets
 * the state, POSTINIT collects the controls in AMYCONTROLS, SHOW places and shows the dialog, and
 * ENDDIALOG(result) sends the message that closes it. In between, DISPATCH filters messages before
 * the platform sees them, and control events run the control's own handler and a hook of the
 * dialog. ESCEXIT and ITEMDISABLE use AMYCONTROLS as it stands, so they need POSTINIT to have run.
 */
#include "gui/window/dialogwindow.h"

#include <algorithm>

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <QStatusBar>
#include <QTimer>

#include "gui/window/control_routing.h"
#include "gui/window/drawing.h"
#include "gui/window/helpmenu.h"
#include "gui/window/window_ext.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/menu.h"
#include "platform/gui/alt_keys.h"
#include "platform/gui/text_fit.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {
constexpr int kStatusBarHeight = 18;
}  // namespace

void _PUSHBUTTONBASE::OWNERLOSTFOCUSDISABLE(bool on) {
    ownerlostfocus_ = on;
    if (qwidget()) {
        // The owner-lost-focus look: the button's text dims while the flag is set.
        QPalette pal = qwidget()->palette();
        // Both colours come from the application's palette and not from the button's current one,
        // so repeated calls do not dim further and switching off brings back the standard text
        // colour. This method changes only the flag and the look; it does not disable the button.
        QPalette base = QApplication::palette(qwidget());
        pal.setColor(QPalette::ButtonText,
                     on ? base.color(QPalette::Disabled, QPalette::ButtonText) : base.color(QPalette::ButtonText));
        qwidget()->setPalette(pal);
        qwidget()->update();
    }
}

_DIALOGWINDOW::_DIALOGWINDOW(WINDOW* owner, std::string resource, bool modal)
    : DIALOGWINDOW(owner, std::move(resource), modal) {
    style_ |= ws::DS_CENTER;
}

_DIALOGWINDOW::~_DIALOGWINDOW() {
    // Qt stacks override cursors, so the one set in PREINIT needs exactly one restore. SHOW and
    // CLOSE clear busy_cursor_ when they do it; this covers a dialog destroyed before either ran.
    if (busy_cursor_) QApplication::restoreOverrideCursor();
}

void _DIALOGWINDOW::PREINIT() {
    // The busy pointer from the start of the construction until SHOW.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_cursor_ = true;
    DIALOGWINDOW::PREINIT();
}

void _DIALOGWINDOW::INIT() {
    LMODAL = ISMODAL();
    SYMDIALOGNAME = CLASSNAME();
    DIALOGWINDOW::INIT();
    MENU* sys = SYSTEMMENU();
    sys->DISABLEITEM(static_cast<int>(sc::SIZE));
    sys->DISABLEITEM(static_cast<int>(sc::MAXIMIZE));
    sys->APPENDSEPARATOR();
    sys->APPENDITEM(static_cast<int>(sc::RESETREGISTRY), "Reset Registry...");
    ICONSM("ICON_MONEY");
    LSHOWN = false;
    OMOUSEOVER = nullptr;
    LMOUSETRACKING = false;
    LAFTERACTIVEPOSTED = false;
    AOWNERBUTTONS.clear();
    HBACKGROUNDBITMAP.reset();
    LTRAPENTERKEY = true;
    LTRAPCURSORKEY = true;
    LESCEXITALWAYS = false;
    ADISABLEDITEMS.clear();
    LCLOSEDISABLED = false;
    LDIALOGENDED = false;
    LALLOWEDESCEXIT = true;
    LCHILDWINDOW = HASSTYLE(ws::CHILD);
    ADDMETHOD("BUTTONTUTUP", [this] { BUTTONTUTUP(); });
    if (qwidget()) qwidget()->setMouseTracking(true);
    INITDB();
}

void _DIALOGWINDOW::POSTINIT() {
    GETALLCONTROLS();
    DIALOGWINDOW::POSTINIT();
    POSTINITED = true;
}

namespace {
bool g_refused_this_turn = false;
}

void _SINGLELINEEDITBASE::note_refusal() {
    if (g_refused_this_turn) return;
    // The mark is shared by all fields and lasts until the event loop next runs its timers.
    // Further refusals before that return early, so one timer is pending at a time.
    g_refused_this_turn = true;
    QTimer::singleShot(0, [] { g_refused_this_turn = false; });
}

bool _SINGLELINEEDITBASE::refused_this_turn() { return g_refused_this_turn; }

bool ENTRYREFUSED(const WINDOW& window) {
    // A refusal already noted in this turn is enough. Otherwise the first visible, enabled field
    // whose REFUSEDENTRY() is true gets the focus, and the search stops there.
    if (_SINGLELINEEDITBASE::refused_this_turn()) return true;
    for (CONTROL* c : window.GETALLCHILDREN())
        if (auto* e = dynamic_cast<_SINGLELINEEDITBASE*>(c); e && e->ISVISIBLE() && e->ISENABLE() && e->REFUSEDENTRY()) {
            e->SETFOCUS();
            return true;
        }
    return false;
}

void _DIALOGWINDOW::GETALLCONTROLS() {
    // A filled list is kept, so a control created after the first call is missing from it until
    // the list has been emptied, as CLOSE does.
    if (AMYCONTROLS.empty()) AMYCONTROLS = GETALLCHILDREN();
}

void _DIALOGWINDOW::SHOW(int showState) {
    // Only a modal dialog dims its owner's buttons. They are remembered so that OWNERPBRESTORE can
    // undo it when the dialog closes.
    if (OWNER() && LMODAL) {
        for (CONTROL* c : OWNER()->GETALLCHILDREN()) {
            if (auto* b = dynamic_cast<_PUSHBUTTONBASE*>(c)) {
                AOWNERBUTTONS.push_back(b);
                b->OWNERLOSTFOCUSDISABLE(true);
            }
        }
    }
    if (busy_cursor_) {
        QApplication::restoreOverrideCursor();
        busy_cursor_ = false;
    }
    POINTER(::POINTER::ARROW);
    // A modal dialog counts as shown before the platform's SHOW is called, so events handled
    // inside its modal loop find LSHOWN set. A modeless one gets the flag after the call.
    LSHOWN = ISMODAL();
    // Messages follow a window being shown; this one makes sure the after-active
    // request is tested once the dialog is up (inside the modal loop for a modal one).
    POSTMESSAGE(wm::NULL_);
    // Every caption whole before the window is first seen (its pages' too).
    if (qwidget() && !is_embedded()) kvgui::fit_texts(qwidget());
    // and each Alt key held by one control.
    if (qwidget() && !is_embedded()) kvgui::unique_alt_keys(qwidget());
    if (qwidget() && qwidget()->isWindow() && !is_embedded()) give_first_keys_when_opened(*this);
    if (HASSTYLE(ws::DS_CENTER) && qwidget()) {
        QRect parent;
        QWidget* pw = qwidget()->isWindow() ? qwidget()->parentWidget() : nullptr;
        if (pw) parent = pw->window()->frameGeometry();
        QSize mine = qwidget()->frameGeometry().size();
        // The parent's window serves as the frame only if it is larger than the dialog both ways;
        // else the size of the work area does. With a parent at left 100, 800 wide, and a dialog
        // 300 wide, the dialog goes to 100 + 500 / 2 = 350.
        if (!pw || parent.width() <= mine.width() || parent.height() <= mine.height()) {
            QRect wa = work_area();
            parent = QRect(0, 0, wa.width(), wa.height());
        }
        qwidget()->move(parent.left() + (parent.width() - mine.width()) / 2,
                        parent.top() + (parent.height() - mine.height()) / 2);
        DIALOGWINDOW::SHOW();
    } else {
        DIALOGWINDOW::SHOW(showState);
    }
    LSHOWN = true;
}

void _DIALOGWINDOW::CLOSE(Event& event) {
    OWNERPBRESTORE();
    AMYCONTROLS.clear();
    HBACKGROUNDBITMAP.reset();
    OSTATUSBAR.reset();
    if (busy_cursor_) {
        QApplication::restoreOverrideCursor();
        busy_cursor_ = false;
    }
    if (OWNER()) OWNER()->CLOSEWINDOW(this);
    DIALOGWINDOW::CLOSE(event);
}

void _DIALOGWINDOW::OWNERPBRESTORE() {
    std::vector<_PUSHBUTTONBASE*> buttons;
    // The list is emptied before the buttons are touched, so a second call finds nothing to
    // restore.
    buttons.swap(AOWNERBUTTONS);
    for (_PUSHBUTTONBASE* b : buttons) b->OWNERLOSTFOCUSDISABLE(false);
}

void _DIALOGWINDOW::ENDDIALOG(int result) {
    // Result and flag are in place before wm::CLOSE is sent, so whatever runs during the closing
    // can already read them.
    RESULT(result);
    LDIALOGENDED = true;
    SENDMESSAGE(wm::CLOSE, 0, 0);
}

bool _DIALOGWINDOW::ENDDIALOG() const {
    // A standalone dialog answers for itself. A child asks up the chain of owners, so a page
    // inside an ended dialog reports true though its own flag is false; an owner that is no dialog
    // answers with ENDWINDOW().
    if (!LCHILDWINDOW) return LDIALOGENDED;
    if (LDIALOGENDED) return true;
    WINDOW* owner = OWNER();
    if (!owner) return false;
    if (auto* d = dynamic_cast<const _DIALOGWINDOW*>(owner)) return d->ENDDIALOG();
    return owner->ENDWINDOW();
}

void _DIALOGWINDOW::ESCEXIT() {
    // Esc needs LALLOWEDESCEXIT and, besides it, a window menu or LESCEXITALWAYS: a dialog without
    // ws::SYSMENU stays open unless the latter is set.
    if (!LALLOWEDESCEXIT || !(HASSTYLE(ws::SYSMENU) || LESCEXITALWAYS)) return;
    for (CONTROL* c : AMYCONTROLS) c->ESCEXITCONTROL();
    ENDDIALOG(0);
}

void _DIALOGWINDOW::RESIZE(Event& event) {
    if (OSTATUSBAR && qwidget()) {
        QStatusBar* bar = OSTATUSBAR->qstatusbar();
        int h = bar->height() > 0 ? bar->height() : kStatusBarHeight;
        bar->setGeometry(0, qwidget()->height() - h, qwidget()->width(), h);
    }
    DIALOGWINDOW::RESIZE(event);
}

::HELPDISPLAY* _DIALOGWINDOW::HELPDISPLAY() const {
    if (::HELPDISPLAY* own = WINDOW::HELPDISPLAY()) return own;
    return OWNER() ? OWNER()->HELPDISPLAY() : nullptr;
}

bool _DIALOGWINDOW::STATUSBARSHOW(bool show) {
    if (!qwidget()) return show;
    if (!OSTATUSBAR) {
        OSTATUSBAR = std::make_unique<::STATUSBAR>(qwidget());
        // The bar is made on the first call, even one with show false, and starts hidden so that
        // the visibility test below decides about the height.
        OSTATUSBAR->ADDITEM(STATUSBARITEM{"INFO", SIZE().width(), 0});
        OSTATUSBAR->SETTEXT(" ", "INFO");
        OSTATUSBAR->HIDE();
    }
    QStatusBar* bar = OSTATUSBAR->qstatusbar();
    // The height changes only when the visibility does, so repeated calls do not add up. A dialog
    // of 400 by 300 becomes 400 by 318 with the bar at y 300, and hiding it gives 300 again.
    if (show && !OSTATUSBAR->ISVISIBLE()) {
        QSize s = SIZE();
        SIZE(QSize(s.width(), s.height() + kStatusBarHeight));
        bar->setGeometry(0, s.height(), s.width(), kStatusBarHeight);
        OSTATUSBAR->SHOW();
    } else if (!show && OSTATUSBAR->ISVISIBLE()) {
        OSTATUSBAR->HIDE();
        QSize s = SIZE();
        SIZE(QSize(s.width(), s.height() - kStatusBarHeight));
    }
    return show;
}

void _DIALOGWINDOW::STATUSBARINFOTEXT(const std::string& text) {
    if (OSTATUSBAR) OSTATUSBAR->SETTEXT(" " + text, "INFO");
}

// ---------------------------------------------------------------- dispatch

Hook _DIALOGWINDOW::send_sysmenu_extra(int n) {
    switch (n) {
    case 1: return CHECKSYSMENUEXTRA1();
    case 2: return CHECKSYSMENUEXTRA2();
    case 3: return CHECKSYSMENUEXTRA3();
    case 4: return CHECKSYSMENUEXTRA4();
    case 5: return CHECKSYSMENUEXTRA5();
    case 6: return CHECKSYSMENUEXTRA6();
    case 7: return CHECKSYSMENUEXTRA7();
    case 8: return CHECKSYSMENUEXTRA8();
    default: return Hook::Absent;
    }
}

// Steps that return keep the message from the platform: help when a help display exists, a hidden
// button's command, an after-active hook that ran and a painted background. The rest act and let
// the message pass on to the platform's DISPATCH.
intptr_t _DIALOGWINDOW::DISPATCH(Event& event) {
    const uint32_t msg = event.message;
    // 1. Help.
    if (msg == wm::HELP) {
        if (::HELPDISPLAY* help = HELPDISPLAY()) {
            const std::string& context = WINDOW::HYPERLABEL().helpcontext;
            if (context.empty() || !help->SHOW(context)) help->SHOW("888");
            EVENTRETURNVALUE(1);
            return 1;
        }
    }
    // 2. Owner-drawn controls draw themselves in Qt; nothing is passed on.
    // 3. Control commands.
    if (msg == wm::COMMAND && event.control) {
        if (dynamic_cast<PUSHBUTTON*>(event.control) && !event.control->ISVISIBLE()) return 1;
        if (event.code() == nc::LBN_SELCHANGE && dynamic_cast<BASELISTBOX*>(event.control))
            event.control->CHECKSELECTION();
    }
    // 4. Window menu.
    if (msg == wm::SYSCOMMAND) {
        uint32_t cmd = static_cast<uint32_t>(event.wParam);
        // The extra entries are taken as consecutive ids and counted from 1 for
        // send_sysmenu_extra: sc::EXTRA1 + 2 calls CHECKSYSMENUEXTRA3.
        if (cmd == sc::RESETREGISTRY) RESETREGISTRYVALUE();
        else if (cmd >= sc::EXTRA1 && cmd <= sc::EXTRA8) send_sysmenu_extra(static_cast<int>(cmd - sc::EXTRA1 + 1));
    }
    // 5. After-active request.
    if (!LAFTERACTIVEPOSTED && !GLOBALERRORGET() &&
        ((ACTIVE() && ISMODAL()) || (SHOWN() && !ISMODAL() && ISVISIBLE()))) {
        // Marked before posting, so the request goes out once although the condition is tested on
        // each message that gets this far.
        LAFTERACTIVEPOSTED = true;
        POSTMESSAGE(pm::AFTERACTIVE, 100, 100);
    }
    // 6. After-active hook.
    if (!GLOBALERRORGET() && msg == pm::AFTERACTIVE && event.wParam == 100 && event.lParam == 100) {
        if (DOAFTERACTIVE() == Hook::Ran) return 1;
    }
    // 7. Mouse tracking.
    if (is_mouse_tracking_message(event)) track_mouse_over(event, OMOUSEOVER, LMOUSETRACKING);
    // 8. Background bitmap.
    if (msg == wm::PAINT && HBACKGROUNDBITMAP && qwidget()) {
        QPainter p(qwidget());
        DRAWSTRETCHBITMAP(qwidget(), p, *HBACKGROUNDBITMAP);
        return 0;
    }
    // 9. Check box and radio button notifications.
    if (msg == pm::CHECKRADIO) {
        EVENT_CHECKBOX(static_cast<int>(event.wParam));
        EVENT_RADIOBUTTON(static_cast<int>(event.wParam));
    }
    // 10. Transparent static texts paint without a ground of their own in Qt.
    // 11. Deferred calls.
    if (msg == pm::POSTSEND) POSTSENDMETHODPROCESS(static_cast<uint32_t>(event.wParam));
    // 12. The platform.
    return DIALOGWINDOW::DISPATCH(event);
}

bool _DIALOGWINDOW::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (OWINCALCULATOR) return OWINCALCULATOR->CHECKKEYEVENT(message, wParam, lParam);
    // Ctrl+F4 without Shift recalls the fields' values and then still goes on to the platform.
    if (message == wm::KEYDOWN && wParam == vk::F4 && appkeys::control_down() && !appkeys::shift_down())
        SLELASTLOSTFOCUSVALUE();
    return DIALOGWINDOW::CHECKKEYEVENT(message, wParam, lParam);
}

void _DIALOGWINDOW::SLELASTLOSTFOCUSVALUE() {
    GETALLCONTROLS();
    for (CONTROL* c : AMYCONTROLS)
        if (auto* e = dynamic_cast<_SINGLELINEEDITBASE*>(c)) e->GOTO_LASTLOSTFOCUSVALUE();
}

void _DIALOGWINDOW::POSTSENDMETHOD(const std::string& method) {
    ++NPOSTSENDID;
    // The message carries the number and not the name, so posting the same method twice gives two
    // entries, each run by its own message.
    APOSTSENDMETHODS.emplace_back(NPOSTSENDID, method);
    POSTMESSAGE(pm::POSTSEND, NPOSTSENDID, 0);
}

void _DIALOGWINDOW::POSTSENDMETHODPROCESS(uint32_t number) {
    if (number == 0) return;
    auto it = std::find_if(APOSTSENDMETHODS.begin(), APOSTSENDMETHODS.end(),
                           [number](const auto& p) { return p.first == number; });
    if (it == APOSTSENDMETHODS.end()) return;
    // The name is copied and the entry looked up again after SEND, because the method may itself
    // call POSTSENDMETHOD; the container can then grow and leave the iterator invalid.
    std::string method = it->second;
    SEND(method);
    it = std::find_if(APOSTSENDMETHODS.begin(), APOSTSENDMETHODS.end(),
                      [number](const auto& p) { return p.first == number; });
    if (it != APOSTSENDMETHODS.end()) APOSTSENDMETHODS.erase(it);
}

void _DIALOGWINDOW::RESETREGISTRYVALUE() { ::RESETREGISTRYVALUE(*this); }

// ---------------------------------------------------------------- control events

intptr_t _DIALOGWINDOW::EDITCHANGE(ControlEvent& event) {
    if (auto* edit = dynamic_cast<EDIT*>(event.control)) {
        edit->MEVENT_EDITCHANGE();
        // Values filled in before the dialog is shown, or after it has ended, do not trigger the
        // automatic words; the hook below runs regardless.
        if (SHOWN() && !ENDDIALOG() && EDITCHANGEEVENT) edit->CHECKAUTOWORDS();
        EVENT_EDITCHANGE(edit->CONTROLID());
    }
    return DIALOGWINDOW::EDITCHANGE(event);
}

intptr_t _DIALOGWINDOW::EDITFOCUSCHANGE(ControlEvent& event) {
    route_edit_focus(*this, event);
    return DIALOGWINDOW::EDITFOCUSCHANGE(event);
}

void check_mandatory(WINDOW* window, CONTROL* control) {
    auto* typed = dynamic_cast<_SINGLELINEEDITBASE*>(control);
    if (!typed || !typed->NOTALLOWEMPTY() || !typed->VALUE_EMPTY()) return;
    BOXERROR(window, "This field cannot be empty !");
    // The focus goes back once the focus change that lost it has finished.
    QPointer<QWidget> w = typed->qwidget();
    // The guarded pointer turns null if the field is destroyed before the timer runs; the focus is
    // then left alone.
    QTimer::singleShot(0, [w] {
        if (w) w->setFocus(Qt::OtherFocusReason);
    });
}

intptr_t _DIALOGWINDOW::LISTBOXSELECT(ControlEvent& event) {
    route_listbox_select(*this, event);
    return DIALOGWINDOW::LISTBOXSELECT(event);
}

intptr_t _DIALOGWINDOW::BUTTONCLICK(ControlEvent& event) {
    DIALOGWINDOW::BUTTONCLICK(event);
    if (auto* b = dynamic_cast<PUSHBUTTON*>(event.control)) {
        b->DOCLICK();
        BUTTONSCLICK(event.NAMESYM());
        // The help button's menu, unless the dialog has a BUTTONHELP of its own.
        if (event.NAMESYM() == "BUTTONHELP" && !HASMETHOD("BUTTONHELP")) ::BUTTONHELP(*this);
    }
    Event e{wm::COMMAND, 0, 0, this, event.control};
    return DEFAULT(e);
}

void _DIALOGWINDOW::MONTHCALSELECTIONCHANGED(ControlEvent& event) {
    DIALOGWINDOW::MONTHCALSELECTIONCHANGED(event);
    route_month_calendar(*this, event);
}

void _DIALOGWINDOW::TABSELECT(ControlEvent& event) {
    DIALOGWINDOW::TABSELECT(event);
    set_selected_tab_image(event, 5);
}

void _DIALOGWINDOW::TABSELECTIONCHANGING(ControlEvent& event) {
    DIALOGWINDOW::TABSELECTIONCHANGING(event);
    set_selected_tab_image(event, 1);
}

void _DIALOGWINDOW::HORIZONTALSPIN(ControlEvent& event) {
    DIALOGWINDOW::HORIZONTALSPIN(event);
    if (event.control) event.control->MEVENT_SPINNER(event);
}

// ---------------------------------------------------------------- control state

void _DIALOGWINDOW::BEREADONLYALLCONTROLS(const std::vector<int>& leaveAlone) {
    GETALLCONTROLS();
    for (CONTROL* c : AMYCONTROLS) {
        // Nothing records which controls change here, so ITEMENABLE does not undo it.
        if (!c->HASREADONLY() || c->READONLY()) continue;
        if (!leaveAlone.empty() &&
            std::find(leaveAlone.begin(), leaveAlone.end(), c->CONTROLID()) != leaveAlone.end())
            continue;
        c->READONLY(true);
    }
}

void _DIALOGWINDOW::ITEMDISABLE() {
    POINTER(::POINTER::BUSY);
    // The list starts afresh with each call, so ITEMENABLE has to come before the next
    // ITEMDISABLE. A control that is already read-only or disabled is not listed and so keeps its
    // state after ITEMENABLE.
    ADISABLEDITEMS.clear();
    for (CONTROL* c : AMYCONTROLS) {
        if (c->HASREADONLY()) {
            if (!c->READONLY()) {
                ADISABLEDITEMS.push_back(c);
                c->READONLY(true);
            }
        } else if (dynamic_cast<PUSHBUTTON*>(c) && c->ISENABLE()) {
            ADISABLEDITEMS.push_back(c);
            c->DISABLE();
        }
    }
    if (ISSYSMENUENABLE("CLOSE")) {
        LCLOSEDISABLED = true;
        DISABLESYSMENU("CLOSE");
    }
}

void _DIALOGWINDOW::ITEMENABLE() {
    for (CONTROL* c : ADISABLEDITEMS) {
        if (c->HASREADONLY()) c->READONLY(false);
        else if (dynamic_cast<PUSHBUTTON*>(c)) c->ENABLE();
    }
    ADISABLEDITEMS.clear();
    if (LCLOSEDISABLED) {
        ENABLESYSMENU("CLOSE");
        LCLOSEDISABLED = false;
    }
    POINTER(::POINTER::ARROW);
}

CONTROL* _DIALOGWINDOW::GETOBJECT(const Value& name, bool report) {
    return GETOBJECT(name, report, false);
}

CONTROL* _DIALOGWINDOW::GETOBJECT(const Value& name, bool report, bool isSymbol) {
    // Only a non-empty text flagged as a symbol is searched for. If no control has that name the
    // answer is null without a message; report matters just for a name that cannot be searched.
    if (isSymbol && name.is_text() && !name.text().empty()) {
        GETALLCONTROLS();
        for (CONTROL* c : AMYCONTROLS)
            if (c->NAMESYM() == name.text()) return c;
        return nullptr;
    }
    if (report) {
        std::string text = "[_DialogWindow:GetObject] Empty field symVar !";
        if (!isSymbol) text += " (NOT A SYMBOL - " + value_as_text(name) + ")";
        text += call_stack_text(1);
        BOXERROR(this, text);
    }
    return nullptr;
}

int _DIALOGWINDOW::PAINTBITMAP(const QPixmap* background, const PlacedBitmap* placed) {
    if (!qwidget()) return 0;
    QPainter p(qwidget());
    if (background && !background->isNull()) DRAWCENTERBITMAP(qwidget(), p, *background);
    if (placed && !placed->bitmap.isNull()) {
        QRect client = CANVASAREA();
        int left = placed->origin.x();
        // The origin's y counts up from the bottom edge. QRect::bottom() is the last row inside,
        // hence the 1: in an area of rows 0 to 299, y 20 and height 50 give 299 + 1 - 20 - 50 =
        // 230, leaving 20 rows free below.
        int top = client.bottom() + 1 - placed->origin.y() - placed->size.height();
        DRAWBITMAPEX(p, placed->bitmap, QRect(left, top, placed->size.width(), placed->size.height()),
                     false, rop::SRCCOPY);
    }
    return 0;
}

// ---------------------------------------------------------------- _DWCONTROLCLOSE

void _DWCONTROLCLOSE::INIT() {
    _DIALOGWINDOW::INIT();
    allowclose_ = false;
}

bool _DWCONTROLCLOSE::QUERYCLOSE(Event& event) {
    // The base is called for its effects only; its answer is dropped and allowclose_, false after
    // INIT, decides.
    _DIALOGWINDOW::QUERYCLOSE(event);
    return allowclose_;
}
