// The .rex recording: writer output against a hand-written document, reading
// of hand-written documents, round trips. Run under TZ=UTC and again under
// TZ=Europe/Paris: times are UTC digits whatever the machine's zone.
#include "rexfile.h"
#include "testutil.h"

#include <filesizelimit.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using Qor::RecFile;
using Qor::RexFileReader;
using Qor::RexFileWriter;
using testutil::utc;

namespace {

// QDateTime's == compares instants, so 12:00 UTC equals the same moment held as local time. The
// time spec is therefore compared on its own, and a reader that returned local times would fail
// here.
bool samePacket(const DataPacket& a, const DataPacket& b)
{
    return a.time == b.time && a.time.timeSpec() == b.time.timeSpec() && a.data == b.data
           && a.linkType == b.linkType && a.serialLine == b.serialLine && a.srcAddress == b.srcAddress
           && a.dstAddress == b.dstAddress && a.port == b.port && a.dataFormat == b.dataFormat;
}

using RexFile = testutil::TempDirTest;

} // namespace

// Opens through setFilePath() and open() without arguments, where the other tests pass path and
// format to open(). The datetime element depends on the clock, so it is checked against a time
// window and then overwritten before the whole text is compared.
TEST_F(RexFile, WriterProducesTheDocumentByteForByte)
{
    RexFileWriter writer;
    writer.setFilePath(path(QStringLiteral("t.rex")));
    // The clock is read on both sides of open(), so the header's time can be checked without
    // assuming how long the open takes. Both readings are in UTC, as is the value in the file.
    const QDateTime beforeOpen = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(writer.open());
    const QDateTime afterOpen = QDateTime::currentDateTimeUtc();

    DataPacket a(QByteArray::fromHex("300003"));
    a.time = utc(2017, 6, 23, 12, 0, 0, 0);
    // This packet has a time but no data. The writer must still give it a datagram of its own,
    // although readAll() later passes over it when the document is read.
    DataPacket b;
    b.time = utc(2017, 6, 23, 12, 0, 0, 250);
    DataPacket c(QByteArray::fromHex("0102"));
    c.time = utc(2017, 6, 23, 12, 0, 1, 0);
    EXPECT_TRUE(writer.write(a));
    EXPECT_TRUE(writer.write(b));
    EXPECT_TRUE(writer.write(c));
    EXPECT_TRUE(writer.close());

    QString text = QString::fromUtf8(testutil::readFile(path(QStringLiteral("t.rex"))));
    const QRegularExpression datetime(QStringLiteral("<datetime>(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})</datetime>"));
    const QRegularExpressionMatch match = datetime.match(text);
    ASSERT_TRUE(match.hasMatch());
    // fromString() yields a local time because the text names no zone. Its digits are taken over
    // into a UTC time below; compared as it stands, it would be off by one or two hours under
    // TZ=Europe/Paris.
    const QDateTime written = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    QDateTime writtenUtc(written.date(), written.time(), Qt::UTC);
    // The time of the open, however long the open took.
    EXPECT_LE(beforeOpen, writtenUtc) << qPrintable(match.captured(1));
    EXPECT_LE(writtenUtc, afterOpen) << qPrintable(match.captured(1));
    // The captured offsets still fit because text has not changed since the match. With the digits
    // replaced by the fixed ones of the expected document, what remains must agree character for
    // character.
    text.replace(match.capturedStart(1), match.capturedLength(1), QStringLiteral("2017-06-23 11:59:59.000"));
    EXPECT_EQ(text, QString::fromLatin1(testutil::kThreePacketsRex));
}

