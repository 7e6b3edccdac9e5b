#pragma once

// The cash-flow window WINARUSKAS: a division, a date range and the cash and bank
// accounts (the tick grid BARUSKASPERKIRAAN), Process to compute the cash flow
// (cashflow_compute.h) and the result grid BARUSKAS with its footers, and Print and
// Print Setup through the report layer's form hooks (cashflow_print.h).
//
// A run stopped by Cancel is shown as incomplete and cannot be printed; without the
// right to see other users' journals the window says that their journals are left out.

#include <memory>
#include <string>
#include <vector>

#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "ledger/ledger/cashflow_compute.h"
#include "platform/grid/arrayserver.h"

class FIXEDTEXT;
class GROUPBOX;
class _CBDIVISI2;
class _PUSHBUTTON;
class _SLETGLBUKU1;
class _SLETGLBUKU2;
class STARTSHELLWINDOW;
class WINARUSKAS;

// The tick grid of the cash and bank accounts the user may use, all ticked at first.
class BARUSKASPERKIRAAN : public _BBROWSER {
public:
    BARUSKASPERKIRAAN(WINDOW* owner, int id, const QRect& geometry);
    ~BARUSKASPERKIRAAN() override;
    std::string CLASSNAME() const override { return "BARUSKASPERKIRAAN"; }
    // The ticked accounts, read afresh from the chart; remembered for ISPERKIRID.
    std::vector<CASHFLOWACCOUNT> GETSELECTEDPERKIRDB();
    bool ISPERKIRID(uint32_t id) const;
    int BROWSERCEKNEXTRECORD() const;
    int BROWSERCEKPREVRECORD() const;
    int BROWSERGONEXTCELL_K();

    std::unique_ptr<BARRAYSERVER> OBSERVER;
    std::vector<CASHFLOWACCOUNT> ADBPERKIR;    // one per row
    std::vector<CASHFLOWACCOUNT> ASELECTEDDB;  // the last selection handed out
};

// The result grid: the rows of the last run, amounts with the run's currency decimals.
class BARUSKAS : public _BBROWSER {
public:
    BARUSKAS(WINDOW* owner, int id, const QRect& geometry);
    ~BARUSKAS() override;
    std::string CLASSNAME() const override { return "BARUSKAS"; }
    // Shows a result (rows, footers, currency).
    void SHOWRESULT(const CASHFLOWRESULT& result);
    int BROWSERCEKNEXTRECORD() const;
    int BROWSERCEKPREVRECORD() const;
    // The text of an amount cell: blank for 0 or before a run with a currency.
    std::string CBNILAIMU(const std::string& field, uint32_t recno) const;

    std::unique_ptr<BARRAYSERVER> OBSERVER;
    uint16_t WMU = 0;
    std::string CMU;
};

class WINPROCESS;

class WINARUSKAS : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINARUSKAS)
public:
    explicit WINARUSKAS(WINDOW* owner);
    ~WINARUSKAS() override;
    void INIT() override;
    void POSTINIT() override;
    // While a run goes on the window does not close: a close asks the run to stop.
    bool QUERYCLOSE(Event& event) override;
    // The run behind the progress window. Process is off while it runs; however it
    // ends (an exception from the tables included) Process, Print and the window's
    // state come back and the progress window goes.
    void BUTTONPROSES();
    bool BUSY() const { return busy_; }
    // Shows the result of a run: rows, footers, currency, the state line and Print.
    void SHOWRESULT(const CASHFLOWRESULT& result);
    void BUTTONCETAK();
    void BUTTONCETAKSETUP();
    // Print and Print Setup: enabled only when the form exists (Print also needs a
    // complete run).
    void CHECKPRINTSTATE();

    Date DTANGGAL1, DTANGGAL2;
    std::string CDIVISI;
    std::vector<CASHFLOWACCOUNT> ASELECTPERKIRDB;
    CASHFLOWRESULT RESULT;
    bool LHASRESULT = false;

    GROUPBOX* ODCGROUPBOX1 = nullptr;
    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCINFOMU = nullptr;
    FIXEDTEXT* ODCDIVISITEXT = nullptr;
    FIXEDTEXT* ODCTANGGALTEXT = nullptr;
    FIXEDTEXT* ODCSDTEXT1 = nullptr;
    FIXEDTEXT* ODCTOTALINFO = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _CBDIVISI2* ODCDIVISI = nullptr;
    _SLETGLBUKU1* ODCTANGGAL1 = nullptr;
    _SLETGLBUKU2* ODCTANGGAL2 = nullptr;
    BARUSKASPERKIRAAN* ODCBPERKIRAAN = nullptr;
    _PUSHBUTTON* OCCBUTTONPROSES = nullptr;
    BARUSKAS* ODCBBROWSER1 = nullptr;
    _PUSHBUTTON* OCCBUTTONCETAK = nullptr;
    _PUSHBUTTON* OCCBUTTONCETAKSETUP = nullptr;

private:
    bool busy_ = false;
    std::unique_ptr<WINPROCESS> progress_;  // for the length of a run
};

// The shell's cash-flow command: right 22, one window kept.
void JURNAL_ARUSKAS(STARTSHELLWINDOW& shell);
WINARUSKAS* cashflow_window();
void cashflow_register();
