#pragma once

// The journal list WINJURNALENTRI: the journals of a date range and a division found
// by a search, one row per journal with its base totals, the lines of the journal
// under the cursor underneath, and the starting point for adding, correcting and
// deleting journals. It works on the journal tables under the aliases O_JURNAL and
// O_JURNEX, which it opens when it opens and closes when it closes.

#include <map>
#include <memory>
#include <string>

#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "ledger/journal/journal_list.h"
#include "ledger/journal/winjurnalentrie.h"

class FIXEDTEXT;
class _CBDIVISI2;
class _CHECKBOX;
class _PUSHBUTTON;
class _SINGLELINEEDIT;
class _SLETGLBUKU1;
class _SLETGLBUKU2;
class BARRAYSERVER;
class BASJURNALRINCIAN;
class BBROWSERJURNALRINCIANSHOW;
class STARTSHELLWINDOW;
class WINJURNALENTRI;

// The journal list's grid: a row change reloads the lines, a double click corrects.
class _BBROWSERJURNALLIST : public _BBROWSER {
public:
    _BBROWSERJURNALLIST(WINJURNALENTRI* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "_BBROWSER"; }
    bool NOTIFY(int code, const std::string& description) override;

private:
    WINJURNALENTRI* window_;
};

class WINJURNALENTRI : public _DATAWINDOW, public JournalEditorOwner {
    KV_WINDOW_CLASS(WINJURNALENTRI)
public:
    explicit WINJURNALENTRI(WINDOW* owner);
    ~WINJURNALENTRI() override;
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;

    // ---- the list
    void BUTTONCARI();
    // Warns of listed numbers that more than one journal of their period carries.
    void SHOWSHAREDNUMBERS(const std::vector<JOURNALLISTROW>& rows);
    void BUTTONBERSIH();
    void BUTTONCLEAR();
    void BUTTONJANGANTAMPILDATA();
    // The journal menu under its button; its commands not yet in the program are grey.
    void BUTTONMENU();
    // The search fields as a filter (with the active user's visibility and accounts).
    JOURNALSEARCHFILTER FILTER() const;
    // A list row for the header on which O_JURNAL stands: appended, or the row of
    // that header filled again.
    void RECORDADD() override;
    void RECORDFILL() override;
    void BROWSERSHOWJURNAL();
    void CHECKSTATE();
    void CELLSELECT();
    // There is a journal under the cursor.
    bool HASCURRENT() const;

    // ---- operations
    void BROWSERTAMBAH();
    void BROWSERKOREKSI();
    void BROWSERHAPUS();
    // Deletes the journal under the cursor; `tell`: say why when it cannot.
    void BROWSERHAPUSEX(bool tell);
    // Multi-selection: the tick column on or off (menu item 647), the current row
    // ticked or unticked (Space, only while it is on).
    void BUTTONMULTISELECTION();
    void BROWSERSELECT();
    bool LMULTISELECTION = false;
    bool BROWSERCEKNEXTRECORD() const;
    bool BROWSERCEKPREVRECORD() const;
    void BROWSERGONEXTCELL();
    // The voucher of the journal under the cursor (the owner gets the progress window
    // and the preview; the list itself by default), and the voucher form's dictionary
    // with the designer. Both do nothing without a journal under the cursor.
    void BROWSERCETAK(WINDOW* owner) override;
    void BROWSERCETAK() { BROWSERCETAK(nullptr); }
    void BROWSERCETAKSETUP();
    // Renumbering from the journal under the cursor (journal menu items 642 to 645):
    // the chosen journal renumbered too or not, the run in number or date order.
    void BUTTONGANTINOEX(bool includeChosen, bool byDate);
    bool OFFERSPRINT() const override;
    void CELLDOUBLECLICK() { BROWSERKOREKSI(); }
    // A new journal from a template: the pick list, then the editor filled from it.
    void BROWSERTEMPLATE();
    void BROWSERTEMPLATEEX(double templateId);

    // ---- accesses the editor reads
    std::string ALIASJURNAL() const override { return "O_JURNAL"; }
    std::string ALIASJURNEX() const override { return "O_JURNEX"; }
    int DIVISI() const override;
    bool SEMUADIVISI() const override;

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCDIVISITEXT = nullptr;
    FIXEDTEXT* ODCNOTEXT = nullptr;
    FIXEDTEXT* ODCTANGGALTEXT = nullptr;
    FIXEDTEXT* ODCCATATANTEXT = nullptr;
    _PUSHBUTTON* OCCBUTTONMENU = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _CBDIVISI2* ODCDIVISI = nullptr;
    _SINGLELINEEDIT* ODCNO = nullptr;
    _SLETGLBUKU1* ODCTANGGAL1 = nullptr;
    _SLETGLBUKU2* ODCTANGGAL2 = nullptr;
    _SINGLELINEEDIT* ODCCATATAN = nullptr;
    _CHECKBOX* ODCCATATANWILDSEEK = nullptr;
    _CHECKBOX* ODCSEARCHDESC = nullptr;
    _PUSHBUTTON* OCCBUTTONBERSIH = nullptr;
    _PUSHBUTTON* OCCBUTTONCARI = nullptr;
    _PUSHBUTTON* OCCBROWSERTEMPLATE = nullptr;
    _PUSHBUTTON* OCCBROWSERTAMBAH = nullptr;
    _PUSHBUTTON* OCCBROWSERKOREKSI = nullptr;
    _PUSHBUTTON* OCCBROWSERHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _BBROWSERJURNALLIST* ODCBBROWSER1 = nullptr;
    BBROWSERJURNALRINCIANSHOW* ODCBBROWSER2 = nullptr;
    std::unique_ptr<BARRAYSERVER> OBSERVER;
    std::unique_ptr<BASJURNALRINCIAN> OBJURNAL;

private:
    void build_server();
    void build_columns();
    void put_row(const JOURNALLISTROW& row);
    std::string sharedTold_;  // the shared numbers last told of
    bool opened_ = false;
    std::map<double, std::string> users_;
    std::map<long long, std::string> divisions_;
};

// The shell's command JURNAL_JURNAL (right 18): shows the running journal list or
// opens one.
void JURNAL_JURNAL(STARTSHELLWINDOW& shell);
// Registers the journal commands with the shell and the settling of interrupted
// journal saves with the data set's opening.
void journal_register();
// The running journal list, if any (tests).
WINJURNALENTRI* journal_list_window();
