// The further list kinds: the child list's removed records (moves, sorts and refreshes
// record nothing), the grouping list with its list box, the information overlay and
// the auto-add list, and the running totals in a fixed text and a list box.
#include "kv_test_paths.h"
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTreeView>

#include "gui/button/animatedtext.h"
#include "gui/list/combobox.h"
#include "gui/list/lvkinds.h"
#include "gui/window/dialogwindow.h"
#include "platform/gui/statics.h"
#include "platform/runtime/runtime_settings.h"
#include "window/gui_fixture.h"

namespace {

// Plain parent window for the lists under test. It logs button clicks and the calls of registered
// methods in `calls`, so a test can tell which way a list addressed its owner.
class WINKINDS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINKINDS)
public:
    WINKINDS() : _DIALOGWINDOW(nullptr, "WinKinds", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        // Large enough for the controls placed side by side below: the screenshot's furthest edges
        // are at 510 and 310.
        SIZE(QSize(520, 320));
    }
    // Kept out of INIT so that only tests that ask for these methods have them. BUTTONTAMBAH and
    // BTNTAMBAH are both registered to show that the auto-add list calls just the first of them.
    void add_methods() {
        ADDMETHOD("BUTTONTAMBAH", [this] { calls.push_back("BUTTONTAMBAH"); });
        ADDMETHOD("BTNTAMBAH", [this] { calls.push_back("BTNTAMBAH"); });
        ADDMETHOD("TOTALSCHANGED", [this] { calls.push_back("TOTALSCHANGED"); });
    }
    void BUTTONSCLICK(const std::string& name, const std::string& second) override {
        calls.push_back("CLICK " + name + " " + second);
    }
    std::vector<std::string> calls;
};

LISTVIEWITEM row_of(std::map<std::string, Value> values) {
    LISTVIEWITEM it;
    it.values = std::move(values);
    return it;
}

class LvKindsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The separators are fixed because expected texts such as "3.50" depend on them and would
        // otherwise follow whatever settings are active.
        rt::set_decimal_sep('.');
        rt::set_thousand_sep(',');
        win = make_window<WINKINDS>();
    }
    void TearDown() override {
        win.reset();
        GuiTest::TearDown();
    }
    std::unique_ptr<WINKINDS> win;
};

// ---------------------------------------------------------------- child list

class ChildTest : public LvKindsTest {
protected:
    // Record number 0 marks a row that is not stored yet, here B. The other three carry stored
    // numbers, so deleting them has to leave a trace. The record number column is added after KODE
    // and thus starts as column 2.
    void SetUp() override {
        LvKindsTest::SetUp();
        lv = new _LVCHILD(win.get(), 100, QRect(5, 5, 400, 200));
        lv->NEWLVCOLUMN("KODE", "Kode", 8, 1);
        lv->ADDLVRECNOCOLUMN();
        for (auto [k, r] : {std::pair{"A", 17.0}, {"B", 0.0}, {"C", 23.0}, {"D", 31.0}})
            lv->ADDITEM(row_of({{"KODE", k}, {"RECNO", r}}));
    }
    _LVCHILD* lv = nullptr;
};

