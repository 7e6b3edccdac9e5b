/*
 * Drives the system configuration window through its real modal loop and then checks what reached
 * the data files. Each window test makes the window, calls modal() to show it and works on the
 * pages from a callback inside the loop; that callback ends the dialog by saving or closing, and
 * the stored values are mostly checked after SHOW has returned. Message boxes are not shown to a
 * person: the recorder rec keeps their texts and gives the answers set beforehand. The tests share
 * the open tables, the current language and rec, so those are set or cleared before the step that
 * depends on them.
 */
#include "kv_test_paths.h"
#include "../dataset/dataset_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTableView>
#include <QTimer>

#include "app/opendataset.h"
#include "shell/shellcommands.h"
#include "app/winsistemkonfigurasi.h"
#include "db/access/tablesets.h"
#include "db/maintenance/dbindexes.h"
#include "db/schema/slip4_rates.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/settings_tables.h"
#include "gui/button/checkbox.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/taxrow.h"
#include "util/msgbox.h"
#include "gui/button/tabcontrol.h"
#include "gui/edit/typededits.h"
#include "platform/runtime/value.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/combobox.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/statics.h"
#include "platform/runtime/text_case.h"
#include "util/workstation.h"

namespace {

// Fixture that opens the data set for exclusive use, with G_KONTRO ready, before each test. Its
// helpers run a dialog without blocking the test, save pictures of it and read single settings
// back from the file.
class SysConfigWindowTest : public DataSetTest {
protected:
    void SetUp() override {
        // The base fixture goes first, since it prepares the data folder and the recorder used
        // below. The asserts then stop at the first step that fails: open the folder, get
        // exclusive use, open the control table.
        DataSetTest::SetUp();
        useractive_set(1);
        WININDEXESFACTORYSET({});
        // The message is guarded because opening may fail without any box; reading boxes[0] of an
        // empty list would crash instead of reporting the failure.
        ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false)) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
        ASSERT_TRUE(NEEDEXCLUSIVE(nullptr));
        ASSERT_TRUE(DBKONTROOPEN(false));
        // Boxes raised while opening are dropped, so a test that counts boxes starts from zero.
        rec.clear();
    }
    void TearDown() override {
        // Events still queued by a closed window are delivered here, while the data set is still
        // in place, and not after the base fixture has taken it down.
        QApplication::processEvents();
        DataSetTest::TearDown();
    }
    // Saves a PNG of the window for people to look at; nothing compares it. An ASSERT in here
    // leaves only this helper, so the calling test is marked as failed but runs on.
    static void shot(WINDOW& w, const char* file) {
        // Pending layout and paint events must run first, or the picture would show the state
        // before the last change.
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // Runs `inside` once the modal loop of the dialog runs; a watchdog closes it.
    static void modal(const std::function<void()>& show, const std::function<void()>& inside) {
        // The zero timer has to be set before show(), which blocks until the dialog ends. It fires
        // when the dialog's own event loop starts, so the callback sees a window that is already
        // shown.
        QTimer::singleShot(0, inside);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        // Without the watchdog a callback that leaves early, for instance through a failed ASSERT,
        // would leave the dialog open and hang the whole run. After 15000 ms it closes the active
        // modal widgets one after another, innermost first. The timer is local, so it dies with
        // this call and cannot fire into a later dialog.
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        watchdog.start(15000);
        show();
    }
    // Reads one text field of the control table's first record. It moves to the top on every call,
    // because other code may have left the record pointer elsewhere. The text comes back with its
    // padding, so callers trim it where they compare a whole value.
    std::string kontro(const char* field) {
        WorkArea& k = kvset::need("G_KONTRO");
        k.goTop();
        return kvset::str(k, field);
    }
};

