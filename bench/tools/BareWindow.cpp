// The yardstick for the program's start: a bare Qt Widgets window of the main window's size.
// With --quit it ends once shown, for a measure of its memory.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(562, 432);
    window.show();
    if (argc > 1 && std::strcmp(argv[1], "--quit") == 0)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return QApplication::exec();
}
