/*
 * Runs the shell's commands from a table of rows, each giving a command's menu id, rights,
 * kept-window slot, preparation and tables. SHELLHANDLERRUN first brings forward a window already
 * kept in the row's slot; otherwise it goes through the row's conditions, opens tables, takes
 * exclusive use when asked, and lets a registered factory or command do the work. The resulting
 * window is remembered in its slot, which is also how commands needing all windows closed find the
 * ones still open. Factories and commands must be registered under the exact method name of the
 * row.
 */
#include "shell/shellhandlers.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/access/tablesets.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbindexes.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_tables.h"
#include "gui/window/datawindow.h"
#include "platform/gui/window.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/system.h"
#include "util/workstation.h"

namespace {

using S = SHELLSLOT;
using P = SHELLPREP;

std::vector<SHELLHANDLER> build_handler_rows() {
    // The defaults describe the simplest command: no kept window, no preparation and no tables.
    // Such a row still has its rights tested.
    auto row = [](const char* m, int id, std::vector<int> r, S slot = S::NONE, P prep = P::NONE,
                  std::vector<SHELLTABLEOPEN> tables = {}) {
        SHELLHANDLER h;
        h.method = m;
        h.menuId = id;
        h.rights = std::move(r);
        h.slot = slot;
        h.prep = prep;
        h.tables = std::move(tables);
        return h;
    };
    std::vector<SHELLHANDLER> t;
    t.push_back(row("APLIKASI_USERPROFILE", 30259, {1}, S::NONE, P::NOKEPTOPEN));
    t.push_back(row("APLIKASI_CREATEINDEXES", 30262, {2}, S::NONE, P::EXCLUSIVE));
    // Changes the row pushed just before, so it must stay directly behind that push. The flag
    // makes SHELLHANDLERRUN open the security and shared tables again after the exclusive work.
    t.back().reopen = true;
    t.push_back(row("APLIKASI_PERBAIKIDATABASE", 30264, {3}, S::NONE, P::EXCLUSIVE));
    t.back().reopen = true;
    t.push_back(row("APLIKASI_BACKUPRESTORE", 30265, {4, 5}, S::NONE, P::NOTTEMPORARY));
    t.push_back(row("APLIKASI_RP3GAJIAN", 30267, {31}));
    t.push_back(row("APLIKASI_RP3LAPORANBULAN", 30268, {31}));
    // The empty rights list does not leave this row open to everyone: SETUPLIST makes rights_pass
    // ask for right 8 or 9.
    t.push_back(row("SISTEMSETUP_MATAUANGKURS", 30273, {}, S::CURRENCIES, P::SETUPLIST));
    t.push_back(row("SISTEMSETUP_KODEPERKIRAAN", 30274, {10}, S::CHART));
    // Tables listed on a row are opened by the shell only under TABLES or INVENTORYACCOUNTS and
    // only with an alias; this entry has neither.
    t.push_back(row("SISTEMSETUP_PROFITCOSTCENTRE", 30276, {12}, S::PCCENTRES, P::NONE, {{"G_PCOCTR.DU2", ""}}));
    t.push_back(row("SISTEMSETUP_AKTIVATETAP", 30277, {13}, S::FIXEDASSETS, P::TABLES, {{"G_AKTTTP.DU2", "O_AKTTTP"}}));
    t.push_back(row("SISTEMSETUP_JURNALREKURENSI", 30279, {14}, S::RECURRING, P::TABLES,
                    {{"G_JURREK.DU2", ""}, {"G_JURREX.DU2", "O_JURREX"}}));
    t.push_back(row("SISTEMSETUP_SISTEMKONFIGURASI", 30281, {15}, S::NONE, P::EXCLUSIVE));
    t.push_back(row("SISTEMSETUP_MASUKTAHUNSEBELUM", 30283, {}));
    static const char* const months[] = {"JANUARI", "FEBRUARI", "MARET", "APRIL", "MEI", "JUNI",
                                         "JULI", "AGUSTUS", "SEPTEMBER", "OKTOBER", "NOPEMBER", "DESEMBER"};
    // Static because the rows are given c_str() pointers into these strings, which must outlive
    // them. The vector is filled completely before the first pointer is taken, since growing it
    // could move the strings.
    static std::vector<std::string> monthNames;
    if (monthNames.empty())
        for (const char* m : months) monthNames.push_back(std::string("SISTEMSETUP_MASUK") + m);
    // The month rows get ids 30285 (JANUARI) to 30296 (DESEMBER), the same numbering
    // LOADSECLEVELEX uses to enable them.
    for (int i = 0; i < 12; ++i) t.push_back(row(monthNames[i].c_str(), 30285 + i, {}));
    t.push_back(row("SISTEMSETUP_MASUKTAHUNBARU", 30298, {}));
    t.push_back(row("SISTEMSETUP_SISTEMPROTEKSI", 30300, {16}, S::NONE, P::EXCLUSIVE));
    t.push_back(row("JURNAL_BUDGET", 30302, {17}, S::BUDGET, P::TABLES, {{"G_BUDGET.DU2", "O_BUDGET"}}));
    t.push_back(row("JURNAL_JURNAL", 30304, {18}, S::JOURNALS, P::TABLES,
                    {{"G_JURNAL.DU2", "O_JURNAL"}, {"G_JURNEX.DU2", "O_JURNEX"}}));
    t.push_back(row("JURNAL_SALDOPERSEDIAAN", 30305, {19}, S::INVENTORY, P::INVENTORYACCOUNTS,
                    {{"G_PERINV.DU2", "O_PERINV"}}));
    t.push_back(row("JURNAL_VALIDASIKURS", 30307, {20}, S::RATEVALIDATION));
    t.push_back(row("JURNAL_BANKREKONSILIASI", 30308, {21}, S::BANKRECONCILIATION, P::BANKACCOUNTS));
    t.push_back(row("JURNAL_BUKUBESAR", 30310, {22}, S::LEDGER));
    t.push_back(row("JURNAL_ARUSKAS", 30311, {22}, S::CASHFLOW));
    t.push_back(row("JURNAL_LAPORAN", 30312, {23}));
    t.push_back(row("JURNAL_LAPORANBULAN", 30313, {23}, S::NONE, P::REPORTFOLDER));
    t.back().folder = "Rep_01";
    // The comparison runs: their item stands in the report pop-up, which needs right 23.
    t.push_back(row("JURNAL_LAPORAN2BULAN", 30315, {}));
    t.push_back(row("JURNAL_LAPORAN3BULAN", 30316, {}));
    t.push_back(row("JURNAL_LAPORAN6BULAN", 30317, {}));
    t.push_back(row("JURNAL_LAPORAN12BULAN", 30318, {}));
    t.push_back(row("PAJAK_KARYAWAN", 30320, {24}, S::EMPLOYEES, P::NONE, {{"G_KARYAW.DU2", ""}}));
    t.push_back(row("PAJAK_GAJIAN", 30321, {25}, S::PAYROLL));
    t.push_back(row("PAJAK_THR", 30322, {25}, S::HOLIDAYALLOWANCE));
    for (auto [m, id] : {std::pair{"PAJAK_JAMSOSTEK1B", 30324}, std::pair{"PAJAK_JAMSOSTEK2", 30325},
                         std::pair{"PAJAK_JAMSOSTEK2A", 30326}, std::pair{"PAJAK_BPJS", 30327}})
        t.push_back(row(m, id, {26}, S::NONE, P::USERLEVEL0));
    t.push_back(row("PAJAK_BUKTI21", 30329, {27}, S::SLIPS21, P::NONE, {{"G_POTP21.DU2", ""}}));
    t.push_back(row("PAJAK_BUKTI23", 30332, {27}, S::SLIPS23, P::NONE, {{"G_POTP23.DU2", ""}}));
    t.push_back(row("PAJAK_SSP25", 30335, {27}));
    t.push_back(row("PAJAK_SSP4FINAL", 30336, {27}));
    t.push_back(row("PAJAK_BUKTI4", 30338, {27}, S::SLIPS4, P::NONE, {{"G_POTP04.DU2", ""}}));
    t.push_back(row("HELP_BANTUAN", 30341, {}));
    t.push_back(row("HELP_CHECKUPDATE", 30343, {}));
    t.push_back(row("HELP_DOWNLOADUPDATE", 30344, {}));
    t.push_back(row("HELP_WEBSITE", 30346, {}));
    t.push_back(row("HELP_DOWNLOADTEAMVIEWER", 30348, {}));
    t.push_back(row("HELP_ABOUT", 30350, {}));
    t.push_back(row("HELP_BUGSREPORT", 0, {}));
    return t;
}

std::map<std::string, SHELLWINDOWFACTORY, std::less<>>& factories() {
    static std::map<std::string, SHELLWINDOWFACTORY, std::less<>> f;
    return f;
}

// The raw pointer says which window was kept, the QPointer whether it still exists. WINDOW
// pointers are not cleared on deletion, so the widget must be tested before the window is touched.
struct KeptSlot {
    WINDOW* window = nullptr;
    QPointer<QWidget> widget;  // gone once the window is deleted
};
// Indexed by the slot's enum value. The element for NONE exists but is never filled.
std::array<KeptSlot, static_cast<size_t>(SHELLSLOT::COUNT)>& slots_() {
    static std::array<KeptSlot, static_cast<size_t>(SHELLSLOT::COUNT)> s;
    return s;
}

void slot_store(SHELLSLOT slot, WINDOW* w) {
    if (slot == SHELLSLOT::NONE || !w) return;
    KeptSlot& k = slots_()[static_cast<size_t>(slot)];
    k.window = w;
    k.widget = w->qwidget();
}

std::string shs_pick(const char* indonesian, const char* english) { return kv::english() ? english : indonesian; }

// The windows shown now: the shell's children and the top-level windows.
std::set<WINDOW*> shown_windows(STARTSHELLWINDOW& shell) {
    std::set<WINDOW*> out;
    if (QMdiArea* mdi = shell.mdi_area())
        for (QMdiSubWindow* sub : mdi->subWindowList()) {
            // The WINDOW may belong to the widget inside the MDI frame or to the frame itself, so
            // the inner one is tried first. The set removes windows found both here and among the
            // top-level widgets.
            WINDOW* w = sub->widget() ? WINDOW::from_widget(sub->widget()) : nullptr;
            if (!w) w = WINDOW::from_widget(sub);
            if (w) out.insert(w);
        }
    for (QWidget* top : QApplication::topLevelWidgets())
        if (WINDOW* w = WINDOW::from_widget(top)) out.insert(w);
    return out;
}

// Closes the work areas of a list that this run opened.
void close_opened(const std::vector<std::string>& aliases) {
    // Last opened, first closed.
    for (auto it = aliases.rbegin(); it != aliases.rend(); ++it) VOCLOSEAREA(*it);
}

// Decides whether the user may run the row. One right is asked for directly, several are
// alternatives of which one is enough, and no rights means everybody passes. SETUPLIST tests its
// two rights without the message flag that other rows set unless they are silent.
bool rights_pass(STARTSHELLWINDOW& shell, const SHELLHANDLER& row) {
    if (row.prep == P::SETUPLIST)
        return USERHASRIGHT(&shell, 8, false) || USERHASRIGHT(&shell, 9, false);
    if (row.rights.empty()) return true;
    if (row.rights.size() == 1) return USERHASRIGHT(&shell, row.rights[0], !row.silent);
    return USERHASANYRIGHT(&shell, row.rights, !row.silent);
}

// TRUE when the index tag of the chart of accounts holds at least one key. A G_PERKIR that is not
// open counts as having no such accounts, so the command is refused rather than run on nothing.
bool accounts_exist(const char* tag) {
    WorkArea* perkir = kvset::area("G_PERKIR");
    return perkir && kvset::key_count(*perkir, tag) > 0;
}

// The command's window or handler; FALSE when nothing is registered for it.
bool run_window(STARTSHELLWINDOW& shell, const SHELLHANDLER& row, std::vector<std::string>& opened) {
    // A factory takes precedence over a command registered under the same name.
    auto f = factories().find(std::string_view(row.method));
    if (f != factories().end()) {
        WINDOW* w = f->second(shell);
        // A factory that gives no window has still handled the command; the tables opened for it
        // are closed at once, as there is no window whose end could close them.
        if (!w) {
            close_opened(opened);
            return true;
        }
        slot_store(row.slot, w);
        if (!opened.empty() && w->qwidget()) {
            // The tables opened for the window go with it.
            std::vector<std::string> aliases = opened;
            // The list is captured by value: the caller's `opened` is gone long before the window
            // is destroyed.
            QObject::connect(w->qwidget(), &QObject::destroyed, [aliases] { close_opened(aliases); });
        }
        return true;
    }
    const SHELLCOMMAND* h = SHELLCOMMANDGET(row.method);
    if (!h) return false;
    // Without a slot there is nothing to remember, so the comparison of windows below is skipped.
    if (row.slot == SHELLSLOT::NONE) {
        (*h)(shell);
        return true;
    }
    // A command returns nothing, so its window is found by comparing what is shown before and
    // after the call. A window that was already there, or one that has ended by the time the
    // handler returns, is not kept.
    const std::set<WINDOW*> before = shown_windows(shell);
    (*h)(shell);
    for (WINDOW* w : shown_windows(shell))
        if (!before.count(w) && !w->ENDWINDOW()) {
            slot_store(row.slot, w);
            break;
        }
    return true;
}

}  // namespace

