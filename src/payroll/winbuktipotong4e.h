#pragma once

// The entry forms of final-tax (PPh 4(2)) withholding slips, one per income kind
// (slip4_kinds.h), over the slip list's table server of G_POTP04. _WINBUKTIPOTONG4E
// holds what every form shares: the header block (division, number, day of the shown
// month, NPWP, name, address), the load of a slip or the blanking for a new one, the
// checks, the save through SLIP4SAVE and the record locks; a form adds its lines.
//
// Most forms are lines of an amount, a rate and the tax computed from them (the
// linked edits of taxrow.h), stored in the slip's sub-rows SUB_HSL_nn / SUB_TRF_nn
// (and SUB_TXT_nn for a line with a description) and added into the kind's income
// rows: a row fed by one line takes that line's rate, a row that sums lines takes
// the effective rate (tax / gross x 100, two decimals half up). Every rate is typed
// with two decimals ("999.99%", 0 to 100) and proposed from the settings
// (DBKONTRO::TARIF4); every tax is the integer rule of slip_tax.h on the values.
//
// Modes: a new slip (the form stays open and is blanked after each save, keeping the
// division, the day, the rates and the form's choices) or the correction of the slip
// the list has locked (the form closes after its save). A slip of another month than
// the active one is shown with the save disabled.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/browse/editbases.h"
#include "gui/browse/wincari.h"
#include "gui/window/unsaved_close.h"
#include "payroll/wincaripotong.h"
#include "payroll/slip4_store.h"

class _BDBSERVER;
class FIXEDTEXT;
class _PUSHBUTTON;
class _SINGLELINEEDIT;
class _SLEBULANTAHUN;
class _SLENOMINAL;
class _SLETARIF;
class _SLEPPH;
class _SLETEXTNOMINAL;
class _SLETANGGAL;
class _CBDIVISI;
class _COMBOBOX;
class CONTROL;

class _WINBUKTIPOTONG4E : public _DWEDIT, public SLIPFORMOWNER {
public:
    // owner: the slip list (or none); server: its table server, standing on the slip
    // to correct (locked by the caller) when newData is FALSE.
    _WINBUKTIPOTONG4E(WINDOW* owner, _BDBSERVER* server, int kind, bool newData);
    ~_WINBUKTIPOTONG4E() override;
    std::string CLASSNAME() const override { return "_WINBUKTIPOTONG4E"; }
    void INIT() override;
    void POSTINIT() override;

    void BUTTONRESET();
    void BUTTONSIMPAN();
    // The checks in their order; FALSE after showing the first failure and moving
    // the focus.
    bool BUTTONSIMPANPRE();
    // Writes the slip; FALSE when nothing was written (message shown).
    bool BUTTONSIMPANEX();
    // F11 of the header's search lists (new slips only) and F2.
    void SELECTCOPY(uint32_t recno) override;
    void SELECTKOREKSI(uint32_t recno) override;
    // The current record of the work area (alias) or of the server is a slip of this
    // form's kind: one of its income rows is above 0 (the header's search lists ask).
    bool ISSHOWDATA(const std::string& alias) override;
    bool ISSHOWDATA2() const;
    void TABLEUNLOCKALL() override;
    const CONTROL* SAVEBUTTON() const override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void EVENT_EDITCHANGE(int controlId) override;

    bool ISNEW() const { return newData_; }
    int KIND() const { return WKIND; }

    int WKIND = 0;
    _BDBSERVER* OBSERVER = nullptr;
    bool LBUTTONRESET = false;
    bool LTUTUPWIN = false;

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    _CBDIVISI* ODCDIVISI = nullptr;
    _SINGLELINEEDIT* ODCNO = nullptr;
    _SINGLELINEEDIT* ODCTANGGAL = nullptr;
    _SLEBULANTAHUN* ODCBULANTAHUN = nullptr;
    _SINGLELINEEDIT* ODCNPWP = nullptr;
    _SINGLELINEEDIT* ODCNAMA = nullptr;
    _SINGLELINEEDIT* ODCALAMAT = nullptr;
    _PUSHBUTTON* OCCBUTTONSIMPAN = nullptr;

