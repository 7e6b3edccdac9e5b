#include "gui/button/fixedbitmap.h"

#include <QImageReader>
#include <QPainter>
#include <QWidget>

#include "gui/window/drawing.h"
#include "util/files.h"
#include "util/paths.h"

namespace {
class PictureFace : public QWidget {
public:
    PictureFace(QWidget* parent, _FIXEDBITMAP* control) : QWidget(parent), control_(control) {}
    void forget() { control_ = nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!control_) return;
        QPainter p(this);
        control_->DRAWBITMAP(p);
    }

private:
    _FIXEDBITMAP* control_;
};

QPixmap read(const std::string& nativePath, const QByteArray& format) {
    QImageReader reader(QString::fromLocal8Bit(nativePath.c_str()));
    reader.setDecideFormatFromContent(true);
    if (reader.format() != format) return {};
    QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
}  // namespace

_FIXEDBITMAP::_FIXEDBITMAP(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    set_widget(new PictureFace(owner ? owner->client_widget() : nullptr, this), geometry);
    SETSTYLE(ws::TABSTOP, false);
}

std::string _FIXEDBITMAP::FILENAME(const std::string& file) {
    DESTROYBITMAP();
    const std::string full = WorkDir() + file;
    if (VOFILE(full)) {
        file_ = full;
        GETFILEHANDLE();
    }
    return full;
}

void _FIXEDBITMAP::GETFILEHANDLE() {
    picture_ = file_.empty() ? QPixmap() : load(native_path(file_));
    REDRAWCONTROL();
}

QPixmap _FIXEDBITMAP::load(const std::string& nativePath) const { return read(nativePath, "bmp"); }

QPixmap _FIXEDBITMAPJPEG::load(const std::string& nativePath) const {
    QPixmap p = read(nativePath, "jpeg");
    return p.isNull() ? _FIXEDBITMAP::load(nativePath) : p;
}

void _FIXEDBITMAP::DRAWBITMAP(QPainter& painter) {
    if (!qwidget()) return;
    if (background_set_ && background_.color()) painter.fillRect(qwidget()->rect(), background_.qbrush());
    if (!picture_.isNull()) DRAWCENTERBITMAP(qwidget(), painter, picture_);
}
