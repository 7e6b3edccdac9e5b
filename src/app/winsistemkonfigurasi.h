#pragma once

// The system configuration dialog: the frame WINSISTEMKONFIGURASI with its tabs and the
// pages WINSISTEMKONFIGURASI1 (company, numbering scope, journal options, account
// groups and posting accounts), WINSISTEMKONFIGURASI3 (allowances, deductions and
// other-income descriptions) and WINSISTEMKONFIGURASI5 (divisions). The frame loads the
// pages once it has appeared and saves them all through SYSCONFIGSAVEALL, one protected
// change; a change of the numbering scope closes the dialog, then the journal index is
// rebuilt. The rules live in app/sysconfig.h.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/sysconfig.h"
#include "gui/browse/editbases.h"
#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"

class WorkArea;
class FIXEDTEXT;
class _FIXEDTEXT;
class _SINGLELINEEDIT;
class _SLEPERCENTAGE;
class _MULTILINEEDIT;
class _CHECKBOX;
class _RADIOBUTTON;
class _COMBOBOX;
class _CBNEGARA;
class _TABCONTROL;
class _PUSHBUTTON;
class BARRAYSERVER;
class STARTSHELLWINDOW;

// The common base of the pages.
class _WINSISTEMKONFIGURASI : public _DIALOGWINDOW {
public:
    _WINSISTEMKONFIGURASI(WINDOW* owner, std::string resource);
    // The SHOWN state of the frame: page events stay inactive until it has appeared.
    bool ISOWNERSHOWN() const;
    // A page fills its tab from the tab's corner.
    void SHOW(int showState = sw::SHOWNORMAL) override;
    // The save key pressed in a page's field reaches the frame.
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    virtual void DATALOAD() {}
    virtual void CHECKSTATE() {}
    // Writes the page's values into the control record (not committed).
    virtual void DATASIMPAN(WorkArea& kontro) { (void)kontro; }
};

// A grid whose stores a page may refuse (mode 3) and whose finished edits it hears.
class SYSKONFGRID : public _BBROWSER {
public:
    SYSKONFGRID(WINDOW* owner, int id, const QRect& geometry);
    std::function<bool(int mode)> onEdit;
    // Commands of the grid's own menu, by name.
    std::map<std::string, std::function<void()>> commands;
    bool CELLEDIT(int mode) override;
    bool RUNCOMMAND(const std::string& name) override;
    // Enter: the next selectable cell of the row; from the row's last cell the first
    // cell of the next row (the last row stays).
    bool BROWSERGONEXTCELL() override;
    // An edit ended in the row's last cell moves on as Enter does.
    bool goesToNextRow = true;

private:
    int lastEdited_ = 0;
    bool stored_ = false;
};

class WINSISTEMKONFIGURASI1 : public _WINSISTEMKONFIGURASI {
    KV_WINDOW_CLASS(WINSISTEMKONFIGURASI1)

public:
    explicit WINSISTEMKONFIGURASI1(WINDOW* owner);
    ~WINSISTEMKONFIGURASI1() override;
    void INIT() override;
    void POSTINIT() override;
    void DATALOAD() override;
    void CHECKSTATE() override;
    void DATASIMPAN(WorkArea& kontro) override;
    void EVENT_CHECKBOX(int controlId) override;
    // The group grid's check before a save: FALSE after its message.
    bool ISDATAOK();
    // The chosen numbering scope (NO_SECARA).
    int NOSECARA() const;
    // The grid rows as the save needs them.
    std::vector<ACCOUNTGROUPROW> GROUPS() const;

    _SINGLELINEEDIT* ODCNAMA = nullptr;
    _MULTILINEEDIT* ODCALAMAT = nullptr;
    _CBNEGARA* ODCNEGARA = nullptr;
    _SINGLELINEEDIT *ODCTELEPON = nullptr, *ODCFAX = nullptr, *ODCEMAIL = nullptr, *ODCWEBSITE = nullptr;
    _SLEPERCENTAGE* ODCPPHBADAN = nullptr;
    _COMBOBOX* ODCNOSECARA = nullptr;
    _CHECKBOX *ODCINPUTCATATAN2 = nullptr, *ODCINPUTCATATANMLE = nullptr, *ODCINPUTCATATANMLE2 = nullptr,
              *ODCPERSEDIAANBULAN = nullptr, *ODCTANGGALTODAY = nullptr, *ODCF1721A1GP = nullptr;
    SYSKONFGRID* ODCBBROWSER1 = nullptr;  // account groups
    SYSKONFGRID* ODCBBROWSER2 = nullptr;  // posting accounts
    std::unique_ptr<BARRAYSERVER> OBGROUPS;
    std::unique_ptr<BARRAYSERVER> OBPOSTING;

private:
    POSTINGACCOUNT pending_;  // the account a typed code named, until it is stored
};

