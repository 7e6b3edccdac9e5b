#pragma once

// The user administration windows over the rules of users/useradmin.h:
// WINSECURITY, the user list (right 1) with add, change, duplicate, delete and the
// password reset; WINSECURITYE, the user editor with its rights page WINSECURITYE1
// and its allowed-accounts page WINSECURITYE2; WINSECURITYDUPLICATEE, the duplicate
// dialog; WINTEMPPASSWORD, the masked dialog in which the administrator types a
// temporary password twice; WINUSERVALIDATION, the re-validation dialog a caller
// shows to have a name and password checked again.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/users/securityoption.h"
#include "app/users/useradmin.h"
#include "gui/browse/browse.h"
#include "gui/browse/editbases.h"
#include "gui/window/dialogwindow.h"

class _LISTVIEW;
class _PUSHBUTTON;
class _CBUSERLEVEL;
class _TABCONTROL;
class STARTSHELLWINDOW;

// ---------------------------------------------------------------- temporary password

class WINTEMPPASSWORD : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTEMPPASSWORD)
public:
    explicit WINTEMPPASSWORD(WINDOW* owner);
    ~WINTEMPPASSWORD() override;
    void INIT() override;
    void POSTINIT() override;
    // Both texts checked (TEMPPASSWORDPROBLEM): accepted ends the dialog with 1 and
    // keeps the password for TAKE; refused shows the message and empties both edits.
    void BUTTONOK();
    // The accepted password, handed over once (the dialog keeps no copy).
    std::string TAKE();

    SINGLELINEEDIT* ODCPASSWORD1 = nullptr;
    SINGLELINEEDIT* ODCPASSWORD2 = nullptr;

private:
    std::string accepted_;
};

// Asks for a temporary password (WINTEMPPASSWORD, modal); nullopt when cancelled.
// Tests replace the asker.
using TEMPPASSWORDASKER = std::function<std::optional<std::string>(WINDOW* owner)>;
std::optional<std::string> TEMPPASSWORDASK(WINDOW* owner);
void TEMPPASSWORDASKERSET(TEMPPASSWORDASKER asker);

// ---------------------------------------------------------------- the list

class WINSECURITY : public _DWBROWSER {
    KV_WINDOW_CLASS(WINSECURITY)
public:
    explicit WINSECURITY(WINDOW* owner);
    ~WINSECURITY() override;
    void INIT() override;
    void POSTINIT() override;
    bool GETDATA(bool refresh) override;
    Hook LVITEMCHECK(int controlId, int row) override;
    void BUTTONTAMBAH(const std::string& from = {}) override;
    void BUTTONKOREKSI(const std::string& from = {}) override;
    void BUTTONHAPUS(const std::string& from = {}) override;
    void BUTTONDUPLICATE();
    void BUTTONRESETPASSWORD();
    void LVHAPUSRECORDPRE() override;
    bool LVHAPUSRECORDDOEX(const std::string& alias, const Value& extra) override;
    // The record of the first selected row (0 none).
    uint32_t SELECTEDRECNO() const;
    void CHECKBUTTONS();

    bool LDISABLERESETPASS = false;
    FIXEDTEXT* ODCHEADER = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONDUPLICATE = nullptr;
    _PUSHBUTTON* OCCBUTTONRESETPASSWORD = nullptr;
    _PUSHBUTTON* OCCBUTTONTAMBAH = nullptr;
    _PUSHBUTTON* OCCBUTTONKOREKSI = nullptr;
    _PUSHBUTTON* OCCBUTTONHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _LISTVIEW* ODCLISTVIEW1 = nullptr;

private:
    std::vector<uint32_t> deleting_;
};

// ---------------------------------------------------------------- the editor

class WINSECURITYE;

// The rights page: one box per right.
class WINSECURITYE1 : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINSECURITYE1)
public:
    explicit WINSECURITYE1(WINSECURITYE* owner);
    void INIT() override;
    // Ticks the boxes from the editor's security text (new user: the defaults); the
    // first user's box of right 1 ticked and read-only.
    void BUTTONRESET();
    std::vector<int> GRANTED() const;
    _CBSECURITYOPTION* BOX(int position) const;
    std::vector<_CBSECURITYOPTION*> BOXES;

private:
    WINSECURITYE* editor_;
};

