#pragma once

// What the report-job tests share: a registry file of their own, a message
// recorder, a printer list of their own, a recorded settings dialog and viewer,
// and a small report folder with a definition beside it.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/print/printer_system.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/print/report_fixture.h"
#include "reports/crpexi.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"

namespace printtest {

// Printers of a test: the list, the dialogs' answers and what was printed.
class FakePrinters : public print::PrinterSystem {
public:
    // The order matters: the first entry is the default printer, "Kantor" after SetUp. An empty
    // list stands for a machine without printers.
    std::vector<print::PrinterDesc> list;
    bool dialog_answer = true;
    int setup_dialogs = 0, page_dialogs = 0;
    std::optional<print::PrinterDesc> dialog_choice;  // the printer the user picks
    print::DeviceMode dialog_seen;                    // the device mode the dialog opened with
    struct Job {
        print::PrinterDesc printer;
        int copies;
        int pages;
    };
    std::vector<Job> printed;

    std::vector<print::PrinterDesc> printers() override { return list; }
    std::optional<print::PrinterDesc> default_printer() override {
        if (list.empty()) return std::nullopt;
        return list.front();
    }
    // Copies at most 32 characters of the printer's name; a longer one is cut. Orientation and
    // paper size are flagged as set but keep the values DeviceMode starts with.
    print::DeviceMode device_mode(const print::PrinterDesc& p) override {
        print::DeviceMode m;
        std::copy_n(p.name.begin(), std::min<size_t>(p.name.size(), 32), m.device_name.begin());
        const std::string form = "A4 Long Form Name";
        std::copy(form.begin(), form.end(), m.form_name.begin());
        m.fields = print::dm::ORIENTATION | print::dm::PAPERSIZE | print::dm::FORMNAME;
        return m;
    }
    // The choice is written to p even when dialog_answer is false, so a cancelled dialog can still
    // hand back a changed printer.
    bool setup_dialog(print::PrinterDesc& p, print::DeviceMode& mode, QWidget*) override {
        ++setup_dialogs;
        dialog_seen = mode;
        if (dialog_choice) p = *dialog_choice;
        return dialog_answer;
    }
    // Accepts with landscape whatever came in, so a portrait report has to be laid out anew.
    bool page_setup(print::PageSetup& setup, QWidget*) override {
        ++page_dialogs;
        setup.orientation = print::Orientation::Landscape;
        return true;
    }
    // Nothing reaches a device. One call adds one job, whatever its copies: a one-page report
    // printed twice gives copies 2, pages 1.
    void print(const print::ReportLayout& layout, const print::PrinterDesc& p, const print::DeviceMode&,
               int copies) override {
        printed.push_back({p, copies, layout.page_count()});
    }
};

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        winreg::set_store_file(tmp_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        LANGUAGESET(1);
        rt::apply_shell_defaults();
        previous_printers_ = print::set_printer_system(&printers_);
        printers_.list = {{"Kantor", "CUPS", "Kantor"}, {"Gudang", "CUPS", "Gudang"}};
        // dialog_out is read at call time, so a test may set it after SetUp; while it is empty the
        // caller gets nullopt.
        set_crpeset_dialog_runner([this](WINDOW*, const CrpeSetValues& v) -> std::optional<CrpeSetValues> {
            dialog_in.push_back(v);
            return dialog_out;
        });
        // The stored shared_ptr keeps the report alive after the job that made it is gone.
        set_crpe_preview_runner([this](WINDOW*, std::shared_ptr<print::Report> r, const std::string& title, bool tree,
                                       bool printButton, bool) { previews.push_back({r, title, tree, printButton}); });
    }
    // Runs before the members are destroyed, so the runners and printers_ are unhooked while still
    // valid. The store file is switched back only after the registry objects are gone.
    void TearDown() override {
        set_crpeset_dialog_runner(nullptr);
        set_crpe_preview_runner(nullptr);
        print::set_printer_system(previous_printers_);
        registry_objects_destroy();
        winreg::set_store_file("");
        globals_reset_for_tests();
    }

    // A folder with a table and a definition of it; the definition's system path.
    std::string make_report(const std::string& file = "01 Laporan Neraca.rpt", const std::string& sub = "Rep_01") {
        const std::string folder = dir_.path() + "/" + sub;
        std::filesystem::create_directories(folder);
        printfix::make_table(folder + "/GLPERKIR.DBF", {{"ID", 'N', 6, 0}, {"NAMA", 'C', 20, 0}},
                             {printfix::Row{{Value(12), Value("Kas")}}, printfix::Row{{Value(15), Value("Bank")}}});
        print::TemplateDef def;
        def.text(print::SummaryText::ReportTitle) = "Neraca";
        def.text(print::SummaryText::ReportComments) = "Komentar";
        // Four different margins, so a mix-up of sides shows.
        def.top_margin = 100;
        def.left_margin = 200;
        def.right_margin = 300;
        def.bottom_margin = 400;
        // The recorded folder is not the one the DBF was written to; only the file name agrees.
        // Tests pass folder_of() as the data location.
        def.tables = {print::TemplateTable{"GLPERKIR", "C:\\Lama\\Rep_01\\GLPERKIR.DBF", {}}};
        def.formulas = {{"Judul", "'x'"}, {"SelectedRecord", ""}};
        def.parameters = {{"Tanggal", 'D', "20240101"}, {"Divisi", 'N', "0"}};
        print::write_template(folder + "/" + file, def);
        return windows_path(folder + "/" + file);
    }
    // Shares make_report's default folder name, so both calls without arguments mean the same
    // folder.
    std::string folder_of(const std::string& sub = "Rep_01") { return windows_path(dir_.path() + "/" + sub); }

    QTemporaryDir tmp_;
    printfix::TempDir dir_;
    rt::SettingsScope settings_;
    kv::MsgBoxRecorder rec_;
    // Must stay declared after rec_, which it is built from and which has to outlive it.
    kv::MsgBoxRecorder::Scope recScope_{rec_};
    FakePrinters printers_;
    print::PrinterSystem* previous_printers_ = nullptr;
    std::vector<CrpeSetValues> dialog_in;
    std::optional<CrpeSetValues> dialog_out;
    struct Preview {
        std::shared_ptr<print::Report> report;
        std::string title;
        bool tree, printButton;
    };
    std::vector<Preview> previews;
};

}  // namespace printtest
