#include "gui/edit/amountgroup.h"

#include "db/settings/dbkontro.h"
#include "gui/edit/taxrow.h"

namespace {

// What an edit shows now, read as a number exactly.
rt::Decimal shown_number(const _SINGLELINEEDIT* e) { return tax::read_amount(e->CURRENTTEXT()); }

// Holds LENABLEEVENT FALSE while the hub writes its partners; a computation nested in
// another (the hub's own change event raised by a new picture) leaves it FALSE for the
// outer one.
class EventsOff {
public:
    explicit EventsOff(bool& flag) : flag_(flag), was_(flag) { flag_ = false; }
    ~EventsOff() { flag_ = was_; }

private:
    bool& flag_;
    bool was_;
};

}  // namespace

void NilaiCurrencyPartner::selection_changed() {
    if (OSLENILAI) OSLENILAI->CHECKMATAUANG();
}

// ---------------------------------------------------------------- _SLENILAI

_SLENILAI::_SLENILAI(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    PICTURE(amount::kAmountPicture);
    VALUE(sle::SleValue(rt::Decimal(0)));
    // A window that never sets BULAN gets the active month's rates, not month 0's
    // (which has none, so a foreign amount would be saved with rate and base amount 0).
    if (const DBKONTRO* k = dbkontro_current()) WBULAN = k->WAKTIFBULAN;
}

void _SLENILAI::SLENILAI3(_SLENILAI3* base) {
    OSLENILAI3 = base;
    if (base) base->SLENILAI(this);
    CALCNILAI3();
}

void _SLENILAI::SLEKURS(_SLEKURSNILAI* rate) {
    OSLEKURS = rate;
    if (rate) rate->SLENILAI(this);
    CALCKURS();
}

void _SLENILAI::CBMATAUANG(NilaiCurrencyPartner* currency) {
    OCBMATAUANG = currency;
    if (currency) currency->SLENILAI(this);
    CHECKMATAUANG();
}

void _SLENILAI::CALCKURS() {
    if (!ISCONTROLOK()) return;
    EventsOff off(LENABLEEVENT);
    const ::DBMAUANG cur = OCBMATAUANG->currency();
    try {
        OSLEKURS->VALUE(sle::SleValue(RET_KURSEX(cur, shown_number(this), shown_number(OSLENILAI3))));
    } catch (const rt::DecimalError&) {
        // A quotient beyond any rate (a tiny amount against a huge base amount): the
        // rate keeps what it showed.
    }
}

void _SLENILAI::CALCNILAI3() {
    if (!ISCONTROLOK() || LNILAI3READONLY) return;
    EventsOff off(LENABLEEVENT);
    if (OCBMATAUANG->currency_id() == 1) {
        OSLENILAI3->VALUE(sle::SleValue(shown_number(this)));
        OSLEKURS->VALUE(sle::SleValue(rt::Decimal(1)));
        return;
    }
    try {
        OSLENILAI3->VALUE(
            sle::SleValue(RET_NILAI2MU3EX(OCBMATAUANG->currency(), shown_number(this), shown_number(OSLEKURS))));
    } catch (const rt::DecimalError&) {
        // A product beyond the amount range: the base amount keeps what it showed.
    }
}

void _SLENILAI::CHECKMATAUANG() {
    if (!ISCONTROLOK()) return;
    {
        EventsOff off(LENABLEEVENT);
        const uint16_t id = OCBMATAUANG->currency_id();
        PICTURE(MU_PICTUREEX(id, amount::kAmountPicture));
        if (id == 1) {
            if (!LNILAI3READONLY) {
                OSLENILAI3->BEREADONLY(true, 1, 7);
                OSLEKURS->BEREADONLY(true, 1, 7);
            }
        } else {
            if (!LNILAI3READONLY) {
                OSLENILAI3->BEREADONLY(false, std::nullopt, std::nullopt, 0, 7);
                OSLEKURS->BEREADONLY(false, std::nullopt, std::nullopt, 0, 7);
            }
            if (!OSLEKURS->READONLY()) OSLEKURS->VALUE(sle::SleValue(GET_KURSEX_DEC(id, WBULAN)));
        }
    }
    CALCNILAI3();
}

Hook _SLENILAI::MEVENT_EDITCHANGE() {
    if (LNILAI3READONLY) CALCKURS();
    else CALCNILAI3();
    return _SINGLELINEEDIT::MEVENT_EDITCHANGE();
}

// ---------------------------------------------------------------- partners

_SLENILAI3::_SLENILAI3(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    PICTURE(amount::kAmountPicture);
    VALUE(sle::SleValue(rt::Decimal(0)));
}

Hook _SLENILAI3::MEVENT_EDITCHANGE() {
    if (OSLENILAI && OSLENILAI->ENABLEEVENT()) OSLENILAI->CALCKURS();
    return _SINGLELINEEDIT::MEVENT_EDITCHANGE();
}

_SLEKURS::_SLEKURS(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    PICTURE(amount::kRatePicture);
    VALUE(sle::SleValue(rt::Decimal(1)));
}

Hook _SLEKURSNILAI::MEVENT_EDITCHANGE() {
    if (OSLENILAI && OSLENILAI->ENABLEEVENT()) OSLENILAI->CALCNILAI3();
    return _SLEKURS::MEVENT_EDITCHANGE();
}
