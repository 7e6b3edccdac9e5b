#pragma once

// The new-data wizard: a frame with eight pages (welcome, location, application name,
// company, social security, business type, currencies, final) and the buttons Back,
// Next, Process and Close. Process runs the checks and the creation of
// app/newdata.h; a failed check shows its page with the focus on its control.

#include <memory>
#include <string>

#include "app/newdata.h"
#include "gui/window/dialogwindow.h"

class _FIXEDTEXT;
class _SINGLELINEEDIT;
class _MULTILINEEDIT;
class _CHECKBOX;
class _RADIOBUTTON;
class _CBNEGARA;
class _CBBULAN;
class _TABCONTROL;

// Disables the control (its value cleared first) or enables it; TRUE when it is enabled.
bool SETVALUEENABLEWINDOW(CONTROL* control, bool enable);

// The base of the pages: a borderless child of the wizard.
class _WINDATABARU : public _DIALOGWINDOW {
public:
    _WINDATABARU(WINDOW* owner, std::string resource);
    // The wizard is on screen (events that arrive while it is built are ignored).
    bool ISOWNERSHOWN() const;
    void SHOW(int showState = sw::SHOWNORMAL) override;
};

class WINDATABARU01 : public _WINDATABARU {
    KV_WINDOW_CLASS(WINDATABARU01)
public:
    explicit WINDATABARU01(WINDOW* owner);
    void INIT() override;
    _FIXEDTEXT* ODCINFO = nullptr;
};

class WINDATABARU02 : public _WINDATABARU {
    KV_WINDOW_CLASS(WINDATABARU02)
public:
    explicit WINDATABARU02(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    // The folder picker; the picked folder reduced to its company folder, refused when
    // it holds a data set or a dot or comma.
    void BUTTONBROWSE();
    _FIXEDTEXT* ODCSETUPTEXT = nullptr;
    _SINGLELINEEDIT* ODCLOKASI = nullptr;
    PUSHBUTTON* OCCBUTTONBROWSE = nullptr;
};

class WINDATABARU03 : public _WINDATABARU {
    KV_WINDOW_CLASS(WINDATABARU03)
public:
    explicit WINDATABARU03(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    _FIXEDTEXT *ODCAPPNAMETEXT1 = nullptr, *ODCAPPNAMETEXT2 = nullptr;
    _SINGLELINEEDIT* ODCAPPNAME = nullptr;
};

class WINDATABARU04 : public _WINDATABARU {
    KV_WINDOW_CLASS(WINDATABARU04)
public:
    explicit WINDATABARU04(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    _SINGLELINEEDIT* ODCNAMA = nullptr;
    _MULTILINEEDIT* ODCALAMAT = nullptr;
    _CBNEGARA* ODCNEGARA = nullptr;
    _SINGLELINEEDIT *ODCTELEPON = nullptr, *ODCFAX = nullptr, *ODCEMAIL = nullptr, *ODCWEBSITE = nullptr;
    _CBBULAN* ODCBULAN = nullptr;
    _SINGLELINEEDIT* ODCTAHUN = nullptr;
};

class WINDATABARU05 : public _WINDATABARU {
    KV_WINDOW_CLASS(WINDATABARU05)
public:
    explicit WINDATABARU05(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    // JKK, JKM, JPK1, JPK2, JHT1, JHT2, JP1, JP2, BPJS1, BPJS2
    _SINGLELINEEDIT* ODCRATES[10] = {};
    _SINGLELINEEDIT* ODCNPP = nullptr;
    _CBBULAN* ODCNPPSEJAKBULAN = nullptr;
    _SINGLELINEEDIT *ODCNPPSEJAKTAHUN = nullptr, *ODCNPWP = nullptr, *ODCTTDDAERAH = nullptr, *ODCTTDNAMA = nullptr,
                    *ODCTTDJABATAN = nullptr, *ODCTTDNPWP = nullptr;
};

class WINDATABARU06 : public _WINDATABARU {
    KV_WINDOW_CLASS(WINDATABARU06)
public:
    explicit WINDATABARU06(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    void EVENT_RADIOBUTTON(int controlId) override;
    // The monthly-journal choice shows only under the periodic method.
    void CHECKJENISCATAT();
    // 1 trading ... 6 cooperative.
    int JENISUSAHA() const;
    _RADIOBUTTON *OCCJENISDAGANG = nullptr, *OCCJENISJASA = nullptr, *OCCJENISPRODUKSI = nullptr,
                 *OCCJENISKONSTRUKSI = nullptr, *OCCJENISPERTANIAN = nullptr, *OCCJENISKOPERASI = nullptr;
    _RADIOBUTTON *OCCPERSEDIAANPERIODIC = nullptr, *OCCPERSEDIAANPERPETUAL = nullptr;
    _RADIOBUTTON *OCCPERSEDIAANSEBULAN = nullptr, *OCCPERSEDIAANMANUAL = nullptr;
    _CHECKBOX* ODCAUTOCREATEPERKIRAAN = nullptr;
};

class WINDATABARU07 : public _WINDATABARU {
    KV_WINDOW_CLASS(WINDATABARU07)
public:
    explicit WINDATABARU07(WINDOW* owner);
    void INIT() override;
    void POSTINIT() override;
    void EVENT_CHECKBOX(int controlId) override;
    // A base button is enabled only while its currency is activated (0: every pair).
    void CHECKCHECKBOX(int controlId = 0);
    // In page order IDR, SGD, MYR, USD, JPY, CNY.
    _CHECKBOX* ODCMU[CUR_COUNT] = {};
    _RADIOBUTTON* OCCDASAR[CUR_COUNT] = {};
};

class WINDATABARUAKHIR : public _WINDATABARU {
    KV_WINDOW_CLASS(WINDATABARUAKHIR)
public:
    explicit WINDATABARUAKHIR(WINDOW* owner);
    void INIT() override;
    _FIXEDTEXT* ODCINFO = nullptr;
};

class WINDATABARU : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINDATABARU)
public:
    explicit WINDATABARU(WINDOW* owner);
    ~WINDATABARU() override;
    void INIT() override;
    void POSTINIT() override;
    void TABSELECT(ControlEvent& event) override;

