// A form with a search edit on a desktop under a window manager (run by DesktopSession
// with the other OnDesktop test): the search list opens where it covers no field of
// the form, with the form at either side of the screen, at its top, its bottom and in
// its middle (the window manager's frames and placement are real here); and a form
// holding typing asks before it closes when the window manager closes it (Alt+F4, sent
// through the X server when xdotool is installed), though its Save is off.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <functional>
#include <string>
#include <vector>

#include "gui/browse/editbases.h"
#include "gui/browse/wincari.h"
#include "gui/button/presets.h"
#include "gui/list/listview.h"
#include "platform/gui/window.h"
#include "util/msgbox_recorder.h"

namespace {

// Runs the event loop until `done`, at most `ms` milliseconds.
bool settle_until(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// A result list of a few rows of its own (no table behind it).
class WINCARIDESK : public _WINCARI {
    KV_WINDOW_CLASS(WINCARIDESK)
public:
    explicit WINCARIDESK(CONTROL* edit) : _WINCARI(edit, "WinCariDesk") {}
    void INIT() override {
        _WINCARI::INIT();
        SIZE(QSize(320, 150));
        lv = new _LISTVIEW(this, 100, QRect(0, 0, 320, 150));
        lv->NAMESYM("LVDATA");
        lv->NEWLVCOLUMN("NAMA", "Nama", 30, 1);
        lv->ADDLVRECNOCOLUMN();
    }
    void POSTINIT() override {
        ODATALISTVIEW = lv;
        LMODEPILIH = true;
        LDISABLETAMBAH = LDISABLEKOREKSI = LDISABLEHAPUS = true;
        _WINCARI::POSTINIT();
    }
    void DATASEARCHEX(int, const Value&, uint16_t) override {
        lv->DELETEALL();
        for (const char* n : {"LAPTOP KANTOR", "LAPTOP GUDANG", "LEMARI ARSIP"}) {
            LISTVIEWITEM it;
            it.SETVALUE("NAMA", Value(std::string(n)));
            it.SETVALUE("RECNO", Value(1.0));
            lv->ADDITEM(it);
        }
    }
    _LISTVIEW* lv = nullptr;
};

class SLECARIDESK : public _SLECARISEARCH {
public:
    SLECARIDESK(WINDOW* owner, int id, const QRect& r) : _SLECARISEARCH(owner, id, r) {
        CARIWINDOW(make_window<WINCARIDESK>(this));
    }
    bool MEVENT_EDITCHANGEEX() override {
        const bool acted = _SLECARISEARCH::MEVENT_EDITCHANGEEX();
        if (acted) OWINCARI()->DATASEARCH(8, Value(CURRENTTEXTEX()));
        return acted;
    }
};

// A fixed asset's form as far as the list is concerned: the date and code above the
// name, fields below and beside it, a Save that waits for the form to be complete.
class WINDESKFORM : public _DWEDIT {
    KV_WINDOW_CLASS(WINDESKFORM)
public:
    WINDESKFORM() : _DWEDIT(nullptr, "WinDeskForm", true, false) {}
    void INIT() override {
        _DWEDIT::INIT();
        CAPTION("Aktiva Tetap");
        SIZE(QSize(600, 300));
        fields.push_back(new _SINGLELINEEDIT(this, 100, QRect(110, 10, 120, 22)));  // Tanggal Beli
        fields.push_back(new _SINGLELINEEDIT(this, 101, QRect(110, 36, 160, 22)));  // Kode A/T
        name = new SLECARIDESK(this, 102, QRect(110, 62, 470, 22));                 // Nama
        fields.push_back(new _SINGLELINEEDIT(this, 103, QRect(110, 88, 300, 22)));
        fields.push_back(new _SINGLELINEEDIT(this, 104, QRect(110, 114, 300, 22)));
        fields.push_back(new _SINGLELINEEDIT(this, 105, QRect(10, 140, 580, 110)));
        save = new _PBSAVE1(this, 106, QRect(400, 262, 90, 26));
        close = new _PBCLOSE1(this, 107, QRect(500, 262, 90, 26));
        close->NAMESYM("BUTTONTUTUP");
    }
    void POSTINIT() override {
        _DWEDIT::POSTINIT();
        save->DISABLE();  // on once a price is typed
    }
    SLECARIDESK* name = nullptr;
    std::vector<_SINGLELINEEDIT*> fields;
    _PUSHBUTTON* save = nullptr;
    _PUSHBUTTON* close = nullptr;
};

QRect on_screen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

class OnDesktopForms : public ::testing::Test {
public:
    void TestBody() override;
};

void OnDesktopForms::TestBody() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the xcb platform";
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    const QRect work = WINDOW::work_area();
    struct Where {
        const char* name;
        QPoint at;  // the frame's top left
    };
    const QSize around(620, 340);  // the form with its frame, about
    const Where places[] = {
        {"top left", work.topLeft()},
        {"top right", QPoint(work.right() - around.width(), work.top())},
        {"bottom left", QPoint(work.left(), work.bottom() - around.height())},
        {"bottom right", QPoint(work.right() - around.width(), work.bottom() - around.height())},
        {"middle", work.center() - QPoint(around.width() / 2, around.height() / 2)},
    };
    for (const Where& p : places) {
        SCOPED_TRACE(p.name);
        auto f = make_window<WINDESKFORM>();
        f->SHOW();
        f->qwidget()->move(p.at);
        ASSERT_TRUE(settle_until([&] { return f->qwidget()->isVisible() && QApplication::activeWindow() == f->qwidget(); },
                                 5000))
            << "the form was not made the active window";
        settle_until([] { return false; }, 200);  // the frame and its place settle
        f->name->line_edit()->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(f->name->line_edit(), QStringLiteral("la"));
        _WINCARI* list = f->name->OWINCARI();
        ASSERT_TRUE(settle_until([&] { return list->qwidget() && list->qwidget()->isVisible(); }, 3000))
            << "the search list did not open";
        settle_until([] { return false; }, 100);
        const QRect shown = list->qwidget()->frameGeometry();
        std::cout << "[desktop] " << p.name << ": form " << f->qwidget()->frameGeometry().x() << ","
                  << f->qwidget()->frameGeometry().y() << ", list at " << shown.x() << "," << shown.y() << " "
                  << shown.width() << "x" << shown.height() << "\n";
        EXPECT_TRUE(work.contains(shown)) << "the list leaves the screen";
        EXPECT_FALSE(shown.intersects(on_screen(f->name->qwidget()))) << "the list covers its own edit";
        for (_SINGLELINEEDIT* field : f->fields)
            EXPECT_FALSE(shown.intersects(on_screen(field->qwidget()))) << "the list covers field " << field->CONTROLID();
        QTest::keyClick(f->name->line_edit(), Qt::Key_Escape);  // the list closes
        settle_until([&] { return !list->qwidget()->isVisible(); }, 2000);
        f->ENDDIALOG(0);
        settle_until([&] { return !f->qwidget()->isVisible(); }, 2000);
        f.reset();
        QApplication::processEvents();
    }

    // The window manager's close (Alt+F4) of a form whose Save is off, with typing in it.
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) {
        std::cout << "[desktop] xdotool not installed: Alt+F4 through the window manager left out\n";
        return;
    }
    auto f = make_window<WINDESKFORM>();
    f->SHOW();
    ASSERT_TRUE(settle_until([&] { return f->qwidget()->isVisible() && QApplication::activeWindow() == f->qwidget(); },
                             5000));
    QLineEdit* code = f->fields[1]->line_edit();
    code->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(code, QStringLiteral("AT-001"));
    QApplication::processEvents();
    rec.boxes.clear();
    rec.answer(mb::IDNO);
    QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("alt+F4")});
    const bool asked = settle_until([&] { return !rec.boxes.empty() || !f->qwidget()->isVisible(); }, 5000);
    EXPECT_TRUE(asked && !rec.boxes.empty()) << "Alt+F4 closed the changed form without asking";
    if (!rec.boxes.empty()) {
        EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Question);
    }
    EXPECT_TRUE(f->qwidget()->isVisible()) << "No to the question did not keep the form";
    EXPECT_EQ(f->fields[1]->TEXTVALUE(), "AT-001");
    f->ENDDIALOG(0);
    settle_until([&] { return !f->qwidget()->isVisible(); }, 2000);
}

}  // namespace

void register_desktop_form_tests() {
    ::testing::RegisterTest("OnDesktop", "SearchListsClearOfTheFieldsAndClosesAskedUnderAWindowManager", nullptr,
                            nullptr, __FILE__, __LINE__, []() -> ::testing::Test* { return new OnDesktopForms; });
}
