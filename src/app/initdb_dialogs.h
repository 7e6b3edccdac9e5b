#pragma once

// The two dialogs of the data-set upgrade and creation: WININITDBNEW shows the schema
// checker's log while it brings a folder's tables up to date, WINDBNEW creates the
// tables of a new data set with their seed records once it is on screen.

#include <memory>
#include <string>
#include <vector>

#include "db/seed/dbnew.h"
#include "db/upgrade/initdatabase.h"
#include "gui/window/dialogwindow.h"

class WININITDBNEW : public _DIALOGWINDOW, public INITDBLOG {
    KV_WINDOW_CLASS(WININITDBNEW)
public:
    explicit WININITDBNEW(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    // Refused while the checker works.
    void CLOSE(Event& event) override;

    // INITDBLOG
    void OPEN(const std::string& folderCaption) override;
    bool ISOPEN() const override { return opened_; }
    void INFOTEXT(const std::string& text) override;
    void INFO2(const std::string& text) override;
    void PROGRESS(int percent) override;
    void BUSY(bool on) override;
    void FINISH() override;
    void EVENTS() override;

    FIXEDTEXT* ODCMODIFIEDTEXT = nullptr;
    FIXEDTEXT* ODCINFO1 = nullptr;
    LISTVIEW* ODCLISTVIEW1 = nullptr;
    FIXEDTEXT* ODCINFO2 = nullptr;
    PROGRESSBAR* ODCPROGRESSBAR1 = nullptr;
    PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    bool LFINISH = false;

private:
    bool opened_ = false;
};

class WINDBNEW : public _DIALOGWINDOW, public INITDBLOG {
    KV_WINDOW_CLASS(WINDBNEW)
public:
    explicit WINDBNEW(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;

    void DIRDB(const std::string& folder);
    const std::string& DIRDB() const { return run_.DIRDB(); }
    bool ADDNEWDBTABLE(std::shared_ptr<INITDBTABLE> definition) { return run_.ADDNEWDBTABLE(std::move(definition)); }
    // A list line with the path of a created file, and "New File: " in the status bar.
    void NEWFILE(const std::string& fileName);
    bool QUERYCLOSE() const { return run_.QUERYCLOSE(); }
    // The creation run, once the dialog is on screen.
    Hook DOAFTERACTIVE() override;
    bool RUN();

    // INITDBLOG (the run's display)
    void INFO2(const std::string& path) override;
    void INFOTEXT(const std::string& text) override;
    void PROGRESS(int percent) override;
    void BUSY(bool on) override;
    void FINISH() override;
    void EVENTS() override;

    FIXEDTEXT* NEWTEXT = nullptr;
    FIXEDTEXT* LOKASI = nullptr;
    LISTVIEW* LVTABLE = nullptr;
    PROGRESSBAR* PROGRESSBAR1 = nullptr;
    PUSHBUTTON* BUTTONTUTUP = nullptr;

private:
    DBNEWRUN run_;
    bool ran_ = false;
};
