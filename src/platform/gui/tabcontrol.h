#pragma once

// The tab control: named pages with captions and images.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class QTabWidget;

class TABCONTROL : public CONTROL {
public:
    TABCONTROL(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "TABCONTROL"; }
    // Appends a page (its widget is made here and answered).
    QWidget* APPENDTAB(const std::string& name, const std::string& caption);
    std::string SELECTEDTAB() const;
    void SELECTTAB(const std::string& name);
    void SETTABIMAGE(const std::string& name, int image);
    int TABIMAGE(const std::string& name) const;
    int TABCOUNT() const;
    QTabWidget* tabs() const;
    bool keeps_cursor_keys() const override { return true; }

private:
    std::vector<std::string> names_;
    std::map<std::string, int> images_;
    int last_index_ = -1;
};
