// The window bases' services: header-click sorting, the list named by a right click,
// the selection commands run once for the list whose menu carried them, LVUPDATE and
// LVSHOWALLDATA, the protected-month check (also with a second workstation), the
// table export, the record navigation buttons and the help menu with its videos.
#include <QHeaderView>
#include <QTreeView>

#include <filesystem>
#include <fstream>

#include "../../db/access/child_process.h"
#include "../browse/browse_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/seek.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/button/menus.h"
#include "gui/list/listview.h"
#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "gui/window/helpmenu.h"
#include "gui/window/lvservices.h"
#include "gui/window/protect.h"
#include "platform/gui/menu.h"
#include "platform/runtime/text_case.h"

namespace {

namespace fs = std::filesystem;

// A dialog with a program list view (record numbers, KODE) and a plain one.
class WINBASE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBASE)
public:
    WINBASE() : _DIALOGWINDOW(nullptr, "WinBase", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(500, 300));
        // Ids 100 to 102 and the names LVDATA, LVOTHER and LVPLAIN are what the tests look for:
        // the menu and right-click tests compare SYMCONTEXTLISTVIEW with these names.
        lv = new _LISTVIEW(this, 100, QRect(5, 5, 240, 200));
        lv->NAMESYM("LVDATA");
        lv->ADDLVRECNOCOLUMN();
        lv->NEWLVCOLUMN("KODE", "Kode", 10, 1);
        lv->CONTEXTMENU(std::make_unique<PILIHMENU1>());
        other = new _LISTVIEW(this, 101, QRect(250, 5, 240, 100));
        other->NAMESYM("LVOTHER");
        other->NEWLVCOLUMN("KODE", "Kode", 10, 1);
        other->CONTEXTMENU(std::make_unique<PILIHMENU1>());
        // A LISTVIEW rather than a _LISTVIEW, and without a menu of its own, so that the tests can
        // tell what the program's list view adds to the plain one, such as sorting by a header
        // click.
        plain = new LISTVIEW(this, 102, QRect(250, 110, 240, 90));
        plain->NAMESYM("LVPLAIN");
        plain->ADDCOLUMN({"KODE", "Kode", 10, 1});
    }
    // Called back for a record by LVUPDATE and LVSHOWALLDATA. A null row asks for a new line, a
    // given one is rewritten in place. The log tells the two apart: "ADD" or "ADD:X" with an extra
    // value, "ROW3" for row 3, and "ROW3F" if the row handed over has FOCUSED set.
    void GETDATA(LISTVIEWITEM* row, const std::string& alias, const Value& extra) override {
        WorkArea* a = WorkAreas::global().find(rt::upper(alias));
        LISTVIEWITEM it;
        it.SETVALUE("RECNO", Value(double(a->recno())));
        it.SETVALUE("KODE", Value(rt::rtrim(std::get<std::string>(a->fieldGet("KODE")))));
        if (row) {
            // The new item knows no row yet; the position has to be carried over from the given
            // row, because SETITEMATTRIBUTES is told the target by the item alone.
            it.ITEMINDEX = row->ITEMINDEX;
            lv->SETITEMATTRIBUTES(it);
            calls.push_back("ROW" + std::to_string(row->ITEMINDEX) + (row->FOCUSED ? "F" : ""));
        } else {
            lv->ADDITEM(it);
            calls.push_back(extra.is_nil() ? "ADD" : "ADD:" + extra.text());
        }
        // Runs after the row is stored and logged, so a handler that stops the walk here still
        // leaves the current row counted.
        if (on_getdata) on_getdata();
    }
    void BUTTONSCLICK(const std::string& name, const std::string& second) override {
        calls.push_back("CLICK:" + name + ":" + second);
    }
    // Without a filter no answer is given and the move stands on whatever record it reaches. With
    // one, the filter is asked about the record the area is on at that moment, not the one the
    // move started from.
    std::optional<bool> PBMOVERECORDPRE() override {
        if (!accept) return std::nullopt;
        return accept(CURRENTAREA()->recno());
    }
    // One entry for each finished move, with the record it ended on, so that an empty log means
    // the move did nothing and two entries mean it ran twice.
    void REFRESHDATA() override { calls.push_back("REFRESH:" + std::to_string(CURRENTAREA()->recno())); }
    // The codes as the list shows them from top to bottom. Rows count from 1 up to and including
    // ITEMCOUNT.
    std::vector<std::string> kodes() const {
        std::vector<std::string> out;
        for (int r = 1; r <= lv->ITEMCOUNT(); ++r) out.push_back(lv->GETITEMATTRIBUTES(r)->GETVALUE("KODE").text());
        return out;
    }
    _LISTVIEW* lv = nullptr;
    _LISTVIEW* other = nullptr;
    LISTVIEW* plain = nullptr;
    std::vector<std::string> calls;
    std::function<void()> on_getdata;
    std::function<bool(uint32_t)> accept;
};

