/*
 * Starts the print of a report template and runs clean-up work once the data sets are no longer
 * being read. The three entry points check the files, two of them show the settings dialog, and
 * cc_start builds the request for the print layer. The clean-up half keeps a chain of living
 * CRPEAFTERPRINT objects and a table of open previews per folder. Both are plain statics without a
 * lock, so prints and previews must stay on one thread.
 */
#include "reports/crpecetak.h"

#include <map>
#include <utility>

#include "shell/menurights.h"
#include "platform/runtime/text_case.h"
#include "reports/report_catalogue.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

// The settings dialog of the program (winlaporanset.cpp).
std::optional<LAPORANSETOUTPUT> laporanset_show_dialog(WINDOW* owner, const _CRPECETAK& request,
                                                       const std::string& fileName, const std::string& key);

namespace {

LaporanSetRunner& cc_set_runner() {
    static LaporanSetRunner r;
    return r;
}
CrpeStartRunner& cc_start_runner() {
    static CrpeStartRunner r;
    return r;
}
CrpeBackendCheck& cc_backend_check() {
    static CrpeBackendCheck c;
    return c;
}

// The template and the back end, in this order; each missing one is named.
bool cc_check_files(WINDOW* owner, const std::string& report, bool oldEngine) {
    // The first missing item ends the check, so one call shows at most one message. Without an
    // installed check the back end counts as present.
    if (!VOFILE(report)) {
        BOXERROR(owner, "Missing File / File Hilang: \r\n" + report);
        return false;
    }
    const bool backend = cc_backend_check() ? cc_backend_check()() : true;
    if (!backend) {
        BOXERROR(owner, "Missing File / File Hilang: \r\n" + crpe_program_path(oldEngine));
        return false;
    }
    return true;
}

void cc_start(WINDOW* owner, const _CRPECETAK& r, std::vector<PrintParameter> parameters, const std::string& selection) {
    PrintRequest p;
    p.report_file = r.CREPORTFILE;
    p.title = r.CREPORTTITLE;
    p.data_folder = r.CDBLOCATION;
    // The string must be made before the next line moves the parameters away. The period dates are
    // not copied into the request; only the settings dialog gets to see them.
    p.parameters = PARAMETERSTRING(parameters);
    p.values = std::move(parameters);
    p.selection = selection;
    p.language = LANGUAGEGET() == 2 ? 2 : 1;
    p.accounts = ALLOWEDACCOUNTSGET();
    if (cc_start_runner()) cc_start_runner()(owner, p);
    else PRINTSTART(owner, p);
}

bool cc_print(WINDOW* owner, const _CRPECETAK& r, bool oldEngine) {
    if (!cc_check_files(owner, r.CREPORTFILE, oldEngine)) return true;
    const std::string fileName = VORETFILENAME(r.CREPORTFILE);
    const std::string key = crpe_settings_key(r.CREPORTFILE);
    const std::optional<LAPORANSETOUTPUT> out = cc_set_runner() ? cc_set_runner()(owner, r, fileName, key)
                                                                : laporanset_show_dialog(owner, r, fileName, key);
    // A closed dialog is no failure, so the answer is TRUE here as well. Of the output only the
    // rows and the formula are used; cc_start builds the parameter string anew.
    if (!out) return true;
    cc_start(owner, r, out->parameters, out->CSELFORMULA);
    return true;
}

}  // namespace

// Gives back the previous runner so that a caller can put it back later. An empty runner brings
// back the program's own dialog; the two setters below work alike.
LaporanSetRunner set_laporanset_runner(LaporanSetRunner runner) {
    return std::exchange(cc_set_runner(), std::move(runner));
}
CrpeStartRunner set_crpe_start_runner(CrpeStartRunner runner) {
    return std::exchange(cc_start_runner(), std::move(runner));
}
CrpeBackendCheck set_crpe_backend_check(CrpeBackendCheck check) {
    return std::exchange(cc_backend_check(), std::move(check));
}

