// The edits of a withholding-tax row on a real dialog: the tax follows the gross amount
// and the rate, the partners open and close after the gross amount and its description.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>

#include <string>

#include "gui/edit/taxrow.h"
#include "window/gui_fixture.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"

namespace {

// The literal must parse, because the result is dereferenced without a test. It takes a dot as the
// decimal point whatever separators are set, so expected values stay the same when a test switches
// them.
rt::Decimal dec(const char* s) { return *rt::Decimal::parse(s); }

TEST(RowTax, IntegerRuleCutsTheFraction) {
    struct Case { const char* gross; const char* rate; const char* tax; };
    // The tax is gross times rate over 100 with the fraction dropped, for example 123457 at 2.65
    // gives 3271. A rate may itself have decimals, and 0 and 100 percent are the end cases.
    const Case cases[] = {
        {"1000001", "15", "150000"},
        {"333", "15", "49"},                      // 49.95 is cut, not rounded
        {"999999999999", "100", "999999999999"},
        {"999999999999", "0", "0"},
        {"0", "15", "0"},
        {"1000000", "2.65", "26500"},             // hundredths of a percent
        {"123457", "2.65", "3271"},               // 3271.6105
        // Products where gross x (rate / 100) in double lands just below the whole
        // number and a truncation would lose a rupiah.
        {"100", "29", "29"},
        {"700", "57", "399"},
        {"12345600", "29", "3580224"},
        {"10000", "0.29", "29"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tax::row_tax(dec(c.gross), dec(c.rate)), dec(c.tax)) << c.gross << " at " << c.rate;
}

TEST(RowTax, ReadsEditTextsExactly) {
    rt::apply_shell_defaults();
    // The separators are settings that outlive this test, so they are saved here and put back
    // below. The checks between use EXPECT, which lets a failing one still reach the restore.
    const char d = rt::decimal_sep(), t = rt::thousand_sep();
    rt::set_decimal_sep('.');
    rt::set_thousand_sep(',');
    // Leading blanks and thousands separators are skipped. The dot and the comma swap roles in the
    // second reading, yet both texts must give 1000001.5.
    EXPECT_EQ(tax::read_amount("  1,000,001.5"), dec("1000001.5"));
    rt::set_decimal_sep(',');
    rt::set_thousand_sep('.');
    EXPECT_EQ(tax::read_amount("  1.000.001,5"), dec("1000001.5"));
    rt::set_decimal_sep(d);
    rt::set_thousand_sep(t);
    // A percent sign after the digits is ignored, and text without a number reads as zero instead
    // of failing.
    EXPECT_EQ(tax::read_amount(" 15%"), dec("15"));
    EXPECT_EQ(tax::read_amount(""), dec("0"));
    EXPECT_EQ(tax::read_amount("abc"), dec("0"));
}

// Hosts one row of linked edits plus a tax number edit. The pointers stay null until INIT has run,
// so link() must come after the window is made.
class WINTAXROWTEST : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTAXROWTEST)
public:
    WINTAXROWTEST() : _DIALOGWINDOW(nullptr, "WinTaxRowTest", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(520, 120));
        text = new _SLETEXTNOMINAL(this, 101, QRect(10, 10, 150, 24));
        gross = new _SLENOMINAL(this, 102, QRect(170, 10, 130, 24));
        rate = new _SLETARIF(this, 103, QRect(310, 10, 50, 24));
        pph = new _SLEPPH(this, 104, QRect(370, 10, 130, 24));
        extra = new _SINGLELINEEDIT(this, 105, QRect(10, 40, 60, 24));
        npwp = new _SLENPWP(this, 106, QRect(80, 40, 200, 24));
    }
    // Links the row the way an entry window does; with or without its description.
    void link(bool withText) {
        gross->SLETARIF(rate);
        gross->SLEPPH(pph);
        gross->OBJEXTRA1(extra);
        if (withText) gross->SLETEXTNOMINAL(text);
    }
    _SLETEXTNOMINAL* text = nullptr;
    _SLENOMINAL* gross = nullptr;
    _SLETARIF* rate = nullptr;
    _SLEPPH* pph = nullptr;
    _SINGLELINEEDIT* extra = nullptr;
    _SLENPWP* npwp = nullptr;
};

