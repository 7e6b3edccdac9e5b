// The row core of list and combo boxes, without any widget.

#include <gtest/gtest.h>

#include <map>

#include "gui/list/value_list.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"

namespace {

// Row numbers and values agree here, so a test that must tell them apart needs other rows or a
// deletion.
ListRows months3() { return {{"Januari", Value(1)}, {"Februari", Value(2)}, {"Maret", Value(3)}}; }
ListRows five() {
    ListRows r;
    for (int i = 1; i <= 5; ++i) r.push_back({"R" + std::to_string(i), Value(i)});
    return r;
}

// Counts value changes apart from position changes, to show which kind of notice an operation
// sends and how often.
struct Counted {
    ValueList list;
    int value_changes = 0, position_changes = 0;
    explicit Counted(ValueList::Kind k) : list(k) {
        // The handler keeps the address of this object, so a Counted must stay where it was built;
        // a copy would still count into the first one.
        list.on_change = [this](ValueList::Change c) {
            (c == ValueList::Change::Value ? value_changes : position_changes)++;
        };
    }
};

}  // namespace

TEST(ValueList, NoneRowDefaultAndCustom) {
    struct Case {
        std::optional<std::string> text;
        std::optional<int32_t> value;
        std::string want_text;
        double want_value;
    } cases[] = {{std::nullopt, std::nullopt, "---", 0}, {"(semua)", 99, "(semua)", 99}, {std::nullopt, -1, "---", -1}};
    // The text and the value of the none row default separately: the third case keeps "---" while
    // its value is -1. The none row comes first, so three months give four rows.
    for (const Case& c : cases) {
        ValueList l(ValueList::Kind::Combo);
        ValueList::FillArgs a;
        a.put_none = true;
        a.none_text = c.text;
        a.none_value = c.value;
        l.FILLUSING(months3(), a);
        ASSERT_EQ(l.ITEMCOUNT(), 4);
        EXPECT_EQ(l.GETITEMTEXT(1), c.want_text);
        EXPECT_EQ(l.GETITEMVALUE(1), Value(c.want_value));
        // Without init_value a fill leaves no row current, which reads as 0.
        EXPECT_EQ(l.CURRENTITEMNO(), 0) << "no init value asked";
    }
}

TEST(ValueList, ExclusionsWorkOnACopy) {
    ListRows rows = five();
    ValueList l(ValueList::Kind::List);
    ValueList::FillArgs a;
    // Value 3 removes a row, while 9 matches none and is simply ignored, so five rows become four.
    a.exclude = {Value(3), Value(9)};
    l.FILLUSING(rows, a);
    EXPECT_EQ(l.ITEMCOUNT(), 4);
    EXPECT_FALSE(l.ISVALUEEXIST(Value(3)));
    EXPECT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2].text, "R3");
}

TEST(ValueList, RestoreOfThePreviousValue) {
    // Numeric: the current value survives a refill.
    ValueList l(ValueList::Kind::Combo);
    l.FILLUSING(five());
    l.VALUE(Value(4));
    ValueList::FillArgs a;
    a.init_value = true;
    // The same rows are filled in again; 4 is kept because it was current and numeric, and
    // init_value was asked for.
    l.FILLUSING(five(), a);
    EXPECT_EQ(l.VALUE(), Value(4));

    // Text: nothing restored, no initial pick either.
    ValueList t(ValueList::Kind::Combo);
    t.FILLUSING({{"A", Value("a")}, {"B", Value("b")}});
    t.VALUE(Value("b"));
    t.FILLUSING({{"A", Value("a")}, {"B", Value("b")}}, a);
    // Row 0 rather than 1: the refill does not fall back to the first row when a text value was
    // current.
    EXPECT_EQ(t.CURRENTITEMNO(), 0);

    // Empty: the combo takes the stored default, then the caller's default.
    ValueList e(ValueList::Kind::Combo);
    // Nothing is current before this first fill, so there is no value to restore and the stored
    // default 2 decides.
    e.stored_default = [] { return std::optional<int32_t>(2); };
    e.FILLUSING(five(), a);
    EXPECT_EQ(e.VALUE(), Value(2));
    ValueList d(ValueList::Kind::Combo);
    ValueList::FillArgs b = a;
    // This combo has no stored default, so the caller's 5 is used.
    b.default_value = Value(5);
    d.FILLUSING(five(), b);
    EXPECT_EQ(d.VALUE(), Value(5));
    // The list box never reads the registry on a refill; its none value (0) matches no
    // row, so the stored default is tried next.
    ValueList lb(ValueList::Kind::List);
    lb.stored_default = [] { return std::optional<int32_t>(3); };
    lb.FILLUSING(five(), b);
    // The result is the caller's default 5, although a stored default of 3 is available and has a
    // matching row.
    EXPECT_EQ(lb.VALUE(), Value(5));
}

