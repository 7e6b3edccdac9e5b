// The new-data wizard's pages and buttons, and the restore dialog, offscreen.
#include "kv_test_paths.h"
#include "dataset/dataset_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QPixmap>
#include <QTimer>

#include <array>

#include "app/windatabaru.h"
#include "app/winpilihdatafolder.h"
#include "app/winrestorebackup.h"
#include "gui/button/checkbox.h"
#include "gui/button/tabcontrol.h"
#include "gui/edit/multilineedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/domain_combos.h"
#include "gui/window/window_ext.h"
#include "platform/runtime/date.h"
#include "util/shown_path.h"

namespace {

// Drives the wizard and the restore dialog through their own handlers and fields, with the folders
// (`dir`, `company`, `data`) and the recorder `rec` of message boxes and folder picks coming from
// the data set fixture. Tests of defaults and layout work on a window that is built but not shown;
// those that need focus, real clicks or a dialog result run their steps inside `whileShown`. A
// refusal shows up in three places that the tests read together: `LASTFAULT` or the box text, the
// selected page, and the number of recorded boxes. That number means something only if `rec` is
// cleared just before the call under test.
class WizardTest : public DataSetTest {
protected:
    // A click, and the change notice it posts handled.
    static void click(CONTROL* c) {
        // The control must wrap a QAbstractButton, as the cast yields null for other widgets. A
        // disabled button ignores click(), so a test that relies on the click also relies on the
        // button being enabled.
        qobject_cast<QAbstractButton*>(c->qwidget())->click();
        QCoreApplication::processEvents();
    }
    // Runs `steps` while the wizard is on screen, then closes it.
    static void whileShown(WINDATABARU& w, const std::function<void()>& steps) {
        // Queued before SHOW, so the steps run from the event loop that SHOW enters. The captures
        // are references to the caller's objects, which stay alive because SHOW returns after the
        // dialog has ended.
        QTimer::singleShot(0, [&] {
            steps();
            // Steps may end the dialog themselves, as a successful Process does with result 1;
            // closing again with 0 would put that result at risk. A failed ASSERT inside `steps`
            // returns from that lambda alone, so this line still runs and the test does not hang
            // in SHOW.
            if (!w.ENDDIALOG()) w.ENDDIALOG(0);
        });
        w.SHOW();
    }
    // mkpath(".") creates the screenshots folder itself, parents included, and succeeds when it is
    // already there, so tests can call this in any order.
    static QDir shots() {
        QDir d(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        d.mkpath(QStringLiteral("."));
        return d;
    }
    // The enabled state of the three navigation buttons, compared as one value so that a wrong
    // button cannot slip past a check of the others.
    struct Buttons {
        bool back, next, process;
        bool operator==(const Buttons& o) const { return back == o.back && next == o.next && process == o.process; }
    };
    static Buttons buttons(const WINDATABARU& w) {
        return {w.OCCBUTTONKEMBALI->ISENABLE(), w.OCCBUTTONLANJUT->ISENABLE(), w.OCCBUTTONPROSES->ISENABLE()};
    }
};

TEST_F(WizardTest, PagesShowInTurnWithTheirButtons) {
    LANGUAGESET(2);
    auto w = make_window<WINDATABARU>(nullptr);
    EXPECT_EQ(w->SELECTEDPAGE(), "WINDATABARU01");
    // The parentheses around `Buttons{...}` keep the commas inside the braces from being read as
    // macro argument separators.
    EXPECT_TRUE(buttons(*w) == (Buttons{false, true, false}));
    // Calls the handler directly, since a click on the disabled Back button would not reach it.
    // Back on the first page must leave the page as it is.
    w->BUTTONKEMBALI();
    EXPECT_EQ(w->SELECTEDPAGE(), "WINDATABARU01");
    const char* captions[8] = {"Start", "Location", "Title", "Profile", "BPJS and Tax", "Type of Business", "Currencies", "Final"};
    // Next is called once on each of the eight pages, so the last call happens on the final page
    // and must stay there, which the check after the loop confirms. Page 2 is left with its
    // default location, which therefore has to be one that Next accepts.
    for (int page = 1; page <= 8; ++page) {
        EXPECT_EQ(w->SELECTEDPAGE(), WINDATABARU::PAGESYMBOL(page));
        EXPECT_EQ(w->ODCTABCONTROL1->GETTABCAPTION(WINDATABARU::PAGESYMBOL(page)), captions[page - 1]);
        if (page > 1 && page < 8) {
            // Pages 2 to 7 share one button state; pages 1 and 8 differ and are checked outside
            // the loop.
            EXPECT_TRUE(buttons(*w) == (Buttons{true, true, false})) << page;
        }
        // grab() renders the widget without showing it, so the pictures need no visible window.
        QPixmap shot = w->qwidget()->grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(shots().filePath(QStringLiteral("windatabaru%1.png").arg(page)), "PNG"));
        w->BUTTONLANJUT();
    }
    EXPECT_EQ(w->SELECTEDPAGE(), "WINDATABARUAKHIR");
    EXPECT_TRUE(buttons(*w) == (Buttons{true, false, true}));
    w->BUTTONKEMBALI();
    EXPECT_EQ(w->SELECTEDPAGE(), "WINDATABARU07");
    // Straight to the final tab: Process is there with every page unvisited.
    w->TESELECTTAB("WINDATABARU01");
    // Jumps over pages 2 to 7 by tab, so Process must depend on the page being shown and not on
    // the path taken to it.
    w->TESELECTTAB("WINDATABARUAKHIR");
    EXPECT_TRUE(buttons(*w) == (Buttons{true, false, true}));
}

// Every tab speaks the session's language (in Indonesian no "Title" or "Profile").
TEST_F(WizardTest, TabCaptionsInEitherLanguage) {
    const struct {
        int language;
        std::array<const char*, 8> captions;
    } cases[] = {
        {1, {"Mulai", "Lokasi", "Judul", "Profil", "BPJS dan PPh", "Jenis Usaha", "Mata Uang", "Final"}},
        {2, {"Start", "Location", "Title", "Profile", "BPJS and Tax", "Type of Business", "Currencies", "Final"}},
    };
    for (const auto& c : cases) {
        // The language is set before the window is built, and each language gets a window of its
        // own; switching under an open wizard is not covered here.
        LANGUAGESET(c.language);
        auto w = make_window<WINDATABARU>(nullptr);
        for (int page = 1; page <= 8; ++page)
            EXPECT_EQ(w->ODCTABCONTROL1->GETTABCAPTION(WINDATABARU::PAGESYMBOL(page)), c.captions[page - 1])
                << "language " << c.language << ", page " << page;
    }
}

// Next and Back put the keys on the page's first field at once (a page without fields:
// on the button that goes on), so typing reaches the page without a click.
TEST_F(WizardTest, NextAndBackPutTheKeysOnThePagesFirstField) {
    auto w = make_window<WINDATABARU>(nullptr);
    // Indexed by page number minus one: `first[3]` is the name field of page 4. Pages 1 and 8 have
    // no field, so the keys belong on Next and on Process.
    const std::vector<CONTROL*> first = {
        w->OCCBUTTONLANJUT,
        w->OTPWINDATABARU02->ODCLOKASI,
        w->OTPWINDATABARU03->ODCAPPNAME,
        w->OTPWINDATABARU04->ODCNAMA,
        w->OTPWINDATABARU05->ODCRATES[0],
        w->OTPWINDATABARU06->OCCJENISDAGANG,
        w->OTPWINDATABARU07->ODCMU[CUR_IDR],
        w->OCCBUTTONPROSES,
    };
    // A control may keep the focus in an inner editor, so a focused widget anywhere inside the
    // control's own widget counts too.
    const auto focused = [](CONTROL* c) {
        QWidget* f = QApplication::focusWidget();
        return f && c->qwidget() && (f == c->qwidget() || c->qwidget()->isAncestorOf(f));
    };
    // Describes the widget that really has the focus, for failure messages.
    const auto name = [] {
        QWidget* f = QApplication::focusWidget();
        if (auto* b = qobject_cast<QAbstractButton*>(f)) return "button " + b->text().toStdString();
        return f ? std::string(f->metaObject()->className()) + " " + f->objectName().toStdString() : std::string("none");
    };
    whileShown(*w, [&] {
        // QApplication::focusWidget() is null while no window of the program is active, so the
        // wizard is activated and the events handled before the first check.
        w->qwidget()->activateWindow();
        QApplication::setActiveWindow(w->qwidget());
        QCoreApplication::processEvents();
        EXPECT_TRUE(focused(first[0])) << name();
        for (int page = 2; page <= 8; ++page) {
            click(w->OCCBUTTONLANJUT);
            EXPECT_EQ(w->SELECTEDPAGE(), WINDATABARU::PAGESYMBOL(page));
            EXPECT_TRUE(focused(first[size_t(page - 1)])) << "page " << page << ": " << name();
        }
        click(w->OCCBUTTONKEMBALI);
        // Back from page 8 lands on page 7, whose first field is `first[6]`.
        EXPECT_TRUE(focused(first[6])) << name();
        // The profile's name takes what is typed straight after Next.
        w->TESELECTTAB("WINDATABARU03");
        click(w->OCCBUTTONLANJUT);
        // The keys go to whichever widget has the focus, not to the name field by name, so the
        // text arrives there only if Next moved the focus.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("PT Ketik"));
        EXPECT_EQ(w->OTPWINDATABARU04->ODCNAMA->TEXTVALUE(), "PT Ketik");
    });
}

TEST_F(WizardTest, DefaultsOfThePagesAndWhatTheyYield) {
    // The default location is derived from the open folder, so this must come before the window is
    // built.
    DIR_CURRENT_SET(company);
    auto w = make_window<WINDATABARU>(nullptr);
    const NEWDATAVALUES v = w->VALUES();
    // A new company folder beside the open one, not the open one.
    EXPECT_EQ(w->OTPWINDATABARU02->ODCLOKASI->TEXTVALUE(), dir.filePath("KVDATA/DataBaru").toStdString() + "/");
    // The same folder in two forms: the field shows it with forward slashes, while VALUES yields
    // the backslash form. Both end in a separator.
    EXPECT_EQ(v.location, windows_path(dir.path().toStdString()) + "\\KVDATA\\DataBaru\\");
    EXPECT_EQ(v.appName, "");
    EXPECT_EQ(v.month, 1);
    EXPECT_EQ(v.year, Date::today().year());
    EXPECT_EQ(v.negara, 1);
    const double rates[10] = {0.89, 0.30, 0, 0, 3.70, 2, 2, 1, 4, 1};
    for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(v.rates[i], rates[i]) << i;
    EXPECT_EQ(v.ttdDaerah, "Jakarta");
    // Year and month are joined into six digits: 1900 and 1 give "190001".
    EXPECT_EQ(NEWDATANPPSEJAK(v.nppYear, v.nppMonth), "190001");
    EXPECT_EQ(v.jenisUsaha, 1);
    EXPECT_TRUE(v.createPerkiraan && v.periodic && v.sebulan);
    EXPECT_TRUE(v.active[CUR_IDR] && v.base[CUR_IDR]);
    // Starting at 1 takes CUR_IDR to be index 0, the one currency that is active and base by
    // default. An inactive currency's base button must be disabled, so that it cannot be picked as
    // the base.
    for (int i = 1; i < CUR_COUNT; ++i) {
        EXPECT_FALSE(v.active[i] || v.base[i]);
        EXPECT_FALSE(w->OTPWINDATABARU07->OCCDASAR[i]->ISENABLE()) << i;
    }
    // Limits follow the control record's fields; page 3 keeps the name within 47.
    EXPECT_EQ(w->OTPWINDATABARU04->ODCNAMA->TEXTLIMIT(), 80);
    EXPECT_EQ(w->OTPWINDATABARU04->ODCEMAIL->TEXTLIMIT(), 50);
    EXPECT_EQ(w->OTPWINDATABARU03->ODCAPPNAME->TEXTLIMIT(), 47);
    // Page 6: the business type alone changes nothing else; perpetual hides the
    // monthly-journal choice and periodic brings it back as it was.
    WINDATABARU06& p6 = *w->OTPWINDATABARU06;
    // The button is set from code and the page's radio handler is then called by hand, standing in
    // for a user's click.
    p6.OCCJENISKOPERASI->VALUE(true);
    p6.EVENT_RADIOBUTTON(109);
    EXPECT_EQ(p6.JENISUSAHA(), 6);
    EXPECT_FALSE(p6.OCCJENISDAGANG->VALUE());
    EXPECT_TRUE(p6.OCCPERSEDIAANPERIODIC->VALUE());
    // Picks the choice that is not the default, so that the return to periodic below can show that
    // it was remembered and not reset.
    p6.OCCPERSEDIAANMANUAL->VALUE(true);
    p6.OCCPERSEDIAANPERPETUAL->VALUE(true);
    p6.EVENT_RADIOBUTTON(112);
    // isHidden() reports an explicit hide. isVisible() would be false for each control here, as
    // the window itself is not shown.
    EXPECT_TRUE(p6.OCCPERSEDIAANSEBULAN->qwidget()->isHidden());
    EXPECT_TRUE(p6.OCCPERSEDIAANMANUAL->qwidget()->isHidden());
    // Perpetual counts as monthly whatever the hidden choice says: `periodic` and `sebulan` are
    // both false here, yet NEWDATAPERSBULAN is true. With periodic back on and `sebulan` still
    // false, it turns false below.
    EXPECT_TRUE(w->VALUES().sebulan == false && NEWDATAPERSBULAN(w->VALUES().periodic, w->VALUES().sebulan));
    p6.OCCPERSEDIAANPERIODIC->VALUE(true);
    p6.EVENT_RADIOBUTTON(111);
    EXPECT_FALSE(p6.OCCPERSEDIAANMANUAL->qwidget()->isHidden());
    EXPECT_TRUE(p6.OCCPERSEDIAANMANUAL->VALUE());
    EXPECT_FALSE(NEWDATAPERSBULAN(w->VALUES().periodic, w->VALUES().sebulan));
}

TEST_F(WizardTest, CurrencyPageKeepsTheBaseAmongTheActiveOnes) {
    LANGUAGESET(2);
    auto w = make_window<WINDATABARU>(nullptr);
    WINDATABARU07& p7 = *w->OTPWINDATABARU07;
    // Before the wizard is shown the page ignores its boxes.
    p7.ODCMU[CUR_USD]->VALUE(true);
    p7.EVENT_CHECKBOX(p7.ODCMU[CUR_USD]->CONTROLID());
    EXPECT_FALSE(p7.OCCDASAR[CUR_USD]->ISENABLE());
    // Unticks the box again, so that the steps below start from IDR as the only active currency.
    p7.ODCMU[CUR_USD]->VALUE(false);
    whileShown(*w, [&] {
        // Ticking a currency makes it eligible as the base but does not choose it.
        click(p7.ODCMU[CUR_SGD]);
        EXPECT_TRUE(p7.OCCDASAR[CUR_SGD]->ISENABLE());
        EXPECT_FALSE(p7.OCCDASAR[CUR_SGD]->VALUE());
        // Unticking the base currency clears its base mark as well and moves it to no other, which
        // leaves SGD active and no base at all.
        click(p7.ODCMU[CUR_IDR]);
        EXPECT_FALSE(p7.OCCDASAR[CUR_IDR]->ISENABLE());
        EXPECT_FALSE(p7.OCCDASAR[CUR_IDR]->VALUE());
        // No base now: Process names the base check and shows page 7.
        w->OTPWINDATABARU02->ODCLOKASI->TEXTVALUE(windows_path(dir.path().toStdString()) + "\\KVDATA\\PT Satu\\");
        w->TESELECTTAB("WINDATABARUAKHIR");
        rec.clear();
        w->BUTTONPROSES();
        EXPECT_EQ(w->LASTFAULT.check, NEWDATAFAULT::BASE);
        EXPECT_EQ(w->SELECTEDPAGE(), "WINDATABARU07");
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, "You have not choose report based currency !");
        // Choosing a base never touches the boxes.
        click(p7.OCCDASAR[CUR_SGD]);
        EXPECT_FALSE(p7.ODCMU[CUR_IDR]->VALUE());
        EXPECT_TRUE(p7.ODCMU[CUR_SGD]->VALUE());
    });
    // A refused Process leaves the dialog open, so the 0 comes from the close in `whileShown`.
    EXPECT_EQ(w->RESULT(), 0);
}

