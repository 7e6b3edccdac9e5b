#pragma once

// The program's dialog base `_DIALOGWINDOW` with `_DWCONTROLCLOSE` and `_UNCLOSEDW`,
// and what the bases ask of the program's push button and typed edit.
//
// A dialog is made with make_window<T>(...) (platform/gui/window.h): its constructor
// takes the arguments, then PREINIT, the INIT chain and POSTINIT run in that order.
// A subclass's INIT calls its base's INIT first (this class's INIT creates the dialog,
// gives it the window menu, the icon and the fields, and sends INITDB), then creates
// its controls; a subclass's POSTINIT fills them and calls this POSTINIT last.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QPixmap>

#include "db/schema/initdbtable.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogwindow.h"
#include "platform/gui/statusbar.h"
#include "platform/runtime/value.h"
#include "db/access/dbvalue.h"

// The program's push button as the window bases see it (the button classes derive
// from it): while a modal dialog is up over its window it shows its owner-lost-focus
// look.
class _PUSHBUTTONBASE : public PUSHBUTTON {
public:
    using PUSHBUTTON::PUSHBUTTON;
    bool OWNERLOSTFOCUSDISABLE() const { return ownerlostfocus_; }
    // Stores the flag and redraws the button (dimmed while TRUE).
    virtual void OWNERLOSTFOCUSDISABLE(bool on);

protected:
    bool ownerlostfocus_ = false;
};

// The program's typed single-line edit as the window bases see it (the edit classes
// derive from it).
class _SINGLELINEEDITBASE : public SINGLELINEEDIT {
public:
    using SINGLELINEEDIT::SINGLELINEEDIT;
    // The field must not be left empty.
    virtual bool NOTALLOWEMPTY() const = 0;
    // The edit's VALUE is empty.
    virtual bool VALUE_EMPTY() const = 0;
    // Puts back the last non-empty value the edit held and selects it.
    virtual void GOTO_LASTLOSTFOCUSVALUE() = 0;
    // The edit shows a value it cannot take (an impossible date): it says so, shows
    // the value it held before again and answers TRUE.
    virtual bool REFUSEDENTRY() { return false; }
    // An edit refused a value on losing the focus: until the events of this turn are
    // handled, a save the same key or click started stops too (its field has said why).
    static void note_refusal();
    static bool refused_this_turn();
};

// Some edit of the window shows a value it cannot take; that edit has said so, put its
// earlier value back and taken the focus. A save asks this before it reads its fields.
bool ENTRYREFUSED(const WINDOW& window);

class _DIALOGWINDOW : public DIALOGWINDOW {
public:
    _DIALOGWINDOW(WINDOW* owner, std::string resource, bool modal = false);
    ~_DIALOGWINDOW() override;
    std::string CLASSNAME() const override { return "_DIALOGWINDOW"; }
    bool is_program_dialog() const override { return true; }

    // ---- exported state ----
    bool EDITCHANGEEVENT = true;
    std::vector<CONTROL*> AMYCONTROLS;
    bool LALLOWEDESCEXIT = true;
    bool POSTINITED = false;
    bool LCONTINUEPROCESS = true;

    // ---- construction ----
    void PREINIT() override;
    void INIT() override;
    void POSTINIT() override;
    void GETALLCONTROLS();

    // ---- showing and closing ----
    void SHOW(int showState = sw::SHOWNORMAL) override;
    bool SHOWN() const { return LSHOWN; }
    void ACTIVATE(Event& event) override { DIALOGWINDOW::ACTIVATE(event); }
    void DEACTIVATE(Event& event) override { DIALOGWINDOW::DEACTIVATE(event); }
    void CLOSE(Event& event) override;
    void OWNERPBRESTORE();
    // Ends the dialog with the result (the system's ENDDIALOG without an argument is
    // ENDDIALOG(0)): RESULT, the ended flag, then WM_CLOSE.
    void ENDDIALOG(int result);
    // TRUE when the dialog has ended (for an embedded dialog also when its owner has).
    bool ENDDIALOG() const;
    bool DIALOGENDED() const { return ENDDIALOG(); }
    bool ENDWINDOW() const override { return ENDDIALOG(); }
    void BUTTONTUTUP() { ENDDIALOG(0); }
    void ESCEXIT() override;
    void RESIZE(Event& event) override;