TEST(ValueList, InitValueOrdersDiffer) {
    // None value 0 is a row; a stored default 3 exists.
    ListRows rows = five();
    // Makes the none value a real first row, so that both candidates, 0 and the stored 3, can
    // match and the order of trying them decides.
    rows.insert(rows.begin(), ListRow{"---", Value(0)});
    ValueList combo(ValueList::Kind::Combo), list(ValueList::Kind::List);
    for (ValueList* l : {&combo, &list}) {
        l->stored_default = [] { return std::optional<int32_t>(3); };
        l->FILLUSING(rows);
        l->INITVALUE();
    }
    EXPECT_EQ(combo.VALUE(), Value(3)) << "combo: stored default first";
    EXPECT_EQ(list.VALUE(), Value(0)) << "list: none value first";

    // No default, no none row: row 1.
    ValueList bare(ValueList::Kind::Combo);
    bare.FILLUSING(five());
    // With neither candidate available the first row is taken.
    bare.INITVALUE();
    EXPECT_EQ(bare.CURRENTITEMNO(), 1);
    // A list whose stored default is -1 takes -1 as a value like any other.
    ValueList neg(ValueList::Kind::List);
    neg.stored_default = [] { return std::optional<int32_t>(-1); };
    neg.FILLUSING({{"a", Value(1)}, {"minus", Value(-1)}});
    neg.INITVALUE();
    // Here -1 finds row 2, so the result cannot be confused with the fallback to row 1.
    EXPECT_EQ(neg.VALUE(), Value(-1));
    // Empty list: asks for row 1 and selects nothing.
    ValueList empty(ValueList::Kind::Combo);
    empty.INITVALUE();
    EXPECT_EQ(empty.CURRENTITEMNO(), 0);
}

TEST(ValueList, InitRegValueAtNaming) {
    // INITREGVALUE applies a stored default to a list that is already filled. A default that
    // matches a row wins over the current row; a missing one, or one like 42 without a row, leaves
    // the current row alone.
    ValueList c(ValueList::Kind::Combo);
    c.FILLUSING(five());
    c.CURRENTITEMNO(4);
    c.INITREGVALUE();
    EXPECT_EQ(c.VALUE(), Value(4)) << "no default keeps the row made current before naming";
    c.stored_default = [] { return std::optional<int32_t>(2); };
    c.INITREGVALUE();
    EXPECT_EQ(c.VALUE(), Value(2));
    c.stored_default = [] { return std::optional<int32_t>(42); };  // matches no row
    c.INITREGVALUE();
    EXPECT_EQ(c.VALUE(), Value(2));
}

// An assignment sends one value notice even when no row matches: after 2 and then 7 the count is
// 2, though the value is still 2.
TEST(ValueList, AssignmentNotifiesOnceAndNotAllowEmpty) {
    Counted c(ValueList::Kind::List);
    c.list.FILLUSING({{"  ", Value(0)}, {"Satu", Value(1)}, {"Dua", Value(2)}});
    c.list.VALUE(Value(2));
    EXPECT_EQ(c.value_changes, 1);
    c.list.VALUE(Value(7));  // no such row: stays
    EXPECT_EQ(c.list.VALUE(), Value(2));
    EXPECT_EQ(c.value_changes, 2);
    c.list.NOTALLOWEMPTY = true;
    // Value 0 belongs to the row with a blank text, which NOTALLOWEMPTY refuses. The move to row 1
    // is part of the same assignment: one more value notice and no position notice.
    c.list.VALUE(Value(0));  // blank row → row 1
    EXPECT_EQ(c.list.CURRENTITEMNO(), 1);
    EXPECT_EQ(c.value_changes, 3);
    EXPECT_EQ(c.position_changes, 0);
}

