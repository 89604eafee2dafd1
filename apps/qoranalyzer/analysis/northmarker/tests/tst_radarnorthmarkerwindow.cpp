// The north-marker window: its dialog, its configuration echo and its two
// checks over hand-made recordings.
#include "longblocks.h"
#include "toolwindowdriver.h"

#include <radarnorthmarkerwindow.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using fixtures::Datagram;
using fixtures::tod;

// The run tests write a small recording, set the dialog's fields, run the analysis and compare the
// text of the log pane. They share m_window, so configuredRun() sets the fields anew for each run.
// Slots ending in _data supply the rows for the slot of the same name.
class TestRadarNorthMarkerWindow : public QObject
{
    Q_OBJECT

private slots:
    void dialogDefaults();
    void settingsEcho_data();
    void settingsEcho();
    void northMarkerRun();
    void sectorRun_data();
    void sectorRun();
    void midnight();
    void secondBlock();
    void brokenBlock();
    void longBlock();
    void interleavedRadars_data();
    void interleavedRadars();
    void bothChecksOff();

private:
    // Runs the window over `datagrams` with the dialog's defaults changed by `edit`.
    QString configuredRun(const QList<Datagram>& datagrams, const std::function<void(QDialog*)>& edit = {},
                          const std::function<void()>& beforeStart = {});

    // Holds the recordings and is removed with its content when the test object goes.
    QTemporaryDir m_dir;
    // Also shows that one window can run many times: counts left over from an earlier run would
    // spoil the totals expected later.
    RadarNorthMarkerWindow m_window{nullptr};
};

// Returns the text of the log pane, or an empty string when the recording cannot be written, which
// then fails the caller's comparisons.
QString TestRadarNorthMarkerWindow::configuredRun(const QList<Datagram>& datagrams,
                                                  const std::function<void(QDialog*)>& edit,
                                                  const std::function<void()>& beforeStart)
{
    const QString path = m_dir.filePath("r.rex");
    if (!fixtures::writeRex(path, datagrams))
        return QString();
    fixtures::configure(&m_window, [&](QDialog* d) {
        fixtures::setText(d, "edtFile", path);
        // With the 20 percent below, the limit for a gap is 5 s + 1 s = 6 s in the tests that
        // leave both fields alone.
        fixtures::setText(d, "edtSensorRotation", "5");
        fixtures::setText(d, "edtNmmDelayTolarance", "20");
        fixtures::setCombo(d, "cboSensorSectorNumber", "32");
        fixtures::setCombo(d, "cboFrame", "None");
        fixtures::setChecked(d, "chkAnalysisNmm", true);
        fixtures::setChecked(d, "chkAnalysisScm", true);
        fixtures::setChecked(d, "chkVerifySacSic", false);
        fixtures::setText(d, "edtSensorSAC", "0");
        fixtures::setText(d, "edtSensorSIC", "0");
        // Comes last so that its values win over the ones set above.
        if (edit)
            edit(d);
    });
    // Runs after the configuration dialog has closed. A timer started earlier could fire inside
    // that dialog instead of the one a refused start opens.
    if (beforeStart)
        beforeStart();
    return fixtures::run(&m_window);
}

