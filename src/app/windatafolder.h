#pragma once

// The data folder kept in a folder-list table beside the program (structure of
// INITDB_SELBATDIR, under the alias MTDIR): finding it at start (CURRENTDIR), the
// dialog that sets it (WINDATAFOLDER through CURRENTDIRSETTING) and the plain folder
// picker variant (CURRENTDIRSET_OLD).
//
// A network folder ("\\server\share\...") is reached through the folder where the
// desktop or the system mounted the share (util/shares.h) and a drive letter the
// program maps to it. The dialog takes that mount point in place of a network
// account: no user name or password is asked, kept or read. The list row gets an empty
// USER_NAME and the empty-password form in PASSWORD; a password of an older list is
// never read.

#include <string>

#include "gui/window/dialogwindow.h"

class _CHECKBOX;
class _COMBOBOX;
class _SINGLELINEEDIT;
class _FIXEDTEXT;
class FIXEDTEXT;
class PUSHBUTTON;

class WINDATAFOLDER : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINDATAFOLDER)
public:
    WINDATAFOLDER(WINDOW* owner, std::string subFolder);
    void INIT() override;
    void POSTINIT() override;
    intptr_t DISPATCH(Event& event) override;

    // The sub-folder a data folder must hold (assign only).
    void DATAFOLDER(const std::string& subFolder) { subfolder_ = subFolder; }
    // After a save: the notice that the change counts from the next start.
    void EFFECTAFTERRESTART(bool on) { restart_ = on; }
    // 1 after a save, 0 after the close button.
    int RESULT() const { return result_; }

    void CHECKSTATE();
    void CHECKCHECKBOXSTATE();
    void BUTTONBROWSE();
    void BUTTONBROWSEMOUNT();
    void BUTTONSET();

    _CHECKBOX* CURRENTFOLDER = nullptr;
    _SINGLELINEEDIT* ODCDATAFOLDER = nullptr;
    PUSHBUTTON* OBUTTONBROWSE = nullptr;
    _COMBOBOX* DRIVEMAPPING = nullptr;
    _FIXEDTEXT* MOUNTPOINTTEXT = nullptr;
    _SINGLELINEEDIT* MOUNTPOINT = nullptr;
    PUSHBUTTON* OBUTTONBROWSEMOUNT = nullptr;
    _FIXEDTEXT* MOUNTPOINTINFO = nullptr;
    PUSHBUTTON* OBUTTONSET = nullptr;
    PUSHBUTTON* OBUTTONTUTUP = nullptr;

    // The folder edit names a network folder (and the current folder is not ticked).
    bool network_folder() const;

private:
    std::string subfolder_;
    bool restart_ = true;
    int result_ = 0;
    bool shown_ = false;
};

// Reads the list file of the program folder and makes its folder (mapped when it is a
// network folder) the current data folder. Quiet: no message, no question, answers
// whether the folder holds the sub-folder. Otherwise a folder without it shows
// "Missing Data Folder !" and asks for a new setting (No, or a dialog closed without a
// save, ends the program); the application name is read unless readName is FALSE.
bool CURRENTDIR(const std::string& listFile, const std::string& subFolder, bool quiet = false,
                bool readName = true);
// Checks the list table (WINDBINIT), opens it and shows WINDATAFOLDER. TRUE when the
// user saved a folder; with restart the program then ends after its notice.
bool CURRENTDIRSETTING(WINDOW* owner, const std::string& listFile, const std::string& subFolder, bool restart);
// The folder picker until the user picks a folder holding the sub-folder (stored in
// the list file) or cancels; the folder chosen, or empty.
std::string CURRENTDIRSET_OLD(const std::string& listFile, const std::string& subFolder);

// The PASSWORD text a list row gets: the empty password in the stored form.
std::string DATAFOLDEREMPTYPASSWORD();
