#pragma once

// The report job CRPEXI: one report definition opened in our print layer, with
// its file, the file whose name keys its print settings, title, data folder,
// viewer options and owner window; the per-report print settings kept in the
// registry under "CRPE\" + the file name, their set-up, and the output step
// (printer or viewer by the Print To code).
//
// What the program cannot have here: no outside report engine, so the printer
// set-up is Qt's dialog over the machine's (CUPS) printers, and the set-up with
// no printer installed says so and still opens the settings dialog.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/print/report_engine.h"
#include "platform/runtime/object.h"
#include "platform/runtime/value.h"

class WINDOW;

// The six values of the settings dialog: top, left, right, bottom margin,
// number of copies, Print To code.
using CrpeSetValues = std::array<uint16_t, 6>;

// The settings dialog as the set-up runs it: the values handed in, the values
// taken when the user confirmed with OK, nullopt otherwise. The program shows
// WINCRPESET; tests install their own.
using CrpeSetDialogRunner = std::function<std::optional<CrpeSetValues>(WINDOW* owner, const CrpeSetValues& values)>;
CrpeSetDialogRunner set_crpeset_dialog_runner(CrpeSetDialogRunner runner);
// Runs the settings dialog through the runner in use.
std::optional<CrpeSetValues> crpe_run_settings_dialog(WINDOW* owner, const CrpeSetValues& values);

// The viewer as the output step opens it (owner, report, title, group-tree
// flag, print flag, quit-on-close flag). The program opens WINCRPEXI.
using CrpePreviewRunner = std::function<void(WINDOW* owner, std::shared_ptr<print::Report> report,
                                             const std::string& title, bool groupTree, bool printButton,
                                             bool quitOnClose)>;
CrpePreviewRunner set_crpe_preview_runner(CrpePreviewRunner runner);
// Opens the viewer through the runner in use.
void crpe_open_viewer(WINDOW* owner, std::shared_ptr<print::Report> report, const std::string& title, bool groupTree,
                      bool printButton, bool quitOnClose);

// The name a report's PDF file is offered under: the title its pages print (else its
// template's name), with ".pdf"; a character no file name may hold becomes "-".
std::string crpe_pdf_name(const print::Report& report);
// The name of the PDF file of a report printed under `title` (else under its report
// file's name), as crpe_pdf_name makes it.
std::string crpe_pdf_file_name(const std::string& title, const std::string& reportFile);
// The print dialog's "PDF file" choice proposed on a machine without any printer: a
// file named as crpe_pdf_file_name names it, in the user's documents folder.
print::PrinterDesc crpe_pdf_file_choice(const std::string& title, const std::string& reportFile);
// The same, the file named as crpe_pdf_name names it.
print::PrinterDesc crpe_pdf_file_choice(const print::Report& report);
// The "PDF file" choice: asks for the file (`file` proposed, else the report's name with
// ".pdf") and
// writes the pages the preview shows into it. PRINTED, CANCELLED when no file was
// chosen, NOTHING after a failure (told in a box).
uint16_t crpe_print_to_pdf_file(WINDOW* owner, const print::Report& report, bool english,
                                const std::string& file = {});
// Prints a report to its printer or the default one; on a machine without any printer
// it takes the "PDF file" choice instead, so a report can always be printed.
uint16_t crpe_print_out(WINDOW* owner, const print::Report& report, int copies, bool english);

// An owner window that adds a record selection to every report it prints.
class CRPESELECTIONSOURCE {
public:
    virtual ~CRPESELECTIONSOURCE() = default;
    virtual std::string CRPESELECTIONFORMULA(const std::string& reportFile) = 0;
};

// Print To codes and output results.
namespace printto {
constexpr uint16_t ASK = 0, ASK_PREVIEW = 1, ASK_PRINTER = 2, ASK_CANCEL = 3, PRINTER = 4, PREVIEW = 5, PDF_FILE = 6;
constexpr uint16_t PRINTED = 4, PREVIEWED = 5, CANCELLED = 888, NOTHING = 999;
}  // namespace printto

