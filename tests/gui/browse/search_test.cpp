// The search layer: key walks in both directions, code matches before name matches,
// a newer keystroke, Ctrl+F6 and closing cutting a running walk short, the run
// number, the stored options, the linked walks and the date range.
#include <QTimer>

#include "browse_fixture.h"
#include "gui/browse/search.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/listview.h"
#include "gui/window/window_ext.h"
#include "platform/gui/menu.h"
#include "platform/runtime/text_case.h"
#include "util/kvreg.h"

namespace {

// Exercises the search bases over a small G_KODE table, with one template giving both bases the
// same controls and hooks. A change in the edit reaches CHECKEDITSEARCH, which starts a search;
// the base gives it a run number and calls DATASEARCHEX, whose walks call GETDATA for each match.
// A walk goes on only while its run number equals WPROCESSID, so a newer search ends an older one.
// The windows call build after the base's INIT and members before the base's POSTINIT.
template <class Base>
class TestSearch : public Base {
public:
    using Base::Base;
    void build() {
        this->SIZE(QSize(460, 320));
        edit = new _SINGLELINEEDIT(this, 101, QRect(5, 5, 200, 22));
        edit->NAMESYM("SLECARI");
        lv = new _LISTVIEW(this, 100, QRect(5, 32, 300, 250));
        lv->NAMESYM("LVDATA");
        lv->ADDLVRECNOCOLUMN();
        lv->NEWLVCOLUMN("KODE", "Kode", 10, 1);
        lv->NEWLVCOLUMN("NAMA", "Nama", 16, 1);
        stop = new PUSHBUTTON(this, 110, QRect(320, 5, 120, 25), "Stop");
        all = new CHECKBOX(this, 111, QRect(320, 40, 120, 25), "Semua");
    }
    void members() {
        this->CACTALIAS = "G_KODE";
        this->ODATALISTVIEW = lv;
        this->OBUTTONHENTICARI = stop;
        this->OSEMUADATA = all;
        // Listing all records follows this order, so the codes come out sorted although the
        // records were not created that way.
        this->CSEARCHALLORDER = "KODE";
        this->CSEARCHTGLORDER = "TANGGAL";
    }
    bool GETDATA(bool refresh) override {
        WorkArea* a = CURRENTAREA();
        LISTVIEWITEM it;
        it.SETVALUE("RECNO", Value(double(a->recno())));
        it.SETVALUE("KODE", Value(rt::rtrim(std::get<std::string>(a->fieldGet("KODE")))));
        it.SETVALUE("NAMA", Value(rt::rtrim(std::get<std::string>(a->fieldGet("NAMA")))));
        // A record that already has a row gets it rewritten: the old ITEMINDEX tells
        // SETITEMATTRIBUTES which one. This keeps a record reached by two walks from being listed
        // twice.
        if (std::optional<LISTVIEWITEM> old = this->GETLVITEM()) {
            it.ITEMINDEX = old->ITEMINDEX;
            lv->SETITEMATTRIBUTES(it);
        } else {
            lv->ADDITEM(it);
        }
        // Counts calls, not rows, so it runs ahead of ITEMCOUNT() when a row is rewritten. The
        // hook comes after it and sees the current call included.
        ++getdata;
        if (on_getdata) on_getdata();
        (void)refresh;
        return true;
    }
    bool CHECKEDITSEARCH(CONTROL* control) override {
        const std::string text = static_cast<_SINGLELINEEDIT*>(control)->VALUE().text();
        // An emptied edit lists all records instead of searching for an empty key.
        if (text.empty()) this->SEARCHSEMUADATA(true);
        else this->DATASEARCH(8, Value(text));
        return true;
    }
    void DATASEARCHEX(int kind, const Value& value, uint16_t run) override {
        // Other kinds walk nothing here, so a search of kind 0 just leaves the list empty.
        if (kind != 8) return;
        // Both walks carry the same run number. If a newer search overtakes the code walk, the
        // name walk finds its number stale on entry and adds nothing. The order of the two calls
        // is what puts code matches first.
        this->DATASEARCH1("G_KODE", "KODE", value, run);
        this->DATASEARCH1("G_KODE", "NAMA", value, run);
    }
    bool DATASEARCHPRECHECK() override { return precheck; }
    std::vector<std::string> kodes() const {
        std::vector<std::string> out;
        for (int r = 1; r <= lv->ITEMCOUNT(); ++r) out.push_back(lv->GETITEMATTRIBUTES(r)->GETVALUE("KODE").text());
        return out;
    }
    _SINGLELINEEDIT* edit = nullptr;
    _LISTVIEW* lv = nullptr;
    PUSHBUTTON* stop = nullptr;
    CHECKBOX* all = nullptr;
    int getdata = 0;
    bool precheck = true;
    std::function<void()> on_getdata;
};

class WINSEARCH : public TestSearch<_DWBROWSERSEARCH> {
    KV_WINDOW_CLASS(WINSEARCH)
public:
    WINSEARCH() : TestSearch<_DWBROWSERSEARCH>(nullptr, "WinSearch", false) {}
    void INIT() override {
        _DWBROWSERSEARCH::INIT();
        build();
    }
    void POSTINIT() override {
        members();
        _DWBROWSERSEARCH::POSTINIT();
    }
};

class WINDATASEARCH : public TestSearch<_DWDATASEARCH> {
    KV_WINDOW_CLASS(WINDATASEARCH)
public:
    WINDATASEARCH() : TestSearch<_DWDATASEARCH>(nullptr, "WinDataSearch") {}
    void INIT() override {
        _DWDATASEARCH::INIT();
        build();
    }
    void POSTINIT() override {
        members();
        _DWDATASEARCH::POSTINIT();
    }
};

class Search : public BrowseTest {
protected:
    void open(const std::vector<KodeRow>& rows) {
        make_kode(rows);
        w = make_window<WINSEARCH>();
        w->SHOW();
    }
    void TearDown() override {
        w.reset();
        BrowseTest::TearDown();
    }
    std::unique_ptr<WINSEARCH> w;
};

// For "ab" the codes ABACUS, ABC and ABD match, while AC and B lie just outside that key range; B
// can be reached only through its name.
std::vector<KodeRow> abc_rows() {
    return {{"AC", "Zeta"}, {"ABD", "Yota"}, {"ABACUS", "Xi"}, {"B", "Abu"}, {"ABC", "Wu"}};
}

TEST(SearchRun, RunNumbersCycleFromOneTo1001) {
    EXPECT_EQ(search_next_run(0), 1);
    EXPECT_EQ(search_next_run(999), 1000);
    EXPECT_EQ(search_next_run(1000), 1001);
    // The cycle restarts at 1, leaving out the 0 that the first line starts from.
    EXPECT_EQ(search_next_run(1001), 1);
}

TEST_F(Search, KeyWalkBothDirectionsAndBlanks) {
    open(abc_rows());
    struct Case {
        const char* text;
        bool descending;
        std::vector<std::string> want;
    };
    // Lower-case text finds upper-case codes and a trailing blank is ignored, but a leading blank
    // counts as part of the key and finds nothing.
    const Case cases[] = {
        {"ab", false, {"ABACUS", "ABC", "ABD"}},
        {"ab", true, {"ABD", "ABC", "ABACUS"}},
        {"ab ", false, {"ABACUS", "ABC", "ABD"}},
        {" ab", false, {}},
        {"q", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.descending ? " desc" : ""));
        w->LSEARCHDESC = c.descending;
        // DATASEARCH1 only adds rows; when it is called directly, the caller has to empty the
        // list.
        w->lv->DELETEALL();
        const uint16_t run = search_next_run(w->WPROCESSID);
        // The walk compares its run number with this field, so it must be set before the call, or
        // the walk would refuse at once.
        w->WPROCESSID = run;
        // True means the walk ran to its end, not that it found something: the cases without a
        // match return it too.
        EXPECT_TRUE(w->DATASEARCH1("G_KODE", "KODE", Value(std::string(c.text)), run));
        EXPECT_EQ(w->kodes(), c.want);
    }
    EXPECT_FALSE(w->DATASEARCH1("G_KODE", "KODE", Value(std::string("ab")), 555));  // stale on entry
}

