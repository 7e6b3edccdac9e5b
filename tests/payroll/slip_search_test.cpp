// The slip searches: what each key lists (live numbered slips, highest key first, a
// tax number in both forms, each note once, notes searched on 30 characters), the work
// area's order and record put back; and the search edits on a final-tax form, whose
// name search lists only the slips the form admits while its number search lists all,
// with F2 and F11 handing the chosen slip to the form.

#include "slip_fixture.h"

#include <QApplication>
#include <QTest>

#include "db/settings/settings_tables.h"
#include "gui/browse/editbases.h"
#include "gui/list/listview.h"
#include "payroll/slip_search.h"
#include "payroll/wincaripotong.h"
#include "platform/gui/appkeys.h"
#include "platform/runtime/text_case.h"
#include "util/registry.h"

namespace {

std::vector<std::string> slip_numbers(const std::vector<payroll::SlipHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.no);
    return out;
}

class SlipSearchTest : public SlipTest {
protected:
    void SetUp() override {
        SlipTest::SetUp();
        WorkArea& a = table(INITDB_POTP21());
        const std::string tail(30, 'X');
        auto put = [&](const char* no, const char* name, const char* npwp, const char* noktp, const std::string& note) {
            slip(a, no, ymd(2024, 3, 5), name, npwp, {{1, 1000, 5}},
                 {{"NOKTP", std::string(noktp)}, {"CATATAN", note}});
        };
        put("P-01", "Ali Akbar", "01.234.567.8-901.000", "3171000000000001", tail + "satu");
        put("P-02", "ALIYAH", "", "3171000000000002", "Honor");
        put("P-03", "aliando", "3171000000000003", "", "honor");
        slip(a, "P-04", ymd(2024, 3, 5), "Ali Terhapus", "", {{1, 1, 5}}, {{"TGL_HAPUS", ymd(2024, 3, 6)}});
        slip(a, "", ymd(2024, 3, 5), "Ali Tanpa Nomor", "", {{1, 1, 5}});
    }
};

