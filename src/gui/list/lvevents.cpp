// The event side of the program's list view: the message filter and its posted
// selection and emptiness checks, the key table, focus and double click, the context
// menu with its "Additional" sub-menu and commands, the user's colours and font kept
// in the registry, and the two exports.

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QPointer>
#include <QTreeView>

#include "gui/button/menus.h"
#include "gui/list/listview.h"
#include "gui/list/lvexport.h"
#include "gui/window/progress.h"
#include "gui/window/window_ext.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/edits.h"
#include "platform/gui/menu.h"
#include "platform/gui/waitpointer.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

// Watches the list's widget for what the list hears of besides keys: button presses
// and releases, double clicks, focus gained and lost.
class LvWatcher : public QObject {
public:
    // The widget is the parent, so Qt deletes the watcher together with it. The list can go first,
    // which is why its alive flag is shared here instead of being read through lv_.
    LvWatcher(_LISTVIEW* lv, QObject* parent) : QObject(parent), lv_(lv), alive_(lv->alive_flag()) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (!*alive_) return false;
        switch (e->type()) {
        // FOCUSCHANGE reads this flag: focus gained while a button is down leaves the selected
        // item alone.
        case QEvent::MouseButtonPress: lv_->LMOUSEBUTTONDOWN = true; break;
        case QEvent::MouseButtonRelease: lv_->LMOUSEBUTTONDOWN = false; break;
        case QEvent::MouseButtonDblClick: lv_->MOUSEBUTTONDOUBLECLICK(); break;
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            auto* fe = static_cast<QFocusEvent*>(e);
            // Switching windows or opening a popup, such as the list's own context menu, is not a
            // change of focus for the owner, so no event is reported for it.
            if (fe->reason() == Qt::ActiveWindowFocusReason || fe->reason() == Qt::PopupFocusReason) break;
            lv_->FOCUSCHANGE(e->type() == QEvent::FocusIn);
            break;
        }
        default: break;
        }
        // False lets the widget handle the event as well; the watcher just listens.
        return false;
    }

private:
    _LISTVIEW* lv_;
    std::shared_ptr<bool> alive_;
};

// One row of the "Additional" sub-menu. The captions follow the language setting, and `when` ties
// a row to the switch that must be on for it to appear.
struct LvMenuRow {
    int id;  // -1 separator
    const char* name;
    const char* english;
    const char* indonesian;
    int when;  // 0 always, 1 column switch, 2 export switch
};

// The order here is the order in the menu. Ids must have a case in LVMENUEVENT and lie from 8001
// to 8014, the range SHOWCONTEXTMENU sends there. A separator carries the `when` of its group, so
// that it disappears with the group.
constexpr LvMenuRow kAdditional[] = {
    {8001, "LVMENU_ORIGINAL_SORTING", "Return to Original Sorting", "Kembali ke Urutan Semula", 0},
    {8002, "LVMENU_AUTO_SIZE_COLUMN", "Auto-size All Columns", "Auto-size Semua Kolom", 1},
    {-1, "", "", "", 1},
    {8003, "LVMENU_COLUMN_CONFIGURATION", "Column Configuration...", "Konfigurasi Kolom...", 1},
    {8004, "LVMENU_COLUMN_CALCULATION", "Column Calculation...", "Kalkulasi Kolom...", 0},
    {8005, "LVMENU_COLUMN_SUBTOTAL", "Column Sub Total...", "Sub Total Kolom...", 0},
    {8007, "LVMENU_LVINFORMATION", "ListView Information", "Informasi ListView", 0},
    {-1, "", "", "", 0},
    {8006, "LVMENU_LVMARK_COLOR", "Set Marked ListView-Item Color", "Set Warna Tanda (Mark) ListView-Item", 0},
    {8008, "LVMENU_LVITEM_BACKGROUND", "Set ListView-Item Background Color", "Set Warna Background ListView-Item", 0},
    {8009, "LVMENU_LVBACKGROUND", "Set ListView Background Color", "Set Warna Background ListView", 0},
    {8010, "LVMENU_LVFONT", "Set ListView Text-Font", "Set Huruf Teks pada ListView", 0},
    {8012, "LVMENU_LVFIND", "Find Item in ListView", "Mencari Item pada ListView", 0},
    {-1, "", "", "", 2},
    {8013, "LVMENU_EXPORT2DBF", "Export to DBF file...", "Eksport ke file DBF...", 2},
    {8014, "LVMENU_EXPORT2XLS", "Export to XLS/Excel file...", "Eksport ke file XLS/Excel...", 2},
};