// The document as Qt's writer with automatic formatting wrote it for these
// packets, apart from the datetime line: a name that needs escaping, the
// years 1 and 9999 at the ends of the plain form, the years -1 and 10000
// beyond them, a time before 1970, a local and an offset time written as UTC.
TEST_F(RexFile, WriterProducesEdgeTimesAndEscapedNameByteForByte)
{
    // The name goes into the file element, so it holds characters that XML treats specially and a
    // two-byte UTF-8 letter. In the expected text the double quote becomes &quot; while the
    // apostrophe stays as it is.
    const QString name = QString::fromUtf8("a&b<c>\"d'\xc3\xa9 x.rex");
    // The order matters, since each interval is the distance to the packet before. The first time
    // is -1 ms from the epoch and the second -62135596800000, which gives -62135596799999; the
    // third lies one millisecond earlier and gives -1. QDate has no year 0, so that third time
    // falls in the year -1. The entry with an offset of 19800 s (5:30 h) turns 02:30 on October
    // 29th into 21:00 on the 28th.
    const struct {
        const char* hex;
        QDateTime time;
    } packets[] = {
        {"00ff7f80", utc(1969, 12, 31, 23, 59, 59, 999)},
        {"01", QDateTime::fromMSecsSinceEpoch(Q_INT64_C(-62135596800000), Qt::UTC)},   // 0001-01-01
        {"02", QDateTime::fromMSecsSinceEpoch(Q_INT64_C(-62135596800001), Qt::UTC)},   // a millisecond before
        {"03", utc(9999, 12, 31, 23, 59, 59, 999)},
        {"04", utc(10000, 1, 1, 0, 0, 0, 0)},
        {"05", utc(2000, 2, 29, 1, 2, 3, 4).toLocalTime()},
        {"", QDateTime(QDate(2017, 10, 29), QTime(2, 30), Qt::OffsetFromUTC, 19800)},
        {"06", utc(2100, 3, 1, 0, 0, 0, 1)},
    };
    RexFileWriter writer;
    ASSERT_TRUE(writer.open(path(name), RecFile::Rex));
    for (const auto& p : packets) {
        DataPacket packet(QByteArray::fromHex(p.hex));
        packet.time = p.time;
        EXPECT_TRUE(writer.write(packet));
    }
    EXPECT_TRUE(writer.close());

    QByteArray text = testutil::readFile(path(name));
    const QRegularExpression datetime(QStringLiteral("<datetime>[^<]*</datetime>"));
    // The element is emptied but kept, so the comparison still proves that it is there and in its
    // place. The detour through QString is needed because the regular expression works on UTF-16
    // text, and toUtf8() brings back the octets to compare.
    text = QString::fromUtf8(text).replace(datetime, QStringLiteral("<datetime/>")).toUtf8();
    // The packet without data is written as a start and an end tag with nothing between them, not
    // as a self-closing element. Its size is 0, and it still takes part in the intervals: the last
    // one counts from its time.
    const char* const expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<recording>\n"
        "    <file>a&amp;b&lt;c&gt;&quot;d'\xc3\xa9 x.rex</file>\n"
        "    <version>3</version>\n"
        "    <datetime/>\n"
        "    <datagrams>\n"
        "        <datagram>\n"
        "            <interval>0</interval>\n"
        "            <timestamp>1969-12-31 23:59:59.999</timestamp>\n"
        "            <size>4</size>\n"
        "            <data>00ff7f80</data>\n"
        "        </datagram>\n"
        "        <datagram>\n"
        "            <interval>-62135596799999</interval>\n"
        "            <timestamp>0001-01-01 00:00:00.000</timestamp>\n"
        "            <size>1</size>\n"
        "            <data>01</data>\n"
        "        </datagram>\n"
        "        <datagram>\n"
        "            <interval>-1</interval>\n"
        "            <timestamp>-0001-12-31 23:59:59.999</timestamp>\n"
        "            <size>1</size>\n"
        "            <data>02</data>\n"
        "        </datagram>\n"
        "        <datagram>\n"
        "            <interval>315537897600000</interval>\n"
        "            <timestamp>9999-12-31 23:59:59.999</timestamp>\n"
        "            <size>1</size>\n"
        "            <data>03</data>\n"
        "        </datagram>\n"
        "        <datagram>\n"
        "            <interval>1</interval>\n"
        "            <timestamp>10000-01-01 00:00:00.000</timestamp>\n"
        "            <size>1</size>\n"
        "            <data>04</data>\n"
        "        </datagram>\n"
        "        <datagram>\n"
        "            <interval>-252450514676996</interval>\n"
        "            <timestamp>2000-02-29 01:02:03.004</timestamp>\n"
        "            <size>1</size>\n"
        "            <data>05</data>\n"
        "        </datagram>\n"
        "        <datagram>\n"
        "            <interval>557438276996</interval>\n"
        "            <timestamp>2017-10-28 21:00:00.000</timestamp>\n"
        "            <size>0</size>\n"
        "            <data></data>\n"
        "        </datagram>\n"
        "        <datagram>\n"
        "            <interval>2598318000001</interval>\n"
        "            <timestamp>2100-03-01 00:00:00.001</timestamp>\n"
        "            <size>1</size>\n"
        "            <data>06</data>\n"
        "        </datagram>\n"
        "    </datagrams>\n"
        "</recording>\n";
    EXPECT_EQ(text, QByteArray(expected));
}