// The step after the last row goes to row 1, so from row 3 of three it gives 1 and then 2.
TEST(ValueList, SelectNextWraps) {
    ValueList l(ValueList::Kind::Combo);
    l.SELECTNEXTITEM();
    EXPECT_EQ(l.CURRENTITEMNO(), 0) << "empty list: row 1 asked, nothing selected";
    l.FILLUSING(months3());
    l.CURRENTITEMNO(3);
    l.SELECTNEXTITEM();
    EXPECT_EQ(l.CURRENTITEMNO(), 1);
    l.SELECTNEXTITEM();
    EXPECT_EQ(l.CURRENTITEMNO(), 2);
}

TEST(ValueList, ValueHelpersAndDisabledControls) {
    ValueList l(ValueList::Kind::List);
    l.FILLUSING(five());
    // Deleting a value that is not there also returns true and leaves the rows as they were, so
    // the result does not tell whether a row went.
    EXPECT_TRUE(l.DELETEITEMBYVALUE(Value(42)));
    EXPECT_EQ(l.ITEMCOUNT(), 5);
    EXPECT_TRUE(l.DELETEITEMBYVALUE(Value(2)));
    EXPECT_EQ(l.ITEMCOUNT(), 4);
    // The argument says whether the control is enabled. An enabled list needs a current row to
    // pass, a disabled one passes without.
    EXPECT_FALSE(l.ISMATCHEDITEMVALUE(true)) << "no row current";
    EXPECT_TRUE(l.ISMATCHEDITEMVALUE(false)) << "disabled: always TRUE";
    // After the deletion the values are 1, 3, 4, 5, so 4 stands in row 3. Deleting row 1 moves it
    // to row 2, and the current position has to move along.
    l.VALUE(Value(4));
    EXPECT_TRUE(l.ISMATCHEDITEMVALUE(true));
    // Deleting a row before the current one keeps the same row current.
    l.DELETEITEM(1);
    EXPECT_EQ(l.VALUE(), Value(4));
    // Values are typed: the number 4 is not the text "4".
    EXPECT_FALSE(l.ISVALUEEXIST(Value("4")));
}

TEST(ValueList, TextValuedRows) {
    ValueList l(ValueList::Kind::Combo);
    // A row added with a text alone has that text as its value too, which is why the assignment
    // below can find "D:".
    l.ADDITEM("C:");
    l.ADDITEM("D:");
    l.VALUE(Value("D:"));
    EXPECT_EQ(l.CURRENTITEMNO(), 2);
    EXPECT_EQ(l.TEXTVALUE(), "D:");
}

TEST(ValueList, PrefixMatchIgnoresCase) {
    ValueList l(ValueList::Kind::Combo);
    l.FILLUSING({{"Februari", Value(2)}, {"Maret", Value(3)}, {"Mei", Value(5)}});
    // Returns the row number from 1, or 0 for no match. The whole prefix counts: "ma" stops at
    // Maret, while "ME" passes it and finds Mei in row 3.
    EXPECT_EQ(l.find_prefix("ma"), 2);
    EXPECT_EQ(l.find_prefix("ME"), 3);
    EXPECT_EQ(l.find_prefix("x"), 0);
}

// ------------------------------------------------ stored defaults

namespace {
// Keeps the defaults in a map. A non-zero fail is returned by write as its error code and nothing
// is stored; reading is not affected.
struct FakeStore {
    std::map<std::string, int32_t> values;
    int32_t fail = 0;
    // The two functions hold the address of this object, so it has to outlive the store it
    // returns.
    DefaultStore store(const std::string& key) {
        DefaultStore s;
        s.key = key;
        s.write = [this](const std::string& k, int32_t v) {
            if (fail) return fail;
            values[k] = v;
            return 0;
        };
        // A missing key gives no value at all, which differs from a stored -1.
        s.read = [this](const std::string& k) -> std::optional<int32_t> {
            auto it = values.find(k);
            if (it == values.end()) return std::nullopt;
            return it->second;
        };
        return s;
    }
};
}  // namespace

