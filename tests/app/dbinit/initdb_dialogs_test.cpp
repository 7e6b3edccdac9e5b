/*
 * Runs the table checker and the creation of a new data set against an empty temporary folder,
 * with their progress dialogs attached. The definitions are added first, then CHECKDB or RUN works
 * through them and fills the dialog's list, which the tests read back. Both dialogs must refuse to
 * close until that work is done. Work areas and the folder hold are shared by the process and are
 * released after each test.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "../../db/schema/scrambler_double.h"
#include "app/initdb_dialogs.h"
#include "db/schema/dbcreate.h"
#include "db/upgrade/dbfolderhold.h"
#include "db/schema/initdb_tables.h"
#include "db/access/seedtable.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/shown_path.h"

namespace {

class InitDbDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        win = windows_path(dir.path().toStdString());
        scrambler.install();
        DIR_CURRENT_SET(win + "\\");
        LISTDBFILESSET({});
    }
    void TearDown() override {
        // Open tables are closed here, before the temporary folder is removed with the fixture's
        // members.
        WorkAreas::global().closeAll();
        DBFOLDERHOLD::global().RELEASE();
        DIR_CURRENT_SET("");
    }
    std::vector<std::string> rows(LISTVIEW* lv, const std::string& column) {
        std::vector<std::string> v;
        // List items are counted from 1, so the last index is the item count itself.
        for (int i = 1; i <= lv->ITEMCOUNT(); ++i) v.push_back(lv->GETITEMATTRIBUTES(i)->GETVALUE(column).text());
        return v;
    }
    QTemporaryDir dir;
    std::string win;
    ScramblerDouble scrambler;
    kv::MsgBoxRecorder rec;
    // Declared after `rec` because it refers to it: members are built in order and destroyed in
    // reverse, so the scope ends while the recorder still exists.
    kv::MsgBoxRecorder::Scope use{rec};
};

TEST_F(InitDbDialogTest, CheckerLogsEveryChangeAndAllowsClosingOnlyAtTheEnd) {
    INITDB_MAUANG def;
    auto s = def.TABLESTRUCT();
    s.pop_back();  // an older layout without the last audit field
    // One table exists with a field too few and the other not at all, so the check has to produce
    // one "Modifikasi" line and one "New Table" line.
    ASSERT_TRUE(VOCREATE(nullptr, win + "\\G_MAUANG.DU2", s));
    auto dlg = make_window<WININITDBNEW>(nullptr);
    EXPECT_FALSE(dlg->OCCBUTTONTUTUP->ISENABLE());
    EXPECT_FALSE(dlg->LFINISH);
    INITDATABASE db(nullptr, dlg.get());
    db.DIRDB(win);
    db.ADDINITDBTABLE(std::make_shared<INITDB_MAUANG>());
    db.ADDINITDBTABLE(std::make_shared<INITDB_POTP21>());
    EXPECT_TRUE(db.CHECKDB());
    EXPECT_TRUE(dlg->ISOPEN());
    EXPECT_EQ(dlg->ODCINFO1->CAPTION(), "Folder: " + shown_path(win));
    const auto log = rows(dlg->ODCLISTVIEW1, "KETERANGAN");
    EXPECT_EQ(log, (std::vector<std::string>{"Modifikasi File Table : G_MAUANG.DU2", "New Table : G_POTP21.DU2"}));
    EXPECT_TRUE(dlg->LFINISH);
    EXPECT_TRUE(dlg->OCCBUTTONTUTUP->ISENABLE());
}

TEST_F(InitDbDialogTest, NewDataDialogListsEachCreatedFileAndThenMayClose) {
    auto dlg = make_window<WINDBNEW>(nullptr);
    dlg->DIRDB(win);
    // The folder is given without a closing backslash and comes back with one.
    EXPECT_EQ(dlg->DIRDB(), win + "\\");
    EXPECT_EQ(dlg->LOKASI->CAPTION(), shown_path(win + "\\"));
    NEWDATASETOPTIONS o;
    o.currencies = {{"IDR", "Rupiah", true, 0}};
    o.kontro.WAKTBULAN = 1;
    o.kontro.WAKTTAHUN = 2025;
    for (auto& d : NEWDATASETDEFINITIONS(o)) dlg->ADDNEWDBTABLE(d);
    EXPECT_FALSE(dlg->QUERYCLOSE());
    EXPECT_FALSE(dlg->BUTTONTUTUP->ISENABLE());
    ASSERT_TRUE(dlg->RUN());
    const auto files = rows(dlg->LVTABLE, "TABLE");
    // Asserted first, because front() and back() need a list that is not empty.
    ASSERT_EQ(files.size(), 27u);
    EXPECT_EQ(files.front(), shown_path(win + "\\G_TABLID.DU2"));
    EXPECT_EQ(files.back(), shown_path(win + "\\G_SECURI.DU2"));
    EXPECT_EQ(files.front().find('\\'), std::string::npos) << files.front();
    EXPECT_EQ(dlg->PROGRESSBAR1->POSITION(), 100);
    EXPECT_TRUE(dlg->QUERYCLOSE());
    EXPECT_TRUE(dlg->BUTTONTUTUP->ISENABLE());
    EXPECT_TRUE(DBFILEEXISTS(win, "G_PERKIR.DU2"));
}

}  // namespace
