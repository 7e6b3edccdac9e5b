// The list-view tools: figures on exact amounts as a table of cases, sub-totals by
// text prefix, number and date keys, the column calculation, find and sub-total
// dialogs over a small list, the key list, the opening from the list's menu, and a
// screenshot of each dialog.
#include "kv_test_paths.h"
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include "gui/edit/singlelineedit.h"
#include "gui/list/listview.h"
#include "gui/list/lvfigures.h"
#include "gui/list/lvtools.h"
#include "gui/window/dialogwindow.h"
#include "platform/gui/buttons.h"
#include "platform/runtime/runtime_settings.h"
#include "window/gui_fixture.h"

namespace {

using rt::Decimal;

// The parse result is dereferenced unchecked, so pass a literal that is a well-formed number with
// a dot as decimal sign.
Decimal dec(const char* text) { return *Decimal::parse(text); }

// The runtime's separators for one test, put back after.
struct Separators {
    // The initialisers save the current pair before the body overwrites it. Both separators are
    // shared runtime state, which later tests would otherwise inherit.
    Separators(char decimal, char thousand) : d_(rt::decimal_sep()), t_(rt::thousand_sep()) {
        rt::set_decimal_sep(decimal);
        rt::set_thousand_sep(thousand);
    }
    // Runs at the end of the enclosing block, also when a failed ASSERT leaves the test early.
    ~Separators() {
        rt::set_decimal_sep(d_);
        rt::set_thousand_sep(t_);
    }
    char d_, t_;
};

// The operation codes, as the table shows them: 1 counts filled cells, 2 counts all cells, 3 sums,
// 4 averages, 5 takes the maximum and 6 the minimum.
TEST(LvFigures, OperationsOverCellsAsATable) {
    struct Case {
        int op;
        std::vector<Value> cells;
        const char* want;
    };
    // For 10, 0, 20 the zero is skipped by operation 1 (result 2) but still divides the average:
    // 30 / 3 = 10. The text "x" counts as filled although its number is 0, while blanks and an
    // empty value do not. The average of 10, 10, 11 is 31 / 3, kept to four decimals as 10.3333.
    // The maximum of -3 and -1 must be -1, so an accumulator may not start from 0. No cells at all
    // give 0 and no division.
    const Case cases[] = {
        {1, {Value(10), Value(0), Value(20)}, "2"},
        {2, {Value(10), Value(0), Value(20)}, "3"},
        {3, {Value(10), Value(0), Value(20)}, "30"},
        {4, {Value(10), Value(0), Value(20)}, "10"},
        {6, {Value(5), Value(7), Value(9)}, "5"},
        {5, {Value(-3), Value(-1)}, "-1"},
        {6, {Value(-3), Value(-1)}, "-3"},
        // Formatted texts count by their number; a text without digits is 0.
        {3, {Value("1,250.50"), Value("Rp 2,000"), Value("abc")}, "3250.5"},
        {1, {Value(""), Value("  "), Value("x"), Value()}, "1"},
        // Binary fractions do not drift: ten times 0.1 is exactly 1.
        {3, std::vector<Value>(10, Value(0.1)), "1"},
        {3, {Value(0.1), Value(0.2)}, "0.3"},
        {4, {Value(12.5)}, "12.5"},
        {4, {Value(10), Value(10), Value(11)}, "10.3333"},
        {5, {Value(2)}, "2"},
        {4, {}, "0"},
    };
    for (const Case& c : cases) {
        // A new accumulator per case, since it carries the running figure and the count.
        lvfig::Accumulator acc(c.op);
        for (const Value& v : c.cells) acc.add(v);
        // Compared as Decimal, with no tolerance, so a drift in the last binary digit would fail
        // the case.
        EXPECT_EQ(acc.result(), dec(c.want)) << "op " << c.op << " want " << c.want;
    }
}

TEST(LvFigures, ShownAndClipboardTextsFollowTheSeparators) {
    {
        // The block ends this pair before the next one is set; the second object then saves the
        // original separators and not these.
        Separators s('.', ',');
        EXPECT_EQ(lvfig::figure_text(dec("1234567.5")), "1,234,567.5");
        // The plain form, which the calculation dialog puts on the clipboard, has no thousand
        // separators but still follows the decimal separator, as 12,5 shows below.
        EXPECT_EQ(lvfig::figure_plain(dec("1234567.5")), "1234567.5");
        EXPECT_EQ(lvfig::figure_text(dec("-1000")), "-1,000");
        EXPECT_EQ(lvfig::figure_text(dec("0")), "0");
        EXPECT_EQ(lvfig::figure_plain(dec("-0.25")), "-0.25");
    }
    {
        Separators s(',', '.');
        EXPECT_EQ(lvfig::figure_text(dec("1234567.5")), "1.234.567,5");
        EXPECT_EQ(lvfig::figure_plain(dec("12.5")), "12,5");
        // Reading uses the same pair as writing: here the dots are dropped as grouping and the
        // comma starts the decimals, giving 1250000.75.
        EXPECT_EQ(lvfig::cell_number(Value("Rp 1.250.000,75")), dec("1250000.75"));
    }
}

TEST(LvFigures, DatesAndLogicalsAreNotNumbers) {
    EXPECT_FALSE(lvfig::cell_number(Value(Date::fromYmd(2024, 1, 2))).has_value());
    EXPECT_FALSE(lvfig::cell_number(Value(true)).has_value());
    // An empty value does have a number, namely zero, unlike a date or a logical, which yield no
    // value at all.
    EXPECT_EQ(lvfig::cell_number(Value()), Decimal());
    EXPECT_FALSE(lvfig::op_takes_numbers(1));
    EXPECT_FALSE(lvfig::op_takes_numbers(2));
    for (int op = 3; op <= 6; ++op) EXPECT_TRUE(lvfig::op_takes_numbers(op));
}

// Puts the group in column 0 and the value in column 1, the two indexes the sub-total tests pass
// on.
LvStoredRow row_of(Value group, Value value) {
    LvStoredRow r;
    r.values = {std::move(group), std::move(value)};
    return r;
}

// Keeps the order of the result rows, so comparing with a list of keys also checks the sorting.
std::vector<std::string> keys_of(const std::vector<lvfig::SubTotalRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.key);
    return out;
}