class WINSISTEMKONFIGURASI2 : public _WINSISTEMKONFIGURASI {
    KV_WINDOW_CLASS(WINSISTEMKONFIGURASI2)

public:
    explicit WINSISTEMKONFIGURASI2(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    void DATALOAD() override;
    void CHECKSTATE() override;
    void DATASIMPAN(WorkArea& kontro) override;
    void EVENT_EDITCHANGE(int controlId) override;

    _SINGLELINEEDIT *ODCNPP = nullptr, *ODCNPPSEJAKTAHUN = nullptr, *ODCBPJS = nullptr, *ODCNPWP = nullptr;
    _COMBOBOX* ODCNPPSEJAKBULAN = nullptr;
    _CHECKBOX *ODCPKPROUND3 = nullptr, *ODCEDIT21DES = nullptr, *ODCPPHTHR2 = nullptr, *ODCPPHTER = nullptr;
    std::vector<_SINGLELINEEDIT*> ODCRATES;      // JKK .. BPJS_2, then their discounts
    std::vector<_SINGLELINEEDIT*> ODCPTKP;       // PTKP_TK .. PTKP_K3
    _SINGLELINEEDIT *ODCBIAYAJAB = nullptr, *ODCMAXBIAYAJAB = nullptr;
    std::vector<_SINGLELINEEDIT*> ODCPPH21;      // PPH21_1 .. PPH21_5
    std::vector<_SINGLELINEEDIT*> ODCMAXPPH21;   // MAX_PPH_1 .. MAX_PPH_4
    // Wage caps: JP before the change, JP after it, its first month (YYYYMM), BPJS Kesehatan.
    _SINGLELINEEDIT *ODCJPCAP1 = nullptr, *ODCJPCAP2 = nullptr, *ODCJPCAPBLN = nullptr, *ODCBPJSCAP = nullptr;
    // The PPh 23 surcharge without a tax number and its notice when it is not the law's 100 %.
    _SINGLELINEEDIT* ODCNONNPWP23 = nullptr;
    FIXEDTEXT* ODCNONNPWP23INFO = nullptr;
    void CHECKNONNPWP23();
    _SINGLELINEEDIT *ODCNONNPWP = nullptr, *ODCTTDDAERAH = nullptr, *ODCTTDNAMA = nullptr, *ODCTTDJABATAN = nullptr,
                    *ODCTTDNPWP = nullptr;
    _RADIOBUTTON *OCCTTDPIMPINAN = nullptr, *OCCTTDKUASAWP = nullptr;
};

class WINSISTEMKONFIGURASI3 : public _WINSISTEMKONFIGURASI {
    KV_WINDOW_CLASS(WINSISTEMKONFIGURASI3)

public:
    explicit WINSISTEMKONFIGURASI3(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    void DATALOAD() override;
    void CHECKSTATE() override;
    void DATASIMPAN(WorkArea& kontro) override;
    void EVENT_EDITCHANGE(int controlId) override;

    std::vector<_SINGLELINEEDIT*> ODCSSP4;   // SSP_04_21 .. SSP_04_23
    std::vector<_SINGLELINEEDIT*> ODCSSP23;  // SSP_23_09 .. SSP_23_12
    std::vector<_SINGLELINEEDIT*> ODCTUNJ;   // TUNJ_01 .. TUNJ_05
    std::vector<_CHECKBOX*> ODCTUNJNATURA;
    std::vector<_SINGLELINEEDIT*> ODCPOT;    // POT_01 .. POT_03
    std::vector<_CHECKBOX*> ODCPOTNONPJK;
    // The proposed rates of the final-tax slip forms (SLIP4RATES() order) and the
    // cooperative-interest threshold.
    std::vector<_SINGLELINEEDIT*> ODCTARIF4;
    _SINGLELINEEDIT* ODCKOPBATAS4 = nullptr;
};

// The categories of the monthly rate table in list order: {label, PTKP code}.
std::vector<std::pair<std::string, int>> LIST_PTKP_PPHTER();

class WINSISTEMKONFIGURASI4 : public _WINSISTEMKONFIGURASI {
    KV_WINDOW_CLASS(WINSISTEMKONFIGURASI4)

public:
    explicit WINSISTEMKONFIGURASI4(WINDOW* owner);
    ~WINSISTEMKONFIGURASI4() override;
    void INIT() override;
    void POSTINIT() override;
    void EVENT_COMBOBOX(int controlId) override;
    // Shows the chosen month and category.
    void SETFILTER();
    void BROWSERTAMBAH();
    void BROWSERTAMBAHCOPY();
    void BROWSERHAPUS();
    // Packs the table (the deleted rows leave the file) and closes it; harmless when
    // it is already closed.
    void TABLECLOSE();
    int WBULAN = 0;
    int WPTKP = 1;

