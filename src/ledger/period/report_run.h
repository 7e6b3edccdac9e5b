#pragma once

// The report processing run without its window: the period, the mode WTUTUP, the
// report folder, the seventeen steps with their list (OBSERVER), the continue flag
// LCONTINUEPROCESS and the run's inventory lists. The report processing window, the
// month close and the year close drive one of these; tests do too.
//
// The balances of the report copy (GLPERSAL) are kept in memory from the chart step
// on and written to the file where the later steps and the readers need it: before
// the budget step, in every mode. The journal copy, the inventory replacement, the
// cash flow, the combined rows, the profit and loss and the budget are this run's;
// the head tables, the chart with its balance rows and the fixed assets (steps 1 to
// 7 and 9) and the system journals of the active month (steps 10 to 12) are written
// by the writers installed with REPORTWRITERSINSTALL.
//
// Cancel: cancel() clears the flag; every step tests it before each record it
// handles and lets the window run its events through `pump` at bounded intervals.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ledger/period/cash_flow.h"
#include "ledger/period/journal_copy.h"
#include "ledger/period/report_balances.h"
#include "ledger/period/report_period.h"
#include "ledger/period/trial_balance.h"

namespace period {

class ReportRun;

// The steps other parts of the program write into the report folder.
class ReportWriters {
public:
    virtual ~ReportWriters() = default;
    // Steps 1 to 7 (head tables, currencies, the chart with its balance rows, which
    // it leaves open under GLPERSAL, GLPERKIR and GLSUBLED) and 9 (fixed assets).
    // The plain writer writes no data set and returns the flag; at step 9 it books
    // the fixed-asset journals of the active month (system_journals.h).
    virtual bool write(ReportRun& run, int step);
    // Steps 10 to 12: the recurring, inventory-value and exchange-difference journals
    // of the active month, appended to the copies and posted with ReportRun::postLine
    // (system_journals.h).
    virtual bool systemJournals(ReportRun& run, int step);
};
void REPORTWRITERSINSTALL(std::shared_ptr<ReportWriters> writers);
ReportWriters& REPORTWRITERS();

struct StepRow {
    std::string NAMAFILE;    // 15
    std::string KETERANGAN;  // 50
    std::string PROSES;      // 30
};

// The step table: file name, Indonesian and English description, the modes it runs in.
struct StepDef {
    const char* file;
    const char* indonesian;
    const char* english;
    bool modes[3];
};
const std::vector<StepDef>& STEPTABLE();

// "count / total   ( pct% )" with the counts grouped by thousands.
std::string progressText(uint64_t done, uint64_t total);

class ReportRun {
public:
    // mode: 0 report processing, 1 month close, 2 year close. folder: the report
    // folder (Windows path with its closing backslash).
    ReportRun(uint16_t mode, std::string folder);
    ~ReportRun();

    uint16_t WTUTUP = 0;
    bool LMULTIPROSES = false;
    bool LCONTINUEPROCESS = false;
    Date DTANGGAL1, DTANGGAL2;
    int periodKind = 0;
    std::string periodText;
    uint16_t WROUND3 = 2;
    int RESULT = 0;
    std::vector<StepRow> OBSERVER;
    std::vector<InventoryEntry> AJURNALPERSAWAL, AJURNALPERSAKHIR;
    const std::string& DIRLAPORAN() const { return folder_; }
    void setFolder(std::string folder) { folder_ = std::move(folder); }

    // The period and the report language (1 Indonesian, 2 English) of the next run.
    PeriodInput input;
    uint16_t reportLanguage = 1;
    // Report processing (mode 0) writes the journal copies without their notes, which
    // are filled in when a report that prints them is chosen (journal_copy.h); false
    // writes the copies whole, as the closings do.
    bool holdNotes = true;

    // Fills OBSERVER with the seventeen rows in the current language.
    void fillSteps();
    // Clears the progress column.
    void RESET();
    // Runs the chain (the window's BUTTONPROSESEX inside the report language, which
    // is set back afterwards). The input must have passed the period check.
    void run();
    // The step driver itself.
    void BUTTONPROSESEX();
    void cancel() { LCONTINUEPROCESS = false; }
    bool running() const { return running_; }

    // The row of the step being run (1 to 17; 0 none).
    int currentStep() const { return step_; }
    void setProgress(const std::string& text);
    // Lets the window run its events; called at bounded intervals by the steps.
    std::function<void()> pump;
    // Told whenever a step row changed (0: every row's progress, -1: rows were added
    // below the steps or taken away again).
    std::function<void(int step)> stepChanged;
    // Messages the run shows (refused lines, failures): English and Indonesian.
    std::function<void(const std::string& text)> showError;
    // What the run noted beside the steps: balance rows it had to add, in order (each
    // also a row of the step list below the seventeen steps).
    std::vector<std::string> notes;

    // The balances in memory (from the chart step on).
    TrialBalance* balances() { return tb_.get(); }
    // Posts a system journal's line into the balances (steps 10 to 12).
    bool postLine(const TbLine& line);

    // The steps of this run.
    bool REPDB_JURNAL();
    bool UPDATEPERSAWALAKHIR();
    bool CREATETABLEARUSKAS();
    bool UPDATEGLPERSALGABUNG();
    bool UPDATELABARUGI();
    bool REPDB_BUDGET();
    // Writes the balances into GLPERSAL (the rows of the chart step updated, the
    // others appended).
    bool flushBalances();

private:
    bool loadBalances();
    // The cash flow of the period: from what the journal copy handed back plus the
    // journals appended to the copies since, or (when the copy did not hand them back)
    // from the copies read whole. False when the copies are not open.
    bool cashFlowFromCopy(CashFlow& cf);
    bool cashFlowFromTables(CashFlow& cf);
    bool runStep(int step);
    bool poll(uint64_t& counter);
    void closeAreas();
    void error(const std::string& indonesian, const std::string& english);
    void noteAddedRows(size_t from);

    std::string folder_;
    bool running_ = false;
    int step_ = 0;
    std::unique_ptr<TrialBalance> tb_;
    size_t fileRows_ = 0;  // rows of GLPERSAL as the chart step wrote them
    size_t notedAdded_ = 0;
    struct Chart;
    std::unique_ptr<Chart> chart_;
    // The cash flow the journal copy of this run worked out as it copied.
    struct CopiedCash {
        bool known = false;
        uint64_t heads = 0, lines = 0;  // rows the copy wrote
        uint64_t maxId = 0;
        std::unique_ptr<CashFlow> flow;  // the copied journals of the period, by ID
    } copiedCash_;
};

}  // namespace period
