#pragma once

// The owner-drawn window menu `_VOMENU` and `_WINMENU` with its tool bar. Every item of
// the drop-downs is 22 pixels high with a picture column of at least 20 pixels (the
// CHECKED picture for checked items, sunken while selected), its text with the hot-key
// underline after that column, and its shortcut text (the part after a tab, rewritten
// by SHORTCUTCONV) in a right-hand column as wide as the widest shortcut of the same
// drop-down. The menu bar's own entries stay as they are.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QRect>

#include "gui/button/menus.h"
#include "gui/button/pictures.h"
#include "platform/gui/toolbar.h"

class QMenu;
class QMenuBar;
class QProxyStyle;
class QFontMetrics;

// SHORTCUTCONV: "ALT" -> "Alt", "CTRL" -> "Ctrl", "SHIFT" -> "Shift", then "+" -> " + ".
std::string SHORTCUTCONV(const std::string& text);

class _VOMENU : public __MENU {
public:
    _VOMENU();
    ~_VOMENU() override;
    std::string CLASSNAME() const override { return "_VOMENU"; }

    static constexpr int WCHECKWIDTH = 20;

    // Makes every item of every drop-down owner-drawn (nested pop-ups too).
    void SETOWNERDRAW();
    // The caption of the hyper label registered for the id (empty when none).
    std::string GETITEMCAPTION(int id) const;
    // The picture of an item: CHECKED for a checked item, else its row of the item
    // pictures; none without one.
    const ::BITMAP* GETITEMBITMAP(int id) const;
    // The shortcut column width of the drop-down that holds the item (0 when none).
    int WIDTHSHORTCUT(int id) const;

    // Where an item's parts go in its rectangle: the picture box (c by c), the text's
    // left edge and the shortcut's left edge.
    struct ItemPlace {
        QRect picture;
        int text_x;
        int shortcut_x;
    };
    ItemPlace item_place(int id, const QRect& itemRect) const;
    // The size an item is measured to (height 22).
    QSize item_size(int id) const;

    // A menu with an owner window sends every chosen item (or tool-bar button) to it as
    // WM_COMMAND, then to the owner's method named by the item's hyper label.
    void OWNERWINDOW(WINDOW* window) override;
    using __MENU::OWNERWINDOW;

    // For the drawing style.
    QMenu* dropdown_of(int id) const;
    int shortcut_column(const QMenu* dropdown, const QFontMetrics& metrics) const;

protected:
    std::vector<std::pair<int, std::unique_ptr<_BITMAP>>> AITEMBITMAP;
    std::vector<std::pair<QMenu*, std::string>> APOPUPCAPTION;
    std::unique_ptr<CHECKED> OCHECKED;

private:
    void own(QMenu* menu);
    QProxyStyle* style_;
};

class _WINMENU : public _VOMENU {
public:
    _WINMENU() = default;
    ~_WINMENU() override;
    std::string CLASSNAME() const override { return "_WINMENU"; }

    // TOOLBAR:ASSIGN: the menu keeps the tool bar; without a picture strip it gets the
    // default strip of 132 pictures; the item pictures are forgotten; the tips follow
    // the menu's captions.
    ::TOOLBAR* TOOLBAR() const { return toolbar_.get(); }
    void TOOLBAR(std::unique_ptr<::TOOLBAR> toolbar);
    // Every tip becomes the caption registered for its menu item, without "&"; a
    // record whose item has no hyper label keeps its tip.
    void TOOLBARASSIGNTIPTEXT();

    // The menu bar of a window made of this menu's top-level entries.
    QMenuBar* menubar();

private:
    std::unique_ptr<::TOOLBAR> toolbar_;
    QMenuBar* menubar_ = nullptr;
};
