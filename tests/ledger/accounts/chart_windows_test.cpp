// The chart windows offscreen: the chart window's list, an account created through
// the editor, the opening-balance window, and their screenshots.

#include "kv_test_paths.h"
#include "chart_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QPixmap>
#include <QListWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "shell/shellcommands.h"
#include "db/access/append_lock.h"
#include "gui/button/pictures.h"
#include "gui/button/pushbutton.h"
#include "gui/codeentry/kodeentry.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/combobox.h"
#include "gui/list/domain_combos.h"
#include "ledger/accounts/chart_actions.h"
#include "ledger/accounts/chart_list.h"
#include "ledger/accounts/winperkiraan.h"
#include "ledger/accounts/winperkiraane.h"
#include "ledger/accounts/winperkiraansaldo.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/menu.h"
#include "util/registry.h"

namespace {

// Puts one small chart on screen for the tests below and drives the real windows by calling their
// handlers or sending Qt keys and clicks. SetUp fills the tables, so group 1 lists seven lines:
// the group line and six accounts. Message boxes are read back from boxes_, locks and saved rows
// from the work areas. Tests with a blocking dialog go through modal(), which runs the checks
// inside the dialog's own event loop.
class ChartWindowTest : public ChartTest {
protected:
    // The base SetUp must come first, since account(), subledger() and balance() append to tables
    // it opens. The registry is pointed at a file in the test's own folder before the registry
    // objects are created.
    void SetUp() override {
        ChartTest::SetUp();
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        LANGUAGESET(2);
        // All 65 rights are granted. Tests that need one missing set the whole string again with a
        // single "0" at that right's position.
        USERRIGHTSSET(std::string(65, '1'));
        DBKONTRO& k = DBKONTROGET();
        // Each name is padded to 30 characters, so the eight names lie at fixed offsets in one
        // string of 240.
        k.BUILDGROUPS("1122324251618291",
                      pad("AKTIVA") + pad("KEWAJIBAN") + pad("MODAL") + pad("PENDAPATAN") + pad("HPP") +
                          pad("BIAYA") + pad("PENDAPATAN LAIN") + pad("BIAYA LAIN"),
                      pad("ASSETS") + pad("LIABILITIES") + pad("EQUITY") + pad("REVENUE") + pad("COGS") +
                          pad("EXPENSES") + pad("OTHER REVENUE") + pad("OTHER EXPENSES"));
        // From here both name arrays hold the English captions, so a group line reads "ASSETS"
        // whichever of the two is used.
        for (size_t i = 0; i < 8; ++i) k.AHEADERNAMA[i] = k.AHEADERNAMAENG[i];
        // The six accounts go into an empty table in ID order, so ID and record number are the
        // same. Tests rely on it when they lock, select or read record 3 or 5; insert new accounts
        // after these, not between them.
        account(1, "11000", "AKTIVA LANCAR", {{"HEADER", true}, {"NAMA_ENG", std::string("CURRENT ASSETS")}});
        account(2, "11100", "KAS DAN BANK", {{"HEADER", true}, {"NAMA_ENG", std::string("CASH AND BANK")}});
        account(3, "11110", "KAS", {{"GOLONGAN", 4.0}, {"NAMA_ENG", std::string("CASH")}});
        account(4, "11120", "BANK USD", {{"GOLONGAN", 5.0}, {"MAUANG_ID", 2.0}, {"TARIK_KURS", true},
                                         {"NAMA_ENG", std::string("BANK USD")}});
        account(5, "11200", "PIUTANG", {{"GOLONGAN", 2.0}, {"SUBLED", true}, {"NAMA_ENG", std::string("RECEIVABLES")}});
        subledger(50, 5, "C0001", "TOKO MAJU");
        // Currency 9 has no row in the currency table, which holds 1 to 3. This account exercises
        // the list's fallback text.
        account(6, "12000", "LAIN", {{"GOLONGAN", 7.0}, {"MAUANG_ID", 9.0}});
        // The last amounts cancel out: 1500000 + 1550000 - 3050000 = 0. The opening-balance test
        // needs this to find the first division in balance, so change the three rows together.
        balance(3, 0, 0, 1500000, 1500000);
        balance(4, 0, 0, 100, 1550000);
        balance(5, 0, 50, -3050000, -3050000);
    }
    // Undoes SetUp in reverse. Pending window events run first, while the registry objects and
    // tables they may use still exist.
    void TearDown() override {
        QApplication::processEvents();
        registry_objects_destroy();
        winreg::set_store_file("");
        ChartTest::TearDown();
    }
    // Takes names of up to 30 characters; a longer one would make the unsigned count wrap round.
    // "AKTIVA" gets 24 blanks.
    static std::string pad(const std::string& s) { return s + std::string(30 - s.size(), ' '); }
    // Pending layout and paint events are run before the window is grabbed, so the picture shows
    // its present state. A failed ASSERT leaves only this helper; the calling test is marked
    // failed but goes on.
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // Runs `inside` once the modal loop of a dialog runs; a watchdog closes it.
    static void modal(const std::function<void()>& show, const std::function<void()>& inside) {
        // Queued before show() because show() does not return until the dialog ends. The zero
        // timer fires once an event loop runs, which is the dialog's own, so `show` has to enter
        // one.
        QTimer::singleShot(0, inside);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Closes the topmost modal window again and again until none is left, so a dialog opened
        // from another dialog cannot keep the test hanging either.
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        // The timer is a local object, so when the dialog ends within the eight seconds it is
        // destroyed with this call and cannot close a later dialog.
        watchdog.start(8000);
        show();
    }
};

TEST_F(ChartWindowTest, ListLevelsAndColumns) {
    // The rows are built straight from the work area, with no window involved.
    const std::vector<CHARTROW> rows = CHARTLISTROWS(1, "G_PERKIR");
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[0].text, "1.0000 ASSETS");
    // Record number 0 marks the group line, which stands for no account.
    EXPECT_EQ(rows[0].recno, 0u);
    std::vector<int> levels;
    // Starts at 1 to leave out the group line. In code order 11000 gives level 0, 11100 level 1,
    // 11110 and 11120 level 2, 11200 level 1 again and 12000 level 0.
    for (size_t i = 1; i < rows.size(); ++i) levels.push_back(rows[i].level);
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2, 2, 1, 0}));
    // rfind with position 0 tests for a prefix. Tabs separate the columns, so their number is part
    // of the expectation: a column added or removed in the list changes this string. The stored
    // code 11000 is shown as 1.1000.
    EXPECT_EQ(rows[1].text.rfind("1.1000\t\t\t\t\tCURRENT ASSETS" + std::string(26, '\t') + "...\t\t\t1\t\t1", 0), 0u);
    EXPECT_NE(rows[4].text.find("USD\t\t\tBank - COA"), std::string::npos);
    EXPECT_NE(rows[4].text.find("[Diff-Rate Calc]  "), std::string::npos);
    EXPECT_NE(rows[6].text.find("###\t\t\t###"), std::string::npos);  // no currency 9, type 7
}