TEST(LvSubTotals, TextKeysByUpperCasedPrefixGiveOneRowPerKey) {
    // Sorted as whole cells these would read Ab1, B, aB2 and split the AB group.
    std::vector<LvStoredRow> rows = {row_of("aB2", 5), row_of("Ab1", 7), row_of("B", 1)};
    // Groups by column 0 and works on column 1, with a prefix of 2 and operation 3 (sum). "aB2"
    // and "Ab1" both become AB, so 5 + 7 = 12 from two rows.
    auto out = lvfig::subtotals(rows, 0, 1, lvfig::KeyKind::Text, 2, 3);
    ASSERT_EQ(keys_of(out), (std::vector<std::string>{"AB", "B"}));
    EXPECT_EQ(out[0].figure, Decimal(12));
    EXPECT_EQ(out[0].count, 2);
    // A prefix of three: "abcd" and "ABCX" fall into ABC; trailing blanks go.
    rows = {row_of("abcd", 1), row_of("ABCX", 1), row_of("ab ", 1)};
    // Operation 2 counts rows. "ab " loses its blank and becomes the shorter key AB, which sorts
    // before ABC and stays a group of its own.
    out = lvfig::subtotals(rows, 0, 1, lvfig::KeyKind::Text, 3, 2);
    ASSERT_EQ(keys_of(out), (std::vector<std::string>{"AB", "ABC"}));
    EXPECT_EQ(out[1].figure, Decimal(2));
}

