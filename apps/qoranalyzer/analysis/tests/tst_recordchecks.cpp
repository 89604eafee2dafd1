// The north-marker and sector-crossing checks, record by record.
#include "toolwindowfixtures.h"

#include <northmarkercheck.h>
#include <sectorcrossingcheck.h>

#include <QtTest>

using fixtures::tod;
using fixtures::utc;

namespace {

// The first record of `block`, carried by a packet of time `time`, decoded
// as the window decodes it for its checks.
template <class Check>
void feed(Check& check, const QByteArray& block, const QDateTime& time)
{
    const DataRecordRef record = fixtures::recordRef(block, time);
    // The packet's time goes along with the message because a time of day names no day: the check
    // takes the day from the packet, as northMarkerMidnight shows.
    check.check(decodeServiceMessage(record), record.time());
}

} // namespace

// Each test builds its own check with a callback that collects the lines, calls configure() and
// reset(), then feeds records in the order they would be read. What a check keeps between records
// is the previous marker or sector, so the order of the feed() calls is part of each test's input.
class TestRecordChecks : public QObject
{
    Q_OBJECT

private slots:
    void northMarkerGaps();
    void northMarkerMidnight();
    void northMarkerIgnores_data();
    void northMarkerIgnores();
    void sectorBreaks_data();
    void sectorBreaks();
    void sectorWithoutTimeOfDay();
};

void TestRecordChecks::northMarkerGaps()
{
    QStringList log;
    NorthMarkerCheck check([&](const QString& line) { log << line; });
    check.configure(5, 1);  // period 5 s, 20 % -> threshold 6000 ms
    check.reset();
    // 10:00:00.000, :05.000, :11.000, :16.992, :31.992 (raw 0x465000 ...).
    for (quint32 raw : {0x465000u, 0x465280u, 0x465580u, 0x46587Fu, 0x465FFFu})
        feed(check, fixtures::northMarker(raw), utc("2024-01-01 10:00:40.000"));
    // Gaps 5000, 6000 (reported: the boundary counts), 5992 (not), 15000.
    QCOMPARE(log, QStringList({
        "[NMM] North mark missing detected at 10:00:11.000",
        "[NMM] Previous:10:00:05.000\tCurrent:10:00:11.000\tInterval:6",
        "[NMM] North mark missing detected at 10:00:31.992",
        "[NMM] Previous:10:00:16.992\tCurrent:10:00:31.992\tInterval:15",
    }));
    // missing() counts reported gaps, not lines: each gap writes two lines, so four lines stand
    // for 2.
    QCOMPARE(check.missing(), 2u);

    // Starts a second run on the same object: the count of 2 has to return to 0, and the next
    // marker has to be treated as the first.
    check.reset();
    log.clear();
    feed(check, fixtures::northMarker(0x465FFF), utc("2024-01-01 10:00:40.000"));
    QVERIFY(log.isEmpty());  // the first marker of a run is never reported
    QCOMPARE(check.missing(), 0u);
}

void TestRecordChecks::northMarkerMidnight()
{
    QStringList log;
    NorthMarkerCheck check([&](const QString& line) { log << line; });
    check.configure(5, 1);
    check.reset();
    // The second marker, sent after midnight but stamped before it, lies
    // almost a day back (-86395 s, no report); the third one 86405 s later.
    feed(check, fixtures::northMarker(tod(23, 59, 58, 0)), utc("2024-01-01 23:59:58.100"));
    // The packet is still dated 1 January, so 00:00:03 is put at the start of that day, before the
    // previous marker. The negative gap is not reported, yet this marker becomes the one the next
    // is compared with.
    feed(check, fixtures::northMarker(tod(0, 0, 3, 0)), utc("2024-01-01 23:59:59.900"));
    // The packet's date has moved on to 2 January, so the gap from 00:00:03 of 1 January is 86400
    // + 5 s.
    feed(check, fixtures::northMarker(tod(0, 0, 8, 0)), utc("2024-01-02 00:00:08.100"));
    QCOMPARE(log, QStringList({
        "[NMM] North mark missing detected at 00:00:08.000",
        "[NMM] Previous:00:00:03.000\tCurrent:00:00:08.000\tInterval:86405",
    }));
    QCOMPARE(check.missing(), 1u);
}

void TestRecordChecks::northMarkerIgnores_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("stamp");
    // Between two markers 10 s apart: a record that must not count as a
    // marker would make both gaps shorter than the threshold.
    QTest::newRow("CAT048 plot") << fixtures::cat048Plot() << "2024-01-01 10:00:05.000";
    QTest::newRow("message type 3") << fixtures::messageOfType(3, tod(10, 0, 5, 0)) << "2024-01-01 10:00:05.000";
    QTest::newRow("sector crossing") << fixtures::sectorCrossing(0x20, tod(10, 0, 5, 0)) << "2024-01-01 10:00:05.000";
    // Raw 0xA8C000 is 24:00:00, which decodeServiceMessage() refuses as a clock time, so this
    // marker has the right type but no usable time.
    QTest::newRow("damaged time of day") << fixtures::northMarker(0xA8C000) << "2024-01-01 10:00:05.000";
}

