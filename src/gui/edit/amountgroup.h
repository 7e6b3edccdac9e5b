#pragma once

// The linked amount group: the amount in the chosen currency (`_SLENILAI`, the hub),
// the amount in the base currency (`_SLENILAI3`), the rate (`_SLEKURSNILAI`, a
// `_SLEKURS`) and the currency combo. The hub holds the links and does every
// computation on exact Decimals; the partners keep a back link and ask the hub to
// recompute on their own changes. LENABLEEVENT keeps the hub's own writes into its
// partners from starting computations of theirs.
//
// The window links the group after creating its controls, in this order: CBMATAUANG,
// SLENILAI3, SLEKURS. Until all three are set the group computes nothing.

#include <cstdint>
#include <string>

#include "db/settings/currency_lookup.h"
#include "gui/edit/singlelineedit.h"
#include "platform/runtime/decimal.h"

class _SLENILAI;

namespace amount {
// The pictures of amounts (14 digits and 4 decimals, the N 19.4 fields) and of rates
// (6 digits and 4 decimals, the N 11.4 rate field).
inline constexpr const char* kAmountPicture = "99,999,999,999,999.9999";
inline constexpr const char* kRatePicture = "999,999.9999";
}  // namespace amount

// What the hub asks of its currency combo: the chosen currency's ID and record. The
// program's currency combo implements it, and calls selection_changed() from its
// selection-change handler in place of its base's.
class NilaiCurrencyPartner {
public:
    virtual ~NilaiCurrencyPartner() = default;
    virtual uint16_t currency_id() const = 0;
    virtual ::DBMAUANG currency() const = 0;
    // The partner's read-only switch does not apply to a combo; nothing here.
    _SLENILAI* OSLENILAI = nullptr;
    void SLENILAI(_SLENILAI* hub) { OSLENILAI = hub; }
    // The user chose a currency: the hub adapts the group.
    void selection_changed();
};

class _SLENILAI3;
class _SLEKURSNILAI;

// The amount in the chosen currency; the hub of the group.
class _SLENILAI : public _SINGLELINEEDIT {
public:
    _SLENILAI(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLENILAI"; }

    _SLENILAI3* OSLENILAI3 = nullptr;
    _SLEKURSNILAI* OSLEKURS = nullptr;
    NilaiCurrencyPartner* OCBMATAUANG = nullptr;
    bool LENABLEEVENT = true;
    // The month whose rate a currency change loads: the active month of the settings
    // object at creation (a window's BULAN still wins).
    uint16_t WBULAN = 0;
    bool LNILAI3READONLY = false;

    void SLENILAI3(_SLENILAI3* base);
    void SLEKURS(_SLEKURSNILAI* rate);
    void CBMATAUANG(NilaiCurrencyPartner* currency);
    void BULAN(uint16_t month) { WBULAN = month; }
    bool ENABLEEVENT() const { return LENABLEEVENT; }
    bool ISCONTROLOK() const { return OSLENILAI3 && OSLEKURS && OCBMATAUANG; }

    // The rate from the amount pair.
    void CALCKURS();
    // The base amount from the amount and the rate (for the base currency: the amount
    // itself and rate 1).
    void CALCNILAI3();
    // The chosen currency: the amount's picture, the partners' read-only states, the
    // month's rate, then the base amount.
    void CHECKMATAUANG();
    Hook MEVENT_EDITCHANGE() override;
};

// The amount in the base currency.
class _SLENILAI3 : public _SINGLELINEEDIT {
public:
    _SLENILAI3(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLENILAI3"; }
    _SLENILAI* OSLENILAI = nullptr;
    void SLENILAI(_SLENILAI* hub) { OSLENILAI = hub; }
    Hook MEVENT_EDITCHANGE() override;
};

// The plain exchange-rate edit.
class _SLEKURS : public _SINGLELINEEDIT {
public:
    _SLEKURS(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEKURS"; }
};

// The rate of an amount group.
class _SLEKURSNILAI : public _SLEKURS {
public:
    using _SLEKURS::_SLEKURS;
    std::string CLASSNAME() const override { return "_SLEKURSNILAI"; }
    _SLENILAI* OSLENILAI = nullptr;
    void SLENILAI(_SLENILAI* hub) { OSLENILAI = hub; }
    Hook MEVENT_EDITCHANGE() override;
};
