// The list view's event side on the offscreen platform: the key table per context
// menu, the posted selection and emptiness checks, the "Additional" sub-menu and its
// commands, the user's colours and font through the registry, and the exports to a
// table and to a workbook read back.
#include "kv_test_paths.h"
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTreeView>

#include "db/access/workareas.h"
#include "gui/button/menus.h"
#include "gui/list/listview.h"
#include "gui/list/lvexport.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/window_ext.h"
#include "platform/gui/edits.h"
#include "platform/gui/menu.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/kvreg.h"
#include "util/paths.h"
#include "window/gui_fixture.h"

namespace {

// Serves as both the list's parent window and its owner. The owner hooks overridden here append
// one line of text to `calls`, so a test can compare which notices arrived, with which arguments
// and in what order, as plain strings.
class WINLVKEYS : public _DIALOGWINDOW, public LVOWNER {
    KV_WINDOW_CLASS(WINLVKEYS)
public:
    WINLVKEYS() : _DIALOGWINDOW(nullptr, "WinLvKeys", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(420, 260));
        lv = new _LISTVIEW(this, 100, QRect(5, 5, 400, 240));
        // The name given here is what comes back as the second argument of BUTTONSCLICK, which is
        // why the expected lines read "CLICK BUTTONINSERT LVDATA".
        lv->HYPERLABEL(::HYPERLABEL{"LVDATA", "", "", ""});
        // BTNINSERT, BTNKOREKSI and BTNHAPUS are left out on purpose of the key table: for them it
        // expects only the CLICK line, while the names registered here also give a line of their
        // own. Registering one more name changes those expected lists. The lambda copies the
        // pointer `m`, which points to a string literal and so outlives the loop.
        for (const char* m : {"BUTTONTAMBAH", "BTNTAMBAH", "BUTTONINSERT", "BUTTONKOREKSI", "BUTTONHAPUS"})
            ADDMETHOD(m, [this, m] { calls.push_back(m); });
    }
    void BUTTONSCLICK(const std::string& name, const std::string& second) override {
        calls.push_back("CLICK " + name + " " + second);
    }
    Hook LVITEMCHECK(int, int item) override {
        calls.push_back("LVITEMCHECK " + std::to_string(item));
        return Hook::Ran;
    }
    Hook LVITEMCHECK2(int) override {
        calls.push_back("LVITEMCHECK2");
        return Hook::Ran;
    }
    Hook CHECKLVSTATE(int) override {
        calls.push_back("CHECKLVSTATE");
        return Hook::Ran;
    }
    Hook CHECKBUTTONSTATE(LISTVIEW*) override {
        calls.push_back("CHECKBUTTONSTATE");
        return Hook::Ran;
    }
    // Records the event name as well as the numbers, so emptying the list shows up as
    // "LVITEMSTATECHECK 0 0 LVDELETEALL".
    Hook LVITEMSTATECHECK(int, int item, int state, const std::string& event) override {
        calls.push_back("LVITEMSTATECHECK " + std::to_string(item) + " " + std::to_string(state) + " " + event);
        return Hook::Ran;
    }
    Hook LVCOPYCLIPBOARD(int) override {
        calls.push_back("LVCOPYCLIPBOARD");
        return Hook::Ran;
    }
    // Null until INIT has run, so a test may use it only on a window that has been initialised.
    _LISTVIEW* lv = nullptr;
    std::vector<std::string> calls;
};

LISTVIEWITEM item_of(std::map<std::string, Value> values) {
    LISTVIEWITEM it;
    it.values = std::move(values);
    return it;
}

