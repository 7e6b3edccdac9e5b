/*
 * Collects button records first and turns them into a QToolBar in bind, which reads the pictures
 * and menu ids; later changes to either need another bind, while set_tip works at any time. tips_
 * and actions_ share one index.
 */
#include "platform/gui/toolbar.h"

#include <QAction>
#include <QIcon>
#include <QToolBar>

#include "platform/gui/text_bridge.h"

TOOLBAR::TOOLBAR() : bar_(new QToolBar()) {}

TOOLBAR::~TOOLBAR() {
    // A bar with a parent is left for that parent to delete; if that has happened, the QPointer is
    // null.
    if (bar_ && !bar_->parent()) delete bar_.data();
}

void TOOLBAR::APPENDITEM(int buttonId, int menuItemId) {
    tips_.push_back({buttonId, menuItemId, {}});
    actions_.push_back(nullptr);
}

void TOOLBAR::BITMAP(const QPixmap& strip, int count) {
    strip_ = strip;
    count_ = count;
}

QPixmap TOOLBAR::picture(int buttonId) const {
    const int cell = strip_.height();
    // A 64 by 16 strip holds pictures 0 to 3; number 4 would end at 80 and gives a null pixmap.
    if (strip_.isNull() || cell <= 0 || buttonId < 0 || (buttonId + 1) * cell > strip_.width()) return {};
    return strip_.copy(buttonId * cell, 0, cell, cell);
}

void TOOLBAR::set_tip(size_t index, const std::string& text) {
    if (index >= tips_.size()) return;
    tips_[index].TIPTEXT = text;
    if (actions_[index]) actions_[index]->setToolTip(kvgui::qs(text));
}

void TOOLBAR::bind(const std::vector<QAction*>& menuActions) {
    if (!bar_) return;
    bar_->clear();
    for (size_t i = 0; i < tips_.size(); ++i) {
        actions_[i] = nullptr;
        if (tips_[i].MENUITEMID == 0) {
            bar_->addSeparator();
            continue;
        }
        for (QAction* a : menuActions) {
            if (a->data().toInt() == tips_[i].MENUITEMID) {
                actions_[i] = a;
                break;
            }
        }
        // A record without a matching menu action gets no button but keeps its index.
        if (!actions_[i]) continue;
        // The button shows the menu's own action: enabling, checking and choosing follow it.
        QPixmap p = picture(tips_[i].BUTTONID);
        if (!p.isNull()) actions_[i]->setIcon(QIcon(p));
        bar_->addAction(actions_[i]);
        if (!tips_[i].TIPTEXT.empty()) actions_[i]->setToolTip(kvgui::qs(tips_[i].TIPTEXT));
    }
}
