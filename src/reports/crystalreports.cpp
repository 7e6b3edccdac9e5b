/*
 * Drives a report through a print engine that knows it by a job number, from opening the template
 * to printing, previewing or saving it as PDF. CRYSTALREPORTS holds that number, with 0 meaning no
 * open job, and its methods pass it to the engine after filling in the engine's program hooks.
 * REPORTFILE opens the job and has to come first; data folder, formulas and parameters follow, and
 * PRINTTO verifies, selects, outputs and then closes the job, so another output needs another
 * REPORTFILE. CRPE builds on it to show the preview inside a rectangle of its owner window and
 * keeps the job open until the preview is closed. The entry functions at the end run a whole job
 * in one call.
 */
#include "reports/crystalreports.h"

#include <QFont>
#include <QLabel>
#include <QWidget>

#include "gui/button/colors.h"
#include "gui/button/fixedtext.h"
#include "platform/gui/window.h"
#include "platform/print/layer_engine.h"
#include "reports/crpexi.h"
#include "reports/report_catalogue.h"
#include "reports/wincrpexi.h"
#include "util/callstack.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/system.h"

namespace {

const char* const kCrLf = "\r\n";

std::string cr_rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string cr_upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

uint16_t cr_word(const std::string& key, const char* name, uint16_t def) { return KVREGGETWORDEX(key, name, def); }

// A name field's bytes that are not zero, in their order.
std::string cr_nonzero(const std::array<char, 32>& field) {
    // A field holding "A4" and thirty zero bytes gives the two characters "A4".
    std::string out;
    for (char c : field)
        if (c != 0) out += c;
    return out;
}

print::PrintEngine& cr_engine() {
    // Repeated for every engine access, so the plain functions below also work when no
    // CRYSTALREPORTS object was ever made. After the first call it finds the hooks filled and
    // changes nothing.
    crystal_engine_prepare();
    return print::print_engine();
}

// The reason a value does not fit its record, in the user's language.
std::string cr_too_long_text() {
    // The number is written out in both texts, so it has to change together with
    // print::ValueInfo::kTextMax, which cr_text_too_long compares with.
    return kv::english() ? "The value is longer than 255 characters; it was not set."
                         : "Nilai lebih panjang dari 255 karakter; nilai tidak dipasang.";
}

// Only text can be too long; numbers, dates and other values give false.
bool cr_text_too_long(const Value& v) { return v.is_text() && v.text().size() > print::ValueInfo::kTextMax; }

}  // namespace

// ---------------------------------------------------------------- engine set-up

void crystal_engine_prepare() {
    // Each hook is filled only while it is empty, so one installed earlier is kept and calling
    // this again is harmless.
    print::LayerEngine& e = print::program_print_engine();
    if (!e.native_path) e.native_path = [](const std::string& p) { return native_path(p); };
    if (!e.english) e.english = [] { return kv::english(); };
    if (!e.viewer)
        e.viewer = [](std::shared_ptr<print::Report> report, const print::WindowPlace& place,
                      const print::WindowOptions& options, std::string&) {
            auto viewer = make_window<WINCRPEXI>(nullptr);
            viewer->SHOW(1);
            viewer->SETREPORT(std::move(report), place.title, options.group_tree, options.print);
            // The export button is switched off here because SETREPORT takes only the group-tree
            // and print flags.
            if (!options.export_) viewer->OCCBUTTONEXPORT->DISABLE();
            if (!options.close && viewer->qwidget())
                viewer->qwidget()->setWindowFlag(Qt::WindowCloseButtonHint, false);
            // The local owner would destroy the window when this function returns, so ownership is
            // handed on until the user closes it.
            keep_until_closed(std::move(viewer));
            return true;
        };
}

// ---------------------------------------------------------------- plain functions

std::string VOPEGETERRORTEXT(print::JobNumber job) {
    // Job 0 may be asked too: REPORTFILE does so to learn why an open failed. No error text gives
    // an empty string.
    return cr_engine().error_text(job, kv::english()).value_or("");
}

std::string VOPEGETSELECTIONFORMULA(print::JobNumber job) { return cr_engine().selection_formula(job).value_or(""); }

bool VOSETPEVALUEINFO(print::ValueInfo& info, const Value& value) { return print::fill_value_info(info, value); }

bool VOPESETPARAMETERCURRENTVALUE(print::JobNumber job, const std::string& field, const std::string& subreport,
                                  const Value& value) {
    print::ValueInfo info;
    // A value that does not fit the record stops here and the engine is not called, so the engine
    // has no error text for this case. SETPARAMETERCURRENTVALUE therefore supplies its own for
    // text that is too long.
    if (!VOSETPEVALUEINFO(info, value)) return false;
    return cr_engine().add_parameter_current_value(job, field, subreport, info);
}

bool VOPESETPARAMETERDEFAULTVALUE(print::JobNumber job, const std::string& field, const std::string& subreport,
                                  int index, const Value& value) {
    print::ValueInfo info;
    // Same stop as for the current value: the engine sees only a record that was filled
    // completely.
    if (!VOSETPEVALUEINFO(info, value)) return false;
    return cr_engine().set_nth_parameter_default_value(job, field, subreport, index, info);
}

