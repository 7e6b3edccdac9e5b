/*
 * Turns user actions on a record list into four guarded requests and keeps the buttons in step
 * with the list. Buttons, calls by name, accelerators, context menu items and double clicks all
 * end in REQUEST, which asks request_allowed and then runs the virtual hook that a subclass may
 * override. The two CHECKBUTTONSTATE methods compute the button states afresh from the list and
 * the switches, so they have to run again whenever either changes. A pick stores record numbers as
 * the window's selection and then closes it. Row methods match a row to a record by its RECNO
 * value, which therefore has to be present in the rows.
 */
#include "gui/browse/browse.h"

#include <type_traits>
#include <vector>

#include "db/access/append_lock.h"
#include "db/access/dbcodelookup.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "gui/button/menus.h"
#include "gui/list/combobox.h"
#include "gui/list/listview.h"
#include "gui/list/listview_db.h"
#include "platform/gui/menu.h"
#include "platform/runtime/text_case.h"

namespace {

class BrowseRowValues : public LVROWVALUES {
public:
    // Keeps a reference, not a copy, so the list item must outlive this object; pick() holds both
    // in the same scope.
    explicit BrowseRowValues(const LISTVIEWITEM& item) : item_(item) {}
    double LVROWVALUE(const std::string& key) const override {
        // A value stored under the key wins if it is numeric; otherwise the item's own number
        // lookup answers, with 0 as its default.
        const Value v = item_.GETVALUE(key);
        return v.is_number() ? v.number() : static_cast<double>(item_.number(key, 0));
    }

private:
    const LISTVIEWITEM& item_;
};

void browse_enable(PUSHBUTTON* button, bool on) {
    if (!button) return;
    if (on) button->ENABLE();
    else button->DISABLE();
}

// Tries the field types one after the other; a field that holds none of the four gives an empty
// Value.
Value browse_value(const FieldValue& f) {
    if (auto* s = std::get_if<std::string>(&f)) return Value(*s);
    if (auto* d = std::get_if<double>(&f)) return Value(*d);
    if (auto* b = std::get_if<bool>(&f)) return Value(*b);
    if (auto* t = std::get_if<Date>(&f)) return Value(*t);
    return Value();
}

// Keeps the order and any duplicates and drops whatever is not a number: 12, "x", 7 gives 12, 7.
std::vector<int32_t> browse_recnos(const std::vector<Value>& values) {
    std::vector<int32_t> out;
    for (const Value& v : values)
        if (v.is_number()) out.push_back(static_cast<int32_t>(v.number()));
    return out;
}

}  // namespace

template <class Base>
BrowseOn<Base>::~BrowseOn() = default;

template <class Base>
bool BrowseOn<Base>::browse_shown() const {
    // SHOWN is a method in some bases and a data member in others. The choice is made at compile
    // time, and the branch that does not fit the base is discarded, so it need not compile.
    if constexpr (std::is_member_function_pointer_v<decltype(&Base::SHOWN)>) return this->SHOWN();
    else return this->SHOWN;
}

template <class Base>
void BrowseOn<Base>::INIT() {
    Base::INIT();
    // Everything is reset here, so a subclass has to set its switches after INIT has run; values
    // set earlier are lost.
    LCETAK = LMODEPILIH = LPILIHCONTROLBYSUPERCLASS = LPILIHONSELECTEDITEM = false;
    LDISABLEALL = LDISABLETAMBAH = LDISABLEKOREKSI = LDISABLEHAPUS = LDISABLECETAK = false;
    accelerator_ = std::make_shared<STANDARD_ACCELERATOR>();
    accelerator_->attach(this);
    // Clicks on the buttons and calls by name (the list view's own keys, the data
    // window's Insert) pass the central test like every other path.
    this->ADDMETHOD("BUTTONPILIH", [this] { REQUEST(BrowseRequest::Pilih, BrowsePath::Button); });
    // The method table entry leads to REQUEST, and REQUEST calls the C++ method of the same name,
    // not the table entry, so there is no recursion.
    this->ADDMETHOD("BUTTONTAMBAH", [this] { REQUEST(BrowseRequest::Tambah, BrowsePath::Button); });
    this->ADDMETHOD("BUTTONKOREKSI", [this] { REQUEST(BrowseRequest::Koreksi, BrowsePath::Button); });
    this->ADDMETHOD("BUTTONHAPUS", [this] { REQUEST(BrowseRequest::Hapus, BrowsePath::Button); });
}

