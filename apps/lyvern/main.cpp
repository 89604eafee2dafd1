#include "mainwindow.h"

#include <quitsignals.h>

#include <QApplication>

#include <optional>

int main(int argc, char* argv[])
{
    // A shutdown, a logout, Ctrl+C or a closed terminal close the window
    // as Exit does: a running recording is finished and compressed first.
    // Made once the application is (its notifier needs the event loop's
    // dispatcher) and gone after it, so that a signal during the window's
    // or the application's teardown changes nothing; after a quit, neither
    // does one during the rest of the process's end.
    std::optional<QuitSignals> quitSignals;
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    quitSignals.emplace();
    QCoreApplication::setOrganizationName(QStringLiteral("Keltane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("example.org"));
    QCoreApplication::setApplicationName(QStringLiteral("Lyvern"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Lyvern"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.7.0"));
    MainWindow window;
    window.show();
    QObject::connect(&*quitSignals, &QuitSignals::received, &window, &MainWindow::closeOnQuitSignal);
    return app.exec();
}
