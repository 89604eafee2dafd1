// The raw ASTERIX writer and the Lyvern version 1 writer: exact output, and
// the raw recording read back through the raw reader.
#include "lyvfile.h"
#include "testutil.h"
#include "vastfile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using Qor::RecFile;

namespace {

using Writers = testutil::TempDirTest;

// The time is assigned after construction, so it replaces whatever the constructor set. A null
// QDateTime may be passed too, which gives a packet without a time.
DataPacket packet(const QByteArray& data, const QDateTime& time)
{
    DataPacket p(data);
    p.time = time;
    return p;
}

// Packets are stamped with this instant plus an offset, so the intervals expected in an index
// depend neither on the clock nor on the local time zone.
const QDateTime kNoon(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC);

// The index without its start time (checked apart), for comparison.
QString withoutStartTime(QString index, QString* startTime)
{
    // The multiline option lets ^ and $ match at every line break, so the entry is found in the
    // middle of the header. The dot does not match a line break, which ends the capture with its
    // line.
    static const QRegularExpression line(QStringLiteral("^StartTime=(.*)$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(index);
    // Without a match startTime keeps its old value and the whole index goes back unchanged, so
    // the caller's comparison fails and shows the real text.
    if (!m.hasMatch())
        return index;
    *startTime = m.captured(1);
    // Only the captured value is replaced: "StartTime=1498219200.125" becomes "StartTime=*". The
    // offsets of the match still fit because index has not been altered since.
    return index.replace(m.capturedStart(1), m.capturedLength(1), QStringLiteral("*"));
}

} // namespace

TEST_F(Writers, RawRecordingIsThePayloadsBackToBackAndReadsBack)
{
    const QString file = path(QStringLiteral("out.ast"));
    {
        // The writer lives in a block of its own, so it is closed and destroyed before the file is
        // read.
        Qor::VastFileWriter writer;
        writer.setFilePath(file);
        ASSERT_TRUE(writer.open());
        EXPECT_TRUE(writer.write(packet(QByteArray::fromHex("3e0006010203"), kNoon)));
        // A default packet has no data. Writing it succeeds but adds no octet, as the expected
        // file content shows.
        EXPECT_TRUE(writer.write(DataPacket()));
        // A null time is accepted as well, since this format stores no times.
        EXPECT_TRUE(writer.write(packet(QByteArray::fromHex("010004ff"), QDateTime())));
        EXPECT_TRUE(writer.close());
    }
    // Six octets and then four, with no header or separator. Each record states its own size in
    // its second and third octets: 0006 for the first, 0004 for the second.
    EXPECT_EQ(testutil::readFile(file).toHex(), QByteArray("3e0006010203010004ff"));

    Qor::VastFileReader reader;
    ASSERT_TRUE(reader.open(file, RecFile::Vast));
    const testutil::ReadResult result = testutil::readAll(reader);
    // Two packets from three writes, because the empty one left no trace. The assertion also
    // guards the indexing below.
    ASSERT_EQ(result.packets.size(), 2u);
    EXPECT_EQ(result.packets[0].data.toHex(), QByteArray("3e0006010203"));
    EXPECT_EQ(result.packets[1].data.toHex(), QByteArray("010004ff"));
    // The packet was written with kNoon, but the file has no place for a time, so the reader
    // reports a null one.
    EXPECT_TRUE(result.packets[0].time.isNull());
}

TEST_F(Writers, RawWriterRefusesAnotherFormatAndLeavesTheFileAlone)
{
    const QString file = path(QStringLiteral("keep.ast"));
    // The old content reveals whether a refused open truncates the file.
    ASSERT_TRUE(testutil::writeFile(file, "keep"));
    Qor::VastFileWriter writer;
    EXPECT_FALSE(writer.open(file, RecFile::Rex));
    EXPECT_EQ(testutil::readFile(file), QByteArray("keep"));
    // After a refused open the writer is still closed, so a packet with data must be refused too.
    EXPECT_FALSE(writer.write(packet("x", kNoon)));
}

TEST_F(Writers, LyvernIndexAndDataFile)
{
    const QString index = path(QStringLiteral("rec.idx"));
    // The start time comes from the clock and not from the first packet, so it can only be checked
    // against readings taken before and after the writer's whole life.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    {
        Qor::LyvV1FileWriter writer;
        writer.setFilePath(index);
        ASSERT_TRUE(writer.open());
        EXPECT_TRUE(writer.write(packet(QByteArray(10, 'a'), kNoon)));
        EXPECT_TRUE(writer.write(packet(QByteArray(20, 'b'), kNoon.addMSecs(1500))));
        EXPECT_TRUE(writer.close());
    }
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    QString startTime;
    // A data row holds the seconds since the previous packet, the offset in the data file, the
    // length and the end offset. The second packet comes 1500 ms after the first and puts 20
    // octets behind the first 10, hence "1.5,10,20,30".
    EXPECT_EQ(withoutStartTime(QString::fromUtf8(testutil::readFile(index)), &startTime),
              QStringLiteral("<header>\n"
                             "FileName=rec.dat\n"
                             "FileVersion=1.0\n"
                             "StartTime=*\n"
                             "</header>\n"
                             "<data>\n"
                             "0,0,10,10\n"
                             "1.5,10,20,30\n"
                             "</data>\n"));
    // Seconds since 1970 with their milliseconds.
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\d{10}\\.\\d{3}$")).match(startTime).hasMatch())
        << qPrintable(startTime);
    // Dropping the point turns seconds into milliseconds: "1498219200.125" becomes 1498219200125.
    // This relies on the three decimals asserted just before.
    const qint64 start = startTime.remove(QLatin1Char('.')).toLongLong();
    EXPECT_GE(start, before);
    EXPECT_LE(start, after);
    EXPECT_EQ(testutil::readFile(path(QStringLiteral("rec.dat"))), QByteArray(10, 'a') + QByteArray(20, 'b'));
}

TEST_F(Writers, LyvernIntervalsInSecondsWithSixSignificantDigits)
{
    const struct {
        qint64 msecs;         // from the previous packet
        const char* interval;
    } cases[] = {
        {250, "0.25"}, {12500, "12.5"}, {123456789, "123457"}, {-1500, "-1.5"}, {1, "0.001"}, {0, "0"},
    };
    Qor::LyvV1FileWriter writer;
    ASSERT_TRUE(writer.open(path(QStringLiteral("i.idx")), RecFile::LyvV1));
    QDateTime time = kNoon;
    EXPECT_TRUE(writer.write(packet("x", time)));
    // The first packet has no predecessor, so its interval is 0. Its single octet sits at offset 0
    // and ends at 1.
    QString expected = QStringLiteral("0,0,1,1\n");
    int offset = 1;
    for (const auto& c : cases) {
        // The time accumulates, so each case is measured from the packet before it and not from
        // kNoon. 123456789 ms are 123456.789 s, which six digits round to 123457, and a step back
        // in time keeps its minus sign.
        time = time.addMSecs(c.msecs);
        EXPECT_TRUE(writer.write(packet("yy", time)));
        // Each further packet has two octets. The first case therefore gives "0.25,1,2,3" and the
        // second "12.5,3,2,5".
        expected += QStringLiteral("%1,%2,2,%3\n").arg(QLatin1String(c.interval)).arg(offset).arg(offset + 2);
        offset += 2;
    }
    EXPECT_TRUE(writer.close());
    const QString text = QString::fromUtf8(testutil::readFile(path(QStringLiteral("i.idx"))));
    // Only the end of the index is compared, because the header holds a start time that differs
    // from run to run.
    EXPECT_TRUE(text.endsWith(QStringLiteral("<data>\n") + expected + QStringLiteral("</data>\n"))) << qPrintable(text);
}

TEST_F(Writers, LyvernDataFileReplacesOnlyTheLastSuffix)
{
    const struct {
        const char* index;
        const char* data;
    } cases[] = {
        {"day.2017.idx", "day.2017.dat"},
        {"day.2018.idx", "day.2018.dat"},   // no longer shares the data file of 2017
        {"plain", "plain.dat"},
        {"x.dat.idx", "x.dat.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        Qor::LyvV1FileWriter writer;
        ASSERT_TRUE(writer.open(path(QLatin1String(c.index)), RecFile::LyvV1));
        EXPECT_TRUE(writer.write(packet(c.index, kNoon)));
        EXPECT_TRUE(writer.close());
        // The line break is part of the search, so the name must be the entire value and not just
        // its beginning.
        EXPECT_TRUE(testutil::readFile(path(QLatin1String(c.index)))
                        .contains(QByteArray("FileName=") + c.data + '\n'));
        EXPECT_EQ(testutil::readFile(path(QLatin1String(c.data))), QByteArray(c.index));
    }
}

TEST_F(Writers, LyvernRefusalsTouchNoFile)
{
    // An index that would be its own data file.
    {
        // Replacing the suffix of same.dat by .dat gives the same name again, so index and data
        // would overwrite each other.
        const QString file = path(QStringLiteral("same.dat"));
        ASSERT_TRUE(testutil::writeFile(file, "keep"));
        Qor::LyvV1FileWriter writer;
        EXPECT_FALSE(writer.open(file, RecFile::LyvV1));
        EXPECT_FALSE(writer.isOpen());
        EXPECT_EQ(testutil::readFile(file), QByteArray("keep"));
    }
    // Another format: neither file is created.
    {
        Qor::LyvV1FileWriter writer;
        EXPECT_FALSE(writer.open(path(QStringLiteral("other.idx")), RecFile::Vast));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("other.idx"))));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("other.dat"))));
    }
    // A data file that cannot be written (a directory of that name): the index
    // is left as it was.
    {
        // A directory of that name makes opening the data file fail whatever rights the test runs
        // with.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("busy.dat")));
        const QString file = path(QStringLiteral("busy.idx"));
        ASSERT_TRUE(testutil::writeFile(file, "keep"));
        Qor::LyvV1FileWriter writer;
        EXPECT_FALSE(writer.open(file, RecFile::LyvV1));
        // The writer has to find out that the data file is unusable before it truncates the index,
        // otherwise "keep" would be lost.
        EXPECT_EQ(testutil::readFile(file), QByteArray("keep"));
    }
}

TEST_F(Writers, LyvernWriterDeletedWithoutCloseFinishesItsIndex)
{
    {
        auto writer = std::make_unique<Qor::LyvV1FileWriter>();
        ASSERT_TRUE(writer->open(path(QStringLiteral("d.idx")), RecFile::LyvV1));
        EXPECT_TRUE(writer->write(packet("abc", kNoon)));
    }
    // The closing tag can only come from the destructor here, since close() is not called.
    EXPECT_TRUE(testutil::readFile(path(QStringLiteral("d.idx"))).endsWith("0,0,3,3\n</data>\n"));
    EXPECT_EQ(testutil::readFile(path(QStringLiteral("d.dat"))), QByteArray("abc"));
}
