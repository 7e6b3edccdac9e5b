#pragma once

// The fixed-asset register WINAKTIVATETAP: one tab per fixed-asset account of the
// chart (in the order of their names in the current language) and a last tab
// "### Unassign ###" for assets of no such account, each a page _WINAKTIVATETAP with
// the grid of that account's assets of the chosen division, in purchase-date order.
// The page holds the commands on one asset: add, change, delete, move to another
// account and the depreciation schedule. The register itself writes nothing.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "platform/grid/arrayserver.h"

class _PUSHBUTTON;
class _CBDIVISI2;
class _TABCONTROL;
class FIXEDTEXT;
class STARTSHELLWINDOW;
class WINAKTIVATETAP;

KV_CONTEXT_MENU(BROWSERMENUAKTIVATETAP)

// The page of one tab.
class _WINAKTIVATETAP : public _DIALOGWINDOW, public GridOwnerHooks {
    KV_WINDOW_CLASS(_WINAKTIVATETAP)
public:
    explicit _WINAKTIVATETAP(WINAKTIVATETAP* owner);
    ~_WINAKTIVATETAP() override;
    void INIT() override;
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;

    int32_t DIVISI() const;
    bool SEMUADIVISI() const;
    void PERKIRID(uint32_t id) { DWPERKIRID = id; }
    const std::vector<std::pair<std::string, uint32_t>>& GOLONGANPERKIRAANAT() const;
    void CHECKSTATE();
    void BROWSERHAPUS();
    void BROWSERKOREKSI();
    void BROWSERTAMBAH();
    void BROWSERKOREKSIGOLONGAN();
    void BROWSERTAMPILRINCIAN();
    bool BROWSERGONEXTCELL();
    // A grid row for the current asset of the alias, appended or refilled.
    void APPENDDATA();
    void FILLDATA();
    // Refills the row that holds record `recno`; appends one when no row has it.
    void FILLRECORD(uint32_t recno);
    void REFRESHALLDATA();
    void BUTTONTUTUP();
    // A row change sets the register's buttons.
    std::optional<bool> NOTIFYBBROWSER(int controlId, int code, const std::string& description) override;
    // The asset record of the grid's current row when the current-row test passes, else 0.
    uint32_t SELECTED() const;

    std::string CAKTTTP;
    uint32_t DWPERKIRID = 0;
    std::unique_ptr<BARRAYSERVER> OBSERVER;
    _BBROWSER* ODCBBROWSER1 = nullptr;

private:
    WINAKTIVATETAP* register_;
};

class WINAKTIVATETAP : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINAKTIVATETAP)
public:
    explicit WINAKTIVATETAP(WINDOW* owner);
    ~WINAKTIVATETAP() override;
    void INIT() override;
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    void CLOSE(Event& event) override;
    void TABSELECT(ControlEvent& event) override;
    void EVENT_COMBOBOX(int controlId) override;

    void BUTTONTAMBAH();
    void BUTTONKOREKSI();
    void BUTTONHAPUS();
    void BUTTONLAPORAN();
    // Reloads every tab from the asset table.
    void TAMPILDATA();
    // The caption of a fixed-asset account's tab: "Kendaraan (IDR )", "Kendaraan (IDR *)".
    static std::string TABCAPTION(const std::string& name, const std::string& currencyCode, bool multi);

    FIXEDTEXT* ODCHEADER = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _CBDIVISI2* ODCDIVISI = nullptr;
    _PUSHBUTTON* OCCBUTTONLAPORAN = nullptr;
    _PUSHBUTTON* OCCBUTTONTAMBAH = nullptr;
    _PUSHBUTTON* OCCBUTTONKOREKSI = nullptr;
    _PUSHBUTTON* OCCBUTTONHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _TABCONTROL* ODCTABCONTROL1 = nullptr;
    std::vector<std::unique_ptr<_WINAKTIVATETAP>> AWINAKTIVATETAP;
    _WINAKTIVATETAP* OWINAKTIVATETAPAKTIF = nullptr;
    std::vector<std::pair<std::string, uint32_t>> AGOLONGANPERKIRAANAT;
    std::string CAKTTTP = "O_AKTTTP";

    // The report command, plugged in by the report part of the program (it writes the
    // report data sets and opens the report list); without one it says it is not
    // available.
    using ReportCommand = std::function<void(WINAKTIVATETAP& window)>;
    static ReportCommand& REPORTCOMMAND();
};

// The shell's command SISTEMSETUP_AKTIVATETAP (right 13): one register, brought to the
// front (and reloaded) when it is open.
void SISTEMSETUP_AKTIVATETAP(STARTSHELLWINDOW& shell);
WINAKTIVATETAP* AKTIVATETAPWINDOW();
void fixedassets_register();
