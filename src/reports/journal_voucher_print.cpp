/*
 * Turns one journal into a set of report tables and shows them through a printed form.
 * JOURNALVOUCHER_INSTALL puts the form check, print and setup functions into the hooks.
 * JOURNALVOUCHERPRINT makes the data folder, runs JOURNALVOUCHERWRITE under a progress window and,
 * when that answers true, loads the form and previews it over the same folder. The writers see the
 * window only through small adapters: one owner that reads its cancel flag, another that adds the
 * last writer's answer, and two views that pass text and position to its controls.
 */
#include "reports/journal_voucher_print.h"

#include <QApplication>
#include <filesystem>

#include "shell/utilwindows.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/settings/dbkontro.h"
#include "gui/button/fixedtext.h"
#include "ledger/journal/journal_voucher.h"
#include "platform/gui/spinners.h"
#include "reports/repdb_journal.h"
#include "reports/repdb_writers.h"
#include "reports/rp3.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"
#include "util/paths.h"

namespace {

std::string jvp_say(const char* id, const char* en) { return kv::english() ? en : id; }

// An empty folder stays empty, so a name appended to it does not turn into a path at the drive
// root. "C:\REP" becomes "C:\REP\", and "C:\REP\" comes back unchanged.
std::string jvp_slash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// The caller's owner, with the run's own continue flag: each writer's answer.
class JvpChain : public REPDBOWNER {
public:
    explicit JvpChain(REPDBOWNER& inner) : inner_(inner) {}
    // Either side can stop the run: the last writer's answer in flag, or the wrapped owner. Once
    // flag is false the owner is no longer asked.
    bool LCONTINUEPROCESS() const override { return flag && inner_.LCONTINUEPROCESS(); }
    OBJECT* MESSAGEOWNER() const override { return inner_.MESSAGEOWNER(); }
    void PROCESSPENDING() override { inner_.PROCESSPENDING(); }
    uint16_t LANGUAGE() const override { return inner_.LANGUAGE(); }
    bool flag = true;

private:
    REPDBOWNER& inner_;
};

class JvpProgressOwner : public REPDBOWNER {
public:
    explicit JvpProgressOwner(WINPROCESS& w) : w_(w) {}
    bool LCONTINUEPROCESS() const override { return w_.LCONTINUEPROCESS; }
    OBJECT* MESSAGEOWNER() const override { return &w_; }
    // The writers hold the GUI thread, so pending Qt events are handled here; without this a click
    // on the cancel button would wait until the writing was over.
    void PROCESSPENDING() override { QApplication::processEvents(); }

private:
    WINPROCESS& w_;
};

// The control may be missing: with a null pointer the text is dropped, and JvpBar does the same
// with positions.
struct JvpLabel : DBTEXTVIEW {
    FIXEDTEXT* text = nullptr;
    void CAPTION(const std::string& t) override {
        if (text) text->CAPTION(t);
    }
};
struct JvpBar : DBBARVIEW {
    PROGRESSBAR* bar = nullptr;
    void POSITION(int p) override {
        if (bar) bar->POSITION(p);
    }
};

}  // namespace

std::string JOURNALVOUCHERFORMPATH() { return jvp_slash(RET_DIR_REPORT()) + kJournalVoucherForm + ".rp3"; }

