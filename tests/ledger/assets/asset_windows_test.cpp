// The fixed-asset windows offscreen: the register with its tabs and division filter,
// the entry form (new, change, old record, every failed check in one box, the F2
// switch), delete under its rule, the change of account, the searches, the schedule
// window, and their screenshots.

#include "common/child_workstation.h"
#include "kv_test_paths.h"
#include "asset_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <QTableView>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include "shell/shellcommands.h"
#include "db/access/append_lock.h"
#include "db/access/seek.h"
#include "gui/button/fixedtext.h"
#include "gui/button/pushbutton.h"
#include "gui/button/tabcontrol.h"
#include "gui/codeentry/kodeentry.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/combobox.h"
#include "gui/list/domain_combos.h"
#include "gui/list/listview.h"
#include "ledger/assets/asset_search.h"
#include "ledger/assets/winaktivatetap.h"
#include "ledger/assets/winaktivatetape.h"
#include "ledger/assets/winaktivatetapperkire.h"
#include "ledger/assets/winaktivatetaprincian.h"
#include "platform/gui/appkeys.h"
#include "platform/runtime/text_case.h"
#include "util/registry.h"

namespace {

// The search delay run by the test's clock.
class AssetDelay : public CARIDELAY {
public:
    void start(int ms, std::function<void()> fire) override {
        // Keeps the callback and ignores the time, so a search runs when the test calls fire() and
        // does not depend on real waiting.
        fire_ = std::move(fire);
        (void)ms;
        on_ = true;
    }
    void stop() override { on_ = false; }
    bool active() const override { return on_; }
    void fire() {
        if (on_) {
            // Switched off before the call, because the callback may start the delay again and
            // that new start must survive.
            on_ = false;
            fire_();
        }
    }
    static inline AssetDelay* last = nullptr;

private:
    std::function<void()> fire_;
    bool on_ = false;
};

// Adds to the asset data what the windows need: a registry file in the test's folder, the key
// handling, English texts, two divisions and the hand-driven search delay. The helpers open the
// register, pick a row and drive a modal form from inside its own event loop.
class AssetWindowTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // Points the registry at a file in the test's folder before the registry objects are
        // created, so window settings are read from and written to that file.
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        table(INITDB_KONTRO());
        table(INITDB_SUBLED());
        table(INITDB_PCOCTR());
        // The texts asserted below are the English ones, and the account tabs are ordered by their
        // English names.
        LANGUAGESET(2);
        DBKONTRO& k = DBKONTROGET();
        // k refers to the global company data, so the division filter sees these two entries. ID 1
        // matches the DIVISI_ID that a test gives its asset.
        k.ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang Surabaya", 1}};
        k.ALISTDIVISI2 = k.ALISTDIVISI;
        _SLECARISEARCH::set_delay_factory([] {
            auto d = std::make_unique<AssetDelay>();
            // The window's search control owns the delay; this raw pointer takes no ownership.
            AssetDelay::last = d.get();
            return d;
        });
    }
    void TearDown() override {
        // Pending window events are delivered while the registry objects and tables still exist;
        // after the next lines they would have nothing to work on.
        QApplication::processEvents();
        _SLECARISEARCH::set_delay_factory(nullptr);
        registry_objects_destroy();
        winreg::set_store_file("");
        AssetTest::TearDown();
    }
    // An ASSERT failing in here returns from shot() alone; the calling test goes on, marked as
    // failed.
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // Runs a test's steps inside a modal dialog. show() does not return while the dialog is open,
    // so inside is queued first with a zero timer and runs from the dialog's own event loop.
    static void modal(const std::function<void()>& show, const std::function<void()>& inside) {
        QTimer::singleShot(0, inside);
        // If a failed ASSERT leaves inside early, nobody ends the dialog. After 8 seconds this
        // timer closes the open modal windows, so that show() can return. Being a local, it stops
        // when modal() ends.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        watchdog.start(8000);
        show();
    }
    template <class W>
    static W* top() {
        QWidget* m = QApplication::activeModalWidget();
        // Gives null both when no modal window is open and when the one on top is of another type,
        // so tests can use it to ask whether a form is still there.
        return m ? dynamic_cast<W*>(WINDOW::from_widget(m)) : nullptr;
    }
    std::unique_ptr<WINAKTIVATETAP> reg() {
        auto w = make_window<WINAKTIVATETAP>(nullptr);
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
    // The codes a tab lists, in its rows' order.
    static std::vector<std::string> codes(_WINAKTIVATETAP& t) {
        std::vector<std::string> out;
        const int pos = t.OBSERVER->FIELDPOS("KODE");
        // Rows count from 1 to LASTREC(). The values are trimmed, so that padding does not spoil
        // the comparison with plain codes.
        for (uint32_t r = 1; r <= t.OBSERVER->LASTREC(); ++r) out.push_back(rt::alltrim(grid::str(t.OBSERVER->value_at(r, pos))));
        return out;
    }
    // tab counts from 1, as in the page names, whereas the vector counts from 0: tab 3, Vehicles,
    // is AWINAKTIVATETAP[2]. Tab 4 is the one for assets without a fixed-asset account.
    static void select(WINAKTIVATETAP& w, size_t tab, uint32_t row) {
        w.ODCTABCONTROL1->SELECTTAB("WINAKTIVATETAP" + std::to_string(tab));
        ControlEvent e;
        e.control = w.ODCTABCONTROL1;
        // The handler is called by hand with an event built for the tab control, so the window
        // takes up the new tab before a row is chosen on it.
        w.TABSELECT(e);
        _WINAKTIVATETAP& t = *w.AWINAKTIVATETAP[tab - 1];
        t.OBSERVER->GOTO(row);
        t.ODCBBROWSER1->REFRESH();
        QApplication::processEvents();
    }
};