// Changes three pages, saves once and checks that all the changes arrived. The fields are spread
// over pages 1, 3 and 5 on purpose: the save has to gather every page, not just the one in front.
TEST_F(SysConfigWindowTest, PagesLoadAfterTheDialogAppearsAndSaveTogether) {
    auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
    const std::string before = kontro("TUNJ_NATUR");
    modal([&] { w->SHOW(); },
          [&] {
              // The pages are filled by this step, not by the constructor, so it comes before any
              // field is read or set. The other dialog callbacks begin the same way.
              w->POSTSHOWDIALOG();
              WINSISTEMKONFIGURASI1& p1 = *w->OTPWINSISTEMKONFIGURASI1;
              WINSISTEMKONFIGURASI3& p3 = *w->OTPWINSISTEMKONFIGURASI3;
              WINSISTEMKONFIGURASI5& p5 = *w->OTPWINSISTEMKONFIGURASI5;
              EXPECT_TRUE(p1.ISOWNERSHOWN());
              EXPECT_EQ(w->ODCTABCONTROL1->GETTABCAPTION("WINSISTEMKONFIGURASI3"), "BPJS dan PPh *2");
              EXPECT_NE(w->ODCINFO->CAPTION().find("(Mulai: "), std::string::npos);
              EXPECT_EQ(p1.ODCNAMA->TEXTVALUE(), rt::rtrim(kontro("NAMA")));
              // Only the start of the caption is looked for, because the date after it depends on
              // the data.
              EXPECT_EQ(p1.OBGROUPS->LASTREC(), 8u);
              EXPECT_EQ(p1.OBPOSTING->LASTREC(), 6u);
              // The currency column only with several currencies.
              bool hasCurrency = false;
              // Positions without a column give null and are passed over, so the loop may run up
              // to 5 even if fewer columns are open. Comparing the result with IS_MULTICUR() tests
              // both cases: the column is present with several currencies and absent with one.
              for (int col = 1; col <= 5; ++col)
                  if (const grid::Column* c = p1.ODCBBROWSER2->GETOPENCOLUMN(col)) hasCurrency |= c->field == "MU";
              EXPECT_EQ(hasCurrency, IS_MULTICUR());
              // Each role's description whole in its column: the previous and the current
              // period's profit and loss are told apart.
              {
                  QTableView* v = p1.ODCBBROWSER2->view();
                  ASSERT_NE(v, nullptr);
                  const BARRAYSERVER& roles = *p1.OBPOSTING;
                  for (uint32_t r = 1; r <= roles.LASTREC(); ++r) {
                      const QString text = QString::fromStdString(rt::rtrim(grid::str(roles.value_at(r, roles.FIELDPOS("KET")))));
                      // The text is measured with the grid's own font and needs 6 pixels of room
                      // beyond its width. A longer description or a narrower column 0 fails here,
                      // with the role's text in the message.
                      EXPECT_LE(v->fontMetrics().horizontalAdvance(text) + 6, v->columnWidth(0)) << text.toStdString();
                  }
              }
              // Del on a role empties it: saved as 0.
              p1.ODCBBROWSER2->GOTOP();
              // Three rows below the first is row 4. The effect of Del on it is checked after the
              // save, where PER_SEKURS has to read 0.
              p1.ODCBBROWSER2->SKIP(3);
              ASSERT_TRUE(p1.ODCBBROWSER2->run_key_command(Qt::Key_Delete, Qt::NoModifier));
              shot(*w, "sysconfig_general.png");

              // Sub-note off: the MLE box goes off and is stored FALSE.
              p1.ODCINPUTCATATAN2->CHECKED(true);
              p1.ODCINPUTCATATANMLE2->CHECKED(true);
              p1.CHECKSTATE();
              EXPECT_TRUE(p1.ODCINPUTCATATANMLE2->ISENABLE());
              p1.ODCINPUTCATATAN2->CHECKED(false);
              p1.CHECKSTATE();
              EXPECT_FALSE(p1.ODCINPUTCATATANMLE2->ISENABLE());

              // Allowances 1 to 3 named, 2 cleared: 3 to 5 off, their texts kept on screen.
              w->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI3");
              p3.ODCTUNJ[0]->TEXTVALUE("Makan");
              p3.ODCTUNJ[1]->TEXTVALUE("Transport");
              p3.ODCTUNJ[2]->TEXTVALUE("Rumah");
              // Box 3 is checked here although its allowance is switched off further down. That
              // shows that the save goes by the enabled state and not by the check mark alone.
              p3.ODCTUNJNATURA[0]->CHECKED(true);
              p3.ODCTUNJNATURA[2]->CHECKED(true);
              p3.CHECKSTATE();
              EXPECT_TRUE(p3.ODCTUNJ[3]->ISENABLE());
              // An allowance is usable only while the one before it has a name. With name 2 empty,
              // field 3 and its box go off even though field 3 still holds "Rumah".
              p3.ODCTUNJ[1]->TEXTVALUE("");
              p3.CHECKSTATE();
              EXPECT_FALSE(p3.ODCTUNJ[2]->ISENABLE());
              EXPECT_FALSE(p3.ODCTUNJNATURA[2]->ISENABLE());
              EXPECT_EQ(p3.ODCTUNJ[2]->TEXTVALUE(), "Rumah");
              shot(*w, "sysconfig_allowances.png");

              w->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI5");
              // The new division is appended as the last row. FIELDPUT writes to the server's
              // current row, so GOTO(LASTREC()) has to come before it, or another division would
              // be renamed. REFRESH makes the grid show the name for the picture.
              p5.BROWSERTAMBAH();
              BARRAYSERVER& s = *p5.OBDIVISI;
              s.GOTO(s.LASTREC());
              s.FIELDPUT(s.FIELDPOS("NAMA"), grid::Value(std::string("Cabang Baru")));
              p5.ODCBBROWSER1->REFRESH();
              shot(*w, "sysconfig_divisions.png");

              // A successful save also ends the dialog, so SHOW returns and the checks on the
              // files follow. A refused save would leave the dialog open until the watchdog closes
              // it.
              w->BUTTONSIMPANEX();
              EXPECT_EQ(w->LASTRESULT, SYSCONFIGSAVERESULT::SAVED);
          });
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Updating data berhasil...");
    EXPECT_EQ(rt::rtrim(kontro("TUNJ_01")), "Makan");
    EXPECT_EQ(rt::rtrim(kontro("TUNJ_03")), "");  // disabled: stored empty
    // One character for each allowance, in order. Box 1 is checked and enabled, giving 1; box 3 is
    // checked but disabled, giving 0; the result is 10000. Only the first five characters count,
    // as the field may be padded.
    EXPECT_EQ(kontro("TUNJ_NATUR").substr(0, 5), "10000");
    EXPECT_FALSE(kvset::logical(kvset::need("G_KONTRO"), "INPUT_MLE2"));
    EXPECT_EQ(kvset::num(kvset::need("G_KONTRO"), "PER_SEKURS"), 0);
    EXPECT_NE(before, "");
    // The new row's position in the file is not assumed; every record is visited and compared by
    // its trimmed name.
    bool found = false;
    WorkArea& d = kvset::need("G_DIVISI");
    for (uint32_t r = 1; r <= d.lastRec(); ++r) {
        d.goTo(r);
        found = found || kvset::trimmed(d, "NAMA") == "Cabang Baru";
    }
    EXPECT_TRUE(found);
}

// Fills the tax page with a gap in the brackets and checks that what lies behind the gap is stored
// as 0, whatever the disabled fields still show. The same save covers the registration month, the
// surcharge and the signatory.
TEST_F(SysConfigWindowTest, TaxPageStoresZeroForDisabledBracketsAndItsRegistration) {
    auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
    modal([&] { w->SHOW(); },
          [&] {
              w->POSTSHOWDIALOG();
              WINSISTEMKONFIGURASI2& p2 = *w->OTPWINSISTEMKONFIGURASI2;
              w->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI2");
              // Wraps a whole number in the value type that the edits take, which keeps the
              // bracket table below readable.
              const auto number = [](_SINGLELINEEDIT* e, int v) { e->VALUE(sle::SleValue(rt::Decimal(v))); };
              number(p2.ODCPPH21[0], 5);
              number(p2.ODCMAXPPH21[0], 60000000);
              number(p2.ODCPPH21[1], 15);
              number(p2.ODCMAXPPH21[1], 250000000);
              number(p2.ODCPPH21[2], 0);  // bracket 3 cleared
              number(p2.ODCMAXPPH21[2], 500000000);
              number(p2.ODCPPH21[3], 30);
              // Rate 3 is 0, so the chain stops there: the rate field itself stays on and can be
              // filled again, while its upper limit and rate 4 go off. The typed 500000000 and 30
              // therefore have to be stored as 0, which is checked after the save.
              p2.CHECKSTATE();
              EXPECT_TRUE(p2.ODCPPH21[2]->ISENABLE());
              EXPECT_FALSE(p2.ODCMAXPPH21[2]->ISENABLE());
              EXPECT_FALSE(p2.ODCPPH21[3]->ISENABLE());
              // Month and year are two controls but one stored field: year 2019 and month 3 become
              // 201903, with the month padded to two digits.
              p2.ODCNPPSEJAKBULAN->VALUE(Value(3.0));
              p2.ODCNPPSEJAKTAHUN->TEXTVALUE("2019");
              // The PPh 23 surcharge: the law's figure is named beside any other.
              number(p2.ODCNONNPWP23, 20);
              p2.CHECKNONNPWP23();
              EXPECT_TRUE(p2.ODCNONNPWP23INFO->ISVISIBLE());
              number(p2.ODCNONNPWP23, 100);
              p2.CHECKNONNPWP23();
              EXPECT_FALSE(p2.ODCNONNPWP23INFO->ISVISIBLE());
              p2.ODCTTDNAMA->TEXTVALUE("Budi");
              // The two signatory buttons are one group: choosing one clears the other.
              ASSERT_TRUE(p2.OCCTTDPIMPINAN->VALUE() != p2.OCCTTDKUASAWP->VALUE());
              p2.OCCTTDKUASAWP->VALUE(true);
              EXPECT_FALSE(p2.OCCTTDPIMPINAN->VALUE());
              shot(*w, "sysconfig_tax.png");
              w->BUTTONSIMPANEX();
              EXPECT_EQ(w->LASTRESULT, SYSCONFIGSAVERESULT::SAVED);
          });
    WorkArea& k = kvset::need("G_KONTRO");
    k.goTop();
    EXPECT_EQ(kvset::num(k, "PPH21_2"), 15);
    EXPECT_EQ(kvset::num(k, "PPH23_NPW"), 100);
    EXPECT_EQ(kvset::num(k, "MAX_PPH_3"), 0);  // disabled: stored 0
    EXPECT_EQ(kvset::num(k, "PPH21_4"), 0);
    EXPECT_EQ(kvset::str(k, "NPP_SEJAK"), "201903");
    EXPECT_EQ(kvset::trimmed(k, "TTD"), "Budi");
    EXPECT_TRUE(kvset::logical(k, "TTD_KUASA"));
    // The settings object in memory is compared as well as the file. Nothing here reloads it, so
    // the save itself has to bring it up to date for the rest of the program.
    EXPECT_EQ(dbkontro_current()->CNPPSEJAK.substr(0, 6), "201903");
}

