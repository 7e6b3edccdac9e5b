/*
 * Builds the pop-up calculator and leads both of its inputs, the on-screen keys and the keyboard
 * messages, into PRESSKEY, which feeds the engine and redraws the display. The send key is taken
 * out before the engine sees it and goes to SENDVALUE, which the edit's variant overrides to hand
 * over the number and end the dialog. The owner window holds a plain pointer to the open
 * calculator: SHOW sets it and releaseOwner clears it.
 */
#include "app/wincalculator.h"

#include <QFont>
#include <QLabel>

#include "gui/edit/singlelineedit.h"
#include "platform/runtime/runtime_settings.h"
#include "util/globals.h"

namespace {

// The keys on the pad: code, caption, column, row (the display takes row 0).
struct CalcKeyPlace {
    int key;
    const char* caption;
    int col, row;
};

// Digits carry their own character code, so a typed '7' and the on-screen 7 reach PRESSKEY as the
// same number. The "." caption is only a placeholder that INIT replaces with the decimal separator
// in use.
const CalcKeyPlace kCalcKeys[] = {
    {CALCENGINE::KEYCLEARALL, "C", 0, 1},   {CALCENGINE::KEYCLEARENTRY, "CE", 1, 1}, {CALCENGINE::KEYBACK, "<-", 2, 1},
    {CALCENGINE::KEYDIV, "/", 3, 1},        {'7', "7", 0, 2},                         {'8', "8", 1, 2},
    {'9', "9", 2, 2},                       {CALCENGINE::KEYMUL, "x", 3, 2},          {'4', "4", 0, 3},
    {'5', "5", 1, 3},                       {'6', "6", 2, 3},                         {CALCENGINE::KEYSUB, "-", 3, 3},
    {'1', "1", 0, 4},                       {'2', "2", 1, 4},                         {'3', "3", 2, 4},
    {CALCENGINE::KEYADD, "+", 3, 4},        {'0', "0", 0, 5},                         {CALCENGINE::KEYPOINT, ".", 1, 5},
    {CALCENGINE::KEYEQUALS, "=", 2, 5},     {_WINCALCULATOR::KEYSEND, ">>", 3, 5},
};

}  // namespace

_WINCALCULATOR::_WINCALCULATOR(WINDOW* owner)
    : _DIALOGWINDOW(owner, "WINCALCULATOR", false), engine_(rt::decimal_sep()), calcOwner_(owner) {
    // The widget is tracked beside the plain pointer because a QPointer turns null when Qt
    // destroys the widget; after that calcOwner_ must not be followed.
    if (owner) calcOwnerWidget_ = owner->qwidget();
}

_WINCALCULATOR::~_WINCALCULATOR() { releaseOwner(); }

void _WINCALCULATOR::releaseOwner() {
    // The comparison with this keeps another calculator's registration intact, and makes a second
    // call do nothing.
    if (calcOwner_ && calcOwnerWidget_ && calcOwner_->OWINCALCULATOR == this) calcOwner_->OWINCALCULATOR = nullptr;
}

void _WINCALCULATOR::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 124, 150).size());
    ODCDISPLAY = new FIXEDTEXT(this, 100, dlu(4, 4, 116, 18), "0");
    ODCDISPLAY->NAMESYM("ODCDISPLAY");
    if (QLabel* l = ODCDISPLAY->label()) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = l->font();
        f.setPointSize(f.pointSize() + 4);
        f.setBold(true);
        l->setFont(f);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, Qt::white);
        l->setPalette(p);
    }
    int id = 101;
    for (const CalcKeyPlace& k : kCalcKeys) {
        std::string caption = k.caption;
        if (k.key == CALCENGINE::KEYPOINT) caption = std::string(1, rt::decimal_sep());
        // Column and row become dialog units: '5' at column 1, row 3 lands at x = 4 + 29 = 33, y =
        // 26 + 2 * 24 = 74. Ids follow the table's order from 101.
        auto* key = new KEYTOUCH(this, id++, dlu(4 + k.col * 29, 26 + (k.row - 1) * 24, 27, 22), caption);
        key->SYMKEYCOMMAND = "PRESSKEY";
        key->IKEYCOMMANDPARAM = k.key;
        keys_.push_back({k.key, key});
    }
    LALLOWEDESCEXIT = true;
    CAPTION(kv::english() ? "Calculator" : "Kalkulator");
    NAMESYM("WINCALCULATOR");
}

