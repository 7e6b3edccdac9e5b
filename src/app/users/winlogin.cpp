/*
 * Asks for a user name and password and turns a successful login into the session the shell works
 * with. The login dialog handles fields, messages and focus, while its LOGINCORE looks up the name
 * and judges the passwords, and a LOGINTHROTTLE shared by both holds OK back after a wrong one.
 * Leaving the name field starts the lookup, and REFRESHOK enables OK once that row and a non-blank
 * password are there. BUTTONOK passes both passwords to the core together with a callback that has
 * a new password retyped, then acts on the result. LOGINRUN shows the dialog and loads the session
 * afterwards; USERLOGOFF clears it again.
 */
#include "app/users/winlogin.h"

#include <QFileInfo>
#include <cctype>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

#include "app/globalkeys.h"
#include "platform/gui/appkeys.h"
#include "shell/shellwindow.h"
#include "shell/scrambler.h"
#include "gui/button/animatedtext.h"
#include "gui/button/presets.h"
#include "db/access/append_lock.h"
#include "shell/menurights.h"
#include "db/settings/period.h"
#include "db/access/workareas.h"
#include "platform/gui/text_bridge.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"
#include "util/passhash.h"
#include "util/paths.h"
#include "util/system.h"

namespace {

// The named controls run from 101 up to 111 (ID_PASSWORDTEXT). The information rows take 120 to
// 131, three numbers a row, and 132 is the operating system line, so a new control must stay out
// of 120 to 132.
enum : int {
    ID_NAMAUSER = 101,
    ID_PASSWORD,
    ID_SELECTPASSWORDBARU,
    ID_PASSWORDBARU,
    ID_BUTTONOK,
    ID_BUTTONTUTUP,
    ID_MESSAGE,
    ID_MOVINGTEXT,
    ID_APLIKASILOGO,
    ID_NAMAUSERTEXT,
    ID_PASSWORDTEXT,
    ID_INFO = 120,
};


// Both dialogs build their password fields here, so the masking and the limit of 10 characters are
// the same wherever a password is typed.
SINGLELINEEDIT* password_edit(WINDOW* owner, int id, const QRect& r) {
    auto* e = new SINGLELINEEDIT(owner, id, r);
    e->SETSTYLE(ws::ES_PASSWORD, true);
    e->line_edit()->setMaxLength(10);
    return e;
}

// A date text of the program's English form ("Sunday, 01 May 2011") with its day and
// month names in the session's language.
std::string date_text_in_language(std::string text) {
    // Language 2 is English, the form the text already has. Any other session language goes on to
    // the swaps and gets the names of language 1.
    if (LANGUAGEGET() == 2) return text;
    // Replaces whole words, so a short month name is not changed inside a longer word. With "May"
    // as the word, "01 May 2011" matches because blanks stand on both sides, while "Maybe" is
    // passed over because a letter follows.
    auto swap = [&text](const std::string& from, const std::string& to) {
        size_t at = text.find(from);
        while (at != std::string::npos) {
            const size_t end = at + from.size();
            // The cast to unsigned char is needed because isalpha is undefined for negative
            // values, which a plain char above 127 can have.
            const bool whole = (at == 0 || !isalpha(static_cast<unsigned char>(text[at - 1]))) &&
                               (end == text.size() || !isalpha(static_cast<unsigned char>(text[end])));
            if (whole) text.replace(at, from.size(), to);
            // After a replacement the search goes on behind the new word, so a new name that
            // contains the old one is not replaced again without end. After a partial match it
            // moves on by one character.
            at = text.find(from, whole ? at + to.size() : at + 1);
        }
    };
    for (int day = 1; day <= 7; ++day) swap(DAYTEXT(day, true, false, 2), DAYTEXT(day, true, false, 1));
    for (int month = 1; month <= 12; ++month) swap(MONTHTEXT(month, true, 2), MONTHTEXT(month, true, 1));
    return text;
}

// Selecting the whole text lets the next keystroke replace the rejected password instead of adding
// to it.
void focus_select(SINGLELINEEDIT* e) {
    e->SETFOCUS();
    e->SELECTALL();
}

// Empties an edit that held a password.
void clear_edit(SINGLELINEEDIT* e) {
    if (!e) return;
    e->line_edit()->clear();
}

}  // namespace

// ---------------------------------------------------------------- WINCONFIRMNEWPASS

WINCONFIRMNEWPASS::WINCONFIRMNEWPASS(WINDOW* owner, std::string expected)
    : _DIALOGWINDOW(owner, "WinConfirmNewPass", true), expected_(std::move(expected)) {}

