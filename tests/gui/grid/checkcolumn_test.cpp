// The grids' check-box column: record ranges, showing and hiding with marks and the
// frozen count, the menu items by language, clicks on the check cell and on data
// cells, Select All over what the grid shows (a filtered table with a soft-deleted
// record), the record list in range order, and one notice per change.

#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>

#include "db/access/access_fixture.h"
#include "gui/grid/bdbserver.h"
#include "gui/grid/checkcolumn.h"
#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"
#include "platform/grid/arrayserver.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "window/gui_fixture.h"

namespace {

TEST(RecordRanges, InsertEraseAndJoin) {
    grid::RecordRanges r;
    for (uint32_t n : {9u, 3u, 5u, 4u}) r.insert(n);
    EXPECT_EQ(r.list(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 5}, {9, 9}}));
    EXPECT_EQ(r.count(), 4u);
    r.insert(4);  // twice: once
    EXPECT_EQ(r.count(), 4u);
    r.erase(4);
    EXPECT_EQ(r.list(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 3}, {5, 5}, {9, 9}}));
    r.insert(4);
    r.insert(0);  // no record 0
    EXPECT_EQ(r.list(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 5}, {9, 9}}));
    std::vector<bool> flags(12, false);
    flags[6] = flags[7] = flags[8] = flags[11] = true;
    r.insert_all(flags);
    EXPECT_EQ(r.list(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 9}, {11, 11}}));
    EXPECT_TRUE(r.contains(11));
    EXPECT_FALSE(r.contains(10));
    EXPECT_FALSE(r.contains(2));
    // Record 5 leaves a renumbering server: the later marks move down and join.
    r.clear();
    for (uint32_t n : {2u, 3u, 4u, 6u, 7u, 9u}) r.insert(n);
    r.remove_shift(5);
    EXPECT_EQ(r.list(), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 6}, {8, 8}}));
    r.remove_shift(2);
    EXPECT_EQ(r.list(), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 5}, {7, 7}}));
}

class WINCHECKGRID : public _DIALOGWINDOW, public GridOwnerHooks {
    KV_WINDOW_CLASS(WINCHECKGRID)
public:
    WINCHECKGRID() : _DIALOGWINDOW(nullptr, "WinCheckGrid", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(420, 240));
    }
    void BROWSERCHECKCOLUMNEVENT(int controlId) override { notices.push_back(controlId); }
    std::vector<int> notices;
};

class CheckColumnTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        server = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{{"CODE", 'C', 6, 0}});
        for (const char* c : {"E", "B", "D", "A", "C", "F", "G", "H", "I"}) {
            server->APPEND();
            server->FIELDPUT("CODE", std::string(c));
        }
        win = make_window<WINCHECKGRID>();
        g = new _BBROWSER(win.get(), 130, QRect(5, 5, 400, 220));
        g->USE(server.get(), {"CODE"}, {"Code"});
        g->GOTOP();
    }
    void TearDown() override {
        win.reset();
        server.reset();
        GuiTest::TearDown();
    }
    bool menu_has(int id) {
        MENU* m = g->GETCONTEXTMENU(2);
        if (!m || !m->GETSUBMENU(0)) return false;
        const auto ids = m->GETSUBMENU(0)->item_ids();
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    void mark(std::initializer_list<uint32_t> recnos) {
        for (uint32_t r : recnos) {
            server->GOTO(r);
            EXPECT_EQ(g->BROWSERCHECKCOLUMN(), 0);
        }
    }
    std::unique_ptr<BARRAYSERVER> server;
    std::unique_ptr<WINCHECKGRID> win;
    _BBROWSER* g = nullptr;
};

TEST_F(CheckColumnTest, ReadingBeforeTheColumnExistsGivesNothing) {
    EXPECT_TRUE(g->CHECKBOXESSELECTEDRECORD().empty());
    EXPECT_EQ(g->CHECKBOXESSELECTEDCOUNT(), 0u);
    EXPECT_EQ(g->BROWSERCHECKCOLUMN(), 1);
    g->CHECKALL();
    EXPECT_TRUE(win->notices.empty());
}

