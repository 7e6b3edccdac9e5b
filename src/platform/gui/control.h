#pragma once

// The base of the platform's controls over Qt widgets. A control is created with new on its owner
// window (which deletes it), an ID and a rectangle in the owner's client pixels
// (dlu() converts dialog units):
//
//     oDCNama = new SINGLELINEEDIT(this, 101, dlu(5, 5, 100, 12));
//     oDCNama->NAMESYM("NAMA");

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/gui/color.h"
#include "platform/gui/window.h"
#include "platform/runtime/date.h"
#include "platform/runtime/value.h"

class QWidget;
class QPainter;
namespace kvgui { class ControlBridge; }

// Dialog units to pixels (the windows' layouts are in Windows dialog units: 4 horizontal units per
// average character width of 6 pixels, 8 vertical units per 13 pixels).
QRect dlu(int x, int y, int width, int height);

class CONTROL : public OBJECT {
public:
    CONTROL(WINDOW* owner, int id, const QRect& geometry);
    ~CONTROL() override;
    CONTROL(const CONTROL&) = delete;
    CONTROL& operator=(const CONTROL&) = delete;

    virtual std::string CLASSNAME() const { return "CONTROL"; }

    WINDOW* OWNER() const { return owner_; }
    int CONTROLID() const { return id_; }
    const std::string& NAMESYM() const { return name_; }
    void NAMESYM(const std::string& name) { name_ = name; }
    const ::HYPERLABEL& HYPERLABEL() const { return hyperlabel_; }
    virtual void HYPERLABEL(const ::HYPERLABEL& label);

    QWidget* qwidget() const { return widget_.data(); }
    QWidget* HANDLE() const { return widget_.data(); }

    virtual std::string CAPTION() const;
    virtual void CAPTION(const std::string& caption);

    // ISENABLE: the control's window lacks WS_DISABLED.
    bool ISENABLE() const;
    virtual void ENABLE();
    virtual void DISABLE();
    void SHOW();
    void HIDE();
    bool ISVISIBLE() const;
    void SETFOCUS();
    bool HASFOCUS() const;

    QPoint ORIGIN() const;
    void ORIGIN(const QPoint& p);
    QSize SIZE() const;
    void SIZE(const QSize& s);

    uint32_t STYLE() const;
    uint32_t EXSTYLE() const { return exstyle_; }
    virtual void SETSTYLE(uint32_t mask, bool on = true);
    void SETEXSTYLE(uint32_t mask, bool on = true);
    bool HASSTYLE(uint32_t mask) const;
    bool HASSTYLEEX(uint32_t mask) const;

    // REDRAWCONTROL: invalidates the whole control.
    void REDRAWCONTROL(bool erase = false);

    // ---- what the program adds to every control ----
    // The control's tool tip (the platform's TOOLTIPTEXT); subclasses may replace what
    // is assigned.
    std::string TOOLTIPTEXT() const;
    virtual void TOOLTIPTEXT(const std::string& text);
    // CHANGEPOSITION: exchanges the two controls' origins and puts this control right
    // after the other in the window order (which is the tab order).
    void CHANGEPOSITION(CONTROL* other);
    // VALUEONSTATE: the value while enabled, else the neutral value of its type (empty
    // text, empty date, FALSE, else 0). VALUEONSTATEEX: the same, also neutral while
    // hidden.
    Value VALUEONSTATE() const;
    Value VALUEONSTATEEX() const;
    void SHOWORHIDE(bool show) { show ? SHOW() : HIDE(); }
    // OWNEROK: FALSE only when the owner is a program dialog that has ended.
    bool OWNEROK() const;
    // ISGOTFOCUS: the focus widget is the control's own widget.
    bool ISGOTFOCUS() const;
    // DRAWTEXTCONTROL: ground and border of a self-painted text control: the
    // BACKGROUND brush when set, else the window colour (enabled and not read-only) or
    // the button face; with lBottomLine the ground and, when enabled, a black line along
    // the bottom; without it a black frame around the ground when enabled.
    void DRAWTEXTCONTROL(QPainter& painter, const QRect& rect, bool enabled, bool readOnly,
                         bool bottomLine) const;
    // DRAWTEXTDISABLE: the text embossed, in the highlight colour one pixel right and
    // down, then in the grey-text colour at the rectangle (flags: Qt alignment and text
    // flags; "&" marks the hot key).
    static void DRAWTEXTDISABLE(QPainter& painter, const QRect& rect, const std::string& text, int flags);

    const BRUSH& BACKGROUND() const { return background_; }
    virtual void BACKGROUND(const BRUSH& brush);

    // Messages of the control (keys arrive as WM_KEYDOWN, WM_KEYUP, WM_CHAR). A control
    // that overrides it and does not hand a message on to this base consumes it.
    virtual intptr_t DISPATCH(Event& event);

