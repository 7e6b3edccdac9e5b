/*
 * Exports the chart of accounts to an archive and imports one, with two dialogs in which the user
 * ticks what to import. An import runs from safety backup and folder choice through opening the
 * archive and classifying its accounts to the account dialog, and then does the same for sub
 * ledgers. A failure or cancel before the account dialog ends the import, while closing that
 * dialog without importing still leads on to the sub ledgers. Each dialog copies its lists into
 * row servers, shows them in tinted grids and turns ticked records back into list indexes for the
 * import services. The dialogs keep references to the lists, so the run that owns the lists has to
 * outlive them.
 */
#include "ledger/accounts/winperkiraanimport.h"

#include <QApplication>
#include <QKeyEvent>

#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/window/helpmenu.h"
#include "shell/utilwindows.h"
#include "platform/gui/spinners.h"
#include "gui/window/window_ext.h"
#include "ledger/accounts/chart_actions.h"
#include "ledger/accounts/winperkiraan.h"
#include "platform/gui/waitpointer.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/shown_path.h"
#include "util/zipfiles.h"
#include "db/settings/settings_tables.h"
#include "platform/tables/workarea.h"

#include <algorithm>
#include <QAbstractItemView>

namespace {

// The language is looked up at each call, so a caption set in INIT keeps the language that was
// current when the dialog was built.
std::string pi_say(const std::string& id, const std::string& en) { return kv::english() ? en : id; }

// The first three tint whole grids by what they hold: new, existing and rejected accounts.
// kPiMarked is the background of a ticked row and has to win over the tint, which finish()
// arranges by the order it adds them.
const QColor kPiNew(166, 255, 142);
const QColor kPiExisting(245, 255, 142);
const QColor kPiRejected(245, 137, 142);
const QColor kPiMarked(255, 222, 106);

// The two dialogs number their controls from 100 independently; the overlap does no harm because
// each set is used within its own dialog.
enum {
    PI_INFO = 100, PI_HELP, PI_GRID1, PI_GRID2, PI_GRID3, PI_PROSES, PI_TUTUP, PI_CAP1, PI_CAP2, PI_CAP3
};
enum { PS_INFO = 100, PS_HELP, PS_GRID1, PS_GRID2, PS_PROSES, PS_TUTUP, PS_CAP1, PS_CAP2 };

// Turns ticked record numbers, which start at 1, into list indexes, which start at 0: records 4
// and 2 come out as 1 and 3. A null grid or one without ticks gives an empty vector, which the
// dialogs treat as nothing chosen.
std::vector<size_t> pi_indexes(BBROWSERPERKIRAAN* grid) {
    std::vector<size_t> out;
    if (!grid) return out;
    // Record 0 is dropped, because r - 1 on an unsigned 32-bit value would wrap to 4294967295 and
    // index far outside the list.
    for (uint32_t r : grid->CHECKBOXESSELECTEDRECORD())
        if (r > 0) out.push_back(r - 1);
    // Sorting makes the result follow the list and not the order in which the grid reports its
    // ticks.
    std::sort(out.begin(), out.end());
    return out;
}

// A progress window (with its cancel button when asked) and the services' callback
// showing a run on it: the line in `row` (1 or 2), the bar, the cancel answered.
std::unique_ptr<WINPROCESS> pi_window(WINDOW* owner, bool cancel, const std::string& first) {
    // The caller owns the returned window and calls ENDDIALOG on it when the run is over, before
    // the pointer leaves its block.
    auto p = make_window<WINPROCESS>(owner);
    p->SHOWBUTTONBATAL(cancel);
    if (!first.empty()) p->ODCINFO1->CAPTION(first);
    p->SHOW();
    return p;
}

// The callback keeps p by reference, so it may be used only while the progress window lives. The
// callers pass it straight into a service call inside the block that holds the window.
CHARTPROGRESS pi_progress(WINPROCESS& p, int row) {
    return [&p, row](const std::string& line, int percent) {
        // The run occupies the GUI thread, so events are handled here; without this the window
        // would not repaint and a click on its cancel button would not get through.
        QApplication::processEvents();
        (row == 1 ? p.ODCINFO1 : p.ODCINFO2)->CAPTION(line);
        p.ODCPROGRESSBAR->POSITION(percent);
        // Read after the events were handled, so a cancel clicked since the last report is already
        // answered by this call.
        return p.LCONTINUEPROCESS;
    };
}

// The closing box of a run: what was left out and, after a stop, where the backup is.
void pi_report(WINDOW* owner, const CHARTIMPORTRESULT& r, const std::string& backup) {
    // An empty text means there is nothing to tell and no box appears. Otherwise a stopped run is
    // shown as an error and rows merely left out as a warning.
    const std::string text = CHARTIMPORTREPORTTEXT(r, backup);
    if (text.empty()) return;
    if (r.stopped)
        BOXERROR(owner, text);
    else
        BOXWARNING(owner, pi_say("Import Data", "Import Data"), text);
}

// The check both dialogs make before a run. With nothing ticked it shows an error, puts the focus
// back on the first grid and returns false without asking; otherwise the user's answer decides.
bool pi_confirm(WINDOW& w, bool anything, BBROWSERPERKIRAAN* first) {
    if (!anything) {
        BOXERROR(&w, pi_say("Silahkan pilih perkiraannya dulu !", "Please make a choice first !"));
        if (first) first->SETFOCUS();
        return false;
    }
    return BOXASK(&w, pi_say("Yakin?", "Sure?"),
                  pi_say("Apakah anda yakin untuk import data ini ?", "Are you sure want to import this data ?"), 2);
}

}  // namespace

