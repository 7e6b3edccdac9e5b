#pragma once

// _WINBUKTIPOTONGPPHE: the base of the PPh 21 and PPh 23 slip entry forms, a modal
// dialog over the slip list's table server. New slips one after another (the form
// stays open, emptied, keeping the division and the day), or the correction of the
// slip the list has locked (the form closes after saving). A slip of another month is
// shown but cannot be saved. The checks are slip_store.h's, the day among them, and
// the save writes under the table's write lock. The search edits' F2 and F11 switch
// to correcting another slip or copy one into the new slip.
//
// A kind derives from it: PREINIT sets WUNTUKPPH (21 or 23) before the controls are
// made; POSTINIT sets captions and may hand the grid more before it calls the base;
// DATARESET runs at the end of every load, DATASIMPAN tells the save the kind's own
// fields.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/browse/editbases.h"
#include "gui/window/unsaved_close.h"
#include "payroll/slip_store.h"
#include "payroll/wincaripotong.h"

class _WINBUKTIPOTONGPPH;
class _BDBSERVER;
class BBROWSERPOTONGPPH;
class FIXEDTEXT;
class _PUSHBUTTON;
class _SINGLELINEEDIT;
class _SLEBULANTAHUN;
class _CHECKBOX;
class _CBDIVISI;

class _WINBUKTIPOTONGPPHE : public _DWEDIT, public SLIPFORMOWNER {
    KV_WINDOW_CLASS(_WINBUKTIPOTONGPPHE)
public:
    _WINBUKTIPOTONGPPHE(_WINBUKTIPOTONGPPH* owner, bool newData);
    ~_WINBUKTIPOTONGPPHE() override;
    void INIT() override;
    void POSTINIT() override;

    void BUTTONRESET();
    bool BUTTONSIMPANPRE();
    void BUTTONSIMPAN();
    bool BUTTONSIMPANEX();
    void SELECTKOREKSI(uint32_t recno) override;
    void SELECTCOPY(uint32_t recno) override;
    void TABLEUNLOCKALL() override;
    const CONTROL* SAVEBUTTON() const override;
    // What the form shows: its controls and the grid's rows.
    std::vector<Value> SHOWNSTATE() const override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void EVENT_EDITKILLFOCUS(int controlId) override;

    virtual void DATARESET() {}
    virtual void DATASIMPAN(payroll::SlipEntry& entry) { (void)entry; }

    // The captions and title texts of a kind (Indonesian, English) and its help topic.
    void TITLES(const std::string& captionId, const std::string& captionEn, const std::string& titleId,
                const std::string& titleEn, const std::string& help);
    // What the controls hold, as the save writes it.
    payroll::SlipEntry ENTRY() const;
    bool ISNEW() const { return NEWDATA(); }

    _BDBSERVER* OBSERVER = nullptr;
    bool LBUTTONRESET = false;
    bool LTUTUPWIN = false;

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCNOKTPTEXT = nullptr;
    FIXEDTEXT* ODCNPWPHINT = nullptr;
    _CBDIVISI* ODCDIVISI = nullptr;
    _SLECARIPOTONGNO* ODCNO = nullptr;
    _SINGLELINEEDIT* ODCTANGGAL = nullptr;
    _SLEBULANTAHUN* ODCBULANTAHUN = nullptr;
    _SLECARIPOTONGNOKTP* ODCNOKTP = nullptr;
    _SLECARIPOTONGNPWP* ODCNPWP = nullptr;
    _CHECKBOX* ODCNONPLUS = nullptr;
    _SLECARIPOTONGNAMA* ODCNAMA = nullptr;
    _SINGLELINEEDIT* ODCALAMAT = nullptr;
    _SLECARIPOTONGCATATAN* ODCCATATAN = nullptr;
    BBROWSERPOTONGPPH* ODCBBROWSER1 = nullptr;
    _PUSHBUTTON* OCCBUTTONSIMPAN = nullptr;

protected:
    _WINBUKTIPOTONGPPH* list_;

private:
    void load_rows(bool fromRecord, bool defaults);
    bool saving_ = false;
};
