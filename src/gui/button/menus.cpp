/*
 * Links command ids to labels in a table kept beside the Qt menu tree, and builds ready-made
 * pop-up menus and key tables on top of it. The context menus pick their texts during
 * construction, from the language set at that moment; nothing here reads the language again for a
 * menu already built. The resource menus first append a plain pop-up with Indonesian texts and
 * then register it and its items. That order matters, because registering changes captions only on
 * entries that already exist.
 */
#include "gui/button/menus.h"

#include <QAction>
#include <QMenu>

#include "platform/gui/text_bridge.h"
#include "util/globals.h"

// ---------------------------------------------------------------- __MENU

namespace {
// Searches depth first and returns the first item with the id. An entry that opens a pop-up is
// searched inside but is never itself a match, so pop-ups have to be addressed by position.
QAction* action_of(QMenu* menu, int id) {
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            if (QAction* inner = action_of(a->menu(), id)) return inner;
        } else if (!a->isSeparator() && a->data().toInt() == id) {
            return a;
        }
    }
    return nullptr;
}
}  // namespace

// The visible item and the table row are handled separately: the row is written even when no item
// has the id. Registering an id again replaces the label in its first row and leaves that row's
// submenu pointer alone.
void __MENU::REGISTERITEM(int id, const ::HYPERLABEL& label) {
    if (QAction* a = action_of(qmenu(), id)) a->setText(kvgui::qs(label.caption));
    for (REGISTERED& row : items_) {
        if (row.id == id) {
            row.label = label;
            return;
        }
    }
    items_.push_back({id, label, nullptr});
}

void __MENU::REGISTERITEM(int id, const ::HYPERLABEL& label, QMenu* parent, int position) {
    // The position counts every action of the parent, separators included. A missing parent or a
    // position outside the list leaves both menu and table unchanged.
    if (!parent || position < 0 || position >= parent->actions().size()) return;
    QAction* entry = parent->actions()[position];
    if (!entry->menu()) return;
    entry->setText(kvgui::qs(label.caption));
    items_.push_back({id, label, entry->menu()});
}

void __MENU::UNREGISTERITEM(int id) {
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if (it->id == id) {
            // Erasing invalidates the iterator, so the loop must end here. The menu item itself
            // stays and keeps its caption.
            items_.erase(it);
            return;
        }
    }
}

// Rows of this menu win over those of sub-menus. The result points into the row table, so it must
// not be kept across a call that adds or removes rows.
const ::HYPERLABEL* __MENU::HYPERLABEL(int id) const {
    for (const REGISTERED& row : items_)
        if (row.id == id) return &row.label;
    // The cast passes over sub-menus that are plain MENU objects, since these have no table. That
    // is why the resource menus below register their items on the outer menu.
    for (int i = 0; i < item_count(); ++i)
        if (auto* sub = dynamic_cast<const __MENU*>(GETSUBMENU(i)))
            if (const ::HYPERLABEL* l = sub->HYPERLABEL(id)) return l;
    return nullptr;
}

QMenu* __MENU::GETSUBMENUHANDLE(int id) const {
    // The first row with the id decides. A row made for a plain item holds a null pop-up, so the
    // caller gets null for it just as for an unknown id.
    for (const REGISTERED& row : items_)
        if (row.id == id) return row.submenu;
    return nullptr;
}

void __MENU::DELETESUBMENU(int id) {
    QMenu* sub = GETSUBMENUHANDLE(id);
    // Without this exit a null handle would equal the menu() of every plain item, and the loop
    // would remove all of them.
    if (!sub) return;
    // actions() returns the list by value, so removing entries does not disturb the loop. Only
    // this menu's own level is searched, and the table row stays until UNREGISTERITEM.
    for (QAction* a : qmenu()->actions()) {
        if (a->menu() == sub) {
            qmenu()->removeAction(a);
        }
    }
}

// ---------------------------------------------------------------- context menus

