/*
 * Drives text controls, their link and button variants and their hover colours with synthetic Qt
 * events, then checks captions, pixels, palettes and logs of calls. Two small windows build the
 * controls in INIT; one of them keeps a log that its click override and its registered methods
 * append to, so a test can read the order of calls. Links go to a replaceable opener, which
 * Recorded swaps for a list while it lives. The session language is shared state: 1 gives the
 * Indonesian captions, 2 the English ones.
 */
#include <QMouseEvent>

#include "gui/button/checkbox.h"
#include "gui/button/fixedtext.h"
#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "window/gui_fixture.h"

namespace {

// Its log tells two routes of a click apart: BUTTONSCLICK writes "click " and the name, a
// registered method writes its bare name. The control pointers stay null until INIT has run.
class WINTEXTS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTEXTS)
public:
    WINTEXTS() : _DIALOGWINDOW(nullptr, "WinTexts", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(400, 300));
        text = new _FIXEDTEXT(this, 101, QRect(5, 5, 150, 20));
        // The border style makes BORDER() true and has the control paint itself, which the
        // embossing test relies on; the text above has no frame.
        framed = new _FIXEDTEXT(this, 102, QRect(5, 30, 150, 24), "Framed", ws::BORDER);
        link = new FIXEDTEXTHYPERLINK(this, 103, QRect(5, 60, 150, 20), "www.example.co.id");
        pb = new FIXEDTEXTPB(this, 104, QRect(5, 85, 150, 20), "Open");
        pb->HYPERLABEL({"TEXTOPEN", "Open", "", ""});
        pb2 = new FIXEDTEXTPB2(this, 105, QRect(5, 110, 150, 20), "Other");
        pb2->HYPERLABEL({"TEXTOTHER", "Other", "", ""});
        // No method named TEXTOTHER is registered below, so a click on this control goes on to the
        // method named here. The control before it has a method under its own name, TEXTOPEN.
        pb2->SYMMETHOD = "FALLBACK";
        picture = new FIXEDBITMAPPB(this, 106, QRect(200, 50, 40, 40));
        picture->NAMESYM("PICTURE");
        ADDMETHOD("TEXTOPEN", [this] { log.push_back("TEXTOPEN"); });
        ADDMETHOD("FALLBACK", [this] { log.push_back("FALLBACK"); });
        ADDMETHOD("PICTURE", [this] { log.push_back("PICTURE"); });
    }
    void BUTTONSCLICK(const std::string& name, const std::string&) override { log.push_back("click " + name); }
    _FIXEDTEXT *text = nullptr, *framed = nullptr;
    FIXEDTEXTHYPERLINK* link = nullptr;
    FIXEDTEXTPB* pb = nullptr;
    FIXEDTEXTPB2* pb2 = nullptr;
    FIXEDBITMAPPB* picture = nullptr;
    std::vector<std::string> log;
};

// A data window instead of a dialog, so hover colours are also checked under the other window
// base.
class WINTEXTDATA : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINTEXTDATA)
public:
    WINTEXTDATA() : _DATAWINDOW(nullptr) {}
    void INIT() override {
        _DATAWINDOW::INIT();
        hover = new FIXEDTEXTSPECIAL(this, 101, QRect(5, 5, 150, 20), "Hover");
    }
    FIXEDTEXTSPECIAL* hover = nullptr;
};

// Sends the event straight to the widget, so no real pointer is needed. sendEvent is synchronous,
// so the event may live on the stack and its effects are there on return. The widget hovered
// before gets no leave event from this.
void ft_enter(QWidget* w) {
    QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &e);
}
void ft_leave(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}
// Reads the palette in effect, not the stored settings, so a hover colour is seen while
// STDTEXTCOLOR stays the same.
QColor ft_shown_text(CONTROL& c) { return c.qwidget()->palette().color(QPalette::WindowText); }
QColor ft_shown_ground(CONTROL& c) { return c.qwidget()->palette().color(QPalette::Window); }