TEST_F(CheckColumnTest, ShowHideShowKeepsMarksFrozenCountAndMenuItems) {
    g->SETCHECKBOXES(true, 1, std::nullopt, QColor(Qt::yellow));
    g->SETCHECKBOXES(true, 1, std::nullopt, QColor(Qt::yellow));  // twice: no change
    EXPECT_EQ(g->COLUMNOPENCOUNT(), 2);
    EXPECT_EQ(g->GETOPENCOLUMN(1), g->OCHECKCOLUMN);
    EXPECT_EQ(g->FREEZE(), 1);
    EXPECT_EQ(g->model().rowColors.size(), 1u);
    EXPECT_TRUE(menu_has(15152));
    EXPECT_TRUE(menu_has(15153));
    EXPECT_EQ(g->GETCONTEXTMENU(2)->GETSUBMENU(0)->item_text(15152), "Select &All");
    mark({3, 4});
    g->SETCHECKBOXES(false);
    EXPECT_EQ(g->COLUMNOPENCOUNT(), 1);
    EXPECT_EQ(g->FREEZE(), 0);
    EXPECT_FALSE(menu_has(15152));
    EXPECT_FALSE(menu_has(15153));
    EXPECT_EQ(g->CHECKBOXESSELECTEDCOUNT(), 0u);  // hidden: no count
    EXPECT_EQ(g->CHECKBOXESSELECTEDRECORD(), (std::vector<uint32_t>{3, 4}));
    EXPECT_EQ(g->BROWSERCHECKCOLUMN(), 1);  // hidden: no toggle
    const _BCHECKCOLUMN* first = g->OCHECKCOLUMN;
    g->SETCHECKBOXES(true, 1, std::nullopt, QColor(Qt::green));
    EXPECT_EQ(g->OCHECKCOLUMN, first);
    EXPECT_EQ(g->FREEZE(), 1);
    EXPECT_EQ(g->model().rowColors.size(), 1u);  // one condition, the new colour
    EXPECT_EQ(g->model().rowColors[0].background, QColor(Qt::green));
    EXPECT_EQ(g->CHECKBOXESSELECTEDCOUNT(), 2u);
    // Marked rows take the colour.
    QAbstractItemModel* m = g->view()->model();
    EXPECT_EQ(m->data(m->index(2, 1), Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::green));
    EXPECT_FALSE(m->data(m->index(0, 1), Qt::BackgroundRole).isValid());
    EXPECT_EQ(m->data(m->index(2, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

TEST_F(CheckColumnTest, MenuItemsByLanguage) {
    LANGUAGESET(1);
    g->SETCHECKBOXES(true);
    EXPECT_EQ(g->GETCONTEXTMENU(2)->GETSUBMENU(0)->item_text(15152), "&Pilih Semua");
    EXPECT_EQ(g->GETCONTEXTMENU(2)->GETSUBMENU(0)->item_text(15153), "&Tidak Pilih Semua");
    g->SETCHECKBOXES(false);
    LANGUAGESET(3);
    g->SETCHECKBOXES(true);
    EXPECT_FALSE(menu_has(15152));
    mark({2});  // the column works without the items
    EXPECT_EQ(g->CHECKBOXESSELECTEDCOUNT(), 1u);
    // The items' names run Select All and Unselect All on the grid itself.
    LANGUAGESET(2);
    EXPECT_TRUE(g->RUNCOMMAND("BROWSER_PILIH_SEMUA"));
    EXPECT_EQ(g->CHECKBOXESSELECTEDCOUNT(), 9u);
    EXPECT_TRUE(g->RUNCOMMAND("BROWSER_TIDAK_PILIH_SEMUA"));
    EXPECT_EQ(g->CHECKBOXESSELECTEDCOUNT(), 0u);
}

TEST_F(CheckColumnTest, ClickOnTheCheckCellTogglesOnceAndNotifiesOnce) {
    g->SETCHECKBOXES(true);
    win->SHOW();
    activate(win->qwidget());
    QTableView* v = g->view();
    auto click = [&](int row, int column) {
        const QRect cell = v->visualRect(v->model()->index(row, column));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    };
    click(1, 1);  // a data cell
    EXPECT_TRUE(win->notices.empty());
    EXPECT_EQ(g->CHECKBOXESSELECTEDCOUNT(), 0u);
    click(1, 0);  // the check cell of row 2
    EXPECT_EQ(win->notices, std::vector<int>{130});
    EXPECT_EQ(g->CHECKBOXESSELECTEDRECORD(), std::vector<uint32_t>{2});
    click(1, 0);
    EXPECT_EQ(win->notices.size(), 2u);
    EXPECT_TRUE(g->CHECKBOXESSELECTEDRECORD().empty());
    g->CHECKALL();
    g->UNCHECKALL();
    EXPECT_EQ(win->notices.size(), 4u);
    // Not editable: the toggle does nothing.
    g->OCHECKCOLUMN->EDITABLE = false;
    EXPECT_EQ(g->BROWSERCHECKCOLUMN(), 1);
    EXPECT_EQ(win->notices.size(), 4u);
}

TEST_F(CheckColumnTest, TheOwnersSpaceKeyTogglesTheCurrentRecord) {
    g->SETCHECKBOXES(true);
    g->ADDKEYCOMMAND({Qt::Key_Space, Qt::NoModifier, "BROWSERCHECKCOLUMN", [this] { return g->BROWSERCHECKCOLUMN(); }});
    win->SHOW();
    activate(win->qwidget());
    g->view()->setFocus();
    g->GOTOP();
    g->SKIP(2);
    QTest::keyClick(g->view(), Qt::Key_Space);
    EXPECT_EQ(g->CHECKBOXESSELECTEDRECORD(), std::vector<uint32_t>{3});
    EXPECT_EQ(win->notices.size(), 1u);
    QTest::keyClick(g->view(), Qt::Key_Space);
    EXPECT_TRUE(g->CHECKBOXESSELECTEDRECORD().empty());
    EXPECT_EQ(win->notices.size(), 2u);
}

TEST_F(CheckColumnTest, RecordListInRangeOrderEachOnce) {
    g->SETCHECKBOXES(true);
    mark({9, 5, 3, 4});
    // Shown in the order of a sort by code, read in range order.
    server->CREATEORDER(BARRAYSERVER::field_order_expression("CODE"));
    server->SETORDER(1);
    EXPECT_EQ(g->CHECKBOXESSELECTEDRECORD(), (std::vector<uint32_t>{3, 4, 5, 9}));
    EXPECT_EQ(g->OCHECKCOLUMN->MARKS.list(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 5}, {9, 9}}));
    // Select All over every row: one range.
    g->CHECKALL();
    EXPECT_EQ(g->OCHECKCOLUMN->MARKS.range_count(), 1u);
    EXPECT_EQ(g->CHECKBOXESSELECTEDCOUNT(), 9u);
    // A record that leaves the server is not read, and count and list agree.
    server->GOTO(9);
    server->DELETE();
    EXPECT_EQ(g->CHECKBOXESSELECTEDCOUNT(), 8u);
    EXPECT_EQ(g->CHECKBOXESSELECTEDRECORD().size(), 8u);
}

TEST_F(CheckColumnTest, MarksStayWithTheirRecordsWhenAnArrayRecordGoes) {
    g->SETCHECKBOXES(true);
    mark({3, 8});  // D and H
    server->GOTO(2);
    server->DELETE();  // B goes; the later records move down by one
    EXPECT_EQ(g->CHECKBOXESSELECTEDRECORD(), (std::vector<uint32_t>{2, 7}));
    server->GOTO(2);
    EXPECT_EQ(rt::rtrim(grid::str(server->FIELDGET("CODE"))), "D");
    server->GOTO(7);
    EXPECT_EQ(rt::rtrim(grid::str(server->FIELDGET("CODE"))), "H");
}

// A table grid whose order shows only positive amounts, one shown record soft-deleted.
class CheckColumnTableTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        create("G_CHECK.DU2", {{"KODE", 'C', 6, 0}, {"NILAI", 'N', 10, 0}});
        server = std::make_unique<_BDBSERVER>(folder_ + "G_CHECK.DU2", true);
        const int values[] = {5, -1, 7, 3, -2, 8};
        for (int v : values) {
            ASSERT_TRUE(server->APPEND());
            ASSERT_TRUE(server->FIELDPUT("KODE", std::string("K") + std::to_string(v)));
            ASSERT_TRUE(server->FIELDPUT("NILAI", rt::Decimal(v)));
        }
        server->COMMIT();
        cdx_create_order(server->table().AREA(), CdxIndex::structuralPath(nativeFile("G_CHECK.DU2")),
                         {"POSITIVE", "KODE", "NILAI > 0"});
        hidden_before = WorkAreas::global().deletedHidden();
        WorkAreas::global().setDeletedHidden(true);
        ASSERT_TRUE(server->SETORDER(1));
        server->GOTO(4);
        ASSERT_TRUE(server->table().RLOCK());
        ASSERT_TRUE(server->table().DELETE());
        server->table().UNLOCK();
        server->COMMIT();
    }
    void TearDown() override {
        server.reset();
        WorkAreas::global().setDeletedHidden(hidden_before);
        AccessTest::TearDown();
    }
    std::unique_ptr<_BDBSERVER> server;
    bool hidden_before = false;
};

