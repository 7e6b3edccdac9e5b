// The tax menu's slip lists and tax-return runs started from the shell over a data set
// opened as the program opens it (every data table already open under its own name):
// the lists open, and every run asks for its right first.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QWidget>

#include "app/dataset/dataset_fixture.h"
#include "app/opendataset.h"
#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "db/access/tablesets.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "payroll/pay_report_runs.h"
#include "payroll/winbuktipotong.h"
#include "util/folders.h"

namespace {

const char* kNoRight = "You are not authorized to access this item !";

class SlipShellTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        LANGUAGESET(2);
        DIR_WORKSTATION_SET(windows_path(dir.filePath("ws").toStdString()));
        useractive_set(1);
        USERRIGHTSSET(rights({}));
        ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false)) << testing::PrintToString(boxTexts());
        ASSERT_TRUE(DBKONTROOPEN(true));
        DBKONTROGET().LOADDATA();
        shell = make_window<STARTSHELLWINDOW>(nullptr, std::make_unique<STARTMENU>());
        slips_register();
        payroll::taxreturns_register();
        rec.clear();
    }
    void TearDown() override {
        for (SHELLSLOT slot : {SHELLSLOT::SLIPS21, SHELLSLOT::SLIPS23})
            if (WINDOW* w = SHELLSLOTWINDOW(slot); w && w->qwidget()) w->qwidget()->close();
        QApplication::processEvents();
        if (shell) {
            shell->LQUERYEXIT = false;
            if (shell->qwidget()) shell->qwidget()->close();
            shell.reset();
        }
        USERRIGHTSSET("");
        DataSetTest::TearDown();
    }
    // Every right but those named, with the user level given.
    static std::string rights(std::initializer_list<int> off, const std::string& level = "00") {
        std::string r(31, '1');
        for (int n : off) r[n - 1] = '0';
        r.replace(28, 2, level);
        return r;
    }
    // As the menu item runs it.
    void run(const std::string& method) {
        shell->RUNCOMMAND(method, method);
        QApplication::processEvents();
    }
    bool folderExists(const std::string& name) const { return QDir(dir.filePath("ws/" + QString::fromStdString(name))).exists(); }

    std::unique_ptr<STARTSHELLWINDOW> shell;
};

// The data set holds its slip tables open under their own names from the start; the
// lists open beside them all the same, and the searches still find the shared tables.
TEST_F(SlipShellTest, SlipListsOpenOnAnOpenedDataSet) {
    struct Case {
        const char* method;
        SHELLSLOT slot;
        const char* alias;
    } cases[] = {{"PAJAK_BUKTI21", SHELLSLOT::SLIPS21, "G_POTP21"}, {"PAJAK_BUKTI23", SHELLSLOT::SLIPS23, "G_POTP23"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        ASSERT_NE(kvset::area(c.alias), nullptr);
        rec.clear();
        run(c.method);
        EXPECT_TRUE(rec.boxes.empty()) << testing::PrintToString(boxTexts());
        WINDOW* w = SHELLSLOTWINDOW(c.slot);
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->qwidget(), nullptr);
        EXPECT_FALSE(w->qwidget()->isHidden());
        EXPECT_NE(kvset::area(c.alias), nullptr);
        // A second command brings the same list forward.
        run(c.method);
        EXPECT_EQ(SHELLSLOTWINDOW(c.slot), w);
        EXPECT_TRUE(rec.boxes.empty()) << testing::PrintToString(boxTexts());
    }
}

// The three tax-return runs check right 27 before anything is written; the PPh 21 run
// then refuses a user limited to a level.
TEST_F(SlipShellTest, TaxReturnRunsAskForTheirRightFirst) {
    struct Case {
        const char* method;
        const char* folder;
        std::string rights;
        std::string message;
    };
    const std::string limited =
        "Limited User Level, cannot access this module !\r\nOnly User Level ** All User ** can access this module !";
    const Case cases[] = {
        {"PAJAK_SSP21", "Rep_05", rights({27}), kNoRight},
        {"PAJAK_SSP23", "Rep_06", rights({27}), kNoRight},
        {"PAJAK_SSP4", "Rep_09", rights({27}), kNoRight},
        // Without the right a limited user hears of the right, not of the level.
        {"PAJAK_SSP21", "Rep_05", rights({27}, "01"), kNoRight},
        {"PAJAK_SSP21", "Rep_05", rights({}, "01"), limited},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.rights);
        USERRIGHTSSET(c.rights);
        rec.clear();
        run(c.method);
        ASSERT_EQ(rec.boxes.size(), 1u) << testing::PrintToString(boxTexts());
        EXPECT_EQ(rec.boxes[0].text, c.message);
        EXPECT_FALSE(folderExists(c.folder));
    }
}

}  // namespace