TEST(LvSubTotals, NumberAndDateKeysAndEveryOperation) {
    const Date d1 = Date::fromYmd(2024, 3, 1), d2 = Date::fromYmd(2024, 3, 2);
    // The dates come unsorted and the first day holds a 0 and a number as text, so that ordering,
    // counting and text conversion all show in the figures.
    std::vector<LvStoredRow> base = {row_of(d2, 4), row_of(d1, 0), row_of(d1, "6"), row_of(d2, 10)};
    struct Case {
        int op;
        const char* first;
        const char* second;
    };
    // The wanted figures are for March 1 (0 and "6") and March 2 (4 and 10). Operation 1 skips the
    // zero and gives 1 and 2; the average keeps it: 6 / 2 = 3 and 14 / 2 = 7.
    const Case cases[] = {{1, "1", "2"}, {2, "2", "2"}, {3, "6", "14"}, {4, "3", "7"}, {5, "6", "10"}, {6, "0", "4"}};
    for (const Case& c : cases) {
        // Each operation gets its own copy of the rows, so no case depends on the order a previous
        // call left behind.
        auto rows = base;
        auto out = lvfig::subtotals(rows, 0, 1, lvfig::KeyKind::Date, 1, c.op);
        // Must stop the test on a wrong size, because the next lines index both rows.
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].figure, dec(c.first)) << c.op;
        EXPECT_EQ(out[1].figure, dec(c.second)) << c.op;
        EXPECT_EQ(out[0].count, 2);
    }
    std::vector<LvStoredRow> numbers = {row_of(2.5, 1), row_of(1, 1), row_of(2.5, 1)};
    auto out = lvfig::subtotals(numbers, 0, 1, lvfig::KeyKind::Number, 1, 3);
    // Number keys sort by value and are shown as plain texts; the two 2.5 rows fall together
    // although a 1 stands between them.
    ASSERT_EQ(keys_of(out), (std::vector<std::string>{"1", "2.5"}));
    EXPECT_EQ(out[1].figure, Decimal(2));
    std::vector<LvStoredRow> one = {row_of("x", 3)};
    out = lvfig::subtotals(one, 0, 1, lvfig::KeyKind::Text, 1, 3);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].count, 1);
    std::vector<LvStoredRow> logical = {row_of(true, 3)};
    // A key kind of None, used here for a logical column, gives an empty result and not one big
    // group.
    EXPECT_TRUE(lvfig::subtotals(logical, 0, 1, lvfig::KeyKind::None, 1, 3).empty());
}

// ---------------------------------------------------------------- the dialogs

class WINTOOLHOST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTOOLHOST)
public:
    WINTOOLHOST() : _DIALOGWINDOW(nullptr, "WinToolHost", false) {}
    void INIT() override {
        // The base set-up runs first; the size and the list are put on the window after it.
        _DIALOGWINDOW::INIT();
        SIZE(QSize(500, 300));
        lv = new _LISTVIEW(this, 100, QRect(5, 5, 480, 280));
        lv->NAMESYM("LVDATA");
        // The last argument is the alignment, 3 being right. NOREF holds texts but is
        // right-aligned on purpose, because the find dialog uses another edit for such a column.
        lv->NEWLVCOLUMN("KODE", "Kode", 8, 1);
        lv->NEWLVCOLUMN("NAMA", "Nama", 20, 1);
        lv->NEWLVCOLUMN("JUMLAH", "Jumlah", 12, 3);
        lv->NEWLVCOLUMN("TANGGAL", "Tanggal", 10, 1);
        lv->NEWLVCOLUMN("AKTIF", "Aktif", 4, 1);
        lv->NEWLVCOLUMN("NOREF", "No. Ref", 8, 3);
        // Has no caption, which is what keeps it out of the column lists of the tools.
        lv->NEWLVCOLUMN("HIDDEN", "", 0, 1);
        // Adds the RECNO column, which the dialogs offer after the ones declared above.
        lv->ADDLVRECNOCOLUMN();
    }
    // The value types matter: the dialogs offer columns and choose edits by text, number, date or
    // logical, so a number passed as text would change what the tests see.
    void add(const char* kode, const char* nama, double jumlah, Date tanggal, bool aktif, const char* ref,
             double recno) {
        LISTVIEWITEM it;
        it.SETVALUE("KODE", kode);
        it.SETVALUE("NAMA", nama);
        it.SETVALUE("JUMLAH", jumlah);
        it.SETVALUE("TANGGAL", tanggal);
        it.SETVALUE("AKTIF", aktif);
        it.SETVALUE("NOREF", ref);
        it.SETVALUE("HIDDEN", "h");
        it.SETVALUE("RECNO", recno);
        lv->ADDITEM(it);
    }
    // Stays null until INIT has run, so use it on a window that is already made.
    _LISTVIEW* lv = nullptr;
};

