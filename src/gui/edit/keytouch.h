#pragma once

// On-screen keys: static texts that type into the control that has the keyboard focus.
//
// A key never talks to the control: a completed click (press and release on the same
// key) posts key events, press and release with their text, to the focus widget of
// this program, the way the keyboard would deliver them. What a character key types is
// the character its caption shows (letters by Shift and Caps, digits and punctuation
// by their shift captions), so the result does not depend on the desktop's keyboard
// layout; keys without a character (Esc, Tab, Backspace, Delete, Insert, Enter, the
// arrows) post their key alone. The "Caps" key switches the program's Caps Lock state.
//
// `KEYTOUCH2STATE` and `KEYTOUCH3STATE` are toggle keys that step through their
// captions and report the new state to their owner.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QIcon>
#include <QString>

#include "gui/button/colors.h"
#include "platform/gui/statics.h"

// Mouse messages of the keys.
namespace keymsg {
constexpr uint32_t LBUTTONDOWN = 0x0201;
constexpr uint32_t LBUTTONUP = 0x0202;
}  // namespace keymsg

// What an owner window of keys answers (a window without it still gets its commands
// through its method table, without the argument).
class KEYTOUCHOWNER {
public:
    virtual ~KEYTOUCHOWNER() = default;
    // The keys act on the mouse only while this answers TRUE.
    virtual bool ISACTIVATED() const { return true; }
    // After a shifted keystroke (the pad's Shift acts on one key).
    virtual void PRESSKEYSHIFT() {}
    // The method a key's SYMKEYCOMMAND names, with its one argument.
    virtual void KEYCOMMAND(const std::string& method, int32_t param) { (void)method; (void)param; }
};

// One key event pair the keys post.
struct KeyStroke {
    enum class Kind { PressAndRelease, PressOnly, ReleaseOnly };
    int key = 0;             // Qt::Key
    QString text;            // what the key types (empty for keys without a character)
    Qt::KeyboardModifiers modifiers;
    Kind kind = Kind::PressAndRelease;
};

namespace keytouch {
// Posts the strokes, in order, to the application's focus widget (nothing without
// one). A test may put a recorder in place of the posting (none: post again).
void post(const std::vector<KeyStroke>& strokes);
void set_stroke_recorder(std::function<void(const KeyStroke&)> recorder);
// The Qt key of a virtual-key code (0 when none).
int qt_key_of(uint32_t virtualKey);
// TRUE for the virtual keys that type a character (letters, digits, space, punctuation).
bool types_character(uint32_t virtualKey);
// What a glyph caption byte stands for (the arrows, Enter and Backspace); the byte
// itself for any other.
QString glyph_text(unsigned char byte);
}  // namespace keytouch

// What the three key classes share: the mouse press and release as messages, the
// owner's ISACTIVATED, and the caption shown plain or as glyphs.
class _KEYTOUCHBASE : public FIXEDTEXT {
public:
    _KEYTOUCHBASE(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "_KEYTOUCHBASE"; }

    // The owner method called after a click (empty: none).
    std::string SYMKEYCOMMAND;

    using TEXTCONTROL::CAPTION;
    std::string CAPTION() const override { return caption_; }
    void CAPTION(const std::string& caption) override;
    // The caption's bytes are glyph codes (arrows, Enter, Backspace).
    void GLYPHCAPTION(bool on);
    // Shows an icon instead of the caption (the hide and show keys).
    void ICONCAPTION(const QIcon& icon, const QString& fallback);
    bool LMOUSEDOWN() const { return lmousedown_; }

protected:
    // The owner's ISACTIVATED (TRUE when the owner does not answer it).
    bool owner_activated() const;
    // Calls SYMKEYCOMMAND on the owner with its argument.
    void send_command(int32_t param);
    void show_colors(const COLOR& text, const BRUSH& ground);

    bool lmousedown_ = false;
    std::string caption_;
    bool glyphs_ = false;
};

