#pragma once

// WINDBINIT: the check of a list table beside the program ("NOLK.DIR",
// "NOLKMAP.DIR"). The schema checker compares the table with its definition; when
// the file is missing or of an older structure the dialog appears, the table is
// created or rebuilt, and every step is logged in the tree. Nothing pending: the
// dialog is never shown. The dialog stays open without a modal loop and cannot be
// closed while the run goes on.
//
// Two copies of the program starting together would rebuild one list table through
// the same work file: the check runs under an exclusive lock on "MTemp.lck" in the
// table's folder, so the second copy waits and then finds nothing pending.

#include <memory>
#include <string>

#include "db/upgrade/initdatabase.h"
#include "gui/window/dialogwindow.h"

class TREEVIEW;
class TREEVIEWITEM;

class WINDBINIT : public _DIALOGWINDOW, public INITDBLOG {
    KV_WINDOW_CLASS(WINDBINIT)
public:
    explicit WINDBINIT(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    // Refused while the run goes on.
    void CLOSE(Event& event) override;

    bool ADDINITDBTABLE(std::shared_ptr<INITDBTABLE> definition);
    void DATAFILE(bool on) { engine_.DATAFILE(on); }
    // The tables' folder (Windows form, with or without the trailing backslash).
    void DIRDB(const std::string& folder) { engine_.DIRDB(folder); }
    const std::string& DIRDB() const { return engine_.DIRDB(); }
    // Checks, and when anything is pending shows the dialog and brings the tables up to
    // date; the tables are current when it returns (a failure ends the program).
    void CHECKDB();
    bool MAYCLOSE() const { return lmayclose_; }

    // How long a second copy waits for the lock before it gives up (tests shorten it).
    static void set_lock_wait_ms(int ms);

    // INITDBLOG
    void OPEN(const std::string& folderCaption) override;
    bool ISOPEN() const override { return opened_; }
    void INFOTEXT(const std::string& text) override;
    void INFO2(const std::string& text) override;
    void PROGRESS(int percent) override;
    void BUSY(bool on) override;
    void FINISH() override;
    void EVENTS() override;

    // A parent line of the log (the INFO1 assign).
    void INFO1(const std::string& text);

    FIXEDTEXT* MODIFIEDTEXT = nullptr;
    TREEVIEW* TVMODIFIED = nullptr;
    FIXEDTEXT* ODCINFO1 = nullptr;
    FIXEDTEXT* ODCINFO2 = nullptr;
    PROGRESSBAR* PROGRESSBAR1 = nullptr;
    PUSHBUTTON* BUTTONTUTUP = nullptr;
    int PARENTCOUNT() const { return parents_; }
    int CHILDCOUNT() const { return children_; }

private:
    INITDATABASE engine_;
    bool lmayclose_ = false;
    bool opened_ = false;
    int parents_ = 0;
    int children_ = 0;
    TREEVIEWITEM* root_ = nullptr;
    TREEVIEWITEM* parent_ = nullptr;
};
