/*
 * Loads bitmaps and icons from files, cuts cells out of horizontal strips and paints a placed
 * bitmap. A picture that cannot be loaded passes through the helpers as a null pixmap, so the
 * constructors build a null object and DRAW returns without painting.
 */
#include "gui/button/pictures.h"

#include <QImageReader>

#include "platform/gui/text_bridge.h"

namespace {
QPixmap read_picture(const std::string& file) {
    QImageReader reader(kvgui::qs(file));
    // The format is taken from the file's bytes rather than its extension, so a misnamed picture
    // still loads.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QPixmap cell_of(const QPixmap& strip, int index) {
    if (strip.isNull()) return {};
    QPixmap cell(16, strip.height());
    cell.fill(Qt::transparent);
    QPainter p(&cell);
    // Index 2 copies columns 32 to 47 of the strip, at its full height.
    p.drawPixmap(0, 0, strip, index * 16, 0, 16, strip.height());
    return cell;
}
}  // namespace

BITMAPFROMFILE::BITMAPFROMFILE(const std::string& file) : BITMAP(read_picture(file)) {}

namespace {
QIcon icon_of(const QPixmap& picture) { return picture.isNull() ? QIcon() : QIcon(picture); }
}  // namespace

ICONFROMFILE::ICONFROMFILE(const std::string& file) : ICON(icon_of(read_picture(file))) {}

BITMAPFROMRIBBON::BITMAPFROMRIBBON(const BITMAP& strip, int index) : BITMAP(cell_of(strip.HANDLE(), index)) {}

BITMAPFROMRIBBON::BITMAPFROMRIBBON(const RESOURCEID& strip, int index)
    : BITMAP(cell_of(resource_picture(strip), index)) {}

void _BITMAPOBJECT::DRAW(QPainter& painter, const QColor& background) const {
    if (bitmap_.is_null()) return;
    QRect box(origin_, size_);
    if (rop_ == 1) {
        painter.fillRect(box, background);
        return;
    }
    painter.save();
    if (rop_ == 2) painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    else if (rop_ == 3) painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // drawPixmap paints the whole picture, so this clip does the cutting to size.
    painter.setClipRect(box);
    painter.drawPixmap(origin_, bitmap_.HANDLE());
    painter.restore();
}