// ---------------------------------------------------------------- lists

BASPERKIRAAN::BASPERKIRAAN()
    : BARRAYSERVER({{"RECORD", 'N', 15, 0},
                    {"RECPERKIR", 'N', 15, 0},
                    {"HEADER", 'C', 3, 0},
                    {"KODE", 'C', 6, 0},
                    {"NAMA", 'C', 50, 0},
                    {"MAUANG", 'C', 3, 0},
                    {"CATATAN", 'C', 100, 0}}) {
    // The order affects how the rows are arranged by code. Ticks are read back as record numbers,
    // which have to stay in the order of appending for pi_indexes to find the right list entry.
    CREATEORDER(field_order_expression("KODE"));
}

// APPEND makes the new record the current one, and the FIELDPUT calls fill it before COMMIT.
// Fields are addressed by name, so a name changed here must change in the constructor's field list
// too.
void BASPERKIRAAN::TAMBAHRECORD(const CHARTIMPORTACCOUNT& row) {
    APPEND();
    FIELDPUT(std::string_view("RECORD"), grid::Value(rt::Decimal(static_cast<int64_t>(row.RECORD))));
    FIELDPUT(std::string_view("RECPERKIR"), grid::Value(rt::Decimal(static_cast<int64_t>(row.RECPERKIR))));
    FIELDPUT(std::string_view("HEADER"), grid::Value(row.HEADER));
    FIELDPUT(std::string_view("KODE"), grid::Value(row.KODE));
    FIELDPUT(std::string_view("NAMA"), grid::Value(row.NAMA));
    FIELDPUT(std::string_view("MAUANG"), grid::Value(row.MAUANG));
    FIELDPUT(std::string_view("CATATAN"), grid::Value(row.CATATAN));
    COMMIT();
}

// Unlike BASPERKIRAAN this server creates no order, so the rows stand in the sequence in which
// they were added.
BASSUBLEDGER::BASSUBLEDGER()
    : BARRAYSERVER({{"RECORD", 'N', 15, 0},
                    {"RECSUBLED", 'N', 15, 0},
                    {"PERKIR_ID", 'N', 6, 0},
                    {"PERKIR_KD", 'C', 6, 0},
                    {"KODE", 'C', 5, 0},
                    {"NAMA", 'C', 50, 0}}) {}

