#include "mainwindow.h"
#include "quitsignals.h"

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
    closeOnQuitSignals(window);
    return app.exec();
}
