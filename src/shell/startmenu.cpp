/*
 * Turns static layout tables into a live menu bar and tool bar in which integer command ids tie
 * everything together. The constructor walks the layout, makes one action per entry and records
 * its name, caption and parent pop-up by id, then overwrites the captions that depend on the
 * settings object. A chosen item or button goes through fire to the COMMAND callback. Buttons have
 * their own actions and copy their texts from the menu captions, so INITKONFIGURASI has to run
 * after a caption change that a button should show. The report pop-up at the end stands apart: it
 * blocks, uses its own ids and returns the choice instead of firing it.
 */
#include "shell/startmenu.h"

#include <algorithm>

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPoint>
#include <QCursor>
#include <QToolBar>

#include "db/settings/dbkontro.h"
#include "platform/gui/picture.h"
#include "platform/gui/text_bridge.h"
#include "util/globals.h"

namespace {

MENUENTRY item(int id, const char* name, const char* en, const char* in) {
    MENUENTRY e;
    e.id = id;
    e.name = name;
    e.english = en;
    e.indonesian = in;
    return e;
}
// A default entry keeps id 0, which is what separator() tests, so a real item must never be given
// id 0.
MENUENTRY sep() { return MENUENTRY{}; }
// The entries are taken by value and moved in, so nested calls in the layout build the tree from
// the inside out.
MENUENTRY pop(int id, const char* name, const char* en, const char* in, std::vector<MENUENTRY> entries) {
    MENUENTRY e = item(id, name, en, in);
    e.popup = true;
    e.entries = std::move(entries);
    return e;
}

// The three month tables run in parallel: index m must mean the same month in each, because
// period_entries joins them into one entry.
const char* const kMonthsEn[12] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthsIn[12] = {"Januari", "Februari", "Maret",     "April",   "Mei",      "Juni",
                                   "Juli",    "Agustus",  "September", "Oktober", "Nopember", "Desember"};
// These spellings become part of the command names, so changing one renames a command, not just a
// text.
const char* const kMonthsUp[12] = {"JANUARI", "FEBRUARI", "MARET",     "APRIL",   "MEI",      "JUNI",
                                   "JULI",    "AGUSTUS",  "SEPTEMBER", "OKTOBER", "NOPEMBER", "DESEMBER"};

// The language is read at each call, so captions made after a language switch differ from those
// already stored in a menu.
std::string caption_of(const MENUENTRY& e) { return kv::english() ? e.english : e.indonesian; }

// Used twice: once for the static layout and again by INITBULANTAHUN, which needs the bare texts
// each time so that a year is never appended to a caption that already has one.
std::vector<MENUENTRY> period_entries() {
    // The texts without the year; INITBULANTAHUN registers them with it.
    std::vector<MENUENTRY> v;
    v.push_back(item(30283, "SISTEMSETUP_MASUKTAHUNSEBELUM", "Back to Year of Account: ",
                     "Kembali ke Tahun Pembukuan: "));
    v.push_back(sep());
    for (int m = 0; m < 12; ++m) {
        MENUENTRY e;
        // Ids run in month order without gaps: January is 30285 and December is 30285 + 11 =
        // 30296.
        e.id = 30285 + m;
        e.name = std::string("SISTEMSETUP_MASUK") + kMonthsUp[m];
        e.english = std::string("Go to Account: ") + kMonthsEn[m] + " ";
        // The trailing space separates the month from the year added later, as in "Masuk ke
        // Pembukuan: Mei " followed by the year.
        e.indonesian = std::string("Masuk ke Pembukuan: ") + kMonthsIn[m] + " ";
        v.push_back(e);
    }
    v.push_back(sep());
    v.push_back(item(30298, "SISTEMSETUP_MASUKTAHUNBARU", "Go to Year of Account: ", "Masuk Tahun Pembukuan: "));
    return v;
}

// Picture n of the tool bar's strip "GLTOOLBAR": the n-th 64 x 64 square from the left.
// A picture the strip lacks gives an empty icon.
QIcon toolbar_icon(int picture) {
    const QPixmap strip = resource_picture(RESOURCEID{"GLTOOLBAR", {}});
    // The square's side is the strip's height, so a strip 64 high has 64-wide pictures, and
    // picture 14 needs a width of at least 15 * 64 = 960.
    const int side = strip.height();
    // The last test compares the right edge of the wanted square with the strip's width, so a
    // square that is only partly there is refused as well.
    if (strip.isNull() || side <= 0 || picture < 0 || (picture + 1) * side > strip.width()) return QIcon();
    return QIcon(strip.copy(picture * side, 0, side, side));
}

// Removes each "&", a doubled one included, and leaves a tab and the key text behind it in place.
std::string without_ampersand(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
    return s;
}

// A separate flag is needed because 0 is itself a valid answer, meaning that nothing was chosen.
bool g_laporan_answer_set = false;
int g_laporan_answer = 0;

}  // namespace

