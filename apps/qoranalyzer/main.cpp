#include "appidentity.h"
#include "mainwindow.h"

#include <compressorprocess.h>
#include <quitsignals.h>

#include <QApplication>
#include <QDateTime>

#include <cstdlib>

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication app(argc, argv);
    setApplicationIdentity();
    std::srand(unsigned(QDateTime::currentDateTimeUtc().toSecsSinceEpoch()));

    // A shutdown, a logout, Ctrl+C or a closed terminal stop every run, save
    // and decompression under way, their staging gone, and end the program.
    // Made before the window and gone after it, so that a signal during the
    // window's teardown changes nothing.
    QuitSignals quitSignals;
    Qor::CompressorProcess::setQuitQuery(&QuitSignals::caught);
    int code = 0;
    {
        MainWindow window;
        window.show();
        QObject::connect(&quitSignals, &QuitSignals::received, &window, &MainWindow::quitOnSignal);
        code = app.exec();
    }
    return code;
}