// The writer finds the date of each timestamp by its own arithmetic: over
// instants drawn from the years 1 to 9999 (and the days around the turns of
// centuries), every timestamp holds the date and time QDate and QTime give,
// and reads back as the same instant.
TEST_F(RexFile, TimestampsAcrossTheYearsMatchQtsCalendar)
{
    // Holds the instants in the order they are written. The timestamps in the text and the packets
    // read back are both matched against it by position.
    std::vector<QDateTime> times;
    const qint64 first = utc(1, 1, 1, 0, 0, 0).toMSecsSinceEpoch();
    const qint64 last = utc(9999, 12, 31, 23, 59, 59, 999).toMSecsSinceEpoch();
    // The fixed seed makes each run draw the same instants, so a failure can be repeated. The
    // standard defines this engine's output exactly, and taking the remainder by hand avoids the
    // library distributions, whose results may differ between implementations. The + 1 in the span
    // lets the last millisecond be drawn as well.
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 4000; ++i)
        times.push_back(QDateTime::fromMSecsSinceEpoch(first + qint64(random() % quint64(last - first + 1)), Qt::UTC));
    // The first and the last millisecond of the days around February 29th
    // and the new year.
    for (const int year : {100, 400, 1600, 1700, 1900, 2000, 2100, 2400, 9600}) {
        // The millisecond before March 1st shows whether the year has a leap day: it falls on
        // February 28th in 1900 and on February 29th in 2000. Nine years with three days and two
        // instants each add 54 times to the 4000 drawn ones.
        for (const QDate day : {QDate(year, 1, 1), QDate(year, 2, 28), QDate(year, 3, 1)}) {
            const QDateTime start(day, QTime(0, 0), Qt::UTC);
            times.push_back(start);
            times.push_back(start.addMSecs(-1));
        }
    }
    const QString file = path(QStringLiteral("years.rex"));
    {
        RexFileWriter writer;
        ASSERT_TRUE(writer.open(file, RecFile::Rex));
        for (const QDateTime& time : times) {
            DataPacket packet(QByteArray::fromHex("01"));
            packet.time = time;
            ASSERT_TRUE(writer.write(packet));
        }
        ASSERT_TRUE(writer.close());
    }

    const QString text = QString::fromLatin1(testutil::readFile(file));
    const QRegularExpression timestamp(QStringLiteral("<timestamp>([^<]*)</timestamp>"));
    QRegularExpressionMatchIterator match = timestamp.globalMatch(text);
    // Walks the timestamps and the times in step. Running out of matches fails inside the loop and
    // a match left over fails after it, so the counts must agree too. The assertions stop at the
    // first difference instead of reporting thousands.
    for (const QDateTime& time : times) {
        ASSERT_TRUE(match.hasNext());
        const QDate d = time.date();
        const QTime t = time.time();
        // The expected digits come from QDate and QTime, independent of the writer's arithmetic.
        // Four digits for the year are enough because the times stay within the years 1 to 9999,
        // for example 0100-02-28.
        const QString expected = QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", d.year(), d.month(), d.day(),
                                                   t.hour(), t.minute(), t.second(), t.msec());
        ASSERT_EQ(match.next().captured(1).toStdString(), expected.toStdString()) << time.toMSecsSinceEpoch();
    }
    EXPECT_FALSE(match.hasNext());

    // The second half checks the way back: the reader must turn each of these timestamps into the
    // very millisecond that was written.
    RexFileReader reader;
    ASSERT_TRUE(reader.open(file, RecFile::Rex));
    const testutil::ReadResult result = testutil::readAll(reader, int(times.size()) + 10);
    ASSERT_EQ(result.packets.size(), times.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        ASSERT_EQ(result.packets[i].time, times[i]) << i;
}

// With no datagram between open() and close() the element is written self-closing, whereas a
// recording with datagrams ends in a separate end tag. Both forms must be complete once close()
// returns.
TEST_F(RexFile, EmptyRecordingClosesTheDatagramsElementItself)
{
    RexFileWriter writer;
    ASSERT_TRUE(writer.open(path(QStringLiteral("e.rex")), RecFile::Rex));
    EXPECT_TRUE(writer.close());
    EXPECT_TRUE(testutil::readFile(path(QStringLiteral("e.rex"))).endsWith("    <datagrams/>\n</recording>\n"));
}