class KEYTOUCH : public _KEYTOUCHBASE {
public:
    KEYTOUCH(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "KEYTOUCH"; }

    // The colours (numbers of the platform's predefined colours where they are one).
    COLOR OTEXTCOLORON{COLORBLUE};
    BRUSH OBACKGROUNDON{COLOR(COLORYELLOW)};
    COLOR OTEXTCOLORHOVER{COLORBLACK};
    BRUSH OBACKGROUNDHOVER{COLOR(COLORWHITE)};
    COLOR OTEXTCOLORNORMAL{COLORWHITE};
    BRUSH OBACKGROUNDNORMAL{COLOR(128, 128, 128)};
    bool LMOUSEOVER = false;
    std::string CCAPTIONNORMAL;
    int32_t IKEYCOMMANDPARAM = 0;

    // The platform's assign first, then the caption becomes the plain caption.
    void HYPERLABEL(const ::HYPERLABEL& label) override;
    using _KEYTOUCHBASE::HYPERLABEL;
    void KEYSTROKE(uint32_t virtualKey) { keystroke_ = static_cast<uint8_t>(virtualKey); }
    uint8_t KEYSTROKE() const { return keystroke_; }
    void KEYSTROKESHIFT(const std::string& caption) { shiftcaption_ = caption; }
    const std::string& KEYSTROKESHIFT() const { return shiftcaption_; }
    // The caption becomes the text, which is typed followed by Enter.
    void TEXTSTROKE(const std::string& text);
    const std::string& TEXTSTROKE() const { return textstroke_; }
    void PRESSSHIFT(bool on);
    bool PRESSSHIFT() const { return pressshift_; }
    void PRESSCAPSLOCK(bool on);
    bool PRESSCAPSLOCK() const { return presscaps_; }
    void STATUSON(bool on);
    bool STATUSON() const { return statuson_; }
    // The caption for the Shift and Caps Lock state.
    void CHECKCAPTION();
    Hook MOUSEENTER() override;
    Hook MOUSEEXIT() override;

    // Press, release on the key (types), release elsewhere (cancels).
    intptr_t DISPATCH(Event& event) override;

    // The strokes a completed click posts (the caption shown decides the character).
    std::vector<KeyStroke> strokes() const;

private:
    void rest_colors();

    uint8_t keystroke_ = 0;
    std::string textstroke_;
    std::string shiftcaption_;
    bool pressshift_ = false;
    bool presscaps_ = false;
    bool statuson_ = false;
};

// A key that steps through two or three states on completed clicks.
class _KEYTOUCHSTATES : public _KEYTOUCHBASE {
public:
    _KEYTOUCHSTATES(WINDOW* owner, int id, const QRect& geometry, const std::string& text, int states);
    uint16_t STATE() const { return state_; }
    // Stores it and shows that state's caption and colours (caption, text colour, ground).
    void STATE(int state);
    intptr_t DISPATCH(Event& event) override;

    std::vector<COLOR> text_colors;
    std::vector<BRUSH> grounds;

protected:
    std::vector<std::string> captions_;

private:
    int shown_state(int state) const;
    uint16_t state_ = 0;
};

class KEYTOUCH2STATE : public _KEYTOUCHSTATES {
public:
    KEYTOUCH2STATE(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "KEYTOUCH2STATE"; }
    void CAPTIONSTATE1(const std::string& c) { captions_[0] = c; }
    void CAPTIONSTATE2(const std::string& c) { captions_[1] = c; }
};

class KEYTOUCH3STATE : public _KEYTOUCHSTATES {
public:
    KEYTOUCH3STATE(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "KEYTOUCH3STATE"; }
    void CAPTIONSTATE1(const std::string& c) { captions_[0] = c; }
    void CAPTIONSTATE2(const std::string& c) { captions_[1] = c; }
    void CAPTIONSTATE3(const std::string& c) { captions_[2] = c; }
};
