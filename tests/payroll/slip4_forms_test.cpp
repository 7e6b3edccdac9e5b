// The final-tax slip forms offscreen over a temporary slip table: proposed rates from
// the settings, line links and exclusions, rows placed by kind and type, the detail
// fields written and loaded back unchanged, the checks with their focus, the month
// lock, copies and correction picks across kinds, duplicate numbers (also from two
// processes at once) and a screenshot of each form.

#include "common/child_workstation.h"
#include "slip4_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include <QLabel>
#include <QTest>
#include <QTimer>

#include "db/settings/dbkontro.h"
#include "gui/browse/wincari.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/edit/taxrow.h"
#include "gui/edit/typededits.h"
#include "gui/list/combobox.h"
#include "payroll/slip4_store.h"
#include "payroll/winbuktipotong4e.h"

namespace {

rt::Decimal s4f_dec(const char* s) { return *rt::Decimal::parse(s); }

class Slip4FormTest : public Slip4Test {
public:
    void SetUp() override {
        Slip4Test::SetUp();
        srv = server();
    }
    void TearDown() override {
        form.reset();
        srv.reset();
        Slip4Test::TearDown();
    }
    _WINBUKTIPOTONG4E& open(int kind, bool newData = true) {
        form = WINBUKTIPOTONG4EFOR(kind, nullptr, srv.get(), newData);
        return *form;
    }
    // Opens the stored slip for correction, locked as the list locks it.
    _WINBUKTIPOTONG4E& correct(int kind, uint32_t recno) {
        srv->GOTO(recno);
        EXPECT_TRUE(srv->table().CHECKRLOCK(nullptr, false));
        return open(kind, false);
    }
    void header(const std::string& no, const std::string& nama = "Penerima") {
        form->ODCNO->TEXTVALUE(no);
        form->ODCNAMA->TEXTVALUE(nama);
        form->ODCNPWP->TEXTVALUE("01.234.567.8-901.000");
        form->ODCALAMAT->TEXTVALUE("Jl. Merdeka 1");
    }
    _WINBUKTIPOTONG4E::Line& line(size_t i) { return form->LINES.at(i); }
    void amount(size_t i, int64_t v) { line(i).nilai->VALUE(sle::SleValue(rt::Decimal(v))); }
    void rate(size_t i, const char* r) { line(i).tarif->VALUE(sle::SleValue(s4f_dec(r))); }
    static rt::Decimal value(_SINGLELINEEDIT* e) { return e->VALUE().number(); }
    // Saves and answers the record the save wrote (0 when none was added).
    uint32_t save() {
        const uint32_t before = lastRec();
        form->BUTTONSIMPAN();
        return lastRec() > before ? lastRec() : 0;
    }
    std::string lastBox() const { return boxes_.boxes.empty() ? std::string() : boxes_.boxes.back().text; }

