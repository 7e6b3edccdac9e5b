// The main() of the whole-program tests: the program's own application object (an
// exception escaping an event handler goes to the error handler, as in the
// executable), on the offscreen platform with a screen of an office desktop's size.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <unistd.h>
#include <string>

#include "util/errorlog.h"

// The tests of a run on a desktop under a window manager (desktop_test.cpp), registered
// only in that run.
void register_desktop_tests();

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    QString config;  // this process's screen file, removed when its tests are done
    if (!platform || std::string(platform) == "offscreen") {
        // One screen of 1920 x 1080 pixels instead of the offscreen platform's 800 x 600
        // (a process started from this one finds the file through the variable).
        config = QDir::temp().filePath(QStringLiteral("kavrel_program_screen-%1.json").arg(::getpid()));
        QFile f(config);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(R"({"screens":[{"name":"desk","x":0,"y":0,"width":1920,"height":1080,)"
                    R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
            f.close();
            const std::string value = "offscreen:configfile=" + config.toStdString();
            setenv("QT_QPA_PLATFORM", value.c_str(), 1);
        } else {
            config.clear();
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    register_desktop_tests();
    ErrorGuardApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const int rc = RUN_ALL_TESTS();
    if (!config.isEmpty()) QFile::remove(config);
    return rc;
}
