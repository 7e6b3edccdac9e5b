// The list view's headless parts: the row store, the held-back column layout, the value
// comparison, sorting and finding.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "gui/list/lvlayout.h"
#include "gui/list/lvsort.h"
#include "platform/gui/lvstore.h"

namespace {

// An index of -1 appends, so column indexes follow the order of the list. The sorting tests rely
// on this when they pick a column with s.column(0) or s.column(1).
LvStore store_of(const std::vector<std::string>& columns) {
    LvStore s;
    for (const auto& c : columns) s.insert_column(-1, LISTVIEWCOLUMN(c, c));
    return s;
}

// An order of 0 means "not given": the row then gets the current row count plus one, read before
// the insert, so rows added one after another carry 1, 2, 3 and so on. lv_sort_by_order later uses
// these numbers to bring back the insertion order.
void add(LvStore& s, std::map<std::string, Value> values, long long order = 0) {
    LISTVIEWITEM it;
    it.values = std::move(values);
    // make_row ties the item's named values to the store's columns, so the columns must exist
    // before a row is added.
    LvStoredRow r = s.make_row(it);
    r.order = order ? order : s.row_count() + 1;
    s.insert_row(-1, std::move(r));
}

// Goes through text() rather than value(), so expected numbers are written as strings, and the
// result is in the rows' present order.
std::vector<std::string> column_texts(const LvStore& s, const std::string& name) {
    std::vector<std::string> out;
    for (int i = 0; i < s.row_count(); ++i) out.push_back(s.text(i, name));
    return out;
}

}  // namespace

TEST(LvStore, ColumnChangesLeaveEveryRowsValuesAndFieldsAlone) {
    LvStore s = store_of({"KODE", "NAMA"});
    add(s, {{"KODE", "A1"}, {"NAMA", "Kas"}, {"EXTRA", 9}});
    s.row_to_change(0).id = 42;
    // The column goes in front of the others while a row already exists, so values tied to a
    // column's position would shift here. The checks below read KODE and NAMA by name to show that
    // they don't.
    s.insert_column(0, LISTVIEWCOLUMN("LVROWNO", ""));
    s.row_number_name("LVROWNO");
    add(s, {{"KODE", "A2"}});
    s.row_to_change(1).id = 43;
    EXPECT_EQ(s.row(0).id, 42);
    EXPECT_EQ(s.value(0, "KODE"), Value("A1"));
    EXPECT_EQ(s.text(1, "LVROWNO"), "2.");
    EXPECT_TRUE(s.value(0, "EXTRA").is_nil());  // only the columns' values are kept
    s.remove_column(s.column_index("KODE"));
    EXPECT_EQ(s.row(1).id, 43);
    EXPECT_EQ(s.item(0).GETVALUE("NAMA"), Value("Kas"));
    EXPECT_FALSE(s.item(0).values.count("KODE"));
    // Brings the second row to the front. Its id of 43 travels with it, while its row number text
    // changes from "2." to "1.".
    s.move_row(1, 0);
    EXPECT_EQ(s.text(0, "LVROWNO"), "1.");  // the number follows the place
    EXPECT_EQ(s.row(0).id, 43);
}