    std::unique_ptr<_BDBSERVER> srv;
    std::unique_ptr<_WINBUKTIPOTONG4E> form;
};

TEST_F(Slip4FormTest, NewFormsProposeTheRatesOfTheSettingsWithTwoDecimals) {
    struct Case {
        int kind;
        std::vector<const char*> rates;  // the lines' rates in form order
    };
    const Case cases[] = {
        {1, {"20", "20", "20", "20", "20", "20", "20", "0"}},
        {2, {"0.5", "0.1"}},
        {4, {"25", "25", "25", "25", "25", "25"}},
        {5, {"10", "10"}},
        {6, {"1.75", "4", "2.65", "3.5", "3.5", "6", "6", "2.65", "4"}},
        {7, {"2.5"}},
        {8, {"10"}},
        {9, {"0"}},
        {10, {"10"}},
        {11, {"0", "0", "0"}},
    };
    for (const Case& c : cases) {
        open(c.kind);
        ASSERT_EQ(form->LINES.size(), c.rates.size()) << c.kind;
        for (size_t i = 0; i < c.rates.size(); ++i) {
            EXPECT_EQ(value(line(i).tarif), s4f_dec(c.rates[i])) << c.kind << " line " << i + 1;
            EXPECT_EQ(line(i).tarif->PICTURE(), "999.99%");
            // Rate and tax open only with an amount.
            EXPECT_FALSE(line(i).tarif->ISENABLE());
            EXPECT_FALSE(line(i).pph->ISENABLE());
        }
        EXPECT_EQ(value(form->ODCTANGGAL), rt::Decimal(31));  // the active month's last day
        EXPECT_EQ(form->ODCBULANTAHUN->VALUEEX(), "202403");
    }
    // A changed setting is what the next form proposes.
    DBKONTROGET().FTARIF4[15] = 3.0;  // TRF4_0603
    open(6);
    EXPECT_EQ(value(line(2).tarif), rt::Decimal(3));
}

TEST_F(Slip4FormTest, SavesRowsByKindWithExactTaxAndEffectiveRates) {
    struct Expect {
        const char* field;
        double value;
    };
    struct Case {
        int kind;
        std::function<void(Slip4FormTest&)> fill;
        std::vector<Expect> stored;
    };
    const Case cases[] = {
        {7, [](Slip4FormTest& t) { t.amount(0, 1234567); },
         {{"HASIL_17", 1234567}, {"TARIF_17", 2.5}, {"PAJAK_17", 30864}, {"SUB_HSL_01", 1234567}, {"SUB_TRF_01", 2.5}}},
        {2, [](Slip4FormTest& t) { t.amount(0, 87654321); t.amount(1, 87654321); },
         {{"HASIL_05", 87654321}, {"TARIF_05", 0.5}, {"PAJAK_05", 438271}, {"PAJAK_06", 87654}, {"TARIF_06", 0.1}}},
        // Deposit 1a DN, certificate DN, savings LN, the described line: rows 01 and 02
        // summed with their effective rates.
        {1,
         [](Slip4FormTest& t) {
             auto& f = static_cast<WINBUKTIPOTONG4E01&>(*t.form);
             t.amount(0, 1000000);
             t.amount(3, 500000);
             t.rate(3, "10");
             t.amount(4, 2000000);
             f.ODCDNLN[4]->VALUE(Value(1.0));
             t.line(7).info->TEXTVALUE("Bunga lain");
             t.amount(7, 300000);
             t.rate(7, "15");
         },
         {{"HASIL_01", 1800000}, {"PAJAK_01", 295000}, {"TARIF_01", 16.39}, {"HASIL_02", 2000000},
          {"PAJAK_02", 400000}, {"TARIF_02", 20}, {"HASIL_03", 0}, {"SUB_VAL_05", 1}, {"SUB_VAL_01", 0}}},
        // Prizes: one row with the effective rate.
        {4,
         [](Slip4FormTest& t) {
             t.line(0).info->TEXTVALUE("Mobil");
             t.amount(0, 1000000);
             t.line(1).info->TEXTVALUE("Motor");
             t.amount(1, 3000001);
         },
         {{"HASIL_08", 4000001}, {"PAJAK_08", 1000000}, {"TARIF_08", 25}, {"SUB_HSL_02", 3000001}}},
        // Construction, the user withholding: execution with an integrated work, planning.
        {6,
         [](Slip4FormTest& t) {
             t.amount(0, 100000000);
             t.amount(7, 10000000);
             t.amount(3, 50000000);
         },
         {{"HASIL_13", 110000000}, {"PAJAK_13", 2015000}, {"TARIF_13", 1.83}, {"HASIL_11", 50000000},
          {"PAJAK_11", 1750000}, {"TARIF_11", 3.5}, {"HASIL_14", 0}, {"SUB_VAL_10", 1}, {"SUB_HSL_08", 10000000},
          {"SUB_TRF_08", 2.65}, {"SUB_TRF_09", 4}}},
        // The provider paying itself: the same totals one row further.
        {6,
         [](Slip4FormTest& t) {
             static_cast<WINBUKTIPOTONG4E06&>(*t.form).ODCTIPE->VALUE(Value(2.0));
             t.amount(2, 1000001);
         },
         {{"HASIL_14", 1000001}, {"PAJAK_14", 26500}, {"TARIF_14", 2.65}, {"HASIL_13", 0}, {"SUB_VAL_10", 2}}},
        {8, [](Slip4FormTest& t) { t.amount(0, 1000000); }, {{"HASIL_18", 1000000}, {"PAJAK_18", 100000}}},
        // A bond sold below its price: no negative discount, the interest is the base.
        {3,
         [](Slip4FormTest& t) {
             auto& f = static_cast<WINBUKTIPOTONG4E03&>(*t.form);
             f.ODCNAMAOBLIGASI->TEXTVALUE("FR0091");
             f.ODCNOMORSERI->TEXTVALUE("FR0091");
             f.ODCTINGKATBUNGA->TEXTVALUE("6.375 %");
             f.ODCJUMLAHNOMINAL->VALUE(sle::SleValue(rt::Decimal(100000000)));
             for (_SLETANGGAL* d : {f.ODCTGLJATUHTEMPO, f.ODCTGLPEROLEHAN, f.ODCTGLPENJUALAN})
                 d->VALUE(sle::SleValue(Date::fromYmd(2024, 3, 1)));
             f.ODCJUMLAHPEROLEHAN->VALUE(sle::SleValue(rt::Decimal(100000000)));
             f.ODCJUMLAHBERSIH->VALUE(sle::SleValue(rt::Decimal(97000000)));
             f.ODCBUNGA->VALUE(sle::SleValue(rt::Decimal(2000000)));
             EXPECT_EQ(f.ODCDISKONTO->VALUE().number(), rt::Decimal(0));
             EXPECT_EQ(f.ODCPPH->VALUE().number(), rt::Decimal(200000));
         },
         {{"HASIL_07", 2000000}, {"TARIF_07", 10}, {"PAJAK_07", 200000}, {"SUB_HSL_03", 97000000}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        open(c.kind);
        header("S-" + std::to_string(++n));
        c.fill(*this);
        const uint32_t rec = save();
        ASSERT_NE(rec, 0u) << c.kind << ": " << lastBox();
        for (const Expect& e : c.stored) EXPECT_EQ(num(rec, e.field), e.value) << c.kind << " " << e.field;
        EXPECT_EQ(text(rec, "NO"), "S-" + std::to_string(n));
        // The form stays open for the next slip, blank, keeping its rates.
        EXPECT_TRUE(form->ISNEW());
        EXPECT_EQ(form->ODCNO->TEXTVALUE(), "");
    }
}

TEST_F(Slip4FormTest, LoadingAndSavingAnUnchangedSlipKeepsEveryField) {
    // Decimal rates that a whole-percent edit would have shown (and saved) rounded.
    open(6);
    header("K-1");
    amount(2, 123457);
    rate(2, "2.65");
    amount(4, 7654321);
    rate(4, "3.55");
    const uint32_t rec = save();
    ASSERT_NE(rec, 0u) << lastBox();
    EXPECT_EQ(num(rec, "PAJAK_13"), 3271);
    const auto before = record(rec);
    correct(6, rec);
    EXPECT_EQ(value(line(2).pph), rt::Decimal(3271));  // recomputed on load
    EXPECT_EQ(value(line(2).tarif), s4f_dec("2.65"));
    EXPECT_FALSE(line(0).nilai->ISENABLE());  // the loaded execution line closes the others
    EXPECT_FALSE(line(6).nilai->ISENABLE());  // certified supervision closes the uncertified
    form->BUTTONSIMPAN();
    EXPECT_TRUE(boxes_.boxes.empty()) << lastBox();
    EXPECT_EQ(lastRec(), rec);
    EXPECT_EQ(record(rec), before);
}

TEST_F(Slip4FormTest, ChecksStopTheSaveWithTheirFocus) {
    struct Case {
        int kind;
        std::function<void(Slip4FormTest&)> fill;
        const char* message;
        std::function<CONTROL*(Slip4FormTest&)> focus;
    };
    LANGUAGESET(2);
    slip("TAKEN");
    const Case cases[] = {
        {7, [](Slip4FormTest& t) { t.form->ODCNO->TEXTVALUE(""); }, "Empty Receipt No. !",
         [](Slip4FormTest& t) { return t.form->ODCNO; }},
        {7, [](Slip4FormTest& t) { t.form->ODCNAMA->TEXTVALUE(" "); }, "Empty Name !",
         [](Slip4FormTest& t) { return t.form->ODCNAMA; }},
        // A day the month lacks would store an empty date: the day's own range refuses
        // it before the form reads it.
        {7, [](Slip4FormTest& t) { t.amount(0, 5); t.form->ODCTANGGAL->platform_value(sle::SleValue(rt::Decimal(0))); },
         "The value must be between 1 and 31 !", [](Slip4FormTest& t) { return t.form->ODCTANGGAL; }},
        {7, [](Slip4FormTest&) {}, "Invalid Entry !", [](Slip4FormTest& t) { return t.line(0).nilai; }},
        {9, [](Slip4FormTest& t) { t.amount(0, 1000); }, "Invalid Entry !",
         [](Slip4FormTest& t) { return t.line(0).tarif; }},
        {5, [](Slip4FormTest& t) { t.amount(1, 1000); }, "Empty Location !",
         [](Slip4FormTest& t) { return static_cast<WINBUKTIPOTONG4E05&>(*t.form).ODCLOKASI; }},
        {6, [](Slip4FormTest& t) { t.amount(6, 1000); t.rate(6, "0"); }, "Invalid Entry !",
         [](Slip4FormTest& t) { return t.line(6).tarif; }},
        {7, [](Slip4FormTest& t) { t.amount(0, 5); t.form->ODCNO->TEXTVALUE("taken"); }, "This Receipt No. already exist !",
         [](Slip4FormTest& t) { return t.form->ODCNO; }},
        // Two deposit lines of the largest amount overflow their row: refused before
        // anything is appended.
        {1, [](Slip4FormTest& t) { t.amount(0, 999999999999); t.amount(1, 999999999999); }, "Invalid Total Bruto !",
         [](Slip4FormTest& t) { return t.line(0).nilai; }},
    };
    for (const Case& c : cases) {
        open(c.kind);
        // Inside the form's own modal loop, so that the focus moves as on screen.
        QTimer::singleShot(0, [&] {
            QWidget* w = form->qwidget();
            w->activateWindow();
            QApplication::setActiveWindow(w);
            (void)QTest::qWaitForWindowActive(w, 1000);
            header("NEW-1");
            c.fill(*this);
            boxes_.boxes.clear();
            EXPECT_EQ(save(), 0u) << c.message;
            EXPECT_EQ(lastBox(), c.message);
            EXPECT_EQ(QApplication::focusWidget(), c.focus(*this)->qwidget()) << c.message;
            form->ENDDIALOG(0);
        });
        form->SHOW();
    }
}

// The rental slip filled as a user fills it, by mouse clicks and typing where the
// focus really is, on a desktop with room beside the form: the tax-number search list
// opens clear of the fields that follow, a click on the name lands in the name, every
// text reaches its own field; a rate typed beyond 100 % is refused with its range named
// and the rate kept; letters never enter the tax number, and the number is stored in
// the slips' one form.
TEST_F(Slip4FormTest, MouseAndTypingReachEachFieldAndTheSearchListCoversNone) {
    LANGUAGESET(2);
    slip("OLD-1", {{"NPWP", std::string("015678901215000")}, {"NAMA", std::string("Lama")}});
    const QRect desktop(0, 0, 1920, 1080);
    WINDOW::set_work_area_for_tests(&desktop);
    open(5);
    auto& f = static_cast<WINBUKTIPOTONG4E05&>(*form);
    std::vector<std::string> problems;
    const auto clickOn = [&](CONTROL* c) {
        QWidget* w = c->qwidget();
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
        QApplication::processEvents();
        if (QApplication::focusWidget() != w) problems.push_back("focus not in " + c->NAMESYM());
    };
    const auto type = [](const char* text) { QTest::keyClicks(QApplication::focusWidget(), text); };
    bool listShown = false, listClear = true, listGone = false;
    std::string rateBox;
    rt::Decimal rateAfter;
    uint32_t rec = 0;
    QTimer::singleShot(0, [&] {
        QWidget* w = form->qwidget();
        w->move(700, 300);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
        clickOn(f.ODCNO);
        type("SEWA-1");
        clickOn(f.ODCNPWP);
        type("01x5678");  // the letter is refused
        auto* search = dynamic_cast<_SLECARISEARCH*>(f.ODCNPWP);
        _WINCARI* list = search ? search->OWINCARI() : nullptr;
        listShown = list && QTest::qWaitFor([&] { return list->ISVISIBLE(); }, 3000);
        if (listShown) {
            const QRect at(list->qwidget()->pos(), list->qwidget()->size());
            for (CONTROL* c : std::initializer_list<CONTROL*>{f.ODCNAMA, f.ODCALAMAT, f.ODCLOKASI, line(0).nilai,
                                                              line(0).tarif}) {
                const QRect r(c->qwidget()->mapToGlobal(QPoint(0, 0)), c->qwidget()->size());
                if (at.intersects(r)) listClear = false;
            }
        }
        type("901215000");
        clickOn(f.ODCNAMA);
        listGone = !list || !list->ISVISIBLE();
        type("Budi Santoso");
        clickOn(f.ODCALAMAT);
        type("Jl. Mawar 5");
        clickOn(f.ODCLOKASI);
        type("Ruko Blok A");
        clickOn(line(0).nilai);
        type("12000000");
        clickOn(line(0).tarif);
        boxes_.boxes.clear();
        type("15000000");
        rateBox = lastBox();
        rateAfter = value(line(0).tarif);
        rec = save();
        form->ENDDIALOG(0);
    });
    form->SHOW();
    WINDOW::set_work_area_for_tests(nullptr);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(listClear);
    EXPECT_TRUE(listGone);
    EXPECT_EQ(rateBox, "The value must be between 0,00% and 100,00% !");  // the data set's separators
    EXPECT_EQ(rateAfter, rt::Decimal(10));
    ASSERT_NE(rec, 0u) << lastBox();
    EXPECT_EQ(text(rec, "NO"), "SEWA-1");
    EXPECT_EQ(text(rec, "NPWP"), "01.567.890.1-215.000");
    EXPECT_EQ(text(rec, "NAMA"), "Budi Santoso");
    EXPECT_EQ(text(rec, "ALAMAT"), "Jl. Mawar 5");
    EXPECT_EQ(text(rec, "CATATAN"), "Ruko Blok A");
}

// A tax number that is not 15 or 16 digits is refused before anything is stored; an
// older slip's unformatted number shows punctuated when the slip is opened.
TEST_F(Slip4FormTest, TaxNumberOfOtherLengthIsRefusedAndAnOlderOneShowsFormatted) {
    LANGUAGESET(2);
    const uint32_t old = slip("OLD-1", {{"NPWP", std::string("015678901215000")}});
    correct(7, old);
    EXPECT_EQ(form->ODCNPWP->TEXTVALUE(), "01.567.890.1-215.000");
    form.reset();
    srv->table().UNLOCK();
    open(7);
    header("NEW-2");
    amount(0, 1000000);
    form->ODCNPWP->TEXTVALUE("0156789012");
    const uint32_t before = lastRec();
    form->BUTTONSIMPAN();
    EXPECT_EQ(lastBox(), "The NPWP must have 15 or 16 digits !");
    EXPECT_EQ(lastRec(), before);
}

// The captions of every final-tax form, and the key hints of its search lists, fit
// their places in either language.
TEST_F(Slip4FormTest, CaptionsAndSearchHintsFitTheirPlaces) {
    const auto clipped = [](QWidget* root) {
        std::vector<std::string> out;
        for (QLabel* l : root->findChildren<QLabel*>()) {
            if (l->wordWrap() || l->text().isEmpty() || l->text().contains('\n')) continue;
            const int need = l->fontMetrics().horizontalAdvance(l->text());
            if (need > l->contentsRect().width())
                out.push_back(l->text().toStdString() + " " + std::to_string(need) + ">" + std::to_string(l->contentsRect().width()));
        }
        return out;
    };
    for (int language : {1, 2}) {
        LANGUAGESET(static_cast<uint16_t>(language));
        for (int kind = 1; kind <= 11; ++kind) {
            open(kind);
            for (const std::string& t : clipped(form->qwidget())) ADD_FAILURE() << kind << " (" << language << "): " << t;
            if (auto* search = dynamic_cast<_SLECARISEARCH*>(form->ODCNPWP); search && search->OWINCARI())
                for (const std::string& t : clipped(search->OWINCARI()->qwidget()))
                    ADD_FAILURE() << "search list (" << language << "): " << t;
        }
    }
}

// Esc on a final-tax form: as opened it closes at once; after an amount typed it asks,
// No keeps the form with the amount, Yes closes and nothing is stored.
TEST_F(Slip4FormTest, EscOnAChangedFormAsksFirst) {
    LANGUAGESET(2);
    const auto esc = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QApplication::processEvents();
    };
    const auto run = [&](const std::function<void()>& inside) {
        QTimer::singleShot(0, [&] {
            QWidget* w = form->qwidget();
            w->activateWindow();
            QApplication::setActiveWindow(w);
            (void)QTest::qWaitForWindowActive(w, 1000);
            inside();
            if (form->qwidget()->isVisible()) form->ENDDIALOG(0);
        });
        form->SHOW();
    };
    bool closedAtOnce = false, openAfterNo = false, closedAfterYes = false;
    rt::Decimal kept;
    open(7);
    run([&] {
        esc();
        closedAtOnce = !form->qwidget()->isVisible();
    });
    EXPECT_TRUE(closedAtOnce);
    EXPECT_TRUE(boxes_.boxes.empty());
    const uint32_t before = lastRec();
    open(7);
    run([&] {
        QWidget* nilai = line(0).nilai->qwidget();
        QTest::mouseClick(nilai, Qt::LeftButton, Qt::NoModifier, QPoint(4, nilai->height() / 2));
        QTest::keyClicks(QApplication::focusWidget(), "5000000");
        boxes_.answer(mb::IDNO);
        esc();
        openAfterNo = form->qwidget()->isVisible();
        kept = value(line(0).nilai);
        boxes_.answer(mb::IDYES);
        esc();
        closedAfterYes = !form->qwidget()->isVisible();
    });
    EXPECT_TRUE(openAfterNo);
    EXPECT_EQ(kept, rt::Decimal(5000000));
    EXPECT_TRUE(closedAfterYes);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[0].text, "You have not save the data yet, close the window anyway ?");
    EXPECT_EQ(lastRec(), before);
}

TEST_F(Slip4FormTest, CooperativeInterestWithinTheThresholdIsProposedAtZero) {
    open(8);
    header("KOP-1");
    amount(0, 200000);
    EXPECT_EQ(value(line(0).tarif), rt::Decimal(0));
    amount(0, 300000);
    EXPECT_EQ(value(line(0).tarif), rt::Decimal(10));
    amount(0, 240000);
    EXPECT_EQ(value(line(0).tarif), rt::Decimal(0));
    const uint32_t rec = save();
    ASSERT_NE(rec, 0u) << lastBox();
    EXPECT_EQ(num(rec, "HASIL_18"), 240000);
    EXPECT_EQ(num(rec, "PAJAK_18"), 0);
    // A rate the user typed stays.
    header("KOP-2");
    amount(0, 100000);
    rate(0, "5");
    amount(0, 150000);
    EXPECT_EQ(value(line(0).tarif), rt::Decimal(5));
}

TEST_F(Slip4FormTest, SlipOfAnotherMonthIsShownWithTheSaveDisabled) {
    const uint32_t rec = slip("FEB-1", {{"HASIL_17", 1000.0}, {"SUB_HSL_01", 1000.0}, {"SUB_TRF_01", 2.5}},
                              ymd(2024, 2, 29));
    correct(7, rec);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Anda tidak boleh edit data bulan sebelumnya !");
    EXPECT_FALSE(form->OCCBUTTONSIMPAN->ISENABLE());
    EXPECT_EQ(form->ODCBULANTAHUN->VALUEEX(), "202402");
    EXPECT_EQ(value(form->ODCTANGGAL), rt::Decimal(29));
    EXPECT_EQ(value(line(0).pph), rt::Decimal(25));
}

TEST_F(Slip4FormTest, CopyAndCorrectionPickTakeOnlySlipsOfTheFormsKind) {
    const uint32_t deriv = slip("D-1", {{"HASIL_19", 5000.0}, {"SUB_HSL_01", 5000.0}, {"SUB_TRF_01", 0.1},
                                        {"NPWP", std::string("09.876")}, {"ALAMAT", std::string("Jl. Bursa")}});
    const uint32_t other = slip("O-1", {{"HASIL_17", 7000.0}, {"SUB_HSL_01", 7000.0}, {"SUB_TRF_01", 2.5}});
    open(9);
    header("NEW-9", "");
    form->SELECTCOPY(other);
    EXPECT_EQ(value(line(0).nilai), rt::Decimal(0));
    form->SELECTCOPY(deriv);
    EXPECT_EQ(form->ODCNO->TEXTVALUE(), "NEW-9");
    EXPECT_EQ(form->ODCNAMA->TEXTVALUE(), "Nama D-1");
    EXPECT_EQ(form->ODCALAMAT->TEXTVALUE(), "Jl. Bursa");
    EXPECT_EQ(value(line(0).nilai), rt::Decimal(5000));
    EXPECT_EQ(value(line(0).pph), rt::Decimal(5));
    // F2 on a slip of another kind leaves the new slip as it is; on its own kind it
    // switches to correcting that slip under its lock.
    form->SELECTKOREKSI(other);
    EXPECT_TRUE(form->ISNEW());
    form->SELECTKOREKSI(deriv);
    EXPECT_FALSE(form->ISNEW());
    EXPECT_EQ(form->ODCNO->TEXTVALUE(), "D-1");
    // F11 while correcting copies nothing.
    form->SELECTCOPY(other);
    EXPECT_EQ(value(line(0).nilai), rt::Decimal(5000));
}

TEST_F(Slip4FormTest, TwoProcessesSavingOneNewNumberKeepOneSlip) {
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> kids;
    for (int k = 0; k < 2; ++k) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            WorkAreas::global().closeAll();
            dbaccess::set_retry_pause({});
            auto s = server();
            payroll::Slip4Header h;
            h.no = "DUP-1";
            h.nama = "Proses";
            h.tanggal = ymd(2024, 3, 5);
            char c = 0;
            (void)!::read(go[0], &c, 1);
            const auto r = payroll::SLIP4SAVE(nullptr, *s, h, {{"HASIL_17", rt::Decimal(1)}}, true);
            _exit(r == payroll::Slip4Save::SAVED ? 0 : r == payroll::Slip4Save::DUPLICATE ? 3 : 5);
        }
        kids.push_back(pid);
    }
    ::close(go[0]);
    (void)!::write(go[1], "xx", 2);
    ::close(go[1]);
    std::vector<int> codes;
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(childws::reap(pid, &status), pid);
        ASSERT_TRUE(WIFEXITED(status));
        codes.push_back(WEXITSTATUS(status));
    }
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<int>{0, 3}));
    EXPECT_TRUE(payroll::slip4_number_taken(potpPath(), "dup-1", 0));
    int live = 0;
    DBSERVER s(potpPath(), true, true);
    s.SETORDER("NO");
    for (s.GOTOP(); !s.EOF_(); s.SKIP(1)) ++live;
    EXPECT_EQ(live, 1);
}

