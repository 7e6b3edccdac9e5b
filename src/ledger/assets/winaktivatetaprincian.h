#pragma once

// The depreciation schedule of one fixed asset, row by row (period, value, accumulated
// depreciation and the month's depreciation), with the asset's name and dates above
// the grid and, below them, how the asset's method, rate and life stand against the
// income-tax law (a notice only). Nothing in it can be changed.

#include <memory>

#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"
#include "ledger/assets/depreciation.h"
#include "platform/grid/arrayserver.h"

class FIXEDTEXT;
class _PUSHBUTTON;

class WINAKTIVATETAPRINCIAN : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINAKTIVATETAPRINCIAN)
public:
    WINAKTIVATETAPRINCIAN(WINDOW* owner, PENYUSUTANAT schedule);
    ~WINAKTIVATETAPRINCIAN() override;
    void INIT() override;
    void POSTINIT() override;
    bool BROWSERGONEXTCELL();
    bool BROWSERCEKNEXTRECORD();
    bool BROWSERCEKPREVRECORD();

    // The info line of a schedule: the name and the purchase date, with the sale or
    // write-off date after it (a written-off asset's name as stored, else in capitals).
    static std::string INFOTEXT(const PENYUSUTANAT& s);

    FIXEDTEXT* ODCINFO = nullptr;
    FIXEDTEXT* ODCPAJAK = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _BBROWSER* ODCBBROWSER1 = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    std::unique_ptr<BARRAYSERVER> OSERVER;
    PENYUSUTANAT OPENYUSUTANAT;
};

// Opens the schedule of the asset under the cursor of the alias's work area (no date
// limit), modally over the owner.
void AKTTTPSHOWSCHEDULE(WINDOW* owner, const std::string& alias);
