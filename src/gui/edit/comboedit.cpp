#include "gui/edit/comboedit.h"

#include <algorithm>
#include <functional>

#include <QEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

#include "platform/gui/appkeys.h"

// The drop-down button: a child of the line edit at its right edge, never taking the
// focus. Its press and hover reach the edit's DISPATCH as the non-client messages the
// button answered to.
class ComboButton : public QWidget {
public:
    ComboButton(_BCOMBOEDIT* edit, QWidget* parent) : QWidget(parent), edit_(edit) {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
        setMouseTracking(true);
        setAttribute(Qt::WA_NoMousePropagation);
    }
    void forget() { edit_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!edit_) return;
        QPainter p(this);
        edit_->paint_button(p, rect());
    }
    void mousePressEvent(QMouseEvent* ev) override {
        if (!edit_ || ev->button() != Qt::LeftButton) return;
        Event e{comboedit::kNcLButtonDown, comboedit::kHitButton, 0, edit_->OWNER(), edit_, nullptr, ev};
        edit_->DISPATCH(e);
    }
    void mouseMoveEvent(QMouseEvent* ev) override {
        if (!edit_) return;
        const QPoint g = ev->globalPosition().toPoint();
        const intptr_t lp = static_cast<intptr_t>((static_cast<uint32_t>(g.y() & 0xFFFF) << 16) |
                                                  static_cast<uint32_t>(g.x() & 0xFFFF));
        Event e{comboedit::kNcHitTest, 0, lp, edit_->OWNER(), edit_, nullptr, ev};
        edit_->DISPATCH(e);
    }

private:
    _BCOMBOEDIT* edit_;
};

namespace {

// Follows the line edit's size, visibility and enabled state.
class ComboWatcher : public QObject {
public:
    explicit ComboWatcher(_BCOMBOEDIT* edit, std::function<void()> place)
        : edit_(edit), place_(std::move(place)) {}
    void forget() { edit_ = nullptr; }
    bool eventFilter(QObject*, QEvent* event) override {
        if (!edit_) return false;
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Show:
            place_();
            break;
        case QEvent::Hide: {
            Event e{wm::SHOWWINDOW, 0, 0, edit_->OWNER(), edit_, nullptr, event};
            edit_->DISPATCH(e);
            break;
        }
        case QEvent::EnabledChange:
            edit_->DODRAWBUTTON();
            break;
        default:
            break;
        }
        return false;
    }

private:
    _BCOMBOEDIT* edit_;
    std::function<void()> place_;
};

int button_width(const QWidget* w) {
    return w->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
}

}  // namespace

_BCOMBOEDIT::_BCOMBOEDIT(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    QLineEdit* le = line_edit();
    if (!le) return;
    // The strip the button stands on is kept free of text.
    le->setTextMargins(0, 0, button_width(le), 0);
    button_ = new ComboButton(this, le);
    auto* watcher = new ComboWatcher(this, [this] { place_button(); });
    watcher->setParent(le);
    le->installEventFilter(watcher);
    watcher_ = watcher;
    place_button();
    button_->show();
}

_BCOMBOEDIT::~_BCOMBOEDIT() {
    if (watcher_) {
        static_cast<ComboWatcher*>(watcher_)->forget();
        if (line_edit()) line_edit()->removeEventFilter(watcher_);
    }
    if (button_) static_cast<ComboButton*>(button_)->forget();
    // Destroyed while open: the pop-up ends as cancelled and forgets the edit.
    if (_BCOMBOEDITCHOICE* c = OCHOICE) {
        OCHOICE = nullptr;
        c->forget_control();
        if (c->qwidget() && !c->DIALOGENDED() && !c->closing()) c->ENDDIALOG(0);
    }
    LCHOICEOPEN = false;
}

void _BCOMBOEDIT::place_button() {
    if (!button_) return;
    button_->setGeometry(GETBUTTONAREA());
}

QRect _BCOMBOEDIT::GETBUTTONAREA() const {
    const QLineEdit* le = line_edit();
    if (!le) return QRect();
    const int fw = le->hasFrame() ? le->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, le) : 0;
    const int bw = button_width(le);
    return QRect(le->width() - fw - bw, fw, bw, std::max(0, le->height() - 2 * fw));
}

void _BCOMBOEDIT::DODRAWBUTTON() {
    if (button_) button_->update();
}