class TaxRowTest : public GuiTest {
protected:
    // The shell defaults are set before the window exists, and the expected texts with thousands
    // separators rely on them.
    void SetUp() override {
        GuiTest::SetUp();
        rt::apply_shell_defaults();
        dlg = make_window<WINTAXROWTEST>();
        dlg->SHOW();
        activate(dlg->qwidget());
    }
    // The dialog goes first. Left to the member's destructor, it would outlive the base fixture's
    // TearDown.
    void TearDown() override {
        dlg.reset();
        GuiTest::TearDown();
    }
    // Replaces the content by real key events, so the edit reacts as it does to a user. Without
    // the selection the keys would be added to the old text.
    static void retype(_SINGLELINEEDIT* e, const std::string& keys) {
        e->qwidget()->setFocus(Qt::OtherFocusReason);
        e->SELECTFULL();
        QTest::keyClicks(e->qwidget(), QString::fromStdString(keys));
    }
    static rt::Decimal num(_SINGLELINEEDIT* e) { return e->VALUE().number(); }
    bool partners_enabled() const {
        return dlg->rate->ISENABLE() && dlg->pph->ISENABLE() && dlg->extra->ISENABLE();
    }
    // Not the opposite of partners_enabled(): with a mixed state both return false, so each test
    // demands that all three edits agree.
    bool partners_disabled() const {
        return !dlg->rate->ISENABLE() && !dlg->pph->ISENABLE() && !dlg->extra->ISENABLE();
    }
    std::unique_ptr<WINTAXROWTEST> dlg;
};

TEST_F(TaxRowTest, StartsEmptyAndZero) {
    EXPECT_EQ(dlg->gross->PICTURE(), "999,999,999,999");
    EXPECT_EQ(dlg->rate->PICTURE(), "999%");
    EXPECT_EQ(dlg->pph->PICTURE(), "999,999,999,999");
    EXPECT_EQ(dlg->npwp->PICTURE(), "99 999 999 9 999 999");
    EXPECT_EQ(dlg->text->TEXTLIMIT(), 30);
    EXPECT_EQ(num(dlg->gross), rt::Decimal(0));
    EXPECT_EQ(num(dlg->pph), rt::Decimal(0));
    EXPECT_TRUE(dlg->npwp->VALUE().is_text());
    EXPECT_EQ(dlg->npwp->VALUE().text(), "");
    EXPECT_TRUE(dlg->text->VALUE().text().empty());
}

TEST_F(TaxRowTest, UnlinkedRowIsInert) {
    // With only the tax edit linked, nothing is computed and nothing is closed, even though the
    // gross amount starts at zero.
    dlg->gross->SLEPPH(dlg->pph);  // rate edit missing
    retype(dlg->gross, "5000");
    EXPECT_EQ(num(dlg->pph), rt::Decimal(0));
    EXPECT_TRUE(dlg->rate->ISENABLE());
    EXPECT_TRUE(dlg->pph->ISENABLE());
}

TEST_F(TaxRowTest, TaxFollowsGrossAndRate) {
    dlg->link(false);
    EXPECT_TRUE(partners_disabled());  // gross 0 on linking
    retype(dlg->gross, "1000001");
    EXPECT_TRUE(partners_enabled());
    retype(dlg->rate, "15");
    EXPECT_EQ(num(dlg->pph), rt::Decimal(150000));
    // The rate typed earlier still applies: 333 at 15 percent is 49.95, cut to 49.
    retype(dlg->gross, "333");
    EXPECT_EQ(num(dlg->pph), rt::Decimal(49));
    // A value set by the program must recompute the tax and close the partners just as typing
    // does.
    dlg->gross->VALUE(sle::SleValue(0));
    EXPECT_EQ(num(dlg->pph), rt::Decimal(0));
    EXPECT_TRUE(partners_disabled());
}

