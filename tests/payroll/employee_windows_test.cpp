// The employee windows offscreen: the list from the shell command with its filter and
// buttons, the entry form saving new and changed employees, the menu's BPJS command,
// the row lock around the leave command, and their screenshots.

#include "kv_test_paths.h"
#include "employee_fixture.h"
#include "pay_settings_fixture.h"

#include <QApplication>
#include <filesystem>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include "shell/shellcommands.h"
#include "gui/button/checkbox.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/amountgroup.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/domain_combos.h"
#include "payroll/karyaw_report.h"
#include "payroll/pay_rows.h"
#include "payroll/pay_tables.h"
#include "payroll/winkaryawan.h"
#include "payroll/winkaryawane.h"
#include "payroll/winkaryawanpilih.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/menu.h"
#include "reports/winlaporanmulti.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

class EmployeeWindowTest : public EmployeeTest {
protected:
    void SetUp() override {
        EmployeeTest::SetUp();
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        table(INITDB_KONTRO());  // no row: the settings object's protected flag counts
        LANGUAGESET(2);
        DBKONTRO& k = DBKONTROGET();
        k.ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang Surabaya", 1}};
        k.ALISTDIVISI2 = k.ALISTDIVISI;
        k.CTUNJ01 = "Transport";
        k.CTUNJ02 = "Makan";
        k.CPOT01 = "Koperasi";
        employee(1, "K001", {{"NAMA", std::string("Budi Santoso")}, {"DEPARTEMEN", std::string("KEUANGAN")},
                             {"JABATAN", std::string("STAF")}, {"NPWP", std::string("01.234.567.8-901.000")}});
        employee(2, "K002", {{"NAMA", std::string("Siti Aminah")}, {"DIVISI_ID", 1.0},
                             {"DEPARTEMEN", std::string("GUDANG")}, {"INPUT", std::string("202403")}});
        employee(3, "K003", {{"NAMA", std::string("Andi Wijaya")}, {"TGL_MASUK", ymd(2024, 4, 1)}});
    }
    void TearDown() override {
        QApplication::processEvents();
        registry_objects_destroy();
        winreg::set_store_file("");
        EmployeeTest::TearDown();
    }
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
        QTimer::singleShot(0, inside);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        watchdog.start(8000);
        show();
    }
    static WINKARYAWANE* form() {
        QWidget* m = QApplication::activeModalWidget();
        return m ? dynamic_cast<WINKARYAWANE*>(WINDOW::from_widget(m)) : nullptr;
    }
    std::unique_ptr<WINKARYAWAN> list() {
        auto w = make_window<WINKARYAWAN>(nullptr, server(false));
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
};

TEST_F(EmployeeWindowTest, ListFromTheShellCommandShowsTheVisibleEmployees) {
    employees_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("PAJAK_KARYAWAN"));
    auto w = list();
    // All divisions at first: K003 joins after the active month.
    EXPECT_EQ(listed(*w->OBSERVER), (std::vector<std::string>{"K001", "K002"}));
    // No pay amount is among the grid's columns.
    for (int i = 0; i < payroll::kKaryawMoneyFields; ++i)
        EXPECT_EQ(w->ODCBBROWSER1->GETCOLUMN(payroll::karyaw_money_field(i).name), nullptr);
    shot(*w, "employee_list.png");
    w->ODCDIVISI->VALUE(Value(1.0));
    w->APPLYDIVISION();
    EXPECT_EQ(listed(*w->OBSERVER), (std::vector<std::string>{"K002"}));
    EXPECT_TRUE(w->OCCBROWSERKOREKSI->ISENABLE());
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

