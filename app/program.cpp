#include "program.h"

#include "app/appstart.h"
#include "app/datasetstart.h"
#include "app/maintwindows.h"
#include "app/opendataset.h"
#include "shell/menurights.h"
#include "app/onlinewindows.h"
#include "shell/shellcommands.h"
#include "app/periodcommands.h"
#include "app/sample/sample_data.h"
#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "app/users/rightslogin.h"
#include "app/users/winlogin.h"
#include "app/users/winsecurity.h"
#include "app/windatabaru.h"
#include "app/winsistemkonfigurasi.h"
#include "db/settings/account_rules.h"
#include "gui/browse/lvdialogs_install.h"
#include "gui/window/errorwindow.h"
#include "ledger/accounts/chart_actions.h"
#include "ledger/accounts/winperkiraan.h"
#include "ledger/accounts/winperkiraanimport.h"
#include "ledger/assets/winaktivatetap.h"
#include "ledger/bank/winbankrekonsiliasi.h"
#include "ledger/accounts/winprofitcostcentre.h"
#include "ledger/currency/wincekkurspajak.h"
#include "ledger/currency/winsslist.h"
#include "ledger/currency/winvalidasikurs.h"
#include "ledger/journal/journal_save.h"
#include "ledger/period/close/year_end.h"
#include "ledger/journal/template_save.h"
#include "ledger/journal/winjurnalrekurensi.h"
#include "payroll/karyaw_report.h"
#include "payroll/month_snapshot.h"
#include "payroll/pay_report_runs.h"
#include "payroll/wingajian.h"
#include "payroll/winbuktipotong4.h"
#include "payroll/winbuktipotong.h"
#include "payroll/winkaryawan.h"
#include "payroll/winssp.h"
#include "ledger/journal/winjurnalentri.h"
#include "ledger/journal/winjurnalentrie.h"
#include "ledger/ledger/winaruskas.h"
#include "ledger/ledger/winsaldopersediaan.h"
#include "ledger/ledger/winbukubesar.h"
#include "ledger/period/close/period_change.h"
#include "ledger/period/close/pack_tables.h"
#include "ledger/period/close/winpackdatabases.h"
#include "ledger/period/close/wintutuptahunpilih.h"
#include "ledger/period/winproseslaporan.h"
#include "online/sendmail.h"
#include "platform/gui/appkeys.h"
#include "reports/aktttp_report.h"
#include "reports/bank_forms.h"
#include "reports/cashflow_forms.h"
#include "reports/chart_list_report.h"
#include "reports/journal_voucher_print.h"
#include "reports/report_run_writers.h"
#include "reports/rp3design.h"
#include "reports/winlaporan.h"
#include "reports/winlaporanmulti.h"
#include "util/errorlog.h"
#include "util/keyboard.h"

