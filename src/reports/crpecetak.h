#pragma once

// The print start of report templates (".rpt", ".cr8"): the template checked, the
// report settings dialog shown, and the report handed to the print layer as a
// structured request (template, title, data folder, parameters with their kinds,
// selection, language and the user's account list). Nothing is joined into a
// command line and read back: a comma typed into a parameter stays in its value.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "reports/print_start.h"

class WINDOW;

// The print request a caller fills.
struct _CRPECETAK {
    Date DTANGGALDARI;        // first day of the period (may be empty)
    Date DTANGGALAKHIR;       // last day of the period (may be empty)
    std::string CREPORTFILE;  // full path of the template
    std::string CREPORTTITLE;
    std::string CDBLOCATION;  // report data folder
};

// What the settings dialog gives when it is closed with OK.
struct LAPORANSETOUTPUT {
    std::vector<PrintParameter> parameters;  // shown rows, then hidden ones
    std::string CSETPARAMETER;               // the parameter string of them
    std::string CSELFORMULA;                 // the selection formula
};

// The settings dialog as the print start shows it: owner, request, the template's
// file name (its own case) and settings key; nullopt unless closed with OK. The
// program shows WINLAPORANSET; tests install their own.
using LaporanSetRunner = std::function<std::optional<LAPORANSETOUTPUT>(
    WINDOW* owner, const _CRPECETAK& request, const std::string& fileName, const std::string& key)>;
LaporanSetRunner set_laporanset_runner(LaporanSetRunner runner);

// The start of the print itself (the print layer's PRINTSTART); tests record.
using CrpeStartRunner = std::function<uint16_t(WINDOW* owner, const PrintRequest& request)>;
CrpeStartRunner set_crpe_start_runner(CrpeStartRunner runner);

// Whether the print back end is there ("the print program"); the print layer is
// part of the program, so always, unless a test says otherwise.
using CrpeBackendCheck = std::function<bool()>;
CrpeBackendCheck set_crpe_backend_check(CrpeBackendCheck check);

// The print program a kind of template belonged to, beside the program.
std::string crpe_program_path(bool oldEngine);

// Settings dialog, then the print. TRUE in every case; failures are told in messages.
bool CRPECETAK(WINDOW* owner, const _CRPECETAK& request);
// The same without the settings dialog: no parameters, no selection.
bool CRPECETAKEX(WINDOW* owner, const _CRPECETAK& request);
// Old-engine templates (".cr8"): as CRPECETAK.
bool CRPE85CETAK(WINDOW* owner, const _CRPECETAK& request);

// Work to run once the report data sets in `folder` are no longer read: a caller that
// erased them right after the print start would take them from under the preview, which
// lays the report out (and prints it) from the data sets after the start has returned.
// While the object lives, the print started through it runs the work at the end of the
// object's life after a print to the printer, a cancel or a failure, and when its preview
// window closes after a preview. While another preview of the same folder is still open
// the work waits for the last of them to close; the work of every print waiting on the
// folder is kept and run then, in the order of the prints.
class CRPEAFTERPRINT {
public:
    CRPEAFTERPRINT(const std::string& folder, std::function<void()> work);
    ~CRPEAFTERPRINT();
    CRPEAFTERPRINT(const CRPEAFTERPRINT&) = delete;
    CRPEAFTERPRINT& operator=(const CRPEAFTERPRINT&) = delete;

private:
    friend std::shared_ptr<void> CRPEAFTERPRINTTAKE();
    std::string folder_;
    std::function<void()> work_;
    CRPEAFTERPRINT* outer_;
};

// The preview's side: holds the folder of the innermost CRPEAFTERPRINT open until the
// answer is dropped (null when there is none or its work was taken already).
std::shared_ptr<void> CRPEAFTERPRINTTAKE();
