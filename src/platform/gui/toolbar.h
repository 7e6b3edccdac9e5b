#pragma once

// The platform's tool bar over QToolBar: buttons that stand for menu items (each shows
// one picture of the tool bar's strip and triggers its menu item), with one tip record
// per button (TIPSTEXT, which the program adds so that the tips can be rewritten).

#include <string>
#include <vector>

#include <QPixmap>
#include <QPointer>

#include "platform/runtime/object.h"

class QAction;
#include <QToolBar>

// The tip record of one button.
struct __VOTOOLBARTIPTEXT {
    int BUTTONID;     // the picture's number in the strip
    int MENUITEMID;   // the command id of the menu item
    std::string TIPTEXT;
};

class TOOLBAR : public OBJECT {
public:
    TOOLBAR();
    ~TOOLBAR() override;
    TOOLBAR(const TOOLBAR&) = delete;
    TOOLBAR& operator=(const TOOLBAR&) = delete;

    // A button with picture `buttonId` of the strip for the menu item `menuItemId`
    // (menuItemId 0: a separator).
    void APPENDITEM(int buttonId, int menuItemId);
    // The picture strip: square cells as high as the strip, `count` pictures.
    const QPixmap& BITMAP() const { return strip_; }
    void BITMAP(const QPixmap& strip, int count);
    int IMAGECOUNT() const { return count_; }

    // TIPSTEXT: the tip records, in button order.
    const std::vector<__VOTOOLBARTIPTEXT>& TIPSTEXT() const { return tips_; }
    void set_tip(size_t index, const std::string& text);

    // Binds the buttons to the menu's actions (found by command id) and shows them.
    void bind(const std::vector<QAction*>& actions);
    QToolBar* qtoolbar() const { return bar_.data(); }

private:
    QPixmap picture(int buttonId) const;
    QPointer<QToolBar> bar_;
    QPixmap strip_;
    int count_ = 0;
    std::vector<__VOTOOLBARTIPTEXT> tips_;
    std::vector<QAction*> actions_;  // per record, the action it shows (none for separators)
};
