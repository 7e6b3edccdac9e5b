#pragma once

// The report settings dialog WINLAPORANSET shown before a report is printed: the
// Parameter tab (the report's parameters in a grid, each edited by its kind and
// saved per report), and for the ledger and profit/cost-centre reports the tabs on
// which accounts or centres are ticked. OK gives the parameter values and the
// selection formula.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"
#include "reports/crpecetak.h"
#include "reports/report_catalogue.h"

class BARRAYSERVER;
class FIXEDTEXT;
class GROUPBOX;
class _BUTTONHELP;
class _PBOK1;
class _PBCLOSE1;
class _PUSHBUTTON;
class _SINGLELINEEDIT;
class _TABCONTROL;
class WINLAPORANSETPARAMETER;

// Control and menu numbers of the parameter grid's Clear Date item.
inline constexpr int kMenuHapusTanggalPopup = 4035;
inline constexpr int kMenuHapusTanggal = 4036;

// The parameter grid: the Setting cell edited in place by the row's kind.
class BBROWSERPARAMETER : public _BBROWSER {
public:
    BBROWSERPARAMETER(WINLAPORANSETPARAMETER* page, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "BBROWSERPARAMETER"; }
    bool CELLEDIT(int mode) override;
    bool RUNCOMMAND(const std::string& name) override;
    bool NOTIFY(int code, const std::string& description) override;
    // Enables Clear Date exactly on a date row.
    void CONTEXTMENUSHOW();

private:
    WINLAPORANSETPARAMETER* page_;
};

// The Parameter tab.
class WINLAPORANSETPARAMETER : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINLAPORANSETPARAMETER)
public:
    // `regKey`: the report's settings key; `tglAkhir`: the dialog's period end.
    WINLAPORANSETPARAMETER(WINDOW* owner, std::string regKey, Date tglAkhir = {});
    ~WINLAPORANSETPARAMETER() override;
    void INIT() override;
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;

    // Fills the rows of a report name (REPFILEALIAS) and goes to the first row.
    void SETPARAMETER(const std::string& reportName);
    void BUTTONSIMPAN();
    // Empties the current row's date.
    void BROWSERHAPUSTANGGAL();
    const std::vector<PrintParameter>& PARAMETERHIDE() const { return PARAMS->APARAMETERHIDE; }
    Date TGLAKHIR() const { return tglAkhir_; }
    // The row the grid stands on (0-based), or -1.
    int currentRow() const;
    // Draws the rows' value texts again.
    void refreshValues();

    BBROWSERPARAMETER* ODCBBROWSER1 = nullptr;
    _PUSHBUTTON* OCCBUTTONSIMPAN = nullptr;
    std::unique_ptr<BARRAYSERVER> OBSERVER;
    std::unique_ptr<LAPORANPARAMETERS> PARAMS;

    // The grid's cell-edit steps for the Setting column.
    bool CELLEDIT(int mode);

private:
    std::string regKey_;
    Date tglAkhir_;
};

// The account picker.
class BPILIHPERKIRAAN : public _BBROWSER {
public:
    BPILIHPERKIRAAN(WINDOW* owner, int id, const QRect& geometry);
    ~BPILIHPERKIRAAN() override;
    std::string CLASSNAME() const override { return "BPILIHPERKIRAAN"; }
    // Refills the rows from the chart: no headers, with `subLedgersOnly` only accounts
    // with sub ledgers, unless `allAccounts` only the user's accounts.
    void SERVERINIT(bool subLedgersOnly, bool allAccounts = false);
    std::vector<long long> PILIHANID();
    std::vector<long long> PILIHANRECNO();
    void SETPILIHANID(const std::vector<long long>& ids);
    bool BROWSERGONEXTCELL() override { return SKIPTOCELL(Cell::Next); }
    std::unique_ptr<BARRAYSERVER> OBDATASERVER;

private:
    std::vector<long long> column_of(const char* field);
};

