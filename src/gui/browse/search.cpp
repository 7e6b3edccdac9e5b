/*
 * Adds incremental searching to three browser window classes through the template SearchOn. An
 * edit, a check box or a date range starts a run, which empties the list, walks records in index
 * order and lists the ones that match. Walks let events through as they go, so the user can type,
 * stop or close the window in the middle of one. Each run therefore carries a number:
 * advance_run() outdates the earlier ones, and a walk checks search_stale() after yielding and
 * gives up when its number is old. After a yield the window itself may be gone, which is tested
 * separately.
 */
#include "gui/browse/search.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <type_traits>

#include "db/access/fieldaccess.h"
#include "db/access/recordwalk.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "gui/button/checkbox.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/listview.h"
#include "gui/window/window_ext.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/menu.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"

using dbaccess::RecordWalk;

namespace {

constexpr uint32_t kVkF6 = 117;
constexpr uint32_t kVkF7 = 118;
// Days without records let events through this often, so that Stop works.
constexpr int kDaysPerYield = 64;

// Converts by the value's kind; a value of none of the four kinds becomes monostate, which
// search_key_matches() does not accept as a key.
FieldValue search_field_of(const Value& v) {
    if (v.is_text()) return v.text();
    if (v.is_number()) return v.number();
    if (v.is_logical()) return v.logical();
    if (v.is_date()) return v.date();
    return std::monostate{};
}

// The way back from a field to a value, used for link fields; monostate becomes an empty Value.
Value search_value_of(const FieldValue& f) {
    if (auto* s = std::get_if<std::string>(&f)) return Value(*s);
    if (auto* d = std::get_if<double>(&f)) return Value(*d);
    if (auto* b = std::get_if<bool>(&f)) return Value(*b);
    if (auto* t = std::get_if<Date>(&f)) return Value(*t);
    return Value();
}

// A text search value: upper case, trailing blanks cut, leading ones kept.
Value search_prepared(const Value& v) {
    if (!v.is_text()) return v;
    return Value(rt::upper(rt::rtrim(v.text())));
}

// The record's key compared as SEARCHGETVALUE compares it: a text key cut to the
// value's length and upper-cased, any other key as it is.
bool search_key_matches(const FieldValue& key, const Value& want) {
    // A text search is a prefix search: "SMI" finds "Smith", whose first three letters become
    // "SMI", but not the shorter key "Sm". An empty text matches every text key.
    if (std::holds_alternative<std::monostate>(key)) return false;
    if (want.is_text()) {
        auto* k = std::get_if<std::string>(&key);
        if (!k) return false;
        const std::string& w = want.text();
        return rt::upper(k->substr(0, std::min(k->size(), w.size()))) == w;
    }
    // Both sides are variants, so kind and content must agree: the number 5 does not match the
    // text "5".
    return search_field_of(want) == key;
}

RecordWalk::Direction search_direction(bool descending) {
    return descending ? RecordWalk::Direction::Backward : RecordWalk::Direction::Forward;
}

// Selects the order on the alias with the access layer's rules (a missing tag ends
// the program there).
void search_set_order(const std::string& alias, const std::string& order) {
    ALIASSELECT sel(alias);
    if (sel.ok()) VOSETORDER(order);
}

const char* search_menu_text() {
    return LANGUAGEGET() == 2 ? "Search in Descending: Z..A)" : "Pencarian dalam bentuk Descending: Z..A";
}

}  // namespace

// Numbers climb to 1001 and then restart at 1: 1000 gives 1001, and 1001 gives 1. Zero, the value
// set by INIT, does not come back.
uint16_t search_next_run(uint16_t run) { return run > 1000 ? 1 : static_cast<uint16_t>(run + 1); }

// ---------------------------------------------------------------- construction

