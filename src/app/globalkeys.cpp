#include "app/globalkeys.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

#include "shell/utilwindows.h"
#include "gui/window/errorwindow.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/text_bridge.h"
#include "platform/gui/window.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "platform/runtime/text_case.h"

namespace {

bool g_login_open = false;
QPointer<QWidget> g_login_widget;
WINDOW* g_login_window = nullptr;

// The windows the login lets through: itself and the new-password confirmation.
bool login_window_class(const WINDOW* w) {
    if (!w) return false;
    WINDOW* top = const_cast<WINDOW*>(w);
    while (top && top->is_embedded() && top->OWNER()) top = top->OWNER();
    const std::string c = top ? top->CLASSNAME() : std::string();
    return c == "WINLOGIN" || c == "WINCONFIRMNEWPASS";
}

class ClickFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* ev) override {
        switch (ev->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            break;
        default:
            return false;
        }
        if (!g_login_open) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        return EXECDISABLE(WINDOW::from_widget(w), nullptr);
    }
};

ClickFilter* g_click_filter = nullptr;

// The program's visible windows painted over one picture of the screen's size.
QPixmap program_picture() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    QPixmap all(area.size());
    all.fill(Qt::black);
    QPainter p(&all);
    QList<QWidget*> tops;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !(w->windowFlags() & Qt::ToolTip)) tops.append(w);
    // The active window last, so it lies on top.
    QWidget* active = QApplication::activeWindow();
    if (active && tops.removeOne(active)) tops.append(active);
    for (QWidget* w : tops) p.drawPixmap(w->frameGeometry().topLeft() - area.topLeft(), w->grab());
    return all;
}

}  // namespace

bool LOGINOPENGET() { return g_login_open; }
bool LOGINOPENSET(bool open) { return g_login_open = open; }
WINDOW* LOGINWINDOWGET() { return g_login_widget ? g_login_window : nullptr; }
void LOGINWINDOWSET(WINDOW* window) {
    g_login_window = window;
    g_login_widget = window ? window->qwidget() : nullptr;
}

std::string execdisable_hint() {
    return kv::english() ? "Press key \"CTRL + ALT + HOME\" to enter User-Password..."
                     : "Tekan tombol \"CTRL + ALT + HOME\" untuk mengisi User-Password...";
}

bool EXECDISABLE(WINDOW* window, const QKeyEvent* key) {
    // Windows that are none of the program's (message boxes without owner) pass.
    if (!window || login_window_class(window)) {
        MAININFOCLEAR();
        return false;
    }
    MAININFOSHOW(execdisable_hint());
    if (key && key->type() == QEvent::KeyPress && key->key() == Qt::Key_Home &&
        (key->modifiers() & Qt::AltModifier)) {
        if (WINDOW* login = LOGINWINDOWGET(); login && !login->ENDWINDOW() && login->qwidget()) {
            MAININFOCLEAR();
            login->qwidget()->raise();
            login->qwidget()->activateWindow();
        }
    }
    return true;
}

bool EXECGLOBAL(const QKeyEvent& key) {
    const Qt::KeyboardModifiers m = key.modifiers();
    if (key.type() != QEvent::KeyPress || key.key() != Qt::Key_F12 || !(m & Qt::ControlModifier) ||
        !(m & Qt::ShiftModifier))
        return false;
    auto w = make_window<WINDBINFO>(nullptr);
    w->SHOW();
    keep_until_closed(std::move(w));
    return true;
}

bool EXECSCREENSHOT(WINDOW* window, const QKeyEvent& key) {
    const Qt::KeyboardModifiers m = key.modifiers();
    if (key.type() != QEvent::KeyPress || key.key() != Qt::Key_Home || !(m & Qt::ControlModifier) ||
        !(m & Qt::ShiftModifier))
        return false;
    WINDOW* owner = window;
    while (owner && owner->is_embedded() && owner->OWNER()) owner = owner->OWNER();
    SAVESCREENTOJPG(owner);
    return true;
}

std::string savejpg_name(const std::string& chosen) {
    if (chosen.size() >= 4) {
        if (rt::ascii_iequal(chosen.substr(chosen.size() - 4), ".JPG")) return chosen;
    }
    const size_t slash = chosen.find_last_of("/\\");
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = chosen.find('.', start);
    if (dot != std::string::npos) return chosen.substr(0, dot + 1) + "JPG";
    return chosen + ".JPG";
}

std::string savejpg_proposal() {
    const QDateTime now = QDateTime::currentDateTime();
    return now.toString(QStringLiteral("yyyyMMdd_HHmm")).toStdString() + ".JPG";
}

std::string savejpg_folder() { return kv::user_data_folder() + "/SaveJPG"; }

bool SAVESCREENTOJPG(OBJECT* owner, const QPixmap& picture) {
    const QPixmap shot = picture.isNull() ? program_picture() : picture;
    const std::string folder = savejpg_folder();
    DIRMAKE_NOEXIST(owner, folder, true);
    kv::FilePickRequest req;
    req.kind = kv::FilePickKind::Save;
    req.owner = owner;
    req.caption = kv::english() ? "Fillup file name" : "Isikan nama file";
    req.folder = folder;
    req.file = savejpg_proposal();
    req.filters = {{"JPEG", "*.JPG"}};
    const std::vector<std::string> chosen = kv::pick_files(req);
    if (chosen.empty() || chosen.front().empty()) return true;
    const std::string path = savejpg_name(chosen.front());
    if (QFileInfo::exists(QString::fromStdString(path))) VOFERASE(owner, path);
    shot.toImage().save(QString::fromStdString(path), "JPG");
    const std::string shown = kvgui::bs(QString::fromStdString(path));
    if (kv::english()) BOXINFO(owner, "Successfully", "File: " + shown + " created !");
    else BOXINFO(owner, "Berhasil", "File: " + shown + " berhasil dibuat !");
    return true;
}

void install_global_keys() {
    appkeys::set_extra_key_handler([](WINDOW* window, const QKeyEvent& key) {
        if (g_login_open && EXECDISABLE(window, &key)) return true;
        if (EXECGLOBAL(key)) return true;
        return EXECSCREENSHOT(window, key);
    });
    if (!g_click_filter && QCoreApplication::instance()) {
        g_click_filter = new ClickFilter();
        QCoreApplication::instance()->installEventFilter(g_click_filter);
    }
    set_save_screen_to_jpg([](OBJECT* owner, const QPixmap& screen) { return SAVESCREENTOJPG(owner, screen); });
}