// Datagrams larger than the file's buffer, between small ones, read back
// whole and in order.
TEST_F(RexFile, LargeAndSmallDatagramsRoundTrip)
{
    // i * 7 repeats every 256 octets, so i / 256 is added to make neighbouring blocks differ:
    // octet 0 is 0 and octet 256 is 1. A block that was lost, doubled or swapped on its way
    // through a buffer would change the data.
    QByteArray large(70000, '\0');
    for (int i = 0; i < large.size(); ++i)
        large[i] = char(i * 7 + i / 256);
    // Small payloads stand before, between and after the large ones, so text already waiting in
    // the buffer must go out ahead of a large datagram, and text after it must not overtake it.
    const QByteArray payloads[] = {QByteArray::fromHex("0a"), large, QByteArray::fromHex("0b0c"), large.left(20000),
                                   QByteArray::fromHex("0d")};
    const QString file = path(QStringLiteral("big.rex"));
    RexFileWriter writer;
    ASSERT_TRUE(writer.open(file, RecFile::Rex));
    for (const QByteArray& payload : payloads) {
        DataPacket packet(payload);
        packet.time = utc(2017, 6, 23, 12, 0, 0, 0);
        ASSERT_TRUE(writer.write(packet));
    }
    ASSERT_TRUE(writer.close());
    const QByteArray text = testutil::readFile(file);
    // Looks at the text itself, since a round trip alone would not show a line break inside the
    // digits or a size that counts digits. 70000 octets must give the size 70000 and one unbroken
    // run of 140000 digits.
    EXPECT_TRUE(text.contains("<size>70000</size>\n            <data>" + large.toHex() + "</data>"));

    RexFileReader reader;
    ASSERT_TRUE(reader.open(file, RecFile::Rex));
    const testutil::ReadResult result = testutil::readAll(reader);
    ASSERT_EQ(result.packets.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(result.packets[i].data, payloads[i]) << i;
}

TEST_F(RexFile, IntervalIsZeroAroundInvalidTimesAndNegativeWhenTimeGoesBack)
{
    RexFileWriter writer;
    ASSERT_TRUE(writer.open(path(QStringLiteral("i.rex")), RecFile::Rex));
    // The interval depends on the packet directly before, not on the last valid time. The fifth
    // packet gets 0 although 1500 ms lie between it and the third; the third gets 12:00:00.500
    // less 12:00:01.000, that is -500.
    const QDateTime times[] = {
        QDateTime(),                                   // no time (raw ASTERIX): 0, empty timestamp
        utc(2017, 6, 23, 12, 0, 1, 0),                 // 0: first valid time
        utc(2017, 6, 23, 12, 0, 0, 500),               // -500
        QDateTime(QDate(), QTime(8, 0), Qt::UTC),      // time of day without date: 0
        utc(2017, 6, 23, 12, 0, 2, 0),                 // 0: previous time invalid
    };
    for (const QDateTime& time : times) {
        DataPacket packet(QByteArray::fromHex("01"));
        packet.time = time;
        writer.write(packet);
    }
    writer.close();
    const QString text = QString::fromUtf8(testutil::readFile(path(QStringLiteral("i.rex"))));
    QStringList intervals, stamps;
    // The dot does not match a line break, so the greedy (.*) stays within one line. That relies
    // on the writer putting each element on a line of its own. An empty capture is kept, which is
    // how the missing timestamps show up as empty strings.
    auto it = QRegularExpression(QStringLiteral("<interval>(.*)</interval>")).globalMatch(text);
    while (it.hasNext())
        intervals << it.next().captured(1);
    it = QRegularExpression(QStringLiteral("<timestamp>(.*)</timestamp>")).globalMatch(text);
    while (it.hasNext())
        stamps << it.next().captured(1);
    EXPECT_EQ(intervals, QStringList({"0", "0", "-500", "0", "0"}));
    EXPECT_EQ(stamps, QStringList({"", "2017-06-23 12:00:01.000", "2017-06-23 12:00:00.500", "",
                                   "2017-06-23 12:00:02.000"}));
}

TEST_F(RexFile, ReadsHandWrittenDocumentAsUtc)
{
    RexFileReader reader;
    ASSERT_TRUE(reader.open(write(QStringLiteral("t.rex"), testutil::kThreePacketsRex), RecFile::Rex));
    const testutil::ReadResult result = testutil::readAll(reader);
    // The document has three datagrams, but the middle one carries no data and readAll() leaves it
    // out. The second packet here is therefore the third datagram, at 12:00:01.
    ASSERT_EQ(result.packets.size(), 2u);
    EXPECT_EQ(result.packets[0].data, QByteArray::fromHex("300003"));
    EXPECT_EQ(result.packets[0].time, utc(2017, 6, 23, 12, 0, 0, 0));
    // Comparing the times does not settle this, because equality of QDateTime ignores the spec.
    EXPECT_EQ(result.packets[0].time.timeSpec(), Qt::UTC);
    EXPECT_EQ(result.packets[1].data, QByteArray::fromHex("0102"));
    EXPECT_EQ(result.packets[1].time, utc(2017, 6, 23, 12, 0, 1, 0));
    EXPECT_EQ(result.packets[1].linkType, DataPacket::NoLink);
    // The first read that finds the document ended closes the file.
    EXPECT_TRUE(reader.atEnd());
    EXPECT_TRUE(reader.read().data.isEmpty());
    EXPECT_FALSE(reader.isOpen());
}

// Uses two times that are awkward in Paris: 02:30 on March 26th is skipped there and 02:30 on
// October 29th occurs twice. Reading the digits as local time, even for a moment, would make the
// first invalid or shifted and the second ambiguous.
TEST_F(RexFile, TimesInTheSpringForwardHourStayValid)
{
    // 02:00 to 03:00 on 2017-03-26 does not exist in Paris local time.
    const QByteArray doc =
        "<recording><datagrams>"
        "<datagram><timestamp>2017-03-26 02:30:00.000</timestamp><data>aa</data></datagram>"
        "<datagram><timestamp>2017-10-29 02:30:00.000</timestamp><data>bb</data></datagram>"
        "</datagrams></recording>";
    RexFileReader reader;
    ASSERT_TRUE(reader.open(write(QStringLiteral("dst.rex"), doc), RecFile::Rex));
    const testutil::ReadResult result = testutil::readAll(reader);
    ASSERT_EQ(result.packets.size(), 2u);
    EXPECT_EQ(result.packets[0].time, utc(2017, 3, 26, 2, 30, 0, 0));
    // The epoch value is written out so that the check does not depend on QDateTime building the
    // expected time in the same way. An hour's shift would show as a difference of 3600000.
    EXPECT_EQ(result.packets[0].time.toMSecsSinceEpoch(), Q_INT64_C(1490495400000));
    EXPECT_EQ(result.packets[1].time.toMSecsSinceEpoch(), Q_INT64_C(1509244200000));
}

TEST_F(RexFile, RoundTripKeepsEveryFieldAcrossTheSpringForwardHour)
{
    std::vector<DataPacket> written;
    const QDateTime base = utc(2017, 3, 26, 0, 59, 59, 999);
    // Added up from 00:59:59.999 UTC, the steps give that time again, then 01:00:00.000,
    // 01:00:00.001, 01:30:00.001, 01:59:59.999, 02:00:00.000, 02:00:00.001 and 03:00:00.001. Paris
    // changes its clocks at 01:00 UTC, so the times lie on both sides of the change. The first
    // step of 0 keeps the base itself in the list.
    const qint64 steps[] = {0, 1, 1, 1800000, 1799998, 1, 1, 3600000};   // through 01:00-04:00
    QDateTime time = base;
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        time = time.addMSecs(steps[i]);
        // The index is placed in the middle of the payload, so packets that change places are
        // noticed even where their times are only a millisecond apart.
        DataPacket packet(QByteArray::fromHex("3e0006") + QByteArray(1, char(i)) + QByteArray::fromHex("ff00"));
        packet.time = time;
        written.push_back(packet);
    }
    // Local digits of the spring-forward gap, marked UTC as the recorder writes them.
    DataPacket gap(QByteArray::fromHex("0a0b"));
    // This time lies before the last one of the loop, so the recording also steps back in time
    // here. The reader must take the time from the timestamp digits and keep 02:15:00.125
    // unchanged.
    gap.time = utc(2017, 3, 26, 2, 15, 0, 125);
    written.push_back(gap);
    // A packet that carries local time comes back as the same instant.
    DataPacket local(QByteArray::fromHex("0c0d"));
    local.time = utc(2017, 3, 26, 3, 0, 0, 500).toLocalTime();
    written.push_back(local);

    const QString file = path(QStringLiteral("round.rex"));
    {
        RexFileWriter writer;
        ASSERT_TRUE(writer.open(file, RecFile::Rex));
        for (const DataPacket& packet : written)
            ASSERT_TRUE(writer.write(packet));
        ASSERT_TRUE(writer.close());
    }
    // Relies on the local packet having been pushed last. The conversion keeps the instant and
    // changes just the spec, which samePacket() compares as well.
    written.back().time = written.back().time.toUTC();   // the local packet reads back as UTC
    // The reader comes from the factory and is used through the base class, so this also checks
    // that create() knows the format. The unique_ptr owns it and deletes it through the base
    // class.
    std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(RecFile::Rex));
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->open(file, RecFile::Rex));
    const testutil::ReadResult result = testutil::readAll(*reader);
    ASSERT_EQ(result.packets.size(), written.size());
    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_TRUE(samePacket(result.packets[i], written[i]))
            << i << " " << qPrintable(result.packets[i].time.toString(Qt::ISODateWithMs));
}