// The expected password is the one secret this dialog keeps as a member, so it is wiped however
// the dialog ends.
WINCONFIRMNEWPASS::~WINCONFIRMNEWPASS() { passhash_wipe(expected_); }

void WINCONFIRMNEWPASS::INIT() {
    _DIALOGWINDOW::INIT();
    // Wide enough for its title beside the title bar's icon and close box.
    SIZE(dlu(0, 0, 232, 64).size());
    GROUPBOX1 = new GROUPBOX(this, 100, dlu(4, 2, 224, 34));
    FIXEDTEXT1 = new FIXEDTEXT(this, 101, dlu(6, 16, 68, 10), "New Password :");
    PASSWORDBARU = password_edit(this, 102, dlu(76, 14, 146, 12));
    PASSWORDBARU->NAMESYM("PASSWORDBARU");
    BUTTONOK_ = new _PBOK1(this, 103, dlu(114, 42, 55, 16));
    BUTTONOK_->NAMESYM("BUTTONOK");
    BUTTONTUTUP_ = new _PBCLOSE1(this, 104, dlu(173, 42, 55, 16));
    BUTTONTUTUP_->NAMESYM("BUTTONTUTUP");
    // The presets' captions in the session's language.
    BUTTONOK_->CAPTION({});
    BUTTONTUTUP_->CAPTION({});
    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
    const bool en = LANGUAGEGET() == 2;
    FIXEDTEXT1->CAPTION(en ? "New Password :" : "Password Baru :");
    CAPTION(en ? "Confirm new password..." : "Konfirmasi password baru...");
}

void WINCONFIRMNEWPASS::POSTINIT() {
    BUTTONOK_->DISABLE();
    _DIALOGWINDOW::POSTINIT();
    PASSWORDBARU->SETFOCUS();
}

// Events that come before the dialog is ready, or from another control, are ignored. OK follows
// the field: blank text disables it, anything else enables it.
void WINCONFIRMNEWPASS::EVENT_EDITCHANGE(int controlId) {
    if (!POSTINITED || controlId != PASSWORDBARU->CONTROLID()) return;
    if (users_blank(PASSWORDBARU->TEXTVALUE())) BUTTONOK_->DISABLE();
    else BUTTONOK_->ENABLE();
}

// Each way out wipes the local copy of the typed text. Blank input returns without a message, text
// that PASSWORDNORMAL refuses gets the blanks message, and the comparison with the expected
// password is case-sensitive.
void WINCONFIRMNEWPASS::BUTTONOK() {
    std::string typed = PASSWORDBARU->TEXTVALUE();
    if (users_blank(typed)) {
        passhash_wipe(typed);
        return;
    }
    if (!PASSWORDNORMAL(typed)) {
        BOXERROR(this, PASSWORDBLANKSMESSAGE());
    } else if (typed == expected_) {
        passhash_wipe(typed);
        clear_edit(PASSWORDBARU);
        // Result 1 is what the confirmation callback in WINLOGIN::BUTTONOK reads as agreement; any
        // other result counts as a refusal.
        ENDDIALOG(1);
        return;
    } else {
        BOXERROR(this, LANGUAGEGET() == 1 ? "Password Baru yang anda masukkan tidak sama !"
                                          : "The New Password you typed does not match !");
    }
    passhash_wipe(typed);
    PASSWORDBARU->SETFOCUS();
}

// ---------------------------------------------------------------- WINLOGIN

WINLOGIN::WINLOGIN(WINDOW* owner, std::string defaultUser, LOGINTHROTTLE* throttle)
    : _DIALOGWINDOW(owner, "WinLogin", true),
      DEFAULTUSER(std::move(defaultUser)),
      throttle_(throttle ? throttle : &LOGINTHROTTLE::global()),
      core_(this, throttle_) {}

// Resets the open flag here as well, for a dialog that is destroyed without having gone through
// CLOSE.
WINLOGIN::~WINLOGIN() { LOGINOPENSET(false); }