TEST_F(ChartWindowTest, ChartWindowFromTheShellCommandAndItsScreenshot) {
    chart_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("SISTEMSETUP_KODEPERKIRAAN"));
    auto w = make_window<WINPERKIRAAN>(nullptr);
    w->SHOW();
    EXPECT_EQ(w->ALIASPERKIR(), "O_PERKIR");
    EXPECT_EQ(w->ODCLBPERKIRAAN->ITEMCOUNT(), 7);
    // The selection is made by program, so the test calls the list's event handler itself; 105
    // belongs to the group list and 106 to the account list.
    w->ODCJENIS->SELECTITEMNO(2);
    w->EVENT_LISTBOX(105);
    EXPECT_EQ(w->ODCLBPERKIRAAN->ITEMCOUNT(), 1);  // a group without accounts: its line alone
    w->ODCJENIS->SELECTITEMNO(1);
    w->EVENT_LISTBOX(105);
    shot(*w, "chart_of_accounts.png");
    // The lists fill the client area and the button row stands whole below them, also
    // after the window has been made larger.
    auto laidOut = [&] {
        QApplication::processEvents();
        // Taken afresh on each call, because the window is resized between the two checks.
        const QRect area = w->CANVASAREA();
        const QRect list(w->ODCLBPERKIRAAN->ORIGIN(), w->ODCLBPERKIRAAN->SIZE());
        EXPECT_GT(list.right(), area.width() - 30);
        EXPECT_GT(list.height(), area.height() / 2);
        for (_PUSHBUTTON* b : {w->OCCBUTTONSALDO, w->OCCBUTTONTAMBAH, w->OCCBUTTONKOREKSI, w->OCCBUTTONHAPUS,
                               w->OCCBUTTONTUTUP}) {
            // The button must lie wholly inside the client area and start below the list's last
            // pixel row.
            const QRect r(b->ORIGIN(), b->SIZE());
            EXPECT_TRUE(area.contains(r)) << b->NAMESYM();
            EXPECT_GT(r.top(), list.bottom()) << b->NAMESYM();
        }
        // and no button of the row lies over another
        const std::vector<_PUSHBUTTON*> row = {w->OCCBUTTONLAPORAN, w->OCCBUTTONSALDO, w->OCCBUTTONTAMBAH,
                                               w->OCCBUTTONKOREKSI, w->OCCBUTTONHAPUS, w->OCCBUTTONTUTUP};
        // Compares each button with its right neighbour. A button at x 10 with width 80 ends at
        // 90, so the next has to start at 91 or later.
        for (size_t i = 0; i + 1 < row.size(); ++i)
            EXPECT_LT(row[i]->ORIGIN().x() + row[i]->SIZE().width(), row[i + 1]->ORIGIN().x()) << row[i]->NAMESYM();
    };
    laidOut();
    w->SIZE(w->SIZE() + QSize(200, 150));
    laidOut();
    // delete on the group line asks nothing
    w->ODCLBPERKIRAAN->SELECTITEMNO(1);
    w->BUTTONHAPUS();
    EXPECT_TRUE(boxes_.boxes.empty());
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