// Uses a window of its own, because the dialog of m_window may already hold the values of another
// test.
void TestRadarNorthMarkerWindow::dialogDefaults()
{
    RadarNorthMarkerWindow window(nullptr);
    fixtures::configure(&window, [](QDialog* d) {
        QCOMPARE(d->objectName(), QStringLiteral("RadarNorthMarkerConfigWindow"));
        QCOMPARE(d->windowTitle(), QStringLiteral("Radar North Marker & Sector Analyze"));
        QVERIFY(!(d->windowFlags() & Qt::WindowContextHelpButtonHint));
        // The fields are found by object name, so renaming one in the form breaks this test
        // although the code still compiles.
        const auto text = [d](const char* name) { return d->findChild<QLineEdit*>(name)->text(); };
        const auto checked = [d](const char* name) { return d->findChild<QCheckBox*>(name)->isChecked(); };
        QCOMPARE(text("edtSensorSAC"), QStringLiteral("0"));
        QCOMPARE(text("edtSensorSIC"), QStringLiteral("0"));
        QCOMPARE(text("edtSensorRotation"), QStringLiteral("5"));
        QCOMPARE(text("edtNmmDelayTolarance"), QStringLiteral("20"));
        QCOMPARE(text("edtFile"), QString());
        QVERIFY(d->findChild<QLineEdit*>("edtFile")->isReadOnly());
        QCOMPARE(d->findChild<QComboBox*>("cboSensorSectorNumber")->currentText(), QStringLiteral("32"));
        QCOMPARE(d->findChild<QComboBox*>("cboUap")->currentText(), QStringLiteral("Automatic"));
        QVERIFY(!checked("chkVerifySacSic"));
        QVERIFY(checked("chkAnalysisNmm"));
        QVERIFY(checked("chkAnalysisScm"));
        auto* frame = d->findChild<QComboBox*>("cboFrame");
        QCOMPARE(frame->currentText(), QStringLiteral("None"));
        QStringList items;
        // Joins each entry's text with its item data, so that a changed number is noticed as well
        // as a changed name or order.
        for (int i = 0; i < frame->count(); ++i)
            items << QStringLiteral("%1=%2").arg(frame->itemText(i)).arg(frame->itemData(i).toInt());
        QCOMPARE(items, QStringList({"None=0", "HDLC=1", "UDP=2", "iCON=3", "UDP+iCON=4"}));
    }, false);
}

// Each row gives three dialog values and the echo lines they should produce. The tolerance is
// typed in percent but echoed in seconds: 20 percent of 5 s shows as 1 sec.
void TestRadarNorthMarkerWindow::settingsEcho_data()
{
    QTest::addColumn<QString>("rotation");
    QTest::addColumn<QString>("tolerance");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QStringList>("expected");
    const QString head = QStringLiteral("Configuration:\nFile: %1\nSAC/SIC: 000/000\n");
    QTest::newRow("defaults") << "5" << "20" << "None" << QStringList({
        "Rotation Period: 5 sec", "Number of Sectors: 32", "Frame Type: None", "UAP: Automatic",
        "North Mark Missing Analyze: Yes", "[NMM] Delay Tolarance: 1 sec", "Sector Missing Analysis: Yes"});
    // 20 percent of 4.8 s is 0.96 s. The frame type is echoed as its name.
    QTest::newRow("4.8 s, UDP") << "4.8" << "20" << "UDP" << QStringList({
        "Rotation Period: 4.8 sec", "Number of Sectors: 32", "Frame Type: UDP", "UAP: Automatic",
        "North Mark Missing Analyze: Yes", "[NMM] Delay Tolarance: 0.96 sec", "Sector Missing Analysis: Yes"});
    // A tolerance that is not a number counts as 0 and does not stop the run. The period of 1 s is
    // the smallest one that checkSettings() accepts.
    QTest::newRow("tolerance abc") << "1" << "abc" << "None" << QStringList({
        "Rotation Period: 1 sec", "Number of Sectors: 32", "Frame Type: None", "UAP: Automatic",
        "North Mark Missing Analyze: Yes", "[NMM] Delay Tolarance: 0 sec", "Sector Missing Analysis: Yes"});
    // Below the 1 s minimum, so the start is refused and the log holds nothing but the error.
    QTest::newRow("rotation 0.5") << "0.5" << "20" << "None" << QStringList({"Config error!"});
}

void TestRadarNorthMarkerWindow::settingsEcho()
{
    QFETCH(QString, rotation);
    QFETCH(QString, tolerance);
    QFETCH(QString, frame);
    QFETCH(QStringList, expected);
    // The expected text itself tells which way the test goes, so the table needs no extra column.
    const bool refused = expected.first() == QLatin1String("Config error!");
    const auto leaveDialog = [] {  // a refused start opens the dialog again
        // The zero timer fires in the event loop of the reopened modal dialog. Without it that
        // dialog would wait for a user and the test would hang.
        QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    };
    // 0x465000 is 4,608,000 units of 1/128 s, or 36,000 s: 10:00:00.
    const QString log = configuredRun({{"2024-01-01 10:00:00.000", fixtures::northMarker(0x465000)}}, [&](QDialog* d) {
        fixtures::setText(d, "edtSensorRotation", rotation);
        fixtures::setText(d, "edtNmmDelayTolarance", tolerance);
        fixtures::setCombo(d, "cboFrame", frame);
    }, refused ? std::function<void()>(leaveDialog) : std::function<void()>());
    // A refused start leaves no echo to compare, so the test ends here.
    if (refused) {
        QCOMPARE(log, QStringLiteral("Config error!"));
        return;
    }
    const QStringList lines = log.split('\n');
    // Skips the title, the file and the SAC/SIC line; the period is the fourth line of the log.
    QCOMPARE(lines.mid(3, expected.size()), expected);
    // An accepted start must also reach the end of the run, not just echo its settings.
    QVERIFY(log.contains("Analysis finish."));
}

