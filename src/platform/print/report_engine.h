#pragma once

// The report object of our print layer: one report definition opened for
// output, with the operations report jobs use on it (data table locations,
// subreports, summary texts, margins, printer and paper, record selection,
// formulas, parameters, output). Every report job reaches the print layer
// through this one interface.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/print/print_error.h"
#include "platform/print/printer_system.h"
#include "platform/print/report_data.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
#include "platform/runtime/value.h"

namespace print {

class Report {
public:
    // Opens the definition at a native path; the open method is kept only.
    // Throws PrintError when the file is missing or is not a definition.
    static std::unique_ptr<Report> open(const std::string& native_path, int method = 1);
    Report(TemplateDef def, std::string native_path);

    const std::string& path() const { return path_; }
    int open_method() const { return method_; }
    const TemplateDef& definition() const { return def_; }

    // Data tables, 1-based: the stored location, and a new one.
    int table_count() const { return int(def_.tables.size()); }
    std::string table_location(int i) const;
    void set_table_location(int i, const std::string& location);
    // Checks the definition's tables (nothing to do here: tables are read at output).
    void verify() {}
    // Writes the definition as it stands now to a native path (PrintError on failure).
    void save(const std::string& native_path) const;
    // The subreports (report objects of kind 5); none in our definitions.
    std::vector<Report*> subreports() { return {}; }

    std::string summary(SummaryText s) const { return def_.text(s); }
    void set_summary(SummaryText s, const std::string& text) { def_.text(s) = text; }

    uint16_t top_margin() const { return def_.top_margin; }
    uint16_t left_margin() const { return def_.left_margin; }
    uint16_t right_margin() const { return def_.right_margin; }
    uint16_t bottom_margin() const { return def_.bottom_margin; }
    void set_top_margin(uint16_t v) { def_.top_margin = v; }
    void set_left_margin(uint16_t v) { def_.left_margin = v; }
    void set_right_margin(uint16_t v) { def_.right_margin = v; }
    void set_bottom_margin(uint16_t v) { def_.bottom_margin = v; }

    // Printer and paper, with the device-mode numbers.
    void select_printer(const std::string& driver, const std::string& printer, const std::string& port);
    const PrinterDesc& printer() const { return printer_; }  // empty name: the default printer
    void set_paper_size(int paper);
    void set_paper_orientation(int orientation);  // 1 portrait, 2 landscape
    void set_paper_source(int source) { mode_.default_source = int16_t(source); }
    void set_printer_duplex(int duplex) { mode_.duplex = int16_t(duplex); }
    void set_user_paper_size(int length, int width);
    const DeviceMode& device_mode() const { return mode_; }
    PageSetup page_setup() const;
    // Takes a page setup's paper, orientation and margins.
    void apply_page_setup(const PageSetup& setup);
    // The page set-up dialog of the printer system over the report's page; true for OK.
    bool printer_setup(QWidget* parent);

    bool display_progress_dialog() const { return progress_; }
    void set_display_progress_dialog(bool on) { progress_ = on; }

    const std::string& record_selection_formula() const { return def_.selection; }
    void set_record_selection_formula(const std::string& f) { def_.selection = f; }

    // Formulas, 1-based, and by name (nullptr when none).
    int formula_count() const { return int(def_.formulas.size()); }
    const std::string& formula_name(int i) const { return def_.formulas[size_t(i - 1)].name; }
    void set_formula_text(int i, const std::string& text) { def_.formulas[size_t(i - 1)].text = text; }
    TemplateFormula* formula_by_name(const std::string& name) { return def_.formula(name); }

    // Parameters by name; false when the definition has none of that name. The
    // default and the current value are one value here.
    bool has_parameter(const std::string& name) { return def_.parameter(name) != nullptr; }
    bool set_parameter_default(const std::string& name, const Value& value) { return set_param(name, value); }
    bool set_parameter_current(const std::string& name, const Value& value) { return set_param(name, value); }

    // Output. The data folder of the tables is their locations, each turned into a
    // native path by the mapper when one is set.
    std::function<std::string(const std::string&)> native_path;
    // The language the report prints in: 0 the caller's, 1 Indonesian, 2 English.
    int language = 0;
    // The user's account list the output is cut to (ReportSource::accounts).
    std::vector<long long> accounts;
    // The laid-out report (a streamed one for output that goes through its pages once).
    std::shared_ptr<ReportLayout> layout(bool english, ReportLayout::Pages pages = ReportLayout::Pages::Kept) const;
    // Prints copies of the report on the selected printer (the default one when
    // none is selected). Throws PrintError, also when no printer is installed.
    void print_out(int copies, bool english) const;
    // Writes the report to a PDF file (native path).
    void export_pdf(const std::string& native_pdf, bool english) const;

private:
    bool set_param(const std::string& name, const Value& value);

    TemplateDef def_;
    std::string path_;
    int method_ = 1;
    PrinterDesc printer_;
    DeviceMode mode_;
    bool progress_ = true;
};

}  // namespace print