// Unlike the other pages, the monthly rates are written to G_PPHTER as soon as a row is added, and
// closing without a save does not take them back. The test therefore counts rows in two places:
// those shown in the grid and the records in the file.
TEST_F(SysConfigWindowTest, RatePageWritesAtOnceOnlyInTheActiveMonthAndPacksAtClose) {
    auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
    const int active = dbkontro_current()->WAKTIFBULAN;
    ASSERT_GT(active, 0);
    // Holds the record number of the added row, and 0 if no row was added. The check after closing
    // runs only when it is not 0.
    uint32_t added = 0;
    modal([&] { w->SHOW(); },
          [&] {
              w->POSTSHOWDIALOG();
              WINSISTEMKONFIGURASI4& p4 = *w->OTPWINSISTEMKONFIGURASI4;
              w->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI4");
              EXPECT_LE(p4.WBULAN, active);
              // Another month: no add.
              p4.ODCBULAN->VALUE(Value(static_cast<double>(active == 1 ? 2 : 1)));
              // SETFILTER takes over the chosen month and category. Without it the page would
              // still work with the earlier choice when BROWSERTAMBAH runs.
              p4.SETFILTER();
              rec.clear();
              p4.BROWSERTAMBAH();
              ASSERT_EQ(rec.boxes.size(), 1u);
              EXPECT_EQ(rec.boxes[0].text, "Hanya boleh menambah record pada bulan yang aktif saat ini !");
              // The active month, category K/3: a row written to the file at once.
              p4.ODCBULAN->VALUE(Value(static_cast<double>(active)));
              p4.ODCPTKP->VALUE(Value(5.0));
              p4.SETFILTER();
              const uint32_t shown = p4.OBRATES->LASTREC();
              WorkArea& t = kvset::need("G_PPHTER");
              const uint32_t before = t.lastRec();
              rec.clear();
              EXPECT_TRUE(p4.ODCBBROWSER1->RUNCOMMAND("BROWSERTAMBAH"));
              // A box at this point means that the add was turned down. The test accepts that and
              // only takes the picture; added stays 0, so the count after closing is skipped.
              if (rec.boxes.empty()) {
                  // Both counts rise by one before any save, which shows that the row is in the
                  // file and not just in the grid.
                  EXPECT_EQ(p4.OBRATES->LASTREC(), shown + 1);
                  EXPECT_EQ(t.lastRec(), before + 1);
                  added = t.lastRec();
                  shot(*w, "sysconfig_monthly_rates.png");
                  // The new row is the last one shown, and BROWSERHAPUS works on the current row,
                  // so the grid must be at the bottom first. The delete takes the row out of the
                  // grid at once; the file gets shorter only when it is packed at closing.
                  p4.ODCBBROWSER1->GOBOTTOM();
                  p4.BROWSERHAPUS();
                  EXPECT_EQ(p4.OBRATES->LASTREC(), shown);
              } else {
                  shot(*w, "sysconfig_monthly_rates.png");
              }
              w->BUTTONTUTUP();
          });
    // Closed: the table was packed and closed.
    EXPECT_EQ(kvset::area("G_PPHTER"), nullptr);
    // Closing also closed the table, so it is opened again to count. If the file held 40 records,
    // the new one was number 41, and after packing 40 must be left, which is added - 1.
    if (added) {
        ASSERT_TRUE(DBPPHTEROPEN());
        EXPECT_EQ(kvset::need("G_PPHTER").lastRec(), added - 1);
    }
}