// Red goes into the lowest byte and blue into the third: 255, 128, 0 gives 0x0080FF. Each part is
// cut to 8 bits, so a value out of range cannot spill into its neighbour.
uint32_t rgb_of(int red, int green, int blue) {
    return static_cast<uint32_t>(red & 0xFF) | (static_cast<uint32_t>(green & 0xFF) << 8) |
           (static_cast<uint32_t>(blue & 0xFF) << 16);
}

// Is the menu one of these list-view menu classes?
template <class... Menus>
bool menu_is(const MENU* menu) {
    // Folds one dynamic_cast per listed class with "or". Derived classes match too, and a null
    // menu matches none.
    return ((dynamic_cast<const Menus*>(menu) != nullptr) || ...);
}

// The file the user names in the save dialog (native path), empty when cancelled.
std::string lv_save_name(const _LISTVIEW& lv, const std::string& caption, const std::string& proposed) {
    kv::FilePickRequest r;
    r.kind = kv::FilePickKind::Save;
    r.owner = lv.OWNER();
    // Without an owner the dialog has no parent widget.
    r.parent = lv.OWNER() ? lv.OWNER()->qwidget() : nullptr;
    r.caption = caption;
    r.file = proposed;
    auto chosen = kv::pick_files(r);
    return chosen.empty() ? std::string() : chosen.front();
}

}  // namespace

// ---------------------------------------------------------------- context menu

_LISTVIEW::ColumnDialogOpener& _LISTVIEW::column_dialog_opener() {
    // One opener shared by all the lists. It starts empty, and LVMENUEVENT opens no dialog until
    // one has been assigned.
    static ColumnDialogOpener opener;
    return opener;
}

void _LISTVIEW::CONTEXTMENU(std::unique_ptr<MENU> menu) {
    // The old sub-menu belongs to the menu about to be replaced, so its pointer is cleared first.
    // Clearing the flag as well lets the new menu receive its own "Additional" part.
    additional_ = nullptr;
    LCONTEXTMENUADDITIONAL = false;
    LISTVIEW::CONTEXTMENU(std::move(menu));
    CONTEXTMENUADDITIONAL();
}

void _LISTVIEW::CONTEXTMENUADDITIONAL() {
    // The flag keeps a second call from appending the sub-menu again to the same menu.
    if (LCONTEXTMENUADDITIONAL) return;
    CONTEXTMENUADDITIONALINIT();
    LCONTEXTMENUADDITIONAL = true;
}

void _LISTVIEW::CONTEXTMENUADDITIONALINIT() {
    bool given = false;
    // A list without a menu gets an empty one, so that the additional commands are still
    // reachable.
    if (!LISTVIEW::CONTEXTMENU()) {
        LISTVIEW::CONTEXTMENU(std::make_unique<LVMENUEMPTY>());
        given = true;
    }
    MENU* popup = LISTVIEW::CONTEXTMENU()->GETSUBMENU(0);
    if (!popup) return;
    // The separator divides the caller's own items from the sub-menu; in the menu made above there
    // is nothing to divide.
    if (!given) popup->APPENDSEPARATOR();
    auto sub = std::make_unique<_CONTEXTMENU>();
    const int lang = LANGUAGEGET();
    // 1 picks the Indonesian captions and 2 the English ones. With another number the sub-menu is
    // appended without items.
    if (lang == 1 || lang == 2) {
        const bool columns = is_lv_column_configuration(), exports = is_lv_export2dbf();
        for (const LvMenuRow& row : kAdditional) {
            // Applied before the separator test, so separators are filtered by the same switches
            // as the commands.
            if ((row.when == 1 && !columns) || (row.when == 2 && !exports)) continue;
            if (row.id < 0) {
                sub->APPENDSEPARATOR();
                continue;
            }
            const std::string caption = lang == 2 ? row.english : row.indonesian;
            sub->APPENDITEM(row.id, ::HYPERLABEL{row.name, caption, caption, ""});
        }
    }
    // The plain pointer is taken before the next statement moves ownership to the popup;
    // afterwards `sub` is null.
    additional_ = sub.get();
    popup->APPENDSUBMENU("Additional", std::move(sub));
    MENU::RESTRUCTURE(popup->qmenu());
}

