#pragma once

// The drop-down pick lists of the code-entry fields: a frameless search list that the
// field opens under itself, with a search edit, a stop button and the list. Typing in
// the search edit lists the records whose code, then those whose name, begins with
// the text (each record once); Enter, a double click or the field's pick hands the
// row's record number to the field, which validates it as if typed.
//
//     CodePickList        the shared part: controls, keys, the keyboard's current row,
//                         the pick
//     WINLISTPERKIRAAN2   the accounts of G_PERKIR that the field's filters allow
//     WINLISTSUBLEDGER2   the sub ledgers of G_SUBLED of one account (0: all)
//     WINLISTPROFITCOST2  the centres of G_PCOCTR that have a code and both names
//
// The row fillers are free functions on any browse base, so the modal account list
// (winlistperkiraan.h) fills its rows the same way.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/access/dbcodelookup.h"
#include "db/settings/account_rules.h"
#include "gui/browse/search.h"

class _FIXEDTEXT;
class _LISTVIEW;
class _SINGLELINEEDIT;
class GROUPBOX;
class PUSHBUTTON;
class _SLEKODEPERENTRY;

// The filters of an account list (the field's, without its two multi-currency rules:
// the list offers multi-currency accounts and the field refuses them after the pick).
struct PerkirListFilters {
    std::vector<std::string> AGROUPPERALLOWED;
    std::vector<int> AGOLONGANALLOWED;
    uint16_t WMATAUANGALLOWED = 0;
    bool LALLOWPERSEDIAAN = true;
    bool LALLOWPROTECT = true;
    bool LALLOWPERKIRSISTEM = false;
    bool LONLYMU3 = false;

    // Takes the field's filters (groups, types, currency, base currency only,
    // inventory, protected, profit accounts).
    void copy_from(const PERKIRFILTER& field);
    // The current record of G_PERKIR passes the list's nine tests.
    bool accepts_current() const;
};

// Row fillers: the row of the current record of the browse's alias is added, or
// rewritten where the list shows it already; ensureVisible scrolls to it.
template <class Base>
bool LVDATAPERKIRAAN(BrowseOn<Base>& browse, bool ensureVisible);
template <class Base>
bool LVDATASUBLEDGER(BrowseOn<Base>& browse, bool ensureVisible);
template <class Base>
bool LVDATAPROFITCOST(BrowseOn<Base>& browse, bool ensureVisible);
// The columns of the account lists (code width 7 in the drop-down list).
void PERKIRLISTCOLUMNS(_LISTVIEW& list);

// Where the popups' controls stand, in dialog units.
struct CodePickLayout {
    int width;
    int height;
    int frameWidth;   // the group frame around the search
    int editWidth;
    int buttonX;
    int listWidth;
};

class CodePickList : public _DWBROWSERSEARCHPILIH, public DATASEARCHWINDOW {
public:
    CodePickList(CONTROL* field, std::string resource, CodePickLayout layout);
    using _DWBROWSERSEARCHPILIH::DATASEARCH1;

    _FIXEDTEXT* ODCSEARCHTEXT = nullptr;
    _SINGLELINEEDIT* ODCSEARCH = nullptr;
    PUSHBUTTON* OCCBUTTONHENTICARI = nullptr;
    _LISTVIEW* ODCLIST = nullptr;
    // The row last made current with the keyboard.
    std::optional<LISTVIEWITEM> OLVILAST;

    void INIT() override;
    void POSTINIT() override;
    Hook DOAFTERACTIVE() override;
    bool CHECKEDITSEARCH(CONTROL* control) override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    Hook LVEVENT(int controlId, const std::string& event, const LISTVIEWITEM* item,
                 const LISTVIEWITEM* oldItem) override;
    void LVSETSELECTEDITEM();
    // Hands the selected row (the first without one) to the field and closes.
    void BUTTONPILIH(const std::string& from = {}) override;
    // The search text the list starts with.
    void SEARCHTEXT(const std::string& text);

    // One pass of the code lookups through one tag.
    bool DATASEARCH1(const std::string& alias, const std::string& tag, const std::string& value,
                     int searchNo) override;

protected:
    // The search edit's name, the caption, the search key of a text.
    virtual std::string search_name() const = 0;
    virtual std::string caption() const = 0;
    virtual std::string search_key(const std::string& text) const { return text; }
    // The list's columns and the search edit's text limit.
    virtual void make_columns() = 0;
    virtual int search_limit() const = 0;
    // The field takes the record.
    virtual void hand_to_field(uint32_t recno) = 0;
    void search_for(const std::string& text);

private:
    CodePickLayout layout_;
};

class WINLISTPERKIRAAN2 : public CodePickList, public PerkirListFilters {
    KV_WINDOW_CLASS(WINLISTPERKIRAAN2)
public:
    explicit WINLISTPERKIRAAN2(CONTROL* field);
    void POSTINIT() override;
    void DATASEARCHEX(int kind, const Value& value, uint16_t run) override;
    bool GETDATA(bool ensureVisible) override;

protected:
    std::string search_name() const override { return "PERKIRAANNAMA"; }
    std::string caption() const override { return "Kode Perkiraan"; }
    void make_columns() override;
    int search_limit() const override;
    void hand_to_field(uint32_t recno) override;
};

// Creates and shows the account field's drop-down list with the search text.
WINLISTPERKIRAAN2* OPENPERKIRLIST(_SLEKODEPERENTRY* field, const std::string& search);

class WINLISTSUBLEDGER2 : public CodePickList {
    KV_WINDOW_CLASS(WINLISTSUBLEDGER2)
public:
    explicit WINLISTSUBLEDGER2(CONTROL* field);
    // The account whose sub ledgers are listed; 0 lists every account's.
    uint32_t DWPERKIRID = 0;
    void POSTINIT() override;
    void DATASEARCHEX(int kind, const Value& value, uint16_t run) override;
    bool GETDATA(bool ensureVisible) override;

protected:
    std::string search_name() const override { return "SUBLEDGER"; }
    std::string caption() const override { return "Sub Ledger"; }
    std::string search_key(const std::string& text) const override;
    void make_columns() override;
    int search_limit() const override;
    void hand_to_field(uint32_t recno) override;
};

class WINLISTPROFITCOST2 : public CodePickList {
    KV_WINDOW_CLASS(WINLISTPROFITCOST2)
public:
    explicit WINLISTPROFITCOST2(CONTROL* field);
    void POSTINIT() override;
    void DATASEARCHEX(int kind, const Value& value, uint16_t run) override;
    bool GETDATA(bool ensureVisible) override;

protected:
    std::string search_name() const override { return "PROFITCOST"; }
    std::string caption() const override { return "Profit/Cost Centre"; }
    void make_columns() override;
    int search_limit() const override;
    void hand_to_field(uint32_t recno) override;
};
