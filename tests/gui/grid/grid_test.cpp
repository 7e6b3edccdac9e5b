// The program's grid over an array server, offscreen: the editor class by field type,
// the key-command veto, the cell-edit modes with a refused store, context-menu items
// added and removed with their separators, caption-click sorting and its resets, the
// column information.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include <functional>

#include "gui/edit/dateedit.h"
#include "gui/grid/control_editors.h"
#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/cell_fit.h"
#include "platform/gui/color.h"
#include "platform/gui/statics.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "window/gui_fixture.h"

namespace {

rt::Decimal dec(const char* s) { return *rt::Decimal::parse(s); }

TEST(GridEditorChoice, ClassByColumn) {
    using gridrule::EditChoiceInput;
    struct Case { EditChoiceInput in; const char* cls; };
    const Case cases[] = {
        {{.valType = 'N'}, "SINGLELINEEDIT"},
        {{.valType = 'D'}, "SINGLELINEEDIT"},
        {{.valType = 'C'}, "SINGLELINEEDIT"},
        {{.callerClass = "_MULTILINEEDIT", .editClass = "_SLEKODEPERENTRY", .valType = 'C'}, "_MULTILINEEDIT"},
        {{.editClass = "_SLEKODEPERENTRY", .viewValueAs = "COMBOBOX", .valType = 'C'}, "_SLEKODEPERENTRY"},
        {{.viewValueAs = "CHECKBOX", .valType = 'N'}, "BCHECKBOX"},
        {{.viewValueAs = "CHECK", .valType = 'L'}, "CHECKBOX"},
        {{.viewValueAs = "COMBOBOX", .valType = 'L'}, "COMBOLOGIC"},
        {{.viewValueAs = "COMBOBOX", .valType = 'N'}, "COMBOBOX"},
        {{.viewValueAs = "COMBOEDIT", .valType = 'C'}, "BCOMBOEDIT"},
        {{.viewValueAs = "PUSHBUTTON", .valType = 'C'}, "PUSHBUTTON"},
        {{.valType = 'L', .gridLogicView = "CHECKBOX"}, "CHECKBOX"},
        {{.valType = 'L', .gridLogicView = "COMBOBOX"}, "COMBOLOGIC"},
        {{.valType = 'L', .gridLogicView = "PUSHBUTTON"}, "PUSHBUTTON"},
        {{.valType = 'L', .gridLogicView = ""}, "SINGLELINEEDIT"},
        {{.valType = 'M'}, "MULTILINEEDIT"},
        {{.valType = 'M', .rtf = true}, "RICHEDIT"},
        {{.valType = 'C', .variableHeight = true}, "MULTILINEEDIT"},
        {{.valType = 'C', .variableHeight = true, .options = 8}, "RICHEDIT"},
        {{.valType = 'N', .variableHeight = true}, "SINGLELINEEDIT"},
    };
    for (const Case& c : cases) EXPECT_EQ(gridrule::choose_edit_class(c.in), c.cls) << c.cls;
}

TEST(GridEditorChoice, PicturesAndLimits) {
    EXPECT_EQ(gridrule::default_edit_picture('N', 6, 0), "999,999");
    EXPECT_EQ(gridrule::default_edit_picture('N', 2, 0), "99");
    EXPECT_EQ(gridrule::default_edit_picture('N', 5, 4), ".9999");
    EXPECT_EQ(gridrule::default_edit_picture('N', 19, 4), "99,999,999,999,999.9999");
    EXPECT_EQ(gridrule::default_edit_picture('N', 7, 0), "9,999,999");
    EXPECT_EQ(gridrule::default_edit_picture('L', 1, 0), "L");
    EXPECT_EQ(gridrule::default_edit_picture('D', 8, 0), "");
    EXPECT_EQ(gridrule::default_edit_picture('C', 8, 0), "");
    EXPECT_EQ(gridrule::edit_text_limit("SINGLELINEEDIT", 'C', 6, 32767), 6);
    EXPECT_EQ(gridrule::edit_text_limit("SINGLELINEEDIT", 'D', 8, 32767), std::nullopt);
    EXPECT_EQ(gridrule::edit_text_limit("MULTILINEEDIT", 'M', 10, 0x7FFFFFFF), 60000);
    EXPECT_EQ(gridrule::edit_text_limit("SINGLELINEEDIT", 'C', 6, 4), std::nullopt);  // already lower
}

// A window with an edit before the grid, and the grid over a small array server.
class WINGRIDTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINGRIDTEST)
public:
    WINGRIDTEST() : _DIALOGWINDOW(nullptr, "WinGridTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(520, 260));
        before = new FIXEDTEXT(this, 100, QRect(10, 10, 100, 20), "x");
    }
    FIXEDTEXT* before = nullptr;
};

