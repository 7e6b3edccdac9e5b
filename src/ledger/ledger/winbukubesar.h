#pragma once

// The ledger window WINBUKUBESAR: the ledger of an account (one sub ledger or all) or
// of a profit/cost centre over a date range, for one division or all, computed by
// LEDGERCOMPUTE (ledger_compute.h) on cursors of its own behind the progress window:
// the opening, one grid row per journal line with its running balance, the totals and
// the closing balance in the account's and the base currency. From a row the journal
// is corrected in the journal editor (header and lines held under "BBJURNAL" and
// "BBJURNEX" while it is open) and a line is marked ("M", stored at once); ticked rows
// show their sums on the line under the grid.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/codeentry/kodeentry.h"
#include "gui/codeentry/subledentry.h"
#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "ledger/ledger/ledger_compute.h"

class FIXEDTEXT;
class GROUPBOX;
class FTMU3TEXT;
class _CBDIVISI2;
class _PUSHBUTTON;
class _SINGLELINEEDIT;
class _SLETGLBUKU1;
class _SLETGLBUKU2;
class BARRAYSERVER;
class STARTSHELLWINDOW;
class WINPROCESS;
class WINBUKUBESAR;

// The ledger grid: a double click corrects.
class BBROWSERBUKUBESAR : public _BBROWSER {
public:
    BBROWSERBUKUBESAR(WINBUKUBESAR* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "_BBROWSER"; }
};

class WINBUKUBESAR : public _DATAWINDOW, public PerkirFieldOwner, public GridOwnerHooks {
    KV_WINDOW_CLASS(WINBUKUBESAR)
public:
    explicit WINBUKUBESAR(WINDOW* owner);
    ~WINBUKUBESAR() override;
    void INIT() override;
    void POSTINIT() override;
    bool QUERYCLOSE(Event& event) override;
    void RESIZE(Event& event) override;

    // The run: the input checks, the computation behind the progress window (Cancel
    // keeps the rows so far and says the result is incomplete), the rows and amounts.
    void BUTTONPROSES();
    // The inputs as the controls give them.
    LEDGERQUERY QUERY() const;
    void RECORDADD(const LEDGERROW& row);
    void RECORDFILLEX(const LEDGERROW& row);
    void UPDATESALDO();
    void ASSIGNPERKIRAAN(int controlId) override;
    // Correction of the current row's journal; the mark of its line.
    void BROWSERKOREKSI();
    void BROWSEREDITCELL() { BROWSERKOREKSI(); }
    void CELLDOUBLECLICK() { BROWSERKOREKSI(); }
    void BROWSERMARKRECORD();
    void BROWSERCHECKCOLUMN();
    void BROWSERCHECKCOLUMNEVENT(int controlId) override;
    bool BROWSERGONEXTCELL();
    int BROWSERCEKNEXTRECORD() const;
    int BROWSERCEKPREVRECORD() const;

    std::string ALIASJURNAL() const { return "BBJURNAL"; }
    std::string ALIASJURNEX() const { return "BBJURNEX"; }

    // The journal editor over `owner` for the journal on which the correction aliases
    // stand; `saved` runs when the editor has stored it. Set by the program (the
    // editor lives in the journal library); none: the correction says it is missing.
    using EditorOpener = std::function<void(WINDOW* owner, const std::string& aliasJurnal,
                                            const std::string& aliasJurnex, std::function<void()> saved)>;
    static EditorOpener& KOREKSIEDITOR();