// The opener stores the address and reports success, so no browser or mail program starts. Its own
// address is registered and its lambda holds this, so the object must stay in place, uncopied,
// until the clicks are done. The destructor takes it out again with null.
struct Recorded {
    std::vector<std::string> opened;
    kvlink::Opener opener = [this](const std::string& a) { opened.push_back(a); return true; };
    Recorded() { kvlink::set_opener_for_tests(&opener); }
    ~Recorded() { kvlink::set_opener_for_tests(nullptr); }
};

}  // namespace

// A text, check box or radio button made with its Indonesian caption and given an
// English one shows the Indonesian caption again after REFRESHCAPTION in an Indonesian
// session (it was blank), the English one in an English session.
TEST_F(GuiTest, CaptionMadeWithIsTheIndonesianOne) {
    auto w = make_window<WINTEXTS>();
    auto* text = new _FIXEDTEXT(w.get(), 130, QRect(5, 140, 150, 20), "Alamat :");
    auto* box = new _CHECKBOX(w.get(), 131, QRect(5, 165, 150, 20), "Buat otomatis");
    auto* radio = new _RADIOBUTTON(w.get(), 132, QRect(5, 190, 150, 20), "Jenis Usaha Jasa");
    // Each control is listed under two of its bases: CaptionPair for setting the captions, CONTROL
    // for reading what is shown.
    const std::vector<std::tuple<CaptionPair*, CONTROL*, std::string, std::string>> controls = {
        {text, text, "Alamat :", "Address :"},
        {box, box, "Buat otomatis", "Create automatically"},
        {radio, radio, "Jenis Usaha Jasa", "A Services Company"}};
    for (int language : {1, 2}) {
        LANGUAGESET(static_cast<uint16_t>(language));
        for (const auto& [pair, control, indonesian, english] : controls) {
            pair->CAPENGLISH(english);
            // Chooses from the stored pair by the current language, so it comes after both
            // LANGUAGESET and CAPENGLISH. The controls are not rebuilt between rounds: text shows
            // "Alamat :" in the first and "Address :" in the second.
            pair->REFRESHCAPTION();
            EXPECT_EQ(control->CAPTION(), language == 2 ? english : indonesian) << indonesian;
        }
    }
}

TEST_F(GuiTest, FixedTextCaptionPairLinesAndEnding) {
    auto w = make_window<WINTEXTS>();
    _FIXEDTEXT& t = *w->text;
    LANGUAGESET(1);
    t.CAPTION("Nama");
    t.CAPENGLISH("Name");
    EXPECT_EQ(t.CAPTION(), "Nama");  // Indonesian: the English caption waits
    LANGUAGESET(2);
    t.CAPTION("Kode");  // CAPTION always shows what it is given
    EXPECT_EQ(t.CAPTION(), "Kode");
    // In an English session this shows at once, even when empty, so the text goes blank.
    // REFRESHCAPTION then takes an empty English caption as absent and falls back to the stored
    // "Kode".
    t.CAPENGLISH("");
    EXPECT_EQ(t.CAPTION(), "");
    t.REFRESHCAPTION();
    EXPECT_EQ(t.CAPTION(), "Kode");

    // PRINTLINE appends a space, the text and CR LF to what is shown, so the old caption has to go
    // first.
    t.CLEARTEXT();
    t.PRINTLINE("one");
    EXPECT_EQ(t.CAPTION(), " one\r\n");
    t.PRINTLINE("two");
    EXPECT_EQ(t.CAPTION(), " one\r\n two\r\n");

    // Lives on the stack with the window as parent; declared after w, it is destroyed before it.
    FIXEDTEXTEX ex(w.get(), 120, QRect(5, 200, 100, 20));
    ex.CAPTION("Total");
    ex.CAPTIONTEXTEND(" :");
    EXPECT_EQ(ex.CAPTION(), "Total");  // the ending shows from the next caption
    ex.CAPTION("Total");
    EXPECT_EQ(ex.CAPTION(), "Total :");
}