// Always returns true; the result says nothing about the job.
bool CRPEPRINTERROR(WINDOW* owner, print::JobNumber job, const std::string& text) {
    std::string msg = VOPEGETERRORTEXT(job);
    if (!text.empty()) msg += kCrLf + text;
    BOXERROR(owner, msg + CALLSTACK(1));
    return true;
}

// ---------------------------------------------------------------- CRYSTALREPORTS

CRYSTALREPORTS::CRYSTALREPORTS(OBJECT* owner) {
    crystal_engine_prepare();
    // Null is skipped because OWNER ends the program for anything that is not a window, null
    // included.
    if (owner) OWNER(owner);
}

// The call names the class because a derived part is already gone when a base destructor runs. If
// DESTROY was called before, the flag makes this a no-op.
CRYSTALREPORTS::~CRYSTALREPORTS() { CRYSTALREPORTS::DESTROY(); }

void CRYSTALREPORTS::DESTROY() {
    if (destroyed_) return;
    destroyed_ = true;
    // The window goes first: CLOSEWINDOW needs the job number, and CLOSEPRINTJOB sets it to 0.
    CLOSEWINDOW();
    CLOSEPRINTJOB();
}

void CRYSTALREPORTS::OWNER(OBJECT* owner) {
    WINDOW* w = dynamic_cast<WINDOW*>(owner);
    if (!w) ERROROCCUR("Invalid Class : oOwnerWindow sent to CLASS CRPE !");
    oowner_ = w;
}

// A missing file returns before anything changes, so the earlier job stays open. Once the file
// exists the earlier job is closed, and if the open then fails crepfile_ names the new file while
// wprintjob_ is 0.
void CRYSTALREPORTS::REPORTFILE(const std::string& path) {
    const std::string p = cr_rtrim(path);
    if (!VOFILE(p)) {
        BOXERROR(oowner_, "Missing file : " + p + " !");
        return;
    }
    crepfile_ = p;
    CLOSEPRINTJOB();
    // A refusal belongs to the selection of the previous job. This is where it is cleared, so a
    // refused job can print again only after its report is opened anew.
    selection_refused_ = false;
    wprintjob_ = cr_engine().open_print_job(p);
    // The formula list belongs to the template it was read from: another
    // template's names would set nothing (or the wrong formula).
    if (wprintjob_) aformulas_.clear();
    // A file that is no definition, or a damaged one, is refused here with its name.
    if (wprintjob_ == 0) {
        // A failed open has no job number of its own, so its reason is read under job 0.
        const std::string why = VOPEGETERRORTEXT(0);
        if (!why.empty()) BOXERROR(oowner_, why);
    }
}

void CRYSTALREPORTS::REPORTFILEREGISTRY(const std::string& path) {
    const std::string p = cr_rtrim(path);
    // An empty path means no separate registry file, which is how CRPEPRINTING calls it; the key
    // then comes from the report file.
    if (p.empty()) return;
    if (!VOFILE(p)) {
        BOXERROR(oowner_, "Missing file : " + p + " !");
        return;
    }
    crepfilereg_ = p;
}

void CRYSTALREPORTS::DBLOCATION(const std::string& folder) {
    cdblocation_ = folder;
    // Takes effect at once and only on an open job. Without one the folder is stored and nothing
    // else happens, so REPORTFILE has to come before.
    ASSIGNDBLOCATION();
}

void CRYSTALREPORTS::SHOWPRINTCONTROLS(bool on) {
    // The switch goes straight to the engine and is not remembered: set before REPORTFILE, it is
    // lost.
    if (wprintjob_) cr_engine().show_print_controls(wprintjob_, on);
}

void CRYSTALREPORTS::ENABLEPROGRESSDIALOG(bool on) {
    // Also dropped without an open job, so call it after REPORTFILE.
    if (wprintjob_) cr_engine().enable_progress_dialog(wprintjob_, on);
}

std::string CRYSTALREPORTS::REGISTRYKEY() const {
    const std::string& path = crepfilereg_.empty() ? crepfile_ : crepfilereg_;
    return "CRPE\\" + cr_upper(VORETFILENAME(path));
}

// ---- tables and job life