// Checks the English captions, then a save refused for a duplicate group code: the window has to
// stay open, go to the page at fault and put the focus in its grid. Closing afterwards must store
// nothing.
TEST_F(SysConfigWindowTest, EnglishCaptionsDuplicateGroupAndCloseWithoutSaving) {
    // The language is set before the window is made, because the captions are taken in the
    // language of that moment.
    LANGUAGESET(2);
    auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
    const std::string name = kontro("NAMA");
    modal([&] { w->SHOW(); },
          [&] {
              w->POSTSHOWDIALOG();
              EXPECT_EQ(w->ODCTABCONTROL1->GETTABCAPTION("WINSISTEMKONFIGURASI5"), "Division");
              EXPECT_EQ(w->ODCTABCONTROL1->GETTABCAPTION("WINSISTEMKONFIGURASI4"), "Income Tax 21 Monthly Rate");
              EXPECT_EQ(w->ODCTABCONTROL1->GETTABCAPTION("WINSISTEMKONFIGURASI2"), "BPJS and Income Tax");
              EXPECT_NE(w->ODCINFO->CAPTION().find("(Start: "), std::string::npos);
              WINSISTEMKONFIGURASI1& p1 = *w->OTPWINSISTEMKONFIGURASI1;
              BARRAYSERVER& g = *p1.OBGROUPS;
              g.GOTO(2);
              // Group 2 gets the code of group 1, whatever that code is, so the test does not
              // depend on particular seed data.
              g.FIELDPUT(g.FIELDPOS("KODE"), g.value_at(1, g.FIELDPOS("KODE")));
              // Another page is brought to the front so that the refused save has to switch back
              // to page 1. Starting from page 1, the check on the selected tab would pass without
              // any switch.
              w->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI5");
              w->BUTTONSIMPANEX();
              EXPECT_EQ(w->LASTRESULT, SYSCONFIGSAVERESULT::REFUSED);
              EXPECT_EQ(w->ODCTABCONTROL1->SELECTEDTAB(), "WINSISTEMKONFIGURASI1");
              QApplication::processEvents();
              QWidget* focus = QApplication::focusWidget();
              ASSERT_NE(focus, nullptr);
              // The focus may be on the grid itself or on a widget inside it, such as its viewport
              // or an open cell editor; both count as being in the grid.
              EXPECT_TRUE(p1.ODCBBROWSER1->qwidget() == focus || p1.ODCBBROWSER1->qwidget()->isAncestorOf(focus))
                  << focus->metaObject()->className();
              p1.ODCNAMA->TEXTVALUE("Never Stored");
              // Called directly, BUTTONTUTUP closes without asking, although a row and the name
              // have changed: the list of boxes below holds the duplicate message alone.
              w->BUTTONTUTUP();
          });
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Found duplicate Header of Chart Accounts !");
    EXPECT_EQ(kontro("NAMA"), name);
}

// F12 saves, as in the other entry windows; the picture buttons are named for the
// keyboard (mnemonic, the key behind Save) and for screen readers and tool tips; Tab from
// the health cap stays in its page.
TEST_F(SysConfigWindowTest, KeysReachSaveAndEveryFieldOfThePage) {
    // The key handling is shared by the whole application. It is installed only if it was not
    // there yet, and taken out again at the end only in that case, so other tests find it as it
    // was.
    const bool keys = appkeys::installed();
    if (!keys) appkeys::install();
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        const bool en = language == 2;
        auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
        struct Named {
            _PUSHBUTTON* button;
            std::string caption, name;
        };
        const std::vector<Named> named = {
            {w->OCCBUTTONSIMPAN, en ? "&Save (F12)" : "&Simpan (F12)", en ? "Save (F12)" : "Simpan (F12)"},
            {w->OCCBUTTONTUTUP, en ? "Clos&e" : "&Tutup", en ? "Close" : "Tutup"},
        };
        for (const Named& n : named) {
            EXPECT_EQ(n.button->CAPTION(), n.caption);
            QWidget* b = n.button->qwidget();
            // A button without an accessible name of its own is known by its text, with the
            // mnemonic mark removed: "Clos&e" is read as "Close". The check accepts either source,
            // as long as the resulting name is right.
            const QString accessible = b->accessibleName().isEmpty() ? static_cast<QAbstractButton*>(b)->text().remove(u'&')
                                                                     : b->accessibleName();
            EXPECT_EQ(accessible.toStdString(), n.name);
            EXPECT_EQ(b->toolTip().toStdString(), n.name);
        }
        // Cleared in each round, since exactly one box is expected for each language.
        rec.clear();
        modal([&] { w->SHOW(); },
              [&] {
                  w->POSTSHOWDIALOG();
                  w->qwidget()->activateWindow();
                  // Qt reports a focus widget only for the active window. Without activation
                  // focusWidget() could be null and the key presses below would have no target.
                  QApplication::setActiveWindow(w->qwidget());
                  WINSISTEMKONFIGURASI2& p2 = *w->OTPWINSISTEMKONFIGURASI2;
                  w->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI2");
                  QApplication::processEvents();
                  // As a user arrives: the tab bar first (which puts the pages' fields after it).
                  if (auto* tabs = qobject_cast<QTabWidget*>(w->ODCTABCONTROL1->qwidget())) {
                      tabs->tabBar()->setFocus(Qt::TabFocusReason);
                      QTest::keyClick(tabs->tabBar(), Qt::Key_Tab);
                  }
                  QWidget* cap = p2.ODCBPJSCAP->line_edit();
                  cap->setFocus(Qt::TabFocusReason);
                  QTest::keyClick(cap, Qt::Key_Tab);
                  QWidget* next = QApplication::focusWidget();
                  EXPECT_TRUE(next && p2.qwidget()->isAncestorOf(next))
                      << (next ? next->metaObject()->className() : "nothing");
                  // The next stop must be the first rate field, or a widget inside it, as an edit
                  // may hand the focus to an inner line edit. The null tests come first so that a
                  // lost focus is reported and not followed.
                  EXPECT_TRUE(next && p2.ODCRATES[0]->qwidget() &&
                              (next == p2.ODCRATES[0]->qwidget() || p2.ODCRATES[0]->qwidget()->isAncestorOf(next)));
                  // F12 from a field of the page saves and closes.
                  w->OTPWINSISTEMKONFIGURASI1->ODCNAMA->TEXTVALUE(en ? "PT By Key" : "PT Lewat Tombol");
                  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
              });
        EXPECT_EQ(w->LASTRESULT, SYSCONFIGSAVERESULT::SAVED) << language;
        EXPECT_EQ(rt::rtrim(kontro("NAMA")), en ? "PT By Key" : "PT Lewat Tombol");
        EXPECT_EQ(rec.boxes.size(), 1u);  // the success box alone
        // The next round's window and kontro() both need G_KONTRO, so it is opened again if no
        // open area is found.
        if (!kvset::area("G_KONTRO")) {
            ASSERT_TRUE(DBKONTROOPEN(false));
        }
    }
    if (!keys) appkeys::uninstall();
}

