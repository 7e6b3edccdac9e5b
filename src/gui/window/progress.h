#pragma once

// The progress window that long control operations show (deleting or exporting many
// rows): two text lines, a bar from 0 to 100 and a cancel request. The shell installs
// the real window; until then, and in tests that install none, the plain default shows
// nothing.

#include <functional>
#include <memory>
#include <string>

class WINDOW;

class PROGRESSDISPLAY {
public:
    virtual ~PROGRESSDISPLAY() = default;
    virtual void SHOW() {}
    virtual void INFO1(const std::string&) {}
    virtual void INFO2(const std::string&) {}
    virtual void POSITION(int percent) { (void)percent; }
    // TRUE once the user asked to cancel.
    virtual bool CANCELLED() const { return false; }
    virtual void CLOSE() {}
};

using ProgressFactory = std::function<std::unique_ptr<PROGRESSDISPLAY>(WINDOW* owner)>;

// PROGRESSWINDOW: a progress display for the owner window (the window class of the
// progress dialog itself is WINPROCESS).
std::unique_ptr<PROGRESSDISPLAY> PROGRESSWINDOW(WINDOW* owner);
// Installs the factory (none: the plain default).
void set_progress_factory(ProgressFactory factory);
