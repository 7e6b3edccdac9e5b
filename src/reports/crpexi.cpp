/*
 * Opens a report definition, points its tables at a data folder, sets formulas and parameters, and
 * sends it to a printer, a PDF file or the viewer. CRPEXI holds one open report in a shared
 * pointer; its methods pass that report to the plain functions here, which also work on a report
 * opened elsewhere. Print settings live in the registry under a key made from the file name:
 * PRINTERSETUP writes them, while PRINTERSELECTION and PRINTTO read them back. REPORTFILE has to
 * succeed before the other steps have an effect, since without a report they do nothing or give a
 * neutral answer. The settings dialog and the viewer are reached through replaceable runners that
 * live as long as the process.
 */
#include "reports/crpexi.h"

#include <cstring>
#include <filesystem>

#include <QDir>
#include <QStandardPaths>

#include "platform/gui/window.h"
#include "platform/print/printer_system.h"
#include "util/callstack.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/strings.h"
#include "util/system.h"

namespace {

// The static sits inside the function, so it is built on first use and is ready even for a call
// made while other globals are being initialised. The reference lets the setter replace the stored
// runner.
CrpeSetDialogRunner& crpe_dialog_runner() {
    static CrpeSetDialogRunner r;
    return r;
}

CrpePreviewRunner& crpe_preview_runner() {
    static CrpePreviewRunner r;
    return r;
}

std::string crpe_rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string crpe_upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Cuts after the last backslash only; a path without one comes back whole. "D:\OLD\CUST.DBF" gives
// "CUST.DBF".
std::string crpe_file_name(const std::string& path) {
    const size_t k = path.find_last_of('\\');
    return k == std::string::npos ? path : path.substr(k + 1);
}

// Keeps the low 16 bits of the stored number, so a stored 65537 is read as 1.
uint16_t crpe_word(const std::string& key, const char* name, uint16_t def) {
    return uint16_t(KVREGGETDWORDEX(key, name, def) & 0xFFFFu);
}

// The numeric members of the device part, in the order they are written.
struct CrpeNumber {
    const char* name;
    int bits;  // 16 or 32
    // The two functions carry a member to and from the 32-bit registry number. They are plain
    // function pointers, so the lambdas put here may capture nothing.
    uint32_t (*get)(const print::DeviceMode&);
    void (*set)(print::DeviceMode&, uint32_t);
};

// The 16-bit members pass through uint16_t on the way out so that a negative value is not
// sign-extended: -4 is stored as 65532, not 4294967292. Reading takes the low 16 bits and casts
// back, which gives -4 again.
#define CRPE_N16(NAME, MEMBER, TYPE)                                                             \
    CrpeNumber {                                                                                \
        NAME, 16, [](const print::DeviceMode& m) { return uint32_t(uint16_t(m.MEMBER)); },      \
            [](print::DeviceMode& m, uint32_t v) { m.MEMBER = TYPE(uint16_t(v & 0xFFFFu)); } \
    }
#define CRPE_N32(NAME, MEMBER)                                                     \
    CrpeNumber {                                                                  \
        NAME, 32, [](const print::DeviceMode& m) { return uint32_t(m.MEMBER); }, \
            [](print::DeviceMode& m, uint32_t v) { m.MEMBER = v; }               \
    }

// One table drives both crpe_read_device_part and crpe_write_device_numbers, so a member added
// here is read and written alike. The quoted names are the registry value names: changing one cuts
// off the settings already stored under it.
const std::vector<CrpeNumber>& crpe_numbers() {
    static const std::vector<CrpeNumber> n = {
        CRPE_N16("SpecVersion", spec_version, uint16_t),     CRPE_N16("DriverVersion", driver_version, uint16_t),
        CRPE_N16("Size", size, uint16_t),                    CRPE_N16("DriverExtra", driver_extra, uint16_t),
        CRPE_N32("Fields", fields),                          CRPE_N16("Orientation", orientation, int16_t),
        CRPE_N16("PaperSize", paper_size, int16_t),          CRPE_N16("PaperLength", paper_length, int16_t),
        CRPE_N16("PaperWidth", paper_width, int16_t),        CRPE_N16("Scale", scale, int16_t),
        CRPE_N16("Copies", copies, int16_t),                 CRPE_N16("DefaultSource", default_source, int16_t),
        CRPE_N16("PrintQuality", print_quality, int16_t),    CRPE_N16("Color", color, int16_t),
        CRPE_N16("Duplex", duplex, int16_t),                 CRPE_N16("YResolution", y_resolution, int16_t),
        CRPE_N16("TTOption", tt_option, int16_t),            CRPE_N16("Collate", collate, int16_t),
        CRPE_N16("LogPixels", log_pixels, uint16_t),         CRPE_N32("BitsPerPel", bits_per_pel),
        CRPE_N32("PelsWidth", pels_width),                   CRPE_N32("PelsHeight", pels_height),
        CRPE_N32("DisplayFlags", display_flags),             CRPE_N32("DisplayFrequency", display_frequency),
        CRPE_N32("ICMMethod", icm_method),                   CRPE_N32("ICMIntent", icm_intent),
        CRPE_N32("MediaType", media_type),                   CRPE_N32("DitherType", dither_type),
        CRPE_N32("Reserved1", reserved1),                    CRPE_N32("Reserved2", reserved2),
    };
    return n;
}

#undef CRPE_N16
#undef CRPE_N32

// Clears the field first so that no tail of a longer old name survives, then copies at most 32
// characters. A text of 32 or more fills the field without a closing NUL, so a reader must also
// stop at the field's size.
void crpe_put_name(std::array<char, 32>& field, const std::string& text) {
    field.fill(0);
    for (size_t k = 0; k < text.size() && k < field.size(); ++k) field[k] = text[k];
}

QWidget* crpe_widget(WINDOW* w) { return w ? w->qwidget() : nullptr; }

bool crpe_flag = false;

}  // namespace

