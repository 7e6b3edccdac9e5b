#pragma once

// `_SLEKODEPERENTRY`, the field in which the user types an account code ("9.9999") or
// picks one from the account pick list. Whenever it loses the focus, is given a value
// or is told to revalidate, it looks the code up in the shared G_PERKIR work area,
// runs the account through the rules its owner switched on (account_rules.h), keeps
// the accepted account's ID, currency and flags and shows its currency and name (or
// the refusal) beside itself or in the owning grid's row. It never refuses the focus
// and never shows a message box: VALUEID 0 tells the owner there is no valid account.

#include <cstdint>
#include <string>
#include <vector>

#include "db/settings/account_rules.h"
#include "db/settings/accounts_lookup.h"
#include "gui/edit/comboedit.h"
#include "platform/gui/color.h"

// A grid whose cells the code fields edit. The field finds it as its cell host or as
// its owner and hands it the result of each validation.
class CodeEntryGrid {
public:
    virtual ~CodeEntryGrid() = default;
    virtual void PERKIRID(uint32_t id) = 0;
    virtual void PERKIRMUID(uint32_t currencyId) = 0;
    virtual void PERKIRMULTICURRENCY(bool on) = 0;
    virtual void PERKIRHASSUBLEDGER(bool on) = 0;
    virtual void PERKIRALLOWPCOCTR(bool on) = 0;
    virtual void SUBLEDGERID(uint32_t id) { (void)id; }
    virtual void PROFITCOSTID(uint32_t id) { (void)id; }
    // The grid has a column of that name (GETCOLUMN).
    virtual bool HASCOLUMN(const std::string& column) const = 0;
    // Shows a value in that column of the current row.
    virtual void COLUMNVALUE(const std::string& column, const std::string& value) = 0;
};

// An owner told after every validation of its account fields.
class PerkirFieldOwner {
public:
    virtual ~PerkirFieldOwner() = default;
    virtual void ASSIGNPERKIRAAN(int controlId) = 0;
};

class _SLEKODEPERENTRY : public _BCOMBOEDIT {
public:
    _SLEKODEPERENTRY(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    ~_SLEKODEPERENTRY() override;
    std::string CLASSNAME() const override { return "_SLEKODEPERENTRY"; }

    // ---- set directly by the owning window (the two edits given together) ----
    _SINGLELINEEDIT* SLEMU = nullptr;
    _SINGLELINEEDIT* SLENAMA = nullptr;
    bool ONLYMU3 = false;
    COLOR COLOROK{0, 0, 0};
    COLOR COLORERROR{128, 0, 0};

    // ---- results ----
    uint32_t VALUEID() const;
    uint32_t VALUEMUID() const;
    bool MULTICUR() const { return LMULTICUR; }
    bool ALLOWPCOCTR() const { return LALLOWPCOCTR; }
    const DBPERKIR& ODBPERKIR() const { return odbperkir_; }
    // The refusal text of the last validation ("" when accepted or incomplete).
    const std::string& REFUSALTEXT() const { return refusal_; }

    // ---- options (no revalidation: owners call REVALIDATEPERKIRAAN) ----
    void ALLOWGROUPPER(int group);
    void CLEARGROUPPER() { filter_.groups.clear(); }
    void ALLOWGOLONGAN(int type) { filter_.types.push_back(type); }
    void CLEARGOLONGAN() { filter_.types.clear(); }
    void ALLOWMATAUANG(uint16_t currencyId) { filter_.currency = currencyId; }
    void MUSTMULTICUR(bool on) { filter_.mustMultiCur = on; }
    void ALLOWMULTICUR(bool on) { filter_.allowMultiCur = on; }
    void ALLOWPERSEDIAAN(bool on) { filter_.allowInventory = on; }
    void ALLOWPROTECT(bool on) { filter_.allowProtect = on; }
    void ALLOWPERKIRAANSISTEM(bool on) { filter_.allowSystem = on; }
    void STARTINITBROWSER(bool on) { LSTARTINITBROWSER = on; }
    // The filters in force (ONLYMU3 included), as the pick list copies them.
    PERKIRFILTER FILTER() const;

    // ---- lookups ----
    void SEEKPERKIRAAN();
    void ASSIGNPERKIRAAN();
    void REVALIDATEPERKIRAAN();
    bool ISLENGKAPKODE() const;

    // ---- keys, focus and the pick list ----
    intptr_t DISPATCH(Event& event) override;
    void FOCUSCHANGE(bool gained) override;
    void ONCHOICEOPEN() override;
    void TAMPILLIST(const std::string& search = {}, bool given = false);
    // Creates and shows the pick list with the search text (kept as LASTSEARCH): the
    // drop-down account list, or the list installed with set_pick_list.
    virtual void TAMPILLIST2(const std::string& search);
    void LISTPERKIRAANSELECT(uint32_t recno);
    const std::string& LASTSEARCH() const { return lastsearch_; }
    // Opens the modal account list over the field's window and takes the picked
    // account (winlistperkiraan.h); closed without a pick, nothing changes.
    void TAMPILLIST1();
    // The window that holds the field (for a grid's cell editor, the grid's window).
    WINDOW* WINDOWOWNER() const;

    // Another list in place of the drop-down account list (tests); nullptr puts the
    // drop-down list back.
    using PickListFactory = void (*)(_SLEKODEPERENTRY* field, const std::string& search);
    static void set_pick_list(PickListFactory factory);

    // The grid the field edits a cell of, or that owns it; nullptr for none.
    CodeEntryGrid* grid() const;

protected:
    sle::SleValue value_assign(const sle::SleValue& v) override;

private:
    void publish(int refusal);
    bool editable() const;

    uint32_t DWVALUEID = 0;
    uint32_t DWVALUEMUID = 0;
    bool LMULTICUR = false;
    bool LALLOWPCOCTR = false;
    bool LSTARTINITBROWSER = false;
    DBPERKIR odbperkir_;
    PERKIRFILTER filter_;
    std::string refusal_;
    std::string lastsearch_;
};
