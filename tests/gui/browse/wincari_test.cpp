// The incremental search: the delay after the last key on a test clock, opening and
// closing the result window, keys that move its current row, F2/F11, Tab, the
// tax-number variant, Enter in the pick variant, and a screenshot of the open window.
#include "kv_test_paths.h"
#include <QDir>
#include <QLineEdit>
#include <QTreeView>
#include <QAbstractScrollArea>
#include <QPainter>
#include <functional>

#include "browse_fixture.h"
#include "gui/browse/editbases.h"
#include "gui/browse/wincari.h"
#include "gui/list/listview.h"
#include "gui/window/dialogwindow.h"
#include "platform/runtime/text_case.h"

namespace {

// The test clock: delays fire when the clock passes their deadline.
class FakeDelay : public CARIDELAY {
public:
    FakeDelay() { all().push_back(this); }
    ~FakeDelay() override { std::erase(all(), this); }
    void start(int ms, std::function<void()> fire) override {
        deadline_ = now() + ms;
        fire_ = std::move(fire);
    }
    void stop() override { deadline_ = -1; }
    bool active() const override { return deadline_ >= 0; }
    static int& now() {
        static int t = 0;
        return t;
    }
    static void advance(int ms) {
        now() += ms;
        for (FakeDelay* d : std::vector<FakeDelay*>(all()))
            if (d->deadline_ >= 0 && d->deadline_ <= now()) {
                d->deadline_ = -1;
                d->fire_();
            }
    }

private:
    static std::vector<FakeDelay*>& all() {
        static std::vector<FakeDelay*> list;
        return list;
    }
    int deadline_ = -1;
    std::function<void()> fire_;
};

class WINCARIKODE2 : public _WINCARI {
    KV_WINDOW_CLASS(WINCARIKODE2)
public:
    explicit WINCARIKODE2(CONTROL* edit) : _WINCARI(edit, "WinCariKode2") {}
    void INIT() override {
        _WINCARI::INIT();
        SIZE(QSize(260, 120));
        lv = new _LISTVIEW(this, 100, QRect(0, 0, 260, 100));
        lv->NAMESYM("LVDATA");
        lv->FULLROWSELECT(true);
        lv->NEWLVCOLUMN("KODE", "Kode", 8, 1);
        lv->NEWLVCOLUMN("NAMA", "Nama", 20, 1);
        lv->ADDLVRECNOCOLUMN();
        OKEYF11TEXT = new FIXEDTEXT(this, 101, QRect(0, 102, 260, 16), "F11 = Copy from selected record");
    }
    void POSTINIT() override {
        CACTALIAS = "G_KODE";
        ODATALISTVIEW = lv;
        LMODEPILIH = true;
        LDISABLETAMBAH = LDISABLEKOREKSI = LDISABLEHAPUS = true;
        _WINCARI::POSTINIT();
    }
    bool GETDATA(bool) override {
        LISTVIEWITEM it;
        it.SETVALUE("KODE", Value(rt::rtrim(std::get<std::string>(CURRENTAREA()->fieldGet("KODE")))));
        it.SETVALUE("NAMA", Value(rt::rtrim(std::get<std::string>(CURRENTAREA()->fieldGet("NAMA")))));
        it.SETVALUE("RECNO", Value(double(CURRENTAREA()->recno())));
        lv->ADDITEM(it);
        return true;
    }
    void DATASEARCHEX(int kind, const Value& value, uint16_t run) override {
        searches.push_back(std::to_string(kind) + ":" + value.text());
        DATASEARCH1("G_KODE", "KODE", value, run);
    }
    _LISTVIEW* lv = nullptr;
    std::vector<std::string> searches;
};

// A concrete search edit: its result window and its search of kind 8.
template <class Edit>
class CARIKODE : public Edit {
public:
    CARIKODE(WINDOW* owner, int id, const QRect& r) : Edit(owner, id, r) {
        this->CARIWINDOW(make_window<WINCARIKODE2>(this));
    }
    bool MEVENT_EDITCHANGEEX() override {
        const bool acted = Edit::MEVENT_EDITCHANGEEX();
        if (acted) this->OWINCARI()->DATASEARCH(8, Value(this->CURRENTTEXTEX()));
        return acted;
    }
    WINCARIKODE2* win() const { return static_cast<WINCARIKODE2*>(this->OWINCARI()); }
};

class WINENTRYCARI : public _DWEDIT, public SELECTRECORDOWNER {
    KV_WINDOW_CLASS(WINENTRYCARI)
public:
    explicit WINENTRYCARI(bool newData) : _DWEDIT(nullptr, "WinEntryCari", newData, false) {}
    void INIT() override {
        _DWEDIT::INIT();
        CAPTION("Jurnal");
        SIZE(QSize(300, 90));
        label = new FIXEDTEXT(this, 100, QRect(5, 8, 60, 18), "Kode :");
        edit = new CARIKODE<_SLECARISEARCH2>(this, 101, QRect(70, 6, 120, 20));
        edit->NAMESYM("SLEKODE");
        next = new _SINGLELINEEDIT(this, 102, QRect(70, 32, 120, 20));
    }
    void SELECTKOREKSI(uint32_t recno) override { picked.push_back("KOREKSI:" + std::to_string(recno)); }
    void SELECTCOPY(uint32_t recno) override { picked.push_back("COPY:" + std::to_string(recno)); }
    CARIKODE<_SLECARISEARCH2>* edit = nullptr;
    _SINGLELINEEDIT* next = nullptr;
    FIXEDTEXT* label = nullptr;
    std::vector<std::string> picked;
};

class IncrementalSearch : public BrowseTest {
protected:
    void SetUp() override {
        BrowseTest::SetUp();
        _SLECARISEARCH::set_delay_factory([] { return std::make_unique<FakeDelay>(); });
        make_kode({{"1100", "Kas"}, {"1110", "Kas Kecil"}, {"1200", "Bank BCA"}, {"1210", "Bank Mandiri"},
                   {"2100", "Hutang Dagang"}});
    }
    void TearDown() override {
        w.reset();
        _SLECARISEARCH::set_delay_factory(nullptr);
        BrowseTest::TearDown();
    }
    void open(bool newData) {
        w = make_window<WINENTRYCARI>(newData);
        activate(w->qwidget());
        w->edit->SETFOCUS();
        QApplication::processEvents();
    }
    void type(const char* text) {
        for (const char* c = text; *c; ++c) QTest::keyClick(w->edit->qwidget(), *c);
    }
    void key(Qt::Key k) { QTest::keyClick(w->edit->qwidget(), k); }
    WINCARIKODE2* win() const { return w->edit->win(); }
    int current() const { return win()->OLVILAST ? win()->OLVILAST->ITEMINDEX : 0; }
    std::unique_ptr<WINENTRYCARI> w;
};

TEST_F(IncrementalSearch, OneSearchAfterAPauseOfTheLastKey) {
    open(true);
    type("1");
    FakeDelay::advance(100);
    type("1");
    FakeDelay::advance(199);
    EXPECT_TRUE(win()->searches.empty());
    EXPECT_FALSE(w->edit->LSEARCHOPEN);
    FakeDelay::advance(1);
    EXPECT_EQ(win()->searches, std::vector<std::string>{"8:11"});
    EXPECT_TRUE(w->edit->LSEARCHOPEN);
    EXPECT_TRUE(win()->ISVISIBLE());
    EXPECT_EQ(win()->lv->ITEMCOUNT(), 2);
    // The focus stays in the edit.
    EXPECT_TRUE(w->edit->qwidget()->hasFocus());
    // A pause, then another key: a second search.
    type("0");
    FakeDelay::advance(300);
    EXPECT_EQ(win()->searches, (std::vector<std::string>{"8:11", "8:110"}));
    EXPECT_EQ(win()->lv->ITEMCOUNT(), 1);
    // Emptying the field closes the window after the pause.
    for (int i = 0; i < 3; ++i) key(Qt::Key_Backspace);
    EXPECT_TRUE(w->edit->LSEARCHOPEN);
    FakeDelay::advance(200);
    EXPECT_FALSE(w->edit->LSEARCHOPEN);
    EXPECT_FALSE(win()->ISVISIBLE());
}

TEST_F(IncrementalSearch, ValuesSetByTheProgramStartNoSearch) {
    open(true);
    w->edit->VALUENOEVENT(sle::SleValue(std::string("12")));
    FakeDelay::advance(500);
    w->edit->VALUE(sle::SleValue(std::string("1")));  // before the user typed
    FakeDelay::advance(500);
    EXPECT_TRUE(win()->searches.empty());
    EXPECT_FALSE(w->edit->LSEARCHOPEN);
}

TEST_F(IncrementalSearch, KeysMoveTheCurrentRowWithinTheList) {
    open(true);
    type("1");
    FakeDelay::advance(200);
    ASSERT_EQ(win()->lv->ITEMCOUNT(), 4);
    key(Qt::Key_Up);  // no current row: the last
    EXPECT_EQ(current(), 4);
    key(Qt::Key_Down);  // at the last row: stays
    EXPECT_EQ(current(), 4);
    key(Qt::Key_Home);  // the first row, and the caret to the start
    EXPECT_EQ(current(), 1);
    EXPECT_EQ(static_cast<QLineEdit*>(w->edit->qwidget())->cursorPosition(), 0);
    key(Qt::Key_Up);
    EXPECT_EQ(current(), 1);
    key(Qt::Key_Down);
    EXPECT_EQ(current(), 2);
    EXPECT_EQ(win()->lv->SELECTEDCOUNT(), 1);
    key(Qt::Key_PageDown);  // a list shorter than a page: the last row
    EXPECT_EQ(current(), 4);
    EXPECT_TRUE(w->edit->qwidget()->hasFocus());
    // The list emptied by a new search forgets the row.
    type("2");
    FakeDelay::advance(200);
    EXPECT_EQ(current(), 0);
}

TEST_F(IncrementalSearch, F2AndF11HandTheChosenRecordToTheWindow) {
    open(false);  // an existing record: F11 does not apply
    type("12");
    FakeDelay::advance(200);
    EXPECT_FALSE(win()->OKEYF11TEXT->ISVISIBLE());
    key(Qt::Key_Down);
    key(Qt::Key_F11);
    EXPECT_TRUE(w->picked.empty());
    EXPECT_TRUE(w->edit->LSEARCHOPEN);
    key(Qt::Key_F2);
    EXPECT_EQ(w->picked, std::vector<std::string>{"KOREKSI:3"});  // "1200" is record 3
    EXPECT_FALSE(w->edit->LSEARCHOPEN);
    w.reset();
    open(true);
    type("12");
    FakeDelay::advance(200);
    key(Qt::Key_End);
    key(Qt::Key_F11);
    EXPECT_EQ(w->picked, std::vector<std::string>{"COPY:4"});
}

TEST_F(IncrementalSearch, TabClosesTheWindowAndKeepsTheText) {
    open(true);
    type("11");
    FakeDelay::advance(200);
    ASSERT_TRUE(w->edit->LSEARCHOPEN);
    key(Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(w->edit->LSEARCHOPEN);
    EXPECT_FALSE(win()->ISVISIBLE());
    EXPECT_EQ(w->edit->CURRENTTEXTEX(), "11");
}

// A press outside the result window and outside the edit closes the window and goes on
// to what was clicked (a label of the form: the focus stays; another field: it takes the
// focus and the next key); a press in the window or in the edit keeps it open.
TEST_F(IncrementalSearch, AClickOutsideTheWindowClosesItAndGoesThrough) {
    struct Case {
        const char* what;
        std::function<QWidget*(WINENTRYCARI&)> target;
        bool closes, nextTakesKeys;
    };
    const Case cases[] = {
        {"the form's label", [](WINENTRYCARI& f) { return f.label->qwidget(); }, true, false},
        {"the next field", [](WINENTRYCARI& f) { return f.next->qwidget(); }, true, true},
        {"the edit itself", [](WINENTRYCARI& f) { return f.edit->qwidget(); }, false, false},
        {"the result list", [](WINENTRYCARI& f) { return f.edit->win()->lv->qwidget(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(true);
        type("11");
        FakeDelay::advance(200);
        ASSERT_TRUE(w->edit->LSEARCHOPEN);
        QWidget* target = c.target(*w);
        if (auto* view = qobject_cast<QAbstractScrollArea*>(target)) target = view->viewport();
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QApplication::processEvents();
        EXPECT_EQ(w->edit->LSEARCHOPEN, !c.closes);
        EXPECT_EQ(win()->ISVISIBLE(), !c.closes);
        if (c.nextTakesKeys) {
            EXPECT_TRUE(w->next->qwidget()->hasFocus());
            QTest::keyClicks(QApplication::focusWidget(), "7");
            EXPECT_EQ(w->edit->CURRENTTEXTEX(), "11");
        }
        w.reset();
        QApplication::processEvents();
    }
}

// A form with fields all round its search edit, as the fixed asset's name stands below
// its date and code: fields above, below and beside it.
class WINFORMROUND : public _DWEDIT {
    KV_WINDOW_CLASS(WINFORMROUND)
public:
    explicit WINFORMROUND(QSize size) : _DWEDIT(nullptr, "WinFormRound", true, false), size_(size) {}
    void INIT() override {
        _DWEDIT::INIT();
        CAPTION("Aktiva");
        SIZE(size_);
        const int w = size_.width();
        fields.push_back(new _SINGLELINEEDIT(this, 100, QRect(70, 10, 120, 20)));   // the date
        fields.push_back(new _SINGLELINEEDIT(this, 101, QRect(70, 34, 120, 20)));   // the code
        edit = new CARIKODE<_SLECARISEARCH2>(this, 102, QRect(70, 58, w - 80, 20));  // the name
        fields.push_back(new _SINGLELINEEDIT(this, 103, QRect(70, 82, 120, 20)));
        fields.push_back(new _SINGLELINEEDIT(this, 104, QRect(5, 58, 60, 20)));     // beside it
        // A grid of rates filling the rest of the form.
        fields.push_back(new _SINGLELINEEDIT(this, 105, QRect(5, 106, w - 10, size_.height() - 112)));
    }
    CARIKODE<_SLECARISEARCH2>* edit = nullptr;
    std::vector<_SINGLELINEEDIT*> fields;

private:
    QSize size_;
};

QRect on_screen(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Wherever the form stands on the screen (at either side, at the top or the bottom, in
// the middle), the list opens where it covers neither its edit nor any other field.
TEST_F(IncrementalSearch, TheListCoversNoFieldOfItsFormWhereverTheFormStands) {
    const QRect work = WINDOW::work_area();
    const QSize size(380, 200);
    struct Case {
        const char* where;
        QPoint at;
    };
    const Case cases[] = {
        {"top left", work.topLeft()},
        {"top right", QPoint(work.right() - size.width() - 20, work.top())},
        {"bottom left", QPoint(work.left(), work.bottom() - size.height() - 40)},
        {"bottom right", QPoint(work.right() - size.width() - 20, work.bottom() - size.height() - 40)},
        {"middle", work.center() - QPoint(size.width() / 2, size.height() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        auto f = make_window<WINFORMROUND>(size);
        f->qwidget()->move(c.at);
        activate(f->qwidget());
        f->edit->SETFOCUS();
        QApplication::processEvents();
        for (const char* k = "11"; *k; ++k) QTest::keyClick(f->edit->qwidget(), *k);
        FakeDelay::advance(200);
        ASSERT_TRUE(f->edit->win()->ISVISIBLE());
        const QRect list = f->edit->win()->qwidget()->geometry();
        EXPECT_TRUE(work.contains(list)) << list.x() << "," << list.y();
        EXPECT_FALSE(list.intersects(on_screen(f->edit->qwidget())));
        for (_SINGLELINEEDIT* field : f->fields)
            EXPECT_FALSE(list.intersects(on_screen(field->qwidget()))) << "field " << field->CONTROLID();
        f.reset();
        QApplication::processEvents();
    }
}

// A form that fills the screen leaves no place: the list covers a field, and a click on
// the field where the list covers it goes to the field and closes the list; the search
// edit keeps what was typed.
TEST_F(IncrementalSearch, AClickOnAFieldTheListMustCoverGoesToTheField) {
    const QRect work = WINDOW::work_area();
    auto f = make_window<WINFORMROUND>(work.size());
    f->qwidget()->move(work.topLeft());
    activate(f->qwidget());
    f->edit->SETFOCUS();
    QApplication::processEvents();
    for (const char* k = "11"; *k; ++k) QTest::keyClick(f->edit->qwidget(), *k);
    FakeDelay::advance(200);
    WINCARIKODE2* list = f->edit->win();
    ASSERT_TRUE(list->ISVISIBLE());
    const QRect placed = list->qwidget()->geometry();
    _SINGLELINEEDIT* covered = nullptr;
    for (_SINGLELINEEDIT* field : f->fields)
        if (placed.intersects(on_screen(field->qwidget()))) covered = field;
    ASSERT_NE(covered, nullptr) << "a form filling the screen leaves the list no free place";
    const QPoint at = placed.intersected(on_screen(covered->qwidget())).center();
    QWidget* target = QApplication::widgetAt(at);
    if (!target || !list->qwidget()->isAncestorOf(target)) target = list->lv->view()->viewport();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFromGlobal(at));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(list->ISVISIBLE());
    EXPECT_FALSE(f->edit->LSEARCHOPEN);
    EXPECT_TRUE(covered->qwidget()->hasFocus());
    EXPECT_EQ(f->edit->CURRENTTEXTEX(), "11");
    QTest::keyClicks(QApplication::focusWidget(), "7");
    EXPECT_EQ(covered->TEXTVALUE(), "7");
    f.reset();
    QApplication::processEvents();
}

TEST_F(IncrementalSearch, EnterPicksOnlyOnANewRecordWithAChoice) {
    open(true);
    type("11");
    FakeDelay::advance(200);
    EXPECT_FALSE(w->edit->ENTERTOSELECT());  // nothing chosen yet
    key(Qt::Key_Down);
    EXPECT_TRUE(w->edit->ENTERTOSELECT());
    w->edit->SELECTAMBIL("NAMA");
    EXPECT_EQ(w->edit->CURRENTTEXTEX(), "Kas");
    EXPECT_FALSE(w->edit->LSEARCHOPEN);
    FakeDelay::advance(500);  // the picked value starts no search
    EXPECT_EQ(win()->searches.size(), 1u);
    w.reset();
    open(false);
    type("11");
    FakeDelay::advance(200);
    key(Qt::Key_Down);
    EXPECT_FALSE(w->edit->ENTERTOSELECT());
}

TEST_F(IncrementalSearch, TheTaxNumberSearchesWithoutTrailingSeparators) {
    auto host = make_window<WINENTRYCARI>(true);
    auto* npwp = new CARIKODE<_SLECARINPWP>(host.get(), 120, QRect(5, 60, 200, 20));
    activate(host->qwidget());
    npwp->SETFOCUS();
    QApplication::processEvents();
    for (const char* c = "0123"; *c; ++c) QTest::keyClick(npwp->qwidget(), *c);
    const std::string text = npwp->CURRENTTEXTEX();
    EXPECT_EQ(text.rfind("01", 0), 0u);
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), ' ');
    EXPECT_NE(text.back(), '.');
    EXPECT_NE(text.back(), '-');
    FakeDelay::advance(200);
    ASSERT_GE(npwp->win()->searches.size(), 1u);
    EXPECT_EQ(npwp->win()->searches[0], "6:" + text);
}

TEST_F(IncrementalSearch, ScreenshotOfASearchEditWithItsResultWindowGoesToAPngFile) {
    open(true);
    type("1");
    FakeDelay::advance(200);
    key(Qt::Key_Down);
    ASSERT_TRUE(win()->ISVISIBLE());
    const QRect hostRect = w->qwidget()->geometry();
    const QRect winRect = win()->qwidget()->geometry();
    // At the edit, clear of the field after it (the user goes on there).
    const QRect editRect(w->edit->qwidget()->mapToGlobal(QPoint(0, 0)), w->edit->qwidget()->size());
    const QRect nextRect(w->next->qwidget()->mapToGlobal(QPoint(0, 0)), w->next->qwidget()->size());
    EXPECT_FALSE(winRect.intersects(nextRect));
    EXPECT_TRUE(winRect.bottom() + 1 == editRect.top() || winRect.top() == editRect.bottom() + 1 ||
                winRect.left() == w->qwidget()->frameGeometry().right() + 1 ||
                winRect.right() + 1 == w->qwidget()->frameGeometry().left());
    const QRect all = hostRect.united(winRect);
    QPixmap canvas(all.size());
    canvas.fill(Qt::darkGray);
    {
        QPainter p(&canvas);
        p.drawPixmap(hostRect.topLeft() - all.topLeft(), w->qwidget()->grab());
        p.drawPixmap(winRect.topLeft() - all.topLeft(), win()->qwidget()->grab());
    }
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(canvas.save(dir.filePath(QStringLiteral("search_edit_result.png")), "PNG"));
}

}  // namespace