// The same probe on the data window base. It shows no list; each record handed over leaves its
// code in rows, and a BUTTONSCLICK would leave a "CLICK:" entry there too.
class WINDATABASE : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINDATABASE)
public:
    WINDATABASE() : _DATAWINDOW(nullptr, "WinDataBase") {}
    void GETDATA(LISTVIEWITEM* row, const std::string& alias, const Value&) override {
        (void)row;
        // Character fields come back filled with blanks to their full width, so the code is
        // trimmed before it is compared.
        rows.push_back(rt::rtrim(std::get<std::string>(WorkAreas::global().find(rt::upper(alias))->fieldGet("KODE"))));
        if (on_getdata) on_getdata();
    }
    void BUTTONSCLICK(const std::string& name, const std::string& second) override {
        rows.push_back("CLICK:" + name + ":" + second);
    }
    std::vector<std::string> rows;
    std::function<void()> on_getdata;
};

class BaseServices : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        // Records 1 to 4 are B, A, C, A. The order of entry differs from the order by code, and
        // the double A shows what happens with equal keys: by KODE the records run 2, 4, 1, 3.
        make_kode({{"B", "Bank"}, {"A", "Aset"}, {"C", "Cash"}, {"A", "Akrual"}});
        w = make_window<WINBASE>();
        w->SHOW();
    }
    void TearDown() override {
        // The window goes first, while the tables and services that the base fixture set up are
        // still there.
        w.reset();
        BrowseTest::TearDown();
    }
    // Sends a command as a menu would. The owner is the list whose menu carried it, or null for a
    // command that belongs to no list.
    void menu(int id, CONTROL* owner) { w->menu_command(id, owner); }
    std::unique_ptr<WINBASE> w;
};

// ---------------------------------------------------------------- sorting

TEST_F(BaseServices, AHeaderClickSortsOnlyTheProgramsListView) {
    // No order is named, so the rows arrive in the order of entry, which gives the click below
    // something to sort.
    w->LVSHOWALLDATA("G_KODE");
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"B", "A", "C", "A"}));
    QHeaderView* header = w->lv->view()->header();
    // GETCOLUMNID counts columns from 1, the header's sections count from 0.
    const int kode = w->lv->GETCOLUMNID("KODE") - 1;
    // The click lands five pixels inside the left edge of the section and halfway down, so it
    // falls on the KODE heading and not on the border between two headings.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(kode) + 5, header->height() / 2));
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"A", "A", "B", "C"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(kode) + 5, header->height() / 2));
    // The second click on the same heading turns the order round.
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"C", "B", "A", "A"}));
    // A plain list view: the notice arrives, nothing sorts, nothing breaks.
    for (const char* k : {"Z", "Y"}) {
        LISTVIEWITEM it;
        it.SETVALUE("KODE", k);
        w->plain->ADDITEM(it);
    }
    QHeaderView* plainHeader = w->plain->view()->header();
    QTest::mouseClick(plainHeader->viewport(), Qt::LeftButton, {}, QPoint(5, plainHeader->height() / 2));
    // Z was added before Y, so an ascending sort would have put Y in the first row.
    EXPECT_EQ(w->plain->GETITEMATTRIBUTES(1)->GETVALUE("KODE").text(), "Z");
}

// ---------------------------------------------------------------- menus

TEST_F(BaseServices, SelectionCommandsRunOnceForTheListWhoseMenuCarriedThem) {
    // A right click on the first list names it.
    ControlEvent ce;
    // The event carries nothing but the control; the handler needs no position to name the list.
    ce.control = w->lv;
    w->LISTVIEWMOUSEBUTTONDOWN(ce);
    EXPECT_EQ(w->SYMCONTEXTLISTVIEW, "LVDATA");
    // Without named handlers a dialog hears BUTTONSCLICK with both names.
    menu(lvbaseid::ADD_SELECTION, w->other);
    // Both names of the command are tried in this order, each with the list as second argument.
    // The list comes from the menu's owner: the right click before had named LVDATA, and the
    // command replaces it with LVOTHER.
    EXPECT_EQ(w->calls, (std::vector<std::string>{"CLICK:BUTTONTAMBAHPILIHAN:LVOTHER", "CLICK:BTNTAMBAHPILIHAN:LVOTHER"}));
    EXPECT_EQ(w->SYMCONTEXTLISTVIEW, "LVOTHER");
    // With a named handler: that handler once, no BUTTONSCLICK.
    w->calls.clear();
    std::vector<std::string> seen;
    // The handler reads the name of the list while it runs, so the window has to set
    // SYMCONTEXTLISTVIEW before it calls the handler, not after.
    w->ADDMETHOD("BUTTONHAPUSPILIHAN", [&] { seen.push_back("HAPUS:" + w->SYMCONTEXTLISTVIEW); });
    menu(lvbaseid::REMOVE_SELECTION, w->lv);
    EXPECT_EQ(seen, std::vector<std::string>{"HAPUS:LVDATA"});
    EXPECT_TRUE(w->calls.empty());
    // From a menu of no list (keyboard, window menu): the last named list.
    menu(lvbaseid::REMOVE_SELECTION, nullptr);
    EXPECT_EQ(seen.back(), "HAPUS:LVDATA");
    EXPECT_EQ(seen.size(), 2u);
    // Other ids pass the bases by.
    menu(8001, w->lv);
    menu(15150, w->lv);
    EXPECT_TRUE(w->calls.empty());
}