namespace {

// The part of a caption after the tab is the key shown beside the item; it is only text and binds
// no key. kNew and kNewNoKey share id and name and differ in that part alone.
const MENUTEXT kNew{15149, "LVMENU1_TAMBAH_DATA", "&New Data\tINS", "&Tambah Data\tINS"};
const MENUTEXT kNewNoKey{15149, "LVMENU1_TAMBAH_DATA", "&New Data", "&Tambah Data"};
const MENUTEXT kEdit{15150, "LVMENU1_KOREKSI_DATA", "E&dit Data\tBACKSPACE", "&Koreksi Data\tBACKSPACE"};
const MENUTEXT kDelete{15151, "LVMENU1_HAPUS_DATA", "Dele&te Data\tDEL", "&Hapus Data\tDEL"};
const MENUTEXT kSeparator{-1, "", "", ""};
const MENUTEXT kAddSelection{2369, "MEMILIH_MEMASUKKAN_PILIHAN_BARU", "Add New &Selection",
                             "Memasukkan Pilihan &Baru"};
const MENUTEXT kRemoveSelection{2370, "MEMILIH_MENGHAPUS_PILIHAN_YANG_DIPILIH_TERSEBUT",
                                "&Remove current selection", "&Menghapus Pilihan yang dipilih tersebut"};

// The pop-up with the items of the current language (none for a language other than
// Indonesian and English), appended under its caption.
void build_context(_CONTEXTMENU& menu, const char* caption, std::initializer_list<MENUTEXT> items) {
    // The pop-up is filled before it is handed over, because the move leaves this pointer empty.
    // With language 2, kEdit gives "E&dit Data"; with 1 it gives "&Koreksi Data".
    auto popup = std::make_unique<_CONTEXTMENU>();
    const int language = LANGUAGEGET();
    if (language == 1 || language == 2) {
        for (const MENUTEXT& t : items) {
            if (t.id == -1) popup->APPENDITEM(-1);
            else popup->APPENDITEM(t.id, ::HYPERLABEL{t.name, language == 2 ? t.english : t.indonesian, "", ""});
        }
    }
    menu.APPENDSUBMENU(caption, std::move(popup));
}

}  // namespace

// The list-view menus all pass the same name symbol, LVMENU1, whatever items they hold. Code that
// has to tell them apart must use CLASSNAME.
LVMENU1::LVMENU1() : _CONTEXTMENU("LVMENU1") { build_context(*this, "LVMenu1", {kNew, kEdit, kSeparator, kDelete}); }
// An empty list still appends the captioned pop-up, so the menu has the same outer shape as its
// siblings.
LVMENUEMPTY::LVMENUEMPTY() : _CONTEXTMENU("LVMENU1") { build_context(*this, "LVMenu1", {}); }
LVMENUHAPUS::LVMENUHAPUS() : _CONTEXTMENU("LVMENU1") { build_context(*this, "LVMenu1", {kDelete}); }
LVMENUKOREKSI::LVMENUKOREKSI() : _CONTEXTMENU("LVMENU1") { build_context(*this, "LVMenu1", {kEdit}); }
LVMENUKOREKSIHAPUS::LVMENUKOREKSIHAPUS() : _CONTEXTMENU("LVMENU1") {
    build_context(*this, "LVMenu1", {kEdit, kSeparator, kDelete});
}
LVMENUTAMBAH::LVMENUTAMBAH() : _CONTEXTMENU("LVMENU1") { build_context(*this, "LVMenu1", {kNew}); }
LVMENUTAMBAHHAPUS::LVMENUTAMBAHHAPUS() : _CONTEXTMENU("LVMENU1") {
    build_context(*this, "LVMenu1", {kNewNoKey, kSeparator, kDelete});
}
LVMENUTAMBAHKOREKSI::LVMENUTAMBAHKOREKSI() : _CONTEXTMENU("LVMENU1") {
    build_context(*this, "LVMenu1", {kNew, kSeparator, kEdit});
}
PILIHMENU1::PILIHMENU1() : _CONTEXTMENU("PILIHMENU1") {
    build_context(*this, "PilihMenu1", {kAddSelection, kRemoveSelection});
}
PILIHMENUHAPUS1::PILIHMENUHAPUS1() : _CONTEXTMENU("PILIHMENUHAPUS1") {
    build_context(*this, "PilihMenuHapus1", {kRemoveSelection});
}

