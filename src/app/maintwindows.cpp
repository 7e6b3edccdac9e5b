/*
 * Registers the repair and backup commands with the shell by name and hands the backup window
 * EXTRACTDATA as its restore core. Each command runs within its registered function, which then
 * returns nullptr, so the shell gets no window back.
 */
#include "app/maintwindows.h"

#include "app/restorebackup.h"
#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "app/wincalculator.h"
#include "db/access/tablesets.h"
#include "db/maintenance/dbindexes.h"
#include "maintenance/winbackuprestore.h"
#include "maintenance/winrepairdb.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/paths.h"

void REPAIRDBCOMMAND(STARTSHELLWINDOW& shell) {
    // The folder of the user table's file, as the table layer has it open.
    std::string folder = RET_DIR_DB();
    // Must run before CLOSEALLDB, while the work area still knows its file: "D:\KV\DU2DB\USER.DBF"
    // gives "D:\KV\DU2DB\". When the user table is not open, the folder from RET_DIR_DB stands.
    if (WorkArea* a = WorkAreas::global().find(ALIASSECURIGET())) {
        const std::string path = windows_path(a->table().path());
        const size_t slash = path.rfind('\\');
        if (slash != std::string::npos) folder = path.substr(0, slash + 1);
    }
    CLOSEALLDB();
    auto w = make_window<WINREPAIRDB>(&shell, folder);
    w->SHOW();
    if (w->ISREPAIRED()) INDEXES_CREATE(&shell, w->ISREBUILDALL(), false, true);
}

void maintenance_windows_register() {
    SHELLWINDOWREGISTER("APLIKASI_PERBAIKIDATABASE", [](STARTSHELLWINDOW& shell) -> WINDOW* {
        REPAIRDBCOMMAND(shell);
        return nullptr;
    });
    SHELLWINDOWREGISTER("APLIKASI_BACKUPRESTORE", [](STARTSHELLWINDOW& shell) -> WINDOW* {
        auto w = make_window<WINBACKUPRESTORE>(&shell, true);
        w->SHOW();
        return nullptr;
    });
    WINBACKUPRESTORE::RESTORECORE() = [](const OBJECT* owner, const std::string& zip, const std::string& dataFolder) {
        return EXTRACTDATA(owner, zip, dataFolder, dataFolder);
    };
    calculator_install();
}
