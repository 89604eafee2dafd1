// The text log readers, AirNet and DISCC: one message per line, its time and
// its octets in hexadecimal. Run under TZ=UTC and again under
// TZ=Europe/Paris: the times are UTC digits whatever the machine's zone.
#include "airnetfile.h"
#include "disfile.h"
#include "testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using Qor::RecFile;
using testutil::readEvery;
using testutil::utc;

namespace {

using TextReaders = testutil::TempDirTest;

} // namespace

TEST_F(TextReaders, AirnetLinesGiveTimeAndOctets)
{
    const QByteArray log =
        "20170623:120000.125 30 00 06 ab cd ef\n"
        "\n"
        "20170623:120001.000 3000 06AB CDEF\r\n"     // digits paired from the end, either case
        "20170623:120002.000 123\n"                  // odd count: the first digit stands alone
        "2017062x:120003.000 01\n"                   // no valid time
        "20170623-120004.000 02\n"                   // wrong separator inside the time
        "20170326:023000.000 03\n"                   // in the spring-forward gap of Europe/Paris
        "20170623:120005.000 \n"                     // no octets
        "20170623:120006.000 0405";                  // last line without line feed
    const struct {
        QDateTime time;
        const char* data;
    } expected[] = {
        {utc(2017, 6, 23, 12, 0, 0, 125), "300006abcdef"},
        {QDateTime(), ""},
        {utc(2017, 6, 23, 12, 0, 1, 0), "300006abcdef"},
        {utc(2017, 6, 23, 12, 0, 2, 0), "0123"},
        {QDateTime(), "01"},
        {QDateTime(), "02"},
        {utc(2017, 3, 26, 2, 30, 0, 0), "03"},
        {utc(2017, 6, 23, 12, 0, 5, 0), ""},
        {utc(2017, 6, 23, 12, 0, 6, 0), "0405"},
    };
    Qor::AirnetFileReader reader;
    ASSERT_TRUE(reader.open(write(QStringLiteral("t.rad"), log), RecFile::Airnet));
    const std::vector<DataPacket> packets = readEvery(reader, 50);
    ASSERT_EQ(packets.size(), std::size(expected));
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(packets[i].time.isValid(), expected[i].time.isValid());
        if (expected[i].time.isValid()) {
            EXPECT_EQ(packets[i].time, expected[i].time);
            EXPECT_EQ(packets[i].time.timeSpec(), Qt::UTC);
        }
        EXPECT_EQ(packets[i].data.toHex(), QByteArray(expected[i].data));
        EXPECT_EQ(packets[i].linkType, DataPacket::NoLink);
    }
    EXPECT_TRUE(reader.atEnd());
    // Read past the end: an empty line, so no time and no data.
    const DataPacket end = reader.read();
    EXPECT_FALSE(end.time.isValid());
    EXPECT_TRUE(end.data.isEmpty());
    EXPECT_TRUE(reader.isOpen());

    reader.reset();
    EXPECT_EQ(reader.read().time, expected[0].time);
}

TEST_F(TextReaders, DisccLinesGiveTimeOfDayAndOctets)
{
    const QByteArray log =
        "[08:15:30.500] - 300006ABCDEF\n"
        "short\n"                                    // under 19 octets: a default packet
        "[23:59:59.999] - 01 02\n"
        "[xx:15:30.500] - 01\n"                      // no valid time of day
        "[08:15:31.000] - 0a0b";                     // last line without line feed
    Qor::DisFileReader reader;
    ASSERT_TRUE(reader.open(write(QStringLiteral("t.log"), log), RecFile::Dis));
    const QDateTime beforeRead = QDateTime::currentDateTimeUtc();
    const std::vector<DataPacket> packets = readEvery(reader, 50);
    const QDateTime afterRead = QDateTime::currentDateTimeUtc();
    ASSERT_EQ(packets.size(), 5u);

    const struct {
        int line;
        QTime time;
        const char* data;
    } withData[] = {
        {0, QTime(8, 15, 30, 500), "300006abcdef"},
        {2, QTime(23, 59, 59, 999), "0102"},
        {3, QTime(), "01"},
        {4, QTime(8, 15, 31, 0), "0a0b"},
    };
    for (const auto& e : withData) {
        SCOPED_TRACE("line " + std::to_string(e.line + 1));
        const DataPacket& p = packets[size_t(e.line)];
        EXPECT_TRUE(p.time.date().isNull());
        EXPECT_FALSE(p.time.isValid());
        EXPECT_EQ(p.time.time(), e.time);
        EXPECT_EQ(p.time.timeSpec(), Qt::UTC);
        EXPECT_EQ(p.data.toHex(), QByteArray(e.data));
    }
    // The short line: current UTC time, empty data.
    EXPECT_TRUE(packets[1].data.isEmpty());
    EXPECT_TRUE(packets[1].time.isValid());
    EXPECT_LE(beforeRead, packets[1].time);
    EXPECT_LE(packets[1].time, afterRead);

    EXPECT_TRUE(reader.atEnd());
    EXPECT_TRUE(reader.read().data.isEmpty());
    reader.reset();
    EXPECT_EQ(reader.read().data.toHex(), QByteArray("300006abcdef"));
}
