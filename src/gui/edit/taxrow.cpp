/*
 * Keeps the edits of a tax row in step while the user types. A change of the gross amount
 * recomputes the tax and then opens or closes the dependent controls; a change of the rate only
 * recomputes, and a change of the description opens or closes the gross amount itself. _SLENOMINAL
 * holds the links and does this work, while the rate and description edits only call back into it.
 * Until both rate and tax edit are linked, its calculating and checking methods return at once.
 */
#include "gui/edit/taxrow.h"

#include "gui/edit/picture.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "util/numbers.h"

namespace tax {

// Example: 1,000,000 at 2.65 % has 26,500 rate units, so 265 hundredths; 1,000,000 x 265 / 10,000
// gives 26,500. The 128-bit type gives the product room before the division.
rt::Decimal row_tax(rt::Decimal gross, rt::Decimal ratePercent) {
    // Decimal units are ten-thousandths: rate units / 100 are hundredths of a percent.
    const __int128 grossWhole = gross.units() / rt::Decimal::kScale;  // whole rupiah
    const __int128 rateHundredths = ratePercent.units() / 100;
    const __int128 tax = grossWhole * rateHundredths / 10000;  // C++ division cuts toward zero
    return rt::Decimal::from_units(static_cast<int64_t>(tax * rt::Decimal::kScale));
}

rt::Decimal read_amount(const std::string& text) {
    const char sep = rt::decimal_sep();
    const std::string plain = VOUNTRANSVALUE(rt::ltrim(text), std::string(1, sep));
    try {
        return rt::Decimal::parse(sle::plain_text(sle::read_digits(plain, sep, rt::Decimal::kDecimals)))
            .value_or(rt::Decimal());
    } catch (const rt::DecimalError&) {
        return rt::Decimal();
    }
}

}  // namespace tax

namespace {
const char* const kAmountPicture = "999,999,999,999";

// Enables or disables a control's window directly (its WS_DISABLED bit), past the
// control's own enable and disable methods.
void enable_window(CONTROL* c, bool on) {
    if (c && c->qwidget()) c->qwidget()->setEnabled(on);
}
}  // namespace

_SLENOMINAL::_SLENOMINAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    PICTURE(kAmountPicture);
    VALUE(sle::SleValue(0));
}

// Links both ways, so that typing in the rate can reach CALCPPH.
void _SLENOMINAL::SLETARIF(_SLETARIF* rate) {
    OTARIF = rate;
    if (rate) rate->SLENOMINAL(this);
    CHECKSTATE();
}

void _SLENOMINAL::SLEPPH(_SLEPPH* taxEdit) {
    OPPH = taxEdit;
    CHECKSTATE();
}

void _SLENOMINAL::OBJEXTRA1(CONTROL* extra) {
    OEXTRA1 = extra;
    CHECKSTATE();
}

// Link the rate and the tax edit before the description: CHECKTEXTSTATE does nothing without them,
// and linking them later runs only CHECKSTATE.
void _SLENOMINAL::SLETEXTNOMINAL(_SLETEXTNOMINAL* description) {
    OTEXTNOMINAL = description;
    if (description) description->SLENOMINAL(this);
    CHECKTEXTSTATE();
}

void _SLENOMINAL::CALCPPH() {
    if (!OTARIF || !OPPH) return;
    // Works from the texts shown in the edits, not from their values.
    const rt::Decimal gross = tax::read_amount(CURRENTTEXT());
    const rt::Decimal rate = tax::read_amount(OTARIF->CURRENTTEXT());
    OPPH->VALUE(sle::SleValue(tax::row_tax(gross, rate)));
}

void _SLENOMINAL::CHECKSTATE() {
    if (!OTARIF || !OPPH) return;
    const bool on = ISENABLE() && tax::read_amount(CURRENTTEXT()) > rt::Decimal(0);
    enable_window(OTARIF, on);
    enable_window(OPPH, on);
    // The extra control is optional, as enable_window accepts null.
    enable_window(OEXTRA1, on);
}

void _SLENOMINAL::CHECKTEXTSTATE() {
    if (!OTARIF || !OPPH) return;
    // A description of blanks alone counts as empty.
    const bool on = OTEXTNOMINAL && OTEXTNOMINAL->ISENABLE() && !rt::rtrim(OTEXTNOMINAL->CURRENTTEXT()).empty();
    enable_window(this, on);
    // Must follow the change of the own state, because CHECKSTATE asks ISENABLE: a closed gross
    // amount closes the rate and tax edits whatever its number.
    CHECKSTATE();
}

Hook _SLENOMINAL::MEVENT_EDITCHANGE() {
    CALCPPH();
    CHECKSTATE();
    return _SINGLELINEEDIT::MEVENT_EDITCHANGE();
}

_SLETARIF::_SLETARIF(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SLEPERCENTAGE(owner, id, geometry, style) {
    // Replaces the picture with decimals set by the base constructor; the base's range of 0 to 100
    // stays.
    PICTURE("999%");
    VALUE(sle::SleValue(0));
}

Hook _SLETARIF::MEVENT_EDITCHANGE() {
    if (ONOMINAL) ONOMINAL->CALCPPH();
    return _SLEPERCENTAGE::MEVENT_EDITCHANGE();
}

_SLEPPH::_SLEPPH(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    PICTURE(kAmountPicture);
    VALUE(sle::SleValue(0));
}

_SLETEXTNOMINAL::_SLETEXTNOMINAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    TEXTLIMIT(30);
    VALUE(sle::SleValue(std::string()));
}

Hook _SLETEXTNOMINAL::MEVENT_EDITCHANGE() {
    if (ONOMINAL) ONOMINAL->CHECKTEXTSTATE();
    return _SINGLELINEEDIT::MEVENT_EDITCHANGE();
}

_SLENPWP::_SLENPWP(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _SINGLELINEEDIT(owner, id, geometry, style) {
    PICTURE(tax::kNpwpPicture);
    VALUE(sle::SleValue(std::string()));
}