class LvEventsTest : public GuiTest {
protected:
    // The base fixture must be up before a window is made. Both columns exist before a test body
    // starts, so columns a test adds begin at position 3.
    void SetUp() override {
        GuiTest::SetUp();
        w = make_window<WINLVKEYS>();
        lv().NEWLVCOLUMN("KODE", "Kode", 8, 1);
        lv().NEWLVCOLUMN("NAMA", "Nama", 20, 1);
    }
    // The window goes before the base fixture it was built on. The two dialogs hold pointers to
    // answers that are locals of a test body, so they are set back to null here; otherwise the
    // next test would read through a dangling pointer.
    void TearDown() override {
        w.reset();
        STANDARDCOLORDIALOG::set_answer_for_tests(nullptr);
        STANDARDFONTDIALOG::set_answer_for_tests(nullptr);
        GuiTest::TearDown();
    }
    // Looks the list up through `w` on each call, so it still reaches the right list after a test
    // has replaced the window.
    _LISTVIEW& lv() { return *w->lv; }
    // Keys count from 1: fill(3) adds K1, K2 and K3, with the same name in each row.
    void fill(int rows) {
        for (int i = 1; i <= rows; ++i) lv().ADDITEM(item_of({{"KODE", Value("K" + std::to_string(i))}, {"NAMA", Value("Nama")}}));
    }
    // Lets posted events run before reading, since a part of the notices is posted and would
    // otherwise turn up in a later call. The log is then emptied explicitly, because a moved-from
    // vector has no guaranteed content.
    std::vector<std::string> take_calls() {
        settle();
        auto c = std::move(w->calls);
        w->calls.clear();
        return c;
    }
    std::unique_ptr<WINLVKEYS> w;
};

using Calls = std::vector<std::string>;

// ---------------------------------------------------------------- keys