TEST_F(Slip4FormTest, LinesOpenByTheirDescriptionsAndExcludeEachOther) {
    // Prizes: each description opens its amount, an amount the next description.
    open(4);
    EXPECT_TRUE(line(0).info->ISENABLE());
    EXPECT_FALSE(line(0).nilai->ISENABLE());
    EXPECT_FALSE(line(1).info->ISENABLE());
    line(0).info->TEXTVALUE("Mobil");
    EXPECT_TRUE(line(0).nilai->ISENABLE());
    amount(0, 1000001);
    EXPECT_EQ(value(line(0).pph), rt::Decimal(250000));
    EXPECT_TRUE(line(1).info->ISENABLE());
    amount(0, 0);
    EXPECT_FALSE(line(1).info->ISENABLE());
    EXPECT_FALSE(line(0).tarif->ISENABLE());

    // Rent: an amount in one line closes the other line's amount.
    open(5);
    amount(0, 2345678);
    EXPECT_EQ(value(line(0).pph), rt::Decimal(234567));
    EXPECT_FALSE(line(1).nilai->ISENABLE());
    amount(0, 0);
    EXPECT_TRUE(line(1).nilai->ISENABLE());

    // Construction: one execution line, certified against uncertified consulting, one
    // integrated line.
    open(6);
    amount(0, 100000000);
    EXPECT_FALSE(line(1).nilai->ISENABLE());
    EXPECT_FALSE(line(2).nilai->ISENABLE());
    EXPECT_TRUE(line(3).nilai->ISENABLE());
    EXPECT_TRUE(line(7).nilai->ISENABLE());
    amount(6, 1000);
    EXPECT_FALSE(line(3).nilai->ISENABLE());
    EXPECT_FALSE(line(4).nilai->ISENABLE());
    EXPECT_TRUE(line(5).nilai->ISENABLE());
    amount(8, 1000);
    EXPECT_FALSE(line(7).nilai->ISENABLE());
}

