#pragma once

// The program's push buttons: `_PUSHBUTTON` (bilingual caption with fixed captions,
// tool tip from the caption, default border only after the program's own SETFOCUS,
// greyed look while a modal dialog is up over its window), the self-painting
// `_PUSHBUTTONBITMAP` (a bitmap beside the caption, centred as a group) and the
// bitmap-only `_PUSHBUTTONBITMAP2`.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPushButton>
#include <QRect>

#include "gui/button/pictures.h"
#include "gui/window/caption_pair.h"
#include "gui/window/dialogwindow.h"

namespace kvbutton {
// The widget of the program's push buttons: Qt's push button whose painting and focus
// changes the control takes over.
class ButtonFace : public QPushButton {
public:
    explicit ButtonFace(QWidget* parent);
    // Answers TRUE when it painted the button itself.
    std::function<bool(QPaintEvent*)> paint;
    std::function<void(bool gotFocus)> focus_changed;
    std::function<void()> state_changed;  // pressed, released, enabled, disabled
    std::function<void()> before_paint;   // called before each painting

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// The tool tip of a caption: every "&" removed, trailing blanks cut.
std::string caption_tooltip(const std::string& caption);
}  // namespace kvbutton

class _PUSHBUTTON : public _PUSHBUTTONBASE, public CaptionPair {
public:
    _PUSHBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {},
                uint32_t style = 0);
    std::string CLASSNAME() const override { return "_PUSHBUTTON"; }

    // ---- caption ----
    using PUSHBUTTON::CAPTION;
    // CAPTION:ASSIGN (also through the hyper label): the Indonesian side (the fixed
    // caption when there is one), then the caption of the current language shown.
    void CAPTION(const std::string& caption) override;
    std::string CAPENGLISH(const std::string& caption) override;
    void REFRESHCAPTION() override;
    // CAPTIONASSIGN: the tool tip from the text, then the platform caption.
    virtual void CAPTIONASSIGN(const std::string& text);
    // CLEARCAPTION: empties the face text; stored captions and tool tip stay.
    void CLEARCAPTION();

    // ---- focus and the default border ----
    // The program's SETFOCUS: the button takes the focus and shows the default border
    // until its next focus change.
    void SETFOCUS();
    bool ISDEFAULTBORDER() const;
    virtual void FOCUSCHANGE(bool gotFocus);

    // ---- the greyed look while a modal dialog is up over the owner ----
    void OWNERLOSTFOCUSDISABLE(bool on) override;
    using _PUSHBUTTONBASE::OWNERLOSTFOCUSDISABLE;

    // ---- the platform button's image (the button owns it) ----
    const ::BITMAP* IMAGE() const { return image_.get(); }
    void IMAGE(std::unique_ptr<::BITMAP> image);

    // ---- the name of a button that shows only a picture ----
    // A button whose face shows no caption is named for those who cannot make out its
    // picture (the name a screen reader reads): the name its window gives it here, in
    // both languages, else its fixed caption; in the session's language, as it is when
    // the button is painted. A caption on the face, or a tool tip, needs no name.
    void PICTURENAME(const std::string& indonesian, const std::string& english);
    std::string picture_name() const;

    const std::string& fixed_indonesian() const { return CFIXEDCAPTIONINDONESIAN; }
    const std::string& fixed_english() const { return CFIXEDCAPTIONENGLISH; }
    kvbutton::ButtonFace* face() const;

protected:
    void show_caption(const std::string& text) override { CAPTIONASSIGN(text); }
    // Paints the button; answers FALSE to let Qt paint it.
    virtual bool paint(QPaintEvent* event);
    virtual void state_changed() {}
    void OWNERLOSTFOCUSPAINT(QPainter& painter);

    std::string CFIXEDCAPTIONINDONESIAN;
    std::string CFIXEDCAPTIONENGLISH;

private:
    void name_the_picture();
    std::unique_ptr<::BITMAP> image_;
    std::string picture_indonesian_, picture_english_;
};

// Where a bitmap button puts its parts (client pixels): the bitmap box, the caption
// rectangle and the focus rectangle. Without a bitmap the bitmap box is empty.
struct BitmapButtonLayout {
    QRect bitmap;   // left, top and the bitmap's size (pressed: shifted, last row and column cut)
    QRect caption;
    QRect focus;
};
BitmapButtonLayout bitmap_button_layout(QSize client, std::optional<QSize> bitmap, int textWidth,
                                        bool pressed, bool flat, bool disabledLook);

class _PUSHBUTTONBITMAP : public _PUSHBUTTON {
public:
    _PUSHBUTTONBITMAP(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "_PUSHBUTTONBITMAP"; }

    const _BITMAP* BITMAP() const { return normal_.get(); }
    void BITMAP(std::unique_ptr<_BITMAP> bitmap);
    const _BITMAP* BITMAPDISABLED() const { return disabled_.get(); }
    void BITMAPDISABLED(std::unique_ptr<_BITMAP> bitmap);

    using _PUSHBUTTON::CAPTION;
    void CAPTION(const std::string& caption) override;
    // CAPTIONHOTKEY: a blank and the text behind both captions and the caption shown.
    void CAPTIONHOTKEY(const std::string& hotKey);
    void FOCUSCHANGE(bool gotFocus) override;

    // The drawing state.
    bool LPRESSED() const { return pressed_; }
    bool LFOCUSED() const { return focused_; }
    bool LDISABLED() const { return disabled_state_; }
    bool LNOTPAINTED() const { return not_painted_; }
    // The layout the next painting uses.
    BitmapButtonLayout layout() const;

protected:
    bool paint(QPaintEvent* event) override;
    void state_changed() override;
    void DRAWTHEBUTTON(QPainter& painter);

private:
    std::unique_ptr<_BITMAP> normal_;
    std::unique_ptr<_BITMAP> disabled_;
    bool pressed_ = false;
    bool focused_ = false;
    bool disabled_state_ = false;
    bool not_painted_ = true;
};

// A bitmap-only button: every caption assignment is ignored (also the template's
// placeholder text); its tool tip is only what its creator sets.
class _PUSHBUTTONBITMAP2 : public _PUSHBUTTONBITMAP {
public:
    _PUSHBUTTONBITMAP2(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "_PUSHBUTTONBITMAP2"; }
    using _PUSHBUTTONBITMAP::CAPTION;
    void CAPTION(const std::string&) override {}
    // No caption reaches the face, whichever way it comes (English caption, refresh,
    // hot-key text).
    void CAPTIONASSIGN(const std::string&) override {}
};
