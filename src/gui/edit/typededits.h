#pragma once

// Small typed edits on the single-line edit base, each fixing what may be typed or
// what the value means:
//   `_SLEDEBETCREDIT`   the side of an amount (1 debit, 2 credit, 0 both) shown as a word
//                       and switched with one key;
//   `_SLEBULANTAHUN`    a period shown as month name and year, set as two numbers;
//   `_SLEDUPLICATOR`    copies what is typed into up to eight edits that still follow it;
//   `_SLEPERCENTAGE`    0 to 100 with two decimals, stepped by 1 and 10;
//   `_SLEPHONE`, `_SLEONLYASTERIK`   character filters;
//   `_SLEDEPEND`, `_SLEDEPENDPHONE`  enable a follower edit while they hold text;
//   `_SLEHEXADECIMAL`   one byte as two hexadecimal digits;
//   `_SLEID`            a record ID as wide as a table's ID field;
//   `_VERTICALSPINNER`  writes its position into a bound edit.

#include <array>
#include <cstdint>
#include <string>

#include "gui/edit/singlelineedit.h"
#include "platform/gui/spinners.h"

namespace typededits {
// The simple beep of a refused character (counted for tests).
void refuse_beep();
int beep_count();
}  // namespace typededits

class _SLEDEBETCREDIT : public _SINGLELINEEDIT {
public:
    // The words are chosen once, in the language of the moment.
    _SLEDEBETCREDIT(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEDEBETCREDIT"; }

    uint16_t WVALUEID = 0;
    std::string CTEXTDEBET;
    std::string CTEXTCREDIT;
    std::string CTEXTBOTH;
    bool LALLOWBOTH = false;

    uint16_t VALUEID() const { return WVALUEID; }
    void ALLOWBOTH(bool on) { LALLOWBOTH = on; }
    // Shows the side's word and tells the owner (its ASSIGNDEBETCREDIT hook).
    void ASSIGNDEBETCREDIT();
    intptr_t DISPATCH(Event& event) override;

protected:
    // A number sets the side; any other value is ignored. Answers v.
    sle::SleValue value_assign(const sle::SleValue& v) override;
};

// What a window with debit/credit edits is told of every change of side.
class DebetCreditWatcher {
public:
    virtual ~DebetCreditWatcher() = default;
    virtual void ASSIGNDEBETCREDIT(int controlId) = 0;
};

class _SLEBULANTAHUN : public _SINGLELINEEDIT {
public:
    using _SINGLELINEEDIT::_SINGLELINEEDIT;
    std::string CLASSNAME() const override { return "_SLEBULANTAHUN"; }
    uint16_t WBULAN = 0;
    uint16_t WTAHUN = 0;
    uint16_t VALUEBULAN(uint16_t month);
    uint16_t VALUETAHUN(uint16_t year);
    // The month's long name in the current language, a blank and the four-digit year.
    void ASSIGNVALUE();
    // The period key: the year as 4 digits, the month as 2 ("202403").
    std::string VALUEEX() const;
};

class _SLEDUPLICATOR : public _SINGLELINEEDIT {
public:
    _SLEDUPLICATOR(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEDUPLICATOR"; }
    std::string CLASTTEXT;
    std::array<_SINGLELINEEDIT*, 8> OSLEDUPLICATE{};  // OSLEDUPLICATE1 to 8
    Hook MEVENT_EDITCHANGE() override;
    void FOCUSCHANGE(bool gained) override;
};

class _SLEPERCENTAGE : public _SINGLELINEEDIT {
public:
    _SLEPERCENTAGE(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEPERCENTAGE"; }
    intptr_t DISPATCH(Event& event) override;
};

class _SLEPHONE : public _SINGLELINEEDIT {
public:
    using _SINGLELINEEDIT::_SINGLELINEEDIT;
    std::string CLASSNAME() const override { return "_SLEPHONE"; }
    intptr_t DISPATCH(Event& event) override;
};

class _SLEONLYASTERIK : public _SINGLELINEEDIT {
public:
    using _SINGLELINEEDIT::_SINGLELINEEDIT;
    std::string CLASSNAME() const override { return "_SLEONLYASTERIK"; }
    intptr_t DISPATCH(Event& event) override;
};

class _SLEDEPEND : public _SINGLELINEEDIT {
public:
    _SLEDEPEND(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEDEPEND"; }
    _SINGLELINEEDIT* SLECHILD(_SINGLELINEEDIT* follower);
    // The follower is enabled exactly while this edit is enabled and holds text.
    Hook MEVENT_EDITCHANGE() override;
    intptr_t DISPATCH(Event& event) override;

private:
    _SINGLELINEEDIT* ochild_ = nullptr;
};

class _SLEDEPENDPHONE : public _SLEPHONE {
public:
    _SLEDEPENDPHONE(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEDEPENDPHONE"; }
    _SLEPHONE* SLECHILD(_SLEPHONE* follower);
    Hook MEVENT_EDITCHANGE() override;
    intptr_t DISPATCH(Event& event) override;

private:
    _SLEPHONE* ochild_ = nullptr;
};

class _SLEHEXADECIMAL : public _SINGLELINEEDIT {
public:
    _SLEHEXADECIMAL(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "_SLEHEXADECIMAL"; }
    // The byte (0 to 255), or -1 while fewer than two digits are shown.
    int ASCIIVALUE() const;
    // A byte outside 0 to 255 empties the edit.
    sle::SleValue ASCIIVALUE(int byte);
    bool ISVALIDENTRY() const;
    bool ISVALIDENTRYEX() const;
    // An incomplete entry is cleared on leaving.
    void FOCUSCHANGE(bool gained) override;

protected:
    // A text loses its trailing blanks first.
    sle::SleValue value_assign(const sle::SleValue& v) override;
};

class _SLEID : public _SINGLELINEEDIT {
public:
    using _SINGLELINEEDIT::_SINGLELINEEDIT;
    std::string CLASSNAME() const override { return "_SLEID"; }
    using _SINGLELINEEDIT::PICTURE;
    // The picture "9" repeated as wide as the table's field ID, and the value 0. A
    // table without the field ID is the fatal error of the field-length lookup.
    void PICTUREALIAS(const std::string& alias);
};

class _VERTICALSPINNER : public VERTICALSPINNER {
public:
    using VERTICALSPINNER::VERTICALSPINNER;
    std::string CLASSNAME() const override { return "_VERTICALSPINNER"; }
    SINGLELINEEDIT* SLE(SINGLELINEEDIT* edit) { return osle_ = edit; }
    // The bound edit takes the position, whole text selected.
    Hook MEVENT_SPINNER(ControlEvent& event) override;

private:
    SINGLELINEEDIT* osle_ = nullptr;
};
