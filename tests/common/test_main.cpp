// The one main() of every test binary: a QApplication on the offscreen platform so
// that tests of windows and of functions that show message boxes can run headless.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <cstdlib>

#include "common/child_workstation.h"
#include "common/test_scope.h"

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // The children a test re-runs this binary as end with the test, their temporary
    // folders removed.
    ::testing::UnitTest::GetInstance()->listeners().Append(new childws::SpawnedChildrenListener);
    // The timers a test set on its scope (watchdogs, polls) end with it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new kvtest::TestScopeListener);
    QApplication app(argc, argv);
    // Settings, caches and per-user data of tests go to Qt's test folders, never to
    // the user's own (the registry file, the workstation folder, ...).
    QStandardPaths::setTestModeEnabled(true);
    return RUN_ALL_TESTS();
}
