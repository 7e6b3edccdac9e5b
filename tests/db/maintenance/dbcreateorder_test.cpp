/*
 * Creates index orders on G_DIVISI tables of chosen sizes and checks the progress shown, the
 * elapsed time, the resulting order and the failure messages. Without controls from the caller,
 * progress goes to a box from a factory; the fixture's factory hands out proxies whose texts
 * remain readable after the box is gone. With an owner window the passed controls record instead.
 * The row count decides whether there is any progress to show.
 */
#include <gtest/gtest.h>

#include "db/maintenance/dbcreateorder.h"
#include "maint_fixture.h"

using namespace mainttest;

namespace {

// Keeps every text in the order shown, not just the last, so tests can count the steps and look at
// one in the middle.
struct Text : DBTEXTVIEW {
    std::vector<std::string> seen;
    void CAPTION(const std::string& t) override { seen.push_back(t); }
};
struct Bar : DBBARVIEW {
    std::vector<int> seen;
    void POSITION(int p) override { seen.push_back(p); }
};

// The index window as index creation sees it.
class FakeIndexWindow : public OBJECT, public WININDEXESVIEW {
public:
    std::string caption;
    Text elapsed, info;
    // The start is always the present moment, which is why the tests expect an elapsed time of
    // 00:00:00.
    std::string STARTTIME() const override { return DBTIME24(); }
    DBTEXTVIEW* ODCELAPSEDTIME() override { return &elapsed; }
    DBTEXTVIEW* ODCELAPSEDINFO() override { return &info; }
    void CAPTION(const std::string& t) override { caption = t; }
};

class CreateOrderTest : public MaintTest {
protected:
    void SetUp() override {
        MaintTest::SetUp();
        DBPROCESSBOXFACTORYSET([this](OBJECT*) -> std::unique_ptr<DBPROCESSBOX> {
            owned_.push_back(std::make_unique<RecordingBox>());
            // The recording box stays in owned_ and only a proxy is handed over. Index creation
            // may destroy its box when done, and the test can still read what was shown.
            boxes_.push_back(owned_.back().get());
            return std::make_unique<ProxyBox>(*owned_.back());
        });
    }
    void TearDown() override {
        // The factory holds this fixture's pointer, so it has to be removed before the fixture
        // goes.
        DBPROCESSBOXFACTORYSET(nullptr);
        MaintTest::TearDown();
    }
    struct RecordingBox : DBSILENTPROCESSBOX {
        ::Text info2Seen;
        DBTEXTVIEW& INFO2() override { return info2Seen; }
    };
    // n rows of G_DIVISI: ID i, NAMA descending letters; every third row deleted (TGL_HAPUS).
    WorkArea& divisi(uint32_t n) {
        makeTable("G_DIVISI", n, [](Row& r, uint32_t i) {
            // Record 1 is "Y1", record 25 "A25" and record 26 "Z26", so name order differs from
            // record order and an index that merely kept the records in place would be noticed.
            r.num("ID", i).text("NAMA", std::string(1, char('Z' - i % 26)) + std::to_string(i));
            if (i % 3 == 0) r.date("TGL_HAPUS", "20240102");
        });
        return WorkAreas::global().open(nat("G_DIVISI.DU2"), "G_DIVISI", {OpenMode::Exclusive, false});
    }
    // The layer owns the box it creates; the test keeps what it showed.
    struct ProxyBox : DBPROCESSBOX {
        explicit ProxyBox(RecordingBox& b) : b_(b) {}
        void CAPTION(const std::string& t) override { b_.CAPTION(t); }
        DBTEXTVIEW& INFO1() override { return b_.INFO1(); }
        DBTEXTVIEW& INFO2() override { return b_.INFO2(); }
        DBBARVIEW& PROGRESSBAR() override { return b_.PROGRESSBAR(); }
        void SHOW() override { b_.SHOW(); }
        void ENDDIALOG() override { b_.ENDDIALOG(); }
        // A plain reference: the recording box must outlive the proxy, which owned_ sees to.
        RecordingBox& b_;
    };
    // The boxes are held by pointer, so the addresses in boxes_ stay valid when this vector grows.
    std::vector<std::unique_ptr<RecordingBox>> owned_;
    std::vector<RecordingBox*> boxes_;
};

TEST(IndexProgressStep, BySize) {
    // Up to 100 rows there is no progress. Up to 10000 the step is a tenth of the rows, up to
    // 100000 a hundredth, above that a thousandth, rounded down: 101 gives 10, 80001 gives 800.
    // The pairs sit on both sides of each limit.
    const std::pair<uint32_t, uint32_t> cases[] = {{0, 0},       {100, 0},     {101, 10},       {150, 15},
                                                   {10000, 1000}, {10001, 100}, {20000, 200},     {100000, 1000},
                                                   {100001, 100}, {200000, 200}, {80001, 800}};
    for (auto [n, step] : cases) EXPECT_EQ(INDEXPROGRESSSTEP(n), step) << n;
}

TEST(ElapsedTime, AcrossMidnight) {
    EXPECT_EQ(DBELAPTIME("10:00:00", "11:02:03"), "01:02:03");
    // An end earlier than the start counts as the next day: 10 seconds to midnight and 10 after it
    // make 20.
    EXPECT_EQ(DBELAPTIME("23:59:50", "00:00:10"), "00:00:20");
}

TEST_F(CreateOrderTest, ProgressBoxStepsAndTheOrderHonoursItsCondition) {
    WorkArea& a = divisi(150);
    const std::string idx = win("G_DIVISI.CDX");
    // Four nulls mean no owner and no controls, so a box is created. The last argument asks for
    // descending order, and the condition keeps only rows with an empty TGL_HAPUS.
    ASSERT_TRUE(VOCREATEORDEREX(nullptr, nullptr, nullptr, nullptr, "Upper(NAMA)", "NAMA", idx,
                                "TGL_HAPUS==CToD('')", false));
    ASSERT_EQ(boxes_.size(), 1u);
    RecordingBox& box = *boxes_[0];
    EXPECT_TRUE(box.shown);
    EXPECT_TRUE(box.closed);
    EXPECT_EQ(box.caption, "Create file : " + std::string(QString::fromStdString(idx).toLower().toStdString()));
    EXPECT_EQ(box.info1.text, "NAMA,  Upper(NAMA)");
    // every 15 records: 10 steps, the last at the end
    ASSERT_EQ(box.info2Seen.seen.size(), 10u);
    EXPECT_EQ(box.info2Seen.seen.front(), "Record : 15 / 150");
    EXPECT_EQ(box.info2Seen.seen.back(), "Record : 150 / 150");
    EXPECT_EQ(box.bar.position, 100);
    EXPECT_TRUE(ERRORREMARKGET().empty());

    // The order joined the area: 100 live rows in name order.
    ASSERT_TRUE(cdx_set_order(a, "NAMA"));
    // Every third of the 150 rows is flagged as deleted, which leaves 150 - 50 = 100 keys.
    EXPECT_EQ(a.order().keyCount(), 100u);
    a.goTop();
    std::string last;
    uint32_t seen = 0;
    while (!a.eof()) {
        const std::string n = a.getString(a.fieldPos("NAMA"));
        EXPECT_LE(last, n);
        EXPECT_NE(static_cast<uint32_t>(a.getNumber(1)) % 3, 0u);
        last = n;
        ++seen;
        a.skip();
    }
    // Without this count an order with no rows would pass, as the checks inside the loop would
    // never run.
    EXPECT_EQ(seen, 100u);
}

TEST_F(CreateOrderTest, OwnerWindowControlsShowTheProgress) {
    divisi(900);
    FakeIndexWindow w;
    Text tag, count;
    Bar bar;
    ASSERT_TRUE(VOCREATEORDEREX(&w, &tag, &count, &bar, "ID", "ID", win("X.CDX"), "", true));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(w.caption, "Create file : " + QString::fromStdString(win("X.CDX")).toLower().toStdString());
    EXPECT_EQ(tag.seen, std::vector<std::string>{"ID,  ID"});
    ASSERT_EQ(count.seen.size(), 10u);
    // 900 rows give a step of 90 and so ten reports. The fifth is at 450, where the bar stands at
    // 50.
    EXPECT_EQ(count.seen[4], "Record : 450 / 900");
    EXPECT_EQ(bar.seen[4], 50);
    EXPECT_EQ(w.info.seen.size(), 10u);
    EXPECT_EQ(w.info.seen.back(), "00:00:00");
    // descending
    WorkArea& a = *WorkAreas::global().current();
    ASSERT_TRUE(cdx_set_order(a, "ID"));
    a.goTop();
    // Descending order puts the highest ID at the top.
    EXPECT_EQ(a.getNumber(1), 900);
}

TEST_F(CreateOrderTest, SmallTableNoProgressButElapsedTime) {
    divisi(100);
    FakeIndexWindow w;
    Text tag, count;
    // 100 rows give a step of 0, so tag and count stay untouched and the bar may be null. The
    // elapsed time is still written to the owner window.
    ASSERT_TRUE(VOCREATEORDEREX(&w, &tag, &count, nullptr, "ID", "ID", win("G_DIVISI.CDX"), "", false));
    EXPECT_TRUE(tag.seen.empty());
    EXPECT_TRUE(count.seen.empty());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(w.elapsed.seen, std::vector<std::string>{"Elapsed Time: 00:00:00"});
}

TEST_F(CreateOrderTest, FailuresNameAliasAndFile) {
    divisi(5);
    // The key names an unknown field, so creation fails with one message box and a false result;
    // the program goes on.
    EXPECT_FALSE(VOCREATEORDEREX(nullptr, nullptr, nullptr, nullptr, "NOSUCHFIELD+1", "BAD", win("G_DIVISI.CDX"), "",
                                 false));
    ASSERT_EQ(rec_.boxes.size(), 1u);
    EXPECT_EQ(rec_.boxes[0].text.rfind("Alias: G_DIVISI, Error creating index file: " + win("G_DIVISI.CDX") + " !", 0),
              0u);
    // The error remark is cleared after a failure too, so it cannot colour a later message.
    EXPECT_TRUE(ERRORREMARKGET().empty());
    // By alias: an alias not open is refused, the current area stays.
    EXPECT_FALSE(VOCREATEORDER(nullptr, nullptr, nullptr, nullptr, "G_NONE", "ID", "ID", win("N.CDX"), "", false));
    EXPECT_EQ(WorkAreas::global().current()->alias(), "G_DIVISI");
}

TEST_F(CreateOrderTest, ByAliasKeepsTheCurrentArea) {
    divisi(5);
    DbfTable::create(nat("OTHER.DBF"), {{"X", 'C', 3, 0}});
    // Opening OTHER makes it the current area, so the call below has to reach G_DIVISI by its
    // alias, given here in lower case.
    WorkAreas::global().open(nat("OTHER.DBF"), "OTHER", {OpenMode::Shared, false});
    ASSERT_TRUE(VOCREATEORDER(nullptr, nullptr, nullptr, nullptr, "g_divisi", "ID", "ID", win("G_DIVISI.CDX"), "",
                              false));
    EXPECT_EQ(WorkAreas::global().current()->alias(), "OTHER");
    // The order must have joined G_DIVISI although OTHER was current before and after the call.
    EXPECT_TRUE(cdx_set_order(*WorkAreas::global().find("G_DIVISI"), "ID"));
}

}  // namespace