TEST_F(ChildTest, RemovalsAreRecordedMovesSortsAndRefreshesAreNot) {
    lv->DELETEITEM(2);  // a new row: nothing
    EXPECT_TRUE(lv->ADELETEDRECNO.empty());
    // C is row 2 after B has gone. Moving it up and down again restores the order, and sorting by
    // KODE keeps it, so row 1 is still A with record 17 further on.
    lv->SELECTITEM(2, true);
    lv->MOVINGITEMUP();
    lv->MOVINGITEMDOWN();
    lv->SORTING("KODE");
    lv->REFRESH();
    EXPECT_TRUE(lv->ADELETEDRECNO.empty());
    lv->DELETEITEM(1);  // record 17
    EXPECT_EQ(lv->ADELETEDRECNO, std::vector<long>{17});
    // Adding the record again does not erase the raw log; only TOBEDELETED, which compares the log
    // with the rows present, leaves it out.
    lv->ADDITEM(row_of({{"KODE", "A"}, {"RECNO", 17.0}}));
    EXPECT_TRUE(lv->TOBEDELETED().empty());  // back in the list
    lv->DELETEITEM(lv->ITEMCOUNT());
    // The log holds 17 twice after the second deletion, while TOBEDELETED names each record once.
    // Code that acts on the numbers should therefore read the latter.
    EXPECT_EQ(lv->ADELETEDRECNO, (std::vector<long>{17, 17}));
    EXPECT_EQ(lv->TOBEDELETED(), std::vector<long>{17});
    lv->DELETEALL();  // every stored row, top to bottom
    // Only C and D were left, so 23 and 31 are appended in row order.
    EXPECT_EQ(lv->ADELETEDRECNO, (std::vector<long>{17, 17, 23, 31}));
    EXPECT_EQ(lv->TOBEDELETED(), (std::vector<long>{17, 23, 31}));
    lv->RESETDELETED();
    EXPECT_TRUE(lv->TOBEDELETED().empty());
}

TEST_F(ChildTest, ClearDeletedAndAnEmptyRecordNumber) {
    lv->ADDITEM(row_of({{"KODE", "E"}}));  // no record number: 0
    EXPECT_EQ(lv->GETITEMATTRIBUTES(5)->GETVALUE("RECNO").number(), 0);
    // Empties the list without recording anything: records 17, 23 and 31 were in it, yet none is
    // reported as to be deleted. This is the difference from DELETEALL, which logs them.
    lv->CLEARDELETED();
    EXPECT_EQ(lv->ITEMCOUNT(), 0);
    EXPECT_TRUE(lv->TOBEDELETED().empty());
}

TEST_F(ChildTest, AColumnInsertedBeforeTheRecordNumberChangesNothing) {
    lv->NEWLVCOLUMNEX("NAMA", "Nama", 12, 1, 0);  // in front of everything
    // The new column pushes the record number from column 2 to 3. GETRECNO and the deletion log
    // must follow it there and not read the old place.
    EXPECT_EQ(lv->WRECNOCOLUMN(), 3);
    EXPECT_EQ(lv->GETRECNO(3), 23);
    lv->DELETEITEM(3);
    EXPECT_EQ(lv->TOBEDELETED(), std::vector<long>{23});
    // The log takes the number as given, without checking its sign.
    lv->ADDDELETEDRECNO(-5);
    EXPECT_EQ(lv->ADELETEDRECNO.back(), -5);
}

// ---------------------------------------------------------------- grouping list

class GroupingTest : public LvKindsTest {
protected:
    // The list box is created and linked before the grouping column and the rows, so that it can
    // be filled as groups appear. The last argument of the GRUP column makes it the grouping
    // column. The four rows give A with two entries, and B and C with one each.
    void SetUp() override {
        LvKindsTest::SetUp();
        lb = new _LBGROUPING(win.get(), 101, QRect(410, 5, 100, 200), "LBGROUP");
        lv = new _LVGROUPINGLB(win.get(), 100, QRect(5, 5, 400, 200));
        lv->LBGROUP(lb);
        lv->NEWLVCOLUMN("NAMA", "Nama", 12, 1);
        lv->NEWLVCOLUMN("GRUP", "Grup", 6, 1, true);
        for (auto [n, g] : {std::pair{"a1", "A"}, {"b1", "B"}, {"a2", "A"}, {"c1", "C"}})
            lv->ADDITEM(row_of({{"NAMA", n}, {"GRUP", g}}));
    }
    // Reads what the list displays at present, not what is stored per group, so a stored row of
    // another group does not appear here.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (int r = 1; r <= lv->ITEMCOUNT(); ++r) out.push_back(lv->GETITEMATTRIBUTES(r)->GETVALUE("NAMA").text());
        return out;
    }
    _LBGROUPING* lb = nullptr;
    _LVGROUPINGLB* lv = nullptr;
};

