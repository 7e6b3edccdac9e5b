// The employee search edits with their drop-down result windows: what each edit lists
// for a typed text, F2 and F11 of the record edits, Enter of the text edits, the
// entry form's edits, and a screenshot of an open drop-down.

#include "kv_test_paths.h"
#include "employee_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include "gui/button/fixedtext.h"
#include "gui/list/listview.h"
#include "payroll/wincarikaryawan.h"
#include "payroll/winkaryawan.h"
#include "payroll/winkaryawane.h"
#include "platform/gui/appkeys.h"
#include "util/registry.h"

namespace {

// The test clock of the search delay: a search runs when the clock passes its deadline.
class EmpSearchClock : public CARIDELAY {
public:
    EmpSearchClock() { all().push_back(this); }
    ~EmpSearchClock() override { std::erase(all(), this); }
    void start(int ms, std::function<void()> fire) override {
        deadline_ = ms;
        fire_ = std::move(fire);
    }
    void stop() override { deadline_ = -1; }
    bool active() const override { return deadline_ >= 0; }
    // Every pending delay fires.
    static void pause() {
        for (EmpSearchClock* d : std::vector<EmpSearchClock*>(all()))
            if (d->deadline_ >= 0) {
                d->deadline_ = -1;
                d->fire_();
            }
    }

private:
    static std::vector<EmpSearchClock*>& all() {
        static std::vector<EmpSearchClock*> list;
        return list;
    }
    int deadline_ = -1;
    std::function<void()> fire_;
};

class WINEMPSEARCHHOST : public _DWEDIT, public SELECTRECORDOWNER {
    KV_WINDOW_CLASS(WINEMPSEARCHHOST)
public:
    explicit WINEMPSEARCHHOST(bool newData) : _DWEDIT(nullptr, "WinEmpSearchHost", newData, false) {}
    void INIT() override {
        _DWEDIT::INIT();
        SIZE(QSize(360, 250));
        nik = new _SLECARIKARYAWNIK(this, 158, QRect(10, 10, 120, 22));
        noktp = new _SLECARIKARYAWNOKTP(this, 159, QRect(10, 36, 160, 22));
        npwp = new _SLECARIKARYAWNPWP(this, 161, QRect(10, 62, 200, 22));
        nama = new _SLECARIKARYAWNAMA(this, 163, QRect(10, 88, 200, 22));
        dept = new _SLECARIKARYAWDEPARTEMEN(this, 172, QRect(10, 114, 200, 22));
        dept->NAMESYM("DEPARTEMEN");
        catatan = new _SLECARIKARYAWCATATAN(this, 177, QRect(10, 140, 300, 22));
        next = new _SINGLELINEEDIT(this, 200, QRect(10, 166, 120, 22));
    }
    void SELECTKOREKSI(uint32_t recno) override { picked.push_back("KOREKSI:" + std::to_string(recno)); }
    void SELECTCOPY(uint32_t recno) override { picked.push_back("COPY:" + std::to_string(recno)); }
    _SLECARIKARYAWNIK* nik = nullptr;
    _SLECARIKARYAWNOKTP* noktp = nullptr;
    _SLECARIKARYAWNPWP* npwp = nullptr;
    _SLECARIKARYAWNAMA* nama = nullptr;
    _SLECARIKARYAWDEPARTEMEN* dept = nullptr;
    _SLECARIKARYAWCATATAN* catatan = nullptr;
    _SINGLELINEEDIT* next = nullptr;
    std::vector<std::string> picked;
};

class EmployeeSearchWindowTest : public EmployeeTest {
protected:
    void SetUp() override {
        EmployeeTest::SetUp();
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        LANGUAGESET(2);
        _SLECARISEARCH::set_delay_factory([] { return std::make_unique<EmpSearchClock>(); });
        const std::string tail(30, 'X');
        employee(1, "K001", {{"NAMA", std::string("Ali Akbar")}, {"NOKTP", std::string("3171000000000001")},
                             {"NPWP", std::string("01.234.567.8-901.000")}, {"DEPARTEMEN", std::string("GUDANG")},
                             {"CATATAN", tail + "satu"}});
        employee(2, "K002", {{"NAMA", std::string("ALIYAH")}, {"DEPARTEMEN", std::string("Gudang")},
                             {"NOKTP", std::string("3171000000000002")}});
        employee(3, "K003", {{"NAMA", std::string("aliando")}, {"DEPARTEMEN", std::string("KEUANGAN")},
                             {"NPWP", std::string("3171000000000003")}, {"CATATAN", tail + "dua"}});
        employee(4, "K004", {{"NAMA", std::string("Ali Terhapus")}, {"TGL_HAPUS", ymd(2024, 1, 1)}});
        employee(0, "K005", {{"NAMA", std::string("Ali Tanpa ID")}});
    }
    void TearDown() override {
        host.reset();
        QApplication::processEvents();
        _SLECARISEARCH::set_delay_factory(nullptr);
        registry_objects_destroy();
        winreg::set_store_file("");
        EmployeeTest::TearDown();
    }
    void open(bool newData) {
        host = make_window<WINEMPSEARCHHOST>(newData);
        QWidget* w = host->qwidget();
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
        QApplication::processEvents();
    }
    // Types into an edit that has the focus, then lets the pause pass.
    static void type(CONTROL* edit, const char* text) {
        edit->SETFOCUS();
        QApplication::processEvents();
        for (const char* c = text; *c; ++c) QTest::keyClick(edit->qwidget(), *c);
        EmpSearchClock::pause();
    }
    // The values of one column of the list the edit's result window shows.
    static std::vector<std::string> shown(_SLECARISEARCH* edit, const char* column) {
        std::vector<std::string> out;
        auto* w = dynamic_cast<WINCARIKARYAWAN*>(edit->OWINCARI());
        if (!w) return out;
        for (int r = 1; r <= w->ODCLVKARYAWAN->ITEMCOUNT(); ++r)
            out.push_back(w->ODCLVKARYAWAN->GETITEMATTRIBUTES(r)->GETVALUE(column).text());
        return out;
    }
    std::unique_ptr<WINEMPSEARCHHOST> host;
};

// Each edit lists the live employees whose field begins with the text, in capitals,
// highest key first; a tax number finds both of its forms; the text edits list each
// text once; remarks are searched on their first 30 characters only.
TEST_F(EmployeeSearchWindowTest, EachEditListsTheEmployeesItsTextBegins) {
    open(true);
    struct Case {
        _SLECARISEARCH* edit;
        const char* typed;
        const char* column;
        std::vector<std::string> listed;
    };
    const std::string tail(30, 'X');
    const std::string tooLong = tail + "s";
    const Case cases[] = {
        {host->nik, "k00", "NIK", {"K003", "K002", "K001"}},  // upper-case input; deleted and ID-less rows left out
        {host->nama, "ali", "NIK", {"K002", "K003", "K001"}},  // ALIYAH, aliando, Ali Akbar
        {host->nama, "aliy", "NAMA", {"ALIYAH"}},
        {host->noktp, "31710000000000", "NIK", {"K002", "K001"}},
        {host->npwp, "01.234", "NIK", {"K001"}},
        {host->npwp, "0012345678901000", "NIK", {"K001"}},  // the converted 16-digit form of the same taxpayer
        {host->npwp, "3171000000000003", "NIK", {"K003"}},
        {host->dept, "gud", "DEPARTEMEN", {"Gudang"}},  // two employees, one text: the first met
        {host->catatan, "xxx", "CATATAN", {tail + "dua", tail + "satu"}},
        {host->catatan, tooLong.c_str(), "CATATAN", {}},  // beyond the 30 characters searched
    };
    for (const Case& c : cases) {
        c.edit->VALUENOEVENT(sle::SleValue(std::string()));
        type(c.edit, c.typed);
        EXPECT_EQ(shown(c.edit, c.column), c.listed) << c.edit->CLASSNAME() << " " << c.typed << " [" << c.edit->CURRENTTEXTEX() << "]";
        if (!c.listed.empty()) {
            EXPECT_TRUE(c.edit->LSEARCHOPEN) << c.typed;
            EXPECT_TRUE(c.edit->OWINCARI()->ISVISIBLE()) << c.typed;
            EXPECT_TRUE(c.edit->qwidget()->hasFocus()) << c.typed;
        }
    }
    EXPECT_EQ(host->nik->CURRENTTEXTEX(), "K00");
    // The tax-number edit takes a 16-digit number whole.
    EXPECT_EQ(host->npwp->CURRENTTEXTEX(), "3171000000000003");
}

TEST_F(EmployeeSearchWindowTest, F2AndF11HandTheChosenEmployeeToTheForm) {
    open(true);
    type(host->nik, "K00");
    // Nothing chosen yet: nothing handed over.
    QTest::keyClick(host->nik->qwidget(), Qt::Key_F2);
    EXPECT_TRUE(host->picked.empty());
    QTest::keyClick(host->nik->qwidget(), Qt::Key_Down);
    QTest::keyClick(host->nik->qwidget(), Qt::Key_Down);
    QTest::keyClick(host->nik->qwidget(), Qt::Key_F11);
    EXPECT_EQ(host->picked, std::vector<std::string>{"COPY:2"});  // K003, K002: the second row
    EXPECT_FALSE(host->nik->LSEARCHOPEN);
    type(host->nama, "ali a");
    QTest::keyClick(host->nama->qwidget(), Qt::Key_Down);
    QTest::keyClick(host->nama->qwidget(), Qt::Key_F2);
    EXPECT_EQ(host->picked, (std::vector<std::string>{"COPY:2", "KOREKSI:1"}));
}

// The text edits: hints of Enter only, no F2 or F11; Enter takes the chosen text on a
// new entry and moves on to the next control.
TEST_F(EmployeeSearchWindowTest, EnterTakesTheChosenTextOfADepartment) {
    open(true);
    auto* w = dynamic_cast<WINCARIKARYAWAN*>(host->dept->OWINCARI());
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ODCKEYF2TEXT->ISVISIBLE());
    EXPECT_FALSE(w->ODCKEYF11TEXT->ISVISIBLE());
    type(host->dept, "ke");
    EXPECT_TRUE(w->ODCKEYENTERTEXT->ISVISIBLE());
    QTest::keyClick(host->dept->qwidget(), Qt::Key_Down);
    QTest::keyClick(host->dept->qwidget(), Qt::Key_F2);
    QTest::keyClick(host->dept->qwidget(), Qt::Key_F11);
    EXPECT_TRUE(host->picked.empty());
    ASSERT_TRUE(host->dept->ENTERTOSELECT());
    QTest::keyClick(host->dept->qwidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(host->dept->TEXTVALUE(), "KEUANGAN");
    EXPECT_FALSE(host->dept->LSEARCHOPEN);
    EXPECT_TRUE(host->catatan->HASFOCUS());
    // On a change of an employee Enter takes nothing.
    host.reset();
    open(false);
    type(host->dept, "ke");
    QTest::keyClick(host->dept->qwidget(), Qt::Key_Down);
    EXPECT_FALSE(host->dept->ENTERTOSELECT());
}

// The entry form's eight fields are the search edits; F11 in the employee-number list
// copies the chosen employee's organisational data into the new entry. Screenshot of
// the form with the open drop-down.
TEST_F(EmployeeSearchWindowTest, EntryFormSearchesAndCopiesWithF11) {
    table(INITDB_KONTRO());
    auto list = make_window<WINKARYAWAN>(nullptr, server(false));
    list->SHOW();
    QApplication::processEvents();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* m = QApplication::activeModalWidget();
        auto* f = m ? dynamic_cast<WINKARYAWANE*>(WINDOW::from_widget(m)) : nullptr;
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->ODCNIK->CLASSNAME(), "_SLECARIKARYAWNIK");
        EXPECT_EQ(f->ODCNPWP->CLASSNAME(), "_SLECARIKARYAWNPWP");
        EXPECT_EQ(f->ODCCATATAN->CLASSNAME(), "_SLECARIKARYAWCATATAN");
        type(f->ODCNIK, "K001");
        ASSERT_EQ(shown(f->ODCNIK, "NIK"), std::vector<std::string>{"K001"});
        QTest::keyClick(f->ODCNIK->qwidget(), Qt::Key_Down);
        {
            // The form with the drop-down under the employee number.
            QWidget* form = f->qwidget();
            QWidget* drop = f->ODCNIK->OWINCARI()->qwidget();
            const QRect all = form->geometry().united(drop->geometry());
            QPixmap canvas(all.size());
            canvas.fill(Qt::darkGray);
            {
                QPainter p(&canvas);
                p.drawPixmap(form->geometry().topLeft() - all.topLeft(), form->grab());
                p.drawPixmap(drop->geometry().topLeft() - all.topLeft(), drop->grab());
            }
            QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
            ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
            EXPECT_TRUE(canvas.save(dir.filePath(QStringLiteral("employee_search_dropdown.png")), "PNG"));
        }
        QTest::keyClick(f->ODCNIK->qwidget(), Qt::Key_F11);
        EXPECT_EQ(f->ODCDEPARTEMEN->TEXTVALUE(), "GUDANG");
        EXPECT_TRUE(f->ISNEW());
        checked = true;
        f->ENDDIALOG(0);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    watchdog.start(8000);
    list->BROWSERTAMBAH();
    EXPECT_TRUE(checked);
    list->ENDWINDOW_M();
    QApplication::processEvents();
}