template <class Base>
void SearchOn<Base>::INIT() {
    // The search state gets its defaults before Base::INIT(), and the registry values read
    // afterwards replace them where they exist.
    AONLYOBJECT.clear();
    LSEARCHIDLE = true;
    WPROCESSID = 0;
    CSEARCHALLORDER = "ID";
    LONLYGOTFOCUS = LSEARCHPISAH = LIGNOREVALUECHANGED = false;
    // Windows based on _DATAWINDOW start descending, the others ascending, unless a stored setting
    // says otherwise.
    LSEARCHDESC = std::is_base_of_v<_DATAWINDOW, Base>;
    Base::INIT();
    this->SYSTEMMENU()->APPENDITEM(searchid::SYSMENU_DESCENDING, search_menu_text());
    const std::string key = REGISTRYKEY(*this);
    KVREGCREATEKEY(key);
    const uint32_t pisah = KVREGGETDWORD(key, "SearchPisah");
    // KVREGSUCCESS() is asked directly after each read, before another registry call, so that a
    // missing value leaves the default alone.
    if (KVREGSUCCESS()) LSEARCHPISAH = pisah != 0;
    const uint32_t desc = KVREGGETDWORD(key, "SearchDescending");
    if (KVREGSUCCESS()) {
        LSEARCHDESC = desc != 0;
        // Writes the setting back as 0 or 1, so a stored 5 becomes 1.
        KVREGWRITEDWORD(key, "SearchDescending", LSEARCHDESC ? 1 : 0);
    }
    // The menu item shows the real starting state (also the data window's).
    show_descending_state();
}

// No search is running yet, so Stop starts disabled; SEARCHSTATESTART() enables it. The two hot
// key captions name the keys that CHECKKEYEVENT() handles.
template <class Base>
void SearchOn<Base>::POSTINIT() {
    Base::POSTINIT();
    if (auto* b = dynamic_cast<_PUSHBUTTONBITMAP*>(OBUTTONHENTICARI)) b->CAPTIONHOTKEY("Ctrl+F6");
    if (OBUTTONHENTICARI) OBUTTONHENTICARI->DISABLE();
    if (auto* b = dynamic_cast<_PUSHBUTTONBITMAP*>(OBUTTONHAPUSSLE)) b->CAPTIONHOTKEY("Ctrl+F7");
}

// LSEARCHDESC is the one source of truth; the menu item and the optional check box are both set
// from it.
template <class Base>
void SearchOn<Base>::show_descending_state() {
    if (MENU* m = this->SYSTEMMENU()) {
        if (LSEARCHDESC) m->CHECKITEM(searchid::SYSMENU_DESCENDING);
        else m->UNCHECKITEM(searchid::SYSMENU_DESCENDING);
    }
    if (OSEARCHDESC) OSEARCHDESC->CHECKED(LSEARCHDESC);
}

// Connects a check box to the direction flag, checked meaning Z..A. Passing null just disconnects
// it.
template <class Base>
void SearchOn<Base>::OBJSEARCHDESC(CHECKBOX* box) {
    OSEARCHDESC = box;
    if (!box) return;
    if (auto* own = dynamic_cast<_CHECKBOX*>(box)) {
        own->CAPTION("A..Z");
        own->CAPTIONCHECKED("Z..A");
        own->CAPTIONUNCHECKED("A..Z");
    }
    box->CHECKED(LSEARCHDESC);
    box->TOOLTIPTEXT(LANGUAGEGET() == 2
                         ? "A..Z : Search Ascending...\r\nZ..A : Search Descending..."
                         : "A..Z : Mencari data secara ascending...\r\nZ..A : Mencari data secara descending...");
}

template <class Base>
void SearchOn<Base>::OBJSEARCHPISAH(CHECKBOX* box) {
    OSEARCHPISAH = box;
    if (box) box->CHECKED(LSEARCHPISAH);
}

// ---------------------------------------------------------------- events

template <class Base>
intptr_t SearchOn<Base>::DISPATCH(Event& event) {
    // The search is stopped before the base class handles the close, so a walk waiting in a yield
    // is already outdated by then.
    if (event.message == wm::CLOSE) BUTTONHENTICARI();
    if (event.message == wm::SYSCOMMAND && (event.wParam & 0xFFFF) == searchid::SYSMENU_DESCENDING &&
        this->browse_shown())
        CHECKSYSMENUSEARCH();
    return Base::DISPATCH(event);
}