TEST_F(TaxRowTest, RateIsAPercentageWithItsOwnPicture) {
    dlg->link(true);
    retype(dlg->text, "Honorarium");
    retype(dlg->gross, "1000000");
    dlg->rate->VALUE(sle::SleValue(rt::Decimal(95)));
    dlg->rate->SETFOCUS();
    // Page Down raises the rate and Page Up lowers it, by 10 each time. From 95 the step would
    // reach 105 and is held at 100; the step back then gives 90, not 95.
    QTest::keyClick(dlg->rate->qwidget(), Qt::Key_PageDown);  // stepped, held at 100
    EXPECT_EQ(num(dlg->rate), rt::Decimal(100));
    EXPECT_EQ(num(dlg->pph), rt::Decimal(1000000));
    QTest::keyClick(dlg->rate->qwidget(), Qt::Key_PageUp);
    EXPECT_EQ(num(dlg->rate), rt::Decimal(90));
    EXPECT_EQ(num(dlg->pph), rt::Decimal(900000));
    EXPECT_EQ(dlg->rate->PICTURE(), "999%");
}

TEST_F(TaxRowTest, RateChangeLeavesEnabledStates) {
    dlg->link(false);
    retype(dlg->gross, "1000");
    ASSERT_TRUE(partners_enabled());
    // The rate edit's change recomputes the tax only; a partner disabled from outside stays so.
    dlg->extra->qwidget()->setEnabled(false);
    retype(dlg->rate, "10");
    EXPECT_EQ(num(dlg->pph), rt::Decimal(100));
    EXPECT_FALSE(dlg->extra->ISENABLE());
}

TEST_F(TaxRowTest, DisabledGrossKeepsPartnersDisabled) {
    dlg->link(false);
    dlg->gross->VALUE(sle::SleValue(5000));
    // The widget is disabled directly through Qt, so CHECKSTATE is called to evaluate the row
    // again. A gross amount of 5000 would otherwise open the partners.
    dlg->gross->qwidget()->setEnabled(false);
    dlg->gross->CHECKSTATE();
    EXPECT_TRUE(partners_disabled());
}

TEST_F(TaxRowTest, DescriptionGatesTheGrossAmount) {
    // The gates form a chain: the description opens the gross amount, and a gross amount other
    // than zero opens the partners.
    dlg->link(true);
    EXPECT_FALSE(dlg->gross->ISENABLE());  // empty description
    EXPECT_TRUE(partners_disabled());
    retype(dlg->text, "Honorarium");
    EXPECT_TRUE(dlg->gross->ISENABLE());
    retype(dlg->gross, "2000");
    retype(dlg->rate, "5");
    EXPECT_TRUE(partners_enabled());
    EXPECT_EQ(num(dlg->pph), rt::Decimal(100));
    // Blanks only: everything closes, the values stay.
    retype(dlg->text, "   ");
    EXPECT_FALSE(dlg->gross->ISENABLE());
    EXPECT_TRUE(partners_disabled());
    // Closing by the description differs from a zero gross amount, which also brings the tax to
    // zero.
    EXPECT_EQ(num(dlg->gross), rt::Decimal(2000));
    EXPECT_EQ(num(dlg->pph), rt::Decimal(100));
}

TEST_F(TaxRowTest, Screenshot) {
    dlg->link(true);
    retype(dlg->text, "Honorarium");
    retype(dlg->gross, "1000001");
    retype(dlg->rate, "15");
    dlg->npwp->VALUE(sle::SleValue(std::string("01 234 567 8 901 000")));
    settle();
    // The directory macro must be a string literal, since it is joined to the next literal at
    // compile time.
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString file = dir.filePath(QStringLiteral("tax_row.png"));
    QPixmap shot = dlg->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(file, "PNG"));
    // Reading the file back shows that a complete image was written, not just that save returned
    // true.
    EXPECT_EQ(QImage(file).size(), shot.size());
    // The displayed text is padded on the left to the width of its picture, so the blanks are
    // trimmed before comparing.
    EXPECT_EQ(rt::ltrim(dlg->pph->CURRENTTEXT()), "150.000");  // the shell's thousands separator
}

}  // namespace
