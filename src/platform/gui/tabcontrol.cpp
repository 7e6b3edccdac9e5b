#include "platform/gui/tabcontrol.h"

#include <QTabWidget>

#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// ---------------------------------------------------------------- tab control

TABCONTROL::TABCONTROL(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* t = new QTabWidget(owner ? owner->client_widget() : nullptr);
    set_widget(t, geometry);
    QObject::connect(t, &QTabWidget::currentChanged, t, [this](int index) {
        if (owner_ && last_index_ >= 0 && last_index_ != index) {
            // The page being left is still the selected one while it is told.
            int now = index;
            ControlEvent ce;
            owner_->control_notify(this, nc::TCN_SELCHANGING, ce);
            last_index_ = now;
            owner_->control_notify(this, nc::TCN_SELCHANGE, ce);
        }
        last_index_ = index;
    });
}

QTabWidget* TABCONTROL::tabs() const { return static_cast<QTabWidget*>(widget_.data()); }

QWidget* TABCONTROL::APPENDTAB(const std::string& name, const std::string& caption) {
    auto* page = new QWidget();
    names_.push_back(name);
    tabs()->addTab(page, qs(caption));
    if (last_index_ < 0) last_index_ = tabs()->currentIndex();
    return page;
}

std::string TABCONTROL::SELECTEDTAB() const {
    if (last_index_ < 0 || last_index_ >= static_cast<int>(names_.size())) return {};
    return names_[last_index_];
}

void TABCONTROL::SELECTTAB(const std::string& name) {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) tabs()->setCurrentIndex(static_cast<int>(i));
}

void TABCONTROL::SETTABIMAGE(const std::string& name, int image) { images_[name] = image; }

int TABCONTROL::TABIMAGE(const std::string& name) const {
    auto it = images_.find(name);
    return it == images_.end() ? 0 : it->second;
}

int TABCONTROL::TABCOUNT() const { return static_cast<int>(names_.size()); }
