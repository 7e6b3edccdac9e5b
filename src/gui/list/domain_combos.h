#pragma once

// Ready-made combo boxes that fill themselves with one fixed domain when they are
// created: months, countries, currencies, account types, divisions, report languages,
// tax statuses, health-insurance rates, profit/cost centres, sexes and user levels.
// Texts follow the language of the moment of creation. Each combo chooses its first
// row while it is created; the stored default of the control then wins when a row has
// it (the naming step of the program's combo box).
//
// The row lists are plain functions, so the rules are reachable without a window.

#include <cstdint>
#include <string>

#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "gui/list/combobox.h"

// The value of the all-divisions row of the division filters.
inline constexpr int32_t CBDIVISI_SEMUA = 99999999;

// Sexes: long and one-letter forms, value 0 male, 1 female.
LISTROWS LIST_JENISKELAMIN();
LISTROWS LIST_JENISKELAMINEX();

namespace cbrows {
ListRows from(const LISTROWS& rows);
// The twelve month names, long or short, in the current language.
ListRows months(bool longNames);
// The long month names from the start month up to the active month. An active month
// before the start month lists the active month alone; a month outside 1..12 lists
// nothing.
ListRows months_between(uint16_t startMonth, uint16_t activeMonth);
// The account types a group allows, in the order of the account-type list.
ListRows account_types(int group);
ListRows report_languages();
// "JPK *1 (<rate>%)" and "JPK *2 (<rate>%)", the rates written with two decimals.
ListRows health_insurance(double rate1, double rate2);
ListRows user_levels();
// The division list, then the all-divisions row.
ListRows divisions_with_all(const LISTROWS& divisions);
}  // namespace cbrows

class _CBBULAN : public _COMBOBOX {
public:
    _CBBULAN(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBBULAN"; }
};

class _CBBULANSHORT : public _COMBOBOX {
public:
    _CBBULANSHORT(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBBULANSHORT"; }
};

class _CBBULANEX : public _COMBOBOX {
public:
    _CBBULANEX(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBBULANEX"; }
};

class _CBNEGARA : public _COMBOBOX {
public:
    _CBNEGARA(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBNEGARA"; }
};

// Currencies by code; the value is the currency ID. Needs G_MAUANG open.
class _CBMATAUANG : public _COMBOBOX {
public:
    _CBMATAUANG(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBMATAUANG"; }
    // The currency record of the current value.
    ::DBMAUANG DBMAUANG() const;

protected:
    struct NoFill {};
    _CBMATAUANG(WINDOW* owner, int id, const QRect& geometry, const std::string& name, NoFill);
};

// The currencies without the base currency (ID 1).
class _CBMUTANPADASAR : public _CBMATAUANG {
public:
    _CBMUTANPADASAR(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBMUTANPADASAR"; }
};

class _CBGOLPERKIRAAN : public _COMBOBOX {
public:
    _CBGOLPERKIRAAN(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBGOLPERKIRAAN"; }
    // Appends the account types the group allows and selects the value 0.
    void GROUPPERKIRAAN(int group);
    // Removes the inventory type (value 1).
    void HAPUSGOLONGANPERSEDIAAN();
};

class _CBDIVISI : public _COMBOBOX {
public:
    _CBDIVISI(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBDIVISI"; }
    // The value while the combo is enabled, else 0.
    int32_t DIVISI() const;

protected:
    struct NoFill {};
    _CBDIVISI(WINDOW* owner, int id, const QRect& geometry, const std::string& name, NoFill);
};

class _CBDIVISI2 : public _CBDIVISI {
public:
    _CBDIVISI2(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBDIVISI2"; }
    bool SEMUADIVISI() const { return DIVISI() == CBDIVISI_SEMUA; }
    void SETVALUESEMUADIVISI() { VALUE(Value(CBDIVISI_SEMUA)); }
    // With more than one row: the stored division when a row has it, else all divisions.
    void INITVALUE();
};

// As the division filter, but always ends on the stored division or all divisions.
class _CBDIVISI3 : public _CBDIVISI2 {
public:
    _CBDIVISI3(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBDIVISI3"; }
};

class _CBBAHASALAPORAN : public _COMBOBOX {
public:
    _CBBAHASALAPORAN(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBBAHASALAPORAN"; }
};

class _CBSTATUSPAJAK : public _COMBOBOX {
public:
    _CBSTATUSPAJAK(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBSTATUSPAJAK"; }
};

class _CBSTATUSJPK : public _COMBOBOX {
public:
    _CBSTATUSJPK(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBSTATUSJPK"; }
};

// "---", then the profit/cost centres by name. Needs G_PCOCTR open.
class _CBPROFITCOSTCENTRE : public _COMBOBOX {
public:
    _CBPROFITCOSTCENTRE(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBPROFITCOSTCENTRE"; }
};

class _CBJENISKELAMIN : public _COMBOBOX {
public:
    _CBJENISKELAMIN(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBJENISKELAMIN"; }
};

class _CBUSERLEVEL : public _COMBOBOX {
public:
    _CBUSERLEVEL(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_CBUSERLEVEL"; }
};