    // One line of amount, rate and tax with its optional description.
    struct Line {
        _SLENOMINAL* nilai = nullptr;
        _SLETARIF* tarif = nullptr;
        _SLEPPH* pph = nullptr;
        _SLETEXTNOMINAL* info = nullptr;
        int sub = 0;  // its sub-row SUB_HSL_nn / SUB_TRF_nn (/ SUB_TXT_nn)
        int row = 0;  // the income row it feeds (LINEROW may choose another)
    };
    std::vector<Line> LINES;

    // What a line holds as the save takes it: the shown amount, the shown rate in
    // hundredths and the tax of the two.
    int64_t LINEAMOUNT(const Line& l) const;
    int64_t LINERATE(const Line& l) const;
    int64_t LINETAX(const Line& l) const;

protected:
    // ---- what a form adds
    // The height (dialog units) of its part below the header.
    virtual int ROWSHEIGHT() const = 0;
    // Its controls, from `top` down; lines through ADDLINE.
    virtual void ROWSINIT(int top) = 0;
    // Links and proposed rates (LINES linked already by the base).
    virtual void ROWSPOSTINIT() {}
    // A new slip: the amounts 0 (and what else the form clears).
    virtual void ROWSNEW();
    // From the detail fields of the server's record (load and copy).
    virtual void ROWSLOAD(_BDBSERVER& s);
    // After a load or a copy, the loading flag off again.
    virtual void ROWSAFTER() {}
    // The form's own checks after the header's.
    virtual bool ROWSCHECK();
    // The detail and income-row fields of the save, in their order; FALSE after a
    // message when the slip cannot be stored (a total beyond its field).
    virtual bool ROWSWRITE(payroll::Slip4Fields& out);
    // A text change of one of the form's controls while no load runs.
    virtual void ROWSCHANGE(int controlId) { (void)controlId; }
    // The note written with the slip (empty but for the rent form's location).
    virtual std::string CATATANVALUE() const { return {}; }
    // The income row a line feeds now, and whether a row sums lines (effective rate).
    virtual int LINEROW(size_t i) const { return LINES[i].row; }
    virtual bool ROWSUMMED(int row) const { (void)row; return false; }
    // Fields a form loads and saves besides the lines' (its choices, texts).
    virtual void EXTRALOAD(_BDBSERVER& s) { (void)s; }
    virtual void EXTRAWRITE(payroll::Slip4Fields& out) { (void)out; }

    // ---- helpers for the forms
    int NEXTID() { return nextId_++; }
    // Label text (Indonesian in both languages).
    FIXEDTEXT* ADDTEXT(int x, int y, int w, const std::string& text, uint32_t style = 0);
    // The line's edits at y: amount at xAmount, rate and tax to its right; a
    // description edit of width infoW at xInfo when infoW > 0.
    Line& ADDLINE(int y, int sub, int row, int xAmount, int xInfo = 0, int infoW = 0);
    // The column headings BRUTO, TARIF, PPH over the lines' columns.
    void ADDHEADINGS(int y, int xAmount);
    // The line's proposed rate from the settings (line 1-based of this kind).
    double PROPOSED(int line) const;
    void SETRATE(_SINGLELINEEDIT* e, double percent);
    static void SETAMOUNT(_SINGLELINEEDIT* e, int64_t amount);
    // "Pengisian belum lengkap !" with the focus on the control; FALSE.
    // Sets a smaller type on a fixed text that would not fit its width.
    static void FITTEXT(FIXEDTEXT* t);
    // A stored tax number as the slips show it (an older unformatted one punctuated).
    static std::string NPWPSHOWN(const std::string& stored);
    bool INCOMPLETE(CONTROL* focus);
    // "Total Nilai Bruto Terlalu Besar !" with the focus on the control; FALSE.
    bool TOOLARGE(CONTROL* focus);
    // Whole number and hundredths of an edit's value (plain, not by state).
    static int64_t WHOLE(const _SINGLELINEEDIT* e);
    static int64_t HUNDREDTHS(const _SINGLELINEEDIT* e);
    // A value of the server's current record.
    static int64_t FNUM(_BDBSERVER& s, const std::string& field);
    static std::string FTEXT(_BDBSERVER& s, const std::string& field);
    static std::string two(int n);

private:
    void header_load(bool isNew);
    bool number_taken() const;
    bool newData_ = true;
    bool saving_ = false;
    int nextId_ = 300;
    int rowsTop_ = 0;
};

