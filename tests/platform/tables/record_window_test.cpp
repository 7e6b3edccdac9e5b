// Records read in place through a record window: the same bytes a work area reads,
// also for records another open appended after the window mapped the file and for an
// exclusive open's appended records not yet written; the keys of an order read from
// the index alone; the index's change counter seen by another open.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/record_window.h"
#include "platform/tables/workarea.h"
#include "tables_fixture.h"

namespace {

const std::vector<FieldSpec> kRwFields = {
    {"ID", 'N', 8, 0}, {"AMT", 'N', 19, 4}, {"TGL", 'D', 8, 0}, {"OK", 'L', 1, 0}, {"NOTE", 'C', 40, 0}};

void rw_put(WorkArea& wa, double id, const char* amount) {
    wa.append();
    wa.fieldPut("ID", FieldValue(id));
    wa.putDecimal(wa.fieldPos("AMT"), *rt::Decimal::parse(amount));
    wa.fieldPut("TGL", FieldValue(Date::fromYmd(2024, 3, int(id) % 28 + 1)));
    wa.fieldPut("OK", FieldValue(int(id) % 2 == 0));
    wa.fieldPut("NOTE", FieldValue(std::string("note ") + std::to_string(int(id))));
}

// Every record of the table through the window against the work area's own read,
// and the typed reads of the image against the work area's getters.
void rw_expect_same(WorkArea& wa, DbfRecordWindow& w) {
    const size_t len = size_t(wa.table().recordLength());
    const DbfField& id = wa.field(wa.fieldPos("ID"));
    const DbfField& amt = wa.field(wa.fieldPos("AMT"));
    const DbfField& tgl = wa.field(wa.fieldPos("TGL"));
    const DbfField& ok = wa.field(wa.fieldPos("OK"));
    for (uint32_t r = 1; r <= wa.lastRec(); ++r) {
        wa.goTo(r);
        const uint8_t* img = w.record(r);
        ASSERT_EQ(std::memcmp(img, wa.record(), len), 0) << "record " << r;
        EXPECT_EQ(dbfimage::number(id, img), wa.getNumber(wa.fieldPos("ID")));
        EXPECT_EQ(dbfimage::decimal(amt, img), wa.getDecimal(wa.fieldPos("AMT")));
        EXPECT_EQ(dbfimage::date(tgl, img), wa.getDate(wa.fieldPos("TGL")));
        EXPECT_EQ(dbfimage::logical(ok, img), wa.getLogical(wa.fieldPos("OK")));
    }
}

TEST(RecordWindow, SharedOpenSeesWhatAnotherOpenAppendsAndChanges) {
    TempFolder dir;
    const std::string table = dir.file("RW.DBF");
    DbfTable::create(table, kRwFields);
    WorkAreas areas;
    WorkArea& writer = areas.open(table, "W", {OpenMode::Shared, false});
    WorkArea& reader = areas.open(table, "R", {OpenMode::Shared, true});
    for (int i = 1; i <= 5; ++i) rw_put(writer, i, "12.5");
    writer.commit();
    writer.unlockAll();
    DbfRecordWindow w(reader.table());
    rw_expect_same(reader, w);
    // The file grows past the mapping: the window maps it again.
    for (int i = 6; i <= 400; ++i) rw_put(writer, i, "-0.0001");
    writer.commit();
    writer.unlockAll();
    EXPECT_EQ(dbfimage::number(reader.field(1), w.record(400)), 400);
    rw_expect_same(reader, w);
    // A change written by the other open is seen at the next read.
    writer.goTo(3);
    ASSERT_TRUE(writer.lockRecord());
    writer.putDecimal(writer.fieldPos("AMT"), *rt::Decimal::parse("99999999999999.9999"));
    writer.commit();
    writer.unlockAll();
    EXPECT_EQ(dbfimage::decimal(reader.field(2), w.record(3)), *rt::Decimal::parse("99999999999999.9999"));
    // No such record: said as a read through the table says it.
    EXPECT_THROW(w.record(401), DbfError);
    EXPECT_THROW(w.record(0), DbfError);
}

TEST(RecordWindow, ExclusiveOpenReadsRecordsNotYetInTheFile) {
    TempFolder dir;
    const std::string table = dir.file("RX.DBF");
    DbfTable::create(table, kRwFields);
    WorkAreas areas;
    WorkArea& wa = areas.open(table, "X", {OpenMode::Exclusive, false});
    for (int i = 1; i <= 3; ++i) rw_put(wa, i, "1");
    wa.commit();
    DbfRecordWindow w(wa.table());
    rw_expect_same(wa, w);
    // Appended in exclusive use: kept by the open until it writes them.
    for (int i = 4; i <= 9; ++i) rw_put(wa, i, "2.25");
    wa.flush();
    rw_expect_same(wa, w);
    EXPECT_EQ(dbfimage::number(wa.field(1), w.record(9)), 9);
}

TEST(RecordWindow, KeysOfAnOrderAndTheIndexChangeCounter) {
    TempFolder dir;
    const std::string table = dir.file("RK.DBF");
    DbfTable::create(table, kRwFields);
    WorkAreas areas;
    WorkArea& writer = areas.open(table, "W", {OpenMode::Exclusive, false});
    for (int id : {30, 10, 20, 10}) rw_put(writer, id, "1");
    writer.commit();
    CdxIndex::createFile(writer.table(), CdxIndex::structuralPath(table),
                         {{"ID", "ID", "OK"}, {"NOTE", "Upper(NOTE)", ""}});
    areas.close("W");
    WorkArea& a = areas.open(table, "A", {OpenMode::Shared, false});
    WorkArea& b = areas.open(table, "B", {OpenMode::Shared, true});
    ASSERT_NE(cdx_open_structural(a), nullptr);
    ASSERT_NE(cdx_open_structural(b), nullptr);
    ASSERT_TRUE(cdx_set_order(b, "ID"));
    // Only the records the condition takes (even IDs: all four), in key order, equal
    // keys by record number.
    std::vector<std::pair<double, uint32_t>> seen;
    uint64_t before = 0;
    {
        auto hold = b.holdOrderRead();
        EXPECT_TRUE(order_walk_keys(b.order(), [&](std::string_view key, uint32_t recno) {
            seen.emplace_back(cdx_num_from_key(key), recno);
            return true;
        }));
        before = order_change_count(b.order());
    }
    EXPECT_EQ(seen, (std::vector<std::pair<double, uint32_t>>{{10, 2}, {10, 4}, {20, 3}, {30, 1}}));
    // Stopped by the callback after the first key.
    int calls = 0;
    order_walk_keys(b.order(), [&](std::string_view, uint32_t) { return ++calls < 1; });
    EXPECT_EQ(calls, 1);
    // Nothing moves the counter while nobody writes; another open's write does, as
    // seen at the next hold.
    {
        auto hold = b.holdOrderRead();
        EXPECT_EQ(order_change_count(b.order()), before);
    }
    a.goTo(2);
    ASSERT_TRUE(a.lockRecord());
    a.fieldPut("OK", FieldValue(false));  // leaves the ID tag
    a.commit();
    a.unlockAll();
    {
        auto hold = b.holdOrderRead();
        EXPECT_NE(order_change_count(b.order()), before);
        seen.clear();
        order_walk_keys(b.order(), [&](std::string_view key, uint32_t recno) {
            seen.emplace_back(cdx_num_from_key(key), recno);
            return true;
        });
    }
    EXPECT_EQ(seen, (std::vector<std::pair<double, uint32_t>>{{10, 4}, {20, 3}, {30, 1}}));
    // The natural order has no index: no keys, no counter.
    ASSERT_TRUE(cdx_set_order(b, 0));
    calls = 0;
    EXPECT_FALSE(order_walk_keys(b.order(), [&](std::string_view, uint32_t) { return ++calls > 0; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(order_change_count(b.order()), 0u);
}

// The records after a line read an index leaf at a time are the ones next() gives
// step by step: from every fifth record of an order over several leaves (equal keys
// too), any count, the order's end, and a cursor moved elsewhere in between; an
// ascending and a descending tag.
TEST(RecordWindow, NextRecordsOfAnOrderAreTheStepsOfNext) {
    TempFolder dir;
    const std::string table = dir.file("RN.DBF");
    DbfTable::create(table, kRwFields);
    WorkAreas areas;
    WorkArea& writer = areas.open(table, "W", {OpenMode::Exclusive, false});
    for (int i = 0; i < 1500; ++i) rw_put(writer, double((i * 7919) % 600), "1");
    writer.commit();
    CdxIndex::createFile(writer.table(), CdxIndex::structuralPath(table),
                         {{"ID", "ID", ""}, {"NOTE", "Upper(NOTE)", ""}, {"NOTED", "Upper(NOTE)", "", true}});
    areas.close("W");
    WorkArea& a = areas.open(table, "A", {OpenMode::Shared, false});
    ASSERT_NE(cdx_open_structural(a), nullptr);
    for (const char* tag : {"NOTE", "NOTED"}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(cdx_set_order(a, tag));
        auto hold = a.holdOrderRead();
        TableOrder& order = a.order();
        DbfRecordWindow w(a.table());
        // The whole order, step by step.
        std::vector<uint32_t> all;
        for (uint32_t r = order.first(); r != 0; r = order.next(r, w.record(r))) all.push_back(r);
        ASSERT_EQ(all.size(), 1500u);
        for (size_t at = 0; at < all.size(); at += 5) {
            for (const size_t max : {size_t(1), size_t(37), size_t(600), size_t(2000)}) {
                order.first();  // the order's cursor elsewhere
                std::vector<uint32_t> got{99999};
                const size_t n = order_next_records(order, all[at], w.record(all[at]), max, got);
                const size_t want = std::min(max, all.size() - at - 1);
                ASSERT_EQ(n, want) << at << "/" << max;
                ASSERT_EQ(got.size(), want + 1);
                EXPECT_EQ(got[0], 99999u);  // appended, nothing before it touched
                for (size_t k = 0; k < want; ++k) ASSERT_EQ(got[k + 1], all[at + 1 + k]) << at << "/" << max << "/" << k;
                // Going on from the last one appended, as the next batch does.
                if (want > 0 && at + 1 + want < all.size()) {
                    std::vector<uint32_t> more;
                    ASSERT_EQ(order_next_records(order, got.back(), w.record(got.back()), 3, more),
                              std::min<size_t>(3, all.size() - at - 1 - want));
                    EXPECT_EQ(more[0], all[at + 1 + want]);
                }
            }
        }
    }
}

}  // namespace
