/*
 * Runs the array helpers, the small conversion functions and the menu and list-view calls on
 * literal inputs and compares exact results. Arrays are built with make_array and flattened by
 * texts, so one assertion covers a whole array. Two fake targets record what the window calls pass
 * on, and the directory test at the end lists real files in a temporary folder. Positions and
 * columns count from 1, and the insert and delete calls change the array they are given.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/runtime/fatal.h"
#include "util/arrays.h"

namespace {

// A nested array becomes the marker "[]", because text() is asked only of values that are not
// arrays. The reference is dereferenced at once, so it must not be null.
std::vector<std::string> texts(const ArrayRef& a) {
    std::vector<std::string> out;
    for (const Value& v : *a) out.push_back(v.is_array() ? "[]" : v.text());
    return out;
}

TEST(Arrays, InsertPositions) {
    using V = std::vector<std::string>;
    // Position 0 and position 4, one past the three elements, both append; position 1 inserts in
    // front of "a".
    struct Case { uint32_t pos; V out; } cases[] = {
        {0, {"a", "b", "c", "x"}}, {1, {"x", "a", "b", "c"}}, {2, {"a", "x", "b", "c"}},
        {4, {"a", "b", "c", "x"}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, since the insertion works in place.
        ArrayRef a = make_array({"a", "b", "c"});
        EXPECT_TRUE(AINSERT(a, c.pos, "x", false));
        EXPECT_EQ(texts(a), c.out) << c.pos;
    }
    EXPECT_FALSE(AINSERT(nullptr, 0, "x", false));
}

TEST(Arrays, InsertSpreadOrNested) {
    ArrayRef pq = make_array({"p", "q"});
    ArrayRef a = make_array({"a", "b", "c"});
    // The last argument true spreads pq: its two elements go in one by one at position 2 and three
    // elements become five. With false, pq goes in as one nested element.
    AINSERT(a, 2, pq, true);
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a", "p", "q", "b", "c"}));
    ArrayRef b = make_array({"a", "b", "c"});
    AINSERT(b, 2, pq, false);
    ASSERT_EQ(b->size(), 4u);
    EXPECT_EQ((*b)[1].array(), pq);  // the array itself, shared
    ArrayRef self = make_array({"a", "b"});
    // Target and inserted array are the same object, so the elements must be taken as they stood
    // before the call: two become four.
    AINSERT(self, 0, self, true);
    EXPECT_EQ(texts(self), (std::vector<std::string>{"a", "b", "a", "b"}));
    ArrayRef empty_spread = make_array({"a"});
    AINSERT(empty_spread, 1, make_array(), true);
    EXPECT_EQ(empty_spread->size(), 1u);
}

TEST(Arrays, DeleteAndItsBoundError) {
    ArrayRef a = make_array({"a", "b", "c"});
    EXPECT_TRUE(ADELETE(a, 2));
    EXPECT_EQ(texts(a), (std::vector<std::string>{"a", "c"}));
    ArrayRef b = make_array({"a", "b", "c"});
    try {
        // Position 4 is one past the end. An insertion accepts it as an append, but a deletion
        // must throw and leave the array at three elements.
        ADELETE(b, 4);
        FAIL() << "no fatal error";
    } catch (const FatalError& e) {
        EXPECT_STREQ(e.what(),
                     "ADelete: Bound Error, trying to delete exceed element of ARRAY (Element: 4)");
    }
    EXPECT_EQ(b->size(), 3u);
    EXPECT_THROW(ADELETE(nullptr, 1), FatalError);
}

TEST(Arrays, FindInRows) {
    ArrayRef rows = make_array({make_array({"A", 1}), make_array({"B", 2}), make_array({"B", 3})});
    // Searches column 1 and returns column 2 of the first matching row, so "B" gives 2 and not the
    // 3 of the later duplicate. The last argument is the answer when no row matches.
    EXPECT_EQ(AFIND(rows, 1, 2, "B", -1), Value(2));
    EXPECT_EQ(AFIND(rows, 1, 2, "C", -1), Value(-1));
    EXPECT_EQ(AFIND(rows, 1, 2, "B ", -1), Value(-1));  // texts match in full
    EXPECT_EQ(AFIND(rows, 2, 1, 1, "none"), Value("A"));
    EXPECT_EQ(AFIND(rows, 1, 5, "A", "none"), Value("none"));  // short rows never match
}

TEST(Arrays, CopyMultiIsDeep) {
    ArrayRef source = make_array({make_array({"A", make_array({1})}), make_array({"B"})});
    ArrayRef target = make_array({"first"});
    EXPECT_TRUE(ACOPYMULTI(target, source));
    ASSERT_EQ(target->size(), 3u);
    (*(*target)[1].array())[0] = "changed";
    (*(*(*target)[1].array())[1].array())[0] = 99;
    // The two writes above changed a copied row and the array nested inside it. The source keeps
    // "A" and 1 only if both depths were copied.
    EXPECT_EQ((*(*source)[0].array())[0], Value("A"));
    EXPECT_EQ((*(*(*source)[0].array())[1].array())[0], Value(1));
}

TEST(Arrays, AssignIfNull) {
    ArrayRef made = AASSIGNIFNULL(nullptr);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->empty());
    ArrayRef empty = make_array();
    // An empty array is not null, so the same reference comes back; only null is replaced by a new
    // array.
    EXPECT_EQ(AASSIGNIFNULL(empty), empty);
}

TEST(Arrays, Conversions) {
    const Date sun = Date::fromYmd(2024, 3, 10), sat = Date::fromYmd(2024, 3, 16);
    // The week counts from Sunday as 1 to Saturday as 7.
    EXPECT_EQ(TCDOW(sun), 1);
    EXPECT_EQ(TCDOW(sat), 7);
    EXPECT_EQ(TCDAY(sat), 16);
    EXPECT_EQ(TCMONTH(sat), 3);
    EXPECT_EQ(TCYEAR(sat), 2024);
    EXPECT_EQ(TCMONTH(Date()), 0);
    EXPECT_EQ(SLENINT("abc"), 3);
    // Red sits in the lowest byte, green is multiplied by 256 and blue by 65536, so full green is
    // 255 * 256 = 65280.
    EXPECT_EQ(TCRGB(255, 0, 0), 255u);
    EXPECT_EQ(TCRGB(0, 255, 0), 65280u);
    EXPECT_EQ(TCRGB(0, 0, 255), 255u * 65536u);
}

// A menu with the single id 100. It returns the state held before the call, or -1 for an id it
// does not have.
struct FakeMenu : MenuItemTarget {
    std::map<uint32_t, uint32_t> state{{100, 0}};
    int32_t enable_menu_item(uint32_t id, uint32_t flags) override {
        auto it = state.find(id);
        if (it == state.end()) return -1;
        const int32_t previous = static_cast<int32_t>(it->second);
        it->second = flags;
        return previous;
    }
};

struct FakeListView : ListViewColumnTarget {
    // No case passes -99, so a field that was never set would show.
    int32_t column = -99, width = -99;
    bool set_column_width(int32_t c, int32_t w) override {
        column = c;
        width = w;
        return true;
    }
};

TEST(Arrays, MenuAndListViewCalls) {
    FakeMenu menu;
    // Each result is the earlier state: this call returns 0 while storing 3, and the next returns
    // that 3 while storing 0.
    EXPECT_EQ(VOENABLEMENUITEM(&menu, 100, true), 0);
    EXPECT_EQ(menu.state[100], 3u);
    EXPECT_EQ(VOENABLEMENUITEM(&menu, 100, false), 3);
    EXPECT_EQ(menu.state[100], 0u);
    // This -1 comes from the fake, which lacks id 7; the one for the null menu comes from the
    // function itself.
    EXPECT_EQ(VOENABLEMENUITEM(&menu, 7, true), -1);
    EXPECT_EQ(VOENABLEMENUITEM(nullptr, 100, true), -1);

    FakeListView lv;
    EXPECT_TRUE(TCLISTVIEW_SETCOLUMNWIDTH(&lv, 2, 120));
    EXPECT_EQ(lv.column, 2);
    EXPECT_EQ(lv.width, 120);
    TCLISTVIEW_SETCOLUMNWIDTH(&lv, 0, LVSCW_AUTOSIZE_WIDTH);
    EXPECT_EQ(lv.width, -1);
    TCLISTVIEW_SETCOLUMNWIDTH(&lv, 0, 0x10000 + 50);  // only the low 16 bits count
    EXPECT_EQ(lv.width, 50);
    EXPECT_FALSE(TCLISTVIEW_SETCOLUMNWIDTH(nullptr, 0, 10));
}

}  // namespace

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>

#include "util/paths.h"

namespace {

TEST(Arrays, AddDirectoryAppendsPlainFiles) {
    QTemporaryDir tmp;
    const std::string native = tmp.path().toStdString();
    // The unnamed streams close at the end of their statements, so the files are complete before
    // the folder is listed.
    std::ofstream(native + "/B.DU2") << "xyz";
    std::ofstream(native + "/A.DU2") << "x";
    std::ofstream(native + "/NOTE.TXT") << "x";
    // A folder whose name fits the mask, so the mask alone does not keep it out.
    QDir(tmp.path()).mkdir("SUB.DU2");
    const std::string win = windows_path(native) + "\\";

    ArrayRef names = make_array({"first"});
    EXPECT_EQ(ADDDIRECTORY(names, win + "*.DU2", 1), names);
    std::vector<std::string> got = texts(names);
    // The order of the listing is not relied on. The sort skips the first element, which must
    // still be the one present before the call.
    std::sort(got.begin() + 1, got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"first", "A.DU2", "B.DU2"}));  // no folder

    // A null array is replaced by a new one. Code 2 collects sizes where code 1 collects names,
    // and "xyz" is 3 bytes.
    ArrayRef sizes = ADDDIRECTORY(nullptr, win + "B.DU2", 2);
    ASSERT_EQ(sizes->size(), 1u);
    EXPECT_EQ((*sizes)[0], Value(3));
    EXPECT_TRUE(ADDDIRECTORY(make_array(), win + "NOPE\\*.*", 1)->empty());
}

}  // namespace