TEST_F(BaseServices, TheDataWindowHasNoButtonsClickPath) {
    auto d = make_window<WINDATABASE>();
    d->menu_command(lvbaseid::ADD_SELECTION, nullptr);
    // WINDATABASE has a BUTTONSCLICK that would log the call, so an empty list shows that the data
    // window did not take that path.
    EXPECT_TRUE(d->rows.empty());
    int ran = 0;
    // This is the second of the two names of the command; it is found although no handler bears
    // the first, BUTTONTAMBAHPILIHAN.
    d->ADDMETHOD("BTNTAMBAHPILIHAN", [&] { ++ran; });
    d->menu_command(lvbaseid::ADD_SELECTION, nullptr);
    EXPECT_EQ(ran, 1);
}

TEST_F(BaseServices, TheListsMenuShowsForTheWindowAndTheListCarriesOutItsOwnItemsOnce) {
    w->LVSHOWALLDATA("G_KODE");
    int sorted = 0;
    w->ADDMETHOD("BUTTONTAMBAHPILIHAN", [&] { ++sorted; });
    const int add = lvbaseid::ADD_SELECTION;
    // The menu is answered in advance with this id. The hook takes a pointer, so the variable has
    // to live until the hook is cleared again below.
    MENU::set_track_answer_for_tests(&add);
    w->other->SHOWCONTEXTMENU(QPoint(0, 0), false);
    // Cleared at once, or the next menu opened anywhere in the process would be answered with the
    // same item.
    MENU::set_track_answer_for_tests(nullptr);
    // Both the list and its window hear of the chosen item; a count of 2 would mean that both had
    // carried it out.
    EXPECT_EQ(sorted, 1);
    EXPECT_EQ(w->SYMCONTEXTLISTVIEW, "LVOTHER");
}

TEST_F(BaseServices, SelectAllAndUnselectAllOfAPlainListViewsMenuCheckEveryRow) {
    for (const char* k : {"X", "Y", "Z"}) {
        LISTVIEWITEM it;
        it.SETVALUE("KODE", k);
        w->plain->ADDITEM(it);
    }
    w->plain->CHECKBOXES(true);
    w->plain->MENUCONTEXTADD(true, lvbaseid::CHECK_ALL, "Select &All");
    w->plain->MENUCONTEXTADD(false, lvbaseid::UNCHECK_ALL, "&Unselect All");
    auto checked = [&] {
        std::vector<bool> out;
        for (int r = 1; r <= w->plain->ITEMCOUNT(); ++r) out.push_back(w->plain->ISCHECKED(r));
        return out;
    };
    // A real right click: the window hears it, then the plain list shows its menu.
    for (const auto& [id, want] : {std::pair{lvbaseid::CHECK_ALL, true}, std::pair{lvbaseid::UNCHECK_ALL, false}}) {
        // The id is a reference into the list of pairs, which lives as long as the loop, so its
        // address stays valid while the menu is open.
        MENU::set_track_answer_for_tests(&id);
        emit w->plain->view()->customContextMenuRequested(QPoint(5, 5));
        MENU::set_track_answer_for_tests(nullptr);
        // The order of the two passes matters: the second starts with three checked rows left by
        // the first, so unchecking has something to undo.
        EXPECT_EQ(checked(), std::vector<bool>(3, want)) << id;
    }
    // The command from another list's menu leaves this list alone.
    menu(lvbaseid::CHECK_ALL, w->other);
    // All rows are unchecked at this point, so a CHECK_ALL that reached this list by mistake would
    // show.
    EXPECT_EQ(checked(), std::vector<bool>(3, false));
}

// ---------------------------------------------------------------- rows

