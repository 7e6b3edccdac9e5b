#pragma once

// The program's fixed texts: `_FIXEDTEXT` with the bilingual caption pair, an optional
// frame it paints itself (with an embossed caption while disabled) and the transparent
// flag; `FIXEDTEXTEX`, which appends a fixed ending to every caption; and the texts
// that react to the mouse: hover colours (`FIXEDTEXTSPECIAL`), links
// (`FIXEDTEXTHYPERLINK`, `KAVRELHYPERLINK`), text buttons (`FIXEDTEXTPB`,
// `FIXEDTEXTPB2`, `FIXEDTEXTPB2HANDPOINTER`, `_FTPBBACKTOMAINMENU`) and the bitmap
// button `FIXEDBITMAPPB`.
//
// The widget's paint, left-button presses and releases and Alt+key presses reach the
// control's DISPATCH as WM_PAINT, WM_LBUTTONDOWN, WM_LBUTTONUP and WM_SYSKEYDOWN; a
// control that paints itself in its WM_PAINT marks it with `painted()`.
//
// Links open only web and mail addresses: the bare forms a link text carries are made
// addresses first ("www.host..." or "host.domain/..." gives https, "name@host" mailto),
// then only http, https and mailto go to the desktop's handler; anything else (a file,
// a program, another scheme) is refused with a message and nothing opens.

#include <functional>
#include <optional>
#include <string>

#include <QPoint>

#include "gui/button/colors.h"
#include "gui/button/fixedbitmap.h"
#include "gui/window/caption_pair.h"
#include "platform/gui/statics.h"

class QPainter;

namespace kvlink {
// The address a link target stands for, or none when it is no web or mail address.
std::optional<std::string> link_address(const std::string& target);
// Opens a link target with the desktop's handler, or tells the user (owner window)
// that it is refused. Answers whether it was handed on.
bool open_link(WINDOW* owner, const std::string& target);
// Tests record the addresses handed on instead of opening them (null: the desktop).
using Opener = std::function<bool(const std::string& address)>;
void set_opener_for_tests(const Opener* opener);
// The maker's web site that KAVRELHYPERLINK opens (a setting; tests may change it).
std::string& maker_address();
}  // namespace kvlink

class _FIXEDTEXT : public Bilingual<FIXEDTEXT> {
public:
    // `style` and `exStyle` are added to the control's styles; a text given WS_BORDER
    // (as a dialog template gives it) paints its frame itself.
    _FIXEDTEXT(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {}, uint32_t style = 0,
               uint32_t exStyle = 0);
    ~_FIXEDTEXT() override;
    std::string CLASSNAME() const override { return "_FIXEDTEXT"; }

    bool BORDER() const { return border_; }
    void BORDER(bool on);
    std::optional<bool> TRANSPARENT() const override { return transparent_; }
    void TRANSPARENT(bool on) { transparent_ = on; }

    intptr_t DISPATCH(Event& event) override;
    // Ground, frame and the caption centred on one line (embossed while disabled).
    void DRAWBORDER(QPainter& painter);

    // For the widget's filter: whether the last WM_PAINT was painted by the control.
    bool painted() const { return painted_; }
    void begin_paint_message() { painted_ = false; }

protected:
    void mark_painted() { painted_ = true; }

private:
    bool border_ = false;
    bool transparent_ = false;
    bool painted_ = false;
    QObject* filter_ = nullptr;
};

class FIXEDTEXTEX : public FIXEDTEXT {
public:
    using FIXEDTEXT::FIXEDTEXT;
    std::string CLASSNAME() const override { return "FIXEDTEXTEX"; }
    using FIXEDTEXT::CAPTION;
    // Shows the text followed by the ending (the text itself is not kept).
    void CAPTION(const std::string& text) override { FIXEDTEXT::CAPTION(text + end_); }
    // The ending shows from the next caption on.
    void CAPTIONTEXTEND(const std::string& end) { end_ = end; }

private:
    std::string end_;
};

// ---------------------------------------------------------------- hover colours

class FIXEDTEXTSPECIAL : public _FIXEDTEXT {
public:
    FIXEDTEXTSPECIAL(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},
                     uint32_t style = 0, uint32_t exStyle = 0);
    std::string CLASSNAME() const override { return "FIXEDTEXTSPECIAL"; }

    // TEXTCOLOR and BACKGROUND set the standard colours and show them.
    void TEXTCOLOR(const COLOR& color) override;
    using _FIXEDTEXT::TEXTCOLOR;
    void BACKGROUND(const BRUSH& brush) override;
    using _FIXEDTEXT::BACKGROUND;
    // BACKGROUNDEX: a brush as given, or one made by _BRUSH from a colour number.
    void BACKGROUNDEX(const BRUSH& brush);
    void BACKGROUNDEX(int colorNumber) { BACKGROUNDEX(_BRUSH(colorNumber)); }

    const std::optional<COLOR>& STDTEXTCOLOR() const { return std_text_; }
    void STDTEXTCOLOR(std::optional<COLOR> color) { std_text_ = std::move(color); }
    const std::optional<BRUSH>& STDBACKGROUND() const { return std_ground_; }
    void STDBACKGROUND(std::optional<BRUSH> brush) { std_ground_ = std::move(brush); }
    const std::optional<COLOR>& SELTEXTCOLOR() const { return sel_text_; }
    void SELTEXTCOLOR(std::optional<COLOR> color) { sel_text_ = std::move(color); }
    const std::optional<BRUSH>& SELBACKGROUND() const { return sel_ground_; }
    void SELBACKGROUND(std::optional<BRUSH> brush) { sel_ground_ = std::move(brush); }
    // Not a brush: made one by _BRUSH (a colour, a colour number, red/green/blue).
    void SELBACKGROUND(const COLOR& color) { sel_ground_ = _BRUSH(color); }
    void SELBACKGROUND(int colorNumber) { sel_ground_ = _BRUSH(colorNumber); }
    void SELBACKGROUND(int red, int green, int blue) { sel_ground_ = _BRUSH(red, green, blue); }

    Hook MOUSEENTER() override;
    Hook MOUSEEXIT() override;

