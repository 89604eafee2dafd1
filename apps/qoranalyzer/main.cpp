#include "appidentity.h"
#include "mainwindow.h"

#include <compressorprocess.h>
#include <quitsignals.h>

#include <QApplication>
#include <QDateTime>

#include <cstdlib>
#include <optional>

int main(int argc, char* argv[])
{
    // A shutdown, a logout, Ctrl+C or a closed terminal stop every run, save
    // and decompression under way, their staging gone, and end the program.
    // Made once the application is (its notifier needs the event loop's
    // dispatcher) and gone after it, so that a signal during the window's
    // or the application's teardown changes nothing; after a quit, neither
    // does one during the rest of the process's end.
    std::optional<QuitSignals> quitSignals;
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    quitSignals.emplace();
    Qor::CompressorProcess::setQuitQuery(&QuitSignals::caught);
    setApplicationIdentity();
    std::srand(unsigned(QDateTime::currentDateTimeUtc().toSecsSinceEpoch()));

    MainWindow window;
    window.show();
    QObject::connect(&*quitSignals, &QuitSignals::received, &window, &MainWindow::quitOnSignal);
    return app.exec();
}
