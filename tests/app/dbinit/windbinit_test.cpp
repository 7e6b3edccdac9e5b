// The list-table check beside the program: nothing pending shows nothing, a missing
// table is created and an older one rebuilt with their log lines, the dialog cannot be
// closed during the run, and a second copy waits for the first.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/windbinit.h"
#include "db/access/workareas.h"
#include "db/schema/dbcreate.h"
#include "db/schema/initdb_tables.h"
#include "db/upgrade/dbfolderhold.h"
#include "platform/gui/treeview.h"
#include "platform/sys/sharelock.h"
#include "platform/runtime/fatal.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/shown_path.h"


namespace {

// Drives WINDBINIT against a fresh temporary folder for each test and judges it by the tables left
// on disk, the rows of its TVMODIFIED tree and whether the dialog is open or may close. The usual
// order is the one in the check helper: add a table definition, set DATAFILE and DIRDB, then call
// CHECKDB, whose results can be read as soon as it returns. Work areas, the folder hold and the
// lock wait are shared by the whole process, so TearDown puts them back between tests.
class WinDbInitTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The trailing backslash is needed because file names are built as win + name; without it
        // the name would run into the folder's own.
        win = windows_path(dir.path().toStdString()) + "\\";
    }
    void TearDown() override {
        // Tables are closed while their folder still exists: the dir member removes it only when
        // the fixture is destroyed, after TearDown.
        WorkAreas::global().closeAll();
        DBFOLDERHOLD::global().RELEASE();
        // The last test lowers this process-wide wait to 100 ms, which would otherwise carry over
        // into later tests.
        WINDBINIT::set_lock_wait_ms(120000);
    }
    // Returns the dialog after its run so that the caller can inspect it. The helper uses EXPECT
    // because the fatal ASSERT macros work only in functions that return void.
    std::unique_ptr<WINDBINIT> check(const std::string& fileName) {
        auto dlg = make_window<WINDBINIT>(nullptr);
        auto def = std::make_shared<INITDB_SELBATDIR>();
        def->FILENAME(fileName);
        EXPECT_TRUE(dlg->ADDINITDBTABLE(def));
        dlg->DATAFILE(false);
        dlg->DIRDB(win);
        dlg->CHECKDB();
        return dlg;
    }
    static std::vector<std::string> lines(WINDBINIT& dlg) {
        std::vector<std::string> out;
        // The iterator walks nested items too, each parent before its children, so index 0 is the
        // top row of the tree.
        for (QTreeWidgetItemIterator it(dlg.TVMODIFIED->tree()); *it; ++it)
            out.push_back((*it)->text(0).toStdString());
        return out;
    }
    std::vector<std::string> fields(const std::string& fileName) {
        auto t = DbfTable::open(native_path(win + fileName), {OpenMode::Shared, true});
        std::vector<std::string> names;
        for (const DbfField& f : t->fields()) names.push_back(f.name);
        return names;
    }
    QTemporaryDir dir;
    std::string win;
    kv::MsgBoxRecorder rec;
    // Declared after rec because it refers to it: members are destroyed in reverse order, so the
    // scope ends before the recorder goes.
    kv::MsgBoxRecorder::Scope use{rec};
};

TEST_F(WinDbInitTest, MissingTableIsCreatedAndLogged) {
    auto dlg = check("NOLKMAP.DIR");
    EXPECT_TRUE(dlg->ISOPEN());
    EXPECT_TRUE(dlg->MAYCLOSE());
    EXPECT_TRUE(dlg->BUTTONTUTUP->ISENABLE());
    EXPECT_EQ(fields("NOLKMAP.DIR"), (std::vector<std::string>{"CUR_DIR", "MAP_DRV", "USER_NAME", "PASSWORD"}));
    const auto log = lines(*dlg);
    // Fatal on purpose, as the next checks index into the vector.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "DB Initialize (Folder: " + shown_path(win) + ")");
    EXPECT_EQ(log[1], "Current Data...");
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& l) { return l.find("NOLKMAP.DIR") != std::string::npos; }),
              log.end());
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(WinDbInitTest, CurrentTableLeavesTheDialogUnseen) {
    // This run only creates the table; its dialog is discarded at once, and the second run meets a
    // current file.
    check("NOLKMAP.DIR");
    auto dlg = check("NOLKMAP.DIR");
    EXPECT_FALSE(dlg->ISOPEN());
    EXPECT_FALSE(dlg->qwidget()->isVisible());
    EXPECT_TRUE(lines(*dlg).empty());
    EXPECT_TRUE(dlg->MAYCLOSE());
}

