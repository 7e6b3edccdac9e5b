/*
 * Opens the slip lists of kinds 21 and 23, runs their entry forms and prints the selected slip.
 * The two list classes differ in kind number, titles and form class; the work itself lies in
 * shared templates and functions that read the kind from WUNTUKPPH. A shell command opens a table
 * server, moves it into a new list, and the list then starts a form for a new slip or for a locked
 * existing one. The kind 23 form adds a waiver box that follows the tax number edit.
 */
#include "payroll/winbuktipotong.h"

#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_tables.h"
#include "gui/button/checkbox.h"
#include "gui/button/fixedtext.h"
#include "gui/window/protect.h"
#include "gui/window/single_window.h"
#include "payroll/bbrowserpotongpph.h"
#include "payroll/pay_report_runs.h"
#include "payroll/slip_search.h"
#include "platform/runtime/text_case.h"
#include "reports/crpecetak.h"
#include "reports/crpexi.h"
#include "util/datafiles.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// The inner block destroys the form before the grid, the footer and the button states are brought
// up to date, so these run with no form left over the list. Under protection nothing opens.
template <class Form>
void wbk_add(_WINBUKTIPOTONGPPH& list) {
    if (ISPROTECTED(list)) return;
    {
        auto form = make_window<Form>(&list, true);
        form->SHOW();
    }
    list.ODCBBROWSER1->REFRESH();
    list.UPDATEFOOTER();
    list.CHECKSTATE();
}

// A record number of 0 means no slip is selected. The lock is taken before the form is made, so a
// slip held by another user does not open, and it is released after the form object is gone.
template <class Form>
void wbk_correct(_WINBUKTIPOTONGPPH& list) {
    const uint32_t recno = list.SELECTED();
    if (!recno || !list.OBSERVER->table().CHECKRLOCK(&list, true)) return;
    {
        auto form = make_window<Form>(&list, false);
        form->SHOW();
    }
    // The form lets go of the slip when it closes; a form that never opened as well.
    list.OBSERVER->table().UNLOCK();
    // The server is sent to the record it already stands on, so the selection stays in place; at
    // end of file there is no record to go to.
    if (!list.OBSERVER->EOF_()) list.OBSERVER->GOTO(list.OBSERVER->RECNO());
    list.ODCBBROWSER1->REFRESH();
    list.UPDATEFOOTER();
    list.CHECKSTATE();
}

// Null is returned when right 27 is missing or the table does not open; the right is tested first,
// so a refused user causes no file access.
WINDOW* wbk_open(STARTSHELLWINDOW& shell, int kind) {
    if (!USERHASRIGHT(&shell, 27, true)) return nullptr;
    // The list's own work area under an alias of its own: the data set keeps the table
    // open under its name for the searches, the reports and the period change.
    const std::string file = std::string(payroll::slip_table_alias(kind)) + ".DU2";
    std::unique_ptr<_BDBSERVER> server = open_table_server<_BDBSERVER>(shell, file);
    if (!server) return nullptr;
    std::unique_ptr<_WINBUKTIPOTONGPPH> w;
    if (kind == 23) w = make_window<WINBUKTIPOTONG23>(&shell, std::move(server));
    else w = make_window<WINBUKTIPOTONG21>(&shell, std::move(server));
    w->SHOW();
    // The plain pointer is taken before the move, because w is empty once keep_until_closed owns
    // the window.
    WINDOW* shown = w.get();
    keep_until_closed(std::move(w));
    return shown;
}

}  // namespace

std::string slip_form_file(int kind) { return "Form Bukti Potong " + std::to_string(kind) + ".rpt"; }

// PAYREPORTRUN receives two callbacks: one fills the data sets in the folder, the other sends the
// form file to the printer over that same folder. Both capture locals by reference, so they must
// have run before this function returns.
void slip_print(_WINBUKTIPOTONGPPH& list) {
    if (!list.SELECTED()) return;
    const int kind = list.WUNTUKPPH;
    const std::string folder = payroll::PAYREPORTFOLDER("Rep_DB");
    payroll::PAYREPORTRUN(
        list, LANGUAGEGET(), folder,
        [&](REPDBOWNER& owner, const std::string& f, const payroll::PAYSTEP& step, DBTEXTVIEW*, DBBARVIEW*) {
            return payroll::PAYRUN_SLIP(owner, f, step, kind, list.OBSERVER.get());
        },
        [&] {
            _CRPECETAK request;
            request.DTANGGALDARI = AKTIFBOM();
            request.DTANGGALAKHIR = AKTIFEOM();
            request.CREPORTFILE = RET_DIR_REPORT() + "\\" + slip_form_file(kind);
            request.CREPORTTITLE = "Form Bukti Potong " + std::to_string(kind);
            request.CDBLOCATION = folder;
            CRPECETAK(&list, request);
        });
}

// The printer setup works on the same form file that slip_print uses, as both build the path
// through slip_form_file.
void slip_print_setup(_WINBUKTIPOTONGPPH& list) {
    CRPEXI job(&list);
    job.REPORTFILE(RET_DIR_REPORT() + "\\" + slip_form_file(list.WUNTUKPPH));
    job.PRINTERSETUP();
}

// ---------------------------------------------------------------- PPh 21