TEST(ComboDefault, StoreResetRefuse) {
    kv::MsgBoxRecorder rec;
    // Boxes go to the recorder while this scope lives, so the texts can be checked and no window
    // waits for an answer.
    kv::MsgBoxRecorder::Scope use(rec);
    LANGUAGESET(2);
    FakeStore fs;
    DefaultStore s = fs.store("WIN\\CBBULAN");

    // The empty third argument means that the window does not refuse; the last two are the
    // control's name and the shown text for the message.
    EXPECT_TRUE(store_combo_default(s, Value(5), "", "Bulan", "Mei"));
    EXPECT_EQ(read_stored_default(s), std::optional<int32_t>(5));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "ComboBox");
    EXPECT_EQ(rec.boxes[0].text, "COMBOBOX: Bulan\r\nCurrent Value set as default !\r\nMei");

    EXPECT_TRUE(reset_combo_default(s, "Bulan"));
    // A reset writes -1 and does not remove the entry, so reading gives -1 and not an empty
    // result.
    EXPECT_EQ(read_stored_default(s), std::optional<int32_t>(-1));
    EXPECT_EQ(rec.boxes.back().text, "COMBOBOX: Bulan\r\nDefault Value was reset !");

    // A text value is refused with the message in every language.
    EXPECT_FALSE(store_combo_default(s, Value("x"), "", "Kode", "x"));
    EXPECT_NE(rec.boxes.back().text.find("Tidak bisa set as default"), std::string::npos);
    EXPECT_EQ(read_stored_default(s), std::optional<int32_t>(-1));

    // The window's own refusal text.
    EXPECT_FALSE(store_combo_default(s, Value(1), "Tidak boleh", "Bulan", "Jan"));
    EXPECT_EQ(rec.boxes.back().kind, kv::BoxKind::Error);
    EXPECT_EQ(rec.boxes.back().text, "Tidak boleh");

    // A failing write names the key and shows no confirmation.
    fs.fail = 5;
    const size_t before = rec.boxes.size();
    EXPECT_FALSE(store_combo_default(s, Value(2), "", "Bulan", "Feb"));
    // Exactly one new box: the error takes the place of the confirmation.
    ASSERT_EQ(rec.boxes.size(), before + 1);
    EXPECT_EQ(rec.boxes.back().kind, kv::BoxKind::Error);
    EXPECT_NE(rec.boxes.back().text.find("WIN\\CBBULAN"), std::string::npos);
    EXPECT_EQ(read_stored_default(s), std::optional<int32_t>(-1));
    // The reset goes through the same write function, so it fails too and reports an error.
    EXPECT_FALSE(reset_combo_default(s, "Bulan"));
    EXPECT_EQ(rec.boxes.back().kind, kv::BoxKind::Error);

    LANGUAGESET(1);
    EXPECT_EQ(setdefault_menu_text(), "Set Sebagai Default  (Ctrl+Shift+F8)");
    LANGUAGESET(2);
    EXPECT_EQ(setdefault_menu_text(), "Set As Default Value  (Ctrl+Shift+F8)");
    // The language is global, so it is put back for the tests that follow.
    globals_reset_for_tests();
}

#include "window/gui_fixture.h"

using ComboDefaultRegistry = GuiTest;

TEST_F(ComboDefaultRegistry, DwordValueUnderTheControlKey) {
    DefaultStore s = registry_default_store("WINTEST\\CBBULAN");
    EXPECT_EQ(read_stored_default(s), std::nullopt) << "nothing stored yet";
    ValueList l(ValueList::Kind::Combo);
    // Captures the store by value, so the function stays valid when it is copied into the later
    // lists.
    l.stored_default = [s] { return read_stored_default(s); };
    l.FILLUSING(five());
    l.VALUE(Value(3));
    // The last argument switches the confirmation box off.
    ASSERT_TRUE(store_combo_default(s, l.VALUE(), "", "Bulan", l.TEXTVALUE(), false));
    EXPECT_TRUE(rec.boxes.empty()) << "no message asked";
    EXPECT_EQ(KVREGGETINT("WINTEST\\CBBULAN", "Value"), 3);
    // The next window: a fresh list named after filling starts on the stored default.
    ValueList next(ValueList::Kind::Combo);
    next.stored_default = l.stored_default;
    next.FILLUSING(five());
    // Without this call the new list would have no current row, since a plain fill selects
    // nothing.
    next.INITREGVALUE();
    EXPECT_EQ(next.VALUE(), Value(3));
    ASSERT_TRUE(reset_combo_default(s, "Bulan"));
    ValueList after(ValueList::Kind::Combo);
    after.stored_default = l.stored_default;
    after.FILLUSING(five());
    after.INITREGVALUE();
    // The stored -1 matches no row and nothing was current before, so the list starts on row 1.
    EXPECT_EQ(after.CURRENTITEMNO(), 1);
}
