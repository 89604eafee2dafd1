/*
 * Sets up the Qt application, shows the main window and runs the event loop.
 */
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Takes effect only when set before the application object exists.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    // These names must precede the window: its constructor opens a default QSettings, which finds
    // its storage by them.
    QApplication::setOrganizationName(QStringLiteral("Keltane"));
    QApplication::setOrganizationDomain(QStringLiteral("qor-suite.example.org"));
    QApplication::setApplicationName(QStringLiteral("QorPlayback"));
    QApplication::setApplicationDisplayName(QStringLiteral("Qorplayback"));
    QApplication::setApplicationVersion(QStringLiteral("1.1.1"));

    MainWindow window;
    window.show();
    return app.exec();
}