void TestRadarNorthMarkerWindow::northMarkerRun()
{
    // 10:00:00.000, :05.000, :11.000, :16.992, :31.992; threshold 6000 ms.
    QList<Datagram> datagrams;
    // Differences in units of 1/128 s: 0x280 is 5 s, 0x300 is 6 s, 0x2FF is 5.992 s and 0x780 is
    // 15 s. The second lies exactly on the threshold and the third one unit below it. All packets
    // carry the same time, so the gaps can come from the markers' own times alone.
    for (quint32 raw : {0x465000u, 0x465280u, 0x465580u, 0x46587Fu, 0x465FFFu})
        datagrams << Datagram{"2024-01-01 10:00:40.000", fixtures::northMarker(raw)};
    // A plot is not a service message and must leave both counts as they are.
    datagrams << Datagram{"2024-01-01 10:00:40.000", fixtures::cat048Plot()};
    const QString log = configuredRun(datagrams);
    QStringList nmm;
    for (const QString& line : log.split('\n')) {
        // The echoed tolerance carries the same tag but is a setting, not a finding.
        if (line.startsWith("[NMM] ") && !line.contains("Tolarance"))
            nmm << line;
    }
    // The gap of exactly 6 s is reported because the limit is inclusive. The gap of 15 s counts
    // once, although two more markers of a 5 s turn would fit into it.
    QCOMPARE(nmm, QStringList({
        "[NMM] North mark missing detected at 10:00:11.000",
        "[NMM] Previous:10:00:05.000\tCurrent:10:00:11.000\tInterval:6",
        "[NMM] North mark missing detected at 10:00:31.992",
        "[NMM] Previous:10:00:16.992\tCurrent:10:00:31.992\tInterval:15",
        "[NMM] North mark missing: 2",
    }));
    // A blank line is a paragraph holding one line break: two line ends in plain text.
    QVERIFY(log.endsWith(" records/second\n\n\nNorth Mark Missing\n[NMM] North mark missing: 2\n\n\n"
                         "Sector Missing\n[SCM] Sector missing: 0"));
}

// Both rows read the same recording. With 32 sectors, 4 after 2 misses 1; 4 after 4 gives 4 - 5 +
// 32 = 31; 31 after 4 gives 31 - 5 = 26; and 0 after 31 is the regular wrap.
void TestRadarNorthMarkerWindow::sectorRun_data()
{
    QTest::addColumn<QString>("sectors");
    QTest::addColumn<QStringList>("missing");
    // Indexes NN / 8 with 32 sectors (0 1 2 4 4 31 0), NN / 16 with 16.
    QTest::newRow("32") << "32" << QStringList({"1", "31", "26"});
    // The indexes become 0 0 1 2 2 15 0. Each repeat gives 15, as 0 - 1 + 16 does, and 15 after 2
    // gives 15 - 3 = 12.
    QTest::newRow("16") << "16" << QStringList({"15", "15", "12"});
}