template <class Base>
void BrowseOn<Base>::POSTINIT() {
    // Clears the result first: a window closed without a pick then reports record 0 and an empty
    // list.
    LVMULTISELECTSET({});
    LVSINGLESELECTSET(0);
    Base::POSTINIT();
    // The button states come last because they need the list and button pointers the subclass has
    // set. If a window has both a list view and a list box, the list box decides, as it is
    // evaluated second.
    CHECKBUTTONSTATELV();
    CHECKBUTTONSTATELB();
}

template <class Base>
void BrowseOn<Base>::CLOSE(Event& event) {
    // The pointers are cleared before the base closes the window. A notification that arrives
    // during closing then finds no list, and the state checks return at once instead of using a
    // control that is going away.
    ODATALISTBOX = nullptr;
    ODATALISTVIEW = nullptr;
    OBUTTONPILIH = OBUTTONTAMBAH = OBUTTONKOREKSI = OBUTTONHAPUS = OBUTTONCETAK = nullptr;
    Base::CLOSE(event);
}

template <class Base>
intptr_t BrowseOn<Base>::DISPATCH(Event& event) {
    if (event.message == browseid::PM_LISTCHANGED && browse_shown()) CHECKBUTTONSTATELB();
    // A command with 1 in the high word and no control comes from an accelerator; the low word is
    // the command id. For example wParam 0x12E58 splits into 1 and 11864, which is ACC_TAMBAH.
    if (event.message == wm::COMMAND && (event.wParam >> 16) == 1 && !event.control) {
        const int id = static_cast<int>(event.wParam & 0xFFFF);
        // An accelerator works only while its button exists and is enabled, so it also obeys
        // conditions the central test does not know, such as a missing selection.
        auto usable = [](PUSHBUTTON* b) { return b && b->ISENABLE(); };
        if (id == browseid::ACC_PILIH && usable(OBUTTONPILIH))
            REQUEST(BrowseRequest::Pilih, BrowsePath::Accelerator);
        else if (id == browseid::ACC_TAMBAH && usable(OBUTTONTAMBAH))
            REQUEST(BrowseRequest::Tambah, BrowsePath::Accelerator);
        else if (id == browseid::ACC_KOREKSI && usable(OBUTTONKOREKSI))
            REQUEST(BrowseRequest::Koreksi, BrowsePath::Accelerator);
        else if (id == browseid::ACC_HAPUS && usable(OBUTTONHAPUS))
            REQUEST(BrowseRequest::Hapus, BrowsePath::Accelerator);
    }
    // The base sees the message in every case, also after a request has run.
    return Base::DISPATCH(event);
}

// ---------------------------------------------------------------- button states

template <class Base>
void BrowseOn<Base>::CHECKBUTTONSTATELV() {
    if (!ODATALISTVIEW) return;
    const bool usable = ODATALISTVIEW->ISVISIBLE() && ODATALISTVIEW->ISENABLE();
    const bool selection = ODATALISTVIEW->SELECTEDCOUNT() > 0;
    const bool all = DISABLEALL();
    // Adding needs no selection, so it stays possible on an empty list.
    browse_enable(OBUTTONTAMBAH, usable && !all && !DISABLETAMBAH());
    browse_enable(OBUTTONKOREKSI, usable && selection && !all && !DISABLEKOREKSI());
    browse_enable(OBUTTONHAPUS, usable && selection && !all && !DISABLEHAPUS());
    // With LPILIHONSELECTEDITEM off, rows alone are enough: five rows and none selected still
    // enable the button, because pick() then falls back to row 1.
    browse_enable(OBUTTONPILIH, usable && LMODEPILIH && !all &&
                                    (LPILIHONSELECTEDITEM ? selection : ODATALISTVIEW->ITEMCOUNT() > 0));
    // Without LCETAK the print button is left exactly as the subclass set it.
    if (LCETAK) browse_enable(OBUTTONCETAK, usable && selection && !all && !DISABLECETAK());
}

