#pragma once

// The small windows other parts of the program show while they work: the list of
// open tables, the wait box, the progress window, the "Searching..." box, and the
// collector of failed checks. install_utility_windows() hands them to the lower
// layers that show progress through their own small interfaces.

#include <string>
#include <vector>

#include "db/maintenance/dbcreateorder.h"
#include "db/maintenance/dbindexes.h"
#include "gui/window/dialogwindow.h"

// The open work areas: area number, alias and file of each.
class WINDBINFO : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINDBINFO)
public:
    explicit WINDBINFO(WINDOW* owner) : _DIALOGWINDOW(owner, "WINDBINFO", false) {}
    void INIT() override;
    void POSTINIT() override;
    // Fills the list again from the work areas open now.
    void REFRESH();
    LISTVIEW* ODCLISTAREA = nullptr;
    PUSHBUTTON* OCCTUTUP = nullptr;
};

// Rows of the open-tables list: {area number, alias, file path}, in area order.
std::vector<std::vector<std::string>> WINDBINFOROWS();

// The wait box: "MOHON TUNGGU SEBENTAR, LAGI PROSES..." / "PLEASE WAIT, IN PROCESS...";
// shown without blocking, closed with ENDDIALOG.
class WINTUNGGU : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINTUNGGU)
public:
    explicit WINTUNGGU(WINDOW* owner) : _DIALOGWINDOW(owner, "WINTUNGGU", false) {}
    void INIT() override;
    FIXEDTEXT* ODCINFO = nullptr;
    static std::string TEXT();
};

// The "Searching..." box.
class WINSEARCHING : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINSEARCHING)
public:
    explicit WINSEARCHING(WINDOW* owner) : _DIALOGWINDOW(owner, "WINSEARCHING", false) {}
    void INIT() override;
    FIXEDTEXT* ODCINFO = nullptr;
};

// The progress window: two text lines, a bar from 0 to 100 and a Cancel button that
// shows only when asked for; Cancel clears LCONTINUEPROCESS. Shown without blocking;
// the caller sets the texts and the bar while it works and closes it with ENDDIALOG.
class WINPROCESS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPROCESS)
public:
    explicit WINPROCESS(WINDOW* owner) : _DIALOGWINDOW(owner, "WINPROCESS", false) {}
    void INIT() override;
    void SHOWBUTTONBATAL(bool show);
    bool SHOWBUTTONBATAL() const;
    void BUTTONBATAL();
    FIXEDTEXT* ODCINFO1 = nullptr;
    FIXEDTEXT* ODCINFO2 = nullptr;
    PROGRESSBAR* ODCPROGRESSBAR = nullptr;
    PUSHBUTTON* OCCBATAL = nullptr;
};

// Collects the texts of failed checks and shows them in one box.
class ERRORMESS : public OBJECT {
public:
    explicit ERRORMESS(WINDOW* owner) : owner_(owner) {}
    // Appends the text (a line break between texts) when the condition holds, and
    // remembers the first control so reported.
    void ADDMESSAGE(const std::string& text, bool condition, CONTROL* control = nullptr);
    // Nothing collected: shows nothing, answers "". Otherwise copies the texts to the
    // clipboard, shows them in one box titled with the application name, puts the
    // focus on the remembered control and answers its name ("?" without one).
    std::string SHOWMESSAGE();
    const std::string& TEXT() const { return text_; }

private:
    WINDOW* owner_;
    std::string text_;
    CONTROL* control_ = nullptr;
};

// Installs the windows above as the progress boxes of the table layer, the seeding
// and the retrying file functions, and the index-creation window.
void install_utility_windows();

// ---------------------------------------------------------------- index creation

// The index-creation window: the index file, tag and record count being built, the
// bar of the current tag, the elapsed time, and the start button. Start builds every
// added table once; a press after the build, or the end of the build, closes it.
class WININDEXES : public _DIALOGWINDOW, public WININDEXESVIEW {
    KV_WINDOW_CLASS(WININDEXES)
public:
    // `modal`: SHOW runs until the window closes; otherwise it returns at once.
    WININDEXES(WINDOW* owner, bool modal);
    ~WININDEXES() override;
    void INIT() override;
    void CLOSE(Event& event) override;
    using _DIALOGWINDOW::CAPTION;
    void CAPTION(const std::string& caption) override { _DIALOGWINDOW::CAPTION(caption); }

    void DIRDB(const std::string& folder) { engine_->DIRDB(folder); }
    bool ADDINDEX(const INDEXFILE& file) { return engine_->ADDINDEX(file); }
    void BUTTONSTART();
    INDEXENGINE& ENGINE() { return *engine_; }

    std::string STARTTIME() const override { return starttime_; }
    DBTEXTVIEW* ODCELAPSEDTIME() override;
    DBTEXTVIEW* ODCELAPSEDINFO() override;

    FIXEDTEXT* ODCFILE = nullptr;
    FIXEDTEXT* ODCTAG = nullptr;
    FIXEDTEXT* ODCCOUNT = nullptr;
    FIXEDTEXT* ODCELAPSED = nullptr;
    FIXEDTEXT* ODCINFO = nullptr;
    PROGRESSBAR* ODCPROGRESSBAR = nullptr;
    PUSHBUTTON* OCCSTART = nullptr;

private:
    struct Views;
    std::unique_ptr<Views> views_;
    std::unique_ptr<INDEXENGINE> engine_;
    std::string starttime_;
    bool closedEngine_ = false;
};
