#pragma once

// The print engine's routine table: report definitions opened as numbered print
// jobs, with one routine per operation a report job needs (tables and their
// locations, sections and subreports, selection, formulas, parameters, summary,
// printer, margins, destination and start). Every job keeps the text of its
// last failure ("the engine's error text"). The program's engine works over
// this print layer (layer_engine.h); tests install one that fails on cue.
//
// The values the routines pass are plain structs with their limits: a table
// location of at most 1023 characters, a parameter value whose text holds at
// most 255, the seven summary texts, the preview window's options.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/print/printer_system.h"
#include "platform/print/template_def.h"
#include "platform/runtime/value.h"

class QWidget;

namespace print {

// ---- values

// A table's location: the full path of its data file.
struct TableLocation {
    static constexpr size_t kMax = 1023;
    std::string location;
};
// The location of a path; nullopt when it is longer than the record holds
// (it is refused, never cut).
std::optional<TableLocation> table_location_of(std::string_view path);
// A location's file name: the text after its last backslash (the whole text without one).
std::string location_file_name(std::string_view location);

// A parameter value as the engine passes it, by type code.
namespace valuetype {
constexpr int NUMBER = 0, LOGICAL = 2, DATE = 3, TEXT = 4;
}
struct ValueInfo {
    static constexpr size_t kTextMax = 255;
    int type = valuetype::NUMBER;
    std::string text;  // at most kTextMax characters
    int year = 0, month = 0, day = 0;
    bool logical = false;
    double number = 0;
    bool operator==(const ValueInfo&) const = default;
};
// Fills a record from a value: a text gives 4, a date 3 (an empty date 1900, 1,
// 1), a logical 2, a number 0; any other value leaves the record as it is (the
// number 0 of a fresh record). False, and the record untouched, for a text
// longer than kTextMax.
bool fill_value_info(ValueInfo& info, const Value& value);
// The value a record carries: 4 a text, 3 a date, 2 a logical, 0 and any
// other code a number (0 for a code other than 0).
Value value_of_info(const ValueInfo& info);
// A record's value written as text in its kind: dates DD/MM/YYYY, logicals
// TRUE/FALSE, numbers without needless decimals.
std::string value_info_text(const ValueInfo& info);

// The seven summary texts, numbered 1 to 7 (application name, title, subject,
// author, keywords, comments, report template).
struct ReportSummary {
    std::array<std::string, kSummaryCount> texts;
};
// Text n of a summary; "###" for a number outside 1 to 7.
std::string summary_text(const ReportSummary& summary, int n);

// The options of a preview window.
struct WindowOptions {
    bool group_tree = false, drill_down = false, navigation = false, cancel = false, print = false,
         export_ = false, zoom = false, close = false, progress = false, search = false, print_setup = false,
         refresh = false, toolbar_tips = false, document_tips = false, launch = false;
    bool operator==(const WindowOptions&) const = default;
};

// Window style bits of a preview destination.
namespace winstyle {
constexpr uint32_t MAXIMIZEBOX = 0x00010000, MINIMIZEBOX = 0x00020000, THICKFRAME = 0x00040000,
                   SYSMENU = 0x00080000, DLGFRAME = 0x00400000, CAPTION = 0x00C00000, MAXIMIZE = 0x01000000,
                   VISIBLE = 0x10000000;
}

// Where a print job's output goes.
struct WindowPlace {
    std::string title;
    int left = 0, top = 0, width = 0, height = 0;
    uint32_t style = 0;
    QWidget* parent = nullptr;  // none: a window of its own
};

// ---- the routines

using JobNumber = uint16_t;  // 0: no job
using SubreportHandle = uint32_t;

class PrintEngine {
public:
    virtual ~PrintEngine() = default;

    // The engine's version for a code (100: the engine itself), e.g. 0x0850 for 8.5.
    virtual uint16_t version(int code) = 0;

    // Jobs. Opening gives 0 when the definition cannot be opened (the reason is
    // the error text of job 0). Closing a job closes its subreports' jobs too.
    virtual JobNumber open_print_job(const std::string& path) = 0;
    virtual bool close_print_job(JobNumber job) = 0;
    virtual void close_window(JobNumber job) = 0;
    // The text of the job's last failure in a language; nullopt when there is none.
    virtual std::optional<std::string> error_text(JobNumber job, bool english) = 0;
    virtual bool verify_database(JobNumber job) = 0;

    // Tables, from 0; counts are -1 on failure.
    virtual int table_count(JobNumber job) = 0;
    virtual bool nth_table_location(JobNumber job, int index, TableLocation& location) = 0;
    virtual bool set_nth_table_location(JobNumber job, int index, const TableLocation& location) = 0;

    // Sections and their subreports.
    virtual int section_count(JobNumber job) = 0;
    virtual int section_code(JobNumber job, int index) = 0;  // 0 on failure
    virtual int subreport_count_in_section(JobNumber job, int code) = 0;
    virtual SubreportHandle nth_subreport_in_section(JobNumber job, int code, int index) = 0;
    virtual bool subreport_info(JobNumber job, SubreportHandle handle, std::string& name) = 0;
    virtual JobNumber open_subreport(JobNumber job, const std::string& name) = 0;

    virtual bool show_print_controls(JobNumber job, bool on) = 0;
    virtual bool enable_progress_dialog(JobNumber job, bool on) = 0;

    // Record selection.
    virtual std::optional<std::string> selection_formula(JobNumber job) = 0;
    virtual bool set_selection_formula(JobNumber job, const std::string& text) = 0;
    virtual bool check_selection_formula(JobNumber job) = 0;

    // Named formulas, from 0.
    virtual int formula_count(JobNumber job) = 0;
    virtual bool nth_formula(JobNumber job, int index, std::string& name, std::string& text) = 0;
    virtual bool set_formula(JobNumber job, const std::string& name, const std::string& text) = 0;
    virtual bool check_formula(JobNumber job, const std::string& name) = 0;

    // Parameter fields of the report ("" subreport) or of a subreport.
    virtual bool add_parameter_current_value(JobNumber job, const std::string& field, const std::string& subreport,
                                             const ValueInfo& value) = 0;
    virtual bool nth_parameter_default_value(JobNumber job, const std::string& field, const std::string& subreport,
                                             int index, ValueInfo& value) = 0;
    virtual bool set_nth_parameter_default_value(JobNumber job, const std::string& field,
                                                 const std::string& subreport, int index,
                                                 const ValueInfo& value) = 0;

    virtual bool report_summary_info(JobNumber job, ReportSummary& summary) = 0;

    // Printer and margins (1/144 inch).
    virtual bool select_printer(JobNumber job, const std::string& driver, const std::string& device,
                                const std::string& port, const DeviceMode& mode) = 0;
    virtual bool margins(JobNumber job, uint16_t& left, uint16_t& right, uint16_t& top, uint16_t& bottom) = 0;
    virtual bool set_margins(JobNumber job, uint16_t left, uint16_t right, uint16_t top, uint16_t bottom) = 0;

    // Destination and start.
    virtual bool output_to_printer(JobNumber job, int copies) = 0;
    virtual bool set_window_options(JobNumber job, const WindowOptions& options) = 0;
    virtual bool output_to_window(JobNumber job, const WindowPlace& place) = 0;
    virtual bool start_print_job(JobNumber job, bool wait) = 0;
};

// The engine in use (the program's own over this print layer unless another
// is installed).
PrintEngine& print_engine();
// Installs one (nullptr: the program's own again); returns the previous one
// (nullptr for the program's own).
PrintEngine* set_print_engine(PrintEngine* engine);

}  // namespace print
