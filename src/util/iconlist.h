#pragma once

#include <QIcon>
#include <QSize>
#include <string>
#include <vector>

// The image list that list views, tree views and tab controls share: an ordered list
// of icons of one size, grown by ADD. Image numbers count from 1 in the order added.
//
// A named icon is the program's own picture of that name (scripts/make_pictures.py
// draws every one the lists use); a name without one gets a drawn stand-in (a coloured
// square with the name's first letter). The names are kept beside the icons.
class IconList {
public:
    IconList(int initialCount, int width, int height);

    // Appends an icon; returns its image number (1-based).
    int ADD(const QIcon& icon, const std::string& name = {});
    // Appends a named program icon ("ICON_BOOK", ...): its picture, else the stand-in.
    int add_named(const std::string& iconName);

    int count() const { return static_cast<int>(icons_.size()); }
    int initial_count() const { return initial_; }
    QSize image_size() const { return size_; }
    // 1-based, as the image numbers of the list views; an empty icon when out of range.
    QIcon icon(int imageNumber) const;
    std::string name(int imageNumber) const;

    // The drawn stand-in for a program icon (empty when no GUI application runs).
    static QIcon placeholder(const std::string& iconName, QSize size);

private:
    int initial_;
    QSize size_;
    std::vector<QIcon> icons_;
    std::vector<std::string> names_;
};