class CRPEXI : public OBJECT {
public:
    explicit CRPEXI(OBJECT* owner = nullptr);
    ~CRPEXI() override;

    // ---- fields
    bool LNOSUBREPORT = false;

    // ---- accesses and assigns
    WINDOW* OWNER() const { return owner_; }
    // Must be a window; anything else ends the program with the call stack.
    void OWNER(OBJECT* owner);
    void REPORTFILE(const std::string& path);
    const std::string& REPORTFILE() const { return crepfile_; }
    void REPORTFILEREGISTRY(const std::string& path);
    const std::string& REPORTFILEREGISTRY() const { return crepfilereg_; }
    const std::string& REPORTTITLE() const { return creptitle_; }
    void REPORTTITLE(const std::string& title) { creptitle_ = title; }
    void DBLOCATION(const std::string& folder);
    const std::string& DBLOCATION() const { return cdblocation_; }
    void HASGROUPTREE(bool on) { lhasgrouptree_ = on; }
    void HASPRINTBUTTON(bool on) { lhasprintbutton_ = on; }
    void ENABLEPROGRESSDIALOG(bool on) { lenableprogressdialog_ = on; }
    void CEKREGISTRY(bool on) { lcekregistry_ = on; }
    std::string REPORTCOMMENTS() const;
    // "CRPE\" + the upper-case file name of the registry file, else of the report file.
    std::string REGISTRYKEY() const;

    // The open report; null when the template was missing.
    const std::shared_ptr<print::Report>& OCRPEREPORT() const { return report_; }

    // ---- methods
    [[noreturn]] void ERROROCCUR(const std::string& text);
    std::string GETREPORTSUMMARYINFO(int n) const;
    bool SETFORMULA(const std::string& name, const std::string& text);
    bool SETPARAMETERCURRENTVALUE(const std::string& name, const Value& value);

    // Print settings.
    void PRINTERSETUP();
    bool PRINTERDEVMODESAVE(print::DeviceMode& mode);
    bool PRINTERSELECTION();
    void RESETREGISTRYVALUE();

    // Output.
    uint16_t PRINTTO(uint16_t code);
    uint16_t PRINT() { return PRINTTO(printto::PRINTER); }
    uint16_t PREVIEW() { return PRINTTO(printto::PREVIEW); }
    bool SELECTIONFORMULA();
    bool SELECTIONFORMULAEX(const std::string& formula);

private:
    WINDOW* owner_ = nullptr;
    std::shared_ptr<print::Report> report_;
    std::string crepfile_, crepfilereg_, creptitle_, cdblocation_;
    bool lhasgrouptree_ = false, lhasprintbutton_ = true, lenableprogressdialog_ = true, lcekregistry_ = true;
};

// ---- functions beside the report job

// The device part of the settings record under a key, shared by both report
// jobs: read into a device mode (the names, when stored, and every number; true
// when every read succeeded), and its numbers written from one.
bool crpe_read_device_part(const std::string& key, print::DeviceMode& mode);
void crpe_write_device_numbers(const std::string& key, const print::DeviceMode& mode);

bool CRPEINIT();
// Opens a template (the system's path); throws print::PrintError when it is not a definition.
std::shared_ptr<print::Report> CRPEOPENREPORT(const std::string& path, bool method0);
bool CRPESETDBLOCATIONEX(print::Report& report, const std::string& folder);
bool CRPESETDBLOCATION(print::Report& report, const std::string& folder);
bool CRPESETFIELDFORMULA(print::Report& report, const std::string& name, const std::string& text);
bool CRPESETFIELDPARAMETER(print::Report& report, const std::string& name, const Value& value);
// Rewrites a template in the current format: written beside it (".NEW"), the old
// one kept as ".OLD" by copying, then the new one renamed over the template in one
// step. On failure a message says so and the template is kept; the result is FALSE.
bool CRPECONVERT(const std::string& path);
bool CRYSTALREPORT85GET();
bool CRYSTALREPORT85SET(bool on);
