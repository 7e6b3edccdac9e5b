#pragma once

// A user name and password with one right, asked before anyone has logged in: the
// restore that replaces a data set from the select-data dialog and the repair offered
// when a data set cannot be opened at start. The user is looked up in the users table
// of a given tables folder, read on its own (the session's login is not touched); a
// users table whose header or last record is damaged is read from a repaired copy in
// a private temporary folder, so a damaged data set can still be repaired by its own
// users. Typed passwords are wiped after each check.

#include <string>

#include "gui/window/dialogwindow.h"

class OBJECT;

enum class RIGHTSLOGINRESULT {
    ALLOWED,
    NOUSERS,        // the folder's users table cannot be read
    NOTFOUND,       // no such user
    WRONGPASSWORD,
    NORIGHT,        // the user lacks the right
};

// The users table of the folder (native) can be read.
bool RIGHTSLOGINREADABLE(const std::string& tablesNative);

// Checks the user and password against the folder's users table and the user's
// rights string for `right`.
RIGHTSLOGINRESULT RIGHTSLOGINCHECK(const std::string& tablesNative, const std::string& user, std::string password,
                                   int right);

// The dialog: user, password, OK and Cancel; OK checks (RIGHTSLOGINCHECK) and either
// closes with result 1 or says why not and stays. Wrong passwords pause the next try
// as the login does.
class WINRIGHTSLOGIN : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINRIGHTSLOGIN)
public:
    // `purpose`: the line that tells what the user and right are asked for.
    WINRIGHTSLOGIN(WINDOW* owner, std::string tablesNative, int right, std::string purpose);
    void INIT() override;
    void POSTINIT() override;
    void BUTTONOK();
    bool ALLOWED() const { return allowed_; }

    FIXEDTEXT* ODCPURPOSE = nullptr;
    SINGLELINEEDIT* ODCNAMAUSER = nullptr;
    SINGLELINEEDIT* ODCPASSWORD = nullptr;
    PUSHBUTTON* OCCBUTTONOK = nullptr;
    PUSHBUTTON* OCCBUTTONTUTUP = nullptr;

private:
    std::string folder_;
    int right_;
    std::string purpose_;
    bool allowed_ = false;
};

// Shows WINRIGHTSLOGIN modally; TRUE when a user with the right was given.
bool RIGHTSLOGINASK(OBJECT* owner, const std::string& tablesNative, int right, const std::string& purpose);

// The installation of the checks this module answers: the restore at start over an
// existing data set (right 5, of the data set replaced when its users can be read,
// else of the backup) and the repair offered at opening (right 3).
void RIGHTSLOGININSTALL();
