#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "platform/runtime/runtime_settings.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Number and date texts as the shell sets them before a data set opens.
    rt::apply_shell_defaults();
    QMainWindow w;
    w.setWindowTitle("NOLK");
    w.setCentralWidget(new QLabel("NOLK"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