template <class Base>
bool SearchOn<Base>::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // Ctrl alone counts, not Ctrl+Shift. The key still goes on to the base class after the search
    // has reacted.
    if (message == wm::KEYDOWN && appkeys::control_down() && !appkeys::shift_down()) {
        if (wParam == kVkF6) BUTTONHENTICARI();
        else if (wParam == kVkF7) BUTTONHAPUSSLE();
    }
    return Base::CHECKKEYEVENT(message, wParam, lParam);
}

// Decides whether an edit concerns the search. An empty AONLYOBJECT lets every control count;
// otherwise only the listed control ids do, and LONLYGOTFOCUS further requires the focus.
template <class Base>
intptr_t SearchOn<Base>::EDITCHANGE(ControlEvent& event) {
    CONTROL* control = event.control;
    const intptr_t r = Base::EDITCHANGE(event);
    if (this->ENDWINDOW() || !this->browse_shown() || !control) return r;
    if (LONLYGOTFOCUS && !control->HASFOCUS()) return r;
    if (!AONLYOBJECT.empty() &&
        std::find(AONLYOBJECT.begin(), AONLYOBJECT.end(), control->CONTROLID()) == AONLYOBJECT.end())
        return r;
    // Stops the running search even when the tests below start no new one, since its results
    // belong to the old text.
    advance_run();
    if (OSEMUADATA && OSEMUADATA->CHECKED()) OSEMUADATA->CHECKED(false);
    // Controls other than _SINGLELINEEDIT cannot report who made the change, so theirs is taken as
    // the user's.
    bool changedByUser = true;
    if (auto* sle = dynamic_cast<_SINGLELINEEDIT*>(control)) changedByUser = sle->VALUECHANGED();
    if (LIGNOREVALUECHANGED || changedByUser) {
        // When CHECKEDITSEARCH() does not take the edit, the list is emptied instead of keeping
        // rows for an earlier value.
        if (!CHECKEDITSEARCH(control)) SEARCHSEMUADATA(false);
    }
    return r;
}

template <class Base>
intptr_t SearchOn<Base>::BUTTONCLICK(ControlEvent& event) {
    const intptr_t r = Base::BUTTONCLICK(event);
    if (!this->browse_shown() || !event.control) return r;
    const int id = event.control->CONTROLID();
    if (OSEMUADATA && id == OSEMUADATA->CONTROLID()) {
        SEARCHSEMUADATA(OSEMUADATA->CHECKED());
    } else if (OSEARCHPISAH && id == OSEARCHPISAH->CONTROLID()) {
        LSEARCHPISAH = OSEARCHPISAH->CHECKED();
        const std::string key = REGISTRYKEY(*this);
        KVREGCREATEKEY(key);
        KVREGWRITEDWORD(key, "SearchPisah", LSEARCHPISAH ? 1 : 0);
    } else if (OSEARCHDESC && id == OSEARCHDESC->CONTROLID()) {
        // The flag is flipped, not read from the box. Starting ascending, the click checks the
        // box, the flag turns true, and show_descending_state() sets the box to that same state.
        CHECKSYSMENUSEARCH();
    }
    return r;
}

// Losing activation also ends a running search.
template <class Base>
void SearchOn<Base>::DEACTIVATE(Event& event) {
    BUTTONHENTICARI();
    Base::DEACTIVATE(event);
}

template <class Base>
void SearchOn<Base>::CLOSE(Event& event) {
    // A walk that gets control back after the close finds itself stale.
    BUTTONHENTICARI();
    // The pointers are cleared before the base closes the window. An outdated walk may still
    // return into SEARCHSTATESTOP(), which tests its pointer before using it.
    OBUTTONHAPUSSLE = OBUTTONHENTICARI = OBUTTONTUTUP = nullptr;
    OSEMUADATA = OSEARCHPISAH = OSEARCHDESC = nullptr;
    OTANGGAL1 = OTANGGAL2 = nullptr;
    Base::CLOSE(event);
}