// Built on the first call and kept for the rest of the run. Both languages are stored, so the
// table does not depend on the language at that moment. Ids must be unique, since the menu's maps
// use them as keys and a repeated id would replace the earlier entry. The text after a tab in a
// caption is only displayed beside the item; the key itself comes from MAINMENU_ACCELERATOR, so
// the two have to be changed together.
const std::vector<MENUENTRY>& STARTMENULAYOUT() {
    static const std::vector<MENUENTRY> layout = {
        pop(30258, "_APLIKASI", "&Application", "&Aplikasi",
            {item(30259, "APLIKASI_USERPROFILE", "User Profile", "User Profile"), sep(),
             pop(30261, "APLIKASI_DATA_MAINTAIN", "Data Maintain", "Data Maintain",
                 {item(30262, "APLIKASI_CREATEINDEXES", "Create Indexes", "Buat File Indexes"), sep(),
                  item(30264, "APLIKASI_PERBAIKIDATABASE", "Repair Database", "Perbaiki Database"),
                  item(30265, "APLIKASI_BACKUPRESTORE", "Backup or Restore Data", "Backup atau Restore Data")}),
             pop(30266, "APLIKASI_REPORTDESIGN", "Reports Design", "Design Laporan",
                 {item(30267, "APLIKASI_RP3GAJIAN", "Employee Salary", "Gaji Karyawan"),
                  item(30268, "APLIKASI_RP3LAPORANBULAN", "Report by Month and until Month",
                       "Laporan Per Bulan dan s/d Bulan")}),
             sep(), item(30270, "MENU_LOGOFF", "Log Off\tAlt+F10", "Log Off\tAlt+F10"),
             item(30271, "MENU_EXIT", "Exit\tAlt+F4", "Exit\tAlt+F4")}),
        pop(30272, "_SISTEM_SETUP", "&System Setup", "&Sistem Setup",
            {item(30273, "SISTEMSETUP_MATAUANGKURS", "Currencies - Exchange Rates", "Mata Uang - Kurs"),
             item(30274, "SISTEMSETUP_KODEPERKIRAAN", "Chart Of Account\tF4", "Kode Perkiraan\tF4"), sep(),
             item(30276, "SISTEMSETUP_PROFITCOSTCENTRE", "Profit / Cost Centre", "Profit / Cost Centre"),
             item(30277, "SISTEMSETUP_AKTIVATETAP", "List of Fixed Assets", "Daftar Aktiva Tetap"), sep(),
             item(30279, "SISTEMSETUP_JURNALREKURENSI", "Recurrence Journal", "Jurnal Rekurensi"), sep(),
             item(30281, "SISTEMSETUP_SISTEMKONFIGURASI", "System Configuration", "Sistem Konfigurasi"),
             pop(30282, "SISTEM_SETUP_GANTI_BULAN_ATAU_TAHUN_PEMBUKUAN", "Closing Month/Year of Account",
                 "Ganti Bulan atau Tahun Pembukuan", period_entries()),
             sep(), item(30300, "SISTEMSETUP_SISTEMPROTEKSI", "System Protected", "Sistem Proteksi")}),
        pop(30301, "_JURNAL_DAN_LAPORAN", "&Journal and Reports", "&Jurnal dan Laporan",
            {item(30302, "JURNAL_BUDGET", "Budget Entry", "Budget Entri"), sep(),
             item(30304, "JURNAL_JURNAL", "Journal Entry\tF7", "Jurnal Entri\tF7"),
             item(30305, "JURNAL_SALDOPERSEDIAAN", "Inventories Value", "Saldo Persediaan"), sep(),
             item(30307, "JURNAL_VALIDASIKURS", "Validate Exchange Rate", "Validasi Kurs Transaksi"),
             item(30308, "JURNAL_BANKREKONSILIASI", "Bank Reconciliation", "Bank Rekonsiliasi"), sep(),
             item(30310, "JURNAL_BUKUBESAR", "Ledger\tF8", "Buku Besar\tF8"),
             item(30311, "JURNAL_ARUSKAS", "Cash Flow\tCtrl+F8", "Arus Kas\tCtrl+F8"),
             pop(30312, "JURNAL_LAPORAN", "Report Processing\tF9", "Proses Laporan\tF9",
                 {item(30313, "JURNAL_LAPORANBULAN", "Report by Month and until Month",
                       "Laporan Per Bulan dan s/d Bulan"),
                  sep(),
                  item(30315, "JURNAL_LAPORAN2BULAN", "Report in 2 (Two) Months", "Laporan 2 (Dua) Bulan Berturut"),
                  item(30316, "JURNAL_LAPORAN3BULAN", "Report in 3 (Three) Months",
                       "Laporan 3 (Tiga) Bulan Berturut"),
                  item(30317, "JURNAL_LAPORAN6BULAN", "Report in 6 (Six) Months", "Laporan 6 (Enam) Bulan Berturut"),
                  item(30318, "JURNAL_LAPORAN12BULAN", "Report in 12 (Twelve) Months",
                       "Laporan 12 (Duabelas) Bulan Berturut")})}),
        pop(30319, "_BPJS_DAN_PAJAK", "&BPJS and Tax", "&BPJS dan PPh",
            {item(30320, "PAJAK_KARYAWAN", "Employee Data\tF5", "Data Karyawan\tF5"),
             item(30321, "PAJAK_GAJIAN", "Employee Salary\tF6", "Gaji Karyawan\tF6"),
             item(30322, "PAJAK_THR", "Employee New Year Allowance", "THR Karyawan"), sep(),
             item(30324, "PAJAK_JAMSOSTEK1B", "BPJS Ketenagakerjaan Form 1b", "Form BPJS Ketenagakerjaan 1b"),
             item(30325, "PAJAK_JAMSOSTEK2", "BPJS Ketenagakerjaan Form 2", "Form BPJS Ketenagakerjaan 2"),
             item(30326, "PAJAK_JAMSOSTEK2A", "BPJS Ketenagakerjaan Form 2a", "Form BPJS Ketenagakerjaan 2a"),
             item(30327, "PAJAK_BPJS", "BPJS Kesehatan Form", "Form BPJS Kesehatan"), sep(),
             item(30329, "PAJAK_BUKTI21", "Tax Article 21 Deduct Receipt", "Bukti Potong PPh Pasal 21"),
             item(30330, "PAJAK_SSP21", "SSP and SPT Tax Article 21", "SSP dan SPT PPh Pasal 21"), sep(),
             item(30332, "PAJAK_BUKTI23", "Tax Article 23 Deduct Receipt", "Bukti Potong PPh Pasal 23"),
             item(30333, "PAJAK_SSP23", "SSP Tax Article 23", "SSP PPh Pasal 23"), sep(),
             item(30335, "PAJAK_SSP25", "SSP Tax Article 25", "SSP PPh Pasal 25"),
             item(30336, "PAJAK_SSP4FINAL", "SSP Tax Article 4(2) Final", "SSP PPh Pasal 4(2) Final"), sep(),
             item(30338, "PAJAK_BUKTI4", "Tax Article 4 Deduct Receipt", "Bukti Potong PPh Pasal 4"),
             item(30339, "PAJAK_SSP4", "SSP Tax Article 4", "SSP PPh Pasal 4"), sep(),
             item(30360, "PAJAK_KURSPAJAK", "Tax Currency Rate", "Kurs Pajak")}),
        pop(30340, "_HELP", "&Help", "&Help",
            {item(30341, "HELP_BANTUAN", "Help Index", "Help atau Bantuan"), sep(),
             item(30343, "HELP_CHECKUPDATE", "Check Latest Version", "Cek Versi Terbaru"),
             item(30344, "HELP_DOWNLOADUPDATE", "Download Updated Version", "Download Versi Update"), sep(),
             item(30346, "HELP_WEBSITE", "Website Kavrel Indonesia", "Website Kavrel Indonesia"), sep(),
             item(30348, "HELP_DOWNLOADTEAMVIEWER", "Download Team Viewer", "Download Team Viewer"), sep(),
             item(30350, "HELP_ABOUT", "About NOLK", "About NOLK")}),
    };
    return layout;
}

