#include "payroll/winssp.h"

#include <QLabel>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/settings/dbkontro.h"
#include "db/settings/rights_check.h"
#include "gui/button/fixedtext.h"
#include "gui/button/groupbox.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/amountgroup.h"
#include "gui/window/protect.h"
#include "payroll/pay_report_runs.h"
#include "reports/report_button.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

enum : int { IDP_MONTHTEXT = 102, IDP_MONTH = 114, IDP_SSPTEXT = 126, IDP_HELP, IDP_SSP, IDP_PROSES, IDP_TUTUP, IDP_FRAME };

int64_t wsp_whole(const rt::Decimal& d) { return d.units() / rt::Decimal::kScale; }

}  // namespace

_WINSSP::ListOpener& _WINSSP::LISTOPENER() {
    static ListOpener opener = [](WINDOW& owner, const std::string& folder, const std::string& prefix,
                                  const std::string& className) { REPORTBUTTONLIST(owner, folder, prefix, className); };
    return opener;
}

_WINSSP::_WINSSP(WINDOW* owner, payroll::SspKind kind)
    : _DIALOGWINDOW(owner, payroll::ssp_family(kind).resource, true), kind_(kind) {}

void _WINSSP::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = kv::english();
    // Wider than the form it follows: the month names of both languages show whole.
    SIZE(dlu(0, 0, 250, 164).size());
    CAPTION(payroll::ssp_family(kind_).caption);
    ::HYPERLABEL h = HYPERLABEL();
    h.helpcontext = "411";
    HYPERLABEL(h);
    static const char* const id[12] = {"Januari :", "Februari :", "Maret :",   "April :",   "Mei :",      "Juni :",
                                       "Juli :",    "Agustus :",  "September :", "Oktober :", "Nopember :", "Desember :"};
    static const char* const eng[12] = {"January :", "February :", "March :",     "April :",   "May :",      "June :",
                                        "July :",    "August :",   "September :", "October :", "November :", "December :"};
    new _BUTTONHELP(this, IDP_HELP, dlu(2, 2, 246, 17));
    new _GROUPBOX(this, IDP_FRAME, dlu(2, 17, 246, 93), "");
    new _GROUPBOX(this, IDP_FRAME + 1, dlu(2, 108, 246, 34), "");
    static const int rowY[6] = {29, 41, 54, 66, 78, 91};
    for (int m = 0; m < 12; ++m) {
        const bool left = m < 6;
        const int y = rowY[m % 6];
        ODCMONTHTEXT[static_cast<size_t>(m)] =
            new FIXEDTEXT(this, IDP_MONTHTEXT + m, dlu(left ? 7 : 125, y, 52, 12), en ? eng[m] : id[m]);
        // Room for the largest monthly amount ("999,999,999,999").
        auto* amount = new FIXEDTEXT(this, IDP_MONTH + m, dlu(left ? 59 : 177, y, 60, 12), "");
        if (QLabel* l = amount->label()) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ODCMONTH[static_cast<size_t>(m)] = amount;
    }
    // The payment's line ("SSP PPh Pasal 4(2) pada Nopember 2026 :") above its amount.
    ODCSSPTEXT = new FIXEDTEXT(this, IDP_SSPTEXT, dlu(7, 113, 236, 11), "");
    ODCSSP = new _SLENILAI(this, IDP_SSP, dlu(175, 126, 66, 12));
    ODCSSP->NAMESYM("SSP");
    OCCBUTTONPROSES = new _PBPROCESS1(this, IDP_PROSES, dlu(2, 145, 123, 17));
    OCCBUTTONPROSES->NAMESYM("BUTTONPROSES");
    auto* close = new _PBCLOSE1(this, IDP_TUTUP, dlu(125, 145, 123, 17));
    close->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONPROSES", [this] { BUTTONPROSES(); });
}

void _WINSSP::POSTINIT() {
    _DIALOGWINDOW::POSTINIT();
    const DBKONTRO& k = DBKONTROGET();
    const std::array<double, 12>& months = payroll::ssp_months(kind_);
    for (int m = 0; m < 12; ++m) ODCMONTH[static_cast<size_t>(m)]->CAPTION(payroll::ssp_month_text(months[static_cast<size_t>(m)]));
    ODCSSPTEXT->CAPTION(payroll::ssp_label(kind_, k.WAKTIFBULAN, k.WAKTIFTAHUN));
    // Thirteen digits: the stored field's width.
    ODCSSP->PICTURE("9,999,999,999,999");
    ODCSSP->VALUE(sle::SleValue(rt::Decimal(payroll::ssp_proposal(months, k.WAKTIFBULAN))));
    ODCSSP->READONLY(k.LPROTECT);
}

bool _WINSSP::BUTTONPROSES() {
    const DBKONTRO& k = DBKONTROGET();
    const int month = k.WAKTIFBULAN;
    const int64_t amount = wsp_whole(ODCSSP->VALUE().number());
    const double stored = payroll::ssp_months(kind_)[static_cast<size_t>(month - 1)];
    if (static_cast<double>(amount) != stored) {
        // A protected month keeps its amount: nothing is stored, so nothing is printed.
        if (ISPROTECTED(*this)) return false;
        if (payroll::SSPSTORE(this, kind_, month, amount) == payroll::SspStore::REFUSED) {
            BOXERROR(this, kv::english() ? "The amount was not stored: nothing is printed !"
                                         : "Jumlahnya tidak tersimpan: tidak ada yang dicetak !");
            return false;
        }
    }
    const payroll::SspFamily& f = payroll::ssp_family(kind_);
    const std::string folder = payroll::PAYREPORTFOLDER(f.folder);
    const payroll::SspKind kind = kind_;
    bool listed = false;
    const bool ok = payroll::PAYREPORTRUN(
        *this, LANGUAGEGET(), folder,
        [&](REPDBOWNER& owner, const std::string& to, const payroll::PAYSTEP& step, DBTEXTVIEW*, DBBARVIEW*) {
            return kind == payroll::SspKind::PPH25 ? payroll::PAYRUN_SSP25(owner, to, step, amount)
                                                   : payroll::PAYRUN_SSP4FINAL(owner, to, step, amount);
        },
        [&] {
            if (LISTOPENER()) LISTOPENER()(*this, folder, f.listPrefix, f.listClass);
            listed = true;
        });
    if (ok && listed) ENDDIALOG(1);
    return ok;
}

void PAJAK_SSP25(STARTSHELLWINDOW& shell) {
    if (!USERHASRIGHT(&shell, 27, true)) return;
    auto w = make_window<WINSSP25>(&shell);
    w->SHOW();
}

void PAJAK_SSP4FINAL(STARTSHELLWINDOW& shell) {
    if (!USERHASRIGHT(&shell, 27, true)) return;
    auto w = make_window<WINSSP4FINAL>(&shell);
    w->SHOW();
}

void ssp_register() {
    SHELLCOMMANDREGISTER("PAJAK_SSP25", [](STARTSHELLWINDOW& s) { PAJAK_SSP25(s); });
    SHELLCOMMANDREGISTER("PAJAK_SSP4FINAL", [](STARTSHELLWINDOW& s) { PAJAK_SSP4FINAL(s); });
}