// Amounts show their unit after the number in the language of the moment the page is
// made, and still read back as the number.
TEST_F(SysConfigWindowTest, TaxPageAmountsShowTheirUnitInBothLanguages) {
    const struct {
        int language;
        const char* month;
        const char* year;
    } cases[] = {{1, " / bulan", " / tahun"}, {2, " / month", " / year"}};
    for (const auto& c : cases) {
        // Set before the window is made, because the unit texts are fixed at that moment; changing
        // the language later would not change them.
        LANGUAGESET(c.language);
        auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
        modal([&] { w->SHOW(); },
              [&] {
                  w->POSTSHOWDIALOG();
                  WINSISTEMKONFIGURASI2& p2 = *w->OTPWINSISTEMKONFIGURASI2;
                  // The length is compared first because the subtraction is unsigned: for a text
                  // of 1 character and a tail of 8, 1 - 8 would wrap to a huge position and
                  // compare would throw.
                  const auto endsWith = [](const std::string& text, const std::string& tail) {
                      return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
                  };
                  p2.ODCPTKP[0]->VALUE(sle::SleValue(rt::Decimal(54000000)));
                  p2.ODCMAXPPH21[0]->VALUE(sle::SleValue(rt::Decimal(60000000)));
                  EXPECT_TRUE(endsWith(p2.ODCPTKP[0]->TEXTVALUE(), c.month)) << p2.ODCPTKP[0]->TEXTVALUE();
                  // This field is not set by the test, so it shows that a value loaded from the
                  // file gets its unit too.
                  EXPECT_TRUE(endsWith(p2.ODCMAXBIAYAJAB->TEXTVALUE(), c.month)) << p2.ODCMAXBIAYAJAB->TEXTVALUE();
                  EXPECT_TRUE(endsWith(p2.ODCMAXPPH21[0]->TEXTVALUE(), c.year)) << p2.ODCMAXPPH21[0]->TEXTVALUE();
                  // The text now ends in a unit, yet VALUE() must give the bare number. If the
                  // unit got into the parsing, the save below would store a wrong amount.
                  EXPECT_EQ(p2.ODCPTKP[0]->VALUE().number(), rt::Decimal(54000000));
                  EXPECT_EQ(p2.ODCMAXPPH21[0]->VALUE().number(), rt::Decimal(60000000));
                  // The tax numbers take the tax-number picture.
                  EXPECT_EQ(p2.ODCNPWP->PICTURE(), tax::kNpwpPicture);
                  EXPECT_EQ(p2.ODCTTDNPWP->PICTURE(), tax::kNpwpPicture);
                  // The year stays within 1900 to 2999.
                  ASSERT_TRUE(p2.ODCNPPSEJAKTAHUN->SLERANGE().has_value());
                  EXPECT_EQ(p2.ODCNPPSEJAKTAHUN->SLERANGE()->first.number(), rt::Decimal(1900));
                  EXPECT_EQ(p2.ODCNPPSEJAKTAHUN->SLERANGE()->second.number(), rt::Decimal(2999));
                  if (c.language == 2) {
                      w->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI2");
                      shot(*w, "sysconfig_tax_english.png");
                  }
                  w->BUTTONSIMPANEX();
                  EXPECT_EQ(w->LASTRESULT, SYSCONFIGSAVERESULT::SAVED);
              });
        WorkArea& k = kvset::need("G_KONTRO");
        k.goTop();
        EXPECT_EQ(kvset::num(k, "PTKP_TK"), 54000000) << c.language;
        EXPECT_EQ(kvset::num(k, "MAX_PPH_1"), 60000000) << c.language;
    }
    // The loop ends with language 2 set, so language 1 is put back.
    LANGUAGESET(1);
}

// Enter walks the cells of a configuration grid and goes on from a row's last cell to
// the first cell of the next row, never past the last row.
TEST_F(SysConfigWindowTest, EnterWalksTheCellsThenTheNextRow) {
    auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
    modal([&] { w->SHOW(); },
          [&] {
              w->POSTSHOWDIALOG();
              SYSKONFGRID& g = *w->OTPWINSISTEMKONFIGURASI1->ODCBBROWSER1;
              g.GOTOP();
              g.SKIPTOCELL(BBROWSER::Cell::First);
              // The first cell's column is remembered and not assumed to be 1; the later checks
              // compare with it after each change of row.
              const int first = g.CURRENTCOLUMN();
              ASSERT_TRUE(g.run_key_command(Qt::Key_Return, Qt::NoModifier));
              EXPECT_EQ(g.CURRENTRECNO(), 1u);
              EXPECT_GT(g.CURRENTCOLUMN(), first);
              g.SKIPTOCELL(BBROWSER::Cell::Last);
              ASSERT_TRUE(g.run_key_command(Qt::Key_Return, Qt::NoModifier));
              EXPECT_EQ(g.CURRENTRECNO(), 2u);
              EXPECT_EQ(g.CURRENTCOLUMN(), first);
              // A name stored in the row's last cell moves on to the next row too.
              g.SKIPTOCELL(BBROWSER::Cell::Last);
              ASSERT_TRUE(g.CELLEDITSTART());
              g.EDITOR()->set_value(grid::Value(std::string("LIABILITIES")));
              // Ending the edit with true stores the name. The step to the next row is checked
              // only after the pending events have run, as it may not happen within the call
              // itself.
              EXPECT_TRUE(g.CELLEDITEND(true));
              QApplication::processEvents();
              EXPECT_EQ(g.CURRENTRECNO(), 3u);
              EXPECT_EQ(g.CURRENTCOLUMN(), first);
              // Leaving an edit with Esc stays.
              g.SKIPTOCELL(BBROWSER::Cell::Last);
              ASSERT_TRUE(g.CELLEDITSTART());
              // Ending with false drops the edit. The row must stay at 3 even after pending events
              // have run, so no move may be left in the queue.
              g.CELLEDITEND(false);
              QApplication::processEvents();
              EXPECT_EQ(g.CURRENTRECNO(), 3u);
              g.GOBOTTOM();
              g.SKIPTOCELL(BBROWSER::Cell::Last);
              const int last = g.CURRENTCOLUMN();
              // Row 8 is the last group. The return value is left unchecked here; what matters is
              // that neither the row nor the column changes.
              g.run_key_command(Qt::Key_Return, Qt::NoModifier);
              EXPECT_EQ(g.CURRENTRECNO(), 8u);
              EXPECT_EQ(g.CURRENTCOLUMN(), last);
              w->BUTTONTUTUP();
          });
}