class LvToolsTest : public GuiTest {
protected:
    // The rows are chosen for the tests below: row 2 has a zero amount, rows 1 and 2 and rows 3
    // and 4 share a name prefix in different case, and rows 1 and 3 share a date. The amounts add
    // up to 1,250,031.
    void SetUp() override {
        GuiTest::SetUp();
        host = make_window<WINTOOLHOST>();
        const Date d = Date::fromYmd(2024, 5, 1);
        host->add("A01", "Kas besar", 10, d, true, "R-10", 1);
        host->add("A02", "kas kecil", 0, d + 1, false, "R-20", 2);
        host->add("B01", "Bank", 20.25, d, true, "X-10", 3);
        host->add("B02", "bank lain", 1250000.75, d + 2, true, "X-11", 4);
    }
    // Row numbers start at 1. The old selection is cleared first, so the given rows are the whole
    // selection afterwards.
    void select(std::initializer_list<int> rows) {
        host->lv->DESELECTALL();
        for (int r : rows) host->lv->SELECTITEM(r, true);
    }
    // Sets the box and then hands the dialog the selection event with that box as its source. The
    // tests need this second step, because it is the dialog's handler that shows or hides edits
    // and refills dependent lists.
    static void choose(_DIALOGWINDOW& dlg, _COMBOBOX* box, const Value& v) {
        box->VALUE(v);
        ControlEvent e;
        e.control = box;
        dlg.LISTBOXSELECT(e);
    }
    // Returns the rows' values, which for a column box are the column symbols and not the captions
    // shown.
    static std::vector<std::string> values_of(_COMBOBOX* box) {
        std::vector<std::string> out;
        for (const ListRow& r : box->rows().rows()) out.push_back(r.value.text());
        return out;
    }
    // Must return void, because ASSERT leaves by a plain return. That return ends this helper but
    // not the calling test, which goes on after a failed screenshot.
    static void shot(WINDOW& w, const char* file) {
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath("."));
        const QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // The dialogs get raw pointers to this window and its list. They are locals of the test body
    // and so are gone before the fixture releases the host.
    std::unique_ptr<WINTOOLHOST> host;
};

