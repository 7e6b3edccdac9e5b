#pragma once

// The repair window: every table of the tables folder with what its check found, and
// the repair of the damaged ones (db/maintenance/dbrepair.h does the work). The shell
// shows it modally with every table closed and the data set held exclusively; after
// it closes, ISREPAIRED tells whether the indexes must be built again, and
// ISREBUILDALL whether the user asked for every index to be rebuilt.

#include <string>

#include "db/maintenance/dbrepair.h"
#include "gui/window/dialogwindow.h"

class WINREPAIRDB : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINREPAIRDB)
public:
    // `tablesFolder`: the tables folder in the system's form, with its trailing backslash.
    WINREPAIRDB(WINDOW* owner, std::string tablesFolder);
    void INIT() override;
    void POSTINIT() override;

    // Checks every table again and lists the results.
    void BUTTONCHECK();
    // Keeps the damaged tables' files in a zip, repairs them, offers for each missing
    // table to make it empty from its definition or to take it from a backup zip,
    // lists the results with every journal whose lines no longer balance after a
    // repair of the journals, and offers to rebuild every index.
    void BUTTONREPAIR();
    // The journals the last repair left unbalanced or without lines.
    const std::vector<DBJOURNALPROBLEM>& JOURNALPROBLEMS() const { return journals_; }

    bool ISREPAIRED() const { return repaired_; }
    bool ISREBUILDALL() const { return rebuildAll_; }
    const DBREPAIRRESULT& RESULT() const { return result_; }
    const std::string& TABLESFOLDER() const { return folder_; }

    // Where the kept zip goes (native path); the default is the program's backup folder.
    static std::string& BACKUPFOLDEROVERRIDE();

    FIXEDTEXT* ODCINFO = nullptr;
    LISTVIEW* ODCLIST = nullptr;
    FIXEDTEXT* ODCRESULT = nullptr;
    PUSHBUTTON* OCCCHECK = nullptr;
    PUSHBUTTON* OCCREPAIR = nullptr;
    PUSHBUTTON* OCCTUTUP = nullptr;

private:
    void showResult();
    std::string folder_;
    bool repairMissing(DBTABLEREPAIR& table);
    DBREPAIRRESULT result_;
    std::vector<DBJOURNALPROBLEM> journals_;
    bool repaired_ = false;
    bool rebuildAll_ = false;
};