    // ---- names, keys, help ----
    const std::string& NAMESYM() const { return SYMDIALOGNAME; }
    void NAMESYM(const std::string& name) { SYMDIALOGNAME = name; }
    bool TRAPENTERKEY() const override { return LTRAPENTERKEY; }
    void TRAPENTERKEY(bool on) { LTRAPENTERKEY = on; }
    bool TRAPCURSORKEY() const override { return LTRAPCURSORKEY; }
    void TRAPCURSORKEY(bool on) { LTRAPCURSORKEY = on; }
    bool allows_esc_exit() const override { return LALLOWEDESCEXIT; }
    // The dialog's help display, or its owner's.
    ::HELPDISPLAY* HELPDISPLAY() const override;
    using WINDOW::HELPDISPLAY;

    // ---- status bar ----
    ::STATUSBAR* STATUSBAR() const { return OSTATUSBAR.get(); }
    bool STATUSBARSHOW() const { return OSTATUSBAR != nullptr; }
    bool STATUSBARSHOW(bool show);
    void STATUSBARINFOTEXT(const std::string& text);

    // ---- dispatch and keys ----
    intptr_t DISPATCH(Event& event) override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void SLELASTLOSTFOCUSVALUE();
    // Runs the named method after the current message and everything already queued.
    void POSTSENDMETHOD(const std::string& method);
    void POSTSENDMETHODPROCESS(uint32_t number);
    // The window's stored settings in the registry are deleted (after the right check).
    virtual void RESETREGISTRYVALUE();

    // ---- control events ----
    intptr_t EDITCHANGE(ControlEvent& event) override;
    intptr_t EDITFOCUSCHANGE(ControlEvent& event) override;
    intptr_t LISTBOXSELECT(ControlEvent& event) override;
    intptr_t BUTTONCLICK(ControlEvent& event) override;
    void MONTHCALSELECTIONCHANGED(ControlEvent& event) override;
    void TABSELECT(ControlEvent& event) override;
    void TABSELECTIONCHANGING(ControlEvent& event) override;
    void HORIZONTALSPIN(ControlEvent& event) override;
    void LISTBOXMOUSEBUTTONDOWN(ControlEvent&) override {}

    // The EVENT_ hooks: always sent, empty here.
    virtual void EVENT_CHECKBOX(int controlId) { (void)controlId; }
    virtual void EVENT_COMBOBOX(int controlId) { (void)controlId; }
    virtual void EVENT_EDITCHANGE(int controlId) { (void)controlId; }
    virtual void EVENT_EDITKILLFOCUS(int controlId) { (void)controlId; }
    virtual void EVENT_EDITSETFOCUS(int controlId) { (void)controlId; }
    virtual void EVENT_LISTBOX(int controlId) { (void)controlId; }
    virtual void EVENT_RADIOBUTTON(int controlId) { (void)controlId; }
    virtual void EVENT_MONTHCALENDAR(int controlId) { (void)controlId; }

    // ---- control state ----
    void BEREADONLYALLCONTROLS(const std::vector<int>& leaveAlone = {});
    void ITEMDISABLE();
    void ITEMENABLE();
    // The control of that name, or none. A bad name (empty, or not a name at all) is
    // reported with the call stack when `report` is TRUE.
    CONTROL* GETOBJECT(const Value& name, bool report = true);
    CONTROL* GETOBJECT(const std::string& name, bool report = true) { return GETOBJECT(Value(name), report, true); }

    // ---- drawing ----
    // One paint cycle: a background bitmap centred, then a placed bitmap (its origin
    // counted from the bottom as the platform places bitmaps). Answers 0.
    struct PlacedBitmap { QPoint origin; QSize size; QPixmap bitmap; };
    int PAINTBITMAP(const QPixmap* background, const PlacedBitmap* placed);

    // ---- list views, menus and help (lvservices.h, helpmenu.h) ----
    // The name of the list view whose context menu was opened last.
    std::string SYMCONTEXTLISTVIEW;
    void LISTVIEWCOLUMNCLICK(ControlEvent& event) override;
    void LISTVIEWMOUSEBUTTONDOWN(ControlEvent& event) override;
    void MENUCOMMAND(ControlEvent& event) override;
    // The row builder of LVUPDATE and LVSHOWALLDATA: no row adds the row of the
    // alias's current record, a row rewrites that row. Nothing here.
    virtual void GETDATA(LISTVIEWITEM* row, const std::string& alias, const Value& extra) {
        (void)row; (void)alias; (void)extra;
    }
    void LVUPDATE(const std::string& alias, bool append, const LISTVIEWITEM* row, const Value& extra,
                  LISTVIEW* listView);
    // Fills through GETDATA(none, alias) per record of the order (or of one key).
    uint64_t LVSHOWALLDATA(const std::string& alias, const std::string& order = {}, FIXEDTEXT* caption = nullptr,
                           PROGRESSBAR* bar = nullptr, const std::optional<DBVALUE>& key = std::nullopt);

