// The grid's layout parts, offscreen: frozen columns that stay while the others scroll
// sideways (cursor, clicks and edits on them), the footer row with its texts under their
// columns, the cell at a point, and a screenshot of a scrolled grid with both.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"
#include "platform/grid/arrayserver.h"
#include "platform/grid/bbrowser_p.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "window/gui_fixture.h"

namespace {

class WINLAYOUTTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINLAYOUTTEST)
public:
    WINLAYOUTTEST() : _DIALOGWINDOW(nullptr, "WinLayoutTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(360, 300));
    }
};

class ClickGrid : public _BBROWSER {
public:
    using _BBROWSER::_BBROWSER;
    bool CELLCLICK() override {
        ++clicks;
        return _BBROWSER::CELLCLICK();
    }
    int clicks = 0;
};

// A grid narrower than its columns: number 40, code 80, name 160, amount 120, qty 60.
class GridLayoutTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        rt::apply_shell_defaults();
        rt::set_decimal_sep('.');
        rt::set_thousand_sep(',');
        server = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
            {"CODE", 'C', 6, 0}, {"NAME", 'C', 30, 0}, {"AMOUNT", 'N', 15, 2}, {"QTY", 'N', 5, 0}});
        for (int i = 1; i <= 40; ++i) {
            server->APPEND();
            server->FIELDPUT("CODE", "C" + std::to_string(i));
            server->FIELDPUT("NAME", "Name of " + std::to_string(i));
            server->FIELDPUT("AMOUNT", rt::Decimal(i * 1000));
            server->FIELDPUT("QTY", rt::Decimal(i));
        }
        win = make_window<WINLAYOUTTEST>();
        g = new ClickGrid(win.get(), 120, QRect(10, 10, 300, 260));
        g->USE(server.get());
        g->NEWCOLUMNAUTONO(1, 40);
        g->NEWCOLUMNFIELD("Code", "CODE", 1, 80, 2);
        g->NEWCOLUMNFIELD("Name", "NAME", 1, 160, 3);
        g->NEWCOLUMNFIELD("Amount", "AMOUNT", 2, 120, 4);
        g->NEWCOLUMNFIELD("Qty", "QTY", 2, 60, 5);
        win->SHOW();
        activate(win->qwidget());
        g->view()->setFocus();
        g->GOTOP();
        g->SETCURRENTCOLUMN(2);
        settle();
    }
    void TearDown() override {
        win.reset();
        server.reset();
        GuiTest::TearDown();
    }
    grid::View* view() const { return static_cast<grid::View*>(g->view()); }
    QScrollBar* sideways() const { return g->view()->horizontalScrollBar(); }
    // The centre of a cell in the grid widget's co-ordinates, as the user sees it.
    QPoint seen_centre(int row, int column) const {
        QTableView* t = view()->frozen && view()->frozen->isVisible() && column <= view()->frozenColumns
                            ? static_cast<QTableView*>(view()->frozen)
                            : g->view();
        const QRect r = t->visualRect(t->model()->index(row - 1, column - 1));
        return t->viewport()->mapTo(g->view(), r.center());
    }

    std::unique_ptr<BARRAYSERVER> server;
    std::unique_ptr<WINLAYOUTTEST> win;
    ClickGrid* g = nullptr;
};

TEST_F(GridLayoutTest, FrozenColumnsStayWhileTheOthersScroll) {
    g->FREEZE(2);
    settle();
    ASSERT_NE(view()->frozen, nullptr);
    ASSERT_TRUE(view()->frozen->isVisible());
    EXPECT_EQ(view()->frozen->width(), 120);  // number and code
    sideways()->setValue(sideways()->maximum());
    settle();
    ASSERT_GT(sideways()->value(), 0);
    // At the far right: the point over the code column still finds the code, the last
    // column is in sight, and the name column has gone under the frozen ones.
    const QPoint codeAt = g->view()->viewport()->mapTo(g->view(), QPoint(60, 30));
    EXPECT_EQ(g->GETCELLTOPOINT(codeAt).column, 2);
    const QPoint lastAt = g->view()->viewport()->mapTo(g->view(), QPoint(g->view()->viewport()->width() - 5, 30));
    EXPECT_EQ(g->GETCELLTOPOINT(lastAt).column, 5);
    const grid::CellAtPoint code = g->GETCELLTOPOINT(codeAt);
    EXPECT_EQ(code.row, 2);
    EXPECT_EQ(code.recno, server->ROWRECNO(2));
    // Unfrozen, the same point is a scrolled column.
    g->FREEZE(0);
    settle();
    EXPECT_FALSE(view()->frozen->isVisible());
    sideways()->setValue(sideways()->maximum());
    settle();
    EXPECT_GT(g->GETCELLTOPOINT(codeAt).column, 2);
}

