/*
 * Callers use the double through the PrintEngine interface, and nearly every override first asks
 * one private gate whether this call is to be refused. A refused call returns the routine's own
 * failure value and never reaches the inner engine; otherwise the arguments go on unchanged and
 * the inner engine's answer comes back. The gate keeps the call counts, the remaining faults and
 * an error text per job, which error_text later hands out. Some overrides also keep their
 * arguments for a test to inspect.
 */
#pragma once

// A print engine for the report-job tests: the program's engine over the print
// layer behind it, with any routine made to fail on cue (for a number of calls
// or for good) and the calls counted.

#include <map>
#include <string>

#include "platform/print/layer_engine.h"

namespace printtest {

// The order matters: the gate puts the enumerator's number into its error text, so a refused
// Verify reads "Engine refused routine 4". Inserting a name earlier shifts the numbers after it.
enum class Routine {
    Version, Open, Close, CloseWindow, Verify, TableCount, TableLocation, SetTableLocation, SectionCount,
    SectionCode, SubreportCount, NthSubreport, SubreportInfo, OpenSubreport, Selection, SetSelection,
    CheckSelection, FormulaCount, NthFormula, SetFormula, CheckFormula, AddCurrent, GetDefault, SetDefault,
    Summary, SelectPrinter, Margins, SetMargins, ToPrinter, WindowOptions, ToWindow, Start,
};

class EngineDouble : public print::PrintEngine {
public:
    // Held as a member, not a base: calls the inner engine makes on itself don't come back through
    // these overrides, so they are neither counted nor refused. A test that uses it directly
    // bypasses the gate too.
    print::LayerEngine inner;
    // Refused calls count as well as forwarded ones. A routine not yet called has no entry;
    // reading it with [] gives 0 and adds one.
    std::map<Routine, int> calls;
    uint16_t version_answer = 0x0B00;
    // Shared by the current-value and default-value setters, so it holds whichever came last.
    print::ValueInfo last_value;  // the last parameter value passed
    print::WindowPlace last_place;
    print::WindowOptions last_options;
    int last_copies = 0;

    // The next `times` calls of the routine fail (-1: every call from now on).
    void fail(Routine r, int times = -1) { faults_[r] = times; }
    // Removes the fault only; the counts and the error texts already set stay.
    void heal(Routine r) { faults_.erase(r); }