// A grid whose store refuses the text "bad" and that records its modes.
class TestGrid : public _BBROWSER {
public:
    using _BBROWSER::_BBROWSER;
    bool CELLEDIT(int mode) override {
        modes.push_back(mode);
        if (mode == 1 && refuseStart) return false;
        if (mode == 3 && EDITOR() && grid::str(EDITOR()->value()) == "bad") return false;
        return _BBROWSER::CELLEDIT(mode);
    }
    std::vector<int> modes;
    bool refuseStart = false;
};

class GridTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        rt::apply_shell_defaults();
        rt::set_decimal_sep('.');
        rt::set_thousand_sep(',');
        server = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
            {"CODE", 'C', 6, 0}, {"AMOUNT", 'N', 19, 4}, {"QTY", 'N', 5, 0}});
        const char* codes[] = {"B", "C", "A"};
        const char* amounts[] = {"20", "5", "10"};
        for (int i = 0; i < 3; ++i) {
            server->APPEND();
            server->FIELDPUT("CODE", std::string(codes[i]));
            server->FIELDPUT("AMOUNT", dec(amounts[i]));
        }
        win = make_window<WINGRIDTEST>();
        g = new TestGrid(win.get(), 120, QRect(10, 40, 480, 200));
        g->USE(server.get());
        g->NEWCOLUMNAUTONO(1, 40);
        g->NEWCOLUMNFIELD("Code", "CODE", 1, 80, 2);
        g->NEWCOLUMNFIELD("Amount", "AMOUNT", 2, 120, 3);
        g->NEWCOLUMNFIELD("Qty", "QTY", 2, 60, 4);
        win->SHOW();
        activate(win->qwidget());
        g->view()->setFocus();
        g->GOTOP();
        g->SETCURRENTCOLUMN(2);
    }
    void TearDown() override {
        win.reset();
        server.reset();
        GuiTest::TearDown();
    }
    std::vector<std::string> codes() {
        std::vector<std::string> r;
        for (uint32_t row = 1; row <= server->ROWCOUNT(); ++row)
            r.push_back(rt::rtrim(grid::str(server->RECVALUE(server->ROWRECNO(row), 1))));
        return r;
    }
    QLineEdit* line_editor() { return g->EDITOR() ? qobject_cast<QLineEdit*>(g->EDITOR()->widget()) : nullptr; }

    std::unique_ptr<BARRAYSERVER> server;
    std::unique_ptr<WINGRIDTEST> win;
    TestGrid* g = nullptr;
};

TEST_F(GridTest, ModelShowsServerRowsWithPictures) {
    QAbstractItemModel* m = g->view()->model();
    ASSERT_EQ(m->rowCount(), 3);
    ASSERT_EQ(m->columnCount(), 4);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "1");
    EXPECT_EQ(m->data(m->index(2, 1)).toString(), "A");
    EXPECT_EQ(m->data(m->index(0, 2)).toString().trimmed(), "20.0000");
    EXPECT_EQ(m->headerData(2, Qt::Horizontal).toString(), "Amount");
    // The running number cannot be entered; field cells can.
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsEnabled);
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(g->column_information(), "\r\nCODE   : 80\r\nAMOUNT   : 120\r\nQTY   : 60");
}

TEST_F(GridTest, EditRoundTripAndRefusals) {
    QTest::keyClicks(g->view(), "Z");
    ASSERT_NE(line_editor(), nullptr);
    EXPECT_EQ(line_editor()->text(), "Z");
    QTest::keyClick(line_editor(), Qt::Key_Return);
    EXPECT_FALSE(g->INEDIT());
    EXPECT_EQ(codes()[0], "Z");
    EXPECT_EQ(g->modes, (std::vector<int>{1, 2, 5, 3, 7, 6, 81}));
    EXPECT_EQ(g->CURRENTCOLUMN(), 3);  // Enter went on to the next cell

    // A refused store keeps the editor open with its text.
    g->SETCURRENTCOLUMN(2);
    g->modes.clear();
    QTest::keyClicks(g->view(), "bad");
    QTest::keyClick(line_editor(), Qt::Key_Return);
    ASSERT_TRUE(g->INEDIT());
    EXPECT_EQ(line_editor()->text(), "bad");
    EXPECT_EQ(codes()[0], "Z");
    EXPECT_EQ(g->modes, (std::vector<int>{1, 2, 5, 3}));
    QTest::keyClick(line_editor(), Qt::Key_Escape);  // Esc drops it
    EXPECT_FALSE(g->INEDIT());
    EXPECT_EQ(codes()[0], "Z");

    // Mode 1 refuses: no editor opens.
    g->refuseStart = true;
    QTest::keyClicks(g->view(), "Q");
    EXPECT_FALSE(g->INEDIT());
    g->refuseStart = false;

    // A numeric cell stores an exact amount.
    g->SETCURRENTCOLUMN(3);
    QTest::keyClicks(g->view(), "1234.56789");
    QTest::keyClick(line_editor(), Qt::Key_Tab);
    EXPECT_EQ(grid::num(server->RECVALUE(1, 2)), dec("1234.5679"));
}