// A row given its own height before the freeze is as high beside the frozen cells:
// the rows below it line up on both views, and a point on a frozen cell finds the
// row the user sees there.
TEST_F(GridLayoutTest, RowHeightsSetBeforeTheFreezeAreKept) {
    g->SETROWHEIGHT(3, 60);
    g->FREEZE(2);
    settle();
    ASSERT_NE(view()->frozen, nullptr);
    EXPECT_EQ(view()->frozen->rowHeight(2), 60);
    EXPECT_EQ(view()->frozen->rowHeight(3), g->view()->rowHeight(3));
    for (int row : {3, 4, 5}) {
        const int y = g->view()->visualRect(g->view()->model()->index(row - 1, 3)).center().y();
        const QPoint at = g->view()->viewport()->mapTo(g->view(), QPoint(60, y));
        EXPECT_EQ(g->GETCELLTOPOINT(at).row, row);
        EXPECT_EQ(g->GETCELLTOPOINT(at).column, 2);
    }
    // Changes after the freeze follow too; 0 is the standard height again.
    g->SETROWHEIGHT(3, 0);
    EXPECT_EQ(view()->frozen->rowHeight(2), g->ROWHEIGHT());
}

// The ink of a cell's text lies where the style's own text drawing puts it: left and
// right aligned texts at their edges, centred on the row's height.
TEST_F(GridLayoutTest, CellTextsAreDrawnWhereTheStyleDrawsThem) {
    g->SETCURRENTCOLUMN(5);
    g->GOBOTTOM();
    settle();
    auto ink = [](const QImage& img, const QRect& r) {
        QRect box;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(img.pixel(x, y)) < 140) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QImage shot = g->view()->viewport()->grab().toImage();
    QTableView* v = g->view();
    const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    struct Case { int column; const char* text; Qt::Alignment align; };
    const Case cases[] = {{2, "C2", Qt::AlignLeft}, {3, "Name of 2", Qt::AlignLeft}, {4, "2,000.00", Qt::AlignRight}};
    for (const Case& c : cases) {
        const QModelIndex at = v->model()->index(1, c.column - 1);
        const QString text = at.data().toString();
        ASSERT_EQ(text.trimmed(), QString::fromLatin1(c.text));
        // Inside the grid lines.
        const QRect cell = v->visualRect(at).adjusted(1, 1, -2, -2);
        QImage ref(shot.size(), QImage::Format_RGB32);
        ref.fill(Qt::white);
        {
            QPainter p(&ref);
            p.setFont(v->font());
            p.setPen(Qt::black);
            p.drawText(v->visualRect(at).adjusted(margin, 0, -margin, 0), int(c.align | Qt::AlignVCenter), text);
        }
        const QRect drawn = ink(shot, cell), expected = ink(ref, cell);
        ASSERT_FALSE(expected.isNull()) << c.text;
        EXPECT_LE(std::abs(drawn.left() - expected.left()), 1) << c.text;
        EXPECT_LE(std::abs(drawn.right() - expected.right()), 1) << c.text;
        EXPECT_LE(std::abs(drawn.top() - expected.top()), 1) << c.text;
        EXPECT_LE(std::abs(drawn.bottom() - expected.bottom()), 1) << c.text;
    }
}

// The grid paints its cells itself; the picture is the one QTableView's own loop gives
// (texts, coloured grounds, a text too wide for its cell, a character outside the
// glyph table, the selected and focused cell, grid lines, frozen columns).
TEST_F(GridLayoutTest, OwnCellPaintingShowsWhatTheTableViewPaints) {
    server->GOTO(2);
    server->FIELDPUT("NAME", std::string("A name far too long to be shown whole in its cell"));
    server->GOTO(3);
    server->FIELDPUT("NAME", std::string("Caf\xE9 \x80 100"));
    grid::Column* amount = g->GETCOLUMN("AMOUNT");
    ASSERT_NE(amount, nullptr);
    amount->colors.push_back({[](grid::GridServer&, uint32_t recno) { return recno % 3 == 0; },
                              QColor(200, 0, 0), QColor(255, 255, 200), std::nullopt, std::nullopt});
    g->REFRESH();
    g->GOTOP();
    g->SKIP(3);
    g->SETCURRENTCOLUMN(3);
    settle();
    auto shots = [&](QTableView* v) {
        grid::View::ownPainting = true;
        const QImage own = v->viewport()->grab().toImage();
        grid::View::ownPainting = false;
        const QImage qt = v->viewport()->grab().toImage();
        grid::View::ownPainting = true;
        return std::make_pair(own, qt);
    };
    auto differing = [](const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    };
    {
        const auto [own, qt] = shots(g->view());
        ASSERT_EQ(own.size(), qt.size());
        EXPECT_EQ(differing(own, qt), 0);
    }
    // Scrolled sideways under two frozen columns, both views.
    g->FREEZE(2);
    g->SETCURRENTCOLUMN(5);
    settle();
    ASSERT_GT(sideways()->value(), 0);
    for (QTableView* v : {static_cast<QTableView*>(g->view()), static_cast<QTableView*>(view()->frozen)}) {
        const auto [own, qt] = shots(v);
        EXPECT_EQ(differing(own, qt), 0);
    }
}