// ---------------------------------------------------------------- resource menus

namespace {

// The pop-up of a menu resource with its resource texts.
MENU* resource_popup(MENU& menu, const char* caption, std::initializer_list<MENUTEXT> items) {
    // The pop-up is a plain MENU and takes the Indonesian text in every language. Any other
    // wording has to be set afterwards by registering the items.
    auto popup = std::make_unique<MENU>();
    for (const MENUTEXT& t : items) {
        if (t.id == -1) popup->APPENDITEM(-1);
        else popup->APPENDITEM(t.id, std::string(t.indonesian));
    }
    return menu.APPENDSUBMENU(caption, std::move(popup));
}

// Each call finds its item inside the pop-up by id and rewrites the caption. Separators are left
// out because they share the id -1 and carry no label.
void register_all(__MENU& menu, std::initializer_list<MENUTEXT> items, bool english) {
    for (const MENUTEXT& t : items)
        if (t.id != -1) menu.REGISTERITEM(t.id, ::HYPERLABEL{t.name, english ? t.english : t.indonesian, "", ""});
}

// Several English fields are empty, so this table may only be registered with the Indonesian
// texts; with the English ones those items would lose their captions. The ids jump over 641 and
// 646, where the separators stand.
const std::initializer_list<MENUTEXT> kJournalResource = {
    {638, "BUTTONEXPORT", "Export Data", "Export Data"},
    {639, "BUTTONIMPORT", "Import Data", "Import Data"},
    {640, "BUTTONIMPORTCSV", "Import Data CSV", "Import Data CSV"},
    kSeparator,
    {642, "BUTTONGANTINO", "", "Ganti No Jurnal Secara Global (Menambah 1 angka) (Based 1)"},
    {643, "BUTTONGANTINO2", "", "Ganti No Jurnal Secara Global Dengan Patokan Record Ini (Based1)"},
    {644, "BUTTONGANTINOBASED2", "", "Ganti No Jurnal Secara Global (Menambah 1 angka) (Based 2)"},
    {645, "BUTTONGANTINO2BASED2", "", "Ganti No Jurnal Secara Global Dengan Patokan Record Ini (Based2)"},
    kSeparator,
    {647, "BUTTONMULTISELECTION", "", "Aktifkan MultiSelection"},
    {648, "BUTTONJANGANTAMPILDATA", "", "Jangan Tampilkan Data Saat Pertama Kali Buka Menu Jurnal ini"},
    {649, "MENU_JURNAL_LOAD_JURNAL_DARI_WEB", "", "Load Jurnal dari Web"},
};

}  // namespace

REPMENU1::REPMENU1() : _CONTEXTMENU("REPMENU1") {
    resource_popup(*this, "RepMenu1", {{15137, "", "", "&Cetak Laporan tersebut"}});
    // Position 0 is the pop-up appended just above. Before that step the menu would have no entry
    // there, and this call would return without adding a row.
    REGISTERITEM(15136, ::HYPERLABEL{"REPMENU1", "RepMenu1", "", ""}, qmenu(), 0);
    REGISTERITEM(15137, ::HYPERLABEL{"REPORTS_CETAK_LAPORAN_TERSEBUT", "&Cetak Laporan tersebut", "", ""});
}

