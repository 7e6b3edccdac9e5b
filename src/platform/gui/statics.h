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
};

class GROUPBOX : public TEXTCONTROL {
public:
    GROUPBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "GROUPBOX"; }
};
