#include "appidentity.h"
#include "mainwindow.h"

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
        code = app.exec();
    }
    return code;
}