template <class Base>
void BrowseOn<Base>::CHECKBUTTONSTATELB() {
    if (!ODATALISTBOX) return;
    const bool usable = ODATALISTBOX->ISVISIBLE() && ODATALISTBOX->ISENABLE();
    const bool selection = ODATALISTBOX->CURRENTITEMNO() > 0;
    const bool all = DISABLEALL();
    browse_enable(OBUTTONTAMBAH, usable && !all && !DISABLETAMBAH());
    browse_enable(OBUTTONKOREKSI, usable && selection && !all && !DISABLEKOREKSI());
    browse_enable(OBUTTONHAPUS, usable && selection && !all && !DISABLEHAPUS());
    browse_enable(OBUTTONPILIH, usable && LMODEPILIH && !all &&
                                    (LPILIHONSELECTEDITEM ? selection : ODATALISTBOX->ITEMCOUNT() > 0));
    if (LCETAK) browse_enable(OBUTTONCETAK, usable && selection && !all && !DISABLECETAK());
}

template <class Base>
Hook BrowseOn<Base>::LVITEMCHECK(int controlId, int row) {
    (void)controlId; (void)row;
    if (browse_shown()) CHECKBUTTONSTATELV();
    return Hook::Ran;
}

template <class Base>
Hook BrowseOn<Base>::CHECKLVSTATE(int controlId) {
    // Reacts only to the browse's own list view, and no longer once the window is ending.
    if (ODATALISTVIEW && controlId == ODATALISTVIEW->CONTROLID() && !this->ENDWINDOW()) CHECKBUTTONSTATELV();
    return Hook::Ran;
}

// ---------------------------------------------------------------- requests

template <class Base>
bool BrowseOn<Base>::request_allowed(BrowseRequest request, BrowsePath path) const {
    // Only the switches are tested, not whether a row is selected, so the edit and delete hooks
    // must find out for themselves whether there is a record to work on. The switches are virtual
    // and read anew at each request.
    switch (request) {
    case BrowseRequest::Pilih:
        // Picking changes nothing: a double click picks even under DISABLEALL.
        return path == BrowsePath::DoubleClick || !DISABLEALL();
    case BrowseRequest::Tambah: return !DISABLEALL() && !DISABLETAMBAH();
    case BrowseRequest::Koreksi: return !DISABLEALL() && !DISABLEKOREKSI();
    case BrowseRequest::Hapus: return !DISABLEALL() && !DISABLEHAPUS();
    }
    return false;
}

template <class Base>
bool BrowseOn<Base>::REQUEST(BrowseRequest request, BrowsePath path, const std::string& from) {
    if (!request_allowed(request, path)) return false;
    switch (request) {
    case BrowseRequest::Pilih: BUTTONPILIH(from); break;
    case BrowseRequest::Tambah: BUTTONTAMBAH(from); break;
    case BrowseRequest::Koreksi: BUTTONKOREKSI(from); break;
    case BrowseRequest::Hapus: BUTTONHAPUS(from); break;
    }
    // TRUE means the hook was called, not that it did anything: the default hooks for adding,
    // editing and deleting are empty.
    return true;
}

template <class Base>
void BrowseOn<Base>::CHECKDOUBLECLICK(CONTROL* control) {
    const std::string name = control ? control->NAMESYM() : std::string();
    // In pick mode a double click picks, otherwise it edits; the control's name goes along so that
    // the hook can tell which list was used.
    if (LMODEPILIH) REQUEST(BrowseRequest::Pilih, BrowsePath::DoubleClick, name);
    else REQUEST(BrowseRequest::Koreksi, BrowsePath::DoubleClick, name);
}

template <class Base>
void BrowseOn<Base>::LISTBOXCLICK(ControlEvent& event) {
    Base::LISTBOXCLICK(event);
    CHECKDOUBLECLICK(event.control);
}

