// The delay window: its dialog, its echo, the measurement over a recording
// and the chart it leaves on the "Chart" tab.
#include "toolwindowdriver.h"

#include <messagedelaywindow.h>

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// The Qt Charts classes live in a namespace of their own in Qt 5; this makes their plain names
// usable.
QT_CHARTS_USE_NAMESPACE

using fixtures::Datagram;

// Drives the window through the object names of its widgets and checks the log text and the chart.
// The tests that go through configuredRun share m_window, so its chart persists between them;
// dialogDefaults and severalRadars build a window of their own.
class TestMessageDelayWindow : public QObject
{
    Q_OBJECT

private slots:
    void dialogDefaults();
    void workedExample();
    void maximumNotANumber();
    void chartReplacedOrKept();
    void emptyTimestamp();
    void nothingSampled();
    void severalRadars_data();
    void severalRadars();
    void resultsPerRadar();

private:
    // Writes the datagrams to a recording, enters it in the dialog together with the maximum, runs
    // the analysis and returns the log. beforeStart is called after the settings are made and
    // before the run.
    QString configuredRun(const QList<Datagram>& datagrams, const QString& maxDelay = "10000",
                          const std::function<void()>& beforeStart = {});
    // Asks the view each time, because a finished run deletes the chart that an earlier call
    // returned.
    QChart* chart() { return m_window.findChild<QChartView*>("chtDelay")->chart(); }

    // Declared before the window and so destroyed after it: the directory with the recordings
    // outlasts their reader.
    QTemporaryDir m_dir;
    MessageDelayWindow m_window{nullptr};
};

namespace {
// Time of Day 0x465006 = 10:00:00.046.
QList<Datagram> workedDatagrams()
{
    // The receive times give delays of 200, 201, 10001 and -1 ms: at the threshold, above it,
    // above the maximum and before the sending time.
    const QByteArray record = fixtures::timeOfDayOnly(0x465006);
    return {{"2024-01-01 10:00:00.246", record}, {"2024-01-01 10:00:00.247", record},
            {"2024-01-01 10:00:10.047", record}, {"2024-01-01 10:00:00.045", record}};
}
} // namespace

QString TestMessageDelayWindow::configuredRun(const QList<Datagram>& datagrams, const QString& maxDelay,
                                              const std::function<void()>& beforeStart)
{
    const QString path = m_dir.filePath("d.rex");
    // Callers that look for text in the log then fail on the empty string.
    if (!fixtures::writeRex(path, datagrams))
        return QString();
    fixtures::configure(&m_window, [&](QDialog* d) {
        fixtures::setText(d, "edtFile", path);
        // Set for each run, so that the "1.5" of one test cannot reach the next through the shared
        // window. The warning threshold stays as the dialog has it.
        fixtures::setText(d, "edtTmdMaxDelay", maxDelay);
    });
    // The run returns only once the analysis has ended, so whatever should happen during it must
    // be queued beforehand.
    if (beforeStart)
        beforeStart();
    return fixtures::run(&m_window);
}

void TestMessageDelayWindow::dialogDefaults()
{
    // The shared window may already hold the file and maximum of another test, which would hide
    // the defaults.
    MessageDelayWindow window(nullptr);
    QCOMPARE(window.findChild<QTabWidget*>("tabWidget")->currentWidget()->objectName(), QStringLiteral("tab"));
    fixtures::configure(&window, [](QDialog* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("Message Transmission Delay Analyze"));
        const auto text = [d](const char* name) { return d->findChild<QLineEdit*>(name)->text(); };
        QCOMPARE(text("edtSensorSAC"), QStringLiteral("0"));
        QCOMPARE(text("edtSensorSIC"), QStringLiteral("0"));
        QCOMPARE(text("edtTmdWarning"), QStringLiteral("200"));
        QCOMPARE(text("edtTmdMaxDelay"), QStringLiteral("10000"));
        QCOMPARE(text("edtFile"), QString());
        QVERIFY(!d->findChild<QCheckBox*>("chkVerifySacSic")->isChecked());
        QCOMPARE(d->findChild<QComboBox*>("cboUap")->currentText(), QStringLiteral("Auto"));
        QCOMPARE(d->findChild<QComboBox*>("cboFrame")->count(), 5);
        QCOMPARE(d->findChild<QComboBox*>("cboFrame")->currentText(), QStringLiteral("None"));
        QVERIFY(d->findChild<QLabel*>("label_11")->text().contains("Transmission Delay is avaliable"));
    }, false);
}

