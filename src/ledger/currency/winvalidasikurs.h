#pragma once

// The rate validation window WINVALIDASIKURS: the journal lines of one currency whose
// implied rate lies outside an accepted range, within a date range, found by the rate
// scan (rate_scan.h) on cursors of its own, one grid row per line; from a row the
// line's journal is opened in the journal editor for correction, its header and lines
// held under the correction aliases while the editor is open. The window itself writes
// nothing to the tables.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "ledger/currency/rate_scan.h"

class FIXEDTEXT;
class GROUPBOX;
class _CBMATAUANG;
class _PUSHBUTTON;
class _SLEKURS;
class _SLETGLBUKU1;
class _SLETGLBUKU2;
class BARRAYSERVER;
class STARTSHELLWINDOW;
class WINPROCESS;
class WINVALIDASIKURS;

// The result grid: a double click corrects.
class BBROWSERVALIDASIKURS : public _BBROWSER {
public:
    BBROWSERVALIDASIKURS(WINVALIDASIKURS* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "_BBROWSER"; }
};

class WINVALIDASIKURS : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINVALIDASIKURS)
public:
    explicit WINVALIDASIKURS(WINDOW* owner);
    ~WINVALIDASIKURS() override;
    void INIT() override;
    void POSTINIT() override;
    bool QUERYCLOSE(Event& event) override;
    void RESIZE(Event& event) override;

    // The search: criteria checked, the scan run behind the progress box (Cancel keeps
    // the rows found so far).
    void BUTTONCARI();
    // The criteria as the controls give them.
    RATESCANCRITERIA CRITERIA() const;
    // Appends a row for a listed line; fills the current row from a line.
    void RECORDADD(const RATESCANROW& row);
    void RECORDFILLEX(const RATESCANROW& row);
    // The current row read again from its stored header and line (after a correction).
    void RECORDFILL();
    // Opens the current row's journal for correction.
    void BROWSERKOREKSI();
    void BROWSEREDITCELL() { BROWSERKOREKSI(); }
    void CELLDOUBLECLICK() { BROWSERKOREKSI(); }
    bool BROWSERGONEXTCELL();
    int BROWSERCEKNEXTRECORD() const;
    int BROWSERCEKPREVRECORD() const;

    std::string ALIASJURNAL() const { return RATECORRECTION::ALIASJURNAL; }
    std::string ALIASJURNEX() const { return RATECORRECTION::ALIASJURNEX; }

    // The journal editor over `owner` for the journal on which the correction aliases
    // stand, held with its lines; `saved` runs when the editor has stored it. Set by
    // the program (the editor lives in the journal library); none: the correction
    // says it is not available.
    using EditorOpener = std::function<void(WINDOW* owner, const std::string& aliasJurnal,
                                            const std::string& aliasJurnex, std::function<void()> saved)>;
    static EditorOpener& KOREKSIEDITOR();

    // The rows found, in the order of the grid's rows.
    const std::vector<RATESCANROW>& ROWS() const { return rows_; }
    // The count of examined lines of the last search.
    uint64_t FOUND() const { return found_; }

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    FIXEDTEXT* ODCMUTEXT = nullptr;
    FIXEDTEXT* ODCTANGGALTEXT = nullptr;
    FIXEDTEXT* ODCRATEOKTEXT = nullptr;
    FIXEDTEXT* ODCSDTEXT1 = nullptr;
    FIXEDTEXT* ODCSDTEXT2 = nullptr;
    GROUPBOX* ODCGROUPBOX = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _CBMATAUANG* ODCMATAUANG = nullptr;
    _SLETGLBUKU1* ODCTANGGAL1 = nullptr;
    _SLETGLBUKU2* ODCTANGGAL2 = nullptr;
    _SLEKURS* ODCRATEOK1 = nullptr;
    _SLEKURS* ODCRATEOK2 = nullptr;
    _PUSHBUTTON* OCCBUTTONCARI = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    BBROWSERVALIDASIKURS* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BARRAYSERVER> OBSERVER;

private:
    void build_server();
    void build_columns();
    bool has_current() const;
    std::vector<RATESCANROW> rows_;
    RATESCANCURSORS cursors_;  // kept between searches
    uint64_t found_ = 0;
    bool busy_ = false;
    WINPROCESS* progress_ = nullptr;
    std::map<double, std::string> users_;
    std::map<long long, std::string> divisions_;
    std::map<long long, std::string> currencies_;
};

// The shell's command JURNAL_VALIDASIKURS (right 20): brings the open window to the
// front or opens one.
void JURNAL_VALIDASIKURS(STARTSHELLWINDOW& shell);
WINVALIDASIKURS* RATEVALIDATIONWINDOW();
void ratevalidation_register();
