/*
 * Asks what to do with a next year that already holds data and turns the answer into a
 * YearEndChoice. INIT builds the controls and binds the three buttons, POSTINIT writes the year
 * into the captions, fits them and sets the ticks and the focus. Each button stores its number in
 * WPILIH and ends the dialog; CHOICE translates that number afterwards. YEARENDCHOOSEWINDOW ties
 * these together for the year-end closing.
 */
#include "ledger/period/close/wintutuptahunpilih.h"

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

#include "gui/button/checkbox.h"
#include "gui/button/pushbutton.h"
#include "platform/gui/color.h"
#include "platform/gui/statics.h"
#include "util/globals.h"

namespace closing {

namespace {

// The captions with the next year in place of "9999".
std::string ytp_year(std::string text, int year) {
    const std::string y = std::to_string(year);
    // The search goes on behind the inserted year. When the next year is 9999 itself, starting
    // again from the front would find the same place for ever.
    for (size_t at = text.find("9999"); at != std::string::npos; at = text.find("9999", at + y.size()))
        text.replace(at, 4, y);
    return text;
}

// One caption in both languages. "9999" stands wherever the year belongs, and ytp_year must fill
// it in before the text is shown.
struct YtpCaption {
    const char* id;
    const char* en;
};
const YtpCaption kYtpGroup{"Sistem menemukan anda sudah memiliki data tahun 9999, silahkan pilih opsi yang anda inginkan :",
                           "System found you already have existing year 9999 data, please choose an option :"};
const YtpCaption kYtpTimpa{
    "Timpa seluruh data, anda akan kehilangan seluruh data entri pada data tahun 9999 anda yang ada sekarang",
    "Overwrite whole data, you will lose all your data entry on existing year 9999 data"};
const YtpCaption kYtpCancel{"Jangan sentuh data tahun 9999 anda yang ada sekarang",
                            "Do not touch your existing year 9999 data, leave it"};
const YtpCaption kYtpUpdate1{
    "Update saldo awal perkiraan dan data bank rekonsiliasi pada data tahun 9999 anda yang ada sekarang",
    "Update beginning balance of accounts and bank reconciliation data on your existing year 9999 data"};
const YtpCaption kYtpUpdate2{"Update daftar aktiva tetap pada data tahun 9999 anda yang ada sekarang",
                             "Update list of assets on your existing year 9999 data"};
const YtpCaption kYtpUpdate3{"Update daftar karyawan pada data tahun 9999 anda yang ada sekarang",
                             "Update list of emloyees on your existing year 9999 data"};
const YtpCaption kYtpUpdate{"Update data tahun 9999 anda yang ada sekarang",
                            "Update data on your existing year 9999 data"};

// The ground colour tells the choices apart: red for overwrite, green for leave, yellow for
// update.
_PUSHBUTTONBITMAP* ytp_button(WINDOW* owner, int id, const QRect& r, const char* name, const COLOR& ground) {
    auto* b = new _PUSHBUTTONBITMAP(owner, id, r);
    b->NAMESYM(name);
    b->BACKGROUND(BRUSH(ground));
    if (QWidget* w = b->qwidget()) {
        QFont f(QStringLiteral("Microsoft Sans Serif"));
        f.setPointSize(8);
        f.setBold(true);
        w->setFont(f);
    }
    return b;
}

// Gives the control both languages first and refreshes after, so that the text it shows is made
// from captions already holding the year.
template <class C>
void ytp_caption(C* c, const YtpCaption& text, int year) {
    c->CAPTION(ytp_year(text.id, year));
    c->CAPENGLISH(ytp_year(text.en, year));
    c->REFRESHCAPTION();
}

// A caption wider than its button (a wider stand-in for the dialog font) takes a
// smaller size of the font, down to 6 points, rather than lose its ends.
void ytp_fit(CONTROL* c, int margin) {
    QWidget* w = c->qwidget();
    if (!w) return;
    QFont f = w->font();
    // "&" marks the shortcut letter and is not drawn as such, so it must not count in the width.
    const QString text = QString::fromStdString(c->CAPTION()).remove(QLatin1Char('&'));
    // Goes down one point at a time, say from 8 to 7 to 6, and stops there even when the text is
    // still too wide. A font sized in pixels reports -1 points and is left as it is.
    while (f.pointSize() > 6 && QFontMetrics(f).horizontalAdvance(text) > w->width() - margin)
        f.setPointSize(f.pointSize() - 1);
    w->setFont(f);
}

}  // namespace

WINTUTUPTAHUNPILIH::WINTUTUPTAHUNPILIH(WINDOW* owner, int nextYear)
    : _DIALOGWINDOW(owner, "WinTutupTahunPilih", true), year_(nextYear) {}

void WINTUTUPTAHUNPILIH::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 469, 195).size());
    GROUPBOX1 = new GROUPBOX(this, 100, dlu(5, 3, 459, 187));
    GROUPBOX1->NAMESYM("GROUPBOX1");
    GROUPBOX2 = new GROUPBOX(this, 101, dlu(14, 46, 441, 102));
    GROUPBOX2->NAMESYM("GROUPBOX2");
    OCCTIMPA = ytp_button(this, 102, dlu(14, 17, 441, 24), "BUTTONTIMPA", COLOR(255, 128, 128));
    OCCCANCEL = ytp_button(this, 103, dlu(14, 156, 441, 24), "BUTTONCANCEL", COLOR(128, 255, 128));
    UPDATE1 = new _CHECKBOX(this, 104, dlu(24, 58, 424, 12));
    UPDATE1->NAMESYM("UPDATE1");
    UPDATE2 = new _CHECKBOX(this, 105, dlu(24, 74, 424, 12));
    UPDATE2->NAMESYM("UPDATE2");
    UPDATE3 = new _CHECKBOX(this, 106, dlu(24, 90, 424, 12));
    UPDATE3->NAMESYM("UPDATE3");
    OCCUPDATE = ytp_button(this, 107, dlu(24, 112, 421, 24), "BUTTONUPDATE", COLOR(255, 255, 128));
    ADDMETHOD("BUTTONTIMPA", [this] { BUTTONTIMPA(); });
    ADDMETHOD("BUTTONCANCEL", [this] { BUTTONCANCEL(); });
    ADDMETHOD("BUTTONUPDATE", [this] { BUTTONUPDATE(); });
    // The first part belongs to every update, and YearEndChoice gets no flag for it, so its tick
    // is shown but cannot be changed.
    UPDATE1->READONLY(true);
    CAPTION(kv::english() ? "Choose" : "Pilih");
    NAMESYM("WINTUTUPTAHUNPILIH");
}

