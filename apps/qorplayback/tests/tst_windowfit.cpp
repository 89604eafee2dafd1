// QorPlayback's windows on a 1600 x 1000 and a 1280 x 720 screen: fields
// that show their longest values, the window fits, and a picture of each.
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
        QCOMPARE(windowfit::check(&window, QStringLiteral("qorplayback"), {}), QString());
    }

    void about()
    {
        AboutWindow dialog;
        QCOMPARE(windowfit::check(&dialog, QStringLiteral("qorplayback_about"), {}), QString());
    }
};

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"