// Maps keys to command ids without touching the menu's actions. F9 sends 30312, the id of a pop-up
// rather than of an item, which is why COMMANDIDS lists that pop-up too.
const std::vector<MENUACCELERATOR>& MAINMENU_ACCELERATOR() {
    static const std::vector<MENUACCELERATOR> table = {
        {QKeySequence(Qt::ALT | Qt::Key_F10), 30270}, {QKeySequence(Qt::ALT | Qt::Key_F4), 30271},
        {QKeySequence(Qt::Key_F4), 30274},            {QKeySequence(Qt::Key_F7), 30304},
        {QKeySequence(Qt::Key_F8), 30310},            {QKeySequence(Qt::CTRL | Qt::Key_F8), 30311},
        {QKeySequence(Qt::Key_F9), 30312},            {QKeySequence(Qt::Key_F5), 30320},
        {QKeySequence(Qt::Key_F6), 30321},
    };
    return table;
}

// The first number selects the picture and the second the command, in bar order. The picture
// numbers need not follow that order: the first button shows picture 5 and sends 30271. In a
// separator the picture number is not used.
const std::vector<TOOLBARBUTTON>& STARTMENUTOOLBAR() {
    static const std::vector<TOOLBARBUTTON> buttons = {
        {5, 30271}, {2, 30265},  {0, 0},      {8, 30274},  {1, 30277},  {0, 0},     {7, 30304}, {11, 30305},
        {0, 0},     {13, 30307}, {4, 30310},  {10, 30312}, {0, 0},      {12, 30320}, {14, 30321},
    };
    return buttons;
}