void _BCOMBOEDIT::paint_button(QPainter& painter, const QRect& rect) const {
    const QWidget* w = button_;
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.rect = rect;
    const bool enabled = qwidget() && qwidget()->isEnabled();
    opt.state = QStyle::State_None;
    if (enabled) opt.state |= QStyle::State_Enabled;
    opt.state |= LCHOICEOPEN ? QStyle::State_Sunken : QStyle::State_Raised;
    w->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &painter, w);
    QStyleOption arrow;
    arrow.initFrom(w);
    arrow.state = opt.state;
    const int m = std::max(2, rect.width() / 4);
    arrow.rect = rect.adjusted(m, m, -m, -m);
    if (LCHOICEOPEN) arrow.rect.translate(1, 1);
    w->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, w);
}

void _BCOMBOEDIT::ONCHOICEOPEN() {
    LCHOICEOPEN = true;
    DODRAWBUTTON();
    sync_from_widget();
}

void _BCOMBOEDIT::ONCHOICECLOSE(int accept) {
    if (_BCOMBOEDITCHOICE* c = OCHOICE) {
        // Ended by the edit, the pop-up has nothing more to ask of it.
        c->forget_control();
        if (c->qwidget() && !c->DIALOGENDED() && !c->closing()) c->ENDDIALOG(0);
    }
    OCHOICE = nullptr;
    LCHOICEOPEN = false;
    DODRAWBUTTON();
    if (ComboEditHost* host = cellhost_) {
        // Ending the cell edit lets go of the host (the edit is retired): the grid is
        // told through the pointer kept here.
        if (accept == 1) {
            host->EDITCLOSE();
            host->SKIPTONEXTCELL();
        } else if (host->AUTOEDITSENSITIVE()) {
            host->EDITCANCEL();
            host->REDRAWCURRENT();
        }
        return;
    }
    if (qwidget() && ISVISIBLE()) {
        // Taking the focus brings the edit's window forward, as the system's SetFocus.
        if (QWidget* top = qwidget()->window(); top && !top->isActiveWindow()) top->activateWindow();
        SETFOCUS();
        if (QLineEdit* le = line_edit())
            QMetaObject::invokeMethod(le, [le] { le->selectAll(); }, Qt::QueuedConnection);
    }
}

intptr_t _BCOMBOEDIT::SENDMESSAGE(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Event e{message, wParam, lParam, OWNER(), this, nullptr, nullptr};
    return DISPATCH(e);
}

void _BCOMBOEDIT::POSTMESSAGE(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    QWidget* w = qwidget();
    if (!w) return;
    QMetaObject::invokeMethod(
        w, [this, message, wParam, lParam] { SENDMESSAGE(message, wParam, lParam); }, Qt::QueuedConnection);
}

intptr_t _BCOMBOEDIT::DISPATCH(Event& e) {
    switch (e.message) {
    case wm::KEYDOWN:
        // Ctrl+Enter opens the pop-up once the key has been handled; the key is the
        // edit's, so the dialog's default button never sees it.
        if (e.wParam == vk::RETURN && appkeys::control_down() && !appkeys::alt_down()) {
            POSTMESSAGE(pm::COMBOEDITOPEN);
            return 1;
        }
        break;
    case comboedit::kNcHitTest: {
        const QLineEdit* le = line_edit();
        if (!le) break;
        const QPoint global(static_cast<int16_t>(e.lParam & 0xFFFF), static_cast<int16_t>((e.lParam >> 16) & 0xFFFF));
        if (GETBUTTONAREA().contains(le->mapFromGlobal(global))) {
            HITTESTINAREA();
            if (OWNER()) OWNER()->EVENTRETURNVALUE(static_cast<intptr_t>(comboedit::kHitButton));
            return static_cast<intptr_t>(comboedit::kHitButton);
        }
        break;
    }
    case comboedit::kNcLButtonDown:
        if ((e.wParam & 0xFFFF) == comboedit::kHitButton) {
            // A press while open closes (cancelled) instead of opening again.
            if (LCHOICEOPEN) SENDMESSAGE(pm::COMBOEDITCLOSE, 0, 0);
            else SENDMESSAGE(pm::COMBOEDITOPEN, 0, 0);
            return 0;
        }
        break;
    case wm::SHOWWINDOW:
        if (e.wParam == 0 && LCHOICEOPEN) ONCHOICECLOSE(0);
        break;
    case pm::COMBOEDITOPEN:
        ONCHOICEOPEN();
        return 0;
    case pm::COMBOEDITCLOSE:
        // A second close request (the pop-up's Esc, then the loss of activation its
        // closing causes) finds the pop-up closed already and changes nothing: in a grid
        // it would end the cell edit twice.
        if (LCHOICEOPEN || OCHOICE) ONCHOICECLOSE(static_cast<int>(e.wParam & 0xFFFF));
        return 0;
    case pm::COMBOEDITISOPEN:
        return LCHOICEOPEN ? 1 : 0;
    default:
        break;
    }
    return _SINGLELINEEDIT::DISPATCH(e);
}
