/*
 * Draws and measures drop-down items through a Qt proxy style that the menu creates and sets on
 * its drop-downs. Measuring and painting share the same caption split and shortcut width, which
 * keeps the columns of a drop-down aligned. A chosen item travels from its QAction to the owner
 * window, first as a command id and then as the name in its label. The derived window menu passes
 * the same actions on to a tool bar and a menu bar. Styling, owner connections and tool-bar
 * binding each walk the menu as it stands, so items added later need the call repeated.
 */
#include "gui/button/ownerdraw.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <QToolBar>
#include <qdrawutil.h>

#include "platform/gui/control.h"
#include "platform/gui/text_bridge.h"

using kvgui::bs;
using kvgui::qs;

// Replacement is case-sensitive and works on any matching run of letters. "CTRL+SHIFT+F5" becomes
// "Ctrl + Shift + F5".
std::string SHORTCUTCONV(const std::string& text) {
    auto replace_all = [](std::string s, const std::string& from, const std::string& to) {
        // The search resumes after the inserted text. Since " + " contains "+" itself, resuming at
        // the same place would never end.
        for (size_t pos = 0; (pos = s.find(from, pos)) != std::string::npos; pos += to.size())
            s.replace(pos, from.size(), to);
        return s;
    };
    std::string s = replace_all(text, "ALT", "Alt");
    s = replace_all(s, "CTRL", "Ctrl");
    s = replace_all(s, "SHIFT", "Shift");
    return replace_all(s, "+", " + ");
}

namespace {

// The check-mark width the platform reports (SM_CXMENUCHECK).
constexpr int kMenuCheck = 13;

// With the present constants this is max(13, 20) = 20, the value of c in the examples below.
int picture_column() { return std::max(kMenuCheck, _VOMENU::WCHECKWIDTH); }

// Item text and shortcut text of a caption: split at the first tab; the item text
// trimmed, the shortcut rewritten.
std::pair<QString, QString> split_caption(const QString& caption) {
    int tab = caption.indexOf(QLatin1Char('\t'));
    if (tab < 0) return {caption.trimmed(), QString()};
    return {caption.left(tab).trimmed(), qs(SHORTCUTCONV(bs(caption.mid(tab + 1))))};
}

// For measuring only: the marker is not drawn, so it must not add to the width.
QString without_ampersands(QString s) { return s.remove(QLatin1Char('&')); }

// Holds plain pointers to the menu and its check picture and owns neither. Whatever it does not
// override is drawn by the underlying style.
class MenuStyle : public QProxyStyle {
public:
    explicit MenuStyle(const _VOMENU* menu) : menu_(menu) {}

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type != CT_MenuItem || !mi || mi->menuItemType == QStyleOptionMenuItem::Separator)
            return QProxyStyle::sizeFromContents(type, option, size, widget);
        auto [text, shortcut] = split_caption(mi->text);
        QFontMetrics fm(mi->font);
        const int c = picture_column();
        // With c = 20, a text 80 pixels wide and a widest shortcut of 40, the width is 20 + 10 +
        // 80 + 20 + 40 + 10 = 180. A change to these margins has to be matched by the positions in
        // drawControl.
        int width = c + 10 + fm.horizontalAdvance(without_ampersands(text)) + 20;
        if (auto* dropdown = qobject_cast<const QMenu*>(widget)) width += menu_->shortcut_column(dropdown, fm) + 10;
        return QSize(width, _VOMENU::WCHECKWIDTH + 2);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* p,
                     const QWidget* widget) const override {
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element != CE_MenuItem || !mi || mi->menuItemType == QStyleOptionMenuItem::Separator) {
            QProxyStyle::drawControl(element, option, p, widget);
            return;
        }
        const QRect r = mi->rect;
        const int c = picture_column();
        const bool selected = mi->state & State_Selected;
        const bool grayed = !(mi->state & State_Enabled);
        const QPalette& pal = mi->palette;
        const QColor ground = selected && !grayed ? pal.color(QPalette::Highlight) : pal.color(QPalette::Window);
        p->save();
        // The whole row gets the window colour first, then the text area its own ground, so the
        // highlight never runs under the picture column.
        p->fillRect(r, pal.color(QPalette::Window));
        QRect textArea = r;
        textArea.setLeft(r.left() + c + 6);
        p->fillRect(textArea, ground);
        // A grayed item gets the frame without the highlight, so the keyboard position stays
        // visible on it. The rectangle is reduced by one because drawRect with a thin pen reaches
        // one pixel beyond the given size.
        if (selected) {
            p->setPen(pal.color(QPalette::WindowText));
            p->drawRect(textArea.adjusted(0, 0, -1, -1));
        }
        auto [text, shortcut] = split_caption(mi->text);
        QFontMetrics fm(mi->font);
        // Picture column: the check picture of a checked item, sunken while selected.
        const QRect box(r.left() + (c + 3) / 2 - c / 2 + 1, r.top() + r.height() / 2 - c / 2, c, c);
        // For a row at 0,0 that is 22 high, the box is at x = 11 - 10 + 1 = 2 and y = 11 - 10 = 1,
        // 20 by 20. The sunken panel grows it by one on each side and so just fills the row
        // height.
        if (mi->checked && checked_ && !checked_->is_null()) {
            const QPixmap& pm = checked_->HANDLE();
            QPixmap shown = pm;
            if (grayed) shown = QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, option);
            p->drawPixmap(box.left() + (c - pm.width()) / 2, box.top() + (c - pm.height()) / 2, shown);
            if (selected) qDrawShadePanel(p, box.adjusted(-1, -1, 1, 1), pal, true, 1);
        }
        // Text and shortcut.
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine;
        const int textX = r.left() + c + 10;
        int column = 0;
        if (auto* dropdown = qobject_cast<const QMenu*>(widget)) column = menu_->shortcut_column(dropdown, fm);
        // The column is as wide as the widest shortcut of the drop-down, so all shortcuts start at
        // the same x. In a row from 0 to 179 with a column of 40, that is 179 - 40 - 10 = 129.
        const int shortcutX = r.right() - column - 10;
        auto draw = [&](int x, const QString& s) {
            if (s.isEmpty()) return;
            QRect t(x, r.top(), r.right() - x, r.height());
            p->setFont(mi->font);
            // Grayed text takes the special disabled drawing only on the plain ground; under the
            // selection frame it is drawn normally in the palette's disabled colour.
            if (grayed && !selected) {
                CONTROL::DRAWTEXTDISABLE(*p, t, bs(s), flags);
            } else {
                p->setPen(grayed ? pal.color(QPalette::Disabled, QPalette::Text)
                                 : selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText));
                p->drawText(t, flags, s);
            }
        };
        draw(textX, text);
        draw(shortcutX, shortcut);
        p->restore();
    }

    void set_checked(const BITMAP* checked) { checked_ = checked; }