TEST_F(GridLayoutTest, CursorOnFrozenCellsKeepsTheSidewaysScroll) {
    g->FREEZE(2);
    settle();
    g->SETCURRENTCOLUMN(5);
    settle();
    const int scrolled = sideways()->value();
    ASSERT_GT(scrolled, 0);
    g->SETCURRENTCOLUMN(2);
    settle();
    EXPECT_EQ(g->CURRENTCOLUMN(), 2);
    EXPECT_EQ(sideways()->value(), scrolled);  // the frozen code cell was in sight
    // Right: the name column comes out beside the frozen ones, not under them.
    QTest::keyClick(g->view(), Qt::Key_Right);
    EXPECT_EQ(g->CURRENTCOLUMN(), 3);
    EXPECT_LT(sideways()->value(), scrolled);
    EXPECT_EQ(g->view()->columnViewportPosition(2), view()->frozen_width());
    // Left from there goes to the frozen cell; the scroll stays.
    const int beside = sideways()->value();
    QTest::keyClick(g->view(), Qt::Key_Left);
    EXPECT_EQ(g->CURRENTCOLUMN(), 2);
    EXPECT_EQ(sideways()->value(), beside);
    // Down moves the rows of both views together.
    for (int i = 0; i < 30; ++i) QTest::keyClick(g->view(), Qt::Key_Down);
    settle();
    EXPECT_EQ(g->CURRENTROW(), 31);
    EXPECT_GT(g->view()->verticalScrollBar()->value(), 0);
    EXPECT_EQ(view()->frozen->verticalScrollBar()->value(), g->view()->verticalScrollBar()->value());
    EXPECT_EQ(view()->frozen->rowAt(0), g->view()->rowAt(0));
}

TEST_F(GridLayoutTest, ClickAndEditOnAFrozenCell) {
    g->FREEZE(2);
    g->SETCURRENTCOLUMN(5);
    settle();
    ASSERT_GT(sideways()->value(), 0);
    // A click on the frozen code cell of row 3 makes it current, with one cell click.
    QWidget* frozenArea = view()->frozen->viewport();
    const QRect cell = view()->frozen->visualRect(g->view()->model()->index(2, 1));
    QTest::mouseClick(frozenArea, Qt::LeftButton, {}, cell.center());
    settle();
    EXPECT_EQ(g->CURRENTROW(), 3);
    EXPECT_EQ(g->CURRENTCOLUMN(), 2);
    EXPECT_EQ(g->clicks, 1);
    EXPECT_TRUE(g->view()->hasFocus());
    // Typing edits it over the frozen cell, in sight, and stores into the row.
    QTest::keyClicks(g->view(), "Z9");
    ASSERT_TRUE(g->INEDIT());
    QWidget* editor = g->EDITOR()->widget();
    EXPECT_EQ(editor->parentWidget(), frozenArea);
    EXPECT_EQ(editor->geometry(), cell);
    EXPECT_TRUE(editor->isVisible());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(g->INEDIT());
    EXPECT_EQ(rt::rtrim(grid::str(server->RECVALUE(server->ROWRECNO(3), 1))), "Z9");
}

TEST_F(GridLayoutTest, CheckColumnIsFrozenWithTheOthers) {
    g->FREEZE(2);
    g->SETCHECKBOXES(true, 1);
    settle();
    EXPECT_EQ(g->FREEZE(), 3);
    EXPECT_EQ(view()->frozen->width(), view()->frozen_width());
    EXPECT_EQ(view()->frozen_width(), g->view()->columnWidth(0) + 40 + 80);
    g->SETCHECKBOXES(false);
    settle();
    EXPECT_EQ(g->FREEZE(), 2);
    EXPECT_EQ(view()->frozen->width(), 120);
}

