/*
 * Wraps a QStatusBar and keeps two lists in step: the item records and, at the same index, the
 * label that paints each one. ADDITEM fills both; SETTEXT and GETTEXT search the records to reach
 * the label. Labels and clock timer are children of the bar and are deleted with it.
 */
#include "platform/gui/statusbar.h"

#include <QDateTime>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include "platform/gui/bridge_p.h"

using kvgui::bs;
using kvgui::qs;

STATUSBAR::STATUSBAR(QWidget* parent) : bar_(new QStatusBar(parent)) {
    bar_->setSizeGripEnabled(false);
    bar_->hide();
}

STATUSBAR::~STATUSBAR() { delete bar_; }

void STATUSBAR::ADDITEM(const STATUSBARITEM& item) {
    auto* l = new QLabel(bar_);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (items_.empty()) {
        // The first item takes what the others leave: its width is what it gets on a
        // wide window, never a floor that makes every window with the bar that wide.
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar_->addWidget(l, 1);
    } else {
        l->setMinimumWidth(item.width);
        bar_->addPermanentWidget(l);
    }
    items_.push_back(item);
    labels_.push_back(l);
}

void STATUSBAR::SETTEXT(const std::string& text, const std::string& item) {
    for (size_t i = 0; i < items_.size(); ++i) {
        // An empty name matches at once and so means the first item; an unknown name changes
        // nothing.
        if (item.empty() || items_[i].name == item) {
            labels_[i]->setText(qs(text));
            return;
        }
    }
}

std::string STATUSBAR::GETTEXT(const std::string& item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (item.empty() || items_[i].name == item) return bs(labels_[i]->text());
    return {};
}

void STATUSBAR::DISPLAYTIME() {
    ADDITEM(STATUSBARITEM{"TIME", 60, 0});
    QLabel* l = labels_.back();
    auto tick = [l] { l->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); };
    tick();
    clock_ = new QTimer(bar_);
    // With the label as context object, the connection ends when the label does.
    QObject::connect(clock_, &QTimer::timeout, l, tick);
    clock_->start(1000);
}

void STATUSBAR::SHOW() { bar_->show(); }
void STATUSBAR::HIDE() { bar_->hide(); }
// Not isVisible, which would be false for a shown bar whose window is not on screen.
bool STATUSBAR::ISVISIBLE() const { return !bar_->isHidden(); }
int STATUSBAR::HEIGHT() const { return bar_->height(); }