void WINLOGIN::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 244, 206).size());
    ODCAPLIKASILOGO = new FIXEDTEXT(this, ID_APLIKASILOGO, dlu(0, 0, 244, 48));
    // The build line runs across under the picture.
    ODCMOVINGTEXT = new FIXEDTEXTMOVING(this, ID_MOVINGTEXT, dlu(4, 50, 236, 10));
    // The information rows: label, ":" and value; the labels in the session's language.
    const bool en = LANGUAGEGET() == 2;
    const char* labels[] = {en ? "Product Name" : "Nama Produk", en ? "Start Built on" : "Mulai Dibuat",
                            en ? "Current Release" : "Rilis Saat Ini", en ? "Computer Name" : "Nama Komputer"};
    FIXEDTEXT** values[] = {&ODCPRODUCT, &ODCSTARTBUILT, &ODCCURRENTRELEASE, &ODCWORKSTATION};
    // Each pass builds one row of label, colon and value. For i = 2 the row stands at y = 84 with
    // the ids 126, 127 and 128, and values[2] stores the value control in ODCCURRENTRELEASE.
    for (int i = 0; i < 4; ++i) {
        const int y = 64 + 10 * i;
        new FIXEDTEXT(this, ID_INFO + 3 * i, dlu(10, y, 66, 9), labels[i]);
        new FIXEDTEXT(this, ID_INFO + 3 * i + 1, dlu(78, y, 6, 9), ":");
        *values[i] = new FIXEDTEXT(this, ID_INFO + 3 * i + 2, dlu(86, y, 150, 9));
    }
    ODCOPERATINGSYSTEM = new FIXEDTEXT(this, ID_INFO + 12, dlu(10, 104, 226, 9));

    ODCNAMAUSERTEXT = new FIXEDTEXT(this, ID_NAMAUSERTEXT, dlu(10, 124, 62, 10),
                                    en ? "User Name :" : "Nama User :");
    ODCNAMAUSER = new SINGLELINEEDIT(this, ID_NAMAUSER, dlu(90, 122, 90, 12));
    ODCNAMAUSER->NAMESYM("NAMAUSER");
    ODCNAMAUSER->line_edit()->setMaxLength(10);
    ODCPASSWORDTEXT = new FIXEDTEXT(this, ID_PASSWORDTEXT, dlu(10, 139, 62, 10), "Password :");
    ODCPASSWORD = password_edit(this, ID_PASSWORD, dlu(90, 137, 90, 12));
    ODCPASSWORD->NAMESYM("PASSWORD");
    ODCSELECTPASSWORDBARU = new CHECKBOX(this, ID_SELECTPASSWORDBARU, dlu(10, 152, 78, 12),
                                         en ? "New Password :" : "Password Baru :");
    ODCSELECTPASSWORDBARU->NAMESYM("SELECTPASSWORDBARU");
    ODCPASSWORDBARU = password_edit(this, ID_PASSWORDBARU, dlu(90, 152, 90, 12));
    ODCPASSWORDBARU->NAMESYM("PASSWORDBARU");
    // The message line of the lookup blinks while it says something.
    ODCMESSAGE = new FIXEDTEXTBLINKING(this, ID_MESSAGE, dlu(10, 168, 226, 10), "...");
    ODCMESSAGE->TEXTCOLOR(COLOR(192, 0, 0));
    // The program's OK and Close buttons, captioned in the session's language.
    OCCBUTTONOK = new _PBOK1(this, ID_BUTTONOK, dlu(126, 184, 55, 16));
    OCCBUTTONOK->NAMESYM("BUTTONOK");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, ID_BUTTONTUTUP, dlu(185, 184, 55, 16));
    OCCBUTTONOK->CAPTION({});
    OCCBUTTONTUTUP->CAPTION({});
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");

    ADDMETHOD("BUTTONOK", [this] { BUTTONOK(); });
    ADDMETHOD("SELECTPASSWORDBARU", [this] { SELECTPASSWORDBARU(); });
    CAPTION("Login");

    // A single-shot timer that fires when the pause after a wrong password is over. Without it OK
    // would stay disabled until the user edited a field. The timer belongs to the dialog's widget
    // and goes with it.
    pause_ = new QTimer(qwidget());
    pause_->setSingleShot(true);
    QObject::connect(pause_, &QTimer::timeout, qwidget(), [this] { REFRESHOK(); });
}