MENUEXPORTIMPORT::MENUEXPORTIMPORT() {
    const std::initializer_list<MENUTEXT> items = {{12562, "BUTTONEXPORT", "Export Data", "Export Data"},
                                                   {12563, "BUTTONIMPORT", "Import Data", "Import Data"}};
    resource_popup(*this, "Menu", items);
    REGISTERITEM(12561, ::HYPERLABEL{"_MENU", "Menu", "", ""}, qmenu(), 0);
    // Both language columns hold the same words here, so the flag makes no visible difference.
    register_all(*this, items, false);
}

_MENUJURNAL::_MENUJURNAL() {
    resource_popup(*this, "Menu Jurnal", kJournalResource);
    REGISTERITEM(637, ::HYPERLABEL{"_MENU_JURNAL", "Menu Jurnal", "", ""}, qmenu(), 0);
    // The captions stay as the resource has them; this call adds the table rows that let a label
    // be found by id.
    register_all(*this, kJournalResource, false);
}

MENUJURNAL::MENUJURNAL() {
    resource_popup(*this, "Menu Jurnal", kJournalResource);
    // Any language other than 2 gets the Indonesian captions, unlike the context menus, which stay
    // empty for a language they do not know.
    const bool english = LANGUAGEGET() == 2;
    REGISTERITEM(637, ::HYPERLABEL{"_MENU_JURNAL", "Menu Jurnal", "", ""}, qmenu(), 0);
    const std::initializer_list<MENUTEXT> items = {
        {638, "BUTTONEXPORT", "Export Data", "Export Data"},
        {639, "BUTTONIMPORT", "Import Data", "Import Data"},
        {640, "BUTTONIMPORTCSV", "Import Data CSV", "Import Data CSV"},
        {642, "BUTTONGANTINO", "Change Journal No Globally (start Current No add 1 value) (Based on Journal No)",
         "Ganti No Jurnal Secara Global (mulai No ini ditambah 1 angka) (Based pada No Jurnal)"},
        {643, "BUTTONGANTINO2", "Change Journal No Globally (start Current No, next add 1 value) (Based on Journal No)",
         "Ganti No Jurnal Secara Global (mulai No ini, selanjutnya ditambah 1 angka) (Based pada No Jurnal)"},
        {644, "BUTTONGANTINOBASED2",
         "Change Journal No Globally (start Current No add 1 value) (Based on Date + Journal No)",
         "Ganti No Jurnal Secara Global (mulai No ini ditambah 1 angka) (Based pada Tanggal + No Jurnal)"},
        {645, "BUTTONGANTINO2BASED2",
         "Change Journal No Globally (start Current No, next add 1 value) (Based on Date + Journal No)",
         "Ganti No Jurnal Secara Global (mulai No ini, selanjutnya ditambah 1 angka) (Based pada Tanggal + No Jurnal)"},
        {647, "BUTTONMULTISELECTION", "Activate Multi-Selection", "Aktifkan Multi-Selection"},
        {647, "BUTTONMULTISELECTION", "Activate Multi-Selection", "Aktifkan Multi-Selection"},
        {648, "BUTTONJANGANTAMPILDATA", "Do Not Show Data When Opening This Journal Menu",
         "Jangan Tampilkan Data Saat Pertama Kali Buka Menu Jurnal ini"},
        {649, "MENU_JURNAL_LOAD_JURNAL_DARI_WEB", "Load Jurnal dari Web", "Load Jurnal dari Web"},
    };
    // Replaces the resource captions item by item through their ids. An id in this list therefore
    // has to match one in kJournalResource to change what the menu shows; 642, for instance, gets
    // its longer wording here.
    register_all(*this, items, english);
}