// A copy of the store (as a window action's kept state takes one) shares its rows, yet
// every way of changing the rows changes only the store it is called on.
TEST(LvStore, EveryChangeOfRowsLeavesACopyAsItWas) {
    // Each entry must really alter the rows, because the loop expects same_rows_as to turn false
    // after it. Sorting is done in descending order for that reason: the rows start as J-1, J-2,
    // J-3, and an ascending sort would leave them in place.
    const std::vector<std::pair<const char*, std::function<void(LvStore&)>>> changes = {
        {"set_value", [](LvStore& s) { s.set_value(1, "NO", Value(std::string("X"))); }},
        {"write_item", [](LvStore& s) {
             LISTVIEWITEM it;
             it.SETVALUE("NO", Value(std::string("X")));
             s.write_item(0, it);
         }},
        {"row_to_change", [](LvStore& s) { s.row_to_change(2).state = 2; }},
        {"rows_to_change", [](LvStore& s) { s.rows_to_change().pop_back(); }},
        {"insert_row", [](LvStore& s) { add(s, {{"NO", Value(std::string("J-9"))}}); }},
        {"remove_row", [](LvStore& s) { s.remove_row(0); }},
        {"move_row", [](LvStore& s) { s.move_row(0, 2); }},
        {"clear_rows", [](LvStore& s) { s.clear_rows(); }},
        {"sort", [](LvStore& s) { lv_sort_rows(s, s.column(0), false); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        LvStore original = store_of({"NO"});
        for (const char* no : {"J-1", "J-2", "J-3"}) add(original, {{"NO", Value(std::string(no))}});
        const LvStore kept = original;
        EXPECT_TRUE(kept.same_rows_as(original));
        // Three stores share the rows at this point. Only this one is changed, and the other two
        // are both checked afterwards, the source of the copy as well as the earlier copy.
        LvStore changed = original;
        change(changed);
        EXPECT_FALSE(changed.same_rows_as(original));
        // The cast gives both pointers the same type, since the element type of a braced list
        // can't be deduced from a mix of const and non-const pointers.
        for (const LvStore* s : {static_cast<const LvStore*>(&original), &kept}) {
            EXPECT_EQ(column_texts(*s, "NO"), (std::vector<std::string>{"J-1", "J-2", "J-3"}));
            // Covers row_to_change, which sets the state of row 2 to 2 and would not show up in
            // the texts.
            EXPECT_EQ(s->row(2).state, 0);
        }
    }
}

TEST(LvStore, TextsShownAreTheCallersOrTheValuesOwn) {
    LvStore s = store_of({"A", "N", "D", "L"});
    LISTVIEWITEM it;
    // SETVALUETEXT takes the value first and the column second, the reverse of SETVALUE below.
    it.SETVALUETEXT(Value(1500.5), "A");
    it.SETVALUE("N", 12);
    it.SETVALUE("D", Date::fromYmd(2024, 3, 7));
    it.SETVALUE("L", true);
    s.insert_row(-1, s.make_row(it));
    EXPECT_EQ(s.value(0, "A"), Value(1500.5));
    EXPECT_EQ(s.text(0, "N"), "12");
    EXPECT_EQ(s.text(0, "L"), ".T.");
    // Only checked for not being empty, so the test does not depend on how a date is written out.
    EXPECT_FALSE(s.text(0, "D").empty());
    EXPECT_EQ(s.item_with_texts(0).texts.at("A"), s.text(0, "A"));
}

TEST(LvItem, ColourValues) {
    struct Case { long long a; std::optional<int> g, b; long long want; };
    // A single number is taken as the whole colour, and -1 passes through unchanged. With three
    // parts, each keeps its low 8 bits and red is the lowest byte: 0x1FF, 0x102 and 3 become 0xFF,
    // 0x02 and 0x03, giving 0x0302FF.
    const Case cases[] = {{-1, {}, {}, -1}, {255, {}, {}, 255}, {255, 0, 0, 255},
                          {0x1FF, 0x102, 3, 0x0302FF}, {0, 128, 255, 0xFF8000}};
    for (const Case& c : cases) {
        LISTVIEWITEM it;
        it.TEXTCOLORRGB(c.a, c.g, c.b);
        it.BKCOLORRGB(c.a, c.g, c.b);
        EXPECT_EQ(it.number("LVITEMTEXTCOLOR"), c.want) << c.a;
        EXPECT_EQ(it.number("LVITEMBKCOLOR"), c.want) << c.a;
    }
    LISTVIEWITEM old;
    old.SETVALUE("LVITEMBKCOLOR", "255");  // colours kept as text still read
    EXPECT_EQ(old.number("LVITEMBKCOLOR"), 255);
    // The second argument is what number() returns when the item has no such value.
    EXPECT_EQ(old.number("MISSING", 7), 7);
}

// ---------------------------------------------------------------- column layout

namespace {
// Stands in for the registry, keyed by column name. Places count from 1. A name that is absent
// differs from one stored as 0, since a width of 0 is a real setting.
struct Stored {
    std::map<std::string, int> widths, places;
};

// Runs the layout on definitions that differ only in name and returns the names in their final
// order. If pixels is given, the widths are appended to it in that same order, so they match the
// input names only when no place is stored.
std::vector<std::string> layout_names(const std::vector<std::string>& names, const Stored& st,
                                      const std::vector<std::string>& hidden = {},
                                      std::vector<std::optional<int>>* pixels = nullptr) {
    std::vector<LvColumnDef> defs;
    for (const auto& n : names) defs.push_back({n, n, 12, 1, -1, -1, nullptr});
    auto reader = [](const std::map<std::string, int>& m) {
        // The closure refers to the caller's map instead of copying it, so st has to outlive the
        // lv_column_layout call.
        return [&m](const std::string& n) -> std::optional<int> {
            auto it = m.find(n);
            if (it == m.end()) return std::nullopt;
            return it->second;
        };
    };
    auto cols = lv_column_layout(defs, reader(st.widths), reader(st.places), hidden);
    std::vector<std::string> out;
    for (const auto& c : cols) {
        out.push_back(c.def.name);
        if (pixels) pixels->push_back(c.pixelWidth);
    }
    return out;
}
}  // namespace

TEST(LvLayout, PlacesFromTheRegistry) {
    using V = std::vector<std::string>;
    struct Case { const char* what; Stored st; V want; };
    // Columns with a usable place are set first and the rest fill the free places in definition
    // order. With A at 2, B takes 1 and C takes 3. Usable places run from 1 to the number of
    // columns, so 0, -2 and 4 count as not stored.
    const Case cases[] = {
        {"nothing stored", {}, {"A", "B", "C"}},
        {"one moved", {{}, {{"A", 2}}}, {"B", "A", "C"}},
        {"all placed", {{}, {{"A", 3}, {"B", 1}, {"C", 2}}}, {"B", "C", "A"}},
        {"place 0", {{}, {{"C", 0}}}, {"A", "B", "C"}},
        {"negative", {{}, {{"A", -2}}}, {"A", "B", "C"}},
        {"too large", {{}, {{"A", 4}}}, {"A", "B", "C"}},
        {"stale name", {{{"OLD", 0}}, {{"OLD", 1}}}, {"A", "B", "C"}},
        // two claim place 1: the later keeps it, the earlier takes the first free place
        {"same place", {{}, {{"A", 1}, {"C", 1}}}, {"C", "A", "B"}},
        {"same place, both later", {{}, {{"B", 3}, {"C", 3}}}, {"A", "B", "C"}},
    };
    for (const Case& c : cases) EXPECT_EQ(layout_names({"A", "B", "C"}, c.st), c.want) << c.what;
}

TEST(LvLayout, NoDefinitionLostOrCreatedTwice) {
    // Three columns claim place 2, so two of them must be moved elsewhere. The names are sorted
    // before comparing because only completeness matters here, not the order.
    Stored st{{}, {{"A", 2}, {"B", 2}, {"C", 2}, {"D", 1}}};
    auto names = layout_names({"A", "B", "C", "D"}, st);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D"}));
}

TEST(LvLayout, WidthsFromTheRegistryAndTheHiddenList) {
    Stored st{{{"A", 0}, {"B", 5}, {"C", 9}, {"D", 10}, {"E", 250}, {"F", 300}}, {}};
    std::vector<std::optional<int>> px;
    layout_names({"A", "B", "C", "D", "E", "F", "G"}, st, {"F"}, &px);
    // A stored 0 stays 0, but 5 and 9 are treated as no width at all, and 10 is the smallest
    // positive width kept here. F is hidden, which overrides its stored 300 with 0. G has nothing
    // stored.
    const std::vector<std::optional<int>> want = {0, std::nullopt, std::nullopt, 10, 250, 0, std::nullopt};
    EXPECT_EQ(px, want);
}

// ---------------------------------------------------------------- comparison, sort, find

TEST(LvSort, ValuesCompareByType) {
    struct Case { Value a, b; int want; };
    // Texts are compared without regard to case first, and only a tie is settled by the exact
    // characters. So "apple" comes before "Zebra", yet after "Apple". An empty Value sorts before
    // an empty text.
    const Case cases[] = {
        {Value(2), Value(10), -1},
        {Value("10"), Value("2"), -1},  // texts stay texts
        {Value("apple"), Value("Apple"), 1},
        {Value("apple"), Value("Zebra"), -1},
        {Value("Apple"), Value("apple"), -1},
        {Value("\xE9t\xE9"), Value("\xC9T\xC9"), 1},  // accented letters fold too
        {Value("ab"), Value("ABC"), -1},
        {Value(Date::fromYmd(2024, 1, 31)), Value(Date::fromYmd(2024, 2, 1)), -1},
        {Value(false), Value(true), -1},
        {Value(), Value(""), -1},
        {Value(5), Value(5), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lv_compare(c.a, c.b), c.want) << lv_value_text(c.a) << " / " << lv_value_text(c.b);
        // Swapping the operands must flip the sign, or a sort could give different results
        // depending on the order the rows start in.
        EXPECT_EQ(lv_compare(c.b, c.a), -c.want);
    }
}

TEST(LvSort, RowsByColumnAndBackToInsertionOrder) {
    LvStore s = store_of({"NAMA", "JUMLAH"});
    add(s, {{"NAMA", "Zebra"}, {"JUMLAH", 10}});
    add(s, {{"NAMA", "apple"}, {"JUMLAH", 2}});
    add(s, {{"NAMA", "Mango"}, {"JUMLAH", 100}});
    add(s, {{"NAMA", "Apple"}, {"JUMLAH", -5}});
    lv_sort_rows(s, s.column(0), true);
    EXPECT_EQ(column_texts(s, "NAMA"), (std::vector<std::string>{"Apple", "apple", "Mango", "Zebra"}));
    // Numbers are compared as numbers: as texts, descending order would put "2" ahead of "100".
    lv_sort_rows(s, s.column(1), false);
    EXPECT_EQ(column_texts(s, "JUMLAH"), (std::vector<std::string>{"100", "10", "2", "-5"}));
    lv_sort_by_order(s);
    EXPECT_EQ(column_texts(s, "NAMA"), (std::vector<std::string>{"Zebra", "apple", "Mango", "Apple"}));
    // a column's own comparison wins
    LISTVIEWCOLUMN byLength = s.column(0);
    // Rows keep their values by slot, not by name, so the slot is looked up once and captured for
    // the comparison.
    const uint32_t slot = s.slot("NAMA");
    byLength.ascending = [slot](const LvStoredRow& a, const LvStoredRow& b) {
        return a.values[slot].text().size() <= b.values[slot].text().size();
    };
    lv_sort_rows(s, byLength, true);
    EXPECT_EQ(s.text(3, "NAMA").size(), 5u);
    EXPECT_EQ(s.text(0, "NAMA").size(), 5u);
}

TEST(LvSort, DirectionOfClicks) {
    LvSortState st;
    struct Step { const char* column; std::optional<int> forced; int want; };
    // The steps share one state and must run in this order. A repeated column flips between 1 and
    // 2, and a change of column starts again at 1. A forced direction is remembered too: C forced
    // to 2 gives 1 on the next plain click.
    const Step steps[] = {{"A", {}, 1}, {"A", {}, 2}, {"A", {}, 1}, {"B", {}, 1},
                          {"B", {}, 2}, {"A", {}, 1}, {"C", 2, 2}, {"C", {}, 1}};
    for (const Step& s : steps) EXPECT_EQ(lv_sort_direction(st, s.column, s.forced), s.want) << s.column;
    LvSortState descFirst;
    // An order set before any column has been clicked is used for the first click, instead of 1.
    descFirst.order = 2;
    EXPECT_EQ(lv_sort_direction(descFirst, "A", std::nullopt), 2);
}

TEST(LvFind, TextMatchesAsATable) {
    struct Case { const char* cell; const char* wanted; bool partial, ignore; int match, pos; bool want; };
    // Match 1 compares from the start of the cell, and the whole cell unless partial is set. Match
    // 2 compares at a position counted from 1, so "B" is found in "ABC" at 2, while "CD" at 3 runs
    // past the end. Match 3 compares the end of the cell after dropping trailing blanks. Match 4
    // finds nothing here.
    const Case cases[] = {
        {"ABC", "AB", true, false, 1, 0, true},    {"ABC", "AB", false, false, 1, 0, false},
        {"AB", "ab", false, true, 1, 0, true},     {"AB", "ab", false, false, 1, 0, false},
        {"A", "AB", true, false, 1, 0, false},     {"XYZ", "", true, false, 1, 0, true},
        {"AB ", "AB", false, false, 1, 0, false},  // whole: trailing blanks count
        {"XYAB  ", "AB", false, false, 3, 0, true}, {"ABXY", "AB", false, false, 3, 0, false},
        {"xyab", "AB", false, true, 3, 0, true},   {"ABC", "B", false, false, 2, 2, true},
        {"ABC", "B", false, false, 2, 1, false},   {"ABC", "CD", false, false, 2, 3, false},
        {"ABC", "B", false, false, 4, 0, false},
        {"ABC", "AB", false, false, 2, 0, true},  // a start of 0 is the first character
    };
    for (const Case& c : cases) {
        LvFindRequest r;
        r.partial = c.partial;
        r.ignoreCase = c.ignore;
        r.match = c.match;
        r.position = c.pos;
        EXPECT_EQ(lv_text_matches(c.cell, c.wanted, r), c.want) << c.cell << " / " << c.wanted << " " << c.match;
    }
}

TEST(LvFind, RowsFromAStartWithoutWrapping) {
    LvStore s = store_of({"KODE", "JUMLAH"});
    // Only the first pair is spelled out. It fixes the element type that the braced pairs after it
    // are converted to.
    for (auto [k, n] : {std::pair{"A1", 5}, {"B1", 7}, {"A2", 5}, {"C1", 9}}) add(s, {{"KODE", k}, {"JUMLAH", n}});
    LvFindRequest r;
    r.column = "KODE";
    r.value = Value("A");
    r.partial = true;
    // Results count rows from 1, which leaves 0 free to mean "not found".
    EXPECT_EQ(lv_find(s, r), 1);
    r.start = 2;
    EXPECT_EQ(lv_find(s, r), 3);
    r.start = 4;
    EXPECT_EQ(lv_find(s, r), 0);  // no wrap-around
    LvFindRequest n;
    n.column = "JUMLAH";
    n.value = Value(5);
    EXPECT_EQ(lv_find(s, n), 1);
    n.value = Value(9);
    EXPECT_EQ(lv_find(s, n), 4);
    LvFindRequest block;
    // The test is handed the row's index from 0, as value() expects, although lv_find answers from
    // 1. Index 1 holds 7, the first number above 6, so the result is 2.
    block.test = [](const LvStore& st, int row) { return st.value(row, "JUMLAH").number() > 6; };
    EXPECT_EQ(lv_find(s, block), 2);
}