// Kinds 07 to 10: one line of amount, rate and tax in the kind's single income row.
// Kind 08 proposes 0 % while the amount is at or below the cooperative threshold.
class WINBUKTIPOTONG4E07 : public _WINBUKTIPOTONG4E {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E07)
public:
    WINBUKTIPOTONG4E07(WINDOW* owner, _BDBSERVER* server, bool newData, int kind = 7);
    _SLENOMINAL* ODCNILAI = nullptr;
    _SLETARIF* ODCTARIF = nullptr;
    _SLEPPH* ODCPPH = nullptr;

protected:
    int ROWSHEIGHT() const override { return 44; }
    void ROWSINIT(int top) override;
    void ROWSPOSTINIT() override;
    bool ROWSCHECK() override;
    void ROWSCHANGE(int controlId) override;
};
class WINBUKTIPOTONG4E08 : public WINBUKTIPOTONG4E07 {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E08)
public:
    WINBUKTIPOTONG4E08(WINDOW* owner, _BDBSERVER* server, bool newData)
        : WINBUKTIPOTONG4E07(owner, server, newData, 8) {}
};
class WINBUKTIPOTONG4E09 : public WINBUKTIPOTONG4E07 {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E09)
public:
    WINBUKTIPOTONG4E09(WINDOW* owner, _BDBSERVER* server, bool newData)
        : WINBUKTIPOTONG4E07(owner, server, newData, 9) {}
};
class WINBUKTIPOTONG4E10 : public WINBUKTIPOTONG4E07 {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E10)
public:
    WINBUKTIPOTONG4E10(WINDOW* owner, _BDBSERVER* server, bool newData)
        : WINBUKTIPOTONG4E07(owner, server, newData, 10) {}
};

// Kind 01: deposits, certificates of deposit, savings (domestic or foreign each),
// SBI discount, giro and one described line.
class WINBUKTIPOTONG4E01 : public _WINBUKTIPOTONG4E {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E01)
public:
    WINBUKTIPOTONG4E01(WINDOW* owner, _BDBSERVER* server, bool newData);
    std::vector<_COMBOBOX*> ODCDNLN;  // DNLN1 .. DNLN5: 0 DN, 1 LN

protected:
    int ROWSHEIGHT() const override { return 150; }
    void ROWSINIT(int top) override;
    void ROWSPOSTINIT() override;
    void ROWSNEW() override;
    void EXTRALOAD(_BDBSERVER& s) override;
    void EXTRAWRITE(payroll::Slip4Fields& out) override;
    int LINEROW(size_t i) const override;
    bool ROWSUMMED(int row) const override { return row == 1 || row == 2; }
};

// Kind 02: founder shares and other shares.
class WINBUKTIPOTONG4E02 : public _WINBUKTIPOTONG4E {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E02)
public:
    WINBUKTIPOTONG4E02(WINDOW* owner, _BDBSERVER* server, bool newData);

protected:
    int ROWSHEIGHT() const override { return 56; }
    void ROWSINIT(int top) override;
    void ROWSPOSTINIT() override;
};

// Kind 03: one bond transaction; the base is the discount (never below 0) plus the
// interest.
class WINBUKTIPOTONG4E03 : public _WINBUKTIPOTONG4E {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E03)
public:
    WINBUKTIPOTONG4E03(WINDOW* owner, _BDBSERVER* server, bool newData);
    void CHECKDISKONTO();
    void CALCPPH();

    _SINGLELINEEDIT *ODCNAMAOBLIGASI = nullptr, *ODCNOMORSERI = nullptr, *ODCTINGKATBUNGA = nullptr;
    _SLETANGGAL *ODCTGLJATUHTEMPO = nullptr, *ODCTGLPEROLEHAN = nullptr, *ODCTGLPENJUALAN = nullptr;
    _SLENOMINAL *ODCJUMLAHNOMINAL = nullptr, *ODCJUMLAHPEROLEHAN = nullptr, *ODCJUMLAHBERSIH = nullptr;
    _SLENOMINAL *ODCDISKONTO = nullptr, *ODCBUNGA = nullptr;
    _SLETARIF* ODCTARIF = nullptr;
    _SLEPPH* ODCPPH = nullptr;