// Same steps as for an account. The caller must add the rows in list order, since the position of
// a record is what later identifies its list entry.
void BASSUBLEDGER::TAMBAHRECORD(const CHARTIMPORTSUBLEDGER& row) {
    APPEND();
    FIELDPUT(std::string_view("RECORD"), grid::Value(rt::Decimal(static_cast<int64_t>(row.RECORD))));
    FIELDPUT(std::string_view("RECSUBLED"), grid::Value(rt::Decimal(static_cast<int64_t>(row.RECSUBLED))));
    FIELDPUT(std::string_view("PERKIR_ID"), grid::Value(rt::Decimal(static_cast<int64_t>(row.PERKIR_ID))));
    FIELDPUT(std::string_view("PERKIR_KD"), grid::Value(row.PERKIR_KD));
    FIELDPUT(std::string_view("KODE"), grid::Value(row.KODE));
    FIELDPUT(std::string_view("NAMA"), grid::Value(row.NAMA));
    COMMIT();
}

// ---------------------------------------------------------------- grid

void BBROWSERPERKIRAAN::INITPERKIRAAN(BARRAYSERVER* list, const QColor& tint, bool markable) {
    const bool en = kv::english();
    // The server is attached before the columns are made, because the columns are bound to its
    // fields by name.
    USE(list);
    EDITABLE(false);
    NEWCOLUMNAUTONO(1, 40)->caption = "NO.";
    int pos = 2;
    // The read-only grid gets a blank column at position 2, so its fields start at 3. In a
    // markable grid they are added from 2 on, and finish() then puts the mark column at position
    // 2, which leaves both kinds with the same layout.
    if (!markable) {
        grid::Column* blank =
            NEWCOLUMN("UTKCHECKBOX", " ", [](grid::GridServer&, uint32_t) { return grid::Value(std::string(" ")); },
                      1, 30, pos++);
        blank->editable = false;
    }
    NEWCOLUMNFIELD("#ACC", "KODE", 1, 50, pos++, {}, false);
    NEWCOLUMNFIELD(" ", "HEADER", 1, 30, pos++, {}, false);
    NEWCOLUMNFIELD(en ? "ACCOUNT" : "NAMA PERKIRAAN", "NAMA", 1, 230, pos++, {}, false);
    NEWCOLUMNFIELD(en ? "CUR" : "MU", "MAUANG", 1, 35, pos++, {}, false);
    NEWCOLUMNFIELD(en ? "REMARKS" : "CATATAN", "CATATAN", 1, 220, pos++, {}, false);
    finish(tint, markable);
}

// Needs a server with the fields of BASSUBLEDGER, as PERKIR_KD does not exist in the account list.
// There is no read-only variant: the sub-ledger dialog shows just new and existing rows, and both
// can be ticked.
void BBROWSERPERKIRAAN::INITSUBLEDGER(BARRAYSERVER* list, const QColor& tint) {
    const bool en = kv::english();
    USE(list);
    EDITABLE(false);
    NEWCOLUMNAUTONO(1, 40)->caption = "NO.";
    NEWCOLUMNFIELD("#ACC", "PERKIR_KD", 1, 50, 2, {}, false);
    NEWCOLUMNFIELD(en ? "CODE" : "KODE", "KODE", 1, 50, 3, {}, false);
    NEWCOLUMNFIELD(en ? "ACCOUNT" : "NAMA PERKIRAAN", "NAMA", 1, 300, 4, {}, false);
    finish(tint, true);
}

// The common end of both setups, to be called after the field columns exist: marks and their keys,
// then the tint, then the Enter keys and a refresh.
void BBROWSERPERKIRAAN::finish(const QColor& tint, bool markable) {
    if (markable) {
        SETCHECKBOXES(true, 2, QColor(0, 0, 0), kPiMarked);
        ADDKEYCOMMAND({Qt::Key_Space, Qt::NoModifier, "BROWSERCHECKCOLUMN", [this] { return BROWSERCHECKCOLUMN(); }});
        // The view is also the context object, so Qt drops the connection when the view is
        // destroyed and the captured grid is not called after that.
        QObject::connect(view(), &QAbstractItemView::doubleClicked, view(),
                         [this](const QModelIndex&) { BROWSERCHECKCOLUMN(); });
    }
    // The tint after the marks' colours: a marked row keeps its amber.
    grid::ColorCondition always;
    // The condition holds for each row, so the tint colours the whole grid wherever no earlier
    // condition has coloured the row.
    always.holds = [](grid::GridServer&, uint32_t) { return true; };
    always.background = tint;
    model().rowColors.push_back(always);
    // Qt reports the main Enter key and the one on the numeric keypad as different keys, so both
    // are bound.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        ADDKEYCOMMAND({key, Qt::NoModifier, "BROWSERGONEXTCELL", [this] { return BROWSERGONEXTCELL() ? 1 : 0; }});
    REFRESH();
}