TEST_F(SlipSearchTest, EachKeyListsTheLiveSlipsItsTextBegins) {
    WorkArea& a = kvset::need("G_POTP21");
    const std::string tail(30, 'X');
    struct Case {
        int key;
        std::string typed;
        std::vector<std::string> listed;
    } cases[] = {
        {2, "p-0", {"P-03", "P-02", "P-01"}},  // deleted and unnumbered slips never appear
        {8, "ali", {"P-02", "P-03", "P-01"}},  // ALIYAH, ALIANDO, ALI AKBAR
        {8, " ali", {}},                       // a leading blank counts
        {8, "ali   ", {"P-02", "P-03", "P-01"}},  // trailing blanks do not
        {4, "31710000000000", {"P-02", "P-01"}},
        {6, "01.234", {"P-01"}},
        {6, "0012345678901000", {"P-01"}},  // the converted 16-digit form of that number
        {11, "hon", {"P-03"}},              // "honor" and "Honor": one note, the first met
        {11, "xxx", {"P-01"}},
        {11, tail + "s", {}},  // beyond the 30 characters of the note key
        {7, "a", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(slip_numbers(payroll::slip_search(a, c.key, c.typed)), c.listed) << c.key << " " << c.typed;
}

TEST_F(SlipSearchTest, TheWalkPutsOrderAndRecordBack) {
    WorkArea& a = kvset::need("G_POTP21");
    kvset::set_order(a, "NO");
    a.goTo(2);
    const std::string order = a.orderName();
    EXPECT_EQ(payroll::slip_search(a, 8, "ALI").size(), 3u);
    EXPECT_EQ(a.recno(), 2u);
    EXPECT_EQ(a.orderName(), order);
    // The admit test sees each match with the area standing on it.
    std::vector<uint32_t> seen;
    const auto hits = payroll::slip_search(a, 2, "P", [&](WorkArea& w) {
        seen.push_back(w.recno());
        return w.recno() != 2;
    });
    EXPECT_EQ(seen, (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(slip_numbers(hits), (std::vector<std::string>{"P-03", "P-01"}));
    EXPECT_EQ(a.recno(), 2u);
}

class SlipSearchClock : public CARIDELAY {
public:
    SlipSearchClock() { all().push_back(this); }
    ~SlipSearchClock() override { std::erase(all(), this); }
    void start(int, std::function<void()> fire) override {
        on_ = true;
        fire_ = std::move(fire);
    }
    void stop() override { on_ = false; }
    bool active() const override { return on_; }
    static void pause() {
        for (SlipSearchClock* d : std::vector<SlipSearchClock*>(all()))
            if (d->on_) {
                d->on_ = false;
                d->fire_();
            }
    }

private:
    static std::vector<SlipSearchClock*>& all() {
        static std::vector<SlipSearchClock*> list;
        return list;
    }
    bool on_ = false;
    std::function<void()> fire_;
};

// A final-tax form for one income kind: it admits the slips with a base in row 1.
class WINSLIPSEARCHHOST4 : public _DWEDIT, public SLIPFORMOWNER {
    KV_WINDOW_CLASS(WINSLIPSEARCHHOST4)
public:
    explicit WINSLIPSEARCHHOST4(bool newData) : _DWEDIT(nullptr, "WinSlipSearchHost4", newData, false) {}
    void PREINIT() override { WUNTUKPPH = 4; }
    void INIT() override {
        _DWEDIT::INIT();
        SIZE(QSize(360, 200));
        no = new _SLECARIPOTONGNO(this, 112, QRect(10, 10, 120, 22));
        noktp = new _SLECARIPOTONGNOKTP(this, 115, QRect(10, 36, 120, 22));
        nama = new _SLECARIPOTONGNAMA(this, 118, QRect(10, 62, 200, 22));
        catatan = new _SLECARIPOTONGCATATAN(this, 120, QRect(10, 88, 200, 22));
    }
    bool ISSHOWDATA(const std::string& alias) override {
        WorkArea& a = kvset::need(alias);
        return a.getDecimal(a.fieldPos("HASIL_01")).units() > 0;
    }
    void SELECTKOREKSI(uint32_t recno) override { picked.push_back("KOREKSI:" + std::to_string(recno)); }
    void SELECTCOPY(uint32_t recno) override { picked.push_back("COPY:" + std::to_string(recno)); }
    _SLECARIPOTONGNO* no = nullptr;
    _SLECARIPOTONGNOKTP* noktp = nullptr;
    _SLECARIPOTONGNAMA* nama = nullptr;
    _SLECARIPOTONGCATATAN* catatan = nullptr;
    std::vector<std::string> picked;
};

class SlipSearchWindowTest : public SlipTest {
protected:
    void SetUp() override {
        SlipTest::SetUp();
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        LANGUAGESET(2);
        _SLECARISEARCH::set_delay_factory([] { return std::make_unique<SlipSearchClock>(); });
        WorkArea& a = table(INITDB_POTP04());
        slip(a, "F-01", ymd(2024, 3, 5), "Bank Satu", "", {{1, 500000, 20}}, {{"CATATAN", std::string("Bunga")}});
        slip(a, "F-02", ymd(2024, 3, 5), "Bank Dua", "", {{2, 500000, 20}}, {{"CATATAN", std::string("Bunga")}});
        slip(a, "F-03", ymd(2024, 3, 5), "Bank Tiga", "", {{1, 700000, 20}}, {{"CATATAN", std::string("BUNGA")}});
    }
    void TearDown() override {
        host.reset();
        QApplication::processEvents();
        _SLECARISEARCH::set_delay_factory(nullptr);
        registry_objects_destroy();
        winreg::set_store_file("");
        SlipTest::TearDown();
    }
    void open(bool newData) {
        host = make_window<WINSLIPSEARCHHOST4>(newData);
        QWidget* w = host->qwidget();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
        QApplication::processEvents();
    }
    static void type(_SLECARISEARCH* edit, const char* text) {
        edit->VALUENOEVENT(sle::SleValue(std::string()));
        edit->SETFOCUS();
        QApplication::processEvents();
        for (const char* c = text; *c; ++c) QTest::keyClick(edit->qwidget(), *c);
        SlipSearchClock::pause();
    }
    static std::vector<std::string> shown(_SLECARISEARCH* edit, const char* column) {
        std::vector<std::string> out;
        auto* w = dynamic_cast<_WINCARIPOTONGPPH*>(edit->OWINCARI());
        if (!w) return out;
        for (int r = 1; r <= w->ODCLVPOTONG->ITEMCOUNT(); ++r)
            out.push_back(rt::alltrim(w->ODCLVPOTONG->GETITEMATTRIBUTES(r)->GETVALUE(column).text()));
        return out;
    }
    std::unique_ptr<WINSLIPSEARCHHOST4> host;
};

TEST_F(SlipSearchWindowTest, FinalTaxFormListsItsOwnKindByNameButEverySlipByNumber) {
    open(true);
    // The final-tax family; no identity-card window off PPh 21 forms.
    EXPECT_NE(dynamic_cast<WINCARIPOTONG4NAMA*>(host->nama->OWINCARI()), nullptr);
    EXPECT_EQ(host->noktp->OWINCARI(), nullptr);
    type(host->nama, "bank");
    EXPECT_EQ(shown(host->nama, "NO"), (std::vector<std::string>{"F-03", "F-01"}));
    type(host->no, "f");
    EXPECT_EQ(shown(host->no, "NO"), (std::vector<std::string>{"F-03", "F-02", "F-01"}));
    // One row per note of the form's kind, letter case aside.
    type(host->catatan, "bun");
    EXPECT_EQ(shown(host->catatan, "CATATAN").size(), 1u);
    // F2 and F11 hand the chosen record over.
    type(host->no, "f-");
    QTest::keyClick(host->no->qwidget(), Qt::Key_Down);
    QTest::keyClick(host->no->qwidget(), Qt::Key_Down);
    QTest::keyClick(host->no->qwidget(), Qt::Key_F11);
    EXPECT_EQ(host->picked, std::vector<std::string>{"COPY:2"});
    type(host->no, "F-0");
    QTest::keyClick(host->no->qwidget(), Qt::Key_Down);
    QTest::keyClick(host->no->qwidget(), Qt::Key_F2);
    EXPECT_EQ(host->picked, (std::vector<std::string>{"COPY:2", "KOREKSI:3"}));
}

}  // namespace