TEST_F(Slip4FormTest, OtherIncomeLinesFollowTheirCaptions) {
    DBKONTRO& k = DBKONTROGET();
    k.CSSP421 = "Jasa A";
    k.CSSP423 = "Jasa C";
    open(11);
    EXPECT_TRUE(line(0).nilai->ISENABLE());
    EXPECT_FALSE(line(1).nilai->ISENABLE());  // no caption: no entry
    header("L-1");
    amount(0, 2500000);
    rate(0, "15");
    EXPECT_EQ(value(line(0).pph), rt::Decimal(375000));
    const uint32_t rec = save();
    ASSERT_NE(rec, 0u) << lastBox();
    EXPECT_EQ(text(rec, "SUB_TXT_01"), "Jasa A");
    EXPECT_EQ(text(rec, "SUB_TXT_02"), "");
    EXPECT_EQ(text(rec, "SUB_TXT_03"), "Jasa C");
    EXPECT_EQ(num(rec, "HASIL_21"), 2500000);
    EXPECT_EQ(num(rec, "TARIF_21"), 15);
    EXPECT_EQ(num(rec, "PAJAK_21"), 375000);
    EXPECT_EQ(num(rec, "TARIF_23"), 0);
    // A stored slip shows the captions it was saved with.
    k.CSSP421 = "Jasa Baru";
    correct(11, rec);
    EXPECT_EQ(line(0).info->TEXTVALUE(), "Jasa A");
}