// The ids keep a fixed distance of 9873 from the main menu's report items: 20440 + 9873 = 30313
// and 20445 + 9873 = 30318. The separator takes the place of 20441, so the distance holds across
// it.
const std::vector<MENUENTRY>& STARTMENULAPORANLAYOUT() {
    static const std::vector<MENUENTRY> layout = {
        item(20440, "JURNAL_LAPORANBULAN", "Report by Month and until Month", "Laporan Per Bulan dan s/d Bulan"),
        sep(),
        item(20442, "JURNAL_LAPORAN2BULAN", "Report in 2 (Two) Months", "Laporan 2 (Dua) Bulan Berturut"),
        item(20443, "JURNAL_LAPORAN3BULAN", "Report in 3 (Three) Months", "Laporan 3 (Tiga) Bulan Berturut"),
        item(20444, "JURNAL_LAPORAN6BULAN", "Report in 6 (Six) Months", "Laporan 6 (Enam) Bulan Berturut"),
        item(20445, "JURNAL_LAPORAN12BULAN", "Report in 12 (Twelve) Months", "Laporan 12 (Duabelas) Bulan Berturut"),
    };
    return layout;
}

STARTMENU::STARTMENU() {
    // Fixed for the life of the object, while the INIT methods read the language anew on each
    // call.
    language_ = kv::english() ? 2 : 1;
    bar_ = new QMenuBar();
    for (const MENUENTRY& e : STARTMENULAYOUT()) {
        QMenu* m = bar_->addMenu(kvgui::qs(caption_of(e)));
        // This entry has to exist before build runs, because build finds the pop-up's id by
        // searching actions_ for its menu action. Top-level pop-ups get no parents_ entry, which
        // ends the upward walk in ISENABLED.
        actions_[e.id] = m->menuAction();
        names_[e.id] = e.name;
        captions_[e.id] = caption_of(e);
        build(m, e.entries);
    }
    INITBULANTAHUN();
    // No buttons exist yet, so this call only settles the caption of item 30305.
    INITKONFIGURASI();

    toolbar_ = new QToolBar();
    toolbar_->setObjectName(QStringLiteral("GLTOOLBAR"));
    toolbar_->setIconSize(QSize(64, 64));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    for (const TOOLBARBUTTON& b : STARTMENUTOOLBAR()) {
        if (!b.id) {
            toolbar_->addSeparator();
            continue;
        }
        // The text is a placeholder; the second INITKONFIGURASI call below replaces it with the
        // item's caption.
        QAction* a = toolbar_->addAction(toolbar_icon(b.picture), QStringLiteral("---"));
        const int id = b.id;
        // The handler captures the id by value and the menu by bare pointer, so the STARTMENU has
        // to stay alive as long as its buttons and items can be triggered.
        QObject::connect(a, &QAction::triggered, [this, id] { fire(id); });
        buttons_[id] = a;
    }
    // The tips are the items' captions without "&".
    INITKONFIGURASI();
    // Buttons start disabled until TOOLBARENABLEALL is called; the menu items are not affected.
    TOOLBARDISABLEALL();
}