void _WINCALCULATOR::SHOW(int showState) {
    _DIALOGWINDOW::SHOW(showState);
    // Registration comes after the base SHOW and is skipped if the dialog has already ended by
    // then, so the owner is not left pointing at a finished calculator.
    if (calcOwner_ && calcOwnerWidget_ && !ENDDIALOG()) calcOwner_->OWINCALCULATOR = this;
}

void _WINCALCULATOR::CLOSE(Event& event) {
    releaseOwner();
    _DIALOGWINDOW::CLOSE(event);
}

KEYTOUCH* _WINCALCULATOR::KEYOF(int key) const {
    for (const auto& [code, k] : keys_)
        if (code == key) return k;
    return nullptr;
}

std::string _WINCALCULATOR::DISPLAYTEXT() const { return engine_.DISPLAY(); }

void _WINCALCULATOR::refresh() {
    if (ODCDISPLAY) ODCDISPLAY->CAPTION(engine_.DISPLAY());
}

void _WINCALCULATOR::KEYCOMMAND(const std::string& method, int32_t param) {
    if (method == "PRESSKEY") PRESSKEY(param);
}

void _WINCALCULATOR::PRESSKEY(int key) {
    // A press that comes after the end is dropped, so the value cannot be sent a second time.
    if (ENDDIALOG()) return;
    if (key == KEYSEND) {
        SENDVALUE();
        return;
    }
    engine_.PRESS(key);
    refresh();
}

bool _WINCALCULATOR::CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    (void)lParam;
    if (ENDDIALOG()) return false;
    // Only editing and command keys are taken at key-down. Digits and operators return false here
    // and are handled as characters below, which keeps one keystroke from counting twice.
    if (message == wm::KEYDOWN) {
        switch (wParam) {
        case vk::BACK: PRESSKEY(CALCENGINE::KEYBACK); return true;
        case vk::INSERT: PRESSKEY(KEYSEND); return true;
        case vk::RETURN: PRESSKEY(CALCENGINE::KEYEQUALS); return true;
        case vk::DELETE_: PRESSKEY(CALCENGINE::KEYCLEARENTRY); return true;
        case vk::HOME:
        case vk::END: PRESSKEY(CALCENGINE::KEYCLEARALL); return true;
        case vk::ESCAPE:
            // Esc closes the calculator, not the window under it.
            ENDDIALOG(0);
            return true;
        default: return false;
        }
    }
    if (message == wm::CHAR) {
        const int c = int(wParam);
        if (c >= '0' && c <= '9') {
            PRESSKEY(c);
            return true;
        }
        // Both point and comma count as the decimal key, whatever separator the settings use.
        if (c == '.' || c == ',' || c == rt::decimal_sep()) {
            PRESSKEY(CALCENGINE::KEYPOINT);
            return true;
        }
        switch (c) {
        case '+':
        case '-':
        case '*':
        case '/':
        case '=': PRESSKEY(c); return true;
        case 'q':
        case 'Q':
            // The two closing characters ("c" stays the edit's: it brings an open
            // calculator to the front).
            ENDDIALOG(0);
            return true;
        case '\r':
        case '\b':
        case 0x1B:
            // The characters of Enter, Backspace and Esc: their key-down did the work.
            return true;
        default: return false;
        }
    }
    return false;
}

WINCALCULATOR::WINCALCULATOR(WINDOW* owner, _SINGLELINEEDIT* edit) : _WINCALCULATOR(owner), edit_(edit) {
    if (edit) editWidget_ = edit->qwidget();
}

void WINCALCULATOR::SENDVALUE() {
    // An error display holds no number, so nothing is sent and the calculator stays open.
    if (engine_.ERROR()) return;
    if (edit_ && editWidget_) {
        // The text is selected only if the edit accepted the number; the calculator ends in either
        // case, and also when the edit is gone.
        if (edit_->ENTERVALUE(sle::SleValue(engine_.VALUE()))) edit_->SELECTFULL();
    }
    ENDDIALOG(1);
}

void calculator_install() {
    _SINGLELINEEDIT::set_calculator_factory([](WINDOW* owner, _SINGLELINEEDIT* edit) -> std::unique_ptr<_DIALOGWINDOW> {
        return make_window<WINCALCULATOR>(owner, edit);
    });
}