TEST_F(WinDbInitTest, OlderTableIsRebuiltKeepingItsRows) {
    // One column against the four of the definition is what makes this table count as older.
    ASSERT_TRUE(VOCREATE(nullptr, win + "NOLKMAP.DIR", {{"CUR_DIR", "C", 150, 0}}));
    {
        // The inner block ends the exclusive open before the check has to rebuild the same file.
        WorkAreas own;
        WorkArea& a = own.open(native_path(win + "NOLKMAP.DIR"), "OLDMAP", {OpenMode::Exclusive, false});
        a.append();
        a.fieldPut("CUR_DIR", FieldValue(std::string("\\\\SRV\\ACC")));
        a.commit();
    }
    auto dlg = check("NOLKMAP.DIR");
    EXPECT_TRUE(dlg->ISOPEN());
    EXPECT_EQ(fields("NOLKMAP.DIR").size(), 4u);
    WorkAreas own;
    WorkArea& a = own.open(native_path(win + "NOLKMAP.DIR"), "NEWMAP", {OpenMode::Shared, true});
    a.goTop();
    // Only the first 9 characters are compared (2 backslashes + SRV + 1 backslash + ACC), so
    // padding up to the field's width of 150 does not matter.
    EXPECT_EQ(std::get<std::string>(a.fieldGet("CUR_DIR")).substr(0, 9), "\\\\SRV\\ACC");
    const auto log = lines(*dlg);
    EXPECT_NE(std::find_if(log.begin(), log.end(),
                           [](const std::string& l) { return l.rfind("Modify Table", 0) == 0; }),
              log.end());
}

TEST_F(WinDbInitTest, ClosingIsRefusedWhileTheRunGoesOn) {
    auto dlg = make_window<WINDBINIT>(nullptr);
    // Shown without CHECKDB, the dialog stays in its running state until FINISH is called by hand.
    dlg->SHOW();
    Event e;
    dlg->CLOSE(e);
    EXPECT_TRUE(dlg->qwidget()->isVisible());
    EXPECT_FALSE(dlg->BUTTONTUTUP->ISENABLE());
    dlg->FINISH();
    EXPECT_TRUE(dlg->BUTTONTUTUP->ISENABLE());
    EXPECT_TRUE(dlg->MAYCLOSE());
}

TEST_F(WinDbInitTest, SecondCopyWaitsForTheFirstThenFindsNothingPending) {
    // Another copy holds the folder's check lock (an open file description of its own,
    // as a second process has) and finishes the table, then lets go.
    const std::string lockPath = native_path(win + "MTemp.lck");
    { QFile f(QString::fromStdString(lockPath)); ASSERT_TRUE(f.open(QIODevice::WriteOnly)); }
    auto other = std::make_unique<ShareLock>();
    ASSERT_TRUE(other->acquire(lockPath, ShareLock::Mode::Exclusive));
    // Built from the same definition the dialog will check, so its structure matches once the wait
    // is over.
    ASSERT_TRUE(VOCREATE(nullptr, win + "NOLK.DIR", INITDB_NOLKDIR().TABLESTRUCT()));
    // The thread borrows this pointer, so other may be replaced only after the join below.
    ShareLock* held = other.get();
    // The release comes from another thread while this one waits in CHECKDB.
    std::thread releaser([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        held->release();
    });
    const auto start = std::chrono::steady_clock::now();
    auto dlg = make_window<WINDBINIT>(nullptr);
    dlg->ADDINITDBTABLE(std::make_shared<INITDB_NOLKDIR>());
    dlg->DATAFILE(false);
    dlg->DIRDB(win);
    dlg->CHECKDB();
    releaser.join();
    // The clock starts after the thread does, so part of the 300 ms may already be gone; the limit
    // of 250 leaves 50 ms for that.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_FALSE(dlg->ISOPEN());

    // A copy that never gets the lock gives up with a message instead of working.
    other = std::make_unique<ShareLock>();
    ASSERT_TRUE(other->acquire(lockPath, ShareLock::Mode::Exclusive));
    // Nobody releases the lock this time, so the short wait keeps the test from sitting out the
    // full one.
    WINDBINIT::set_lock_wait_ms(100);
    auto third = make_window<WINDBINIT>(nullptr);
    third->ADDINITDBTABLE(std::make_shared<INITDB_NOLKDIR>());
    third->DATAFILE(false);
    third->DIRDB(win);
    EXPECT_THROW(third->CHECKDB(), FatalError);
    // The recorder is not cleared in this test, so one box also proves that the successful wait
    // showed none.
    ASSERT_EQ(rec.boxes.size(), 1u);
}

}  // namespace