// The core is opened before the name can be looked up. The name is filled in and OK disabled
// before the base call, and the focus ends in the name field, since leaving that field is what
// starts the lookup, also for a pre-filled name.
void WINLOGIN::POSTINIT() {
    LOGINOPENSET(true);
    CAPTION(RET_BUILD());
    core_.OPEN();
    ODCMOVINGTEXT->CAPTION(RET_BUILD());
    ODCPRODUCT->CAPTION(APPLICATIONNAMEGET());
    ODCSTARTBUILT->CAPTION(date_text_in_language(APPSTARTBUILTGET()));
    ODCCURRENTRELEASE->CAPTION(APPRELEASEGET());
    ODCWORKSTATION->CAPTION(VOGETCOMPUTERNAME());
    ODCOPERATINGSYSTEM->CAPTION(VOGETWINDOWSVER());
    // The login picture; nothing is drawn when the file is missing.
    const QString picture = QString::fromStdString(kv::program_folder_native() + "/" + LOGINPICTUREFILE);
    // The picture is drawn when the control's widget really is a QLabel and the file loads;
    // otherwise the area stays empty and the login works as usual. Scaling keeps the proportions,
    // so it may not fill the label.
    if (auto* label = qobject_cast<QLabel*>(ODCAPLIKASILOGO->qwidget()); label && QFileInfo::exists(picture)) {
        QPixmap pm(picture);
        if (!pm.isNull()) {
            label->setPixmap(pm.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            label->setAlignment(Qt::AlignCenter);
        }
    }
    ODCNAMAUSER->TEXTVALUE(DEFAULTUSER.empty() ? LASTLOGINNAMEGET() : DEFAULTUSER);
    ODCPASSWORDBARU->DISABLE();
    OCCBUTTONOK->DISABLE();
    _DIALOGWINDOW::POSTINIT();
    ODCNAMAUSER->SETFOCUS();
}

void WINLOGIN::CLOSE(Event& event) {
    LOGINOPENSET(false);
    clear_passwords();
    _DIALOGWINDOW::CLOSE(event);
}

// Typing in the name field just removes an old message; the lookup waits until the field is left,
// so half-typed names are not searched for. Typing in a password field re-evaluates OK.
void WINLOGIN::EVENT_EDITCHANGE(int controlId) {
    if (!POSTINITED) return;
    if (controlId == ID_NAMAUSER) {
        if (!ODCMESSAGE->CAPTION().empty()) ODCMESSAGE->CAPTION("");
    } else if (controlId == ID_PASSWORD || controlId == ID_PASSWORDBARU) {
        REFRESHOK();
    }
}

void WINLOGIN::EVENT_EDITKILLFOCUS(int controlId) {
    // A dialog that is already ending still loses the focus, and that must not start another
    // lookup.
    if (!POSTINITED || ENDDIALOG()) return;
    if (controlId == ID_NAMAUSER) {
        std::string message;
        // UNCHANGED leaves the message line as it is, so passing through the field without a new
        // name does not wipe what it says.
        if (core_.LOOKUP(ODCNAMAUSER->TEXTVALUE(), message) != LOGINLOOKUP::UNCHANGED) ODCMESSAGE->CAPTION(message);
        REFRESHOK();
    } else if (controlId == ID_PASSWORD) {
        std::string typed = ODCPASSWORD->TEXTVALUE();
        const bool filled = !users_blank(typed);
        passhash_wipe(typed);
        // The text "x" merely satisfies the non-blank test, so OKENABLED answers whether the
        // current row is the looked-up user, without handing the real password over. If that
        // user's password was reset, the new-password box is checked for him.
        if (filled && core_.OKENABLED("x") && core_.PASSRESETSET() && !ODCSELECTPASSWORDBARU->CHECKED()) {
            ODCSELECTPASSWORDBARU->CHECKED(true);
            SELECTPASSWORDBARU();
        }
    }
}

bool WINLOGIN::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Enter in the password would stop on the new-password check box next in the tab
    // order, where a clerk who typed Return twice expects Ok: his second Return only
    // moved on. Tab still stops on the box.
    if (message == wm::KEYDOWN && wParam == vk::RETURN && POSTINITED && !appkeys::control_down() &&
        !appkeys::alt_down() && !appkeys::shift_down() && ODCPASSWORD->line_edit()->hasFocus()) {
        if (!ODCSELECTPASSWORDBARU->CHECKED()) {
            // Leaving the password checks the box when the user must change it (the
            // focus then goes to the new password).
            OCCBUTTONOK->SETFOCUS();
            // With OK disabled, for instance on a blank password, the key is not consumed here and
            // goes on to the base class.
            if (!ODCSELECTPASSWORDBARU->CHECKED() && OCCBUTTONOK->ISENABLE()) return true;
        }
        if (ODCSELECTPASSWORDBARU->CHECKED()) {
            ODCPASSWORDBARU->SETFOCUS();
            return true;
        }
    }
    return _DIALOGWINDOW::CHECKKEYEVENT(message, wParam, lParam);
}

void WINLOGIN::SELECTPASSWORDBARU() {
    if (ODCSELECTPASSWORDBARU->CHECKED()) {
        ODCPASSWORDBARU->ENABLE();
        ODCPASSWORDBARU->SETFOCUS();
    } else {
        ODCPASSWORDBARU->DISABLE();
    }
}

