// The grids' table server: stamped appends, fields read exactly, caption clicks that
// only switch to a tag of the field's name, the missing-field picture on the fatal
// path, and a grid over a table that goes to its last row without reading it all.

#include <gtest/gtest.h>

#include <QTableView>

#include "db/access/access_fixture.h"
#include "db/access/append_lock.h"
#include "gui/grid/bdbserver.h"
#include "gui/grid/grid_base.h"
#include "platform/runtime/fatal.h"
#include "platform/tables/cdx_index.h"
#include "window/gui_fixture.h"

namespace {

rt::Decimal dec(const char* s) { return *rt::Decimal::parse(s); }

class TableServerTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        create("G_TEST.DU2", {{"KODE", 'C', 6, 0}, {"NILAI", 'N', 19, 4}, {"DBF_VLD", 'C', 4, 0},
                              {"IMP_OWNID", 'N', 10, 0}});
        server = std::make_unique<_BDBSERVER>(folder_ + "G_TEST.DU2", true);
        const char* codes[] = {"C", "A", "B"};
        const char* values[] = {"3.5", "123456789012.3456", "-2"};
        IMPOWNIDSET(7);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(server->APPEND());
            ASSERT_TRUE(server->FIELDPUT("KODE", std::string(codes[i])));
            ASSERT_TRUE(server->FIELDPUT("NILAI", dec(values[i])));
        }
        server->COMMIT();
        IMPOWNIDSET(0);
    }
    void TearDown() override {
        server.reset();
        AccessTest::TearDown();
    }
    std::unique_ptr<_BDBSERVER> server;
};

TEST_F(TableServerTest, AppendStampsAndFieldsReadExactly) {
    server->GOTO(2);
    EXPECT_EQ(grid::str(server->FIELDGET("DBF_VLD")), "KVOK");
    EXPECT_EQ(grid::num(server->FIELDGET("IMP_OWNID")), rt::Decimal(7));
    EXPECT_EQ(grid::num(server->FIELDGET("NILAI")), dec("123456789012.3456"));
    EXPECT_EQ(server->FIELDINFO(2).type, 'N');
    EXPECT_EQ(server->FIELDLEN("KODE"), 6);
    EXPECT_EQ(server->FIELDPICTURE("NILAI"), "99,999,999,999,999.9999");
    EXPECT_EQ(server->FIELDPICTURE("KODE"), "");
    // Zero text right-aligned where the number stands; else the number and the suffix.
    rt::set_decimal_sep('.');
    rt::set_thousand_sep(',');
    server->GOTO(1);
    ASSERT_TRUE(server->table().RLOCK());
    EXPECT_EQ(server->FIELDTRANSFORM3("NILAI", " %", ""), std::string(17, ' ') + "3.5000 %");
    server->FIELDPUT("NILAI", rt::Decimal());
    EXPECT_EQ(server->FIELDTRANSFORM3("NILAI", "Rp", "-"), std::string(24, ' ') + "-");
    // Rows and values without moving the current record.
    server->GOTO(3);
    EXPECT_EQ(server->ROWCOUNT(), 3u);
    EXPECT_EQ(grid::str(server->RECVALUE(2, 1)), "A     ");
    EXPECT_EQ(server->RECNO(), 3u);
}

TEST_F(TableServerTest, MissingFieldPictureIsFatal) {
    std::string told;
    grid::set_missing_field_handler([&](const std::string& m) { told = m; });
    EXPECT_THROW(server->FIELDPICTURE("NOPE"), FatalError);
    EXPECT_EQ(told, "[FieldPicture] Missing Field: \"NOPE\"");
    grid::set_missing_field_handler(nullptr);
}

TEST_F(TableServerTest, CaptionClickSwitchesOnlyToATagOfTheFieldsName) {
    cdx_create_order(server->table().AREA(), CdxIndex::structuralPath(nativeFile("G_TEST.DU2")), {"KODE", "KODE"});
    EXPECT_EQ(server->ORDERCOUNT(), 1);
    EXPECT_EQ(server->ORDERNAME(1), "KODE");
    _BBROWSER g(nullptr, 1, QRect(0, 0, 300, 200));
    g.USE(server.get(), {"KODE", "NILAI"});
    g.ENABLESORTMAKER();
    g.CAPTIONCLICK(g.GETCOLUMN("KODE"));
    EXPECT_EQ(server->ORDERNUMBER(), 1);
    EXPECT_EQ(g.GETCOLUMN("KODE")->sortMarker, "5");
    QAbstractItemModel* m = g.view()->model();
    EXPECT_EQ(m->data(m->index(0, 0)).toString().trimmed(), "A");
    EXPECT_EQ(m->data(m->index(2, 0)).toString().trimmed(), "C");
    g.CAPTIONCLICK(g.GETCOLUMN("KODE"));
    EXPECT_EQ(g.GETCOLUMN("KODE")->sortMarker, "5");  // a table order never turns round
    g.CAPTIONCLICK(g.GETCOLUMN("NILAI"));             // no tag of that name
    EXPECT_EQ(server->ORDERNUMBER(), 1);
    EXPECT_EQ(g.GETCOLUMN("KODE")->sortMarker, "5");
    EXPECT_EQ(g.GETCOLUMN("NILAI")->sortMarker, "");
    g.RESETSORT();
    EXPECT_EQ(server->ORDERNUMBER(), 0);
    EXPECT_EQ(m->data(m->index(0, 0)).toString().trimmed(), "C");
}

TEST_F(TableServerTest, FailedWritesAndAppendsReportFalse) {
    server->table().UNLOCK();
    server->GOTO(1);
    EXPECT_FALSE(server->FIELDPUT("KODE", std::string("X")));  // shared and not locked
    server.reset();
    _BDBSERVER readOnly(folder_ + "G_TEST.DU2", true, true);
    EXPECT_FALSE(readOnly.APPEND());
    EXPECT_EQ(readOnly.LASTREC(), 3u);
}

TEST_F(TableServerTest, GridGoesToTheLastRowWithoutReadingEveryRecord) {
    for (int i = 0; i < 3000; ++i) {
        server->APPEND();
        server->FIELDPUT("KODE", std::string("R") + std::to_string(i));
    }
    server->COMMIT();
    _BBROWSER g(nullptr, 1, QRect(0, 0, 300, 200));
    g.USE(server.get(), {"KODE", "NILAI"});
    g.view()->resize(300, 200);
    g.GOBOTTOM();
    EXPECT_EQ(g.CURRENTROW(), 3003);
    EXPECT_EQ(g.view()->currentIndex().row(), 3002);
    g.view()->grab();  // paints the rows in view
    EXPECT_LT(server->records_read(), 200u);
}

}  // namespace
