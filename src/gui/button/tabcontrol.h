#pragma once

// The program's tab control: its tabs show icons of the shared image list; every tab
// starts with image 1 (the closed book) and the selected tab shows image 5 (the open
// book) — the window bases set both when the selection changes, by the user or by the
// program alike. The control only refers to the shared list: destroying it leaves the
// list to the other controls.

#include "platform/gui/tabcontrol.h"

class _TABCONTROL : public TABCONTROL {
public:
    _TABCONTROL(WINDOW* owner, int id, const QRect& geometry);
    ~_TABCONTROL() override;
    std::string CLASSNAME() const override { return "_TABCONTROL"; }
    // APPENDTAB: the platform's, then image 1 whatever image the caller meant.
    QWidget* APPENDTAB(const std::string& name, const std::string& caption, int image = 1);
    QWidget* APPENDTAB(const std::string& name, const std::string& caption, WINDOW* page, int image = 1);
    // SETTABSIZE: the size of every tab.
    void SETTABSIZE(int width, int height);
};