TEST_F(GroupingTest, RowsAreFiledByGroupAndShownOneGroupAtATime) {
    EXPECT_EQ(lv->SYMGROUP, "GRUP");
    ASSERT_EQ(lb->ITEMCOUNT(), 3);
    EXPECT_EQ(lb->GETITEM(1), "A");
    EXPECT_EQ(lb->GETITEM(3), "C");
    EXPECT_EQ(lb->CURRENTITEMNO(), 1);
    EXPECT_EQ(lv->ITEMCOUNT(), 0);  // nothing on show before a group is chosen
    // AGROUP counts from 0 while LBGROUPSELECT and the list box count from 1: index 0 and
    // selection 1 both mean group A.
    EXPECT_EQ(lv->AGROUP[0].rows.size(), 2u);
    lv->LBGROUPSELECT(2);
    EXPECT_EQ(shown(), std::vector<std::string>{"b1"});
    lv->LBGROUPSELECT(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"a1", "a2"}));
    // An edit while A is on show survives a switch.
    auto first = lv->GETITEMATTRIBUTES(1);
    first->SETVALUE("NAMA", "a1-edited");
    // The attributes are changed in a copy and written back. The displayed rows have to be saved
    // into their group when another is chosen, or this edit would be lost at the next switch.
    lv->SETITEMATTRIBUTES(*first);
    lv->ADDITEM(row_of({{"NAMA", "a3"}, {"GRUP", "A"}}));  // its group is on show
    lv->ADDITEM(row_of({{"NAMA", "c2"}, {"GRUP", "C"}}));  // another group: stored only
    EXPECT_EQ(shown(), (std::vector<std::string>{"a1-edited", "a2", "a3"}));
    lv->LBGROUPSELECT(3);
    EXPECT_EQ(shown(), (std::vector<std::string>{"c1", "c2"}));
    lv->LBGROUPSELECT(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"a1-edited", "a2", "a3"}));
    // A number outside the groups changes nothing and loses nothing.
    lv->LBGROUPSELECT(9);
    lv->LBGROUPSELECT(0);
    EXPECT_EQ(shown(), (std::vector<std::string>{"a1-edited", "a2", "a3"}));
    lv->LBGROUPSELECT(2);
    EXPECT_EQ(shown(), std::vector<std::string>{"b1"});
    // The list box's choice drives the list.
    lb->CURRENTITEMNO(3);
    lb->MEVENT_SELCHANGE();
    EXPECT_EQ(shown(), (std::vector<std::string>{"c1", "c2"}));
}

TEST_F(GroupingTest, RowsWithoutAGroupAndReset) {
    lv->LBGROUPSELECT(1);
    // A row with a blank group is displayed but not filed under any group, so it is gone once the
    // user switches away and back.
    lv->ADDITEM(row_of({{"NAMA", "none"}, {"GRUP", ""}}));
    EXPECT_EQ(shown(), (std::vector<std::string>{"a1", "a2", "none"}));
    lv->LBGROUPSELECT(2);
    lv->LBGROUPSELECT(1);
    EXPECT_EQ(shown(), (std::vector<std::string>{"a1", "a2"}));
    // Changing the grouping column while rows are filed is refused, since the groups were built
    // from the old one. It is accepted below, after the reset has emptied the rows, the groups and
    // the list box.
    lv->GROUP("NAMA");  // rows exist: no change
    EXPECT_EQ(lv->SYMGROUP, "GRUP");
    lv->DELETEALL(true, true);
    EXPECT_EQ(lv->ITEMCOUNT(), 0);
    EXPECT_TRUE(lv->AGROUP.empty());
    EXPECT_EQ(lv->WCURRENTGROUP, 0);
    EXPECT_EQ(lb->ITEMCOUNT(), 0);
    lv->GROUP("NAMA");
    EXPECT_EQ(lv->SYMGROUP, "NAMA");
}

// ---------------------------------------------------------------- overlay and auto-add