// Runs one command of the "Additional" sub-menu. Commands that need rows or a selection test for
// them here and do nothing otherwise, so the method can be called with an id whatever the state of
// the list.
void _LISTVIEW::LVMENUEVENT(int id) {
    auto open = [this](LvColumnDialog d) {
        if (column_dialog_opener()) column_dialog_opener()(d, *this);
    };
    switch (id) {
    case 8001: SORTING(GOINGTOORIGINAL_99999); break;
    case 8002: AUTOSIZE(); break;
    case 8003:
        if (!DISABLECOLUMNCONFIG()) open(LvColumnDialog::Configuration);
        break;
    case 8004:
        if (SELECTEDCOUNT() > 0) open(LvColumnDialog::Calculation);
        break;
    case 8005:
        if (ITEMCOUNT() > 0) open(LvColumnDialog::SubTotal);
        break;
    case 8006: USERSETMARKCOLOR(); break;
    case 8007:
        BOXINFO(OWNER(), "ListView Info",
                "Total ListViewItem : " + std::to_string(ITEMCOUNT()) + "\r\nTotal Selected : " +
                    std::to_string(SELECTEDCOUNT()));
        break;
    case 8008:
        if (SELECTEDCOUNT() > 0) USERSETITEMBACKGROUND();
        break;
    case 8009: USERSETBACKGROUND(); break;
    case 8010: USERSETFONT(); break;
    case 8012:
        if (ITEMCOUNT() > 0) open(LvColumnDialog::Find);
        break;
    case 8013: EXPORT2DBF(); break;
    case 8014: EXPORT2XLS(); break;
    default: break;
    }
}

// Called just before the menu is shown, so that the item states follow the row count and the click
// of that moment. The export items exist in the menu only when the export switch is on, hence the
// same test here.
void _LISTVIEW::PREPARECONTEXTMENU(bool onRow) {
    MENU* menu = LISTVIEW::CONTEXTMENU();
    if (!menu) return;
    if (is_lv_export2dbf()) {
        menu->enable_item(8013, ITEMCOUNT() <= 0);
        menu->enable_item(8014, ITEMCOUNT() <= 0);
    }
    // The name is held by the program's own menu class; another menu yields an empty name and
    // passes both comparisons below untouched.
    const auto* named = dynamic_cast<const _CONTEXTMENU*>(menu);
    const std::string name = named ? named->NAMESYM : std::string();
    if (name == "PILIHMENU1") menu->enable_item(2370, !onRow);
    if (name == "LVMENU1") {
        menu->enable_item(15150, !onRow);
        menu->enable_item(15151, !onRow);
    }
}

void _LISTVIEW::SHOWCONTEXTMENU(const QPoint& globalPos, bool onRow) {
    MENU* menu = LISTVIEW::CONTEXTMENU();
    if (!menu) return;
    PREPARECONTEXTMENU(onRow);
    // The popup runs until the user chooses, and the list can be destroyed meanwhile. The copied
    // flag outlives the list, so it can be asked before a member is touched.
    std::shared_ptr<bool> alive = alive_;
    const int id = menu->SHOWASPOPUP(OWNER(), globalPos, this);
    if (!*alive || id == 0) return;
    // These ids are the rows of kAdditional; the two tested after them set the check state of all
    // rows, 2 for 15152 and 1 for 15153.
    if (id >= 8001 && id <= 8014) {
        LVMENUEVENT(id);
    } else if (id == 15152 || id == 15153) {
        for (int r = 1; r <= ITEMCOUNT() && *alive; ++r) set_check_state(r, id == 15152 ? 2 : 1);
    }
}

// ---------------------------------------------------------------- message filter

