#include "gui/button/groupbox.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace kvbutton {
// Turns the widget's paint into the control's WM_PAINT.
class GroupBoxPaint : public QObject {
public:
    explicit GroupBoxPaint(_GBFILLED* box) : box_(box) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || watched != box_->qwidget()) return false;
        Event e{wm::PAINT, 0, 0, box_->OWNER(), box_, nullptr, event};
        box_->DISPATCH(e);
        return true;
    }

private:
    _GBFILLED* box_;
};
}  // namespace kvbutton

_GBFILLED::_GBFILLED(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : _GROUPBOX(owner, id, geometry, text) {
    if (qwidget()) {
        auto* f = new kvbutton::GroupBoxPaint(this);
        f->setParent(qwidget());
        qwidget()->installEventFilter(f);
    }
}

// Kept for the painting only: the widget's own ground (its palette) stays untouched.
void _GBFILLED::BACKGROUND(const BRUSH& brush) {
    background_ = brush;
    background_set_ = true;
    REDRAWCONTROL();
}

intptr_t _GBFILLED::DISPATCH(Event& event) {
    if (event.message == wm::PAINT && qwidget()) {
        QPainter p(qwidget());
        DRAWGROUPBOX(p);
        return 0;
    }
    return _GROUPBOX::DISPATCH(event);
}

QRect _GBFILLED::filled_rect() const {
    if (!qwidget()) return {};
    return qwidget()->rect().adjusted(0, 6, 0, 0);
}

void _GBFILLED::DRAWGROUPBOX(QPainter& painter) {
    const QRect r = filled_rect();
    if (r.isEmpty()) return;
    const QBrush fill = background_set_ && !BACKGROUND().is_null()
                            ? BACKGROUND().qbrush()
                            : QBrush(COLOR::from_colorref(system_colorref(syscolor::BTNFACE)).qcolor());
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(fill);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    painter.restore();
}
