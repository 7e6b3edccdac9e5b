#include <QLabel>
#include <QMainWindow>

#include "app/startup.h"
#include "gui/window/errorwindow.h"
#include "platform/gui/appkeys.h"
#include "util/errorlog.h"
#include "util/keyboard.h"

int main(int argc, char** argv) {
    // Exceptions that escape an event handler go to the error handler; the
    // program's orderly end leaves the event loops.
    ErrorGuardApplication app(argc, argv);
    install_crash_handlers();
    keyboard_state::install();
    // The system's key rules in front of Qt's, and the error window the error handler opens.
    appkeys::install();
    install_error_window();
    return run_guarded([&] {
        // Language, names, registry objects, number and date texts, table switches.
        app_start_settings();
        QMainWindow w;
        w.setWindowTitle("NOLK");
        w.setCentralWidget(new QLabel("NOLK"));
        w.resize(1024, 700);
        w.show();
        return app.exec();
    });
}
