#include "gui/window/popup.h"

#include <algorithm>

#include <QDialog>
#include <QWidget>

#include "platform/gui/control.h"

namespace popup {

QPoint place_at_control(Rule rule, const QRect& control, const QRect& work, const QSize& size) {
    // Edges as the window manager counts them: right and bottom lie just outside.
    const int cl = control.x(), ct = control.y();
    const int cr = control.x() + control.width(), cb = control.y() + control.height();
    const int wr = work.x() + work.width(), wb = work.y() + work.height();
    const int w = size.width(), h = size.height();

    int y = cb;
    if (cb + h > wb && ct > h) y = ct - h;

    int x;
    if (rule == Rule::Pick) {
        if (cr - w >= 0) x = cr - w;
        else if (cl + w > wr) x = wr - w;
        else x = cl;
    } else {
        // The control stands in the right 40 % of the work area (left >= 0.6 x right),
        // compared in integers.
        if (5LL * cl >= 3LL * wr) x = cr - w;
        else if (cl + w > wr) x = wr - w;
        else x = cl;
    }
    return QPoint(x, y);
}

QPoint place_clear_of(Rule rule, const QRect& control, const QRect& work, const QSize& size, const QRect& owner,
                      const std::vector<QRect>& clear, const std::vector<int>& weights) {
    const int w = size.width(), h = size.height();
    const int left = control.x(), right = control.x() + control.width();
    const int below = control.y() + control.height(), above = control.y() - h;
    const int top = std::clamp(control.y(), work.y(), std::max(work.y(), work.y() + work.height() - h));
    const int workBottom = work.y() + work.height() - h;
    const int ownerRight = owner.x() + owner.width(), ownerBottom = owner.y() + owner.height();
    // Near the control first, then beside and around its window, wherever the window
    // stands on the screen.
    const std::vector<QPoint> near = {
        place_at_control(rule, control, work, size),
        {left, below},
        {right - w, below},
        {left, above},
        {right - w, above},
        {right, control.y()},
        {left - w, control.y()},
        {ownerRight, top},
        {owner.x() - w, top},
        {left, ownerBottom},
        {right - w, ownerBottom},
        {left, owner.y() - h},
        {right - w, owner.y() - h},
        {ownerRight, workBottom},
        {owner.x() - w, workBottom},
        {ownerRight, work.y()},
        {owner.x() - w, work.y()},
    };
    // The same places moved inside the work area where they reach past its edge.
    std::vector<QPoint> places = near;
    for (const QPoint& p : near)
        places.emplace_back(std::clamp(p.x(), work.x(), std::max(work.x(), work.x() + work.width() - w)),
                            std::clamp(p.y(), work.y(), std::max(work.y(), workBottom)));
    QPoint best = places.front();
    int fewest = -1;
    for (const QPoint& p : places) {
        const QRect r(p, size);
        if (!work.contains(r)) continue;
        int heaviest = 1;
        for (const int w : weights) heaviest = std::max(heaviest, w);
        int covered = r.intersects(control) ? heaviest : 0;
        for (size_t i = 0; i < clear.size(); ++i)
            if (r.intersects(clear[i])) covered += i < weights.size() ? weights[i] : 1;
        if (covered == 0) return p;
        if (fewest < 0 || covered < fewest) {
            fewest = covered;
            best = p;
        }
    }
    return best;
}

}  // namespace popup