void WINLOGIN::REFRESHOK() {
    std::string typed = ODCPASSWORD->TEXTVALUE();
    // The core knows the row and the password rule, the throttle knows the pause. Both point to
    // the same throttle, so a pause that the core starts is seen here.
    const bool on = core_.OKENABLED(typed) && throttle_->READY();
    passhash_wipe(typed);
    if (on) OCCBUTTONOK->ENABLE();
    else OCCBUTTONOK->DISABLE();
}

void WINLOGIN::BUTTONOK() {
    // A CONFIRM set from outside takes the place of the dialog. The default shows
    // WINCONFIRMNEWPASS over this window and accepts only result 1.
    const LOGINCORE::Confirm confirm = CONFIRM ? CONFIRM : [this](const std::string& expected) {
        auto dlg = make_window<WINCONFIRMNEWPASS>(this, expected);
        dlg->SHOW();
        return dlg->RESULT() == 1;
    };
    const LOGINRESULT r = core_.BUTTONOK(ODCPASSWORD->TEXTVALUE(), ODCPASSWORDBARU->TEXTVALUE(), confirm);
    switch (r) {
    case LOGINRESULT::LOGGEDIN:
        clear_passwords();
        // LOGINRUN judges success by this flag and not by the dialog result, which is 0 here.
        LOGIN = true;
        ENDDIALOG(0);
        return;
    case LOGINRESULT::WRONGPASSWORD:
        focus_select(ODCPASSWORD);
        // QTimer counts in milliseconds. REFRESHOK below disables OK while the throttle is not
        // ready, and this timer calls it again when the remaining time is over.
        pause_->start(static_cast<int>(throttle_->REMAINING().count()));
        break;
    case LOGINRESULT::BLANKS:
        // BLANKS does not say which password was meant, so the current one is tested first; if it
        // passes, the new one must be the cause.
        if (!PASSWORDNORMAL(ODCPASSWORD->TEXTVALUE())) focus_select(ODCPASSWORD);
        else focus_select(ODCPASSWORDBARU);
        break;
    case LOGINRESULT::MUSTCHANGE:
        ODCSELECTPASSWORDBARU->CHECKED(true);
        SELECTPASSWORDBARU();
        break;
    case LOGINRESULT::SAMEPASSWORD:
        // As for MUSTCHANGE, but a new password was typed already, so its text is selected to be
        // replaced.
        ODCSELECTPASSWORDBARU->CHECKED(true);
        SELECTPASSWORDBARU();
        focus_select(ODCPASSWORDBARU);
        break;
    default:
        break;
    }
    REFRESHOK();
}

void WINLOGIN::clear_passwords() {
    clear_edit(ODCPASSWORD);
    clear_edit(ODCPASSWORDBARU);
}

// ---------------------------------------------------------------- entry points

LOGINSESSION LOGINRUN(WINDOW* owner, const std::string& defaultUser) {
    LOGINSESSION s;
    auto dlg = make_window<WINLOGIN>(owner, defaultUser);
    // Kept while it runs, so Alt+Home brings it back to the front.
    LOGINWINDOWSET(dlg.get());
    dlg->SHOW();
    // The registered pointer is taken back before dlg goes out of scope, so the shell is not left
    // with a pointer to a destroyed window.
    LOGINWINDOWSET(nullptr);
    // A cancelled login or a session that cannot be loaded returns the default result, with ok
    // false and id 0. USERSESSIONLOAD runs only after a successful login.
    if (!dlg->LOGIN || !USERSESSIONLOAD()) return s;
    WorkArea* a = WorkAreas::global().find(ALIASSECURIGET());
    // Reads a text field of the user's row and cuts the blanks that pad it, so "ANI       "
    // becomes "ANI". A field that holds no string gives an empty text.
    auto text = [&](const char* field) {
        const FieldValue v = a->fieldGet(field);
        std::string t = std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string();
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    s.ok = true;
    s.id = USERACTIVEGET();
    s.user = text("USER");
    s.owner = text("PEMILIK");
    return s;
}

// The locks are released only if the users table is open, but the user, his rights and his
// accounts are cleared in either case. VOUNLOCKDB takes no argument, so the users alias is
// selected just before it.
void USERLOGOFF() {
    if (WorkAreas::global().find(ALIASSECURIGET())) {
        ALIASSELECT sel(ALIASSECURIGET());
        VOUNLOCKDB();
    }
    useractive_set(0);
    USERRIGHTSSET("");
    ALLOWEDACCOUNTSSET({});
}

void users_register() {
    users_install_scrambler();
    // The shell learns only whether the login succeeded. No default user is passed, so the dialog
    // starts with the last login name.
    shell_hooks().LOGIN = [](STARTSHELLWINDOW& shell) { return LOGINRUN(&shell).ok; };
}