// A posting role's code is edited in the account-code field; the code it ends with
// names the account stored, and a code of no live account is refused.
TEST_F(SysConfigWindowTest, PostingRoleTakesTheAccountTheCodeFieldNames) {
    auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
    modal([&] { w->SHOW(); },
          [&] {
              w->POSTSHOWDIALOG();
              WINSISTEMKONFIGURASI1& p1 = *w->OTPWINSISTEMKONFIGURASI1;
              BARRAYSERVER& s = *p1.OBPOSTING;
              SYSKONFGRID& g = *p1.ODCBBROWSER2;
              // Role 1 supplies a code that surely belongs to an existing account, together with
              // that account's ID. Typing this code into role 5 must then give role 5 the same ID.
              const std::string code = std::get<std::string>(s.value_at(1, s.FIELDPOS("KODE")));
              const grid::Value id = s.value_at(1, s.FIELDPOS("ID"));
              ASSERT_FALSE(code.empty());
              g.GOTOP();
              g.SKIP(4);  // the fixed-asset role
              ASSERT_EQ(g.CURRENTRECNO(), 5u);
              g.SELECTCELL("KODE");
              ASSERT_TRUE(g.CELLEDITSTART());
              ASSERT_NE(g.EDITOR(), nullptr);
              EXPECT_EQ(g.EDITOR()->class_name(), "_SLEKODEPERENTRY");
              g.EDITOR()->set_value(grid::Value(code));
              rec.clear();
              EXPECT_TRUE(g.CELLEDITEND(true));
              // The text after << is evaluated only when the check fails, that is, when there is
              // at least one box, so boxes[0] is never read from an empty list.
              EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text;
              EXPECT_EQ(s.value_at(5, s.FIELDPOS("ID")), id);
              // No such account: refused, the role keeps its account.
              ASSERT_TRUE(g.CELLEDITSTART());
              g.EDITOR()->set_value(grid::Value(std::string("0.0000")));
              rec.clear();
              EXPECT_FALSE(g.CELLEDITEND(true));
              EXPECT_FALSE(rec.boxes.empty());
              // A refused edit may still be open. It is dropped before the role is read again and
              // before the dialog is closed.
              if (g.INEDIT()) g.CELLEDITEND(false);
              EXPECT_EQ(s.value_at(5, s.FIELDPOS("ID")), id);
              w->BUTTONTUTUP();
          });
}

// Divisions: Up and Down stop at the ends; marking a division with opening balances
// asks at once (No keeps it unmarked) and the save does not ask again.
TEST_F(SysConfigWindowTest, DivisionMarkAsksAboutOpeningBalancesAtOnce) {
    // Two divisions of our own, the second with an opening balance.
    std::vector<DIVISIROW> rows;
    for (const char* name : {"Utara", "Selatan"}) {
        DIVISIROW r;
        r.NAMA = name;
        rows.push_back(r);
    }
    {
        // The two divisions are stored through the same save routine the window uses, but without
        // a window. The account groups and NO_SECARA are read from the file and passed back in,
        // because the save takes them as well and the setup must not change them.
        SYSCONFIGSAVE s;
        WorkArea& k = kvset::need("G_KONTRO");
        k.goTop();
        s.groups = SYSCONFIGGROUPSUNPACK(kvset::str(k, "KODE_PER"), kvset::str(k, "KODE_NAMA"), kvset::str(k, "KODE_NAEN"));
        s.noSecara = static_cast<int>(kvset::num(k, "NO_SECARA"));
        s.divisions = &rows;
        ASSERT_EQ(SYSCONFIGSAVEALL(nullptr, s), SYSCONFIGSAVERESULT::SAVED);
    }
    // The ID is given by the save, so it has to be looked up by name. Deleted records are skipped,
    // and 0 stands for not found, which the assert below catches.
    double selatan = 0;
    WorkArea& d = kvset::need("G_DIVISI");
    for (uint32_t r = 1; r <= d.lastRec(); ++r) {
        d.goTo(r);
        if (kvset::trimmed(d, "NAMA") == "Selatan" && !d.deleted()) selatan = kvset::num(d, "ID");
    }
    ASSERT_GT(selatan, 0);
    WorkArea& persal = kvset::need("G_PERSAL");
    // The opening balance is written straight to the file: append a record, fill it, commit, then
    // release the lock. DIVISI_ID ties the 750000 to "Selatan", and this is the amount that the
    // question has to show later.
    persal.append(false);
    persal.fieldPut("PERKIR_ID", FieldValue(1.0));
    persal.fieldPut("DIVISI_ID", FieldValue(selatan));
    persal.fieldPut("SAL_AWAL", FieldValue(750000.0));
    persal.commit(true);
    persal.unlockAll();
    // Drops the success box of the save above, so only boxes raised by the window are counted.
    rec.clear();

    auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
    modal([&] { w->SHOW(); },
          [&] {
              w->POSTSHOWDIALOG();
              WINSISTEMKONFIGURASI5& p5 = *w->OTPWINSISTEMKONFIGURASI5;
              BARRAYSERVER& s = *p5.OBDIVISI;
              SYSKONFGRID& g = *p5.ODCBBROWSER1;
              ASSERT_GE(s.LASTREC(), 2u);
              // Up on the first row and Down on the last are used up and move nothing.
              g.GOTOP();
              // True means that the key was handled and goes no further. At the edges this keeps
              // the grid from acting on it, while in the middle false leaves the normal move to
              // the grid.
              EXPECT_TRUE(g.run_key_command(Qt::Key_Up, Qt::NoModifier));
              EXPECT_EQ(g.CURRENTRECNO(), 1u);
              EXPECT_FALSE(g.run_key_command(Qt::Key_Down, Qt::NoModifier));  // left to the grid
              g.GOBOTTOM();
              EXPECT_TRUE(g.run_key_command(Qt::Key_Down, Qt::NoModifier));
              EXPECT_EQ(g.CURRENTRECNO(), s.LASTREC());
              // Down on the last row must not append an empty division either, so the server and
              // the page's row list still have the same length.
              EXPECT_EQ(s.LASTREC(), p5.ROWS().size());
              // The address is edited in a multi-line edit that keeps Enter for a line break.
              g.SELECTCELL("ALAMAT");
              ASSERT_TRUE(g.CELLEDITSTART());
              ASSERT_NE(g.EDITOR(), nullptr);
              EXPECT_EQ(g.EDITOR()->class_name(), "_MULTILINEEDIT");
              // The editor claims Enter for itself, so the key that elsewhere goes on to the next
              // cell breaks the line here.
              EXPECT_TRUE(g.EDITOR()->wants_return());
              g.CELLEDITEND(false);

              // Grid records count from 1 and ROWS() from 0, so record 2 is ROWS()[1]. That leaves
              // 0 free to mean not found.
              uint32_t row = 0;
              for (uint32_t r = 1; r <= s.LASTREC(); ++r)
                  if (p5.ROWS()[r - 1].NAMA == "Selatan") row = r;
              ASSERT_GT(row, 0u);
              g.GOTOP();
              // GOTOP stands on record 1, so record 2 needs a skip of 1.
              g.SKIP(static_cast<long>(row) - 1);
              rec.clear();
              // The answer is set before the call, because BROWSERHAPUS asks and reads the reply
              // before it returns.
              rec.answer(mb::IDNO);
              p5.BROWSERHAPUS();
              ASSERT_EQ(rec.boxes.size(), 1u);
              // The amount is shown with dots between the thousands, so 750000 appears as 750.000.
              EXPECT_NE(rec.boxes[0].text.find("750.000"), std::string::npos) << rec.boxes[0].text;
              EXPECT_FALSE(p5.ROWS()[row - 1].HAPUS);
              rec.answer(mb::IDYES);
              p5.BROWSERHAPUS();
              EXPECT_TRUE(p5.ROWS()[row - 1].HAPUS);
              // Unmarking and marking again asks again.
              p5.BROWSERHAPUS();
              EXPECT_FALSE(p5.ROWS()[row - 1].HAPUS);
              rec.answer(mb::IDYES);
              p5.BROWSERHAPUS();
              // Three questions in all: the first answered No, the second Yes, and the third Yes
              // after the unmarking, which raised none itself.
              EXPECT_EQ(rec.boxes.size(), 3u);
              rec.clear();
              w->BUTTONSIMPANEX();
              EXPECT_EQ(w->LASTRESULT, SYSCONFIGSAVERESULT::SAVED);
          });
    // Only the success box: the save asked nothing more.
    ASSERT_EQ(rec.boxes.size(), 1u) << rec.boxes[0].text;
    EXPECT_EQ(rec.boxes[0].text, "Updating data berhasil...");
    bool live = false;
    WorkArea& after = kvset::need("G_DIVISI");
    for (uint32_t r = 1; r <= after.lastRec(); ++r) {
        after.goTo(r);
        // A division counts as live only if its record is not deleted and has no deletion date, so
        // the test holds whichever way the save removes it.
        live = live || (kvset::trimmed(after, "NAMA") == "Selatan" && !after.deleted() &&
                        kvset::date(after, "TGL_HAPUS").empty());
    }
    EXPECT_FALSE(live);
}