TEST_F(WizardTest, StoredDefaultTicksACurrencyWithoutMakingItTheBase) {
    std::string key;
    {
        // This window serves only to ask the control for its registry key. It is gone before the
        // value is written; the second window reads the stored value while it is built.
        auto w = make_window<WINDATABARU>(nullptr);
        key = REGISTRYKEY(*w->OTPWINDATABARU07->ODCMU[CUR_USD]);
    }
    KVREGCREATEKEY(key);
    KVREGWRITEINT(key, "Value", 1);
    auto w = make_window<WINDATABARU>(nullptr);
    WINDATABARU07& p7 = *w->OTPWINDATABARU07;
    EXPECT_TRUE(p7.ODCMU[CUR_USD]->VALUE());
    // The base button follows the stored tick with no click or event, while IDR stays the base and
    // SGD, which has no stored value, stays disabled.
    EXPECT_TRUE(p7.OCCDASAR[CUR_USD]->ISENABLE());
    EXPECT_FALSE(p7.OCCDASAR[CUR_USD]->VALUE());
    EXPECT_TRUE(p7.OCCDASAR[CUR_IDR]->VALUE());
    EXPECT_FALSE(p7.OCCDASAR[CUR_SGD]->ISENABLE());
}

TEST_F(WizardTest, ProcessRefusesToItsPageThenCreatesTheDataSet) {
    LANGUAGESET(2);
    DIR_CURRENT_SET(data);
    auto w = make_window<WINDATABARU>(nullptr);
    whileShown(*w, [&] {
        w->TESELECTTAB("WINDATABARUAKHIR");
        // A location inside the open company's year folder nests the new data set in it.
        w->OTPWINDATABARU02->ODCLOKASI->TEXTVALUE(shown_path(data + "Baru\\"));
        rec.clear();
        w->BUTTONPROSES();
        EXPECT_EQ(w->LASTFAULT.check, NEWDATAFAULT::NESTED);
        EXPECT_EQ(w->SELECTEDPAGE(), "WINDATABARU02");
        ASSERT_EQ(rec.boxes.size(), 1u);
        // rfind(text, 0) == 0 tests for a prefix: the message goes on with advice on where to put
        // the folder, which is compared in full in the browse test.
        EXPECT_EQ(rec.boxes[0].text.rfind("This location lies inside another data set ( " + shown_path(company) + " ) !", 0),
                  0u)
            << rec.boxes[0].text;
        // The company's year folder itself lies inside that data set.
        w->OTPWINDATABARU02->ODCLOKASI->TEXTVALUE(shown_path(data));
        // The refusal moved the wizard to the location page, so each new attempt has to return to
        // the final tab first.
        w->TESELECTTAB("WINDATABARUAKHIR");
        rec.clear();
        w->BUTTONPROSES();
        EXPECT_EQ(w->LASTFAULT.check, NEWDATAFAULT::NESTED);
        EXPECT_EQ(w->SELECTEDPAGE(), "WINDATABARU02");
        // Focus can be judged only in an active window, and activation is not certain offscreen,
        // so an inactive window passes.
        EXPECT_TRUE(w->OTPWINDATABARU02->ODCLOKASI->HASFOCUS() || !w->qwidget()->isActiveWindow());
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text.rfind("This location lies inside another data set ( " + shown_path(company) + " ) !", 0),
                  0u)
            << rec.boxes[0].text;
        // The company folder itself holds a data set already.
        w->OTPWINDATABARU02->ODCLOKASI->TEXTVALUE(shown_path(company));
        w->TESELECTTAB("WINDATABARUAKHIR");
        rec.clear();
        w->BUTTONPROSES();
        // The company folder itself gives EXISTS, whereas a folder below it gives NESTED; the two
        // have different messages.
        EXPECT_EQ(w->LASTFAULT.check, NEWDATAFAULT::EXISTS);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text, "System found Data Folder ! ( " + shown_path(company) + " already exist ! )");
        const std::string fresh = windows_path(dir.path().toStdString()) + "\\KVDATA\\PT Wizard\\";
        w->OTPWINDATABARU02->ODCLOKASI->TEXTVALUE(fresh);
        w->OTPWINDATABARU03->ODCAPPNAME->TEXTVALUE(" XYZ ");
        w->OTPWINDATABARU04->ODCNAMA->TEXTVALUE("PT Wizard");
        // Only the start month is changed; the year keeps its default, the current one, which is
        // why the tables are looked for under this year's folder at the end.
        w->OTPWINDATABARU04->ODCBULAN->VALUE(Value(3.0));
        rec.clear();
        w->BUTTONPROSES();
        EXPECT_FALSE(w->LASTFAULT) << w->LASTFAULT.message;
        EXPECT_TRUE(DATAFOLDERISEXIST(fresh));
        // A successful Process also makes the new folder the current one.
        EXPECT_EQ(DIR_CURRENT_GET(), fresh);
        EXPECT_TRUE(QFile::exists(dir.filePath("KVDATA/PT Wizard/Appname.dat")));
        // Must stop the steps here if there are no boxes, as back() on an empty vector is
        // undefined.
        ASSERT_FALSE(rec.boxes.empty());
        EXPECT_EQ(rec.boxes.back().caption, "User-Password");
    });
    // Process ended the dialog itself with 1, and `whileShown` left that result alone.
    EXPECT_EQ(w->RESULT(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath(QString("KVDATA/PT Wizard/%1/DU2DB/G_SECURI.DU2").arg(Date::today().year()))));
}