void _LISTVIEW::post(uint32_t message) {
    // Without a widget there is no event loop target, so the message is dropped.
    QTreeView* t = view();
    if (!t) return;
    std::shared_ptr<bool> alive = alive_;
    // Queued, so the message is handled after the current event has finished and not in the middle
    // of a selection or row change. Qt discards the call if the view is destroyed first; the flag
    // covers the case where the list goes before the view.
    QMetaObject::invokeMethod(
        t,
        [this, alive, message] {
            if (!*alive) return;
            Event e{message, 0, 0, OWNER(), this, nullptr, nullptr};
            DISPATCH(e);
        },
        Qt::QueuedConnection);
}

void _LISTVIEW::watch_widget() {
    QTreeView* t = view();
    if (!t) return;
    auto* watcher = new LvWatcher(this, t);
    // A Qt scroll area gets its mouse events on the viewport but its focus events on the view
    // itself, so the filter has to sit on both.
    t->installEventFilter(watcher);
    t->viewport()->installEventFilter(watcher);
    // Bound to the selection model the view has now. One user action can raise several signals;
    // the posted checks compare with the remembered selection, so the later ones find nothing new.
    QObject::connect(t->selectionModel(), &QItemSelectionModel::selectionChanged, t,
                     [this, alive = alive_] {
                         if (*alive) post(CHECK_SELECTION);
                     });
}

// Answers 1 when the message is dealt with here. A key that DISPATCHKEYDOWN declines, an emptiness
// check that finds no change and all other messages go on to the base class.
intptr_t _LISTVIEW::DISPATCH(Event& event) {
    switch (event.message) {
    case wm::KEYDOWN:
        if (DISPATCHKEYDOWN(static_cast<uint32_t>(event.wParam))) return 1;
        break;
    case CHECK_SELECTION:
        selection_check(false);
        return 1;
    case CHECK_EMPTY:
        if (emptiness_check()) return 1;
        break;
    default:
        break;
    }
    return LISTVIEW::DISPATCH(event);
}

// Tells the owner what changed since the last check. If rows 3 and 4 are selected where there was
// no selection, `first` becomes 2 and LVITEMCHECK gets row 3; LVITEMCHECK2 follows because the
// count went from 0 to 2. Adding row 5 then leaves `first` at 2, so just LVITEMCHECK2 is called.
// With `enabling` the first hook is called even if nothing changed.
void _LISTVIEW::selection_check(bool enabling) {
    const int first = FIRSTSELECTED() - 1;  // from 0, -1 none
    bool called = false;
    if (enabling || first != NLASTSELECTED) {
        // Remembered before the hook is called, so a check made from inside the hook does not
        // report the same row again.
        NLASTSELECTED = first;
        if (LVOWNER* h = hooks()) called = h->LVITEMCHECK(CONTROLID(), first + 1) == Hook::Ran;
    }
    if (LVOWNER* h = hooks()) {
        const int count = SELECTEDCOUNT();
        if (count != NLASTSELECTEDCOUNT || called) {
            // The count is remembered only if the hook ran; otherwise the difference stays and the
            // next check tries again.
            if (h->LVITEMCHECK2(CONTROLID()) == Hook::Ran) NLASTSELECTEDCOUNT = count;
        } else {
            NLASTSELECTEDCOUNT = count;
        }
    }
    if (enabling)
        if (LVOWNER* h = hooks()) h->CHECKLVSTATE(CONTROLID());
}

// Acts on the change between empty and filled, not on the state: going from 1 row to 0 reports
// once, and a further check on the empty list answers false.
bool _LISTVIEW::emptiness_check() {
    const bool empty = ITEMCOUNT() == 0;
    if (empty == LWASEMPTY) return false;
    // Set before the hooks, so a check they cause sees the new state and ends at once.
    LWASEMPTY = empty;
    if (LVOWNER* h = hooks()) h->CHECKLVSTATE(CONTROLID());
    if (LVOWNER* h = hooks()) h->CHECKBUTTONSTATE(this);
    if (LDISABLEIFNOLVI) {
        // The base versions are called on purpose: this class's own ENABLE and DISABLE would run a
        // forced selection check on top of the hooks called here.
        if (empty && ISENABLE()) LISTVIEW::DISABLE();
        else if (!empty && !ISENABLE()) LISTVIEW::ENABLE();
    }
    if (empty)
        if (LVOWNER* h = hooks()) h->LVITEMSTATECHECK(CONTROLID(), 0, 0, "LVDELETEALL");
    return true;
}

