#pragma once

// The browse design: a window that lists the records of one work area, one row per
// record, in a list view or a list box, with up to five buttons (Pilih, Tambah,
// Koreksi, Hapus, Cetak). It keeps the buttons in step with the list and the
// switches, turns buttons, accelerators (Ctrl+Insert/Enter/Delete/S), the list-view
// context menu items 15149-15151 and double clicks into requests, picks records for
// the window that opened it and hands deletions to the deletion protocol.
//
// One template, BrowseOn<Base>, over the window bases; the classes are
//     _DWBROWSER      = a browse dialog (over _DIALOGWINDOW)
//     _DWDATABROWSER  = a browse data window (over _DATAWINDOW)
//     _DWBROWSERPILIH = a drop-down pick list an edit field opens under itself (over
//                       _BCOMBOEDITCHOICE); it picks by its own means
// A subclass names its work area, its list and its buttons in POSTINIT before it
// calls the inherited POSTINIT, sets the switches, fills rows through GETDATA and
// implements BUTTONTAMBAH, BUTTONKOREKSI, BUTTONHAPUS as far as it offers them.
//
// Requests pass one central test before their hook, on every path (button, the
// method table, accelerator, context menu, double clicks, the list's own keys):
// adding needs neither DISABLEALL nor DISABLETAMBAH, editing neither DISABLEALL nor
// DISABLEKOREKSI, deleting neither DISABLEALL nor DISABLEHAPUS; a pick by button or
// accelerator needs no DISABLEALL, a pick by double click is always allowed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "gui/browse/deletion.h"
#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/popup.h"
#include "gui/window/recordrows.h"
#include "gui/list/listview.h"
#include "platform/gui/controls.h"

class _LISTVIEW;
class _LISTBOX;
class STANDARD_ACCELERATOR;
class PROGRESSBAR;

// What every browse answers whatever its base (the entry dialogs refresh their
// owner's row through it).
class BROWSEWINDOW {
public:
    virtual ~BROWSEWINDOW() = default;
    // Adds the row of the work area's current record, or rewrites the row that shows
    // it; refresh TRUE after an entry dialog saved the record (scroll to it).
    virtual bool GETDATA(bool refresh) = 0;
};

// The requests and the paths they come on.
enum class BrowseRequest { Pilih, Tambah, Koreksi, Hapus };
enum class BrowsePath { Button, Accelerator, ContextMenu, DoubleClick, TreeDoubleClick, ListKey };

// Command and item ids of the browse.
namespace browseid {
constexpr int ACC_TAMBAH = 11864;
constexpr int ACC_KOREKSI = 11865;
constexpr int ACC_HAPUS = 11866;
constexpr int ACC_PILIH = 11867;
constexpr int MENU_TAMBAH = 15149;
constexpr int MENU_KOREKSI = 15150;
constexpr int MENU_HAPUS = 15151;
constexpr uint32_t PM_LISTCHANGED = 0x9014;
}  // namespace browseid

template <class Base>
class BrowseOn : public Base, public BROWSEWINDOW, public LISTDELETION, public RECORDROWSHOST, public LVOWNER {
public:
    using Base::Base;
    ~BrowseOn() override;

    // ---- members a subclass sets in its POSTINIT ----
    std::string CACTALIAS;
    bool LCETAK = false;
    bool LMODEPILIH = false;
    bool LPILIHCONTROLBYSUPERCLASS = false;
    bool LPILIHONSELECTEDITEM = false;
    _LISTBOX* ODATALISTBOX = nullptr;
    _LISTVIEW* ODATALISTVIEW = nullptr;
    PUSHBUTTON* OBUTTONPILIH = nullptr;
    PUSHBUTTON* OBUTTONTAMBAH = nullptr;
    PUSHBUTTON* OBUTTONKOREKSI = nullptr;
    PUSHBUTTON* OBUTTONHAPUS = nullptr;
    PUSHBUTTON* OBUTTONCETAK = nullptr;
    // The name of the control whose context menu the user opened last.
    std::string SYMCONTEXTMENUCONTROL;

    // ---- the switches (read-only properties; a subclass may answer its own) ----
    virtual bool DISABLEALL() const { return LDISABLEALL; }
    virtual bool DISABLETAMBAH() const { return LDISABLETAMBAH; }
    virtual bool DISABLEKOREKSI() const { return LDISABLEKOREKSI; }
    virtual bool DISABLEHAPUS() const { return LDISABLEHAPUS; }
    virtual bool DISABLECETAK() const { return LDISABLECETAK; }
    const std::string& ACTALIAS() const { return CACTALIAS; }