TEST_F(LvToolsTest, CalculationOverTheSelectedRowsShowsAndCopiesTheExactFigure) {
    select({1, 2, 3, 4});
    auto dlg = make_window<LVCOLUMNDO>(host.get(), host->lv);
    EXPECT_EQ(dlg->TODO->op(), 3);
    // Dates and logicals are not offered for a sum; a column without caption is left out.
    EXPECT_EQ(values_of(dlg->LVCOLUMN), (std::vector<std::string>{"KODE", "NAMA", "JUMLAH", "NOREF", "RECNO"}));
    choose(*dlg, dlg->LVCOLUMN, Value("JUMLAH"));
    struct Case {
        int op;
        const char* box;
        const char* clip;
    };
    // All four rows are selected. The sum is 10 + 0 + 20.25 + 1,250,000.75 = 1,250,031, and the
    // average divides it by 4, the zero row included. The box shows thousand separators, the
    // clipboard text does not.
    const Case cases[] = {{3, "Summarize Final : 1,250,031", "1250031"},
                          {1, "Count Final : 3", "3"},
                          {2, "Count All Final : 4", "4"},
                          {4, "Average Final : 312,507.75", "312507.75"},
                          {5, "Maximum Final : 1,250,000.75", "1250000.75"},
                          {6, "Minimum Final : 0", "0"}};
    for (const Case& c : cases) {
        // The recorder collects boxes across calls; clearing it lets the size check prove one box
        // per OK.
        rec.clear();
        choose(*dlg, dlg->TODO, Value(c.op));
        // The columns on offer depend on the operation, so changing it must not lose the column
        // already chosen.
        EXPECT_EQ(dlg->LVCOLUMN->VALUE().text(), "JUMLAH");
        dlg->BUTTONOK();
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].caption, "To-Do");
        EXPECT_EQ(rec.boxes[0].text, c.box);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clip);
    }
    // Counting offers every column; text cells are summed by their number.
    choose(*dlg, dlg->TODO, Value(1));
    // Seven are the six columns with a caption and RECNO; HIDDEN stays out even for a count.
    EXPECT_EQ(values_of(dlg->LVCOLUMN).size(), 7u);
    // The selection changes while the dialog is open: the next OK must work on the rows selected
    // at that moment.
    select({2});
    choose(*dlg, dlg->TODO, Value(3));
    choose(*dlg, dlg->LVCOLUMN, Value("NOREF"));
    rec.clear();
    dlg->BUTTONOK();
    // In "R-20" the letter is skipped and the hyphen is read as a minus sign, hence -20.
    EXPECT_EQ(rec.boxes.at(0).text, "Summarize Final : -20");
    shot(*dlg, "lv_column_calculation.png");
}

