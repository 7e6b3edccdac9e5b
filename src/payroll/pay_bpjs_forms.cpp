/*
 * Prints the monthly social-security forms from report tables written just for that print. The
 * dialog's print button builds a BPJSFORMOWNER with the active and previous month, and
 * BPJSFORMWRITE writes the header tables, then the employees, then GLKARCAP. The owner ties the
 * last two together: its precheck applies the form's rule to an employee row and remembers the
 * bases of those kept, which GLKARCAP is made from, so the employee table must come first. The
 * tables with wage bases are erased after a failed or cancelled run and once the print is over.
 */
#include "payroll/pay_bpjs_forms.h"
#include "platform/runtime/own_file.h"

#include <filesystem>

#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/access/workareas.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "payroll/money_codec.h"
#include "payroll/pay_report_runs.h"
#include "platform/gui/statics.h"
#include "platform/gui/waitpointer.h"
#include "platform/tables/workarea.h"
#include "reports/crpecetak.h"
#include "reports/crpexi.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/names.h"
#include "util/paths.h"

namespace payroll {

namespace {

enum : int { IDB_FRAME = 100, IDB_SETUP, IDB_CETAK, IDB_TUTUP };

// Turns a date into a number that compares by month: 15 March 2024 gives 202403. An empty date
// gives 0, which the form rules read as no leaving date and which also passes the test for having
// joined by the active month.
int bf_ym(const Date& d) { return d.empty() ? 0 : d.year() * 100 + d.month(); }

std::string bf_say(const char* id, const char* en) { return kv::english() ? en : id; }

}  // namespace

// Blank current bases become 0, but a blank BASIC_ASTP stays nullopt, because bpjs_last_base must
// tell a blank copy from a stored 0.
BpjsFacts bpjs_facts_from(WorkArea& a) {
    BpjsFacts f;
    f.masuk = kvset::date(a, "TGL_MASUK");
    f.keluar = kvset::date(a, "TGL_KELUAR");
    f.ast = money_get(a, "BASIC_AST").value_or(0);
    f.astp = money_get(a, "BASIC_ASTP");
    f.bpj = money_get(a, "BASIC_BPJ").value_or(0);
    return f;
}

// The fallback to the current base is for a blank copy. A copy holding 0 is returned as 0, and
// form 1b then leaves the employee out.
Money bpjs_last_base(const BpjsFacts& f) { return f.astp ? *f.astp : f.ast; }

// Example with active 202405 and previous 202404: someone who left on 20 April 2024 can be on
// forms 1b and 2 but not on 2a or the health form. Someone leaving in May 2024 can be on 2, 2a and
// the health form, and not yet on 1b.
bool bpjs_form_keeps(BpjsForm form, const BpjsFacts& f, int active, int previous) {
    const int out = bf_ym(f.keluar);
    const int in = bf_ym(f.masuk);
    switch (form) {
    case BpjsForm::F1B:
        // Exactly the leavers of the previous month; the test against 0 shuts out employees
        // without a leaving date whatever previous holds.
        return out != 0 && out == previous && bpjs_last_base(f) > 0;
    case BpjsForm::F2:
        // One month wider than form 2a, and a base in either month is enough. An employee whose
        // base went from 4,000,000 to 0 is still listed, as is one whose base starts this month.
        return (out == 0 || out >= previous) && in <= active && (f.ast > 0 || (f.astp && *f.astp > 0));
    case BpjsForm::F2A:
        return (out == 0 || out >= active) && in <= active && f.ast > 0;
    case BpjsForm::KESEHATAN:
        return (out == 0 || out >= active) && in <= active && f.bpj > 0;
    }
    // Reached with a value outside the enum, which keeps nobody.
    return false;
}

// The names start with a backslash because they are appended straight to the report folder. The
// year matters for forms 2 and 2a alone: 2013 adds the suffix, 2014 does not.
std::string bpjs_form_template(BpjsForm form, int year) {
    const std::string jpk = year < 2014 ? " (ada JPK)" : "";
    switch (form) {
    case BpjsForm::F1B: return "\\Form Jamsostek 1b.rpt";
    case BpjsForm::F2: return "\\Form Jamsostek 2" + jpk + ".rpt";
    case BpjsForm::F2A: return "\\Form Jamsostek 2a" + jpk + ".rpt";
    case BpjsForm::KESEHATAN: return "\\Form BPJS.rpt";
    }
    return {};
}

// The fixed year 2014 picks the name without the JPK suffix, so the printer setup uses that
// template even while an earlier year is active.
std::string bpjs_form_setup_name(BpjsForm form) { return bpjs_form_template(form, 2014); }

std::string bpjs_form_title(BpjsForm form) {
    switch (form) {
    case BpjsForm::F1B: return "Form Jamsostek 1b";
    case BpjsForm::F2: return "Form Jamsostek 2";
    case BpjsForm::F2A: return "Form Jamsostek 2a";
    case BpjsForm::KESEHATAN: return "Form BPJS";
    }
    return {};
}

// Answers for the row the area stands on. A true answer also adds an entry to kept_, which becomes
// one GLKARCAP row, so asking twice about the same employee would list him twice.
bool BPJSFORMOWNER::PRECHECKKARYAWAN(WorkArea& karyaw) {
    const BpjsFacts facts = bpjs_facts_from(karyaw);
    if (!bpjs_form_keeps(form_, facts, active_, previous_)) return false;
    Kept k;
    k.lastBase = bpjs_last_base(facts);
    k.id = static_cast<int64_t>(kvset::num(karyaw, "ID"));
    k.basicJp = money_get(karyaw, "BASIC_JP").value_or(0);
    k.basicBpj = money_get(karyaw, "BASIC_BPJ").value_or(0);
    k.basicAst = facts.ast;
    k.basicJpk = money_get(karyaw, "BASIC_JPK").value_or(0);
    k.astekJpk = money_get(karyaw, "ASTEK_JPK").value_or(0);
    k.stsJpk = static_cast<int>(kvset::num(karyaw, "STS_JPK"));
    k.discBpjs = kvset::logical(karyaw, "DISC_BPJS");
    kept_.push_back(k);
    return true;
}

// The bases have 9 digits, as many as a scrambled field of width 10 can hold (999,999,999); caps
// and contributions have 12.
TABLESTRUCTARRAY repdb_karcap_structure() {
    return {{"KARYAW_ID", "N", 8, 0}, {"BASIC_JP", "N", 9, 0}, {"JP_CAP", "N", 12, 0}, {"BASIC_JPC", "N", 9, 0},
            {"BASIC_BPJ", "N", 9, 0}, {"BPJS_CAP", "N", 12, 0}, {"BASIC_BPC", "N", 9, 0}, {"BASIC_ASTL", "N", 9, 0},
            {"JKK", "N", 12, 0},      {"JKM", "N", 12, 0},      {"JHT", "N", 12, 0},      {"JPK", "N", 12, 0},
            {"JP", "N", 12, 0},       {"BPJS_1", "N", 12, 0},   {"BPJS_2", "N", 12, 0},   {"KONTRO", "N", 1, 0}};
}

bool REPDB_KARCAP(REPDBOWNER& owner, const std::string& folder, const PayrollSettings& s,
                  const std::vector<BpjsKept>& kept) {
    // A run cancelled during the earlier tables ends here, before GLKARCAP is made.
    if (!owner.LCONTINUEPROCESS()) return false;
    REPDBTABLE t(owner, folder, "GLKARCAP");
    if (!t.MAKE(repdb_karcap_structure(), {"KARYAW_ID"})) return false;
    const Money jpCap = jp_cap_now(s);
    bool ok = true;
    for (const BpjsKept& k : kept) {
        t.SOURCE("G_KARYAW ID " + std::to_string(k.id));
        if (!t.APPEND()) return false;
        // The put stands before the && so that it still runs after an earlier one failed; the
        // other way round, one failure would skip the rest. A failed APPEND ends the run at once,
        // as there is no row to put into.
        ok = t.PUTN("KARYAW_ID", k.id) && ok;
        ok = t.PUTN("BASIC_JP", k.basicJp) && ok;
        ok = t.PUTN("JP_CAP", jpCap) && ok;
        ok = t.PUTN("BASIC_JPC", capped(k.basicJp, jpCap)) && ok;
        ok = t.PUTN("BASIC_BPJ", k.basicBpj) && ok;
        ok = t.PUTN("BPJS_CAP", s.bpjsCap) && ok;
        ok = t.PUTN("BASIC_BPC", capped(k.basicBpj, s.bpjsCap)) && ok;
        ok = t.PUTN("BASIC_ASTL", k.lastBase) && ok;
        // The contributions by the payroll's own rule (each part cut to whole rupiah,
        // the discount where the employee has it), so the form shows what the pay holds.
        const bool d = k.discBpjs;
        // The same capped values as in BASIC_JPC and BASIC_BPC above, so the bases on the form
        // agree with the contributions next to them.
        const Money jpBase = capped(k.basicJp, jpCap), bpjsBase = capped(k.basicBpj, s.bpjsCap);
        // Option 2 takes the second set of rates; any other value, 0 included, takes the first.
        // The extra JPK is added afterwards and gets neither rate nor discount: a contribution of
        // 200,000 with 50,000 extra gives 250,000.
        const Money jpk = (k.stsJpk == 2 ? contribution(k.basicJpk, s.jpk2, s.jpk2Disc, d)
                                         : contribution(k.basicJpk, s.jpk1, s.jpk1Disc, d)) + k.astekJpk;
        ok = t.PUTN("JKK", contribution(k.basicAst, s.jkk, s.jkkDisc, d)) && ok;
        ok = t.PUTN("JKM", contribution(k.basicAst, s.jkm, s.jkmDisc, d)) && ok;
        // The two parts are cut to whole rupiah separately and then added. Parts of 100.6 and 50.6
        // give 150, while a single calculation on the summed rates would give 151.
        ok = t.PUTN("JHT", contribution(k.basicAst, s.jht1, s.jht1Disc, d) +
                               contribution(k.basicAst, s.jht2, s.jht2Disc, d)) && ok;
        ok = t.PUTN("JPK", jpk) && ok;
        ok = t.PUTN("JP", contribution(jpBase, s.jp1, s.jp1Disc, d) + contribution(jpBase, s.jp2, s.jp2Disc, d)) && ok;
        ok = t.PUTN("BPJS_1", contribution(bpjsBase, s.bpjs1, s.bpjs1Disc, d)) && ok;
        ok = t.PUTN("BPJS_2", contribution(bpjsBase, s.bpjs2, s.bpjs2Disc, d)) && ok;
    }
    // CLOSE comes first so that the table is closed even when a put failed.
    return t.CLOSE() && ok;
}

bool BPJSFORMWRITE(BPJSFORMOWNER& owner, const std::string& folder, const std::function<void(const std::string&)>& step,
                   DBTEXTVIEW* info2, DBBARVIEW* bar, const PayrollSettings& s) {
    bool ok = PAYRUN_HEADS(owner, folder, step);
    if (step) step(owner.english() ? "Table Employee Data" : "Tabel Data Karyawan");
    ok = ok && REPDB_KARYAW(owner, folder, info2, bar);
    // Needs the kept list that REPDB_KARYAW has just filled through the owner's precheck.
    ok = ok && REPDB_KARCAP(owner, folder, s, owner.kept());
    // Runs after a failure as well, so no early return may be put between PAYRUN_HEADS and this
    // line.
    PAYRUN_CLOSE();
    // A cancel pressed during the last table counts as failure, which makes the caller erase the
    // tables and not print.
    return ok && owner.LCONTINUEPROCESS();
}

void BPJSFORMREMOVE(const std::string& folder) {
    REPDB_KARYAWREMOVE(folder);
    for (const char* name : {"GLKARCAP.DBF", "GLKARCAP.CDX"}) {
        ownfile::remove(native_path(folder + name));
    }
}

WINBPJSFORM::WINBPJSFORM(WINDOW* owner, BpjsForm form) : _DIALOGWINDOW(owner, "WinCetak", true), form_(form) {}

void WINBPJSFORM::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 246, 40).size());
    // Four forms share this dialog: its title names the one it prints.
    CAPTION(bf_say("Cetak", "Print") + std::string(" - ") + bpjs_form_title(form_));
    new GROUPBOX(this, IDB_FRAME, dlu(2, 0, 242, 38), "");
    OCCBUTTONSETUP = new _BUTTONPRINTSETUP(this, IDB_SETUP, dlu(8, 10, 76, 22));
    OCCBUTTONSETUP->NAMESYM("BUTTONSETUP");
    OCCBUTTONCETAK = new _BUTTONPRINT(this, IDB_CETAK, dlu(86, 10, 76, 22));
    OCCBUTTONCETAK->NAMESYM("BUTTONCETAK");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDB_TUTUP, dlu(164, 10, 76, 22));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    // The preset buttons show their fixed captions in the current language only once a
    // caption is set; without it they are bare icons.
    for (_PUSHBUTTON* b : {OCCBUTTONSETUP, OCCBUTTONCETAK, OCCBUTTONTUTUP}) b->CAPTION({});
    // The names must match those given with NAMESYM above; rename them in both places.
    ADDMETHOD("BUTTONSETUP", [this] { BUTTONSETUP(); });
    ADDMETHOD("BUTTONCETAK", [this] { BUTTONCETAK(); });
}