// Next on the location page refuses, on that page, a location that cannot hold the new
// data set: inside another one (its year or tables folder included), its own folder,
// none; a new folder beside the others goes on to the next page.
TEST_F(WizardTest, NextRefusesALocationThatCannotHoldTheDataSet) {
    LANGUAGESET(2);
    const std::string inside = "This location lies inside another data set ( " + shown_path(company) + " ) !";
    // Only the start of the message, matched as a prefix below. The company is named even when the
    // location is its year or tables folder.
    struct Case {
        std::string location, message;  // the message's start ("": none, the next page)
    };
    const std::vector<Case> cases = {
        {shown_path(data), inside},
        {shown_path(data + "DU2DB\\"), inside},
        {shown_path(data + "Cabang\\"), inside},
        {shown_path(company), "System found Data Folder ! ( " + shown_path(company) + " already exist ! )"},
        {"", "You have not choose the location of Data Folder !"},
        {shown_path(windows_path(dir.path().toStdString()) + "\\KVDATA\\PT Lain\\"), ""},
    };
    auto w = make_window<WINDATABARU>(nullptr);
    whileShown(*w, [&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.location);
            // An accepted location moves on to page 3, so each case selects page 2 again and does
            // not depend on the one before.
            w->TESELECTTAB("WINDATABARU02");
            w->OTPWINDATABARU02->ODCLOKASI->TEXTVALUE(c.location);
            rec.clear();
            w->BUTTONLANJUT();
            if (c.message.empty()) {
                EXPECT_TRUE(rec.boxes.empty());
                EXPECT_EQ(w->SELECTEDPAGE(), "WINDATABARU03");
                // An accepted location has no box to look at, and the checks below would fail on
                // the empty list.
                continue;
            }
            EXPECT_EQ(w->SELECTEDPAGE(), "WINDATABARU02");
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text.rfind(c.message, 0), 0u) << rec.boxes[0].text;
            EXPECT_TRUE(w->OTPWINDATABARU02->ODCLOKASI->HASFOCUS() || !w->qwidget()->isActiveWindow());
        }
    });
}

