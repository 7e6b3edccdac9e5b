/*
 * Builds the picker dialog and sends each press back to the edit it was opened for. INIT creates
 * the buttons and registers one method per button name; these methods call press, which reads the
 * edit's value, appends the character and assigns the whole text again. The edit is held as a
 * plain pointer, so it must outlive the dialog's use of it.
 */
#include "gui/edit/slecharacter.h"

#include <QFont>

#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/singlelineedit.h"

SLECHARACTER::SLECHARACTER(WINDOW* owner, _SINGLELINEEDIT* edit)
    : _DIALOGWINDOW(owner, "SLECharacter", true), edit_(edit) {}

const std::array<std::string, 10>& SLECHARACTER::characters() {
    static const std::array<std::string, 10> chars = {"\xB1", "\xBC", "\xBD", "\xBE", "\xA9",
                                                      "\xAE", "\xB2", "\xB3", "\xBB", "\xAB"};
    return chars;
}

void SLECHARACTER::INIT() {
    _DIALOGWINDOW::INIT();
    const QRect area = dlu(0, 0, 133, 74);
    SIZE(area.size());
    new GROUPBOX(this, 100, dlu(2, 0, 128, 51));
    struct Place { int x, y, w, h; };
    // Two rows of five, in dialog units; entry n - 1 belongs to button n, as in characters().
    static const Place places[10] = {{13, 12, 21, 15}, {34, 12, 22, 15}, {56, 12, 21, 15}, {77, 12, 21, 15},
                                     {98, 12, 22, 15}, {13, 27, 21, 14}, {34, 27, 22, 14}, {56, 27, 21, 14},
                                     {77, 27, 21, 14}, {98, 27, 22, 14}};
    QFont bold(QStringLiteral("MS Sans Serif"), 8);
    bold.setBold(true);
    for (int n = 1; n <= 10; ++n) {
        const Place& p = places[n - 1];
        auto* b = new _PUSHBUTTON(this, 100 + n, dlu(p.x, p.y, p.w, p.h));
        // Padded to two digits: BUTTON01 to BUTTON10.
        const std::string name = std::string("BUTTON") + (n < 10 ? "0" : "") + std::to_string(n);
        b->HYPERLABEL(::HYPERLABEL{name, characters()[n - 1], "", ""});
        if (b->qwidget()) b->qwidget()->setFont(bold);
        BUTTONS[n - 1] = b;
        // n is captured by value, since the loop variable is gone when the method runs.
        ADDMETHOD(name, [this, n] { press(n); });
    }
    BUTTONTUTUP_ = new _PBCLOSE1(this, 111, dlu(2, 54, 128, 17));
    BUTTONTUTUP_->HYPERLABEL(::HYPERLABEL{"BUTTONTUTUP", "&Tutup", "", ""});
    CAPTION("SLECharacter");
    NAMESYM("SLECHARACTER");
}

void SLECHARACTER::POSTINIT() { _DIALOGWINDOW::POSTINIT(); }

void SLECHARACTER::press(int n) {
    if (!edit_ || n < 1 || n > 10) return;
    const sle::SleValue v = edit_->VALUE();
    edit_->VALUE(sle::SleValue(v.text() + characters()[n - 1]));
}
