/*
 * Writes employee data sets into a folder, opens the report list or the print over them, and then
 * erases the employee set. Both commands ask for the language first and hand a writer and a
 * follow-up step to a runner; the folder is what links the two. The writers are chained through
 * ok, so a failed set keeps the later ones from being written. KARYAWREPORT_INSTALL connects the
 * commands to their windows and has to run before the buttons can reach them.
 */
#include "payroll/karyaw_report.h"

#include <QApplication>

#include "shell/utilwindows.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/button/fixedtext.h"
#include "payroll/pay_report_runs.h"
#include "payroll/repdb_karyaw.h"
#include "payroll/winkaryawan.h"
#include "payroll/winkaryawaninfo.h"
#include "platform/gui/spinners.h"
#include "platform/gui/waitpointer.h"
#include "reports/crpecetak.h"
#include "reports/crpexi.h"
#include "reports/repdb_writers.h"
#include "reports/report_button.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/names.h"

namespace payroll {
namespace {

std::string kr_say(const char* id, const char* en) { return kv::english() ? en : id; }

}  // namespace

std::string KARYAWREPORTFOLDER() { return dir_workstation() + "\\Rep_02\\"; }

// The static is returned by reference, so a caller can assign its own opener. While it is empty,
// KARYAWREPORT falls back to REPORTBUTTONLIST.
KARYAWLISTOPEN& KARYAWREPORTLIST() {
    static KARYAWLISTOPEN open;
    return open;
}

bool KARYAWREPORTWRITE(REPDBOWNER& owner, const std::string& folder, const std::function<void(const std::string&)>& step,
                       DBTEXTVIEW* info2, DBBARVIEW* bar) {
    const auto title = [&](const char* id, const char* en) {
        if (step) step(kr_say(id, en));
    };
    bool ok = PAYRUN_HEADS(owner, folder, step);
    // The title is told even when the heads have failed; only the write after it is skipped.
    title("Tabel Data Karyawan", "Table Employee Data");
    ok = ok && REPDB_KARYAW(owner, folder, info2, bar);
    // Closed after a failure too, so the header's area does not stay open once the run is over.
    VOCLOSEAREA("KONTRO");
    return ok;
}

void KARYAWREPORT(WINKARYAWAN& window) {
    WaitPointer wait;
    // A language of 0 returns before any set is written, so there is nothing to erase on this
    // path.
    const uint16_t language = REPORTBUTTONLANGUAGE(window);
    if (language == 0) return;
    const std::string folder = KARYAWREPORTFOLDER();
    // Written into a fresh folder that replaces "Rep_02" only after a complete run.
    PAYREPORTRUN(
        window, language, folder,
        [&](REPDBOWNER& owner, const std::string& fresh, const PAYSTEP& step, DBTEXTVIEW* info2, DBBARVIEW* bar) {
            return KARYAWREPORTWRITE(owner, fresh, step, info2, bar);
        },
        [&] {
            if (KARYAWLISTOPEN& open = KARYAWREPORTLIST()) {
                open(&window, folder);
            } else {
                REPORTBUTTONLIST(window, folder, "02", "WINLAPORANKARYAWAN");
            }
        });
    // The employees' pay amounts do not stay in the clear once the list is closed (or
    // after a cancelled or failed write).
    REPDB_KARYAWREMOVE(folder);
}

std::string KARYAWINFOFORM() {
    // "C:\Rep" gets a closing backslash and "C:\Rep\" stays as it is; an empty folder leaves the
    // bare file name.
    std::string folder = RET_DIR_REPORT();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + "Form Info Karyawan.rpt";
}

bool KARYAWINFOWRITE(REPDBOWNER& owner, const std::string& folder, int64_t employee,
                     const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2, DBBARVIEW* bar) {
    const auto title = [&](const char* id, const char* en) {
        if (step) step(kr_say(id, en));
    };
    bool ok = PAYRUN_HEADS(owner, folder, step);
    title("Tabel Data Karyawan", "Table Employee Data");
    ok = ok && REPDB_KARYAWID(owner, folder, employee);
    title("Tabel Informasi Karyawan", "Table Employee Information");
    ok = ok && REPDB_KARINF(owner, folder, info2, bar, employee);
    VOCLOSEAREA("KONTRO");
    // The owner's flag is asked once more, so a stop requested during the last writer also counts
    // as an incomplete run.
    return ok && owner.LCONTINUEPROCESS();
}

void KARYAWINFOPRINT(WINKARYAWANINFO& dialog) {
    WaitPointer wait;
    const uint16_t language = REPORTBUTTONLANGUAGE(dialog);
    if (language == 0) return;
    std::string folder = RET_DIR_REPDB();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    const int64_t employee = static_cast<int64_t>(dialog.OBSERVER->DWKARYAWID);
    // Records whether the print step was reached. It stays false after a cancelled or failed
    // write, and then the erase at the end of this function is the one that runs.
    bool printing = false;
    REPORTBUTTONRUN(
        dialog, language, folder,
        [&](REPDBOWNER& owner, const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2,
            DBBARVIEW* bar) { return KARYAWINFOWRITE(owner, folder, employee, step, info2, bar); },
        [&] {
            _CRPECETAK request;
            request.DTANGGALDARI = AKTIFBOM();
            request.DTANGGALAKHIR = AKTIFEOM();
            request.CREPORTFILE = KARYAWINFOFORM();
            request.CREPORTTITLE = kr_say("Informasi Karyawan", "Employee Information");
            request.CDBLOCATION = folder;
            // A preview reads the sets until it is closed.
            CRPEAFTERPRINT after(folder, [folder] { REPDB_KARYAWREMOVE(folder); });
            // From here the erase is left to the handler above, which holds its own copy of the
            // folder. Erasing at the end as well could take the sets away from an open preview.
            printing = true;
            CRPECETAK(&dialog, request);
        });
    // The employee's pay amounts do not stay in the clear once the print is over (or
    // after a cancelled or failed write).
    if (!printing) REPDB_KARYAWREMOVE(folder);
}

void KARYAWINFOSETUP(WINKARYAWANINFO& dialog) {
    WaitPointer wait;
    // This path only loads the form for its printer settings and writes no data set, so no erase
    // is needed.
    CRPEXI report(&dialog);
    report.REPORTFILE(KARYAWINFOFORM());
    report.PRINTERSETUP();
}

// The hooks are plain assignments, so calling this again just sets the same commands.
void KARYAWREPORT_INSTALL() {
    WINKARYAWAN::REPORTOPENER() = [](WINKARYAWAN& w) { KARYAWREPORT(w); };
    WINKARYAWANINFO::PRINTHOOKS().print = [](WINKARYAWANINFO& d) { KARYAWINFOPRINT(d); };
    WINKARYAWANINFO::PRINTHOOKS().setup = [](WINKARYAWANINFO& d) { KARYAWINFOSETUP(d); };
}

}  // namespace payroll
