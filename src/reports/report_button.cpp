/*
 * Runs a window's report from its button: REPORTBUTTONRUN makes the folder, switches the language,
 * hands the caller's write function a progress window wrapped in small adapters, and then calls
 * openList. The adapters turn the writers' abstract owner, label and bar into calls on the real
 * controls, so the writers need no knowledge of the window. REPORTBUTTONLIST shows the template
 * list for a folder that is already written.
 */
#include "reports/report_button.h"

#include <QApplication>

#include "shell/utilwindows.h"
#include "db/maintenance/dbprogress.h"
#include "gui/button/fixedtext.h"
#include "platform/gui/spinners.h"
#include "platform/runtime/text_case.h"
#include "reports/repdb_common.h"
#include "platform/grid/arrayserver.h"
#include "reports/rp3.h"
#include "reports/report_catalogue.h"
#include "reports/winlaporan.h"
#include "reports/winlaporanmulti.h"
#include "util/files.h"
#include "util/globals.h"

namespace {

// The progress window as the writers' owner: its Cancel clears the flag.
class RbOwner : public REPDBOWNER {
public:
    explicit RbOwner(WINPROCESS& w) : w_(w) {}
    bool LCONTINUEPROCESS() const override { return w_.LCONTINUEPROCESS; }
    OBJECT* MESSAGEOWNER() const override { return &w_; }
    // Lets waiting window events through during a long write, so that a click on Cancel can reach
    // the flag the writers test.
    void PROCESSPENDING() override { QApplication::processEvents(); }

private:
    WINPROCESS& w_;
};

struct RbLabel : DBTEXTVIEW {
    FIXEDTEXT* text = nullptr;
    void CAPTION(const std::string& t) override {
        if (text) text->CAPTION(t);
    }
};
struct RbBar : DBBARVIEW {
    PROGRESSBAR* bar = nullptr;
    void POSITION(int p) override {
        if (bar) bar->POSITION(p);
    }
};

// The list of the report templates of one kind (names beginning with its prefix).
class RbList : public _WINPRINTLAPORAN {
public:
    RbList(WINDOW* owner, const std::string& folder, std::string prefix, std::string className,
           std::string dictionary)
        : _WINPRINTLAPORAN(owner, folder, true),
          prefix_(std::move(prefix)),
          className_(std::move(className)),
          dictionary_(std::move(dictionary)) {}
    std::string CLASSNAME() const override { return className_; }
    std::vector<DirEntry> LAPORANGETDIR(const std::string& f) override { return GETREPORTSFILES(f, prefix_); }
    bool HASSETUPRP3() const override { return !dictionary_.empty(); }
    // The designer over the chosen form with the data sets of this list's folder.
    void SETUPRP3() override {
        const auto at = [this](const char* name) {
            return rt::rtrim(grid::str(OBSERVER->FIELDGET(OBSERVER->FIELDPOS(name))));
        };
        // REPDIR and NAMAFILE are joined without a separator, so REPDIR must end in one.
        RP3SETUP(this, dictionary_, at("REPDIR") + at("NAMAFILE"), dataFolder_);
    }

private:
    std::string prefix_, className_, dictionary_;
};

// Puts the interface language back when the run ends, however it ends.
struct RbLanguageBack {
    // Read when the object is constructed, so the object has to exist before LANGUAGESET switches
    // to the report language.
    uint16_t previous = LANGUAGEGET();
    ~RbLanguageBack() { LANGUAGESET(previous); }
};

}  // namespace

bool REPORTBUTTONRUN(WINDOW& window, uint16_t language, const std::string& folder, const REPORTBUTTONWRITER& write,
                     const std::function<void()>& openList) {
    if (!DIRMAKE_NOEXIST(&window, folder, true)) return false;
    RbLanguageBack back;
    LANGUAGESET(language);
    bool ok = false;
    {
        auto progress = make_window<WINPROCESS>(&window);
        progress->SHOWBUTTONBATAL(true);
        progress->SHOW();
        RbOwner owner(*progress);
        RbLabel info2;
        info2.text = progress->ODCINFO2;
        RbBar bar;
        bar.bar = progress->ODCPROGRESSBAR;
        ok = write(owner, [&](const std::string& t) { progress->ODCINFO1->CAPTION(t); }, &info2, &bar);
        // A failed write and a Cancel end alike: the flag stays TRUE only when the writers
        // succeeded and the user did not cancel, and it then becomes the result.
        progress->LCONTINUEPROCESS = ok && progress->LCONTINUEPROCESS;
        ok = progress->LCONTINUEPROCESS;
        progress->ENDDIALOG(0);
    }
    // The report language is still in force here, since back lives until the function returns.
    if (ok && openList) openList();
    return ok;
}

uint16_t REPORTBUTTONLANGUAGE(WINDOW& window) { return ASKREPORTLANGUAGE(&window); }

void REPORTBUTTONLIST(WINDOW& window, const std::string& folder, const std::string& prefix,
                      const std::string& className, const std::string& dictionary) {
    auto list = make_window<RbList>(&window, folder, prefix, className, dictionary);
    list->SHOW();
}