    // ---- construction and events ----
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;
    intptr_t DISPATCH(Event& event) override;
    // Double clicks (a list-box entry; a list-view row, item set; a tree-view item,
    // object set) and a right click in a tree view.
    void LISTBOXCLICK(ControlEvent& event) override;
    void LISTVIEWMOUSEBUTTONDOUBLECLICK(ControlEvent& event) override;
    void TREEVIEWMOUSEBUTTONDOUBLECLICK(ControlEvent& event) override;
    void TREEVIEWMOUSEBUTTONDOWN(ControlEvent& event) override;
    // The list box's mouse message arrives as the event's position (0x0204 right).
    void LISTBOXMOUSEBUTTONDOWN(ControlEvent& event) override;
    void LISTVIEWMOUSEBUTTONDOWN(ControlEvent& event) override;
    void MENUCOMMAND(ControlEvent& event) override;

    // ---- rows ----
    bool GETDATA(bool refresh) override { (void)refresh; return true; }
    // The list view's first selected row changed, or it was enabled or disabled.
    Hook LVITEMCHECK(int controlId, int row) override;
    // The list view was enabled or disabled, or turned empty or non-empty.
    Hook CHECKLVSTATE(int controlId) override;
    void CHECKBUTTONSTATELV();
    void CHECKBUTTONSTATELB();
    // The row of ODATALISTVIEW that shows the current record of CACTALIAS.
    std::optional<LISTVIEWITEM> GETLVITEM();
    // Empties the list view and fills it from CACTALIAS (the record walk).
    void LVSHOWALLDATA(const std::string& order = {}, FIXEDTEXT* caption = nullptr, PROGRESSBAR* bar = nullptr,
                       const std::optional<FieldValue>& key = std::nullopt);
    // The user list's row builder: the current user record's row, marked when the
    // user is logged in at another workstation.
    bool LVDATASECURI(bool ensureVisible);

    // ---- requests ----
    // The central test, then the hook. Answers whether the hook ran.
    bool REQUEST(BrowseRequest request, BrowsePath path, const std::string& from = {});
    void CHECKDOUBLECLICK(CONTROL* control);
    // Picks (when LPILIHCONTROLBYSUPERCLASS) and closes; see browse.cpp.
    virtual void BUTTONPILIH(const std::string& from = {});
    virtual void BUTTONTAMBAH(const std::string& from = {}) { (void)from; }
    virtual void BUTTONKOREKSI(const std::string& from = {}) { (void)from; }
    virtual void BUTTONHAPUS(const std::string& from = {}) { (void)from; }

    // ---- deletion of the browse's own list ----
    bool LVHAPUSRECORD(const Value& extra = {}, LISTVIEW* listView = nullptr, const std::string& alias = {});
    bool LBHAPUSRECORD(const Value& extra = {}, LISTBOX* listBox = nullptr, const std::string& alias = {});
    bool LVHAPUSITEM(LISTVIEW* listView = nullptr);
    bool LBHAPUSITEM(LISTBOX* listBox = nullptr);

    // ---- the record walk's host ----
    bool rows_ended() const override { return this->ENDWINDOW(); }
    bool rows_continue() const override { return this->LCONTINUEPROCESS; }
    void rows_getdata(const std::string& alias) override { (void)alias; GETDATA(false); }

    // The window is shown (the base's SHOWN).
    bool browse_shown() const;

protected:
    bool LDISABLEALL = false;
    bool LDISABLETAMBAH = false;
    bool LDISABLEKOREKSI = false;
    bool LDISABLEHAPUS = false;
    bool LDISABLECETAK = false;

private:
    bool request_allowed(BrowseRequest request, BrowsePath path) const;
    void prepare_context_menu(CONTROL* control, bool onRow);
    void pick();
    std::shared_ptr<STANDARD_ACCELERATOR> accelerator_;  // shared: the type stays incomplete here
};

extern template class BrowseOn<_DIALOGWINDOW>;
extern template class BrowseOn<_DATAWINDOW>;
extern template class BrowseOn<_BCOMBOEDITCHOICE>;

class _DWBROWSER : public BrowseOn<_DIALOGWINDOW> {
public:
    using BrowseOn<_DIALOGWINDOW>::BrowseOn;
    std::string CLASSNAME() const override { return "_DWBROWSER"; }
};

class _DWDATABROWSER : public BrowseOn<_DATAWINDOW> {
public:
    using BrowseOn<_DATAWINDOW>::BrowseOn;
    std::string CLASSNAME() const override { return "_DWDATABROWSER"; }
};

class _DWBROWSERPILIH : public BrowseOn<_BCOMBOEDITCHOICE> {
public:
    using BrowseOn<_BCOMBOEDITCHOICE>::BrowseOn;
    std::string CLASSNAME() const override { return "_DWBROWSERPILIH"; }
};

// After an entry dialog saved a record: the owner browse refreshes that record's row
// (GETDATA(TRUE)); an owner that is no browse (a drop-down pick list counts as
// none) but has the method
// LVUPDATEOWNERBROWSEROWNER gets that called; otherwise nothing happens.
void LVUPDATEOWNERBROWSER(WINDOW& dialog);
