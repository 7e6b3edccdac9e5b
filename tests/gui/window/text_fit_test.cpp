// Captions whole in the font in use: a window opened with labels, check boxes and
// buttons given places too narrow for their texts (as the dialog-unit places of the
// forms are for the desktop's font) shows each text whole, without covering a
// neighbour or leaving its box, or else leaves it as it was for the checks to name.

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <string>

#include "gui/window/dialogwindow.h"
#include "gui_fixture.h"
#include "platform/gui/buttons.h"
#include "platform/gui/edits.h"
#include "platform/gui/statics.h"
#include "platform/gui/text_fit.h"

namespace text_fit_cases {

int advance(const std::string& text) { return QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromStdString(text)); }

// A window of 400x200 pixels, its controls made by the case.
class WINFITTING : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINFITTING)
public:
    explicit WINFITTING(std::function<void(WINFITTING&)> make) : _DIALOGWINDOW(nullptr, "WinFitting", false), make_(std::move(make)) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(400, 200));
        make_(*this);
    }
    CONTROL* text = nullptr;      // the control whose caption is looked at
    CONTROL* neighbour = nullptr; // the control beside it, if any
    CONTROL* box = nullptr;       // the box it stands in, if any

private:
    std::function<void(WINFITTING&)> make_;
};

struct FitCase {
    const char* name;
    std::function<void(WINFITTING&)> make;
    bool fits;  // whole once the window is open
};

}  // namespace text_fit_cases

using text_fit_cases::advance;
using text_fit_cases::FitCase;
using text_fit_cases::WINFITTING;

class TextFit : public GuiTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(TextFit, ACaptionShowsWholeWithoutCoveringItsNeighbours) {
    const FitCase& c = GetParam();
    auto w = make_window<WINFITTING>(c.make);
    ASSERT_NE(w->text, nullptr);
    QWidget* t = w->text->qwidget();
    const QRect before = t->geometry();
    ASSERT_GT(kvgui::text_shortfall(t), 0) << "the case must start with a text that does not fit";
    w->SHOW();
    QApplication::processEvents();
    EXPECT_EQ(kvgui::text_shortfall(t) == 0, c.fits) << c.name << ": lacks " << kvgui::text_shortfall(t) << " px";
    const QRect now = t->geometry();
    EXPECT_EQ(now.top(), before.top());
    EXPECT_EQ(now.height(), before.height());
    EXPECT_TRUE(w->qwidget()->rect().contains(now)) << c.name;
    if (w->neighbour) {
        EXPECT_FALSE(now.intersects(w->neighbour->qwidget()->geometry())) << c.name;
    }
    if (w->box) {
        EXPECT_TRUE(w->box->qwidget()->geometry().contains(now)) << c.name;
    }
    if (!c.fits) {
        EXPECT_EQ(now, before) << c.name << ": a text that cannot fit keeps its place";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, TextFit,
    ::testing::Values(
        // A label before its field, a little short: it takes the room on its left.
        FitCase{"LabelBeforeItsField",
                [](WINFITTING& w) {
                    const int need = advance("Tanggal Beli :");
                    w.text = new FIXEDTEXT(&w, 101, QRect(20, 10, need - 3, 16), "Tanggal Beli :");
                    w.neighbour = new SINGLELINEEDIT(&w, 102, QRect(20 + need - 2, 8, 100, 20));
                },
                true},
        // A label with free room after it grows there.
        FitCase{"LabelWithRoomAfterIt",
                [](WINFITTING& w) { w.text = new FIXEDTEXT(&w, 101, QRect(4, 40, 30, 16), "Metode Susut :"); }, true},
        // A check box whose caption runs on toward the next control, which it keeps clear of.
        FitCase{"CheckBoxBeforeAList",
                [](WINFITTING& w) {
                    const int need = advance("Jurnal otomatis begitu tutup bulan.");
                    w.text = new CHECKBOX(&w, 101, QRect(10, 70, need, 16), "Jurnal otomatis begitu tutup bulan.");
                    w.neighbour = new SINGLELINEEDIT(&w, 102, QRect(10 + need + 60, 68, 80, 20));
                },
                true},
        // A button on both sides of its caption.
        FitCase{"ButtonBetweenOthers",
                [](WINFITTING& w) {
                    new PUSHBUTTON(&w, 100, QRect(10, 100, 60, 24), "Ok");
                    w.text = new PUSHBUTTON(&w, 101, QRect(150, 100, 40, 24), "Cetak Setup");
                    w.neighbour = new PUSHBUTTON(&w, 102, QRect(300, 100, 60, 24), "Tutup");
                },
                true},
        // Inside a box: it grows, but not over the box's frame.
        FitCase{"LabelInABox",
                [](WINFITTING& w) {
                    const int need = advance("Usia Susut :");
                    w.box = new GROUPBOX(&w, 100, QRect(100, 130, need + 20, 60), "");
                    w.text = new FIXEDTEXT(&w, 101, QRect(110, 150, need - 6, 16), "Usia Susut :");
                },
                true},
        // Squeezed between two fields, a twentieth of its width lacking: the same font a
        // little narrower.
        FitCase{"LabelNarrowedALittle",
                [](WINFITTING& w) {
                    const int need = advance("Setiap Tanggal :");
                    const int place = need - need / 20;
                    new SINGLELINEEDIT(&w, 100, QRect(4, 150, 60, 20));
                    w.text = new FIXEDTEXT(&w, 101, QRect(66, 152, place, 16), "Setiap Tanggal :");
                    w.neighbour = new SINGLELINEEDIT(&w, 102, QRect(67 + place, 150, 60, 20));
                },
                true},
        // Squeezed between two fields, half its width lacking: left as it was.
        FitCase{"LabelWithNoRoom",
                [](WINFITTING& w) {
                    const int need = advance("Ganti Bulan atau Tahun Pembukuan");
                    new SINGLELINEEDIT(&w, 100, QRect(4, 170, 60, 20));
                    w.text = new FIXEDTEXT(&w, 101, QRect(66, 172, need / 2, 16), "Ganti Bulan atau Tahun Pembukuan");
                    w.neighbour = new SINGLELINEEDIT(&w, 102, QRect(68 + need / 2, 170, 60, 20));
                },
                false}),
    [](const ::testing::TestParamInfo<FitCase>& p) { return std::string(p.param.name); });

// A caption given on a window already open (a currency code after the account was
// chosen, the other language) fits as the ones it opened with.
TEST_F(GuiTest, ACaptionChangedOnAnOpenWindowFitsToo) {
    auto w = make_window<WINFITTING>([](WINFITTING& win) { win.text = new FIXEDTEXT(&win, 101, QRect(10, 10, 40, 16), "IDR :"); });
    w->SHOW();
    QApplication::processEvents();
    QWidget* t = w->text->qwidget();
    EXPECT_EQ(kvgui::text_shortfall(t), 0);
    w->text->CAPTION("Rupiah Indonesia (IDR) :");
    EXPECT_EQ(kvgui::text_shortfall(t), 0);
    EXPECT_EQ(t->x(), 10);
}