const std::vector<SHELLHANDLER>& SHELLHANDLERS() {
    static const std::vector<SHELLHANDLER> rows = build_handler_rows();
    return rows;
}

const SHELLHANDLER* SHELLHANDLERFIND(std::string_view method) {
    for (const SHELLHANDLER& r : SHELLHANDLERS())
        if (method == r.method) return &r;
    return nullptr;
}

void SHELLWINDOWREGISTER(const std::string& method, SHELLWINDOWFACTORY factory) {
    factories()[method] = std::move(factory);
}
void SHELLWINDOWUNREGISTER(const std::string& method) { factories().erase(method); }
bool SHELLWINDOWHAS(std::string_view method) { return factories().find(method) != factories().end(); }

// Gives the live window of a slot, or null when it was never filled, its widget is deleted or the
// window has ended. The order of the tests matters: the widget is checked before ENDWINDOW is
// called on a pointer that might be stale.
WINDOW* SHELLSLOTWINDOW(SHELLSLOT slot) {
    if (slot == SHELLSLOT::NONE || slot == SHELLSLOT::COUNT) return nullptr;
    KeptSlot& k = slots_()[static_cast<size_t>(slot)];
    if (!k.widget || !k.window || k.window->ENDWINDOW()) return nullptr;
    return k.window;
}