// The allowed-accounts page: every detail account with a tick.
class WINSECURITYE2 : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINSECURITYE2)
public:
    explicit WINSECURITYE2(WINSECURITYE* owner);
    ~WINSECURITYE2() override;
    void INIT() override;
    void POSTINIT() override;
    void EVENT_EDITCHANGE(int controlId) override;
    // Ticks the stored list of an existing user (a new user keeps the ticks it has).
    void BUTTONRESET();
    // The ticked account IDs in the list's order.
    std::vector<long long> PILIHANID() const;
    void SETPILIHANID(const std::vector<long long>& ids);
    // Puts the first account whose code (or name) begins with the text in view.
    void CHECKKETIKANKODE();
    void CHECKKETIKANNAMA();
    // Ticks or unticks the account the list stands on (F6).
    void TOGGLECURRENT();

    SINGLELINEEDIT* ODCKETIKANKODE = nullptr;
    SINGLELINEEDIT* ODCKETIKANNAMA = nullptr;
    _LISTVIEW* ODCBBROWSER1 = nullptr;

private:
    WINSECURITYE* editor_;
};

class WINSECURITYE : public _DWEDIT {
    KV_WINDOW_CLASS(WINSECURITYE)
public:
    // For a changed user the list has moved the users table to his row and locked it.
    WINSECURITYE(WINDOW* owner, bool newData);
    ~WINSECURITYE() override;
    void INIT() override;
    void POSTINIT() override;
    void BUTTONRESET();
    void BUTTONSIMPAN();
    void TABLEUNLOCKALL() override;
    // F6 on the allowed-accounts page ticks or unticks the current account.
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // The draft of the form (no password).
    USERDRAFT DRAFT() const;

    std::string CENCRYPT;
    SINGLELINEEDIT* ODCID = nullptr;
    SINGLELINEEDIT* ODCUSER = nullptr;
    SINGLELINEEDIT* ODCPEMILIK = nullptr;
    _CBUSERLEVEL* ODCUSERLEVEL = nullptr;
    _CBSECURITYOPTION* ODCUSERPROTECT = nullptr;
    _TABCONTROL* ODCTABCONTROL1 = nullptr;
    std::unique_ptr<WINSECURITYE1> OTPWINSECURITYE1;
    std::unique_ptr<WINSECURITYE2> OTPWINSECURITYE2;
    double USERID = 0;  // the edited user's ID (0 new)

private:
    uint32_t recno_ = 0;
};

// ---------------------------------------------------------------- duplicate

// A form as every entry form: a changed name or owner asks before it closes unsaved.
class WINSECURITYDUPLICATEE : public EntryOn<_DIALOGWINDOW> {
    KV_WINDOW_CLASS(WINSECURITYDUPLICATEE)
public:
    // The list has moved the users table to the source row and locked it.
    explicit WINSECURITYDUPLICATEE(WINDOW* owner);
    ~WINSECURITYDUPLICATEE() override;
    void INIT() override;
    void POSTINIT() override;
    void BUTTONSIMPAN();
    void TABLEUNLOCKALL() override;

    SINGLELINEEDIT* ODCUSER = nullptr;
    SINGLELINEEDIT* ODCPEMILIK = nullptr;
    uint32_t SOURCERECNO = 0;
    uint32_t NEWRECNO = 0;
};

// ---------------------------------------------------------------- re-validation

class WINUSERVALIDATION : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINUSERVALIDATION)
public:
    explicit WINUSERVALIDATION(WINDOW* owner, std::string defaultUser = {});
    ~WINUSERVALIDATION() override;
    void INIT() override;
    void POSTINIT() override;
    void EVENT_EDITCHANGE(int controlId) override;
    void EVENT_EDITKILLFOCUS(int controlId) override;
    void INFOTEXT(const std::string& text);
    // The lookup of the name field (message line when unknown).
    void CHECKUSER();
    // The password check: right ends the dialog with VALIDATED; wrong shows the box
    // and selects the password again.
    void BUTTONOK();
    void REFRESHOK();

    std::string DEFAULTUSER;
    bool VALIDATED = false;
    FIXEDTEXT* ODCINFOTEXT = nullptr;
    SINGLELINEEDIT* NAMAUSER = nullptr;
    SINGLELINEEDIT* PASSWORD = nullptr;
    FIXEDTEXT* MESSAGE = nullptr;
    PUSHBUTTON* OCCBUTTONOK = nullptr;

private:
    bool found_ = false;
};

// The shell's command APLIKASI_USERPROFILE (right 1): the user list, modal.
void APLIKASI_USERPROFILE(STARTSHELLWINDOW& shell);
void useradmin_register();
