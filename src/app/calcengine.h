#pragma once

// The pocket calculator behind the pop-up calculator window, without the window: a
// display, the digits, the decimal separator, + - x / =, clear entry, clear all and
// Backspace. Numbers are fixed-point decimals with four places (rt::Decimal), so
// 0.1 + 0.2 shows 0.3 and amounts add exactly; a division by zero or a result out of
// range shows an error on the display (never "inf"), and the next digit or clear
// starts afresh.

#include <string>

#include "platform/runtime/decimal.h"

class CALCENGINE {
public:
    // The calculator's keys (the digits are '0' to '9').
    enum KEY : int {
        KEYPOINT = '.',
        KEYADD = '+',
        KEYSUB = '-',
        KEYMUL = '*',
        KEYDIV = '/',
        KEYEQUALS = '=',
        KEYCLEARENTRY = 0x100,  // the number being typed back to 0
        KEYCLEARALL,            // everything back to 0
        KEYBACK,                // the last typed digit off
    };

    // `point`: the decimal separator the display shows.
    explicit CALCENGINE(char point = '.') : point_(point) {}

    // Presses a key; FALSE for a code that is no key.
    bool PRESS(int key);

    // The display: the number being typed or the last result, with the separator;
    // after an error its message in the user's language.
    std::string DISPLAY() const;
    // The number of the display (0 after an error).
    rt::Decimal VALUE() const;
    bool ERROR() const { return error_; }
    // An operation waits for its second number.
    char PENDING() const { return pending_; }

    // The longest number typed: digits before and after the separator.
    static constexpr int kIntegerDigits = 14;
    static constexpr int kDecimalDigits = rt::Decimal::kDecimals;

private:
    void digit(char d);
    void point();
    void operate(char op);
    void equals();
    bool apply();  // accumulator (pending) entry -> accumulator; FALSE on an error
    void fail(const std::string& indonesian, const std::string& english);
    rt::Decimal entryValue() const;

    char point_;
    std::string entry_ = "0";  // the number being typed, '.' as separator
    bool typing_ = false;      // digits go into entry_ (else the display shows acc_)
    rt::Decimal acc_;
    rt::Decimal shown_;        // the last result
    char pending_ = 0;
    rt::Decimal lastOperand_;  // "=" again repeats the last operation
    char lastOp_ = 0;
    bool error_ = false;
    std::string errorText_;
};
