/*
 * Translates between Qt's printer settings and the stored DeviceMode and PageSetup forms, and
 * prints through Qt. ps_mode_of reads a QPrinter into a device mode and ps_apply writes one back,
 * so the set-up dialog applies, shows and reads back, while printing applies, sets the copies and
 * hands over to print_layout. Callers go through printer_system(), which gives the system in
 * ps_current or, when that is null, one shared Qt system.
 */
#include "platform/print/printer_system.h"

#include <algorithm>
#include <cstring>

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/print/paper_sizes.h"
#include "platform/print/print_error.h"
#include "platform/print/report_layout.h"

namespace print {

namespace {

// A name that fills all 32 bytes has no NUL; the search is bounded by the array, and the whole
// array is then the text.
std::string ps_text(const std::array<char, 32>& a) {
    const void* nul = std::memchr(a.data(), 0, a.size());
    return std::string(a.data(), nul ? size_t(static_cast<const char*>(nul) - a.data()) : a.size());
}

void ps_put(std::array<char, 32>& a, const std::string& s) {
    // Clears what a longer earlier name left behind: DeviceMode's equality compares all 32 bytes,
    // not just the text. Text past 32 bytes is cut.
    a.fill(0);
    std::memcpy(a.data(), s.data(), std::min(s.size(), a.size()));
}

// The printer's name doubles as its port, so the port is empty only when the name is.
PrinterDesc ps_desc(const QPrinterInfo& info) {
    const std::string name = info.printerName().toStdString();
    return PrinterDesc{name, "CUPS", name};
}

// The device mode of a Qt printer's settings.
DeviceMode ps_mode_of(const QPrinter& printer) {
    DeviceMode m;
    ps_put(m.device_name, printer.printerName().toStdString());
    ps_put(m.form_name, printer.pageLayout().pageSize().name().toStdString());
    m.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    m.paper_size = int16_t(paper_of_page(printer.pageLayout().pageSize()));
    const QSizeF mm = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
    // Tenths of a millimetre, fractions dropped: A4 gives length 2970 and width 2100. The size is
    // that of the upright sheet, also in landscape, which only the orientation tells.
    m.paper_length = int16_t(mm.height() * 10);
    m.paper_width = int16_t(mm.width() * 10);
    m.copies = int16_t(printer.copyCount());
    m.color = printer.colorMode() == QPrinter::Color ? 2 : 1;
    m.duplex = printer.duplex() == QPrinter::DuplexLongSide ? 2 : printer.duplex() == QPrinter::DuplexShortSide ? 3 : 1;
    m.collate = printer.collateCopies() ? 1 : 0;
    m.default_source = int16_t(printer.paperSource() == QPrinter::Auto ? 7 : 1 + int(printer.paperSource()));
    m.y_resolution = int16_t(printer.resolution());
    m.print_quality = int16_t(printer.resolution());
    // Marks the members filled above, and the scale, which keeps its default of 100. TTOPTION is
    // absent, as tt_option is not read from Qt.
    m.fields = dm::ORIENTATION | dm::PAPERSIZE | dm::PAPERLENGTH | dm::PAPERWIDTH | dm::SCALE | dm::COPIES |
               dm::DEFAULTSOURCE | dm::PRINTQUALITY | dm::COLOR | dm::DUPLEX | dm::YRESOLUTION | dm::COLLATE |
               dm::FORMNAME;
    return m;
}

// A device mode applied to a Qt printer.
void ps_apply(const DeviceMode& m, QPrinter& printer) {
    // A paper number without a Qt page size leaves the printer's own paper in place.
    if (auto id = page_size_of_paper(m.paper_size)) printer.setPageSize(QPageSize(*id));
    printer.setPageOrientation(m.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setColorMode(m.color == 2 ? QPrinter::Color : QPrinter::GrayScale);
    printer.setDuplex(m.duplex == 2 ? QPrinter::DuplexLongSide : m.duplex == 3 ? QPrinter::DuplexShortSide
                                                                                : QPrinter::DuplexNone);
    // The copies are not applied here; print takes them from its own argument.
    printer.setCollateCopies(m.collate != 0);
}

class QtPrinterSystem : public PrinterSystem {
public:
    std::vector<PrinterDesc> printers() override {
        std::vector<PrinterDesc> out;
        for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) out.push_back(ps_desc(info));
        return out;
    }
    std::optional<PrinterDesc> default_printer() override {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // Without a default printer the first one listed stands in, so nullopt means that the list
        // is empty too.
        if (info.isNull()) {
            const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
            if (all.isEmpty()) return std::nullopt;
            return ps_desc(all.front());
        }
        return ps_desc(info);
    }
    DeviceMode device_mode(const PrinterDesc& p) override {
        QPrinter printer(QPrinterInfo::printerInfo(QString::fromStdString(p.name)));
        return ps_mode_of(printer);
    }
    bool setup_dialog(PrinterDesc& p, DeviceMode& mode, QWidget* parent) override {
        QPrinter printer(QPrinterInfo::printerInfo(QString::fromStdString(p.name)));
        ps_apply(mode, printer);
        if (is_pdf_file(p)) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(p.port));
        }
        // Qt's dialog lists "Print to File (PDF)" beside the printers: chosen, the
        // report's printer becomes the PDF file choice.
        QPrintDialog dialog(&printer, parent);
        const bool ok = dialog.exec() == QDialog::Accepted;
        // On Cancel neither the printer nor the mode is touched.
        if (ok) {
            // The output format decides, not the name the dialog started with, so the user can go
            // from a printer to the PDF file and back.
            if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
                p = pdf_file_printer(printer.outputFileName().toStdString());
            else
                p = ps_desc(QPrinterInfo::printerInfo(printer.printerName()));
            mode = ps_mode_of(printer);
        }
        return ok;
    }
    bool page_setup(PageSetup& setup, QWidget* parent) override {
        QPrinter printer;
        // Stored margins are in half points: 144 becomes 72 pt, one inch.
        printer.setPageLayout(QPageLayout(setup.page_size,
                                          setup.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                                      : QPageLayout::Portrait,
                                          QMarginsF(setup.left_margin / 2.0, setup.top_margin / 2.0,
                                                    setup.right_margin / 2.0, setup.bottom_margin / 2.0),
                                          QPageLayout::Point));
        // With no printer installed the printer is the PDF one, and Qt's page setup
        // warns that it "cannot be used on non-native printers" while it sets the page
        // and margins all the same: that one warning stays off the terminal.
        static QtMessageHandler before = nullptr;
        // Qt takes a plain function pointer, so the lambda cannot capture; it reaches the earlier
        // handler through the static variable. That handler is put back before the dialog is
        // shown, so messages from its use are not filtered.
        before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& ctx, const QString& text) {
            if (type == QtWarningMsg && text.startsWith(QLatin1String("QPageSetupDialog: Cannot be used on non-native")))
                return;
            if (before) before(type, ctx, text);
        });
        QPageSetupDialog dialog(&printer, parent);
        qInstallMessageHandler(before);
        if (dialog.exec() != QDialog::Accepted) return false;
        const QPageLayout l = printer.pageLayout();
        setup.page_size = l.pageSize();
        setup.orientation = l.orientation() == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
        const QMarginsF m = l.margins(QPageLayout::Point);
        // Back to half points, fractions dropped: 36.3 pt gives 72. The clamp comes before the
        // cast because converting a double outside the range of uint16_t is undefined.
        auto unit = [](double pt) { return uint16_t(std::clamp(pt * 2.0, 0.0, 65535.0)); };
        setup.top_margin = unit(m.top());
        setup.left_margin = unit(m.left());
        setup.right_margin = unit(m.right());
        setup.bottom_margin = unit(m.bottom());
        return true;
    }
    void print(const ReportLayout& layout, const PrinterDesc& p, const DeviceMode& mode, int copies) override {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(p.name));
        if (info.isNull())
            throw PrintError("The printer " + p.name + " is not installed.",
                             "Printer " + p.name + " tidak terpasang.");
        QPrinter printer(info, QPrinter::HighResolution);
        ps_apply(mode, printer);
        // A count of zero or less still prints one copy.
        printer.setCopyCount(std::max(copies, 1));
        print_layout(layout, printer);
    }
};

