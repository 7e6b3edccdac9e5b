#pragma once

// The login dialog WINLOGIN, the new-password confirmation WINCONFIRMNEWPASS, and the
// entry points the shell calls: LOGINRUN (the login, then the session of the user),
// USERLOGOFF.

#include <cstdint>
#include <memory>
#include <string>

#include "app/users/login.h"
#include "gui/window/dialogwindow.h"

class QTimer;

class WINCONFIRMNEWPASS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINCONFIRMNEWPASS)
public:
    // `expected`: the new password the login dialog is about to save.
    WINCONFIRMNEWPASS(WINDOW* owner, std::string expected);
    ~WINCONFIRMNEWPASS() override;
    void INIT() override;
    void POSTINIT() override;
    void EVENT_EDITCHANGE(int controlId) override;
    // Result 1 when the retyped text equals the expected password exactly; otherwise
    // the mismatch box and the focus back in the field.
    void BUTTONOK();

    GROUPBOX* GROUPBOX1 = nullptr;
    FIXEDTEXT* FIXEDTEXT1 = nullptr;
    SINGLELINEEDIT* PASSWORDBARU = nullptr;
    PUSHBUTTON* BUTTONOK_ = nullptr;
    PUSHBUTTON* BUTTONTUTUP_ = nullptr;

private:
    std::string expected_;
};

class WINLOGIN : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINLOGIN)
public:
    // `defaultUser`: a name to pre-fill instead of the last login name; `throttle`:
    // the pause after wrong passwords (the process's own when null).
    explicit WINLOGIN(WINDOW* owner, std::string defaultUser = {}, LOGINTHROTTLE* throttle = nullptr);
    ~WINLOGIN() override;
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;
    void EVENT_EDITCHANGE(int controlId) override;
    void EVENT_EDITKILLFOCUS(int controlId) override;
    // Enter in the password goes on to where the login continues: the new password
    // when its box is (or becomes) checked, else Ok.
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void BUTTONOK();
    // The check box changed (by the user or the program).
    void SELECTPASSWORDBARU();
    // OK is enabled exactly when the current row is the looked-up user, the password
    // is not blank and no pause after a wrong password runs.
    void REFRESHOK();

    std::string DEFAULTUSER;
    bool LOGIN = false;
    // The new-password confirmation; the default shows WINCONFIRMNEWPASS modally.
    LOGINCORE::Confirm CONFIRM;

    SINGLELINEEDIT* ODCNAMAUSER = nullptr;
    FIXEDTEXT* ODCNAMAUSERTEXT = nullptr;
    SINGLELINEEDIT* ODCPASSWORD = nullptr;
    FIXEDTEXT* ODCPASSWORDTEXT = nullptr;
    CHECKBOX* ODCSELECTPASSWORDBARU = nullptr;
    SINGLELINEEDIT* ODCPASSWORDBARU = nullptr;
    PUSHBUTTON* OCCBUTTONOK = nullptr;
    PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    FIXEDTEXT* ODCMESSAGE = nullptr;
    FIXEDTEXT* ODCMOVINGTEXT = nullptr;
    FIXEDTEXT* ODCAPLIKASILOGO = nullptr;
    FIXEDTEXT* ODCPRODUCT = nullptr;
    FIXEDTEXT* ODCSTARTBUILT = nullptr;
    FIXEDTEXT* ODCCURRENTRELEASE = nullptr;
    FIXEDTEXT* ODCWORKSTATION = nullptr;
    FIXEDTEXT* ODCOPERATINGSYSTEM = nullptr;

    LOGINCORE& CORE() { return core_; }

private:
    void clear_passwords();
    LOGINTHROTTLE* throttle_;
    LOGINCORE core_;
    QTimer* pause_ = nullptr;
};

// The file of the login picture in the program folder.
inline constexpr const char* LOGINPICTUREFILE = "Login.bmp";

// What a login gives the shell.
struct LOGINSESSION {
    bool ok = false;       // FALSE: the login was cancelled (the program ends)
    int32_t id = 0;        // the user's ID
    std::string user;      // login name, trailing blanks removed
    std::string owner;     // full name
};

// The login: shows WINLOGIN modally over `owner` on the users table open under
// ALIASSECURIGET(); on success the user's row stays locked for the session and the
// user becomes the logged-in user (USERACTIVEGET, USERRIGHTSGET, ALLOWEDACCOUNTSGET).
LOGINSESSION LOGINRUN(WINDOW* owner, const std::string& defaultUser = {});
// Log-off: releases the users table's locks (the session lock among them) and clears
// the logged-in user, his rights and allowed accounts.
void USERLOGOFF();

// At start: installs the stored-text scrambler for the table definitions and makes
// LOGINRUN the shell's login.
void users_register();
