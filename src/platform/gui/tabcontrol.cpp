/*
 * Runs a tab control over QTabWidget, with names_ parallel to the widget's tabs and pages_ and
 * images_ looked up by tab name. A change of selection, by the user or through SELECTTAB, arrives
 * in the currentChanged handler, which tells the owner and then shows the page's window.
 * last_index_ is the control's own record of the selected tab and lags behind the widget during a
 * change. A name must enter names_ before its tab is added, because adding the first tab already
 * fires the handler.
 */
#include "platform/gui/tabcontrol.h"

#include <QIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// ---------------------------------------------------------------- tab control

namespace {

// Tab from the tab bar goes into the selected page, Shift+Tab from the page's first
// control back to the tab bar: the controls of the pages follow the tab bar in the
// focus chain. Pages are filled after the tab control is made (and a page that is a
// window is moved in from elsewhere), so the chain is put in order whenever the tab
// bar takes the focus.
class PageFocusOrder : public QObject {
public:
    // Parented to the tab widget, which deletes it, so the creator keeps no pointer.
    explicit PageFocusOrder(QTabWidget* tabs) : QObject(tabs), tabs_(tabs) { tabs->tabBar()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == tabs_->tabBar() && event->type() == QEvent::FocusIn) order();
        // The event is only observed; the tab bar must still handle its own focus.
        return false;
    }

private:
    void order() {
        QWidget* previous = tabs_->tabBar();
        for (int i = 0; i < tabs_->count(); ++i) {
            QWidget* page = tabs_->widget(i);
            if (!page) continue;
            // The controls are collected before any is relinked, since setTabOrder changes the
            // very chain this loop walks.
            std::vector<QWidget*> inPage;
            for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
                if (page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                    inPage.push_back(w);
                // Bounds the list on a very large page: the walk ends once 2001 controls are
                // collected.
                if (inPage.size() > 2000) break;
            }
            for (QWidget* w : inPage) {
                if (w->window() != previous->window()) continue;
                QWidget::setTabOrder(previous, w);
                previous = w;
            }
        }
    }
    QTabWidget* tabs_;
};

}  // namespace

