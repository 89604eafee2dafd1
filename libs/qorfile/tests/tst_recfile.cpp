// DataPacket, the format helpers of Qor::RecFile and the library identity.
#include "datapacket.h"
#include "libqorfile.h"
#include "recfile.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using Qor::RecFile;

TEST(DataPacket, DefaultIsNowInUtcWithEverythingElseEmpty)
{
    // The two clock readings bracket the construction, so the default time can be checked without
    // knowing it exactly. Both comparisons allow equality because all three may fall into the same
    // millisecond.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const DataPacket packet;
    const QDateTime after = QDateTime::currentDateTimeUtc();

    EXPECT_TRUE(packet.time.isValid());
    EXPECT_EQ(packet.time.timeSpec(), Qt::UTC);
    EXPECT_LE(before, packet.time);
    EXPECT_LE(packet.time, after);
    EXPECT_TRUE(packet.data.isEmpty());
    EXPECT_EQ(packet.linkType, DataPacket::NoLink);
    EXPECT_EQ(packet.serialLine, 0u);
    EXPECT_TRUE(packet.srcAddress.isNull());
    EXPECT_TRUE(packet.dstAddress.isNull());
    EXPECT_EQ(packet.port, 0);
    EXPECT_EQ(packet.dataFormat, DataPacket::UnknownFormat);
    // The length is passed explicitly because the second octet is zero. Without it QByteArray
    // would stop there and hold one octet instead of three.
    EXPECT_EQ(DataPacket(QByteArray("\x30\x00\x03", 3)).data, QByteArray("\x30\x00\x03", 3));
}

TEST(DataPacket, CopyAndMoveKeepEveryField)
{
    // Each field gets a value other than its default, so a copy or move that drops one cannot pass
    // unnoticed.
    DataPacket packet(QByteArray::fromHex("0102"));
    packet.time = QDateTime(QDate(2017, 6, 23), QTime(12, 0, 0, 250), Qt::UTC);
    packet.linkType = DataPacket::SerialLink;
    packet.serialLine = 7;
    packet.srcAddress = QHostAddress(QStringLiteral("10.0.0.1"));
    packet.dstAddress = QHostAddress(QStringLiteral("239.1.2.3"));
    packet.port = 5000;
    packet.dataFormat = DataPacket::Gen18;

    // The lambda compares with the original through a reference, so packet itself must stay
    // unchanged and must not be moved from during the test.
    const auto same = [&packet](const DataPacket& other) {
        return other.time == packet.time && other.data == packet.data && other.linkType == packet.linkType
               && other.serialLine == packet.serialLine && other.srcAddress == packet.srcAddress
               && other.dstAddress == packet.dstAddress && other.port == packet.port
               && other.dataFormat == packet.dataFormat;
    };
    DataPacket copy(packet);
    EXPECT_TRUE(same(copy));
    DataPacket assigned;
    assigned = packet;
    EXPECT_TRUE(same(assigned));
    // The copy is moved from, never the original, and is not used again afterwards. The move
    // assignment below takes its value from this object in turn.
    DataPacket moved(std::move(copy));
    EXPECT_TRUE(same(moved));
    DataPacket moveAssigned;
    moveAssigned = std::move(moved);
    EXPECT_TRUE(same(moveAssigned));
}

