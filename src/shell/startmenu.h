#pragma once

// The main menu of the shell: its items with their command ids, the names of the
// commands they run and their captions in the current language, the tool bar under
// it, the accelerator keys, and the report pop-up of the report command.
//
// A menu is built whole each time (at start before a data set is open, and again
// once the company settings are loaded); captions follow the language of the
// moment of building. Every item, tool-bar button and accelerator reports its
// command id through COMMAND; the shell looks the id's name up and runs it.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QKeySequence>
#include <QPointer>

#include "platform/runtime/object.h"

class QAction;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

// One entry of the menu layout: an item, a pop-up (with its entries) or a separator.
struct MENUENTRY {
    int id = 0;                 // 0 for a separator
    std::string name;           // the command the item runs (a pop-up's name runs nothing)
    std::string english, indonesian;
    std::vector<MENUENTRY> entries;  // a pop-up's entries
    bool popup = false;
    bool separator() const { return id == 0; }
};

// The layout of the main menu bar (five pop-ups) with the registered captions.
const std::vector<MENUENTRY>& STARTMENULAYOUT();

// An accelerator: a key and the command id it sends.
struct MENUACCELERATOR {
    QKeySequence key;
    int id;
};
// The accelerator table of the main menu.
const std::vector<MENUACCELERATOR>& MAINMENU_ACCELERATOR();

// A tool-bar button: the picture's index in the strip and its command (0: separator).
struct TOOLBARBUTTON {
    int picture;
    int id;
};
const std::vector<TOOLBARBUTTON>& STARTMENUTOOLBAR();

class STARTMENU : public OBJECT {
public:
    // Builds the menu: layout, captions of the current language, period items and
    // the inventory item (from the settings object when one is installed), the tool
    // bar with every button disabled, and the accelerator table.
    STARTMENU();
    ~STARTMENU() override;
    STARTMENU(const STARTMENU&) = delete;
    STARTMENU& operator=(const STARTMENU&) = delete;

    // The period items: previous year, the twelve months, the new year.
    void INITBULANTAHUN();
    // The inventory item 30305 and the tool-bar tips.
    void INITKONFIGURASI();
    void TOOLBARDISABLEALL();
    void TOOLBARENABLEALL();

    // Binds an id to a command name and sets its caption (an id bound before gets the
    // new name and caption).
    void REGISTERITEM(int id, const std::string& name, const std::string& caption);

    // Item state; ids the menu lacks are left alone and answer false / empty.
    void ENDISABLEITEM(int id, bool enable);
    void CHECKITEM(int id);
    void UNCHECKITEM(int id);
    bool ISENABLED(int id) const;  // a pop-up's item counts as disabled when its pop-up is
    bool ISCHECKED(int id) const;
    bool HASITEM(int id) const;
    std::string CAPTION(int id) const;  // the caption as registered
    std::string NAMEOF(int id) const;   // the command name bound to the id
    // The ids of every item that runs a command (pop-ups and separators left out), in
    // menu order.
    std::vector<int> COMMANDIDS() const;
    // The language its captions were made in (1 Indonesian, 2 English).
    int LANGUAGE() const { return language_; }
    // The ids of the tool-bar buttons and their state.
    bool TOOLBARENABLED(int id) const;
    std::string TOOLBARTIP(int id) const;

    // Where a chosen item, button or accelerator goes (the shell sets it).
    std::function<void(int id)> COMMAND;

    // The widgets; the shell takes them into its main window (the menu bar and tool
    // bar then belong to that window).
    QMenuBar* menubar() const;
    QToolBar* toolbar() const;
    QMenu* popup(int id) const;

private:
    void build(QMenu* into, const std::vector<MENUENTRY>& entries);
    void fire(int id);
    QAction* action(int id) const;

    QPointer<QMenuBar> bar_;
    QPointer<QToolBar> toolbar_;
    std::map<int, QAction*> actions_;     // items and pop-ups (their menu action)
    std::map<int, QAction*> buttons_;     // tool-bar buttons
    std::map<int, std::string> names_;
    std::map<int, std::string> captions_;
    std::map<int, int> parents_;          // item id -> pop-up id
    int language_ = 1;
};

// The report pop-up of the report command: its entries (ids 20440 .. 20445) with the
// registered captions, the same commands as items 30313 .. 30318.
const std::vector<MENUENTRY>& STARTMENULAPORANLAYOUT();
// Builds the pop-up (its captions in the current language) and lets the user choose;
// answers the chosen entry's id, 0 when none.
int STARTMENULAPORANTRACK(QWidget* owner);
// For tests: the id the next STARTMENULAPORANTRACK answers without showing (0 cancels).
void startmenulaporan_answer_for_tests(const int* id);
