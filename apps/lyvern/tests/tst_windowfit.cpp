// Lyvern's windows on a 1600 x 1000 and a 1280 x 720 screen: fields that
// show their longest values, windows that fit, and a picture of each.
#include "guitest.h"
#include "ioconfigwindow.h"
#include "mainwindow.h"

#include <aboutwindow.h>
#include <windowfit.h>

using namespace lyverntest;

class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        setIdentity();
        QVERIFY(removeDefaultConfig());
    }

    void mainWindow()
    {
        MainWindow window;
        QCOMPARE(windowfit::check(&window, QStringLiteral("lyvern"), {}), QString());
    }

    void ioConfig()
    {
        const QString address = QStringLiteral("255.255.255.255");
        const QString port = QStringLiteral("65535");
        IOConfigWindow dialog;
        QCOMPARE(windowfit::check(&dialog, QStringLiteral("lyvern_ioconfig"),
            {{QStringLiteral("edtUdpMcastInputAddr"), address}, {QStringLiteral("edtUdpMcastInputPort"), port},
             {QStringLiteral("edtUdpInputPort"), port},
             {QStringLiteral("edtTcpClientInputAddr"), address}, {QStringLiteral("edtTcpClientInputPort"), port},
             {QStringLiteral("edtUdpMcastOutputAddr"), address}, {QStringLiteral("edtUdpMcastOutputPort"), port},
             // A recording folder a few levels down, and a pattern with a
             // prefix and every date and time keyword.
             {QStringLiteral("edtFileInputPath"), QStringLiteral("/home/operator/recordings/an-even-longer-folder-name")},
             {QStringLiteral("edtFileOutputPath"), QStringLiteral("/home/operator/recordings/an-even-longer-folder-name")},
             {QStringLiteral("edtFileOutputNamePattern"), QStringLiteral("rec_%Y%m%d_%H%M%S")}}), QString());
    }

    void about()
    {
        AboutWindow dialog;
        QCOMPARE(windowfit::check(&dialog, QStringLiteral("lyvern_about"), {}), QString());
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
