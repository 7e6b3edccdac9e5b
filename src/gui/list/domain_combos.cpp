/*
 * Builds the row lists of the domain combo boxes and the constructors that load them. List
 * functions pair a shown text with a value, cbrows turns the pairs into rows, and a filling
 * constructor loads them under a CreationScope, so the owner's hooks are not called meanwhile.
 * Where a class needs other rows than its base, it passes NoFill, so that the base leaves the
 * filling and the stored default to it.
 */
#include "gui/list/domain_combos.h"

#include "db/settings/settings_lists.h"
#include "platform/runtime/number_text.h"
#include "util/globals.h"
#include "util/names.h"
#include "platform/runtime/text_case.h"

// The language changes only the text; 0 and 1 keep their meaning, so a saved value reads the same
// in both languages.
LISTROWS LIST_JENISKELAMIN() {
    if (kv::english()) return {{"Male", 0}, {"Female", 1}};
    return {{"Laki-laki", 0}, {"Perempuan", 1}};
}

LISTROWS LIST_JENISKELAMINEX() {
    if (kv::english()) return {{"M", 0}, {"F", 1}};
    return {{"L", 0}, {"P", 1}};
}

// ---------------------------------------------------------------- row lists

namespace cbrows {

ListRows from(const LISTROWS& rows) {
    ListRows out;
    out.reserve(rows.size());
    for (const auto& [text, value] : rows) out.push_back({text, Value(value)});
    return out;
}

ListRows months(bool longNames) {
    ListRows out;
    for (int m = 1; m <= 12; ++m) out.push_back({MONTHTEXT(m, longNames, 0), Value(m)});
    return out;
}

// Start 4 and active 9 give months 4 to 9; start 10 and active 3 give only month 3, as does a
// start of 0. An active month outside 1 to 12 gives no rows.
ListRows months_between(uint16_t startMonth, uint16_t activeMonth) {
    ListRows out;
    if (activeMonth < 1 || activeMonth > 12) return out;
    // A control record whose active month lies before its start month (written
    // elsewhere) still offers the active month.
    const uint16_t first = (startMonth >= 1 && startMonth <= activeMonth) ? startMonth : activeMonth;
    for (int m = first; m <= activeMonth; ++m) out.push_back({MONTHTEXT(m, true, 0), Value(m)});
    return out;
}

ListRows account_types(int group) {
    ListRows out;
    for (const auto& [text, value] : PERKIR_GOLONGANLIST()) {
        // Value 0 is listed for every group. Group 1 takes the whole list, group 2 adds value 2,
        // and another group number leaves the rows of value 0 alone.
        if (value == 0 || group == 1 || (group == 2 && value == 2)) out.push_back({text, Value(value)});
    }
    return out;
}

// The order follows the program's language but the values do not: Indonesian is 1 and English 2
// either way, so select by value, not by row number.
ListRows report_languages() {
    if (kv::english()) return {{"English", Value(2)}, {"Indonesian", Value(1)}};
    return {{"Indonesia", Value(1)}, {"English", Value(2)}};
}

ListRows health_insurance(double rate1, double rate2) {
    // The number is formatted to a fixed width, so it is trimmed to keep the padding out of the
    // parentheses.
    auto rate = [](double r) { return rt::alltrim(rt::str(r, 20, 2)); };
    return {{"JPK *1 (" + rate(rate1) + "%)", Value(1)}, {"JPK *2 (" + rate(rate2) + "%)", Value(2)}};
}

ListRows user_levels() {
    ListRows out{{kv::english() ? "** All User **" : "** Semua User **", Value(0)}};
    for (int i = 1; i <= 30; ++i) out.push_back({"User Level " + std::to_string(i), Value(i)});
    return out;
}

ListRows divisions_with_all(const LISTROWS& divisions) {
    ListRows out = from(divisions);
    // The extra row goes last, so row 1 is still the first division, unless there are no divisions
    // at all.
    out.push_back({kv::english() ? "--All Division--" : "--Semua Divisi--", Value(CBDIVISI_SEMUA)});
    return out;
}

}  // namespace cbrows

// ---------------------------------------------------------------- combos
//
// Each constructor fills the rows and makes its own first choice; the closing
// INITREGVALUE is the naming step, which lets a stored default win.

_CBBULAN::_CBBULAN(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    FILLUSING(cbrows::months(true));
    rows().INITREGVALUE();
}

_CBBULANSHORT::_CBBULANSHORT(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    FILLUSING(cbrows::months(false));
    rows().INITREGVALUE();
}

_CBBULANEX::_CBBULANEX(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    const DBKONTRO* k = dbkontro_current();
    // Without a control record the combo box stays empty.
    FILLUSING(k ? cbrows::months_between(k->WSTARTBULAN, k->WAKTIFBULAN) : ListRows{});
    rows().INITREGVALUE();
}

_CBNEGARA::_CBNEGARA(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    FILLUSING(cbrows::from(LIST_NEGARA()));
    VALUE(Value(1));
    rows().INITREGVALUE();
}

_CBMATAUANG::_CBMATAUANG(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    // A selection change during this constructor cannot reach an override in a derived class: C++
    // virtual calls stop at the class under construction.
    const CreationScope creating(*this);
    FILLUSING(cbrows::from(LIST_MAUANG(true)));
    rows().INITREGVALUE();
}

_CBMATAUANG::_CBMATAUANG(WINDOW* owner, int id, const QRect& geometry, const std::string& name, NoFill)
    : _COMBOBOX(owner, id, geometry, name) {}

