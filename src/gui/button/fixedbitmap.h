#pragma once

// A picture control that shows an image file from the program folder, centred when it
// is smaller than the control and cut at the control's size when larger, over the
// control's background brush. `_FIXEDBITMAP` reads Windows bitmap files;
// `_FIXEDBITMAPJPEG` also reads JPEG files through Qt's image reader. A missing or
// unreadable file shows the background only.

#include <string>

#include <QPixmap>

#include "platform/gui/control.h"

class _FIXEDBITMAP : public CONTROL {
public:
    _FIXEDBITMAP(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "_FIXEDBITMAP"; }

    const std::string& FILENAME() const { return file_; }
    // FILENAME:ASSIGN: the picture goes; the name is taken relative to the program
    // folder and, when that file exists, kept and loaded. Answers the full path.
    std::string FILENAME(const std::string& file);
    // Loads the kept file again.
    virtual void GETFILEHANDLE();
    void DESTROYBITMAP() { picture_ = QPixmap(); REDRAWCONTROL(); }
    const QPixmap& picture() const { return picture_; }
    // Paints ground and picture.
    void DRAWBITMAP(QPainter& painter);

protected:
    // Reads the file in the formats the class accepts.
    virtual QPixmap load(const std::string& nativePath) const;
    std::string file_;
    QPixmap picture_;
};

class _FIXEDBITMAPJPEG : public _FIXEDBITMAP {
public:
    using _FIXEDBITMAP::_FIXEDBITMAP;
    std::string CLASSNAME() const override { return "_FIXEDBITMAPJPEG"; }

protected:
    QPixmap load(const std::string& nativePath) const override;
};