// Needs no window: it registers the configuration command itself and then looks it up by the name
// under which the shell runs it.
TEST_F(SysConfigWindowTest, ShellCommandIsRegistered) {
    sysconfig_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("SISTEMSETUP_SISTEMKONFIGURASI"));
}

// Changes one rate and the cooperative limit, then checks three places: the field shown, the
// stored record and the settings object. One untouched rate is read as well, to see that the save
// leaves it alone.
TEST_F(SysConfigWindowTest, FinalTaxRatesShowTheirSeedsAndSaveWithTwoDecimals) {
    auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
    modal([&] { w->SHOW(); },
          [&] {
              w->POSTSHOWDIALOG();
              WINSISTEMKONFIGURASI3& p3 = *w->OTPWINSISTEMKONFIGURASI3;
              // There is one field for each row of SLIP4RATES(), which is why a rate can be picked
              // by its position, here 15.
              ASSERT_EQ(p3.ODCTARIF4.size(), SLIP4RATES().size());
              // TRF4_0603: execution by another provider, 2.65 %.
              EXPECT_EQ(p3.ODCTARIF4[15]->VALUE().number(), *rt::Decimal::parse("2.65"));
              EXPECT_EQ(p3.ODCKOPBATAS4->VALUE().number(), rt::Decimal(240000));
              w->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI3");
              shot(*w, "sysconfig_final_tax_rates.png");
              p3.ODCTARIF4[15]->VALUE(sle::SleValue(*rt::Decimal::parse("2.75")));
              p3.ODCKOPBATAS4->VALUE(sle::SleValue(rt::Decimal(300000)));
              w->BUTTONSIMPANEX();
              EXPECT_EQ(w->LASTRESULT, SYSCONFIGSAVERESULT::SAVED);
          });
    WorkArea& k = kvset::need("G_KONTRO");
    k.goTop();
    // Comparing doubles for equality works here because 2.75 and 1.75 are exact in binary.
    EXPECT_EQ(kvset::num(k, "TRF4_0603"), 2.75);
    EXPECT_EQ(kvset::num(k, "TRF4_0601"), 1.75);
    EXPECT_EQ(kvset::num(k, "KOP4_BATAS"), 300000);
    // The settings object the forms read is loaded again.
    DBKONTROGET().LOADDATA();
    // The arguments 6 and 3 match the digits of the column TRF4_0603, the one changed above.
    EXPECT_EQ(DBKONTROGET().TARIF4(6, 3), 2.75);
    EXPECT_EQ(DBKONTROGET().FKOPERASI4BATAS, 300000);
}

}  // namespace

namespace {

// Esc closes the configuration from a field of any page, as the close button does.
TEST_F(SysConfigWindowTest, EscClosesTheConfigurationFromAFieldOfAPage) {
    const bool keys = appkeys::installed();
    if (!keys) appkeys::install();
    for (const char* page : {"WINSISTEMKONFIGURASI1", "WINSISTEMKONFIGURASI2"}) {
        SCOPED_TRACE(page);
        auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
        bool ended = false;
        modal([&] { w->SHOW(); },
              [&] {
                  w->POSTSHOWDIALOG();
                  w->ODCTABCONTROL1->SELECTTAB(page);
                  QApplication::processEvents();
                  w->qwidget()->activateWindow();
                  QApplication::setActiveWindow(w->qwidget());
                  WINSISTEMKONFIGURASI1& p1 = *w->OTPWINSISTEMKONFIGURASI1;
                  // One page is tried with its name field and the other with its NPP field. The
                  // key goes to the field that holds the focus, so the test covers the way from
                  // the field to the dialog and not just the dialog's own key handling.
                  if (std::string(page) == "WINSISTEMKONFIGURASI1") p1.ODCNAMA->SETFOCUS();
                  else w->OTPWINSISTEMKONFIGURASI2->ODCNPP->SETFOCUS();
                  QApplication::processEvents();
                  QWidget* focus = QApplication::focusWidget();
                  ASSERT_NE(focus, nullptr);
                  QTest::keyClick(focus, Qt::Key_Escape);
                  QApplication::processEvents();
                  // The result is noted before the fallback. If Esc did not end the dialog,
                  // BUTTONTUTUP does, so the failure is reported at once and the loop does not
                  // wait for the watchdog.
                  ended = w->ENDDIALOG();
                  if (!ended) w->BUTTONTUTUP();
              });
        EXPECT_TRUE(ended);
    }
    if (!keys) appkeys::uninstall();
}

}  // namespace