bool CRYSTALREPORTS::ASSIGNDBLOCATION() {
    // Moves the tables of the main report, then walks section by section through the subreports
    // and moves theirs. With no job or no folder there is nothing to do, and that counts as
    // success.
    if (!wprintjob_ || cdblocation_.empty()) return true;
    print::PrintEngine& e = cr_engine();
    bool ok = ASSIGNDBLOCATIONEX(wprintjob_);
    const int n = e.section_count(wprintjob_);
    // The engine reports a failed count as a negative number; 0 is a valid count and simply skips
    // the loop.
    if (n < 0) {
        ERROROCCUREX();
        return false;
    }
    for (int i = 1; i <= n; ++i) {
        // The engine counts sections from 0 while the messages count from 1, hence i - 1. A code
        // of 0 marks a failure.
        const int code = e.section_code(wprintjob_, i - 1);
        if (code == 0) {
            ERROROCCUREX("PEGetSectionCode  i = " + std::to_string(i));
            return false;
        }
        const int m = e.subreport_count_in_section(wprintjob_, code);
        if (m < 0) {
            ERROROCCUREX("PEGetNSubreportsInSection  i = " + std::to_string(i));
            return false;
        }
        for (int j = 1; j <= m; ++j) {
            const print::SubreportHandle h = e.nth_subreport_in_section(wprintjob_, code, j - 1);
            std::string name;
            if (!e.subreport_info(wprintjob_, h, name)) continue;  // skipped without a word
            const print::JobNumber sub = e.open_subreport(wprintjob_, name);
            if (sub == 0) {
                // One subreport that cannot be opened is reported and marks the result as failed,
                // but the others still get their new folder.
                ERROROCCUREX(name);
                ok = false;
                continue;
            }
            // The list keeps each job number once, even when a second DBLOCATION meets the same
            // subreport again, so CLOSEPRINTJOB does not try to close one twice.
            if (std::find(subjobs_.begin(), subjobs_.end(), sub) == subjobs_.end()) subjobs_.push_back(sub);
            // The call stands on the left of && on purpose: the other way round, one earlier
            // failure would keep the remaining subreports from being moved.
            ok = ASSIGNDBLOCATIONEX(sub, name) && ok;
        }
    }
    return ok;
}

// Tries every table even after a failure, with one box for each table that could not be moved. The
// subreport name is empty for the main report and serves only the messages.
bool CRYSTALREPORTS::ASSIGNDBLOCATIONEX(print::JobNumber job, const std::string& subreport) {
    const int n = cr_engine().table_count(job);
    if (n < 0) {
        std::string msg = VOPEGETERRORTEXT(job);
        if (!subreport.empty()) msg += kCrLf + subreport;
        BOXERROR(oowner_, msg);
        return false;
    }
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        if (CRPESETLOCATION(job, i, cdblocation_)) continue;
        std::string msg = "CRPE: Error Setting New DB Location [" + CRPEGETLOCATION(job, i) + "]";
        if (!subreport.empty()) msg += kCrLf + subreport;
        msg += kCrLf + cdblocation_;
        BOXERROR(oowner_, msg);
        ok = false;
    }
    return ok;
}

std::string CRYSTALREPORTS::CRPEGETLOCATION(print::JobNumber job, int index) {
    print::TableLocation loc;
    cr_engine().nth_table_location(job, index, loc);
    return loc.location;
}

bool CRYSTALREPORTS::CRPESETLOCATION(print::JobNumber job, int index, const std::string& folder) {
    // Folder and file name are joined as they stand; no separator is added here, unlike in
    // CRPESETDBLOCATIONEX. A result that does not fit a location record gives no value, and the
    // table keeps its old location.
    const std::optional<print::TableLocation> loc =
        print::table_location_of(folder + print::location_file_name(CRPEGETLOCATION(job, index)));
    if (!loc) return false;  // refused, never cut
    return cr_engine().set_nth_table_location(job, index, *loc);
}

// The result is false whether or not a box is shown; showError only decides about the message.
// Without an open job there is no message at all.
bool CRYSTALREPORTS::VERIFYDATABASE(bool showError) {
    if (!wprintjob_) return false;
    if (cr_engine().verify_database(wprintjob_)) return true;
    if (showError) {
        const std::string why = VOPEGETERRORTEXT(wprintjob_);
        BOXERROR(oowner_, "Report Database need to be verified!" + (why.empty() ? "" : kCrLf + why));
    }
    return false;
}

bool CRYSTALREPORTS::CLOSEPRINTJOB() {
    if (!wprintjob_) return true;
    print::PrintEngine& e = cr_engine();
    // the subreports' jobs go with their template's job
    std::vector<print::JobNumber> kept;
    // Subreport jobs are closed first, and those that refuse are kept in the list so that the next
    // attempt can try them again.
    for (print::JobNumber sub : subjobs_)
        if (!e.close_print_job(sub)) kept.push_back(sub);
    subjobs_ = kept;
    // On failure the job number stays, so the caller can repeat the call, as CLOSEPRINTJOBEX does.
    if (!e.close_print_job(wprintjob_)) return false;
    wprintjob_ = 0;
    // The check of the database holds for one job only; the next one has to be verified again.
    lverifydb_ = false;
    subjobs_.clear();
    return true;
}

bool CRYSTALREPORTS::CLOSEPRINTJOBEX() {
    int count = 0;
    for (;;) {
        if (CLOSEPRINTJOB()) return true;
        ++count;
        MAININFOSHOW("Trying Close Print Job CRPE : " + std::to_string(count));
        // Gives up at the 51st failure: count is 50 after the fiftieth, which is not above 50, so
        // one more attempt follows. The attempts run directly after each other, without a pause.
        if (count > 50) return false;
    }
}

void CRYSTALREPORTS::CLOSEWINDOW() {
    if (wprintjob_) cr_engine().close_window(wprintjob_);
}

// ---- failure reports

void CRYSTALREPORTS::ERRORSHOW(const std::string& text) {
    // Silent without an open job, where ERROROCCUREX still shows a box. The caller's text stands
    // above the engine's reason here and below it there.
    if (!wprintjob_) return;
    const std::string err = VOPEGETERRORTEXT(wprintjob_);
    BOXERROR(oowner_, text.empty() ? err : text + kCrLf + err);
}

