#pragma once

// WINCRPESET, "Report Set": the four page margins (1/144 inch), the number of
// copies and the Print To code of one report. The dialog edits the values only;
// the set-up of the report job stores them.

#include <array>
#include <cstdint>

#include "gui/window/dialogwindow.h"
#include "reports/crpexi.h"

class _SINGLELINEEDIT;
class _COMBOBOX;
class _PBOK1;
class _PBCLOSE1;

class WINCRPESET : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCRPESET)
public:
    WINCRPESET(WINDOW* owner, const CrpeSetValues& values);
    void INIT() override;
    void POSTINIT() override;
    void BUTTONOK();

    uint16_t TOPMARGIN() const { return AMARGIN[0]; }
    uint16_t LEFTMARGIN() const { return AMARGIN[1]; }
    uint16_t RIGHTMARGIN() const { return AMARGIN[2]; }
    uint16_t BOTTOMMARGIN() const { return AMARGIN[3]; }
    uint16_t NUMBERCOPIES() const { return WNUMBERCOPIES; }
    uint16_t PRINTTO() const { return WPRINTTO; }

    // The Print To rows in list order: text and code.
    static std::vector<std::pair<std::string, uint16_t>> PRINTTOROWS(bool english);

    GROUPBOX* ODCGROUPBOX1 = nullptr;
    GROUPBOX* ODCGROUPBOX2 = nullptr;
    GROUPBOX* ODCGROUPBOX3 = nullptr;
    _SINGLELINEEDIT* ODCMARGINTOP = nullptr;
    _SINGLELINEEDIT* ODCMARGINLEFT = nullptr;
    _SINGLELINEEDIT* ODCMARGINRIGHT = nullptr;
    _SINGLELINEEDIT* ODCMARGINBOTTOM = nullptr;
    _SINGLELINEEDIT* ODCNUMBERCOPIES = nullptr;
    _COMBOBOX* ODCPRINTTO = nullptr;
    _PBOK1* OCCBUTTONOK = nullptr;
    _PBCLOSE1* OCCBUTTONTUTUP = nullptr;

    std::array<uint16_t, 4> AMARGIN{};
    uint16_t WNUMBERCOPIES = 0;
    uint16_t WPRINTTO = 0;

private:
    CrpeSetValues values_;
};