TEST_F(AssetWindowTest, RegisterHasATabPerAccountAndListsAssetsByDivision) {
    fixedassets_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("SISTEMSETUP_AKTIVATETAP"));
    // Stored before AT-1 but expected after it, which shows that rows are not listed in record
    // order. AT-2 also carries the later buying date.
    asset("AT-2", kKendaraan, {{"TGL_BELI", ymd(2023, 9, 1)}, {"DIVISI_ID", 1.0}});
    asset("AT-1", kKendaraan);
    asset("M-1", kMesinUsd);
    asset("X-1", 0);
    asset("X-2", kRugi);  // not a fixed-asset account
    asset("GONE", kKendaraan, {{"TGL_HAPUS", ymd(2024, 1, 2)}});
    auto w = reg();
    // Three fixed-asset accounts plus the last tab, which collects X-1 without an account and X-2
    // on the loss account.
    ASSERT_EQ(w->AWINAKTIVATETAP.size(), 4u);
    // English names in order: Equipment, Machines USD, Vehicles.
    ASSERT_EQ(w->AGOLONGANPERKIRAANAT.size(), 3u);
    EXPECT_EQ(w->AGOLONGANPERKIRAANAT[0].first, "Equipment (IDR *)");
    EXPECT_EQ(w->AGOLONGANPERKIRAANAT[1].first, "Machines USD (USD )");
    EXPECT_EQ(w->AGOLONGANPERKIRAANAT[2].first, "Vehicles (IDR )");
    EXPECT_EQ(codes(*w->AWINAKTIVATETAP[2]), (std::vector<std::string>{"AT-1", "AT-2"}));
    EXPECT_EQ(codes(*w->AWINAKTIVATETAP[1]), (std::vector<std::string>{"M-1"}));
    EXPECT_EQ(codes(*w->AWINAKTIVATETAP[3]), (std::vector<std::string>{"X-1", "X-2"}));
    select(*w, 3, 1);
    shot(*w, "fixed_asset_register.png");
    // One division on every tab.
    w->ODCDIVISI->VALUE(Value(1.0));
    // Setting the filter's value is followed by an explicit reload. With division 1 AT-2 alone is
    // left on the Vehicles tab, as the other rows were stored without a division.
    w->TAMPILDATA();
    EXPECT_EQ(codes(*w->AWINAKTIVATETAP[2]), (std::vector<std::string>{"AT-2"}));
    EXPECT_TRUE(codes(*w->AWINAKTIVATETAP[3]).empty());
    // The last tab takes no new asset.
    select(*w, 4, 1);
    EXPECT_FALSE(w->OCCBUTTONTAMBAH->ISENABLE());
    select(*w, 1, 1);
    EXPECT_TRUE(w->OCCBUTTONTAMBAH->ISENABLE());
    // Equipment has no asset in this test, so there is no row to change, though a new one may be
    // added.
    EXPECT_FALSE(w->OCCBUTTONKOREKSI->ISENABLE());
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(AssetWindowTest, NewAssetsOneAfterAnotherWithTheNextCode) {
    asset("AT-0009", kKendaraan);
    auto w = reg();
    _WINAKTIVATETAP& tab = *w->AWINAKTIVATETAP[2];
    select(*w, 3, 1);
    int saved = 0;
    modal([&] { tab.BROWSERTAMBAH(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              // The proposal follows the account's existing code: the number part of AT-0009 goes
              // up by one and keeps its width.
              EXPECT_EQ(f->ODCKODE->CURRENTTEXTEX(), "AT-0010");
              EXPECT_FALSE(f->OCCBUTTONSIMPAN->ISENABLE());
              // Set without raising the field's event; CHECKSTATE() below then brings the buttons
              // in line with the values. Until name and price are filled, Save stays off.
              f->ODCNAMA->VALUENOEVENT(sle::SleValue(std::string("Truk")));
              f->ODCTGLBELI->VALUE(sle::SleValue(ymd(2024, 3, 4)));
              f->ODCNILAIBELI->VALUE(sle::SleValue(rt::Decimal(90000000)));
              f->ODCUSIASUSUT->VALUE(Value(8.0));
              f->CHECKSTATE();
              ASSERT_TRUE(f->OCCBUTTONSIMPAN->ISENABLE());
              shot(*f, "fixed_asset_entry.png");
              // F12 in a field saves like the Save button.
              QTest::keyClick(f->ODCBELIDARI->qwidget(), Qt::Key_F12);
              // Read while the form is still open, to show that the key itself stored the record:
              // AT-0009 plus the new one makes 2.
              saved = static_cast<int>(assets().lastRec());
              // The form stays, keeping the buying date and life, with the next code.
              EXPECT_EQ(f->ODCKODE->CURRENTTEXTEX(), "AT-0011");
              EXPECT_EQ(f->ODCTGLBELI->VALUE().date(), ymd(2024, 3, 4));
              EXPECT_EQ(f->ODCUSIASUSUT->VALUE().number(), 8.0);
              EXPECT_TRUE(f->ODCNAMA->CURRENTTEXTEX().empty());
              EXPECT_TRUE(f->ODCNILAIBELI->VALUE().number().is_zero());
              // Leaves the second, unfilled entry. The codes checked below contain no AT-0011, so
              // a proposal alone stores nothing.
              f->ENDDIALOG(0);
          });
    EXPECT_EQ(saved, 2);
    EXPECT_EQ(codes(tab), (std::vector<std::string>{"AT-0009", "AT-0010"}));
    EXPECT_EQ(field(2, "INPUT"), "202403");
    EXPECT_EQ(number(2, "USIA_SUSUT"), 8);
    // No record lock may outlive the form, or other workstations could not work on the asset.
    EXPECT_TRUE(assets().lockList().empty());
}

TEST_F(AssetWindowTest, EveryFailedCheckIsShownInOneBoxAndNothingIsWritten) {
    // Entered in the active period, so the form opens without the notice for old records and its
    // fields can be changed.
    const uint32_t rec = asset("AT-1", kKendaraan, {{"INPUT", std::string("202403")}});
    auto w = reg();
    select(*w, 3, 1);
    modal([&] { w->BUTTONKOREKSI(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              EXPECT_FALSE(f->ISNEW());
              // Status 1 is sold. CHECKSTATE() then shows the selling date and hides the date of
              // the write-off.
              f->ODCSTATUSAT->VALUE(Value(1.0));
              f->CHECKSTATE();
              EXPECT_TRUE(f->ODCTGLJUAL->ISVISIBLE());
              EXPECT_FALSE(f->ODCTGLOUT->ISVISIBLE());
              boxes_.clear();
              // The selling date starts empty; a preset date would keep the first of the two
              // messages from appearing.
              EXPECT_TRUE(f->ENTRY().tglJual.empty()) << f->ENTRY().tglJual.dtos();
              f->BUTTONSIMPAN();
              // Missing date and missing disposal account are checks 5 and 9. They share one box,
              // joined by a line break in the order of the checks.
              ASSERT_EQ(boxes_.boxes.size(), 1u);
              EXPECT_EQ(boxes_.boxes[0].text,
                        "Empty Selling Date !\r\nEmpty Account for storing value of selling fixed asset !");
              f->ENDDIALOG(0);
          });
    EXPECT_TRUE(date(rec, "TGL_JUAL").empty());
    // Leaving the form after a refused save also gives back the lock taken when it was opened for
    // the change.
    EXPECT_TRUE(assets().lockList().empty());
}

TEST_F(AssetWindowTest, AnOldRecordOpensWithItsFixedFieldsReadOnlyAndKeepsItsInput) {
    // The default INPUT "202307" lies before the active period "202403", and that makes it an old
    // record.
    const uint32_t rec = asset("AT-1", kKendaraan);
    auto w = reg();
    select(*w, 3, 1);
    modal([&] { w->BUTTONKOREKSI(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              ASSERT_FALSE(boxes_.boxes.empty());
              // The notice appears while the form opens, ahead of these steps, so it is the first
              // box. It names the month of entry, 202307, as "July 2023".
              EXPECT_NE(boxes_.boxes[0].text.find("This is old record"), std::string::npos);
              EXPECT_NE(boxes_.boxes[0].text.find("July 2023"), std::string::npos);
              EXPECT_TRUE(f->ODCNILAIBELI->READONLY());
              EXPECT_TRUE(f->ODCTGLBELI->READONLY());
              // The note stays open for typing on an old record, while price and buying date, on
              // which the depreciation depends, are read-only.
              EXPECT_FALSE(f->ODCCATATAN->READONLY());
              f->ODCCATATAN->TEXTVALUE("Service");
              // A successful save of a change ends the form, unlike a new entry, so no ENDDIALOG()
              // follows.
              f->BUTTONSIMPAN();
          });
    EXPECT_EQ(field(rec, "CATATAN"), "Service");
    EXPECT_EQ(field(rec, "INPUT"), "202307");
    // Reads the grid, not the table: the register's row has to show the new note without a reload
    // by the user.
    EXPECT_EQ(grid::str(w->AWINAKTIVATETAP[2]->OBSERVER->value_at(1, w->AWINAKTIVATETAP[2]->OBSERVER->FIELDPOS("CATATAN"))),
              "Service");
    EXPECT_TRUE(assets().lockList().empty());
}

TEST_F(AssetWindowTest, AfterASwitchTheSavedAssetsOwnRowIsRefilled) {
    asset("AT-1", kKendaraan);
    // The later buying date puts AT-2 in row 2, so row and record numbers agree in this test.
    const uint32_t second = asset("AT-2", kKendaraan, {{"TGL_BELI", ymd(2023, 8, 1)}});
    auto w = reg();
    select(*w, 3, 1);
    modal([&] { w->BUTTONKOREKSI(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              // Switches the open form from record 1 to record 2 while the register still stands
              // on row 1. The save must refill the row of the asset it stored; using the current
              // row would put "Pindah" beside AT-1.
              f->SELECTKOREKSI(second);
              EXPECT_EQ(f->ODCKODE->CURRENTTEXTEX(), "AT-2");
              f->ODCCATATAN->TEXTVALUE("Pindah");
              f->BUTTONSIMPAN();
          });
    _WINAKTIVATETAP& tab = *w->AWINAKTIVATETAP[2];
    const int note = tab.OBSERVER->FIELDPOS("CATATAN");
    // Row 1 still has its empty note and the codes keep their order, so neither row was
    // overwritten by the other.
    EXPECT_EQ(grid::str(tab.OBSERVER->value_at(1, note)), "");
    EXPECT_EQ(grid::str(tab.OBSERVER->value_at(2, note)), "Pindah");
    EXPECT_EQ(codes(tab), (std::vector<std::string>{"AT-1", "AT-2"}));
}

TEST_F(AssetWindowTest, DeleteAsksAndFollowsTheBookedDepreciationRule) {
    // Entered and bought in July 2023, so its depreciation counts as booked. NEW was entered in
    // the active month and may be deleted.
    asset("OLD", kKendaraan);
    asset("NEW", kKendaraan, {{"TGL_BELI", ymd(2024, 3, 1)}, {"INPUT", std::string("202403")}});
    auto w = reg();
    _WINAKTIVATETAP& tab = *w->AWINAKTIVATETAP[2];
    select(*w, 3, 1);
    // Answers are queued before the command, because the box is answered as soon as it is raised.
    // No leaves both rows in place.
    boxes_.answer(mb::IDNO);
    w->BUTTONHAPUS();
    EXPECT_EQ(codes(tab).size(), 2u);
    boxes_.clear();
    boxes_.answer(mb::IDYES);
    w->BUTTONHAPUS();
    // The question comes first and the refusal second, which is why the refusal is read at index
    // 1.
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_NE(boxes_.boxes[1].text.find("sale"), std::string::npos);
    EXPECT_EQ(codes(tab).size(), 2u);
    // NEW has the later buying date and so stands in row 2.
    select(*w, 3, 2);
    boxes_.answer(mb::IDYES);
    w->BUTTONHAPUS();
    EXPECT_EQ(codes(tab), (std::vector<std::string>{"OLD"}));
    // Gone from the tab, yet its record is still there and carries the deletion date.
    EXPECT_FALSE(date(2, "TGL_HAPUS").empty());
}

TEST_F(AssetWindowTest, ChangeOfAccountMovesWithinOneCurrencyOnly) {
    const uint32_t rec = asset("AT-1", kKendaraan);
    auto w = reg();
    select(*w, 3, 1);
    modal([&] { w->AWINAKTIVATETAP[2]->BROWSERKOREKSIGOLONGAN(); },
          [&] {
              auto* d = top<WINAKTIVATETAPPERKIRE>();
              ASSERT_NE(d, nullptr);
              // Of the three fixed-asset accounts the asset's present one is left out, which
              // leaves Equipment and Machines USD.
              ASSERT_EQ(d->ATARGET.size(), 2u);
              EXPECT_EQ(d->ODCSEBELUMNYA->TEXTVALUE(), "Vehicles (IDR )");
              EXPECT_TRUE(d->OCCBUTTONSIMPAN->ISENABLE());
              shot(*d, "fixed_asset_change_account.png");
              // Machines USD: refused, the dialog stays.
              d->ODCMENJADI->VALUE(Value(kMesinUsd));
              d->BUTTONSIMPAN();
              // Without an argument ENDDIALOG() asks whether the dialog has ended; with one it
              // ends it.
              EXPECT_FALSE(d->ENDDIALOG());
              d->ODCMENJADI->VALUE(Value(kPeralatan));
              // Equipment shares the currency IDR with Vehicles, so this save goes through and
              // closes the dialog.
              d->BUTTONSIMPAN();
          });
    EXPECT_EQ(number(rec, "PERKIR_1"), kPeralatan);
    // Both tabs have to be refilled: the asset shows up under Equipment, tab 1, and leaves
    // Vehicles, tab 3.
    EXPECT_EQ(codes(*w->AWINAKTIVATETAP[0]), (std::vector<std::string>{"AT-1"}));
    EXPECT_TRUE(codes(*w->AWINAKTIVATETAP[2]).empty());
    EXPECT_TRUE(assets().lockList().empty());
}

TEST_F(AssetWindowTest, CodeSearchListsOnlyTheAccountsLiveAssets) {
    // Of the codes starting with AB, one is left for the search: AB-2 is on another account and
    // AB-3 is deleted. XY-1 is on the right account but has another beginning.
    asset("AB-1", kKendaraan);
    asset("AB-2", kPeralatan);
    asset("AB-3", kKendaraan, {{"TGL_HAPUS", ymd(2024, 1, 1)}});
    asset("XY-1", kKendaraan);
    auto w = reg();
    select(*w, 3, 1);
    modal([&] { w->BUTTONTAMBAH(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              f->ODCKODE->SETFOCUS();
              QTest::keyClick(f->ODCKODE->qwidget(), Qt::Key_A);
              QTest::keyClick(f->ODCKODE->qwidget(), Qt::Key_B);
              // The two keys started the search delay, and firing it here stands in for the
              // waiting time. The cast holds because the factory set in SetUp makes AssetDelay
              // objects.
              static_cast<AssetDelay&>(f->ODCKODE->delay()).fire();
              QApplication::processEvents();
              // The list opens beside the typing and does not complete or replace the typed text.
              EXPECT_EQ(f->ODCKODE->CURRENTTEXTEX(), "AB");
              WINCARIAKTIVATETAP* win = f->ODCKODE->window();
              ASSERT_EQ(win->ODCLVAKTIVATETAP->ITEMCOUNT(), 1);
              f->ENDDIALOG(0);
          });
}

TEST_F(AssetWindowTest, ScheduleWindowShowsTheWholeLifeWithTheTaxNotice) {
    asset("LAP", kKendaraan,
          {{"NAMA", std::string("Laptop")}, {"TGL_BELI", ymd(2020, 3, 15)}, {"TGL_JUAL", ymd(2022, 5, 10)},
           {"USIA_SUSUT", 4.0}, {"PERKIR_2", kRugi}});
    auto w = reg();
    select(*w, 3, 1);
    modal([&] { w->AWINAKTIVATETAP[2]->BROWSERTAMPILRINCIAN(); },
          [&] {
              auto* s = top<WINAKTIVATETAPRINCIAN>();
              ASSERT_NE(s, nullptr);
              EXPECT_EQ(s->ODCINFO->CAPTION(), "LAPTOP  (15/03/2020 - 10/05/2022)");
              // A life of 4 years gives 48 monthly rows, and the full life is listed although the
              // asset was sold on the way.
              EXPECT_EQ(s->OSERVER->LASTREC(), 48u);
              // From the sale month on nothing more is depreciated.
              const int dep = s->OSERVER->FIELDPOS("PENYUSUTAN");
              // Row 1 is March 2020, so row 25 is March 2022 and row 27 is May 2022, the month of
              // the sale, with no depreciation. Row 26, April, still has the full amount: 12000000
              // / 48 = 250000.
              EXPECT_TRUE(grid::num(s->OSERVER->value_at(27, dep)).is_zero());
              EXPECT_EQ(grid::num(s->OSERVER->value_at(26, dep)), rt::Decimal(250000));
              EXPECT_NE(s->ODCPAJAK->CAPTION().find("group 1"), std::string::npos) << s->ODCPAJAK->CAPTION();
              shot(*s, "fixed_asset_schedule.png");
              s->ENDDIALOG(0);
          });
}

TEST_F(AssetWindowTest, TheRowMenuCarriesTheCommandsInBothLanguages) {
    // A new menu is built in each round after the language is set, since its captions are fixed by
    // the language at that time.
    for (uint16_t language : {1, 2}) {
        LANGUAGESET(language);
        BROWSERMENUAKTIVATETAP menu;
        MENU* popup = menu.GETSUBMENU(0);
        ASSERT_NE(popup, nullptr);
        // The -1 entries are the separators, so the order and grouping of the commands are checked
        // along with their numbers.
        EXPECT_EQ(popup->item_ids(), (std::vector<int>{9101, 9102, -1, 9104, -1, 9103, -1, 9105}));
        EXPECT_EQ(popup->item_text(9104), language == 2 ? "&Change Account" : "&Ganti Golongan Perkiraan");
        EXPECT_EQ(popup->item_text(9105), language == 2 ? "Show List Depreciation Calculation"
                                                        : "Tampil Rincian Perhitungan Penyusutan");
        ASSERT_NE(menu.HYPERLABEL(9105), nullptr);
    }
    LANGUAGESET(2);
    // The unassigned tab takes no new asset, whatever path asks.
    auto w = reg();
    select(*w, 4, 1);
    // Calls the tab's command directly, past the disabled button, so the tab itself has to refuse.
    // No form may open and no record may be appended.
    w->AWINAKTIVATETAP[3]->BROWSERTAMBAH();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(assets().lastRec(), 0u);
}

TEST_F(AssetWindowTest, F11CopiesAnAssetIntoTheNewEntryButNotItsCode) {
    asset("AT-1", kKendaraan,
          {{"NAMA", std::string("Mesin Bubut")}, {"BELI_DARI", std::string("PT Baja")}, {"USIA_SUSUT", 16.0},
           {"MTD_SUSUT", 4.0}, {"DIVISI_ID", 1.0}});
    auto w = reg();
    select(*w, 3, 1);
    modal([&] { w->BUTTONTAMBAH(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              // The number in "AT-1" has one digit, so the next code is "AT-2" without padding.
              EXPECT_EQ(f->ODCKODE->CURRENTTEXTEX(), "AT-2");
              // Takes a record number, here that of AT-1. The form remains a new entry and keeps
              // its proposed code, so saving adds a record and leaves the source alone.
              f->SELECTCOPY(1);
              EXPECT_TRUE(f->ISNEW());
              EXPECT_EQ(f->ODCKODE->CURRENTTEXTEX(), "AT-2");
              EXPECT_EQ(f->ODCNAMA->CURRENTTEXTEX(), "Mesin Bubut");
              EXPECT_EQ(f->ODCBELIDARI->TEXTVALUE(), "PT Baja");
              EXPECT_EQ(f->ODCUSIASUSUT->VALUE().number(), 16.0);
              EXPECT_EQ(f->ODCMETODESUSUT->VALUE().number(), 4.0);
              // The price comes from the default row of asset(), and with it comes the buying date
              // of July 2023 that causes the box below.
              EXPECT_EQ(f->ODCNILAIBELI->VALUE().number(), rt::Decimal(12000000));
              boxes_.clear();
              f->BUTTONSIMPAN();
              // Bought before the active month: told how the month close books the earlier months.
              ASSERT_EQ(boxes_.boxes.size(), 1u);
              EXPECT_NE(boxes_.boxes[0].text.find("(#DEPR)"), std::string::npos);
              // After saving a new asset the form stays open for the next one and has to be ended
              // here.
              f->ENDDIALOG(0);
          });
    ASSERT_EQ(assets().lastRec(), 2u);
    EXPECT_EQ(field(2, "KODE"), "AT-2");
    EXPECT_EQ(field(2, "NAMA"), "Mesin Bubut");
    // The copy is stamped with the active period; neither the source's INPUT nor the old buying
    // date counts.
    EXPECT_EQ(field(2, "INPUT"), "202403");
}

TEST_F(AssetWindowTest, AnAssetHeldByAnotherWorkstationIsNotOpenedAndItsHolderIsNamed) {
    asset("AT-1", kKendaraan);
    // Its later buying date puts the held asset in row 2 and leaves the free AT-1 in row 1.
    const uint32_t second = asset("AT-2", kKendaraan, {{"TGL_BELI", ymd(2023, 8, 1)}});
    // The child reports through ready that it holds the lock and then waits on done, so the asset
    // stays locked through both attempts below.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Drops the tables inherited from the parent and opens its own, so that the lock belongs
        // to a separate workstation.
        WorkAreas::global().closeAll();
        kvset::open(aktttpPath(), "O_AKTTTP", true, false);
        ALIASSELECT sel("O_AKTTTP");
        VOGOTO(second, false);
        // The user must be set before the lock is taken, as the boxes below are expected to name
        // user 7.
        useractive_set(7);
        const bool locked = CHECKRLOCK(nullptr, false);
        (void)!::write(ready[1], locked ? "1" : "0", 1);
        char c = 0;
        (void)!::read(done[0], &c, 1);
        // Leaves without running the exit handlers inherited from the test program, whose windows
        // belong to the parent.
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    auto w = reg();
    // From the register: the form does not open.
    select(*w, 3, 2);
    boxes_.clear();
    // Called outside modal(), because no form should open and there is nothing to drive.
    w->BUTTONKOREKSI();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("record locked by : User ID: 7"), std::string::npos) << boxes_.boxes[0].text;
    // From a form opened for a change: F2 onto the held asset closes it.
    select(*w, 3, 1);
    bool closed = false;
    modal([&] { w->BUTTONKOREKSI(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              boxes_.clear();
              // The form holds record 1 at this point. Switching to the held record fails, and the
              // form ends instead of showing an asset that it could not lock.
              f->SELECTKOREKSI(second);
              closed = f->ENDDIALOG();
              // Ends the form if it wrongly stayed open, so that the failure is reported by the
              // check below and not by the 8-second timer.
              if (!closed) f->ENDDIALOG(0);
          });
    (void)!::write(done[1], "x", 1);
    int status = 0;
    childws::reap(pid, &status);
    EXPECT_TRUE(closed);
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes[0].text.find("record locked by : User ID: 7"), std::string::npos);
    // The lock on AT-1, taken when the form opened, must be gone as well, although the form ended
    // through a failed switch.
    EXPECT_TRUE(assets().lockList().empty());
}

TEST_F(AssetWindowTest, ASaleOfAnEarlierMonthStaysAsStoredAndTheCompanyAccountFillsAnEmptyDisposal) {
    // Sold in February 2024, one month before the active period, so the sale belongs to a closed
    // month.
    const uint32_t sold = asset("AT-1", kKendaraan,
                                {{"TGL_JUAL", ymd(2024, 2, 10)}, {"PERKIR_2", kRugi}, {"JUAL_KPD", std::string("Budi")}});
    asset("AT-2", kKendaraan, {{"TGL_BELI", ymd(2023, 8, 1)}});
    // The company's default disposal account, used further down for an asset that has none of its
    // own.
    DBKONTROGET().DWPERBEBANAT = static_cast<uint32_t>(kRugi);
    auto w = reg();
    select(*w, 3, 1);
    modal([&] { w->BUTTONKOREKSI(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              // The form works out status 1, sold, from the stored selling date. Status, date and
              // buyer are all read-only for such a sale.
              EXPECT_EQ(f->STATUS(), 1);
              EXPECT_TRUE(f->ODCSTATUSAT->READONLY());
              EXPECT_TRUE(f->ODCTGLJUAL->READONLY());
              EXPECT_TRUE(f->ODCJUALKEPADA->READONLY());
              EXPECT_EQ(f->ODCTGLJUAL->VALUE().date(), ymd(2024, 2, 10));
              // Saving writes the read-only fields back too, so this proves that they return as
              // they were stored and are not cleared.
              f->BUTTONSIMPAN();
          });
    EXPECT_EQ(date(sold, "TGL_JUAL"), ymd(2024, 2, 10));
    EXPECT_EQ(field(sold, "JUAL_KPD"), "Budi");
    select(*w, 3, 2);
    modal([&] { w->BUTTONKOREKSI(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              // AT-2 has no disposal account, and the form shows none while the asset is in use.
              // Choosing status 2, the write-off, is what brings in the company's account.
              EXPECT_EQ(f->ODCPERKIR2KODE->VALUEID(), 0u);
              f->ODCSTATUSAT->VALUE(Value(2.0));
              f->CHECKSTATE();
              EXPECT_TRUE(f->ODCTGLOUT->ISVISIBLE());
              EXPECT_EQ(f->ODCPERKIR2KODE->VALUEID(), static_cast<uint32_t>(kRugi)) << f->ODCPERKIR2KODE->REFUSALTEXT();
              // Left without saving, so the filled-in account remains a proposal.
              f->ENDDIALOG(0);
          });
}

TEST_F(AssetWindowTest, ADoubleClickOnARowOpensItsAssetAndARowChangeSetsTheButtons) {
    asset("AT-1", kKendaraan);
    asset("AT-2", kKendaraan, {{"TGL_BELI", ymd(2023, 8, 1)}});
    auto w = reg();
    select(*w, 3, 1);
    _WINAKTIVATETAP& tab = *w->AWINAKTIVATETAP[2];
    QTableView* v = tab.ODCBBROWSER1->view();
    ASSERT_NE(v, nullptr);
    // Model rows count from 0, so this is the second row, AT-2, while select() above had chosen
    // AT-1. Moving the current cell has to move the register's own row as well.
    v->setCurrentIndex(v->model()->index(1, 4));
    QApplication::processEvents();
    EXPECT_TRUE(w->OCCBUTTONKOREKSI->ISENABLE());
    std::string opened;
    modal([&] {
              // The view's double-click signal, as a double click on the row gives it.
              Q_EMIT v->doubleClicked(v->model()->index(1, 4));
          },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              // A plain return leaves opened empty, and the comparison after the dialog then
              // reports the missing form.
              if (!f) return;
              opened = f->ODCKODE->CURRENTTEXTEX();
              f->ENDDIALOG(0);
          });
    // Opening AT-1 here would mean that the register used its earlier row instead of the one
    // clicked.
    EXPECT_EQ(opened, "AT-2");
}

}  // namespace

namespace {

// A new asset's form whose Save is still off closes on Esc at once; once a name and a
// price make it saveable, Esc and the close button ask first: No keeps the form with
// its typing, Yes closes it and nothing is stored.
TEST_F(AssetWindowTest, EscOrTheCloseButtonOnAChangedAssetAsksFirst) {
    asset("AT-0009", kKendaraan);
    auto w = reg();
    _WINAKTIVATETAP& tab = *w->AWINAKTIVATETAP[2];
    select(*w, 3, 1);
    const std::string question = "You have not save the data yet, close the window anyway ?";
    const auto esc = [] {
        // The key goes to whichever field has the focus, so the form has to be activated first;
        // without a focused widget there is no target.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    };
    const auto activate = [](WINDOW* f) {
        f->qwidget()->activateWindow();
        // Makes the form the active window explicitly, as Qt gives keyboard focus within the
        // active window and no user clicks on it here.
        QApplication::setActiveWindow(f->qwidget());
        QApplication::processEvents();
    };
    bool closedAtOnce = false;
    modal([&] { tab.BROWSERTAMBAH(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              activate(f);
              ASSERT_FALSE(f->OCCBUTTONSIMPAN->ISENABLE());
              esc();
              // Taken inside the dialog's loop, before modal() returns: a form that is gone by now
              // was closed by Esc and not by the timer.
              closedAtOnce = top<WINAKTIVATETAPE>() == nullptr;
          });
    EXPECT_TRUE(closedAtOnce);
    // With Save off there is nothing to lose, and the question must not appear.
    EXPECT_TRUE(boxes_.boxes.empty());

    bool openAfterEscNo = false, openAfterCloseNo = false, closedAfterYes = false;
    std::string kept;
    modal([&] { tab.BROWSERTAMBAH(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              activate(f);
              f->ODCNAMA->VALUE(sle::SleValue(std::string("Truk")));
              f->ODCTGLBELI->VALUE(sle::SleValue(ymd(2024, 3, 4)));
              f->ODCNILAIBELI->VALUE(sle::SleValue(rt::Decimal(126000000)));
              f->ODCUSIASUSUT->VALUE(Value(4.0));
              f->CHECKSTATE();
              ASSERT_TRUE(f->OCCBUTTONSIMPAN->ISENABLE());
              f->ODCNAMA->SETFOCUS();
              QApplication::processEvents();
              // The answer is queued before the key because the question is answered the moment it
              // is raised.
              boxes_.answer(mb::IDNO);
              esc();
              // Compared with the same pointer, so a form closed and opened anew would not pass.
              openAfterEscNo = top<WINAKTIVATETAPE>() == f;
              boxes_.answer(mb::IDNO);
              // Closing the widget is what the window's close button does, and it has to lead to
              // the same question as Esc.
              f->qwidget()->close();
              QApplication::processEvents();
              openAfterCloseNo = top<WINAKTIVATETAPE>() == f;
              // Read after both refusals to close, to see that the typed name survived them.
              kept = rt::alltrim(f->ODCNAMA->TEXTVALUE());
              boxes_.answer(mb::IDYES);
              esc();
              closedAfterYes = top<WINAKTIVATETAPE>() == nullptr;
          });
    EXPECT_TRUE(openAfterEscNo);
    EXPECT_TRUE(openAfterCloseNo);
    EXPECT_EQ(kept, "Truk");
    EXPECT_TRUE(closedAfterYes);
    // One question for each attempt: Esc with No, close button with No, Esc with Yes. Closing
    // after Yes must not ask a second time.
    ASSERT_EQ(boxes_.boxes.size(), 3u);
    for (const auto& b : boxes_.boxes) EXPECT_EQ(b.text, question);
    // Just AT-0009 is in the table; Yes gives up the entry without storing it.
    EXPECT_EQ(assets().lastRec(), 1u);
    EXPECT_TRUE(assets().lockList().empty());
}

// A buying date that does not exist is refused as such, never taken for an empty one.
TEST_F(AssetWindowTest, AnImpossibleBuyingDateIsRefusedAsSuch) {
    asset("AT-0009", kKendaraan);
    auto w = reg();
    _WINAKTIVATETAP& tab = *w->AWINAKTIVATETAP[2];
    select(*w, 3, 1);
    std::vector<std::string> texts;
    modal([&] { tab.BROWSERTAMBAH(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              f->qwidget()->activateWindow();
              QApplication::setActiveWindow(f->qwidget());
              f->ODCNAMA->VALUE(sle::SleValue(std::string("Truk")));
              f->ODCNILAIBELI->VALUE(sle::SleValue(rt::Decimal(126000000)));
              f->ODCUSIASUSUT->VALUE(Value(4.0));
              // A valid date goes in first, so the entry is complete and the bad date typed later
              // is the one thing wrong with it.
              f->ODCTGLBELI->VALUE(sle::SleValue(ymd(2024, 3, 4)));
              f->CHECKSTATE();
              f->ODCTGLBELI->SETFOCUS();
              QApplication::processEvents();
              // Selects the whole field, so that the typed digits replace the date from its start.
              f->ODCTGLBELI->SELECTFULL();
              // Day, month and year without separators: 31 February 2026.
              QTest::keyClicks(f->ODCTGLBELI->qwidget(), "31022026");
              // Cleared after the typing, so that the texts collected come from the attempt to
              // save with F12.
              boxes_.clear();
              QTest::keyClick(f->ODCTGLBELI->qwidget(), Qt::Key_F12);
              QApplication::processEvents();
              for (const auto& b : boxes_.boxes) texts.push_back(b.text);
              f->ENDDIALOG(0);
          });
    // A single box: the bad date must not also be reported as a missing buying date.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Invalid Date Entry !");
    EXPECT_EQ(assets().lastRec(), 1u);
}

}  // namespace

namespace {

// A new asset's proposed code passes over the codes that exist: after AT-0001 with
// AT-0002 and AT-0003 taken (entered out of order) it is AT-0004.
TEST_F(AssetWindowTest, TheProposedCodeIsOneThatNoAssetHas) {
    // With AT-0001 stored last, counting on from the newest record would give AT-0002, which is
    // taken.
    asset("AT-0002", kKendaraan);
    asset("AT-0003", kKendaraan);
    asset("AT-0001", kKendaraan);
    auto w = reg();
    _WINAKTIVATETAP& tab = *w->AWINAKTIVATETAP[2];
    select(*w, 3, 3);
    std::string proposed;
    modal([&] { tab.BROWSERTAMBAH(); },
          [&] {
              auto* f = top<WINAKTIVATETAPE>();
              ASSERT_NE(f, nullptr);
              proposed = f->ODCKODE->CURRENTTEXTEX();
              f->ENDDIALOG(0);
          });
    // One above the highest existing number, 3, whatever order the codes were stored in.
    EXPECT_EQ(proposed, "AT-0004");
}

}  // namespace