std::vector<WINDOW*> SHELLKEPTWINDOWS() {
    std::vector<WINDOW*> out;
    // Closed slots stay in the list as null, so an index equals the slot's enum value;
    // ISOPENEDWINDOWS skips them.
    for (int i = 0; i < static_cast<int>(SHELLSLOT::COUNT); ++i) out.push_back(SHELLSLOTWINDOW(static_cast<SHELLSLOT>(i)));
    return out;
}

// Reports only the first open window of the list, brings it forward and returns TRUE, so with
// several open the user closes them one after another. FALSE means none is open and the caller may
// go on.
bool ISOPENEDWINDOWS(const OBJECT* owner, const std::vector<WINDOW*>& keptInOrder) {
    const std::string head =
        kv::english() ? "There is still window in active/opened !" : "Masih ada window yang masih aktif/buka !";
    for (WINDOW* w : keptInOrder) {
        if (!w || w->ENDWINDOW()) continue;
        BOXERROR(owner, head + "\r\nWindow: " + w->CAPTION());
        if (auto* dw = dynamic_cast<_DATAWINDOW*>(w)) {
            dw->SHOWFORCE();
        } else {
            w->SHOW();
        }
        return true;
    }
    return false;
}

bool SHELLISOPENED(const OBJECT* owner) { return ISOPENEDWINDOWS(owner, SHELLKEPTWINDOWS()); }