    // The last run's result (rows in the line set's record order).
    const LEDGERRESULT& RESULT() const { return result_; }
    bool BUSY() const { return busy_; }

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    FIXEDTEXT* ODCDIVISITEXT = nullptr;
    FIXEDTEXT* ODCTANGGALTEXT = nullptr;
    FIXEDTEXT* ODCPERKIRAANTEXT = nullptr;
    FIXEDTEXT* ODCSUBLEDGERTEXT = nullptr;
    FIXEDTEXT* ODCPROFITCOSTTEXT = nullptr;
    FIXEDTEXT* ODCMUTEXT = nullptr;
    FTMU3TEXT* ODCMU3TEXT = nullptr;
    FIXEDTEXT* ODCSALDOAWALTEXT = nullptr;
    FIXEDTEXT* ODCTOTALDEBETTEXT = nullptr;
    FIXEDTEXT* ODCTOTALKREDITTEXT = nullptr;
    FIXEDTEXT* ODCSALDOAKHIRTEXT = nullptr;
    FIXEDTEXT* ODCSDTEXT1 = nullptr;
    FIXEDTEXT* ODCTOTALINFO = nullptr;
    GROUPBOX* ODCGROUP1 = nullptr;
    GROUPBOX* ODCGROUP2 = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _PUSHBUTTON* OCCBUTTONPROSES = nullptr;
    _CBDIVISI2* ODCDIVISI = nullptr;
    _SLETGLBUKU1* ODCTANGGAL1 = nullptr;
    _SLETGLBUKU2* ODCTANGGAL2 = nullptr;
    _SLEKODEPERENTRY* ODCPERKIRAANKODE = nullptr;
    _SINGLELINEEDIT* ODCPERKIRAANMU = nullptr;
    _SINGLELINEEDIT* ODCPERKIRAANNAMA = nullptr;
    _SLEKODESUBLEDGER* ODCSUBLEDGERKODE = nullptr;
    _SINGLELINEEDIT* ODCSUBLEDGERNAMA = nullptr;
    _SLEKODEPROFITCOST* ODCPROFITCOSTKODE = nullptr;
    _SINGLELINEEDIT* ODCPROFITCOSTNAMA = nullptr;
    _SINGLELINEEDIT* ODCSALDOAWAL = nullptr;
    _SINGLELINEEDIT* ODCSALDOAWAL3 = nullptr;
    _SINGLELINEEDIT* ODCTOTALDEBET = nullptr;
    _SINGLELINEEDIT* ODCTOTALDEBET3 = nullptr;
    _SINGLELINEEDIT* ODCTOTALKREDIT = nullptr;
    _SINGLELINEEDIT* ODCTOTALKREDIT3 = nullptr;
    _SINGLELINEEDIT* ODCSALDOAKHIR = nullptr;
    _SINGLELINEEDIT* ODCSALDOAKHIR3 = nullptr;
    BBROWSERBUKUBESAR* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BARRAYSERVER> OBSERVER;

    std::string CPICTURE = "99,999,999,999,999.9999";
    std::string CPICTURE3 = "99,999,999,999,999.9999";
    std::string CMUDASAR;
    bool LPROFITCOSTCTR = false;

private:
    void build_server();
    void build_columns();
    bool has_current() const;
    // The sub-ledger and centre fields enabled as the chosen account allows.
    void field_states();
    void show_amount(_SINGLELINEEDIT* edit, const rt::Decimal& v, const std::string& picture);
    // The line under the grid when no row is ticked.
    std::string idle_info() const;
    LEDGERRESULT result_;
    LEDGERCURSORS cursors_;
    bool busy_ = false;
    bool shown_ = false;
    uint32_t processedAccount_ = 0;  // the account of the figures shown (0: none, all)
    void clear_figures();
    // The balance column of a multi-currency account runs in the account's currency
    // whatever each line's currency: its caption names that currency and its figures
    // take its picture; otherwise it reads as the line amounts beside it.
    void label_balance();
    std::function<std::string(grid::GridServer&, uint32_t)> rowBalanceDisplay_;
    void fit_note_column();
    bool seeAll_ = true;
    // The progress window of a run, owned here for the run's length (none between runs).
    std::unique_ptr<WINPROCESS> progress_;
    std::map<double, std::string> users_;
    std::map<long long, std::string> divisions_;
    std::map<long long, std::string> currencies_;
};

// The shell's command JURNAL_BUKUBESAR (right 22): brings the open window to the front
// or opens one.
void JURNAL_BUKUBESAR(STARTSHELLWINDOW& shell);
WINBUKUBESAR* LEDGERWINDOW();
void ledger_register();
