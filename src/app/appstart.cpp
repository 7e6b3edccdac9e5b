/*
 * Takes the program from the runtime's initial values to a running event loop. START fixes the
 * order: it saves the separator, applies the settings, runs the checks, shows the splash, installs
 * the global hooks and opens the shell window. STARTEXCHECK and APPSTARTINIT show their own boxes
 * and answer false, which START turns into exit code 1. The replaceable probe, folder text and
 * engine version are read when a check runs, so they must be set before START to have an effect
 * there.
 */
#include "app/appstart.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QFont>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include "app/globalkeys.h"
#include "shell/menurights.h"
#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "app/startup.h"
#include "shell/utilwindows.h"
#include "db/access/dbcodelookup.h"
#include "platform/gui/picture.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/sys/hostinfo.h"
#include "util/qt_captions.h"
#include "util/files.h"
#include "util/globals.h"
#include "platform/print/print_engine.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/system.h"

namespace {
// Empty until START has run, then the separator that was in force before app_start_settings().
std::string g_thousand_start;
std::function<uint32_t(const std::string&)> g_drive_probe;
// Not owned: each APPSTARTINIT call reads through this pointer, so the string must outlive those
// calls. Null means WorkDir() is used.
const std::string* g_folder_text = nullptr;
std::function<uint16_t()> g_engine_version;

// The splash screen: the picture "SPLASH_BMP" with the program's name and release on
// it, for at least a second while the start goes on.
void show_splash() {
    // On Qt's offscreen platform the function ends before a widget or timer exists.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
    auto* splash = new QLabel();
    splash->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    splash->setWindowTitle(QStringLiteral("Dialog Caption"));
    const QPixmap picture = SPLASHPICTURE();
    splash->setPixmap(picture);
    splash->resize(picture.size());
    if (QScreen* s = QGuiApplication::primaryScreen())
        splash->move(s->geometry().center() - splash->rect().center());
    splash->show();
    // The label has no parent, so this timer is what frees it. The timer needs a running event
    // loop, so the splash stays longer than a second when the start blocks for longer.
    QTimer::singleShot(1000, splash, [splash] { splash->deleteLater(); });
    // The event loop is not running yet; without this call the splash would not be painted while
    // the start goes on.
    QApplication::processEvents();
}
}  // namespace

QPixmap SPLASHPICTURE() {
    QPixmap picture = resource_picture(RESOURCEID{"SPLASH_BMP", {}});
    // QPainter cannot paint on a null pixmap, so a missing picture is replaced by a plain blue
    // one.
    if (picture.isNull()) {
        picture = QPixmap(570, 278);
        picture.fill(QColor(30, 80, 160));
    }
    QPainter p(&picture);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::white);
    // The right part of the picture, beside its panel.
    const QRect text(picture.width() * 36 / 100, 0, picture.width() * 60 / 100, picture.height());
    QFont name(QStringLiteral("Arial"));
    name.setBold(true);
    name.setPixelSize(picture.height() / 5);
    p.setFont(name);
    // Both texts are centred in the same column and separated by moving one edge of it. At a
    // height of 278 the name's bottom edge rises by 46, which lifts its centre by 23 pixels, and
    // the release text's top edge drops by 69, which lowers its centre by about 34.
    p.drawText(text.adjusted(0, 0, 0, -picture.height() / 6), Qt::AlignCenter, QStringLiteral("NOLK"));
    QFont release(QStringLiteral("Arial"));
    release.setPixelSize(picture.height() / 14);
    p.setFont(release);
    p.drawText(text.adjusted(0, picture.height() / 4, 0, 0), Qt::AlignCenter | Qt::TextWordWrap,
               QString::fromLatin1(APPRELEASEGET().c_str()));
    return picture;
}

std::string THOUSANDSEPSTARTGET() { return g_thousand_start; }

void STARTINIT() {
    LVMULTISELECTSET({});
    LVSINGLESELECTSET(0);
}

// Hands out the one shared list itself, so a caller changes the check by changing the list before
// START reaches it.
std::vector<std::string>& STARTDRIVERFILES() {
    static std::vector<std::string> files;
    return files;
}