// Moves down one record first and then to the first cell there, so Enter walks the list row by row
// and not cell by cell.
bool BBROWSERPERKIRAAN::BROWSERGONEXTCELL() {
    SKIP(1);
    return SKIPTOCELL(Cell::First);
}

// ---------------------------------------------------------------- chart import window

WINPERKIRAANIMPORT::WINPERKIRAANIMPORT(WINDOW* owner, const CHARTIMPORTLISTS& lists, std::string perkirAlias,
                                       std::string subledAlias, std::string backup)
    : _DIALOGWINDOW(owner, "WINPERKIRAANIMPORT", true),
      lists_(lists),
      perkirAlias_(std::move(perkirAlias)),
      subledAlias_(std::move(subledAlias)),
      backup_(std::move(backup)) {}

// The servers are members and are destroyed right after this body, while the grids belong to the
// window and can last longer. Detaching them here keeps a grid from reaching into a deleted
// server. The pointers are null if INIT did not run.
WINPERKIRAANIMPORT::~WINPERKIRAANIMPORT() {
    for (BBROWSERPERKIRAAN* g : {ODCBBROWSER1, ODCBBROWSER2, ODCBBROWSER3})
        if (g) g->USE(nullptr);
}

// Builds the controls and three empty servers. The rows come later through INITPERKIRAAN, which
// needs both to exist.
void WINPERKIRAANIMPORT::INIT() {
    _DIALOGWINDOW::INIT();
    CAPTION(pi_say("Import Kode Perkiraan", "Import Chart Of Accounts"));
    HYPERLABEL(::HYPERLABEL{"WINPERKIRAANIMPORT", "", "", "20203"});
    SIZE(dlu(0, 0, 520, 372).size());
    ODCINFO = new FIXEDTEXT(this, PI_INFO, dlu(90, 8, 420, 10),
                            pi_say("I M P O R T   K O D E   P E R K I R A A N",
                                   "I M P O R T   C H A R T   O F   A C C O U N T S"));
    OCCBUTTONHELP = new _BUTTONHELP(this, PI_HELP, dlu(4, 4, 80, 16));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    ODCCAPTION1 = new FIXEDTEXT(this, PI_CAP1, dlu(4, 24, 512, 10),
                                pi_say("Bawah ini adalah kode perkiraan yang belum ada, yang bisa diimport...",
                                       "Below was chart of accounts that not exist, can be imported..."));
    ODCBBROWSER1 = new BBROWSERPERKIRAAN(this, PI_GRID1, dlu(4, 35, 512, 95));
    ODCCAPTION2 = new FIXEDTEXT(
        this, PI_CAP2, dlu(4, 133, 512, 10),
        pi_say("Bawah ini adalah kode perkiraan yang sudah ada, jika ingin timpa datanya, maka pilih perkiraannya...",
               "Below was chart of accounts that already exist, if you want to overwrite it, select the account..."));
    ODCBBROWSER2 = new BBROWSERPERKIRAAN(this, PI_GRID2, dlu(4, 144, 512, 95));
    ODCCAPTION3 = new FIXEDTEXT(
        this, PI_CAP3, dlu(4, 242, 512, 10),
        pi_say("Bawah ini adalah kode perkiraan yang ditolak, karena kode mata uangnya (MU) belum ada !",
               "Below was chart of accounts that rejected, because does not have its currency (CUR) yet !"));
    ODCBBROWSER3 = new BBROWSERPERKIRAAN(this, PI_GRID3, dlu(4, 253, 512, 95));
    // Two buttons share the row with equal margins: 4 + 254 = 258, a gap of 4, then 262 + 254 =
    // 516 in a dialog 520 wide.
    OCCBUTTONPROSES = new _PBIMPORT1(this, PI_PROSES, dlu(4, 352, 254, 16));
    OCCBUTTONPROSES->NAMESYM("BUTTONPROSES");
    OCCBUTTONPROSES->CAPTION("&Proses");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, PI_TUTUP, dlu(262, 352, 254, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    // These names match the NAMESYM of the buttons, which is how a click finds its handler; a
    // rename has to be made in both places.
    ADDMETHOD("BUTTONPROSES", [this] { BUTTONPROSES(); });
    // Closes with 0. CHARTIMPORTRUN refreshes the chart just for the result 1, which
    // BUTTONPROSESEX gives.
    ADDMETHOD("BUTTONTUTUP", [this] { ENDDIALOG(0); });
    ADDMETHOD("BUTTONHELP", [this] { ::BUTTONHELP(*this); });
    OBIMPORTBARU = std::make_unique<BASPERKIRAAN>();
    OBIMPORTTIMPA = std::make_unique<BASPERKIRAAN>();
    OBIMPORTREJECT = std::make_unique<BASPERKIRAAN>();
}

void WINPERKIRAANIMPORT::POSTINIT() {
    // Lets Esc close the dialog; the flag is set before the base class finishes the setup.
    LALLOWEDESCEXIT = true;
    _DIALOGWINDOW::POSTINIT();
}

// To be called once, after the window is made and before SHOW. A second call would append the rows
// again, and the record numbers would run past the end of the lists.
void WINPERKIRAANIMPORT::INITPERKIRAAN() {
    // Rows in list order: row n of a grid is entry n - 1 of its list.
    for (const CHARTIMPORTACCOUNT& r : lists_.baru) OBIMPORTBARU->TAMBAHRECORD(r);
    for (const CHARTIMPORTACCOUNT& r : lists_.timpa) OBIMPORTTIMPA->TAMBAHRECORD(r);
    for (const CHARTIMPORTACCOUNT& r : lists_.reject) OBIMPORTREJECT->TAMBAHRECORD(r);
    OBIMPORTBARU->GOTOP();
    OBIMPORTTIMPA->GOTOP();
    OBIMPORTREJECT->GOTOP();
    ODCBBROWSER1->INITPERKIRAAN(OBIMPORTBARU.get(), kPiNew, true);
    // New accounts start out ticked and existing ones do not, so pressing Process straight away
    // adds accounts and overwrites none.
    ODCBBROWSER1->CHECKALL();
    ODCBBROWSER2->INITPERKIRAAN(OBIMPORTTIMPA.get(), kPiExisting, true);
    // Shown for information: this grid has no marks and CHOSEN does not read it.
    ODCBBROWSER3->INITPERKIRAAN(OBIMPORTREJECT.get(), kPiRejected, false);
    ODCBBROWSER1->SETFOCUS();
}

// 1 selects the grid of new accounts; any other number gives the grid of existing ones.
std::vector<size_t> WINPERKIRAANIMPORT::CHOSEN(int grid) const {
    return pi_indexes(grid == 1 ? ODCBBROWSER1 : ODCBBROWSER2);
}

// The question comes before the wait pointer, so the pointer changes only once the user has
// agreed. The actual work is in BUTTONPROSESEX, which asks nothing.
void WINPERKIRAANIMPORT::BUTTONPROSES() {
    if (!pi_confirm(*this, !CHOSEN(1).empty() || !CHOSEN(2).empty(), ODCBBROWSER1)) return;
    WaitPointer wait;
    BUTTONPROSESEX();
}

void WINPERKIRAANIMPORT::BUTTONPROSESEX() {
    {
        // The inner block destroys the progress window before the report box opens. It has no
        // cancel button, since rows are being written.
        auto progress = pi_window(this, false, {});
        // The progress callback handles events during the run, so the two tickable lists are kept
        // from notifying their grids until it is over. Each suspend needs its reset below.
        OBIMPORTBARU->SUSPENDNOTIFICATION();
        OBIMPORTTIMPA->SUSPENDNOTIFICATION();
        LASTRESULT = CHARTIMPORTACCOUNTS(this, lists_, CHOSEN(1), CHOSEN(2), perkirAlias_, subledAlias_,
                                         pi_progress(*progress, 1));
        OBIMPORTBARU->RESETNOTIFICATION();
        OBIMPORTTIMPA->RESETNOTIFICATION();
        progress->ENDDIALOG(0);
    }
    pi_report(this, LASTRESULT, backup_);
    // A cancelled run leaves the dialog open with its lists. Any other outcome closes it with 1,
    // even a stopped one, so the chart is refreshed for whatever was written.
    if (!LASTRESULT.cancelled) ENDDIALOG(1);
}

// ---------------------------------------------------------------- sub-ledger import window

WINPERKIRAANSUBLEDGERIMPORT::WINPERKIRAANSUBLEDGERIMPORT(WINDOW* owner, const CHARTIMPORTSUBLISTS& lists,
                                                         std::string subledAlias, std::string backup)
    : _DIALOGWINDOW(owner, "WINPERKIRAANSUBLEDGERIMPORT", true),
      lists_(lists),
      subledAlias_(std::move(subledAlias)),
      backup_(std::move(backup)) {}

// Detaches the grids for the same reason as in the account dialog: the servers are destroyed
// before the base class.
WINPERKIRAANSUBLEDGERIMPORT::~WINPERKIRAANSUBLEDGERIMPORT() {
    for (BBROWSERPERKIRAAN* g : {ODCBBROWSER1, ODCBBROWSER2})
        if (g) g->USE(nullptr);
}

// Built like the account dialog but with two grids, as there is no rejected list here.
// INITSUBLEDGER has to follow to fill them.
void WINPERKIRAANSUBLEDGERIMPORT::INIT() {
    _DIALOGWINDOW::INIT();
    CAPTION("Import Sub Ledger");
    HYPERLABEL(::HYPERLABEL{"WINPERKIRAANSUBLEDGERIMPORT", "", "", "20204"});
    SIZE(dlu(0, 0, 420, 300).size());
    ODCINFO = new FIXEDTEXT(this, PS_INFO, dlu(90, 8, 320, 10), "I M P O R T   S U B   L E D G E R");
    OCCBUTTONHELP = new _BUTTONHELP(this, PS_HELP, dlu(4, 4, 80, 16));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    ODCCAPTION1 = new FIXEDTEXT(this, PS_CAP1, dlu(4, 24, 412, 10),
                                pi_say("Bawah ini adalah sub ledger yang belum ada, yang bisa diimport...",
                                       "Below was sub ledger that not exist, can be imported..."));
    ODCBBROWSER1 = new BBROWSERPERKIRAAN(this, PS_GRID1, dlu(4, 35, 412, 115));
    ODCCAPTION2 = new FIXEDTEXT(
        this, PS_CAP2, dlu(4, 153, 412, 10),
        pi_say("Bawah ini adalah sub ledger yang sudah ada, jika ingin timpa datanya, maka pilih sub ledgernya...",
               "Below was sub ledger that already exist, if you want to overwrite it, select the sub ledger..."));
    ODCBBROWSER2 = new BBROWSERPERKIRAAN(this, PS_GRID2, dlu(4, 164, 412, 112));
    // Same arrangement in a width of 420: 4 + 204 = 208, then 212 + 204 = 416.
    OCCBUTTONPROSES = new _PBIMPORT1(this, PS_PROSES, dlu(4, 280, 204, 16));
    OCCBUTTONPROSES->NAMESYM("BUTTONPROSES");
    OCCBUTTONPROSES->CAPTION("&Proses");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, PS_TUTUP, dlu(212, 280, 204, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONPROSES", [this] { BUTTONPROSES(); });
    ADDMETHOD("BUTTONTUTUP", [this] { ENDDIALOG(0); });
    ADDMETHOD("BUTTONHELP", [this] { ::BUTTONHELP(*this); });
    OBIMPORTBARU = std::make_unique<BASSUBLEDGER>();
    OBIMPORTTIMPA = std::make_unique<BASSUBLEDGER>();
}

void WINPERKIRAANSUBLEDGERIMPORT::POSTINIT() {
    LALLOWEDESCEXIT = true;
    _DIALOGWINDOW::POSTINIT();
}

// Call once, between making the window and SHOW. The rows go in list order, so record 1 is entry 0
// of its list, as CHOSEN expects.
void WINPERKIRAANSUBLEDGERIMPORT::INITSUBLEDGER() {
    for (const CHARTIMPORTSUBLEDGER& r : lists_.baru) OBIMPORTBARU->TAMBAHRECORD(r);
    for (const CHARTIMPORTSUBLEDGER& r : lists_.timpa) OBIMPORTTIMPA->TAMBAHRECORD(r);
    OBIMPORTBARU->GOTOP();
    OBIMPORTTIMPA->GOTOP();
    ODCBBROWSER1->INITSUBLEDGER(OBIMPORTBARU.get(), kPiNew);
    // As with the accounts, new entries are ticked beforehand and an overwrite takes a deliberate
    // tick.
    ODCBBROWSER1->CHECKALL();
    ODCBBROWSER2->INITSUBLEDGER(OBIMPORTTIMPA.get(), kPiExisting);
    ODCBBROWSER1->SETFOCUS();
}

std::vector<size_t> WINPERKIRAANSUBLEDGERIMPORT::CHOSEN(int grid) const {
    return pi_indexes(grid == 1 ? ODCBBROWSER1 : ODCBBROWSER2);
}

void WINPERKIRAANSUBLEDGERIMPORT::BUTTONPROSES() {
    if (!pi_confirm(*this, !CHOSEN(1).empty() || !CHOSEN(2).empty(), ODCBBROWSER1)) return;
    WaitPointer wait;
    BUTTONPROSESEX();
}

// Runs like its account counterpart, but leaves the lists' notifications on. The result 1 closes
// the dialog and is not read by CHARTIMPORTRUN, which reloads nothing after this step.
void WINPERKIRAANSUBLEDGERIMPORT::BUTTONPROSESEX() {
    {
        auto progress = pi_window(this, false, {});
        LASTRESULT = CHARTIMPORTSUBLEDGERS(this, lists_, CHOSEN(1), CHOSEN(2), subledAlias_, pi_progress(*progress, 1));
        progress->ENDDIALOG(0);
    }
    pi_report(this, LASTRESULT, backup_);
    if (!LASTRESULT.cancelled) ENDDIALOG(1);
}

// ---------------------------------------------------------------- the runs

bool CHARTEXPORTRUN(WINPERKIRAAN& chart) {
    WaitPointer wait;
    // The folder of the last export is where the picker starts; an empty string is the default
    // when none has been stored.
    const std::string start = REGISTRYGETSTRING(chart, "ExportData", "");
    // The picker gives the folder's real path, never a display name.
    const std::string folder =
        VODIRECTORYPICKER(&chart, pi_say("Pilih Lokasi File Export: ", "File Export Location: "), start);
    if (folder.empty()) return false;
    KVREGCREATEKEY(REGISTRYKEY(chart));
    // Stored before the archive is written, so the choice is remembered even if the export then
    // fails.
    REGISTRYWRITESTRING(chart, "ExportData", folder);
    if (!CHARTEXPORTWRITE(&chart, folder)) return false;
    std::string target = folder;
    if (!target.empty() && target.back() != '\\') target += "\\";
    BOXINFO(&chart, pi_say("Berhasil...", "Successfully..."),
            pi_say("Data berhasil diexport\r\n", "Data successfully be exported to \r\n") +
                shown_path(target + CHARTARCHIVENAME));
    return false;
}

bool CHARTIMPORTRUN(WINPERKIRAAN& chart) {
    WaitPointer wait;
    // The safety backup comes first: it exists even when the import is then abandoned.
    const std::string backup = DATASETSAFETYBACKUP(&chart, "PK");
    // No backup path means no import: nothing has been opened or changed at this point.
    if (backup.empty()) return false;
    BOXINFO(&chart, "Info",
            pi_say("Sistem telah backup data anda ke \r\n", "System have backup your current data to \r\n") +
                shown_path(backup) +
                "\r\n" +
                pi_say("Jika import anda salah, anda bisa restore file backup ini !",
                       "If something not in your wish of import, you can restore this backup file !"));
    const std::string start = REGISTRYGETSTRING(chart, "ImportData", "");
    const std::string folder =
        VODIRECTORYPICKER(&chart, pi_say("Pilih Lokasi File Import: ", "File Import Location: "), start);
    if (folder.empty()) return false;
    std::string archive = folder;
    // back() needs a non-empty string, which the check on folder guarantees.
    if (archive.back() != '\\') archive += "\\";
    archive += CHARTARCHIVENAME;
    if (!VOFILE(archive)) {
        BOXERROR(&chart, pi_say("File Export tidak ada: ", "Missing File Export: ") + "\r\n" + shown_path(archive));
        return false;
    }
    // The folder is stored only after the archive was found in it, so a wrong pick does not
    // replace the remembered one.
    KVREGCREATEKEY(REGISTRYKEY(chart));
    REGISTRYWRITESTRING(chart, "ImportData", folder);
    CHARTIMPORTSOURCE source;
    // Once this succeeds the source is open, and each way out below has to pass through
    // CHARTIMPORTCLOSE.
    if (!CHARTIMPORTOPEN(&chart, archive, source)) return false;
    bool written = false;
    CHARTIMPORTLISTS accounts;
    {
        auto progress = pi_window(&chart, true, "Import Data...");
        accounts = CHARTCLASSIFYACCOUNTS(chart.ALIASPERKIR(), pi_progress(*progress, 2));
        progress->ENDDIALOG(0);
    }
    if (accounts.cancelled) {
        CHARTIMPORTCLOSE(source);
        return false;
    }
    {
        // The dialog keeps a reference to accounts, which is why the lists are declared outside
        // this block.
        auto w = make_window<WINPERKIRAANIMPORT>(&chart, accounts, chart.ALIASPERKIR(), chart.ALIASSUBLED(), backup);
        w->INITPERKIRAAN();
        w->SHOW();
        // SHOW returns when the dialog has ended, so the result can be read here while the window
        // still exists.
        written = w->RESULT() == 1;
    }
    if (written) chart.REFRESHPERKIRAAN();
    // A missing or empty I_SUBLED area means there are no sub ledgers to offer, and the second
    // half is skipped.
    WorkArea* subs = kvset::area("I_SUBLED");
    if (subs && subs->lastRec() > 0) {
        CHARTIMPORTSUBLISTS sublists;
        {
            auto progress = pi_window(&chart, true, "Import Data SubLedger...");
            // Done after the account dialog, so the sub ledgers are compared with a chart that
            // already contains the accounts just imported.
            sublists = CHARTCLASSIFYSUBLEDGERS(accounts, chart.ALIASPERKIR(), chart.ALIASSUBLED(),
                                               pi_progress(*progress, 2));
            progress->ENDDIALOG(0);
        }
        // With both lists empty no dialog is shown. A cancel here falls through to the closing
        // call below, and the accounts already written stay.
        if (!sublists.cancelled && (!sublists.baru.empty() || !sublists.timpa.empty())) {
            auto w = make_window<WINPERKIRAANSUBLEDGERIMPORT>(&chart, sublists, chart.ALIASSUBLED(), backup);
            w->INITSUBLEDGER();
            w->SHOW();
        }
    }
    CHARTIMPORTCLOSE(source);
    return false;  // the chart list was rebuilt right after the accounts were written
}

// Has to run before the chart window uses either action. The lambdas capture nothing, so a
// repeated call just sets the same two actions again.
void chart_exchange_install() {
    chart_actions().exportArchive = [](WINPERKIRAAN& chart) { return CHARTEXPORTRUN(chart); };
    chart_actions().importArchive = [](WINPERKIRAAN& chart) { return CHARTIMPORTRUN(chart); };
}