TEST_F(Slip4FormTest, EveryFormRendersOffscreen) {
    DBKONTROGET().CSSP421 = "Penghasilan dari usaha tertentu";
    for (int kind = 1; kind <= 11; ++kind) {
        open(kind);
        shot(*form, "slip4_form_" + std::string(kind < 10 ? "0" : "") + std::to_string(kind) + ".png");
        form->ENDDIALOG(0);
        QApplication::processEvents();
    }
}

// The bottom buttons carry their captions in the user's language, the save button with
// its key hint (they showed a bare picture and a bare "(F12)").
TEST_F(Slip4FormTest, SaveAndCloseButtonsShowTheirCaptions) {
    const auto caption = [this](const char* name) {
        for (CONTROL* c : form->GETALLCHILDREN())
            if (c->NAMESYM() == name) return c->CAPTION();
        return std::string("<none>");
    };
    struct Case {
        int language;
        const char* save;
        const char* close;
    } cases[] = {{1, "&Simpan (F12)", "&Tutup"}, {2, "&Save (F12)", "Clos&e"}};
    for (const Case& c : cases)
        for (int kind : {1, 7, 11}) {
            SCOPED_TRACE(std::to_string(c.language) + "/" + std::to_string(kind));
            LANGUAGESET(c.language);
            open(kind);
            EXPECT_EQ(caption("BUTTONSIMPAN"), c.save);
            EXPECT_EQ(caption("BUTTONTUTUP"), c.close);
            form->ENDDIALOG(0);
            QApplication::processEvents();
        }
    LANGUAGESET(1);
}

}  // namespace