TEST_F(RexFile, ToleratesOddDocuments)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<recording>\n";
    // The cases append their own ending to this head, or leave it off to imitate a cut file. Where
    // a case holds UTF-8 octets, the literal is broken off after the \x escape, because hex digits
    // that follow directly, such as 0a, would be taken into the escape.
    const struct {
        const char* name;
        QByteArray doc;
        std::vector<const char*> data;   // hex of the packets with data, in order
    } cases[] = {
        {"other version, no file or datetime",
         head + "<version>7</version><datagrams><datagram><timestamp>2017-06-23 12:00:00.000</timestamp>"
                "<data>0a0b</data></datagram></datagrams></recording>",
         {"0a0b"}},
        {"no datagram", head + "<file>x</file><datagrams>\n</datagrams>\n</recording>\n", {}},
        {"empty datagrams element", head + "<datagrams/></recording>", {}},
        {"cut in the header", head + "<file>x.re", {}},
        {"cut after the first datagram",
         head + "<datagrams><datagram><data>01</data></datagram><datagram><data>0", {"01"}},
        {"data in upper case and with spaces", head + "<datagrams><datagram><data> 0A 0b\n</data></datagram></datagrams></recording>",
         {"0a0b"}},
        {"datagram without data", head + "<datagrams><datagram><size>3</size></datagram>"
                                         "<datagram><data>02</data></datagram></datagrams></recording>",
         {"02"}},
        // As QByteArray::fromHex reads the Latin-1 text: digits pair from the
        // end, every other character (beyond Latin-1 too) is skipped.
        {"odd number of digits", head + "<datagrams><datagram><data>abc</data></datagram></datagrams></recording>",
         {"0abc"}},
        {"characters that are not digits",
         head + "<datagrams><datagram><data>\xc3\xa9" "0a\xe2\x82\xac" "0-b\xf0\x9f\x98\x80" "0cg</data></datagram>"
                "</datagrams></recording>",
         {"0a0b0c"}},
        {"data split by a comment and a CDATA section",
         head + "<datagrams><datagram><data>0<!-- -->1<![CDATA[02]]>03</data></datagram></datagrams></recording>",
         {"010203"}},
        {"datagrams without datagrams element, names differing in case",
         "<recording><datagram><Data>01</Data><data>02</data></datagram><datagram><DATA>03</DATA></datagram>"
         "<datagram><data>04</data></datagram></recording>",
         {"02", "04"}},
    };
    // Opening must succeed for all of these, because each has the recording root element; what is
    // odd further in shows up only in the packets. In the case cut inside the second datagram, the
    // lone digit must not come out as a packet.
    for (const auto& c : cases) {
        RexFileReader reader;
        ASSERT_TRUE(reader.open(write(QStringLiteral("odd.rex"), c.doc), RecFile::Rex)) << c.name;
        const testutil::ReadResult result = testutil::readAll(reader);
        // Guards against a reader that never reports the end, for instance on a document that
        // breaks off without its closing tags.
        EXPECT_LT(result.calls, 100) << c.name;
        // Must stop the test on a mismatch, since the loop below indexes the packets by the
        // expected count.
        ASSERT_EQ(result.packets.size(), c.data.size()) << c.name;
        for (size_t i = 0; i < c.data.size(); ++i)
            EXPECT_EQ(result.packets[i].data, QByteArray::fromHex(c.data[i])) << c.name;
    }
}

