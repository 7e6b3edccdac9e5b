/*
 * Checks how the picture controls find a file in the program folder, load it and draw it in a
 * field of fixed size. The test writes its own pictures, names them through FILENAME and reads
 * pixels from a grab of the widget.
 */
#include <QImage>

#include "gui/button/colors.h"
#include "gui/button/fixedbitmap.h"
#include "gui/window/dialogwindow.h"
#include "util/paths.h"
#include "window/gui_fixture.h"

namespace {
class WINPICTURE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPICTURE)
public:
    WINPICTURE() : _DIALOGWINDOW(nullptr, "WinPicture", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(200, 100));
        logo = new _FIXEDBITMAP(this, 101, QRect(5, 5, 30, 30));
        jpeg = new _FIXEDBITMAPJPEG(this, 102, QRect(50, 5, 30, 30));
    }
    _FIXEDBITMAP* logo = nullptr;
    _FIXEDBITMAPJPEG* jpeg = nullptr;
};

// The single blue pixel marks the upper left corner, so a test can tell where the picture begins.
void write_picture(const QString& path, QSize size, const char* format) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.setPixelColor(0, 0, Qt::blue);
    ASSERT_TRUE(img.save(path, format));
}
}  // namespace

TEST_F(GuiTest, FixedBitmapCentresSmallPicturesClipsLargeOnesAndKeepsItsPath) {
    // Set before the first FILENAME call, because bare names are completed with this folder.
    kv::set_program_folder_native(tmp.path().toStdString());
    write_picture(tmp.filePath("small.bmp"), QSize(10, 10), "BMP");
    write_picture(tmp.filePath("large.bmp"), QSize(50, 50), "BMP");
    write_picture(tmp.filePath("photo.jpg"), QSize(10, 10), "JPEG");
    auto w = make_window<WINPICTURE>();
    w->logo->BACKGROUND(_BRUSH(COLOR(0, 255, 0)));
    const std::string full = w->logo->FILENAME("small.bmp");
    EXPECT_EQ(full, WorkDir() + "small.bmp");
    EXPECT_EQ(w->logo->FILENAME(), full);
    QImage shot = w->logo->qwidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::blue));  // (30 - 10) / 2
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(0, 255, 0));    // the ground around it
    // Centring would start at (30 - 50) / 2 = -10 and put red at the corner; blue there proves
    // that large pictures start at 0.
    w->logo->FILENAME("large.bmp");
    shot = w->logo->qwidget()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::blue));     // upper left part, cut
    EXPECT_EQ(shot.pixelColor(29, 29), QColor(Qt::red));
    const std::string kept = w->logo->FILENAME();
    // A missing file drops the picture, so only the ground is painted, but the last good path
    // stays.
    w->logo->FILENAME("missing.bmp");
    EXPECT_EQ(w->logo->FILENAME(), kept);
    EXPECT_TRUE(w->logo->picture().isNull());
    EXPECT_EQ(w->logo->qwidget()->grab().toImage().pixelColor(0, 0), QColor(0, 255, 0));
    // JPEG: only the JPEG variant reads it.
    w->logo->FILENAME("photo.jpg");
    EXPECT_TRUE(w->logo->picture().isNull());
    w->jpeg->FILENAME("photo.jpg");
    EXPECT_FALSE(w->jpeg->picture().isNull());
    // The JPEG variant still reads bitmaps too.
    w->jpeg->FILENAME("small.bmp");
    EXPECT_FALSE(w->jpeg->picture().isNull());
    kv::set_program_folder_native("");
}
