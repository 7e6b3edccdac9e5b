#pragma once

// The report job CRYSTALREPORTS over the print engine's routine table
// (platform/print/print_engine.h): one report definition opened as a numbered
// print job, its tables and its subreports' tables pointed at a report folder,
// the preview window's options, the per-report print settings it shares with
// CRPEXI ("CRPE\" + the file name), the output to the printer or a preview,
// the selection, formulas, parameters and summary texts; and CRPE, the job that
// previews inside a rectangle of its owner window.
//
// No engine failure ends the program: a definition that cannot be opened is
// refused at REPORTFILE with a box naming the file, and every other failure is
// reported with the engine's error text and answered with failure.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/print/print_engine.h"
#include "platform/runtime/object.h"
#include "platform/runtime/value.h"

class WINDOW;
class _FIXEDTEXT;

class CRYSTALREPORTS : public OBJECT {
public:
    explicit CRYSTALREPORTS(OBJECT* owner = nullptr);
    ~CRYSTALREPORTS() override;
    // Closes the preview window and the print job (with its subreports' jobs).
    virtual void DESTROY();

    // ---- accesses and assigns
    WINDOW* OWNER() const { return oowner_; }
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
    print::JobNumber PRINTJOB() const { return wprintjob_; }
    void HASGROUPTREE(bool on) { lhasgrouptree_ = on; }
    void HASPRINTBUTTON(bool on) { lhasprintbutton_ = on; }
    void HASEXPORTBUTTON(bool on) { lhasexportbutton_ = on; }
    void CEKREGISTRY(bool on) { lcekregistry_ = on; }
    void SHOWPRINTCONTROLS(bool on);
    void ENABLEPROGRESSDIALOG(bool on);
    bool LVERIFYDB() const { return lverifydb_; }
    // "CRPE\" + the upper-case file name of the registry file, else of the report file.
    std::string REGISTRYKEY() const;
    // The formulas read from the job as {name, text}, filled on demand.
    const std::vector<std::pair<std::string, std::string>>& AFORMULAS() const { return aformulas_; }
    // The subreports' jobs opened by ASSIGNDBLOCATION, released with the template's job.
    const std::vector<print::JobNumber>& subreport_jobs() const { return subjobs_; }

    // ---- tables and job life
    virtual bool ASSIGNDBLOCATION();
    // Points every table of one job at the data folder; false when a table could
    // not be re-pointed or the job's tables could not be counted.
    bool ASSIGNDBLOCATIONEX(print::JobNumber job, const std::string& subreport = "");
    std::string CRPEGETLOCATION(print::JobNumber job, int index);
    // The folder put in front of the table's file name; false when the engine
    // refuses or the location would be longer than 1023 characters.
    bool CRPESETLOCATION(print::JobNumber job, int index, const std::string& folder);
    bool VERIFYDATABASE(bool showError = true);
    virtual bool CLOSEPRINTJOB();
    virtual bool CLOSEPRINTJOBEX();
    void CLOSEWINDOW();

    // ---- failure reports
    // A box with the text and the engine's error text (needs an open job).
    void ERRORSHOW(const std::string& text = "");
    [[noreturn]] void ERROROCCUR(const std::string& text);
    // The engine's error text, then the text: reported, never ending the program.
    void ERROROCCUREX(const std::string& text = "");

    // ---- print settings and output
    void PRINTERSETUP();
    // Copies the stored device part into the mode: {all reads succeeded, Device, Driver, Port}.
    struct DevModeResult {
        bool ok = false;
        std::string device, driver, port;
    };
    DevModeResult PRINTERDEVMODESAVE(print::DeviceMode& mode);
    bool PRINTERSELECTION();
    void RESETREGISTRYVALUE();
    virtual uint16_t PRINTTO(uint16_t code);
    virtual uint16_t PRINT() { return PRINTTO(4); }
    virtual uint16_t PREVIEW() { return PRINTTO(5); }
    // Operations a subclass may have: the preview it shows itself, and the step
    // after the output. CRYSTALREPORTS has neither.
    virtual bool ISPRINTTOEX() { return false; }
    virtual bool PRINTTOEX() { return false; }
    virtual void PRINTTOEND() {}
    // The options of the preview window for the flags as they stand.
    print::WindowOptions window_options(bool closeButton) const;