std::string crpe_program_path(bool oldEngine) { return WorkDir() + (oldEngine ? "KVCRPE.VO" : "KVCRPEXI.VO"); }

bool CRPECETAK(WINDOW* owner, const _CRPECETAK& request) { return cc_print(owner, request, false); }

bool CRPE85CETAK(WINDOW* owner, const _CRPECETAK& request) { return cc_print(owner, request, true); }

bool CRPECETAKEX(WINDOW* owner, const _CRPECETAK& request) {
    if (!cc_check_files(owner, request.CREPORTFILE, false)) return true;
    cc_start(owner, request, {}, {});
    return true;
}

// ---------------------------------------------------------------- work after the print

namespace {

CRPEAFTERPRINT*& cap_innermost() {
    static CRPEAFTERPRINT* p = nullptr;
    return p;
}

// Per data folder: the previews still open on it and the work of each print that waits
// for the last of them, in the order the prints started. One print's work never takes
// the place of another's: each clean-up erases its own data sets, and none runs while
// a preview still reads the folder.
struct CapFolder {
    int open = 0;
    std::vector<std::function<void()>> work;
};

std::map<std::string, CapFolder>& cap_folders() {
    static std::map<std::string, CapFolder> m;
    return m;
}

// Makes different spellings of one folder share an entry: "c:\rep\" and "C:\Rep" both become
// "C:\REP".
std::string cap_key(std::string folder) {
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return rt::upper(folder);
}

void cap_release(const std::string& key) {
    auto it = cap_folders().find(key);
    if (it == cap_folders().end()) return;
    // With two previews open the first close takes the count from 2 to 1 and stops here; the
    // second brings it to 0 and the work runs.
    if (--it->second.open > 0) return;
    // The work is moved out and the entry erased before anything runs, because a piece of work may
    // itself start a print on this folder and change the table.
    std::vector<std::function<void()>> work = std::move(it->second.work);
    cap_folders().erase(it);
    for (auto& w : work)
        if (w) w();
}

}  // namespace

// outer_ takes the former innermost object before the body replaces it. The objects therefore form
// a stack and must be destroyed in reverse order of creation, as local variables are.
CRPEAFTERPRINT::CRPEAFTERPRINT(const std::string& folder, std::function<void()> work)
    : folder_(cap_key(folder)), work_(std::move(work)), outer_(cap_innermost()) {
    cap_innermost() = this;
}

CRPEAFTERPRINT::~CRPEAFTERPRINT() {
    cap_innermost() = outer_;
    // Empty when a preview has taken the work; cap_release then runs it. Otherwise it is queued or
    // run right here, inside a destructor, so the work must not throw.
    if (!work_) return;
    auto it = cap_folders().find(folder_);
    if (it != cap_folders().end() && it->second.open > 0) {
        it->second.work.push_back(std::move(work_));  // an earlier preview still reads the folder
        return;
    }
    work_();
}

std::shared_ptr<void> CRPEAFTERPRINTTAKE() {
    CRPEAFTERPRINT* scope = cap_innermost();
    // One scope gives its work away once, so a second preview under the same scope gets null and
    // is not counted.
    if (!scope || !scope->work_) return nullptr;
    CapFolder& f = cap_folders()[scope->folder_];
    ++f.open;
    f.work.push_back(std::move(scope->work_));
    // A moved-from std::function is not guaranteed to be empty, and the destructor tests work_, so
    // it is cleared explicitly.
    scope->work_ = nullptr;
    const std::string key = scope->folder_;
    // The pointer inside is null, yet the deleter still runs when the last copy goes. A caller
    // must keep the result and cannot test it with "if" to learn whether a hold exists. The key is
    // copied because the scope may be gone by then.
    return std::shared_ptr<void>(nullptr, [key](void*) { cap_release(key); });
}
