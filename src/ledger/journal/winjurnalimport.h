#pragma once

// The journal exchange windows of the journal list: the review window of an import
// (new journals ticked, existing journals to replace unticked, rejected journals with
// their reasons), the export's date-range dialog, and the list's export, archive
// import and CSV import commands.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"
#include "ledger/journal/journal_import.h"
#include "platform/grid/arrayserver.h"

class FIXEDTEXT;
class _PUSHBUTTON;
class _SLETANGGAL;
class _SLETANGGALSEARCH;
class WINJURNALENTRI;

// The review rows of one list: RECORD, RECJURNAL, DIVISI_ID, NO, TANGGAL, DEBET3,
// KREDIT3, CATATAN and ALASAN (the reason of a rejected journal), shown by date and
// number.
class BASJURNALIMPORT : public BARRAYSERVER {
public:
    BASJURNALIMPORT();
    void TAMBAHRECORD(const IMPORTROW& row);
};

// The grid of one list; `ticks`: with the tick column.
class BBROWSERJURNALIMPORT : public _BBROWSER {
public:
    BBROWSERJURNALIMPORT(WINDOW* owner, int id, const QRect& geometry, bool ticks);
    std::string CLASSNAME() const override { return "BBROWSERJURNALIMPORT"; }
    void INITJURNAL(BASJURNALIMPORT* server, const QColor& captionColor, bool reasons);
    bool BROWSERGONEXTCELL() override;
    bool ticks() const { return ticks_; }

private:
    bool ticks_;
};

class WINJURNALIMPORT : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINJURNALIMPORT)
public:
    // `journals` are the journals read (checked, their line IDs filled) that the rows
    // of `sorted` point to by their RECORD.
    WINJURNALIMPORT(WINDOW* owner, std::vector<IMPORTJOURNAL> journals, const IMPORTSORTED& sorted,
                    IMPORTCONTEXT ctx, bool modal = true);
    ~WINJURNALIMPORT() override;
    void INIT() override;
    void POSTINIT() override;
    void INITJURNAL();
    void BUTTONPROSES();
    // Writes the ticked journals, new ones first; TRUE when the run was not cancelled.
    bool BUTTONPROSESEX();
    // Writes the journal of the row through the journal save.
    IMPORTWRITERESULT IMPORTDATA(const IMPORTROW& row, bool newJournal);

    FIXEDTEXT* ODCINFO = nullptr;
    FIXEDTEXT* ODCOTHERMONTH = nullptr;
    FIXEDTEXT* ODCKET1 = nullptr;
    FIXEDTEXT* ODCKET2 = nullptr;
    FIXEDTEXT* ODCKET3 = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    BBROWSERJURNALIMPORT* ODCBBROWSER1 = nullptr;
    BBROWSERJURNALIMPORT* ODCBBROWSER2 = nullptr;
    BBROWSERJURNALIMPORT* ODCBBROWSER3 = nullptr;
    _PUSHBUTTON* OCCBUTTONPROSES = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    std::unique_ptr<BASJURNALIMPORT> OBIMPORTBARU, OBIMPORTTIMPA, OBIMPORTREJECT;
    // What the last processing did.
    int written = 0, passedOver = 0, failed = 0;

private:
    const IMPORTJOURNAL* journal_of(uint32_t record) const;
    std::vector<IMPORTJOURNAL> journals_;
    IMPORTSORTED sorted_;
    IMPORTCONTEXT ctx_;
    std::set<uint32_t> replaced_;
};

// The export's date range: the first and last day of the active month at first.
class WINJURNALEXPORT : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINJURNALEXPORT)
public:
    explicit WINJURNALEXPORT(WINDOW* owner, bool modal = true);
    ~WINJURNALEXPORT() override;
    void INIT() override;
    void POSTINIT() override;
    void BUTTONOK();
    Date DTANGGAL1, DTANGGAL2;
    _SLETANGGALSEARCH* ODCTANGGAL1 = nullptr;
    _SLETANGGAL* ODCTANGGAL2 = nullptr;
    _PUSHBUTTON* OCCBUTTONOK = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
};

// The running review window and export dialog, if any (tests).
WINJURNALIMPORT* journal_import_window();
WINJURNALEXPORT* journal_export_window();

// The journal list's commands.
void JOURNALEXPORTCOMMAND(WINJURNALENTRI& list);
void JOURNALIMPORTCOMMAND(WINJURNALENTRI& list);
void JOURNALIMPORTCSVCOMMAND(WINJURNALENTRI& list);
