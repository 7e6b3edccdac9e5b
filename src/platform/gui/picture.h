#pragma once

// Pictures of the platform: bitmaps and icons taken from a module's resources by name
// (without regard to case), or made from a picture. The program's own pictures are
// compiled in; the library "NOLKRes.DLL" is the resource file "NOLKRes.rcc" beside the
// program, registered on first use. A picture that is missing gives an object that
// draws nothing.

#include <string>

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include "platform/runtime/object.h"

// RESOURCEID: a resource name and the module that holds it (empty: the program's own).
struct RESOURCEID {
    std::string name;
    std::string module;
};

// The picture of a resource; null when the module or the name is missing.
QPixmap resource_picture(const RESOURCEID& id);
// Registers a resource library file for a module name ("NOLKRes.DLL"); by default the
// module's ".rcc" file beside the program. Answers whether the file could be read.
bool register_resource_library(const std::string& module, const std::string& path = {});

class BITMAP : public OBJECT {
public:
    BITMAP() = default;
    explicit BITMAP(const RESOURCEID& id) : pixmap_(resource_picture(id)), name_(id.name) {}
    explicit BITMAP(QPixmap pixmap) : pixmap_(std::move(pixmap)) {}
    virtual std::string CLASSNAME() const { return "BITMAP"; }
    // The picture (null when it could not be loaded).
    const QPixmap& HANDLE() const { return pixmap_; }
    QSize SIZE() const { return pixmap_.size(); }
    bool is_null() const { return pixmap_.isNull(); }
    const std::string& resource_name() const { return name_; }

protected:
    void replace(QPixmap pixmap) { pixmap_ = std::move(pixmap); }

private:
    QPixmap pixmap_;
    std::string name_;
};

class ICON : public OBJECT {
public:
    ICON() = default;
    explicit ICON(const RESOURCEID& id);
    explicit ICON(QIcon icon) : icon_(std::move(icon)) {}
    virtual std::string CLASSNAME() const { return "ICON"; }
    const QIcon& HANDLE() const { return icon_; }
    bool is_null() const { return icon_.isNull(); }

private:
    QIcon icon_;
};