// Hands back the runner that was in use so that the caller can put it back later. Installing an
// empty function brings the program's own dialog back, because crpe_run_settings_dialog tests for
// that.
CrpeSetDialogRunner set_crpeset_dialog_runner(CrpeSetDialogRunner runner) {
    CrpeSetDialogRunner old = std::move(crpe_dialog_runner());
    crpe_dialog_runner() = std::move(runner);
    return old;
}

CrpePreviewRunner set_crpe_preview_runner(CrpePreviewRunner runner) {
    CrpePreviewRunner old = std::move(crpe_preview_runner());
    crpe_preview_runner() = std::move(runner);
    return old;
}

// The program's own runners (wincrpeset.cpp, wincrpexi.cpp).
std::optional<CrpeSetValues> crpeset_show_dialog(WINDOW* owner, const CrpeSetValues& values);
void CRPEPREVIEW(WINDOW* owner, std::shared_ptr<print::Report> report, const std::string& title, bool groupTree,
                 bool printButton, bool quitOnClose);

// An empty std::function tests as false, and calling it would throw, hence the choice before the
// call.
std::optional<CrpeSetValues> crpe_run_settings_dialog(WINDOW* owner, const CrpeSetValues& values) {
    return crpe_dialog_runner() ? crpe_dialog_runner()(owner, values) : crpeset_show_dialog(owner, values);
}

void crpe_open_viewer(WINDOW* owner, std::shared_ptr<print::Report> report, const std::string& title, bool groupTree,
                      bool printButton, bool quitOnClose) {
    if (crpe_preview_runner()) crpe_preview_runner()(owner, std::move(report), title, groupTree, printButton, quitOnClose);
    else CRPEPREVIEW(owner, std::move(report), title, groupTree, printButton, quitOnClose);
}