// The group list carries the five bag pictures (drawn 32 by 32) and the account list
// scrolls sideways over its 1200 pixels.
// A group chosen by the keyboard in the group list brings its accounts, as a click
// does: End, Home and Page Down select a row; Up and Down move only the focus mark.
TEST_F(ChartWindowTest, AGroupChosenByKeyBringsItsAccounts) {
    auto w = make_window<WINPERKIRAAN>(nullptr);
    w->SHOW();
    QApplication::processEvents();
    QListWidget* groups = w->ODCJENIS->list();
    groups->setFocus(Qt::TabFocusReason);
    struct Case {
        Qt::Key key;
        int group;  // 0: any group after the first
    };
    // End comes first so that the following Home has a group to come back from; at the start group
    // 1 is already chosen. Where Page Down lands depends on how many rows are visible, so that
    // case asks only for a group after the first.
    for (const Case& c : {Case{Qt::Key_End, 8}, Case{Qt::Key_Home, 1}, Case{Qt::Key_PageDown, 0}, Case{Qt::Key_Home, 1}}) {
        QTest::keyClick(groups, c.key);
        QApplication::processEvents();
        const int group = w->GROUP();
        if (c.group > 0) EXPECT_EQ(group, c.group) << QTest::toString(c.key);
        else EXPECT_GT(group, 1) << QTest::toString(c.key);
        // The expected rows are built for the group now chosen and compared with what the list
        // shows.
        const std::vector<CHARTROW> rows = CHARTLISTROWS(static_cast<uint16_t>(group), w->ALIASPERKIR());
        ASSERT_EQ(w->ODCLBPERKIRAAN->ITEMCOUNT(), static_cast<int>(rows.size())) << QTest::toString(c.key);
        // The count alone would not do: groups 2 to 8 have no accounts and show one line each. The
        // text of the group line tells them apart.
        EXPECT_EQ(w->ODCLBPERKIRAAN->GETITEMTEXTVALUE(1), rows[0].text)
            << "after " << QTest::toString(c.key) << " the accounts shown are of another group than the one chosen";
    }
    EXPECT_EQ(w->ODCLBPERKIRAAN->ITEMCOUNT(), 7);
}