void WINBPJSFORM::BUTTONSETUP() {
    WaitPointer wait;
    CRPEXI job(this);
    job.REPORTFILE(RET_DIR_REPORT() + bpjs_form_setup_name(form_));
    job.PRINTERSETUP();
}

void WINBPJSFORM::BUTTONCETAK() {
    WaitPointer wait;
    const DBKONTRO& k = DBKONTROGET();
    // The tax brackets first: a table that cannot be opened now (another workstation
    // holding it) ends the print here, said once, the form open as it was.
    if (!DBKONTROGET().TRYLOADDATAPPHTER()) return;
    auto progress = make_window<WINPROCESS>(this);
    progress->SHOWBUTTONBATAL(true);
    progress->SHOW();
    // The months come as text such as 202405 and become numbers that compare directly with those
    // of bf_ym.
    BPJSFORMOWNER owner(form_, std::stoi(AKTIFYYYYMM()), std::stoi(PREVAKTIFYYYYMM()));
    WINPROCESS* p = progress.get();
    // Reads the flag afresh at each call, so the cancel button takes effect between steps. The raw
    // pointer is good because progress lives to the end of this method and owner is destroyed
    // before it.
    owner.continue_ = [p] { return p->LCONTINUEPROCESS; };
    owner.messageOwner = this;
    const std::string folder = RET_DIR_REPDB();
    const bool ok = BPJSFORMWRITE(
        owner, folder, [p](const std::string& text) { p->ODCINFO1->CAPTION(text); }, nullptr, nullptr,
        payroll_settings_from(DBKONTROGET()));
    progress->ENDDIALOG(0);
    // The dialog stays open after a failure or cancel, so the user can start again; the partly
    // written tables go first.
    if (!ok) {
        BPJSFORMREMOVE(folder);
        return;
    }
    // Taken while the dialog is still up, because the print runs after ENDDIALOG and needs a
    // window that remains.
    WINDOW* shell = OWNER();
    _CRPECETAK request;
    request.DTANGGALDARI = AKTIFBOM();
    request.DTANGGALAKHIR = AKTIFEOM();
    request.CREPORTFILE = RET_DIR_REPORT() + bpjs_form_template(form_, k.WAKTIFTAHUN);
    request.CREPORTTITLE = bpjs_form_title(form_);
    request.CDBLOCATION = folder;
    ENDDIALOG(0);
    // The employees' wage bases do not stay in the clear once the print is over.
    CRPEAFTERPRINT after(folder, [folder] { BPJSFORMREMOVE(folder); });
    // The cleanup object above must exist before this call and stay in scope through it; the
    // tables are still needed while the report reads them.
    CRPECETAK(shell, request);
}

void bpjsforms_register() {
    const std::pair<const char*, BpjsForm> forms[] = {{"PAJAK_JAMSOSTEK1B", BpjsForm::F1B},
                                                     {"PAJAK_JAMSOSTEK2", BpjsForm::F2},
                                                     {"PAJAK_JAMSOSTEK2A", BpjsForm::F2A},
                                                     {"PAJAK_BPJS", BpjsForm::KESEHATAN}};
    for (const auto& [name, form] : forms) {
        // A plain copy, since a structured binding cannot be captured directly by a lambda in
        // C++17.
        const BpjsForm f = form;
        SHELLWINDOWREGISTER(name, [f](STARTSHELLWINDOW& shell) -> WINDOW* {
            auto w = make_window<WINBPJSFORM>(&shell, f);
            w->SHOW();
            // The window object belongs to w and is gone when the lambda ends, so its pointer must
            // not be handed out.
            return nullptr;
        });
    }
}

}  // namespace payroll
