// The grids' table server: stamped appends, fields read exactly, caption clicks that
// only switch to a tag of the field's name, the missing-field picture on the fatal
// path, and a grid over a table that goes to its last row without reading it all.

#include <gtest/gtest.h>

#include <QTableView>
#include <functional>

#include "db/access/access_fixture.h"
#include "db/access/append_lock.h"
#include "gui/grid/bdbserver.h"
#include "gui/grid/grid_base.h"
#include "platform/runtime/fatal.h"
#include "platform/runtime/text_case.h"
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
    cdx_create_order(server->table().AREA(), CdxIndex::structuralPath(nativeFile("G_TEST.DU2")), {"KODE", "KODE", ""});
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

// Records by code and amount; the filter "NILAI > 0" takes C (1), A (2), D (5).
TEST_F(TableServerTest, FilterTakesOnlyTheRecordsThatPass) {
    const char* codes[] = {"D", "D"};
    const char* values[] = {"-1", "5"};
    for (int i = 0; i < 2; ++i) {
        server->APPEND();
        server->FIELDPUT("KODE", std::string(codes[i]));
        server->FIELDPUT("NILAI", dec(values[i]));
    }
    server->COMMIT();
    ASSERT_TRUE(server->SETFILTER("NILAI > 0"));
    EXPECT_TRUE(server->FILTERED());
    auto rows = [&] {
        std::vector<uint32_t> r;
        for (uint32_t row = 1; row <= server->ROWCOUNT(); ++row) r.push_back(server->ROWRECNO(row));
        return r;
    };
    EXPECT_EQ(rows(), (std::vector<uint32_t>{1, 2, 5}));
    // Moves pass the other records by.
    struct Move { const char* what; std::function<bool()> move; bool answer; uint32_t recno; bool eof; bool bof; };
    const Move moves[] = {
        {"top", [&] { return server->GOTOP(); }, true, 1, false, false},
        {"skip", [&] { return server->SKIP(1); }, true, 2, false, false},
        {"skip over 3 and 4", [&] { return server->SKIP(1); }, true, 5, false, false},
        {"past the end", [&] { return server->SKIP(1); }, false, 0, true, false},
        {"back from the end", [&] { return server->SKIP(-1); }, true, 5, false, false},
        {"before the start", [&] { return server->SKIP(-5); }, false, 1, false, true},
        {"bottom", [&] { return server->GOBOTTOM(); }, true, 5, false, false},
    };
    for (const Move& m : moves) {
        EXPECT_EQ(m.move(), m.answer) << m.what;
        if (!m.eof) {
            EXPECT_EQ(server->RECNO(), m.recno) << m.what;
        }
        EXPECT_EQ(server->EOF_(), m.eof) << m.what;
        EXPECT_EQ(server->BOF_(), m.bof) << m.what;
    }
    server->GOTO(5);
    EXPECT_EQ(server->ROWNO(), 3u);
    server->GOTO(4);  // a record the filter leaves out is no row
    EXPECT_EQ(server->ROWNO(), 0u);

    // In an order: seeks find only records that pass, also past a failing one of the
    // same key.
    cdx_create_order(server->table().AREA(), CdxIndex::structuralPath(nativeFile("G_TEST.DU2")), {"KODE", "KODE", ""});
    ASSERT_TRUE(server->SETORDER(1));
    EXPECT_EQ(rows(), (std::vector<uint32_t>{2, 1, 5}));
    struct Seek { const char* key; bool soft; bool found; uint32_t recno; bool eof; };
    const Seek seeks[] = {
        {"A", false, true, 2, false},
        {"D", false, true, 5, false},  // the first D fails, the second passes
        {"B", false, false, 0, true},  // B fails: a hard seek ends at the end
        {"B", true, false, 1, false},  // a soft one stands on C
        {"E", true, false, 0, true},
    };
    for (const Seek& k : seeks) {
        EXPECT_EQ(server->SEEK(std::string(k.key), k.soft), k.found) << k.key << k.soft;
        EXPECT_EQ(server->FOUND(), k.found) << k.key << k.soft;
        EXPECT_EQ(server->EOF_(), k.eof) << k.key << k.soft;
        if (!k.eof) {
            EXPECT_EQ(server->RECNO(), k.recno) << k.key << k.soft;
        }
    }

    // A text that does not compile, or is no condition, keeps the filter.
    EXPECT_FALSE(server->SETFILTER("NILAI >"));
    EXPECT_FALSE(server->SETFILTER("KODE"));
    EXPECT_FALSE(server->SETFILTER("NOSUCHFIELD = 1"));
    EXPECT_EQ(server->FILTER(), "NILAI > 0");
    EXPECT_EQ(rows(), (std::vector<uint32_t>{2, 1, 5}));
    // The object form asks the predicate on each record, standing on it.
    server->SETFILTER([](_BDBSERVER& s) { return rt::rtrim(grid::str(s.FIELDGET("KODE"))) != "D"; });
    EXPECT_EQ(rows(), (std::vector<uint32_t>{2, 3, 1}));
    EXPECT_EQ(server->FILTER(), "");
    // An empty text clears it.
    ASSERT_TRUE(server->SETFILTER(""));
    EXPECT_FALSE(server->FILTERED());
    EXPECT_EQ(server->ROWCOUNT(), 5u);
}

TEST_F(TableServerTest, FilteredGridAppendsAndDeletes) {
    ASSERT_TRUE(server->SETFILTER("NILAI > 0"));
    _BBROWSER g(nullptr, 1, QRect(0, 0, 300, 200));
    g.USE(server.get(), {"KODE", "NILAI"});
    QAbstractItemModel* m = g.view()->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->data(m->index(1, 0)).toString().trimmed(), "A");
    // A new record is a row until the rows are read again, though it does not pass.
    ASSERT_TRUE(server->APPEND());
    EXPECT_EQ(m->rowCount(), 3);
    EXPECT_EQ(server->ROWNO(), 3u);
    server->REFILTER();
    EXPECT_EQ(m->rowCount(), 2);
    // A deleted row goes; the rows after it move up.
    server->GOTOP();
    ASSERT_TRUE(server->table().RLOCK());
    ASSERT_TRUE(server->DELETE());
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(server->ROWRECNO(1), 2u);
}

// The rows remembered in a tag's order follow a record whose key is written.
TEST_F(TableServerTest, RowsInATagsOrderFollowAWrittenKey) {
    cdx_create_order(server->table().AREA(), CdxIndex::structuralPath(nativeFile("G_TEST.DU2")), {"KODE", "KODE", ""});
    ASSERT_TRUE(server->SETORDER(1));
    _BBROWSER g(nullptr, 1, QRect(0, 0, 300, 200));
    g.USE(server.get(), {"KODE", "NILAI"});
    g.view()->grab();
    EXPECT_EQ(server->ROWRECNO(1), 2u);  // A, B, C
    server->GOTO(2);
    EXPECT_EQ(server->ROWNO(), 1u);
    ASSERT_TRUE(server->table().RLOCK());
    ASSERT_TRUE(server->FIELDPUT("KODE", std::string("Z")));
    server->COMMIT();
    EXPECT_EQ(server->ROWCOUNT(), 3u);
    EXPECT_EQ(server->ROWNO(), 3u);  // now B, C, Z
    EXPECT_EQ(server->ROWRECNO(1), 3u);
    EXPECT_EQ(server->ROWRECNO(3), 2u);
    QAbstractItemModel* m = g.view()->model();
    EXPECT_EQ(m->data(m->index(2, 0)).toString().trimmed(), "Z");
}

}  // namespace
