// The widget-free logic of the main window: the packet walk, track rows,
// the hex view's layout, reference data and callbacks.
#include "analyzertestdata.h"
#include "blockdecoder.h"
#include "blockwalk.h"
#include "configoptions.h"
#include "hexlayout.h"
#include "longblocks.h"
#include "referencedata.h"
#include "targetrecord.h"
#include "trackrowtext.h"

#include <datapacket.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A CAT034 block of sound LEN 6 whose record is cut: FSPEC F0 announces
// SAC/SIC, message type, time of day and sector, only SAC/SIC fits.
const char* const kBrokenD34 = "22 00 06 F0 03 04";

// D48 without I048/220: LEN 1B, FSPEC FD 50.
const char* const kD48NoIcao = "30 00 1B FD 50 0C FC 54 60 00 A0 0A 00 40 00 06 35 04 D8 4C 12 71 D3 0C 60 03 1E";

RecordList targets(const QByteArray& data, FrameType frame = FrameNone, bool autoUap = true)
{
    BlockDecoder decoder;
    RecordList found;
    DataPacket packet(data);
    packet.time = QDateTime(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC);
    collectTargetRecords(decoder, packet, 7, frame, autoUap, QOR_UAP_STANDARD, &found);
    return found;
}

QStringList texts(const DataRecordRef& record)
{
    QStringList list;
    for (const QString& t : keywordTexts(record.decode()))
        list << t;
    return list;
}

} // namespace

TEST(TrackRows, TargetRecordsBecomeStoredRecordsWithTheirTexts)
{
    const auto found = targets(octets(kD48) + octets(kD34));
    ASSERT_EQ(found.size(), 1u);  // the north marker is not a target
    EXPECT_EQ(found[0].category, 48u);
    EXPECT_EQ(found[0].data(), octets(kD48).mid(3));
    EXPECT_EQ(found[0].packetIndex, 7u);
    EXPECT_EQ(found[0].time(), QDateTime(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC));
    EXPECT_EQ(texts(found[0]), QStringList({"012/252", "12:00:00.000", "Track", "798", "3065", "0310", "SAI1401",
                                            "0049F4", "R:010.0000 T:090.00", "", "", ""}));

    // No stale text from the column before: the ICAO cell is empty.
    const auto noIcao = targets(octets(kD48NoIcao));
    ASSERT_EQ(noIcao.size(), 1u);
    EXPECT_EQ(texts(noIcao[0])[QOR_KEYWORD_ICAOADDR], "");
    EXPECT_EQ(texts(noIcao[0])[QOR_KEYWORD_CALLSIGN], "SAI1401");

    // A captured datagram: found under UDP framing only.
    EXPECT_EQ(targets(udpCapture(octets(kD48)), FrameUdp).size(), 1u);
    EXPECT_EQ(targets(udpCapture(octets(kD48)), FrameNone).size(), 0u);
    EXPECT_EQ(targets(octets("30 00 FF") + octets(kD48)).size(), 0u);

    EXPECT_EQ(trackHeaderLabels().join(','),
              "Country,SAC/SIC,Time Stamp,Type,Track Number,Mode 3/A,Flight Level,Callsign,ICAO Address,"
              "Polar Coordinates,WGS84 Coordinates,Speed,Heading");
}

TEST(TrackRows, ABrokenBlockHidesNothingBehindIt)
{
    // The track table and the analysis tools read a packet one way: the
    // broken block gives no record (its one record would run into the next
    // block), the sound one behind it gives its own. The north marker at
    // 10:00:05 of SAC 1 SIC 2: FSPEC E0, 01 02, type 01, 46 52 80.
    BlockDecoder decoder;
    const DataPacket packet(octets(kBrokenD34) + octets("22 00 0A E0 01 02 01 46 52 80"));
    RecordList all;
    collectRecords(decoder, packet, 3, FrameNone, true, QOR_UAP_STANDARD, [](const qor_datarecord_t&) { return true; },
                   &all);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].category, 34u);
    EXPECT_EQ(all[0].data(), octets("E0 01 02 01 46 52 80"));
    EXPECT_EQ(all[0].packetIndex, 3u);

    const auto found = targets(octets(kBrokenD34) + octets(kD48));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].data(), octets(kD48).mid(3));
}