TEST_F(GuiTest, FramedTextPaintsItselfAndEmbossesWhileDisabled) {
    auto w = make_window<WINTEXTS>();
    _FIXEDTEXT& f = *w->framed;
    EXPECT_TRUE(f.BORDER());
    EXPECT_FALSE(w->text->BORDER());
    // By the measure used below this ground is 160 away from black, far over the limit of 40, so
    // ground pixels cannot pass for black ones.
    f.BACKGROUND(BRUSH(COLOR(0, 0, 160)));
    QImage img = f.qwidget()->grab().toImage();
    EXPECT_TRUE(f.painted());
    // Columns 0 and 149 are the outermost ones of a control 150 pixels wide.
    EXPECT_EQ(img.pixelColor(0, 10), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(149, 10), QColor(Qt::black));
    // Pixels of the text near a colour (the text is smoothed at its edges).
    auto count = [](const QImage& i, const QColor& c) {
        int n = 0;
        // Leaves out the outer pixel on all four sides, so the frame is not counted as text.
        for (int y = 1; y < i.height() - 1; ++y)
            for (int x = 1; x < i.width() - 1; ++x) {
                const QColor p = i.pixelColor(x, y);
                // Adds 1 when the three channel differences sum to less than 40: 10, 10 and 10
                // make 30 and count, 20, 10 and 10 make 40 and do not.
                n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < 40;
            }
        return n;
    };
    const QColor light = COLOR::from_colorref(system_colorref(syscolor::BTNHIGHLIGHT)).qcolor();
    const QColor shadow = COLOR::from_colorref(system_colorref(syscolor::BTNSHADOW)).qcolor();
    const QColor text = COLOR::from_colorref(system_colorref(syscolor::BTNTEXT)).qcolor();
    // With equal colours the two counts after DISABLE could not tell the light copy from the
    // shadow.
    ASSERT_NE(light, shadow);
    EXPECT_GT(count(img, text), 0);
    EXPECT_EQ(count(img, light), 0);
    f.DISABLE();
    // The first image is a snapshot of the enabled state, so the control has to be rendered again.
    img = f.qwidget()->grab().toImage();
    EXPECT_GT(count(img, light), 0);   // the light copy, one pixel down and right
    EXPECT_GT(count(img, shadow), 0);  // the shadow copy on top
    EXPECT_EQ(count(img, text), 0);

    // Without the frame the platform paints the text.
    w->text->CAPTION("Plain");
    (void)w->text->qwidget()->grab();
    // The grab forced a paint, so false means that the control's own painting was not used, not
    // that nothing was painted.
    EXPECT_FALSE(w->text->painted());
}

TEST_F(GuiTest, LinkTargetsBecomeWebOrMailAddressesOrNothing) {
    struct Case { const char* target; const char* address; };
    const Case cases[] = {
        {"www.kavrel.co.id", "https://www.kavrel.co.id"},
        {"kavrel.co.id/download", "https://kavrel.co.id/download"},
        {"  http://example.com/a?b=1  ", "http://example.com/a?b=1"},
        {"HTTPS://example.com", "HTTPS://example.com"},
        {"support@kavrel.co.id", "mailto:support@kavrel.co.id"},
        {"mailto:support@kavrel.co.id", "mailto:support@kavrel.co.id"},
        {"C:\\Windows\\system32\\calc.exe", nullptr},
        {"/usr/bin/xterm", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"ftp://example.com", nullptr},
        {"notepad", nullptr},
        {"setup.exe -install", nullptr},
        {"http://", nullptr},
        {"", nullptr},
        {"..", nullptr},
    };
    for (const Case& c : cases) {
        auto got = kvlink::link_address(c.target);
        if (c.address) {
            // Stops the test on an empty result, because the next line dereferences it.
            ASSERT_TRUE(got) << c.target;
            EXPECT_EQ(*got, c.address) << c.target;
        } else {
            EXPECT_FALSE(got) << c.target << " -> " << got.value_or("");
        }
    }
}