TEST_F(GridLayoutTest, FooterRowUnderItsColumns) {
    EXPECT_FALSE(g->FOOTERSHOWN());
    EXPECT_TRUE(g->footer_cell_rect(4).isNull());
    grid::Column* amount = g->GETCOLUMN("AMOUNT");
    amount->footerVisible = true;
    amount->footer = "820,000.00";
    g->FOOTERHEIGHT(35);
    g->RECALCULATE();
    settle();
    ASSERT_TRUE(g->FOOTERSHOWN());
    ASSERT_TRUE(view()->footer->isVisible());
    EXPECT_EQ(view()->footer->height(), 35);
    // The footer lies below the data area: the last row is whole at the bottom.
    const QRect data = g->view()->viewport()->geometry();
    EXPECT_EQ(view()->footer->y(), data.bottom() + 1);
    g->GOBOTTOM();
    settle();
    const QRect last = g->view()->visualRect(g->view()->model()->index(39, 1));
    EXPECT_LE(last.bottom(), g->view()->viewport()->height());
    // Each footer cell stands under its caption; with frozen columns those stay and the
    // others follow the sideways scroll.
    g->FREEZE(2);
    settle();
    QHeaderView* h = g->view()->horizontalHeader();
    auto caption_x = [&](int column) { return h->mapTo(g->view(), QPoint(h->sectionViewportPosition(column - 1), 0)).x(); };
    EXPECT_EQ(g->footer_cell_rect(4).x(), caption_x(4));
    const QRect codeBefore = g->footer_cell_rect(2);
    const QRect amountBefore = g->footer_cell_rect(4);
    sideways()->setValue(sideways()->maximum());
    settle();
    ASSERT_GT(sideways()->value(), 0);
    EXPECT_EQ(g->footer_cell_rect(2), codeBefore);
    EXPECT_EQ(g->footer_cell_rect(4).x(), caption_x(4));
    EXPECT_EQ(g->footer_cell_rect(4).x(), amountBefore.x() - sideways()->value());
    // Hiding the last visible footer takes the row away again.
    amount->footerVisible = false;
    g->RECALCULATE();
    settle();
    EXPECT_FALSE(view()->footer->isVisible());
    EXPECT_EQ(g->view()->viewport()->geometry().bottom(), data.bottom() + 35);
}

TEST_F(GridLayoutTest, CellAtPointOutsideTheCells) {
    // On the captions, below the last row and outside the grid: no cell.
    EXPECT_EQ(g->GETCELLTOPOINT(QPoint(60, 5)).row, 0);
    EXPECT_EQ(g->GETCELLTOPOINT(QPoint(-5, 40)).column, 0);
    server->ZAP();
    g->REFRESH();
    settle();
    const grid::CellAtPoint none = g->GETCELLTOPOINT(g->view()->viewport()->mapTo(g->view(), QPoint(60, 10)));
    EXPECT_EQ(none.row, 0);
    EXPECT_EQ(none.recno, 0u);
}

TEST_F(GridLayoutTest, ScreenshotFrozenColumnsAndFooter) {
    grid::FooterLook look;
    look.background = QColor(255, 201, 14);
    look.alignment = 770;
    QFont bold = g->view()->font();
    bold.setBold(true);
    look.font = bold;
    g->FOOTERVIEW(look);
    g->FOOTERHEIGHT(35);
    for (const char* name : {"AMOUNT", "QTY"}) g->GETCOLUMN(name)->footerVisible = true;
    g->GETCOLUMN("AMOUNT")->footer = "820,000.00";
    g->GETCOLUMN("QTY")->footer = "820";
    g->FREEZE(2);
    g->RECALCULATE();
    g->SKIP(2);
    settle();
    const int codeX = seen_centre(3, 2).x();
    sideways()->setValue(sideways()->maximum());
    settle();
    ASSERT_GT(sideways()->value(), 0);
    // The footer's colour fills a cell without text.
    const QImage footer = view()->footer->grab().toImage();
    EXPECT_EQ(footer.pixelColor(view()->footer->width() - 10, 5), QColor(255, 201, 14));
    // The current row's frozen code cell is where it was before the scroll.
    EXPECT_EQ(seen_centre(3, 2).x(), codeX);
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString file = dir.filePath(QStringLiteral("grid_frozen_footer.png"));
    QPixmap shot = win->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(file, "PNG"));
    EXPECT_EQ(QImage(file).size(), shot.size());
}

}  // namespace