TEST_F(LvToolsTest, CalculationOkIsOffWithoutAColumn) {
    select({1});
    auto dlg = make_window<LVCOLUMNDO>(host.get(), host->lv);
    EXPECT_TRUE(dlg->OBUTTONOK->ISENABLE());
    // Empties the box behind the dialog's back, so CHECKSTATE is called by hand to bring the
    // button in line.
    dlg->LVCOLUMN->FILLUSING({});
    dlg->CHECKSTATE();
    EXPECT_FALSE(dlg->OBUTTONOK->ISENABLE());
    // The direct call passes by the disabled button, so the handler itself has to do nothing when
    // no column is current.
    dlg->BUTTONOK();
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(LvToolsTest, FindShowsTheEditOfTheColumnsType) {
    auto dlg = make_window<LVFIND>(host.get(), host->lv);
    // Logical columns have no value edit and are not offered.
    EXPECT_EQ(values_of(dlg->LVCOLUMN),
              (std::vector<std::string>{"KODE", "NAMA", "JUMLAH", "TANGGAL", "NOREF", "RECNO"}));
    // The dialog opens on KODE, a left-aligned text column, with the position choice visible and
    // no start edit, which belongs to Mid.
    EXPECT_TRUE(dlg->CARISTRING->ISVISIBLE());
    EXPECT_TRUE(dlg->CARISTRINGEXSET->ISVISIBLE());
    EXPECT_FALSE(dlg->CARISTRINGEX2->ISVISIBLE());
    // Position 2 is Mid, the one choice that needs a start character.
    choose(*dlg, dlg->CARISTRINGEXSET, Value(2));
    EXPECT_TRUE(dlg->CARISTRINGEX2->ISVISIBLE());
    choose(*dlg, dlg->LVCOLUMN, Value("NOREF"));  // right-aligned text
    EXPECT_TRUE(dlg->CARISTRINGRIGHT->ISVISIBLE());
    EXPECT_FALSE(dlg->CARISTRING->ISVISIBLE());
    // Hidden although Mid is still the chosen position: the right-aligned column shows neither the
    // position box nor its start edit.
    EXPECT_FALSE(dlg->CARISTRINGEX2->ISVISIBLE());
    choose(*dlg, dlg->LVCOLUMN, Value("JUMLAH"));
    EXPECT_TRUE(dlg->CARINUMERIC->ISVISIBLE());
    EXPECT_EQ(dlg->CARINUMERIC->PICTURE(), "999999999999999");  // the first row holds 10
    // Sorting descending changes the first row, and the input picture follows that row's decimals.
    // A second dialog is made after it so that the picture is worked out from the new order.
    host->lv->SORTING("JUMLAH", 2);  // 1,250,000.75 first
    auto again = make_window<LVFIND>(host.get(), host->lv);
    choose(*again, again->LVCOLUMN, Value("JUMLAH"));
    EXPECT_EQ(again->CARINUMERIC->PICTURE(), "999999999999999.99");
    choose(*dlg, dlg->LVCOLUMN, Value("TANGGAL"));
    EXPECT_TRUE(dlg->CARIDATE->ISVISIBLE());
    EXPECT_FALSE(dlg->CARINUMERIC->ISVISIBLE());
    choose(*dlg, dlg->LVCOLUMN, Value("KODE"));
    EXPECT_TRUE(dlg->CARISTRINGEX2->ISVISIBLE());  // Mid is still chosen
    shot(*dlg, "lv_find.png");
}

TEST_F(LvToolsTest, FindNextRunsToTheEndAndFindStartsAgain) {
    auto dlg = make_window<LVFIND>(host.get(), host->lv);
    choose(*dlg, dlg->LVCOLUMN, Value("NAMA"));
    dlg->CARISTRING->VALUE(std::string("kas"));  // Left, ignoring case
    dlg->BUTTONCARI();
    // Found rows are numbered from 1, which leaves 0 free to mean not found.
    EXPECT_EQ(dlg->NFOUNDROW, 1u);
    EXPECT_EQ(rec.boxes.back().text, "Item Found!!!");
    EXPECT_EQ(host->lv->selected_rows(), std::vector<int>{1});
    EXPECT_TRUE(dlg->OBUTTONCARINEXT->ISENABLE());
    dlg->BUTTONCARINEXT();
    EXPECT_EQ(dlg->NFOUNDROW, 2u);
    EXPECT_EQ(rec.boxes.back().text, "Next Item Found!!!");
    EXPECT_EQ(host->lv->selected_rows(), std::vector<int>{2});
    // Rows 3 and 4 do not begin with "kas", so the search ends at the last row. It does not wrap
    // round to row 1, and the Next button goes off.
    dlg->BUTTONCARINEXT();
    EXPECT_EQ(dlg->NFOUNDROW, 0u);
    EXPECT_EQ(rec.boxes.back().text, "The item you want to find is not in the ListView !\r\nColumn: Nama\r\nValue: kas");
    EXPECT_FALSE(dlg->OBUTTONCARINEXT->ISENABLE());
    EXPECT_EQ(host->lv->selected_rows(), std::vector<int>{2});  // the selection stays
    // Starts from the first row whatever the last search left behind, so it works again after a
    // miss.
    dlg->BUTTONCARI();
    EXPECT_EQ(dlg->NFOUNDROW, 1u);
}

TEST_F(LvToolsTest, FindByPositionNumberAndDate) {
    auto dlg = make_window<LVFIND>(host.get(), host->lv);
    struct Case {
        const char* column;
        int position;
        int start;
        Value value;
        uint32_t row;
    };
    // Positions are 1 for Left, 2 for Mid and 3 for Right, and row 0 means no match. Text matches
    // in any case, "BAN" finding "Bank". Numbers must be equal: 20.25 finds row 3, but 20.2 finds
    // nothing.
    const Case cases[] = {
        {"NAMA", 2, 0, Value("BAN"), 3},   // Mid from 0 counts from the first character
        {"NAMA", 2, 2, Value("ANK"), 3},   // "Bank" from the second character
        {"NAMA", 3, 0, Value("LAIN"), 4},  // Right
        {"NAMA", 1, 0, Value(""), 1},      // an empty text finds the first row
        {"NOREF", 3, 0, Value("-11"), 4},  // right-aligned column: the hidden controls still apply
        {"JUMLAH", 1, 0, Value(20.25), 3},
        {"JUMLAH", 1, 0, Value(20.2), 0},
        {"TANGGAL", 1, 0, Value(Date::fromYmd(2024, 5, 3)), 4},
    };
    for (const Case& c : cases) {
        // The column comes first, because it decides which of the two text edits is visible and so
        // which one receives the value below.
        choose(*dlg, dlg->LVCOLUMN, Value(c.column));
        choose(*dlg, dlg->CARISTRINGEXSET, Value(c.position));
        // Set in every case, so that no start position is left over from the one before.
        dlg->CARISTRINGEX2->VALUE(Decimal(c.start));
        if (c.value.is_text()) {
            (dlg->CARISTRING->ISVISIBLE() ? dlg->CARISTRING : dlg->CARISTRINGRIGHT)->VALUE(c.value.text());
        } else if (c.value.is_number()) {
            dlg->CARINUMERIC->VALUE(Decimal::from_double(c.value.number()));
        } else {
            dlg->CARIDATE->VALUE(c.value.date());
        }
        // A new search and not a Next, so the row found by the previous case has no effect.
        dlg->BUTTONCARI();
        EXPECT_EQ(dlg->NFOUNDROW, c.row) << c.column << " " << c.position;
    }
}

TEST_F(LvToolsTest, SubTotalDialogGroupsAndNamesAnUnknownColumn) {
    auto dlg = make_window<LVSUBTOTAL>(host.get(), host->lv);
    // Group columns: texts, numbers and dates (no logicals).
    EXPECT_EQ(values_of(dlg->LVCOLUMN),
              (std::vector<std::string>{"KODE", "NAMA", "JUMLAH", "TANGGAL", "NOREF", "RECNO"}));
    // A text column asks for a prefix length; a date column swaps that edit for its own.
    EXPECT_TRUE(dlg->SUBSTRING->ISVISIBLE());
    choose(*dlg, dlg->LVCOLUMN, Value("TANGGAL"));
    EXPECT_TRUE(dlg->SUBDATE->ISVISIBLE());
    EXPECT_FALSE(dlg->SUBSTRING->ISVISIBLE());
    choose(*dlg, dlg->LVCOLUMN, Value("NAMA"));
    choose(*dlg, dlg->LVCOLUMNTODO, Value("JUMLAH"));
    // Three characters join "Kas besar" with "kas kecil" and "Bank" with "bank lain", so four rows
    // give two groups.
    dlg->SUBSTRING->VALUE(Decimal(3));
    dlg->BUTTONSUBTOTAL();
    ASSERT_EQ(dlg->RESULTLIST->ITEMCOUNT(), 2);
    auto first = dlg->RESULTLIST->GETITEMATTRIBUTES(1);
    EXPECT_EQ(first->GETVALUE("KOLOM").text(), "BAN");
    // The operation was left as the dialog opens, which is a sum: 20.25 + 1,250,000.75 =
    // 1,250,021. BAN comes first because the keys are sorted.
    EXPECT_EQ(first->GETVALUE("SUBTOTAL").text(), "1,250,021");
    EXPECT_EQ(first->GETVALUE("SUBTOTALITEM").text(), "2 Item(s)");
    EXPECT_EQ(dlg->RESULTLIST->GETITEMATTRIBUTES(2)->GETVALUE("KOLOM").text(), "KAS");
    // The list itself is untouched.
    EXPECT_EQ(host->lv->GETITEMATTRIBUTES(1)->GETVALUE("KODE").text(), "A01");
    // A column without a record: an error box naming it, the dialog stays usable.
    dlg->LVCOLUMNTODO->FILLUSING({{"Gone", Value("GONE"), 0}});
    // Filling a box does not make a row current, so the unknown column has to be picked
    // explicitly.
    dlg->LVCOLUMNTODO->CURRENTITEMNO(1);
    rec.clear();
    dlg->BUTTONSUBTOTAL();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "LVSubTotal: Error - Invalid Column Symbol : GONE");
    // The error must stay inside the dialog and not ask the program to end. The old result is
    // emptied too, so no stale figures stand under a failed run.
    EXPECT_FALSE(program_end_requested());
    EXPECT_EQ(dlg->RESULTLIST->ITEMCOUNT(), 0);
    // Puts the real value columns back; the group column and the prefix are unchanged, so the same
    // two groups return.
    dlg->FILLVALUECOLUMNS();
    dlg->BUTTONSUBTOTAL();
    EXPECT_EQ(dlg->RESULTLIST->ITEMCOUNT(), 2);
    shot(*dlg, "lv_subtotal.png");
}

