#pragma once

// The platform's window classes, written over Qt 6 widgets.
//
// Every window owns one Qt widget and keeps the shape the system is written to: messages
// (wm::, pm::) pass through the virtual DISPATCH; control events, activation, close
// and resize become the virtual event methods the system overrides; posted messages
// are Qt events delivered in the order posted. Hooks that the system calls "only when
// the window has them" are virtuals answering Hook::Absent by default; methods called
// by a name that comes from data (the clicked control's name) live in a per-window
// method table (ADDMETHOD, HASMETHOD, SEND). See src/gui/README.md.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "platform/gui/winconst.h"
#include "platform/runtime/object.h"

class QEvent;
class QWidget;
class QMdiArea;
class CONTROL;
class MENU;
class WINDOW;

// Answer of an optional hook: Absent is the answer of the bases ("the receiver has no
// such method"); an override that does its work answers Ran.
enum class Hook { Absent, Ran };

// The platform's event for one message.
struct Event {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    WINDOW* window = nullptr;    // the window the message is for
    CONTROL* control = nullptr;  // the control it comes from (WM_COMMAND, WM_NOTIFY ...)
    QWidget* hit = nullptr;      // mouse steps: the widget under the pointer
    QEvent* qt = nullptr;        // the Qt event behind it, when there is one
    bool reached_platform = false;  // set by the platform's DISPATCH (WINDOW::DISPATCH)
    uint32_t code() const { return message == wm::NOTIFY ? static_cast<uint32_t>(lParam)
                                                          : static_cast<uint32_t>(wParam >> 16); }
};

// The platform's event objects of control events (EDITCHANGE, BUTTONCLICK, ...).
struct ControlEvent {
    CONTROL* control = nullptr;  // CONTROL
    WINDOW* window = nullptr;
    bool gotfocus = false;       // EDITFOCUSCHANGE: the focus was gained
    int position = 0;            // spinners: the new position
    int item = 0;                // list-view, tree-view and tab items (1-based, 0 none)
    bool expanded = false;       // TREEVIEWITEMEXPANDED
    std::string column;          // LISTVIEWCOLUMNCLICK: the column's name
    uint32_t menu_id = 0;        // MENUCOMMAND: the item's id
    CONTROL* menu_owner = nullptr;  // MENUCOMMAND: the control whose context menu it was
    OBJECT* object = nullptr;    // the item object of tree-view events
    std::string NAMESYM() const; // the control's name (empty without a control)
    int CONTROLID() const;       // the control's ID (0 without a control)
    CONTROL* CONTROL_() const { return control; }
};

// The help display of a window: shows a topic of the help file and tells whether it
// could. The shell installs the real one; windows reach it through their owners.
class HELPDISPLAY : public OBJECT {
public:
    virtual bool SHOW(const std::string& topic) = 0;
};

// The window's hyperlabel: name, caption, description and help context.
struct HYPERLABEL {
    std::string name, caption, description, helpcontext;
};

// The mouse pointers the system switches between.
enum class POINTER { ARROW, BUSY };

class WINDOW : public OBJECT {
public:
    explicit WINDOW(WINDOW* owner = nullptr);
    ~WINDOW() override;
    WINDOW(const WINDOW&) = delete;
    WINDOW& operator=(const WINDOW&) = delete;

    // The system's own upper-case name of the window's class (registry keys, NAMESYM).
    // Every concrete window class declares it with KV_WINDOW_CLASS.
    virtual std::string CLASSNAME() const { return "WINDOW"; }
    // True for the program's own dialog windows (the dialog base of the window layer),
    // whose registry keys nest under their owner's.
    virtual bool is_program_dialog() const { return false; }

    // The Qt widget standing for this window (none before it is created).
    virtual QWidget* qwidget() const { return widget_; }
    QWidget* HANDLE() const { return qwidget(); }
    // The widget that holds the controls (a data window's surface).
    virtual QWidget* client_widget() const { return qwidget(); }
    // The window a Qt widget stands for, walking up to the nearest one.
    static WINDOW* from_widget(const QWidget* widget);