// The list's picture-only buttons tell what they do and which key does the same, to
// the mouse (tool tip) and to a screen reader (accessible name).
TEST_F(EmployeeWindowTest, PictureButtonsNameThemselvesAndTheirKeys) {
    auto w = list();
    struct Case {
        _PUSHBUTTON* button;
        const char* name;
        const char* key;  // in the tool tip, none: no key
    };
    const Case cases[] = {
        {w->OCCBROWSERTAMBAH, "New", "(Insert)"},     {w->OCCBROWSERKOREKSI, "Edit", "(Backspace)"},
        {w->OCCBROWSERHAPUS, "Delete", "(Delete)"},   {w->OCCBUTTONTUTUP, "Close", "(Esc)"},
        {w->OCCBUTTONLAPORAN, "Reports", nullptr},    {w->OCCBROWSERINFO, "Info", nullptr},
    };
    for (const Case& c : cases) {
        QWidget* b = c.button->qwidget();
        EXPECT_EQ(b->accessibleName().toStdString(), c.name);
        const std::string tip = b->toolTip().toStdString();
        EXPECT_FALSE(tip.empty()) << c.name;
        if (c.key) {
            EXPECT_NE(tip.find(c.key), std::string::npos) << tip;
        }
    }
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(EmployeeWindowTest, NewEmployeesOneAfterAnotherAndItsScreenshot) {
    auto w = list();
    bool saved = false;
    modal([&] { w->BROWSERTAMBAH(); },
          [&] {
              WINKARYAWANE* f = form();
              ASSERT_NE(f, nullptr);
              EXPECT_TRUE(f->ISNEW());
              // Allowances with names are typed, the total follows them.
              EXPECT_TRUE(f->ODCAMOUNT[6]->ISENABLE());
              EXPECT_FALSE(f->ODCAMOUNT[8]->ISENABLE());
              EXPECT_FALSE(f->ODCAMOUNT[11]->ISENABLE());
              f->ODCNIK->TEXTVALUE("k100");
              f->ODCNAMA->TEXTVALUE("Rina");
              f->ODCDEPARTEMEN->TEXTVALUE("UMUM");
              f->ODCJABATAN->TEXTVALUE("STAF");
              f->ODCNOKTP->TEXTVALUE("3171234567890001");
              f->ODCNPWP->TEXTVALUE("3171234567890002");
              f->ODCTGLMASUK->VALUE(sle::SleValue(ymd(2024, 3, 4)));
              f->ODCAMOUNT[5]->VALUE(sle::SleValue(rt::Decimal(4000000)));
              f->ODCAMOUNT[6]->VALUE(sle::SleValue(rt::Decimal(300000)));
              f->ODCAMOUNT[7]->VALUE(sle::SleValue(rt::Decimal(200000)));
              f->CHECKTOTALTUNJ();
              EXPECT_EQ(f->ODCAMOUNT[11]->VALUE().number(), rt::Decimal(500000));
              shot(*f, "employee_entry.png");
              // A tax number that is not the identity number is refused, naming both.
              f->BUTTONSIMPAN();
              ASSERT_EQ(boxes_.boxes.size(), 1u);
              EXPECT_EQ(boxes_.boxes[0].text, "A 16-digit Tax No. must equal the ID No. !");
              EXPECT_EQ(area("G_KARYAW").lastRec(), 3u);
              f->ODCNPWP->TEXTVALUE("00.1234.567.8-901.000");
              f->BUTTONSIMPAN();
              EXPECT_EQ(boxes_.boxes.size(), 1u);
              saved = area("G_KARYAW").lastRec() == 4;
              // The form stays open and empty for the next one, with the month's range.
              EXPECT_TRUE(f->ISNEW());
              EXPECT_EQ(f->ODCNIK->TEXTVALUE(), "");
              EXPECT_EQ(f->ODCAMOUNT[5]->VALUE().number(), rt::Decimal(0));
              f->ENDDIALOG(0);
          });
    EXPECT_TRUE(saved);
    WorkArea& a = area("G_KARYAW");
    a.flush();
    dbaccess::FreshRecord row(a, 4);
    EXPECT_EQ(rt::alltrim(row.text("NIK")), "K100");
    EXPECT_EQ(rt::alltrim(row.text("NPWP")), "01.234.567.8-901.000");
    EXPECT_EQ(payroll::GAJIANVALDECRYPT(row.text("TOTAL_TUNJ")), 500000);
    EXPECT_EQ(payroll::GAJIANVALDECRYPT(row.text("TUNJ_03")), 0);
    EXPECT_EQ(listed(*w->OBSERVER), (std::vector<std::string>{"K001", "K002", "K100"}));
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(EmployeeWindowTest, ChangeLoadsTheAmountsAndReleasesTheLock) {
    auto w = list();
    ASSERT_TRUE(w->OBSERVER->GOROW(1));
    w->ODCBBROWSER1->REFRESH();
    QApplication::processEvents();
    ASSERT_EQ(w->SELECTED(), 1u);
    bool locked = false;
    modal([&] { w->BROWSERKOREKSI(); },
          [&] {
              WINKARYAWANE* f = form();
              ASSERT_NE(f, nullptr);
              locked = w->OBSERVER->table().AREA().recordLocked(1);
              EXPECT_FALSE(f->ISNEW());
              EXPECT_EQ(f->ODCNIK->TEXTVALUE(), "K001");
              EXPECT_EQ(f->ODCAMOUNT[5]->VALUE().number(), rt::Decimal(1000000));
              f->ODCAMOUNT[5]->VALUE(sle::SleValue(rt::Decimal(1250000)));
              f->ODCDEPARTEMEN->TEXTVALUE("AKUNTANSI");
              f->BUTTONSIMPAN();
          });
    EXPECT_TRUE(locked);
    EXPECT_TRUE(boxes_.boxes.empty());
    WorkArea& a = area("G_KARYAW");
    a.flush();
    dbaccess::FreshRecord row(a, 1);
    EXPECT_EQ(payroll::GAJIANVALDECRYPT(row.text("GAJI_POKOK")), 1250000);
    EXPECT_EQ(rt::alltrim(row.text("DEPARTEMEN")), "AKUNTANSI");
    EXPECT_EQ(row.number("UBAH_OLEH"), 1);
    EXPECT_TRUE(a.table().lockRecord(1));
    a.table().unlockRecord(1);
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(EmployeeWindowTest, LeaveCommandLetsTheRowGoAndDeletionFollowsItsRule) {
    auto w = list();
    ASSERT_TRUE(w->OBSERVER->GOROW(1));
    w->ODCBBROWSER1->REFRESH();
    QApplication::processEvents();
    bool lockedInside = false;
    WINKARYAWAN::INFOOPENER() = [&](WINKARYAWAN& l) {
        lockedInside = l.OBSERVER->table().AREA().recordLocked(1);
    };
    w->BROWSERINFO();
    WINKARYAWAN::INFOOPENER() = {};
    EXPECT_TRUE(lockedInside);
    WorkArea& a = area("G_KARYAW");
    EXPECT_TRUE(a.table().lockRecord(1));
    a.table().unlockRecord(1);
    // K001 was entered and joined earlier and has not left: refused.
    boxes_.answer(mb::IDYES);
    w->BROWSERHAPUS();
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[1].text.rfind("This employee data cannot be deleted !", 0), 0u);
    // K002 was entered in the active period.
    ASSERT_TRUE(w->OBSERVER->GOROW(2));
    w->ODCBBROWSER1->REFRESH();
    QApplication::processEvents();
    boxes_.clear();
    boxes_.answer(mb::IDYES);
    w->BROWSERHAPUS();
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(listed(*w->OBSERVER), (std::vector<std::string>{"K001"}));
    EXPECT_EQ(w->OBSERVER->ROWNO(), 1u);
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(EmployeeWindowTest, BpjsMenuAsksTheProtectedMonthAndStampsListedRows) {
    auto w = list();
    const int item = 20994;
    MENU::set_track_answer_for_tests(&item);
    boxes_.answer(mb::IDYES);
    w->BUTTONMENU();
    MENU::set_track_answer_for_tests(nullptr);
    WorkArea& a = area("G_KARYAW");
    const auto disc = [&](uint32_t r) {
        a.goTo(r);
        return a.getLogical(a.fieldPos("DISC_BPJS"));
    };
    EXPECT_TRUE(disc(1));
    EXPECT_TRUE(disc(2));
    EXPECT_FALSE(disc(3));  // joins after the active month: not listed
    // A protected month changes nothing.
    DBKONTROGET().LPROTECT = true;
    a.goTo(1);
    ASSERT_TRUE(a.lockRecord(1));
    a.putLogical(a.fieldPos("DISC_BPJS"), false);
    a.commit();
    a.unlockAll();
    boxes_.clear();
    w->MENUSETALLDISCBPJS();
    EXPECT_FALSE(disc(1));
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(EmployeeWindowTest, PickListDeliversCheckedRowsOrTheCurrentOne) {
    employee(4, "K004", {{"NAMA", std::string("Dewi")}});
    employee(5, "K005", {{"NAMA", std::string("Eko")}, {"USERLEVEL", 7.0}});
    userLevel(2);
    auto w = list();
    std::vector<uint32_t> got;
    const auto open = [&] {
        auto s = server(false);
        auto p = make_window<WINKARYAWANPILIH>(w->OCCBROWSERTAMBAH, std::move(s));
        p->SYMPILIHMETHOD = [&](uint32_t r) { got.push_back(r); };
        p->SHOW();
        QApplication::processEvents();
        return p;
    };
    {
        // Nothing checked: the employee under the cursor; K005 of level 7 is not listed.
        auto p = open();
        EXPECT_EQ(listed(*p->OBSERVER), (std::vector<std::string>{"K001", "K002", "K004"}));
        ASSERT_TRUE(p->OBSERVER->GOROW(2));
        p->ODCBBROWSER1->REFRESH();
        shot(*p, "employee_pick_list.png");
        p->BUTTONPILIH();
        QApplication::processEvents();
        EXPECT_EQ(got, std::vector<uint32_t>{2});
    }
    got.clear();
    {
        // Checked rows win over the current row.
        auto p = open();
        for (uint32_t row : {1u, 3u}) {
            ASSERT_TRUE(p->OBSERVER->GOROW(row));
            p->ODCBBROWSER1->REFRESH();
            EXPECT_EQ(p->BROWSERCHECKCOLUMN(), 0);
        }
        ASSERT_TRUE(p->OBSERVER->GOROW(2));
        p->DOCLOSE(1);
        QApplication::processEvents();
        EXPECT_EQ(got, (std::vector<uint32_t>{1, 4}));
    }
    got.clear();
    {
        // Close delivers nothing, whatever is checked.
        auto p = open();
        ASSERT_TRUE(p->OBSERVER->GOROW(1));
        p->BROWSERCHECKCOLUMN();
        p->BUTTONTUTUP();
        QApplication::processEvents();
        EXPECT_TRUE(got.empty());
    }
    {
        // An empty list delivers nothing.
        userLevel(9);
        auto s = server(false);
        s->LIDIVISI = 5;
        auto p = make_window<WINKARYAWANPILIH>(w->OCCBROWSERTAMBAH, std::move(s));
        p->SYMPILIHMETHOD = [&](uint32_t r) { got.push_back(r); };
        p->SHOW();
        QApplication::processEvents();
        EXPECT_EQ(p->OBSERVER->ROWCOUNT(), 0u);
        p->BUTTONPILIH();
        QApplication::processEvents();
        EXPECT_TRUE(got.empty());
    }
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

// The report button: the four sets in the report language, the list over "\Rep_02\",
// and the employees' amounts erased once the list has closed; a closed language
// question writes nothing.
TEST_F(EmployeeWindowTest, ReportButtonWritesTheSetsAndErasesTheAmountsAfterTheList) {
    table(INITDB_MAUANG());
    DIR_WORKSTATION_SET(windows_path(folder()));
    LANGUAGESET(1);
    payroll::KARYAWREPORT_INSTALL();
    for (const uint16_t answer : {uint16_t{0}, uint16_t{2}}) {
        const ReportLanguageAsker kept = set_report_language_asker([answer](WINDOW*) { return answer; });
        std::string listed;
        uint16_t languageAtList = 0;
        bool amountsWhileListed = false;
        payroll::KARYAWREPORTLIST() = [&](WINDOW*, const std::string& f) {
            listed = f;
            languageAtList = LANGUAGEGET();
            amountsWhileListed = std::filesystem::exists(folder() + "/Rep_02/GLKARYAW.DBF");
        };
        {
            auto w = list();
            w->BUTTONLAPORAN();
            w->ENDWINDOW_M();
        }
        QApplication::processEvents();
        set_report_language_asker(kept);
        payroll::KARYAWREPORTLIST() = nullptr;
        EXPECT_EQ(LANGUAGEGET(), 1) << answer;
        if (answer == 0) {
            EXPECT_TRUE(listed.empty());
            EXPECT_FALSE(std::filesystem::exists(folder() + "/Rep_02"));
            continue;
        }
        EXPECT_EQ(listed, windows_path(folder()) + "\\Rep_02\\");
        EXPECT_EQ(languageAtList, 2);
        EXPECT_TRUE(amountsWhileListed);
        for (const char* set : {"GLKONTRO", "GLDIVISI", "GLMAUANG"})
            EXPECT_TRUE(std::filesystem::exists(folder() + "/Rep_02/" + set + ".DBF")) << set;
        EXPECT_FALSE(std::filesystem::exists(folder() + "/Rep_02/GLKARYAW.DBF"));
    }
    WINKARYAWAN::REPORTOPENER() = nullptr;
}


// The month's pay row of an employee as the payroll builds it from the stored employee
// (no earlier months): what a save that changed nothing must leave as it was.
payroll::Money month_tax(WorkArea& karyaw, uint32_t recno) {
    karyaw.flush();
    karyaw.goTo(recno);
    payroll::MemoryPayrollData data;
    data.config = seeded_pay_settings(3, 2024);
    const payroll::PayEmployee e = payroll::pay_employee_from(karyaw);
    payroll::PayYear y;
    data.readYear({e.id}, y);
    auto built = payroll::build_pay(data.config, 0, e, y.of(e.id), {}, [](int64_t) { return payroll::Money(0); });
    if (!built) return -1;
    payroll::compute_built(data.config, built->row, built->year, false);
    return built->row.f.pph21;
}

// Opens the entry form on the listed employee of that number and runs `inside` in it.
void open_employee(WINKARYAWAN& w, const std::string& nik, const std::function<void(WINKARYAWANE&)>& inside) {
    BDBKARYAW& s = *w.OBSERVER;
    const int pos = s.FIELDPOS("NIK");
    uint32_t row = 0;
    for (uint32_t r = 1; r <= s.ROWCOUNT() && !row; ++r)
        if (rt::alltrim(grid::str(s.RECVALUE(s.ROWRECNO(r), pos))) == nik) row = r;
    ASSERT_NE(row, 0u) << nik;
    ASSERT_TRUE(s.GOROW(row));
    w.ODCBBROWSER1->REFRESH();
    QApplication::processEvents();
    bool ran = false;
    QTimer::singleShot(0, [&] {
        QWidget* m = QApplication::activeModalWidget();
        auto* f = m ? dynamic_cast<WINKARYAWANE*>(WINDOW::from_widget(m)) : nullptr;
        ran = f != nullptr;
        if (f) {
            // The form as the desktop gives it: active, the focus where the form put it.
            f->qwidget()->activateWindow();
            QApplication::setActiveWindow(f->qwidget());
            QApplication::processEvents();
            inside(*f);
        }
        if ((m = QApplication::activeModalWidget()) && WINDOW::from_widget(m) == f) f->ENDDIALOG(0);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    watchdog.start(8000);
    w.BROWSERKOREKSI();
    EXPECT_TRUE(ran) << nik;
}

// Each date edit of the form that has a range while it may be empty, loaded from the
// stored employee and saved without a change: the dates stay as stored, and so does
// the month's tax. An empty joining date is refused by the save, not turned into the
// range's first day.
TEST_F(EmployeeWindowTest, UnchangedSaveKeepsEmptyRangedDatesEmpty) {
    const Row job = {{"DEPARTEMEN", std::string("GUDANG")}, {"JABATAN", std::string("STAF")}};
    Row resigned = job, notJoined = job;
    resigned.insert({{"NAMA", std::string("Dewi")}, {"TGL_KELUAR", ymd(2024, 3, 15)}, {"ALS_KELUAR", std::string("PINDAH")}});
    notJoined.insert({{"NAMA", std::string("Eko")}, {"TGL_MASUK", Date()}});
    employee(4, "K004", resigned);
    employee(5, "K005", notJoined);
    struct Case {
        const char* nik;
        uint32_t recno;
        Date masuk, keluar;  // as stored, and as they must stay
        const char* refusal;  // the save's message, none: saved
    };
    const Case cases[] = {
        {"K001", 1, ymd(2020, 1, 6), Date(), nullptr},
        {"K004", 4, ymd(2020, 1, 6), ymd(2024, 3, 15), nullptr},
        {"K005", 5, Date(), Date(), "Empty Joined Date !"},
    };
    auto w = list();
    WorkArea& a = area("G_KARYAW");
    for (const Case& c : cases) {
        const payroll::Money taxBefore = month_tax(a, c.recno);
        boxes_.clear();
        std::string shownKeluar, shownMasuk;
        open_employee(*w, c.nik, [&](WINKARYAWANE& f) {
            shownKeluar = f.ODCTGLKELUAR->CURRENTTEXT();
            shownMasuk = f.ODCTGLMASUK->CURRENTTEXT();
            EXPECT_EQ(f.ODCTGLKELUAR->VALUE().date(), c.keluar) << c.nik;
            EXPECT_EQ(f.ODCTGLMASUK->VALUE().date(), c.masuk) << c.nik;
            f.BUTTONSIMPAN();
        });
        if (c.keluar.empty()) {
            EXPECT_EQ(rt::alltrim(shownKeluar), "/  /") << c.nik << " shows " << shownKeluar;
        }
        if (c.refusal) {
            ASSERT_EQ(boxes_.boxes.size(), 1u) << c.nik;
            EXPECT_EQ(boxes_.boxes[0].text, c.refusal);
        } else {
            EXPECT_TRUE(boxes_.boxes.empty()) << c.nik << ": " << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
        }
        a.flush();
        dbaccess::FreshRecord row(a, c.recno);
        EXPECT_EQ(row.date("TGL_KELUAR"), c.keluar) << c.nik;
        EXPECT_EQ(row.date("TGL_MASUK"), c.masuk) << c.nik;
        if (!c.refusal) {
            EXPECT_EQ(row.number("UBAH_OLEH"), 1) << c.nik;  // it was saved
        }
        EXPECT_EQ(month_tax(a, c.recno), taxBefore) << c.nik;
    }
    w->ENDWINDOW_M();
    QApplication::processEvents();
}


// Esc on a form that shows what it loaded closes it; after typing it asks, No keeps the
// form with the typing, Yes closes it and nothing is stored.
TEST_F(EmployeeWindowTest, EscOnAChangedFormAsksAndNoKeepsTheTyping) {
    auto w = list();
    const std::string question = "You have not save the data yet, close the window anyway ?";
    bool closedAtOnce = false;
    open_employee(*w, "K001", [&](WINKARYAWANE& f) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus->window(), f.qwidget());
        QTest::keyClick(focus, Qt::Key_Escape);
        QApplication::processEvents();
        closedAtOnce = QApplication::activeModalWidget() != f.qwidget();
    });
    EXPECT_TRUE(closedAtOnce);
    EXPECT_TRUE(boxes_.boxes.empty());
    std::string kept;
    bool openAfterNo = false, closedAfterYes = false;
    open_employee(*w, "K001", [&](WINKARYAWANE& f) {
        QWidget* alamat = f.ODCALAMAT->qwidget();
        QTest::mouseClick(alamat, Qt::LeftButton, Qt::NoModifier, QPoint(5, alamat->height() / 2));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), alamat);
        QTest::keyClicks(QApplication::focusWidget(), "JL MAWAR 5");
        boxes_.answer(mb::IDNO);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        openAfterNo = QApplication::activeModalWidget() == f.qwidget();
        kept = f.ODCALAMAT->TEXTVALUE();
        boxes_.answer(mb::IDYES);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
        closedAfterYes = QApplication::activeModalWidget() != f.qwidget();
    });
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(kept, "JL MAWAR 5");
    EXPECT_TRUE(closedAfterYes);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    for (const auto& b : boxes_.boxes) EXPECT_EQ(b.text, question);
    WorkArea& a = area("G_KARYAW");
    a.flush();
    dbaccess::FreshRecord row(a, 1);
    EXPECT_EQ(rt::alltrim(row.text("ALAMAT")), "");
    EXPECT_EQ(row.number("UBAH_OLEH"), 0);
    w->ENDWINDOW_M();
    QApplication::processEvents();
}


// The fixed texts of a window that do not fit their width in the font they show with.
std::vector<std::string> clipped_texts(WINDOW& w) {
    std::vector<std::string> out;
    for (QLabel* l : w.qwidget()->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(w.qwidget()) || l->wordWrap() || l->text().isEmpty() || l->text().contains('\n')) continue;
        const int need = l->fontMetrics().horizontalAdvance(l->text());
        if (need > l->contentsRect().width())
            out.push_back(l->text().toStdString() + " (" + std::to_string(need) + " > " +
                          std::to_string(l->contentsRect().width()) + ")");
    }
    return out;
}

// No caption of the entry form is cut off, in either language.
TEST_F(EmployeeWindowTest, EntryFormCaptionsFitTheirPlaces) {
    auto w = list();
    for (int language : {1, 2}) {
        LANGUAGESET(static_cast<uint16_t>(language));
        std::vector<std::string> clipped;
        open_employee(*w, "K001", [&](WINKARYAWANE& f) { clipped = clipped_texts(f); });
        EXPECT_TRUE(clipped.empty()) << language << ": " << (clipped.empty() ? "" : clipped[0]) << " and "
                                     << clipped.size() - (clipped.empty() ? 0 : 1) << " more";
        for (const auto& c : clipped) std::fprintf(stderr, "  %s\n", c.c_str());
    }
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace
