#pragma once

// The program's pictures: `_BITMAP`, the base of the pictures taken from resources
// (the program's own or the picture library's), one class per picture resource (the
// button faces BMP... and their greyed faces BMP...DISABLE, the other pictures, the
// icons ICON_... and MASTER_ICON, the text-button images of "NOLKRes.DLL"), pictures
// from files, a cell cut out of a strip, and the drawable `_BITMAPOBJECT`.
//
// The pictures are PNG files with transparency, so the button's face colour shows
// through around them in any colour scheme.

#include <optional>
#include <string>

#include <QPainter>
#include <QPoint>
#include <QSize>

#include "platform/gui/picture.h"

class WINDOW;

class _BITMAP : public BITMAP {
public:
    _BITMAP() = default;
    explicit _BITMAP(const RESOURCEID& id) : BITMAP(id) {}
    explicit _BITMAP(const std::string& resource) : BITMAP(RESOURCEID{resource, {}}) {}
    std::string CLASSNAME() const override { return "_BITMAP"; }
};

#define KV_PICTURE_CLASS(NAME, BASE, RESOURCE, MODULE)                       \
    class NAME : public BASE {                                               \
    public:                                                                  \
        NAME() : BASE(RESOURCEID{RESOURCE, MODULE}) {}                       \
        std::string CLASSNAME() const override { return #NAME; }             \
    };

#define KV_FACE(NAME)                                      \
    KV_PICTURE_CLASS(NAME, _BITMAP, #NAME, "")             \
    KV_PICTURE_CLASS(NAME##DISABLE, _BITMAP, #NAME "DISABLE", "")

KV_FACE(BMPADD2LIST) KV_FACE(BMPBACKUP) KV_FACE(BMPCALCULATE) KV_FACE(BMPCANCEL)
KV_FACE(BMPCLEARHISTORY) KV_FACE(BMPCLOSE) KV_FACE(BMPCURSORDOWN) KV_FACE(BMPDELETE)
KV_FACE(BMPDOCUMENT) KV_FACE(BMPEDIT) KV_FACE(BMPFIND) KV_FACE(BMPFINDSTOP) KV_FACE(BMPGLOBALENTRY)
KV_FACE(BMPGONEXT) KV_FACE(BMPGONEXT2) KV_FACE(BMPGOPREVIOUS) KV_FACE(BMPGOPREVIOUS2)
KV_FACE(BMPHAPUSSLE) KV_FACE(BMPHELP) KV_FACE(BMPHISTORY) KV_FACE(BMPLINK) KV_FACE(BMPNEW)
KV_FACE(BMPOK) KV_FACE(BMPOTHER) KV_FACE(BMPPREVIEW) KV_FACE(BMPPRINT) KV_FACE(BMPPRINTSETUP)
KV_FACE(BMPPROCESS) KV_FACE(BMPREFRESH) KV_FACE(BMPREPORT) KV_FACE(BMPRESTORE) KV_FACE(BMPRETURN)
KV_FACE(BMPSAVE) KV_FACE(BMPSCAN) KV_FACE(BMPSELECT) KV_FACE(BMPSENDMAIL) KV_FACE(BMPSTART)
KV_FACE(BMPUSER) KV_FACE(BMPZOOM) KV_FACE(BMPZOOMIN) KV_FACE(BMPZOOMOUT)

KV_PICTURE_CLASS(CHECKED, _BITMAP, "CHECKED", "")
KV_PICTURE_CLASS(LIGHTBULB, _BITMAP, "LIGHTBULB", "")
KV_PICTURE_CLASS(INDEXES, _BITMAP, "INDEXES", "")
KV_PICTURE_CLASS(SECURITY, _BITMAP, "SECURITY", "")
KV_PICTURE_CLASS(BMP_LINEMSG, BITMAP, "BMP_LINEMSG", "")
KV_PICTURE_CLASS(BMP_WHATSAPP, BITMAP, "BMP_WHATSAPP", "")

#define KV_ICON(NAME) KV_PICTURE_CLASS(NAME, ICON, #NAME, "")
KV_ICON(ICON_BAGORANGE) KV_ICON(ICON_BAGGREEN) KV_ICON(ICON_BAGMAGENTA) KV_ICON(ICON_BAGRED)
KV_ICON(ICON_BAGPURPLE) KV_ICON(ICON_BOOK) KV_ICON(ICON_BOOKDISABLED) KV_ICON(ICON_BOOKRED)
KV_ICON(ICON_CANCEL) KV_ICON(ICON_BOOKOPEN) KV_ICON(ICON_BLANK) KV_ICON(ICON_SKIP)
KV_ICON(ICON_CONFIRM) KV_ICON(ICON_UP) KV_ICON(ICON_DOWN) KV_ICON(ICON_PRINT) KV_ICON(ICON_DOT)
KV_ICON(ICON_ERROR) KV_ICON(ICON_MONEY) KV_ICON(ICON_REPORT) KV_ICON(ICON_SETUP) KV_ICON(ICON_WINDOWS)
KV_ICON(ICON_ZIP) KV_ICON(MASTER_ICON)
KV_PICTURE_CLASS(ICON_CRPE, ICON, "Icon_CRPE", "")

// The images of the text command buttons, from the picture library.
#define KV_LIBRARY_IMAGE(NAME) KV_PICTURE_CLASS(NAME, _BITMAP, #NAME, "NOLKRes.DLL")
KV_LIBRARY_IMAGE(CLOSEBUTTON) KV_LIBRARY_IMAGE(DELETEBUTTON) KV_LIBRARY_IMAGE(EDITBUTTON)
KV_LIBRARY_IMAGE(FINDBUTTON) KV_LIBRARY_IMAGE(NEWBUTTON) KV_LIBRARY_IMAGE(PRINTBUTTON)
KV_LIBRARY_IMAGE(REPORTBUTTON) KV_LIBRARY_IMAGE(PRINTSETUPBUTTON) KV_LIBRARY_IMAGE(RESETPASSWORDBUTTON)
KV_LIBRARY_IMAGE(CALCULATEBUTTON) KV_LIBRARY_IMAGE(MARKBUTTON) KV_LIBRARY_IMAGE(SEARCHMULTIBUTTON)
KV_LIBRARY_IMAGE(SEARCHPISAHBUTTON) KV_LIBRARY_IMAGE(AUTOBUTTON) KV_LIBRARY_IMAGE(PAJAKBUTTON)
KV_LIBRARY_IMAGE(GROUPBUTTON) KV_LIBRARY_IMAGE(RINCIANBUTTON) KV_LIBRARY_IMAGE(SATUANBUTTON)
KV_LIBRARY_IMAGE(DUPLICATEBUTTON) KV_LIBRARY_IMAGE(HELPBUTTON) KV_LIBRARY_IMAGE(HARGABUTTON)

// The strip of the main menu's tool bar: sixteen pictures of 64 by 64 pixels.
KV_PICTURE_CLASS(GLTOOLBAR, BITMAP, "GLToolbar", "")

// A bitmap read from a file; a file that cannot be read gives a null picture.
class BITMAPFROMFILE : public BITMAP {
public:
    explicit BITMAPFROMFILE(const std::string& file);
    std::string CLASSNAME() const override { return "BITMAPFROMFILE"; }
};

// An icon read from a file; a file that cannot be read gives a null icon.
class ICONFROMFILE : public ICON {
public:
    explicit ICONFROMFILE(const std::string& file);
    std::string CLASSNAME() const override { return "ICONFROMFILE"; }
};

// One 16-pixel cell of a horizontal strip of pictures (cells count from 0).
class BITMAPFROMRIBBON : public BITMAP {
public:
    BITMAPFROMRIBBON(const BITMAP& strip, int index);
    BITMAPFROMRIBBON(const RESOURCEID& strip, int index);
    std::string CLASSNAME() const override { return "BITMAPFROMRIBBON"; }
};

// A bitmap placed in a window's canvas at an origin and size, drawn with a raster
// operation: 1 erases the bounding box to the background, 2 XNOR, 3 XOR, any other a
// plain copy; the picture is drawn at its own scale, cut to the size.
class _BITMAPOBJECT : public OBJECT {
public:
    _BITMAPOBJECT(const BITMAP& bitmap, QPoint origin, QSize size, int rasterOperation = 0)
        : bitmap_(bitmap), origin_(origin), size_(size), rop_(rasterOperation) {}
    const BITMAP& BITMAP_() const { return bitmap_; }
    QPoint ORIGIN() const { return origin_; }
    QSize SIZE() const { return size_; }
    int RASTEROPERATION() const { return rop_; }
    // Draws into the painter of the owner's canvas; `background` is the owner's ground.
    void DRAW(QPainter& painter, const QColor& background) const;

private:
    BITMAP bitmap_;
    QPoint origin_;
    QSize size_;
    int rop_;
};