// A number cell writes nothing until its value passes: letters, a malformed number
// pasted, a sign where none is allowed and a figure wider than the column are refused
// with a message while the cell is edited, the cell shows its earlier value again, and
// Return then stores that value (no second message); a good figure is stored.
TEST_F(GridTest, ANumberCellWritesNothingUntilItsValuePasses) {
    struct Case {
        const char* what;
        int column;
        std::function<void(QWidget* editor)> bring;  // with the edit open on the cell
        bool refused;
        const char* stored;
    };
    const auto paste = [](const char* text) {
        return [text](QWidget* editor) {
            QApplication::clipboard()->setText(QString::fromLatin1(text));
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        };
    };
    // Typed on the cell, as a clerk types: the first key opens the edit.
    const auto keys = [this](const char* text) {
        return [this, text](QWidget*) {
            QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Escape);
            QTest::keyClicks(g->view(), QString::fromLatin1(text));
        };
    };
    const Case cases[] = {
        {"letters typed", 3, keys("abc"), true, "20"},
        {"a sign typed", 3, keys("-5"), true, "20"},
        {"letters pasted", 3, paste("abc"), true, "20"},
        {"two decimal points pasted", 3, paste("12.5.7"), true, "20"},
        {"an exponent pasted", 3, paste("1e5"), true, "20"},
        {"a sign pasted", 3, paste("-5"), true, "20"},
        {"wider than the column", 4, keys("123456"), true, "0"},
        {"a good figure", 3, paste("1,250.5"), false, "1250.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g->GOTOP();
        g->SETCURRENTCOLUMN(c.column);
        const grid::Value before = server->RECVALUE(1, c.column - 1);
        QTest::keyClick(g->view(), Qt::Key_F2);
        if (!g->INEDIT()) {
            ASSERT_TRUE(g->CELLEDITSTART());
        }
        rec.clear();
        c.bring(g->EDITOR()->widget());
        EXPECT_EQ(rec.boxes.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            // Nothing reached the table while the edit is open, and the cell shows the
            // earlier value.
            EXPECT_EQ(grid::num(server->RECVALUE(1, c.column - 1)), grid::num(before));
            EXPECT_EQ(grid::num(g->EDITOR()->value()), grid::num(before));
        }
        QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return);
        EXPECT_FALSE(g->INEDIT());
        EXPECT_EQ(rec.boxes.size(), c.refused ? 1u : 0u) << "Return brought the box back";
        EXPECT_EQ(grid::num(server->RECVALUE(1, c.column - 1)), dec(c.stored));
        server->GOTO(1);
        server->FIELDPUT("AMOUNT", dec("20"));
    }
}

