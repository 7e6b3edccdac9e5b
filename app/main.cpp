#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle("NOLK");
    w.setCentralWidget(new QLabel("NOLK"));
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