// Flips the direction and stores it. A RecordWalk takes its direction when it is built, so one
// already under way keeps its own.
template <class Base>
void SearchOn<Base>::CHECKSYSMENUSEARCH() {
    LSEARCHDESC = !LSEARCHDESC;
    show_descending_state();
    const std::string key = REGISTRYKEY(*this);
    KVREGCREATEKEY(key);
    KVREGWRITEDWORD(key, "SearchDescending", LSEARCHDESC ? 1 : 0);
}

// Only outdates the run and does not wait for it. The walk notices at its next stale check, and
// the method that started it then disables the button.
template <class Base>
void SearchOn<Base>::BUTTONHENTICARI() {
    advance_run();
}

// Empties each edit field according to its kind; a value that is not text, date or number is left
// as it is. AONLYOBJECT limits the fields here just as it does in EDITCHANGE().
template <class Base>
void SearchOn<Base>::BUTTONHAPUSSLE() {
    for (CONTROL* c : this->GETALLCHILDREN()) {
        auto* sle = dynamic_cast<_SINGLELINEEDIT*>(c);
        if (!sle) continue;
        if (!AONLYOBJECT.empty() &&
            std::find(AONLYOBJECT.begin(), AONLYOBJECT.end(), sle->CONTROLID()) == AONLYOBJECT.end())
            continue;
        const sle::SleValue v = sle->VALUE();
        if (v.is_text()) sle->VALUE(sle::SleValue(std::string()));
        else if (v.is_date()) sle->VALUE(sle::SleValue(Date()));
        else if (v.is_number()) sle->VALUE(sle::SleValue(rt::Decimal()));
    }
    DATASEARCH(searchid::KIND_NONE);
}

template <class Base>
void SearchOn<Base>::SEARCHSTATESTART() {
    LSEARCHIDLE = false;
    if (OBUTTONHENTICARI) OBUTTONHENTICARI->ENABLE();
}

template <class Base>
void SearchOn<Base>::SEARCHSTATESTOP() {
    LSEARCHIDLE = true;
    if (OBUTTONHENTICARI && !this->ENDWINDOW()) OBUTTONHENTICARI->DISABLE();
}

// ---------------------------------------------------------------- runs

template <class Base>
bool SearchOn<Base>::search_yield() {
    QPointer<QWidget> alive = this->qwidget();
    WALKYIELD();
    return !alive.isNull();
}

// DATASEARCHGETDATAPRE() acts as the filter: a record it refuses is not passed to GETDATA().
template <class Base>
void SearchOn<Base>::list_current_record() {
    if (DATASEARCHGETDATAPRE()) this->GETDATA(false);
}

template <class Base>
void SearchOn<Base>::DATASEARCH(int kind, const Value& value) {
    // Comes before the checks, so even a search that is refused stops the one before it.
    advance_run();
    if (this->ENDWINDOW()) return;
    if (!DATASEARCHPRECHECK()) return;
    QPointer<QWidget> alive = this->qwidget();
    SEARCHSTATESTART();
    if (this->ODATALISTVIEW) this->ODATALISTVIEW->DELETEALL();
    // WPROCESSID is passed by value, so the walk keeps its own number when a later run advances
    // the member. A kind of 0 starts no walk and leaves the list empty.
    if (kind == searchid::KIND_ALL) DATASEARCHALL(WPROCESSID);
    else if (kind != 0) DATASEARCHEX(kind, value, WPROCESSID);
    // The walk yields, so the window may have been destroyed meanwhile; SEARCHSTATESTOP() touches
    // members and must not run then.
    if (alive.isNull()) return;
    SEARCHSTATESTOP();
}

template <class Base>
void SearchOn<Base>::SEARCHSEMUADATA(bool all) {
    DATASEARCH(all ? searchid::KIND_ALL : searchid::KIND_NONE);
}