// Forgets the kept windows without closing them.
void shell_slots_reset() { slots_().fill(KeptSlot{}); }

std::string shell_text_no_bank() {
    return shs_pick("Anda belum punya perkiraan golongan Bank !", "You does not have any Bank Chart Of Accounts !");
}
std::string shell_text_no_inventory() {
    return shs_pick("Anda belum punya perkiraan golongan Persediaan !",
                    "You does not have any Inventory Chart Of Accounts !");
}
std::string shell_text_limited_level() {
    return shs_pick("User Level anda dibatasi, proses ini tidak bisa dilakukan !\r\n"
                    "Hanya User Level ** Semua User ** yang bisa akses modul ini !",
                    "Limited User Level, cannot access this module !\r\n"
                    "Only User Level ** All User ** can access this module !");
}
std::string shell_text_temporary() {
    return shs_pick("Anda tidak dapat memproses module tersebut, TEMPORALY system status !",
                    "You cannot access this module in TEMPORALY System Status !");
}
std::string shell_text_database() {
    return shs_pick("Databasenya tidak bisa dibuka !", "The database could not be opened !");
}

// Runs one command from its row. The tests go from cheap refusals to steps with effects: each
// refusal returns before tables are opened or exclusive use is taken. Keep new conditions above
// those steps, or they would have to undo them.
void SHELLHANDLERRUN(STARTSHELLWINDOW& shell, const SHELLHANDLER& row, const std::string& caption) {
    // An open kept window comes forward: no right is tested, no table opened.
    if (WINDOW* open = SHELLSLOTWINDOW(row.slot)) {
        if (auto* dw = dynamic_cast<_DATAWINDOW*>(open)) dw->SHOWFORCE();
        else open->SHOW();
        return;
    }
    // Asked before the rights, so a command nobody provides says so to every user. It also ensures
    // that run_window finds something to run, which is why its result is not looked at below.
    if (!SHELLWINDOWHAS(row.method) && !SHELLCOMMANDHAS(row.method)) {
        BOXINFO(&shell, kv::english() ? "Not available yet" : "Belum tersedia",
                shell_command_missing_text(caption.empty() ? std::string(row.method) : caption, row.method));
        return;
    }
    if (row.prep == P::NOTTEMPORARY && DIR_DB_GET() != DIR_DB_REGISTERED()) {
        BOXERROR(&shell, shell_text_temporary());
        return;
    }
    if (!rights_pass(shell, row)) return;
    const bool exclusive = row.prep == P::EXCLUSIVE;
    // Commands that rewrite or replace tables, and the others with these preparations, go no
    // further while a kept window is open; ISOPENEDWINDOWS has then already told the user which
    // one.
    if ((exclusive || row.prep == P::NOKEPTOPEN || row.prep == P::NOTTEMPORARY) && SHELLISOPENED(&shell)) return;
    if (row.prep == P::INVENTORYACCOUNTS && !accounts_exist("NAMA_MU_PS")) {
        BOXERROR(&shell, shell_text_no_inventory());
        return;
    }
    if (row.prep == P::BANKACCOUNTS && !accounts_exist("NAMA_MU_BN")) {
        BOXERROR(&shell, shell_text_no_bank());
        return;
    }
    if (row.prep == P::USERLEVEL0 && USERLEVEL() != 0) {
        BOXERROR(&shell, shell_text_limited_level());
        return;
    }
    if (row.prep == P::REPORTFOLDER && !DIRMAKE_NOEXIST(&shell, dir_workstation() + "\\" + row.folder + "\\", false))
        return;
    // The tables the window needs, when the shell makes the window from its factory
    // (a registered handler opens its own).
    std::vector<std::string> opened;
    if (SHELLWINDOWHAS(row.method)) {
        const bool openTables = row.prep == P::TABLES || row.prep == P::INVENTORYACCOUNTS;
        for (const SHELLTABLEOPEN& t : row.tables) {
            // A table already open under its alias is left alone and not noted in `opened`, so
            // closing this window later does not close it for whoever opened it first.
            if (!openTables || !*t.alias || kvset::area(t.alias)) continue;
            if (!VOOPEN2(t.file, t.alias, {}, kvset::tables_folder(), true, false)) {
                // Gives back the tables opened so far: if the second of two fails, the first is
                // closed again.
                close_opened(opened);
                return;
            }
            opened.push_back(t.alias);
        }
    }
    // Exclusive rows have opened no tables above, as their preparation is not one of the two that
    // do, so leaving here needs no closing.
    if (exclusive && !NEEDEXCLUSIVE(&shell)) return;
    run_window(shell, row, opened);
    // From here on exclusive use is held and has to be given up again.
    if (!exclusive) return;
    bool ok = true;
    // Reopening comes before the return to shared use, and the shared tables are opened only once
    // the security tables are. If either fails, NEEDSHARED is not tried and VOQUIT is called, as
    // it is when shared use cannot be regained.
    if (row.reopen) ok = DBSECURIOPEN(true) && DBSHAREDOPEN(&shell, true);
    if (!ok || !NEEDSHARED(&shell)) VOQUIT();
}

// Registers the shell's own command for this table. SHELLHANDLERRUN has then already tested right
// 2, made sure no kept window is open and taken exclusive use, and reopens the tables when the
// handler returns.
void shell_handlers_register() {
    // Create indexes: every table in the create-indexes window, started by the user
    // there (the build closes the tables itself).
    SHELLCOMMANDREGISTER("APLIKASI_CREATEINDEXES",
                         [](STARTSHELLWINDOW& s) { INDEXES_CREATE(&s, true, false, false); });
}