TEST_F(BaseServices, LvUpdateAppendsRefreshesOrAddsWhenTheRecordIsNotListed) {
    VOSETORDER("KODE");
    w->LVSHOWALLDATA("G_KODE", "KODE");
    ASSERT_EQ(w->kodes(), (std::vector<std::string>{"A", "A", "B", "C"}));
    w->calls.clear();
    // The row of the current record by its record number (record 1, "B", row 3).
    ALIASSELECT sel("G_KODE");
    // Record 1 is B, which stands third by code after records 2 and 4. Row and record number
    // differ, so a lookup that mixed them up would hit row 1.
    VOGOTO(1, false);
    w->LVUPDATE("G_KODE", false, nullptr, Value(), w->lv);
    EXPECT_EQ(w->calls, std::vector<std::string>{"ROW3F"});
    // Append with the extra value.
    w->calls.clear();
    w->LVUPDATE("G_KODE", true, nullptr, Value(std::string("X")), w->lv);
    EXPECT_EQ(w->calls, std::vector<std::string>{"ADD:X"});
    // The appended row shows record 1 once more: it now stands in rows 3 and 5.
    EXPECT_EQ(w->lv->ITEMCOUNT(), 5);
    // A record that no row shows: a new row.
    w->lv->DELETEITEM(5);
    // Both rows of record 1 have to go before it counts as not listed. Row 5 goes first, since
    // removing row 3 would move the last row up to 4.
    w->lv->DELETEITEM(3);
    w->calls.clear();
    w->LVUPDATE("G_KODE", false, nullptr, Value(), w->lv);
    EXPECT_EQ(w->calls, std::vector<std::string>{"ADD"});
    // A given row wins; no list view does nothing.
    w->calls.clear();
    // The area still stands on record 1 while row 2 shows an A, so writing to row 2 proves that
    // the given row is taken without a lookup by record number.
    LISTVIEWITEM second = *w->lv->GETITEMATTRIBUTES(2);
    w->LVUPDATE("G_KODE", false, &second, Value(), w->lv);
    w->LVUPDATE("G_KODE", false, &second, Value(), nullptr);
    // One entry for two calls: the second, without a list view, did not reach GETDATA.
    EXPECT_EQ(w->calls, std::vector<std::string>{"ROW2F"});
}

TEST_F(BaseServices, LvShowAllDataByKeyAndClosingMidWalk) {
    auto d = make_window<WINDATABASE>();
    d->SHOW();
    // The key narrows the walk to the records with code A, numbers 2 and 4, and the result is the
    // number of rows handed over.
    EXPECT_EQ(d->LVSHOWALLDATA("G_KODE", "KODE", nullptr, nullptr, FieldValue(std::string("A"))), 2u);
    EXPECT_EQ(d->rows, (std::vector<std::string>{"A", "A"}));
    // Without an order the table has ID: the ID order.
    d->rows.clear();
    d->LVSHOWALLDATA("G_KODE");
    EXPECT_EQ(d->rows, (std::vector<std::string>{"B", "A", "C", "A"}));
    // Closing during the walk: no further row.
    d->rows.clear();
    d->on_getdata = [&] { d->ENDWINDOW_M(); };
    d->LVSHOWALLDATA("G_KODE");
    // The row being handled when the window ends is still completed; the walk looks at the
    // window's state before it fetches the next.
    EXPECT_EQ(d->rows.size(), 1u);
    // The dialog base stops on its cancel flag.
    w->on_getdata = [&] { w->LCONTINUEPROCESS = false; };
    EXPECT_EQ(w->LVSHOWALLDATA("G_KODE"), 1u);
}

// ---------------------------------------------------------------- record navigation