template <class Base>
void BrowseOn<Base>::LISTVIEWMOUSEBUTTONDOUBLECLICK(ControlEvent& event) {
    Base::LISTVIEWMOUSEBUTTONDOUBLECLICK(event);
    // Rows count from 1, so a double click that hit no row is ignored.
    if (event.item > 0) CHECKDOUBLECLICK(event.control);
}

template <class Base>
void BrowseOn<Base>::TREEVIEWMOUSEBUTTONDOUBLECLICK(ControlEvent& event) {
    Base::TREEVIEWMOUSEBUTTONDOUBLECLICK(event);
    // A tree item is opened for editing even in pick mode, unlike the rows of the two list kinds.
    if (event.object)
        REQUEST(BrowseRequest::Koreksi, BrowsePath::TreeDoubleClick, event.control ? event.control->NAMESYM() : "");
}

template <class Base>
void BrowseOn<Base>::prepare_context_menu(CONTROL* control, bool onRow) {
    MENU* menu = nullptr;
    if (auto* lv = dynamic_cast<LISTVIEW*>(control)) menu = lv->CONTEXTMENU();
    else if (auto* lb = dynamic_cast<_LISTBOX*>(control)) menu = lb->CONTEXTMENU();
    else if (auto* tv = dynamic_cast<TREEVIEW*>(control)) menu = tv->CONTEXTMENU();
    // Only the standard browse menu is prepared; a subclass's own menu stays untouched. A null
    // control fails all three casts and ends here too, before its name is read below.
    if (!menu || menu->NAMESYM != "LVMENU1") return;
    SYMCONTEXTMENUCONTROL = control->NAMESYM();
    menu->enable_item(browseid::MENU_TAMBAH, DISABLEALL() || DISABLETAMBAH());
    menu->enable_item(browseid::MENU_KOREKSI, DISABLEALL() || DISABLEKOREKSI() || !onRow);
    menu->enable_item(browseid::MENU_HAPUS, DISABLEALL() || DISABLEHAPUS() || !onRow);
}

template <class Base>
void BrowseOn<Base>::LISTVIEWMOUSEBUTTONDOWN(ControlEvent& event) {
    // The menu is prepared before the base handles the click, so its items already reflect the row
    // and the switches by then.
    prepare_context_menu(event.control, event.item > 0);
    Base::LISTVIEWMOUSEBUTTONDOWN(event);
}

template <class Base>
void BrowseOn<Base>::TREEVIEWMOUSEBUTTONDOWN(ControlEvent& event) {
    prepare_context_menu(event.control, event.object != nullptr);
    Base::TREEVIEWMOUSEBUTTONDOWN(event);
}

template <class Base>
void BrowseOn<Base>::LISTBOXMOUSEBUTTONDOWN(ControlEvent& event) {
    if (event.position == 0x0204) {
        auto* lb = dynamic_cast<LISTBOX*>(event.control);
        // For a list box "on a row" means that it has a current entry, not that the mouse is over
        // one.
        prepare_context_menu(event.control, lb && lb->CURRENTITEMNO() > 0);
    }
    Base::LISTBOXMOUSEBUTTONDOWN(event);
}