TEST_F(LvToolsTest, KeyListShowsTheTwoMoveKeysWhateverItIsGiven) {
    for (const Value& extra : {Value(), Value("anything"), Value(42)}) {
        auto dlg = make_window<LVHELP>(host.get(), extra);
        // Inside the class LVHELP that name means the class itself and hides the inherited member.
        // The cast to the base class is what reaches the list.
        LISTVIEW* list = static_cast<KEYHELP&>(*dlg).LVHELP;
        ASSERT_EQ(list->ITEMCOUNT(), 2);
        EXPECT_EQ(list->GETITEMATTRIBUTES(1)->GETVALUE("KUNCI").text(), "Key Ctrl-U");
        EXPECT_EQ(list->GETITEMATTRIBUTES(1)->GETVALUE("KETERANGAN").text(), "Move current selected Item Up");
        EXPECT_EQ(list->GETITEMATTRIBUTES(2)->GETVALUE("KUNCI").text(), "Key Ctrl-D");
        EXPECT_EQ(list->GETITEMATTRIBUTES(2)->GETVALUE("KETERANGAN").text(), "Move current selected Item Down");
    }
    // The extra value can be left out as well.
    auto dlg = make_window<LVHELP>(host.get());
    shot(*dlg, "lv_key_list.png");
}