void TestMessageDelayWindow::workedExample()
{
    const QString log = configuredRun(workedDatagrams());
    const QStringList lines = log.split('\n');
    // The five lines of echoSettings follow three other lines at the top of the log.
    QCOMPARE(lines.mid(3, 5), QStringList({"Verify SAC/SIC: No", "Frame Type: None", "UAP: Auto",
                                           "Delay Warning: 200 msec", "Max Delay Allowed: 10000 msec"}));
    // Matched as one piece, so nothing can stand between these lines: the accepted delay of 200 ms
    // must not leave one.
    QVERIFY(log.contains("Analysis start.\n"
                         "Delay warning: Tx 10:00:00.046 Rx 10:00:00.247 Delay 201 msec\n"
                         "Delay discard: Tx 10:00:00.046 Rx 10:00:10.047 Delay 10001 msec\n"
                         "Delay discard: Tx 10:00:00.046 Rx 10:00:00.045 Delay -1 msec\n"
                         "Analysis finish."));
    // With a single radar the totals stand alone, without a repeated line per radar, and the note
    // about nothing measured is absent.
    QVERIFY(log.endsWith("\nTransmission Delay\nMessage sampled: 2\nMessage warning: 1\nMinimum Delay: 200 msec\n"
                         "Maximum Delay: 201 msec\nAverage Delay: 200.5 msec"));

    QChart* c = chart();
    QCOMPARE(c->title(), QStringLiteral("Message Tranmission Delay"));
    QVERIFY(!c->legend()->isVisible());
    // A missing or different series gives a null pointer here, which the next check reports before
    // it is used.
    auto* series = qobject_cast<QLineSeries*>(c->series().value(0));
    QVERIFY(series);
    QCOMPARE(series->count(), 2);
    // A point lies at the time the message was sent, not received, in milliseconds since the
    // epoch. Index 1 is the second accepted delay.
    QCOMPARE(series->at(1), QPointF(fixtures::utc("2024-01-01 10:00:00.046").toMSecsSinceEpoch(), 201));
    auto* time = qobject_cast<QDateTimeAxis*>(c->axes(Qt::Horizontal).value(0));
    auto* delay = qobject_cast<QValueAxis*>(c->axes(Qt::Vertical).value(0));
    QVERIFY(time && delay);
    QCOMPARE(time->tickCount(), 10);
    QCOMPARE(time->format(), QStringLiteral("hh:mm:ss"));
    QCOMPARE(delay->min(), 0.0);
    // The axis ends at the largest accepted delay; the discarded 10001 ms does not stretch it.
    QCOMPARE(delay->max(), 201.0);
    // 201 ms alone would give 1.2 ticks, so the lower limit of 5 applies.
    QCOMPARE(delay->tickCount(), 5);
    QCOMPARE(delay->labelFormat(), QStringLiteral("%i"));
}

void TestMessageDelayWindow::maximumNotANumber()
{
    // "1.5" is no whole number: 0, so only a delay of exactly 0 ms is kept.
    const QByteArray record = fixtures::timeOfDayOnly(fixtures::tod(10, 0, 0, 0));
    const QString log = configuredRun({{"2024-01-01 10:00:00.000", record}, {"2024-01-01 10:00:00.001", record}}, "1.5");
    // The echo shows the number that was parsed, not the text that was typed.
    QVERIFY(log.contains("\nMax Delay Allowed: 0 msec\n"));
    QVERIFY(log.contains("\nDelay discard: Tx 10:00:00.000 Rx 10:00:00.001 Delay 1 msec\n"));
    // Tells the accepted delay of 0 ms apart from a run that discarded both.
    QVERIFY(log.contains("\nMessage sampled: 1\n"));
}

// Three runs on one window, a finished, an empty and an interrupted one. Their order matters,
// since each step checks what became of the chart left by the step before.
void TestMessageDelayWindow::chartReplacedOrKept()
{
    configuredRun(workedDatagrams());
    // QPointer becomes null when the chart is deleted, so it can still be examined after the next
    // run, where a plain pointer would dangle.
    QPointer<QChart> first = chart();
    configuredRun({});  // nothing accepted: an empty series, axis 0 to 1
    QVERIFY(first.isNull());  // the previous chart is destroyed
    QChart* second = chart();
    QCOMPARE(qobject_cast<QLineSeries*>(second->series().value(0))->count(), 0);
    QCOMPARE(qobject_cast<QValueAxis*>(second->axes(Qt::Vertical).value(0))->max(), 1.0);
    // The minimum and maximum are -1 while nothing is accepted; their lines must be left out
    // instead of showing that.
    QVERIFY(!fixtures::logText(&m_window).contains("-1 msec"));

    // An interrupted run leaves the last finished run's chart.
    QList<Datagram> many;
    // The recording has to be long enough for the queued stop to be handled before the run ends by
    // itself.
    for (int i = 0; i < 3000; ++i)
        many << Datagram{"2024-01-01 10:00:00.100", fixtures::timeOfDayOnly(fixtures::tod(10, 0, 0, 0))};
    const auto stopSoon = [&] {
        // A timer of 0 ms fires when events are next processed, which happens within the run.
        // Triggering the action directly would come before the start.
        QTimer::singleShot(0, [&] { m_window.findChild<QAction*>("actStop")->trigger(); });
    };
    QVERIFY(configuredRun(many, "10000", stopSoon).endsWith("Analysis interrupted!"));
    // A finished run creates its chart while the old one still exists, so the two could not share
    // an address. An equal pointer therefore means that no new chart was made.
    QCOMPARE(chart(), second);
}