TEST_F(Search, CodeMatchesComeBeforeNameMatchesOnce) {
    open(abc_rows());
    w->DATASEARCH(8, Value(std::string("ab")));
    // B is found by its name "Abu"; the code matches come first, none twice.
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"ABACUS", "ABC", "ABD", "B"}));
    EXPECT_TRUE(w->LSEARCHIDLE);
    EXPECT_FALSE(w->stop->ISENABLE());
}

TEST_F(Search, EmptyKindAndPrecheck) {
    open(abc_rows());
    w->DATASEARCH(searchid::KIND_ALL);
    EXPECT_EQ(w->lv->ITEMCOUNT(), 5);
    w->DATASEARCH(0);
    EXPECT_EQ(w->lv->ITEMCOUNT(), 0);
    w->DATASEARCH(searchid::KIND_ALL);
    w->precheck = false;
    const uint16_t before = w->WPROCESSID;
    w->DATASEARCH(8, Value(std::string("ab")));
    // A refused precheck comes before the list is cleared, so the five rows of the last search
    // stay.
    EXPECT_EQ(w->lv->ITEMCOUNT(), 5);
    // The run number moves on even for a refused search, which would make a walk still under way
    // stale.
    EXPECT_EQ(w->WPROCESSID, search_next_run(before));
}

