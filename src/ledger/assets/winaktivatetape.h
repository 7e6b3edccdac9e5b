#pragma once

// The fixed-asset entry form WINAKTIVATETAPE of a register tab: new assets one after
// another (the form stays open, keeping the buying date, division, centre, method,
// rate, life and currency of the last one and offering the next code), or the change
// of the asset the tab has locked (the form closes after saving). The status (in use,
// sold, damaged/missing) shows the sale or the write-off fields. Every failed check is
// listed in one box; the checks and the save are asset_store.h's.

#include <cstdint>
#include <string>

#include "gui/browse/editbases.h"
#include "gui/browse/wincari.h"
#include "gui/codeentry/kodeentry.h"
#include "gui/codeentry/subledentry.h"
#include "ledger/assets/asset_store.h"

class _WINAKTIVATETAP;
class FIXEDTEXT;
class _PUSHBUTTON;
class _SINGLELINEEDIT;
class _SLENILAI;
class _SLENILAI3;
class _SLEKURSNILAI;
class _SLETANGGAL;
class _COMBOBOX;
class _CBDIVISI;
class _CBPROFITCOSTCENTRE;
class _CBMATAUANGNILAI;
class _SLECARIKODEAKTIVATETAP;
class _SLECARINAMAAKTIVATETAP;
class _SLEKODEPERENTRY;
class _SLEKODESUBLEDGER;

class WINAKTIVATETAPE : public _DWEDIT,
                        public SELECTRECORDOWNER,
                        public PerkirFieldOwner,
                        public SubledgerFieldOwner {
    KV_WINDOW_CLASS(WINAKTIVATETAPE)
public:
    WINAKTIVATETAPE(_WINAKTIVATETAP* owner, bool newData);
    ~WINAKTIVATETAPE() override;
    void INIT() override;
    void POSTINIT() override;

    void BUTTONRESET();
    void CHECKSTATE();
    void STATUSERROR(const std::string& text);
    void CHECKMATAUANG();
    void BUTTONSIMPAN();
    bool BUTTONSIMPANEX();
    void SELECTKOREKSI(uint32_t recno) override;
    void SELECTCOPY(uint32_t recno) override;
    void TABLEUNLOCKALL() override;
    // A changed asset asks before the form closes.
    const CONTROL* SAVEBUTTON() const override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void EVENT_EDITCHANGE(int controlId) override;
    void EVENT_EDITKILLFOCUS(int controlId) override;
    void EVENT_COMBOBOX(int controlId) override;
    void ASSIGNPERKIRAAN(int controlId) override;
    void ASSIGNSUBLEDGER(int controlId) override;

    bool ISNEW() const { return newData_; }
    int STATUS() const;
    // What the controls hold, as the save reads it.
    assets::AssetEntry ENTRY() const;
    // The control a check names ("ODCKODE", ...), or none.
    CONTROL* FOCUSCONTROL(const std::string& name) const;
    // The text of the "old record" notice for an asset entered in `input`.
    static std::string OLDRECORDTEXT(const std::string& input);

    std::string CAKTTTP;
    uint32_t DWPERKIRID = 0;
    bool LBUTTONRESET = false;
    bool LTUTUPWIN = false;

    FIXEDTEXT* ODCINFO = nullptr;
    FIXEDTEXT* ODCINPUT = nullptr;
    _CBDIVISI* ODCDIVISI = nullptr;
    _CBPROFITCOSTCENTRE* ODCPROFITCOST = nullptr;
    _SLETANGGAL* ODCTGLBELI = nullptr;
    _SLECARIKODEAKTIVATETAP* ODCKODE = nullptr;
    _SLECARINAMAAKTIVATETAP* ODCNAMA = nullptr;
    _SINGLELINEEDIT* ODCBELIDARI = nullptr;
    _SINGLELINEEDIT* ODCMUPERKIR = nullptr;
    _SINGLELINEEDIT* ODCNILAIBELI = nullptr;
    _COMBOBOX* ODCMETODESUSUT = nullptr;
    _SINGLELINEEDIT* ODCNILAISUSUT = nullptr;
    _COMBOBOX* ODCUSIASUSUT = nullptr;
    _SINGLELINEEDIT* ODCCATATAN = nullptr;
    _COMBOBOX* ODCSTATUSAT = nullptr;
    FIXEDTEXT* ODCTGLJUALTEXT = nullptr;
    _SLETANGGAL* ODCTGLJUAL = nullptr;
    _SINGLELINEEDIT* ODCTGLJUALEX = nullptr;
    FIXEDTEXT* ODCJUALKEPADATEXT = nullptr;
    _SINGLELINEEDIT* ODCJUALKEPADA = nullptr;
    FIXEDTEXT* ODCTGLOUTTEXT = nullptr;
    _SLETANGGAL* ODCTGLOUT = nullptr;
    _SINGLELINEEDIT* ODCTGLOUTEX = nullptr;
    FIXEDTEXT* ODCOUTKETERANGANTEXT = nullptr;
    _SINGLELINEEDIT* ODCOUTKETERANGAN = nullptr;
    FIXEDTEXT* ODCPERKIR2TEXT = nullptr;
    _SLEKODEPERENTRY* ODCPERKIR2KODE = nullptr;
    _SINGLELINEEDIT* ODCPERKIR2MU = nullptr;
    _SINGLELINEEDIT* ODCPERKIR2NAMA = nullptr;
    FIXEDTEXT* ODCPERKIR3TEXT = nullptr;
    _SLEKODEPERENTRY* ODCPERKIR3KODE = nullptr;
    _SINGLELINEEDIT* ODCPERKIR3MU = nullptr;
    _SINGLELINEEDIT* ODCPERKIR3NAMA = nullptr;
    FIXEDTEXT* ODCPERKIR3SLTEXT = nullptr;
    _SLEKODESUBLEDGER* ODCPERKIR3SL = nullptr;
    _SINGLELINEEDIT* ODCPERKIR3SLNAMA = nullptr;
    _CBMATAUANGNILAI* ODCMATAUANG = nullptr;
    _SLENILAI* ODCNILAI = nullptr;
    FIXEDTEXT* ODCNILAI3TEXT = nullptr;
    _SLENILAI3* ODCNILAI3 = nullptr;
    FIXEDTEXT* ODCKURSTEXT = nullptr;
    _SLEKURSNILAI* ODCKURS = nullptr;
    _PUSHBUTTON* OCCBUTTONSIMPAN = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;

private:
    void load_values(bool fromRecord);
    _WINAKTIVATETAP* tab_;
    bool newData_ = true;
    bool saving_ = false;
    bool subledOwn_ = false;
};