    // ---- hooks the window bases send when the control has them ----
    virtual Hook MEVENT_EDITCHANGE() { return Hook::Absent; }
    virtual Hook MEVENT_SETFOCUS() { return Hook::Absent; }
    virtual Hook MEVENT_KILLFOCUS() { return Hook::Absent; }
    virtual Hook MEVENT_SELCHANGE() { return Hook::Absent; }
    virtual Hook MEVENT_SPINNER(ControlEvent&) { return Hook::Absent; }
    virtual Hook CHECKAUTOWORDS() { return Hook::Absent; }
    virtual Hook DOCLICK() { return Hook::Absent; }
    virtual Hook ESCEXITCONTROL() { return Hook::Absent; }
    virtual Hook MOUSEENTER() { return Hook::Absent; }
    virtual Hook MOUSEEXIT() { return Hook::Absent; }
    virtual Hook CHECKSELECTION() { return Hook::Absent; }
    // The TRANSPARENT access of the program's fixed texts; none elsewhere.
    virtual std::optional<bool> TRANSPARENT() const { return std::nullopt; }

    // The control's value as any value (edits their text, check boxes and radio
    // buttons their state, lists the selected value; nil for the others). The
    // program's typed controls answer their typed VALUE.
    virtual Value control_value() const { return Value(); }

    // ---- read-only state of the controls that have one (edits, and the program's
    // lists, combo boxes, check boxes and radio buttons) ----
    virtual bool HASREADONLY() const { return false; }
    virtual bool READONLY() const { return false; }
    virtual void READONLY(bool) {}

    // ---- key rules of the application's key pre-processing ----
    virtual bool TRAPENTERKEY() const { return true; }
    virtual bool TRAPCURSORKEY() const { return true; }
    // Kinds of control that keep Enter / the cursor keys / Esc in any case.
    virtual bool keeps_enter_key() const { return false; }
    virtual bool keeps_cursor_keys() const { return false; }
    virtual bool keeps_escape() const { return false; }
    // Enter picks the selected entry (lists and their search edits that ask for it):
    // the key pre-processing sends ITEM_SELECT, else the owner's method named after
    // the control followed by "_Select".
    virtual bool ENTERTOSELECT() const { return false; }
    virtual Hook ITEM_SELECT() { return Hook::Absent; }

    // ---- a window action abandoned (action_state.h) ----
    // What a window action may change of the control, taken before it: the answer puts
    // it back (shown, enabled; subclasses add their text, value, rows and selection and
    // call their base's). It is called while the windows take no events, so putting
    // back runs none of the program's handlers.
    virtual std::function<void()> keep_state();

    // For the bridges.
    void detach_widget() { widget_ = nullptr; }

protected:
    // The subclass creates its widget on the owner's client widget and hands it here.
    void set_widget(QWidget* widget, const QRect& geometry);
    // Raises a control event on the owner (WM_COMMAND with the notification code).
    void notify_owner(uint32_t code);

    WINDOW* owner_;
    int id_;
    std::string name_;
    ::HYPERLABEL hyperlabel_;
    QPointer<QWidget> widget_;  // Qt may delete it with its window first
    uint32_t style_ = ws::CHILD | ws::VISIBLE | ws::TABSTOP;
    uint32_t exstyle_ = 0;
    BRUSH background_;
    bool background_set_ = false;

private:
    friend class kvgui::ControlBridge;
    bool passed_on_ = false;
};

class TEXTCONTROL : public CONTROL {
public:
    using CONTROL::CONTROL;
    std::string CLASSNAME() const override { return "TEXTCONTROL"; }
    // The text of a label, button or group box.
    std::string CAPTION() const override;
    void CAPTION(const std::string& caption) override;
    const COLOR& TEXTCOLOR() const { return textcolor_; }
    virtual void TEXTCOLOR(const COLOR& color);
    void BACKGROUND(const BRUSH& brush) override;
    using CONTROL::BACKGROUND;
    // STVENABLE: text colour (predefined colour 0 when none given), then clears
    // ES_READONLY and WS_DISABLED.
    void STVENABLE(std::optional<COLOR> color = std::nullopt);
    // STVDISABLE: text colour (predefined colour 1 when none given), then sets both.
    void STVDISABLE(std::optional<COLOR> color = std::nullopt);
    // BACKGROUNDEX: a brush, used as given.
    const BRUSH& BACKGROUNDEX(const BRUSH& brush);
    std::function<void()> keep_state() override;

protected:
    void apply_colors();
    COLOR textcolor_;
    bool textcolor_set_ = false;
};

// VOGETVALUEE: the control's value when it is enabled, else the default.
Value VOGETVALUEE(const CONTROL* control, const Value& defaultValue);
// The style tests on a window handle (the widget of a window or control): TRUE when the
// style (extended style) ANDed with the mask, taken as a signed number, is above zero.
bool VOHASSTYLE(const QWidget* handle, uint32_t mask);
bool VOHASSTYLEEX(const QWidget* handle, uint32_t mask);
// ISEDITREADONLY: the edit (also the edit part of a combo box) is read-only.
bool ISEDITREADONLY(const QWidget* handle);
