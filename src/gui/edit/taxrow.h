#pragma once
// The edits of a withholding-tax row: the gross amount (the hub holding the links and
// computing), the rate, the tax withheld and the income description; and the
// taxpayer-number edit. Links are plain references between controls of one window.

#include <string>

#include "gui/edit/singlelineedit.h"
#include "gui/edit/typededits.h"
#include "platform/runtime/decimal.h"

namespace tax {

// The tax of a row: (gross x rate in hundredths of a percent) div 10,000, in integers,
// the fraction cut off toward zero. Whole-percent rates give (gross x rate) div 100;
// rates such as 2.65 % come out right too. Never through binary floating point.
rt::Decimal row_tax(rt::Decimal gross, rt::Decimal ratePercent);

// The number a text of an edit stands for (thousands separators skipped, the current
// decimal separator), exact; a text that is no number reads as 0.
rt::Decimal read_amount(const std::string& text);

// The taxpayer-number picture: 15 digits in groups of 2, 3, 3, 1, 3 and 3.
inline constexpr const char* kNpwpPicture = "99 999 999 9 999 999";

}  // namespace tax

class _SLETARIF;
class _SLEPPH;
class _SLETEXTNOMINAL;

// The gross amount of a row.
class _SLENOMINAL : public _SINGLELINEEDIT {
public:
    _SLENOMINAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLENOMINAL"; }

    _SLETEXTNOMINAL* OTEXTNOMINAL = nullptr;
    _SLETARIF* OTARIF = nullptr;
    _SLEPPH* OPPH = nullptr;
    CONTROL* OEXTRA1 = nullptr;

    void SLETARIF(_SLETARIF* rate);
    void SLEPPH(_SLEPPH* taxEdit);
    void OBJEXTRA1(CONTROL* extra);
    void SLETEXTNOMINAL(_SLETEXTNOMINAL* description);

    void CALCPPH();
    void CHECKSTATE();
    void CHECKTEXTSTATE();
    Hook MEVENT_EDITCHANGE() override;
};

// The tax rate of a row, whole percent (a percentage edit with its own picture).
class _SLETARIF : public _SLEPERCENTAGE {
public:
    _SLETARIF(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLETARIF"; }
    _SLENOMINAL* ONOMINAL = nullptr;
    void SLENOMINAL(_SLENOMINAL* gross) { ONOMINAL = gross; }
    Hook MEVENT_EDITCHANGE() override;
};

// The tax withheld, written by the gross amount.
class _SLEPPH : public _SINGLELINEEDIT {
public:
    _SLEPPH(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEPPH"; }
};

// The description of the income; the gross amount is open only while it is filled in.
class _SLETEXTNOMINAL : public _SINGLELINEEDIT {
public:
    _SLETEXTNOMINAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLETEXTNOMINAL"; }
    _SLENOMINAL* ONOMINAL = nullptr;
    void SLENOMINAL(_SLENOMINAL* gross) { ONOMINAL = gross; }
    Hook MEVENT_EDITCHANGE() override;
};

// The taxpayer number.
class _SLENPWP : public _SINGLELINEEDIT {
public:
    _SLENPWP(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLENPWP"; }
};
