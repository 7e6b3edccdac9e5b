#pragma once

// The program-wide input rules in front of every window: while the login window is
// open, clicks and keys aimed at other windows are refused with a hint (Alt+Home
// brings the login window forward); Ctrl+Shift+F12 opens the list of open tables;
// Ctrl+Shift+Home saves a picture of the program's windows as a JPEG file. The
// movement keys, Esc and the windows' own key handling are the window bases' key
// pre-processing (platform/gui/appkeys.h).

#include <string>

#include <QPixmap>

class OBJECT;
class QKeyEvent;
class WINDOW;

// The login-open flag (the login window sets it while it is open) and the login
// window itself (kept by the shell while the login runs).
bool LOGINOPENGET();
bool LOGINOPENSET(bool open);
WINDOW* LOGINWINDOWGET();
void LOGINWINDOWSET(WINDOW* window);

// The hint shown while the login window blocks input.
std::string execdisable_hint();

// The filters; each answers TRUE when it consumed the input.
// EXECDISABLE: input aimed at `window` while the login is open.
bool EXECDISABLE(WINDOW* window, const QKeyEvent* key);
// EXECGLOBAL: Ctrl+Shift+F12.
bool EXECGLOBAL(const QKeyEvent& key);
// Ctrl+Shift+Home.
bool EXECSCREENSHOT(WINDOW* window, const QKeyEvent& key);

// Saves the picture (the program's windows when none is given) as a JPEG file under a
// name the user chooses; the "SaveJPG" folder in the user's data folder is proposed.
// TRUE in every case.
bool SAVESCREENTOJPG(OBJECT* owner, const QPixmap& picture = QPixmap());
// The file name as saved: unless it ends in ".JPG" (any case), the text after the
// first "." of the file name becomes "JPG", or ".JPG" is appended.
std::string savejpg_name(const std::string& chosen);
// The proposed name: date as eight digits, "_", hour and minute, ".JPG".
std::string savejpg_proposal();
// The folder for the pictures (native).
std::string savejpg_folder();

// Installs the filters (the key pre-processing's extra keys and a filter on clicks)
// and the error window's screen copy.
void install_global_keys();