TEST_F(LvToolsTest, TheListsMenuCommandsOpenTheTools) {
    std::vector<LvColumnDialog> before;
    // Set before the tools are installed, since the installation keeps the opener it finds and
    // passes on what it does not handle. Assigning it afterwards would replace the tools.
    _LISTVIEW::column_dialog_opener() = [&](LvColumnDialog d, _LISTVIEW&) { before.push_back(d); };
    lv_install_tool_dialogs();
    select({1, 3});
    struct Case {
        int id;
        const char* cls;
    };
    // The ids are the list's menu commands. The class name serves as the failure text; the check
    // itself asks for a modal window with a title.
    for (const Case& c : {Case{8004, "LVCOLUMNDO"}, Case{8005, "LVSUBTOTAL"}, Case{8012, "LVFIND"}}) {
        std::string seen;
        run_modal([&] { host->lv->LVMENUEVENT(c.id); },
                  [&] {
                      // The second function runs while the dialog is open and must close it, or
                      // the menu call would not return.
                      if (QWidget* w = QApplication::activeModalWidget()) {
                          seen = w->windowTitle().toStdString();
                          w->close();
                      }
                  });
        EXPECT_FALSE(seen.empty()) << c.cls;
    }
    // The configuration stays with the opener installed before.
    host->lv->LVMENUEVENT(8003);
    // Exactly one entry: the configuration was passed on, and the three tool commands did not
    // reach the earlier opener.
    EXPECT_EQ(before, std::vector<LvColumnDialog>{LvColumnDialog::Configuration});
    // The opener is shared by all lists and holds a reference to the local vector, so it has to be
    // cleared before the test returns.
    _LISTVIEW::column_dialog_opener() = nullptr;
}

}  // namespace
