/*
 * Builds menus on QMenu and carries a chosen command to its window. Each entry's id sits in its
 * QAction's data, and the calls that take an id look the action up through find, which also
 * searches sub-menus. A MENU owns its QMenu and the MENU objects of its sub-menus. SHOWASPOPUP
 * runs track to get the chosen id, then passes the command to the owner, followed by the message
 * named by the item's label.
 */
#include "platform/gui/menu.h"

#include <algorithm>

#include <QAction>
#include <QMenu>
#include <QPoint>
#include <QPointer>

#include "platform/gui/bridge_p.h"

using kvgui::bs;
using kvgui::qs;

namespace {
// A flag apart from the answer is needed because 0 is itself an answer, the cancelled menu.
bool g_answer_set = false;
int g_answer = 0;
}  // namespace

MENU::MENU() : menu_(new QMenu()) {}

// QMenu::addMenu does not take over a sub-menu, so each MENU deletes just its own QMenu and subs_
// takes care of the rest.
MENU::~MENU() { delete menu_; }

void MENU::APPENDITEM(int id, const std::string& text) {
    if (id == -1) {
        menu_->addSeparator()->setData(-1);
        return;
    }
    // The text after a tab is the item's shortcut text; the menu shows it in its
    // shortcut column as written.
    QAction* a = menu_->addAction(qs(text));
    a->setData(id);
}

void MENU::APPENDITEM(int id, const ::HYPERLABEL& label) {
    APPENDITEM(id, label.caption);
    if (id != -1) REGISTERITEM(id, label);
}

// The returned pointer stays good while this menu lives: growing subs_ moves the unique_ptrs, not
// the menus they hold.
MENU* MENU::APPENDSUBMENU(const std::string& text, std::unique_ptr<MENU> sub) {
    sub->menu_->setTitle(qs(text));
    menu_->addMenu(sub->menu_);
    subs_.push_back(std::move(sub));
    return subs_.back().get();
}

// This level is searched before the sub-menus, so of two items with the same id the nearer one is
// found. Entries that open a sub-menu are passed over, so DELETEITEM cannot remove one.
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
        // The item may sit in a sub-menu, so it is taken out of the menu that is its parent; the
        // call on menu_ does nothing if it is not there.
        if (auto* w = qobject_cast<QWidget*>(a->parent())) w->removeAction(a);
        menu_->removeAction(a);
        delete a;
    }
}

void MENU::CHECKITEM(int id) {
    if (QAction* a = find(id)) {
        // Qt ignores setChecked on an action that is not checkable, so this comes first.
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
    // Read before the change, since the caller is answered the state the item had.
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
    return a ? bs(a->text()) : std::string();
}

void MENU::set_item_text(int id, const std::string& text) {
    if (QAction* a = find(id)) a->setText(qs(text));
}

int MENU::item_count() const { return static_cast<int>(menu_->actions().size()); }

std::vector<int> MENU::item_ids() const {
    std::vector<int> ids;
    for (QAction* a : menu_->actions()) ids.push_back(a->isSeparator() ? -1 : a->data().toInt());
    return ids;
}

int MENU::GETMENUITEMID(int position) const {
    const QList<QAction*> actions = menu_->actions();
    if (position < 0 || position >= actions.size()) return 0;
    int id = actions[position]->data().toInt();
    return id < 0 ? 0 : id;
}

std::array<bool, 2> MENU::CHECKSEPARATOR(const QMenu* menu, int position) {
    if (!menu || position < 0 || position >= menu->actions().size()) return {false, false};
    return {true, menu->actions()[position]->isSeparator()};
}

// Walks from the bottom up, so the lowest separator of a run is met first and kept. With S for a
// separator, S A S S B S becomes A S B. Removal waits until the walk is over.
void MENU::RESTRUCTURE(QMenu* menu) {
    if (!menu) return;
    const QList<QAction*> actions = menu->actions();
    std::vector<QAction*> drop;
    bool belowWasSeparator = false, onlySeparatorsSoFar = true;
    for (qsizetype i = actions.size() - 1; i >= 0; --i) {
        QAction* a = actions[i];
        if (a->isSeparator()) {
            if (i == 0 || belowWasSeparator || onlySeparatorsSoFar) drop.push_back(a);
            belowWasSeparator = true;
        } else {
            belowWasSeparator = false;
            onlySeparatorsSoFar = false;
        }
    }
    for (QAction* a : drop) {
        menu->removeAction(a);
        delete a;
    }
    // In S S A the walk drops the top separator only and keeps the one above A, which now stands
    // first and goes here.
    if (!menu->actions().isEmpty() && menu->actions().first()->isSeparator()) {
        QAction* a = menu->actions().first();
        menu->removeAction(a);
        delete a;
    }
}

MENU* MENU::GETSUBMENU(int position) const {
    const QList<QAction*> actions = menu_->actions();
    if (position < 0 || position >= actions.size() || !actions[position]->menu()) return nullptr;
    for (const auto& s : subs_)
        if (s->menu_ == actions[position]->menu()) return s.get();
    return nullptr;
}

int MENU::SHOWASPOPUP(WINDOW* owner, const QPoint& globalPos, CONTROL* control) {
    int id = track(globalPos);
    if (!id || !owner) return id;
    std::string name;
    // The name is copied before the command runs, so sending it does not depend on the label still
    // being there.
    if (const ::HYPERLABEL* label = HYPERLABEL(id)) name = label->name;
    // The command may close the window; the pointer then turns null and nothing is sent to the
    // owner.
    QPointer<QWidget> alive = owner->qwidget();
    owner->menu_command(id, control);
    if (!name.empty() && alive) owner->SEND(name);
    return id;
}

int MENU::track(const QPoint& globalPos) {
    if (g_answer_set) {
        int id = g_answer;
        g_answer_set = false;
        // A preset id that is missing or greyed answers 0, as a user could not choose it either.
        // The preset is used up in any case.
        if (id && (!find(id) || !find(id)->isEnabled())) return 0;
        return id;
    }
    // A menu whose only entry is a pop-up shows that pop-up (the context menus).
    QMenu* shown = menu_;
    if (menu_->actions().size() == 1 && menu_->actions().first()->menu())
        shown = menu_->actions().first()->menu();
    QAction* a = shown->exec(globalPos);
    // exec gives null when the menu is dismissed, and negative ids are also answered as 0.
    return a ? std::max(a->data().toInt(), 0) : 0;
}

void MENU::set_track_answer_for_tests(const int* id) {
    g_answer_set = id != nullptr;
    g_answer = id ? *id : 0;
}