    // The inner engine is not asked: the answer is version_answer, which a test may change, or 0
    // on refusal. With no job at hand, the error text is filed under job 0, as it is for a refused
    // open.
    uint16_t version(int) override { return refused(Routine::Version, 0) ? 0 : version_answer; }
    print::JobNumber open_print_job(const std::string& path) override {
        return refused(Routine::Open, 0) ? 0 : inner.open_print_job(path);
    }
    bool close_print_job(print::JobNumber job) override {
        return refused(Routine::Close, job) ? false : inner.close_print_job(job);
    }
    // Nothing is returned, so a refusal shows only in the count, the error text and the inner
    // window left as it was.
    void close_window(print::JobNumber job) override {
        if (!refused(Routine::CloseWindow, job)) inner.close_window(job);
    }
    // A text set by a refusal takes precedence over the inner engine's for that job and ignores
    // the language asked for. This call itself is neither counted nor refusable.
    std::optional<std::string> error_text(print::JobNumber job, bool english) override {
        if (auto it = texts_.find(job); it != texts_.end()) return it->second;
        return inner.error_text(job, english);
    }
    bool verify_database(print::JobNumber job) override {
        return refused(Routine::Verify, job) ? false : inner.verify_database(job);
    }
    // Counts fail with -1, which keeps a failure distinct from a count of 0.
    int table_count(print::JobNumber job) override {
        return refused(Routine::TableCount, job) ? -1 : inner.table_count(job);
    }
    // On refusal the output argument is left untouched, as in the other routines that fill one.
    bool nth_table_location(print::JobNumber job, int i, print::TableLocation& l) override {
        return refused(Routine::TableLocation, job) ? false : inner.nth_table_location(job, i, l);
    }
    bool set_nth_table_location(print::JobNumber job, int i, const print::TableLocation& l) override {
        return refused(Routine::SetTableLocation, job) ? false : inner.set_nth_table_location(job, i, l);
    }
    int section_count(print::JobNumber job) override {
        return refused(Routine::SectionCount, job) ? -1 : inner.section_count(job);
    }
    int section_code(print::JobNumber job, int i) override {
        return refused(Routine::SectionCode, job) ? 0 : inner.section_code(job, i);
    }
    int subreport_count_in_section(print::JobNumber job, int code) override {
        return refused(Routine::SubreportCount, job) ? -1 : inner.subreport_count_in_section(job, code);
    }
    print::SubreportHandle nth_subreport_in_section(print::JobNumber job, int code, int i) override {
        return refused(Routine::NthSubreport, job) ? 0 : inner.nth_subreport_in_section(job, code, i);
    }
    bool subreport_info(print::JobNumber job, print::SubreportHandle h, std::string& name) override {
        return refused(Routine::SubreportInfo, job) ? false : inner.subreport_info(job, h, name);
    }
    // The text of a refusal goes to the parent job, since no subreport job exists yet.
    print::JobNumber open_subreport(print::JobNumber job, const std::string& name) override {
        return refused(Routine::OpenSubreport, job) ? 0 : inner.open_subreport(job, name);
    }
    // This and the progress dialog switch have no Routine value, so they pass straight through
    // uncounted.
    bool show_print_controls(print::JobNumber job, bool on) override { return inner.show_print_controls(job, on); }
    bool enable_progress_dialog(print::JobNumber job, bool on) override {
        return inner.enable_progress_dialog(job, on);
    }
    // A refusal gives nullopt, which differs from an empty formula text.
    std::optional<std::string> selection_formula(print::JobNumber job) override {
        return refused(Routine::Selection, job) ? std::nullopt : inner.selection_formula(job);
    }
    bool set_selection_formula(print::JobNumber job, const std::string& t) override {
        return refused(Routine::SetSelection, job) ? false : inner.set_selection_formula(job, t);
    }
    bool check_selection_formula(print::JobNumber job) override {
        return refused(Routine::CheckSelection, job) ? false : inner.check_selection_formula(job);
    }
    int formula_count(print::JobNumber job) override {
        return refused(Routine::FormulaCount, job) ? -1 : inner.formula_count(job);
    }
    bool nth_formula(print::JobNumber job, int i, std::string& n, std::string& t) override {
        return refused(Routine::NthFormula, job) ? false : inner.nth_formula(job, i, n, t);
    }
    bool set_formula(print::JobNumber job, const std::string& n, const std::string& t) override {
        return refused(Routine::SetFormula, job) ? false : inner.set_formula(job, n, t);
    }
    bool check_formula(print::JobNumber job, const std::string& n) override {
        return refused(Routine::CheckFormula, job) ? false : inner.check_formula(job, n);
    }
    bool add_parameter_current_value(print::JobNumber job, const std::string& f, const std::string& s,
                                     const print::ValueInfo& v) override {
        // Kept before the gate is asked, so a refused call still shows what was passed; the
        // copies, window options and window place are kept the same way.
        last_value = v;
        return refused(Routine::AddCurrent, job) ? false : inner.add_parameter_current_value(job, f, s, v);
    }
    bool nth_parameter_default_value(print::JobNumber job, const std::string& f, const std::string& s, int i,
                                     print::ValueInfo& v) override {
        return refused(Routine::GetDefault, job) ? false : inner.nth_parameter_default_value(job, f, s, i, v);
    }
    bool set_nth_parameter_default_value(print::JobNumber job, const std::string& f, const std::string& s, int i,
                                         const print::ValueInfo& v) override {
        last_value = v;
        return refused(Routine::SetDefault, job) ? false : inner.set_nth_parameter_default_value(job, f, s, i, v);
    }
    bool report_summary_info(print::JobNumber job, print::ReportSummary& s) override {
        return refused(Routine::Summary, job) ? false : inner.report_summary_info(job, s);
    }
    bool select_printer(print::JobNumber job, const std::string& driver, const std::string& device,
                        const std::string& port, const print::DeviceMode& mode) override {
        return refused(Routine::SelectPrinter, job) ? false : inner.select_printer(job, driver, device, port, mode);
    }
    bool margins(print::JobNumber job, uint16_t& l, uint16_t& r, uint16_t& t, uint16_t& b) override {
        return refused(Routine::Margins, job) ? false : inner.margins(job, l, r, t, b);
    }
    bool set_margins(print::JobNumber job, uint16_t l, uint16_t r, uint16_t t, uint16_t b) override {
        return refused(Routine::SetMargins, job) ? false : inner.set_margins(job, l, r, t, b);
    }
    bool output_to_printer(print::JobNumber job, int copies) override {
        last_copies = copies;
        return refused(Routine::ToPrinter, job) ? false : inner.output_to_printer(job, copies);
    }
    bool set_window_options(print::JobNumber job, const print::WindowOptions& o) override {
        last_options = o;
        return refused(Routine::WindowOptions, job) ? false : inner.set_window_options(job, o);
    }
    bool output_to_window(print::JobNumber job, const print::WindowPlace& p) override {
        last_place = p;
        return refused(Routine::ToWindow, job) ? false : inner.output_to_window(job, p);
    }
    bool start_print_job(print::JobNumber job, bool wait) override {
        return refused(Routine::Start, job) ? false : inner.start_print_job(job, wait);
    }

private:
    // Counts the call; true when it is to fail (its error text set for the job).
    bool refused(Routine r, print::JobNumber job) {
        ++calls[r];
        auto it = faults_.find(r);
        // A used-up fault stays in the map as 0 and lets calls through, so fail(r, 0) has the same
        // effect as no fault.
        if (it == faults_.end() || it->second == 0) return false;
        // Only positive counts go down; -1 stays and keeps failing. After fail(r, 2) the first
        // call leaves 1, the second leaves 0, both fail, and the third is forwarded.
        if (it->second > 0) --it->second;
        texts_[job] = "Engine refused routine " + std::to_string(int(r));
        return true;
    }
    std::map<Routine, int> faults_;
    // One text per job: a later refusal replaces it, while a call that succeeds does not clear it.
    std::map<print::JobNumber, std::string> texts_;
};

}  // namespace printtest