void TestRadarNorthMarkerWindow::sectorRun()
{
    QFETCH(QString, sectors);
    QFETCH(QStringList, missing);
    QList<Datagram> datagrams;
    // The byte counts 1/256 of a turn: 0x08 is 11.25 degrees, one sector of 32, and 0x20 is 45
    // degrees. Leaving out 0x18 makes the first break with 32 sectors.
    for (quint8 nn : {0x00, 0x08, 0x10, 0x20})
        datagrams << Datagram{"2024-01-01 10:00:00.500", fixtures::sectorCrossing(nn, tod(10, 0, 0, 250))};
    // The repeated sector has no Time of Day: its line shows midnight.
    datagrams << Datagram{"2024-01-01 10:00:00.500", fixtures::sectorWithoutTime(0x20)};
    // 0xF8 is 348.75 degrees, the last sector with either count, so the 0x00 behind it tests the
    // wrap without a break.
    for (quint8 nn : {0xF8, 0x00})
        datagrams << Datagram{"2024-01-01 10:00:00.500", fixtures::sectorCrossing(nn, tod(10, 0, 0, 250))};
    // Another message type, which must neither count as a break nor change the previous sector.
    datagrams << Datagram{"2024-01-01 10:00:00.500", fixtures::messageOfType(3, tod(10, 0, 0, 250))};
    const QString log = configuredRun(datagrams, [&](QDialog* d) { fixtures::setCombo(d, "cboSensorSectorNumber", sectors); });
    QStringList found;
    QStringList times;
    // Each break writes two lines. The number behind "Missing:" is taken from one and the clock
    // time from the other, where 39 is the length of the text before it.
    for (const QString& line : log.split('\n')) {
        if (line.startsWith("[SCM] Previous:"))
            found << line.section("Missing:", 1);
        else if (line.startsWith("[SCM] Sector cross missing detected at "))
            times << line.mid(39);
    }
    QCOMPARE(found, missing);
    // Either way the second break is the repeated sector without Time of Day.
    QCOMPARE(times, QStringList({"10:00:00.250", "00:00:00.000", "10:00:00.250"}));
    // The total closes the log because a single radar gets no lines of its own.
    QVERIFY(log.endsWith("\n[SCM] Sector missing: 3"));
    QVERIFY(log.contains("\n[NMM] North mark missing: 0\n"));
}

// With the packet's own date the middle marker would fall on 2024-01-01 00:00:00, and the next one
// would seem 86,405 s later and be reported.
void TestRadarNorthMarkerWindow::midnight()
{
    // The marker of 00:00:00.000 in a packet stamped just before midnight
    // belongs to the next day: 5 s after the one before, 5 s before the next.
    const QString log = configuredRun({
        {"2024-01-01 23:59:55.010", fixtures::northMarker(tod(23, 59, 55, 0))},
        {"2024-01-01 23:59:59.990", fixtures::northMarker(tod(0, 0, 0, 0))},
        {"2024-01-02 00:00:05.010", fixtures::northMarker(tod(0, 0, 5, 0))},
    });
    // The whole log is the failure message, so a failed run shows what was found instead.
    QVERIFY2(log.contains("\n[NMM] North mark missing: 0\n"), qPrintable(log));
    // The word stands in the second line of a reported gap and nowhere else in the north-marker
    // output.
    QVERIFY(!log.contains("Interval:"));
}

void TestRadarNorthMarkerWindow::secondBlock()
{
    // The middle marker and sector sit in a second CAT034 block behind a
    // CAT048 block: skipping them would make a 10 s gap and a sector break.
    const QString log = configuredRun({
        {"2024-01-01 10:00:00.100", fixtures::northMarker(tod(10, 0, 0, 0)) + fixtures::sectorCrossing(0x00, tod(10, 0, 0, 0))},
        {"2024-01-01 10:00:05.100", fixtures::cat048Plot() + fixtures::northMarker(tod(10, 0, 5, 0))
                                        + fixtures::sectorCrossing(0x08, tod(10, 0, 5, 0))},
        {"2024-01-01 10:00:10.100", fixtures::northMarker(tod(10, 0, 10, 0)) + fixtures::sectorCrossing(0x10, tod(10, 0, 10, 0))},
    });
    QVERIFY2(log.contains("\n[NMM] North mark missing: 0\n"), qPrintable(log));
    QVERIFY(log.endsWith("\n[SCM] Sector missing: 0"));
    // The packets hold 2, 3 and 2 blocks: three markers, three sector crossings and one plot.
    QVERIFY(log.contains("\nData Blocks\nTotal:\t7\nCAT001:\t0\nCAT002:\t0\nCAT008:\t0\nCAT034:\t6\nCAT048:\t1\n"));
}

