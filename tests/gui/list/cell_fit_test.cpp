// Dates, times, amounts and codes in a list show whole: a column showing them is widened
// to the widest value of their shape in the font in use, free text keeps its column.
#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QTreeView>

#include "gui/list/listview.h"
#include "gui/window/dialogwindow.h"
#include "platform/gui/cell_fit.h"
#include "window/gui_fixture.h"

namespace {

using kvgui::CellKind;

class WINCELLS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCELLS)
public:
    WINCELLS() : _DIALOGWINDOW(nullptr, "WinCells", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(620, 260));
        lv = new _LISTVIEW(this, 100, QRect(5, 5, 600, 240));
        lv->NAMESYM("LVDATA");
    }
    _LISTVIEW* lv = nullptr;
};

class CellFitTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        w = make_window<WINCELLS>();
    }
    void TearDown() override {
        w.reset();
        GuiTest::TearDown();
    }
    _LISTVIEW& lv() { return *w->lv; }
    // The width the view's own delegate asks for the cell (its text, margins, check box).
    int delegate_need(int row, const std::string& column) {
        QTreeView* t = lv().view();
        QStyleOptionViewItem opt;
        opt.initFrom(t);
        opt.font = t->font();
        const QModelIndex ix = t->model()->index(row - 1, lv().column_index(column));
        return t->itemDelegateForIndex(ix)->sizeHint(opt, ix).width();
    }
    int width(const std::string& column) { return lv().view()->columnWidth(lv().column_index(column)); }
    std::unique_ptr<WINCELLS> w;
};

LISTVIEWITEM cells_row(std::map<std::string, Value> values) {
    LISTVIEWITEM it;
    it.values = std::move(values);
    return it;
}

TEST(CellKind, TheShapeOfACellsText) {
    const struct {
        const char* text;
        CellKind kind;
    } cases[] = {
        {"19/12/2026", CellKind::Date},        {"1/2/26", CellKind::Date},
        {"19-12-2026", CellKind::Date},        {"19/12/2026 08:15:30", CellKind::Date},
        {"08:15", CellKind::Time},             {"23:59:59", CellKind::Time},
        {"126.000.000", CellKind::Amount},     {"-2.625.000,50", CellKind::Amount},
        {"(1.250.000)", CellKind::Amount},     {"15,00 %", CellKind::Amount},
        {"Rp 5.000", CellKind::Amount},        {"12.", CellKind::Amount},
        {"IDR *", CellKind::Code},             {"AT-002", CellKind::Code},
        {"1-1100", CellKind::Code},          {"ADMIN", CellKind::Code},
        {"Kas Kecil", CellKind::Free},         {"Saldo awal bulan Desember", CellKind::Free},
        {"PT MAJU JAYA SENTOSA ABADI", CellKind::Free},  // longer than a code
        {"", CellKind::Free},                  {"  ", CellKind::Free},
        {"*", CellKind::Free},
    };
    for (const auto& c : cases) EXPECT_EQ(kvgui::cell_kind(QString::fromUtf8(c.text)), c.kind) << c.text;
}

TEST(CellKind, ADateTimeOrAmountIsMeasuredWithTheWidestDigit) {
    const QFontMetrics fm(QApplication::font());
    int widest = 0;
    for (char d = '0'; d <= '9'; ++d) widest = std::max(widest, fm.horizontalAdvance(QString(4, QLatin1Char(d))));
    // Every year of four digits fits where "1111" was measured.
    EXPECT_GE(kvgui::whole_cell_width(fm, "1111"), widest);
    EXPECT_GE(kvgui::whole_cell_width(fm, "11/11/1111"), fm.horizontalAdvance("88/88/8888"));
    EXPECT_GE(kvgui::whole_cell_width(fm, "11:11:11"), fm.horizontalAdvance("00:00:00"));
    EXPECT_EQ(kvgui::whole_cell_width(fm, "IDR *"), fm.horizontalAdvance("IDR *"));
    EXPECT_EQ(kvgui::whole_cell_width(fm, "Kas Kecil"), 0);
}

// A column of two characters given each kind of value: a date, a time, an amount or a
// code widens to show it whole; free text keeps its width and elides.
TEST_F(CellFitTest, AColumnWidensToShowItsValuesWhole) {
    const struct {
        const char* column;
        Value value;
        bool whole;
    } cases[] = {
        {"TGL", Value(Date::fromYmd(2026, 12, 19)), true},
        {"JAM", Value("08:15:30"), true},
        {"NILAI", Value("126.000.000,00"), true},
        {"KURS", Value("IDR *"), true},
        {"NAMA", Value("Pembayaran sewa gedung kantor pusat"), false},
    };
    for (const auto& c : cases) lv().NEWLVCOLUMN(c.column, "", 2, 1);
    std::map<std::string, Value> values;
    for (const auto& c : cases) values[c.column] = c.value;
    const int narrow = width("NAMA");
    lv().ADDITEM(cells_row(values));
    for (const auto& c : cases) {
        if (c.whole)
            EXPECT_GE(width(c.column), delegate_need(1, c.column)) << c.column << " " << lv().store().text(0, c.column);
        else
            EXPECT_EQ(width(c.column), narrow) << c.column;
    }
    // Another date of the same shape fits the column its first one made.
    const int dateWidth = width("TGL");
    lv().ADDITEM(cells_row({{"TGL", Value(Date::fromYmd(2028, 8, 28))}}));
    EXPECT_EQ(width("TGL"), dateWidth);
    EXPECT_GE(dateWidth, delegate_need(2, "TGL"));
}

// A width the user stored, a text changed later, a check box beside the first column
// and the list's font: the rule holds after each, and a hidden column stays hidden.
TEST_F(CellFitTest, TheRuleHoldsAfterEveryChangeOfWidthTextOrFont) {
    lv().NEWLVCOLUMN("TGL", "Tgl", 10, 1);
    lv().NEWLVCOLUMN("KODE", "Kode", 4, 1);
    lv().NEWLVCOLUMN("RECNO", "", 0, 3);
    lv().CHECKBOXES(true);
    lv().ADDITEM(cells_row({{"TGL", Value(Date::fromYmd(2026, 12, 19))}, {"KODE", Value("AT-002")}, {"RECNO", Value(1234567)}}));
    EXPECT_GE(width("TGL"), delegate_need(1, "TGL"));  // with its check box
    lv().WIDTHPIXEL("KODE", 12);
    EXPECT_GE(width("KODE"), delegate_need(1, "KODE"));
    auto item = *lv().GETITEMATTRIBUTES(1);
    item.SETVALUE("KODE", Value("KAS-BESAR-0001"));
    lv().SETITEMATTRIBUTES(item);
    EXPECT_GE(width("KODE"), delegate_need(1, "KODE"));
    QFont big = lv().FONT();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    lv().FONT(big);
    EXPECT_GE(width("TGL"), delegate_need(1, "TGL"));
    EXPECT_GE(width("KODE"), delegate_need(1, "KODE"));
    EXPECT_EQ(lv().WIDTHPIXEL("RECNO"), 0);
}

}  // namespace
