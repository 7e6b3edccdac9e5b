/*
 * Compares several consecutive months by running the reports once per month and gathering the
 * results in one folder. A menu command enters JURNAL_LAPORANMULTIBULAN, which checks the user's
 * right and the active month, prepares the folders, asks for the language, calls the runner for
 * each month, copies the tables and opens the list. The runner, the language question and the list
 * opener sit in three replaceable slots. The runner has no fallback here, so it must be set before
 * a comparison can produce anything.
 */
#include "reports/winlaporanmulti.h"

#include <utility>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/settings/dbkontro.h"
#include "db/settings/rights_check.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/list/domain_combos.h"
#include "platform/gui/statics.h"
#include "reports/winlaporan.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"

namespace {

constexpr int IDMB_TEXT = 100, IDMB_BAHASA = 101, IDMB_OK = 102, IDMB_TUTUP = 103;
constexpr int IDMC_SETUP = 100, IDMC_CETAK = 101, IDMC_TUTUP = 102, IDMC_FRAME = 103;

std::string mm_pick(const char* id, const char* en) { return kv::english() ? en : id; }

// The slot is a static inside the function, so it exists from the first call on, whatever order
// the program's globals are built in. It starts empty.
MultiMonthRunner& mm_runner() {
    static MultiMonthRunner r;
    return r;
}
ReportLanguageAsker& mm_asker() {
    static ReportLanguageAsker a;
    return a;
}
MultiMonthListOpener& mm_opener() {
    static MultiMonthListOpener o;
    return o;
}

// 3 gives "03" and 12 gives "12", so "GLKONT" plus the month stays within eight characters.
std::string mm_two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

// ---------------------------------------------------------------- language dialog

WINPROSESLAPORANBAHASA::WINPROSESLAPORANBAHASA(WINDOW* owner, bool modal)
    : _DIALOGWINDOW(owner, "WinProsesLaporanBahasa", modal) {}

void WINPROSESLAPORANBAHASA::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 180, 56).size());
    CAPTION(mm_pick("Proses Laporan", "Report Processing"));
    BAHASATEXT = new FIXEDTEXT(this, IDMB_TEXT, dlu(6, 10, 76, 10), mm_pick("Bahasa Laporan :", "Report Language :"));
    BAHASA = new _CBBAHASALAPORAN(this, IDMB_BAHASA, dlu(84, 8, 90, 12), "BAHASA");
    OCCBUTTONOK = new _PBOK1(this, IDMB_OK, dlu(6, 30, 82, 18));
    OCCBUTTONOK->NAMESYM("BUTTONOK");
    OCCBUTTONOK->CAPTION("&Ok");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, IDMB_TUTUP, dlu(92, 30, 82, 18));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    OCCBUTTONTUTUP->CAPTION({});
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
}

void WINPROSESLAPORANBAHASA::POSTINIT() {
    // Every language other than 2 preselects 1.
    BAHASA->VALUE(Value(LANGUAGEGET() == 2 ? 2 : 1));
    _DIALOGWINDOW::POSTINIT();
}

void WINPROSESLAPORANBAHASA::BUTTONOK() {
    const Value v = BAHASA->VALUE();
    // An empty or non-numeric choice counts as language 1, so after OK the result is never 0, the
    // value ASKREPORTLANGUAGE returns for a cancelled dialog.
    WBAHASA = v.is_number() && v.number() == 2 ? 2 : 1;
    ENDDIALOG(1);
}

uint16_t ASKREPORTLANGUAGE(WINDOW* owner) {
    // An installed asker replaces the dialog completely; a 0 from it also cancels the comparison.
    if (mm_asker()) return mm_asker()(owner);
    auto dlg = make_window<WINPROSESLAPORANBAHASA>(owner);
    dlg->SHOW();
    return dlg->RESULT() == 1 ? dlg->WBAHASA : 0;
}

// ---------------------------------------------------------------- print dialog base

WINCETAK::WINCETAK(WINDOW* owner, const Value&, bool modal) : _DIALOGWINDOW(owner, "WinCetak", modal) {}

void WINCETAK::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 246, 40).size());
    CAPTION(mm_pick("Cetak", "Print"));
    new GROUPBOX(this, IDMC_FRAME, dlu(2, 0, 242, 38), "");
    OCCBUTTONSETUP = new _BUTTONPRINTSETUP(this, IDMC_SETUP, dlu(8, 10, 76, 22));
    OCCBUTTONSETUP->NAMESYM("BUTTONSETUP");
    OCCBUTTONCETAK = new _BUTTONPRINT(this, IDMC_CETAK, dlu(86, 10, 76, 22));
    OCCBUTTONCETAK->NAMESYM("BUTTONCETAK");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDMC_TUTUP, dlu(164, 10, 76, 22));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    // Each button shows its own caption in the current language.
    for (_PUSHBUTTON* b : std::initializer_list<_PUSHBUTTON*>{OCCBUTTONSETUP, OCCBUTTONCETAK, OCCBUTTONTUTUP})
        b->CAPTION({});
    // The lambda calls through the virtual method, so the override of a derived dialog runs
    // although the button is wired in the base.
    ADDMETHOD("BUTTONSETUP", [this] { BUTTONSETUP(); });
    ADDMETHOD("BUTTONCETAK", [this] { BUTTONCETAK(); });
}

void WINCETAK::POSTINIT() {
    _DIALOGWINDOW::POSTINIT();
    OCCBUTTONCETAK->SETFOCUS();
}

// ---------------------------------------------------------------- the driver