// Ends the program after the box; for failures that the job should survive use ERRORSHOW or
// ERROROCCUREX.
void CRYSTALREPORTS::ERROROCCUR(const std::string& text) {
    BOXERROR(oowner_, text + CALLSTACK(1));
    VOQUIT();
}

void CRYSTALREPORTS::ERROROCCUREX(const std::string& text) {
    std::string msg = VOPEGETERRORTEXT(wprintjob_);
    if (!text.empty()) msg += kCrLf + text;
    BOXERROR(oowner_, msg);
}

// ---- print settings

void CRYSTALREPORTS::PRINTERSETUP() {
    // Needs an open job, because the default margins and the title for a PDF file are read from
    // it. Works like CRPEXI::PRINTERSETUP and shares the layout of the stored settings.
    if (!wprintjob_) return;
    const std::string key = REGISTRYKEY();
    if (!KVREGGETSTRING(key, "Device").empty()) {
        if (BOXASK(nullptr, APPLICATIONNAMEGET(),
                   LANGUAGEGET() == 1 ? "Apakah anda ingin reset setting sebelumnya?"
                                      : "Do you want to reset previous setting?",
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
        // Fills mode from the registry on top of the printer's own values; the returned texts are
        // not needed, since stored already holds them.
        PRINTERDEVMODESAVE(mode);
    } else {
        device = ps.default_printer();
        if (device) mode = ps.device_mode(*device);
    }
    // No printer installed: the print dialog still offers the PDF file choice, a file
    // of the report's name in the documents folder proposed; it is kept only when the
    // user confirms it.
    const bool noPrinter = !device;
    if (noPrinter) {
        // named as the report's pages are titled: the title it prints under, else its
        // definition's in the session's language
        std::string title = creptitle_;
        print::ReportSummary summary;
        // The definition's title is looked up only when no title was set. If that fails too, the
        // title stays empty and the file is named after the report file.
        if (title.empty() && cr_engine().report_summary_info(wprintjob_, summary))
            title = LAPORANTITLEIN(summary.texts[size_t(print::SummaryText::ReportTitle)], LANGUAGEGET());
        device = crpe_pdf_file_choice(title, crepfile_);
    }
    // device is filled on every path above, by the stored printer, the default one or the PDF
    // proposal.
    const bool confirmed = ps.setup_dialog(*device, mode, oowner_ ? oowner_->qwidget() : nullptr);  // with a printer, OK and Cancel go on alike
    if (!noPrinter || confirmed) {
        if (!ps.valid(*device)) return;
        KVREGCREATEKEY(key);
        KVREGWRITESTRING(key, "Device", device->name);
        KVREGWRITESTRING(key, "Driver", device->driver);
        KVREGWRITESTRING(key, "Port", device->port);
        // Unlike CRPEXI, this job leaves the zero bytes out. crpe_read_device_part reads both
        // forms, as it stops at the first NUL or at the end.
        KVREGWRITESTRING(key, "DeviceName", cr_nonzero(mode.device_name));
        KVREGWRITESTRING(key, "FormName", cr_nonzero(mode.form_name));
        crpe_write_device_numbers(key, mode);
    }
    uint16_t left = 0, right = 0, top = 0, bottom = 0;
    // The engine's order is left, right, top, bottom, while the settings array runs top, left,
    // right, bottom. Swapping two of them compiles without complaint, since they are all uint16_t.
    cr_engine().margins(wprintjob_, left, right, top, bottom);
    const CrpeSetValues values{cr_word(key, "TopMargin", top),       cr_word(key, "LeftMargin", left),
                               cr_word(key, "RightMargin", right),   cr_word(key, "BottomMargin", bottom),
                               cr_word(key, "NumberCopies", 1),      cr_word(key, "PrintTo", 0)};
    const std::optional<CrpeSetValues> result = crpe_run_settings_dialog(oowner_, values);
    if (!result) return;
    KVREGCREATEKEY(key);
    const char* names[6] = {"TopMargin", "LeftMargin", "RightMargin", "BottomMargin", "NumberCopies", "PrintTo"};
    // Written by position, so the names have to stay in the order of the values above.
    for (size_t k = 0; k < 6; ++k) KVREGWRITEDWORD(key, names[k], (*result)[k]);
}

// Reads the stored settings into mode, in spite of its name, and returns the three printer texts
// beside it. Without a job the result stays as constructed and mode is not touched.
CRYSTALREPORTS::DevModeResult CRYSTALREPORTS::PRINTERDEVMODESAVE(print::DeviceMode& mode) {
    DevModeResult r;
    if (!wprintjob_) return r;
    const std::string key = REGISTRYKEY();
    r.device = KVREGGETSTRING(key, "Device");
    r.driver = KVREGGETSTRING(key, "Driver");
    r.port = KVREGGETSTRING(key, "Port");
    r.ok = crpe_read_device_part(key, mode);
    return r;
}

bool CRYSTALREPORTS::PRINTERSELECTION() {
    if (!wprintjob_) return true;
    print::PrintEngine& e = cr_engine();
    const std::string key = REGISTRYKEY();
    const print::PrinterDesc stored{KVREGGETSTRING(key, "Device"), KVREGGETSTRING(key, "Driver"),
                                    KVREGGETSTRING(key, "Port")};
    if (!stored.name.empty() && !stored.driver.empty() && !stored.port.empty()) {
        print::PrinterSystem& ps = print::printer_system();
        // A stored printer that is no longer valid is passed over, and the job keeps the printer
        // it has; the stored margins are still applied.
        if (ps.valid(stored)) {
            print::DeviceMode mode = ps.device_mode(stored);
            PRINTERDEVMODESAVE(mode);
            e.select_printer(wprintjob_, stored.driver, stored.name, stored.port, mode);
        }
    }
    uint16_t left = 0, right = 0, top = 0, bottom = 0;
    // The present margins are read first so that each one missing from the registry keeps its
    // value when all four are set together.
    e.margins(wprintjob_, left, right, top, bottom);
    top = cr_word(key, "TopMargin", top);
    left = cr_word(key, "LeftMargin", left);
    right = cr_word(key, "RightMargin", right);
    bottom = cr_word(key, "BottomMargin", bottom);
    e.set_margins(wprintjob_, left, right, top, bottom);
    return true;
}

void CRYSTALREPORTS::RESETREGISTRYVALUE() {
    const std::string key = REGISTRYKEY();
    const bool en = kv::english();
    if (KVREGDELETEKEY(key) == 0)
        BOXINFO(nullptr, "CRPE", en ? "Registry Reset Successfully..." : "Registry berhasil direset...");
    else
        BOXERROR(nullptr, std::string(en ? "Registry Reset Failed!" : "Registry gagal direset!") + "\r\nKey: " + key);
}

// ---- output

print::WindowOptions CRYSTALREPORTS::window_options(bool closeButton) const {
    // Only the group tree, the print and export buttons and the close button vary; the remaining
    // options are fixed here for every preview.
    print::WindowOptions o;
    o.group_tree = lhasgrouptree_;
    o.drill_down = o.navigation = o.cancel = true;
    o.print = lhasprintbutton_;
    o.export_ = lhasexportbutton_;
    o.zoom = true;
    o.close = closeButton;
    o.progress = o.search = o.print_setup = o.refresh = o.toolbar_tips = o.document_tips = true;
    o.launch = false;
    return o;
}

// Gives 4 after printing or writing a PDF, 5 after a preview, 888 when the user cancels and 999
// when nothing came out. Past the database check the ways out close the job, so the object needs a
// new REPORTFILE before it can output again.
uint16_t CRYSTALREPORTS::PRINTTO(uint16_t code) {
    if (!wprintjob_) return 999;
    // A successful check is remembered until the job closes; a failed one is repeated on the next
    // call.
    if (!lverifydb_) lverifydb_ = VERIFYDATABASE();
    if (!lverifydb_) return 999;
    const std::string key = REGISTRYKEY();
    // The stored Print To code has priority when the registry check is on, and the caller's code
    // serves only when none is stored.
    if (lcekregistry_) code = cr_word(key, "PrintTo", code);
    const bool ask = code <= 3;
    int answer = 0;
    if (ask) {
        // Chooses the button offered first: 2 offers No, 3 offers Cancel, 0 and 1 offer Yes.
        const uint16_t def = code == 2 ? 2 : code == 3 ? 3 : 1;
        answer = BOXASKEX(oowner_, "Preview?",
                          LANGUAGEGET() == 2 ? "Do you want to preview the report ?"
                                             : "Apakah anda ingin menampilkan laporan tersebut di layar monitor ?",
                          3, def);
        // Cancel, a closed box, or a box nobody could answer
        if (answer != boxreply::YES && answer != boxreply::NO) {
            CLOSEPRINTJOBEX();
            return 888;
        }
    }
    if (oowner_) oowner_->POINTER(POINTER::BUSY);
    ERRORREMARKSET("Report: " + crepfile_);
    SELECTIONFORMULA();
    // SELECTIONFORMULA returns true even after a refusal, so the flag is the only sign of it.
    if (selection_refused_) {
        // The box of the selection has said why; rows the user did not select never print.
        CLOSEPRINTJOBEX();
        if (oowner_) oowner_->POINTER(POINTER::ARROW);
        return 999;
    }
    PRINTERSELECTION();
    print::PrintEngine& e = cr_engine();
    {
        // The PDF file choice, asked for or taken because no printer is installed.
        const bool toPrinter = code == 4 || (ask && answer == boxreply::NO);
        std::shared_ptr<print::Report> r;
        if (code == printto::PDF_FILE || toPrinter) {
            try {
                // If this throws, r stays null and the PDF branch below is skipped.
                r = print::program_print_engine().output_report(wprintjob_);
            } catch (const print::PrintError&) {
            }
        }
        print::PrinterSystem& ps = print::printer_system();
        // The PDF file is written when it was asked for, or when the report has no valid printer
        // and the machine has no default one.
        if (r && (code == printto::PDF_FILE || (!ps.valid(r->printer()) && !ps.default_printer()))) {
            const uint16_t result = crpe_print_to_pdf_file(oowner_, *r, kv::english());
            PRINTTOEND();
            CLOSEPRINTJOBEX();
            if (oowner_) oowner_->POINTER(POINTER::ARROW);
            return result == printto::PRINTED ? 4 : result;
        }
    }
    bool set = false;
    if (code == 4 || (ask && answer == boxreply::NO)) {
        uint16_t copies = cr_word(key, "NumberCopies", 1);
        // A stored 0 counts as one copy.
        if (copies == 0) copies = 1;
        code = 4;
        // Choosing the destination is tried up to 12 times and stops at the first success. code is
        // already the return value here, so an answered question gives back 4 and not the code
        // that was asked with.
        for (int k = 0; k < 12 && !set; ++k) set = e.output_to_printer(wprintjob_, copies);
    } else {
        code = 5;
        // A derived class can take over the preview: it then opens the window in PRINTTOEX, and
        // the options leave out the close button.
        if (ISPRINTTOEX()) {
            e.set_window_options(wprintjob_, window_options(false));
            PRINTTOEX();
            set = true;
        } else {
            e.set_window_options(wprintjob_, window_options(true));
            // Position and size are 0 because the window opens maximised and has no parent.
            const print::WindowPlace place{creptitle_, 0, 0, 0, 0,
                                           print::winstyle::VISIBLE | print::winstyle::MAXIMIZE |
                                               print::winstyle::SYSMENU | print::winstyle::THICKFRAME |
                                               print::winstyle::MINIMIZEBOX | print::winstyle::MAXIMIZEBOX,
                                           nullptr};
            for (int k = 0; k < 12 && !set; ++k) set = e.output_to_window(wprintjob_, place);
        }
    }
    if (set) {
        // Until here only the destination is set; this call produces the output. Its failure has a
        // reason from the engine, while a destination that could not be set gets the fixed message
        // below.
        if (!e.start_print_job(wprintjob_, true)) {
            code = 999;
            ERRORSHOW();
        }
    } else {
        BOXERROR(oowner_, std::string(code == 4 ? "System failed sending document to printer, Please Try Again !"
                                                : "System failed opening document for preview, Please Try Again !") +
                              CALLSTACK(1));
        code = 999;
    }
    PRINTTOEND();
    // Closing the job does not take the report from the program's viewer, which was given a shared
    // pointer of its own. If PRINTTOEND has closed the job already, this returns at once.
    CLOSEPRINTJOBEX();
    if (oowner_) oowner_->POINTER(POINTER::ARROW);
    return code;
}

// ---- selection, formulas, parameters, summary

bool CRYSTALREPORTS::SELECTIONFORMULA() {
    // Only an owner window that implements CRPESELECTIONSOURCE contributes a condition; with no
    // owner the cast gives null and nothing is added.
    if (auto* source = dynamic_cast<CRPESELECTIONSOURCE*>(oowner_))
        SELECTIONFORMULAEX(source->CRPESELECTIONFORMULA(crepfile_));
    return true;
}

bool CRYSTALREPORTS::SELECTIONFORMULAEX(const std::string& formula) {
    if (formula.empty() || !wprintjob_) return true;
    const std::string current = VOPEGETSELECTIONFORMULA(wprintjob_);
    // The brackets keep the present formula together: "a or b" with "c" added becomes "(a or b)
    // and c", not "a or b and c".
    const std::string fresh = current.empty() ? formula : "(" + current + ") and " + formula;
    print::PrintEngine& e = cr_engine();
    e.set_selection_formula(wprintjob_, fresh);
    // The formula has to be set before it can be checked, since the check works on what the job
    // holds. A refusal is shown with the full joined text and remembered in selection_refused_,
    // which PRINTTO obeys.
    if (!e.check_selection_formula(wprintjob_)) {
        BOXERROR(oowner_, VOPEGETERRORTEXT(wprintjob_) + kCrLf + "New Selection Formula:" + kCrLf + fresh);
        selection_refused_ = true;
    }
    return true;
}

bool CRYSTALREPORTS::GETFORMULAS2ARRAY() {
    if (!wprintjob_) return false;
    print::PrintEngine& e = cr_engine();
    const int n = e.formula_count(wprintjob_);
    if (n < 0) {
        ERRORSHOW();
        return false;
    }
    // The old list is dropped only after the count succeeded, so a failed count keeps the names
    // read earlier.
    aformulas_.clear();
    for (int i = 1; i <= n; ++i) {
        std::string name, text;
        if (!e.nth_formula(wprintjob_, i - 1, name, text)) {
            ERROROCCUREX();
            return false;
        }
        aformulas_.emplace_back(name, text);
    }
    return true;
}

bool CRYSTALREPORTS::SETFORMULA(const std::string& name, const std::string& text) {
    // The names are read from the job on first use and kept until another template is opened. A
    // template without formulas leaves the list empty, so it is asked again each time.
    if (aformulas_.empty()) GETFORMULAS2ARRAY();
    // Case and trailing spaces do not count when looking for the name: "Total " finds "TOTAL". The
    // engine afterwards gets the name exactly as the caller wrote it.
    const std::string wanted = cr_upper(cr_rtrim(name));
    bool found = false;
    for (const auto& f : aformulas_)
        if (cr_upper(cr_rtrim(f.first)) == wanted) {
            found = true;
            break;
        }
    // An unknown name returns false without a box; only a formula that the engine refuses is shown
    // to the user.
    if (!found) return false;
    print::PrintEngine& e = cr_engine();
    bool ok = e.set_formula(wprintjob_, name, text);
    if (ok) ok = e.check_formula(wprintjob_, name);
    if (!ok) ERRORSHOW();
    return ok;
}

bool CRYSTALREPORTS::SETPARAMETERCURRENTVALUE(const std::string& field, const std::string& subreport,
                                              const Value& value) {
    const bool ok = VOPESETPARAMETERCURRENTVALUE(wprintjob_, field, subreport, value);
    if (!ok) {
        const std::string text = "Set Parameter Current Value on field: " + field;
        // Text that is too long never reached the engine, so the reason comes from
        // cr_too_long_text and not from the engine's last error. Without a job neither branch
        // shows a box.
        if (cr_text_too_long(value)) {
            if (wprintjob_) BOXERROR(oowner_, text + kCrLf + cr_too_long_text());
        } else {
            ERRORSHOW(text);
        }
    }
    return ok;
}

bool CRYSTALREPORTS::SETPARAMETERDEFAULTVALUE(const std::string& field, const std::string& subreport, int index,
                                              const Value& value) {
    print::ValueInfo previous;
    // Read before the change so that the failure message can name the default that was there. had
    // stays false without a job, and the message then leaves the value empty.
    const bool had = wprintjob_ && cr_engine().nth_parameter_default_value(wprintjob_, field, subreport, index, previous);
    const bool ok = VOPESETPARAMETERDEFAULTVALUE(wprintjob_, field, subreport, index, value);
    if (!ok) {
        const std::string text = "Set Parameter Default Value on field: " + field + kCrLf +
                                 "Previous Default Value: " + (had ? print::value_info_text(previous) : "");
        if (cr_text_too_long(value)) {
            if (wprintjob_) BOXERROR(oowner_, text + kCrLf + cr_too_long_text());
        } else {
            ERRORSHOW(text);
        }
    }
    return ok;
}

std::string CRYSTALREPORTS::GETREPORTSUMMARYINFO(int n) {
    if (!wprintjob_) return "###";
    print::ReportSummary s;
    // A missing job and a failed read both answer "###", so the caller cannot tell them apart.
    if (!cr_engine().report_summary_info(wprintjob_, s)) return "###";
    return print::summary_text(s, n);
}

// ---------------------------------------------------------------- entry functions

bool CRPEPRINTERSETUP(OBJECT* owner, const std::string& path) {
    CRYSTALREPORTS job(owner);
    // A file that cannot be opened has been reported by this call; PRINTERSETUP then returns at
    // once, and the function still gives true.
    job.REPORTFILE(path);
    job.PRINTERSETUP();
    job.CLOSEPRINTJOBEX();
    return true;
}

uint16_t CRPEPRINTINGEX(OBJECT* owner, const std::string& path, const std::string& title, const std::string& folder,
                        uint16_t code, bool progress, const std::string& registryPath) {
    CRYSTALREPORTS job(owner);
    // The report is opened first because data folder and progress switch act only on an open job,
    // and the title must be set before PRINTTO hands it to the window. If the open fails, the
    // later steps do nothing and the result is 999.
    job.REPORTFILE(path);
    job.REPORTFILEREGISTRY(registryPath);
    job.REPORTTITLE(title);
    job.DBLOCATION(folder);
    job.ENABLEPROGRESSDIALOG(progress);
    return job.PRINTTO(code);
}

uint16_t CRPEPRINTING(OBJECT* owner, const std::string& path, const std::string& title, const std::string& folder,
                      uint16_t code, bool progress) {
    // The empty registry path makes the settings key follow the report file itself.
    return CRPEPRINTINGEX(owner, path, title, folder, code, progress, "");
}

// ---------------------------------------------------------------- CRPE

QRect crpe_preview_rect(const QPoint& origin, const QSize& size, int ownerHeight, int captionHeight) {
    // Turns a y counted from the bottom into a top edge counted from above. With an owner height
    // of 600, a caption of 30, a size of 400 by 300 and an origin of (10, 20), top is 600 - 300 -
    // 20 - 5 - 30 = 245, and the rectangle is 400 wide and 299 high.
    const int top = ownerHeight - size.height() - origin.y() - 5 - captionHeight;
    return QRect(origin.x(), top, size.width(), size.height() - 1);
}

CRPE::CRPE(OBJECT* owner, std::optional<QPoint> origin, std::optional<QSize> size) : CRYSTALREPORTS(owner) {
    // Without an origin no border is made, and ISPRINTTOEX then stays false for the life of the
    // object.
    if (!origin) return;
    if (!size || !oowner_) {
        // an origin without size (or without a window to hold it) has no rectangle
        BOXERROR(oowner_, kv::english() ? "The preview rectangle has no size (or no owner window): it is not used."
                                        : "Persegi pratinjau tidak mempunyai ukuran (atau jendela pemilik): tidak dipakai.");
        return;
    }
    oorigin_ = origin;
    osize_ = size;
    // Created with an empty rectangle, because place_border works out the real one from origin and
    // size. The object belongs to this class and is deleted in DESTROY.
    oborder_ = new _FIXEDTEXT(oowner_, 19999, QRect(), "***  EMPTY  ***", 512, 769);
    if (QWidget* w = oborder_->qwidget()) {
        w->setFont(QFont("Tahoma", 8, QFont::Bold));
        if (auto* label = qobject_cast<QLabel*>(w)) label->setAlignment(Qt::AlignCenter);
    }
    oborder_->BACKGROUND(_BRUSH(7));
    place_border();
    // The placeholder stays hidden until STANDBY shows it.
    oborder_->HIDE();
}

CRPE::~CRPE() { CRPE::DESTROY(); }

void CRPE::DESTROY() {
    if (destroyed_) return;
    // The preview window and the job go before the border is deleted. The base DESTROY comes last
    // because it sets destroyed_, which would make a second run of this method return at the top.
    CLOSEWINDOW();
    CLOSEPRINTJOB();
    delete oborder_;
    oborder_ = nullptr;
    CRYSTALREPORTS::DESTROY();
}

void CRPE::place_border() {
    if (!oborder_ || !oorigin_ || !osize_) return;
    // Y counts from the bottom of the owner's client area
    const int clientHeight = oowner_->CANVASAREA().height();
    // With a client height of 570, a size of 300 and a y of 20 the border starts at 250 from the
    // top. The preview rectangle starts 5 higher, at 245.
    oborder_->ORIGIN(QPoint(oorigin_->x(), clientHeight - osize_->height() - oorigin_->y()));
    oborder_->SIZE(*osize_);
}

void CRPE::ORIGIN(const QPoint& origin) {
    // Stored in any case, but only an existing border moves. The preview picks the new value up
    // when it is opened next.
    oorigin_ = origin;
    place_border();
}

void CRPE::SIZE(const QSize& size) {
    // Like ORIGIN, this changes the border and the next preview; a call here does not resize a
    // window that is already open.
    osize_ = size;
    place_border();
}

// The border exists only when the constructor had an owner, an origin and a size, so a true answer
// also promises that oowner_ is not null.
bool CRPE::ISPRINTTOEX() { return oborder_ && lpreviewown_; }

bool CRPE::STANDBY() {
    if (oborder_) oborder_->SHOW();
    return true;
}

QRect CRPE::preview_rect() const {
    if (!oowner_ || !oorigin_ || !osize_) return QRect();
    const int height = oowner_->SIZE().height();
    // The difference between the window's full height and its client area is taken as the caption
    // height, which makes the result relative to the client area.
    const int caption = height - oowner_->CANVASAREA().height();
    return crpe_preview_rect(*oorigin_, *osize_, height, caption);
}

uint16_t CRPE::PREVIEW() {
    // 0 means that this object has no preview area of its own; it is neither a success nor one of
    // the failure codes.
    if (!ISPRINTTOEX()) return 0;
    if (!wprintjob_) return 999;
    if (!lverifydb_) lverifydb_ = VERIFYDATABASE();
    if (!lverifydb_) return 999;
    // oowner_ needs no test here, because ISPRINTTOEX was true.
    oowner_->POINTER(POINTER::BUSY);
    ERRORREMARKSET("Report: " + crepfile_);
    print::PrintEngine& e = cr_engine();
    // The window gets no close button of its own; PREVIEWCLOSE ends it.
    e.set_window_options(wprintjob_, window_options(false));
    // Hidden first, since the preview takes the place of the placeholder.
    oborder_->HIDE();
    const QRect r = preview_rect();
    const print::WindowPlace place{creptitle_, r.left(), r.top(), r.width(), r.height(),
                                   print::winstyle::VISIBLE | print::winstyle::DLGFRAME, oowner_->client_widget()};
    bool set = false;
    // never a window of its own: without the owner's surface there is no destination
    for (int k = 0; k < 12 && !set && place.parent; ++k) set = e.output_to_window(wprintjob_, place);
    uint16_t result = 5;
    if (set) {
        if (!e.start_print_job(wprintjob_, true)) {
            result = 999;
            ERRORSHOW();
        }
    } else {
        BOXERROR(oowner_, std::string("System failed opening document for preview, Please Try Again !") + CALLSTACK(1));
        result = 999;
    }
    // The job stays open on purpose, unlike after PRINTTO: the window belongs to it until
    // PREVIEWCLOSE.
    oowner_->POINTER(POINTER::ARROW);
    return result;
}

bool CRPE::PREVIEWCLOSE() {
    // Window before job, because closing the window needs the job number. To show the report
    // again, REPORTFILE has to be called first.
    CLOSEWINDOW();
    CLOSEPRINTJOB();
    if (oborder_) oborder_->HIDE();
    return true;
}

// Answers 999 for every code and produces no output; a CRPE object shows its report through
// PREVIEW.
uint16_t CRPE::PRINTTO(uint16_t) { return 999; }

void CRPE::PRINTTOEND() {
    if (oborder_ && lpreviewown_) return;
    CLOSEPRINTJOBEX();
}
