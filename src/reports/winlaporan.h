#pragma once

// The report list windows: _WINPRINTLAPORAN lists the report templates of the
// template folder that belong to one report family (its prefix), titled in the
// user's language and without the reports that do not apply to the company or the
// user; Setup sets the printer of the chosen template and Cetak prints it (".rp3"
// forms through the form runtime, ".rpt" and ".cr8" templates through the print
// start with its settings dialog). WINLAPORANGL lists the ledger reports ("01") of
// report processing, WINLAPORANGLMULTIBULAN the comparison reports ("12" to "15").
//
// A report family of another part of the program derives from _WINPRINTLAPORAN and
// overrides LAPORANGETDIR (return GETREPORTSFILES(folder, its prefix)); a form family
// may add SETUPRP3.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"
#include "platform/runtime/date.h"
#include "reports/report_catalogue.h"

class BARRAYSERVER;
class FIXEDTEXT;
class _BUTTONHELP;
class _CHECKBOX;
class _PBCLOSE1;
class _PBPRINT1;
class _PBPRINTSETUP2;
class _WINPRINTLAPORAN;

// The list grid: a row change and a double click reach the window.
class _BBROWSERLAPORAN : public _BBROWSER {
public:
    _BBROWSERLAPORAN(_WINPRINTLAPORAN* owner, int id, const QRect& geometry);
    bool NOTIFY(int code, const std::string& description) override;

private:
    _WINPRINTLAPORAN* window_;
};

class _WINPRINTLAPORAN : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(_WINPRINTLAPORAN)
public:
    // `dataFolder`: the report data folder, a full path ending with a backslash. A
    // report list is modal unless `modal` says otherwise (tests).
    _WINPRINTLAPORAN(WINDOW* owner, std::string dataFolder, bool modal = true);
    ~_WINPRINTLAPORAN() override;
    void INIT() override;
    void POSTINIT() override;

    // The templates of this list in the template folder (ending with a backslash).
    virtual std::vector<DirEntry> LAPORANGETDIR(const std::string& templateFolder);
    // Setup on a ".rp3" row: nothing unless a family has a designer of its own.
    virtual bool HASSETUPRP3() const { return false; }
    virtual void SETUPRP3() {}

    void LAPORANSEARCH(const std::string& dataFolder);
    void FITNAMES(grid::Column* names);
    void CHECKSTATE();
    void ROWSELECT() { CHECKSTATE(); }
    void CELLDOUBLECLICK() { BUTTONCETAK(); }
    void EVENT_CHECKBOX(int controlId) override;
    void BUTTONCETAK();
    void BUTTONSETUP();
    // A row is selected (the grid stands on a row of the list).
    bool SELECTED() const;
    // The listed rows in their shown order: title and file name (tests, families).
    std::vector<std::pair<std::string, std::string>> ROWS() const;
    // Moves the list to the row of a file name; false when it is not listed.
    bool SELECTFILE(const std::string& fileName);

    FIXEDTEXT* ODCLAPORANTEXT = nullptr;
    _BUTTONHELP* OCCBUTTONHELP = nullptr;
    _CHECKBOX* ODCGROUPTREE = nullptr;
    _PBPRINTSETUP2* OCCBUTTONSETUP = nullptr;
    _PBPRINT1* OCCBUTTONCETAK = nullptr;
    _PBCLOSE1* OCCBUTTONTUTUP = nullptr;
    _BBROWSERLAPORAN* ODCBBROWSER1 = nullptr;
    Date DTGLDARI, DTGLAKHIR;
    std::unique_ptr<BARRAYSERVER> OBSERVER;

protected:
    std::string dataFolder_;

private:
    std::string field(const char* name) const;
    bool building_ = true;
};

// The ledger reports of report processing ("01").
class WINLAPORANGL : public _WINPRINTLAPORAN {
    KV_WINDOW_CLASS(WINLAPORANGL)
public:
    using _WINPRINTLAPORAN::_WINPRINTLAPORAN;
    std::vector<DirEntry> LAPORANGETDIR(const std::string& templateFolder) override;
};

// The comparison reports of a folder "Rep_12\" to "Rep_15\": the prefix is the
// folder's number.
class WINLAPORANGLMULTIBULAN : public _WINPRINTLAPORAN {
    KV_WINDOW_CLASS(WINLAPORANGLMULTIBULAN)
public:
    WINLAPORANGLMULTIBULAN(WINDOW* owner, std::string dataFolder, bool modal = true);
    void POSTINIT() override;
    std::vector<DirEntry> LAPORANGETDIR(const std::string& templateFolder) override;
    std::string CKODEREPORT;
};

// The report list report processing opens after a run (also installed as the
// report processing window's opener).
void laporan_gl_show(WINDOW* owner, const std::string& dataFolder, Date from, Date to);