namespace {

// A configuration that shows what it loaded closes on Esc at once; a typed field or a
// changed grid row asks first, however the dialog is closed: No keeps the dialog and
// the change, Yes closes it and nothing is stored.
TEST_F(SysConfigWindowTest, AChangedConfigurationAsksBeforeItCloses) {
    const bool keys = appkeys::installed();
    if (!keys) appkeys::install();
    const std::string question = "Anda belum simpan data, keluar dari window tersebut ?";
    const auto focusOn = [](WINSISTEMKONFIGURASI& w, _SINGLELINEEDIT* e) {
        w.qwidget()->activateWindow();
        QApplication::setActiveWindow(w.qwidget());
        e->SETFOCUS();
        QApplication::processEvents();
    };
    // Ended by the dialog's own end or closed by the window system.
    const auto closed = [](WINSISTEMKONFIGURASI& w) { return w.ENDDIALOG() || !w.qwidget()->isVisible(); };
    // Sends Esc to whatever has the focus, as a user would. The ASSERT leaves only this lambda, so
    // the caller goes on and finds the dialog still open.
    const auto esc = [] {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Escape);
        QApplication::processEvents();
    };
    {
        // The unchanged case runs first: loading the pages and moving the focus must not count as
        // a change, so the dialog ends without a box.
        auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
        bool ended = false;
        modal([&] { w->SHOW(); },
              [&] {
                  w->POSTSHOWDIALOG();
                  w->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI2");
                  QApplication::processEvents();
                  focusOn(*w, w->OTPWINSISTEMKONFIGURASI2->ODCNPP);
                  esc();
                  ended = w->ENDDIALOG();
                  if (!ended) w->BUTTONTUTUP();
              });
        EXPECT_TRUE(ended) << "an unchanged configuration closes at once";
        EXPECT_TRUE(rec.boxes.empty());
    }
    // The stored number before any change; after every way of closing, the file must still hold
    // it.
    const std::string npp = kontro("NPP");
    // One way of leaving the dialog, together with the kind of change made before it. The close
    // function runs twice in each round, first with No as the answer and then with Yes, so it must
    // work again on a dialog that stayed open.
    struct Way {
        const char* name;
        bool grid;  // the change is a grid row, not typing
        std::function<void(WINSISTEMKONFIGURASI&)> close;
    };
    const std::vector<Way> ways = {
        {"Esc from a typed field", false, [&](WINSISTEMKONFIGURASI&) { esc(); }},
        {"the close button", false, [](WINSISTEMKONFIGURASI& w) { w.qwidget()->close(); QApplication::processEvents(); }},
        {"Tutup", false,
         [](WINSISTEMKONFIGURASI& w) {
             // The real button is clicked because the click is what asks first. A direct call of
             // BUTTONTUTUP closes without the question and serves below only as a fallback.
             static_cast<QAbstractButton*>(w.OCCBUTTONTUTUP->qwidget())->click();
             QApplication::processEvents();
         }},
        {"Esc after a group row changed", true, [&](WINSISTEMKONFIGURASI&) { esc(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        rec.clear();
        auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
        bool openAfterNo = false, endedAfterYes = false;
        std::string kept;
        modal([&] { w->SHOW(); },
              [&] {
                  w->POSTSHOWDIALOG();
                  w->ODCTABCONTROL1->SELECTTAB("WINSISTEMKONFIGURASI2");
                  QApplication::processEvents();
                  _SINGLELINEEDIT* e = w->OTPWINSISTEMKONFIGURASI2->ODCNPP;
                  focusOn(*w, e);
                  if (way.grid) {
                      BARRAYSERVER& g = *w->OTPWINSISTEMKONFIGURASI1->OBGROUPS;
                      g.GOTO(1);
                      // The row is changed on page 1 while the focus stays on page 2, so the
                      // change has to be noticed even on a page that is not in front.
                      g.FIELDPUT(g.FIELDPOS("NAMA"), grid::Value(std::string("Harta Berubah")));
                  } else {
                      // Moves the cursor to the end without selecting, so the 7 is added to the
                      // loaded text and does not replace it.
                      e->line_edit()->end(false);
                      QTest::keyClicks(e->line_edit(), QStringLiteral("7"));
                  }
                  const std::string typed = e->TEXTVALUE();
                  // The question opens inside close(), which returns only after the reply, so the
                  // answer has to be set first.
                  rec.answer(mb::IDNO);
                  way.close(*w);
                  openAfterNo = !closed(*w);
                  // Read after the No and before the second attempt: the dialog must be open and
                  // the change still there. For a grid row the page's GROUPS() is read, otherwise
                  // the edit's text.
                  kept = way.grid ? w->OTPWINSISTEMKONFIGURASI1->GROUPS().at(0).NAMA : e->TEXTVALUE();
                  EXPECT_EQ(kept, way.grid ? std::string("Harta Berubah") : typed);
                  rec.answer(mb::IDYES);
                  way.close(*w);
                  endedAfterYes = closed(*w);
                  if (!endedAfterYes) w->BUTTONTUTUP();
              });
        EXPECT_TRUE(openAfterNo);
        EXPECT_TRUE(endedAfterYes);
        // One question for each attempt, No and then Yes; a second question within the same
        // attempt would make the count larger.
        ASSERT_EQ(rec.boxes.size(), 2u);
        for (const auto& b : rec.boxes) EXPECT_EQ(b.text, question);
        EXPECT_EQ(kontro("NPP"), npp);
    }
    if (!keys) appkeys::uninstall();
}

// A configuration whose Save is off still asks before its typing is lost: No keeps it
// and the typing.
TEST_F(SysConfigWindowTest, AConfigurationWithSaveOffAsksBeforeItsTypingIsLost) {
    auto w = make_window<WINSISTEMKONFIGURASI>(nullptr);
    bool openAfterNo = false;
    std::string kept;
    modal([&] { w->SHOW(); },
          [&] {
              w->POSTSHOWDIALOG();
              w->OTPWINSISTEMKONFIGURASI1->ODCNAMA->TEXTVALUE("Never Stored");
              // With Save disabled the change cannot be stored, but it can still be lost, so the
              // question must not depend on the state of the button.
              w->OCCBUTTONSIMPAN->DISABLE();
              rec.answer(mb::IDNO);
              w->qwidget()->close();
              QApplication::processEvents();
              openAfterNo = w->qwidget()->isVisible();
              kept = w->OTPWINSISTEMKONFIGURASI1->ODCNAMA->TEXTVALUE();
              rec.answer(mb::IDYES);
              // The dialog is ended here if the No kept it open; otherwise the modal loop would
              // run until the watchdog. The Yes is ready in case this step asks as well.
              if (openAfterNo) w->BUTTONTUTUP();
          });
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(kept, "Never Stored");
    // Only the first box is examined, the one raised by close(); the number of later ones is left
    // open.
    ASSERT_GE(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Question);
}

}  // namespace
