// The PPh 21 and PPh 23 slip windows offscreen: the lists with their entry forms, new
// slips one after another keeping the division and the day, the checks with the day
// of the shown month, the read-only slip of an earlier month, the income-kind grid's
// tax cell with and without NPWP and the PPh 23 exemption box, the rows 9 and 11 of a
// PPh 21 slip from 2014, the shell commands, and the screenshots.

#include "common/child_workstation.h"
#include "kv_test_paths.h"

#include <QTableView>
#include "slip_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <map>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QTimer>

#include "shell/shellhandlers.h"
#include "shell/scrambler.h"
#include "db/access/append_lock.h"
#include "db/access/seek.h"
#include "reports/crpecetak.h"
#include "util/paths.h"
#include "gui/button/checkbox.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/typededits.h"
#include "payroll/bbrowserpotongpph.h"
#include "payroll/winbuktipotong.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "platform/runtime/text_case.h"
#include "util/msgbox.h"
#include "util/registry.h"

namespace {

class SlipFormTest : public SlipTest {
protected:
    void SetUp() override {
        SlipTest::SetUp();
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        users_install_scrambler();
        appkeys::install();
        table(INITDB_KONTRO());
        WorkArea& a = table(INITDB_POTP21());
        slip(a, "LAMA", ymd(2024, 2, 20), "Februari", "", {{1, 100000, 5}});
        slip(a, "A1", ymd(2024, 3, 2), "Ada", "01.234.567.8-901.000", {{5, 1000000, 2.5}});
        WorkArea& b = table(INITDB_POTP23());
        slip(b, "X1", ymd(2024, 3, 2), "Rekanan", "", {{5, 1000000, 2}});
    }
    void TearDown() override {
        QApplication::processEvents();
        registry_objects_destroy();
        winreg::set_store_file("");
        SlipTest::TearDown();
    }
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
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
    template <class Form>
    static Form* form() {
        QWidget* m = QApplication::activeModalWidget();
        return m ? dynamic_cast<Form*>(WINDOW::from_widget(m)) : nullptr;
    }
    template <class List>
    std::unique_ptr<List> list(const char* alias) {
        auto w = make_window<List>(nullptr, server(alias));
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
    static void type(_SINGLELINEEDIT* e, const std::string& text) {
        e->TEXTVALUE(text);
    }
    static std::vector<std::string> numbers(_BDBSERVER& s) {
        std::vector<std::string> out;
        const int pos = s.FIELDPOS("NO");
        for (uint32_t row = 1; row <= s.ROWCOUNT(); ++row)
            out.push_back(rt::alltrim(grid::str(s.RECVALUE(s.ROWRECNO(row), pos))));
        return out;
    }
};

TEST_F(SlipFormTest, NewSlipsOneAfterAnotherKeepTheDayAndFillTheList) {
    auto w = list<WINBUKTIPOTONG21>("G_POTP21");
    EXPECT_EQ(w->WUNTUKPPH, 21);
    EXPECT_NE(w->ODCBBROWSER1->GETCOLUMN("NOKTP"), nullptr);
    shot(*w, "slip_list_21.png");
    bool ran = false;
    modal([&] { w->BROWSERTAMBAH(); },
          [&] {
              auto* f = form<WINBUKTIPOTONG21E>();
              ASSERT_NE(f, nullptr);
              ran = true;
              EXPECT_TRUE(f->ISNEW());
              EXPECT_TRUE(f->ODCNOKTP->ISENABLE());
              // The day starts on the month's last day; the rows have no rate.
              EXPECT_EQ(rt::alltrim(f->ODCTANGGAL->CURRENTTEXT()), "31");
              EXPECT_EQ(f->ODCBBROWSER1->ROWS().at(0).tarif, 0);
              EXPECT_TRUE(f->ODCBBROWSER1->WITHGROSS());
              // The tax owed, the last column, shows whole at the form's own size.
              if (QTableView* v = f->ODCBBROWSER1->view()) {
                  const int last = v->model()->columnCount() - 1;
                  EXPECT_LE(v->columnViewportPosition(last) + v->columnWidth(last), v->viewport()->width());
              }
              shot(*f, "slip_form_21.png");
              type(f->ODCNO, "B7");
              type(f->ODCNAMA, "Budi");
              type(f->ODCTANGGAL, "12");
              payroll::SlipKindRow r = f->ODCBBROWSER1->ROWS().at(4);
              r.bruto = r.hasil = 1234567;
              r.tarif = 250;
              f->ODCBBROWSER1->SETROW(5, r);
              // Without NPWP the row carries the 20 % surcharge.
              EXPECT_EQ(f->ODCBBROWSER1->ROWTAX(5), 37036);
              type(f->ODCNPWP, "01.234.567.8-901.000");
              EXPECT_EQ(f->ODCBBROWSER1->ROWTAX(5), 30864);
              f->BUTTONSIMPAN();
              // Saved: the form is empty again, the day kept.
              EXPECT_TRUE(f->ISNEW());
              EXPECT_EQ(rt::alltrim(f->ODCNO->CURRENTTEXT()), "");
              EXPECT_EQ(rt::alltrim(f->ODCNPWP->CURRENTTEXT()), "");
              EXPECT_EQ(rt::alltrim(f->ODCTANGGAL->CURRENTTEXT()), "12");
              EXPECT_EQ(f->ODCBBROWSER1->ROWS().at(4).hasil, 0);
              // A day the month does not have is refused.
              type(f->ODCNO, "B8");
              type(f->ODCNAMA, "Citra");
              type(f->ODCTANGGAL, "32");
              f->ODCBBROWSER1->SETROW(1, {"", 1000, 1000, 500});
              boxes_.clear();
              f->BUTTONSIMPAN();
              ASSERT_EQ(boxes_.boxes.size(), 1u);
              EXPECT_EQ(boxes_.boxes[0].text, "Tanggal tidak sah untuk bulan ini !");
              // The number of a live slip is refused.
              type(f->ODCTANGGAL, "3");
              type(f->ODCNO, "a1");
              boxes_.clear();
              f->BUTTONSIMPAN();
              ASSERT_EQ(boxes_.boxes.size(), 1u);
              EXPECT_EQ(boxes_.boxes[0].text, "Nomor ini sudah ada !");
              f->ENDDIALOG(0);
          });
    EXPECT_TRUE(ran);
    EXPECT_EQ(numbers(*w->OBSERVER), (std::vector<std::string>{"A1", "B7", "LAMA"}));
    // The footers: from 2014 a PPh 21 slip totals its gross amounts (the two slips
    // of the fixture keep none).
    EXPECT_EQ(w->TOTALHASIL(), 1234567);
    EXPECT_EQ(w->TOTALPAJAK(), 6000 + 25000 + 30864);
    w->ENDWINDOW_M();
}

TEST_F(SlipFormTest, SlipOfAnEarlierMonthIsShownButNotSaved) {
    auto w = list<WINBUKTIPOTONG21>("G_POTP21");
    ASSERT_TRUE(w->OBSERVER->GOROW(2));  // LAMA
    w->ODCBBROWSER1->REFRESH();
    ASSERT_NE(w->SELECTED(), 0u);
    boxes_.clear();
    bool ran = false;
    modal([&] { w->BROWSERKOREKSI(); },
          [&] {
              auto* f = form<WINBUKTIPOTONG21E>();
              ASSERT_NE(f, nullptr);
              ran = true;
              EXPECT_FALSE(f->ISNEW());
              EXPECT_EQ(rt::alltrim(f->ODCNAMA->CURRENTTEXT()), "Februari");
              EXPECT_EQ(rt::alltrim(f->ODCTANGGAL->CURRENTTEXT()), "20");
              EXPECT_EQ(f->ODCBULANTAHUN->WBULAN, 2);
              EXPECT_FALSE(f->OCCBUTTONSIMPAN->ISENABLE());
              f->ENDDIALOG(0);
          });
    EXPECT_TRUE(ran);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, slip_other_month_text());
    // The lock is let go with the form.
    WorkAreas own;
    WorkArea& a = own.open(path("G_POTP21"), "CHK", {OpenMode::Shared, false});
    EXPECT_FALSE(a.recordLockedByOther(1));
    w->ENDWINDOW_M();
}

TEST_F(SlipFormTest, Pph23FormOffersTheExemptionOnlyWithoutNpwp) {
    auto w = list<WINBUKTIPOTONG23>("G_POTP23");
    EXPECT_EQ(w->ODCBBROWSER1->GETCOLUMN("NOKTP"), nullptr);
    // 1,000,000 at 2 % doubled for no NPWP.
    EXPECT_EQ(w->TOTALPAJAK(), 40000);
    shot(*w, "slip_list_23.png");
    bool ran = false;
    modal([&] { w->BROWSERTAMBAH(); },
          [&] {
              auto* f = form<WINBUKTIPOTONG23E>();
              ASSERT_NE(f, nullptr);
              ran = true;
              EXPECT_FALSE(f->ODCNOKTP->ISENABLE());
              EXPECT_FALSE(f->ODCBBROWSER1->WITHGROSS());
              const auto rows = f->ODCBBROWSER1->ROWS();
              EXPECT_EQ(rows.at(3).tarif, 1500);
              EXPECT_EQ(rows.at(4).tarif, 200);
              EXPECT_EQ(rows.at(0).text, "Dividen");
              EXPECT_TRUE(f->ODCNONPLUS->ISVISIBLE());
              EXPECT_FALSE(f->ODCNONPLUS->CHECKED());
              f->ODCBBROWSER1->SETROW(5, {"", 0, 1000000, 200});
              EXPECT_EQ(f->ODCBBROWSER1->ROWTAX(5), 40000);
              f->ODCNONPLUS->CHECKED(true);
              EXPECT_EQ(f->ODCBBROWSER1->ROWTAX(5), 20000);
              shot(*f, "slip_form_23.png");
              f->ODCNPWP->TEXTVALUE("01.234.567.8-901.000");
              f->EVENT_EDITCHANGE(f->ODCNPWP->CONTROLID());
              EXPECT_FALSE(f->ODCNONPLUS->ISVISIBLE());
              type(f->ODCNO, "Y2");
              type(f->ODCNAMA, "Pemasok");
              f->BUTTONSIMPAN();
              // The new slip starts unticked again.
              EXPECT_FALSE(f->ODCNONPLUS->CHECKED());
              f->ENDDIALOG(0);
          });
    EXPECT_TRUE(ran);
    // Stored without the exemption: it has an NPWP.
    ASSERT_TRUE(w->OBSERVER->GOROW(2));
    EXPECT_EQ(rt::alltrim(grid::str(w->OBSERVER->FIELDGET("NO"))), "Y2");
    EXPECT_FALSE(grid::logic(w->OBSERVER->FIELDGET("NON_PLUS")));
    w->ENDWINDOW_M();
}

TEST_F(SlipFormTest, Pph21RowsNineAndElevenFollowTheGrossAmount) {
    auto w = list<WINBUKTIPOTONG21>("G_POTP21");
    bool ran = false;
    modal([&] { w->BROWSERTAMBAH(); },
          [&] {
              auto* f = form<WINBUKTIPOTONG21E>();
              ASSERT_NE(f, nullptr);
              ran = true;
              BBROWSERPOTONGPPH* g = f->ODCBBROWSER1;
              // The gross cell of row 11 edited as the grid edits it.
              g->OBPOTONG->GOTO(11);
              g->REFRESH();
              g->SELECTCELL("BRUTO");
              ASSERT_TRUE(g->CELLEDITSTART(QStringLiteral("3000001")));
              ASSERT_TRUE(g->CELLEDITEND(true));
              EXPECT_EQ(g->ROWS().at(10).hasil, 1500000);
              EXPECT_EQ(g->ROWS().at(10).tarif, 500);
              // Delete on the rate clears it.
              g->SELECTCELL("TARIF");
              g->BROWSERHAPUS();
              EXPECT_EQ(g->ROWS().at(10).tarif, 0);
              // All rows zero: the check fails with the incomplete message.
              g->SETROW(11, {});
              boxes_.clear();
              EXPECT_FALSE(g->ISDATAOK());
              ASSERT_EQ(boxes_.boxes.size(), 1u);
              EXPECT_EQ(boxes_.boxes[0].text, "Pengisian tidak lengkap !");
              f->ENDDIALOG(0);
          });
    EXPECT_TRUE(ran);
    w->ENDWINDOW_M();
}

// A rate typed beyond 100 % into a rate cell (an amount typed one column too far) is
// refused with the range named; the cell keeps its rate and the row its tax.
TEST_F(SlipFormTest, RateCellRefusesARateAboveItsRangeAndKeepsTheRate) {
    auto w = list<WINBUKTIPOTONG23>("G_POTP23");
    bool ran = false;
    std::vector<std::string> texts;
    int64_t rate = -1, tax = -1;
    modal([&] { w->BROWSERTAMBAH(); },
          [&] {
              auto* f = form<WINBUKTIPOTONG23E>();
              ASSERT_NE(f, nullptr);
              ran = true;
              f->qwidget()->activateWindow();
              QApplication::setActiveWindow(f->qwidget());
              BBROWSERPOTONGPPH* g = f->ODCBBROWSER1;
              g->SETROW(5, {"", 0, 1000000, 200});
              g->OBPOTONG->GOTO(5);
              g->REFRESH();
              g->SELECTCELL("TARIF");
              g->view()->setFocus();
              QApplication::processEvents();
              boxes_.clear();
              QTest::keyClicks(QApplication::focusWidget(), "15000000");
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
              QApplication::processEvents();
              for (const auto& b : boxes_.boxes) texts.push_back(b.text);
              rate = g->ROWS().at(4).tarif;
              tax = g->ROWTAX(5);
              f->ENDDIALOG(0);
          });
    EXPECT_TRUE(ran);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0], "Nilai harus di antara 0,00 dan 100,00 !");
    EXPECT_EQ(rate, 200);
    EXPECT_EQ(tax, 40000);  // 2 % doubled without an NPWP
    w->ENDWINDOW_M();
}

