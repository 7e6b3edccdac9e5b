#pragma once

// The comparison reports over 2, 3, 6 or 12 months: one report processing run per
// month into a folder of its own, then each month's head table and balances copied
// under numbered names into one comparison folder whose report list opens. Also the
// small report-language dialog WINPROSESLAPORANBAHASA and the print dialog base
// WINCETAK of the fixed-form windows.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/window/dialogwindow.h"

class FIXEDTEXT;
class _CBBAHASALAPORAN;
class _PBOK1;
class _PBCLOSE1;
class _BUTTONPRINTSETUP;
class _BUTTONPRINT;
class _BUTTONCLOSE;

// The report language asked before report data are written.
class WINPROSESLAPORANBAHASA : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPROSESLAPORANBAHASA)
public:
    explicit WINPROSESLAPORANBAHASA(WINDOW* owner, bool modal = true);
    void INIT() override;
    void POSTINIT() override;
    void BUTTONOK();
    uint16_t WBAHASA = 0;

    FIXEDTEXT* BAHASATEXT = nullptr;
    _CBBAHASALAPORAN* BAHASA = nullptr;
    _PBOK1* OCCBUTTONOK = nullptr;
    _PBCLOSE1* OCCBUTTONTUTUP = nullptr;
};

// The print dialog of a form with a fixed template: Print Setup, Print and Close.
// A form's dialog derives from it and supplies BUTTONSETUP and BUTTONCETAK.
class WINCETAK : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCETAK)
public:
    WINCETAK(WINDOW* owner, const Value& extra = {}, bool modal = true);
    void INIT() override;
    void POSTINIT() override;
    virtual void BUTTONSETUP() {}
    virtual void BUTTONCETAK() {}

    _BUTTONPRINTSETUP* OCCBUTTONSETUP = nullptr;
    _BUTTONPRINT* OCCBUTTONCETAK = nullptr;
    _BUTTONCLOSE* OCCBUTTONTUTUP = nullptr;
};

// ---- the driver

// One month's run into its folder; true when it ended with RESULT 1. The program sets
// the report processing window's run (RUNREPORTMONTH); without one no comparison runs.
using MultiMonthRunner = std::function<bool(WINDOW* owner, int month, const std::string& folder)>;
MultiMonthRunner set_multimonth_runner(MultiMonthRunner runner);
// The language dialog: the chosen language, 0 when it was closed without OK.
using ReportLanguageAsker = std::function<uint16_t(WINDOW* owner)>;
ReportLanguageAsker set_report_language_asker(ReportLanguageAsker asker);
// The comparison folder's report list.
using MultiMonthListOpener = std::function<void(WINDOW* owner, const std::string& folder)>;
MultiMonthListOpener set_multimonth_list_opener(MultiMonthListOpener opener);

// The language dialog as the report commands show it: the chosen language or 0.
uint16_t ASKREPORTLANGUAGE(WINDOW* owner);

// The month folder of index i (1-based) of a comparison folder name ("Rep_13").
std::string multimonth_folder(const std::string& folderName, int index);
// Source and target of every copied file, in copy order.
std::vector<std::pair<std::string, std::string>> multimonth_copies(const std::string& folderName, int months);

// Runs an n-month comparison into the folder name R ("Rep_12" .. "Rep_15"): right 23
// checked first; FALSE when a folder cannot be made or emptied.
bool JURNAL_LAPORANMULTIBULAN(WINDOW* owner, int months, const std::string& folderName);

// The menu commands of the comparisons.
void report_lists_register();
