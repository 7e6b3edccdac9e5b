#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPainter>

#include "gui/button/presets.h"
#include "window/gui_fixture.h"

namespace {

class WINBUTTONROW : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBUTTONROW)
public:
    explicit WINBUTTONROW(WINDOW* owner = nullptr, bool modal = false) : _DIALOGWINDOW(owner, "WinButtonRow", modal) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(560, 150));
        save = new _PBSAVE1(this, 101, QRect(10, 10, 100, 28));
        save->HYPERLABEL({"BUTTONSIMPAN", "&Simpan", "", ""});
        close = new _PBCLOSE1(this, 102, QRect(120, 10, 100, 28));
        close->HYPERLABEL({"BUTTONTUTUP", "&Tutup", "", ""});
        print = new _PBPRINT1(this, 103, QRect(230, 10, 100, 28));
        print->HYPERLABEL({"BUTTONPRINT", "&Cetak", "", ""});
        print->DISABLE();
        ok = new _PBOK1(this, 104, QRect(340, 10, 100, 28));
        ok->HYPERLABEL({"BUTTONOK", "&Ok", "", ""});
        find = new _PBFIND2(this, 105, QRect(450, 10, 32, 28), "<>");
        find->HYPERLABEL({"BUTTONFIND", "<>", "", ""});
        add = new _BUTTONNEW(this, 106, QRect(10, 50, 110, 28));
        add->HYPERLABEL({"BUTTONTAMBAH", "T&ambah", "", ""});
        del = new _BUTTONDELETE(this, 107, QRect(130, 50, 110, 28));
        del->HYPERLABEL({"BUTTONHAPUS", "&Hapus", "", ""});
    }
    _PUSHBUTTONBITMAP *save = nullptr, *close = nullptr, *print = nullptr, *ok = nullptr, *find = nullptr;
    _PUSHBUTTON *add = nullptr, *del = nullptr;
};

QString screenshot_path(const char* name) {
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(QString::fromLatin1(name));
}

}  // namespace

TEST_F(GuiTest, ScreenshotOfPushButtonPresetsGoesToAPngFile) {
    LANGUAGESET(2);
    auto dlg = make_window<WINBUTTONROW>();
    activate(dlg->qwidget());
    dlg->ok->SETFOCUS();
    dlg->close->OWNERLOSTFOCUSDISABLE(true);
    QPixmap shot = dlg->qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    const QString file = screenshot_path("push_button_presets.png");
    ASSERT_TRUE(shot.save(file, "PNG"));
    EXPECT_EQ(QImage(file).size(), shot.size());
}
