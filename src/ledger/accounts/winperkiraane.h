#pragma once

// The account editor WINPERKIRAANE (one account of a group, new or existing) and the
// sub-ledger window WINPERKIRAANSUBLEDGER that edits the editor's sub-ledger rows.
// The rules are in account_rules.h and subledger_rules.h; these windows only show
// them.

#include <string>
#include <vector>

#include <memory>

#include "gui/grid/grid_base.h"
#include "gui/browse/editbases.h"
#include "gui/window/dialogwindow.h"
#include "platform/grid/arrayserver.h"
#include "ledger/accounts/account_rules.h"
#include "ledger/accounts/subledger_rules.h"

class _COMBOBOX;
class _CBGOLPERKIRAAN;
class _SINGLELINEEDIT;
class _SLEKODEPERENTRY;
class _LISTBOX;
class _PUSHBUTTON;

class WINPERKIRAANE : public _DWEDIT {
    KV_WINDOW_CLASS(WINPERKIRAANE)
public:
    // The owner answers ALIASPERKIR and ALIASSUBLED (the chart window); for an existing
    // account its account work area stands on the account, locked with its sub ledgers.
    WINPERKIRAANE(WINDOW* owner, bool newData, int group);
    ~WINPERKIRAANE() override;
    void INIT() override;
    void POSTINIT() override;
    void EVENT_COMBOBOX(int controlId) override;
    void EVENT_RADIOBUTTON(int controlId) override;
    void EVENT_CHECKBOX(int controlId) override;
    void EVENT_EDITCHANGE(int controlId) override;

    void BUTTONRESET();
    void CHECKSTATE();
    void CHECKSTATESUBLEDGER();
    void BUTTONSUBLEDGER();
    void BUTTONSIMPAN();
    void TABLEUNLOCKALL() override;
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
    _SINGLELINEEDIT* KOREKSIFISKAL = nullptr;  // a percentage of the account's sum
    _PUSHBUTTON* BUTTONSUBLEDGER_ = nullptr;
    GROUPBOX* GROUPBOX3 = nullptr;
    FIXEDTEXT* AWALTEXT = nullptr;
    _SLEKODEPERENTRY* KODEAWAL = nullptr;
    _SINGLELINEEDIT* MUAWAL = nullptr;
    _SINGLELINEEDIT* NAMAAWAL = nullptr;
    FIXEDTEXT* AKHIRTEXT = nullptr;
    _SLEKODEPERENTRY* KODEAKHIR = nullptr;
    _SINGLELINEEDIT* MUAKHIR = nullptr;
    _SINGLELINEEDIT* NAMAAKHIR = nullptr;
    SINGLELINEEDIT* CATATAN = nullptr;
    _PUSHBUTTON* BUTTONSIMPAN_ = nullptr;
    _PUSHBUTTON* BUTTONTUTUP_ = nullptr;

private:
    // The link fields take the groups and currencies the account's type allows and
    // check the codes they hold again.
    void linkRules(const ACCOUNTSTATE& state);
    CONTROL* controlOf(const std::string& name);
    std::string lastNama1_;
};

class WINPERKIRAANSUBLEDGER;

// The sub-ledger grid: typed codes and names go through the buffer's checks.
class SUBLEDGERGRID : public _BBROWSER {
public:
    SUBLEDGERGRID(WINPERKIRAANSUBLEDGER* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "SUBLEDGERGRID"; }
    bool CELLEDIT(int mode) override;

private:
    WINPERKIRAANSUBLEDGER* window_;
    bool otherEmpty_ = false;  // the other name was empty when the edit began
};

// The sub-ledger rows of the editor in a grid: code, the name of the current language,
// the other name, "(USE)" and the ID. Insert adds a row with a proposed code, Delete
// removes a new row or marks (and unmarks) a stored one; a used one is refused. The
// first name typed in a new row fills the other name too.
class WINPERKIRAANSUBLEDGER : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPERKIRAANSUBLEDGER)
public:
    WINPERKIRAANSUBLEDGER(WINDOW* owner, std::vector<SUBLEDGERROW>& rows, size_t codeWidth);
    ~WINPERKIRAANSUBLEDGER() override;
    void INIT() override;
    void POSTINIT() override;
    void BROWSERTAMBAH();
    void BROWSERHAPUS();
    // The current row has its code and both names.
    bool ISVALIDRECORD() const;
    // Down: TRUE (the grid moves on) when the current row is complete; an incomplete
    // row keeps the cursor.
    bool BROWSERCEKNEXTRECORD() const;
    // Enter: to the next cell that can be entered, at the end of a complete row to the
    // first of the next row.
    void BROWSERGONEXTCELL();
    // The checks of a typed value for a column of row `row` (0-based); the message
    // shown and FALSE when refused.
    bool VALIDATE(size_t row, const std::string& field, const std::string& typed);
    // A value stored in a row: into the buffer, with the name copying.
    void STORED(size_t row, const std::string& field, const std::string& value, bool otherNameWasEmpty);
    void SYNC();

    SUBLEDGERGRID* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BARRAYSERVER> OBSERVER;
    std::vector<SUBLEDGERROW>& rows() { return rows_; }

private:
    std::vector<SUBLEDGERROW>& rows_;
    size_t codeWidth_;
};
