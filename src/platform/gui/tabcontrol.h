#pragma once

// The tab control: named pages with captions and images.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class QIcon;
class QTabWidget;

class TABCONTROL : public CONTROL {
public:
    TABCONTROL(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "TABCONTROL"; }
    // Appends a page (its widget is made here and answered).
    QWidget* APPENDTAB(const std::string& name, const std::string& caption);
    // Appends a page that is a window (a modeless dialog): the window fills the page
    // and selecting the tab shows it (its SHOW). The caller keeps the window.
    QWidget* APPENDTAB(const std::string& name, const std::string& caption, WINDOW* page);
    // The window of a page, none for a plain page or no such tab.
    WINDOW* TABPAGE(const std::string& name) const;
    // SETCAPTION: the tab's caption; FALSE when no tab has the name.
    bool SETCAPTION(const std::string& name, const std::string& caption);
    std::string SELECTEDTAB() const;
    void SELECTTAB(const std::string& name);
    void SETTABIMAGE(const std::string& name, int image);
    // The image list the tabs take their icons from (image number -> icon); an empty
    // function shows no icons. Assigning it shows every tab's icon again.
    using ImageList = std::function<QIcon(int)>;
    void IMAGELIST(ImageList list);
    bool has_imagelist() const { return static_cast<bool>(imagelist_); }
    int TABIMAGE(const std::string& name) const;
    int TABCOUNT() const;
    QTabWidget* tabs() const;
    bool keeps_cursor_keys() const override { return true; }
    std::function<void()> keep_state() override;

    // ---- what the program adds ----
    bool ISTABEXIST(const std::string& name) const { return index_of(name) >= 0; }
    // TABPAGES: the tabs' symbols in order.
    const std::vector<std::string>& TABPAGES() const { return names_; }
    // The tab before / after the selected one; nothing at either end.
    void GOTOPREVTAB();
    void GOTONEXTTAB();
    std::string GETTABCAPTION(const std::string& name) const;
    // Renames a tab; answers its position (from 1), 0 when no tab has the old symbol.
    int SETTABSYMBOL(const std::string& oldName, const std::string& newName);
    // The tab's caption and its tool tip (the caption without "&"); FALSE for no such tab.
    bool SETTABCAPTION(const std::string& name, const std::string& caption);
    // The tab's position from 0, -1 when none.
    int index_of(const std::string& name) const;

private:
    void show_image(int index);
    void show_page(int index);
    ImageList imagelist_;
    std::map<std::string, WINDOW*> pages_;
    std::vector<std::string> names_;
    std::map<std::string, int> images_;
    int last_index_ = -1;
};