    // Owner (kept apart from the Qt parent: registry keys walk the owner chain).
    WINDOW* OWNER() const { return owner_; }
    void OWNER(WINDOW* owner) { owner_ = owner; }

    // Caption.
    std::string CAPTION() const;
    virtual void CAPTION(const std::string& caption);

    // Showing and state.
    virtual void SHOW(int showState = sw::SHOWNORMAL);
    void HIDE();
    bool ISVISIBLE() const;
    bool ACTIVE() const;  // the window is the active one (or the top modal dialog)
    void SETFOCUS();
    void REPAINT();
    void DESTROY();       // closes the widget at once without asking
    void POINTER(::POINTER pointer);

    // Geometry in pixels. ORIGIN is relative to the owner's client area (to the screen
    // when there is no owner); SIZE is the window's outer size.
    QPoint ORIGIN() const;
    void ORIGIN(const QPoint& origin);
    QSize SIZE() const;
    void SIZE(const QSize& size);
    QRect CANVASAREA() const;  // the client rectangle (0, 0, width, height)

    // Window style words (the parts that have a meaning here: WS_SYSMENU, WS_CHILD,
    // DS_CENTER, WS_EX_LAYERED; WS_VISIBLE and WS_DISABLED follow the widget).
    uint32_t STYLE() const;
    uint32_t EXSTYLE() const;
    virtual void SETSTYLE(uint32_t mask, bool on = true);
    virtual void SETEXSTYLE(uint32_t mask, bool on = true);
    // TRUE when style AND mask, taken as a signed 32-bit number, is above zero.
    bool HASSTYLE(uint32_t mask) const;
    bool HASSTYLEEX(uint32_t mask) const;

    // Help.
    virtual ::HELPDISPLAY* HELPDISPLAY() const { return help_; }
    void HELPDISPLAY(::HELPDISPLAY* help) { help_ = help; }
    const ::HYPERLABEL& HYPERLABEL() const { return hyperlabel_; }
    void HYPERLABEL(const ::HYPERLABEL& label) { hyperlabel_ = label; }

    // Small icon: the name of the icon resource.
    const std::string& ICONSM() const { return iconsm_; }
    void ICONSM(const std::string& name) { iconsm_ = name; }

    // The value the window procedure returns for the current message.
    intptr_t EVENTRETURNVALUE() const { return eventreturn_; }
    void EVENTRETURNVALUE(intptr_t v) { eventreturn_ = v; }

    // ---- construction (see make_window) ----
    virtual void PREINIT() {}
    virtual void INIT() {}  // the platform's INIT creates the Qt window
    virtual void POSTINIT() {}
    void construct() { PREINIT(); INIT(); POSTINIT(); }