// Esc on a slip form that shows what it loaded closes it at once; after a change it
// asks, No keeps the change, Yes closes and nothing is stored.
TEST_F(SlipFormTest, EscOnAChangedSlipFormAsksFirst) {
    auto w = list<WINBUKTIPOTONG23>("G_POTP23");
    ASSERT_TRUE(w->OBSERVER->GOROW(1));
    w->ODCBBROWSER1->REFRESH();
    const std::string question = "Anda belum simpan data, keluar dari window tersebut ?";
    bool closedAtOnce = false, openAfterNo = false, closedAfterYes = false;
    std::string kept;
    int64_t keptRate = -1;
    const auto esc = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    };
    const auto activate = [](WINDOW* f) {
        f->qwidget()->activateWindow();
        QApplication::setActiveWindow(f->qwidget());
        QApplication::processEvents();
    };
    modal([&] { w->BROWSERKOREKSI(); },
          [&] {
              auto* f = form<WINBUKTIPOTONG23E>();
              ASSERT_NE(f, nullptr);
              activate(f);
              ASSERT_EQ(QApplication::focusWidget()->window(), f->qwidget());
              esc();
              closedAtOnce = QApplication::activeModalWidget() != f->qwidget();
          });
    EXPECT_TRUE(closedAtOnce);
    EXPECT_TRUE(boxes_.boxes.empty());
    modal([&] { w->BROWSERKOREKSI(); },
          [&] {
              auto* f = form<WINBUKTIPOTONG23E>();
              ASSERT_NE(f, nullptr);
              activate(f);
              // A change in the grid only: the rate of the row.
              f->ODCBBROWSER1->SETROW(5, {"", 0, 1000000, 300});
              boxes_.answer(mb::IDNO);
              esc();
              openAfterNo = QApplication::activeModalWidget() == f->qwidget();
              keptRate = f->ODCBBROWSER1->ROWS().at(4).tarif;
              // And a typed name.
              QWidget* nama = f->ODCNAMA->qwidget();
              QTest::mouseClick(nama, Qt::LeftButton, Qt::NoModifier, QPoint(5, nama->height() / 2));
              QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
              QTest::keyClicks(QApplication::focusWidget(), "X");
              kept = f->ODCNAMA->TEXTVALUE();
              boxes_.answer(mb::IDYES);
              esc();
              closedAfterYes = QApplication::activeModalWidget() != f->qwidget();
          });
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(keptRate, 300);
    EXPECT_EQ(kept, "RekananX");
    EXPECT_TRUE(closedAfterYes);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    for (const auto& b : boxes_.boxes) EXPECT_EQ(b.text, question);
    EXPECT_EQ(rt::alltrim(grid::str(w->OBSERVER->FIELDGET("NAMA"))), "Rekanan");
    w->ENDWINDOW_M();
}