TEST_F(BaseServices, RecordNavigationInEachDirection) {
    // Order KODE: A(2) A(4) B(1) C(3).
    struct Case {
        const char* button;
        uint32_t from;
        bool pastEnd;
        std::function<bool(uint32_t)> accept;
        std::vector<std::string> expected;  // REFRESHDATA with the record reached, none: nothing
    };
    // Builds a filter that accepts a single record. The number is captured by copy, because the
    // parameter is gone once the outer lambda returns.
    auto only = [](uint32_t r) { return [r](uint32_t at) { return at == r; }; };
    // Past the end the record number is one more than the last record, and the table has four.
    const uint32_t eof = 5;
    // Traced in the order 2, 4, 1, 3: PBGOPREVIOUS from record 3 reaches 1, which only(4) refuses,
    // then 4, which it accepts. PBGOTOP with only(3) starts at 2 and has to pass 4 and 1 before it
    // stops on 3.
    const std::vector<Case> cases = {
        {"PBGONEXT", 3, false, nullptr, {"REFRESH:5"}},           // past the last record
        {"PBGOPREVIOUS", 2, false, nullptr, {"REFRESH:2"}},       // stays on the first
        {"PBGOTOP", 3, false, only(3), {"REFRESH:3"}},            // the fourth accepted only
        {"PBGOPREVIOUS", 1, false, only(3), {"REFRESH:1"}},       // none earlier: back where it was
        {"PBGOPREVIOUS", 3, false, only(4), {"REFRESH:4"}},       // passes over the refused
        {"PBGOBOTTOM", 2, false, only(1), {"REFRESH:1"}},
        {"PBGONEXT", 2, false, only(99), {"REFRESH:" + std::to_string(eof)}},  // none accepted: at the end
        {"PBGOPREVIOUS", eof, true, nullptr, {"REFRESH:3"}},      // past the end: the last
        {"PBGONEXT", eof, true, nullptr, {}},                     // past the end: nothing at all
        {"PBGOBOTTOM", eof, true, nullptr, {}},
        {"PBWHATEVER", 2, false, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        ALIASSELECT sel("G_KODE");
        VOSETORDER("ID");  // another order: switched, same record
        // For the cases from record 5 this puts the area past the end, matching the flag that is
        // handed to PBMOVERECORD.
        CURRENTAREA()->goTo(c.from);
        w->accept = c.accept;
        w->calls.clear();
        w->PBMOVERECORD(c.button, "G_KODE", c.pastEnd, "KODE");
        EXPECT_EQ(w->calls, c.expected);
        // A call that does nothing must also leave the order alone, so the switch to KODE may come
        // only once it is settled that a move takes place.
        EXPECT_EQ(CURRENTAREA()->orderName(), c.expected.empty() ? "ID" : "KODE");
        // The mark has to be down after each outcome, also when nothing moved, because a window
        // that believes it is still moving ignores the next button.
        EXPECT_FALSE(w->LMOVINGRECORD);
    }
    // A call during a running one is ignored.
    w->accept = [&](uint32_t) {
        // Called from inside the filter, while the outer move is looking for its record. If it
        // were not ignored, it would ask this same filter again and never come to an end.
        w->PBMOVERECORD("PBGOTOP", "G_KODE", false, "KODE");
        return true;
    };
    w->calls.clear();
    w->PBMOVERECORD("PBGONEXT", "G_KODE", false, "KODE");
    // One refresh belongs to the outer move; a nested PBGOTOP that ran would have added its own.
    EXPECT_EQ(w->calls.size(), 1u);
}

// ---------------------------------------------------------------- export

class Export : public BaseServices {
protected:
    void SetUp() override {
        BaseServices::SetUp();
        out_ = native_ + "/out";
        fs::create_directories(out_);
    }
    std::string out() const { return windows_path(out_); }  // no trailing backslash
    // The order in which a directory is read is not defined, so the names are sorted before they
    // are compared with a fixed list.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(out_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string out_;
};

TEST_F(Export, AFinishedExportHasEveryRecordInOrderAndTheExtraFieldsEmpty) {
    // The name is one that a temporary table might be given. The export must choose another and
    // leave this file in the folder.
    std::ofstream(out_ + "/TEMP.DBF") << "the user's own file";
    EXPECT_TRUE(w->EXPORTDB("G_KODE", "KODE", out(), nullptr, nullptr, "", {{"EXTRA", "C", 5, 0}}));
    EXPECT_EQ(files(), (std::vector<std::string>{"G_KODE.DBF", "TEMP.DBF"}));
    // Opened under an alias of its own, since G_KODE is still open as the source. The folder needs
    // its trailing backslash here, which out() leaves off.
    ASSERT_TRUE(VOOPEN("G_KODE.DBF", "EXPCHECK", {}, out() + "\\", false));
    WorkArea* a = CURRENTAREA();
    ASSERT_EQ(a->lastRec(), 4u);
    std::vector<std::string> kodes;
    // The copy is walked without an order, so this is the order in which the records were written:
    // A, A, B, C, although the source holds them as B, A, C, A.
    for (a->goTop(); !a->eof(); a->skip(1)) {
        kodes.push_back(rt::rtrim(std::get<std::string>(a->fieldGet("KODE"))));
        EXPECT_EQ(rt::rtrim(std::get<std::string>(a->fieldGet("EXTRA"))), "");
    }
    EXPECT_EQ(kodes, (std::vector<std::string>{"A", "A", "B", "C"}));
    // The extra field comes after the table's own fields.
    EXPECT_EQ(a->table().structure().back().name, "EXTRA");
    // Closed before the next export, which has to replace this very file.
    VOCLOSEAREA("EXPCHECK");
    // Again, into the folder with its backslash: the export is replaced.
    EXPECT_TRUE(w->EXPORTDB("G_KODE", "KODE", out() + "\\", nullptr, nullptr));
    EXPECT_EQ(files(), (std::vector<std::string>{"G_KODE.DBF", "TEMP.DBF"}));
}

TEST_F(Export, AStopLeavesTheEarlierExportAndNoTemporaryFiles) {
    ASSERT_TRUE(w->EXPORTDB("G_KODE", "KODE", out(), nullptr, nullptr));
    // The size of the finished export, to be compared after the stopped one: a half-written table
    // must not take its place.
    const auto before = fs::file_size(out_ + "/G_KODE.DBF");
    // A text line and bar of the caller; the stop comes from a handler during the copy.
    auto* bar = new PROGRESSBAR(w.get(), 150, QRect(5, 250, 200, 15));
    auto* text = new FIXEDTEXT(w.get(), 151, QRect(5, 270, 200, 15));
    rec.boxes.clear();
    // Cleared by a handler once the second record is counted.
    QTimer poll;
    // An interval of zero fires whenever events are processed. The stop therefore depends on
    // EXPORTDB letting events through while it copies.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The blank after the 2 belongs to the search; without it, "Process No. 20" would match as
        // well.
        if (text->CAPTION().find("Process No. 2 ") != std::string::npos) w->LCONTINUEPROCESS = false;
    });
    poll.start();
    EXPECT_FALSE(w->EXPORTDB("G_KODE", "KODE", out(), bar, text, "Kode"));
    // Stopped before the later checks, so that the handler can't lower the flag again.
    poll.stop();
    // Finding the text at position 0 means that the caption starts with it: the label given by the
    // caller stands before the counter.
    EXPECT_EQ(text->CAPTION().rfind("Kode Process No. ", 0), 0u);
    EXPECT_EQ(files(), std::vector<std::string>{"G_KODE.DBF"});
    EXPECT_EQ(fs::file_size(out_ + "/G_KODE.DBF"), before);
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().kind, kv::BoxKind::Info);
    EXPECT_NE(rec.boxes.back().text.find("cancelled"), std::string::npos);
    // The stop leaves the flag down, and the dialog's walks end when they see it, so it is raised
    // again for whatever uses the window next.
    w->LCONTINUEPROCESS = true;
}

