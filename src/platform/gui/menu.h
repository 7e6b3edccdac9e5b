#pragma once

// The platform's menus over QMenu: items by command id, separators, sub-menus, check
// marks and the grey state. A menu chosen from a window reaches the window's DISPATCH
// as WM_COMMAND (menu commands) or WM_SYSCOMMAND (the window menu).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/window.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/object.h"

class QMenu;
class QAction;
class QPoint;
class WINDOW;
class CONTROL;

class MENU : public OBJECT {
public:
    MENU();
    ~MENU() override;
    MENU(const MENU&) = delete;
    MENU& operator=(const MENU&) = delete;

    virtual std::string CLASSNAME() const { return "MENU"; }
    std::string NAMESYM;

    // APPENDITEM: an item with its id and text; id -1 appends a separator.
    void APPENDITEM(int id, const std::string& text = {});
    // A sub-menu with its text; the menu keeps the sub-menu.
    MENU* APPENDSUBMENU(const std::string& text, std::unique_ptr<MENU> sub);
    void APPENDSEPARATOR() { APPENDITEM(-1); }
    bool has_item(int id) const;
    void DELETEITEM(int id);
    void CHECKITEM(int id);
    void UNCHECKITEM(int id);
    bool ISCHECKED(int id) const;
    void ENABLEITEM(int id);
    void DISABLEITEM(int id);  // disabled and grey
    // EnableMenuItem: TRUE disables (grey), FALSE enables; an id the menu lacks is left
    // alone. Answers the previous state (mf::GRAYED|DISABLED or ENABLED), or
    // mf::MISSING for a missing item.
    uint32_t enable_item(int id, bool disable);
    // GetMenuState by command: mf::GRAYED|mf::DISABLED, mf::CHECKED; mf::MISSING when
    // the item is missing.
    uint32_t item_state(int id) const;
    std::string item_text(int id) const;
    void set_item_text(int id, const std::string& text);
    int item_count() const;  // separators included
    std::vector<int> item_ids() const;  // separators are -1

    // ---- what the program adds to every menu ----
    // GETMENUITEMID: the command id at a position of this menu (from 0); 0 for a
    // separator, a pop-up without an id or a position past the end.
    int GETMENUITEMID(int position) const;
    // ENDISABLEITEM: enables the item when TRUE, greys it when FALSE.
    void ENDISABLEITEM(int id, bool enable) { enable ? ENABLEITEM(id) : DISABLEITEM(id); }
    // CLEARITEM: the registration of the id goes, then the item.
    void CLEARITEM(int id) { UNREGISTERITEM(id); DELETEITEM(id); }
    // CHECKSEPARATOR: {the position holds an entry, the entry is a plain separator}.
    static std::array<bool, 2> CHECKSEPARATOR(const QMenu* menu, int position);
    // RESTRUCTURE: no separator at the top or the bottom, and of each run of separators
    // only the lowest one stays.
    static void RESTRUCTURE(QMenu* menu);
    // The sub-menu at a position (none when the entry is no pop-up).
    MENU* GETSUBMENU(int position) const;

    // Registration of items (the program's menus keep a table of them); the platform
    // menu keeps none.
    virtual void UNREGISTERITEM(int id) { (void)id; }
    virtual const ::HYPERLABEL* HYPERLABEL(int id) const { (void)id; return nullptr; }
    // An item with a hyper label: its caption as the text, and registered.
    void APPENDITEM(int id, const ::HYPERLABEL& label);
    virtual void REGISTERITEM(int id, const ::HYPERLABEL& label) { (void)id; (void)label; }

    // Shows the menu as a pop-up for a window: a chosen item reaches the window's
    // DISPATCH as WM_COMMAND, then the window's method named by the item's hyper label
    // when it has one; `control` is the control whose context menu it is (the event's
    // menu_owner). Answers the chosen id (0 when none).
    int SHOWASPOPUP(WINDOW* owner, const QPoint& globalPos, CONTROL* control = nullptr);

    // Shows the menu at a screen point and answers the chosen id (0 when none).
    int track(const QPoint& globalPos);
    // Tests choose through this instead of a mouse: the id the next track() answers
    // (set_track_answer(0) cancels). Without one, track() runs the menu.
    static void set_track_answer_for_tests(const int* id);

    QMenu* qmenu() const { return menu_; }

private:
    QAction* find(int id) const;
    QMenu* menu_;
    std::vector<std::unique_ptr<MENU>> subs_;
};