TEST_F(LvEventsTest, KeyTableByMenuAndSelection) {
    struct Case {
        const char* what;
        // A factory and not a menu, because CONTEXTMENU takes over the unique_ptr it is given and
        // each case needs a fresh one.
        std::function<std::unique_ptr<MENU>()> menu;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        // Row numbers as SELECTITEM takes them, counted from 1.
        std::vector<int> selected;
        Calls expected;  // empty: the key is not the list's
    };
    auto empty = [] { return std::make_unique<LVMENUEMPTY>(); };
    const Case cases[] = {
        {"insert one row", empty, Qt::Key_Insert, Qt::NoModifier, {2},
         {"CLICK BUTTONINSERT LVDATA", "BUTTONINSERT", "CLICK BTNINSERT LVDATA"}},
        {"insert no row", empty, Qt::Key_Insert, Qt::NoModifier, {}, {}},
        {"insert two rows", empty, Qt::Key_Insert, Qt::NoModifier, {1, 2}, {}},
        {"alt insert no row", empty, Qt::Key_Insert, Qt::AltModifier, {},
         {"CLICK BUTTONTAMBAH LVDATA", "BUTTONTAMBAH", "CLICK BTNTAMBAH LVDATA", "BTNTAMBAH"}},
        {"insert under edit+delete menu", [] { return std::make_unique<LVMENUKOREKSIHAPUS>(); }, Qt::Key_Insert,
         Qt::NoModifier, {1}, {}},
        {"backspace one row", empty, Qt::Key_Backspace, Qt::NoModifier, {1},
         {"CLICK BUTTONKOREKSI LVDATA", "BUTTONKOREKSI", "CLICK BTNKOREKSI LVDATA"}},
        {"backspace two rows", empty, Qt::Key_Backspace, Qt::NoModifier, {1, 2}, {}},
        {"backspace under add+delete menu", [] { return std::make_unique<LVMENUTAMBAHHAPUS>(); }, Qt::Key_Backspace,
         Qt::NoModifier, {1}, {}},
        {"delete two rows", empty, Qt::Key_Delete, Qt::NoModifier, {1, 2},
         {"CLICK BUTTONHAPUS LVDATA", "BUTTONHAPUS", "CLICK BTNHAPUS LVDATA"}},
        {"delete under add menu", [] { return std::make_unique<LVMENUTAMBAH>(); }, Qt::Key_Delete, Qt::NoModifier,
         {1}, {}},
        {"ctrl c", empty, Qt::Key_C, Qt::ControlModifier, {}, {"LVCOPYCLIPBOARD"}},
    };
    // The rows are shared by all cases, which works because the expected reactions only notify the
    // owner and leave the rows in place: BUTTONHAPUS, for example, is just logged.
    fill(3);
    for (const Case& c : cases) {
        lv().CONTEXTMENU(c.menu());
        // Clears what the previous case selected; without it the selections would add up and a "no
        // row" case would run with rows selected.
        lv().DESELECTALL();
        for (int r : c.selected) lv().SELECTITEM(r);
        // Throws away the notices caused by changing the menu and the selection, so that what is
        // read after the key press belongs to the key.
        take_calls();
        QTest::keyClick(lv().view(), c.key, c.mods);
        Calls got;
        // Selection checks may arrive late and are not part of the key's reaction. The prefix test
        // drops both LVITEMCHECK and LVITEMCHECK2, but keeps LVITEMSTATECHECK, which does not
        // start with that prefix.
        for (auto& s : take_calls())
            if (s.rfind("LVITEMCHECK", 0) != 0 && s != "LVEVENT") got.push_back(s);
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(LvEventsTest, CtrlKeysMoveAndMarkRows) {
    fill(3);
    lv().SELECTITEM(2);
    QTest::keyClick(lv().view(), Qt::Key_U, Qt::ControlModifier);
    // SELECTITEM counts from 1 and the store from 0: row 2 was selected, Ctrl+U moved it up one
    // place, so K2 is now at store index 0.
    EXPECT_EQ(lv().store().text(0, "KODE"), "K2");
    lv().ALLOWMOVINGITEM(false);
    QTest::keyClick(lv().view(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(lv().store().text(0, "KODE"), "K2");  // moving switched off
    lv().NMARKCOLOR = 0x123456;
    QTest::keyClick(lv().view(), Qt::Key_M, Qt::ControlModifier);
    // The selection travelled with the moved row, so the mark lands on K2 at index 0. Its
    // neighbour keeps -1, the value of a row without a colour of its own.
    EXPECT_EQ(lv().store().row(0).bkColor, 0x123456);
    EXPECT_EQ(lv().store().row(1).bkColor, -1);
    lv().DESELECTALL();
    QTest::keyClick(lv().view(), Qt::Key_M, Qt::ControlModifier);  // no row selected: nothing changes
    EXPECT_EQ(lv().store().row(1).bkColor, -1);
    EXPECT_EQ(lv().store().row(2).bkColor, -1);
}

// ---------------------------------------------------------------- posted checks

TEST_F(LvEventsTest, EmptinessAndSelectionAreReportedOncePerChange) {
    // With this switch the list is enabled or disabled according to whether it holds rows, which
    // the ISENABLE checks below rely on. The call log is drained next so that setting the switch
    // does not count.
    lv().DISABLEIFNOLVI(true);
    take_calls();
    fill(2);
    Calls c = take_calls();
    // Two rows were added but only the step from empty to filled is reported, so the count is 1
    // and not 2.
    EXPECT_EQ(std::count(c.begin(), c.end(), "CHECKBUTTONSTATE"), 1);
    EXPECT_TRUE(lv().ISENABLE());
    lv().SELECTITEM(2);
    c = take_calls();
    EXPECT_EQ(std::count(c.begin(), c.end(), "LVITEMCHECK 2"), 1);
    // Dispatches the check directly instead of waiting for a posted one. Row 2 is still the
    // selected row and has been reported already, so the owner must hear nothing.
    Event check{_LISTVIEW::CHECK_SELECTION, 0, 0, w.get(), &lv(), nullptr, nullptr};
    lv().DISPATCH(check);
    c = take_calls();
    EXPECT_EQ(std::count(c.begin(), c.end(), "LVITEMCHECK 2"), 0);  // unchanged: not again
    // Deletes from the bottom up so that row number 1 still means the first row. Only the second
    // deletion empties the list, hence a single CHECKBUTTONSTATE for the pair.
    lv().DELETEITEM(2);
    lv().DELETEITEM(1);
    c = take_calls();
    EXPECT_EQ(std::count(c.begin(), c.end(), "CHECKBUTTONSTATE"), 1);
    EXPECT_EQ(std::count(c.begin(), c.end(), "LVITEMSTATECHECK 0 0 LVDELETEALL"), 1);
    EXPECT_FALSE(lv().ISENABLE());
    lv().ENABLE();  // an enable reports even an unchanged selection
    c = take_calls();
    // Item 0 means that no row is selected.
    EXPECT_EQ(std::count(c.begin(), c.end(), "LVITEMCHECK 0"), 1);
    EXPECT_EQ(std::count(c.begin(), c.end(), "CHECKLVSTATE"), 1);
}

// ---------------------------------------------------------------- "Additional"

TEST_F(LvEventsTest, AdditionalItemsFollowTheSwitchesAndTheLanguage) {
    // One combination of language and switches with the ids the sub-menu must then hold, in order.
    // With both switches off, 8002, 8003, 8013 and 8014 are gone, along with two of the three -1
    // entries. Language 3 expects no ids at all, although the sub-menu object itself must still
    // exist.
    struct Case {
        int language;
        bool columns, exports;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {2, true, true, {8001, 8002, -1, 8003, 8004, 8005, 8007, -1, 8006, 8008, 8009, 8010, 8012, -1, 8013, 8014}},
        {1, false, false, {8001, 8004, 8005, 8007, -1, 8006, 8008, 8009, 8010, 8012}},
        {3, true, true, {}},
    };
    for (const Case& c : cases) {
        // Language and switches are set before a new menu is attached, because the sub-menu is
        // expected to reflect the settings in force when the menu is given to the list.
        LANGUAGESET(c.language);
        ISLVCOLUMNCONFIGURATIONSET(c.columns);
        ISLVEXPORT2DBFSET(c.exports);
        lv().CONTEXTMENU(std::make_unique<LVMENU1>());
        ASSERT_TRUE(lv().OCONTEXTMENU());
        EXPECT_EQ(lv().OCONTEXTMENU()->item_ids(), c.ids) << c.language;
        MENU* popup = lv().CONTEXTMENU()->GETSUBMENU(0);
        // The sub-menu must be the last entry of the popup, after the menu's own items, and its
        // title is the same in all three languages tried.
        EXPECT_EQ(popup->qmenu()->actions().back()->text().toStdString(), "Additional");
    }
    // The last case left language 3 active, which gives an empty sub-menu, so the language is
    // changed and another menu attached before an item text can be read.
    LANGUAGESET(1);
    lv().CONTEXTMENU(std::make_unique<LVMENU1>());
    EXPECT_EQ(lv().OCONTEXTMENU()->item_text(8001), "Kembali ke Urutan Semula");
}

TEST_F(LvEventsTest, InformationCommandCountsRowsAndSelection) {
    // Run once on the empty list to show that the command still answers there, with zeros, instead
    // of staying silent.
    lv().LVMENUEVENT(8007);
    fill(3);
    lv().SELECTITEM(1);
    // Adds to the selection and does not replace it: rows 1 and 3 are both selected, which gives
    // the 2 in the second message.
    lv().SELECTITEM(3);
    lv().LVMENUEVENT(8007);
    // An ASSERT, since the lines below index into the recorded boxes and must not run when there
    // are fewer.
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[0].caption, "ListView Info");
    EXPECT_EQ(rec.boxes[0].text, "Total ListViewItem : 0\r\nTotal Selected : 0");
    EXPECT_EQ(rec.boxes[1].text, "Total ListViewItem : 3\r\nTotal Selected : 2");
}

TEST_F(LvEventsTest, ColumnDialogsOpenOnlyWhenTheirConditionHolds) {
    std::vector<LvColumnDialog> opened;
    // Puts a recorder in place of the real dialogs. It captures the local `opened` by reference,
    // so it has to be removed again before the test returns.
    _LISTVIEW::column_dialog_opener() = [&](LvColumnDialog d, _LISTVIEW&) { opened.push_back(d); };
    lv().LVMENUEVENT(8004);  // no selection
    lv().LVMENUEVENT(8005);  // no rows
    lv().LVMENUEVENT(8012);  // no rows
    // 8003 depends on neither rows nor selection but on this switch, so it is turned off here to
    // complete the group of refused commands.
    lv().DISABLECOLUMNCONFIG(true);
    lv().LVMENUEVENT(8003);
    EXPECT_TRUE(opened.empty());
    fill(2);
    // One selected row among two now meets the conditions of all four commands at once, and each
    // must open its own dialog in the order called.
    lv().SELECTITEM(1);
    lv().DISABLECOLUMNCONFIG(false);
    for (int id : {8003, 8004, 8005, 8012}) lv().LVMENUEVENT(id);
    _LISTVIEW::column_dialog_opener() = nullptr;
    EXPECT_EQ(opened, (std::vector<LvColumnDialog>{LvColumnDialog::Configuration, LvColumnDialog::Calculation,
                                                   LvColumnDialog::SubTotal, LvColumnDialog::Find}));
}

// ---------------------------------------------------------------- display settings

TEST_F(LvEventsTest, ColoursAndFontRoundTripThroughTheRegistry) {
    // An answer that is an empty optional plays the user cancelling, whereas a null pointer takes
    // the prepared answer away.
    const std::optional<COLOR> cancel;
    STANDARDCOLORDIALOG::set_answer_for_tests(&cancel);
    lv().USERSETBACKGROUND();  // cancelled: nothing written
    // The default -5 comes back only if the value is absent, which proves that cancelling wrote
    // nothing.
    EXPECT_EQ(KVREGGETINTEX(REGISTRYKEY(lv()), "BackgroundRed", -5), -5);
    const std::optional<COLOR> teal = COLOR(0, 128, 128);
    STANDARDCOLORDIALOG::set_answer_for_tests(&teal);
    lv().USERSETBACKGROUND();
    const std::optional<COLOR> mark = COLOR(187, 255, 187);
    STANDARDCOLORDIALOG::set_answer_for_tests(&mark);
    lv().USERSETMARKCOLOR();
    QFont f("DejaVu Sans");
    f.setPointSize(13);
    f.setBold(true);
    const std::optional<QFont> font = f;
    STANDARDFONTDIALOG::set_answer_for_tests(&font);
    lv().USERSETFONT();

    // The next opening of the window reads it all back.
    w.reset();
    w = make_window<WINLVKEYS>();
    // Red sits in the lowest byte: 0 + (128 << 8) + (128 << 16) = 0x808000. Teal has different red
    // and blue parts, so swapping them would give 0x008080 and be noticed; the mark colour below
    // has equal ones and could not show that.
    EXPECT_EQ(lv().BACKGROUNDCOLOR(), std::optional<uint32_t>(0x808000));
    EXPECT_EQ(lv().NMARKCOLOR, 187u | (255u << 8) | (187u << 16));
    EXPECT_TRUE(lv().LSETFONTFROMREGISTRY);
    EXPECT_EQ(lv().FONT().pointSize(), 13);
    EXPECT_TRUE(lv().FONT().bold());
    EXPECT_FALSE(lv().FONT().italic());
}

// ---------------------------------------------------------------- export

TEST(LvExportNames, ExtensionRules) {
    struct Case { const char* chosen; const char* ext; const char* expected; };
    const Case cases[] = {
        {"/d/Lap.txt", "dbf", "/d/Lap.dbf"},       {"/d/Lap.2024.txt", "dbf", "/d/Lap.dbf"},
        {"/d/Lap", "dbf", "/d/Lap.dbf"},           {"/d/x.y/Lap", "dbf", "/d/x.y/Lap.dbf"},
        {"C:\\x.y\\Lap", "dbf", "C:\\x.y\\Lap.dbf"}, {"/d/LAP.DBF", "dbf", "/d/LAP.DBF"},
        {"/d/report.xls", "xlsx", "/d/report.xlsx"}, {"/d/report.XLSX", "xlsx", "/d/report.XLSX"},
    };
    for (const Case& c : cases) EXPECT_EQ(lv_export_extension(c.chosen, c.ext), c.expected) << c.chosen;
    struct Width { size_t longest; int width; };
    // The sizes sit on both sides of the steps: a longest text of 9 gives width 10, but 10 already
    // gives 30, and 149 gives 150 where 150 gives 200. At 230 the width equals the text, and 400
    // is held at 254.
    for (Width x : {Width{9, 10}, Width{10, 30}, Width{29, 30}, Width{149, 150}, Width{150, 200}, Width{200, 200},
                    Width{230, 230}, Width{400, 254}})
        EXPECT_EQ(lv_text_field_width(x.longest), x.width) << x.longest;
}

TEST_F(LvEventsTest, DbfExportKeepsEveryValueAndReadsBack) {
    lv().NEWLVCOLUMN("KETERANGAN", "Keterangan", 10, 1);
    // Width 0 is what hides a column here. It still uses up position 4, so the field after
    // KETERAN_03 is JUMLAH_05.
    lv().NEWLVCOLUMN("KETERANGAN2", "Ket 2", 0, 1);  // hidden: no field
    lv().NEWLVCOLUMN("JUMLAH", "Jumlah", 10, 3);
    lv().NEWLVCOLUMN("TGL", "Tgl", 10, 1);
    lv().NEWLVCOLUMN("OK", "Ok", 3, 1);
    // Longer than the text in the first row, so a field width taken from that row alone would cut
    // it off.
    const std::string longText(40, 'x');
    // The number is large but ends in .5, so a double holds it exactly and the comparison after
    // reading back can be strict.
    lv().ADDITEM(item_of({{"KODE", Value("A")}, {"NAMA", Value("short")}, {"KETERANGAN", Value("k")},
                          {"JUMLAH", Value(1234567890123.5)}, {"TGL", Value(Date::fromYmd(2024, 2, 29))},
                          {"OK", Value(true)}}));
    // Holds an empty date and a false flag beside the long text, so the export also has to cope
    // with these values.
    lv().ADDITEM(item_of({{"KODE", Value("B")}, {"NAMA", Value(longText)}, {"KETERANGAN", Value("k2")},
                          {"JUMLAH", Value(2.0)}, {"TGL", Value(Date())}, {"OK", Value(false)}}));
    const auto fields = lv_dbf_fields(lv());
    std::vector<std::string> names;
    for (const auto& f : fields) names.push_back(f.name);
    // A dbf field name has at most 10 characters: the column's symbol is cut to 7 and an
    // underscore and the two-digit position are added. The position also keeps KETERANGAN and
    // KETERANGAN2 apart, which the cut alone would make equal.
    EXPECT_EQ(names, (std::vector<std::string>{"KODE_01", "NAMA_02", "KETERAN_03", "JUMLAH_05", "TGL_06", "OK_07"}));
    EXPECT_EQ(fields[1].width, 50);  // from the longest row, not the first
    EXPECT_EQ(fields[3].type, 'N');
    EXPECT_EQ(fields[3].width, 19);

    const std::string native = tmp.filePath("out").toStdString();
    // The chosen name has no extension; the export has to add ".dbf" itself, which the check for
    // the file confirms.
    rec.pick({native});
    lv().EXPORT2DBF();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(native + ".dbf")));
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().caption, "Berhasil...");
    EXPECT_EQ(rec.pickers.back().caption, "Fillup DBF file name");
    // Opened under an alias of its own and found again by that alias. This must be an ASSERT,
    // because the next line dereferences the result of the lookup.
    ASSERT_TRUE(VOOPEN("out.dbf", "CHK", {}, windows_path(tmp.path().toStdString()) + "\\", true));
    WorkArea& a = *WorkAreas::global().find("CHK");
    ASSERT_EQ(a.table().recordCount(), 2u);
    // Records count from 1 and follow the order of the rows in the list.
    a.goTo(1);
    EXPECT_EQ(std::get<double>(a.fieldGet("JUMLAH_05")), 1234567890123.5);
    EXPECT_EQ(std::get<Date>(a.fieldGet("TGL_06")), Date::fromYmd(2024, 2, 29));
    EXPECT_TRUE(std::get<bool>(a.fieldGet("OK_07")));
    a.goTo(2);
    // A character field is filled up with blanks to its width, here 40 characters in a field of
    // 50, so the tail is trimmed before comparing.
    EXPECT_EQ(rt::rtrim(std::get<std::string>(a.fieldGet("NAMA_02"))), longText);
    EXPECT_EQ(std::get<double>(a.fieldGet("JUMLAH_05")), 2.0);
    // The work areas are global and would outlive this test, keeping the table open under its
    // alias.
    WorkAreas::global().closeAll();
}

