#pragma once

// The program's print engine over this print layer: definitions opened as
// numbered jobs, their tables re-pointed, selection, formulas and parameters
// kept per job, and the output through the report object (report_engine.h):
// the printer with copies, a viewer window of its own (through the opener the
// program installs) or Qt's print preview placed inside a parent widget.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>

#include "platform/print/print_engine.h"
#include "platform/print/report_engine.h"

namespace print {

class LayerEngine : public PrintEngine {
public:
    LayerEngine();
    ~LayerEngine() override;

    // The native path of a path the caller gives (identity unless set).
    std::function<std::string(const std::string&)> native_path;
    // Whether reports print in English (Indonesian unless set).
    std::function<bool()> english;
    // Opens the viewer over a report for a destination without parent; false
    // with the reason when it cannot. Without an opener such a destination fails.
    using ViewerOpener = std::function<bool(std::shared_ptr<Report> report, const WindowPlace& place,
                                            const WindowOptions& options, std::string& error)>;
    ViewerOpener viewer;

    uint16_t version(int code) override;
    JobNumber open_print_job(const std::string& path) override;
    bool close_print_job(JobNumber job) override;
    void close_window(JobNumber job) override;
    std::optional<std::string> error_text(JobNumber job, bool english) override;
    bool verify_database(JobNumber job) override;
    int table_count(JobNumber job) override;
    bool nth_table_location(JobNumber job, int index, TableLocation& location) override;
    bool set_nth_table_location(JobNumber job, int index, const TableLocation& location) override;
    int section_count(JobNumber job) override;
    int section_code(JobNumber job, int index) override;
    int subreport_count_in_section(JobNumber job, int code) override;
    SubreportHandle nth_subreport_in_section(JobNumber job, int code, int index) override;
    bool subreport_info(JobNumber job, SubreportHandle handle, std::string& name) override;
    JobNumber open_subreport(JobNumber job, const std::string& name) override;
    bool show_print_controls(JobNumber job, bool on) override;
    bool enable_progress_dialog(JobNumber job, bool on) override;
    std::optional<std::string> selection_formula(JobNumber job) override;
    bool set_selection_formula(JobNumber job, const std::string& text) override;
    bool check_selection_formula(JobNumber job) override;
    int formula_count(JobNumber job) override;
    bool nth_formula(JobNumber job, int index, std::string& name, std::string& text) override;
    bool set_formula(JobNumber job, const std::string& name, const std::string& text) override;
    bool check_formula(JobNumber job, const std::string& name) override;
    bool add_parameter_current_value(JobNumber job, const std::string& field, const std::string& subreport,
                                     const ValueInfo& value) override;
    bool nth_parameter_default_value(JobNumber job, const std::string& field, const std::string& subreport,
                                     int index, ValueInfo& value) override;
    bool set_nth_parameter_default_value(JobNumber job, const std::string& field, const std::string& subreport,
                                         int index, const ValueInfo& value) override;
    bool report_summary_info(JobNumber job, ReportSummary& summary) override;
    bool select_printer(JobNumber job, const std::string& driver, const std::string& device,
                        const std::string& port, const DeviceMode& mode) override;
    bool margins(JobNumber job, uint16_t& left, uint16_t& right, uint16_t& top, uint16_t& bottom) override;
    bool set_margins(JobNumber job, uint16_t left, uint16_t right, uint16_t top, uint16_t bottom) override;
    bool output_to_printer(JobNumber job, int copies) override;
    bool set_window_options(JobNumber job, const WindowOptions& options) override;
    bool output_to_window(JobNumber job, const WindowPlace& place) override;
    bool start_print_job(JobNumber job, bool wait) override;

    // For tests and the viewer: the jobs open now, and what a job would print
    // (its definition with selection, margins, the header and footer lines and
    // the parameters' shown values placed, and its subreports' tables added).
    int open_job_count() const { return int(jobs_.size()); }
    TemplateDef output_definition(JobNumber job);
    // The in-window preview a job shows now; nullptr when none.
    QWidget* preview_widget(JobNumber job);
    // The report object a job would print: the output definition with the
    // selected printer. Throws PrintError when there is no such job.
    std::shared_ptr<Report> output_report(JobNumber job);

private:
    struct Job;
    Job* find(JobNumber job, bool main_only = false);
    void fail(JobNumber job, const std::string& english, const std::string& indonesian);
    std::string shown_parameter(Job& j, size_t index);
    std::optional<std::string> parameter_lookup(Job& j, const std::string& name);

    std::map<JobNumber, std::unique_ptr<Job>> jobs_;
    JobNumber next_ = 1;
    std::string error0_en_, error0_id_;
};

// The program's engine (the one print_engine() gives unless another is installed).
LayerEngine& program_print_engine();

}  // namespace print