namespace {

std::string crpe_stem(const std::string& file) {
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // taken. Only the last extension goes: "C:\RPT\SALES.V2.RPT" becomes "SALES.V2".
    std::string name = file.substr(file.find_last_of("\\/") + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

print::PrinterDesc crpe_pdf_in_documents(const std::string& fileName) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The documents folder may be unknown or not exist on disk; the home folder then takes its
    // place.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
    // QDir::filePath returns an absolute name unchanged, so the name must hold no path. The
    // callers get theirs from crpe_pdf_file_name, which has already turned the slashes into "-".
    return print::pdf_file_printer(QDir(folder).filePath(QString::fromStdString(fileName)).toStdString());
}

}  // namespace

std::string crpe_pdf_file_name(const std::string& title, const std::string& reportFile) {
    std::string name = crpe_rtrim(title);
    if (name.empty()) name = crpe_stem(reportFile);
    // strchr also finds the terminating NUL of its list, so a zero byte is replaced like the other
    // control characters. "A/R: March" becomes "A-R- March.pdf".
    for (char& c : name)
        if (std::strchr("\\/:*?\"<>|", c) || static_cast<unsigned char>(c) < 32) c = '-';
    return name + ".pdf";
}

std::string crpe_pdf_name(const print::Report& report) {
    // A form that states its own printed title (a tax form headed "FORMULIR 1721 - A1"
    // whatever the list calls it) is offered under that title, read as the form prints
    // it; a list under the title its heading prints, the report's title.
    const print::TemplateDef& def = report.definition();
    // The printed title is read only for a form that states a title, since it costs a layout of
    // the report. A printed title of nothing but spaces falls through to the summary title below.
    if (def.report && def.report->form && !def.report->title.empty()) {
        try {
            const std::string printed = report.layout(report.language == 2)->printed_title();
            if (!crpe_rtrim(printed).empty()) return crpe_pdf_file_name(printed, report.path());
        } catch (const print::PrintError&) {
            // the report cannot be laid out: its title names the file as before
        }
    }
    return crpe_pdf_file_name(report.summary(print::SummaryText::ReportTitle), report.path());
}

print::PrinterDesc crpe_pdf_file_choice(const std::string& title, const std::string& reportFile) {
    return crpe_pdf_in_documents(crpe_pdf_file_name(title, reportFile));
}

print::PrinterDesc crpe_pdf_file_choice(const print::Report& report) { return crpe_pdf_in_documents(crpe_pdf_name(report)); }

uint16_t crpe_print_to_pdf_file(WINDOW* owner, const print::Report& report, bool english, const std::string& file) {
    kv::FilePickRequest req;
    req.kind = kv::FilePickKind::Save;
    req.owner = owner;
    req.caption = english ? "Print to a PDF file" : "Cetak ke file PDF";
    // The proposed name is only a suggestion; the path that the user picks is the one written.
    req.file = file.empty() ? crpe_pdf_name(report) : file;
    req.filters = {{"PDF", "*.PDF"}};
    const std::vector<std::string> picked = kv::pick_files(req);
    // An empty list means that no file was chosen. It is kept apart from NOTHING, so a caller can
    // tell a change of mind from a failed export.
    if (picked.empty()) return printto::CANCELLED;
    try {
        report.export_pdf(picked.front(), english);
        return printto::PRINTED;
    } catch (const print::PrintError& e) {
        BOXERROR(owner, e.message(english));
        return printto::NOTHING;
    }
}

uint16_t crpe_print_out(WINDOW* owner, const print::Report& report, int copies, bool english) {
    print::PrinterSystem& ps = print::printer_system();
    // The PDF choice is taken only when both are missing: a valid printer on the report and a
    // default printer on the machine. With either one present the report goes to print_out.
    if (!ps.valid(report.printer()) && !ps.default_printer()) return crpe_print_to_pdf_file(owner, report, english);
    try {
        report.print_out(copies, english);
        return printto::PRINTED;
    } catch (const print::PrintError& e) {
        BOXERROR(owner, e.message(english));
        return printto::NOTHING;
    }
}

// ---------------------------------------------------------------- functions

bool CRPEINIT() { return true; }

// The path is translated for the file system before opening, and the same translation is then
// handed to the report for the paths it meets later. A PrintError from the open passes through to
// the caller.
std::shared_ptr<print::Report> CRPEOPENREPORT(const std::string& path, bool method0) {
    std::shared_ptr<print::Report> r = print::Report::open(native_path(path), method0 ? 0 : 1);
    r->native_path = [](const std::string& p) { return native_path(p); };
    return r;
}

bool CRPESETDBLOCATIONEX(print::Report& report, const std::string& folder) {
    std::string f = folder;
    // Makes sure that a separator stands between folder and file name: "E:\DATA" and "E:\DATA\"
    // both give "E:\DATA\CUST.DBF".
    if (f.empty() || f.back() != '\\') f += '\\';
    // Tables count from 1 here. Only the folder changes; each table keeps its own file name.
    for (int i = 1; i <= report.table_count(); ++i)
        report.set_table_location(i, f + crpe_file_name(report.table_location(i)));
    // Verified once, after the last table has moved, so that the check sees the complete set of
    // new locations.
    report.verify();
    return true;
}

bool CRPESETDBLOCATION(print::Report& report, const std::string& folder) {
    CRPESETDBLOCATIONEX(report, folder);
    for (print::Report* sub : report.subreports()) CRPESETDBLOCATIONEX(*sub, folder);
    return true;
}

// The result is true even when the report has no such formula: an unknown name changes nothing and
// is not reported. The name "SelectedRecord" must match in case to take the first branch.
bool CRPESETFIELDFORMULA(print::Report& report, const std::string& name, const std::string& text) {
    if (name == "SelectedRecord") {
        for (int i = 1; i <= report.formula_count(); ++i)
            if (report.formula_name(i) == "SelectedRecord") {
                // Only the first formula of that name is set, then the search ends.
                report.set_formula_text(i, text);
                break;
            }
        return true;
    }
    if (print::TemplateFormula* f = report.formula_by_name(name)) f->text = text;
    return true;
}

bool CRPESETFIELDPARAMETER(print::Report& report, const std::string& name, const Value& value) {
    Value v = value;
    // An empty date is replaced by 1 January 1900, so the report receives a real date. Other
    // values pass unchanged.
    if (v.is_date() && v.date().empty()) v = Value(Date::fromDToS("19000101"));
    if (report.has_parameter(name)) {
        // Default and current value are set together so that they cannot disagree. A name the
        // report does not have is skipped without a message.
        report.set_parameter_default(name, v);
        report.set_parameter_current(name, v);
    }
    return true;
}

// The order protects the template: the new form is saved beside it first, then the old file is
// copied, and only then is the template replaced. A failure in any step before the rename leaves
// the template as it was.
bool CRPECONVERT(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string target = native_path(path);
    const std::string fresh = native_path(VOCHANGEEXTFILE(path, "NEW"));
    const std::string old = native_path(VOCHANGEEXTFILE(path, "OLD"));
    const bool en = kv::english();
    try {
        CRPEINIT();
        std::shared_ptr<print::Report> r = CRPEOPENREPORT(path, false);
        r->verify();
        r->save(fresh);
        // An ".OLD" file from an earlier conversion is overwritten, so only the latest previous
        // form is kept.
        fs::copy_file(target, old, fs::copy_options::overwrite_existing);
        fs::rename(fresh, target);  // one step: the template is old or new, never missing
        return true;
    } catch (const print::PrintError& e) {
        BOXERROR(nullptr, e.message(en));
    } catch (const std::exception& e) {
        BOXERROR(nullptr, (en ? "The report template could not be converted: " : "Template laporan gagal dikonversi: ") +
                              path + "\r\n" + FAILURETEXT(e));
    }
    std::error_code ec;
    // Reached only after a failure. The error_code form does not throw when the new file was never
    // written.
    fs::remove(fresh, ec);
    return false;
}

bool CRYSTALREPORT85GET() { return crpe_flag; }
// One flag for the whole process; the assignment's value, the new state, is returned.
bool CRYSTALREPORT85SET(bool on) { return crpe_flag = on; }

// ---------------------------------------------------------------- CRPEXI

CRPEXI::CRPEXI(OBJECT* owner) {
    CRPEINIT();
    // A null owner is allowed here and is skipped, because OWNER would treat it as an invalid
    // class. Boxes and dialogs then get a null parent.
    if (owner) OWNER(owner);
}

CRPEXI::~CRPEXI() = default;

void CRPEXI::OWNER(OBJECT* owner) {
    WINDOW* w = dynamic_cast<WINDOW*>(owner);
    // The cast fails for null as well as for an object that is no window. ERROROCCUR does not
    // return, so owner_ is never overwritten with null here.
    if (!w) ERROROCCUR("Invalid Class : oOwnerWindow sent to CLASS CRPE !");
    owner_ = w;
}

void CRPEXI::ERROROCCUR(const std::string& text) {
    BOXERROR(owner_, text + CALLSTACK(1));
    VOQUIT();
}

// File name and report are replaced together, after a successful open. A missing or refused file
// leaves both as they were, so crepfile_ always names the report that is held.
void CRPEXI::REPORTFILE(const std::string& path) {
    const std::string p = crpe_rtrim(path);
    if (!VOFILE(p)) {
        BOXERROR(owner_, "Missing file : " + p + " !");
        return;
    }
    std::shared_ptr<print::Report> r;
    try {
        r = CRPEOPENREPORT(p, false);
    } catch (const print::PrintError& e) {
        // not one of our definitions: the job stays without a template
        BOXERROR(owner_, e.message(kv::english()));
        return;
    }
    crepfile_ = p;
    report_ = std::move(r);
}

// An empty path is ignored and keeps the present registry file. The file must exist although only
// its name is used, for the settings key.
void CRPEXI::REPORTFILEREGISTRY(const std::string& path) {
    const std::string p = crpe_rtrim(path);
    if (p.empty()) return;
    if (!VOFILE(p)) {
        BOXERROR(owner_, "Missing file : " + p + " !");
        return;
    }
    crepfilereg_ = p;
}

// The folder is applied at once to the open report and is not applied again by a later REPORTFILE.
// Open the report first, and set LNOSUBREPORT before this call if the subreports are to keep their
// locations.
void CRPEXI::DBLOCATION(const std::string& folder) {
    cdblocation_ = folder;
    if (!report_) return;
    if (LNOSUBREPORT) CRPESETDBLOCATIONEX(*report_, folder);
    else CRPESETDBLOCATION(*report_, folder);
}

std::string CRPEXI::REPORTCOMMENTS() const {
    return report_ ? report_->summary(print::SummaryText::ReportComments) : std::string();
}

// Only the file name counts, so "C:\A\sales.rpt" and "D:\B\SALES.RPT" share the settings under
// "CRPE\SALES.RPT".
std::string CRPEXI::REGISTRYKEY() const {
    const std::string& path = crepfilereg_.empty() ? crepfile_ : crepfilereg_;
    return "CRPE\\" + crpe_upper(crpe_file_name(path));
}

std::string CRPEXI::GETREPORTSUMMARYINFO(int n) const {
    // The caller counts from 1 and the enum from 0: 1 asks for SummaryText(0). A number out of
    // range gives "###", while a missing report gives an empty text.
    if (n < 1 || n > print::kSummaryCount) return "###";
    return report_ ? report_->summary(print::SummaryText(n - 1)) : std::string();
}

bool CRPEXI::SETFORMULA(const std::string& name, const std::string& text) {
    if (report_) CRPESETFIELDFORMULA(*report_, name, text);
    return true;
}

bool CRPEXI::SETPARAMETERCURRENTVALUE(const std::string& name, const Value& value) {
    if (report_) CRPESETFIELDPARAMETER(*report_, name, value);
    return true;
}

// ---- print settings

void CRPEXI::PRINTERSETUP() {
    // A job whose template was missing has said so already: nothing to set up.
    if (!report_) return;
    // First the offer to reset, then the printer dialog, then the settings dialog. A Yes to the
    // reset ends the set-up there, so new settings need another call.
    const std::string key = REGISTRYKEY();
    const bool en = kv::english();
    if (!KVREGGETSTRING(key, "Device").empty()) {
        if (BOXASK(nullptr, APPLICATIONNAMEGET(),
                   en ? "Do you want to reset previous setting?" : "Apakah anda ingin mengeset setting sebelumnya?",
                   2)) {
            RESETREGISTRYVALUE();
            return;
        }
    }
    print::PrinterSystem& ps = print::printer_system();
    const print::PrinterDesc stored{KVREGGETSTRING(key, "Device"), KVREGGETSTRING(key, "Driver"),
                                    KVREGGETSTRING(key, "Port")};
    std::optional<print::PrinterDesc> device;
    print::DeviceMode mode;
    if (ps.valid(stored)) {
        device = stored;
        mode = ps.device_mode(stored);
        // Despite its name this call writes nothing: it lays the stored settings over the
        // printer's own mode, so the dialog opens with what was chosen last time.
        PRINTERDEVMODESAVE(mode);
    } else {
        device = ps.default_printer();
        if (device) mode = ps.device_mode(*device);
    }
    // No printer installed: the print dialog still offers the PDF file choice, a file
    // of the report's name in the documents folder proposed; it is kept only when the
    // user confirms it.
    const bool noPrinter = !device;
    // From here on device holds a value in every case, which the dereferences below rely on.
    if (noPrinter) device = crpe_pdf_file_choice(*report_);
    const bool confirmed = ps.setup_dialog(*device, mode, crpe_widget(owner_));  // with a printer, OK and Cancel go on alike
    if (!noPrinter || confirmed) {
        // A choice that the printer system does not accept ends the set-up before anything is
        // stored, and the settings dialog is not shown either.
        if (!ps.valid(*device)) return;
        KVREGCREATEKEY(key);
        KVREGWRITESTRING(key, "Device", device->name);
        KVREGWRITESTRING(key, "Driver", device->driver);
        KVREGWRITESTRING(key, "Port", device->port);
        // The whole 32 bytes are handed over, zero bytes included; crpe_read_device_part cuts the
        // text at the first NUL.
        KVREGWRITESTRING(key, "DeviceName", std::string(mode.device_name.data(), mode.device_name.size()));
        KVREGWRITESTRING(key, "FormName", std::string(mode.form_name.data(), mode.form_name.size()));
        crpe_write_device_numbers(key, mode);
    }
    // The order must match the names written below: the six values travel by position only. The
    // report's own margins stand in for margins that are not stored.
    const CrpeSetValues values{crpe_word(key, "TopMargin", report_->top_margin()),
                               crpe_word(key, "LeftMargin", report_->left_margin()),
                               crpe_word(key, "RightMargin", report_->right_margin()),
                               crpe_word(key, "BottomMargin", report_->bottom_margin()),
                               crpe_word(key, "NumberCopies", 1),
                               crpe_word(key, "PrintTo", 0)};
    const std::optional<CrpeSetValues> result = crpe_run_settings_dialog(owner_, values);
    if (!result) return;
    KVREGCREATEKEY(key);
    const char* names[6] = {"TopMargin", "LeftMargin", "RightMargin", "BottomMargin", "NumberCopies", "PrintTo"};
    for (size_t k = 0; k < 6; ++k) KVREGWRITEDWORD(key, names[k], (*result)[k]);
}

bool CRPEXI::PRINTERDEVMODESAVE(print::DeviceMode& mode) { return crpe_read_device_part(REGISTRYKEY(), mode); }

// Goes on after a failed read, so the mode gets whatever is available while ok remembers that
// something was missing.
bool crpe_read_device_part(const std::string& key, print::DeviceMode& mode) {
    bool ok = true;
    for (const char* name : {"Device", "Driver", "Port"}) {
        KVREGGETSTRING(key, name);
        // KVREGSUCCESS speaks of the latest read, so it has to be asked before the next one. The
        // three texts themselves are not needed here, only whether they could be read.
        ok = ok && KVREGSUCCESS();
    }
    const std::string device_name = KVREGGETSTRING(key, "DeviceName");
    ok = ok && KVREGSUCCESS();
    const std::string form_name = KVREGGETSTRING(key, "FormName");
    ok = ok && KVREGSUCCESS();
    // a name is read up to its first NUL; a shorter one leaves nothing of the old behind
    auto upto_nul = [](const std::string& s) { return s.substr(0, s.find('\0')); };
    // An empty stored name leaves the name already in the mode alone, unlike the numbers below.
    if (!upto_nul(device_name).empty()) crpe_put_name(mode.device_name, upto_nul(device_name));
    if (!upto_nul(form_name).empty()) crpe_put_name(mode.form_name, upto_nul(form_name));
    for (const CrpeNumber& n : crpe_numbers()) {
        const uint32_t v = KVREGGETDWORD(key, n.name);
        ok = ok && KVREGSUCCESS();
        // A number that cannot be read becomes 0 and does not keep the value the mode came with.
        n.set(mode, KVREGSUCCESS() ? v : 0);
    }
    return ok;
}

void crpe_write_device_numbers(const std::string& key, const print::DeviceMode& mode) {
    for (const CrpeNumber& n : crpe_numbers()) KVREGWRITEDWORD(key, n.name, n.get(mode));
}

bool CRPEXI::PRINTERSELECTION() {
    if (!report_) return true;
    const std::string key = REGISTRYKEY();
    const std::string device = KVREGGETSTRING(key, "Device"), driver = KVREGGETSTRING(key, "Driver"),
                      port = KVREGGETSTRING(key, "Port");
    // All three parts are needed to select a printer. With one missing, the report's printer and
    // paper settings stay untouched, but the margins below still apply.
    if (!device.empty() && !driver.empty() && !port.empty()) {
        report_->select_printer(driver, device, port);
        report_->set_paper_size(crpe_word(key, "PaperSize", 0));
        report_->set_paper_orientation(crpe_word(key, "Orientation", 0));
        report_->set_paper_source(crpe_word(key, "DefaultSource", 0));
        report_->set_printer_duplex(crpe_word(key, "Duplex", 0));
        // user paper sizes are taken only on the old Windows family: never here
    }
    // Each margin falls back to the report's present one, so a key without margins changes
    // nothing.
    report_->set_top_margin(crpe_word(key, "TopMargin", report_->top_margin()));
    report_->set_left_margin(crpe_word(key, "LeftMargin", report_->left_margin()));
    report_->set_right_margin(crpe_word(key, "RightMargin", report_->right_margin()));
    report_->set_bottom_margin(crpe_word(key, "BottomMargin", report_->bottom_margin()));
    return true;
}

void CRPEXI::RESETREGISTRYVALUE() {
    const std::string key = REGISTRYKEY();
    const bool en = kv::english();
    // Zero means success. The margins, the copies and the Print To code lie under the same key as
    // the printer, so they go with it.
    if (KVREGDELETEKEY(key) == 0)
        BOXINFO(nullptr, "CRPE", en ? "Registry Reset Successfully..." : "Registry berhasil direset...");
    else
        BOXERROR(nullptr, std::string(en ? "Registry Reset Failed!" : "Registry gagal direset!") + "\r\nKey: " + key);
}

// ---- output

bool CRPEXI::SELECTIONFORMULA() {
    // The cast asks whether the window also implements CRPESELECTIONSOURCE. With no owner, or a
    // window that does not, the report's selection stays as it is.
    if (auto* source = dynamic_cast<CRPESELECTIONSOURCE*>(owner_))
        SELECTIONFORMULAEX(source->CRPESELECTIONFORMULA(crepfile_));
    return true;
}

bool CRPEXI::SELECTIONFORMULAEX(const std::string& formula) {
    if (formula.empty() || !report_) return true;
    const std::string s = report_->record_selection_formula();
    // The old formula is bracketed so that an "or" inside it is evaluated before the "and": "a or
    // b" joined with "c" becomes "(a or b) and c". The new condition narrows the selection and
    // does not replace it.
    report_->set_record_selection_formula(s.empty() ? formula : "(" + s + ") and " + formula);
    return true;
}

uint16_t CRPEXI::PRINTTO(uint16_t code) {
    if (!report_) return printto::NOTHING;
    const std::string key = REGISTRYKEY();
    const bool en = kv::english();
    // With the registry check on, which is the default, a stored code wins over the caller's:
    // PRINT() passes 4, but a stored 5 opens the viewer. The passed code is then only the
    // fallback.
    if (lcekregistry_) code = crpe_word(key, "PrintTo", code);
    const bool ask = code <= printto::ASK_CANCEL;
    int answer = 0;
    if (ask) {
        // Picks the button offered first: code 2 gives button 2 (No, print), code 3 gives button 3
        // (Cancel), and codes 0 and 1 give button 1 (Yes, preview).
        const uint16_t def = code == printto::ASK_PRINTER ? 2 : code == printto::ASK_CANCEL ? 3 : 1;
        answer = BOXASKEX(owner_, "Preview?",
                          en ? "Do you want to preview the report ?"
                             : "Apakah anda ingin menampilkan laporan tersebut di layar monitor ?",
                          3, def);
        // Cancel, a closed box, or a box nobody could answer
        if (answer != boxreply::YES && answer != boxreply::NO) return printto::CANCELLED;
    }
    // The busy pointer is set only after the question, so the early returns above have nothing to
    // restore.
    if (owner_) owner_->POINTER(POINTER::BUSY);
    ERRORREMARKSET("Report: " + crepfile_);
    report_->set_display_progress_dialog(lenableprogressdialog_);
    SELECTIONFORMULA();
    // Has to come before the output, because crpe_print_out looks at the printer selected on the
    // report to decide between printing and a PDF file.
    PRINTERSELECTION();
    uint16_t result;
    // What is neither PDF nor printer ends in the viewer: code 5, a question answered Yes, and
    // also a code above 6.
    if (code == printto::PDF_FILE) {
        result = crpe_print_to_pdf_file(owner_, *report_, en);
    } else if (code == printto::PRINTER || (ask && answer == boxreply::NO)) {
        uint16_t copies = crpe_word(key, "NumberCopies", 1);
        // A stored count of 0 is raised to 1, so that a printout always has at least one copy.
        if (copies == 0) copies = 1;
        result = crpe_print_out(owner_, *report_, copies, en);
    } else {
        // The viewer receives its own share of the report, so the report stays alive when this job
        // is destroyed first.
        crpe_open_viewer(nullptr, report_, creptitle_, lhasgrouptree_, lhasprintbutton_, false);
        result = printto::PREVIEWED;
    }
    if (owner_) owner_->POINTER(POINTER::ARROW);
    return result;
}