private:
    const _VOMENU* menu_;
    const BITMAP* checked_ = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- _VOMENU

_VOMENU::_VOMENU() : OCHECKED(std::make_unique<CHECKED>()), style_(new MenuStyle(this)) {
    static_cast<MenuStyle*>(style_)->set_checked(OCHECKED.get());
    // QWidget::setStyle does not take ownership, so the style is given to the platform menu, which
    // deletes it.
    style_->setParent(qmenu());
}

_VOMENU::~_VOMENU() {
    AITEMBITMAP.clear();
    // The drop-downs go with the platform menu; the style is deleted with it.
    for (auto& [menu, caption] : APOPUPCAPTION)
        if (menu) menu->setStyle(nullptr);
}

// Recurses into nested pop-ups and records each once with its caption, even when called again. An
// empty pop-up is passed over and gets the style only on a later call, once it has items.
void _VOMENU::own(QMenu* menu) {
    menu->setStyle(style_);
    for (QAction* a : menu->actions()) {
        if (QMenu* sub = a->menu(); sub && !sub->actions().isEmpty()) {
            bool known = false;
            for (auto& row : APOPUPCAPTION) known = known || row.first == sub;
            if (!known) APOPUPCAPTION.emplace_back(sub, bs(a->text()));
            own(sub);
        }
    }
}

// The style goes on the drop-downs and not on the top menu, which leaves the menu bar's entries to
// Qt.
void _VOMENU::SETOWNERDRAW() {
    for (QAction* a : qmenu()->actions())
        if (QMenu* sub = a->menu()) own(sub);
}

std::string _VOMENU::GETITEMCAPTION(int id) const {
    const ::HYPERLABEL* label = HYPERLABEL(id);
    return label ? label->caption : std::string();
}

const ::BITMAP* _VOMENU::GETITEMBITMAP(int id) const {
    // The check mark takes precedence over the item's own picture. The pointer stays the menu's
    // property, and assigning a tool bar drops the item pictures.
    if (ISCHECKED(id)) return OCHECKED.get();
    for (const auto& [itemId, bitmap] : AITEMBITMAP)
        if (itemId == id) return bitmap.get();
    return nullptr;
}

// Walks the tree with a stack, so the drop-down pushed last is searched first. This matters only
// if an id occurs more than once.
QMenu* _VOMENU::dropdown_of(int id) const {
    std::vector<QMenu*> todo{qmenu()};
    while (!todo.empty()) {
        QMenu* m = todo.back();
        todo.pop_back();
        for (QAction* a : m->actions()) {
            if (a->menu()) todo.push_back(a->menu());
            else if (!a->isSeparator() && a->data().toInt() == id) return m;
        }
    }
    return nullptr;
}

int _VOMENU::shortcut_column(const QMenu* dropdown, const QFontMetrics& metrics) const {
    int widest = 0;
    for (QAction* a : dropdown->actions()) {
        if (a->isSeparator()) continue;
        // Measures the rewritten shortcut, with its spaces around "+", because that is the text
        // drawn. Nothing is cached, so a changed caption counts at the next measuring or painting.
        QString shortcut = split_caption(a->text()).second;
        widest = std::max(widest, metrics.horizontalAdvance(without_ampersands(shortcut)));
    }
    return widest;
}