TEST_F(Search, AllRecordsCheckBoxAndDescending) {
    open(abc_rows());
    w->all->button()->click();  // checked by the user: every record
    EXPECT_TRUE(w->all->CHECKED());
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"ABACUS", "ABC", "ABD", "AC", "B"}));
    w->all->button()->click();  // cleared: the list empties
    EXPECT_EQ(w->lv->ITEMCOUNT(), 0);
    w->LSEARCHDESC = true;
    w->SEARCHSEMUADATA(true);
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"B", "AC", "ABD", "ABC", "ABACUS"}));
}

std::vector<KodeRow> many_rows(int n) {
    std::vector<KodeRow> rows;
    for (int i = 0; i < n; ++i) {
        char k[16];
        // Five padded digits make text order equal to number order, and the prefix A0299 covers
        // exactly i = 2990 to 2999. Both names begin with G, so a search for "A" matches codes
        // only.
        std::snprintf(k, sizeof k, "A%05d", i);
        rows.push_back({k, i % 2 ? "Genap" : "Ganjil"});
    }
    return rows;
}

TEST_F(Search, AKeystrokeDuringALongWalkLeavesOnlyTheNewestRows) {
    open(many_rows(3000));
    w->LIGNOREVALUECHANGED = true;
    bool typed = false;
    w->on_getdata = [&] {
        if (!typed && w->getdata == 10) {
            typed = true;
            // The next keystroke arrives while the walk lets events through.
            QTimer::singleShot(0, [&] { w->edit->VALUE(sle::SleValue(std::string("A0299"))); });
        }
    };
    // The posted keystroke starts a second search nested inside this call's event handling. When
    // that one returns, the outer walk finds its run number outdated and adds no more rows, so the
    // ten rows below are the newer search's alone.
    w->DATASEARCH(8, Value(std::string("A")));
    EXPECT_TRUE(typed);
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"A02990", "A02991", "A02992", "A02993", "A02994", "A02995",
                                                    "A02996", "A02997", "A02998", "A02999"}));
    EXPECT_FALSE(w->stop->ISENABLE());
    EXPECT_TRUE(w->LSEARCHIDLE);
}

