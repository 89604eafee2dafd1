// The north-marker and sector-crossing checks, record by record.
#include "checkfixture.h"

#include <northmarkercheck.h>
#include <sectorcrossingcheck.h>

#include <QtTest>

using fixtures::tod;
using fixtures::utc;

namespace {

using NorthMarkers = fixtures::CheckFixture<NorthMarkerCheck, &NorthMarkerCheck::check>;
using Sectors = fixtures::CheckFixture<SectorCrossingCheck, &SectorCrossingCheck::check>;

} // namespace

// QtTest runs the private slots as tests. A slot ending in _data is not a test of its own: it
// fills the table of rows for the slot it is named after, which then runs once per row.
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
    void interleavedRadars();
};

// The five markers put one gap on each side of the 6000 ms limit and one exactly on it, so that a
// change from "at least" to "more than" shows up here.
void TestRecordChecks::northMarkerGaps()
{
    NorthMarkers c;
    NorthMarkerCheck& check = c.check;
    check.configure(5, 1);  // period 5 s, 20 % -> threshold 6000 ms
    check.reset();
    // 10:00:00.000, :05.000, :11.000, :16.992, :31.992 (raw 0x465000 ...).
    for (quint32 raw : {0x465000u, 0x465280u, 0x465580u, 0x46587Fu, 0x465FFFu})
        c.feed(fixtures::northMarker(raw), utc("2024-01-01 10:00:40.000"));
    // Gaps 5000, 6000 (reported: the boundary counts), 5992 (not), 15000.
    QCOMPARE(c.lines(), QStringList({
        "[NMM] North mark missing detected at 10:00:11.000",
        "[NMM] Previous:10:00:05.000\tCurrent:10:00:11.000\tInterval:6",
        "[NMM] North mark missing detected at 10:00:31.992",
        "[NMM] Previous:10:00:16.992\tCurrent:10:00:31.992\tInterval:15",
    }));
    // One count per gap, not per absent marker: the 15 s gap has room for two more markers at a 5
    // s period, yet adds only 1.
    QCOMPARE(check.missing(), 2u);

    // The counter and the previous marker belong to the check, the collected text to the fixture,
    // so each is cleared on its own.
    check.reset();
    c.log.clear();
    c.feed(fixtures::northMarker(0x465FFF), utc("2024-01-01 10:00:40.000"));
    QVERIFY(c.lines().isEmpty());  // the first marker of a run is never reported
    QCOMPARE(check.missing(), 0u);
}

// Follows a run of markers over midnight, where the date of the packet and the date of the marker
// differ for one message. The gaps are 5, 5 and 7 s, of which only the last reaches the 6 s
// threshold.
void TestRecordChecks::northMarkerMidnight()
{
    NorthMarkers c;
    c.check.configure(5, 1);
    c.check.reset();
    // The marker of 00:00:00.000 comes in a packet stamped just before
    // midnight: it belongs to the next day, 5 s after the one before.
    c.feed(fixtures::northMarker(tod(23, 59, 55, 0)), utc("2024-01-01 23:59:55.010"));
    // Put on the packet's own date, this marker would lie 86395 s before the previous one and the
    // next gap would be 86405 s, which is reported. The empty log expected below therefore depends
    // on the date being moved on by a day.
    c.feed(fixtures::northMarker(tod(0, 0, 0, 0)), utc("2024-01-01 23:59:59.990"));
    c.feed(fixtures::northMarker(tod(0, 0, 5, 0)), utc("2024-01-02 00:00:05.010"));
    QVERIFY2(c.lines().isEmpty(), qPrintable(c.log.join('\n')));
    // A real gap after midnight, 00:00:05 to 00:00:12, shows that the check still reports once the
    // date has changed.
    c.feed(fixtures::northMarker(tod(0, 0, 12, 0)), utc("2024-01-02 00:00:12.010"));
    QCOMPARE(c.lines(), QStringList({
        "[NMM] North mark missing detected at 00:00:12.000",
        "[NMM] Previous:00:00:05.000\tCurrent:00:00:12.000\tInterval:7",
    }));
    QCOMPARE(c.check.missing(), 1u);
}