void TestRadarNorthMarkerWindow::brokenBlock()
{
    // 22 00 06 F0 03 04: CAT034, LEN 6, FSPEC F0 (SAC/SIC, message type,
    // time of day, sector), but only SAC/SIC 03 04 lies inside LEN. The
    // block is skipped by its LEN and the 10:00:05 marker behind it is read,
    // as tshark frames and decodes the same datagram: no gap, and the packet
    // is good. Blocks: one per packet besides the broken one.
    const QByteArray broken = QByteArray::fromHex("220006F00304");
    const QString log = configuredRun({
        {"2024-01-01 10:00:00.100", fixtures::northMarker(tod(10, 0, 0, 0))},
        {"2024-01-01 10:00:05.100", broken + fixtures::northMarker(tod(10, 0, 5, 0))},
        {"2024-01-01 10:00:10.100", fixtures::northMarker(tod(10, 0, 10, 0))},
    });
    // Losing the middle marker would leave 10 s between the outer two, above the 6 s limit, and
    // give a line here.
    QVERIFY2(!log.contains("North mark missing detected"), qPrintable(log));
    QVERIFY(log.contains("\n[NMM] North mark missing: 0\n"));
    QVERIFY(log.contains("\nData Packets\nTotal:\t3\nGood:\t3\nBad:\t0\n"));
    QVERIFY(log.contains("\nData Blocks\nTotal:\t3\nCAT001:\t0\nCAT002:\t0\nCAT008:\t0\nCAT034:\t3\nCAT048:\t0\n"));
    // The records are the three markers; the broken block adds none.
    QVERIFY(log.contains("\nData Records\nTotal:\t3\n"));
}

// The length is 3 bytes of category and LEN plus 257 records of 8 bytes: 3 + 2,056 = 2,059.
void TestRadarNorthMarkerWindow::longBlock()
{
    // A CAT034 block of 257 sector crossings (LEN 2,059, more records than
    // a decoded block holds) among north markers: read whole, so the packet
    // is good, the block counted once and all 260 records counted.
    const QString log = configuredRun({
        {"2024-01-01 10:00:00.100", fixtures::northMarker(tod(10, 0, 0, 0))},
        {"2024-01-01 10:00:02.100", sectorCrossings(257)},
        {"2024-01-01 10:00:05.100", fixtures::northMarker(tod(10, 0, 5, 0))},
        {"2024-01-01 10:00:10.100", fixtures::northMarker(tod(10, 0, 10, 0))},
    });
    // A reader that gave up on the long block would show the packet as bad.
    QVERIFY2(log.contains("\nData Packets\nTotal:\t4\nGood:\t4\nBad:\t0\n"), qPrintable(log));
    QVERIFY(log.contains("\nData Blocks\nTotal:\t4\nCAT001:\t0\nCAT002:\t0\nCAT008:\t0\nCAT034:\t4\nCAT048:\t0\n"));
    // The three markers and the 257 crossings of the long block.
    QVERIFY(log.contains("\nData Records\nTotal:\t260\n"));
}

// The same recording is read without a radar filter and then with each radar selected. Log lines
// name the radar when the run met both; with one radar left, the name and the per-radar totals
// disappear.
void TestRadarNorthMarkerWindow::interleavedRadars_data()
{
    QTest::addColumn<QString>("verified");  // SAC/SIC checked, or empty
    QTest::addColumn<QStringList>("expected");
    // Radar 1/3 misses sector 5 of its second turn; 1/2 is perfect.
    QTest::newRow("each radar on its own") << QString() << QStringList({
        "[SCM] SAC:001 SIC:003 Sector cross missing detected at 10:00:06.250",
        "[SCM] SAC:001 SIC:003 Previous:4\tCurrent:6\tMissing:1",
        "[NMM] North mark missing: 0",
        "[NMM] SAC:001 SIC:002 North mark missing: 0",
        "[NMM] SAC:001 SIC:003 North mark missing: 0",
        "[SCM] Sector missing: 1",
        "[SCM] SAC:001 SIC:002 Sector missing: 0",
        "[SCM] SAC:001 SIC:003 Sector missing: 1"});
    // Radar 1/2 sends 33 messages in each of three turns, so 99 records are skipped. The break is
    // the same as without the filter.
    QTest::newRow("verify 1/3") << "1/3" << QStringList({
        "[SCM] Sector cross missing detected at 10:00:06.250",
        "[SCM] Previous:4\tCurrent:6\tMissing:1",
        "Records of other radars skipped: 99",
        "[NMM] North mark missing: 0",
        "[SCM] Sector missing: 1"});
    // Radar 1/3 sends one message less, so 98 records are skipped, and its break must not appear.
    QTest::newRow("verify 1/2") << "1/2" << QStringList({
        "Records of other radars skipped: 98",
        "[NMM] North mark missing: 0",
        "[SCM] Sector missing: 0"});
}