TEST(DataPacket, DataFormatTexts)
{
    const struct {
        // Plain numbers instead of enumerators also pin the numeric value of each format. From 7
        // upwards the cases expect "UNDEFINED", up to the largest 32-bit value, while 0 has a text
        // of its own.
        quint32 value;
        const char* text;
    } cases[] = {
        {0, "UNKNOWN"},       {1, "ASTERIX"}, {2, "ASTERIX RADAR"}, {3, "ASTERIX ADS-B/MLAT"},
        {4, "ALENIA MP2"},    {5, "AIRCAT"},  {6, "GEN18"},         {7, "UNDEFINED"},
        {8, "UNDEFINED"},     {0xFFFFFFFFu, "UNDEFINED"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DataPacket::dataFormatToString(DataPacket::DataFormat(c.value)), QLatin1String(c.text)) << c.value;
}

TEST(RecFile, DescriptionAndWildcardOfEveryFormat)
{
    const struct {
        // The numbers are fixed here too, so reordering the enumerators breaks this test. 12 and
        // -1 must give the same texts as 0 rather than run past a table.
        int format;
        const char* description;
        // One wildcard may hold several patterns separated by spaces, as for format 2. It is empty
        // for an unknown format, and a bare "*" where file names have no suffix to go by.
        const char* wildcard;
    } cases[] = {
        {0, "Unknown File", ""},
        {1, "Qorkit Recording", "*.rex"},
        {2, "Qorkit Compressed Recording", "*.rez *.rex.xz"},
        {3, "Qorkit Index", "*.rei"},
        {4, "tcpdump Capture", "*.pcap"},
        {5, "RDCU Recording", "*"},
        {6, "AirNet Log", "*.rad*"},
        {7, "Raw ASTERIX Recording", "*.ast"},
        {8, "KelATM Recording", "*.rec"},
        {9, "DISCC Log", "*.log"},
        {10, "CaptMsjLAN Recording", "*.cap"},
        {11, "Lyvern Recording Version 1", "*.idx"},
        {12, "Unknown File", ""},
        {-1, "Unknown File", ""},
    };
    for (const auto& c : cases) {
        const RecFile::Format format = RecFile::Format(c.format);
        EXPECT_EQ(RecFile::formatDescription(format), QLatin1String(c.description)) << c.format;
        EXPECT_EQ(RecFile::formatWildcard(format), QLatin1String(c.wildcard)) << c.format;
    }
}

TEST(RecFile, NameFilters)
{
    // The filter is the description, the word File and the wildcard in parentheses. The
    // description of Unknown already ends in File, so the filters below do not repeat the word for
    // it.
    EXPECT_EQ(RecFile::formatNameFilter(RecFile::Rex), QStringLiteral("Qorkit Recording File (*.rex)"));
    // An empty list gives an empty string, without even an entry for all supported files.
    EXPECT_EQ(RecFile::formatNameFilter(QList<RecFile::Format>{}), QString());
    // A list of one gives the same text as the single format. The combined entry would only repeat
    // it, so it appears from two formats on.
    EXPECT_EQ(RecFile::formatNameFilter(QList<RecFile::Format>{RecFile::Rex}),
              QStringLiteral("Qorkit Recording File (*.rex)"));
    // The combined entry comes first and joins the wildcards with spaces in list order. The single
    // filters follow in the same order, separated by ";;" as Qt file dialogs expect.
    EXPECT_EQ(RecFile::formatNameFilter(QList<RecFile::Format>{RecFile::Rex, RecFile::Rez}),
              QStringLiteral("All Supported File (*.rex *.rez *.rex.xz);;Qorkit Recording File (*.rex)"
                             ";;Qorkit Compressed Recording File (*.rez *.rex.xz)"));
    // Unknown has an empty wildcard, so its place shows as an extra space.
    EXPECT_EQ(RecFile::formatNameFilter(QList<RecFile::Format>{RecFile::Unknown, RecFile::Rex}),
              QStringLiteral("All Supported File ( *.rex);;Unknown File ();;Qorkit Recording File (*.rex)"));
    // The empty wildcard stands between two separators, which leaves two spaces between *.rex and
    // *.rei. At the end of the list, as in the next check, it leaves one trailing space.
    EXPECT_EQ(RecFile::formatNameFilter(QList<RecFile::Format>{RecFile::Rex, RecFile::Unknown, RecFile::Rei}),
              QStringLiteral("All Supported File (*.rex  *.rei);;Qorkit Recording File (*.rex)"
                             ";;Unknown File ();;Qorkit Index File (*.rei)"));
    EXPECT_EQ(RecFile::formatNameFilter(QList<RecFile::Format>{RecFile::Rei, RecFile::Unknown}),
              QStringLiteral("All Supported File (*.rei );;Qorkit Index File (*.rei);;Unknown File ()"));
}

TEST(RecFile, FormatFromFileName)
{
    // The last suffix decides, except that .xz counts only after .rex: a.rex.xz is Rez, a.xz is
    // Unknown. A name without a suffix is Rdcu only if it consists of exactly 20 digits, so 19 or
    // 21 digits, a letter among them or an added .Z give Unknown. The file dialog wildcard is
    // wider for Airnet: *.rad* matches a.rad2, which is not recognised here.
    const struct {
        const char* path;
        RecFile::Format format;
    } cases[] = {
        {"a.rex", RecFile::Rex},
        {"a.REX", RecFile::Unknown},          // case-sensitive
        {"a.b.rex", RecFile::Rex},
        {"/data/x.y/a.rez", RecFile::Rez},
        {"a.rex.xz", RecFile::Rez},
        {"2017.06.23.rex.xz", RecFile::Rez},  // the recorder's date names hold points
        {"a.tar.rex.xz", RecFile::Rez},
        {"a.xz", RecFile::Unknown},
        {"index.rei", RecFile::Rei},
        {"a.b.rei", RecFile::Rei},
        {"a.pcap", RecFile::Pcap},
        {"a.rad", RecFile::Airnet},
        {"a.rad2", RecFile::Unknown},
        {"a.ast", RecFile::Vast},
        {"a.rec", RecFile::KelATM},
        {"a.log", RecFile::Dis},
        {"a.cap", RecFile::Cap},
        {"a.idx", RecFile::LyvV1},
        {"d.x/12345678901234567890", RecFile::Rdcu},  // a point in the directory does not count
        {"1234567890123456789", RecFile::Unknown},
        {"123456789012345678901", RecFile::Unknown},
        {"12345678901234567890.Z", RecFile::Unknown},
        {"1234567890123456789a", RecFile::Unknown},
        {"noSuffix", RecFile::Unknown},
        {"", RecFile::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecFile::formatFromFileName(QString::fromLatin1(c.path)), c.format) << c.path;
}

TEST(LibQORFile, Identity)
{
    // The version is compared literally, so this line has to change together with the library's
    // version.
    EXPECT_EQ(Qor::LibQORFile::version(), QStringLiteral("0.6.0"));
    // The pattern is the form of the compiler's __DATE__, which pads a day below 10 with a space,
    // as in "Jun  3 2017". That is why the first character of the day may be a space.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}$"))
                    .match(Qor::LibQORFile::build())
                    .hasMatch())
        << qPrintable(Qor::LibQORFile::build());
    // The wording of these two texts is left open; they only must not be empty.
    EXPECT_FALSE(Qor::LibQORFile::about().isEmpty());
    EXPECT_FALSE(Qor::LibQORFile::contact().isEmpty());
}