protected:
    // Shows a colour without touching the standard ones.
    void show_text_color(const COLOR& color) { _FIXEDTEXT::TEXTCOLOR(color); }
    void show_background(const BRUSH& brush) { _FIXEDTEXT::BACKGROUND(brush); }

private:
    std::optional<COLOR> std_text_, sel_text_;
    std::optional<BRUSH> std_ground_, sel_ground_;
};

class FIXEDTEXTHYPERLINK : public FIXEDTEXTSPECIAL {
public:
    FIXEDTEXTHYPERLINK(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},
                       uint32_t style = 0, uint32_t exStyle = 0);
    std::string CLASSNAME() const override { return "FIXEDTEXTHYPERLINK"; }
    // The target; empty: the caption.
    std::string LINK;
    // Opens on the button's press.
    intptr_t DISPATCH(Event& event) override;
};

// An owner that takes the Alt+key presses of its text buttons.
class FixedTextShortcut {
public:
    virtual ~FixedTextShortcut() = default;
    virtual void FIXEDTSHORTCUT(uintptr_t virtualKey) = 0;
};

// A text button: a release over the control after a press on it calls the owner's
// BUTTONSCLICK with the control's name, then the owner's method of the control's name,
// or else the one named by SYMMETHOD.
class FIXEDTEXTPB2 : public FIXEDTEXTSPECIAL {
public:
    FIXEDTEXTPB2(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {}, uint32_t style = 0,
                 uint32_t exStyle = 0);
    std::string CLASSNAME() const override { return "FIXEDTEXTPB2"; }
    std::string SYMMETHOD;
    bool pressed() const { return pressed_; }
    intptr_t DISPATCH(Event& event) override;

protected:
    // The press; FIXEDTEXTPB also takes the focus.
    virtual void press() { pressed_ = true; }
    void click_owner();
    bool pressed_ = false;
};

class FIXEDTEXTPB : public FIXEDTEXTPB2 {
public:
    FIXEDTEXTPB(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {}, uint32_t style = 0,
                uint32_t exStyle = 0);
    std::string CLASSNAME() const override { return "FIXEDTEXTPB"; }
    intptr_t DISPATCH(Event& event) override;

protected:
    void press() override;
};

// The hand pointer while the mouse is over the control (set on the control only).
class FIXEDTEXTPB2HANDPOINTER : public FIXEDTEXTPB2 {
public:
    using FIXEDTEXTPB2::FIXEDTEXTPB2;
    std::string CLASSNAME() const override { return "FIXEDTEXTPB2HANDPOINTER"; }
    Hook MOUSEENTER() override;
    Hook MOUSEEXIT() override;
};

class _FTPBBACKTOMAINMENU : public FIXEDTEXTPB {
public:
    using FIXEDTEXTPB::FIXEDTEXTPB;
    std::string CLASSNAME() const override { return "_FTPBBACKTOMAINMENU"; }
    using FIXEDTEXTPB::HYPERLABEL;
    // The caption is the fixed one of the language whatever the label carries.
    void HYPERLABEL(const ::HYPERLABEL& label) override;
};

// A picture button: it moves one pixel right and up while pressed, and a release
// calls the owner as the text buttons do.
class FIXEDBITMAPPB : public _FIXEDBITMAP {
public:
    FIXEDBITMAPPB(WINDOW* owner, int id, const QRect& geometry);
    ~FIXEDBITMAPPB() override;
    std::string CLASSNAME() const override { return "FIXEDBITMAPPB"; }
    std::string SYMMETHOD;
    bool pressed() const { return pressed_; }
    void CLEARBORDER() { CONTROL::ORIGIN(saved_); }
    void CREATEBORDER() {}
    void SAVEORIGIN();
    using _FIXEDBITMAP::ORIGIN;
    void ORIGIN(const QPoint& p);
    QPoint saved_origin() const { return saved_; }
    QPoint pressed_origin() const { return pressed_at_; }
    Hook MOUSEENTER() override { CREATEBORDER(); return Hook::Ran; }
    Hook MOUSEEXIT() override { CLEARBORDER(); return Hook::Ran; }
    intptr_t DISPATCH(Event& event) override;

private:
    QPoint saved_, pressed_at_;
    bool pressed_ = false;
    QObject* filter_ = nullptr;
};

// The maker's name as a link to the maker's web site (the address is a setting).
class KAVRELHYPERLINK : public FIXEDTEXTSPECIAL {
public:
    KAVRELHYPERLINK(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "KAVRELHYPERLINK"; }
    void OPENLINK();
    intptr_t DISPATCH(Event& event) override;
};

// Calls the owner for a click of a text or picture button named `name`.
void click_owner_of(CONTROL& control, const std::string& symMethod);