    void TESELECTTAB(const std::string& page);
    void CHECKTABSTATE();
    void BUTTONLANJUT();
    void BUTTONKEMBALI();
    void BUTTONPROSES();
    void BUTTONHELP();
    // The values of the pages as Process reads them.
    NEWDATAVALUES VALUES() const;
    // The page's symbol (1 to 8) and the control a check names.
    static const char* PAGESYMBOL(int page);
    CONTROL* FOCUSCONTROL(const std::string& name) const;
    // The focus on the selected page's first field, or on the button that goes on
    // from a page without fields (Next, on the last page Process): after Next and
    // Back the keys reach the page at once.
    void FOCUSPAGE();
    std::string SELECTEDPAGE() const;

    _FIXEDTEXT *ODCINFOTEXT1 = nullptr, *ODCINFOTEXT2 = nullptr;
    PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _TABCONTROL* ODCTABCONTROL1 = nullptr;
    std::unique_ptr<WINDATABARU01> OTPWINDATABARU01;
    std::unique_ptr<WINDATABARU02> OTPWINDATABARU02;
    std::unique_ptr<WINDATABARU03> OTPWINDATABARU03;
    std::unique_ptr<WINDATABARU04> OTPWINDATABARU04;
    std::unique_ptr<WINDATABARU05> OTPWINDATABARU05;
    std::unique_ptr<WINDATABARU06> OTPWINDATABARU06;
    std::unique_ptr<WINDATABARU07> OTPWINDATABARU07;
    std::unique_ptr<WINDATABARUAKHIR> OTPWINDATABARUAKHIR;
    PUSHBUTTON *OCCBUTTONKEMBALI = nullptr, *OCCBUTTONLANJUT = nullptr, *OCCBUTTONPROSES = nullptr,
               *OCCBUTTONTUTUP = nullptr;
    // The last Process's outcome (check NONE after a creation).
    NEWDATAFAULT LASTFAULT;
};

// Installs the wizard, the restore dialog, the drive-list editor and the connection of
// the listed drives as the select-data-folder dialog's commands.
void NEWDATAWINDOWSINSTALL();