TEST_F(ChartWindowTest, GroupListShowsBagsAndTheAccountListScrollsSideways) {
    auto w = make_window<WINPERKIRAAN>(nullptr);
    w->SHOW();
    QApplication::processEvents();
    // Icons cannot be compared directly, so both are drawn at 32 by 32 and their pixels compared.
    const auto image = [](const QIcon& icon) { return icon.pixmap(32, 32).toImage(); };
    const QIcon bags[] = {ICON_BAGORANGE().HANDLE(), ICON_BAGGREEN().HANDLE(), ICON_BAGMAGENTA().HANDLE(),
                          ICON_BAGRED().HANDLE(), ICON_BAGPURPLE().HANDLE()};
    // List pictures count from 1, the array from 0.
    for (int n = 1; n <= 5; ++n) {
        ASSERT_FALSE(bags[n - 1].isNull()) << n;
        EXPECT_EQ(image(w->ODCJENIS->IMAGEHANDLE(n)), image(bags[n - 1])) << n;
    }
    EXPECT_EQ(w->ODCJENIS->ICONWIDTH, 32);
    EXPECT_EQ(w->ODCJENIS->row_icon(6), 1);  // rows 6 to 8 take pictures 1 to 3 again
    EXPECT_EQ(w->ODCLBPERKIRAAN->HORIZONTALEXTENT(), 1200);
    QListWidget* list = w->ODCLBPERKIRAAN->list();
    // A viewport of 1200 pixels or more would show everything and need no scrolling, so the check
    // applies only to a narrower one.
    if (list->viewport()->width() < 1200) {
        EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    }
    // Every group name shows whole beside its picture: no sideways scrolling in the group list.
    QListWidget* groups = w->ODCJENIS->list();
    const QFontMetrics metrics(groups->font());
    for (int n = 1; n <= 8; ++n) {
        const QString name = QString::fromStdString(w->ODCJENIS->GETITEMTEXTVALUE(n));
        // The picture takes 32 pixels and 9 more are allowed for spacing. A name 100 pixels wide
        // therefore needs a viewport of at least 141.
        EXPECT_LE(32 + 9 + metrics.horizontalAdvance(name), groups->viewport()->width()) << name.toStdString();
    }
    EXPECT_EQ(groups->horizontalScrollBar()->maximum(), 0);
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(ChartWindowTest, DoubleClickOnAnAccountChangesItUnlessTheRightIsMissing) {
    auto chart = make_window<WINPERKIRAAN>(nullptr);
    chart->SHOW();
    QApplication::processEvents();
    _LBPERKIRAAN& list = *chart->ODCLBPERKIRAAN;
    auto* widget = qobject_cast<QListWidget*>(list.qwidget());
    ASSERT_NE(widget, nullptr);
    // Finds the line that carries record 3. Positions count from 1 and include the group line, so
    // CASH is at 4, while the Qt widget counts from 0 and needs row - 1.
    const int row = list.rows().find_value(Value(3.0));  // 1.1110 CASH
    ASSERT_GT(row, 0);
    auto doubleClick = [&] {
        // Item views take mouse events on their viewport, and visualItemRect gives viewport
        // coordinates, so the two belong together.
        QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {},
                           widget->visualItemRect(widget->item(row - 1)).center());
    };
    std::string opened;
    // The double click itself plays the part of show(): it opens the editor and returns only when
    // the editor has ended.
    modal(doubleClick, [&] {
        QWidget* m = QApplication::activeModalWidget();
        auto* editor = m ? dynamic_cast<WINPERKIRAANE*>(WINDOW::from_widget(m)) : nullptr;
        // Without an editor `opened` stays empty and the comparison after the call fails, instead
        // of a null pointer being used here.
        if (!editor) return;
        opened = editor->ID->TEXTVALUE();
        EXPECT_TRUE(kvset::need("O_PERKIR").recordLocked(3));  // the change locks first
        editor->ENDDIALOG(0);
    });
    EXPECT_EQ(opened, "3");
    // Leaving the editor without saving must give the lock back, or other workstations could not
    // change the account.
    EXPECT_FALSE(kvset::need("O_PERKIR").recordLocked(3));
    // the group line carries no account: change and delete stay grey
    list.SELECTITEMNO(1);
    chart->EVENT_LISTBOX(106);
    EXPECT_FALSE(chart->OCCBUTTONKOREKSI->ISENABLE());
    EXPECT_FALSE(chart->OCCBUTTONHAPUS->ISENABLE());
    chart->ENDWINDOW_M();
    QApplication::processEvents();
    // without right 10 the same double click opens nothing
    USERRIGHTSSET(std::string(9, '1') + "0" + std::string(55, '1'));
    auto readOnly = make_window<WINPERKIRAAN>(nullptr);
    readOnly->SHOW();
    QApplication::processEvents();
    widget = qobject_cast<QListWidget*>(readOnly->ODCLBPERKIRAAN->qwidget());
    EXPECT_FALSE(readOnly->OCCBUTTONTAMBAH->ISENABLE());
    // The row position from the first window still holds, since the chart has not changed. The
    // click is sent without modal() because no dialog is expected.
    QTest::mouseDClick(widget->viewport(), Qt::LeftButton, {}, widget->visualItemRect(widget->item(row - 1)).center());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(kvset::need("O_PERKIR").recordLocked(3));
    readOnly->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(ChartWindowTest, MenuAndReportButtonsRunTheirInstalledActionsOrSaySoPlainly) {
    auto chart = make_window<WINPERKIRAAN>(nullptr);
    chart->SHOW();
    // nothing installed: a plain message, nothing else
    chart->BUTTONLAPORAN();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("is not available yet"), std::string::npos) << boxes_.boxes[0].text;
    boxes_.clear();
    // The menu is answered through pointers to these variables, so they must live until the answer
    // is set back to null at the end of the test.
    const int exportItem = 12562, importItem = 12563;
    MENU::set_track_answer_for_tests(&exportItem);
    chart->BUTTONMENU();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("(BUTTONEXPORT)"), std::string::npos) << boxes_.boxes[0].text;
    boxes_.clear();
    // an installed import runs, and the list is built again after it changed the chart
    int imports = 0;
    // The action is kept in shared state and refers to the local counter, so it has to be reset
    // before this test returns.
    chart_actions().importArchive = [&](WINPERKIRAAN&) {
        ++imports;
        account(7, "13000", "IMPOR", {{"NAMA_ENG", std::string("IMPORTED")}});
        return true;
    };
    MENU::set_track_answer_for_tests(&importItem);
    chart->BUTTONMENU();
    EXPECT_EQ(imports, 1);
    // Seven lines and the imported account make eight, which shows that the list was rebuilt from
    // the table.
    EXPECT_EQ(chart->ODCLBPERKIRAAN->ITEMCOUNT(), 8);
    // without right 7 the item is grey and the import cannot be reached by name either
    USERRIGHTSSET(std::string(6, '1') + "0" + std::string(58, '1'));
    MENU::set_track_answer_for_tests(&importItem);
    chart->BUTTONMENU();
    EXPECT_EQ(imports, 1);
    EXPECT_TRUE(boxes_.boxes.empty());
    // Sending the name goes past the menu and its grey item, so the refusal has to come from the
    // command itself. Through the menu nothing happened at all; here there is one message.
    chart->SEND("BUTTONIMPORT");
    EXPECT_EQ(imports, 1);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "You are not authorized to access this item !");
    chart_actions() = CHARTACTIONS{};
    MENU::set_track_answer_for_tests(nullptr);
    chart->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(ChartWindowTest, HostDialogHoldsTheChartUnderItsOwnAliases) {
    chart_register();
    auto chart = make_window<WINPERKIRAAN>(nullptr);  // holds O_PERKIR, as a journal window might
    chart->SHOW();
    auto dialog = make_window<WINPERKIRAANDW>(nullptr);
    WINPERKIRAAN* inner = dialog->OWINPERKIRAAN.get();
    ASSERT_NE(inner, nullptr);
    // With a shared alias, closing the inner chart would take the work area away from the chart
    // window still open behind it.
    EXPECT_NE(inner->ALIASPERKIR(), "O_PERKIR");
    EXPECT_NE(inner->ALIASSUBLED(), inner->ALIASPERKIR());
    EXPECT_EQ(inner->ODCLBPERKIRAAN->ITEMCOUNT(), 7);
    bool closedWithIt = false;
    modal([&] { dialog->SHOW(); }, [&] {
        dialog->SIZE(dialog->SIZE() + QSize(100, 60));
        QApplication::processEvents();
        // The inner chart has to follow the host's size and cover its whole client area from the
        // top left corner.
        EXPECT_EQ(inner->qwidget()->geometry(), QRect(QPoint(0, 0), dialog->client_widget()->size()));
        const QRect list(inner->ODCLBPERKIRAAN->ORIGIN(), inner->ODCLBPERKIRAAN->SIZE());
        EXPECT_LE(list.right(), inner->CANVASAREA().width());
        inner->SEND("BUTTONTUTUP");  // the chart's close button ends the host too
        closedWithIt = true;
    });
    // Proves that the steps inside the dialog ran to the end; had the dialog never opened, none of
    // the checks in them would have been made.
    EXPECT_TRUE(closedWithIt);
    EXPECT_TRUE(dialog->ENDDIALOG());
    EXPECT_TRUE(inner->ENDWINDOW());
    EXPECT_EQ(kvset::area(inner->ALIASPERKIR()), nullptr);  // its work areas went with it
    EXPECT_NE(kvset::area("O_PERKIR"), nullptr);
    chart->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(ChartWindowTest, SubledgerGridKeysAndContextMenus) {
    // The window works on this very vector: rows added or deleted in the grid show up here. It is
    // declared before the window so that it outlives it.
    std::vector<SUBLEDGERROW> rows = SUBLEDGERLOAD("G_SUBLED", 5);
    auto w = make_window<WINPERKIRAANSUBLEDGER>(nullptr, rows, 5);
    auto key = [&](int k) {
        QTest::keyClick(w->ODCBBROWSER1->view(), static_cast<Qt::Key>(k));
        QApplication::processEvents();
    };
    modal([&] { w->SHOW(); }, [&] {
    SUBLEDGERGRID& g = *w->ODCBBROWSER1;
    // the data area's menu: "New Data" adds a row as Insert does
    const int newItem = 9101, deleteItem = 9103;
    MENU::set_track_answer_for_tests(&newItem);
    g.show_context_menu(3, QPoint());
    ASSERT_EQ(rows.size(), 2u);
    if (rows.size() != 2u) return w->ENDDIALOG(0);
    EXPECT_EQ(g.CURRENTRECNO(), 2u);
    // the new row lacks its names: Down keeps the cursor on it, though a row follows
    EXPECT_FALSE(w->ISVALIDRECORD());
    SUBLEDGERROW complete;
    complete.KODE = "C0003";
    complete.NAMA = complete.NAMA_ENG = "TOKO TIGA";
    // The row is added behind the grid's back, so SYNC has to follow before the grid is moved.
    rows.push_back(complete);
    w->SYNC();
    g.GOTOP();
    EXPECT_TRUE(w->ISVALIDRECORD());
    // From the complete row 1 the cursor may go to row 2. The second Down is refused, because row
    // 2 has no names yet, although row 3 is there.
    key(Qt::Key_Down);
    EXPECT_EQ(g.CURRENTRECNO(), 2u);
    key(Qt::Key_Down);
    EXPECT_EQ(g.CURRENTRECNO(), 2u);
    // Enter walks the cells of the row
    g.SELECTCELL("KODE");
    key(Qt::Key_Return);
    // In the English window the English name is the first column after the code.
    EXPECT_EQ(g.GETOPENCOLUMN(g.CURRENTCOLUMN())->field, "NAMA_ENG");
    // on a row, "Delete Data" acts as Delete: the new row goes
    MENU::set_track_answer_for_tests(&deleteItem);
    // The cursor is still on row 2. Once that row is gone C0003 moves up from the third place to
    // the second.
    g.show_context_menu(2, QPoint());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].KODE, "C0003");
    MENU::set_track_answer_for_tests(nullptr);
    w->ENDDIALOG(0);
    });
}