TEST_F(CheckColumnTableTest, SelectAllTakesOnlyTheLiveRowsTheGridShows) {
    _BBROWSER g(nullptr, 1, QRect(0, 0, 300, 200));
    g.USE(server.get(), {"KODE", "NILAI"});
    g.SETCHECKBOXES(true);
    g.CHECKALL();
    EXPECT_EQ(g.CHECKBOXESSELECTEDRECORD(), (std::vector<uint32_t>{1, 3, 6}));
    EXPECT_EQ(g.CHECKBOXESSELECTEDCOUNT(), 3u);
    // Unfiltered afterwards: the rows outside the filter were never marked.
    ASSERT_TRUE(server->SETORDER(0));
    EXPECT_EQ(g.CHECKBOXESSELECTEDRECORD(), (std::vector<uint32_t>{1, 3, 6}));
    // In natural order too the deleted record is not taken, and one deleted after Select
    // All leaves both the list and the count.
    g.CHECKALL();
    EXPECT_EQ(g.CHECKBOXESSELECTEDRECORD(), (std::vector<uint32_t>{1, 2, 3, 5, 6}));
    server->GOTO(2);
    ASSERT_TRUE(server->table().RLOCK());
    ASSERT_TRUE(server->table().DELETE());
    server->table().UNLOCK();
    EXPECT_EQ(g.CHECKBOXESSELECTEDRECORD(), (std::vector<uint32_t>{1, 3, 5, 6}));
    EXPECT_EQ(g.CHECKBOXESSELECTEDCOUNT(), 4u);
    // Reading leaves the server where it stood.
    server->GOTO(5);
    g.CHECKBOXESSELECTEDCOUNT();
    EXPECT_EQ(server->RECNO(), 5u);
}

}  // namespace