// The profit/cost-centre picker.
class BPILIHPROFITCOST : public _BBROWSER {
public:
    BPILIHPROFITCOST(WINDOW* owner, int id, const QRect& geometry);
    ~BPILIHPROFITCOST() override;
    std::string CLASSNAME() const override { return "BPILIHPROFITCOST"; }
    void SERVERINIT();
    std::vector<long long> PILIHANID();
    std::vector<long long> PILIHANRECNO();
    bool BROWSERGONEXTCELL() override { return SKIPTOCELL(Cell::Next); }
    std::unique_ptr<BARRAYSERVER> OBDATASERVER;

private:
    std::vector<long long> column_of(const char* field);
};

// The Account tab.
class WINLAPORANSETPERKIRAAN : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINLAPORANSETPERKIRAAN)
public:
    WINLAPORANSETPERKIRAAN(WINDOW* owner, std::string reportName);
    void INIT() override;
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    void EVENT_EDITCHANGE(int controlId) override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void CHECKKETIKANKODE();
    void CHECKKETIKANNAMA();
    void FIELDID(const std::string& f) { CFIELDID = f; }
    std::string FORMULA();

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    _SINGLELINEEDIT* ODCKETIKANKODE = nullptr;
    _SINGLELINEEDIT* ODCKETIKANNAMA = nullptr;
    BPILIHPERKIRAAN* ODCBBROWSER1 = nullptr;
    std::string CFIELDID;

private:
    std::string reportName_;
};

// The Profit Cost Centre tab.
class WINLAPORANSETPROFITCOST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINLAPORANSETPROFITCOST)
public:
    WINLAPORANSETPROFITCOST(WINDOW* owner, std::string reportName);
    void INIT() override;
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    void EVENT_EDITCHANGE(int controlId) override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void CHECKKETIKAN();
    void FIELDID(const std::string& f) { CFIELDID = f; }
    std::string FORMULA();

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    _SINGLELINEEDIT* ODCKETIKAN = nullptr;
    BPILIHPROFITCOST* ODCBBROWSER1 = nullptr;
    std::string CFIELDID;
};

// The dialog.
class WINLAPORANSET : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINLAPORANSET)
public:
    // Modal unless `modal` says otherwise (tests).
    explicit WINLAPORANSET(WINDOW* owner, bool modal = true);
    ~WINLAPORANSET() override;
    void INIT() override;
    void POSTINIT() override;

    // Chooses and makes the tabs of a template file name; `key` is its settings key.
    void STARTINIT(const std::string& fileName, const std::string& key);
    const std::string& REGISTRYKEY() const { return CREGKEY; }
    void BUTTONOK();
    // What OK gave: the parameter values in order (rows, then hidden ones).
    const std::vector<PrintParameter>& PARAMETERVALUES() const { return values_; }

    FIXEDTEXT* ODCHEADER = nullptr;
    _BUTTONHELP* OCCBUTTONHELP = nullptr;
    _TABCONTROL* ODCTABCONTROL1 = nullptr;
    _PBOK1* OCCBUTTONOK = nullptr;
    _PBCLOSE1* OCCBUTTONTUTUP = nullptr;
    bool LPERKIRAAN = false;
    bool LPROFITCOST = false;
    std::string CREGKEY;
    Date DTGLDARI, DTGLAKHIR;
    std::string CSELFORMULA;
    std::string CSETPARAMETER;
    std::unique_ptr<WINLAPORANSETPARAMETER> OTPWINLAPORANSETPARAMETER;
    std::unique_ptr<WINLAPORANSETPERKIRAAN> OTPWINLAPORANSETPERKIRAAN;
    std::unique_ptr<WINLAPORANSETPROFITCOST> OTPWINLAPORANSETPROFITCOST;

private:
    std::vector<PrintParameter> values_;
};

// The dialog the print start shows for a request (title, period, the template's
// file name and settings key), made but not yet shown; `modal` false for tests,
// which press its buttons themselves.
std::unique_ptr<WINLAPORANSET> laporanset_dialog(WINDOW* owner, const _CRPECETAK& request, const std::string& fileName,
                                                 const std::string& key, bool modal = true);
