/*
 * Holds one report definition together with the printer, paper and parameter choices made for it,
 * and turns them into pages. The setters here change only the members; records are read when
 * layout() runs, which copies the definition, maps its table locations, loads the data and lays it
 * out. print_out() and export_pdf() both start from layout(), so every setting has to be made
 * before them. Orientation is held twice, in the definition for the layout and in the device mode
 * for the printer, and set_paper_orientation() keeps the two in step.
 */
#include "platform/print/report_engine.h"

#include <QString>

#include "platform/print/paper_sizes.h"
#include "platform/runtime/number_text.h"

namespace print {

std::unique_ptr<Report> Report::open(const std::string& native_path, int method) {
    auto r = std::make_unique<Report>(read_template(native_path), native_path);
    r->method_ = method;
    return r;
}

Report::Report(TemplateDef def, std::string native_path) : def_(std::move(def)), path_(std::move(native_path)) {
    // The device mode starts from the definition's orientation, so printer and layout agree before
    // any setter is called.
    mode_.orientation = def_.orientation == Orientation::Landscape ? 2 : 1;
}

std::string Report::table_location(int i) const {
    // Numbers are 1-based; 0 or one past the last table gives "" instead of reading outside the
    // vector.
    if (i < 1 || i > table_count()) return {};
    return def_.tables[size_t(i - 1)].location;
}

void Report::set_table_location(int i, const std::string& location) {
    if (i < 1 || i > table_count()) return;
    def_.tables[size_t(i - 1)].location = location;
}

void Report::save(const std::string& native_path) const { write_template(native_path, def_); }

void Report::select_printer(const std::string& driver, const std::string& printer, const std::string& port) {
    printer_ = PrinterDesc{printer, driver, port};
}

void Report::set_paper_size(int paper) { mode_.paper_size = int16_t(paper); }

void Report::set_paper_orientation(int orientation) {
    // Values other than 1 and 2 reach the device mode alone; the definition keeps its orientation.
    mode_.orientation = int16_t(orientation);
    if (orientation == 1) def_.orientation = Orientation::Portrait;
    if (orientation == 2) def_.orientation = Orientation::Landscape;
}

void Report::set_user_paper_size(int length, int width) {
    mode_.paper_length = int16_t(length);
    mode_.paper_width = int16_t(width);
}

PageSetup Report::page_setup() const {
    PageSetup s = PageSetup::of(def_);
    // The paper of the device mode overrides the definition's page. A code without a known page
    // size, or a user size with a side not above zero, leaves the definition's page in force. A
    // user width of 2100 and length of 2970 give 210 x 297 mm.
    if (auto id = page_size_of_paper(mode_.paper_size)) {
        s.page_size = QPageSize(*id);
    } else if (mode_.paper_size == kPaperUser && mode_.paper_length > 0 && mode_.paper_width > 0) {
        // tenths of a millimetre
        s.page_size = QPageSize(QSizeF(mode_.paper_width / 10.0, mode_.paper_length / 10.0), QPageSize::Millimeter);
    }
    return s;
}

void Report::apply_page_setup(const PageSetup& setup) {
    const int paper = paper_of_page(setup.page_size);
    mode_.paper_size = int16_t(paper);
    if (paper == kPaperUser) {
        // The sides are cut to whole tenths of a millimetre: 148.55 mm is kept as 1485. For a
        // standard paper any older user sides stay, but page_setup() doesn't read them then.
        const QSizeF mm = setup.page_size.size(QPageSize::Millimeter);
        mode_.paper_width = int16_t(mm.width() * 10);
        mode_.paper_length = int16_t(mm.height() * 10);
    }
    set_paper_orientation(setup.orientation == Orientation::Landscape ? 2 : 1);
    def_.top_margin = setup.top_margin;
    def_.left_margin = setup.left_margin;
    def_.right_margin = setup.right_margin;
    def_.bottom_margin = setup.bottom_margin;
}

bool Report::printer_setup(QWidget* parent) {
    PageSetup s = page_setup();
    // The dialog works on a copy, so leaving it without OK changes nothing in the report.
    if (!printer_system().page_setup(s, parent)) return false;
    apply_page_setup(s);
    return true;
}

bool Report::set_param(const std::string& name, const Value& value) {
    TemplateParameter* p = def_.parameter(name);
    if (!p) return false;
    switch (value.type()) {
    case Value::Type::Date: p->value = value.date().dtos(); break;
    case Value::Type::Logical: p->value = value.logical() ? "T" : "F"; break;
    case Value::Type::Number: {
        // plain digits with a point, whatever the runtime's separators
        const rt::DecimalDigits d = rt::decimal_digits(value.number(), 4);
        // Trailing zeros are dropped, so 12.5000 is stored as "12.5" and 3.0000 as "3" without a
        // point.
        std::string frac = d.frac;
        while (!frac.empty() && frac.back() == '0') frac.pop_back();
        // The sign is left out when all digits are zero, so a tiny negative number doesn't become
        // "-0".
        p->value = (d.negative && !d.all_zero() ? "-" : "") + d.integer + (frac.empty() ? "" : "." + frac);
        break;
    }
    case Value::Type::Text: p->value = value.text(); break;
    // A value of another type empties the parameter and still counts as set.
    default: p->value.clear(); break;
    }
    return true;
}

std::shared_ptr<ReportLayout> Report::layout(bool english, ReportLayout::Pages pages) const {
    if (language == 1) english = false;
    if (language == 2) english = true;
    ReportSource src;
    // A copy, so the mapped native paths below never get into def_ and save() keeps writing the
    // stored locations.
    src.def = def_;
    if (native_path)
        for (TemplateTable& t : src.def.tables)
            if (!t.location.empty()) t.location = native_path(t.location);
    src.selection = def_.selection;
    src.english = english;
    src.accounts = accounts;
    auto data = std::make_shared<ReportData>(load_report_data(src));
    return std::make_shared<ReportLayout>(std::move(data), page_setup(), pages);
}

void Report::print_out(int copies, bool english) const {
    PrinterSystem& ps = printer_system();
    // A copy as well: falling back to the default printer is not remembered for the next call.
    PrinterDesc target = printer_;
    if (!ps.valid(target)) {
        const std::optional<PrinterDesc> def = ps.default_printer();
        if (!def)
            throw PrintError("No printer is installed: nothing was printed.",
                             "Tidak ada printer terpasang: tidak ada yang dicetak.");
        target = *def;
    }
    // Laid out only once a printer is settled, so a missing printer is reported before any table
    // is read.
    const std::shared_ptr<ReportLayout> l = layout(english, ReportLayout::Pages::Kept);
    if (is_pdf_file(target)) {
        // the PDF file choice: the preview's pages, once, into the file
        write_pdf(*l, QString::fromStdString(target.port), QString::fromStdString(def_.title()));
        return;
    }
    ps.print(*l, target, mode_, copies);
}

void Report::export_pdf(const std::string& native_pdf, bool english) const {
    const std::shared_ptr<ReportLayout> l = layout(english, ReportLayout::Pages::Kept);
    write_pdf(*l, QString::fromStdString(native_pdf), QString::fromStdString(def_.title()));
}

}  // namespace print