// F2 switches the open form from a new entry to a change of the chosen employee; the
// text edits then take nothing with Enter and F11 copies nothing, as on a change
// opened from the list.
TEST_F(EmployeeSearchWindowTest, AfterF2TheTextEditsKnowTheFormChanges) {
    table(INITDB_KONTRO());
    auto list = make_window<WINKARYAWAN>(nullptr, server(false));
    list->SHOW();
    QApplication::processEvents();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget* m = QApplication::activeModalWidget();
        auto* f = m ? dynamic_cast<WINKARYAWANE*>(WINDOW::from_widget(m)) : nullptr;
        ASSERT_NE(f, nullptr);
        // On the new entry Enter would take a department.
        type(f->ODCDEPARTEMEN, "ke");
        QTest::keyClick(f->ODCDEPARTEMEN->qwidget(), Qt::Key_Down);
        EXPECT_TRUE(f->ODCDEPARTEMEN->ENTERTOSELECT());
        f->ODCDEPARTEMEN->SEARCHHIDE();
        type(f->ODCNIK, "K002");
        QTest::keyClick(f->ODCNIK->qwidget(), Qt::Key_Down);
        QTest::keyClick(f->ODCNIK->qwidget(), Qt::Key_F2);
        EXPECT_FALSE(f->ISNEW());
        EXPECT_FALSE(f->NEWDATA());
        f->ODCDEPARTEMEN->VALUENOEVENT(sle::SleValue(std::string()));
        type(f->ODCDEPARTEMEN, "ke");
        QTest::keyClick(f->ODCDEPARTEMEN->qwidget(), Qt::Key_Down);
        EXPECT_FALSE(f->ODCDEPARTEMEN->ENTERTOSELECT());
        QTest::keyClick(f->ODCDEPARTEMEN->qwidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_NE(f->ODCDEPARTEMEN->TEXTVALUE(), "KEUANGAN");
        checked = true;
        f->ENDDIALOG(0);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    watchdog.start(8000);
    list->BROWSERTAMBAH();
    EXPECT_TRUE(checked);
    list->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace
