#pragma once

// The employee pick list WINKARYAWANPILIH: a drop-down list under a control of the
// employees its BDBKARYAW admits (the server's row filter), in NIK order, with a check
// column. Pick hands the checked employees (or, with none checked, the one under the
// cursor) to the opener's method, one record number at a time, after the list has
// closed; Close, Esc and a click elsewhere hand nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gui/grid/grid_base.h"
#include "gui/window/popup.h"
#include "payroll/bdbkaryaw.h"

class _PUSHBUTTON;

class WINKARYAWANPILIH : public _DIALOGWINDOWPILIH {
    KV_WINDOW_CLASS(WINKARYAWANPILIH)
public:
    // The server is the list's and is closed with it.
    WINKARYAWANPILIH(CONTROL* anchor, std::unique_ptr<BDBKARYAW> server);
    ~WINKARYAWANPILIH() override;
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;

    int BROWSERCHECKCOLUMN();
    void BUTTONPILIH() { DOCLOSE(1); }
    void BUTTONTUTUP() { DOCLOSE(0); }
    // The records a pick of that result delivers, in their order.
    std::vector<uint32_t> PICKS(int result);

    _BBROWSER* ODCBBROWSER1 = nullptr;
    _PUSHBUTTON* OCCBUTTONPILIH = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    std::unique_ptr<BDBKARYAW> OBSERVER;
    // The opener's method that receives each pick (the record number in G_KARYAW).
    std::function<void(uint32_t)> SYMPILIHMETHOD;

private:
    bool delivered_ = false;
};