void TestMessageDelayWindow::emptyTimestamp()
{
    // Between two stamped packets, one without a time: no delay from it (Qt
    // would measure 0 ms), and the report's first and last times stay those
    // of the stamped packets.
    const QByteArray record = fixtures::timeOfDayOnly(fixtures::tod(10, 0, 0, 0));
    const QString log = configuredRun({{"2024-01-01 10:00:00.100", record},
                                       {"", record},
                                       {"2024-01-01 10:00:00.150", record}});
    // 100 and 150 ms are both within the threshold, so a delay line could only come from the
    // packet without a time.
    QVERIFY(!log.contains("Delay discard") && !log.contains("Delay warning"));
    // Both ends read the same because the stamped packets differ only in milliseconds, which this
    // line does not show.
    QVERIFY2(log.contains("\nData processed from 2024-01-01T10:00:00Z to 2024-01-01T10:00:00Z\n"), qPrintable(log));
    // A 0 ms delay from the packet without a time would make this 3 samples with a minimum of 0.
    QVERIFY(log.contains("\nMessage sampled: 2\nMessage warning: 0\nMinimum Delay: 100 msec\n"));
}

void TestMessageDelayWindow::nothingSampled()
{
    // CAT048 plots carry no time of their own: no delay, and the summary
    // says what is measured instead of giving delays of -1 msec.
    const QString log = configuredRun({{"2024-01-01 10:00:00.100", fixtures::cat048Plot()},
                                       {"2024-01-01 10:00:00.200", fixtures::cat048Plot()}});
    // The minimum, maximum and average lines are left out at 0 samples, so the note follows the
    // two counts directly.
    QVERIFY2(log.endsWith("\nTransmission Delay\nMessage sampled: 0\nMessage warning: 0\n"
                          "No delay measured: only CAT002 and CAT034 messages with a Time of Day carry the time "
                          "they were sent."),
             qPrintable(log.right(300)));
    // The chart is still replaced, with a line that has no points.
    QCOMPARE(qobject_cast<QLineSeries*>(chart()->series().value(0))->count(), 0);
}

void TestMessageDelayWindow::severalRadars_data()
{
    QTest::addColumn<bool>("verify");
    // Holds just the log lines that the filter in severalRadars keeps, in log order.
    QTest::addColumn<QStringList>("expected");
    // The delay of 100 ms gets no line, being under the threshold, but it counts: 2 samples.
    QTest::newRow("all radars") << false << QStringList({
        "Verify SAC/SIC: No",
        "SAC:001 SIC:002 Delay warning: Tx 10:00:00.000 Rx 10:00:00.300 Delay 300 msec",
        "Message sampled: 2"});
    // The record of 1/2 is skipped before it is measured, so its warning of 300 ms disappears and
    // only the 100 ms of 25/13 is left.
    QTest::newRow("verify 25/13") << true << QStringList({
        "Verify SAC/SIC: Yes",
        "Records of other radars skipped: 1",
        "Message sampled: 1"});
}

void TestMessageDelayWindow::severalRadars()
{
    QFETCH(bool, verify);
    QFETCH(QStringList, expected);
    const QByteArray sent = fixtures::timeOfDayOnly(fixtures::tod(10, 0, 0, 0));
    const QString path = m_dir.filePath("radars.rex");
    QVERIFY(fixtures::writeRex(path, {{"2024-01-01 10:00:00.300", sent},
                                      {"2024-01-01 10:00:00.100", fixtures::fromRadar(sent, 25, 13)}}));
    // A window of its own keeps the SAC/SIC filter set below out of the tests that use the shared
    // one.
    MessageDelayWindow window(nullptr);
    fixtures::configure(&window, [&](QDialog* d) {
        fixtures::setText(d, "edtFile", path);
        // SAC and SIC are entered in both rows; the check box alone decides whether they filter.
        fixtures::setText(d, "edtSensorSAC", "25");
        fixtures::setText(d, "edtSensorSIC", "13");
        fixtures::setChecked(d, "chkVerifySacSic", verify);
    });
    QStringList found;
    for (const QString& line : fixtures::run(&window).split('\n')) {
        // The counts are matched at the start of the line, which drops the per-radar ones: those
        // begin with the radar's name.
        if (line.startsWith("Verify") || line.contains("Delay warning") || line.contains("Delay discard")
            || line.startsWith("Records of other") || line.startsWith("Message sampled"))
            found << line;
    }
    QCOMPARE(found, expected);
}