// The QPointer members turn null when Qt deletes a widget along with its window, so the tests
// below cover both a widget already gone and one still owned by a window.
STARTMENU::~STARTMENU() {
    // Widgets not taken by a window are the menu's own.
    if (bar_ && !bar_->parent()) delete bar_.data();
    if (toolbar_ && !toolbar_->parent()) delete toolbar_.data();
}

// Fills one pop-up and recurses into nested ones. Each entry ends up in the action, name, caption
// and parent maps under its id.
void STARTMENU::build(QMenu* into, const std::vector<MENUENTRY>& entries) {
    // The pop-up's own id is found by searching for its action and stays 0 if the action was not
    // recorded; ISENABLED takes 0 as having no parent.
    int popupId = 0;
    for (auto& [id, a] : actions_)
        if (a == into->menuAction()) popupId = id;
    for (const MENUENTRY& e : entries) {
        if (e.separator()) {
            into->addSeparator();
            continue;
        }
        QAction* a;
        if (e.popup) {
            QMenu* sub = into->addMenu(kvgui::qs(caption_of(e)));
            a = sub->menuAction();
            // Recorded before the recursive call, which looks this action up to learn the parent
            // id of its entries.
            actions_[e.id] = a;
            build(sub, e.entries);
        } else {
            // Only plain items get a handler. Opening a pop-up therefore fires nothing, and the id
            // 30312 is sent by its tool-bar button or accelerator instead.
            a = into->addAction(kvgui::qs(caption_of(e)));
            const int id = e.id;
            QObject::connect(a, &QAction::triggered, [this, id] { fire(id); });
            actions_[e.id] = a;
        }
        a->setData(e.id);
        names_[e.id] = e.name;
        captions_[e.id] = caption_of(e);
        parents_[e.id] = popupId;
    }
}