TEST(TrackRows, EveryRecordOfALongBlockIsReadAndTheBlockCountedOnce)
{
    // 257 and 5,000 records in one block (LEN 2,059 and 40,003), a north
    // marker behind: two blocks, every record handed over in order.
    for (const int count : {257, 5000}) {
        BlockDecoder decoder;
        const DataPacket packet(sectorCrossings(count) + octets(kD34));
        int firstPasses = 0;
        int records = 0;
        const int blocks = walkPacket(
            decoder, packet, FrameNone, true, QOR_UAP_STANDARD,
            [&](const qor_datablock_t&, bool firstPass) { firstPasses += firstPass ? 1 : 0; },
            [&](const qor_datarecord_t&, const QByteArray&) { ++records; });
        EXPECT_EQ(blocks, 2) << count;
        EXPECT_EQ(firstPasses, 2) << count;
        EXPECT_EQ(records, count + 1);

        RecordList all;
        collectRecords(decoder, packet, 5, FrameNone, false, QOR_UAP_STANDARD,
                       [](const qor_datarecord_t&) { return true; }, &all);
        ASSERT_EQ(all.size(), size_t(count) + 1);
        for (int i : {0, 255, 256, count - 1})
            EXPECT_EQ(all[size_t(i)].data(), sectorCrossings(count).mid(3 + 8 * i, 8)) << count << " record " << i;
        EXPECT_EQ(all[size_t(count)].data(), octets(kD34).mid(3));
    }
}

TEST(TrackRows, PacketTimeTexts)
{
    EXPECT_EQ(packetTimeText(QDateTime(QDate(2017, 6, 23), QTime(12, 0, 0, 250), Qt::UTC)), "2017-06-23 12:00:00.250");
    EXPECT_EQ(packetTimeText(QDateTime(QDate(), QTime(8, 1, 2, 3))), "08:01:02.003");
    EXPECT_EQ(packetTimeText(QDateTime()), "N/A");
}

TEST(TrackRows, HostileDatagramsAreWalkedSafely)
{
    // Random and mutated datagrams through the whole widget-free road;
    // the sanitizer build watches the memory.
    QRandomGenerator random(4711);
    const QByteArray seed = octets(kD48) + octets(kD34);
    BlockDecoder decoder;
    size_t found = 0;
    for (int i = 0; i < 20000; ++i) {
        QByteArray data = seed;
        if (i % 2) {
            for (int flips = random.bounded(1, 8); flips > 0; --flips)
                data[random.bounded(data.size())] = char(random.bounded(256));
            data.truncate(random.bounded(data.size() + 1));
        } else {
            data.resize(random.bounded(0, 200));
            for (char& c : data)
                c = char(random.bounded(256));
        }
        RecordList records;
        collectTargetRecords(decoder, DataPacket(data), quint32(i), FrameType(i % 5), i % 3 != 0,
                             QOR_UAP_STANDARD, &records);
        for (const DataRecordRef& r : records)
            keywordTexts(r.decode());
        found += records.size();
    }
    EXPECT_GT(found, 0u);
}

TEST(HexLayout, OffsetsRowsAndCells)
{
    const HexLayout layout(35);
    EXPECT_EQ(layout.rowCount(), 3);
    EXPECT_EQ(layout.octetsInRow(2), 3);
    EXPECT_EQ(layout.octetsInRow(3), 0);
    struct Case { int offset, row, column; };
    for (const Case& c : {Case{0, 0, 0}, Case{15, 0, 15}, Case{16, 1, 0}, Case{34, 2, 2}}) {
        EXPECT_EQ(layout.rowOf(c.offset), c.row);
        EXPECT_EQ(layout.columnOf(c.offset), c.column);
        EXPECT_EQ(layout.offsetAt(c.row, c.column), c.offset);
        // Both the hex digits and the ASCII cell lead back to the octet.
        EXPECT_EQ(layout.offsetAtCell(c.row, HexLayout::hexCell(c.column)), c.offset);
        EXPECT_EQ(layout.offsetAtCell(c.row, HexLayout::hexCell(c.column) + 1), c.offset);
        EXPECT_EQ(layout.offsetAtCell(c.row, HexLayout::asciiCell(c.column)), c.offset);
    }
    // "00000000  hh hh hh hh hh hh hh hh  hh ...": the gap after eight octets.
    EXPECT_EQ(HexLayout::hexCell(0), 10);
    EXPECT_EQ(HexLayout::hexCell(7), 31);
    EXPECT_EQ(HexLayout::hexCell(8), 35);
    EXPECT_EQ(layout.offsetAtCell(0, 12), -1);  // the blank between two octets
    EXPECT_EQ(layout.offsetAtCell(2, HexLayout::hexCell(5)), -1);  // past the data
    EXPECT_EQ(HexLayout::offsetText(0x1F0), "000001F0");
    EXPECT_EQ(HexLayout::asciiChar('A'), QChar('A'));
    EXPECT_EQ(HexLayout::asciiChar(0x1F), QChar('.'));
    EXPECT_EQ(HexLayout::asciiChar(0xC8), QChar('.'));
}