void TestMessageDelayWindow::resultsPerRadar()
{
    // Radar 25/13 first in the file, yet 1/2 comes first in the results.
    // 1/2: 300 (warning) and 100 ms; 25/13: 50, 250 (warning) and 90 ms.
    const auto sent = [](int second, int ms) { return fixtures::timeOfDayOnly(fixtures::tod(10, 0, second, ms)); };
    // Receive time minus sending time, in file order: 550 - 500 = 50, 300, 100, 1750 - 1500 = 250
    // and 2090 - 2000 = 90 ms.
    const QList<Datagram> datagrams = {
        {"2024-01-01 10:00:00.550", fixtures::fromRadar(sent(0, 500), 25, 13)},
        {"2024-01-01 10:00:00.300", sent(0, 0)},
        {"2024-01-01 10:00:01.100", sent(1, 0)},
        {"2024-01-01 10:00:01.750", fixtures::fromRadar(sent(1, 500), 25, 13)},
        {"2024-01-01 10:00:02.090", fixtures::fromRadar(sent(2, 0), 25, 13)},
    };
    const QString log = configuredRun(datagrams);
    // Averages: (300 + 100 + 50 + 250 + 90) / 5 = 158, 400 / 2, 390 / 3.
    QVERIFY2(log.endsWith("\nTransmission Delay\n"
                          "Message sampled: 5\nSAC:001 SIC:002 Message sampled: 2\nSAC:025 SIC:013 Message sampled: 3\n"
                          "Message warning: 2\nSAC:001 SIC:002 Message warning: 1\nSAC:025 SIC:013 Message warning: 1\n"
                          "Minimum Delay: 50 msec\nSAC:001 SIC:002 Minimum Delay: 100 msec\n"
                          "SAC:025 SIC:013 Minimum Delay: 50 msec\n"
                          "Maximum Delay: 300 msec\nSAC:001 SIC:002 Maximum Delay: 300 msec\n"
                          "SAC:025 SIC:013 Maximum Delay: 250 msec\n"
                          "Average Delay: 158 msec\nSAC:001 SIC:002 Average Delay: 200 msec\n"
                          "SAC:025 SIC:013 Average Delay: 130 msec"),
             qPrintable(log.right(600)));

    // One line per radar, each of its own delays, named in the legend.
    QChart* c = chart();
    QCOMPARE(c->series().size(), 2);
    QVERIFY(c->legend()->isVisible());
    // Builds an expected point from the sending time and the delay.
    const auto at = [](const char* time, qreal delay) {
        return QPointF(qreal(fixtures::utc(QStringLiteral("2024-01-01 ") + time).toMSecsSinceEpoch()), delay);
    };
    // The radars stand in SAC/SIC order, the points of each in the order of the file.
    const QList<QPair<QString, QVector<QPointF>>> expected = {
        {"SAC:001 SIC:002", {at("10:00:00.000", 300), at("10:00:01.000", 100)}},
        {"SAC:025 SIC:013", {at("10:00:00.500", 50), at("10:00:01.500", 250), at("10:00:02.000", 90)}},
    };
    for (int i = 0; i < expected.size(); ++i) {
        auto* series = qobject_cast<QLineSeries*>(c->series().value(i));
        QVERIFY(series);
        QCOMPARE(series->name(), expected[i].first);
        QCOMPARE(series->pointsVector(), expected[i].second);
        // The time and the delay axis; both are attached to each series so that all lines share
        // one scale.
        QCOMPARE(series->attachedAxes().size(), 2);
    }
    // The maximum of 1/2 sets the axis for both radars, although 25/13 reaches only 250 ms.
    QCOMPARE(qobject_cast<QValueAxis*>(c->axes(Qt::Vertical).value(0))->max(), 300.0);
    // The time axis spans both radars' lines.
    auto* time = qobject_cast<QDateTimeAxis*>(c->axes(Qt::Horizontal).value(0));
    // Radar 1/2 covers 0 to 1 s and 25/13 covers 0.5 to 2 s, so the start comes from one and the
    // end from the other. A range taken from a single radar would fail one of the two checks.
    QCOMPARE(time->min(), fixtures::utc("2024-01-01 10:00:00.000"));
    QCOMPARE(time->max(), fixtures::utc("2024-01-01 10:00:02.000"));
}

TOOLWINDOW_TEST_MAIN(TestMessageDelayWindow)
#include "tst_messagedelaywindow.moc"
