#include "appidentity.h"
#include "mainwindow.h"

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

    int code = 0;
    {
        MainWindow window;
        window.show();
        // A shutdown, a logout, Ctrl+C or a closed terminal stop every run
        // and save under way, their staging gone, and end the program.
        QuitSignals quitSignals;
        QObject::connect(&quitSignals, &QuitSignals::received, &window, &MainWindow::quitOnSignal);
        code = app.exec();
    }
    return code;
}