void TestRecordChecks::northMarkerIgnores_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("stamp");
    // Between two markers 10 s apart: a record that must not count as a
    // marker would make both gaps shorter than the threshold.
    QTest::newRow("CAT048 plot") << fixtures::cat048Plot() << "2024-01-01 10:00:05.000";
    // Carries a usable time of day, so only its message type can keep it from counting.
    QTest::newRow("message type 3") << fixtures::messageOfType(3, tod(10, 0, 5, 0)) << "2024-01-01 10:00:05.000";
    QTest::newRow("sector crossing") << fixtures::sectorCrossing(0x20, tod(10, 0, 5, 0)) << "2024-01-01 10:00:05.000";
    // 0xA8C000 is 11059200 units of 1/128 s, exactly 86400 s: the first value past the end of a
    // day, since a valid one stays below 24:00:00.
    QTest::newRow("damaged time of day") << fixtures::northMarker(0xA8C000) << "2024-01-01 10:00:05.000";
}

// Each row's record is fed halfway between markers at 10:00:00 and 10:00:10. Taken for a marker it
// would split the 10 s gap into 5 + 5 s, both under 6 s, and nothing would be reported.
void TestRecordChecks::northMarkerIgnores()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, stamp);
    NorthMarkers c;
    NorthMarkerCheck& check = c.check;
    check.configure(5, 1);
    check.reset();
    c.feed(fixtures::northMarker(tod(10, 0, 0, 0)), utc("2024-01-01 10:00:00.000"));
    c.feed(record, utc(stamp));
    c.feed(fixtures::northMarker(tod(10, 0, 10, 0)), utc("2024-01-01 10:00:10.000"));
    QCOMPARE(check.missing(), 1u);
    // The second line names the marker compared against. It has to be the one of 10:00:00, so the
    // record in between may neither replace nor clear the previous marker. value(1) yields an
    // empty string if the line is absent, so the comparison fails without an out-of-range access.
    QCOMPARE(c.lines().value(1), QStringLiteral("[NMM] Previous:10:00:00.000\tCurrent:10:00:10.000\tInterval:10"));
}

// The number missing is counted forward around the circle: (current - previous - 1) modulo the
// sector count. With 32 sectors 2 to 4 gives 1, 4 to 31 gives 26, and 31 to 0 gives 0, which is no
// break. A repeated sector counts as a turn lacking all the others, so 4 to 4 gives 31.
void TestRecordChecks::sectorBreaks_data()
{
    QTest::addColumn<int>("sectorCount");
    QTest::addColumn<QStringList>("breaks");
    // NN 00 08 10 20 20 F8 00: azimuth NN * 360 / 256, index azimuth / 11.25
    // (NN / 8) -> 0 1 2 4 4 31 0; with 16 sectors azimuth / 22.5 (NN / 16)
    // -> 0 0 1 2 2 15 0.
    QTest::newRow("32 sectors") << 32 << QStringList({"Previous:2\tCurrent:4\tMissing:1",
                                                      "Previous:4\tCurrent:4\tMissing:31",
                                                      "Previous:4\tCurrent:31\tMissing:26"});
    // The same bytes break elsewhere: 00 and 08 now share sector 0, a repeat with 15 missing,
    // while 10 and 20 become neighbours 1 and 2 and no longer break.
    QTest::newRow("16 sectors") << 16 << QStringList({"Previous:0\tCurrent:0\tMissing:15",
                                                      "Previous:2\tCurrent:2\tMissing:15",
                                                      "Previous:2\tCurrent:15\tMissing:12"});
}

void TestRecordChecks::sectorBreaks()
{
    QFETCH(int, sectorCount);
    QFETCH(QStringList, breaks);
    Sectors c;
    SectorCrossingCheck& check = c.check;
    check.configure(sectorCount);
    check.reset();
    // Half a second later than the messages' own time of day, so the headline's 10:00:00.000 can
    // only come from the message, not from the packet.
    const QDateTime stamp = utc("2024-01-01 10:00:00.500");
    for (quint8 nn : {0x00, 0x08, 0x10, 0x20, 0x20, 0xF8, 0x00})
        c.feed(fixtures::sectorCrossing(nn, tod(10, 0, 0, 0)), stamp);
    c.feed(fixtures::northMarker(tod(10, 0, 1, 0)), stamp);  // ignored
    QStringList found;
    for (const QString& line : c.lines()) {
        // Each break logs a headline and a detail line. The headlines are all alike and are
        // compared at once; the details lose their six-character "[SCM] " prefix and are collected
        // for the row's list.
        if (line.startsWith(QLatin1String("[SCM] Previous:")))
            found << line.mid(6);
        else
            QCOMPARE(line, QStringLiteral("[SCM] Sector cross missing detected at 10:00:00.000"));
    }
    QCOMPARE(found, breaks);
    // Counts breaks, not sectors: the first row has three breaks although 1 + 31 + 26 sectors are
    // missing.
    QCOMPARE(check.missing(), 3u);
}