// Lists the records of CACTALIAS in the CSEARCHALLORDER order, with no key to compare.
template <class Base>
void SearchOn<Base>::DATASEARCHALL(uint16_t run) {
    if (search_stale(run)) return;
    search_set_order(this->CACTALIAS, CSEARCHALLORDER);
    RecordWalk walk(this->CACTALIAS, CSEARCHALLORDER, search_direction(LSEARCHDESC));
    walk.top();
    while (!search_stale(run) && !walk.at_end()) {
        if (!search_yield()) return;
        if (search_stale(run)) return;
        // Placed after the yield, because handled events may have moved the work area and
        // GETDATA() reads the current record.
        if (!walk.place()) break;
        list_current_record();
        walk.next();
    }
    if (!search_stale(run)) walk.finish();
}

// Returns false only when the run was already stale on entry; a walk that was stopped halfway or
// found nothing also returns true.
template <class Base>
bool SearchOn<Base>::DATASEARCH1(const std::string& alias, const std::string& order, const Value& value,
                                 uint16_t run) {
    if (search_stale(run)) return false;
    const Value want = search_prepared(value);
    search_set_order(alias, order);
    RecordWalk walk(alias, order, search_direction(LSEARCHDESC));
    walk.seek(search_field_of(want), want.is_text(), walk.backward());
    // Matching keys lie side by side in the order, so the first mismatch ends the walk. For "AB"
    // among AA, ABA, ABC, AC a forward walk lists ABA and ABC and ends at AC; a backward walk
    // lists ABC and ABA and ends at AA.
    while (!search_stale(run) && !walk.at_end() && search_key_matches(walk.key(), want)) {
        if (!search_yield()) return true;
        if (search_stale(run)) return true;
        if (DATASEARCHGETDATAPRE()) {
            // Placed after the filter, so GETDATA() starts on the walk's record whatever work area
            // the filter left selected.
            if (!walk.place()) break;
            this->GETDATA(false);
        }
        walk.next();
    }
    if (!search_stale(run)) walk.finish();
    return true;
}

// Joins two tables: each match in the first supplies, through field, the value searched for in the
// second. The rows listed come from alias2.
template <class Base>
bool SearchOn<Base>::DATASEARCH2(const std::string& alias, const std::string& order, const std::string& field,
                                 const std::string& alias2, const std::string& order2, const Value& value,
                                 uint16_t run) {
    if (search_stale(run)) return false;
    const Value want = search_prepared(value);
    search_set_order(alias, order);
    RecordWalk walk(alias, order, search_direction(LSEARCHDESC));
    walk.seek(search_field_of(want), want.is_text(), walk.backward());
    while (!search_stale(run) && !walk.at_end() && search_key_matches(walk.key(), want)) {
        if (!search_yield()) return true;
        if (search_stale(run)) return true;
        if (!walk.place()) break;
        // The link is read from the current record, so place() has to come first. It is passed on
        // raw because DATASEARCH1() prepares its own value.
        const Value link = search_value_of(CURRENTAREA()->fieldGet(field));
        DATASEARCH1(alias2, order2, link, run);
        if (search_stale(run)) return true;
        walk.next();
    }
    return true;
}

// Chains up to three tables. An empty alias3 ends the chain at the second table, whose records are
// then listed directly.
template <class Base>
bool SearchOn<Base>::DATASEARCH3(const std::string& alias, const std::string& order, const std::string& field,
                                 const std::string& alias2, const std::string& order2, const std::string& field2,
                                 const std::string& alias3, const std::string& order3, const Value& value,
                                 uint16_t run) {
    if (search_stale(run)) return false;
    const Value want = search_prepared(value);
    search_set_order(alias, order);
    RecordWalk outer(alias, order, search_direction(LSEARCHDESC));
    outer.seek(search_field_of(want), want.is_text(), outer.backward());
    while (!search_stale(run) && !outer.at_end() && search_key_matches(outer.key(), want)) {
        if (!outer.place()) break;
        // Prepared here because the inner walk seeks and compares with it directly, while the
        // value for the third table is prepared inside DATASEARCH1().
        const Value link = search_prepared(search_value_of(CURRENTAREA()->fieldGet(field)));
        search_set_order(alias2, order2);
        RecordWalk inner(alias2, order2, search_direction(LSEARCHDESC));
        inner.seek(search_field_of(link), link.is_text(), inner.backward());
        while (!search_stale(run) && !inner.at_end() && search_key_matches(inner.key(), link)) {
            if (!search_yield()) return true;
            if (search_stale(run)) break;
            if (!inner.place()) break;
            if (alias3.empty()) {
                if (DATASEARCHGETDATAPRE()) this->GETDATA(false);
            } else {
                const Value next = search_value_of(CURRENTAREA()->fieldGet(field2));
                DATASEARCH1(alias3, order3, next, run);
            }
            if (search_stale(run)) break;
            inner.next();
        }
        // The breaks above leave only the inner loop; this one ends the outer walk for a stale
        // run.
        if (search_stale(run)) break;
        outer.next();
    }
    return true;
}

