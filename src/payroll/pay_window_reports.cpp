/*
 * Computes the pay rows of the employees afresh, writes them out as report data sets and lets a
 * report list show them. The two window entry points meet in pwr_run, which prepares language,
 * folder, pay data and overtime, then gives PAYREPORTRUN one callback that writes and one that
 * opens the list. The writing callback picks a writer, and that writer fills a row server through
 * pwr_collect before the PAYRUN function turns it into data sets. A cancelled collection answers
 * false, so the PAYRUN step is then left out.
 */
#include "payroll/pay_window_reports.h"
#include "platform/runtime/own_file.h"

#include <filesystem>
#include <memory>

#include "db/maintenance/dbprogress.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "payroll/basgajian.h"
#include "payroll/basthr.h"
#include "payroll/pay_overtime.h"
#include "payroll/pay_tables.h"
#include "payroll/paywin_common.h"
#include "payroll/repdb_karyaw.h"
#include "platform/gui/waitpointer.h"
#include "reports/repdb_common.h"
#include "reports/report_button.h"
#include "util/globals.h"
#include "util/paths.h"

namespace payroll {

namespace {

std::string pwr_say(bool en, const char* id, const char* eng) { return en ? eng : id; }

// Collects the rows of every employee into a server, the progress told per employee;
// FALSE when the user cancelled.
template <class Server, class Add>
bool pwr_collect(REPDBOWNER& owner, DBTEXTVIEW* info2, DBBARVIEW* bar, TablePayrollData& data, Server& server,
                 const Add& add) {
    // With `all` true the division argument is ignored; the rows enter the server in order of
    // employee number.
    const std::vector<PayEmployee> everyone = pay_employees_in_order(data, true, 0);
    // The year is loaded once, ahead of the first add.
    server.LOADYEAR();
    const size_t n = everyone.size();
    REPDBPOLL poll(owner);
    for (size_t i = 0; i < n; ++i) {
        // Asked before each employee, so a cancel takes effect between two employees and not in
        // the middle of a row.
        if (!poll.next()) return false;
        if (info2)
            info2->CAPTION(pwr_say(owner.english(), "Hitung Gaji: ", "Salary Calculated: ") + std::to_string(i + 1) +
                           " / " + std::to_string(n));
        // Three employees give 33, 66 and 100; the division needs no test for zero because the
        // loop body does not run when n is 0.
        if (bar) bar->POSITION(static_cast<int>((i + 1) * 100 / n));
        add(server, everyone[i]);
    }
    // Catches a cancel made after the last poll; with no employees it is the sole check.
    return owner.LCONTINUEPROCESS();
}

std::unique_ptr<TablePayrollData> pwr_data() {
    // The rate tables have to be loaded first, because payroll_settings_from copies them into the
    // settings it returns.
    DBKONTROGET().LOADDATAPPHTER();
    return std::make_unique<TablePayrollData>(kvset::tables_folder(), payroll_settings_from(DBKONTROGET()),
                                              USERLEVEL());
}

}  // namespace

bool GAJIANREPORTWRITE(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2,
                       DBBARVIEW* bar, TablePayrollData& data) {
    // The row server lives on this stack frame, so PAYRUN_GAJI must be done with it on return.
    BASGAJIAN pay(data);
    // The employees who left earlier in the year are taken too (their year rows).
    if (!pwr_collect(owner, info2, bar, data, pay,
                     [](BASGAJIAN& s, const PayEmployee& e) { s.ADDRECORD(e, false, true, false); }))
        return false;
    return PAYRUN_GAJI(owner, folder, step, info2, bar, pay);
}

bool THRREPORTWRITE(REPDBOWNER& owner, const std::string& folder, const PAYSTEP& step, DBTEXTVIEW* info2,
                    DBBARVIEW* bar, TablePayrollData& data) {
    BASTHR thr(data);
    if (!pwr_collect(owner, info2, bar, data, thr, [](BASTHR& s, const PayEmployee& e) { s.ADDRECORD(e); }))
        return false;
    return PAYRUN_THR(owner, folder, step, info2, bar, thr);
}

void PAYREPORTREMOVE(const std::string& folder) {
    REPDB_KARYAWREMOVE(folder);
    // Folder, name and extension are joined as they stand, so `folder` has to end in a separator.
    // Four names with two extensions make eight files.
    for (const char* name : {"GLGAJIAN", "GLGAJTHN", "GLGAJTH2", "GLGAJTHR"})
        for (const char* ext : {".DBF", ".CDX"}) {
            ownfile::remove(native_path(folder + name + ext));
        }
}

namespace {

void pwr_run(WINDOW& window, const char* folderName, const char* prefix, const char* listClass, const char* dictionary,
             bool thr) {
    WaitPointer wait;
    const uint16_t language = REPORTBUTTONLANGUAGE(window);
    // Language 0 ends the run before a folder, a row or a file is touched.
    if (language == 0) return;
    const std::string folder = PAYREPORTFOLDER(folderName);
    std::unique_ptr<TablePayrollData> data = pwr_data();
    OvertimeFile overtime(OvertimeFile::configured_folder());
    // The hook and the callbacks below hold references to locals of this function, so they are
    // valid only while it runs; `overtime` must stay open as long as rows are being computed.
    data->setOvertime([&overtime](int64_t id) { return overtime.LEMBUR(id); });
    PAYREPORTRUN(
        window, language, folder,
        [&](REPDBOWNER& owner, const std::string& fresh, const PAYSTEP& step, DBTEXTVIEW* info2, DBBARVIEW* bar) {
            return thr ? THRREPORTWRITE(owner, fresh, step, info2, bar, *data)
                       : GAJIANREPORTWRITE(owner, fresh, step, info2, bar, *data);
        },
        [&] { REPORTBUTTONLIST(window, folder, prefix, listClass, dictionary); });
    overtime.CLOSE();
    // The pay amounts do not stay in the clear once the list is closed.
    PAYREPORTREMOVE(folder);
}

}  // namespace

// The two reports differ in folder, prefix, list class and dictionary, and in the last flag, which
// picks the writer.
void GAJIANREPORT(WINDOW& window) { pwr_run(window, "Rep_03", "03", "WINLAPORANGAJI", "RP3REP03.DIC", false); }
void THRREPORT(WINDOW& window) { pwr_run(window, "Rep_04", "04", "WINLAPORANTHR", "RP3REP04.DIC", true); }

}  // namespace payroll
