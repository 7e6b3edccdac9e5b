#pragma once

// The backup and restore window of the open data set. Backup (right 4) zips every
// table with its memo file into a file the user picks, while the data set is held
// exclusively for the few seconds it copies. Restore (right 5) takes a backup zip,
// checks by the control table that it holds this data set (another one only after an
// explicit question), takes the data set exclusively, closes every table, restores
// through the restore core, rebuilds the indexes, opens the tables again and reloads
// the settings. When another workstation works in the data set, both say who and
// offer to try again; nothing is zipped or replaced while others may write.

#include <functional>
#include <string>

#include "gui/window/dialogwindow.h"

class WINBACKUPRESTORE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBACKUPRESTORE)
public:
    WINBACKUPRESTORE(WINDOW* owner, bool fromShell);
    void INIT() override;
    void POSTINIT() override;

    // The buttons: pick a file, then BACKUPTO / RESTOREFROM.
    void BUTTONBACKUP();
    void BUTTONRESTORE();
    // The work of the buttons for a zip file (system path); TRUE when done.
    bool BACKUPTO(const std::string& zipFile);
    bool RESTOREFROM(const std::string& zipFile);

    // The default backup file name for the open data set.
    std::string DEFAULTBACKUPNAME() const;

    // The restore core: unpacks the zip over the data set whose data folder is given
    // (system form, trailing backslash), the caller holding it exclusively with every
    // table closed;
    // reports to the user itself and answers TRUE when the tables were replaced. The
    // program installs it at start; without one a restore says it is not available.
    using RESTORECOREFN = std::function<bool(const OBJECT* owner, const std::string& zipFile, const std::string& dataFolder)>;
    static RESTORECOREFN& RESTORECORE();

    bool FROMSHELL() const { return fromShell_; }

    FIXEDTEXT* ODCINFO1 = nullptr;
    FIXEDTEXT* ODCINFO2 = nullptr;
    PUSHBUTTON* OCCBACKUP = nullptr;
    PUSHBUTTON* OCCRESTORE = nullptr;
    PUSHBUTTON* OCCTUTUP = nullptr;

private:
    // Takes the data set exclusively; when others are in, names them and asks to try
    // again. FALSE when the user gives up.
    bool takeExclusive(const std::string& what);
    bool fromShell_ = true;
};
