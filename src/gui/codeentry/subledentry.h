#pragma once

// The code fields of a sub ledger (`_SLEKODESUBLEDGER`, over G_SUBLED, the sub ledgers
// of the account set in PERKIRID) and of a profit/cost centre (`_SLEKODEPROFITCOST`,
// over G_PCOCTR). Both take upper-case codes up to the width of the table's KODE,
// look the code up when they lose the focus or are given a value, keep the record's
// ID (VALUEID, 0 when none, hidden or disabled), show its name or the bilingual
// "not exist" text beside themselves or in the owning grid's row, and tell their
// owner. F3, a space, a letter or the drop-down button open their pick list
// (codelists.h). Like the account field they never refuse the focus and show no box.
//
// The owner window opens the table under its alias before it creates the field and
// keeps it open while the field lives.

#include <cstdint>
#include <string>

#include "db/settings/accounts_lookup.h"
#include "gui/edit/comboedit.h"
#include "platform/gui/color.h"

class CodeEntryGrid;

// Owners told after every lookup of their sub-ledger or centre fields.
class SubledgerFieldOwner {
public:
    virtual ~SubledgerFieldOwner() = default;
    virtual void ASSIGNSUBLEDGER(int controlId) = 0;
};
class ProfitCostFieldOwner {
public:
    virtual ~ProfitCostFieldOwner() = default;
    virtual void ASSIGNPROFITCOSTCENTRE(int controlId) = 0;
};

// What the two fields share: the keys, the seek with the work area put back, the
// value by code or ID, the display and the list's opening.
class CodeLookupEdit : public _BCOMBOEDIT {
public:
    CodeLookupEdit(WINDOW* owner, int id, const QRect& geometry, uint32_t style, std::string alias);
    ~CodeLookupEdit() override;

    // Set directly by the owning window.
    _SINGLELINEEDIT* SLENAMA = nullptr;
    COLOR COLOROK{0, 0, 0};
    COLOR COLORERROR{128, 0, 0};

    uint32_t VALUEID() const;
    // Width of the table's KODE: the text limit.
    uint16_t WKODELEN = 5;
    bool ISLENGKAPKODE() const;
    // The "not exist" text of the last lookup ("" when found or incomplete).
    const std::string& ERRORTEXT() const { return error_; }
    // The trimmed name in the current language of the record found ("" when none).
    const std::string& NAMETEXT() const { return name_; }

    intptr_t DISPATCH(Event& event) override;
    void FOCUSCHANGE(bool gained) override;
    void ONCHOICEOPEN() override;
    void TAMPILLIST(const std::string& search = {}, bool given = false);
    // The window that holds the field (for a grid's cell editor, the grid's window).
    WINDOW* WINDOWOWNER() const { return OWNER(); }
    // The grid the field edits a cell of, or that owns it; nullptr for none.
    CodeEntryGrid* grid() const;

protected:
    // Looks the current text up (order, key) and publishes the result.
    void seek_code();
    // Publishes the record the work area stands on (end of file: none).
    void assign_current();
    // Goes to a picked record and takes its code as the value.
    void select_record(uint32_t recno);
    sle::SleValue value_assign(const sle::SleValue& v) override;

    virtual std::string seek_order() const = 0;
    virtual std::string seek_key(const std::string& text) const = 0;
    virtual std::string key_hint() const = 0;
    virtual std::string not_found_text() const = 0;
    virtual void take_record() = 0;               // keeps the one-record object
    virtual void tell_grid(CodeEntryGrid& grid) = 0;
    virtual void tell_owner() = 0;
    virtual void open_list(const std::string& search) = 0;

    std::string alias_;
    uint32_t DWVALUEID = 0;

private:
    bool editable() const;
    std::string error_;
    std::string name_;
};

class _SLEKODESUBLEDGER : public CodeLookupEdit {
public:
    _SLEKODESUBLEDGER(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEKODESUBLEDGER"; }

    // The account whose sub ledgers are valid (nothing is looked up again).
    void PERKIRID(uint32_t accountId) { DWPERKIRID = accountId; }
    uint32_t PERKIRID() const { return DWPERKIRID; }
    const DBSUBLED& ODBSUBLED() const { return odbsubled_; }

    void SEEKSUBLEDGER() { seek_code(); }
    void ASSIGNSUBLEDGER() { assign_current(); }
    void REVALIDATESUBLEDGER();
    void LISTSUBLEDGERSELECT(uint32_t recno) { select_record(recno); }

protected:
    std::string seek_order() const override { return "PER_KODE"; }
    std::string seek_key(const std::string& text) const override;
    std::string key_hint() const override;
    std::string not_found_text() const override;
    void take_record() override;
    void tell_grid(CodeEntryGrid& grid) override;
    void tell_owner() override;
    void open_list(const std::string& search) override;

private:
    uint32_t DWPERKIRID = 0;
    DBSUBLED odbsubled_;
};

class _SLEKODEPROFITCOST : public CodeLookupEdit {
public:
    _SLEKODEPROFITCOST(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEKODEPROFITCOST"; }

    const DBPCOCTR& ODBPCOCTR() const { return odbpcoctr_; }
    void SEEKPROFITCOSTCENTRE() { seek_code(); }
    void ASSIGNPROFITCOSTCENTRE() { assign_current(); }
    void REVALIDATEPROFITCOSTCENTRE();
    void LISTPROFITCOSTSELECT(uint32_t recno) { select_record(recno); }

protected:
    std::string seek_order() const override { return "KODE"; }
    std::string seek_key(const std::string& text) const override;
    std::string key_hint() const override;
    std::string not_found_text() const override;
    void take_record() override;
    void tell_grid(CodeEntryGrid& grid) override;
    void tell_owner() override;
    void open_list(const std::string& search) override;

private:
    DBPCOCTR odbpcoctr_;
};

// The width of PERKIR_ID in G_SUBLED's keys, and the key prefix of an account.
std::string SUBLEDGERKEYPREFIX(uint32_t accountId);
