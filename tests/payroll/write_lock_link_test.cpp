// A table writer's lock file that is a link (to a file elsewhere, or to nothing) is
// never held through: the writer is refused at once, and nothing elsewhere is made or
// changed.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "payroll/write_guard.h"
#include "util/files.h"

namespace {

TEST(PayWriteLockLink, ALockFileThatIsALinkIsNeverHeldThrough) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    for (const bool dangling : {true, false}) {
        SCOPED_TRACE(dangling);
        const std::string target = d + "/elsewhere.txt";
        std::filesystem::remove(target);
        std::filesystem::remove(d + "/KARYAW.LCK");
        if (!dangling) std::ofstream(target) << "not the program's";
        ASSERT_EQ(::symlink(target.c_str(), (d + "/KARYAW.LCK").c_str()), 0);
        payroll::PayWriteLock lock(payroll::PayWriteLock::beside(d + "/G_KARYAW.DU2", "KARYAW.LCK"));
        EXPECT_FALSE(lock.take());
        EXPECT_NE(OWNFILEREFUSAL(lock.path(), "busy").find("KARYAW.LCK"), std::string::npos);
        EXPECT_EQ(std::filesystem::exists(target), !dangling);
        if (!dangling) {
            std::ifstream f(target);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "not the program's");
        }
    }
    // A plain lock file: held, and a refusal of it says another workstation has it.
    std::filesystem::remove(d + "/KARYAW.LCK");
    payroll::PayWriteLock lock(payroll::PayWriteLock::beside(d + "/G_KARYAW.DU2", "KARYAW.LCK"));
    EXPECT_TRUE(lock.take());
    EXPECT_EQ(OWNFILEREFUSAL(lock.path(), "busy"), "busy");
}

}  // namespace
