#pragma once

// The move of one fixed asset to another fixed-asset account: the current account
// (read-only) and the target among the register's other accounts. The tab has locked
// the asset before; the save rewrites PERKIR_1 with the change stamp (asset_store.h
// refuses a target of another currency) and the register is reloaded.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gui/browse/editbases.h"

class _WINAKTIVATETAP;
class _COMBOBOX;
class FIXEDTEXT;
class _PUSHBUTTON;

class WINAKTIVATETAPPERKIRE : public _DWEDIT {
    KV_WINDOW_CLASS(WINAKTIVATETAPPERKIRE)
public:
    explicit WINAKTIVATETAPPERKIRE(_WINAKTIVATETAP* owner);
    void INIT() override;
    void POSTINIT() override;
    void CHECKSTATE();
    void BUTTONSIMPAN();
    bool BUTTONSIMPANEX();
    void TABLEUNLOCKALL();
    void CLOSE(Event& event) override;
    void EVENT_COMBOBOX(int controlId) override;

    std::string CAKTTTP;
    uint32_t EDITRECNO_ = 0;
    FIXEDTEXT* ODCINFO = nullptr;
    _COMBOBOX* ODCSEBELUMNYA = nullptr;
    _COMBOBOX* ODCMENJADI = nullptr;
    _PUSHBUTTON* OCCBUTTONSIMPAN = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    // The rows of the two lists ({text, account ID}).
    std::vector<std::pair<std::string, uint32_t>> ABEFORE, ATARGET;

private:
    _WINAKTIVATETAP* tab_;
};