template <class Base>
void BrowseOn<Base>::MENUCOMMAND(ControlEvent& event) {
    Base::MENUCOMMAND(event);
    switch (static_cast<int>(event.menu_id)) {
    case browseid::MENU_TAMBAH:
        // The name was stored when the mouse button went down, as the menu command itself is not
        // asked which list it belongs to.
        REQUEST(BrowseRequest::Tambah, BrowsePath::ContextMenu, SYMCONTEXTMENUCONTROL);
        break;
    case browseid::MENU_KOREKSI:
        REQUEST(BrowseRequest::Koreksi, BrowsePath::ContextMenu, SYMCONTEXTMENUCONTROL);
        break;
    case browseid::MENU_HAPUS:
        REQUEST(BrowseRequest::Hapus, BrowsePath::ContextMenu, SYMCONTEXTMENUCONTROL);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- picking

template <class Base>
void BrowseOn<Base>::BUTTONPILIH(const std::string& from) {
    (void)from;
    pick();
}

template <class Base>
void BrowseOn<Base>::pick() {
    // Without LPILIHCONTROLBYSUPERCLASS nothing is picked and the window stays open: the subclass
    // then has to override BUTTONPILIH.
    if (!LPILIHCONTROLBYSUPERCLASS || CACTALIAS.empty()) return;
    // With no list view or an empty one, nothing is recorded and the window simply closes.
    if (ODATALISTVIEW && ODATALISTVIEW->ITEMCOUNT() > 0) {
        ReturnSelectedOptions opt;
        opt.alias = CACTALIAS;
        // One checked row is enough for this branch, but it takes two selected ones. With three
        // rows checked and another one selected, the three checked rows are the result; with none
        // checked and two selected, those two are.
        if (ODATALISTVIEW->CHECKBOXSELECTED() > 0 || ODATALISTVIEW->SELECTEDCOUNT() > 1) {
            // Checked rows first; without any, the selected ones.
            opt.selected = ODATALISTVIEW->CHECKBOXSELECTED() == 0;
            const std::vector<int32_t> recnos = browse_recnos(RETURNALLSELECTED(*ODATALISTVIEW, opt));
            LVMULTISELECTSET(recnos);
            if (!recnos.empty()) LVSINGLESELECTSET(recnos.front());
        } else {
            std::optional<LISTVIEWITEM> row = ODATALISTVIEW->GETSELECTEDITEM();
            // Nothing selected means the first row, unless the subclass insists on a selection; in
            // that case the window closes with no record stored.
            if (!row && !LPILIHONSELECTEDITEM) row = ODATALISTVIEW->GETITEMATTRIBUTES(1);
            if (row) {
                ALIASSELECT sel(CACTALIAS);
                BrowseRowValues values(*row);
                if (!sel.ok() || !VOGOTOLV(this, &values, true)) {
                    // The record is gone (deleted or packed elsewhere): no result, and
                    // the window stays open for another pick.
                    LVSINGLESELECTSET(0);
                    LVMULTISELECTSET({});
                    return;
                }
                // The number is read from the work area after the move, so it is that of the
                // record actually reached.
                const int32_t recno = static_cast<int32_t>(sel.area()->recno());
                LVSINGLESELECTSET(recno);
                LVMULTISELECTSET({recno});
            }
        }
    }
    this->BUTTONTUTUP();
}

// ---------------------------------------------------------------- rows

template <class Base>
std::optional<LISTVIEWITEM> BrowseOn<Base>::GETLVITEM() {
    if (!ODATALISTVIEW || CACTALIAS.empty()) return std::nullopt;
    WorkArea* a = WorkAreas::global().find(rt::ascii_upper(CACTALIAS));
    if (!a || a->eof()) return std::nullopt;
    // Record numbers are compared as doubles, the type LVDATASECURI stores under RECNO. A result
    // of 0 or less means that no row shows this record.
    const int row = ODATALISTVIEW->FINDVALUEEX(Value(static_cast<double>(a->recno())), std::string("RECNO"), false);
    if (row <= 0) return std::nullopt;
    return ODATALISTVIEW->GETITEMATTRIBUTES(row);
}

template <class Base>
void BrowseOn<Base>::LVSHOWALLDATA(const std::string& order, FIXEDTEXT* caption, PROGRESSBAR* bar,
                                   const std::optional<FieldValue>& key) {
    // Emptying first removes the rows of records the walk no longer meets. The walk reaches the
    // subclass through rows_getdata, which calls GETDATA(false).
    if (ODATALISTVIEW) ODATALISTVIEW->DELETEALL();
    LVSHOWALLDATA_WALK(*this, *this, CACTALIAS, order, caption, bar, key);
}

template <class Base>
bool BrowseOn<Base>::LVDATASECURI(bool ensureVisible) {
    if (!ODATALISTVIEW) return true;
    ALIASSELECT sel(CACTALIAS);
    WorkArea* a = sel.area();
    // With the work area closed or no current record there is nothing to show; the list stays
    // unchanged and the answer is still TRUE.
    if (!a || a->eof()) return true;
    std::optional<LISTVIEWITEM> existing = GETLVITEM();
    const bool isNew = !existing;
    // An existing row is copied and then overwritten field by field, so values not set below
    // survive. Only a new row is given a state image.
    LISTVIEWITEM row = existing ? *existing : LISTVIEWITEM{};
    if (isNew) row.STATEIMAGEINDEX = 1;
    row.SETVALUE("ID", browse_value(VOFIELDGETEX("ID", false)));
    row.SETVALUE("USER", browse_value(VOFIELDGETEX("USER", false)));
    row.SETVALUE("PEMILIK", browse_value(VOFIELDGETEX("PEMILIK", false)));
    row.SETVALUE("RECNO", Value(static_cast<double>(a->recno())));
    const bool locked = ISRECORDLOCKEDBYOTHERS();
    row.SETVALUE("AKTIFPC", locked ? browse_value(VOFIELDGETEX("WORKSTAT", false)) : Value(std::string(" ")));
    LVI_FILLDBSECURE(row, CACTALIAS, true);
    // The colour goes into the row's value and also to the list call below, so both have to come
    // from this one variable.
    const long long colour = locked ? 16744576LL : -1LL;
    row.SETVALUE("LVITEMBKCOLOR", Value(static_cast<double>(colour)));
    row.IMAGEINDEX = locked ? 9 : 1;
    if (isNew) {
        ODATALISTVIEW->ADDITEM(row, 0, -1, colour);
        // Scrolls to the last row, which relies on the new row having been added at the end.
        if (ensureVisible) ODATALISTVIEW->ENSUREVISIBLE(ODATALISTVIEW->ITEMCOUNT());
    } else {
        ODATALISTVIEW->SETITEMATTRIBUTES(row, std::nullopt, colour, nullptr);
        if (ensureVisible) ODATALISTVIEW->ENSUREVISIBLE(row.ITEMINDEX);
    }
    return true;
}

// ---------------------------------------------------------------- deletion

template <class Base>
bool BrowseOn<Base>::LVHAPUSRECORD(const Value& extra, LISTVIEW* listView, const std::string& alias) {
    // The alias counts only together with a list view; without one it is ignored and the browse's
    // own list and work area are used. The leading :: is needed because the member hides the free
    // function of the same name.
    if (listView) return ::LVHAPUSRECORD(*this, *this, listView, alias, extra);
    return ::LVHAPUSRECORD(*this, *this, ODATALISTVIEW, CACTALIAS, extra);
}

template <class Base>
bool BrowseOn<Base>::LBHAPUSRECORD(const Value& extra, LISTBOX* listBox, const std::string& alias) {
    // Same rule as for the list view: pass list box and alias together or neither.
    if (listBox) return ::LBHAPUSRECORD(*this, *this, listBox, alias, extra);
    return ::LBHAPUSRECORD(*this, *this, ODATALISTBOX, CACTALIAS, extra);
}

template <class Base>
bool BrowseOn<Base>::LVHAPUSITEM(LISTVIEW* listView) {
    return ::LVHAPUSITEM(*this, *this, listView ? listView : ODATALISTVIEW);
}

template <class Base>
bool BrowseOn<Base>::LBHAPUSITEM(LISTBOX* listBox) {
    return ::LBHAPUSITEM(*this, *this, listBox ? listBox : ODATALISTBOX);
}

// The template's bodies exist only in this source file, so each base needs its line here and a
// matching extern line in the header; a further base without one would fail to link.
template class BrowseOn<_DIALOGWINDOW>;
template class BrowseOn<_DATAWINDOW>;
template class BrowseOn<_BCOMBOEDITCHOICE>;

void LVUPDATEOWNERBROWSER(WINDOW& dialog) {
    WINDOW* owner = dialog.OWNER();
    if (!owner) return;
    auto* browse = dynamic_cast<BROWSEWINDOW*>(owner);
    // The drop-down pick list is a BROWSEWINDOW as well, so it has to be excluded by name to reach
    // the SEND below.
    if (browse && !dynamic_cast<_DWBROWSERPILIH*>(owner)) {
        // GETDATA works on the current record, so the work area must still stand on the saved
        // record when this is called.
        browse->GETDATA(true);
        return;
    }
    owner->SEND("LVUPDATEOWNERBROWSEROWNER");
}