void STARTMENU::fire(int id) {
    // Calling an empty std::function would throw, so choices made before the shell sets COMMAND
    // are dropped.
    if (COMMAND) COMMAND(id);
}

// Searches menu items and pop-ups only; tool-bar buttons with the same ids are separate actions in
// buttons_.
QAction* STARTMENU::action(int id) const {
    auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

// Null once the widget has been destroyed, for example together with the window that took it.
QMenuBar* STARTMENU::menubar() const { return bar_.data(); }
QToolBar* STARTMENU::toolbar() const { return toolbar_.data(); }

// Null for an unknown id and also for a plain item, whose action carries no menu.
QMenu* STARTMENU::popup(int id) const {
    QAction* a = action(id);
    return a ? a->menu() : nullptr;
}

void STARTMENU::REGISTERITEM(int id, const std::string& name, const std::string& caption) {
    QAction* a = action(id);
    // Returning before the maps are touched keeps names_ and captions_ free of ids that have no
    // action.
    if (!a) return;
    names_[id] = name;
    captions_[id] = caption;
    // Changes the menu item alone; a tool-bar button with the same id keeps its old text and tip
    // until INITKONFIGURASI runs.
    a->setText(kvgui::qs(caption));
}

// With an active year of 2024 the first item ends in 2023, the twelve months in 2024 and the last
// item in 2025. Without a settings object no year is added. It starts from the bare texts each
// time, so it can be repeated after the year changes.
void STARTMENU::INITBULANTAHUN() {
    const DBKONTRO* k = dbkontro_current();
    auto year = [&](int delta) { return k ? std::to_string(int(k->WAKTIFTAHUN) + delta) : std::string(); };
    for (const MENUENTRY& e : period_entries()) {
        if (e.separator()) continue;
        // Only the ids 30283 and 30298 shift the year; the month items use the active year itself.
        const int delta = e.id == 30283 ? -1 : e.id == 30298 ? 1 : 0;
        REGISTERITEM(e.id, e.name, caption_of(e) + year(delta));
    }
}

void STARTMENU::INITKONFIGURASI() {
    const DBKONTRO* k = dbkontro_current();
    // With no settings object the item keeps its normal caption; it becomes "---" only when
    // settings exist and LPERSBULANAN is false.
    const bool shown = !k || k->LPERSBULANAN;
    // Only the caption changes: the item keeps its command name and its enabled state. This comes
    // before the loops because 30305 also has a button that copies the caption.
    REGISTERITEM(30305, "JURNAL_SALDOPERSEDIAAN",
                 shown ? (kv::english() ? "Inventories Value" : "Saldo Persediaan") : "---");
    // An id without a stored caption would give an empty tip, so each button's id should also be
    // in the menu layout.
    for (auto& [id, b] : buttons_) b->setToolTip(kvgui::qs(without_ampersand(CAPTION(id))));
    for (auto& [id, b] : buttons_) b->setText(kvgui::qs(without_ampersand(CAPTION(id))));
}

// Works on the buttons only. The menu item with the same id has its own action and stays as it
// was.
void STARTMENU::TOOLBARDISABLEALL() {
    for (auto& [id, b] : buttons_) b->setEnabled(false);
}

void STARTMENU::TOOLBARENABLEALL() {
    for (auto& [id, b] : buttons_) b->setEnabled(true);
}

// Given a pop-up's id, this switches the whole pop-up; the items inside keep their own flags but
// ISENABLED then answers false for them.
void STARTMENU::ENDISABLEITEM(int id, bool enable) {
    if (QAction* a = action(id)) a->setEnabled(enable);
}

void STARTMENU::CHECKITEM(int id) {
    if (QAction* a = action(id)) {
        // Items are created uncheckable, so this must be turned on for the mark to count. It stays
        // on after UNCHECKITEM, and from then on Qt toggles the mark itself whenever the item is
        // clicked.
        a->setCheckable(true);
        a->setChecked(true);
    }
}

void STARTMENU::UNCHECKITEM(int id) {
    if (QAction* a = action(id)) a->setChecked(false);
}

// An item counts as enabled only if it and each pop-up above it are. For 30313 the walk goes to
// 30312 and then 30301, which has no parent entry and ends it.
bool STARTMENU::ISENABLED(int id) const {
    QAction* a = action(id);
    if (!a || !a->isEnabled()) return false;
    auto p = parents_.find(id);
    return p == parents_.end() || !p->second || ISENABLED(p->second);
}

bool STARTMENU::ISCHECKED(int id) const {
    QAction* a = action(id);
    return a && a->isChecked();
}

bool STARTMENU::HASITEM(int id) const { return action(id) != nullptr; }

// Returns the stored text with its "&" and tab, not the text read back from the widget.
std::string STARTMENU::CAPTION(int id) const {
    auto it = captions_.find(id);
    return it == captions_.end() ? std::string() : it->second;
}

std::string STARTMENU::NAMEOF(int id) const {
    auto it = names_.find(id);
    return it == names_.end() ? std::string() : it->second;
}

// Walks the static layout rather than the built actions, so the result does not depend on this
// menu's state.
std::vector<int> STARTMENU::COMMANDIDS() const {
    std::vector<int> ids;
    // A std::function held by reference lets the lambda call itself for nested pop-ups.
    std::function<void(const std::vector<MENUENTRY>&)> walk = [&](const std::vector<MENUENTRY>& es) {
        for (const MENUENTRY& e : es) {
            if (e.separator()) continue;
            // The report pop-up adds 30312 before its items 30313, 30315 and so on, whereas the
            // period pop-up 30282 adds only its items.
            if (e.popup) {
                // The report pop-up runs its own command from the accelerator and tool bar.
                if (e.id == 30312) ids.push_back(e.id);
                walk(e.entries);
            } else {
                ids.push_back(e.id);
            }
        }
    };
    walk(STARTMENULAYOUT());
    return ids;
}

bool STARTMENU::TOOLBARENABLED(int id) const {
    auto it = buttons_.find(id);
    // Reads the button's own flag, so it can differ from ISENABLED for the same id.
    return it != buttons_.end() && it->second->isEnabled();
}

std::string STARTMENU::TOOLBARTIP(int id) const {
    auto it = buttons_.find(id);
    return it == buttons_.end() ? std::string() : kvgui::bs(it->second->toolTip());
}

int STARTMENULAPORANTRACK(QWidget* owner) {
    // A preset answer is used once: the flag is cleared before returning, so the next call shows
    // the menu again.
    if (g_laporan_answer_set) {
        g_laporan_answer_set = false;
        return g_laporan_answer;
    }
    QMenu menu(owner);
    menu.setTitle(QStringLiteral("Proses Laporan"));
    for (const MENUENTRY& e : STARTMENULAPORANLAYOUT()) {
        if (e.separator()) {
            menu.addSeparator();
            continue;
        }
        // The id travels in the action's data, from where it is read back after the choice.
        menu.addAction(kvgui::qs(caption_of(e)))->setData(e.id);
    }
    // Blocks until the user chooses or dismisses the menu, and gives null on dismissal. The chosen
    // action belongs to the local menu, so its id must be read before returning.
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen ? chosen->data().toInt() : 0;
}

// The value is copied, so the caller's variable need not live on. A null pointer withdraws an
// answer that was set but not yet used, whereas a pointer to 0 stands for a dismissed menu.
void startmenulaporan_answer_for_tests(const int* id) {
    g_laporan_answer_set = id != nullptr;
    g_laporan_answer = id ? *id : 0;
}