void WINBUKTIPOTONG21::PREINIT() {
    // The kind is set before the base class starts, so base code finds it in place; printing reads
    // it later to choose the form file.
    WUNTUKPPH = 21;
    _WINBUKTIPOTONGPPH::PREINIT();
}
void WINBUKTIPOTONG21::POSTINIT() {
    TITLES("Bukti Potong PPh Pasal 21", "Tax Article 21 Deduct Receipt",
           "B U K T I   P O T O N G   P P H   P A S A L   2 1",
           "T A X   A R T I C L E   2 1   D E D U C T   R E C E I P T", "407");
    _WINBUKTIPOTONGPPH::POSTINIT();
}
void WINBUKTIPOTONG21::BROWSERTAMBAH() { wbk_add<WINBUKTIPOTONG21E>(*this); }
void WINBUKTIPOTONG21::BROWSERKOREKSI() { wbk_correct<WINBUKTIPOTONG21E>(*this); }
void WINBUKTIPOTONG21::BUTTONCETAK() { slip_print(*this); }
void WINBUKTIPOTONG21::BUTTONSETUP() { slip_print_setup(*this); }

void WINBUKTIPOTONG21E::PREINIT() {
    WUNTUKPPH = 21;
    _WINBUKTIPOTONGPPHE::PREINIT();
}
void WINBUKTIPOTONG21E::POSTINIT() {
    TITLES("Bukti Potong PPh Pasal 21", "Tax Article 21 Deduct Receipt",
           "B U K T I   P O T O N G   P P H   P A S A L   2 1",
           "T A X   A R T I C L E   2 1   D E D U C T   R E C E I P T", "40701");
    // The identity number edit and its caption are enabled here for kind 21; the kind 23 form has
    // no such step.
    ODCNOKTPTEXT->ENABLE();
    ODCNOKTP->ENABLE();
    _WINBUKTIPOTONGPPHE::POSTINIT();
}

// ---------------------------------------------------------------- PPh 23

void WINBUKTIPOTONG23::PREINIT() {
    WUNTUKPPH = 23;
    _WINBUKTIPOTONGPPH::PREINIT();
}
void WINBUKTIPOTONG23::POSTINIT() {
    TITLES("Bukti Potong PPh Pasal 23", "Tax Article 23 Deduct Receipt",
           "B U K T I   P O T O N G   P P H   P A S A L   2 3",
           "T A X   A R T I C L E   2 3   D E D U C T   R E C E I P T", "409");
    _WINBUKTIPOTONGPPH::POSTINIT();
}
void WINBUKTIPOTONG23::BROWSERTAMBAH() { wbk_add<WINBUKTIPOTONG23E>(*this); }
void WINBUKTIPOTONG23::BROWSERKOREKSI() { wbk_correct<WINBUKTIPOTONG23E>(*this); }
void WINBUKTIPOTONG23::BUTTONCETAK() { slip_print(*this); }
void WINBUKTIPOTONG23::BUTTONSETUP() { slip_print_setup(*this); }

void WINBUKTIPOTONG23E::PREINIT() {
    WUNTUKPPH = 23;
    _WINBUKTIPOTONGPPHE::PREINIT();
}
void WINBUKTIPOTONG23E::POSTINIT() {
    TITLES("Bukti Potong PPh Pasal 23", "Tax Article 23 Deduct Receipt",
           "B U K T I   P O T O N G   P P H   P A S A L   2 3",
           "T A X   A R T I C L E   2 3   D E D U C T   R E C E I P T", "40901");
    // The grid gets the pointer to the waiver box before the base POSTINIT runs. A change of the
    // box is therefore followed by a grid refresh in the handlers below.
    ODCBBROWSER1->OCBNONPLUS = ODCNONPLUS;
    _WINBUKTIPOTONGPPHE::POSTINIT();
}
// Blanks are trimmed first, so a number edit holding just spaces counts as empty and the box stays
// visible.
void WINBUKTIPOTONG23E::CHECKSTATE() {
    if (rt::alltrim(ODCNPWP->CURRENTTEXT()).empty()) ODCNONPLUS->SHOW();
    else ODCNONPLUS->HIDE();
}
void WINBUKTIPOTONG23E::EVENT_EDITCHANGE(int controlId) {
    if (controlId == ODCNPWP->CONTROLID()) {
        // The box is shown or hidden first, then the rows are redrawn, so the grid does not draw
        // against the box's former state.
        CHECKSTATE();
        ODCBBROWSER1->REFRESH();
    }
}
void WINBUKTIPOTONG23E::EVENT_CHECKBOX(int controlId) {
    if (controlId == ODCNONPLUS->CONTROLID()) ODCBBROWSER1->REFRESH();
}
void WINBUKTIPOTONG23E::DATARESET() {
    // The order of the tests matters: a new slip or a missing server ends the expression with
    // FALSE before FIELDGET is reached. CHECKSTATE follows because the loaded number decides
    // whether the box shows.
    ODCNONPLUS->CHECKED(!NEWDATA() && OBSERVER && grid::logic(OBSERVER->FIELDGET("NON_PLUS")));
    CHECKSTATE();
}
void WINBUKTIPOTONG23E::DATASIMPAN(payroll::SlipEntry& entry) {
    entry.withNonPlus = true;
    // Hiding the box does not clear its tick. If a user ticks it and then types a number, CHECKED
    // may still be TRUE, so the empty number is tested again and FALSE is stored.
    entry.nonPlus = rt::alltrim(ODCNPWP->CURRENTTEXT()).empty() && ODCNONPLUS->CHECKED();
}

// ---------------------------------------------------------------- shell

WINDOW* PAJAK_BUKTI21(STARTSHELLWINDOW& shell) { return wbk_open(shell, 21); }
WINDOW* PAJAK_BUKTI23(STARTSHELLWINDOW& shell) { return wbk_open(shell, 23); }

void slips_register() {
    SHELLWINDOWREGISTER("PAJAK_BUKTI21", [](STARTSHELLWINDOW& s) { return PAJAK_BUKTI21(s); });
    SHELLWINDOWREGISTER("PAJAK_BUKTI23", [](STARTSHELLWINDOW& s) { return PAJAK_BUKTI23(s); });
}
