// What the program puts together besides the menu's windows: the hooks by which the
// domains take part in each other's work.

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>

#include "ledger/period/close/month_snapshots.h"
#include "program.h"

namespace {

TEST(ProgramRegistrations, TheMonthCloseTakesThePayrollsSnapshot) {
    PROGRAMINSTALL();
    EXPECT_THAT(closing::MONTHSNAPSHOTNAMES(), ::testing::Contains(std::string("employees")));
}

}  // namespace