QtPrinterSystem& ps_qt() {
    static QtPrinterSystem q;
    return q;
}

// Not owned: whoever installs a system keeps it alive until another takes its place.
PrinterSystem* ps_current = nullptr;

}  // namespace

std::string DeviceMode::device_name_text() const { return ps_text(device_name); }
std::string DeviceMode::form_name_text() const { return ps_text(form_name); }

PrinterDesc pdf_file_printer(const std::string& path) { return PrinterDesc{"PDF file", "PDF", path}; }

// Both names must match, so a CUPS printer that happens to be called "PDF file" still counts as a
// printer.
bool is_pdf_file(const PrinterDesc& printer) { return printer.driver == "PDF" && printer.name == "PDF file"; }

// Only the name is looked up in the current list; driver and port need only be filled. For the PDF
// file a path is enough, and whether it can be written is not tested.
bool PrinterSystem::valid(const PrinterDesc& printer) {
    if (is_pdf_file(printer)) return !printer.port.empty();
    if (printer.name.empty() || printer.driver.empty() || printer.port.empty()) return false;
    for (const PrinterDesc& p : printers())
        if (p.name == printer.name) return true;
    return false;
}

PrinterSystem& printer_system() { return ps_current ? *ps_current : ps_qt(); }

// Passing the returned pointer back in later restores the earlier state, also when it is null.
PrinterSystem* set_printer_system(PrinterSystem* system) {
    PrinterSystem* old = ps_current;
    ps_current = system;
    return old;
}

}  // namespace print