TEST_F(LvKindsTest, OverlayCentresColoursAndHides) {
    auto* lv = new _LVINFO(win.get(), 100, QRect(5, 5, 400, 200));
    ASSERT_NE(lv->OINFOTEXT, nullptr);
    EXPECT_GT(lv->WINFOLINES, 0);
    EXPECT_FALSE(lv->ISENABLE());  // disabled while empty
    struct Case {
        // The blank lines on top are half of the lines left over, rounded down: (9 - 1) / 2 = 4,
        // and (10 - 1) / 2 is 4 as well. A text of four lines in room for three gets 0 and no
        // negative count.
        int lines;
        const char* text;
        int blanks;
    };
    for (const Case& c : {Case{9, "Kosong", 4}, Case{10, "Kosong", 4}, Case{3, "a\r\nb\r\nc\r\nd", 0}}) {
        // Overwrites the measured line count, so the result does not depend on the font or the
        // height of the list.
        lv->WINFOLINES = c.lines;
        lv->SHOWLVINFO(c.text);
        const std::string caption = lv->OINFOTEXT->CAPTION();
        std::string blanks;
        for (int i = 0; i < c.blanks; ++i) blanks += "\r\n";
        EXPECT_EQ(caption, blanks + c.text) << c.lines;
    }
    EXPECT_TRUE(lv->INFOSHOWED());
    EXPECT_TRUE(lv->OINFOTEXT->ISVISIBLE());
    // Overlay and list take turns: while the message is visible the list itself is hidden.
    EXPECT_FALSE(lv->ISVISIBLE());
    EXPECT_EQ(lv->info_ground(), _LVINFO::kRed);
    lv->SHOWLVINFO("x", 2);
    lv->SHOWLVINFO("x", 7);
    EXPECT_EQ(lv->info_ground(), _LVINFO::kYellow);
    lv->SHOWLVINFO("x", 3);
    EXPECT_EQ(lv->info_ground(), _LVINFO::kGreen);
    // Hiding leaves what is visible; unhiding shows the message again.
    lv->HIDING(true);
    EXPECT_TRUE(lv->OINFOTEXT->ISVISIBLE());
    lv->HIDEINFO();
    EXPECT_FALSE(lv->OINFOTEXT->ISVISIBLE());
    EXPECT_FALSE(lv->ISVISIBLE());
    lv->SHOWLVINFO("again");
    EXPECT_FALSE(lv->OINFOTEXT->ISVISIBLE());
    lv->HIDING(false);
    EXPECT_TRUE(lv->OINFOTEXT->ISVISIBLE());
    lv->HIDEINFO();
    EXPECT_TRUE(lv->ISVISIBLE());
    // The message and its blinking go with the list.
    QPointer<QWidget> message = lv->OINFOTEXT->qwidget();
    delete lv;
    EXPECT_TRUE(message.isNull());
    auto* bare = new _LVINFONOCOLUMNHEADER(win.get(), 102, QRect(5, 5, 400, 200));
    EXPECT_TRUE(bare->view()->isHeaderHidden());
}

TEST_F(LvKindsTest, AutoAddAsksOnceWhenEmpty) {
    win->add_methods();
    auto* lv = new _LVAUTORESPONSE(win.get(), 100, QRect(5, 5, 400, 200));
    lv->NAMESYM("LVDATA");
    lv->FOCUSCHANGE(true);
    EXPECT_EQ(win->calls, std::vector<std::string>{"BUTTONTAMBAH"});
    // The focus that comes back after the owner's reaction asks nothing.
    win->calls.clear();
    // If the list still marks itself as responding, this focus change is the one that returns from
    // the owner's reaction and uses up the mark. The next one then counts as a new visit and asks
    // again.
    if (lv->LRESPONDING) lv->FOCUSCHANGE(true);
    EXPECT_TRUE(win->calls.empty());
    lv->FOCUSCHANGE(true);
    EXPECT_EQ(win->calls, std::vector<std::string>{"BUTTONTAMBAH"});
    // With rows nothing happens.
    win->calls.clear();
    lv->NEWLVCOLUMN("KODE", "Kode", 8, 1);
    lv->ADDITEM(row_of({{"KODE", "A"}}));
    // Clears the mark so that the silence checked below is due to the row in the list and not to a
    // pending response.
    lv->LRESPONDING = false;
    lv->FOCUSCHANGE(true);
    EXPECT_TRUE(win->calls.empty());
}

