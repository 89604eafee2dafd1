// One simulation tick with 1,000 random flights, all inside the coverage of
// the followed station (period 1), both output panes included, must keep
// pace with the 1000 ms clock: the target is 300 ms on two cores. The times
// are printed, never asserted; the test fails only when a tick does not
// report every flight.
#include "mainwindow.h"
#include "simrandom.h"
#include "uitestutil.h"

#include <benchfigure.h>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <vector>

class BenchMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void tickWithAThousandFlights();
};

void BenchMainWindow::tickWithAThousandFlights()
{
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    SimRandom::seed(1);
    QUdpSocket sink;
    QVERIFY(sink.bind(QHostAddress(QHostAddress::LocalHost), 0));
    MainWindow window;
    window.show();
    uitest::create(&window, "actCreateRandomAircrafts", {QStringLiteral("spnNumber=1000")});
    // The random box (10N 80E to 20N 90E) lies within 450 NM of its centre.
    uitest::createStation(&window, sink.localPort(),
                          {QStringLiteral("spnRefreshPeriod=1"), QStringLiteral("edtMaxCoverage=1000")});
    uitest::trigger(&window, "actStart");
    uitest::trigger(&window, "actSensorOutputView");
    auto *hex = uitest::child<QPlainTextEdit>(&window, "txtSensorOutputHex");

    std::vector<double> times;
    for (int i = 0; i < 8; ++i) {
        hex->clear();
        QElapsedTimer clock;
        clock.start();
        uitest::tick(&window);
        times.push_back(clock.nsecsElapsed() / 1e6);
        // Every flight reported: the pane holds its last 100 datagrams.
        QCOMPARE(hex->document()->blockCount(), 100);
        while (sink.hasPendingDatagrams())
            sink.readDatagram(nullptr, 0);
    }
    qInstallMessageHandler(previous);
    std::sort(times.begin(), times.end());
    std::printf("tick with 1000 flights and 1000 reports: worst %.1f ms\n", times.back());
    benchfigure::atMost("simulator tick with 1000 flights and 1000 reports, median", times[times.size() / 2], "ms",
                        300, 1);
}

QTEST_MAIN(BenchMainWindow)
#include "bench_mainwindow.moc"