TABCONTROL::TABCONTROL(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* t = new QTabWidget(owner ? owner->client_widget() : nullptr);
    new PageFocusOrder(t);
    set_widget(t, geometry);
    QObject::connect(t, &QTabWidget::currentChanged, t, [this](int index) {
        // The first selection, with last_index_ still -1, leaves no page and is not announced.
        // Going from tab 0 to tab 2, SELECTEDTAB answers tab 0's name during TCN_SELCHANGING and
        // tab 2's during TCN_SELCHANGE, although the widget itself has already switched.
        if (owner_ && last_index_ >= 0 && last_index_ != index) {
            // The page being left is still the selected one while it is told.
            int now = index;
            ControlEvent ce;
            owner_->control_notify(this, nc::TCN_SELCHANGING, ce);
            last_index_ = now;
            owner_->control_notify(this, nc::TCN_SELCHANGE, ce);
        }
        last_index_ = index;
        show_page(index);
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

QWidget* TABCONTROL::APPENDTAB(const std::string& name, const std::string& caption, WINDOW* page) {
    QWidget* holder = APPENDTAB(name, caption);
    if (!page || !page->qwidget()) return holder;
    pages_[name] = page;
    page->set_tab_page();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Qt::Widget drops the window flags, so a dialog becomes an ordinary child. Reparenting also
    // hides it; show_page below brings it up if its tab is the current one, otherwise it waits for
    // its selection.
    page->qwidget()->setParent(holder, Qt::Widget);
    layout->addWidget(page->qwidget());
    show_page(tabs()->currentIndex());
    return holder;
}

WINDOW* TABCONTROL::TABPAGE(const std::string& name) const {
    auto it = pages_.find(name);
    return it == pages_.end() ? nullptr : it->second;
}

void TABCONTROL::show_page(int index) {
    if (index < 0 || index >= static_cast<int>(names_.size())) return;
    WINDOW* page = TABPAGE(names_[index]);
    if (!page || !page->qwidget()) return;
    page->SHOW();
    // A window's first showing places it as a window of its own would be placed; on a
    // tab it fills its holder instead.
    QWidget* w = page->qwidget();
    if (QWidget* holder = w->parentWidget(); holder && holder->layout()) w->setGeometry(holder->contentsRect());
}

bool TABCONTROL::SETCAPTION(const std::string& name, const std::string& caption) {
    int i = index_of(name);
    if (i < 0) return false;
    tabs()->setTabText(i, qs(caption));
    return true;
}

std::string TABCONTROL::SELECTEDTAB() const {
    if (last_index_ < 0 || last_index_ >= static_cast<int>(names_.size())) return {};
    return names_[last_index_];
}

// A real change runs the currentChanged handler before setCurrentIndex returns, so the owner is
// notified as for a click. An unknown name does nothing.
void TABCONTROL::SELECTTAB(const std::string& name) {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) tabs()->setCurrentIndex(static_cast<int>(i));
}

void TABCONTROL::SETTABIMAGE(const std::string& name, int image) {
    // The number is kept even when no tab has the name; show_image then ignores the index -1.
    images_[name] = image;
    show_image(index_of(name));
}

void TABCONTROL::IMAGELIST(ImageList list) {
    imagelist_ = std::move(list);
    for (int i = 0; i < static_cast<int>(names_.size()); ++i) show_image(i);
}

void TABCONTROL::show_image(int index) {
    if (index < 0 || !tabs() || index >= tabs()->count()) return;
    const int image = TABIMAGE(names_[index]);
    // Only numbers above 0 are images; 0, the answer of TABIMAGE for a tab without one, clears the
    // icon.
    tabs()->setTabIcon(index, imagelist_ && image > 0 ? imagelist_(image) : QIcon());
}

int TABCONTROL::TABIMAGE(const std::string& name) const {
    auto it = images_.find(name);
    return it == images_.end() ? 0 : it->second;
}

int TABCONTROL::TABCOUNT() const { return static_cast<int>(names_.size()); }

int TABCONTROL::index_of(const std::string& name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return static_cast<int>(i);
    return -1;
}

void TABCONTROL::GOTONEXTTAB() {
    const std::string selected = SELECTEDTAB();
    // Writing i + 1 < size leaves out the last tab and also holds for no tabs, where size - 1
    // would wrap around.
    for (size_t i = 0; i + 1 < names_.size(); ++i)
        if (names_[i] == selected) return SELECTTAB(names_[i + 1]);
}

void TABCONTROL::GOTOPREVTAB() {
    const std::string selected = SELECTEDTAB();
    // The test comes before the decrement: with three tabs i takes 2, then 1, so the first tab has
    // nowhere to go.
    for (size_t i = names_.size(); i-- > 1;)
        if (names_[i] == selected) return SELECTTAB(names_[i - 1]);
}

std::string TABCONTROL::GETTABCAPTION(const std::string& name) const {
    int i = index_of(name);
    return i < 0 ? std::string() : bs(tabs()->tabText(i));
}

int TABCONTROL::SETTABSYMBOL(const std::string& oldName, const std::string& newName) {
    int i = index_of(oldName);
    if (i < 0) return 0;
    names_[i] = newName;
    if (auto page = pages_.find(oldName); page != pages_.end()) {
        // The pointer is copied before the erase invalidates the iterator, and inserting last
        // keeps the entry even when both names are equal.
        WINDOW* w = page->second;
        pages_.erase(page);
        pages_[newName] = w;
    }
    auto it = images_.find(oldName);
    if (it != images_.end()) {
        int image = it->second;
        images_.erase(it);
        images_[newName] = image;
    }
    show_image(i);
    return i + 1;
}

bool TABCONTROL::SETTABCAPTION(const std::string& name, const std::string& caption) {
    int i = index_of(name);
    if (i < 0) return false;
    tabs()->setTabText(i, qs(caption));
    QString tip = qs(caption);
    // In a caption the ampersand marks the shortcut letter, but a tool tip would show it: "&Data"
    // gives "Data".
    tip.remove(QLatin1Char('&'));
    tabs()->setTabToolTip(i, tip);
    return true;
}