// Forces a selection check, because the owner's controls may depend on whether the list is enabled
// although the selection is the same. DISABLE does likewise.
void _LISTVIEW::ENABLE() {
    LISTVIEW::ENABLE();
    selection_check(true);
}

void _LISTVIEW::DISABLE() {
    LISTVIEW::DISABLE();
    selection_check(true);
}

// ---------------------------------------------------------------- keys

void _LISTVIEW::button_call(const char* button) {
    WINDOW* owner = OWNER();
    if (!owner) return;
    // The click handler may close the owner's window. The QPointer turns null when the widget is
    // destroyed, and SEND is then skipped.
    QPointer<QWidget> alive = owner->qwidget();
    owner->BUTTONSCLICK(button, NAMESYM());
    if (alive) owner->SEND(button);
}

// Turns keys into the owner's button clicks. The class of the context menu decides which keys
// count: a menu class that lacks adding, for example, switches off both Insert keys. True means
// the key is used up; false lets the base class have it.
bool _LISTVIEW::DISPATCHKEYDOWN(uint32_t key) {
    const MENU* menu = LISTVIEW::CONTEXTMENU();
    const bool ctrl = appkeys::control_down(), alt = appkeys::alt_down();
    const int selected = SELECTEDCOUNT();
    std::shared_ptr<bool> alive = alive_;
    // Puts the focus back on the selected item after a handler has run. Deleting asks for it in
    // all cases, adding and correcting only when LKEYINSERTEDITSETFOCUS is set.
    auto focus = [this, alive](bool always) {
        if (*alive && (always || LKEYINSERTEDITSETFOCUS)) SETFOCUSONSELECTEDITEM();
    };
    if (menu) {
        const bool noAdd = menu_is<LVMENUKOREKSI, LVMENUHAPUS, LVMENUKOREKSIHAPUS>(menu);
        // Must come before the plain Insert test, which does not look at Alt and would take
        // Alt+Insert as an insert whenever one row is selected.
        if (key == vk::INSERT && alt && !noAdd) {
            button_call("BUTTONTAMBAH");
            // An owner may use either button name, so both are tried; the flag is asked between
            // them because the first handler can destroy the list.
            if (*alive) button_call("BTNTAMBAH");
            focus(false);
            return true;
        }
        if (key == vk::INSERT && selected == 1 && !noAdd) {
            button_call("BUTTONINSERT");
            if (*alive) button_call("BTNINSERT");
            focus(false);
            return true;
        }
        // Correcting needs exactly one row, while deleting below accepts several.
        if (key == vk::BACK && selected == 1 && !menu_is<LVMENUTAMBAH, LVMENUHAPUS, LVMENUTAMBAHHAPUS>(menu)) {
            button_call("BUTTONKOREKSI");
            if (*alive) button_call("BTNKOREKSI");
            focus(false);
            return true;
        }
        if (key == vk::DELETE_ && selected >= 1 && !menu_is<LVMENUTAMBAH, LVMENUKOREKSI, LVMENUTAMBAHKOREKSI>(menu)) {
            button_call("BUTTONHAPUS");
            if (*alive) button_call("BTNHAPUS");
            focus(true);
            return true;
        }
    }
    if (!ctrl) return false;
    if (key == 'C') {
        LVOWNER* h = hooks();
        // Without a hook that runs, Ctrl+C stays unhandled and reaches the base class.
        return h && h->LVCOPYCLIPBOARD(CONTROLID()) == Hook::Ran;
    }
    if ((key == 'U' || key == 'D') && LALLOWMOVINGITEM) {
        key == 'U' ? MOVINGITEMUP() : MOVINGITEMDOWN();
        return true;
    }
    if (key == 'M') {
        // Gives the selected rows the mark colour, the one USERSETMARKCOLOR changes.
        USERSETITEMBACKGROUNDEX(NMARKCOLOR);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- focus, double click

void _LISTVIEW::FOCUSCHANGE(bool gained) {
    // The owner's event handler may destroy the list, so the flag is copied before the call and
    // asked after it.
    std::shared_ptr<bool> alive = alive_;
    if (LVOWNER* h = hooks()) h->LVEVENT(CONTROLID(), gained ? "LVGOTFOCUS" : "LVLOSTFOCUS", nullptr, nullptr);
    if (*alive && gained && !LMOUSEBUTTONDOWN) SETFOCUSONSELECTEDITEM();
}

void _LISTVIEW::MOUSEBUTTONDOUBLECLICK() {
    if (!LDOUBLECLICKCHANGEICON) return;
    auto item = GETSELECTEDITEM();
    if (!item) return;
    // Switches between icons 1 and 2: 1 becomes 2 and 2 becomes 1. An index of 0 goes up to 1, and
    // one above 2 goes down by one.
    item->IMAGEINDEX = item->IMAGEINDEX > 1 ? item->IMAGEINDEX - 1 : item->IMAGEINDEX + 1;
    SETITEMATTRIBUTES(*item);
}

// ---------------------------------------------------------------- display settings

namespace {
// The colour the user picks, none when cancelled.
std::optional<COLOR> lv_pick_colour(const COLOR& initial) {
    STANDARDCOLORDIALOG dialog(initial);
    if (!dialog.SHOW()) return std::nullopt;
    return dialog.color();
}
}  // namespace

void _LISTVIEW::USERSETBACKGROUND() {
    auto c = lv_pick_colour(BACKGROUNDCOLOR_());
    if (!c) return;
    // The three value names must match those read in SETFROMREGISTRY, or the colour is lost the
    // next time the settings are loaded.
    const std::string key = REGISTRYKEY(*this);
    KVREGWRITEINT(key, "BackgroundRed", c->RED());
    KVREGWRITEINT(key, "BackgroundGreen", c->GREEN());
    KVREGWRITEINT(key, "BackgroundBlue", c->BLUE());
    BACKGROUNDCOLOR(rgb_of(c->RED(), c->GREEN(), c->BLUE()));
    REDRAWCONTROL(true);
}

void _LISTVIEW::USERSETFONT() {
    STANDARDFONTDIALOG dialog(OWNER(), FONT());
    // Leaves both the registry and the list alone when the dialog is cancelled or gives no font.
    if (!dialog.SHOW() || !dialog.FONT()) return;
    const QFont& f = *dialog.FONT();
    const std::string key = REGISTRYKEY(*this);
    KVREGWRITESTRING(key, "FontName", f.family().toStdString());
    // Qt answers -1 here for a font sized in pixels; SETFROMREGISTRY ignores a size that is not
    // above 0.
    KVREGWRITEINT(key, "FontSize", f.pointSize());
    KVREGWRITEINT(key, "FontBold", f.bold() ? 1 : 0);
    KVREGWRITEINT(key, "FontItalic", f.italic() ? 1 : 0);
    FONT(f);
}

// Unlike the list's background, the colour of single rows is not written to the registry.
void _LISTVIEW::USERSETITEMBACKGROUND() {
    auto c = lv_pick_colour(COLOR());
    if (c) USERSETITEMBACKGROUNDEX(rgb_of(c->RED(), c->GREEN(), c->BLUE()));
}

void _LISTVIEW::USERSETITEMBACKGROUNDEX(uint32_t rgb) {
    WaitPointer wait;
    // Rows whose attributes cannot be fetched are passed over.
    for (int r : selected_rows())
        if (auto item = GETITEMATTRIBUTES(r)) SETITEMATTRIBUTES(*item, std::nullopt, rgb, nullptr);
}

void _LISTVIEW::USERSETMARKCOLOR() {
    auto c = lv_pick_colour(COLOR::from_colorref(NMARKCOLOR));
    if (!c) return;
    // Affects later marking; rows that already carry the old mark colour are not repainted here.
    NMARKCOLOR = rgb_of(c->RED(), c->GREEN(), c->BLUE());
    KVREGWRITEDWORD(REGISTRYKEY(*this), "LVMarkColor", NMARKCOLOR);
}

// Setting the label also loads the saved colours and font, after the base class has taken the
// label.
void _LISTVIEW::HYPERLABEL(const ::HYPERLABEL& label) {
    LISTVIEW::HYPERLABEL(label);
    SETFROMREGISTRY();
}

void _LISTVIEW::SETFROMREGISTRY() {
    const std::string key = REGISTRYKEY(*this);
    // Created first, so that the reads below have a key to look in even for a list without saved
    // settings.
    KVREGCREATEKEY(key);
    const uint32_t mark = KVREGGETDWORD(key, "LVMarkColor");
    // A failed read keeps the colour the list already has.
    if (KVREGSUCCESS()) NMARKCOLOR = mark;
    const int red = KVREGGETINT(key, "BackgroundRed");
    const int green = KVREGGETINT(key, "BackgroundGreen");
    const int blue = KVREGGETINT(key, "BackgroundBlue");
    if (KVREGSUCCESS()) BACKGROUNDCOLOR(rgb_of(red, green, blue));
    const std::string face = KVREGGETSTRING(key, "FontName");
    // The face name decides for the whole font: without it the other three values are not read and
    // the current font stays.
    if (KVREGSUCCESS()) {
        const int size = KVREGGETINT(key, "FontSize");
        const int bold = KVREGGETINT(key, "FontBold");
        const int italic = KVREGGETINT(key, "FontItalic");
        QFont f(QString::fromStdString(face));
        if (size > 0) f.setPointSize(size);
        f.setBold(bold != 0);
        f.setItalic(italic != 0);
        FONT(f);
        LSETFONTFROMREGISTRY = true;
    }
}

// ---------------------------------------------------------------- exports

void _LISTVIEW::EXPORT2DBF() {
    // Asked here as well as in PREPARECONTEXTMENU, since the export can also be called without the
    // menu.
    if (ITEMCOUNT() == 0) return;
    const std::string chosen = lv_save_name(*this, LANGUAGEGET() == 2 ? "Fillup DBF file name" : "Isikan nama file DBF",
                                            "LVExport.dbf");
    if (chosen.empty()) return;
    const std::string native = lv_export_extension(chosen, "dbf");
    // The table functions get the path in its Windows form, which is also the one shown to the
    // user.
    const std::string path = windows_path(native);
    const std::vector<LvDbfField> fields = lv_dbf_fields(*this);
    bool ok;
    {
        // The inner block ends the wait pointer and the progress window before the message box
        // waits for the user.
        WaitPointer wait;
        auto progress = PROGRESSWINDOW(OWNER());
        progress->INFO1("Export To DBF file ...");
        progress->SHOW();
        ok = lv_write_dbf(*this, path, fields, progress.get());
        progress->CLOSE();
    }
    if (ok) BOXINFO(OWNER(), "Berhasil...", "Export berhasil...\r\nLokasi File Export: \r\n" + path);
}

void _LISTVIEW::EXPORT2XLS() {
    if (ITEMCOUNT() == 0) return;
    const std::string chosen = lv_save_name(*this, "Isikan nama file Excel", "LVExport.xlsx");
    if (chosen.empty()) return;
    const std::string native = lv_export_extension(chosen, "xlsx");
    std::string error;
    bool ok;
    {
        WaitPointer wait;
        auto progress = PROGRESSWINDOW(OWNER());
        progress->INFO1("Export To XLS/Excel file ...");
        progress->SHOW();
        // Columns listed in ACOLUMNHIDE are left out of the workbook. The writer takes the native
        // path; the Windows form is just for the messages.
        ok = lv_write_xlsx(*this, native, lv_xlsx_columns(*this, ACOLUMNHIDE), progress.get(), &error);
        progress->CLOSE();
    }
    const std::string path = windows_path(native);
    if (!ok) {
        BOXERROR(OWNER(), LANGUAGEGET() == 2 ? "Export to Excel file failed: " + path + "\r\n" + error
                                              : "Eksport ke file Excel gagal: " + path + "\r\n" + error);
        return;
    }
    BOXINFO(OWNER(), "Berhasil...", "Export file XLS/Excel berhasil: \r\n" + path);
    // Opened after a successful export and once the box has been closed.
    lv_desktop_open()(native);
}
