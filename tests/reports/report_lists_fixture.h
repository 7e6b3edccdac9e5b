/*
 * Puts the program's process-wide state, such as rights, folders and hooks, into a known shape for
 * each test and takes the hooks out again afterwards. The registry store is redirected before the
 * registry objects are created and released only after they are destroyed, so both steps work on
 * the test's own file. Print starts go to a recorder, and tests read the recorded requests instead
 * of printing.
 */
#pragma once

// What the report-list tests share: a data set with a chart, a registry file of
// their own, every right granted, a workstation folder, and recorded print starts
// and settings dialogs.

#include "kv_test_paths.h"
#include <QApplication>
#include <QDir>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "shell/menurights.h"
#include "platform/print/template_def.h"
#include "reports/crpecetak.h"
#include "reports/repdb_fixture.h"
#include "util/kvreg.h"
#include "util/registry.h"

class ReportListTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        ASSERT_TRUE(reg_.isValid());
        winreg::set_store_file(reg_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        USERRIGHTSSET(std::string(60, '1'));
        work_ = folder() + "/Temp_DU2";
        std::filesystem::create_directories(work_);
        DIR_WORKSTATION_SET(windows_path(work_));
        templates_ = folder() + "/DU2Rep";
        std::filesystem::create_directories(templates_);
        DIR_REPORT_SET(windows_path(templates_));
        set_crpe_start_runner([this](WINDOW*, const PrintRequest& r) -> uint16_t {
            starts.push_back(r);
            return 5;
        });
    }
    void TearDown() override {
        set_crpe_start_runner(nullptr);
        set_laporanset_runner(nullptr);
        set_crpe_backend_check(nullptr);
        ALLOWEDACCOUNTSSET({});
        registry_objects_destroy();
        winreg::set_store_file("");
        RepDbTest::TearDown();
    }

    // A definition in the template folder under a file name.
    void templateFile(const std::string& name, const print::TemplateDef& def = {}) {
        print::write_template(templates_ + "/" + name, def);
    }
    std::string templatePath(const std::string& name) const { return windows_path(templates_ + "/" + name); }

    // Runs at most 20 rounds of 2 ms and stops early once done returns true; the default stays
    // false, so a plain call takes all 20. It gives no sign whether done was met, so a caller
    // asserts the condition itself.
    static void settle(const std::function<bool()>& done = [] { return false; }) {
        for (int k = 0; k < 20 && !done(); ++k) {
            QApplication::processEvents();
            QTest::qWait(2);
        }
    }
    static QDir shots() {
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        dir.mkpath(QStringLiteral("."));
        return dir;
    }

    QTemporaryDir reg_;
    std::string work_, templates_;
    std::vector<PrintRequest> starts;
};