MultiMonthRunner set_multimonth_runner(MultiMonthRunner runner) { return std::exchange(mm_runner(), std::move(runner)); }
// Hands back the previous asker, so a caller can put it back later.
ReportLanguageAsker set_report_language_asker(ReportLanguageAsker asker) {
    return std::exchange(mm_asker(), std::move(asker));
}
MultiMonthListOpener set_multimonth_list_opener(MultiMonthListOpener opener) {
    return std::exchange(mm_opener(), std::move(opener));
}

// Index 3 of "Rep_13" gives the folder Rep_1303 below the workstation folder. The closing
// backslash is needed because file names are appended directly.
std::string multimonth_folder(const std::string& folderName, int index) {
    return dir_workstation() + "\\" + folderName + mm_two(index) + "\\";
}

std::vector<std::pair<std::string, std::string>> multimonth_copies(const std::string& folderName, int months) {
    const std::string target = dir_workstation() + "\\" + folderName + "\\";
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 1; i <= months; ++i) {
        out.emplace_back(multimonth_folder(folderName, i) + "GLKONTRO.DBF", target + "GLKONT" + mm_two(i) + ".DBF");
        out.emplace_back(multimonth_folder(folderName, i) + "GLPERSAL.DBF", target + "GLPERS" + mm_two(i) + ".DBF");
    }
    // These ten shared tables come from the last month's folder only. Three months therefore give
    // 2 * 3 + 10 = 16 pairs, with the last GLKONTRO copied both as GLKONT03 and under its own
    // name.
    for (const char* f : {"GLKONTRO.DBF", "GLMAUANG.DBF", "GLDIVISI.DBF", "GLPCOCTR.DBF", "GLPERKIR.DBF", "GLGRPPER.DBF",
                          "GLGRPPE2.DBF", "GLGRPPE3.DBF", "GLGRPPE4.DBF", "GLGRPPE5.DBF"})
        out.emplace_back(multimonth_folder(folderName, months) + f, target + f);
    return out;
}

bool JURNAL_LAPORANMULTIBULAN(WINDOW* owner, int months, const std::string& folderName) {
    // The comparisons are report processing: the same right, asked before anything
    // is made or emptied.
    if (!USERHASRIGHT(owner, 23, true)) return false;
    const DBKONTRO* k = dbkontro_current();
    const int active = k ? k->WAKTIFBULAN : 0;
    // Keeps the whole span inside one year: with at least as many elapsed months as asked for, the
    // first month number below cannot drop under 1. Without a control record the active month
    // counts as 0 and the message appears.
    if (active < months) {
        const std::string name = MONTHTEXT(months, true, LANGUAGEGET());
        BOXERROR(owner, kv::english() ? "Sorry, at least on " + name + " !" : "Maaf, setidaknya bulan " + name + " !");
        return true;
    }
    for (int i = 1; i <= months; ++i)
        if (!DIRMAKE_NOEXIST(owner, multimonth_folder(folderName, i), false)) return false;
    const std::string target = dir_workstation() + "\\" + folderName + "\\";
    if (!DIRMAKE_NOEXIST(owner, target, false)) return false;
    if (!VOFERASEALL(owner, target)) return false;
    const uint16_t language = ASKREPORTLANGUAGE(owner);
    if (language == 0) return true;
    const uint16_t kept = LANGUAGEGET();
    // The language stays switched through the runs, the copying and the opening of the list. A
    // return added between here and the restoring call would leave the program in the report
    // language.
    LANGUAGESET(language);
    bool ok = true;
    for (int i = 1; i <= months && ok; ++i) {
        // With active month 5 and three months, i = 1, 2, 3 gives months 3, 4 and 5.
        const int month = active - months + i;
        // An empty slot counts as a failed run: the loop ends and nothing is copied or opened.
        ok = mm_runner() && mm_runner()(owner, month, multimonth_folder(folderName, i));
    }
    if (ok) {
        for (const auto& [source, copy] : multimonth_copies(folderName, months)) {
            if (!VOSHCOPY(source, copy, true)) {
                BOXERROR(owner, kv::english() ? "The file could not be copied: " + source + " -> " + copy
                                              : "File tidak dapat disalin: " + source + " -> " + copy);
                ok = false;
                break;
            }
        }
        if (ok) {
            if (mm_opener()) {
                mm_opener()(owner, target);
            } else {
                auto list = make_window<WINLAPORANGLMULTIBULAN>(owner, target);
                list->SHOW();
            }
        }
    }
    LANGUAGESET(kept);
    // True also follows a failed run or copy; false is kept for a missing right and for folders
    // that cannot be made or emptied.
    return true;
}

// Each length has its own folder name, so a 3-month comparison leaves the 6-month one alone.
void report_lists_register() {
    SHELLCOMMANDREGISTER("JURNAL_LAPORAN2BULAN", [](STARTSHELLWINDOW& s) { JURNAL_LAPORANMULTIBULAN(&s, 2, "Rep_12"); });
    SHELLCOMMANDREGISTER("JURNAL_LAPORAN3BULAN", [](STARTSHELLWINDOW& s) { JURNAL_LAPORANMULTIBULAN(&s, 3, "Rep_13"); });
    SHELLCOMMANDREGISTER("JURNAL_LAPORAN6BULAN", [](STARTSHELLWINDOW& s) { JURNAL_LAPORANMULTIBULAN(&s, 6, "Rep_14"); });
    SHELLCOMMANDREGISTER("JURNAL_LAPORAN12BULAN",
                         [](STARTSHELLWINDOW& s) { JURNAL_LAPORANMULTIBULAN(&s, 12, "Rep_15"); });
}