// If the two radars were compared together, nearly every sector would seem to come twice and be
// reported as a break.
void TestRadarNorthMarkerWindow::interleavedRadars()
{
    QFETCH(QString, verified);
    QFETCH(QStringList, expected);
    // Three turns of 5 s of two radars, message by message: a marker, then
    // from 0.5 s on 32 sector crossings 125 ms apart (times in whole 1/128 s).
    QList<Datagram> datagrams;
    const QDateTime start = fixtures::utc("2024-01-01 10:00:00.000");
    for (int turn = 0; turn < 3; ++turn) {
        for (int message = 0; message <= 32; ++message) {
            // Message 1 is sent at 375 + 125 = 500 ms and message 32 at 4,375 ms, before the next
            // turn starts at 5,000 ms.
            const QTime sent = start.addMSecs(turn * 5000 + (message == 0 ? 0 : 375 + message * 125)).time();
            const quint32 at = tod(sent.hour(), sent.minute(), sent.second(), sent.msec());
            // Sector n is sent as n * 8, so the last, 31, gives 248 and still fits into the byte.
            const QByteArray block = message == 0 ? fixtures::northMarker(at)
                                                  : fixtures::sectorCrossing(quint8((message - 1) * 8), at);
            // The packet is stamped 100 ms after the time inside the message, as if it had been
            // under way.
            const QString stamp = QStringLiteral("2024-01-01 ") + sent.addMSecs(100).toString("hh:mm:ss.zzz");
            datagrams << Datagram{stamp, block};
            // Message 6 carries sector 5. Radar 1/3 omits it in the second turn, so its sector 6,
            // sent at 5,000 + 375 + 7 * 125 = 6,250 ms, reveals the break.
            if (turn != 1 || message != 6)
                datagrams << Datagram{stamp, fixtures::fromRadar(block, 1, 3)};
        }
    }
    const QString log = configuredRun(datagrams, [&](QDialog* d) {
        // An empty row leaves the check off, and both section() calls below then give empty texts.
        fixtures::setChecked(d, "chkVerifySacSic", !verified.isEmpty());
        fixtures::setText(d, "edtSensorSAC", verified.section('/', 0, 0));
        fixtures::setText(d, "edtSensorSIC", verified.section('/', 1, 1));
    });
    QStringList found;
    // Keeps the findings, the totals and the count of skipped records in the order of the log. The
    // echoed tolerance is left out.
    for (const QString& line : log.split('\n')) {
        if ((line.startsWith("[NMM] ") && !line.contains("Tolarance")) || line.startsWith("[SCM] ")
            || line.startsWith("Records of other radars"))
            found << line;
    }
    QCOMPARE(found, expected);
}

// The markers are 0xF00 units apart, which is 30 s and would be reported if the check ran.
void TestRadarNorthMarkerWindow::bothChecksOff()
{
    const QString log = configuredRun({{"2024-01-01 10:00:00.000", fixtures::northMarker(0x465000)},
                                       {"2024-01-01 10:00:30.000", fixtures::northMarker(0x465F00)}},
                                      [](QDialog* d) {
                                          fixtures::setChecked(d, "chkAnalysisNmm", false);
                                          fixtures::setChecked(d, "chkAnalysisScm", false);
                                      });
    QVERIFY(log.contains("\nNorth Mark Missing Analyze: No\nSector Missing Analysis: No\n"));
    // The recording is still read and counted with both checks off.
    QVERIFY(log.contains("Statistics:"));
    // Covers the echo too, since the tolerance line is written just when the north-marker check is
    // on.
    QVERIFY(!log.contains("[NMM]"));
    // The line end matters: it matches the result heading but not the echoed "Sector Missing
    // Analysis: No".
    QVERIFY(!log.contains("Sector Missing\n"));
    // With nothing to add from showResults(), the reading speed is the last line.
    QVERIFY(log.endsWith(" records/second"));
}

// The .moc file is included below because the Q_OBJECT class is declared in a source file, not in
// a header.
TOOLWINDOW_TEST_MAIN(TestRadarNorthMarkerWindow)
#include "tst_radarnorthmarkerwindow.moc"