// ---------------------------------------------------------------- running totals

class TextInfoTest : public LvKindsTest {
protected:
    void SetUp() override {
        LvKindsTest::SetUp();
        lv = new _LVTEXTINFO(win.get(), 100, QRect(5, 5, 400, 200));
        lv->NEWLVCOLUMN("GRUP", "Grup", 6, 1);
        lv->NEWLVCOLUMN("NILAI", "Nilai", 10, 3);
    }
    void add(const char* g, double v) { lv->ADDITEM(row_of({{"GRUP", g}, {"NILAI", v}})); }
    _LVTEXTINFO* lv = nullptr;
};

TEST_F(TextInfoTest, FixedTextLinesAndTheDashForZero) {
    auto* text = new FIXEDTEXT(win.get(), 101, QRect(5, 210, 400, 20));
    // The mask sets the width of the figure: "999,999.99" has 10 characters, so zero is shown as
    // nine blanks and a dash.
    lv->LVTEXTADD("SUM", "NILAI", "Total", "999,999.99");
    lv->LVTEXT(text);
    EXPECT_EQ(text->CAPTION(), "Total " + std::string(9, ' ') + "-");
    // Added after the text was linked and in lower case: both must work. The new figure follows
    // the first without a separator, "3.50" and then "Rows   2".
    lv->LVTEXTADD("count", "NILAI", "Rows", "999");
    add("A", 1.5);
    add("B", 2);
    EXPECT_EQ(text->CAPTION(), "Total       3.50Rows   2");
}

TEST_F(TextInfoTest, EveryOperationOverallAndPerGroupAsRowsComeChangeAndGo) {
    auto* box = new _LISTBOX(win.get(), 101, QRect(5, 210, 400, 100), "LBTOTAL");
    win->add_methods();
    lv->LVTEXTMETHOD("TOTALSCHANGED");
    // The order of these calls fixes the index used below: 0 count, 1 sum, 2 average, 3 maximum, 4
    // minimum.
    for (const char* op : {"COUNT", "SUM", "AVERAGE", "MAXIMUM", "MINIMUM"}) lv->LVTEXTADD(op, "NILAI", op, "999.99", "GRUP");
    lv->LVTEXTLB(box, 40);
    add("A", 10);
    add("B", 2);
    add("A", 4);
    add("B", 8);
    EXPECT_EQ(win->calls.back(), "TOTALSCHANGED");
    struct Want {
        const char* overall;
        const char* groupA;
        const char* groupB;
    };
    // Takes exactly five lines, one per operation, and compares decimals parsed from text, so no
    // rounding of doubles enters. Group 0 is A and group 1 is B, in order of first appearance.
    auto check = [&](const Want (&want)[5]) {
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(lv->figure(i), *rt::Decimal::parse(want[i].overall)) << i;
            EXPECT_EQ(lv->group_figure(i, 0), *rt::Decimal::parse(want[i].groupA)) << i;
            EXPECT_EQ(lv->group_figure(i, 1), *rt::Decimal::parse(want[i].groupB)) << i;
        }
    };
    // A holds 10 and 4, B holds 2 and 8. Overall that is 4 rows, sum 24, average 24 / 4 = 6,
    // maximum 10 and minimum 2; for A the sum is 14 and the average 7.
    check({{"4", "2", "2"}, {"24", "14", "10"}, {"6", "7", "5"}, {"10", "10", "8"}, {"2", "4", "2"}});
    // The list box rows: the overall line, then one indented line per group.
    EXPECT_EQ(box->GETITEM(1), "COUNT\t\t:    4.00\t");
    EXPECT_EQ(box->GETITEM(2), "\tA\t:    2.00\t");
    // Row 1 (A, 10) becomes (C, 1): it leaves A, C is new; A's maximum is recomputed.
    auto r = lv->GETITEMATTRIBUTES(1);
    r->SETVALUE("GRUP", "C");
    r->SETVALUE("NILAI", 1.0);
    // The rows are now C 1, B 2, A 4 and B 8. The old maximum of 10 has gone, and it cannot be
    // corrected by subtraction as a sum can: the remaining rows have to be looked at to find 8,
    // and 4 for A.
    lv->SETITEMATTRIBUTES(*r);
    EXPECT_EQ(lv->ALVTEXTGROUP[0].size(), 3u);
    EXPECT_EQ(lv->figure(3), rt::Decimal(8));      // the true maximum now
    EXPECT_EQ(lv->group_figure(3, 0), rt::Decimal(4));
    EXPECT_EQ(lv->figure(4), rt::Decimal(1));
    // Emptying a group by a change leaves it with count 0.
    r = lv->GETITEMATTRIBUTES(3);
    r->SETVALUE("GRUP", "C");
    // Moves A's last row to C. The group keeps its place at index 0, so the indexes of the others
    // do not shift during a change.
    lv->SETITEMATTRIBUTES(*r);
    EXPECT_EQ(lv->group_figure(0, 0), rt::Decimal(0));
    EXPECT_EQ(lv->group_figure(3, 0), rt::Decimal(0));
    EXPECT_EQ(lv->group_figure(2, 0), rt::Decimal(0));  // average of none: 0
    // Deleting recomputes from the remaining rows: the empty group disappears.
    lv->DELETEITEM(4);  // (B, 8): the maximum leaves
    EXPECT_EQ(lv->ALVTEXTGROUP[0].size(), 2u);
    EXPECT_EQ(lv->figure(0), rt::Decimal(3));
    EXPECT_EQ(lv->figure(1), rt::Decimal(7));
    EXPECT_EQ(lv->figure(3), rt::Decimal(4));
    // The values are returned in the order of the LVTEXTADD calls, so index 1 is the sum here too.
    EXPECT_EQ(lv->LVTEXTVALUE().at(1), rt::Decimal(7));
    lv->DELETEALL();
    EXPECT_EQ(lv->figure(3), rt::Decimal(0));
    // With no rows the groups go as well, while the overall figures stay available and read 0.
    EXPECT_TRUE(lv->ALVTEXTGROUP[0].empty());
}

}  // namespace

