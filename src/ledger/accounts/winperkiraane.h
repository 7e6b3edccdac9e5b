#pragma once

// The account editor WINPERKIRAANE (one account of a group, new or existing) and the
// sub-ledger window WINPERKIRAANSUBLEDGER that edits the editor's sub-ledger rows.
// The rules are in account_rules.h and subledger_rules.h; these windows only show
// them.

#include <string>
#include <vector>

#include "gui/window/dialogwindow.h"
#include "ledger/accounts/account_rules.h"
#include "ledger/accounts/subledger_rules.h"

class _COMBOBOX;
class _CBGOLPERKIRAAN;
class _LISTBOX;
class _PUSHBUTTON;

class WINPERKIRAANE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPERKIRAANE)
public:
    // The owner answers ALIASPERKIR and ALIASSUBLED (the chart window); for an existing
    // account its account work area stands on the account, locked with its sub ledgers.
    WINPERKIRAANE(WINDOW* owner, bool newData, int group);
    ~WINPERKIRAANE() override;
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;
    void EVENT_COMBOBOX(int controlId) override;
    void EVENT_RADIOBUTTON(int controlId) override;
    void EVENT_CHECKBOX(int controlId) override;
    void EVENT_EDITKILLFOCUS(int controlId) override;
    void EVENT_EDITCHANGE(int controlId) override;

    void BUTTONRESET();
    void CHECKSTATE();
    void CHECKSTATESUBLEDGER();
    void BUTTONSUBLEDGER();
    void BUTTONSIMPAN();
    void TABLEUNLOCKALL();
    bool ISALLOWSUBLEDGER() const;
    // The values of the controls as the save reads them.
    ACCOUNTFORM FORM() const;

    bool NEWDATA;
    uint32_t EDITRECNO = 0;
    uint16_t WPERKIRGROUP;
    std::string CPERKIR, CSUBLED;
    std::vector<SUBLEDGERROW> OBSUBLEDGER;
    bool USED = false;

    FIXEDTEXT* GROUPKODETEXT = nullptr;
    RADIOBUTTON* RBHEADER = nullptr;
    RADIOBUTTON* RBDETAIL = nullptr;
    _COMBOBOX* SPT1721V = nullptr;
    SINGLELINEEDIT* ID = nullptr;
    SINGLELINEEDIT* GROUPKODE = nullptr;
    SINGLELINEEDIT* KODE = nullptr;
    CHECKBOX* NILAIDEBET = nullptr;
    _CBGOLPERKIRAAN* GOLONGAN = nullptr;
    _COMBOBOX* PROFITCOST = nullptr;
    FIXEDTEXT* NAMA1TEXT = nullptr;
    FIXEDTEXT* NAMA2TEXT = nullptr;
    SINGLELINEEDIT* NAMA1 = nullptr;  // Indonesian name
    SINGLELINEEDIT* NAMA2 = nullptr;  // English name
    _COMBOBOX* MATAUANG = nullptr;
    CHECKBOX* MULTICURRENCY = nullptr;
    CHECKBOX* TARIKKURS = nullptr;
    FIXEDTEXT* KOREKSIFISKALTEXT = nullptr;
    SINGLELINEEDIT* KOREKSIFISKAL = nullptr;
    _PUSHBUTTON* BUTTONSUBLEDGER_ = nullptr;
    GROUPBOX* GROUPBOX3 = nullptr;
    FIXEDTEXT* AWALTEXT = nullptr;
    SINGLELINEEDIT* KODEAWAL = nullptr;
    FIXEDTEXT* NAMAAWAL = nullptr;
    FIXEDTEXT* AKHIRTEXT = nullptr;
    SINGLELINEEDIT* KODEAKHIR = nullptr;
    FIXEDTEXT* NAMAAKHIR = nullptr;
    SINGLELINEEDIT* CATATAN = nullptr;
    _PUSHBUTTON* BUTTONSIMPAN_ = nullptr;
    _PUSHBUTTON* BUTTONTUTUP_ = nullptr;

private:
    // The account ID of a typed link code; 0 (and the name display emptied) when the
    // code is not a detail account of the allowed groups.
    uint32_t linkId(SINGLELINEEDIT* code, FIXEDTEXT* name, bool first) const;
    void showLink(SINGLELINEEDIT* code, FIXEDTEXT* name, uint32_t accountId);
    CONTROL* controlOf(const std::string& name);
    std::string lastNama1_;
};

// The sub-ledger rows of the editor: a list of the rows with the code and both names
// of the current row below it; Insert adds a row with a proposed code, Delete removes
// a new row or marks a stored one.
class WINPERKIRAANSUBLEDGER : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPERKIRAANSUBLEDGER)
public:
    WINPERKIRAANSUBLEDGER(WINDOW* owner, std::vector<SUBLEDGERROW>& rows, size_t codeWidth);
    void INIT() override;
    void POSTINIT() override;
    void EVENT_LISTBOX(int controlId) override;
    void BROWSERTAMBAH();
    void BROWSERHAPUS();
    // Takes the edits into the current row after the checks; FALSE (with the message)
    // when one refuses.
    bool APPLYROW();
    void REFILL(int select);

    _LISTBOX* LIST = nullptr;
    SINGLELINEEDIT* KODE = nullptr;
    SINGLELINEEDIT* NAMA = nullptr;
    SINGLELINEEDIT* NAMA_ENG = nullptr;

private:
    std::vector<SUBLEDGERROW>& rows_;
    size_t codeWidth_;
    int current_ = 0;  // 1-based row shown in the edits, 0 none
};