TEST_F(LvEventsTest, CancelledOrEmptyExportDoesNothing) {
    rec.pick({});
    // Since no dialog appears, the empty answer prepared above is not used up and serves as the
    // cancel for the second export.
    lv().EXPORT2DBF();  // empty list: no dialog at all
    EXPECT_TRUE(rec.pickers.empty());
    fill(1);
    lv().EXPORT2XLS();  // cancelled
    EXPECT_EQ(rec.pickers.size(), 1u);
    EXPECT_EQ(rec.pickers[0].caption, "Isikan nama file Excel");
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(LvEventsTest, WorkbookHoldsCaptionsTypesAndOrder) {
    // This column has a width and is kept out through ACOLUMNHIDE, unlike the dbf test, where
    // width 0 does it.
    lv().NEWLVCOLUMN("HIDE", "Hidden", 6, 1);
    // With an empty caption the heading falls back to "#" and the symbol, which is the "#JUMLAH"
    // looked for below.
    lv().NEWLVCOLUMN("JUMLAH", "", 10, 3);
    lv().ACOLUMNHIDE = {"HIDE"};
    // One value needs escaping in XML and the other holds the single byte E9, which must come out
    // as the two UTF-8 bytes C3 A9.
    lv().ADDITEM(item_of({{"KODE", Value("A&B")}, {"NAMA", Value("Caf\xE9")}, {"HIDE", Value("h")},
                          {"JUMLAH", Value(2500000000.25)}}));
    std::vector<std::string> opened;
    // Catches the opening of the finished file so that no desktop program starts. The recorder
    // refers to the local `opened` and is therefore swapped for one that does nothing as soon as
    // the export is done.
    lv_desktop_open() = [&](const std::string& p) { opened.push_back(p); };
    const std::string native = tmp.filePath("book.xls").toStdString();
    rec.pick({native});
    lv().EXPORT2XLS();
    lv_desktop_open() = [](const std::string&) {};
    // The user picked "book.xls" but the workbook format calls for ".xlsx", so the path reported
    // as opened must be the changed one.
    const std::string book = tmp.filePath("book.xlsx").toStdString();
    ASSERT_EQ(opened, std::vector<std::string>{book});
    QProcess unzip;
    // An xlsx file is a zip archive; -p writes the three parts to standard output one after
    // another, so the searches below run over all of them as one text. The test needs the unzip
    // program on the machine.
    unzip.start("unzip", {"-p", QString::fromStdString(book), "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                          "xl/workbook.xml"});
    ASSERT_TRUE(unzip.waitForFinished(10000));
    const std::string xml = unzip.readAllStandardOutput().toStdString();
    EXPECT_NE(xml.find("name=\"Kavrel\""), std::string::npos);
    EXPECT_NE(xml.find("<v>2500000000.25</v>"), std::string::npos);  // a number cell
    EXPECT_NE(xml.find("#JUMLAH"), std::string::npos);
    EXPECT_NE(xml.find("A&amp;B"), std::string::npos);
    EXPECT_NE(xml.find("Caf\xC3\xA9"), std::string::npos);  // UTF-8 in the workbook
    EXPECT_EQ(xml.find("Hidden"), std::string::npos);
    // The positions in the text give the order of the headings. A heading that is not found gives
    // npos, the largest value, and then at least one of the comparisons fails.
    const size_t kode = xml.find("<t>Kode</t>"), nama = xml.find("<t>Nama</t>"), jumlah = xml.find("#JUMLAH");
    EXPECT_LT(kode, nama);
    EXPECT_LT(nama, jumlah);
    QDir dir(tmp.path());
    // Leftover partial files count even when hidden, hence the Hidden flag in the filter.
    EXPECT_TRUE(dir.entryList({"*.part"}, QDir::Hidden | QDir::Files).isEmpty());
}

TEST_F(LvEventsTest, FailedWorkbookLeavesAnEarlierFileAlone) {
    fill(1);
    const std::string folder = tmp.filePath("gone").toStdString();  // no such folder
    std::string error;
    EXPECT_FALSE(lv_write_xlsx(lv(), folder + "/book.xlsx", lv_xlsx_columns(lv(), {}), nullptr, &error));
    EXPECT_FALSE(error.empty());
    QFile old(tmp.filePath("keep.xlsx"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Without write permission on the folder no new file can be created in it, although the old
    // workbook itself stays writable. Writing must then fail before the old content is touched.
    QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The result is kept and not asserted on the spot, so that the permissions are put back first
    // in any case; an ASSERT that returned here would leave the folder locked for the clean-up.
    const bool failed = !lv_write_xlsx(lv(), tmp.filePath("keep.xlsx").toStdString(), lv_xlsx_columns(lv(), {}),
                                       nullptr, &error);
    QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (failed) {  // (root may write anyway)
        QFile again(tmp.filePath("keep.xlsx"));
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        EXPECT_EQ(again.readAll(), QByteArray("old"));
    }
}

// ---------------------------------------------------------------- screenshot

TEST_F(LvEventsTest, ScreenshotOfTheAdditionalMenu) {
    ISLVEXPORT2DBFSET(true);
    lv().CONTEXTMENU(std::make_unique<LVMENU1>());
    fill(4);
    w->qwidget()->show();
    MENU* popup = lv().CONTEXTMENU()->GETSUBMENU(0);
    // popup() returns at once, unlike exec(), so the menu and its sub-menu can be open together
    // while the test goes on.
    popup->qmenu()->popup(w->qwidget()->mapToGlobal(QPoint(60, 60)));
    QMenu* sub = lv().OCONTEXTMENU()->qmenu();
    sub->popup(popup->qmenu()->geometry().topRight());
    settle();
    QImage shot(QSize(820, 520), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the ground is painted before anything is drawn on
    // it.
    shot.fill(Qt::white);
    {
        // The block ends the painter before the image is saved. The translations add up: the menu
        // is drawn at (200, 40) and the sub-menu 4 pixels to the right of it.
        QPainter p(&shot);
        w->qwidget()->render(&p);
        p.translate(200, 40);
        popup->qmenu()->render(&p);
        p.translate(popup->qmenu()->width() + 4, 0);
        sub->render(&p);
    }
    QDir().mkpath(QString(KV_TEST_BINARY_DIR) + "/screenshots");
    EXPECT_TRUE(shot.save(QString(KV_TEST_BINARY_DIR) + "/screenshots/listview_additional_menu.png"));
    sub->close();
    popup->qmenu()->close();
}

// ---------------------------------------------------------------- right click

TEST_F(LvEventsTest, RightClickGreysAndRunsTheListsOwnCommands) {
    ISLVEXPORT2DBFSET(true);
    lv().CONTEXTMENU(std::make_unique<LVMENU1>());
    MENU* menu = lv().CONTEXTMENU();
    // The argument says whether the click was on a row. The state is a set of flags, so the checks
    // mask out the grey bit and do not compare the whole value.
    lv().PREPARECONTEXTMENU(false);  // empty list, below the rows
    EXPECT_TRUE(menu->item_state(8013) & mf::GRAYED);
    EXPECT_TRUE(menu->item_state(8014) & mf::GRAYED);
    EXPECT_TRUE(menu->item_state(15150) & mf::GRAYED);
    EXPECT_FALSE(menu->item_state(15149) & mf::GRAYED);  // adding is never greyed here
    fill(3);
    lv().PREPARECONTEXTMENU(true);
    EXPECT_FALSE(menu->item_state(8013) & mf::GRAYED);
    EXPECT_FALSE(menu->item_state(15151) & mf::GRAYED);

    // The select-all command ticks boxes, so the list must have check boxes before it runs.
    lv().CHECKBOXES(true);
    const int selectAll = 15152;
    // The prepared answer stands for the user's choice, so the menu does not wait for a click. It
    // is held by pointer and has to be cleared before the local variable goes out of scope.
    MENU::set_track_answer_for_tests(&selectAll);
    emit lv().view()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(lv().CHECKBOXSELECTED(), 3);
    const int info = 8007;
    MENU::set_track_answer_for_tests(&info);
    emit lv().view()->customContextMenuRequested(QPoint(5, 5));
    MENU::set_track_answer_for_tests(nullptr);
    ASSERT_EQ(rec.boxes.size(), 1u);  // once: one path for the command
    // Ticked boxes are not selected rows: three boxes are ticked, yet the selection count is 0.
    EXPECT_EQ(rec.boxes[0].text, "Total ListViewItem : 3\r\nTotal Selected : 0");
}

// A list that keeps a total of its rows, refreshed on the deletion notice.
class TOTALLIST : public _LISTVIEW {
public:
    using _LISTVIEW::_LISTVIEW;
    // Notes the row count at the moment the notice is handled, then passes the event on, since the
    // base class still has its own work to do with it.
    intptr_t DISPATCH(Event& event) override {
        if (event.message == ROWS_DELETED) notices.push_back(ITEMCOUNT());
        return _LISTVIEW::DISPATCH(event);
    }
    std::vector<int> notices;
};

TEST_F(LvEventsTest, DeletingRowsPostsTheNoticeForDerivedTotals) {
    auto* list = new TOTALLIST(w.get(), 101, QRect(5, 5, 200, 100));
    list->NEWLVCOLUMN("KODE", "Kode", 8, 1);
    for (const char* k : {"A", "B", "C"}) list->ADDITEM(item_of({{"KODE", Value(std::string(k))}}));
    settle();
    EXPECT_TRUE(list->notices.empty());  // adding rows posts none
    list->DELETEITEM(2);
    EXPECT_TRUE(list->notices.empty());  // posted, not sent
    settle();
    // The count is already 2 because the row was gone when the posted notice was handled; a total
    // worked out at that point sees only the remaining rows.
    EXPECT_EQ(list->notices, std::vector<int>{2});
    list->DELETEALL();
    settle();
    // DELETEALL removed two rows but adds a single notice, with count 0.
    EXPECT_EQ(list->notices, (std::vector<int>{2, 0}));
}

}  // namespace