TEST_F(WizardTest, BrowseReducesThePickedFolderOrKeepsTheLocation) {
    LANGUAGESET(2);
    auto w = make_window<WINDATABARU>(nullptr);
    WINDATABARU02& p2 = *w->OTPWINDATABARU02;
    // A marker that no pick can produce: finding it afterwards proves that a refused or cancelled
    // browse left the field alone.
    p2.ODCLOKASI->TEXTVALUE("keep");
    const std::string kv = windows_path(dir.path().toStdString()) + "\\KVDATA\\";
    // A tables folder with no data set in it, so a pick there may be reduced to its company folder
    // and accepted.
    QDir().mkpath(dir.filePath("KVDATA/PT Baru/2023/DU2DB"));
    QDir().mkpath(dir.filePath("KVDATA/PT. Titik"));
    QDir().mkpath(dir.filePath("KVDATA/PT Maju/2024/Cabang"));
    struct Case {
        std::string picked, location, message;
    };
    // The order matters: the field is not reset between cases, so the one accepted pick, which
    // overwrites "keep", has to come last. There the tables and year folders are dropped:
    // KVDATA/PT Baru/2023/DU2DB becomes PT Baru. The same shape under PT Maju is refused, because
    // that company already holds a data set, and KVDATA is refused for holding one below it.
    const std::vector<Case> cases = {
        {"", "keep", ""},
        {dir.filePath("KVDATA/PT Maju/2024/DU2DB").toStdString(), "keep",
         "This location lies inside another data set ( " + shown_path(company) +
             " ) !\r\nChoose a new folder outside that data set, beside the existing ones."},
        {dir.filePath("KVDATA/PT Maju").toStdString(), "keep",
         "System found Data Folder ! ( " + shown_path(company) + " already exist ! )"},
        {dir.filePath("KVDATA/PT. Titik").toStdString(), "keep", "Folder name cannot contain character dot (.) or comma (,) !"},
        {dir.filePath("KVDATA/PT Maju/2024/Cabang").toStdString(), "keep",
         "This location lies inside another data set ( " + shown_path(company) +
             " ) !\r\nChoose a new folder outside that data set, beside the existing ones."},
        {dir.filePath("KVDATA").toStdString(), "keep",
         "This folder holds another data set ( " + shown_path(company) + " ) !\r\nChoose a new folder of its own for this company."},
        {dir.filePath("KVDATA/PT Baru/2023/DU2DB").toStdString(), shown_path(kv + "PT Baru\\"), ""},
    };
    for (const auto& c : cases) {
        rec.clear();
        // An empty list stands for a folder dialog that was cancelled.
        rec.pick(c.picked.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.picked});
        p2.BUTTONBROWSE();
        EXPECT_EQ(p2.ODCLOKASI->TEXTVALUE(), c.location) << c.picked;
        if (c.message.empty()) {
            EXPECT_TRUE(rec.boxes.empty());
        } else {
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text, c.message);
        }
    }
}

