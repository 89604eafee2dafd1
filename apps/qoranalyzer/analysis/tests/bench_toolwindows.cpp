// Prints how fast both windows analyse a .rex of BENCH_DATAGRAMS CAT034
// datagrams (1,000,000 by default; target 100,000 packets/s or more), and
// how long the delay window's results and chart take for that many accepted
// delays (target under 2 s). Figures only: nothing is asserted.
#include "toolwindowdriver.h"

#include <messagedelaywindow.h>
#include <radarnorthmarkerwindow.h>

#include <benchfigure.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class BenchToolWindows : public QObject
{
    Q_OBJECT

private slots:
    void run();
};

namespace {

// North markers 50 ms apart from 00:00:00 (no gap), each received 100 ms
// after it was sent (accepted, no warning): the log stays short.
bool writeRecording(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<recording>\n    <file>bench.rex</file>\n"
               "    <version>3</version>\n    <datetime>2024-01-01 00:00:00.000</datetime>\n    <datagrams>\n");
    const QDateTime day = fixtures::utc("2024-01-01 00:00:00.000");
    QByteArray chunk;
    for (int i = 0; i < count; ++i) {
        const qint64 sentMs = qint64(i) * 50;
        const QByteArray data = fixtures::northMarker(quint32(sentMs * 128 / 1000)).toHex();
        chunk += "        <datagram>\n            <interval>50</interval>\n            <timestamp>"
                 + day.addMSecs(sentMs + 100).toString("yyyy-MM-dd hh:mm:ss.zzz").toLatin1()
                 + "</timestamp>\n            <size>10</size>\n            <data>" + data
                 + "</data>\n        </datagram>\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    chunk += "    </datagrams>\n</recording>\n";
    return file.write(chunk) == chunk.size();
}

} // namespace

void BenchToolWindows::run()
{
    const int count = qEnvironmentVariableIsSet("BENCH_DATAGRAMS") ? qEnvironmentVariableIntValue("BENCH_DATAGRAMS") : 1000000;
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.rex");
    QVERIFY(writeRecording(path, count));

    RadarNorthMarkerWindow north(nullptr);
    MessageDelayWindow delay(nullptr);
    for (QMainWindow* window : {static_cast<QMainWindow*>(&north), static_cast<QMainWindow*>(&delay)}) {
        fixtures::configure(window, [&](QDialog* d) { fixtures::setText(d, "edtFile", path); });
        QElapsedTimer timer;
        timer.start();
        const QString log = fixtures::run(window);
        const double seconds = timer.nsecsElapsed() / 1e9;
        QVERIFY2(log.contains(QStringLiteral("\nCAT034:\t%1\n").arg(count)), qPrintable(log.right(400)));
        printf("%s: %d datagrams in %.2f s\n", qPrintable(window->objectName()), count, seconds);
        benchfigure::atLeast(qPrintable(window->objectName() + QStringLiteral(" run, results included")),
                             count / seconds, "packets/s", 100000);
        if (window == &delay) {
            QVERIFY(log.contains(QStringLiteral("\nMessage sampled: %1\n").arg(count)));
            // The run's own rate covers the reading loop only; the rest is results and chart.
            const int loopRate = QRegularExpression("Rate:\t(\\d+) packets/second").match(log).captured(1).toInt();
            if (loopRate > 0) {
                printf("  reading loop at about %d packets/s\n", loopRate);
                benchfigure::atMost(qPrintable(QStringLiteral("results and chart of %1 delays").arg(count)),
                                    qMax(0.0, seconds - double(count) / loopRate), "s", 2, 2);
            }
        }
    }
}

TOOLWINDOW_TEST_MAIN(BenchToolWindows)
#include "bench_toolwindows.moc"