// An empty folder is refused first, as jvp_slash would leave a bare file name and the test would
// then look in the current directory. The error_code overload makes an unreachable path answer
// false instead of throwing.
bool ISFILEREPORT(const std::string& name) {
    const std::string folder = RET_DIR_REPORT();
    if (folder.empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(native_path(jvp_slash(folder) + name + ".rp3"), ec);
}

bool JOURNALVOUCHERWRITE(REPDBOWNER& owner, const std::string& folder, WorkArea& journal,
                         const std::string& lineAlias, const std::function<void(const std::string&)>& step,
                         DBTEXTVIEW* info2, DBBARVIEW* bar) {
    JvpChain chain(owner);
    const DBKONTRO* k = dbkontro_current();
    // Without a current settings record the period falls back to month 1 of year 0, so MONTHTEXT
    // and REPDB_MAUANG still get a valid month.
    const uint16_t month = k ? k->WAKTIFBULAN : 1;
    const uint16_t year = k ? k->WAKTIFTAHUN : 0;
    const uint16_t language = LANGUAGEGET();
    const auto title = [&](const char* id, const char* en) {
        if (step) step(jvp_say(id, en));
    };
    title("Profile Perusahaan & Sistem Konfigurasi", "Company Profile & System Configuration");
    // Each writer is given the chain, not the owner. Its answer replaces flag and is not combined
    // with the earlier one, so a stop lasts because a writer returns false when its owner says not
    // to continue.
    chain.flag = REPDB_KONTRO(chain, folder, language, Date(), Date(), 0,
                              MONTHTEXT(month, true, language) + " " + std::to_string(year), "");
    title("Tabel Divisi", "Table Division");
    chain.flag = REPDB_DIVISI(chain, folder, nullptr, false);
    title("Tabel Mata uang", "Table Currencies");
    chain.flag = REPDB_MAUANG(chain, folder, nullptr, month);
    title("Tabel Profit/Cost Centre", "Table Profit/Cost Centre");
    chain.flag = REPDB_PCOCTR(chain, folder, nullptr, info2, bar);
    title("Tabel Perkiraan", "Table Chart Of Accounts");
    chain.flag = REPDB_PERKIR(chain, folder, nullptr, info2, bar);
    title("Tabel Jurnal", "Table Journal");
    chain.flag = REPDB_JURNAL(chain, folder, journal, lineAlias);
    // There is no early return above, so these areas are closed after a failed or cancelled run
    // too.
    for (const char* alias : {"KONTRO", "GLPERKIR", "GLSUBLED", "GLPERSAL"}) VOCLOSEAREA(alias);
    // The owner is asked once more, so a cancel that arrives during the last writer still turns
    // the answer false.
    return chain.flag && owner.LCONTINUEPROCESS();
}

bool JOURNALVOUCHERPRINT(WINDOW* owner, WorkArea& journal, const std::string& lineAlias) {
    const std::string folder = jvp_slash(RET_DIR_REPDB());
    if (!DIRMAKE_NOEXIST(owner, folder, true)) return false;
    bool ok = false;
    {
        // The window lives only in this block and is gone before the preview. It is declared
        // before the adapters, which hold its reference and controls and so must be destroyed
        // first.
        auto progress = make_window<WINPROCESS>(owner);
        progress->SHOWBUTTONBATAL(true);
        progress->SHOW();
        JvpProgressOwner o(*progress);
        JvpLabel info2;
        info2.text = progress->ODCINFO2;
        JvpBar bar;
        bar.bar = progress->ODCPROGRESSBAR;
        ok = JOURNALVOUCHERWRITE(
            o, folder, journal, lineAlias, [&](const std::string& t) { progress->ODCINFO1->CAPTION(t); }, &info2,
            &bar);
        // A failed write and a cancel end in the same flag, which is read back into ok before the
        // dialog ends.
        progress->LCONTINUEPROCESS = ok && progress->LCONTINUEPROCESS;
        ok = progress->LCONTINUEPROCESS;
        progress->ENDDIALOG(0);
    }
    if (!ok) return false;
    RP3RUNTIME rt(owner);
    rt.CreateEmbedding("ReportPro.Runtime.39");
    rt.LoadReport(JOURNALVOUCHERFORMPATH());
    // Taken before Close and returned at the end: it tells whether the form loaded.
    const bool valid = rt.IsValid();
    if (valid) {
        // The voucher's heading and the name of its PDF file: one title.
        rt.PrintCaption(jvp_say("BUKTI JURNAL", "JOURNAL VOUCHER"));
        rt.PrintMessage(jvp_say("Sedang proses...", "In Progress..."));
        rt.SetReportStringAttribute(11016, "Y");
        if (LANGUAGEGET() == 1) rt.SetLanguageDLL(WorkDir() + "RPIND309.DLL");
        // The form has to be pointed at the freshly written tables before the preview reads them.
        rt.SETFILELOCATION(folder);
        rt.PreviewReport();
    } else {
        // A missing or damaged form: say so instead of showing nothing.
        BOXERROR(owner, jvp_say("Form laporan tidak dapat dibuka : ", "The report form cannot be opened : ") +
                            JOURNALVOUCHERFORMPATH());
    }
    rt.Close();
    return valid;
}

void JOURNALVOUCHER_INSTALL() {
    JOURNALVOUCHERFORMS& f = JOURNALVOUCHERHOOKS();
    f.exists = [] { return ISFILEREPORT(kJournalVoucherForm); };
    f.print = &JOURNALVOUCHERPRINT;
    // Setup gets the same form path and data folder as printing, so the form being designed is the
    // one that printing loads.
    f.setup = [](WINDOW* owner) {
        return RP3SETUP(owner, "RP3JURNA.DIC", JOURNALVOUCHERFORMPATH(), jvp_slash(RET_DIR_REPDB()));
    };
}