// The loop goes on after a missing file, so the user sees a box for each one in a single start. An
// empty list passes.
bool STARTEXCHECK() {
    bool ok = true;
    for (const std::string& f : STARTDRIVERFILES()) {
        // The test uses the native path and the box shows the Windows form. A folder with the
        // right name still counts as missing.
        if (!QFileInfo(QString::fromStdString(kv::program_folder_native() + "/" + f)).isFile()) {
            BOXERROR(nullptr, "Missing file : " + WorkDir() + f);
            ok = false;
        }
    }
    return ok;
}

std::string startinit_network_text() {
    return "Aplikasi ini tidak boleh dijalankan langsung melalui Network,\r\n"
           "Anda mesti menginstall aplikasi ini pada Local Drive, dan menjalankannya dari Local Drive,\r\n"
           "kemudian baru boleh buka data melalui Network\r\n"
           "\r\n"
           "Bagaimana cara membuka data melalui Network, dapat anda baca melalui Help/Bantuan!";
}

// Either sign of a network is enough. A text such as "\\server\app\" is refused even when the
// probe reports a local drive, and a remote drive is refused even when the text begins with a
// drive letter.
bool APPSTARTINIT(const OBJECT* owner) {
    const std::string folder = g_folder_text ? *g_folder_text : WorkDir();
    const std::string native = kv::program_folder_native();
    const uint32_t type = g_drive_probe ? g_drive_probe(native) : hostinfo::drive_type(native);
    const bool network = folder.rfind("\\\\", 0) == 0 || type == hostinfo::DRIVE_REMOTE;
    if (!network) return true;
    HTMLHELP()->SHOW("6002");
    BOXERROR(owner, startinit_network_text());
    return false;
}

// Passing an empty function gives the answer back to the print layer.
void PRINTENGINEVERSIONSET(std::function<uint16_t()> version) { g_engine_version = std::move(version); }

// The print layer answers for the engine unless a test gives a version.
uint16_t PRINTENGINEVERSION() { return g_engine_version ? g_engine_version() : print::print_engine().version(100); }

bool APPSTARTPRESET(const OBJECT* owner) {
    // The word holds the major version in its high byte, so whole words compare in version order:
    // 0x0700 is refused, 0x0850 and 0x0900 pass.
    if (PRINTENGINEVERSION() < 0x0850) {
        BOXERROR(owner, LANGUAGEGET() == 2
                            ? "[Required Version 8.5] Your Crystal Reports Engine was old version, please "
                              "uninstall old version, then install new version!"
                            : "[Diperlukan versi 8.5] Crystal Reports Engine anda adalah versi yang lama, "
                              "silahkan uninstall versi lama, kemudian install versi baru !");
        VOQUIT();
    }
    return true;
}

namespace appstart_testing {
// An empty probe restores hostinfo::drive_type.
void set_drive_type_probe(std::function<uint32_t(const std::string&)> probe) { g_drive_probe = std::move(probe); }
void set_program_folder_text(const std::string* folder) { g_folder_text = folder; }
}  // namespace appstart_testing

int START() {
    // Must stay ahead of app_start_settings(), which changes the number settings; later the
    // original separator could no longer be read.
    g_thousand_start = std::string(1, rt::thousand_sep());
    STARTINIT();
    // Language 1, the application name, build and release texts, registry objects,
    // number and date texts, table switches.
    app_start_settings();
    // Qt's own dialogs (file pickers, message box buttons) in the session's language.
    kv::install_qt_captions();
    // Runs before the splash, so a refusal here leaves no window behind.
    if (!STARTEXCHECK()) return 1;

    show_splash();
    if (!APPSTARTINIT(nullptr)) return 1;
    APPSTARTPRESET(nullptr);
    install_utility_windows();
    install_global_keys();

    auto shell = make_window<STARTSHELLWINDOW>(nullptr, std::make_unique<STARTMENU>());
    shell->SHOW(sw::SHOWNORMAL);
    // A failed start closed the shell already: no event loop.
    if (!shell->qwidget() || !shell->qwidget()->isVisible()) return 0;
    QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
    const int rc = QApplication::exec();
    return rc;
}