TEST_F(Export, TheMemoFileMovesWithTheTable) {
    const std::string file = native_ + "/G_NOTE.DU2";
    DbfTable::create(file, {{"ID", 'N', 6, 0}, {"NOTE", 'M', 10, 0}});
    {
        // The block closes this exclusive handle before VOOPEN below opens the same table. The
        // index is made here because the export asks for the order ID.
        auto t = DbfTable::open(file, {OpenMode::Exclusive, false});
        CdxIndex::createFile(*t, CdxIndex::structuralPath(file), {{"ID", "ID", ""}});
    }
    ASSERT_TRUE(VOOPEN("G_NOTE.DU2", "G_NOTE", {}, folder_, false));
    ASSERT_TRUE(VOAPPEND(nullptr, true, true));
    VOFIELDPUT("ID", 1.0);
    // At 300 characters the text can't fit in the ten-wide field of the record, so it can be read
    // back only if the memo file came along under the matching name.
    VOFIELDPUT("NOTE", std::string(300, 'x'));
    VOCOMMITDB();
    ASSERT_TRUE(w->EXPORTDB("G_NOTE", "ID", out(), nullptr, nullptr));
    EXPECT_EQ(files(), (std::vector<std::string>{"G_NOTE.DBF", "G_NOTE.FPT"}));
    ASSERT_TRUE(VOOPEN("G_NOTE.DBF", "NOTECHECK", {}, out() + "\\", false));
    EXPECT_EQ(std::get<std::string>(CURRENTAREA()->fieldGet("NOTE")), std::string(300, 'x'));
    VOCLOSEAREA("NOTECHECK");
}

// ---------------------------------------------------------------- protection

class Protection : public BaseServices {
protected:
    void SetUp() override {
        BaseServices::SetUp();
        const std::string file = native_ + "/G_KONTRO.DU2";
        // PROTEKSI holds one character for each month, January first, with "1" for a protected
        // month. AKT_BULAN is the month being worked on.
        DbfTable::create(file, {{"PROTEKSI", 'C', 12, 0}, {"AKT_BULAN", 'N', 2, 0}});
        ASSERT_TRUE(VOOPEN("G_KONTRO.DU2", "G_KONTRO", {}, folder_, true));
        ASSERT_TRUE(VOAPPEND(nullptr, true, true));
        VOFIELDPUT("PROTEKSI", std::string("000000000000"));
        VOFIELDPUT("AKT_BULAN", 3.0);
        VOCOMMITDB();
        // Released at once, because protect() and the second process both have to lock this record
        // later.
        VOUNLOCKDB();
        // The settings are installed without being loaded from the table; the month is set by hand
        // to 3, so the third character of PROTEKSI is the one that counts.
        auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
        k->WAKTIFBULAN = 3;
        dbkontro_install(std::move(k));
    }
    void TearDown() override {
        // The settings and the rights belong to the whole process, so both are put back before the
        // next test.
        dbkontro_install(nullptr);
        USERRIGHTSSET("");
        BaseServices::TearDown();
    }
    // Changes the table alone and leaves the installed settings as they are. An ASSERT that fails
    // here ends this helper, not the test that called it.
    static void protect(const std::string& flags) {
        ALIASSELECT sel("G_KONTRO");
        VOGOTO(1, false);
        ASSERT_TRUE(CURRENTAREA()->lockRecord());
        VOFIELDPUT("PROTEKSI", flags);
        VOCOMMITDB();
        VOUNLOCKDB();
    }
};