protected:
    int ROWSHEIGHT() const override { return 170; }
    void ROWSINIT(int top) override;
    void ROWSPOSTINIT() override;
    void ROWSNEW() override;
    void ROWSLOAD(_BDBSERVER& s) override;
    void ROWSAFTER() override { CHECKDISKONTO(); }
    bool ROWSCHECK() override;
    bool ROWSWRITE(payroll::Slip4Fields& out) override;
    void ROWSCHANGE(int controlId) override;

private:
    int64_t discount() const;
};

// Kind 04: up to six prizes, each line opened by its description and opening the
// next line's description once its amount is above 0.
class WINBUKTIPOTONG4E04 : public _WINBUKTIPOTONG4E {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E04)
public:
    WINBUKTIPOTONG4E04(WINDOW* owner, _BDBSERVER* server, bool newData);

protected:
    int ROWSHEIGHT() const override { return 104; }
    void ROWSINIT(int top) override;
    void ROWSPOSTINIT() override;
    void ROWSNEW() override;
    bool ROWSUMMED(int) const override { return true; }
};

// Kind 05: rent of land and buildings, by the tenant or by the lessor; the two lines
// exclude each other, the location is the slip's note.
class WINBUKTIPOTONG4E05 : public _WINBUKTIPOTONG4E {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E05)
public:
    WINBUKTIPOTONG4E05(WINDOW* owner, _BDBSERVER* server, bool newData);
    void CHECKSTATE();
    _SINGLELINEEDIT* ODCLOKASI = nullptr;

protected:
    int ROWSHEIGHT() const override { return 70; }
    void ROWSINIT(int top) override;
    void ROWSPOSTINIT() override;
    void ROWSNEW() override;
    void EXTRALOAD(_BDBSERVER& s) override;
    void ROWSAFTER() override { CHECKSTATE(); }
    bool ROWSCHECK() override;
    void ROWSCHANGE(int controlId) override;
    std::string CATATANVALUE() const override;
};

// Kind 06: construction services in nine lines (execution by qualification, planning
// and supervision with or without a certificate, integrated works with or without
// one), the payer type placing the service totals in rows 11 to 16.
class WINBUKTIPOTONG4E06 : public _WINBUKTIPOTONG4E {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E06)
public:
    WINBUKTIPOTONG4E06(WINDOW* owner, _BDBSERVER* server, bool newData);
    void CHECKSTATE();
    _COMBOBOX* ODCTIPE = nullptr;  // 1 the user withholds, 2 the provider pays itself
    int TIPE() const;

protected:
    int ROWSHEIGHT() const override { return 160; }
    void ROWSINIT(int top) override;
    void ROWSPOSTINIT() override;
    void EXTRALOAD(_BDBSERVER& s) override;
    void EXTRAWRITE(payroll::Slip4Fields& out) override;
    void ROWSAFTER() override { CHECKSTATE(); }
    void ROWSCHANGE(int controlId) override;
    int LINEROW(size_t i) const override;
    bool ROWSUMMED(int) const override { return true; }
};

// Kind 11: three lines captioned by the settings (SSP_04_21 .. 23); a line without a
// caption takes no amount.
class WINBUKTIPOTONG4E11 : public _WINBUKTIPOTONG4E {
    KV_WINDOW_CLASS(WINBUKTIPOTONG4E11)
public:
    WINBUKTIPOTONG4E11(WINDOW* owner, _BDBSERVER* server, bool newData);

protected:
    int ROWSHEIGHT() const override { return 60; }
    void ROWSINIT(int top) override;
    void ROWSPOSTINIT() override;
    void ROWSNEW() override;
};

// The form of a kind (1 .. 11) over the server; nullptr for any other kind.
std::unique_ptr<_WINBUKTIPOTONG4E> WINBUKTIPOTONG4EFOR(int kind, WINDOW* owner, _BDBSERVER* server, bool newData);
