#pragma once

// The collectors of failed checks that entry forms hand to the duplicate-key check
// (MESSAGECOLLECTOR): they gather the messages instead of one box per failure and
// show them together.
//   ERRORMESSAGE  one line per message in a list (line breaks become two blanks);
//   ERRORMESSMLE  the messages in a multi-line edit, an empty line between them.
// Both remember the first control reported, which SHOWMESSAGE focuses once the user
// has read the list.

#include <string>
#include <vector>

#include "db/access/seek.h"
#include "gui/window/dialogwindow.h"

class LISTBOX;
class MULTILINEEDIT;

class ERRORLISTBASE : public _DIALOGWINDOW, public MESSAGECOLLECTOR {
public:
    ERRORLISTBASE(WINDOW* owner, std::string resource) : _DIALOGWINDOW(owner, std::move(resource), true) {}
    // The control to focus (the first one reported), null when none.
    OBJECT* FOCUSCONTROL() const { return focus_; }
    bool EMPTY() const { return count_ == 0; }
    int COUNT() const { return count_; }
    // Nothing collected: shows nothing and answers "". Otherwise shows the list (modal),
    // then focuses the remembered control and answers its name ("?" without one).
    std::string SHOWMESSAGE();

protected:
    // Remembers the control when none is remembered yet.
    void remember(OBJECT* control) {
        if (!focus_ && control) focus_ = control;
        ++count_;
    }
    OBJECT* focus_ = nullptr;
    int count_ = 0;
};

class ERRORMESSAGE : public ERRORLISTBASE {
    KV_WINDOW_CLASS(ERRORMESSAGE)
public:
    explicit ERRORMESSAGE(WINDOW* owner) : ERRORLISTBASE(owner, "ERRORMESSAGE") {}
    void INIT() override;
    // When `add`: one line with the text (CR LF, CR or LF each become two blanks) and
    // the control remembered when none is yet. Answers `add`.
    bool ADDERRORMESSAGE(const std::string& text, bool add, OBJECT* control);
    void ADDMESSAGE(const std::string& text, bool add, OBJECT* control) override { ADDERRORMESSAGE(text, add, control); }
    const std::vector<std::string>& LINES() const { return lines_; }

    LISTBOX* ODCERRORLIST = nullptr;
    PUSHBUTTON* OCCTUTUP = nullptr;

private:
    std::vector<std::string> lines_;
};

class ERRORMESSMLE : public ERRORLISTBASE {
    KV_WINDOW_CLASS(ERRORMESSMLE)
public:
    explicit ERRORMESSMLE(WINDOW* owner) : ERRORLISTBASE(owner, "ERRORMESSMLE") {}
    void INIT() override;
    // When `add`: the text appended to the edit, an empty line between two messages,
    // and the control remembered when none is yet. Answers `add`.
    bool ADDMESSAGETEXT(const std::string& text, bool add, OBJECT* control);
    void ADDMESSAGE(const std::string& text, bool add, OBJECT* control) override { ADDMESSAGETEXT(text, add, control); }
    const std::string& TEXT() const { return text_; }

    MULTILINEEDIT* ODCMESSAGES = nullptr;
    PUSHBUTTON* OCCTUTUP = nullptr;

private:
    std::string text_;
};
