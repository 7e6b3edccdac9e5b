// The amount group over small currency tables (rates both ways, the base currency's
// read-only partners, a fixed base amount, the active month's rate), and the small
// typed edits: debit/credit, month-year, duplicator, percentage, character filters,
// dependent edits, hexadecimal, record ID and the spinner. Ends with the screenshot of
// a dialog holding a date edit with its calendar open, the amount group on a foreign
// currency and a debit/credit edit.

#include "kv_test_paths.h"
#include "db/settings/settings_fixture.h"

#include <QCalendarWidget>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QTest>

#include "db/settings/currency_lookup.h"
#include "gui/edit/amountgroup.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/taxrow.h"
#include "gui/edit/typededits.h"
#include "gui/list/currency_nilai.h"
#include "platform/gui/appkeys.h"
#include "platform/runtime/text_case.h"
#include "util/registry.h"

namespace {

// Reads an exact decimal from text, so expected amounts such as 333.33 carry no binary rounding.
// The parse result is used without a check, so the text must be a valid number.
rt::Decimal D(const char* s) { return *rt::Decimal::parse(s); }

// Holds the amount group, a debit/credit edit, a date edit and a plain edit used as a place to
// move the focus to. The window is also the debit/credit watcher and logs who told it.
class WINAMOUNTTEST : public _DIALOGWINDOW, public DebetCreditWatcher {
    KV_WINDOW_CLASS(WINAMOUNTTEST)
public:
    WINAMOUNTTEST() : _DIALOGWINDOW(nullptr, "WinAmountTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(560, 120));
        currency = new _CBMATAUANGNILAI(this, 101, QRect(10, 10, 80, 24), "CBMATAUANG");
        nilai = new _SLENILAI(this, 102, QRect(100, 10, 160, 24));
        kurs = new _SLEKURSNILAI(this, 103, QRect(270, 10, 100, 24));
        nilai3 = new _SLENILAI3(this, 104, QRect(380, 10, 160, 24));
        dk = new _SLEDEBETCREDIT(this, 105, QRect(10, 44, 80, 24));
        other = new _SINGLELINEEDIT(this, 106, QRect(100, 44, 100, 24));
        tanggal = new _SLETANGGAL(this, 100, QRect(10, 78, 130, 24));
    }
    // Joins the amount to its three partners. This is kept out of INIT so that a test can leave
    // the group unlinked or only partly linked.
    void link() {
        nilai->CBMATAUANG(currency);
        nilai->SLENILAI3(nilai3);
        nilai->SLEKURS(kurs);
    }
    void ASSIGNDEBETCREDIT(int controlId) override { told.push_back(controlId); }
    _SLETANGGAL* tanggal = nullptr;
    _CBMATAUANGNILAI* currency = nullptr;
    _SLENILAI* nilai = nullptr;
    _SLEKURSNILAI* kurs = nullptr;
    _SLENILAI3* nilai3 = nullptr;
    _SLEDEBETCREDIT* dk = nullptr;
    _SINGLELINEEDIT* other = nullptr;
    std::vector<int> told;
};

class AmountTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(reg_.isValid());
        // Sends registry access to a file in the temporary folder. This is done before the
        // registry objects are created, so they start from that file.
        winreg::set_store_file(reg_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        // Makes March 2024 the active month, which is why the rates below with BULAN 3 are the
        // ones loaded by default.
        settings(3, 2024, 1);
        WorkArea& mu = table(INITDB_MAUANG());
        WorkArea& kurs = table(INITDB_KURSMA());
        // MU_KALI gives the direction of the rate: true means base amount = amount x rate, false
        // means amount / rate. DECIMAL is the number of decimals shown. IDR is the base currency
        // and has no row in the rate table.
        add(mu, {{"ID", 1.0}, {"KODE", std::string("IDR")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        add(mu, {{"ID", 2.0}, {"KODE", std::string("SGD")}, {"MU_KALI", false}, {"DECIMAL", 0.0}});
        add(mu, {{"ID", 3.0}, {"KODE", std::string("USD")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        // Rates are stored per currency and month. USD has two months, so that a test can tell
        // which one was loaded.
        add(kurs, {{"MAUANG_ID", 3.0}, {"BULAN", 3.0}, {"KURS", 15600.5}});
        add(kurs, {{"MAUANG_ID", 3.0}, {"BULAN", 4.0}, {"KURS", 15700.0}});
        add(kurs, {{"MAUANG_ID", 2.0}, {"BULAN", 3.0}, {"KURS", 3.0}});
        dlg = make_window<WINAMOUNTTEST>();
        dlg->SHOW();
        // The edits react to focus and keys, so the window is made active first. The result of the
        // wait is dropped: on a platform that doesn't activate windows it costs up to a second and
        // the tests go on.
        dlg->qwidget()->activateWindow();
        QApplication::setActiveWindow(dlg->qwidget());
        (void)QTest::qWaitForWindowActive(dlg->qwidget(), 1000);
    }
    // The window goes first, while the registry objects and tables it may use still exist. Pending
    // events follow, then the registry objects, and the base fixture last.
    void TearDown() override {
        dlg.reset();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        registry_objects_destroy();
        winreg::set_store_file("");
        WINDOW::set_work_area_for_tests(nullptr);
        SettingsTest::TearDown();
    }
    // Types as a user would: the selected text is replaced and each key passes through the edit's
    // handlers. Typing "1000" therefore runs the calculation on the way for 1, 10 and 100 too, and
    // only the last result counts.
    static void retype(_SINGLELINEEDIT* e, const std::string& keys) {
        e->qwidget()->setFocus(Qt::OtherFocusReason);
        e->SELECTFULL();
        QTest::keyClicks(e->qwidget(), QString::fromStdString(keys));
    }
    // Reads the amount from the text now standing in the edit instead of from VALUE.
    static rt::Decimal num(_SINGLELINEEDIT* e) { return tax::read_amount(e->CURRENTTEXT()); }
    // Choosing a currency reaches the combo's selection-change handler.
    void choose(uint16_t id) { dlg->currency->VALUE(Value(static_cast<double>(id))); }
    // Declared before the window, so it is destroyed after it: members go in reverse order.
    QTemporaryDir reg_;
    std::unique_ptr<WINAMOUNTTEST> dlg;
};

// Checks the pictures and values the group starts with, then which month's rate is loaded when
// nobody has set one.
TEST_F(AmountTest, StartValuesAndTheActiveMonth) {
    EXPECT_EQ(dlg->nilai->PICTURE(), "99,999,999,999,999.9999");
    EXPECT_EQ(dlg->kurs->PICTURE(), "999,999.9999");
    EXPECT_EQ(dlg->kurs->VALUE().number(), rt::Decimal(1));
    EXPECT_EQ(dlg->nilai->VALUE().number(), rt::Decimal(0));
    // WBULAN starts on the active month, so a window that never sets BULAN loads it.
    EXPECT_EQ(dlg->nilai->WBULAN, 3);
    dlg->link();
    choose(3);
    EXPECT_EQ(dlg->kurs->VALUE().number(), D("15600.5"));
    retype(dlg->nilai, "2");
    // 2 x 15600.5 = 31201.
    EXPECT_EQ(dlg->nilai3->VALUE().number(), D("31201"));
    // The window's BULAN still wins.
    dlg->nilai->BULAN(4);
    choose(3);
    EXPECT_EQ(dlg->kurs->VALUE().number(), rt::Decimal(15700));
}

TEST_F(AmountTest, BothRateDirections) {
    dlg->link();
    // SGD: base amount = amount / rate, base currency with 2 decimals, SGD with none.
    choose(2);
    // SGD has DECIMAL 0, so the amount's picture loses its decimal part.
    EXPECT_EQ(dlg->nilai->PICTURE(), "99,999,999,999,999");
    EXPECT_EQ(dlg->kurs->VALUE().number(), rt::Decimal(3));
    retype(dlg->nilai, "1000");
    // 1000 / 3 = 333.333..., rounded to the two decimals of the base currency and not to the none
    // of SGD.
    EXPECT_EQ(dlg->nilai3->VALUE().number(), D("333.33"));
    // SGD divides by the rate, so a rate of 0 has to be caught: the base amount becomes 0.
    retype(dlg->kurs, "0");
    EXPECT_EQ(dlg->nilai3->VALUE().number(), rt::Decimal(0));
    // USD: base amount = amount x rate; a typed base amount gives the rate.
    choose(3);
    retype(dlg->nilai, "2");
    retype(dlg->nilai3, "3");
    // 3 / 2 = 1.5. The rate worked out from the two amounts replaces the one loaded from the
    // table.
    EXPECT_EQ(dlg->kurs->VALUE().number(), D("1.5"));
    retype(dlg->nilai, "3");
    retype(dlg->nilai3, "2");
    // 2 / 3 is rounded to the four decimals of the rate picture.
    EXPECT_EQ(dlg->kurs->VALUE().number(), D("0.6667"));
    // The amount pair at zero: rate 0 for a foreign currency, 1 for the base currency.
    retype(dlg->nilai, "0");
    // With amount 0 the base amount is already 0. It goes through 7 first, so that the 0 typed
    // next is a change.
    retype(dlg->nilai3, "7");
    retype(dlg->nilai3, "0");
    EXPECT_EQ(dlg->kurs->VALUE().number(), rt::Decimal(0));
    choose(1);
    // Called directly because the base amount is read-only under the base currency and can't be
    // typed to start the calculation.
    dlg->nilai->CALCKURS();
    EXPECT_EQ(dlg->kurs->VALUE().number(), rt::Decimal(1));
}

// In the base currency the amount and the base amount are the same, so only the amount is open for
// entry and the rate is held at 1.
TEST_F(AmountTest, BaseCurrencyMakesThePartnersReadOnlyAndCopiesExactly) {
    dlg->link();
    choose(1);
    EXPECT_TRUE(dlg->nilai3->READONLY());
    EXPECT_TRUE(dlg->kurs->READONLY());
    // The tab stop goes together with the read-only state, so the Tab key passes over the closed
    // partners. Both must come back when a foreign currency is chosen.
    EXPECT_FALSE(dlg->nilai3->HASSTYLE(ws::TABSTOP));
    EXPECT_FALSE(dlg->kurs->HASSTYLE(ws::TABSTOP));
    retype(dlg->nilai, "1234.56");
    EXPECT_EQ(num(dlg->nilai), D("1234.56"));
    EXPECT_EQ(dlg->nilai3->VALUE().number(), D("1234.56"));
    EXPECT_EQ(dlg->kurs->VALUE().number(), rt::Decimal(1));
    // A foreign currency opens them again.
    choose(3);
    EXPECT_FALSE(dlg->nilai3->READONLY());
    EXPECT_FALSE(dlg->kurs->READONLY());
    EXPECT_TRUE(dlg->kurs->HASSTYLE(ws::TABSTOP));
}

// The base amount is given from outside and must not change. A typed amount then changes the rate,
// where normally it would change the base amount.
TEST_F(AmountTest, FixedBaseAmount) {
    dlg->link();
    choose(1);
    // Set while the base currency has its partners closed. From here on, choosing a currency
    // leaves their read-only states alone.
    dlg->nilai->LNILAI3READONLY = true;
    choose(3);
    // The read-only states stay; the rate still loads; the base amount is kept.
    EXPECT_TRUE(dlg->nilai3->READONLY());
    // The rate was closed by the base currency, and the choice of USD didn't open it, so it is
    // opened by hand for the typing below.
    dlg->kurs->READONLY(false);
    choose(3);
    EXPECT_EQ(dlg->kurs->VALUE().number(), D("15600.5"));
    dlg->nilai3->VALUE(sle::SleValue(rt::Decimal(31200)));
    retype(dlg->nilai, "4");
    EXPECT_EQ(dlg->nilai3->VALUE().number(), rt::Decimal(31200));
    // 31200 / 4 = 7800, which replaces the loaded rate of 15600.5.
    EXPECT_EQ(dlg->kurs->VALUE().number(), rt::Decimal(7800));
    retype(dlg->kurs, "5");
    // A typed rate changes neither side: 31200 and 4 both stay, although 4 x 5 is 20.
    EXPECT_EQ(dlg->nilai3->VALUE().number(), rt::Decimal(31200));
    EXPECT_EQ(num(dlg->nilai), rt::Decimal(4));
}

// The rate edit is left unlinked. With a complete group, 10 at rate 2 would give a base amount of
// 20; here it stays 0, the picture keeps its four starting decimals although USD has two, and
// ISCONTROLOK reports false.
TEST_F(AmountTest, FewerThanThreeLinksComputeNothing) {
    dlg->nilai->CBMATAUANG(dlg->currency);
    dlg->nilai->SLENILAI3(dlg->nilai3);
    choose(3);
    retype(dlg->nilai, "10");
    retype(dlg->kurs, "2");
    EXPECT_EQ(dlg->nilai3->VALUE().number(), rt::Decimal(0));
    EXPECT_EQ(dlg->nilai->PICTURE(), "99,999,999,999,999.9999");
    EXPECT_FALSE(dlg->nilai->ISCONTROLOK());
}

TEST_F(AmountTest, AnOverflowingRateKeepsTheShownOne) {
    dlg->link();
    choose(3);
    // The rate picture has room for six digits before the point, while the base amount below
    // divided by 0.01 needs sixteen.
    dlg->nilai->VALUE(sle::SleValue(D("0.01")));
    dlg->nilai3->VALUE(sle::SleValue(D("99999999999999")));
    // 99,999,999,999,999 / 0.0001 fits no rate: nothing is written, nothing thrown.
    EXPECT_EQ(dlg->kurs->VALUE().number(), D("15600.5"));
}

// ---------------------------------------------------------------- debit/credit

TEST_F(AmountTest, DebitCreditKeysWordsAndNotices) {
    // The IDs are 1 for debit, 2 for credit and 0 for both. The keys work in either letter case: d
    // and 1 give debit, k, c and 2 give credit, b and 0 give both.
    struct Case { int language; char key; bool both; const char* word; int id; };
    const Case cases[] = {
        {1, 'd', false, "Debet", 1},  {1, '1', false, "Debet", 1},  {1, 'k', false, "Kredit", 2},
        {1, 'C', false, "Kredit", 2}, {2, '2', false, "Credit", 2}, {2, 'c', false, "Credit", 2},
        {2, 'b', true, "DB/CR", 0},   {2, '0', true, "DB/CR", 0},
    };
    for (const Case& c : cases) {
        LANGUAGESET(c.language);
        // Made after the language is set, once per case, so each edit starts in the language of
        // its case. It is deleted at the end of the pass because the window lives on and control
        // ID 300 is used again.
        auto* e = new _SLEDEBETCREDIT(dlg.get(), 300, QRect(10, 110, 80, 24));
        e->ALLOWBOTH(c.both);
        // Starts on a side other than the expected one, so the key has to make a real change.
        e->VALUE(sle::SleValue(rt::Decimal(c.id == 1 ? 2 : 1)));
        // Assigning a value notifies the watcher too, so the log is emptied between the assignment
        // and the key.
        dlg->told.clear();
        e->SETFOCUS();
        QTest::keyClick(e->qwidget(), c.key);
        EXPECT_EQ(e->VALUE().text(), c.word) << c.key;
        EXPECT_EQ(e->VALUEID(), c.id) << c.key;
        EXPECT_EQ(dlg->told, std::vector<int>{300}) << c.key;
        // The whole word is selected after the key.
        EXPECT_EQ(e->line_edit()->selectedText().toStdString(), c.word);
        delete e;
    }
    LANGUAGESET(1);
    auto* e = dlg->dk;
    e->VALUE(sle::SleValue(rt::Decimal(1)));
    // Without ALLOWBOTH, b and 0 change nothing; 0 assigned shows the credit word.
    e->SETFOCUS();
    QTest::keyClick(e->qwidget(), 'b');
    // X belongs to no side and is ignored, like b and 0 while ALLOWBOTH is off.
    QTest::keyClick(e->qwidget(), Qt::Key_X);
    EXPECT_EQ(e->VALUEID(), 1);
    dlg->told.clear();
    e->VALUE(sle::SleValue(rt::Decimal(0)));
    EXPECT_EQ(e->VALUE().text(), "Kredit");
    // The word shown and the stored value can differ. 0 and 3 both appear as Kredit, but VALUEID
    // returns exactly what was assigned, so callers must not judge by the text.
    EXPECT_EQ(e->VALUEID(), 0);
    e->VALUE(sle::SleValue(rt::Decimal(3)));
    EXPECT_EQ(e->VALUE().text(), "Kredit");
    EXPECT_EQ(e->VALUEID(), 3);
    EXPECT_EQ(dlg->told, (std::vector<int>{105, 105}));
    // A text changes nothing; Delete and Backspace never erase, read-only or not.
    e->VALUE(sle::SleValue(std::string("Debet")));
    // The side is set by number or by key. The word "Debet" assigned as a text leaves 3 in place
    // and sends no error.
    EXPECT_EQ(e->VALUEID(), 3);
    QTest::keyClick(e->qwidget(), Qt::Key_Delete);
    QTest::keyClick(e->qwidget(), Qt::Key_Backspace);
    EXPECT_EQ(e->line_edit()->text().toStdString(), "Kredit");
    // Read-only also blocks the letter keys, which otherwise would change the side.
    e->READONLY(true);
    QTest::keyClick(e->qwidget(), Qt::Key_Backspace);
    QTest::keyClick(e->qwidget(), 'd');
    EXPECT_EQ(e->VALUEID(), 3);
    EXPECT_EQ(e->line_edit()->text().toStdString(), "Kredit");
}

// ---------------------------------------------------------------- month-year, duplicator

TEST_F(AmountTest, MonthYearWordsAndKey) {
    // One edit serves all the cases, so each pass must overwrite both the month and the year left
    // by the pass before.
    auto* e = new _SLEBULANTAHUN(dlg.get(), 301, QRect(10, 110, 140, 24));
    struct Case { int language; uint16_t month, year; const char* text; const char* key; };
    const Case cases[] = {
        {1, 11, 2024, "Nopember 2024", "202411"},
        {2, 11, 2024, "November 2024", "202411"},
        {1, 13, 2024, "### 2024", "202413"},
        {2, 3, 99, "March 0099", "009903"},
    };
    for (const Case& c : cases) {
        LANGUAGESET(c.language);
        e->VALUEBULAN(c.month);
        e->VALUETAHUN(c.year);
        EXPECT_EQ(e->VALUE().text(), c.text);
        EXPECT_EQ(e->VALUEEX(), c.key);
    }
    // Setting the month first shows the year as 0000 until the year follows.
    auto* fresh = new _SLEBULANTAHUN(dlg.get(), 302, QRect(10, 140, 140, 24));
    fresh->VALUEBULAN(3);
    // The month name is English because the last case above left the language at 2.
    EXPECT_EQ(fresh->VALUE().text(), "March 0000");
}

// A target follows the source for as long as it still holds what the source held before the
// change. Once it differs, it is left alone.
TEST_F(AmountTest, DuplicatorTargetsFollowUntilEdited) {
    auto* src = new _SLEDUPLICATOR(dlg.get(), 310, QRect(10, 110, 120, 24));
    auto* t1 = new _SINGLELINEEDIT(dlg.get(), 311, QRect(140, 110, 120, 24));
    auto* t2 = new _SINGLELINEEDIT(dlg.get(), 312, QRect(270, 110, 120, 24));
    // The source and its targets start out equal and empty, which is what lets them follow the
    // first key.
    src->VALUE(sle::SleValue(std::string()));
    t1->VALUE(sle::SleValue(std::string()));
    t2->VALUE(sle::SleValue(std::string()));
    // Slots 0 and 3 are used and the ones between stay unset: a gap doesn't end the copying.
    src->OSLEDUPLICATE[0] = t1;
    src->OSLEDUPLICATE[3] = t2;
    src->SETFOCUS();
    QTest::keyClicks(src->qwidget(), "Kas");
    EXPECT_EQ(t1->VALUE().text(), "Kas");
    EXPECT_EQ(t2->VALUE().text(), "Kas");
    // The user edits one target; the source goes on.
    t1->VALUE(sle::SleValue(std::string("Cash")));
    src->SETFOCUS();
    // Puts the caret behind "Kas", so the typing adds to the text and doesn't replace it.
    src->CURSORGOEND();
    QTest::keyClicks(src->qwidget(), " Besar");
    EXPECT_EQ(t1->VALUE().text(), "Cash");
    EXPECT_EQ(t2->VALUE().text(), "Kas Besar");
    // Case and trailing blanks do not count as an edit.
    t2->VALUE(sle::SleValue(std::string("KAS BESAR ")));
    // "KAS BESAR " differs from the source's "Kas Besar" only in case and a trailing blank, so it
    // still counts as following and is overwritten with the shortened text.
    src->CURSORGOEND();
    QTest::keyClick(src->qwidget(), Qt::Key_Backspace);
    EXPECT_EQ(t2->VALUE().text(), "Kas Besa");
    // Emptied by the user: a follower becomes empty too.
    src->SELECTFULL();
    QTest::keyClick(src->qwidget(), Qt::Key_Delete);
    EXPECT_EQ(t2->CURRENTTEXT(), "");
    // The edited target stays out for good here: even emptying the source doesn't touch it.
    EXPECT_EQ(t1->VALUE().text(), "Cash");
}

// ---------------------------------------------------------------- percentage and filters

TEST_F(AmountTest, PercentageStepsAndBounds) {
    // Page Down adds 10 and Page Up takes 10 away, while plus and minus move by 1. The result is
    // held between 0 and 100: 95 + 10 stops at 100 and 5 - 10 at 0. Decimals are kept, as 41.5
    // going to 42.5 shows.
    auto* p = new _SLEPERCENTAGE(dlg.get(), 320, QRect(10, 110, 80, 24));
    EXPECT_EQ(p->PICTURE(), "999.99%");
    EXPECT_TRUE(p->HASSTYLE(ws::ES_RIGHT));
    struct Case { const char* start; int key; const char* end; };
    const Case cases[] = {
        {"95", Qt::Key_PageDown, "100"}, {"50", Qt::Key_PageDown, "60"},  {"5", Qt::Key_PageUp, "0"},
        {"50", Qt::Key_PageUp, "40"},    {"0", Qt::Key_Minus, "0"},       {"100", Qt::Key_Plus, "100"},
        {"41.5", Qt::Key_Plus, "42.5"},  {"41.5", Qt::Key_Minus, "40.5"},
    };
    for (const Case& c : cases) {
        p->VALUE(sle::SleValue(D(c.start)));
        p->SETFOCUS();
        QTest::keyClick(p->qwidget(), static_cast<Qt::Key>(c.key));
        EXPECT_EQ(p->VALUE().number(), D(c.end)) << c.start << " " << c.key;
    }
    // A stored rate is shown as it is: only an entry is refused.
    p->VALUE(sle::SleValue(D("150")));
    EXPECT_EQ(p->VALUE().number(), rt::Decimal(150));
}

// A refused character must beep once and leave the text as it was, and an accepted one must not
// beep. The phone edit takes digits, plus and blank; the mask edit takes the asterisk and the full
// stop.
TEST_F(AmountTest, CharacterFiltersBeep) {
    auto* pct = new _SLEPERCENTAGE(dlg.get(), 330, QRect(10, 110, 80, 24));
    auto* phone = new _SLEPHONE(dlg.get(), 331, QRect(100, 110, 100, 24));
    auto* mask = new _SLEONLYASTERIK(dlg.get(), 332, QRect(210, 110, 100, 24));
    phone->VALUE(sle::SleValue(std::string()));
    mask->VALUE(sle::SleValue(std::string()));
    struct Case { _SINGLELINEEDIT* edit; char key; bool refused; };
    // (A letter in a rate is no beep: the rate's message refuses it, as in every number.)
    (void)pct;
    const Case cases[] = {
        {phone, '+', false}, {phone, '-', true},
        {phone, 'x', true},  {phone, '7', false}, {phone, ' ', false}, {mask, '*', false},
        {mask, '1', true},   {mask, '.', false},
    };
    for (const Case& c : cases) {
        // The beep counter runs on through the whole process, so only the difference across one
        // key is meaningful.
        const int before = typededits::beep_count();
        const std::string text = c.edit->CURRENTTEXT();
        c.edit->SETFOCUS();
        // Keys are added at the end, so the accepted phone characters build up from case to case
        // into the "+7 " checked last.
        c.edit->CURSORGOEND();
        QTest::keyClick(c.edit->qwidget(), c.key);
        EXPECT_EQ(typededits::beep_count() - before, c.refused ? 1 : 0) << c.key;
        if (c.refused) {
            EXPECT_EQ(c.edit->CURRENTTEXT(), text) << c.key;
        }
    }
    EXPECT_EQ(phone->CURRENTTEXT(), "+7 ");
}

TEST_F(AmountTest, DependentEditEnablesItsFollower) {
    auto* dep = new _SLEDEPEND(dlg.get(), 340, QRect(10, 110, 100, 24));
    auto* follower = new _SINGLELINEEDIT(dlg.get(), 341, QRect(120, 110, 100, 24));
    dep->VALUE(sle::SleValue(std::string()));
    // Linking the follower sets its state at once, without waiting for a key: the edit is empty,
    // so the follower is disabled.
    dep->SLECHILD(follower);
    EXPECT_FALSE(follower->ISENABLE());
    dep->SETFOCUS();
    QTest::keyClicks(dep->qwidget(), "Ani");
    EXPECT_TRUE(follower->ISENABLE());
    dep->SELECTFULL();
    // Blanks alone count as empty, so the follower closes again. The x typed after them reopens
    // it.
    QTest::keyClicks(dep->qwidget(), "   ");
    EXPECT_FALSE(follower->ISENABLE());
    QTest::keyClicks(dep->qwidget(), "x");
    EXPECT_TRUE(follower->ISENABLE());
    // Disabling the edit itself disables the follower although text remains.
    dep->DISABLE();
    EXPECT_FALSE(follower->ISENABLE());
    dep->ENABLE();
    EXPECT_TRUE(follower->ISENABLE());

    auto* dphone = new _SLEDEPENDPHONE(dlg.get(), 342, QRect(10, 140, 100, 24));
    auto* pfollower = new _SLEPHONE(dlg.get(), 343, QRect(120, 140, 100, 24));
    // The text is there before the link is made, so the follower starts enabled.
    dphone->VALUE(sle::SleValue(std::string("021")));
    dphone->SLECHILD(pfollower);
    EXPECT_TRUE(pfollower->ISENABLE());
    dphone->DISABLE();
    EXPECT_FALSE(pfollower->ISENABLE());
}

// The edit holds one byte as two hexadecimal digits, with ASCIIVALUE as its number. -1 is the
// answer when the text is no complete byte.
TEST_F(AmountTest, HexadecimalByte) {
    auto* h = new _SLEHEXADECIMAL(dlg.get(), 350, QRect(10, 110, 50, 24));
    EXPECT_EQ(h->TEXTLIMIT(), 2);
    // 10 is A in hexadecimal and is padded to two digits; 65 becomes 41, since 4 x 16 + 1 = 65.
    h->ASCIIVALUE(10);
    EXPECT_EQ(h->VALUE().text(), "0A");
    EXPECT_EQ(h->ASCIIVALUE(), 10);
    h->ASCIIVALUE(65);
    EXPECT_EQ(h->VALUE().text(), "41");
    // One above the largest byte. Values outside 0 to 255 empty the edit and are not cut down to
    // fit.
    h->ASCIIVALUE(256);
    EXPECT_EQ(h->VALUE().text(), "");
    h->ASCIIVALUE(-1);
    EXPECT_EQ(h->VALUE().text(), "");
    h->VALUE(sle::SleValue(std::string("F ")));
    EXPECT_EQ(h->ASCIIVALUE(), -1);
    EXPECT_FALSE(h->ISVALIDENTRY());
    // A single digit is cleared on leaving; lower-case letters come out upper case.
    h->SETFOCUS();
    // Moving the focus away makes the edit check itself, and the lone F doesn't survive.
    dlg->other->SETFOCUS();
    EXPECT_EQ(h->VALUE().text(), "");
    h->SETFOCUS();
    // The z adds nothing: it is no hexadecimal digit, and the limit of two characters is already
    // reached.
    QTest::keyClicks(h->qwidget(), "ffz");
    EXPECT_EQ(h->CURRENTTEXT(), "FF");
    EXPECT_EQ(h->ASCIIVALUE(), 255);
    h->DISABLE();
    // A disabled edit passes ISVALIDENTRY but not ISVALIDENTRYEX, even though its text FF is a
    // complete byte. Callers have to choose between the two with this in mind.
    EXPECT_TRUE(h->ISVALIDENTRY());
    EXPECT_FALSE(h->ISVALIDENTRYEX());
}

TEST_F(AmountTest, RecordIdPictureFromTheTable) {
    auto* id = new _SLEID(dlg.get(), 360, QRect(10, 110, 80, 24));
    // The width comes from the ID column of the named table, so that table has to exist by now.
    // SetUp creates it.
    id->PICTUREALIAS("G_MAUANG");
    EXPECT_EQ(id->PICTURE(), "99");  // ID is N 2 in the currency table
    EXPECT_EQ(id->VALUE().number(), rt::Decimal(0));
}

TEST_F(AmountTest, SpinnerWritesItsPositionIntoTheEdit) {
    auto* edit = new _SINGLELINEEDIT(dlg.get(), 370, QRect(10, 110, 60, 24));
    edit->VALUE(sle::SleValue(rt::Decimal(0)));
    auto* spin = new _VERTICALSPINNER(dlg.get(), 371, QRect(72, 110, 20, 24));
    // The positions used below, 7 and 12, must lie within this range.
    spin->RANGE(0, 50);
    ControlEvent ev;
    // Without a bound edit the movement goes nowhere.
    spin->POSITION(7);
    // The handler is called directly in place of a real movement. It reports that it ran even when
    // there is no edit to write to.
    EXPECT_EQ(spin->MEVENT_SPINNER(ev), Hook::Ran);
    EXPECT_EQ(edit->VALUE().number(), rt::Decimal(0));
    // Binding is followed by a new position and a new event, and the edit then takes that
    // position, 12.
    spin->SLE(edit);
    spin->POSITION(12);
    spin->MEVENT_SPINNER(ev);
    EXPECT_EQ(edit->VALUE().number(), rt::Decimal(12));
    // The number is left fully selected, so typing after a spin replaces it.
    EXPECT_EQ(edit->line_edit()->selectedText(), edit->line_edit()->text());
}

// ---------------------------------------------------------------- screenshot

TEST_F(AmountTest, Screenshot) {
    rt::apply_shell_defaults();
    dlg->link();
    choose(3);
    retype(dlg->nilai, "1250");
    dlg->dk->VALUE(sle::SleValue(rt::Decimal(1)));
    dlg->tanggal->VALUE(sle::SleValue(Date::fromYmd(2024, 3, 5)));
    // Opens the calendar by the message that a combo edit answers to, and the events are handled
    // before the picker is asked for.
    dlg->tanggal->SENDMESSAGE(pm::COMBOEDITOPEN);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    WINLISTDATEPICKER* picker = dlg->tanggal->picker();
    ASSERT_NE(picker, nullptr);
    // The dialog with the open calendar drawn where it stands on the screen.
    QWidget* d = dlg->qwidget();
    QWidget* p = picker->qwidget();
    // The calendar is a window of its own, so a picture of the dialog doesn't include it. Its
    // screen position is turned into one relative to the dialog, for drawing it there.
    const QPoint at = p->pos() - d->mapToGlobal(QPoint(0, 0));
    // The image grows to the larger of the two extents in each direction, because the dialog is
    // only 120 high and the calendar can reach past its edges.
    QImage shot(d->size().expandedTo(QSize(at.x() + p->width(), at.y() + p->height())), QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the area beside the two windows must be filled first.
    shot.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, d->grab());
        painter.drawPixmap(at, p->grab());
    }
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString file = dir.filePath(QStringLiteral("typed_edits.png"));
    ASSERT_TRUE(shot.save(file, "PNG"));
    // Reads the file back, which shows that a usable picture of the right size reached the disk.
    EXPECT_EQ(QImage(file).size(), shot.size());
    // 1250 x 15600.5 = 19500625, so the amounts in the picture are real results of the group.
    EXPECT_EQ(dlg->nilai3->VALUE().number(), D("19500625"));
}

}  // namespace
