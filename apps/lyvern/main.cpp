#include "mainwindow.h"

#include <quitsignals.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Keltane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("example.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Lyvern"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lyvern"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.7.0"));
    // A shutdown, a logout, Ctrl+C or a closed terminal close the window
    // as Exit does: a running recording is finished and compressed first.
    // Made before the window and gone after it, so that a signal during the
    // window's teardown changes nothing.
    QuitSignals quitSignals;
    MainWindow window;
    window.show();
    QObject::connect(&quitSignals, &QuitSignals::received, &window, &MainWindow::closeOnQuitSignal);
    return app.exec();
}