TEST_F(Protection, TheAnswerFollowsTheMonthAndTheRight) {
    rec.boxes.clear();
    EXPECT_FALSE(ISPROTECTED(*w));
    EXPECT_TRUE(rec.boxes.empty());
    protect("001000000000");
    // Without right 16: the error box, refused.
    USERRIGHTSSET(std::string(65, '1').replace(15, 1, "0"));
    EXPECT_TRUE(ISPROTECTED(*w));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
    EXPECT_EQ(rec.boxes[0].text,
              "System Protected !!!\r\nTo turn off Protected Mode, go to menu: System Setup > System Protected");
    // With it: asked, No by default refuses, Yes goes on and is asked again next time.
    USERRIGHTSSET(std::string(65, '1'));
    EXPECT_TRUE(ISPROTECTED(*w));
    EXPECT_EQ(rec.boxes.back().kind, kv::BoxKind::Question);
    EXPECT_EQ(rec.boxes.back().text, "System under protection, process anyway ?");
    rec.answer(mb::IDYES);
    EXPECT_FALSE(ISPROTECTED(*w));
    EXPECT_EQ(rec.boxes.size(), 3u);
    // Another month protected: this one is free.
    protect("010000000000");
    // The flag now stands at the second character, for February, while the active month is still
    // 3.
    EXPECT_FALSE(ISPROTECTED(*w));
    EXPECT_EQ(rec.boxes.size(), 3u);
}