TEST_F(GuiTest, HyperlinkOpensOnThePressAndRefusesAnythingButAddresses) {
    Recorded r;
    auto w = make_window<WINTEXTS>();
    FIXEDTEXTHYPERLINK& l = *w->link;
    EXPECT_EQ(ft_shown_text(l), COLOR(COLORBLUE).qcolor());
    // Press and release are sent apart, since a whole click would hide which of them opens the
    // link.
    QTest::mousePress(l.qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(r.opened, std::vector<std::string>{"https://www.example.co.id"});  // the caption
    QTest::mouseRelease(l.qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(r.opened.size(), 1u);  // not on the release
    // Once LINK is filled it is the target in place of the caption.
    l.LINK = "sales@example.co.id";
    QTest::mouseClick(l.qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(r.opened.back(), "mailto:sales@example.co.id");

    l.LINK = "C:\\Program Files\\Kavrel\\kavrel.exe";
    // Empties the fixture's list of message boxes, so index 0 is the box raised by the refused
    // path.
    rec.clear();
    QTest::mouseClick(l.qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(r.opened.size(), 2u);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("Only web and e-mail addresses"), std::string::npos);
    LANGUAGESET(1);
    QTest::mouseClick(l.qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_NE(rec.boxes[1].text.find("Hanya alamat web"), std::string::npos);

    // The caption is a single word without a dot, which is no valid target, so the opened address
    // must come from the class itself.
    KAVRELHYPERLINK maker(w.get(), 130, QRect(5, 250, 100, 20), "Kavrel");
    QTest::mouseClick(maker.qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(r.opened.back(), "https://www.kavrel.co.id");
}

TEST_F(GuiTest, TextButtonsCallTheOwnerAfterAPressAndRelease) {
    auto w = make_window<WINTEXTS>();
    // Keyboard focus needs an active window, so this precedes the HASFOCUS checks.
    activate(w->qwidget());
    QTest::mouseClick(w->pb->qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(w->log, (std::vector<std::string>{"click TEXTOPEN", "TEXTOPEN"}));
    EXPECT_TRUE(w->pb->HASFOCUS());
    w->log.clear();
    QTest::mouseClick(w->pb2->qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(w->log, (std::vector<std::string>{"click TEXTOTHER", "FALLBACK"}));
    // The two classes differ here: a click gives the focus to FIXEDTEXTPB but not to FIXEDTEXTPB2.
    EXPECT_FALSE(w->pb2->HASFOCUS());

    // Neither method: only BUTTONSCLICK. A release without a press calls nothing.
    w->log.clear();
    w->pb2->SYMMETHOD.clear();
    QTest::mouseRelease(w->pb2->qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(w->log.empty());
    QTest::mousePress(w->pb2->qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(w->pb2->pressed());
    QTest::mouseRelease(w->pb2->qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(w->log, std::vector<std::string>{"click TEXTOTHER"});

    // The back-to-menu text has its own caption in each language.
    LANGUAGESET(2);
    _FTPBBACKTOMAINMENU back(w.get(), 140, QRect(5, 150, 150, 20));
    // The label's "Kembali" is not shown as given: the class puts its own text in, chosen during
    // this call. That is why the label is set again after the language changes.
    back.HYPERLABEL({"BACK", "Kembali", "", ""});
    EXPECT_EQ(back.CAPTION(), "Back To Main Menu");
    LANGUAGESET(1);
    back.HYPERLABEL({"BACK", "Kembali", "", ""});
    EXPECT_EQ(back.CAPTION(), "Kembali Ke Menu Utama");
}

TEST_F(GuiTest, PictureButtonMovesWhilePressedAndCallsTheOwner) {
    auto w = make_window<WINTEXTS>();
    FIXEDBITMAPPB& b = *w->picture;
    EXPECT_EQ(b.saved_origin(), QPoint(200, 50));
    QTest::mousePress(b.qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The press shifts the picture one pixel right and one up, from 200,50 to 201,49.
    EXPECT_EQ(b.ORIGIN(), QPoint(201, 49));
    b.MOUSEEXIT();  // leaving moves it back; still pressed
    EXPECT_EQ(b.ORIGIN(), QPoint(200, 50));
    EXPECT_TRUE(b.pressed());
    // The shift is already undone but the press still stands, so this release counts as a click.
    // Undoing the shift a second time would give 199,51.
    QTest::mouseRelease(b.qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.ORIGIN(), QPoint(200, 50));
    EXPECT_EQ(w->log, (std::vector<std::string>{"click PICTURE", "PICTURE"}));
    // Moving the control must renew the saved origin as well, or the release below would send it
    // back to 200,50.
    b.ORIGIN(QPoint(100, 100));
    EXPECT_EQ(b.saved_origin(), QPoint(100, 100));
    QTest::mousePress(b.qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(b.qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.ORIGIN(), QPoint(100, 100));
}

TEST_F(GuiTest, HoverColoursOnDialogsAndDataWindows) {
    auto w = make_window<WINTEXTS>();
    FIXEDTEXTPB& t = *w->pb;
    t.TEXTCOLOR(COLOR(10, 20, 30));
    t.SELBACKGROUND(200, 220, 240);  // only the ground changes while hovered
    ft_enter(t.qwidget());
    EXPECT_EQ(ft_shown_ground(t), QColor(200, 220, 240));
    EXPECT_EQ(ft_shown_text(t), QColor(10, 20, 30));
    ft_enter(w->text->qwidget());
    EXPECT_EQ(ft_shown_text(t), QColor(10, 20, 30));
    EXPECT_FALSE(t.STDBACKGROUND());  // no standard ground: the hover one stays
    t.SELTEXTCOLOR(COLOR(255, 0, 0));
    // Now there is a standard ground to return to, so the end of the next hover can restore both
    // colours.
    t.BACKGROUND(BRUSH(COLOR(1, 2, 3)));
    ft_enter(t.qwidget());
    EXPECT_EQ(ft_shown_text(t), QColor(255, 0, 0));
    EXPECT_EQ(t.STDTEXTCOLOR(), COLOR(10, 20, 30));  // showing does not change the standard
    // Deactivating the window ends the hover without any leave event.
    w->SENDMESSAGE(wm::ACTIVATE, WA_INACTIVE);
    EXPECT_EQ(ft_shown_text(t), QColor(10, 20, 30));
    EXPECT_EQ(ft_shown_ground(t), QColor(1, 2, 3));

    auto data = make_window<WINTEXTDATA>();
    FIXEDTEXTSPECIAL& h = *data->hover;
    h.TEXTCOLOR(COLOR(0, 0, 0));
    h.SELTEXTCOLOR(COLOR(0, 128, 0));
    ft_enter(h.qwidget());
    EXPECT_EQ(ft_shown_text(h), QColor(0, 128, 0));
    // In the data window a leave event on the control itself restores its colour.
    ft_leave(h.qwidget());
    EXPECT_EQ(ft_shown_text(h), QColor(0, 0, 0));

    FIXEDTEXTPB2HANDPOINTER hand(w.get(), 150, QRect(5, 270, 100, 20), "Hand");
    ft_enter(hand.qwidget());
    EXPECT_EQ(hand.qwidget()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_NE(w->qwidget()->cursor().shape(), Qt::PointingHandCursor);  // the control only
    // Entering a neighbour ends the hover of the control entered before, though that one gets no
    // leave event.
    ft_enter(w->text->qwidget());
    EXPECT_NE(hand.qwidget()->cursor().shape(), Qt::PointingHandCursor);
}