::DBMAUANG _CBMATAUANG::DBMAUANG() const {
    // A value that is not a number is looked up as currency 0.
    const Value v = VALUE();
    return RETURN_DBMAUANG(v.is_number() ? static_cast<uint16_t>(v.number()) : 0);
}

_CBMUTANPADASAR::_CBMUTANPADASAR(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _CBMATAUANG(owner, id, geometry, name, NoFill{}) {
    const CreationScope creating(*this);
    FILLUSING(cbrows::from(LIST_MAUANG(false)));
    rows().INITREGVALUE();
}

_CBGOLPERKIRAAN::_CBGOLPERKIRAAN(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {}

// Adds to the rows already there instead of replacing them. This runs after construction, outside
// any CreationScope, so the owner's hooks do hear of the selection made here.
void _CBGOLPERKIRAAN::GROUPPERKIRAAN(int group) {
    for (const ListRow& r : cbrows::account_types(group)) ADDITEM(r.text, r.value);
    VALUE(Value(0));
}

// Only group 1 lists value 1; for other groups no row holds it and the call changes nothing.
void _CBGOLPERKIRAAN::HAPUSGOLONGANPERSEDIAAN() { DELETEITEMBYVALUE(Value(1)); }

_CBDIVISI::_CBDIVISI(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    const LISTROWS& divisions = LIST_DIVISI();
    FILLUSING(cbrows::from(divisions));
    // With fewer than two divisions there is nothing to choose, so the combo box is disabled on
    // row 1. DIVISI then returns 0, even when one division is shown.
    if (divisions.size() < 2) {
        CURRENTITEMNO(1);
        DISABLE();
    } else {
        _COMBOBOX::INITVALUE();
    }
    rows().INITREGVALUE();
}

_CBDIVISI::_CBDIVISI(WINDOW* owner, int id, const QRect& geometry, const std::string& name, NoFill)
    : _COMBOBOX(owner, id, geometry, name) {}

int32_t _CBDIVISI::DIVISI() const {
    const Value v = VALUE();
    return ISENABLE() && v.is_number() ? static_cast<int32_t>(v.number()) : 0;
}

_CBDIVISI2::_CBDIVISI2(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _CBDIVISI(owner, id, geometry, name, NoFill{}) {
    const CreationScope creating(*this);
    const LISTROWS& divisions = LIST_DIVISI();
    FILLUSING(cbrows::divisions_with_all(divisions));
    // Tests the divisions, not the rows: a single division already makes two rows with the "all"
    // row added, and the combo box must still be disabled.
    if (divisions.size() < 2) {
        CURRENTITEMNO(1);
        DISABLE();
    } else {
        INITVALUE();
    }
    rows().INITREGVALUE();
}

void _CBDIVISI2::INITVALUE() {
    if (rows().ITEMCOUNT() <= 1) return;
    // A missing lookup function and a missing default both become -1, which selects all divisions.
    const int32_t stored = rows().stored_default ? rows().stored_default().value_or(-1) : -1;
    if (stored == -1) {
        SETVALUESEMUADIVISI();
        return;
    }
    VALUE(Value(stored));
    // No current row means that the stored division is not in the list, for example a stored 5
    // when only 1 to 3 exist; all divisions are chosen instead.
    if (CURRENTITEMNO() == 0) SETVALUESEMUADIVISI();
}

_CBDIVISI3::_CBDIVISI3(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _CBDIVISI2(owner, id, geometry, name) {
    const CreationScope creating(*this);
    // Row 1 lasts only where INITVALUE returns early, with a single row. With two or more it goes
    // on to the stored division or to all divisions, even if _CBDIVISI2 has disabled the combo
    // box.
    CURRENTITEMNO(1);
    INITVALUE();
}

_CBBAHASALAPORAN::_CBBAHASALAPORAN(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    FILLUSING(cbrows::report_languages());
    rows().INITREGVALUE();
}

_CBSTATUSPAJAK::_CBSTATUSPAJAK(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    FILLUSING(cbrows::from(LIST_STATUSPAJAK()));
    rows().INITREGVALUE();
}

_CBSTATUSJPK::_CBSTATUSJPK(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    const DBKONTRO* k = dbkontro_current();
    // Without a control record both rates show as zero, but the two rows and their values 1 and 2
    // remain.
    FILLUSING(cbrows::health_insurance(k ? k->FJPK1 : 0, k ? k->FJPK2 : 0));
    rows().INITREGVALUE();
}

_CBPROFITCOSTCENTRE::_CBPROFITCOSTCENTRE(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    FILLUSING(cbrows::from(LIST_PCOCTR(true)));
    // No "all" row is added here, so the row count itself tells whether there is a choice.
    if (rows().ITEMCOUNT() < 2) {
        CURRENTITEMNO(1);
        DISABLE();
    } else {
        _COMBOBOX::INITVALUE();
    }
    rows().INITREGVALUE();
}

_CBJENISKELAMIN::_CBJENISKELAMIN(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    FILLUSING(cbrows::from(LIST_JENISKELAMIN()));
    _COMBOBOX::INITVALUE();
    rows().INITREGVALUE();
}

_CBUSERLEVEL::_CBUSERLEVEL(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    FILLUSING(cbrows::user_levels());
    // The first choice must come before INITREGVALUE; the other way round it could replace the
    // stored default.
    _COMBOBOX::INITVALUE();
    rows().INITREGVALUE();
}
