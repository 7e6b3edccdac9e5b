#pragma once

// The program's menus over the platform MENU: `__MENU` with its table of registered
// items (a registered item shows its hyper label's caption), `_CONTEXTMENU` with its
// name symbol, the list-view and selection context menus built in the current
// language, the domain menus of the chart of accounts, the journals and the final-tax
// slips, and the accelerator tables.

#include <string>
#include <vector>

#include "platform/gui/accelerator.h"
#include "platform/gui/menu.h"

class __MENU : public MENU {
public:
    std::string CLASSNAME() const override { return "__MENU"; }

    struct REGISTERED {
        int id;
        ::HYPERLABEL label;
        QMenu* submenu;  // the pop-up of a registered pop-up entry, else none
    };
    // A plain item: the item with that command id shows the caption; the table row of
    // the id gets the hyper label (a new row when there is none).
    void REGISTERITEM(int id, const ::HYPERLABEL& label) override;
    // A pop-up: the pop-up at that position of the parent menu shows the caption, and a
    // row id, hyper label, pop-up is added. Nothing when the position holds no pop-up.
    void REGISTERITEM(int id, const ::HYPERLABEL& label, QMenu* parent, int position);
    void UNREGISTERITEM(int id) override;
    // The hyper label registered for an id (here or in a sub-menu), none when none.
    const ::HYPERLABEL* HYPERLABEL(int id) const override;
    // The pop-up registered for the id, none when none.
    QMenu* GETSUBMENUHANDLE(int id) const;
    // Deletes every entry of this menu whose pop-up is the one registered for the id.
    void DELETESUBMENU(int id);
    const std::vector<REGISTERED>& registered_items() const { return items_; }

    WINDOW* OWNERWINDOW() const { return owner_; }
    virtual void OWNERWINDOW(WINDOW* window) { owner_ = window; }

private:
    std::vector<REGISTERED> items_;
    WINDOW* owner_ = nullptr;
};

class _CONTEXTMENU : public __MENU {
public:
    // The name symbol starts as the class name of the menu.
    explicit _CONTEXTMENU(std::string name = "_CONTEXTMENU") { NAMESYM = std::move(name); }
    std::string CLASSNAME() const override { return "_CONTEXTMENU"; }
    // The pop-up that holds the items of a context menu built in code (none before it
    // is made).
    MENU* popup() const { return GETSUBMENU(0); }
};

// One entry of a menu built in code: id -1 is a separator.
struct MENUTEXT {
    int id;
    const char* name;
    const char* english;
    const char* indonesian;
};

#define KV_CONTEXT_MENU(NAME)                                            \
    class NAME : public _CONTEXTMENU {                                   \
    public:                                                              \
        NAME();                                                          \
        std::string CLASSNAME() const override { return #NAME; }         \
    };
KV_CONTEXT_MENU(LVMENU1)
KV_CONTEXT_MENU(LVMENUEMPTY)
KV_CONTEXT_MENU(LVMENUHAPUS)
KV_CONTEXT_MENU(LVMENUKOREKSI)
KV_CONTEXT_MENU(LVMENUKOREKSIHAPUS)
KV_CONTEXT_MENU(LVMENUTAMBAH)
KV_CONTEXT_MENU(LVMENUTAMBAHHAPUS)
KV_CONTEXT_MENU(LVMENUTAMBAHKOREKSI)
KV_CONTEXT_MENU(PILIHMENU1)
KV_CONTEXT_MENU(PILIHMENUHAPUS1)
KV_CONTEXT_MENU(REPMENU1)

// The domain menus, built in code with the texts of their resources; each registers its
// pop-up and items, so a chosen item reaches the owner window as its id and then the
// owner's method of the item's name.
#define KV_DOMAIN_MENU(NAME)                                             \
    class NAME : public __MENU {                                         \
    public:                                                              \
        NAME();                                                          \
        std::string CLASSNAME() const override { return #NAME; }         \
    };
KV_DOMAIN_MENU(MENUEXPORTIMPORT)
KV_DOMAIN_MENU(_MENUJURNAL)
KV_DOMAIN_MENU(MENUJURNAL)
KV_DOMAIN_MENU(MENUPOTPPH4)

// Accelerator tables.
class NUMERIC_ACCELERATOR : public ACCELERATOR {
public:
    NUMERIC_ACCELERATOR();
    std::string CLASSNAME() const override { return "NUMERIC_ACCELERATOR"; }
};
class STANDARD_ACCELERATOR : public ACCELERATOR {
public:
    STANDARD_ACCELERATOR();
    std::string CLASSNAME() const override { return "STANDARD_ACCELERATOR"; }
};
class TAB_ACCELERATOR : public ACCELERATOR {
public:
    TAB_ACCELERATOR();
    std::string CLASSNAME() const override { return "TAB_ACCELERATOR"; }
};