// A crossing without a time of day still takes part in the sequence: 0x08 is sector 1 and 0x20
// sector 4, so 2 and 3 are missing. The headline then shows midnight instead of the packet's time.
void TestRecordChecks::sectorWithoutTimeOfDay()
{
    Sectors c;
    SectorCrossingCheck& check = c.check;
    check.configure(32);
    check.reset();
    const QDateTime stamp = utc("2024-01-01 10:00:00.500");
    c.feed(fixtures::sectorWithoutTime(0x08), stamp);
    c.feed(fixtures::sectorWithoutTime(0x20), stamp);
    QCOMPARE(c.lines(), QStringList({"[SCM] Sector cross missing detected at 00:00:00.000",
                               "[SCM] Previous:1\tCurrent:4\tMissing:2"}));
}

void TestRecordChecks::interleavedRadars()
{
    // Two radars, each perfect on its own, interleaved message by message;
    // radar 1/3 then skips sector 3 and a marker.
    NorthMarkers markers;
    Sectors sectors;
    markers.check.configure(5, 1);
    markers.check.reset();
    sectors.check.configure(32);
    sectors.check.reset();
    const QDateTime stamp = utc("2024-01-01 10:00:30.000");
    // Radar 1/3 sends at 0.5 and 10.5 s, the other one at 0, 5 and 10 s. Merged into one sequence
    // the largest gap would be 5 s and nothing would be reported, so the expected 10 s gap proves
    // that each radar has its own previous marker.
    for (int turn = 0; turn < 3; ++turn) {
        const quint32 second = quint32(turn) * 5;
        markers.feed(fixtures::northMarker(tod(10, 0, int(second), 0)), stamp);
        if (turn != 1)
            markers.feed(fixtures::fromRadar(fixtures::northMarker(tod(10, 0, int(second), 500)), 1, 3), stamp);
    }
    // Both radars send the same sector in turn. With a shared previous sector, each second message
    // would look like a repeat with 31 missing. A sector spans 8 units of the azimuth byte, hence
    // the factor.
    for (quint8 sector : {0, 1, 2, 3, 4}) {
        sectors.feed(fixtures::sectorCrossing(quint8(sector * 8), tod(10, 0, 0, 0)), stamp);
        if (sector != 3)
            sectors.feed(fixtures::fromRadar(fixtures::sectorCrossing(quint8(sector * 8), tod(10, 0, 0, 0)), 1, 3), stamp);
    }
    // Once a second radar is met every line names its radar.
    QCOMPARE(markers.lines(), QStringList({
        "[NMM] SAC:001 SIC:003 North mark missing detected at 10:00:10.500",
        "[NMM] SAC:001 SIC:003 Previous:10:00:00.500\tCurrent:10:00:10.500\tInterval:10",
    }));
    QCOMPARE(sectors.lines(), QStringList({
        "[SCM] SAC:001 SIC:003 Sector cross missing detected at 10:00:00.000",
        "[SCM] SAC:001 SIC:003 Previous:2\tCurrent:4\tMissing:1",
    }));
    QCOMPARE(markers.check.missing(), 1u);
    QCOMPARE(sectors.check.missing(), 1u);
    // meet() turns a SAC/SIC pair into the index that missing() takes. The total of 1 must belong
    // wholly to radar 1/3.
    QCOMPARE(sectors.check.missing(sectors.radars.meet({true, 1, 2})), 0u);
    QCOMPARE(sectors.check.missing(sectors.radars.meet({true, 1, 3})), 1u);
}

// No GUI is needed, so the tests run on a QCoreApplication. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestRecordChecks)
#include "tst_recordchecks.moc"