namespace {

QRect control_screen_rect(const CONTROL* c) {
    if (!c || !c->qwidget()) return QRect();
    const QWidget* w = c->qwidget();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

void move_popup_to(WINDOW* popupWindow, const CONTROL* control, popup::Rule rule) {
    QWidget* w = popupWindow->qwidget();
    if (!w || !control || !control->qwidget()) return;
    const QPoint p = popup::place_at_control(rule, control_screen_rect(control), WINDOW::work_area(),
                                             popupWindow->SIZE());
    w->move(p);
    // Placed by us: the dialog must not centre itself over its owner when shown.
    w->setAttribute(Qt::WA_Moved);
    w->raise();
}

// The pop-up's window: a frameless dialog of its own, placed at its control rather
// than centred.
void make_popup_frame(WINDOW* popupWindow) {
    popupWindow->SETSTYLE(ws::DS_CENTER | ws::CAPTION, false);
    QWidget* w = popupWindow->qwidget();
    if (!w) return;
    w->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
}

}  // namespace

// ---------------------------------------------------------------- _DIALOGWINDOWPILIH

_DIALOGWINDOWPILIH::_DIALOGWINDOWPILIH(CONTROL* control, std::string resource)
    : _DIALOGWINDOW(control ? control->OWNER() : nullptr, std::move(resource), false), OOWNER(control) {}

_DIALOGWINDOWPILIH::~_DIALOGWINDOWPILIH() = default;

void _DIALOGWINDOWPILIH::INIT() {
    _DIALOGWINDOW::INIT();
    make_popup_frame(this);
    SETPOSTOCONTROL();
    // The pick list is its control's: when the control's window goes, so does the list
    // (picking nothing), and it no longer speaks to the window gone.
    if (WINDOW* ownerWindow = OWNER(); ownerWindow && ownerWindow->qwidget() && qwidget()) {
        QPointer<QWidget> self(qwidget());
        QObject::connect(ownerWindow->qwidget(), &QObject::destroyed, qwidget(), [this, self] {
            OWNER(nullptr);
            OOWNER = nullptr;
            if (self && self->isVisible()) self->close();
        });
    }
}

void _DIALOGWINDOWPILIH::SETPOSTOCONTROL() { move_popup_to(this, OOWNER, popup::Rule::Pick); }

bool _DIALOGWINDOWPILIH::DOCLOSE(int result) {
    // A dialog ended already (a pick, then the loss of activation its closing causes)
    // keeps its first result.
    if (DIALOGENDED() || closing()) return true;
    ENDDIALOG(result);
    WINDOW* ownerWindow = OWNERWINDOW();
    if (dynamic_cast<DIALOGWINDOW*>(ownerWindow)) {
        if (OOWNER && OOWNER->qwidget()) {
            // Taking the focus brings the control's window forward, as SetFocus does.
            if (QWidget* top = OOWNER->qwidget()->window(); top && !top->isActiveWindow()) top->activateWindow();
            OOWNER->SETFOCUS();
        }
    } else if (ownerWindow) {
        ownerWindow->POSTMESSAGE(pm::TAKEFOCUS, 0, 0);
    }
    return true;
}

void _DIALOGWINDOWPILIH::DEACTIVATE(Event& event) {
    DOCLOSE(0);
    _DIALOGWINDOW::DEACTIVATE(event);
}

intptr_t _DIALOGWINDOWPILIH::DISPATCH(Event& event) {
    if (event.message == wm::COMMAND && !event.control && (event.wParam >> 16) == 0 &&
        (event.wParam & 0xFFFF) == 2) {
        DOCLOSE(0);
        EVENTRETURNVALUE(0);
        return 0;
    }
    return _DIALOGWINDOW::DISPATCH(event);
}

bool _DIALOGWINDOWPILIH::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == wm::KEYDOWN && wParam == vk::RETURN && SHOWN()) {
        DOCLOSE(1);
        return true;
    }
    if (message == wm::KEYDOWN && wParam == vk::ESCAPE) {
        SENDMESSAGE(wm::COMMAND, 2, 0);
        return true;
    }
    return _DIALOGWINDOW::CHECKKEYEVENT(message, wParam, lParam);
}

// ---------------------------------------------------------------- _BCOMBOEDITCHOICE

_BCOMBOEDITCHOICE::_BCOMBOEDITCHOICE(CONTROL* control, std::string resource)
    : _DIALOGWINDOW(control ? control->OWNER() : nullptr, std::move(resource), false),
      OOWNER(control),
      owner_widget_(control ? control->qwidget() : nullptr) {}

_BCOMBOEDITCHOICE::~_BCOMBOEDITCHOICE() {
    // The edit must not keep a pop-up that is gone.
    if (auto* holder = dynamic_cast<ChoiceHolder*>(live_control()); holder && holder->CHOICE() == this)
        holder->CHOICE(nullptr);
}

void _BCOMBOEDITCHOICE::INIT() {
    LWINCARI = false;
    _DIALOGWINDOW::INIT();
    make_popup_frame(this);
    if (auto* holder = dynamic_cast<ChoiceHolder*>(live_control())) holder->CHOICE(this);
    SETPOSTOCONTROL();
}

void _BCOMBOEDITCHOICE::SETPOSTOCONTROL() { move_popup_to(this, OOWNER, popup::Rule::Choice); }

void _BCOMBOEDITCHOICE::SHOW(int showState) {
    if (QWidget* w = qwidget()) {
        // The search result window comes up while the focus stays in the search edit.
        w->setAttribute(Qt::WA_ShowWithoutActivating, LWINCARI);
        if (w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) != LWINCARI)
            w->setWindowFlag(Qt::WindowDoesNotAcceptFocus, LWINCARI);
    }
    SETPOSTOCONTROL();
    _DIALOGWINDOW::SHOW(showState);
}

bool _BCOMBOEDITCHOICE::DOCLOSE(bool accept) {
    if (LWINCARI) return true;
    if (auto* holder = dynamic_cast<ChoiceHolder*>(live_control())) {
        holder->POSTMESSAGE(pm::COMBOEDITCLOSE, accept ? 1 : 0, 0);
    } else if (!DIALOGENDED() && !closing()) {
        ENDDIALOG(0);
    }
    return true;
}

void _BCOMBOEDITCHOICE::DEACTIVATE(Event& event) {
    if (!LWINCARI && !DIALOGENDED() && !closing()) DOCLOSE(false);
    _DIALOGWINDOW::DEACTIVATE(event);
}

intptr_t _BCOMBOEDITCHOICE::DISPATCH(Event& event) {
    if (event.message == wm::COMMAND && !event.control && (event.wParam >> 16) == 0 &&
        (event.wParam & 0xFFFF) == 2 && !LWINCARI) {
        DOCLOSE(false);
        EVENTRETURNVALUE(0);
        return 0;
    }
    return _DIALOGWINDOW::DISPATCH(event);
}

bool _BCOMBOEDITCHOICE::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (message == wm::KEYDOWN && wParam == vk::ESCAPE) {
        SENDMESSAGE(wm::COMMAND, 2, 0);
        return true;
    }
    return _DIALOGWINDOW::CHECKKEYEVENT(message, wParam, lParam);
}