namespace {

TEST_F(LvKindsTest, ScreenshotOfTheOverlayBesideRunningTotals) {
    auto* info = new _LVINFO(win.get(), 100, QRect(5, 5, 250, 150));
    info->NEWLVCOLUMN("KODE", "Kode", 8, 1);
    info->SHOWLVINFO("Tidak ada data\r\nNo data", 2);
    auto* lv = new _LVTEXTINFO(win.get(), 101, QRect(260, 5, 250, 150));
    lv->NEWLVCOLUMN("GRUP", "Grup", 6, 1);
    lv->NEWLVCOLUMN("NILAI", "Nilai", 10, 3);
    auto* box = new _LISTBOX(win.get(), 102, QRect(260, 160, 250, 150), "LBTOTAL");
    lv->LVTEXTADD("SUM", "NILAI", "Total", "999,999.99", "GRUP");
    lv->LVTEXTLB(box, 30);
    // Kas occurs twice, so the picture shows a group that adds up: 1500.50 + 20.00 = 1520.50
    // beside 250.00 for Bank, 1770.50 in total.
    for (auto [g, v] : {std::pair{"Kas", 1500.5}, {"Bank", 250.0}, {"Kas", 20.0}})
        lv->ADDITEM(row_of({{"GRUP", g}, {"NILAI", v}}));
    win->SHOW();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    // mkpath with "." creates the folder itself, including missing parents, and also succeeds when
    // it exists; save() would not create it.
    ASSERT_TRUE(dir.mkpath("."));
    const QPixmap p = win->qwidget()->grab();
    ASSERT_FALSE(p.isNull());
    ASSERT_TRUE(p.save(dir.filePath(QStringLiteral("lv_overlay_running_totals.png")), "PNG"));
}

}  // namespace
