#pragma once

// The program's check box and radio button: the bilingual caption pair, captions that
// follow the state, a read-only mode that keeps the focus but takes no input, the
// user's stored default (check box), bitmaps per state, and a notice to the owner
// window (0x9065 with the control's ID, posted) at every setting of the state.

#include <memory>
#include <string>

#include <vector>

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "gui/button/menus.h"
#include "gui/button/pictures.h"
#include "gui/window/caption_pair.h"
#include "platform/gui/buttons.h"

namespace kvbutton {
// Read-only input: the control may take the focus (a click or a key gives it the
// focus) but every key and click is swallowed; Tab and Shift+Tab still move on.
class ReadOnlyInput : public QObject {
public:
    explicit ReadOnlyInput(QWidget* widget);
    bool active = false;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget_;
};
}  // namespace kvbutton

class _CHECKBOX : public Bilingual<CHECKBOX> {
public:
    _CHECKBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    ~_CHECKBOX() override;
    std::string CLASSNAME() const override { return "_CHECKBOX"; }

    // TRUE when the last setting of the state changed it.
    bool VALCHANGED = false;

    // ---- state ----
    void SETCHECK(int state) override;
    bool VALUE() const { return CHECKED(); }
    void VALUE(bool on) { CHECKED(on); }
    // TEXTVALUE: checked exactly when the text is ".T.".
    void TEXTVALUE(const std::string& text);
    // GETVALUE: FALSE while hidden, or while disabled when `checkEnabled`; else VALUE.
    bool GETVALUE(bool checkEnabled = true) const;
    int NLASTSTATE() const { return last_state_; }

    // ---- captions that follow the state ----
    const std::string& CAPTIONCHECKED() const { return caption_checked_; }
    void CAPTIONCHECKED(const std::string& text);
    const std::string& CAPTIONUNCHECKED() const { return caption_unchecked_; }
    void CAPTIONUNCHECKED(const std::string& text);
    virtual void CHECKVALUE(bool checked);

    // ---- read-only ----
    bool HASREADONLY() const override { return true; }
    bool READONLY() const override { return readonly_->active; }
    void READONLY(bool on) override;
    void READONLYTABSTOP(bool on);

    // ---- the user's default ----
    using Bilingual<CHECKBOX>::HYPERLABEL;
    void HYPERLABEL(const ::HYPERLABEL& label) override;  // then INITREGVALUE
    void INITREGVALUE();
    void SETDEFAULTVALUE(bool showMessage = true);
    void RESETDEFAULTVALUE();
    const std::string& ERRORTEXTSETDEFAULT() const { return error_set_default_; }
    void ERRORTEXTSETDEFAULT(const std::string& text) { error_set_default_ = text; }
    // The control's context menu (items 8001 and 8002 in the pop-up).
    _CONTEXTMENU* CONTEXTMENU() const { return menu_.get(); }

    // ---- bitmaps ----
    const _BITMAP* IMAGE() const { return image_.get(); }
    void IMAGE(std::unique_ptr<_BITMAP> bitmap);
    const _BITMAP* IMAGEUNCHECKED() const { return image_unchecked_.get(); }
    void IMAGEUNCHECKED(std::unique_ptr<_BITMAP> bitmap);
    const _BITMAP* IMAGEDISABLE() const { return image_disable_.get(); }
    void IMAGEDISABLE(std::unique_ptr<_BITMAP> bitmap) { image_disable_ = std::move(bitmap); REDRAWCONTROL(); }
    const _BITMAP* IMAGEDISABLEUNCHECKED() const { return image_disable_unchecked_.get(); }
    void IMAGEDISABLEUNCHECKED(std::unique_ptr<_BITMAP> bitmap) {
        image_disable_unchecked_ = std::move(bitmap);
        REDRAWCONTROL();
    }
    bool USECUSTOMDRAWING() const { return custom_drawing_; }
    void USECUSTOMDRAWING(bool on) { custom_drawing_ = on; CHECKVALUE(VALUE()); }
    // The bitmap the control shows now (none without IMAGE).
    const _BITMAP* shown_bitmap() const;

    void ENABLE() override;
    void DISABLE() override;
    intptr_t DISPATCH(Event& event) override;

private:
    void apply_bitmap();
    std::unique_ptr<kvbutton::ReadOnlyInput> readonly_holder_;
    kvbutton::ReadOnlyInput* readonly_ = nullptr;
    bool tabstop_ = false;
    int last_state_ = 0;
    std::string caption_checked_, caption_unchecked_;
    std::string error_set_default_;
    std::unique_ptr<LVMENUEMPTY> menu_;
    std::unique_ptr<_BITMAP> image_, image_unchecked_, image_disable_, image_disable_unchecked_;
    bool custom_drawing_ = true;
};

class _RADIOBUTTON : public Bilingual<RADIOBUTTON> {
public:
    _RADIOBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    ~_RADIOBUTTON() override;
    std::string CLASSNAME() const override { return "_RADIOBUTTON"; }
    bool VALCHANGED = false;
    void PRESSED(bool on) override;
    using Bilingual<RADIOBUTTON>::PRESSED;
    bool VALUE() const { return PRESSED(); }
    void VALUE(bool on) { PRESSED(on); }
    // TEXTVALUE: pressed exactly when the text is ".T.".
    void TEXTVALUE(const std::string& text);
    // GETVALUE: FALSE while hidden, or while disabled when `checkEnabled`; else VALUE.
    bool GETVALUE(bool checkEnabled = true) const;
    int NLASTSTATE() const { return last_ ? 1 : 0; }
    bool HASREADONLY() const override { return true; }
    bool READONLY() const override { return readonly_->active; }
    void READONLY(bool on) override;
    void READONLYTABSTOP(bool on);

    // ---- bitmaps ----
    // The bitmap shown (the button's icon); while the control is disabled a bitmap is
    // held back and the caption shows alone, and it comes back on enabling.
    std::shared_ptr<_BITMAP> IMAGE() const { return image_; }
    void IMAGE(std::shared_ptr<_BITMAP> bitmap);
    std::shared_ptr<_BITMAP> IMAGEPRESSED() const { return image_pressed_; }
    void IMAGEPRESSED(std::shared_ptr<_BITMAP> bitmap);
    std::shared_ptr<_BITMAP> IMAGEUNPRESSED() const { return image_unpressed_; }
    void IMAGEUNPRESSED(std::shared_ptr<_BITMAP> bitmap);
    std::shared_ptr<_BITMAP> OIMAGEHELD() const { return image_held_; }

private:
    void notice(bool state);
    void enabled_changed(bool enabled);
    void show_image();
    kvbutton::ReadOnlyInput* readonly_ = nullptr;
    QObject* enable_watch_ = nullptr;
    bool tabstop_ = false;
    bool last_ = false;
    std::shared_ptr<_BITMAP> image_, image_pressed_, image_unpressed_, image_held_;
};

// A check box whose dependent controls are enabled while it is checked and disabled
// while it is not, at every setting of the state and when it is shown. The dependents
// are only referred to: they may go before the check box does.
class _CHECKBOXOBJECT : public _CHECKBOX {
public:
    using _CHECKBOX::_CHECKBOX;
    std::string CLASSNAME() const override { return "_CHECKBOXOBJECT"; }
    void CHECKVALUE(bool checked) override;
    // ADDOBJECT: appends a dependent and enables or disables it by the current VALUE.
    void ADDOBJECT(CONTROL* control);
    // SHOW: the dependents follow the current VALUE, then the control shows.
    void SHOW();
    size_t dependent_count() const { return dependents_.size(); }

private:
    std::vector<QPointer<QWidget>> dependents_;
};