    // ---- messages ----
    // Every message of the window passes here; the platform's handling is this base.
    virtual intptr_t DISPATCH(Event& event);
    // Sends a message synchronously / posts it behind everything already queued.
    intptr_t SENDMESSAGE(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);
    void POSTMESSAGE(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

    // ---- events (the platform calls them from DISPATCH) ----
    virtual void ACTIVATE(Event&) {}
    virtual void DEACTIVATE(Event&) {}
    virtual bool QUERYCLOSE(Event&) { return true; }
    virtual void CLOSE(Event&) {}
    virtual void RESIZE(Event&) {}
    virtual intptr_t EDITCHANGE(ControlEvent&) { return 0; }
    virtual intptr_t EDITFOCUSCHANGE(ControlEvent&) { return 0; }
    virtual intptr_t LISTBOXSELECT(ControlEvent&) { return 0; }
    virtual intptr_t BUTTONCLICK(ControlEvent&) { return 0; }
    virtual void MONTHCALSELECTIONCHANGED(ControlEvent&) {}
    virtual void TABSELECT(ControlEvent&) {}
    virtual void TABSELECTIONCHANGING(ControlEvent&) {}
    virtual void HORIZONTALSPIN(ControlEvent&) {}
    virtual void VERTICALSPIN(ControlEvent&) {}
    virtual void TREEVIEWITEMEXPANDED(ControlEvent&) {}
    virtual void LISTBOXMOUSEBUTTONDOWN(ControlEvent&) {}
    virtual void LISTVIEWITEMCHANGED(ControlEvent&) {}
    virtual void LISTVIEWITEMCHANGING(ControlEvent&) {}
    virtual void LISTVIEWCOLUMNCLICK(ControlEvent&) {}
    virtual void LISTVIEWMOUSEBUTTONDOWN(ControlEvent&) {}
    // A left double click on a list-view row (item set) / a tree-view item (object set).
    virtual void LISTVIEWMOUSEBUTTONDOUBLECLICK(ControlEvent&) {}
    virtual void TREEVIEWMOUSEBUTTONDOUBLECLICK(ControlEvent&) {}
    // A right click in a tree view (object: the item under the pointer, or none).
    virtual void TREEVIEWMOUSEBUTTONDOWN(ControlEvent&) {}
    // A double click on a list-box entry.
    virtual void LISTBOXCLICK(ControlEvent&) {}
    virtual void MENUCOMMAND(ControlEvent&) {}
    // The platform's default handling of an event.
    virtual intptr_t DEFAULT(Event&) { return 0; }

    // ---- defaults every window answers ----
    // The application's key pre-processing offers each key here first; TRUE drops it.
    virtual bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Esc released in the window (the key pre-processing sends it); none by default.
    virtual void ESCEXIT() {}
    // Ended: FALSE for a plain window.
    virtual bool ENDWINDOW() const { return false; }
    virtual void BUTTONSCLICK(const std::string& name, const std::string& second = {}) {
        (void)name; (void)second;
    }
    virtual void BUTTONSCLICKEX() {}
    // Sent to the owner by a closing dialog, when the owner has it.
    virtual Hook CLOSEWINDOW(WINDOW* closing) { (void)closing; return Hook::Absent; }
    // TRUE when the window is the foreground window.
    bool GOTFOCUS() const;
    // What the key pre-processing asks (the window bases keep them in fields).
    virtual bool TRAPENTERKEY() const { return true; }
    virtual bool TRAPCURSORKEY() const { return true; }
    // Esc may close this window; the owner chain of a data window's Esc reads it.
    virtual bool allows_esc_exit() const { return false; }
    // An embedded window (style WS_CHILD, or a page of a tab control): the key
    // pre-processing looks past it to its host (Esc closes the host).
    bool is_embedded() const { return tab_page_ || HASSTYLE(ws::CHILD); }
    // The window is shown as a page of a tab control (TABCONTROL::APPENDTAB).
    void set_tab_page() { tab_page_ = true; }
    // Esc pressed in this window is its own (pop-ups, grids); the pre-processing
    // sends no ESCEXIT then.
    virtual bool keeps_escape() const { return false; }
    // A window (the shell) that hosts data windows in its work area.
    virtual QMdiArea* mdi_area() const { return nullptr; }

    // The calculator window open over this window, if any (keys go to it first).
    WINDOW* OWINCALCULATOR = nullptr;

    // ---- methods by name ----
    using Method = std::function<void()>;
    // Registers a method the platform and the system call by name (the click method
    // named after a control or menu item, BUTTONTAMBAH, ...).
    void ADDMETHOD(const std::string& name, Method method);
    bool HASMETHOD(std::string_view name) const;
    // Calls the named method when the window has it; answers whether it had it.
    bool SEND(std::string_view name);

    // ---- controls ----
    // The window's controls in creation order (the platform's child list).
    std::vector<CONTROL*> GETALLCHILDREN() const;
    CONTROL* control_by_id(int id) const;
    // Focus moves (the dialog manager's next and previous control).
    void GOTONEXTCONTROL();
    void GOTOPREVIOUSCONTROL();

    // ---- the window menu (stands in for the system menu) ----
    // Created on first use with Move, Size, Minimize, Maximize, a separator and Close;
    // opened by Alt+Space and by a right click on the window's background; its
    // commands arrive as WM_SYSCOMMAND.
    MENU* SYSTEMMENU();
    bool has_system_menu() const { return sysmenu_ != nullptr; }
    void open_system_menu(const QPoint& globalPos);
    // System-menu items by symbol (CLOSE, MAXIMIZE, MINIMIZE).
    bool ISSYSMENUENABLE(std::string_view item);
    void ENABLESYSMENU(std::string_view item);
    void DISABLESYSMENU(std::string_view item);

    // ---- placement, animation and transparency ----
    void MOVETOCENTER();
    void MOVETOTOP();
    void MOVETOLEFTBOTTOM();
    void MOVETORIGHTBOTTOM();
    void MOVETORIGHTTOP();
    bool ANIMATE(int durationMs, uint32_t flags);
    void SHOWANIMATE(int showState, int durationMs, uint32_t flags);
    void TRANSPARENTSET(int opacity);
    void TRANSPARENTRESET();
    // The owner-alignment list: control, alignment kind, reference rectangle.
    struct AlignEntry { CONTROL* control; int kind; QRect reference; };
    std::vector<AlignEntry>& ALIGNLIST() { return aligns_; }
    void UPDATEALIGN(CONTROL* control);
    // Work area of the primary screen (SPI_GETWORKAREA); tests may set one.
    static QRect work_area();
    static void set_work_area_for_tests(const QRect* area);

    // ---- for the widget bridges ----
    void attach_widget(QWidget* widget);  // takes the widget as this window's
    void register_control(CONTROL* control);
    void unregister_control(CONTROL* control);
    // Runs DISPATCH for a message built from a Qt event.
    intptr_t deliver(uint32_t message, uintptr_t wParam, intptr_t lParam, QEvent* qt = nullptr,
                     CONTROL* control = nullptr, QWidget* hit = nullptr);
    // Control events enter here (the controls' Qt signals).
    void control_command(CONTROL* control, uint32_t code);
    void control_notify(CONTROL* control, uint32_t code, const ControlEvent& extra);
    // A context-menu item picked: WM_COMMAND with the id, the control named as the
    // menu's owner (none for a menu of the window itself).
    void menu_command(int id, CONTROL* menuOwner);
    // The window widget got a close request; answers whether it may close.
    bool handle_close_request(QEvent* qt);
    bool closing() const { return closing_; }

protected:
    // The platform's handling of WM_COMMAND / WM_NOTIFY: builds the event objects and
    // calls the event methods, then the method named after the control.
    intptr_t dispatch_command(Event& event);
    intptr_t dispatch_notify(Event& event);

    QPointer<QWidget> widget_;
    WINDOW* owner_ = nullptr;
    uint32_t style_ = ws::SYSMENU;
    uint32_t exstyle_ = 0;

private:
    friend class CONTROL;
    std::vector<CONTROL*> controls_;
    std::map<std::string, Method, std::less<>> methods_;
    ::HELPDISPLAY* help_ = nullptr;
    ::HYPERLABEL hyperlabel_;
    std::string iconsm_;
    intptr_t eventreturn_ = 0;
    MENU* sysmenu_ = nullptr;
    std::vector<AlignEntry> aligns_;
    std::string caption_;
    ControlEvent pending_;  // the details of the control event being delivered
    bool closing_ = false;
    bool tab_page_ = false;
    bool destroying_ = false;
};

// Declares the system's name of a concrete window class.
#define KV_WINDOW_CLASS(NAME)                                         \
public:                                                               \
    static constexpr const char* kClassName = #NAME;                  \
    std::string CLASSNAME() const override { return #NAME; }          \
private:

// Creates a window in the platform's construction order: the constructor only takes
// the arguments; then PREINIT, the INIT chain (the base INIT creates the Qt window and
// sends INITDB; each subclass's INIT creates its controls after its base's), POSTINIT.
// The class must declare its own name with KV_WINDOW_CLASS.
template <class T, class... Args>
std::unique_ptr<T> make_window(Args&&... args) {
    static_assert(std::is_same_v<decltype(&T::CLASSNAME), std::string (T::*)() const>,
                  "a window class declares its system name with KV_WINDOW_CLASS");
    std::unique_ptr<T> window(new T(std::forward<Args>(args)...));
    window->construct();
    return window;
}

// Keeps a modeless window alive until it has closed, then deletes it.
void keep_until_closed(std::unique_ptr<WINDOW> window);

// SHOULDDESTROY: destroys the object when there is one.
void SHOULDDESTROY(WINDOW* window);