    _FIXEDTEXT* ODCINFOTEXT = nullptr;
    _COMBOBOX* ODCBULAN = nullptr;
    _COMBOBOX* ODCPTKP = nullptr;
    SYSKONFGRID* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BARRAYSERVER> OBRATES;

private:
    int activeMonth() const;
    bool storeCurrent();
};

class WINSISTEMKONFIGURASI5 : public _WINSISTEMKONFIGURASI {
    KV_WINDOW_CLASS(WINSISTEMKONFIGURASI5)

public:
    explicit WINSISTEMKONFIGURASI5(WINDOW* owner);
    ~WINSISTEMKONFIGURASI5() override;
    void INIT() override;
    void POSTINIT() override;
    void DATALOAD() override;
    void CHECKSTATE() override;
    void BROWSERTAMBAH();
    void BROWSERHAPUS();
    // Down and Up: FALSE on the last (first) row, where the key does nothing.
    bool BROWSERCEKNEXTRECORD() const;
    bool BROWSERCEKPREVRECORD() const;
    // The grid's rows as the save needs them (written back after the save).
    std::vector<DIVISIROW> ROWS() const;
    std::vector<DIVISIROW> AROWS;  // in grid order

    _FIXEDTEXT* ODCINFOTEXT = nullptr;
    _PUSHBUTTON* OCCBROWSERTAMBAH = nullptr;
    _PUSHBUTTON* OCCBROWSERHAPUS = nullptr;
    SYSKONFGRID* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BARRAYSERVER> OBDIVISI;

private:
    void syncFromGrid();
};

// A changed configuration asks before it closes by Esc, the close button or Tutup, as
// the entry forms do; the rate page writes at once and is no part of what it compares.
class WINSISTEMKONFIGURASI : public EntryOn<_DIALOGWINDOW> {
    KV_WINDOW_CLASS(WINSISTEMKONFIGURASI)

public:
    explicit WINSISTEMKONFIGURASI(WINDOW* owner);
    ~WINSISTEMKONFIGURASI() override;
    void INIT() override;
    void POSTINIT() override;
    // Loads the pages, once, after the dialog has appeared.
    void POSTSHOWDIALOG();
    void BUTTONSIMPAN();
    void BUTTONSIMPANEX();
    // Help (F1): the dialog's help topic.
    void BUTTONHELP();
    void CLOSE(Event& event) override;
    const CONTROL* SAVEBUTTON() const override;
    // The frame's and the pages' controls and the rows of the group, posting and
    // division grids.
    std::vector<Value> SHOWNSTATE() const override;
    // F12 saves, as in the other entry windows, once the pages are loaded.
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // What the last save did (tests).
    SYSCONFIGSAVERESULT LASTRESULT = SYSCONFIGSAVERESULT::REFUSED;

    FIXEDTEXT* ODCINFO = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONSIMPAN = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _TABCONTROL* ODCTABCONTROL1 = nullptr;
    std::unique_ptr<WINSISTEMKONFIGURASI1> OTPWINSISTEMKONFIGURASI1;
    std::unique_ptr<WINSISTEMKONFIGURASI2> OTPWINSISTEMKONFIGURASI2;
    std::unique_ptr<WINSISTEMKONFIGURASI3> OTPWINSISTEMKONFIGURASI3;
    std::unique_ptr<WINSISTEMKONFIGURASI4> OTPWINSISTEMKONFIGURASI4;
    std::unique_ptr<WINSISTEMKONFIGURASI5> OTPWINSISTEMKONFIGURASI5;

private:
    bool loaded_ = false;
};

// The shell's command "Sistem Konfigurasi" as its opener runs it: the user's right 15,
// exclusive use, the control record and the divisions opened exclusively, the dialog,
// then the settings reloaded and shared use again.
void SISTEMSETUP_SISTEMKONFIGURASI(STARTSHELLWINDOW& shell);
void sysconfig_register();
