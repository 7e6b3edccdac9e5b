#pragma once

// The program's data-window base `_DATAWINDOW`: the twin of the dialog base with the
// same window menu, help, control event fan-out, mouse tracking, check and radio
// notifications and calculator routing, and the Insert key of data windows.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gui/controls.h"
#include "platform/gui/dialogwindow.h"
#include "platform/runtime/value.h"
#include "db/access/dbvalue.h"

class _DATAWINDOW : public DATAWINDOW {
public:
    _DATAWINDOW(WINDOW* owner, std::string resource = {});
    std::string CLASSNAME() const override { return "_DATAWINDOW"; }

    // ---- exported state ----
    bool SHOWN = false;
    bool LCONTINUEPROCESS = true;
    bool LALLOWEDESCEXIT = true;
    bool LESCEXITDIRECT = false;

    void INIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    // Shows the window again and brings it to the front (the shell, for a window
    // that is already open).
    void SHOWFORCE();
    // Ends the window: the ended flag, then the platform closes it.
    void ENDWINDOW_M();
    bool ENDWINDOW() const override { return LENDWINDOW; }
    void BUTTONTUTUP() { ENDWINDOW_M(); }
    void CLOSE(Event& event) override;
    void SHOWINFO(const std::string& text);
    void STATUSBARINFOTEXT(const std::string& text);

    bool TRAPENTERKEY() const override { return LTRAPENTERKEY; }
    void TRAPENTERKEY(bool on) { LTRAPENTERKEY = on; }
    bool TRAPCURSORKEY() const override { return LTRAPCURSORKEY; }
    void TRAPCURSORKEY(bool on) { LTRAPCURSORKEY = on; }
    bool allows_esc_exit() const override { return LALLOWEDESCEXIT; }
    bool esc_exit_direct() const override { return LESCEXITDIRECT; }

    intptr_t DISPATCH(Event& event) override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    virtual void RESETREGISTRYVALUE();

    intptr_t EDITCHANGE(ControlEvent& event) override;
    intptr_t EDITFOCUSCHANGE(ControlEvent& event) override;
    intptr_t LISTBOXSELECT(ControlEvent& event) override;
    intptr_t BUTTONCLICK(ControlEvent& event) override;
    void MONTHCALSELECTIONCHANGED(ControlEvent& event) override;
    void TABSELECT(ControlEvent& event) override;
    void TABSELECTIONCHANGING(ControlEvent& event) override;
    void LISTBOXMOUSEBUTTONDOWN(ControlEvent&) override {}

    virtual void EVENT_CHECKBOX(int controlId) { (void)controlId; }
    virtual void EVENT_COMBOBOX(int controlId) { (void)controlId; }
    virtual void EVENT_EDITCHANGE(int controlId) { (void)controlId; }
    virtual void EVENT_EDITKILLFOCUS(int controlId) { (void)controlId; }
    virtual void EVENT_EDITSETFOCUS(int controlId) { (void)controlId; }
    virtual void EVENT_LISTBOX(int controlId) { (void)controlId; }
    virtual void EVENT_RADIOBUTTON(int controlId) { (void)controlId; }
    virtual void EVENT_MONTHCALENDAR(int controlId) { (void)controlId; }

    // ---- list views, menus and help (lvservices.h, helpmenu.h) ----
    // The name of the list view whose context menu was opened last.
    std::string SYMCONTEXTLISTVIEW;
    void LISTVIEWCOLUMNCLICK(ControlEvent& event) override;
    void LISTVIEWMOUSEBUTTONDOWN(ControlEvent& event) override;
    void MENUCOMMAND(ControlEvent& event) override;
    // The row builder of LVSHOWALLDATA: no row adds the row of the alias's current
    // record. Nothing here.
    virtual void GETDATA(LISTVIEWITEM* row, const std::string& alias, const Value& extra) {
        (void)row; (void)alias; (void)extra;
    }
    // Fills through GETDATA(none, alias) per record of the order (or of one key).
    uint64_t LVSHOWALLDATA(const std::string& alias, const std::string& order = {}, FIXEDTEXT* caption = nullptr,
                           PROGRESSBAR* bar = nullptr, const std::optional<DBVALUE>& key = std::nullopt);

    // Hooks sent only when the window has them.
    virtual Hook CLEAROBJECTREFERENCE() { return Hook::Absent; }
    virtual Hook CHECKSYSMENUEXTRA1() { return Hook::Absent; }
    virtual Hook CHECKSYSMENUEXTRA2() { return Hook::Absent; }

protected:
    OBJECT* OMOUSEOVER = nullptr;
    bool LMOUSETRACKING = false;
    bool LENDWINDOW = false;
    bool LTRAPENTERKEY = true;
    bool LTRAPCURSORKEY = true;
};
