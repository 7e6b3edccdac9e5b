#pragma once

// The platform's menus over QMenu: items by command id, separators, sub-menus, check
// marks and the grey state. A menu chosen from a window reaches the window's DISPATCH
// as WM_COMMAND (menu commands) or WM_SYSCOMMAND (the window menu).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/winconst.h"
#include "platform/runtime/object.h"

class QMenu;
class QAction;
class QPoint;
class WINDOW;

class MENU : public OBJECT {
public:
    MENU();
    ~MENU() override;
    MENU(const MENU&) = delete;
    MENU& operator=(const MENU&) = delete;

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
