#pragma once

// The tax exchange-rate window WINCEKKURSPAJAK: the rates the customs authority
// publishes for tax purposes on a date, fetched by posting the date form (taxrate_form.h)
// to the authority's page and shown three currencies to a grid row with the decree
// number, decree date and period. The transfer runs off the user-interface thread
// behind a wait box with a Cancel button. A failure (no source set up, no network, a
// time-out, a status outside 2xx, a page without a rate table) is told in its own
// message and leaves the rows and texts as they were. Nothing is stored.

#include <memory>
#include <string>

#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "ledger/currency/taxrate_form.h"
#include "platform/grid/arrayserver.h"

class FIXEDTEXT;
class GROUPBOX;
class _PUSHBUTTON;
class _SLETANGGAL;
class STARTSHELLWINDOW;
class WINPROCESS;
class CHTTP;

// The rows of the rate grid: three currencies to a row.
class BASKURSPAJAK : public BARRAYSERVER {
public:
    BASKURSPAJAK();
    // Replaces the rows with those of a page.
    void FILL(const KURSPAJAKPAGE& page);
};

class WINCEKKURSPAJAK : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINCEKKURSPAJAK)
public:
    explicit WINCEKKURSPAJAK(WINDOW* owner);
    ~WINCEKKURSPAJAK() override;
    void INIT() override;
    void POSTINIT() override;
    bool QUERYCLOSE(Event& event) override;
    void RESIZE(Event& event) override;

    // The lookup for the date of ODCTANGGAL.
    void BUTTONCARI();
    bool BROWSERGONEXTCELL();

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCINFO1 = nullptr;
    FIXEDTEXT* ODCINFO2 = nullptr;
    FIXEDTEXT* ODCINFO3 = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    FIXEDTEXT* ODCTANGGALTEXT = nullptr;
    GROUPBOX* ODCGROUPBOX = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _SLETANGGAL* ODCTANGGAL = nullptr;
    _PUSHBUTTON* OCCBUTTONCARI = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _BBROWSER* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BASKURSPAJAK> OBSERVER;

private:
    bool busy_ = false;
    WINPROCESS* progress_ = nullptr;
};

// The shell's command PAJAK_KURSPAJAK (right 27).
void PAJAK_KURSPAJAK(STARTSHELLWINDOW& shell);
WINCEKKURSPAJAK* TAXRATEWINDOW();
void taxrate_register();