// Each window's part of the program registers here the commands of the main menu that
// open its windows (SHELLCOMMANDREGISTER); the shell registers its own.
void PROGRAMREGISTERCOMMANDS() {
    shell_commands_register();
    period_commands_register();
    online_commands_register();
    maintenance_windows_register();
    users_register();
    useradmin_register();
    chart_register();
    pcoctr_register();
    currency_register();
    ratevalidation_register();
    taxrate_register();
    templates_register();
    journal_register();
    balances_register();
    cashflow_register();
    // The cash-flow window prints through the report layer.
    CASHFLOWFORMS_INSTALL();
    JOURNALVOUCHER_INSTALL();
    ledger_register();
    report_processing_register();
    // The report run writes its head tables and chart through the report writers.
    REPORTRUN_INSTALLWRITERS();
    // The ledger report list after report processing and the comparison runs.
    report_lists_register();
    // The month and new-year commands run the period change once no other window is open.
    TUTUPBUKUSET([](STARTSHELLWINDOW& s, bool year, int month) {
        if (SHELLISOPENED(&s)) return;
        closing::TUTUPBUKU(&s, year, month);
    });
    // The closings run report processing in their windows and ask about an existing next year.
    closing::MONTHCLOSERUNSET([](const OBJECT* o) { return RUNCLOSEMONTH(dynamic_cast<WINDOW*>(const_cast<OBJECT*>(o))); });
    closing::YEARCLOSERUNSET([](const OBJECT* o) { return RUNCLOSEYEAR(dynamic_cast<WINDOW*>(const_cast<OBJECT*>(o))); });
    closing::YEARENDCHOOSERSET(&closing::YEARENDCHOOSEWINDOW);
    closing::PACKRUNSET(&closing::PACKWINDOWRUN);
    // The report-design commands write their dictionaries and start the designer.
    report_design_register();
    // Each month of a comparison runs in its own report processing window.
    set_multimonth_runner(&RUNREPORTMONTH);
    // Report processing ends by opening the ledger reports of its folder.
    WINPROSESLAPORAN::REPORTLISTOPENER() = [](WINDOW* owner, const std::string& folder, Date from, Date to) {
        laporan_gl_show(owner, folder, from, to);
    };
    sysconfig_register();
    employees_register();
    fixedassets_register();
    bankrec_register();
    // The bank reconciliation prints through the report layer.
    BANKFORMS_INSTALL();
    // The register's report button writes the fixed-asset report data sets.
    WINAKTIVATETAP::REPORTCOMMAND() = [](WINAKTIVATETAP& w) { AKTTTPREPORT(w); };
    // The chart window's menu exports and imports the chart archive, its report button
    // prints the chart list.
    chart_exchange_install();
    chart_actions().listReport = [](WINPERKIRAAN& w) {
        CHARTLISTREPORT(w);
        return false;
    };
    payroll::KARYAWREPORT_INSTALL();
    payroll::taxreturns_register();
    // The withholding-slip lists and the tax payment forms.
    slips_register();
    ssp_register();
    payroll::paywindows_register();
    slips4_register();
    // The journal editor's chart button opens the chart of accounts over the editor.
    WINJURNALENTRIE::CHARTOPENER() = [](WINDOW* owner) {
        auto chart = make_window<WINPERKIRAANDW>(owner);
        chart->SHOW();
    };
    // The rate validation corrects a journal in the journal editor.
    WINVALIDASIKURS::KOREKSIEDITOR() = &JOURNALCORRECTIONEDIT;
    // The ledger corrects a journal in the journal editor.
    WINBUKUBESAR::KOREKSIEDITOR() = &JOURNALCORRECTIONEDIT;
    // The account fields refuse what the logged-in user may not use.
    PERKIRUSERLISTSOURCE(&ALLOWEDACCOUNTSGET);
}

void PROGRAMINSTALL() {
    keyboard_state::install();
    // The system's key rules in front of Qt's, and the error window the error handler opens.
    appkeys::install();
    install_error_window();
    // The error details dialog mails its log through the desktop's mail program.
    VOSENDMAILINSTALL();
    PROGRAMREGISTERCOMMANDS();
    // The dialogs of the list views' "Additional" commands.
    lv_install_column_dialogs();
    // Opening the data set and the exit work with its daily backup.
    DATASETSHELLHOOKSINSTALL();
    // The online information window beside the shell at start.
    STARTINFOWINDOWSET([](STARTSHELLWINDOW& s) { WINCHECKUPDATE2STARTSHOW(s); });
    // The select-data-folder dialog's wizard, restore and network-drive commands.
    NEWDATAWINDOWSINSTALL();
    // A restore or repair before any login asks for a user with the right to it.
    RIGHTSLOGININSTALL();
    // The select-data-folder dialog's Sample Data fills the sample data set it makes.
    sample::SAMPLEDATAINSTALL();
    // Settling an interrupted journal save when a data set opens.
    JOURNALSAVEINSTALL();
    // Settling an interrupted recurring-journal template save.
    TEMPLATESAVEINSTALL();
    // Clearing what a stopped year-end closing staged for the next year.
    closing::YEARENDINSTALL();
    // The month close takes the payroll's employee snapshot.
    payroll::MONTHSNAPSHOTINSTALL();
    // The year-end closing ends in the next year's data folder.
    closing::YEARENDSWITCHSET(&SELECTFOLDERDATA);
}