TEST_F(WizardTest, SelectDialogOffersTheWizardRestoreAndDriveList) {
    // Installs the handlers behind the dialog's buttons and must run before the dialog is built,
    // as the buttons are checked with no refresh in between.
    NEWDATAWINDOWSINSTALL();
    auto dlg = make_window<WINPILIHDATAFOLDER>(nullptr);
    EXPECT_TRUE(dlg->OCCBUTTONBUATDATA->ISENABLE());
    EXPECT_TRUE(dlg->OCCBUTTONRESTORE->ISENABLE());
    EXPECT_TRUE(dlg->OCCBUTTONMAPPING->ISENABLE());
    // The handlers are static and outlive the dialog, so they are emptied again for later tests in
    // the same process. The checks above use EXPECT, not ASSERT, so that a failure still reaches
    // this loop.
    for (auto set : {&WINPILIHDATAFOLDER::NEWDATAWIZARDSET, &WINPILIHDATAFOLDER::RESTOREBACKUPSET,
                     &WINPILIHDATAFOLDER::DRIVELISTSET, &WINPILIHDATAFOLDER::MAPDRIVESSET})
        set({});
}

TEST_F(WizardTest, RestoreDialogWantsBothFieldsAndDropsATablesFolder) {
    LANGUAGESET(2);
    auto r = make_window<WINRESTOREBACKUP>(nullptr);
    EXPECT_FALSE(r->OCCBUTTONEXTRACT->ISENABLE());
    QPixmap shot = r->qwidget()->grab();
    ASSERT_TRUE(shot.save(shots().filePath(QStringLiteral("winrestorebackup.png")), "PNG"));
    r->FILEBACKUP->TEXTVALUE("/tmp/x.zip");
    // Setting the text from code is followed by an explicit CHECKSTATE. The backup alone is not
    // enough; the button needs a location too.
    r->CHECKSTATE();
    EXPECT_FALSE(r->OCCBUTTONEXTRACT->ISENABLE());
    rec.pick({dir.filePath("KVDATA/PT Maju/DU2DB").toStdString()});
    // The picked tables folder is reduced to its company folder, and browsing updates the button
    // by itself, with no CHECKSTATE call here.
    r->BUTTONBROWSELOKASI();
    EXPECT_EQ(r->LOKASI->TEXTVALUE(), shown_path(company));
    EXPECT_TRUE(r->OCCBUTTONEXTRACT->ISENABLE());
    // Blanks alone count as an empty location.
    r->LOKASI->TEXTVALUE("   ");
    r->CHECKSTATE();
    EXPECT_FALSE(r->OCCBUTTONEXTRACT->ISENABLE());
    // No at the question: nothing happens.
    r->LOKASI->TEXTVALUE(company);
    rec.clear();
    // The answer is queued before the handler asks. A single recorded box then shows that nothing
    // was reported after the question.
    rec.answer(mb::IDNO);
    r->BUTTONEXTRACT();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Restore current backup file ?");
}

}  // namespace
