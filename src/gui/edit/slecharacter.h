#pragma once

// `SLECHARACTER`, the special-character picker a text edit opens with Ctrl+F8: ten
// buttons of characters a plain keyboard lacks (fractions, signs, superscripts,
// guillemets). Each press appends its character to the edit's value, wherever the
// caret stands; the dialog stays open for more.

#include <array>
#include <string>

#include "gui/window/dialogwindow.h"

class _SINGLELINEEDIT;

class SLECHARACTER : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(SLECHARACTER)
public:
    SLECHARACTER(WINDOW* owner, _SINGLELINEEDIT* edit);
    void INIT() override;
    void POSTINIT() override;

    // The characters of the buttons 1 to 10 (Windows-1252 bytes: ± ¼ ½ ¾ © ® ² ³ » «).
    static const std::array<std::string, 10>& characters();
    // The press of button n (1 to 10).
    void press(int n);

    std::array<PUSHBUTTON*, 10> BUTTONS{};
    PUSHBUTTON* BUTTONTUTUP_ = nullptr;
    _SINGLELINEEDIT* target() const { return edit_; }

private:
    _SINGLELINEEDIT* edit_;
};
