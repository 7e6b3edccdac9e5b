#pragma once

// Static texts: fixed texts and group boxes.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class QLabel;
class QGroupBox;

class FIXEDTEXT : public TEXTCONTROL {
public:
    FIXEDTEXT(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "FIXEDTEXT"; }
    QLabel* label() const;
    // ---- what the program adds ----
    // PRINTLINE: appends one line: the caption, a blank, the text and CR LF.
    void PRINTLINE(const std::string& text) { CAPTION(CAPTION() + " " + text + "\r\n"); }
    // CLEARTEXT: the caption becomes empty.
    void CLEARTEXT() { CAPTION(std::string()); }
};

class GROUPBOX : public TEXTCONTROL {
public:
    GROUPBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "GROUPBOX"; }
};
