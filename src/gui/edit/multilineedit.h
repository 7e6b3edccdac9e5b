#pragma once

// The program's multi-line edits: `_MULTILINEEDIT` whose readers get a value only
// while it is visible (and, by default, enabled) and trimmed forms without leading and
// trailing line breaks; `_MLEFIXEDTEXT`, a multi-line edit standing in for a fixed
// text; `_RICHEDIT` with its context menu `RICHEDITMENU1` (font, text colour,
// alignment, paste; Indonesian or English).

#include <memory>
#include <string>

#include "gui/button/menus.h"
#include "platform/gui/edits.h"
#include "platform/runtime/value.h"

// Leading and trailing CR LF pairs taken off; blanks and single CR or LF stay.
std::string trim_crlf_pairs(const std::string& text);

class _MULTILINEEDIT : public MULTILINEEDIT {
public:
    using MULTILINEEDIT::MULTILINEEDIT;
    std::string CLASSNAME() const override { return "_MULTILINEEDIT"; }
    // The value of a multi-line edit is its text.
    std::string VALUE() const { return TEXTVALUE(); }
    void VALUE(const std::string& text) { TEXTVALUE(text); }
    std::string GETTEXT(bool checkEnabled = true) const;
    Value GETVALUE(bool checkEnabled = true) const;
    std::string VALUETRIM() const { return trim_crlf_pairs(VALUE()); }
    std::string TEXTVALUETRIM() const { return trim_crlf_pairs(TEXTVALUE()); }
};

class _MLEFIXEDTEXT : public _MULTILINEEDIT {
public:
    using _MULTILINEEDIT::_MULTILINEEDIT;
    std::string CLASSNAME() const override { return "_MLEFIXEDTEXT"; }
    std::string CAPTION() const override { return VALUE(); }
    void CAPTION(const std::string& text) override { VALUE(text); }
};

// The rich edit's context menu: one pop-up "RichEditMenu1" with the items 9201 to
// 9206 in the language of LANGUAGEGET (1 Indonesian, 2 English; any other code leaves
// the pop-up empty).
class RICHEDITMENU1 : public _CONTEXTMENU {
public:
    std::string CLASSNAME() const override { return "RICHEDITMENU1"; }
    static constexpr int SET_FONT = 9201, SET_TEXTCOLOR = 9202, SET_ALIGNLEFT = 9203,
                         SET_ALIGNCENTER = 9204, SET_ALIGNRIGHT = 9205, PASTE = 9206;
    RICHEDITMENU1();
    // Check marks by item id, in the pop-up or its alignment sub-menu.
    void CHECKITEM(int id);
    void UNCHECKITEM(int id);
    bool ISCHECKED(int id) const;

private:
    MENU* align_ = nullptr;
};

class _RICHEDIT : public RICHEDIT {
public:
    _RICHEDIT(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "_RICHEDIT"; }
    RICHEDITMENU1* menu() const;
    // On WM_CONTEXTMENU the alignment items' check marks follow ALIGNMENT first.
    intptr_t DISPATCH(Event& event) override;
    void MENUSETFONT();
    void MENUSETTEXTCOLOR();
    void MENUALIGNLEFT() { ALIGNMENT(PFA_LEFT); }
    void MENUALIGNCENTER() { ALIGNMENT(PFA_CENTER); }
    void MENUALIGNRIGHT() { ALIGNMENT(PFA_RIGHT); }
    void MENUPASTE();
    // 9201 to 9206 of RICHEDITMENU1.
    void MENUEVENT(int id) override;
};
