#pragma once

// The platform's status bar over QStatusBar: named items of a given width; the first
// item stretches. A window owns its status bar.

#include <string>
#include <vector>

#include "platform/runtime/object.h"

class QStatusBar;
class QLabel;
class QWidget;
class QTimer;

struct STATUSBARITEM {
    std::string name;
    int width = 100;
    int style = 0;
};

class STATUSBAR : public OBJECT {
public:
    // Created on a parent widget (hidden until shown).
    explicit STATUSBAR(QWidget* parent);
    ~STATUSBAR() override;
    STATUSBAR(const STATUSBAR&) = delete;
    STATUSBAR& operator=(const STATUSBAR&) = delete;

    void ADDITEM(const STATUSBARITEM& item);
    // SETTEXT: the text of the named item (the first item when no name is given).
    void SETTEXT(const std::string& text, const std::string& item = {});
    std::string GETTEXT(const std::string& item = {}) const;
    // DISPLAYTIME: an item that shows the running clock.
    void DISPLAYTIME();
    int item_count() const { return static_cast<int>(items_.size()); }
    const std::vector<STATUSBARITEM>& items() const { return items_; }
    void SHOW();
    void HIDE();
    bool ISVISIBLE() const;
    int HEIGHT() const;
    QStatusBar* qstatusbar() const { return bar_; }

private:
    QStatusBar* bar_;
    std::vector<STATUSBARITEM> items_;
    std::vector<QLabel*> labels_;
    QTimer* clock_ = nullptr;
};