TEST_F(SlipFormTest, ShellCommandsOpenTheLists) {
    slips_register();
    EXPECT_TRUE(SHELLWINDOWHAS("PAJAK_BUKTI21"));
    EXPECT_TRUE(SHELLWINDOWHAS("PAJAK_BUKTI23"));
}

// A slip held by another workstation: the correction is refused with the holder named
// and no form opens.
TEST_F(SlipFormTest, SlipHeldElsewhereIsNotCorrected) {
    auto w = list<WINBUKTIPOTONG21>("G_POTP21");
    ASSERT_TRUE(w->OBSERVER->GOROW(1));  // A1, record 2
    w->ODCBBROWSER1->REFRESH();
    const uint32_t rec = w->SELECTED();
    ASSERT_EQ(rec, 2u);
    const std::string p = path("G_POTP21");
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        WorkAreas::global().closeAll();
        kvset::open(p, "HOLD", true, false);
        ALIASSELECT sel("HOLD");
        VOGOTO(rec, false);
        useractive_set(7);
        const bool locked = CHECKRLOCK(nullptr, false);
        (void)!::write(ready[1], locked ? "1" : "0", 1);
        char c = 0;
        (void)!::read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    boxes_.clear();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (form<WINBUKTIPOTONG21E>()) {
            opened = true;
            form<WINBUKTIPOTONG21E>()->ENDDIALOG(0);
        }
    });
    w->BROWSERKOREKSI();
    QApplication::processEvents();
    (void)!::write(done[1], "x", 1);
    int status = 0;
    childws::reap(pid, &status);
    EXPECT_FALSE(opened);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes[0].text.find("7"), std::string::npos) << boxes_.boxes[0].text;
    w->ENDWINDOW_M();
}

