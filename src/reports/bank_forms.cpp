/*
 * Writes the four data sets of the bank reconciliation and starts the print of its form over them.
 * BANKPRINT settles the language, opens the progress window and hands BANKPRINTWRITE small
 * adapters, so the writing itself does not depend on that window and can run under another owner.
 * Inside it BfChain joins the owner's flag with the result of the last step. The language is
 * shared program state: captions, data sets and report title are all made between
 * LANGUAGESET(language) and LANGUAGESET(keep).
 */
#include "reports/bank_forms.h"

#include <QApplication>

#include "shell/utilwindows.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/button/fixedtext.h"
#include "ledger/bank/bank_print.h"
#include "ledger/bank/bank_rekon.h"
#include "platform/gui/spinners.h"
#include "platform/gui/waitpointer.h"
#include "reports/crpecetak.h"
#include "reports/crpexi.h"
#include "reports/repdb_bank.h"
#include "reports/repdb_writers.h"
#include "reports/winlaporanmulti.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/names.h"

namespace {

std::string bf_say(const char* id, const char* en) { return kv::english() ? en : id; }

// A folder without a closing backslash gets one: "C:\Data" becomes "C:\Data\". An empty folder
// stays empty, since a lone backslash would mean the root of the drive.
std::string bf_slash(std::string folder) {
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// The grid's rows as the writer reads them; amounts as exact text.
class BfRows : public REPDBROWS {
public:
    explicit BfRows(BARRAYSERVER& s) : s_(s) {}
    uint32_t LASTREC() const override { return s_.LASTREC(); }
    uint32_t RECNO() const override { return s_.RECNO(); }
    void GOTO(uint32_t recno) override { s_.GOTO(recno); }
    void GOTOP() override { s_.GOTOP(); }
    void SKIP() override { s_.SKIP(1); }
    bool ISEOF() const override { return s_.EOF_(); }
    // The value is tried type by type, and one of none of the four types comes back as a default
    // FieldValue. A Decimal leaves as its text because a double cannot hold an amount such as 0.10
    // exactly.
    FieldValue FIELDGET(const std::string& name) const override {
        const grid::Value v = s_.FIELDGET(std::string_view(name));
        if (const auto* d = std::get_if<rt::Decimal>(&v)) return d->text();
        if (const auto* t = std::get_if<std::string>(&v)) return *t;
        if (const auto* b = std::get_if<bool>(&v)) return *b;
        if (const auto* dt = std::get_if<Date>(&v)) return *dt;
        return {};
    }

private:
    BARRAYSERVER& s_;
};

class BfOwner : public REPDBOWNER {
public:
    explicit BfOwner(WINPROCESS& w) : w_(w) {}
    bool LCONTINUEPROCESS() const override { return w_.LCONTINUEPROCESS; }
    OBJECT* MESSAGEOWNER() const override { return &w_; }
    void PROCESSPENDING() override { QApplication::processEvents(); }

private:
    WINPROCESS& w_;
};

// Borrows a control of the progress window without owning it, so the window must outlive the
// writers' run. With no control set the text is dropped; BfBar below works the same way.
struct BfLabel : DBTEXTVIEW {
    FIXEDTEXT* text = nullptr;
    void CAPTION(const std::string& t) override {
        if (text) text->CAPTION(t);
    }
};
struct BfBar : DBBARVIEW {
    PROGRESSBAR* bar = nullptr;
    void POSITION(int p) override {
        if (bar) bar->POSITION(p);
    }
};

// The steps share one flag: a failed or cancelled step stops the later ones.
class BfChain : public REPDBOWNER {
public:
    explicit BfChain(REPDBOWNER& o) : o_(o) {}
    // Both parts are needed: flag keeps a step's failure, which is not passed back to the owner,
    // and the owner brings in the cancel.
    bool LCONTINUEPROCESS() const override { return flag && o_.LCONTINUEPROCESS(); }
    uint16_t LANGUAGE() const override { return o_.LANGUAGE(); }
    OBJECT* MESSAGEOWNER() const override { return o_.MESSAGEOWNER(); }
    void PROCESSPENDING() override { o_.PROCESSPENDING(); }
    bool flag = true;

private:
    REPDBOWNER& o_;
};

}  // namespace

BANKLANGUAGEASK& BANKPRINTLANGUAGE() {
    static BANKLANGUAGEASK ask;
    return ask;
}

bool BANKPRINTWRITE(REPDBOWNER& owner, const std::string& folder, const BANKPRINTJOB& job,
                    const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2, DBBARVIEW* bar) {
    BfChain chain(owner);
    // Without current settings the month falls back to 1 and the year to 0, so the period text
    // then ends in " 0".
    const DBKONTRO* k = dbkontro_current();
    const uint16_t month = k ? k->WAKTIFBULAN : 1;
    const uint16_t year = k ? k->WAKTIFTAHUN : 0;
    const uint16_t language = LANGUAGEGET();
    // A division that editable_division rejects counts as all divisions. The same answer drives
    // the combination row of REPDB_DIVISI and the -1 given to REPDB_BANREK, so the two data sets
    // agree.
    const bool all = !bankrec::editable_division(job.division);
    // The title is told whether or not its step then runs, so after a cancel the remaining titles
    // still reach step.
    const auto title = [&](const char* id, const char* en) {
        if (step) step(bf_say(id, en));
    };
    title("Profile Perusahaan & Sistem Konfigurasi", "Company Profile & System Configuration");
    if (chain.LCONTINUEPROCESS())
        chain.flag = REPDB_KONTRO(chain, folder, language, Date(), Date(), 0,
                                  MONTHTEXT(month, true, language) + " " + std::to_string(year), "");
    title("Tabel Divisi", "Table Division");
    // All divisions: the combination row names the division the form shows.
    if (chain.LCONTINUEPROCESS()) chain.flag = REPDB_DIVISI(chain, folder, nullptr, all);
    title("Tabel Mata uang", "Table Currencies");
    if (chain.LCONTINUEPROCESS()) chain.flag = REPDB_MAUANG(chain, folder, nullptr, month);
    title("Tabel Bank Rekonsiliasi", "Table Bank Reconciliation");
    // A job without rows counts as a failed step. An earlier stop lands in the else branch as well
    // and leaves flag false.
    if (chain.LCONTINUEPROCESS() && job.rows) {
        BfRows rows(*job.rows);
        chain.flag = REPDB_BANREK(chain, folder, rows, job.book, all ? -1 : job.division, job.account, info2, bar);
    } else {
        chain.flag = false;
    }
    // No step returns early, so this close is also reached after a failure or a cancel.
    VOCLOSEAREA("KONTRO");
    // The owner is asked once more, so a cancel during the last writer counts even when that
    // writer reported success.
    return chain.flag && owner.LCONTINUEPROCESS();
}

bool BANKPRINT(WINDOW* owner, const BANKPRINTJOB& job) {
    WaitPointer busy;
    const BANKLANGUAGEASK& ask = BANKPRINTLANGUAGE();
    const uint16_t language = ask ? ask(owner) : ASKREPORTLANGUAGE(owner);
    // An answer other than 1 or 2 counts as cancelled. Nothing has to be restored here because the
    // language is switched only further down.
    if (language != 1 && language != 2) return false;
    const int keep = LANGUAGEGET();
    LANGUAGESET(language);
    const std::string folder = bf_slash(RET_DIR_REPDB());
    bool ok = false;
    if (DIRMAKE_NOEXIST(owner, folder, true)) {
        auto progress = make_window<WINPROCESS>(owner);
        progress->SHOWBUTTONBATAL(true);
        progress->SHOW();
        BfOwner o(*progress);
        BfLabel info2;
        info2.text = progress->ODCINFO2;
        BfBar bar;
        bar.bar = progress->ODCPROGRESSBAR;
        ok = BANKPRINTWRITE(
            o, folder, job, [&](const std::string& t) { progress->ODCINFO1->CAPTION(t); }, &info2, &bar);
        progress->ENDDIALOG(0);
    }
    // The print starts after the progress window has been ended. CRPECETAKEX returns TRUE in every
    // case, so its result is not used: TRUE from BANKPRINT means the data sets were written, not
    // that a page came out.
    if (ok) {
        _CRPECETAK request;
        request.DTANGGALDARI = AKTIFBOM();
        request.DTANGGALAKHIR = AKTIFEOM();
        request.CREPORTFILE = bf_slash(RET_DIR_REPORT()) + kBankForm;
        request.CREPORTTITLE = bf_say("Bank Rekonsiliasi", "Bank Reconciliation");
        request.CDBLOCATION = folder;
        CRPECETAKEX(owner, request);
    }
    LANGUAGESET(keep);
    return ok;
}

bool BANKPRINTSETUP(WINDOW* owner) {
    WaitPointer busy;
    CRPEXI report(owner);
    report.REPORTFILE(bf_slash(RET_DIR_REPORT()) + kBankForm);
    report.PRINTERSETUP();
    return true;
}

// Fills the shared hook table through a reference, so it has to run before the window asks for a
// print or a setup.
void BANKFORMS_INSTALL() {
    BANKFORMS& f = BANKFORMHOOKS();
    f.print = &BANKPRINT;
    f.setup = &BANKPRINTSETUP;
}
