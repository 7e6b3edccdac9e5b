#pragma once

// The search layer of the browse design: a browse whose list shows the records
// whose key begins with what the user types, filled record by record while the user
// goes on typing. Each run has a number (1 to 1001, cycling); a newer run, the stop
// request (button, Ctrl+F6) or closing the window makes a running walk stale, and a
// stale walk stops at its next test, lists nothing more and reports nothing.
//
// Every walk lets events through once per record and runs on a walk of its own
// position (db/access/recordwalk.h): a nested run or a handler that moves the shared
// work area cannot derail it. Just before GETDATA the window's alias is put on the
// walk's record. A walk keeps the direction it started with: toggling the
// descending option while it runs applies to the next run.
//
//     _DWBROWSERSEARCH  = the search dialog (over _DWBROWSER)
//     _DWBROWSERSEARCHPILIH = the drop-down pick list that searches (over
//                         _DWBROWSERPILIH)
//     _DWDATASEARCH     = the search data window (over _DWDATABROWSER; descending on
//                         until a stored value says otherwise)
//
// A window sets CACTALIAS and ODATALISTVIEW (and its stop button, clear button,
// check boxes, date fields, CSEARCHALLORDER) before the class's POSTINIT, and
// supplies CHECKEDITSEARCH, DATASEARCHEX and GETDATA.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/browse/browse.h"

class CHECKBOX;
class _SINGLELINEEDIT;

namespace searchid {
constexpr int SYSMENU_DESCENDING = 8889;
constexpr int KIND_ALL = 999;
constexpr int KIND_NONE = 998;
}  // namespace searchid

// The run-number rule: above 1000 back to 1, else one more.
uint16_t search_next_run(uint16_t run);

template <class Base>
class SearchOn : public Base {
public:
    using Base::Base;

    // ---- members ----
    _SINGLELINEEDIT* OTANGGAL1 = nullptr;
    _SINGLELINEEDIT* OTANGGAL2 = nullptr;
    PUSHBUTTON* OBUTTONHAPUSSLE = nullptr;
    PUSHBUTTON* OBUTTONHENTICARI = nullptr;
    CHECKBOX* OSEMUADATA = nullptr;
    PUSHBUTTON* OBUTTONTUTUP = nullptr;
    CHECKBOX* OSEARCHPISAH = nullptr;
    CHECKBOX* OSEARCHDESC = nullptr;
    std::vector<int> AONLYOBJECT;
    bool LONLYGOTFOCUS = false;
    bool LSEARCHIDLE = true;
    bool LSEARCHPISAH = false;
    bool LSEARCHDESC = false;
    uint16_t WPROCESSID = 0;
    std::string CSEARCHALLORDER = "ID";
    std::string CSEARCHTGLORDER;
    bool LIGNOREVALUECHANGED = false;

    // ---- construction and events ----
    void INIT() override;
    void POSTINIT() override;
    intptr_t DISPATCH(Event& event) override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    intptr_t EDITCHANGE(ControlEvent& event) override;
    intptr_t BUTTONCLICK(ControlEvent& event) override;
    void DEACTIVATE(Event& event) override;
    void CLOSE(Event& event) override;

    // ---- runs ----
    void DATASEARCH(int kind, const Value& value = {});
    void SEARCHSEMUADATA(bool all);
    void DATASEARCHALL(uint16_t run);
    // The records of cAlias whose key in cOrder begins with the value (texts
    // compared upper-cased without trailing blanks). FALSE when stale on entry.
    virtual bool DATASEARCH1(const std::string& alias, const std::string& order, const Value& value, uint16_t run);
    // The records of alias2 that the field of each matching record of alias leads to.
    virtual bool DATASEARCH2(const std::string& alias, const std::string& order, const std::string& field,
                             const std::string& alias2, const std::string& order2, const Value& value, uint16_t run);
    // Two or three tables: with alias3 empty the records of alias2 are listed.
    virtual bool DATASEARCH3(const std::string& alias, const std::string& order, const std::string& field,
                             const std::string& alias2, const std::string& order2, const std::string& field2,
                             const std::string& alias3, const std::string& order3, const Value& value,
                             uint16_t run);
    void BUTTONHENTICARI();
    void BUTTONHAPUSSLE();
    void CHECKSYSMENUSEARCH();
    void SEARCHSTATESTART();
    void SEARCHSTATESTOP();
    // The date range of OTANGGAL1 to OTANGGAL2; an empty date is refused.
    void BUTTONCARITANGGAL();
    void BUTTONCARITANGGALEX(const Date& day, uint16_t run);
    void ADDONLYOBJECT(int controlId) { AONLYOBJECT.push_back(controlId); }
    void ONLYGOTFOCUS(bool on) { LONLYGOTFOCUS = on; }
    void OBJSEARCHDESC(CHECKBOX* box);
    void OBJSEARCHPISAH(CHECKBOX* box);

    // ---- hooks ----
    // What the changed field asks for; FALSE empties the list.
    virtual bool CHECKEDITSEARCH(CONTROL* control) { (void)control; return false; }
    virtual void DATASEARCHEX(int kind, const Value& value, uint16_t run) { (void)kind; (void)value; (void)run; }
    // FALSE stops a run before it touches the list.
    virtual bool DATASEARCHPRECHECK() { return true; }
    // Asked before each record is listed.
    virtual bool DATASEARCHGETDATAPRE() { return true; }

    // The walk of that run is stale.
    bool search_stale(uint16_t run) const { return WPROCESSID != run || this->ENDWINDOW(); }

protected:
    void advance_run() { WPROCESSID = search_next_run(WPROCESSID); }
    // Lets events through once; FALSE when the window is gone meanwhile.
    bool search_yield();
    void list_current_record();
    void show_descending_state();
};

extern template class SearchOn<_DWBROWSER>;
extern template class SearchOn<_DWDATABROWSER>;
extern template class SearchOn<_DWBROWSERPILIH>;

class _DWBROWSERSEARCH : public SearchOn<_DWBROWSER> {
public:
    using SearchOn<_DWBROWSER>::SearchOn;
    std::string CLASSNAME() const override { return "_DWBROWSERSEARCH"; }
};

class _DWDATASEARCH : public SearchOn<_DWDATABROWSER> {
public:
    using SearchOn<_DWDATABROWSER>::SearchOn;
    std::string CLASSNAME() const override { return "_DWDATASEARCH"; }
};

class _DWBROWSERSEARCHPILIH : public SearchOn<_DWBROWSERPILIH> {
public:
    using SearchOn<_DWBROWSERPILIH>::SearchOn;
    std::string CLASSNAME() const override { return "_DWBROWSERSEARCHPILIH"; }
};
