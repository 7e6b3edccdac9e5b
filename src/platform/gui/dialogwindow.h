#pragma once

// The platform's dialog window and data window.
//
// DIALOGWINDOW stands on a QDialog whose own Enter and Esc handling is switched off:
// the application's key pre-processing applies the system's rules instead. A modal
// dialog's SHOW runs its modal loop and returns when the dialog has closed; RESULT
// carries the value given to ENDDIALOG.
//
// DATAWINDOW is a frame holding a surface (the widget its controls stand on) and an
// optional status bar; when its owner hosts data windows (the shell's work area) it
// becomes a sub-window there, otherwise a top-level window.

#include <string>
#include <vector>

#include "platform/gui/statusbar.h"
#include "platform/gui/window.h"

class QDialog;
class RADIOBUTTON;

class DIALOGWINDOW : public WINDOW {
public:
    DIALOGWINDOW(WINDOW* owner, std::string resource, bool modal = false);
    ~DIALOGWINDOW() override;
    std::string CLASSNAME() const override { return "DIALOGWINDOW"; }

    // The platform's INIT: creates the dialog (hidden) on its owner.
    void INIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;

    const std::string& RESOURCE() const { return resource_; }
    // The result given to the platform's end of the dialog (16-bit signed).
    int16_t RESULT() const { return result_; }
    int16_t RESULT(int value) { return result_ = static_cast<int16_t>(value); }
    bool ISMODAL() const { return modal_; }
    bool MODAL(bool modal) { return modal_ = modal; }
    // The dialog's radio-button groups.
    std::vector<std::vector<RADIOBUTTON*>>& RADIOGROUPS() { return radiogroups_; }
    // The dialog's own handle.
    QWidget* GETSURFACEHANDLE() const { return qwidget(); }
    QDialog* qdialog() const;
    // The platform's end of the dialog: closes the window with the result.
    void end_dialog(int result);

    // Platform handling first, then the node's images (5 expanded, 1 collapsed).
    void TREEVIEWITEMEXPANDED(ControlEvent& event) override;
    // Platform handling first, then the spinner's own hook.
    void VERTICALSPIN(ControlEvent& event) override;

private:
    std::string resource_;
    bool modal_;
    int16_t result_ = 0;
    std::vector<std::vector<RADIOBUTTON*>> radiogroups_;
};

class DATAWINDOW : public WINDOW {
public:
    DATAWINDOW(WINDOW* owner, std::string resource = {});
    ~DATAWINDOW() override;
    std::string CLASSNAME() const override { return "DATAWINDOW"; }

    void INIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    QWidget* client_widget() const override { return surface_; }
    // The handle of the surface that holds the controls.
    QWidget* GETSURFACEHANDLE() const { return surface_; }
    QWidget* frame() const { return qwidget(); }

    // The platform's end of the window: closes it.
    void end_window();
    // A data window shows help through its own help display, else the shell's.
    ::HELPDISPLAY* HELPDISPLAY() const override {
        if (::HELPDISPLAY* own = WINDOW::HELPDISPLAY()) return own;
        return OWNER() ? OWNER()->HELPDISPLAY() : nullptr;
    }
    using WINDOW::HELPDISPLAY;

    // Status bar (none until enabled).
    void ENABLESTATUSBAR(bool on);
    ::STATUSBAR* STATUSBAR() const { return statusbar_.get(); }

    // The Insert key without Ctrl and Shift runs BUTTONTAMBAH, else BROWSERTAMBAH, when
    // the window has one of them (TRUE); every other key answers FALSE.
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // Esc reaches the frame: with a system menu, or when Esc closes the window directly,
    // the window's BUTTONTUTUP when it has it and allows Esc; otherwise the owner's
    // BUTTONTUTUP when the owner has it and allows Esc.
    void ESCEXIT() override;
    // Esc closes the window itself even without a system menu (the data-window base
    // keeps the flag).
    virtual bool esc_exit_direct() const { return false; }

private:
    std::string resource_;
    QWidget* surface_ = nullptr;
    std::unique_ptr<::STATUSBAR> statusbar_;
};
