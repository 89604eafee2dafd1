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
    MainWindow window;
    window.show();
    // A shutdown, a logout, Ctrl+C or a closed terminal close the window
    // as Exit does: a running recording is finished and compressed first.
    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &window, &MainWindow::closeOnQuitSignal);
    return app.exec();
}