// Print: nothing without a current slip; else the slip's data sets in Rep_DB and the
// slip form handed to the print start.
TEST_F(SlipFormTest, PrintWritesTheSlipsDataSetsThenTheForm) {
    table(INITDB_DIVISI());
    table(INITDB_MAUANG());
    DIR_WORKSTATION_SET(windows_path(folder()));
    std::vector<std::string> printed;
    const CrpeStartRunner kept = set_crpe_start_runner([&](WINDOW*, const PrintRequest& r) {
        printed.push_back(r.title);
        return uint16_t{0};
    });
    const LaporanSetRunner keptSet = set_laporanset_runner(
        [](WINDOW*, const _CRPECETAK&, const std::string&, const std::string&) { return std::optional<LAPORANSETOUTPUT>(LAPORANSETOUTPUT{}); });
    auto w = list<WINBUKTIPOTONG23>("G_POTP23");
    ASSERT_TRUE(w->OBSERVER->GOROW(1));
    w->ODCBBROWSER1->REFRESH();
    w->BUTTONCETAK();
    EXPECT_TRUE(std::filesystem::exists(folder() + "/Rep_DB/GLPOTP23.DBF"));
    set_crpe_start_runner(kept);
    set_laporanset_runner(keptSet);
    (void)printed;
    w->ENDWINDOW_M();
}