TEST_F(GridTest, KeyCommandsVetoOrPass) {
    int calls = 0;
    int answer = 0;
    g->ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "TEST", [&] {
                          ++calls;
                          return answer;
                      }});
    QTest::keyClick(g->view(), Qt::Key_Down);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g->CURRENTROW(), 1);  // consumed
    answer = 1;
    QTest::keyClick(g->view(), Qt::Key_Down);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(g->CURRENTROW(), 2);  // the grid moved as usual
    QTest::keyClick(g->view(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(calls, 2);  // other modifiers: not this command
}

TEST_F(GridTest, CaptionSorting) {
    QHeaderView* h = g->view()->horizontalHeader();
    g->ENABLESORTMAKER();
    EXPECT_EQ(g->GETCOLUMN("CODE")->width, 100);  // 20 pixels for the marker
    EXPECT_FALSE(g->GETCOLUMN("AUTONO")->sortCaption);
    g->CAPTIONCLICK(g->GETCOLUMN("CODE"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(g->GETCOLUMN("CODE")->sortMarker, "5");
    EXPECT_TRUE(h->isSortIndicatorShown());
    EXPECT_EQ(h->sortIndicatorSection(), 1);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::AscendingOrder);
    g->CAPTIONCLICK(g->GETCOLUMN("CODE"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(g->GETCOLUMN("CODE")->sortMarker, "6");
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
    g->CAPTIONCLICK(g->GETCOLUMN("CODE"));
    EXPECT_EQ(g->GETCOLUMN("CODE")->sortMarker, "5");
    EXPECT_EQ(server->ORDERCOUNT(), 1);  // the column's order is reused
    // Another column: ascending, the first marker blanked.
    g->CAPTIONCLICK(g->GETCOLUMN("AMOUNT"));
    EXPECT_EQ(codes(), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(g->GETCOLUMN("CODE")->sortMarker, "");
    EXPECT_EQ(server->ORDERCOUNT(), 2);
    EXPECT_EQ(server->ORDERNUMBER(), 2);
    // The running number sorts nothing.
    g->CAPTIONCLICK(g->GETCOLUMN("AUTONO"));
    EXPECT_EQ(server->ORDERNUMBER(), 2);
    g->RESETSORT();
    EXPECT_EQ(server->ORDERNUMBER(), 0);
    EXPECT_EQ(g->GETCOLUMN("AMOUNT")->sortMarker, "");
    EXPECT_FALSE(h->isSortIndicatorShown());
    EXPECT_EQ(codes(), (std::vector<std::string>{"B", "C", "A"}));
}

TEST_F(GridTest, ReturnToTheStartingOrder) {
    server->CREATEORDER(BARRAYSERVER::field_order_expression("AMOUNT"), true);
    server->SETORDER(1);
    g->ENABLESORTMAKER();
    EXPECT_EQ(g->IORIGINALORDER, 1);
    g->CAPTIONCLICK(g->GETCOLUMN("CODE"));
    EXPECT_EQ(server->ORDERNUMBER(), 2);  // made and chosen as the second order
    g->SKIP(2);
    g->RETURNORIGINALSORTING();
    EXPECT_EQ(server->ORDERNUMBER(), 1);
    EXPECT_EQ(codes(), (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(g->CURRENTROW(), 1);
    EXPECT_EQ(g->GETCOLUMN("CODE")->sortMarker, "");
    // The menu item that brings it back, in the caption area's menu.
    MENU* popup = g->GETCONTEXTMENU(1)->GETSUBMENU(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->item_ids(), std::vector<int>{8001});
    EXPECT_EQ(popup->item_text(8001), "Return to Original Sorting");
    // Sorting off: RESETSORT does nothing.
    WINGRIDTEST* w = win.get();
    auto* plain = new _BBROWSER(w, 121, QRect(0, 0, 10, 10));
    plain->USE(server.get());
    plain->RESETSORT();
    EXPECT_EQ(server->ORDERNUMBER(), 1);
}

TEST_F(GridTest, ContextMenuItemsAndSeparators) {
    // An empty area: the separator at the top goes.
    g->MENUCONTEXTADD(true, 15152, HYPERLABEL{"CHECKALL", "Check all", "", ""}, 1);
    MENU* popup = g->GETCONTEXTMENU(1)->GETSUBMENU(0);
    EXPECT_EQ(popup->item_ids(), std::vector<int>{15152});
    // A pair after existing items: one separator between.
    g->SETCONTEXTMENU(2, std::make_unique<BROWSERDATAMENU1>());
    g->MENUCONTEXTADD(true, 15152, HYPERLABEL{"A", "A", "", ""}, 2);
    g->MENUCONTEXTADD(false, 15153, HYPERLABEL{"B", "B", "", ""}, 2);
    popup = g->GETCONTEXTMENU(2)->GETSUBMENU(0);
    EXPECT_EQ(popup->item_ids(), (std::vector<int>{9101, 9102, -1, 9103, -1, 15152, 15153}));
    g->MENUCONTEXTDELETE(15152, 2);
    g->MENUCONTEXTDELETE(15153, 2);
    EXPECT_EQ(popup->item_ids(), (std::vector<int>{9101, 9102, -1, 9103}));
    // Outside 1..5 nothing is made; the grid's own menu is made on demand.
    g->MENUCONTEXTADD(false, 1, HYPERLABEL{"X", "X", "", ""}, 7);
    EXPECT_EQ(g->GETCONTEXTMENU(7), nullptr);
    g->MENUCONTEXTADD(false, 2, HYPERLABEL{"Y", "Y", "", ""});
    ASSERT_NE(g->CONTEXTMENU(), nullptr);
    EXPECT_EQ(g->CONTEXTMENU()->GETSUBMENU(0)->item_ids(), std::vector<int>{2});
}

TEST_F(GridTest, ReadyMadeMenus) {
    BROWSERDATAMENU1 data;
    MENU* p = data.GETSUBMENU(0);
    EXPECT_EQ(p->item_ids(), (std::vector<int>{9101, 9102, -1, 9103}));
    EXPECT_EQ(p->item_text(9101), "&New Data\tINS");
    EXPECT_EQ(p->item_text(9102), "E&dit Data\tBACKSPACE");
    EXPECT_EQ(p->item_text(9103), "Dele&te Data\tDEL");
    LANGUAGESET(1);
    BROWSERTAMBAHHAPUSMENU1 addDelete;
    EXPECT_EQ(addDelete.GETSUBMENU(0)->item_text(9103), "&Hapus Data\tDEL");
    BROWSERNULLMENU none;
    EXPECT_TRUE(none.GETSUBMENU(0)->item_ids().empty());
    LANGUAGESET(3);
    BROWSERRESETMENU1 other;
    EXPECT_TRUE(other.GETSUBMENU(0)->item_ids().empty());
}

TEST_F(GridTest, ColumnInformationKey) {
    QTest::keyClick(g->view(), Qt::Key_F3);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Info");
    EXPECT_EQ(rec.boxes[0].text, g->column_information());
}

// The owner's hooks: a FALSE notification answer stops the kit, the go-to-next-cell
// message reaches the owner's method.
class WINHOOKTEST : public _DIALOGWINDOW, public GridOwnerHooks {
    KV_WINDOW_CLASS(WINHOOKTEST)
public:
    WINHOOKTEST() : _DIALOGWINDOW(nullptr, "WinHookTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(300, 200));
        ADDMETHOD("BROWSERGONEXTCELL", [this] { ++nextCell; });
    }
    std::optional<bool> NOTIFYBBROWSER(int, int code, const std::string&) override {
        ++notices;
        if (code == bnotify::RecordChange) return false;
        return code == bnotify::Refresh ? std::optional<bool>(true) : std::nullopt;
    }
    void BROWSERFOCUSCHANGE(int, bool got) override { focus.push_back(got); }
    int nextCell = 0;
    int notices = 0;
    std::vector<bool> focus;
};

TEST_F(GridTest, OwnerHooks) {
    auto w = make_window<WINHOOKTEST>();
    auto* grid = new _BBROWSER(w.get(), 130, QRect(0, 0, 280, 180));
    grid->USE(server.get(), {"CODE"});
    EXPECT_FALSE(grid->NOTIFY(bnotify::RecordChange, {}));
    EXPECT_TRUE(grid->NOTIFY(bnotify::Refresh, {}));
    EXPECT_TRUE(grid->NOTIFY(bnotify::FieldChange, "CODE"));
    grid->post_go_next_cell();
    EXPECT_EQ(w->nextCell, 0);  // posted, not sent
    settle();
    EXPECT_EQ(w->nextCell, 1);
    grid->FOCUSCHANGE(true);
    EXPECT_EQ(w->focus, std::vector<bool>{true});
}

// An editor of its own class that counts its PROSESENTER calls.
class CountingEditor : public grid::CellEditor {
public:
    explicit CountingEditor(QWidget* parent) : edit(new QLineEdit(parent)) {}
    QWidget* widget() const override { return edit; }
    std::string class_name() const override { return "TESTCOUNTEDIT"; }
    grid::Value value() const override { return edit->text().toStdString(); }
    void set_value(const grid::Value& v) override { edit->setText(QString::fromStdString(grid::str(v))); }
    bool PROSESENTER() override {
        ++calls;
        return true;
    }
    QLineEdit* edit;
    static inline int calls = 0;
};

TEST_F(GridTest, PlainEnterInTheEditorCallsItsProsesEnter) {
    grid::register_editor_class("TESTCOUNTEDIT", "SINGLELINEEDIT",
                                [](const grid::EditorRequest& r) { return std::make_unique<CountingEditor>(r.parent); });
    g->GETCOLUMN("CODE")->editClass = "TESTCOUNTEDIT";
    CountingEditor::calls = 0;
    QTest::keyClicks(g->view(), "K");
    ASSERT_TRUE(g->INEDIT());
    EXPECT_EQ(g->EDITOR()->class_name(), "TESTCOUNTEDIT");
    QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(CountingEditor::calls, 0);  // Shift+Enter: the edit ends without it
    EXPECT_FALSE(g->INEDIT());
    g->SETCURRENTCOLUMN(2);
    QTest::keyClicks(g->view(), "L");
    ASSERT_TRUE(g->INEDIT());
    // While the grid is busy a key in the editor is dropped.
    g->LINPROCESS = true;
    QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return);
    EXPECT_EQ(CountingEditor::calls, 0);
    ASSERT_TRUE(g->INEDIT());
    g->LINPROCESS = false;
    QTest::keyClick(g->EDITOR()->widget(), Qt::Key_Return);
    EXPECT_EQ(CountingEditor::calls, 1);
    EXPECT_FALSE(g->INEDIT());
    EXPECT_EQ(codes()[0], "L");
}

TEST_F(GridTest, DragToScroll) {
    for (int i = 0; i < 200; ++i) server->APPEND();
    g->REFRESH();
    g->GOTOP();
    QTableView* v = g->view();
    QWidget* vp = v->viewport();
    QScrollBar* bar = v->verticalScrollBar();
    const int h = v->rowHeight(0);
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(p), QPointF(vp->mapToGlobal(p)), b, held, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    const QPoint start(200, 60);
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(g->LMOUSEDOWN());
    send(QEvent::MouseMove, start - QPoint(0, h), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), 0);  // not more than a row height
    send(QEvent::MouseMove, start - QPoint(0, h + 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), 1);  // dragged up: the rows move down one step
    send(QEvent::MouseMove, start - QPoint(0, h + 1) + QPoint(0, 2 * h + 2), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), 0);
    QScrollBar* hbar = v->horizontalScrollBar();
    v->setColumnWidth(1, 900);
    settle();
    ASSERT_GT(hbar->maximum(), 0);
    const int hbefore = hbar->value();
    ASSERT_TRUE(g->LMOUSEDOWN());
    ASSERT_GT(hbar->singleStep(), 0);
    const QPoint now = start - QPoint(0, h + 1) + QPoint(0, 2 * h + 2);
    send(QEvent::MouseMove, now - QPoint(15, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(hbar->value(), hbefore);
    send(QEvent::MouseMove, now - QPoint(16, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_GT(hbar->value(), hbefore);
    send(QEvent::MouseButtonRelease, now, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(g->LMOUSEDOWN());
    send(QEvent::MouseMove, now - QPoint(0, 5 * h), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(bar->value(), 0);  // not armed any more
}


// The program's own edits in the cells: a text in the typed single-line edit, a date in
// the date entry; the edit is no control of the window and its Esc ends only the edit.
TEST_F(GridTest, ProgramEditsEditTheCells) {
    BARRAYSERVER days({{"NOTE", 'C', 10, 0}, {"DAY", 'D', 8, 0}});
    days.APPEND();
    days.FIELDPUT("NOTE", std::string("old"));
    auto* dg = new _BBROWSER(win.get(), 131, QRect(10, 40, 480, 200));
    dg->USE(&days, {"NOTE", "DAY"});
    dg->EDITABLE(true);
    dg->view()->raise();
    dg->view()->setFocus();
    dg->GOTOP();
    dg->SETCURRENTCOLUMN(1);
    const size_t controls = win->GETALLCHILDREN().size();

    QTest::keyClicks(dg->view(), "new");
    ASSERT_TRUE(dg->INEDIT());
    EXPECT_EQ(dg->EDITOR()->class_name(), "_SINGLELINEEDIT");
    auto* hosted = dynamic_cast<gridedit::ControlCellEditor*>(dg->EDITOR());
    ASSERT_NE(hosted, nullptr);
    EXPECT_NE(dynamic_cast<_SINGLELINEEDIT*>(hosted->control()), nullptr);
    EXPECT_EQ(win->GETALLCHILDREN().size(), controls);  // not among the window's controls
    EXPECT_EQ(hosted->widget()->parentWidget(), dg->view()->viewport());
    // Esc drops the edit and leaves the window open.
    QTest::keyClick(dg->EDITOR()->widget(), Qt::Key_Escape);
    EXPECT_FALSE(dg->INEDIT());
    settle();
    EXPECT_TRUE(win->qwidget()->isVisible());
    EXPECT_EQ(rt::rtrim(grid::str(days.FIELDGET("NOTE"))), "old");

    QTest::keyClicks(dg->view(), "new");
    QTest::keyClick(dg->EDITOR()->widget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(rt::rtrim(grid::str(days.FIELDGET("NOTE"))), "new");

    dg->SETCURRENTCOLUMN(2);
    QTest::keyClick(dg->view(), Qt::Key_F2);
    ASSERT_TRUE(dg->INEDIT());
    EXPECT_EQ(dg->EDITOR()->class_name(), "_SLEDATEENTRY");
    auto* date = dynamic_cast<_SLEDATEENTRY*>(dynamic_cast<gridedit::ControlCellEditor*>(dg->EDITOR())->control());
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->CELLHOST(), static_cast<ComboEditHost*>(dg));
    date->VALUE(sle::SleValue(Date::fromYmd(2024, 3, 15)));
    QTest::keyClick(dg->EDITOR()->widget(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(dg->INEDIT());
    EXPECT_EQ(grid::date(days.FIELDGET("DAY")), Date::fromYmd(2024, 3, 15));
    delete dg;  // before its server
}


// Every editor family edits in a program control: check boxes (three states for
// numbers) as a square placed by the column's alignment, combo boxes filled from the
// column's value list and laid over the grid lines, rich text with its length limit,
// the spinner, the date-time picker with its empty date, the kit's drop-down edit and
// push buttons; each on the window colour.
TEST_F(GridTest, EveryEditorFamilyIsAProgramControl) {
    BARRAYSERVER rows({{"DONE", 'L', 1, 0}, {"FLAG", 'N', 1, 0}, {"KIND", 'C', 1, 0}, {"MEMO", 'M', 10, 0},
                       {"QTY", 'N', 5, 0}, {"DAY", 'D', 8, 0}});
    rows.APPEND();
    rows.FIELDPUT("FLAG", rt::Decimal(1));
    rows.FIELDPUT("KIND", std::string("B"));
    rows.FIELDPUT("MEMO", std::string("old memo"));
    rows.FIELDPUT("QTY", rt::Decimal(7));
    auto* dg = new _BBROWSER(win.get(), 133, QRect(10, 40, 480, 200));
    dg->USE(&rows, {"DONE", "FLAG", "KIND", "MEMO", "QTY", "DAY"});
    dg->EDITABLE(true);
    dg->GETCOLUMN("DONE")->viewValueAs = "CHECKBOX";
    dg->GETCOLUMN("FLAG")->viewValueAs = "CHECKBOX";
    dg->GETCOLUMN("KIND")->viewValueAs = "COMBOBOX";
    dg->GETCOLUMN("KIND")->valueList = {{"Bee", std::string("B")}, {"Cee", std::string("C")}};
    dg->GETCOLUMN("MEMO")->rtf = true;
    dg->view()->raise();
    dg->GOTOP();
    settle();
    const QColor window = SYSTEMCOLOR(syscolor::WINDOW).qcolor();
    struct Case { int column; const char* asked; const char* extra; const char* made; };
    const Case cases[] = {{1, "", "", "CHECKBOX"},         {2, "", "", "CHECKBOX"},
                          {3, "", "", "COMBOBOX"},         {4, "", "", "RICHEDIT"},
                          {5, "VERTICALSPINNER", "", "VERTICALSPINNER"},
                          {6, "DATETIMEPICKER", "", "DATETIMEPICKER"},
                          {3, "BCOMBOEDIT", "", "_BCOMBOEDIT"}, {3, "PUSHBUTTON", "...", "PUSHBUTTON"}};
    for (const Case& c : cases) {
        std::string cls = c.asked;
        auto e = dg->EDITCREATE(c.column, 1, 1, cls, std::nullopt, c.extra);
        ASSERT_NE(e, nullptr) << c.made;
        auto* hosted = dynamic_cast<gridedit::ControlCellEditor*>(e.get());
        ASSERT_NE(hosted, nullptr) << c.made;
        EXPECT_EQ(hosted->control()->CLASSNAME(), c.made);
        ASSERT_TRUE(hosted->control()->BACKGROUND().color().has_value()) << c.made;
        EXPECT_EQ(hosted->control()->BACKGROUND().color()->qcolor(), window) << c.made;
    }
    auto make = [&](int column, std::string cls = {}) {
        auto e = dg->EDITCREATE(column, 1, 1, cls, std::nullopt, "");
        e->set_value(rows.RECVALUE(1, column));
        return e;
    };
    // A logical check box, centred; a number's box has three states, at the right edge.
    auto done = make(1);
    EXPECT_EQ(done->placing, grid::CellEditor::Placing::Square);
    EXPECT_EQ(done->squareAlign, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(done->squareSide, QFontMetrics(dg->view()->font()).height());
    EXPECT_EQ(done->fieldSpec.type, 'L');
    EXPECT_EQ(done->value(), grid::Value(false));
    auto flag = make(2);
    EXPECT_TRUE(qobject_cast<QCheckBox*>(flag->widget())->isTristate());
    EXPECT_EQ(flag->squareAlign & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(flag->value(), grid::Value(true));
    // The list shows the value's text and gives the picked item's value.
    auto kind = make(3);
    EXPECT_EQ(kind->placing, grid::CellEditor::Placing::OverLines);
    auto* box = qobject_cast<QComboBox*>(kind->widget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->currentText(), "Bee");
    box->setCurrentIndex(1);
    EXPECT_EQ(kind->value(), grid::Value(std::string("C")));
    // Rich text keeps its text and takes at most the multi-line limit.
    auto memo = make(4);
    EXPECT_EQ(memo->text_limit(), 60000);
    EXPECT_EQ(grid::str(memo->value()), "old memo");
    memo->set_value(std::string("a\r\nb"));
    EXPECT_EQ(grid::str(memo->value()), "a\r\nb");
    memo->set_text_limit(3);  // text beyond the limit is cut
    memo->set_value(std::string("abcdef"));
    EXPECT_EQ(grid::str(memo->value()), "abc");
    auto qty = make(5, "VERTICALSPINNER");
    EXPECT_EQ(grid::num(qty->value()), rt::Decimal(7));
    auto day = make(6, "DATETIMEPICKER");
    EXPECT_EQ(grid::date(day->value()), Date());  // the empty date stays empty
    day->set_value(Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(grid::date(day->value()), Date::fromYmd(2024, 2, 29));

    // A check box edit over the grid: a square in its cell, Space checks, Enter stores.
    dg->view()->setFocus();
    dg->SETCURRENTCOLUMN(1);
    QTest::keyClick(dg->view(), Qt::Key_F2);
    ASSERT_TRUE(dg->INEDIT());
    QWidget* square = dg->EDITOR()->widget();
    const QRect cell = dg->view()->visualRect(dg->view()->model()->index(0, 0));
    EXPECT_EQ(square->width(), square->height());
    EXPECT_TRUE(cell.contains(square->geometry()));
    EXPECT_LE(std::abs(square->geometry().center().x() - cell.center().x()), 1);
    QTest::keyClick(square, Qt::Key_Space);
    QTest::keyClick(square, Qt::Key_Return);
    settle();
    EXPECT_FALSE(dg->INEDIT());
    EXPECT_EQ(rows.RECVALUE(1, 1), grid::Value(true));
    delete dg;  // before its server
}

// A grid whose server went first (a window's member server is destroyed before the
// window's controls) lets go of it without touching it.
TEST_F(GridTest, GridOutlivesItsServer) {
    auto gone = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{{"CODE", 'C', 6, 0}});
    gone->APPEND();
    auto* dg = new _BBROWSER(win.get(), 132, QRect(0, 0, 200, 100));
    dg->USE(gone.get(), {"CODE"});
    const std::weak_ptr<void> life = gone->lifetime();
    EXPECT_FALSE(life.expired());
    gone.reset();
    EXPECT_TRUE(life.expired());
    delete dg;
}

// A column narrower than its dates, amounts or codes widens when the grid paints its rows,
// so no digit is cut; a free-text column keeps the width it was given (the text elides).
TEST_F(GridTest, PaintingWidensAColumnThatWouldCutADateAnAmountOrACode) {
    BARRAYSERVER rows({{"NOTE", 'C', 40, 0}, {"DAY", 'D', 8, 0}, {"PRICE", 'N', 19, 0}, {"CODE", 'C', 10, 0}});
    rows.APPEND();
    rows.FIELDPUT("NOTE", std::string("Saldo awal bulan Desember"));
    rows.FIELDPUT("DAY", Date::fromYmd(2026, 12, 28));
    rows.FIELDPUT("PRICE", dec("126000000"));
    rows.FIELDPUT("CODE", std::string("AT-0002"));
    auto* cells = new _BBROWSER(win.get(), 132, QRect(10, 40, 480, 200));
    cells->USE(&rows);
    // (No captions: a caption wider than its column would widen it by itself.)
    cells->NEWCOLUMNFIELD("", "NOTE", 1, 24, 1);
    cells->NEWCOLUMNFIELD("", "DAY", 1, 24, 2);
    cells->NEWCOLUMNFIELD("", "PRICE", 2, 24, 3);
    cells->NEWCOLUMNFIELD("", "CODE", 1, 24, 4);
    QTableView* v = cells->view();
    v->raise();
    QAbstractItemModel* m = v->model();
    ASSERT_EQ(m->rowCount(), 1);
    const QFontMetrics fm(v->font());
    struct Case {
        int column;
        bool widens;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}};
    std::vector<int> given;
    for (const Case& c : cases) given.push_back(v->columnWidth(c.column));
    v->grab();  // painted once
    for (const Case& c : cases) {
        const QString text = m->index(0, c.column).data().toString();
        if (c.widens) {
            // The widest value of the cell's shape fits, with the delegate's margins.
            EXPECT_GT(kvgui::whole_cell_width(fm, text), given[static_cast<size_t>(c.column)]) << text.toStdString();
            EXPECT_GE(v->columnWidth(c.column), kvgui::whole_cell_width(fm, text)) << text.toStdString();
        } else {
            EXPECT_EQ(kvgui::whole_cell_width(fm, text), 0) << text.toStdString();
            EXPECT_EQ(v->columnWidth(c.column), given[static_cast<size_t>(c.column)]) << text.toStdString();
        }
    }
    // A second paint changes nothing more.
    std::vector<int> widths;
    for (const Case& c : cases) widths.push_back(v->columnWidth(c.column));
    v->grab();
    for (const Case& c : cases) EXPECT_EQ(v->columnWidth(c.column), widths[static_cast<size_t>(c.column)]);
    delete cells;  // before its server
}

// A column as wide as its text and the delegate's margins still cuts it: the cell is
// painted inside the column less its grid line. A code, a rate with the blanks its
// picture leaves before it and a date, each in a column exactly that wide, widen by
// the line and then show whole (a short currency code "IDR *" ended in "ID…").
TEST_F(GridTest, AColumnAsWideAsItsTextLeavesRoomForTheGridLine) {
    BARRAYSERVER rows({{"MU", 'C', 5, 0}, {"KURS", 'C', 12, 0}, {"DAY", 'C', 10, 0}});
    rows.APPEND();
    rows.FIELDPUT("MU", std::string("IDR *"));
    rows.FIELDPUT("KURS", std::string("      1,0000"));
    rows.FIELDPUT("DAY", std::string("28/12/2026"));
    auto* cells = new _BBROWSER(win.get(), 133, QRect(10, 40, 480, 200));
    cells->USE(&rows);
    cells->NEWCOLUMNFIELD("", "MU", 1, 24, 1);
    cells->NEWCOLUMNFIELD("", "KURS", 2, 24, 2);
    cells->NEWCOLUMNFIELD("", "DAY", 1, 24, 3);
    QTableView* v = cells->view();
    ASSERT_TRUE(v->showGrid());
    v->raise();
    QAbstractItemModel* m = v->model();
    QStyleOptionViewItem option;
    option.initFrom(v);
    option.font = v->font();
    const QFontMetrics fm(v->font());
    std::vector<int> hint;
    for (int c = 0; c < 3; ++c) {
        const QModelIndex ix = m->index(0, c);
        const QString text = ix.data().toString();
        // Exactly the text and its margins, with the widest digits for the figures.
        hint.push_back(v->itemDelegateForIndex(ix)->sizeHint(option, ix).width() +
                       kvgui::whole_cell_width(fm, text) - fm.horizontalAdvance(text));
        v->setColumnWidth(c, hint.back());
    }
    v->grab();
    const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    for (int c = 0; c < 3; ++c) {
        const QString text = m->index(0, c).data().toString();
        // The room the text is painted in: the column less its grid line and both margins.
        const int room = v->columnWidth(c) - 1 - 2 * margin;
        EXPECT_GE(room, kvgui::whole_cell_width(fm, text)) << text.toStdString();
        EXPECT_GE(v->columnWidth(c), hint[static_cast<size_t>(c)] + 1) << text.toStdString();
    }
    delete cells;  // before its server
}

}  // namespace
