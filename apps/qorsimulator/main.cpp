/*
 * Prepares the Qt application with its translator, its identity and the seed for random flights,
 * then shows the main window and runs the event loop.
 */
#include "mainwindow.h"
#include "simrandom.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char *argv[])
{
    // Qt takes this attribute into account only when it is set before the application object is
    // constructed.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);

    // Looked up beside the working directory; English texts without it.
    QTranslator translator;
    translator.load(QFileInfo(QCoreApplication::applicationFilePath()).baseName() + QLatin1Char('.')
                    + QLocale::system().name());
    // Installed before the window exists, whose constructor fetches the table headers through
    // tr().
    QCoreApplication::installTranslator(&translator);

    QCoreApplication::setOrganizationName(QStringLiteral("Keltane"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("keltane.example.org"));
    QCoreApplication::setApplicationName(QStringLiteral("QorSimulator"));
    QGuiApplication::setApplicationDisplayName(QCoreApplication::translate("QApplication", "Qorsimulator"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3").arg(0).arg(3).arg(3));

    SimRandom::seedFromCurrentUtc();

    MainWindow window;
    window.show();
    return app.exec();
}