    // ---- table export and record navigation (exportdb.cpp, moverecord.cpp) ----
    // Copies every record of the alias, in the order, to "<alias>.DBF" in the folder,
    // with the extra fields empty after the source's; a progress window of its own
    // when no bar is given. Answers whether the export exists complete under its name.
    bool EXPORTDB(const std::string& alias, const std::string& order, const std::string& folder,
                  PROGRESSBAR* bar = nullptr, FIXEDTEXT* text = nullptr, const std::string& prefix = {},
                  const TABLESTRUCTARRAY& extraFields = {});
    // The navigation buttons PBGOTOP, PBGOPREVIOUS, PBGONEXT, PBGOBOTTOM over the
    // alias in the order; pastEnd: the dialog stands beyond the last record.
    void PBMOVERECORD(const std::string& button, const std::string& alias, bool pastEnd, const std::string& order);
    bool LMOVINGRECORD = false;
    // Whether the alias's current record is a place to stop (only when the dialog has it).
    virtual std::optional<bool> PBMOVERECORDPRE() { return std::nullopt; }
    // Shows the alias's current record after a navigation.
    virtual void REFRESHDATA() {}

    // ---- hooks sent only when the dialog has them ----
    virtual Hook INITDB() { return Hook::Absent; }
    virtual Hook DOAFTERACTIVE() { return Hook::Absent; }
    virtual Hook CHECKSYSMENUEXTRA1() { return Hook::Absent; }
    virtual Hook CHECKSYSMENUEXTRA2() { return Hook::Absent; }
    virtual Hook CHECKSYSMENUEXTRA3() { return Hook::Absent; }
    virtual Hook CHECKSYSMENUEXTRA4() { return Hook::Absent; }
    virtual Hook CHECKSYSMENUEXTRA5() { return Hook::Absent; }
    virtual Hook CHECKSYSMENUEXTRA6() { return Hook::Absent; }
    virtual Hook CHECKSYSMENUEXTRA7() { return Hook::Absent; }
    virtual Hook CHECKSYSMENUEXTRA8() { return Hook::Absent; }

    // For tests and the deferred-call machinery.
    uint32_t last_postsend_id() const { return NPOSTSENDID; }
    size_t pending_postsend_calls() const { return APOSTSENDMETHODS.size(); }

protected:
    CONTROL* GETOBJECT(const Value& name, bool report, bool isSymbol);
    Hook send_sysmenu_extra(int n);

    bool LSHOWN = false;
    OBJECT* OMOUSEOVER = nullptr;
    bool LMOUSETRACKING = false;
    bool LAFTERACTIVEPOSTED = false;
    std::vector<_PUSHBUTTONBASE*> AOWNERBUTTONS;
    bool LMODAL = false;
    std::optional<QPixmap> HBACKGROUNDBITMAP;
    bool LTRAPENTERKEY = true;
    bool LTRAPCURSORKEY = true;
    bool LESCEXITALWAYS = false;
    std::vector<CONTROL*> ADISABLEDITEMS;
    bool LCLOSEDISABLED = false;
    bool LDIALOGENDED = false;
    bool LCHILDWINDOW = false;
    uint32_t NPOSTSENDID = 0;
    std::vector<std::pair<uint32_t, std::string>> APOSTSENDMETHODS;
    std::string SYMDIALOGNAME;
    std::unique_ptr<::STATUSBAR> OSTATUSBAR;
    bool busy_cursor_ = false;
};

// A dialog that closes only once its owner code allows it.
class _DWCONTROLCLOSE : public _DIALOGWINDOW {
public:
    using _DIALOGWINDOW::_DIALOGWINDOW;
    std::string CLASSNAME() const override { return "_DWCONTROLCLOSE"; }
    void INIT() override;
    bool ALLOWCLOSE(bool allow) { return allowclose_ = allow; }
    bool QUERYCLOSE(Event& event) override;

private:
    bool allowclose_ = false;
};

// A modeless dialog that the user cannot close.
class _UNCLOSEDW : public _DWCONTROLCLOSE {
public:
    _UNCLOSEDW(WINDOW* owner, std::string resource) : _DWCONTROLCLOSE(owner, std::move(resource), false) {}
    std::string CLASSNAME() const override { return "_UNCLOSEDW"; }
};