TEST(HexLayout, RangesStayInsideTheData)
{
    struct Case { int begin, end, size, first, last; };
    const Case cases[] = {
        {3, 30, 30, 3, 30}, {5, 7, 30, 5, 7}, {20, 500, 30, 20, 30}, {-4, 2, 30, 0, 2},
        {10, 5, 30, 10, 10}, {0, 0, 30, 0, 0}, {40, 50, 30, 30, 30}, {0, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const HexRange range = HexRange::clamped(c.begin, c.end, c.size);
        EXPECT_EQ(range.begin(), c.first) << c.begin << "," << c.end;
        EXPECT_EQ(range.end(), c.last) << c.begin << "," << c.end;
    }
    const HexRange range = HexRange::clamped(5, 7, 30);
    EXPECT_TRUE(range.contains(5));
    EXPECT_TRUE(range.contains(6));
    EXPECT_FALSE(range.contains(7));
}

TEST(ConfigOptions, MapServiceNames)
{
    const QStringList names{"Don't Show Map", "Google Maps", "Tencent Map (China Only)", "Baidu Map",
                            "Open Street Map", "Google Maps", "Google Maps"};
    const int numbers[] = {0, 1, 2, 3, 4, 5, -1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(mapServiceName(numbers[i]), names[i]);
}

// The reference fixture (analyzertestdata.h) in a folder of its own.
class Reference : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

// Every case in one test, in this order: the set is process-wide.
TEST_F(Reference, LoadingOrderCallbacksAndTheCacheThatIsNeverLost)
{
    // Nothing loaded: the callbacks find nothing.
    EXPECT_EQ(loadReferenceData(dir.path()), ReferenceSource::None);
    EXPECT_FALSE(icaoAddrGetCountry(0x0049F4).valid);
    EXPECT_EQ(sacGetInfo(12).count, 0u);
    EXPECT_EQ(sacsicGetSensor(12, 252).count, 0u);

    // The database loads and is saved as the cache.
    const QString db = QDir(dir.path()).filePath("skylex.db");
    const QString cache = QDir(dir.path()).filePath("skylex.dat");
    ASSERT_NO_THROW(writeReferenceFixture(db));
    EXPECT_EQ(loadReferenceData(dir.path()), ReferenceSource::Database);
    ASSERT_TRUE(QFile::exists(cache));
    const _qor_country_t zw = icaoAddrGetCountry(0x0049F4);
    ASSERT_TRUE(zw.valid);
    EXPECT_STREQ(zw.iso2, "ZW");
    EXPECT_STREQ(zw.iso3, "ZWE");
    EXPECT_STREQ(zw.name, "Zimbabwe");
    EXPECT_FALSE(icaoAddrGetCountry(0x3C0000).valid);

    const qor_sac_info_list_t sac12 = sacGetInfo(12);
    ASSERT_EQ(sac12.count, 6u);  // eight entries, the six stored last, newest first
    EXPECT_STREQ(sac12.entries[0].region_code, "R8");
    EXPECT_STREQ(sac12.entries[5].region_code, "R3");
    EXPECT_STREQ(sac12.entries[0].country_name, "Zimbabwe");
    const char* regionName = sac12.entries[0].region_name;
    EXPECT_EQ(sacsicGetSensor(12, 252).count, 10u);
    icaoAddrGetCountry(0x0049F4);
    EXPECT_STREQ(regionName, "Region 8");  // other callbacks leave this answer alone
    const qor_sac_info_list_t sac13 = sacGetInfo(13);
    ASSERT_EQ(sac13.count, 1u);
    EXPECT_STREQ(regionName, "Region 9");  // the next call of the same callback replaces it
    EXPECT_FALSE(sac13.entries[1].valid);

    // A damaged database (and an empty one) never replaces the good cache.
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    file.close();
    for (const QByteArray& damaged : {QByteArray("not a database"), QByteArray()}) {
        QFile::remove(db);
        QFile out(db);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(damaged);
        out.close();
        EXPECT_EQ(loadReferenceData(dir.path()), ReferenceSource::Cache);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), good);
        file.close();
        EXPECT_TRUE(icaoAddrGetCountry(0x0049F4).valid);
    }
}

TEST(NationalFlag, UrlsPointIntoTheResources)
{
    EXPECT_STREQ(getNationalFlag("CN"), "qrc:///resource/flags/cn.png");
    EXPECT_STREQ(getNationalFlag(""), "qrc:///resource/flags/.png");
    EXPECT_STREQ(getNationalFlag(nullptr), "qrc:///resource/flags/.png");
    const char* longUrl = getNationalFlag("ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ");
    EXPECT_EQ(std::strlen(longUrl), 49u);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);  // the SQL driver is a plugin
    return RUN_ALL_TESTS();
}