void WINTUTUPTAHUNPILIH::POSTINIT() {
    // The group box gets just the text of the current language, unlike the buttons and check
    // boxes, which take both.
    GROUPBOX1->CAPTION(ytp_year(kv::english() ? kYtpGroup.en : kYtpGroup.id, year_));
    ytp_caption(OCCTIMPA, kYtpTimpa, year_);
    ytp_caption(OCCCANCEL, kYtpCancel, year_);
    ytp_caption(UPDATE1, kYtpUpdate1, year_);
    ytp_caption(UPDATE2, kYtpUpdate2, year_);
    ytp_caption(UPDATE3, kYtpUpdate3, year_);
    ytp_caption(OCCUPDATE, kYtpUpdate, year_);
    // Fitting measures the finished captions, so it has to follow the ytp_caption calls.
    for (CONTROL* c : std::initializer_list<CONTROL*>{OCCTIMPA, OCCCANCEL, OCCUPDATE}) ytp_fit(c, 8);
    for (CONTROL* c : std::initializer_list<CONTROL*>{UPDATE1, UPDATE2, UPDATE3}) ytp_fit(c, 28);  // the box beside
    // The optional parts start ticked; the user unticks what the next year shall keep.
    for (_CHECKBOX* c : {UPDATE1, UPDATE2, UPDATE3}) c->CHECKED(true);
    _DIALOGWINDOW::POSTINIT();
    // Set after the base class has finished, so that its own set-up cannot move the focus away
    // from the choice that changes nothing.
    OCCCANCEL->SETFOCUS();
}

void WINTUTUPTAHUNPILIH::BUTTONTIMPA() {
    // The three buttons end the dialog with the same result 1; what was chosen is told by WPILIH
    // alone: 1 overwrite, 2 update, 3 leave, 0 while no button was pressed.
    WPILIH = 1;
    ENDDIALOG(1);
}

void WINTUTUPTAHUNPILIH::BUTTONUPDATE() {
    WPILIH = 2;
    // The ticks are copied into members before the dialog ends, so CHOICE does not need the
    // controls any more.
    LUPDATE2 = UPDATE2->CHECKED();
    LUPDATE3 = UPDATE3->CHECKED();
    ENDDIALOG(1);
}

void WINTUTUPTAHUNPILIH::BUTTONCANCEL() {
    WPILIH = 3;
    ENDDIALOG(1);
}

YearEndChoice WINTUTUPTAHUNPILIH::CHOICE() const {
    YearEndChoice c;
    // Both 3 and the untouched 0 reach the default branch. The two flags are filled for an update
    // only; for the other kinds they keep the defaults of YearEndChoice.
    switch (WPILIH) {
    case 1: c.kind = YearEndChoice::Overwrite; break;
    case 2:
        c.kind = YearEndChoice::Update;
        c.assets = LUPDATE2;
        c.employees = LUPDATE3;
        break;
    default: c.kind = YearEndChoice::Leave; break;
    }
    return c;
}

YearEndChoice YEARENDCHOOSEWINDOW(const OBJECT* owner, int nextYear) {
    auto w = make_window<WINTUTUPTAHUNPILIH>(dynamic_cast<WINDOW*>(const_cast<OBJECT*>(owner)), nextYear);
    // The dialog is modal, so SHOW comes back once it has ended and CHOICE then reads the stored
    // answer.
    w->SHOW();
    return w->CHOICE();
}

}  // namespace closing