int _VOMENU::WIDTHSHORTCUT(int id) const {
    QMenu* m = dropdown_of(id);
    return m ? shortcut_column(m, QFontMetrics(m->font())) : 0;
}

// Repeats the arithmetic of drawControl, so the two have to be changed together. For a row
// starting at 0, text_x is 20 + 10 = 30.
_VOMENU::ItemPlace _VOMENU::item_place(int id, const QRect& r) const {
    const int c = picture_column();
    ItemPlace place;
    place.picture = QRect(r.left() + (c + 3) / 2 - c / 2 + 1, r.top() + r.height() / 2 - c / 2, c, c);
    place.text_x = r.left() + c + 10;
    place.shortcut_x = r.right() - WIDTHSHORTCUT(id) - 10;
    return place;
}

// Asks the drop-down's current style, so the owner-drawn size comes back only after SETOWNERDRAW.
// An unknown id gives an invalid QSize.
QSize _VOMENU::item_size(int id) const {
    QMenu* m = dropdown_of(id);
    if (!m) return {};
    for (QAction* a : m->actions()) {
        if (a->data().toInt() != id || a->isSeparator()) continue;
        QStyleOptionMenuItem opt;
        opt.initFrom(m);
        opt.menuItemType = QStyleOptionMenuItem::Normal;
        opt.text = a->text();
        opt.font = m->font();
        return m->style()->sizeFromContents(QStyle::CT_MenuItem, &opt, QSize(), m);
    }
    return {};
}

void _VOMENU::OWNERWINDOW(WINDOW* window) {
    __MENU::OWNERWINDOW(window);
    std::vector<QMenu*> todo{qmenu()};
    while (!todo.empty()) {
        QMenu* m = todo.back();
        todo.pop_back();
        for (QAction* a : m->actions()) {
            if (a->menu()) {
                todo.push_back(a->menu());
                continue;
            }
            if (a->isSeparator()) continue;
            // Drops every earlier receiver of the signal, so a new owner replaces the old one and
            // no command arrives twice. With a null window the item is left unconnected.
            QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
            if (!window) continue;
            // Becomes null when the window's widget is destroyed, which keeps the raw window
            // pointer from being used after that.
            QPointer<QWidget> alive = window->qwidget();
            QObject::connect(a, &QAction::triggered, a, [this, a, window, alive] {
                if (!alive) return;
                const int id = a->data().toInt();
                std::string name;
                // The name is copied before the command goes out, because handling it may change
                // the labels or close the window. For the same reason the widget is checked again
                // before SEND.
                if (const ::HYPERLABEL* label = HYPERLABEL(id)) name = label->name;
                window->deliver(wm::COMMAND, static_cast<uintptr_t>(id) & 0xFFFF, 0);
                if (!name.empty() && alive) window->SEND(name);
            });
        }
    }
}

// ---------------------------------------------------------------- _WINMENU

_WINMENU::~_WINMENU() {
    // The bar shows actions that belong to the menu, so it is emptied before they go.
    if (toolbar_ && toolbar_->qtoolbar()) toolbar_->qtoolbar()->clear();
    delete menubar_;
}

void _WINMENU::TOOLBAR(std::unique_ptr<::TOOLBAR> toolbar) {
    toolbar_ = std::move(toolbar);
    // A null tool bar only removes the present one; the item pictures are kept in that case.
    if (!toolbar_) return;
    if (toolbar_->BITMAP().isNull()) toolbar_->BITMAP(resource_picture({"IDB_DEFTOOLBAR", ""}), 132);
    AITEMBITMAP.clear();
    std::vector<QAction*> actions;
    std::vector<QMenu*> todo{qmenu()};
    while (!todo.empty()) {
        QMenu* m = todo.back();
        todo.pop_back();
        for (QAction* a : m->actions()) {
            if (a->menu()) todo.push_back(a->menu());
            else if (!a->isSeparator()) actions.push_back(a);
        }
    }
    // The list follows the stack, with the items of later drop-downs before those of earlier ones,
    // so it is not in menu order.
    toolbar_->bind(actions);
    TOOLBARASSIGNTIPTEXT();
}

void _WINMENU::TOOLBARASSIGNTIPTEXT() {
    if (!toolbar_) return;
    const auto& tips = toolbar_->TIPSTEXT();
    for (size_t i = 0; i < tips.size(); ++i) {
        const ::HYPERLABEL* label = HYPERLABEL(tips[i].MENUITEMID);
        // Tips are copies of the captions, so this has to run again after captions change.
        // "E&xport" would give the tip "Export".
        if (!label) continue;
        std::string tip;
        for (char ch : label->caption)
            if (ch != '&') tip += ch;
        toolbar_->set_tip(i, tip);
    }
}

QMenuBar* _WINMENU::menubar() {
    // The bar is made on the first call and shares the menu's actions, so changes to an entry's
    // text show in it. Top-level entries added later do not appear. It is deleted in the
    // destructor.
    if (!menubar_) {
        menubar_ = new QMenuBar();
        for (QAction* a : qmenu()->actions()) menubar_->addAction(a);
    }
    return menubar_;
}
