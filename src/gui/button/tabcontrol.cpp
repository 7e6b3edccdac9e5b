#include "gui/button/tabcontrol.h"

#include <QTabBar>
#include <QTabWidget>

QWidget* _TABCONTROL::APPENDTAB(const std::string& name, const std::string& caption, int) {
    QWidget* page = TABCONTROL::APPENDTAB(name, caption);
    SETTABIMAGE(name, 1);
    return page;
}

void _TABCONTROL::SETTABSIZE(int width, int height) {
    if (!tabs()) return;
    tabs()->tabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { width: %1px; height: %2px; }").arg(width).arg(height));
}