template <class Base>
void SearchOn<Base>::BUTTONCARITANGGAL() {
    if (this->ENDWINDOW() || !OTANGGAL1 || !OTANGGAL2) return;
    const Date d1 = OTANGGAL1->VALUE().date();
    const Date d2 = OTANGGAL2->VALUE().date();
    if (d1.empty() || d2.empty()) {
        // An empty date would walk millions of days: refused before any walk.
        BOXERROR(this, LANGUAGEGET() == 2 ? "Please fill in both dates of the range !"
                                          : "Silakan isi kedua tanggal dari rentang ini !");
        return;
    }
    advance_run();
    if (OSEMUADATA) OSEMUADATA->CHECKED(false);
    // Read after advance_run(), so it is this search's own number.
    const uint16_t run = WPROCESSID;
    QPointer<QWidget> alive = this->qwidget();
    SEARCHSTATESTART();
    if (this->ODATALISTVIEW) this->ODATALISTVIEW->DELETEALL();
    // Copied once because the user can flip LSEARCHDESC during a yield, and the loop's bound and
    // step must keep to one direction.
    const bool descending = LSEARCHDESC;
    int days = 0;
    // Both ends are included. From the 3rd to the 5th it visits 3, 4, 5 ascending or 5, 4, 3
    // descending; a first date later than the second visits no day.
    for (Date d = descending ? d2 : d1; descending ? !(d < d1) : !(d > d2); d += descending ? -1 : 1) {
        if (alive.isNull() || search_stale(run)) break;
        // BUTTONCARITANGGALEX() yields only for records it finds, so a long empty stretch needs
        // its own yield, on day 64, 128 and so on.
        if (++days % kDaysPerYield == 0) {
            if (!search_yield()) return;
            if (search_stale(run)) break;
        }
        BUTTONCARITANGGALEX(d, run);
        if (alive.isNull()) return;
    }
    if (alive.isNull()) return;
    SEARCHSTATESTOP();
}

// Lists the records of one day. Without an alias or a date order it does nothing.
template <class Base>
void SearchOn<Base>::BUTTONCARITANGGALEX(const Date& day, uint16_t run) {
    if (this->CACTALIAS.empty() || CSEARCHTGLORDER.empty()) return;
    search_set_order(this->CACTALIAS, CSEARCHTGLORDER);
    RecordWalk walk(this->CACTALIAS, CSEARCHTGLORDER, search_direction(LSEARCHDESC));
    walk.seek(FieldValue(day), false, walk.backward());
    while (!search_stale(run) && !walk.at_end()) {
        if (!walk.place()) break;
        // CSEARCHTGLORDER serves as the order and as the field name, so the two must be the same
        // in the table. The walk ends at the first record with another date.
        const FieldValue v = CURRENTAREA()->fieldGet(CSEARCHTGLORDER);
        if (!(std::holds_alternative<Date>(v) && std::get<Date>(v) == day)) break;
        if (!search_yield()) return;
        if (search_stale(run)) return;
        if (DATASEARCHGETDATAPRE()) {
            // Placed a second time, since the yield and the filter both ran after the first
            // placement.
            if (!walk.place()) break;
            this->GETDATA(false);
        }
        walk.next();
    }
}

// The member bodies live in this source file, so each base class used with SearchOn needs an
// instantiation here; without it the linker finds no code for it.
template class SearchOn<_DWBROWSER>;
template class SearchOn<_DWDATABROWSER>;
template class SearchOn<_DWBROWSERPILIH>;
