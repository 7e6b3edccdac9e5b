#pragma once

// Fixed texts whose look or caption does not come from the window that places them.
//
// User-styled texts keep the font, text colour and background a user picks from
// their context menu under the control's registry key ("FontName", "FontSize",
// "FontBold", "FontItalic", "FontColorRed/Green/Blue", "BackgroundRed/Green/Blue");
// the ready variants apply what is stored when the window names them. A stored font
// name the computer does not have gives the default GUI font's family.
//
// Configured texts show a caption composed from the company settings whatever caption
// they are given: currency codes, the active month and year, allowance and deduction
// names.

#include <cstdint>
#include <memory>
#include <string>

#include "gui/button/fixedtext.h"
#include "gui/button/menus.h"

class _FIXEDTEXTSETFONT : public _FIXEDTEXT {
public:
    _FIXEDTEXTSETFONT(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},
                      uint32_t style = 0, uint32_t exStyle = 0);
    ~_FIXEDTEXTSETFONT() override;
    std::string CLASSNAME() const override { return "_FIXEDTEXTSETFONT"; }
    // Adds "Set Text-Font" and, with colours, "Set Text-Font Color", a separator and
    // "Set Background Color" to the context menu, in the language of now.
    void CONTEXTMENUADDITIONALINIT(bool colors);
    // 8010 font, 8011 text colour, 8009 background; other ids nothing.
    void MENUEVENT(int itemId);
    void USERSETFONT();
    void USERSETFONTCOLOR();
    void USERSETBACKGROUND();
    _CONTEXTMENU* CONTEXTMENU() const { return menu_.get(); }

    static constexpr int kMenuFont = 8010, kMenuFontColor = 8011, kMenuBackground = 8009;

protected:
    // The stored groups, each applied when its last value was read; TRUE when applied.
    bool apply_font_from_registry();
    bool apply_text_color_from_registry();
    bool apply_background_from_registry();

private:
    std::unique_ptr<LVMENUEMPTY> menu_;
};

class _FIXEDTEXTSETFONT1 : public _FIXEDTEXTSETFONT {
public:
    _FIXEDTEXTSETFONT1(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},
                       uint32_t style = 0, uint32_t exStyle = 0);
    std::string CLASSNAME() const override { return "_FIXEDTEXTSETFONT1"; }
    bool LSETFROMREGISTRY = false;
    // The font group only.
    virtual void SETFROMREGISTRY();
};

class _FIXEDTEXTSETFONT2 : public _FIXEDTEXTSETFONT {
public:
    _FIXEDTEXTSETFONT2(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},
                       uint32_t style = 0, uint32_t exStyle = 0);
    std::string CLASSNAME() const override { return "_FIXEDTEXTSETFONT2"; }
    bool LSETFROMREGISTRY = false;
    // Font, text colour and background, in this order.
    virtual void SETFROMREGISTRY();
};

// The ready variants: the stored look is applied as soon as the hyper label names them.
class FIXEDTEXTSETFONT1 : public _FIXEDTEXTSETFONT1 {
public:
    using _FIXEDTEXTSETFONT1::_FIXEDTEXTSETFONT1;
    std::string CLASSNAME() const override { return "FIXEDTEXTSETFONT1"; }
    using _FIXEDTEXTSETFONT1::HYPERLABEL;
    void HYPERLABEL(const ::HYPERLABEL& label) override;
};

class FIXEDTEXTSETFONT2 : public _FIXEDTEXTSETFONT2 {
public:
    using _FIXEDTEXTSETFONT2::_FIXEDTEXTSETFONT2;
    std::string CLASSNAME() const override { return "FIXEDTEXTSETFONT2"; }
    using _FIXEDTEXTSETFONT2::HYPERLABEL;
    void HYPERLABEL(const ::HYPERLABEL& label) override;
};

// ---------------------------------------------------------------- configured captions

namespace ftcaption {
// A code or name before a field: trimmed and followed by " :"; one blank when empty
// (names) — a currency code is never empty.
std::string labelled(const std::string& text);
std::string name_or_blank(const std::string& name);
// The active month's full name in upper case in the language, a blank, the year.
std::string month_year(int month, int year, uint16_t language);
}  // namespace ftcaption

// A fixed text whose shown caption is composed by `compose()` whatever it is given.
class ConfiguredText : public FIXEDTEXT {
public:
    using FIXEDTEXT::FIXEDTEXT;
    using FIXEDTEXT::CAPTION;
    void CAPTION(const std::string&) override { FIXEDTEXT::CAPTION(compose()); }
    virtual std::string compose() const = 0;
};

#define KV_CONFIGURED_TEXT(NAME)                                                                 \
    class NAME : public ConfiguredText {                                                         \
    public:                                                                                      \
        NAME(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {})         \
            : ConfiguredText(owner, id, geometry, text) {                                        \
            CAPTION(text);                                                                       \
        }                                                                                        \
        std::string CLASSNAME() const override { return #NAME; }                                 \
        std::string compose() const override;                                                   \
    };
KV_CONFIGURED_TEXT(FTMU3TEXT)
KV_CONFIGURED_TEXT(FTMUPAJAKTEXT)
KV_CONFIGURED_TEXT(FTBULANTAHUNTEXT)
KV_CONFIGURED_TEXT(FTTUNJ1TEXT)
KV_CONFIGURED_TEXT(FTTUNJ2TEXT)
KV_CONFIGURED_TEXT(FTTUNJ3TEXT)
KV_CONFIGURED_TEXT(FTTUNJ4TEXT)
KV_CONFIGURED_TEXT(FTTUNJ5TEXT)
KV_CONFIGURED_TEXT(FTPOT1TEXT)
KV_CONFIGURED_TEXT(FTPOT2TEXT)
KV_CONFIGURED_TEXT(FTPOT3TEXT)
#undef KV_CONFIGURED_TEXT
