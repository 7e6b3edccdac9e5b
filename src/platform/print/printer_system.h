#pragma once

// The printers of the machine and the stored printer settings of a report.
//
// DeviceMode holds the members of a printer's device mode as the stored print
// settings keep them (names as the record's values: "Orientation", "PaperSize",
// ...). PrinterSystem is the door to the printers: the list, the printer set-up
// dialog and printing; the program uses Qt's printing (CUPS), tests install one
// with a printer list of their own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace print {

class ReportLayout;
struct PageSetup;

struct DeviceMode {
    std::array<char, 32> device_name{};  // NUL padded
    std::array<char, 32> form_name{};
    uint16_t spec_version = 0x0401, driver_version = 0, size = 156, driver_extra = 0;
    uint32_t fields = 0;
    int16_t orientation = 1, paper_size = 9, paper_length = 0, paper_width = 0, scale = 100, copies = 1,
            default_source = 7, print_quality = -4, color = 1, duplex = 1, y_resolution = 0, tt_option = 0,
            collate = 0;
    uint16_t log_pixels = 0;
    uint32_t bits_per_pel = 0, pels_width = 0, pels_height = 0, display_flags = 0, display_frequency = 0,
             icm_method = 0, icm_intent = 0, media_type = 0, dither_type = 0, reserved1 = 0, reserved2 = 0;

    std::string device_name_text() const;  // up to the first NUL
    std::string form_name_text() const;
    bool operator==(const DeviceMode&) const = default;
};

// Field bits of the members a device mode carries (dmFields).
namespace dm {
constexpr uint32_t ORIENTATION = 0x1, PAPERSIZE = 0x2, PAPERLENGTH = 0x4, PAPERWIDTH = 0x8, SCALE = 0x10,
                   COPIES = 0x100, DEFAULTSOURCE = 0x200, PRINTQUALITY = 0x400, COLOR = 0x800, DUPLEX = 0x1000,
                   YRESOLUTION = 0x2000, TTOPTION = 0x4000, COLLATE = 0x8000, FORMNAME = 0x10000;
}

struct PrinterDesc {
    std::string name;    // the printer ("Device")
    std::string driver;  // the print system ("Driver")
    std::string port;    // its queue ("Port"), never empty
    bool operator==(const PrinterDesc&) const = default;
};

// The "PDF file" choice beside the printers: the pages the preview shows written to
// a PDF file, whose path the port holds ("Device" "PDF file", "Driver" "PDF").
PrinterDesc pdf_file_printer(const std::string& path);
bool is_pdf_file(const PrinterDesc& printer);

class PrinterSystem {
public:
    virtual ~PrinterSystem() = default;
    // The printers installed now.
    virtual std::vector<PrinterDesc> printers() = 0;
    // The default printer; nullopt when no printer is installed.
    virtual std::optional<PrinterDesc> default_printer() = 0;
    // The device mode a printer starts with.
    virtual DeviceMode device_mode(const PrinterDesc& printer) = 0;
    // Shows the printer set-up dialog of a printer over a device mode, which it
    // may change (also the printer chosen); true for OK.
    virtual bool setup_dialog(PrinterDesc& printer, DeviceMode& mode, QWidget* parent) = 0;
    // Shows the page set-up dialog over a page setup (paper, orientation,
    // margins), which it changes on OK; true for OK.
    virtual bool page_setup(struct PageSetup& setup, QWidget* parent) = 0;
    // Prints every page of a layout, copies times. Throws PrintError on failure.
    virtual void print(const ReportLayout& layout, const PrinterDesc& printer, const DeviceMode& mode,
                       int copies) = 0;

    // Whether a printer of these names exists now (the PDF file choice: when it
    // names a file).
    bool valid(const PrinterDesc& printer);
};

// The printer system in use (Qt's unless another is installed).
PrinterSystem& printer_system();
// Installs one (nullptr: Qt's again); returns the previous one (nullptr for Qt's).
PrinterSystem* set_printer_system(PrinterSystem* system);

}  // namespace print