    // ---- selection, formulas, parameters, summary
    virtual bool SELECTIONFORMULA();
    virtual bool SELECTIONFORMULAEX(const std::string& formula);
    virtual bool GETFORMULAS2ARRAY();
    virtual std::string GETREPORTSUMMARYINFO(int n);
    virtual bool SETFORMULA(const std::string& name, const std::string& text);
    virtual bool SETPARAMETERDEFAULTVALUE(const std::string& field, const std::string& subreport, int index,
                                          const Value& value);
    virtual bool SETPARAMETERCURRENTVALUE(const std::string& field, const std::string& subreport,
                                          const Value& value);
    // Whether the last selection handed to the job did not check; such a job
    // prints nothing.
    bool selection_refused() const { return selection_refused_; }

protected:
    WINDOW* oowner_ = nullptr;
    print::JobNumber wprintjob_ = 0;
    std::string crepfile_, crepfilereg_, creptitle_, cdblocation_;
    bool lhasgrouptree_ = false, lhasprintbutton_ = true, lhasexportbutton_ = true, lverifydb_ = false,
         lcekregistry_ = true;
    std::vector<std::pair<std::string, std::string>> aformulas_;
    std::vector<print::JobNumber> subjobs_;
    bool selection_refused_ = false;
    bool destroyed_ = false;
};

// ---- plain functions over a print job

std::string VOPEGETERRORTEXT(print::JobNumber job);
std::string VOPEGETSELECTIONFORMULA(print::JobNumber job);
// False without asking the engine when the value does not fit its record.
bool VOPESETPARAMETERCURRENTVALUE(print::JobNumber job, const std::string& field, const std::string& subreport,
                                  const Value& value);
bool VOPESETPARAMETERDEFAULTVALUE(print::JobNumber job, const std::string& field, const std::string& subreport,
                                  int index, const Value& value);
// Fills a value record; false for a text longer than 255 characters.
bool VOSETPEVALUEINFO(print::ValueInfo& info, const Value& value);
// A box with the engine's error text of the job and the text; the program goes on. TRUE.
bool CRPEPRINTERROR(WINDOW* owner, print::JobNumber job, const std::string& text);

// ---- entry functions
bool CRPEPRINTERSETUP(OBJECT* owner, const std::string& path);
uint16_t CRPEPRINTINGEX(OBJECT* owner, const std::string& path, const std::string& title, const std::string& folder,
                        uint16_t code, bool progress, const std::string& registryPath);
uint16_t CRPEPRINTING(OBJECT* owner, const std::string& path, const std::string& title, const std::string& folder,
                      uint16_t code, bool progress);

// The viewer the program's engine opens for a preview of its own (WINCRPEXI,
// its print and export buttons by the options); installed once by the report jobs.
void crystal_engine_prepare();

// ---- CRPE: previews inside a rectangle of its owner

// The preview's rectangle in the owner's client coordinates from the top, for
// a rectangle whose lower left corner is `origin` (Y from the bottom): the top
// is the owner's height less the rectangle's height, its Y, 5 and the caption's
// height; the height one less.
QRect crpe_preview_rect(const QPoint& origin, const QSize& size, int ownerHeight, int captionHeight);

class CRPE : public CRYSTALREPORTS {
public:
    // Without origin the job never previews; an origin without size is refused
    // with a message and treated as none.
    CRPE(OBJECT* owner, std::optional<QPoint> origin = std::nullopt, std::optional<QSize> size = std::nullopt);
    ~CRPE() override;
    void DESTROY() override;

    std::optional<QPoint> ORIGIN() const { return oorigin_; }
    void ORIGIN(const QPoint& origin);
    std::optional<QSize> SIZE() const { return osize_; }
    void SIZE(const QSize& size);
    void PREVIEWOWNWINDOW(bool on) { lpreviewown_ = on; }
    _FIXEDTEXT* OBORDER() const { return oborder_; }

    bool ISPRINTTOEX() override;
    bool STANDBY();
    uint16_t PREVIEW() override;
    bool PREVIEWCLOSE();
    uint16_t PRINTTO(uint16_t code) override;
    uint16_t PRINT() override { return PRINTTO(4); }
    void PRINTTOEND() override;

    // The rectangle PREVIEW places the preview at now.
    QRect preview_rect() const;

private:
    void place_border();

    std::optional<QPoint> oorigin_;
    std::optional<QSize> osize_;
    _FIXEDTEXT* oborder_ = nullptr;
    bool lpreviewown_ = false;
};
