/*
 * Shows icons of the shared image list on the platform's tabs, fetched by number through a
 * callback.
 */
#include "gui/button/tabcontrol.h"

#include <QIcon>
#include <QTabBar>
#include <QTabWidget>

#include "util/globals.h"
#include "util/iconlist.h"

_TABCONTROL::_TABCONTROL(WINDOW* owner, int id, const QRect& geometry) : TABCONTROL(owner, id, geometry) {
    IMAGELIST([](int image) { return GLOBALIMAGELIST()->icon(image); });
    if (tabs()) tabs()->setIconSize(GLOBALIMAGELIST()->image_size());
}

// Only the reference goes; the shared list stays.
_TABCONTROL::~_TABCONTROL() { IMAGELIST({}); }

QWidget* _TABCONTROL::APPENDTAB(const std::string& name, const std::string& caption, int) {
    QWidget* page = TABCONTROL::APPENDTAB(name, caption);
    // The tab is addressed by name, so it must have been appended first.
    SETTABIMAGE(name, 1);
    return page;
}

QWidget* _TABCONTROL::APPENDTAB(const std::string& name, const std::string& caption, WINDOW* page, int) {
    QWidget* holder = TABCONTROL::APPENDTAB(name, caption, page);
    SETTABIMAGE(name, 1);
    return holder;
}

// Does nothing without a tab widget. 90 and 24 give "width: 90px; height: 24px;"; the sheet
// replaces any earlier one on the tab bar.
void _TABCONTROL::SETTABSIZE(int width, int height) {
    if (!tabs()) return;
    tabs()->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: %1px; height: %2px; }").arg(width).arg(height));
}
