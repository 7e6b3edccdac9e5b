/*
 * Writes the cash-flow data sets and previews the form that reads them. CASHFLOWPRINT first runs
 * CASHFLOWWRITESETS, which turns the job's accounts and rows into what the writers take, and goes
 * on to the viewer only when that returns TRUE. The two meet only through the files in the report
 * data folder. The current program language is used throughout; it is neither asked for nor
 * changed here.
 */
#include "reports/cashflow_forms.h"
#include "platform/runtime/own_file.h"

#include <filesystem>

#include "shell/utilwindows.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "ledger/ledger/cashflow_print.h"
#include "reports/journal_voucher_print.h"
#include "reports/repdb_bank.h"
#include "reports/repdb_writers.h"
#include "reports/rp3.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

std::string cff_say(const char* id, const char* en) { return kv::english() ? en : id; }

std::string cff_form_path() {
    std::string folder = RET_DIR_REPORT();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder + kCashFlowForm + ".rp3";
}

// Both the default target of CASHFLOWWRITESETS and the place the preview reads from, so the two
// must keep using this one function. An empty folder stays empty instead of becoming the drive's
// root.
std::string cff_repdb() {
    std::string folder = RET_DIR_REPDB();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

}  // namespace

// Only the form the print loads counts: "<report folder>\<form>.rp3". A lone ".rpt"
// of the name would offer a print that shows nothing.
bool CASHFLOWFORMEXISTS(const std::string& form) { return ISFILEREPORT(form); }

bool CASHFLOWWRITESETS(WINDOW* owner, const CASHFLOWPRINTJOB& job, const std::string& dataFolder) {
    const std::string folder = dataFolder.empty() ? cff_repdb() : dataFolder;
    // The folder is made before a writer runs, since the writers create their files in it.
    ownfile::make_folders(native_path(folder));
    auto progress = make_window<WINPROCESS>(owner);
    progress->SHOWBUTTONBATAL(true);
    progress->SHOW();
    REPDBWINDOWOWNER<WINPROCESS> o(*progress);
    progress->ODCINFO1->CAPTION(cff_say("Profile Perusahaan & Sistem Konfigurasi", "Company Profile & System Configuration"));
    // The result goes into the progress window's own flag. The next writers are called without a
    // test in between, so stopping after a failure rests on their own check of the owner's flag.
    progress->LCONTINUEPROCESS =
        REPDB_KONTRO(o, folder, LANGUAGEGET(), job.from, job.to, 0, job.period, job.division);
    progress->ODCINFO1->CAPTION(cff_say("Tabel Perkiraan Terpilih", "Table Selected Account"));
    std::vector<DBPERKIR> accounts;
    for (const CASHFLOWACCOUNT& a : job.accounts) {
        // Only these five fields are filled and the others keep their defaults. The accounts stay
        // in the order of the job.
        DBPERKIR p;
        p.DWID = a.id;
        p.CKODE = a.code;
        p.CNAMA = a.name;
        p.WMU = a.currency;
        p.LSUBLEDGER = a.subledger;
        accounts.push_back(p);
    }
    progress->LCONTINUEPROCESS = REPDB_ARUSKASPERKIR(o, folder, accounts);
    progress->ODCINFO1->CAPTION(cff_say("Tabel Arus Kas", "Table Cash Flow"));
    REPDBARRAYROWS rows;
    // Amounts are handed over as doubles here, unlike the exact text of the bank reconciliation
    // rows.
    for (const CASHFLOWROW& r : job.rows)
        rows.ADD({{"PERKIR_ID", static_cast<double>(r.PERKIR_ID)},
                  {"PERKIR_KD", r.PERKIR_KD},
                  {"PERKIR_NM", r.PERKIR_NM},
                  {"DEBET", r.DEBET.to_double()},
                  {"KREDIT", r.KREDIT.to_double()},
                  {"SALDO", r.SALDO.to_double()}});
    progress->LCONTINUEPROCESS = REPDB_ARUSKAS(o, folder, rows);
    VOCLOSEAREA("KONTRO");
    // Read before ENDDIALOG, so the answer does not depend on what closing does to the window.
    const bool ok = progress->LCONTINUEPROCESS;
    progress->ENDDIALOG(0);
    return ok;
}

bool CASHFLOWPRINT(WINDOW* owner, const CASHFLOWPRINTJOB& job) {
    if (!CASHFLOWWRITESETS(owner, job)) return false;
    RP3RUNTIME rt(owner);
    rt.CreateEmbedding("ReportPro.Runtime.39");
    rt.LoadReport(cff_form_path());
    // Kept in a variable because the runtime is closed before the function returns; Close runs for
    // a form that failed to load too.
    const bool valid = rt.IsValid();
    if (valid) {
        rt.PrintCaption(cff_say("Arus Kas", "Cash Flow"));
        rt.PrintMessage(cff_say("Sedang proses...", "In Progress..."));
        rt.SetReportStringAttribute(11016, "Y");
        if (LANGUAGEGET() == 1) rt.SetLanguageDLL(WorkDir() + "RPIND309.DLL");
        // Has to be set before PreviewReport and name the folder just written. That holds because
        // CASHFLOWWRITESETS was called above without a folder of its own and so used cff_repdb as
        // well.
        rt.SETFILELOCATION(cff_repdb());
        rt.PreviewReport();
    } else {
        // A damaged form, or one gone since the window looked: say so instead of
        // showing nothing.
        BOXERROR(owner, cff_say("Form laporan tidak dapat dibuka : ", "The report form cannot be opened : ") +
                            cff_form_path());
    }
    rt.Close();
    return valid;
}

void CASHFLOWFORMS_INSTALL() {
    CASHFLOWFORMS& f = CASHFLOWFORMHOOKS();
    f.exists = &CASHFLOWFORMEXISTS;
    f.print = &CASHFLOWPRINT;
    // The hook passes only the owner window, so the lambda adds the dictionary name, the form and
    // the data folder. The paths are worked out at each call, not once at installation.
    f.setup = [](WINDOW* owner) { return RP3SETUP(owner, "RP3ARSKS.DIC", cff_form_path(), cff_repdb()); };
}