void TestRecordChecks::northMarkerIgnores()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, stamp);
    QStringList log;
    NorthMarkerCheck check([&](const QString& line) { log << line; });
    check.configure(5, 1);
    check.reset();
    feed(check, fixtures::northMarker(tod(10, 0, 0, 0)), utc("2024-01-01 10:00:00.000"));
    feed(check, record, utc(stamp));
    feed(check, fixtures::northMarker(tod(10, 0, 10, 0)), utc("2024-01-01 10:00:10.000"));
    // One report means the two real markers were compared with each other: 10 s is over the 6 s
    // threshold. Had the middle record counted, two gaps of 5 s would have given 0.
    QCOMPARE(check.missing(), 1u);
    // Index 1 is the second line of the pair written for a gap. value() gives an empty string if
    // the log is shorter, so the comparison fails instead of asserting inside the list.
    QCOMPARE(log.value(1), QStringLiteral("[NMM] Previous:10:00:00.000\tCurrent:10:00:10.000\tInterval:10"));
}

void TestRecordChecks::sectorBreaks_data()
{
    // Missing is the current index less the expected one (previous + 1, wrapped), plus the sector
    // count if negative. With 32 sectors, 2 to 4 gives 4 - 3 = 1, 4 to 4 gives 4 - 5 + 32 = 31,
    // and 31 to 0 is the normal wrap with no break.
    QTest::addColumn<int>("sectorCount");
    QTest::addColumn<QStringList>("breaks");
    // NN 00 08 10 20 20 F8 00: azimuth NN * 360 / 256, index azimuth / 11.25
    // (NN / 8) -> 0 1 2 4 4 31 0; with 16 sectors azimuth / 22.5 (NN / 16)
    // -> 0 0 1 2 2 15 0.
    QTest::newRow("32 sectors") << 32 << QStringList({"Previous:2\tCurrent:4\tMissing:1",
                                                      "Previous:4\tCurrent:4\tMissing:31",
                                                      "Previous:4\tCurrent:31\tMissing:26"});
    QTest::newRow("16 sectors") << 16 << QStringList({"Previous:0\tCurrent:0\tMissing:15",
                                                      "Previous:2\tCurrent:2\tMissing:15",
                                                      "Previous:2\tCurrent:15\tMissing:12"});
}

void TestRecordChecks::sectorBreaks()
{
    QFETCH(int, sectorCount);
    QFETCH(QStringList, breaks);
    QStringList log;
    SectorCrossingCheck check([&](const QString& line) { log << line; });
    check.configure(sectorCount);
    check.reset();
    const QDateTime stamp = utc("2024-01-01 10:00:00.500");
    for (quint8 nn : {0x00, 0x08, 0x10, 0x20, 0x20, 0xF8, 0x00})
        feed(check, fixtures::sectorCrossing(nn, tod(10, 0, 0, 0)), stamp);
    feed(check, fixtures::northMarker(tod(10, 0, 1, 0)), stamp);  // ignored
    // Each break writes a heading and a detail line. The headings are all alike, since the
    // crossings share one time of day, so they are checked on the spot, and the details are kept
    // without their six-character "[SCM] " prefix.
    QStringList found;
    for (const QString& line : log) {
        if (line.startsWith(QLatin1String("[SCM] Previous:")))
            found << line.mid(6);
        else
            QCOMPARE(line, QStringLiteral("[SCM] Sector cross missing detected at 10:00:00.000"));
    }
    QCOMPARE(found, breaks);
    // Three breaks, however many sectors each of them skipped.
    QCOMPARE(check.missing(), 3u);
}

void TestRecordChecks::sectorWithoutTimeOfDay()
{
    QStringList log;
    SectorCrossingCheck check([&](const QString& line) { log << line; });
    check.configure(32);
    check.reset();
    const QDateTime stamp = utc("2024-01-01 10:00:00.500");
    // Azimuth octets 0x08 and 0x20 are sectors 1 and 4 of 32, so 4 - 2 = 2 are missing. The break
    // is found without a time of day, and its heading then shows midnight, not the packet's
    // 10:00:00.500.
    feed(check, fixtures::sectorWithoutTime(0x08), stamp);
    feed(check, fixtures::sectorWithoutTime(0x20), stamp);
    QCOMPARE(log, QStringList({"[SCM] Sector cross missing detected at 00:00:00.000",
                               "[SCM] Previous:1\tCurrent:4\tMissing:2"}));
}

QTEST_GUILESS_MAIN(TestRecordChecks)
#include "tst_recordchecks.moc"
