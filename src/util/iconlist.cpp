#include "util/iconlist.h"

#include "platform/gui/picture.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <functional>

IconList::IconList(int initialCount, int width, int height)
    : initial_(initialCount), size_(width, height) {
    icons_.reserve(initialCount > 0 ? initialCount : 0);
}

int IconList::ADD(const QIcon& icon, const std::string& name) {
    icons_.push_back(icon);
    names_.push_back(name);
    return count();
}

int IconList::add_named(const std::string& iconName) {
    // The program's own picture of that name when it has one, else a drawn stand-in.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QPixmap picture = resource_picture(RESOURCEID{iconName, {}});
        if (!picture.isNull()) {
            // Keeping the aspect ratio can leave one side shorter than size_: a 32 by 16 picture
            // in a 16 by 16 list becomes 16 by 8.
            if (picture.size() != size_) picture = picture.scaled(size_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            return ADD(QIcon(picture), iconName);
        }
    }
    return ADD(placeholder(iconName, size_), iconName);
}

QIcon IconList::icon(int imageNumber) const {
    if (imageNumber < 1 || imageNumber > count()) return {};
    return icons_[imageNumber - 1];
}

std::string IconList::name(int imageNumber) const {
    if (imageNumber < 1 || imageNumber > count()) return {};
    return names_[imageNumber - 1];
}

QIcon IconList::placeholder(const std::string& iconName, QSize size) {
    // Pixmaps need a GUI application; without one the list holds empty icons.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const auto h = std::hash<std::string>{}(iconName);
    // The hue comes from the name's hash, so a name keeps its colour within a run.
    p.setBrush(QColor::fromHsv(int(h % 360), 160, 200));
    p.setPen(Qt::darkGray);
    p.drawRect(1, 1, size.width() - 3, size.height() - 3);
    // "ICON_BOOK" is shown as "B"; without the cut every such name would show "I".
    std::string shown = iconName.rfind("ICON_", 0) == 0 ? iconName.substr(5) : iconName;
    if (!shown.empty()) {
        QFont f = p.font();
        f.setPixelSize(qMax(6, size.height() - 6));
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, QString(QChar(shown[0])));
    }
    p.end();
    return QIcon(pm);
}