TEST_F(ChartWindowTest, NewAccountThroughTheEditor) {
    auto chart = make_window<WINPERKIRAAN>(nullptr);
    chart->SHOW();
    // `true` opens the editor for a new account, here in group 1.
    auto e = make_window<WINPERKIRAANE>(chart.get(), true, 1);
    // The code is typed without the group digit: 1130 in group 1 stands for 11130, just as the
    // stored 11200 appears in the editor as 1200.
    e->KODE->TEXTVALUE("1130");
    e->NAMA2->TEXTVALUE("PETTY CASH");  // English first: it feeds the Indonesian name
    // The handler is called by hand after the text has been set. The copied name is only a
    // proposal, and the test overwrites it next.
    e->EVENT_EDITCHANGE(111);
    EXPECT_EQ(e->NAMA1->TEXTVALUE(), "PETTY CASH");
    e->NAMA1->TEXTVALUE("KAS KECIL");
    e->GOLONGAN->VALUE(Value(4));
    // Brings the controls into line with the type just set. For type 4, the one the CASH account
    // has, the sub ledger button is grey.
    e->CHECKSTATE();
    EXPECT_FALSE(e->BUTTONSUBLEDGER_->ISENABLE());
    e->CATATAN->TEXTVALUE(std::string(100, 'n'));
    EXPECT_EQ(e->CATATAN->TEXTVALUE().size(), 100u);
    e->BUTTONSIMPAN();
    EXPECT_TRUE(boxes_.boxes.empty()) << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
    // The chart ends at ID 6, so the new account gets 7.
    EXPECT_EQ(liveRows("G_PERKIR", "ID", 7), 1);
    EXPECT_EQ(e->KODE->TEXTVALUE(), "");  // ready for the next one
    shot(*e, "account_editor.png");
    // the same code again is refused with the collected message
    e->KODE->TEXTVALUE("1130");
    // Both names are filled in so that the code is the only thing left to refuse, and exactly one
    // message is expected.
    e->NAMA1->TEXTVALUE("KAS LAIN");
    e->NAMA2->TEXTVALUE("OTHER CASH");
    e->BUTTONSIMPAN();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "#Acc already exist !");
    e->ENDDIALOG(0);
    chart->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(ChartWindowTest, InventoryLinksThroughTheAccountCodeFields) {
    // Both accounts are in group 5 and differ in currency: 7 is in IDR, the fixture's default, and
    // 8 in USD. So the second can be refused for its currency alone.
    account(7, "51000", "HPP AWAL", {{"NAMA_ENG", std::string("COGS BEGIN")}});
    account(8, "52000", "HPP USD", {{"MAUANG_ID", 2.0}, {"NAMA_ENG", std::string("COGS USD")}});
    auto chart = make_window<WINPERKIRAAN>(nullptr);
    chart->SHOW();
    auto e = make_window<WINPERKIRAANE>(chart.get(), true, 1);
    e->KODE->TEXTVALUE("1300");
    e->NAMA1->TEXTVALUE("PERSEDIAAN");
    e->NAMA2->TEXTVALUE("INVENTORY");
    e->GOLONGAN->VALUE(Value(1));
    // The inventory account fields open only after the type has been set and the state checked, so
    // this call comes before they are used.
    e->CHECKSTATE();
    ASSERT_TRUE(e->KODEAWAL->ISENABLE());
    // The field takes the code as it is displayed, 5.1000 for the stored 51000, and yields the
    // account's ID.
    e->KODEAWAL->VALUE(sle::SleValue(std::string("5.1000")));
    EXPECT_EQ(e->KODEAWAL->VALUEID(), 7u);
    EXPECT_EQ(rt::rtrim(e->MUAWAL->TEXTVALUE()), "IDR");
    EXPECT_EQ(e->NAMAAWAL->TEXTVALUE(), "COGS BEGIN");
    // outside the cost-of-goods group, and a foreign currency: no account, the field says why
    for (const char* code : {"1.1110", "5.2000"}) {
        e->KODEAKHIR->VALUE(sle::SleValue(std::string(code)));
        // ID 0 means that no account is linked. The reason is shown where the account name would
        // stand, and no message box opens.
        EXPECT_EQ(e->KODEAKHIR->VALUEID(), 0u) << code;
        EXPECT_FALSE(e->KODEAKHIR->REFUSALTEXT().empty()) << code;
        EXPECT_EQ(e->NAMAAKHIR->TEXTVALUE(), e->KODEAKHIR->REFUSALTEXT()) << code;
    }
    EXPECT_TRUE(boxes_.boxes.empty());
    // Only the beginning account is linked so far. The save must be refused as a whole, so no row
    // may carry the link to account 7 afterwards.
    e->BUTTONSIMPAN();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text,
              "Inventory Account must be fill Account for Costing (Initial Inventory and Ending Inventory) !");
    EXPECT_EQ(liveRows("G_PERKIR", "PERKIR_1", 7), 0);
    boxes_.boxes.clear();
    // One account may serve for both the beginning and the ending inventory.
    e->KODEAKHIR->VALUE(sle::SleValue(std::string("5.1000")));
    e->BUTTONSIMPAN();
    EXPECT_TRUE(boxes_.boxes.empty()) << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
    EXPECT_EQ(liveRows("G_PERKIR", "PERKIR_1", 7), 1);
    EXPECT_EQ(liveRows("G_PERKIR", "PERKIR_2", 7), 1);
    e->ENDDIALOG(0);
    chart->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(ChartWindowTest, OpeningBalanceWindowLoadsEditsAndSaves) {
    auto chart = make_window<WINPERKIRAAN>(nullptr);
    chart->SHOW();
    auto w = make_window<WINPERKIRAANSALDO>(chart.get());
    modal([&] { w->SHOW(); },
          [&] {
              w->LOADPAGES();
              // One page for each division in the settings: 0 is PT Contoh and 1 is Cabang.
              ASSERT_EQ(w->APERKIRAANSALDOTAB.size(), 2u);
              WINPERKIRAANSALDOTAB& t = *w->APERKIRAANSALDOTAB[0];
              EXPECT_EQ(t.page.rows().size(), 5u);  // KAS, BANK USD, PIUTANG*, C0001, LAIN: no headers
              // A blank caption means in balance; the fixture's three amounts add up to zero.
              EXPECT_EQ(t.ODCTIDAKBALANCETEXT->CAPTION(), " ");
              // the caption groups stand over their columns, side by side
              ASSERT_EQ(t.AGROUPS.size(), 3u);
              EXPECT_EQ(t.AGROUPS[1].caption, "DEBET BEGINNING BALANCE");
              QApplication::processEvents();
              const QRect described = t.GROUPRECT(0), debit = t.GROUPRECT(1), credit = t.GROUPRECT(2);
              // QRect's right() is the last pixel inside the rectangle, so a group that touches
              // its neighbour starts at right() + 1.
              EXPECT_GT(described.width(), 0);
              EXPECT_EQ(debit.left(), described.right() + 1);
              EXPECT_EQ(credit.left(), debit.right() + 1);
              QTableView* view = t.ODCBBROWSER1->view();
              // The group's width is that of the grid columns below it, 4 to 6, so the caption has
              // to follow when a column changes width.
              EXPECT_EQ(debit.width(), view->columnWidth(4) + view->columnWidth(5) + view->columnWidth(6));
              shot(*w, "opening_balances.png");
              // Down in the debit column passes over the grey parent row
              OBGRID& g = *t.ODCBBROWSER1;
              g.SELECTCELL("DEBET");
              // Rows count from 1: KAS, BANK USD, PIUTANG, C0001, LAIN. SKIP(1) goes to row 2; the
              // next step passes over row 3, whose balance is held by its sub ledger, and lands on
              // 4. Going back passes over it again.
              g.SKIP(1);
              ASSERT_EQ(g.CURRENTRECNO(), 2u);
              g.BROWSERCEKNEXTRECORD();
              EXPECT_EQ(g.CURRENTRECNO(), 4u);
              g.BROWSERCEKPREVRECORD();
              EXPECT_EQ(g.CURRENTRECNO(), 2u);
              g.SKIP(3);
              g.BROWSERCEKNEXTRECORD();  // the last row: stays
              EXPECT_EQ(g.CURRENTRECNO(), 5u);
              // a new debit on the cash row of the branch page
              WINPERKIRAANSALDOTAB& b = *w->APERKIRAANSALDOTAB[1];
              // STORE counts rows from 0, unlike the grid's record numbers. The value goes into
              // the page's data directly, so the grid row and the total have to be refreshed by
              // hand.
              b.page.STORE(0, OBCOL::DEBET, rt::Decimal(25));
              b.SYNCROW(0);
              b.SHOWTOTAL();
              // The branch now has a debit of 25 and no credit against it.
              EXPECT_EQ(b.ODCTIDAKBALANCETEXT->CAPTION(), "   NOT BALANCE !!!");
              w->BUTTONSIMPAN();
          });
    EXPECT_TRUE(boxes_.boxes.empty()) << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
    // The save goes through although the branch is out of balance. Just one row is written for it:
    // accounts left without a balance get none.
    EXPECT_EQ(liveRows("G_PERSAL", "DIVISI_ID", 1), 1);
    chart->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace

namespace {

TEST_F(ChartWindowTest, ChangeIsRefusedWhileAnotherWorkstationHoldsTheAccount) {
    auto chart = make_window<WINPERKIRAAN>(nullptr);
    chart->SHOW();
    // A second set of work areas on the same table file plays the other workstation. It stays
    // alive to the end of the test and so keeps its lock.
    WorkAreas other;
    WorkArea& o = other.open(folder() + "/G_SUBLED.DU2", "OTHER", {OpenMode::Shared, false});
    ASSERT_TRUE(o.lockRecord(1));  // the receivable account's sub ledger
    // Account 5 owns sub ledger record 1, so changing it needs that lock as well as its own.
    chart->SELECTRECORD(5);
    chart->BUTTONKOREKSI();  // refused before any editor opens
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("record locked"), std::string::npos) << boxes_.boxes[0].text;
    WorkArea& a = kvset::need("O_PERKIR");
    // The change needs all its locks or none. Keeping the account's lock after the refusal would
    // shut others out of an account nobody is editing.
    EXPECT_FALSE(a.recordLocked(5));  // the account's lock went back too
    chart->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(ChartWindowTest, ExistingAccountEditedAndSavedClosesWithResultOne) {
    auto chart = make_window<WINPERKIRAAN>(nullptr);
    chart->SHOW();
    {
        // VOGOTO and CHECKRLOCK name no table and act on the selected one, hence the selection and
        // its own block. The editor is opened directly here, so the test takes the lock that the
        // chart's change button would take.
        ALIASSELECT sel("O_PERKIR");
        ASSERT_TRUE(VOGOTO(5, false));
        ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    }
    auto e = make_window<WINPERKIRAANE>(chart.get(), false, 1);
    EXPECT_EQ(e->ID->TEXTVALUE(), "5");
    EXPECT_EQ(e->KODE->TEXTVALUE(), "1200");
    ASSERT_EQ(e->OBSUBLEDGER.size(), 1u);
    EXPECT_TRUE(e->BUTTONSUBLEDGER_->ISENABLE());
    // The number in the caption is the count of the account's sub ledgers, here the single C0001.
    EXPECT_EQ(e->BUTTONSUBLEDGER_->CAPTION(), "Has Sub Ledger (1)");
    e->NAMA2->TEXTVALUE("TRADE RECEIVABLES");
    e->BUTTONSIMPAN();
    EXPECT_TRUE(boxes_.boxes.empty()) << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
    EXPECT_EQ(e->RESULT(), 1);
    // A successful save releases the lock taken before the editor was opened.
    EXPECT_FALSE(kvset::need("O_PERKIR").recordLocked(5));
    // Read back from the table and not from the editor, with the field's trailing blanks removed.
    EXPECT_EQ(rt::rtrim(dbaccess::FreshRecord(kvset::need("O_PERKIR"), 5).text("NAMA_ENG")), "TRADE RECEIVABLES");
    chart->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(ChartWindowTest, SubledgerRowsWindow) {
    std::vector<SUBLEDGERROW> rows = SUBLEDGERLOAD("G_SUBLED", 5);
    // The fixture has no journal lines, so the mark is set by hand to make the stored row count as
    // used.
    rows[0].BEINGUSED = true;
    auto w = make_window<WINPERKIRAANSUBLEDGER>(nullptr, rows, 5);
    modal([&] { w->SHOW(); }, [&] {
    SUBLEDGERGRID& g = *w->ODCBBROWSER1;
    w->BROWSERTAMBAH();
    ASSERT_EQ(rows.size(), 2u);
    // The proposed code follows on from the last one, C0001.
    EXPECT_EQ(rows[1].KODE, "C0002");
    EXPECT_EQ(g.CURRENTRECNO(), 2u);
    if (rows.size() != 2u) return w->ENDDIALOG(0);
    // the first name typed fills both, through the grid's own edit
    g.SELECTCELL("NAMA");  // English window: the Indonesian name is the second name column
    EXPECT_TRUE(g.CELLEDITSTART());
    if (!g.EDITOR()) return w->ENDDIALOG(0);
    g.EDITOR()->set_value(grid::Value(std::string("TOKO BARU")));
    // `true` commits the edit; `false`, used further down, drops it.
    EXPECT_TRUE(g.CELLEDITEND(true));
    EXPECT_EQ(rows[1].NAMA, "TOKO BARU");
    EXPECT_EQ(rows[1].NAMA_ENG, "TOKO BARU");
    // a code another row holds is refused, whatever its case
    g.SELECTCELL("KODE");
    EXPECT_TRUE(g.CELLEDITSTART());
    if (!g.EDITOR()) return w->ENDDIALOG(0);
    g.EDITOR()->set_value(grid::Value(std::string("c0001")));
    // A refused commit changes nothing in the row. The edit is then dropped explicitly, and the
    // row keeps C0002.
    EXPECT_FALSE(g.CELLEDITEND(true));
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    if (boxes_.boxes.empty()) return w->ENDDIALOG(0);
    EXPECT_EQ(boxes_.boxes[0].text, "This Code already exist !");
    g.CELLEDITEND(false);
    EXPECT_EQ(rows[1].KODE, "C0002");
    // A code of zeros only is refused too; this asks the check directly, without an edit.
    EXPECT_FALSE(w->VALIDATE(1, "KODE", "00000"));
    shot(*w, "sub_ledgers.png");
    // delete: the used stored row is refused, the new row goes at once
    g.GOTOP();
    w->BROWSERHAPUS();
    // The message about the duplicate code is still in the list, so the newest box is the one to
    // look at.
    EXPECT_EQ(boxes_.boxes.back().text.rfind("This Sub Ledger already in Journal", 0), 0u);
    EXPECT_FALSE(rows[0].HAPUS);
    g.GOBOTTOM();
    w->BROWSERHAPUS();
    // The new row was never stored, so it leaves the vector at once. A stored row stays in it and
    // only has HAPUS set.
    EXPECT_EQ(rows.size(), 1u);
    // With the mark cleared the same row may be deleted, which shows that the earlier refusal came
    // from its use alone.
    rows[0].BEINGUSED = false;
    g.GOTOP();
    w->BROWSERHAPUS();
    EXPECT_TRUE(rows[0].HAPUS);  // a stored row is marked, and unmarked again
    w->BROWSERHAPUS();
    EXPECT_FALSE(rows[0].HAPUS);
    w->ENDDIALOG(0);
    });
}

}  // namespace
