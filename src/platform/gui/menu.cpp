#include "platform/gui/menu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>

#include "platform/gui/bridge_p.h"

using kvgui::bs;
using kvgui::qs;

namespace {
bool g_answer_set = false;
int g_answer = 0;
}  // namespace

MENU::MENU() : menu_(new QMenu()) {}

MENU::~MENU() { delete menu_; }

void MENU::APPENDITEM(int id, const std::string& text) {
    if (id == -1) {
        menu_->addSeparator()->setData(-1);
        return;
    }
    QString t = qs(text);
    QString shortcut;
    int tab = t.indexOf(QLatin1Char('\t'));
    if (tab >= 0) {
        shortcut = t.mid(tab + 1);
        t = t.left(tab);
    }
    QAction* a = menu_->addAction(t);
    a->setData(id);
    if (!shortcut.isEmpty()) a->setShortcut(QKeySequence(shortcut));
    a->setShortcutVisibleInContextMenu(true);
}

MENU* MENU::APPENDSUBMENU(const std::string& text, std::unique_ptr<MENU> sub) {
    sub->menu_->setTitle(qs(text));
    menu_->addMenu(sub->menu_);
    subs_.push_back(std::move(sub));
    return subs_.back().get();
}

QAction* MENU::find(int id) const {
    for (QAction* a : menu_->actions())
        if (!a->isSeparator() && !a->menu() && a->data().toInt() == id) return a;
    for (const auto& s : subs_)
        if (QAction* a = s->find(id)) return a;
    return nullptr;
}

bool MENU::has_item(int id) const { return find(id) != nullptr; }

void MENU::DELETEITEM(int id) {
    if (QAction* a = find(id)) {
        if (QWidget* w = a->parentWidget()) w->removeAction(a);
        menu_->removeAction(a);
        delete a;
    }
}

void MENU::CHECKITEM(int id) {
    if (QAction* a = find(id)) {
        a->setCheckable(true);
        a->setChecked(true);
    }
}

void MENU::UNCHECKITEM(int id) {
    if (QAction* a = find(id)) a->setChecked(false);
}

bool MENU::ISCHECKED(int id) const {
    QAction* a = find(id);
    return a && a->isChecked();
}

void MENU::ENABLEITEM(int id) { enable_item(id, false); }
void MENU::DISABLEITEM(int id) { enable_item(id, true); }

uint32_t MENU::enable_item(int id, bool disable) {
    QAction* a = find(id);
    if (!a) return mf::MISSING;
    uint32_t previous = a->isEnabled() ? mf::ENABLED : (mf::GRAYED | mf::DISABLED);
    a->setEnabled(!disable);
    return previous;
}

uint32_t MENU::item_state(int id) const {
    QAction* a = find(id);
    if (!a) return mf::MISSING;
    uint32_t s = 0;
    if (!a->isEnabled()) s |= mf::GRAYED | mf::DISABLED;
    if (a->isChecked()) s |= mf::CHECKED;
    return s;
}

std::string MENU::item_text(int id) const {
    QAction* a = find(id);
    if (!a) return {};
    QString t = a->text();
    if (!a->shortcut().isEmpty()) t += QLatin1Char('\t') + a->shortcut().toString();
    return bs(t);
}

void MENU::set_item_text(int id, const std::string& text) {
    if (QAction* a = find(id)) {
        QString t = qs(text);
        int tab = t.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            a->setShortcut(QKeySequence(t.mid(tab + 1)));
            t = t.left(tab);
        }
        a->setText(t);
    }
}

int MENU::item_count() const { return static_cast<int>(menu_->actions().size()); }

std::vector<int> MENU::item_ids() const {
    std::vector<int> ids;
    for (QAction* a : menu_->actions()) ids.push_back(a->isSeparator() ? -1 : a->data().toInt());
    return ids;
}

int MENU::track(const QPoint& globalPos) {
    if (g_answer_set) {
        int id = g_answer;
        g_answer_set = false;
        if (id && (!find(id) || !find(id)->isEnabled())) return 0;
        return id;
    }
    QAction* a = menu_->exec(globalPos);
    return a ? a->data().toInt() : 0;
}

void MENU::set_track_answer_for_tests(const int* id) {
    g_answer_set = id != nullptr;
    g_answer = id ? *id : 0;
}
