#pragma once

// Shared set-up of the window tests: a registry file in a temporary folder, a message
// box recorder, the application's key pre-processing, and helpers to run a modal
// dialog without ever blocking.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "platform/gui/appkeys.h"
#include "platform/gui/window.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/registry.h"
#include "util/system.h"

class GuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        winreg::set_store_file(tmp.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        LANGUAGESET(2);
        ISLVCOLUMNCONFIGURATIONSET(true);
        appkeys::install();
    }
    void TearDown() override {
        registry_objects_destroy();
        winreg::set_store_file("");
        globals_reset_for_tests();
        program_end_reset_for_tests();
        WINDOW::set_work_area_for_tests(nullptr);
        QApplication::processEvents();
    }

    // Runs `inside` once the modal loop of `show` runs; a watchdog closes every
    // modal dialog after five seconds so that a fault never hangs the suite.
    static void run_modal(const std::function<void()>& show, const std::function<void()>& inside) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            inside();
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        watchdog.start(5000);
        show();
        EXPECT_TRUE(ran);
    }

    // Lets the queued messages run (messages posted by those too).
    static void settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }

    static void activate(QWidget* w) {
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
    }

    QTemporaryDir tmp;
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
};
