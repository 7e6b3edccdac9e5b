#include "payroll/karyaw_report.h"

#include <QApplication>

#include "app/utilwindows.h"
#include "db/access/workareas.h"
#include "db/maintenance/dbprogress.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/button/fixedtext.h"
#include "payroll/repdb_karyaw.h"
#include "payroll/winkaryawan.h"
#include "platform/gui/spinners.h"
#include "platform/gui/waitpointer.h"
#include "reports/repdb_writers.h"
#include "reports/report_catalogue.h"
#include "reports/winlaporan.h"
#include "reports/winlaporanmulti.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/names.h"

namespace payroll {
namespace {

std::string kr_say(const char* id, const char* en) { return kv::english() ? en : id; }

// The progress window as the writers' owner: its Cancel clears the flag.
class KrOwner : public REPDBOWNER {
public:
    explicit KrOwner(WINPROCESS& w) : w_(w) {}
    bool LCONTINUEPROCESS() const override { return w_.LCONTINUEPROCESS; }
    OBJECT* MESSAGEOWNER() const override { return &w_; }
    void PROCESSPENDING() override { QApplication::processEvents(); }

private:
    WINPROCESS& w_;
};

struct KrLabel : DBTEXTVIEW {
    FIXEDTEXT* text = nullptr;
    void CAPTION(const std::string& t) override {
        if (text) text->CAPTION(t);
    }
};
struct KrBar : DBBARVIEW {
    PROGRESSBAR* bar = nullptr;
    void POSITION(int p) override {
        if (bar) bar->POSITION(p);
    }
};

}  // namespace

// The list of the employee report templates (names beginning with "02").
class WINLAPORANKARYAWAN : public _WINPRINTLAPORAN {
    KV_WINDOW_CLASS(WINLAPORANKARYAWAN)
public:
    using _WINPRINTLAPORAN::_WINPRINTLAPORAN;
    std::vector<DirEntry> LAPORANGETDIR(const std::string& f) override { return GETREPORTSFILES(f, "02"); }
};

std::string KARYAWREPORTFOLDER() { return dir_workstation() + "\\Rep_02\\"; }

KARYAWLISTOPEN& KARYAWREPORTLIST() {
    static KARYAWLISTOPEN open;
    return open;
}

bool KARYAWREPORTWRITE(REPDBOWNER& owner, const std::string& folder, const std::function<void(const std::string&)>& step,
                       DBTEXTVIEW* info2, DBBARVIEW* bar) {
    const DBKONTRO* k = dbkontro_current();
    const uint16_t month = k ? k->WAKTIFBULAN : 1;
    const uint16_t year = k ? k->WAKTIFTAHUN : 0;
    const auto title = [&](const char* id, const char* en) {
        if (step) step(kr_say(id, en));
    };
    bool ok = owner.LCONTINUEPROCESS();
    title("Profile Perusahaan & Sistem Konfigurasi", "Company Profile & System Configuration");
    ok = ok && REPDB_KONTRO(owner, folder, owner.LANGUAGE(), AKTIFBOM(), AKTIFEOM(), 0,
                            MONTHTEXT(month, true, owner.LANGUAGE()) + " " + std::to_string(year), "");
    title("Tabel Divisi", "Table Division");
    ok = ok && REPDB_DIVISI(owner, folder, nullptr, false);
    title("Tabel Mata uang", "Table Currencies");
    ok = ok && REPDB_MAUANG(owner, folder, nullptr, month);
    title("Tabel Data Karyawan", "Table Employee Data");
    ok = ok && REPDB_KARYAW(owner, folder, info2, bar);
    VOCLOSEAREA("KONTRO");
    return ok;
}

void KARYAWREPORT(WINKARYAWAN& window) {
    WaitPointer wait;
    const uint16_t language = ASKREPORTLANGUAGE(&window);
    if (language == 0) return;
    const std::string folder = KARYAWREPORTFOLDER();
    if (!DIRMAKE_NOEXIST(&window, folder, true)) return;
    const uint16_t previous = LANGUAGEGET();
    LANGUAGESET(language);
    bool ok = false;
    {
        auto progress = make_window<WINPROCESS>(&window);
        progress->SHOWBUTTONBATAL(true);
        progress->SHOW();
        KrOwner owner(*progress);
        KrLabel info2;
        info2.text = progress->ODCINFO2;
        KrBar bar;
        bar.bar = progress->ODCPROGRESSBAR;
        ok = KARYAWREPORTWRITE(owner, folder, [&](const std::string& t) { progress->ODCINFO1->CAPTION(t); }, &info2,
                               &bar);
        progress->LCONTINUEPROCESS = ok && progress->LCONTINUEPROCESS;
        ok = progress->LCONTINUEPROCESS;
        progress->ENDDIALOG(0);
    }
    if (ok) {
        if (KARYAWLISTOPEN& open = KARYAWREPORTLIST()) {
            open(&window, folder);
        } else {
            auto list = make_window<WINLAPORANKARYAWAN>(&window, folder, true);
            list->SHOW();
        }
    }
    // The employees' pay amounts do not stay in the clear once the list is closed.
    REPDB_KARYAWREMOVE(folder);
    LANGUAGESET(previous);
}

void KARYAWREPORT_INSTALL() { WINKARYAWAN::REPORTOPENER() = [](WINKARYAWAN& w) { KARYAWREPORT(w); }; }

}  // namespace payroll