TEST_F(Search, CtrlF6StopsTheWalkAndCtrlShiftF6DoesNot) {
    open(many_rows(300));
    w->on_getdata = [&] {
        // Keys sent this way are handled before GETDATA returns. If the Shift variant also stopped
        // the walk, the count below would be 5, not 7.
        if (w->getdata == 5) QTest::keyClick(w->edit->qwidget(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
        if (w->getdata == 7) {
            EXPECT_TRUE(w->stop->ISENABLE());
            QTest::keyClick(w->edit->qwidget(), Qt::Key_F6, Qt::ControlModifier);
        }
    };
    w->DATASEARCH(searchid::KIND_ALL);
    EXPECT_EQ(w->lv->ITEMCOUNT(), 7);
    EXPECT_FALSE(w->stop->ISENABLE());
}

TEST_F(Search, ClosingDuringAWalkAddsNoRowAndTouchesNoControl) {
    open(many_rows(300));
    w->on_getdata = [&] {
        // Posted, so the close takes effect between two rows, once the fourth GETDATA is through.
        if (w->getdata == 4) QTimer::singleShot(0, [&] { w->qwidget()->close(); });
    };
    w->DATASEARCH(searchid::KIND_ALL);
    EXPECT_EQ(w->getdata, 4);
    // The base lets go of its button pointer on closing, so the end of the walk has nothing to
    // disable. The control itself can still be read because w owns the window.
    EXPECT_EQ(w->OBUTTONHENTICARI, nullptr);
    EXPECT_TRUE(w->stop->ISENABLE());  // left as it was: not touched after the close
}

TEST_F(Search, StoredOptions) {
    // Only the table is made here: stored options are read while a window is being built, so each
    // block below creates its own window.
    make_kode(abc_rows());
    {
        auto d = make_window<WINSEARCH>();
        EXPECT_FALSE(d->LSEARCHDESC);
        EXPECT_FALSE(d->SYSTEMMENU()->ISCHECKED(searchid::SYSMENU_DESCENDING));
        EXPECT_TRUE(d->SYSTEMMENU()->has_item(searchid::SYSMENU_DESCENDING));
        EXPECT_EQ(d->SYSTEMMENU()->item_text(searchid::SYSMENU_DESCENDING), "Search in Descending: Z..A)");
    }
    KVREGCREATEKEY("WINSEARCH");
    // Any nonzero number counts as on; loading turns the 7 into the 1 checked below.
    KVREGWRITEDWORD("WINSEARCH", "SearchDescending", 7);
    KVREGWRITEDWORD("WINSEARCH", "SearchPisah", 3);
    {
        auto d = make_window<WINSEARCH>();
        EXPECT_TRUE(d->LSEARCHDESC);
        EXPECT_TRUE(d->LSEARCHPISAH);
        EXPECT_TRUE(d->SYSTEMMENU()->ISCHECKED(searchid::SYSMENU_DESCENDING));
        EXPECT_EQ(KVREGGETDWORD("WINSEARCH", "SearchDescending"), 1u);
        // the window-menu command toggles and stores it
        d->SHOW();
        // One command has to change three things together: the flag, the tick in the menu and the
        // stored value.
        d->SENDMESSAGE(wm::SYSCOMMAND, searchid::SYSMENU_DESCENDING, 0);
        EXPECT_FALSE(d->LSEARCHDESC);
        EXPECT_FALSE(d->SYSTEMMENU()->ISCHECKED(searchid::SYSMENU_DESCENDING));
        EXPECT_EQ(KVREGGETDWORD("WINSEARCH", "SearchDescending"), 0u);
    }
    // The data window starts descending, and its menu item says so.
    auto dw = make_window<WINDATASEARCH>();
    EXPECT_TRUE(dw->LSEARCHDESC);
    EXPECT_TRUE(dw->SYSTEMMENU()->ISCHECKED(searchid::SYSMENU_DESCENDING));
}

TEST_F(Search, LinkedWalks) {
    // NAMA of each record names a code: "B" and "AC" both lead to "ABC".
    open({{"B", "ABC"}, {"AC", "ABC"}, {"ABC", "X"}, {"ABD", "X"}});
    w->DATASEARCH2("G_KODE", "KODE", "NAMA", "G_KODE", "KODE", Value(std::string("")), w->WPROCESSID);
    EXPECT_TRUE(w->kodes().empty());
    w->LSEARCHDESC = false;
    // The first walk goes through names beginning with AB and takes NAMA as the link; the link is
    // then looked up among the codes, giving the record ABC.
    w->DATASEARCH2("G_KODE", "NAMA", "NAMA", "G_KODE", "KODE", Value(std::string("AB")), w->WPROCESSID);
    // two records of the first walk carry the link ABC; the row is rewritten, the
    // hook called twice
    EXPECT_EQ(w->kodes(), std::vector<std::string>{"ABC"});
    EXPECT_EQ(w->getdata, 2);
    // Direct walks add to what is there, so list and counter are reset by hand.
    w->lv->DELETEALL();
    w->getdata = 0;
    w->DATASEARCH3("G_KODE", "KODE", "NAMA", "G_KODE", "KODE", "", "", "", Value(std::string("A")), w->WPROCESSID);
    // A* codes: ABC -> X, ABD -> X, AC -> ABC: lists ABC (from AC)
    EXPECT_EQ(w->kodes(), std::vector<std::string>{"ABC"});
    // The number passed is one ahead of WPROCESSID and is refused as well: the test is for
    // equality, not for being older.
    EXPECT_FALSE(w->DATASEARCH3("G_KODE", "KODE", "NAMA", "G_KODE", "KODE", "", "", "", Value(std::string("A")),
                                search_next_run(w->WPROCESSID)));
}

TEST_F(Search, DateRange) {
    // K1 and K2 share a date, so they also show the order within one day; K4 lies before both
    // ranges.
    open({{"K1", "", Date::fromYmd(2024, 3, 2)}, {"K2", "", Date::fromYmd(2024, 3, 2)},
          {"K3", "", Date::fromYmd(2024, 3, 5)}, {"K4", "", Date::fromYmd(2024, 2, 28)}});
    auto* d1 = new _SINGLELINEEDIT(w.get(), 120, QRect(5, 290, 80, 20));
    auto* d2 = new _SINGLELINEEDIT(w.get(), 121, QRect(90, 290, 80, 20));
    w->OTANGGAL1 = d1;
    w->OTANGGAL2 = d2;
    w->ADDONLYOBJECT(101);  // only the search edit starts searches
    d1->VALUE(sle::SleValue(Date::fromYmd(2024, 3, 1)));
    d2->VALUE(sle::SleValue(Date::fromYmd(2024, 3, 3)));
    w->BUTTONCARITANGGAL();
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"K1", "K2"}));
    w->LSEARCHDESC = true;
    d2->VALUE(sle::SleValue(Date::fromYmd(2024, 3, 5)));
    w->BUTTONCARITANGGAL();
    // The end date is included: K3 falls on 5 March itself. Descending reverses the records of one
    // day too, so K2 comes before K1.
    EXPECT_EQ(w->kodes(), (std::vector<std::string>{"K3", "K2", "K1"}));
    EXPECT_FALSE(w->stop->ISENABLE());
    // An empty date is refused before any walk: the list stays.
    const uint16_t run = w->WPROCESSID;
    d1->platform_value(sle::SleValue(Date()));
    // Makes sure the field really is empty, as the refusal below would otherwise prove nothing.
    ASSERT_TRUE(d1->VALUE().date().empty());
    w->BUTTONCARITANGGAL();
    EXPECT_EQ(w->lv->ITEMCOUNT(), 3);
    // Unlike a failed precheck, this refusal does not use up a run number.
    EXPECT_EQ(w->WPROCESSID, run);
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().kind, kv::BoxKind::Error);
}

TEST_F(Search, StopWorksOnALongRangeWithoutRecords) {
    open({{"K1", "", Date::fromYmd(2024, 3, 2)}});
    auto* d1 = new _SINGLELINEEDIT(w.get(), 120, QRect(5, 290, 80, 20));
    auto* d2 = new _SINGLELINEEDIT(w.get(), 121, QRect(90, 290, 80, 20));
    w->OTANGGAL1 = d1;
    w->OTANGGAL2 = d2;
    d1->VALUE(sle::SleValue(Date::fromYmd(1990, 1, 1)));
    d2->VALUE(sle::SleValue(Date::fromYmd(2090, 1, 1)));
    // Posted before the search begins, so it can run only if the walk lets events through on days
    // without a record; the single record lies 34 years into the range.
    QTimer::singleShot(0, [&] { w->BUTTONHENTICARI(); });
    w->BUTTONCARITANGGAL();
    EXPECT_EQ(w->lv->ITEMCOUNT(), 0);  // stopped long before 2024
    EXPECT_FALSE(w->stop->ISENABLE());
}

}  // namespace