MENUPOTPPH4::MENUPOTPPH4() {
    const std::initializer_list<MENUTEXT> items = {
        {18456, "MENU__01__BUNGA_DEPOSITOF2TABUNGANC2_DISKONTO_SBI_DAN_JASA_GIRO", "",
         "01.  Bunga Deposito/Tabungan, Diskonto SBI dan Jasa Giro"},
        {18457, "MENU__02__TRANSAKSI_PENJUALAN_SAHAM", "", "02.  Transaksi Penjualan Saham"},
        {18458, "MENU__03__BUNGAF2DISKONTO_OBLIGASI", "", "03.  Bunga/Diskonto Obligasi"},
        {18459, "MENU__04__HADIAH_UNDIAN", "", "04.  Hadiah Undian"},
        {18460, "MENU__05__PERSEWAAN_TANAH_DANF2ATAU_BANGUNAN", "", "05.  Persewaan Tanah dan/atau Bangunan"},
        {18461, "MENU__06__JASA_KONSTRUKSI", "", "06.  Jasa Konstruksi"},
        {18462, "MENU__07__WAJIB_PAJAK_YANG_MELAKUKAN_PENGALIHAN_HAK_AF2_TANAHF2BANGUNAN", "",
         "07.  Wajib Pajak yang Melakukan Pengalihan Hak a/ Tanah/Bangunan"},
        {18463, "MENU__08__BUNGA_SIMPANAN_YANG_DIBAYARKAN_OLEH_KOPERASI", "",
         "08.  Bunga Simpanan yang Dibayarkan oleh Koperasi"},
        {18464, "MENU__09__TRANSAKSI_DERIVATIF_BERUPA_KONTRAK_BERJANGKA", "",
         "09.  Transaksi Derivatif Berupa Kontrak Berjangka"},
        {18465, "MENU__10__DIVIDEN_YANG_DITERIMAF2DIPEROLEH_WP_ORANG_PRIBADI_DLM_NEGERI", "",
         "10.  Dividen yang Diterima/Diperoleh WP Orang Pribadi Dlm Negeri"},
        {18466, "MENU__11__PENGHASILAN_TERTENTU_LAINNYA", "", "11.  Penghasilan Tertentu Lainnya"},
    };
    resource_popup(*this, "Menu", items);
    REGISTERITEM(18455, ::HYPERLABEL{"_MENU", "Menu", "", ""}, qmenu(), 0);
    // The English fields are empty, so the flag must stay false or the captions just built would
    // be blanked.
    register_all(*this, items, false);
}

// ---------------------------------------------------------------- accelerators

namespace {
// Each digit is entered twice because Qt marks keypad keys with a modifier, which makes them
// different key sequences. Both give the same command: 7 on either block yields 13000 + 7 = 13007.
std::vector<ACCELERATOR::KEY> numeric_keys() {
    std::vector<ACCELERATOR::KEY> keys;
    for (int d = 0; d <= 9; ++d) keys.push_back({QKeySequence(Qt::Key_0 + d), 13000 + d});
    for (int d = 0; d <= 9; ++d) keys.push_back({QKeySequence(Qt::KeypadModifier | (Qt::Key_0 + d)), 13000 + d});
    return keys;
}
}  // namespace

NUMERIC_ACCELERATOR::NUMERIC_ACCELERATOR() : ACCELERATOR(numeric_keys()) {}

STANDARD_ACCELERATOR::STANDARD_ACCELERATOR()
    : ACCELERATOR({{QKeySequence(Qt::CTRL | Qt::Key_Insert), 11864},
                   {QKeySequence(Qt::CTRL | Qt::Key_Return), 11865},
                   {QKeySequence(Qt::CTRL | Qt::Key_Delete), 11866},
                   {QKeySequence(Qt::CTRL | Qt::Key_S), 11867}}) {}

// The ids 11864 and 11865 also occur in STANDARD_ACCELERATOR with other keys, so the id alone does
// not tell which table a command came from.
TAB_ACCELERATOR::TAB_ACCELERATOR()
    : ACCELERATOR({{QKeySequence(Qt::CTRL | Qt::Key_N), 11864}, {QKeySequence(Qt::CTRL | Qt::Key_P), 11865}}) {}
