// QorPlayback's windows on a 1600 x 1000 screen: fields that show their
// longest values, the window fits, and a picture of each.
#include "mainwindow.h"

#include <aboutwindow.h>
#include <windowfit.h>

class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void mainWindow()
    {
        MainWindow window;
        const QStringList faults = windowfit::check(&window, QStringLiteral("qorplayback"), {});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void about()
    {
        AboutWindow dialog;
        const QStringList faults = windowfit::check(&dialog, QStringLiteral("qorplayback_about"), {});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
