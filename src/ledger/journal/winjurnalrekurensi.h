#pragma once

// The recurring-journal template list WINJURNALREKURENSI (a grid over the template
// headers in title order) and the template editor WINJURNALREKURENSIE with its
// journal-line grid. They call the template rules of ledger/journal/template_save.h:
// the list locks a template's header and lines before the editor opens, deletes with
// bounded retries; the editor checks and saves through the crash-safe save.

#include <memory>
#include <string>

#include "gui/browse/editbases.h"
#include "gui/grid/bdbserver.h"
#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/template_save.h"

class _PUSHBUTTON;
class _CHECKBOX;
class _CBDIVISI2;
class _CBBULANSHORT;
class _COMBOBOX;
class _MULTILINEEDIT;
class BBROWSERJURNALRINCIAN;
class STARTSHELLWINDOW;

class WINJURNALREKURENSI : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINJURNALREKURENSI)
public:
    // The server over "G_JURREK.DU2" is the window's; the lines are read under
    // `linesAlias` (opened by the window when no area has it).
    WINJURNALREKURENSI(WINDOW* owner, std::unique_ptr<_BDBSERVER> server, std::string linesAlias = "O_JURREX");
    ~WINJURNALREKURENSI() override;
    void INIT() override;
    void POSTINIT() override;

    void BROWSERTAMBAH();
    void BROWSERKOREKSI();
    void BROWSERHAPUS();
    bool BROWSERGONEXTCELL();
    void CHECKSTATE();
    // The record of the selected template (0 none).
    uint32_t SELECTED() const;
    // Rows read again from the table.
    void REREAD();

    const std::string& HEADERALIAS() const;
    const std::string& LINESALIAS() const { return linesAlias_; }

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBROWSERTAMBAH = nullptr;
    _PUSHBUTTON* OCCBROWSERKOREKSI = nullptr;
    _PUSHBUTTON* OCCBROWSERHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _BBROWSER* ODCBBROWSER1 = nullptr;
    std::unique_ptr<_BDBSERVER> OBSERVER;

private:
    std::string linesAlias_;
    bool ownLines_ = false;
};

class WINJURNALREKURENSIE : public _DWEDIT {
    KV_WINDOW_CLASS(WINJURNALREKURENSIE)
public:
    // The list has locked the template (a changed one) and stands on its header.
    WINJURNALREKURENSIE(WINJURNALREKURENSI* owner, bool newData);
    ~WINJURNALREKURENSIE() override;
    void INIT() override;
    void POSTINIT() override;
    void BUTTONRESET();
    void BUTTONSIMPAN();
    bool QUERYCLOSE(Event& event) override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void EVENT_CHECKBOX(int controlId) override;
    void EVENT_EDITCHANGE(int controlId) override;
    void CHECKSTATE();
    void TABLEUNLOCKALL() override;
    // The header of the form.
    TEMPLATEDRAFT DRAFT() const;
    // The note as the form holds it (multi-line or single-line edit).
    std::string NOTE() const;

    bool LBUTTONRESET = false;
    bool LINPUTCATMLE = false;
    FIXEDTEXT* ODCTOTAL3 = nullptr;
    FIXEDTEXT* ODCRECORDINFO = nullptr;
    SINGLELINEEDIT* ODCJUDUL = nullptr;
    SINGLELINEEDIT* ODCID = nullptr;
    _COMBOBOX* ODCSHORTKEY = nullptr;
    _CBDIVISI2* ODCDIVISI = nullptr;
    _CHECKBOX* ODCAUTOJURNAL = nullptr;
    _CBBULANSHORT* ODCAUTOJURNAL2 = nullptr;
    _CBBULANSHORT* ODCAUTOJURNAL3 = nullptr;
    SINGLELINEEDIT* ODCNO = nullptr;
    SINGLELINEEDIT* ODCTANGGAL = nullptr;
    SINGLELINEEDIT* ODCCATATAN = nullptr;
    _MULTILINEEDIT* ODCCATATANMLE = nullptr;
    BBROWSERJURNALRINCIAN* ODCBBROWSER1 = nullptr;
    _PUSHBUTTON* OCCBUTTONSIMPAN = nullptr;
    std::unique_ptr<BASJURNALRINCIAN> OBJURNAL;

private:
    WINJURNALREKURENSI* list_;
    uint32_t recno_ = 0;
    std::string lastTitle_;
    bool saving_ = false;
};

// The shell's command SISTEMSETUP_JURNALREKURENSI (right 14).
void SISTEMSETUP_JURNALREKURENSI(STARTSHELLWINDOW& shell);
WINJURNALREKURENSI* JURNALREKURENSIWINDOW();
void templates_register();