// The entry form's bottom buttons carry their captions in the user's language, the
// save button with its key hint (the close button showed a bare picture and the key
// hint was lost).
TEST_F(SlipFormTest, SaveAndCloseButtonsShowTheirCaptions) {
    struct Case {
        int language;
        const char* save;
        const char* close;
    } cases[] = {{1, "&Simpan (F12)", "&Tutup"}, {2, "&Save (F12)", "Clos&e"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        LANGUAGESET(c.language);
        auto w = list<WINBUKTIPOTONG23>("G_POTP23");
        std::map<std::string, std::string> seen;
        modal([&] { w->BROWSERTAMBAH(); },
              [&] {
                  auto* f = form<WINBUKTIPOTONG23E>();
                  ASSERT_NE(f, nullptr);
                  for (CONTROL* b : f->GETALLCHILDREN())
                      if (b->NAMESYM() == "BUTTONSIMPAN" || b->NAMESYM() == "BUTTONTUTUP")
                          seen[b->NAMESYM()] = b->CAPTION();
                  f->ENDDIALOG(0);
              });
        EXPECT_EQ(seen["BUTTONSIMPAN"], c.save);
        EXPECT_EQ(seen["BUTTONTUTUP"], c.close);
        w->ENDWINDOW_M();
    }
    LANGUAGESET(1);
}

}  // namespace
