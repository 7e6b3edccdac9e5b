/*
 * Runs the calculator as a small state machine fed by PRESS. While typing_ is set the number on
 * the display is entry_, otherwise it is shown_. apply() combines that number with acc_ using the
 * pending operation, and operate() and equals() decide when it runs and what waits next. After an
 * error only a digit, the separator or a clear key gets out, by starting from a fresh object.
 */
#include "app/calcengine.h"

#include "util/globals.h"

namespace {

// The text of a result: trailing decimal zeros and a bare separator dropped.
std::string calc_text(const rt::Decimal& d, char point) {
    std::string s = d.text(rt::Decimal::kDecimals, point);
    const size_t p = s.find(point);
    // Zeros are cut only behind a separator, or "100" would become "1". With four places "12.5000"
    // becomes "12.5" and "100.0000" becomes "100".
    if (p != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == point) s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

}  // namespace

bool CALCENGINE::PRESS(int key) {
    if (key >= '0' && key <= '9') {
        digit(char(key));
        return true;
    }
    switch (key) {
    case KEYPOINT: point(); return true;
    case KEYADD:
    case KEYSUB:
    case KEYMUL:
    case KEYDIV: operate(char(key)); return true;
    case KEYEQUALS: equals(); return true;
    case KEYCLEARENTRY:
        if (error_) {
            PRESS(KEYCLEARALL);
            return true;
        }
        // acc_ and pending_ stay, so 5 + 3, clear entry, 4 = gives 9.
        entry_ = "0";
        typing_ = true;
        return true;
    case KEYCLEARALL:
        *this = CALCENGINE(point_);
        return true;
    case KEYBACK:
        if (error_ || !typing_) return true;
        // entry_ always holds at least one character here, because an emptied entry becomes "0" at
        // once.
        entry_.pop_back();
        if (entry_.empty() || entry_ == "-") entry_ = "0";
        return true;
    default: return false;
    }
}

void CALCENGINE::digit(char d) {
    if (error_) *this = CALCENGINE(point_);
    if (!typing_) {
        entry_ = "0";
        typing_ = true;
    }
    const size_t dot = entry_.find('.');
    if (dot != std::string::npos) {
        // A digit beyond the limit is ignored without an error, and the key still counts as
        // handled.
        if (int(entry_.size() - dot - 1) >= kDecimalDigits) return;
    } else {
        const size_t digits = entry_.size() - (entry_[0] == '-' ? 1 : 0);
        // A lone zero is replaced, so 0 then 7 gives "7" and not "07".
        if (entry_ == "0" || entry_ == "-0") {
            entry_.back() = d;
            return;
        }
        if (int(digits) >= kIntegerDigits) return;
    }
    entry_ += d;
}

void CALCENGINE::point() {
    if (error_) *this = CALCENGINE(point_);
    if (!typing_) {
        entry_ = "0";
        typing_ = true;
    }
    if (entry_.find('.') == std::string::npos) entry_ += '.';
}

rt::Decimal CALCENGINE::entryValue() const {
    const std::optional<rt::Decimal> v = rt::Decimal::parse(entry_);
    return v ? *v : rt::Decimal();
}

// Clears both operations, so nothing from before the error can be resumed or repeated.
void CALCENGINE::fail(const std::string& indonesian, const std::string& english) {
    error_ = true;
    errorText_ = kv::english() ? english : indonesian;
    typing_ = false;
    pending_ = 0;
    lastOp_ = 0;
}

bool CALCENGINE::apply() {
    // Without a newly typed number the displayed result is the second operand: 5 + = gives 10.
    const rt::Decimal b = typing_ ? entryValue() : shown_;
    try {
        switch (pending_) {
        case '+': acc_ = acc_ + b; break;
        case '-': acc_ = acc_ - b; break;
        case '*': acc_ = acc_ * b; break;
        case '/':
            if (b.is_zero()) {
                fail("Tidak dapat dibagi nol", "Cannot divide by zero");
                return false;
            }
            acc_ = acc_ / b;
            break;
        // With no operation waiting, the number simply starts a new calculation.
        default: acc_ = b; break;
        }
    } catch (const std::exception&) {
        fail("Angka terlalu besar", "Number too large");
        return false;
    }
    lastOperand_ = b;
    lastOp_ = pending_;
    shown_ = acc_;
    typing_ = false;
    return true;
}

// Works strictly from left to right, without precedence: 2 + 3 * 4 = gives 20.
void CALCENGINE::operate(char op) {
    if (error_) return;
    // A second operator in a row only replaces the first.
    if (pending_ && !typing_) {
        pending_ = op;
        return;
    }
    if (!apply()) return;
    pending_ = op;
}

void CALCENGINE::equals() {
    if (error_) return;
    if (pending_) {
        if (!apply()) return;
        pending_ = 0;
        return;
    }
    // "=" again repeats the last operation on the result.
    if (lastOp_ && !typing_) {
        // After 2 + 3 = the display shows 5, lastOp_ is '+' and lastOperand_ is 3; the next "="
        // computes 5 + 3 and shows 8.
        pending_ = lastOp_;
        shown_ = lastOperand_;  // apply() takes the second number from the display
        if (!apply()) return;
        pending_ = 0;
        return;
    }
    // A number typed without an operation becomes the result, but lastOp_ survives: after 2 + 3 =,
    // typing 7 = shows 7 and another "=" shows 10.
    if (typing_) {
        shown_ = acc_ = entryValue();
        typing_ = false;
    }
}

std::string CALCENGINE::DISPLAY() const {
    if (error_) return errorText_;
    if (typing_) {
        // The entry is shown as typed, so "1.50" keeps its zero until it becomes a result.
        std::string s = entry_;
        if (point_ != '.')
            for (char& c : s)
                if (c == '.') c = point_;
        return s;
    }
    return calc_text(shown_, point_);
}

rt::Decimal CALCENGINE::VALUE() const {
    if (error_) return {};
    return typing_ ? entryValue() : shown_;
}
