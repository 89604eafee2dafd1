// Lyvern's windows on a 1600 x 1000 screen: fields that show their longest
// values, windows that fit, and a picture of each.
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
        const QStringList faults = windowfit::check(&window, QStringLiteral("lyvern"), {});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void ioConfig()
    {
        const QString address = QStringLiteral("255.255.255.255");
        const QString port = QStringLiteral("65535");
        IOConfigWindow dialog;
        const QStringList faults = windowfit::check(&dialog, QStringLiteral("lyvern_ioconfig"),
            {{QStringLiteral("edtUdpMcastInputAddr"), address}, {QStringLiteral("edtUdpMcastInputPort"), port},
             {QStringLiteral("edtUdpInputPort"), port},
             {QStringLiteral("edtTcpClientInputAddr"), address}, {QStringLiteral("edtTcpClientInputPort"), port},
             {QStringLiteral("edtUdpMcastOutputAddr"), address}, {QStringLiteral("edtUdpMcastOutputPort"), port},
             {QStringLiteral("edtFileInputPath"), QString()}, {QStringLiteral("edtFileOutputPath"), QString()},
             {QStringLiteral("edtFileOutputNamePattern"), QString()}});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void about()
    {
        AboutWindow dialog;
        const QStringList faults = windowfit::check(&dialog, QStringLiteral("lyvern_about"), {});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