TEST_F(Protection, AMonthProtectedAtAnotherWorkstationIsSeenAtOnce) {
    // The test runs in two processes. The child finds its role in the environment, where it also
    // gets the parent's folder, does its one change and returns before the parent's part.
    if (const char* role = childproc::role("KV_PROTECT_CHILD")) {
        const std::string dir = role;
        // The child's own SetUp has already opened a G_KONTRO in a folder of its own, hence the
        // different alias for the parent's table.
        ASSERT_TRUE(VOOPEN("G_KONTRO.DU2", "KONTRO2", {}, windows_path(dir) + "\\", true));
        VOGOTO(1, false);
        ASSERT_TRUE(CURRENTAREA()->lockRecord());
        VOFIELDPUT("PROTEKSI", std::string("001000000000"));
        VOCOMMITDB();
        VOUNLOCKDB();
        // The signal comes after the commit and the unlock, so a parent that sees the file can
        // count on the change being in the table.
        childproc::touch(dir + "/protected");
        return;
    }
    // No right at all, so a protected month leads to the error box and no question has to be
    // answered.
    USERRIGHTSSET(std::string(65, '0'));
    rec.boxes.clear();
    // Asked before the child starts, to show that the later refusal comes from the child's change.
    EXPECT_FALSE(ISPROTECTED(*w));
    // The name has to be that of this test, or the child would run something else and the file
    // would not appear.
    const pid_t child = childproc::spawn("Protection.AMonthProtectedAtAnotherWorkstationIsSeenAtOnce",
                                         {{"KV_PROTECT_CHILD", native_}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(native_ + "/protected"));
    EXPECT_EQ(childproc::wait(child), 0);
    EXPECT_FALSE(dbkontro_current()->LPROTECT);  // the loaded flag did not change
    // Refused although the installed settings still say otherwise, so the check reads PROTEKSI
    // from the table each time it is asked.
    EXPECT_TRUE(ISPROTECTED(*w));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
}

// ---------------------------------------------------------------- help and videos

class Help : public BaseServices {
protected:
    void SetUp() override {
        BaseServices::SetUp();
        // Takes the place of the desktop: the path is recorded and nothing is opened.
        help_desktop_open() = [this](const std::string& path) { opened.push_back(path); };
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and has to go before the fixture does.
        help_desktop_open() = nullptr;
        BaseServices::TearDown();
    }
    void video(const std::string& name) {
        fs::create_directories(native_ + "/VTutorGL");
        std::ofstream(native_ + "/VTutorGL/" + name) << "v";
    }
    // The pop-up's items: id and caption (separators as -1).
    std::vector<std::pair<int, std::string>> items(const std::string& context) {
        w->HYPERLABEL({"WINBASE", "", "", context});
        // The menu lives until the end of this function and owns the pop-up, so ids and texts are
        // copied out and no pointer to the pop-up is returned.
        std::unique_ptr<BUTTONHELPMENU> m = BUTTONHELP_MENU(*w);
        std::vector<std::pair<int, std::string>> out;
        // No menu at all gives an empty list, which is what a window without a context expects.
        if (!m) return out;
        MENU* popup = m->GETSUBMENU(0);
        for (int id : popup->item_ids()) out.push_back({id, id < 0 ? "" : popup->item_text(id)});
        return out;
    }
    std::vector<std::string> opened;
};

TEST_F(Help, TheMenuListsThePresentVideosOfTheContext) {
    using Items = std::vector<std::pair<int, std::string>>;
    video("30207 Import Jurnal.wmv");
    LANGUAGESET(1);
    // The number in the caption is the id less 58001: 58008 gives 7.
    EXPECT_EQ(items("302"), (Items{{58001, "Help File"}, {-1, ""}, {58008, " 7.  Import Jurnal"}}));
    LANGUAGESET(2);
    EXPECT_EQ(items("302"), (Items{{58001, "Help File"}, {-1, ""}, {58008, " 7.  Import Journal"}}));
    video("30201 Tambah Jurnal Entri.wmv");
    video("30202 Koreksi Jurnal Entri.mp4");  // re-encoded under the same name
    video("30205 Jurnal Entri Extra.wmv");
    // With a topic as context the entries are numbered through: 30205 is the third video and gets
    // 58004 and " 3.". The second is found although its file ends in .mp4.
    EXPECT_EQ(items("30201"), (Items{{58001, "Help File"},
                                     {-1, ""},
                                     {58002, " 1.  Add New Journal Entry"},
                                     {58003, " 2.  Edit Journal Entry"},
                                     {58004, " 3.  Journal Entry Extra"}}));
    // Context 991 has no video present but keeps the separator, 999 has the help file alone, and
    // an empty context gives no menu.
    EXPECT_EQ(items("991"), (Items{{58001, "Help File"}, {-1, ""}}));
    EXPECT_EQ(items("999"), (Items{{58001, "Help File"}}));
    EXPECT_TRUE(items("").empty());
}

TEST_F(Help, VideoTitlesInEnglish) {
    LANGUAGESET(2);
    EXPECT_EQ(NAMAVIDEOTUTOR("Tambah Bukti Potong PPh Pasal 21"),
              "Add New Bukti Potong (Tax Receipt) of Income Tax 21");
    // The "(2)" at the end is kept behind the translated title.
    EXPECT_EQ(NAMAVIDEOTUTOR("Import Kode Perkiraan (2)"), "Import Chart of Accounts (2)");
    EXPECT_EQ(NAMAVIDEOTUTOR("Sistem Konfigurasi General"), "System Configuration General");
    EXPECT_EQ(NAMAVIDEOTUTOR("Sistem Konfigurasi Divisi"), "System Configuration Division");
    EXPECT_EQ(NAMAVIDEOTUTOR("Budget Entry"), "Budget Entry");
    LANGUAGESET(1);
    // In language 1 the title comes back unchanged.
    EXPECT_EQ(NAMAVIDEOTUTOR("Import Kode Perkiraan (2)"), "Import Kode Perkiraan (2)");
}

TEST_F(Help, TheHelpFileFallsBackToTopic888AndVideosPlayThroughTheDesktop) {
    w->HYPERLABEL({"WINBASE", "", "", "30201"});
    fs::create_directories(native_ + "/Help");
    std::ofstream(native_ + "/Help/888.htm") << "index";
    // The menu's commands come to the base as the window's menu commands.
    w->menu_command(58001, nullptr);
    // Only 888.htm exists so far, so the topic 30201 falls back to it.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).filename(), "888.htm");
    // Once the topic has a file of its own it wins over 888, and it is found with the ending .html
    // as well as .htm.
    std::ofstream(native_ + "/Help/30201.html") << "topic";
    w->menu_command(58001, nullptr);
    EXPECT_EQ(fs::path(opened.back()).filename(), "30201.html");
    // A video of the current list.
    video("30202 Koreksi Jurnal Entri.mp4");
    // Building the menu also sets the list that the video commands refer to, so it has to come
    // after the file is made and before the command is sent.
    ASSERT_TRUE(BUTTONHELP_MENU(*w));
    opened.clear();
    // The second entry of the list, by 58003 less 58001.
    w->menu_command(58003, nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0]).filename(), "30202 Koreksi Jurnal Entri.mp4");
    // Missing: nothing; ids beyond the list: nothing.
    w->menu_command(58002, nullptr);
    w->menu_command(58020, nullptr);
    EXPECT_EQ(opened.size(), 1u);
    // The help button of a dialog without a BUTTONHELP of its own opens the menu.
    auto* button = new PUSHBUTTON(w.get(), 160, QRect(300, 250, 90, 25), "Help (F1)");
    button->NAMESYM("BUTTONHELP");
    const int file = 58001;
    MENU::set_track_answer_for_tests(&file);
    QTest::mouseClick(button->qwidget(), Qt::LeftButton);
    MENU::set_track_answer_for_tests(nullptr);
    // The last path before the click was the video's, so finding the topic here shows that the
    // click opened the menu and the chosen item was carried out.
    EXPECT_EQ(fs::path(opened.back()).filename(), "30201.html");
}

}  // namespace