// The recorder leaves its recordings compressed by xz: such a file, whatever
// its name, is refused with the cause and the way out. A gzip file stays a
// file that is no recording; a plain recording named .rex.xz reads.
TEST_F(RexFile, CompressedRecordingIsRefusedWithTheWayOut)
{
    const QString rex = write(QStringLiteral("t.rex"), testutil::kThreePacketsRex);
    // Returns the path of the compressed copy, or an empty string if the program is not installed
    // or fails. With -c the result goes to standard output, which is redirected to the wanted
    // name, so the source stays in place for the next case and the copy need not have the
    // program's usual ending.
    const auto compress = [&](const char* program, const QString& name) {
        const QString executable = QStandardPaths::findExecutable(QString::fromLatin1(program));
        if (executable.isEmpty())
            return QString();
        QProcess run;
        run.setStandardOutputFile(path(name));
        run.start(executable, {QStringLiteral("-c"), rex});
        return run.waitForFinished(-1) && run.exitCode() == 0 ? path(name) : QString();
    };
    const QString compressed =
        QStringLiteral("compressed recording: decompress it first (xz -dk FILE); the analyzer opens it as it is");
    // The second case gives xz data a plain .rex name, so the refusal has to come from the
    // content. The gzip case expects the general message, which shows that the advice about xz is
    // tied to xz data.
    const struct {
        const char* program;
        const char* name;
        QString reason;
    } cases[] = {
        {"xz", "t.rex.xz", compressed},
        {"xz", "named.rex", compressed},
        {"gzip", "g.rex", QStringLiteral("Not a readable *.rex recording")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = compress(c.program, QString::fromLatin1(c.name));
        if (file.isEmpty()) {
            // GTEST_SKIP would return from the whole test here. Printing and going on keeps the
            // other cases and the check of the plain file below running on a machine that lacks
            // one of the programs.
            std::printf("SKIP %s: %s does not run here\n", c.name, c.program);
            continue;
        }
        RexFileReader reader;
        EXPECT_FALSE(reader.open(file, RecFile::Rex));
        EXPECT_EQ(reader.errorString().toStdString(), c.reason.toStdString());
    }
    RexFileReader reader;
    // The reverse of the cases above: the name ends in .xz but the content is plain XML, so it
    // must open.
    ASSERT_TRUE(reader.open(write(QStringLiteral("plain.rex.xz"), testutil::kThreePacketsRex), RecFile::Rex));
    EXPECT_EQ(testutil::readAll(reader).packets.size(), 2u); // the empty one is passed over
}

TEST_F(RexFile, FilesThatAreNoRecordingFailToOpen)
{
    QByteArray binary(256, '\0');
    // 131 is odd, so the 256 octets take each value exactly once, from 7 at the start, with a zero
    // octet among them.
    for (int i = 0; i < binary.size(); ++i)
        binary[i] = char(i * 131 + 7);
    const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // Some cases are well-formed XML with a datagram inside and must still be refused: the root
    // has to be the recording element, spelled in lower case, with no text before it.
    const struct {
        const char* name;
        QByteArray doc;
    } cases[] = {
        {"empty file", ""},
        {"text", "not xml\n"},
        {"binary", binary},
        {"declaration only", declaration},
        {"cut before the root", declaration + "<recor"},
        {"another document", declaration + "<index><version>1</version><files><file><path>a.rex</path></file>"
                                           "<datagram><data>01</data></datagram></files></index>"},
        {"root in another case", "<Recording><datagrams><datagram><data>01</data></datagram></datagrams></Recording>"},
        {"text before the root", "x<recording><datagrams><datagram><data>01</data></datagram></datagrams></recording>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RexFileReader reader;
        EXPECT_FALSE(reader.open(write(QStringLiteral("no.rex"), c.doc), RecFile::Rex));
        EXPECT_FALSE(reader.errorString().isEmpty());
        // As for every reader whose header is refused: open until closed,
        // and nothing can be read.
        EXPECT_TRUE(reader.isOpen());
        // Reading is tried although open() failed, as a caller might do. Not even the datagram
        // inside the foreign document may come out, and the end must be reached at once.
        const testutil::ReadResult result = testutil::readAll(reader);
        EXPECT_TRUE(result.packets.empty());
        EXPECT_LT(result.calls, 3);
        reader.close();
        EXPECT_FALSE(reader.isOpen());

        // Opened again on a recording, the reader reads it.
        ASSERT_TRUE(reader.open(write(QStringLiteral("t.rex"), testutil::kThreePacketsRex), RecFile::Rex));
        // The same reader object is used again, so the refusal must leave no error or parser state
        // behind that would spoil the next open.
        EXPECT_EQ(testutil::readAll(reader).packets.size(), 2u);
    }
}

TEST_F(RexFile, TimestampEdgeCases)
{
    // An unknown text element ends the packet at its end tag: the rest of the
    // datagram comes out as one more packet, with the time of reading.
    const QByteArray doc =
        "<recording><datagrams>"
        "<datagram><timestamp>2017-06-23 12:00:00.000</timestamp><x>1</x><data>01</data></datagram>"
        "<datagram><timestamp>2017-13-23 12:00:00.000</timestamp><data>02</data></datagram>"
        "<datagram><timestamp>garbage</timestamp><data>03</data></datagram>"
        "<datagram><timestamp></timestamp><data>04</data></datagram>"
        "<datagram><data>05</data></datagram>"
        "</datagrams></recording>";
    RexFileReader reader;
    ASSERT_TRUE(reader.open(write(QStringLiteral("ts.rex"), doc), RecFile::Rex));
    // Taken after the open but before the first read, because a datagram without a timestamp gets
    // the time at which it is read. The later checks allow equality, since both clock readings can
    // fall in the same millisecond.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // Read directly, because readAll() would drop this packet: it has the timestamp but no data.
    // The data 01 follows in the next packet, which no longer has that timestamp.
    const DataPacket first = reader.read();
    EXPECT_TRUE(first.data.isEmpty());
    EXPECT_EQ(first.time, utc(2017, 6, 23, 12, 0, 0, 0));
    const testutil::ReadResult rest = testutil::readAll(reader);
    // All five payloads arrive. A timestamp that cannot be parsed, or an empty one, leaves the
    // packet with an invalid time but does not cost its data, unlike a missing one, which is
    // replaced by the current time.
    ASSERT_EQ(rest.packets.size(), 5u);
    EXPECT_EQ(rest.packets[0].data, QByteArray::fromHex("01"));
    EXPECT_LE(before, rest.packets[0].time);   // the default time: now, UTC
    EXPECT_EQ(rest.packets[0].time.timeSpec(), Qt::UTC);
    EXPECT_FALSE(rest.packets[1].time.isValid());   // month 13
    EXPECT_FALSE(rest.packets[2].time.isValid());
    EXPECT_FALSE(rest.packets[3].time.isValid());
    EXPECT_LE(before, rest.packets[4].time);        // no timestamp: now
}

TEST_F(RexFile, ResetRestartsAtTheFirstDatagram)
{
    RexFileReader reader;
    ASSERT_TRUE(reader.open(write(QStringLiteral("t.rex"), testutil::kThreePacketsRex), RecFile::Rex));
    EXPECT_EQ(reader.read().data, QByteArray::fromHex("300003"));
    // Moves on past the first datagram, so that the reset has some progress to undo.
    reader.read();
    reader.reset();
    EXPECT_EQ(reader.read().data, QByteArray::fromHex("300003"));

    // Also once the reader has closed its file at the end of the document.
    testutil::readAll(reader);
    // One more read makes sure that the end has been met and the file closed, which the assertion
    // below requires. From that state reset() has to open the file again before it can start over.
    reader.read();
    ASSERT_FALSE(reader.isOpen());
    reader.reset();
    const testutil::ReadResult again = testutil::readAll(reader);
    ASSERT_EQ(again.packets.size(), 2u);
    EXPECT_EQ(again.packets[0].data, QByteArray::fromHex("300003"));
}

TEST_F(RexFile, ReopeningStartsFromACleanState)
{
    RexFileReader reader;
    const QString a = write(QStringLiteral("t.rex"), testutil::kThreePacketsRex);
    const QString b = write(QStringLiteral("b.rex"),
                               "<recording><datagrams><datagram><data>bb</data></datagram></datagrams></recording>");
    ASSERT_TRUE(reader.open(a, RecFile::Rex));
    reader.read();
    // Opens the second file without closing the first, while the reader stands in the middle of
    // it. Exactly one packet may follow; anything left over from the first document would add to
    // the count or come out first.
    ASSERT_TRUE(reader.open(b, RecFile::Rex));
    const testutil::ReadResult result = testutil::readAll(reader);
    ASSERT_EQ(result.packets.size(), 1u);
    EXPECT_EQ(result.packets[0].data, QByteArray::fromHex("bb"));
}

TEST_F(RexFile, FailedWriterOpenLeavesTheFileAsItWas)
{
    const QByteArray previous = QByteArray(testutil::kThreePacketsRex);
    const QString file = write(QStringLiteral("keep.rex"), previous);
    RexFileWriter writer;
    // The format has to be refused before the file is opened for writing, as that could already
    // empty it. The contents are compared after each attempt for that reason.
    EXPECT_FALSE(writer.open(file, RecFile::Vast));   // not the writer's own format
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(testutil::readFile(file), previous);
    EXPECT_FALSE(writer.open(file, RecFile::Unknown));
    EXPECT_EQ(testutil::readFile(file), previous);
}

TEST_F(RexFile, WriterDestroyedWithoutCloseLeavesAValidRecording)
{
    const QString file = path(QStringLiteral("d.rex"));
    {
        // Allocated by hand so that the destructor runs at a visible point, with a datagram
        // written and close() never called. The destructor must then write out what is buffered
        // and add the closing tags.
        auto* writer = new RexFileWriter;
        ASSERT_TRUE(writer->open(file, RecFile::Rex));
        DataPacket packet(QByteArray::fromHex("300003"));
        packet.time = utc(2017, 6, 23, 12, 0, 0, 0);
        writer->write(packet);
        delete writer;
    }
    EXPECT_TRUE(testutil::readFile(file).endsWith("    </datagrams>\n</recording>\n"));
    RexFileReader reader;
    ASSERT_TRUE(reader.open(file, RecFile::Rex));
    const testutil::ReadResult result = testutil::readAll(reader);
    ASSERT_EQ(result.packets.size(), 1u);
    EXPECT_EQ(result.packets[0].data, QByteArray::fromHex("300003"));
}

TEST_F(RexFile, WriteErrorsAreReported)
{
    RexFileWriter writer;
    DataPacket packet(QByteArray(100, '\x30'));
    EXPECT_FALSE(writer.write(packet));   // not open: nothing written
    EXPECT_FALSE(writer.close());

    // On a writer that is not open, flush() fails without setting an error text. Callers therefore
    // cannot take an empty errorString() as a sign of success.
    EXPECT_FALSE(writer.flush());
    EXPECT_TRUE(writer.errorString().isEmpty());

    // What is written and flushed is in the file, to the octet.
    const QString file = path(QStringLiteral("flushed.rex"));
    ASSERT_TRUE(writer.open(file, RecFile::Rex));
    ASSERT_TRUE(writer.write(packet));
    ASSERT_TRUE(writer.flush());
    // The QFileInfo is made after the flush, so it asks the file system for the current size. The
    // equality shows that size() covers the header as well as the datagram and that nothing is
    // still held back.
    EXPECT_EQ(writer.size(), QFileInfo(file).size());
    EXPECT_TRUE(writer.close());

    // On Linux, /dev/full can be opened but fails each write as if the disk were full. The check
    // for its existence comes first, so that open() does not try to create such a file elsewhere.
    // The checks above have run by the time the test is skipped.
    if (!QFile::exists(QStringLiteral("/dev/full")) || !writer.open(QStringLiteral("/dev/full"), RecFile::Rex))
        GTEST_SKIP() << "no writable /dev/full";
    // The header waits in the buffer: the flush is what fails.
    EXPECT_FALSE(writer.flush());
    EXPECT_FALSE(writer.errorString().isEmpty());
    bool failed = false;
    // A single write may succeed because it just fills the buffer, so the loop goes on until one
    // has to reach the device. Each datagram holds 200 hex digits, so 2000 of them make at least
    // 400000 characters.
    for (int i = 0; i < 2000 && !failed; ++i)
        failed = !writer.write(packet);
    EXPECT_TRUE(failed) << "a full disk went unnoticed";
    // The closing tags cannot be written either, and close() has to say so; otherwise a caller
    // would take the recording for complete.
    EXPECT_FALSE(writer.close());
}

// A recording cut back after its last whole datagram (a full disk) is
// ended later, through the descriptor that holds it, once the file takes
// its closing tags; a try that fails leaves the file as it was, so the next
// one finds the cut again. One cut back to its header ends with no datagram.
TEST_F(RexFile, ACutRecordingIsFinishedOnceTheFileTakesItsEnd)
{
    const QString file = path(QStringLiteral("cut.rex"));
    DataPacket packet(QByteArray::fromHex("300003"));
    packet.time = utc(2017, 6, 23, 12, 0, 0, 0);
    // Two sizes noted while writing: the end of the header, and the end of the first datagram.
    // Each is taken right after a flush, so it is a true position in the file to cut back to.
    qint64 header = 0;
    qint64 cut = 0;
    {
        RexFileWriter writer;
        ASSERT_TRUE(writer.open(file, RecFile::Rex));
        ASSERT_TRUE(writer.flush());
        header = writer.size();
        ASSERT_TRUE(writer.write(packet) && writer.flush());
        cut = writer.size();
        // The second datagram and the closing tags exist only to be cut off again, so that the
        // file really shrinks as it would when an incomplete write is taken back.
        ASSERT_TRUE(writer.write(packet) && writer.close());
    }
    // ReadWrite opens the file without emptying it. The handle stays open to the end of the test,
    // and both the cuts and the calls to finishCut() go through it.
    QFile held(file);
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    ASSERT_TRUE(held.resize(cut));
    const QByteArray cutBytes = testutil::readFile(file);

    {
        // The closing tags after a datagram take 31 octets, from the leading line break to the
        // last one. With room for 5, the line break and four spaces fit and the rest does not, so
        // the write fails halfway. The limit has to end with this block for the next try to
        // succeed.
        const FileSizeLimit limit(cut + 5);   // room for part of the closing tags
        ASSERT_TRUE(limit.isActive());
        EXPECT_FALSE(RexFileWriter::finishCut(held.handle(), true));
    }
    // The part that did fit must have been taken back. Otherwise the next try would start behind
    // it and write the beginning of the tags twice.
    EXPECT_EQ(testutil::readFile(file), cutBytes);

    EXPECT_TRUE(RexFileWriter::finishCut(held.handle(), true));
    // The added text starts with a line break because the cut falls directly after the end tag of
    // the datagram.
    EXPECT_EQ(testutil::readFile(file), cutBytes + "\n    </datagrams>\n</recording>\n");
    RexFileReader reader;
    ASSERT_TRUE(reader.open(file, RecFile::Rex));
    testutil::ReadResult result = testutil::readAll(reader);
    ASSERT_EQ(result.packets.size(), 1u);
    EXPECT_TRUE(samePacket(result.packets[0], packet));

    ASSERT_TRUE(held.resize(header));
    // The second argument tells whether the file holds a datagram. After the cut to the header
    // there is none, so the datagrams element has to be closed as an empty one and no separate end
    // tag may follow.
    EXPECT_TRUE(RexFileWriter::finishCut(held.handle(), false));
    // A strict XML parser is used here because RexFileReader accepts documents that break off and
    // would not notice a missing closing tag.
    QXmlStreamReader xml(testutil::readFile(file));
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_TRUE(testutil::readFile(file).endsWith("<datagrams/>\n</recording>\n"));
}
