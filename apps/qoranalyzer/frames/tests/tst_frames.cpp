// Frame unwrapping and stored records, on packets built by hand.
#include "dataframe.h"
#include "datarecordref.h"

#include <datapacket.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Octet i holds the value i, so a slice that starts or ends one octet off compares unequal.
QByteArray counting(int n)
{
    QByteArray data(n, 0);
    for (int i = 0; i < n; ++i)
        data[i] = char(i);
    return data;
}

// A 100-octet capture whose UDP length field (octets 38-39) is hi lo.
DataPacket capture(quint8 hi, quint8 lo)
{
    QByteArray data = counting(100);
    data[38] = char(hi);
    data[39] = char(lo);
    return DataPacket(data);
}

// Keys match in any case but are not trimmed: "udp + icon" with its spaces gives FrameNone, like
// unknown and empty text.
TEST(FrameType, NamesBothWays)
{
    struct Case { const char* text; FrameType type; };
    const Case cases[] = {
        {"none", FrameNone}, {"HDLC", FrameHdlc}, {"Udp", FrameUdp}, {"icon", FrameIcon},
        {"UDP+ICON", FrameUdpIcon}, {"udp + icon", FrameNone}, {"", FrameNone}, {"pcap", FrameNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frameTypeFromString(QString::fromLatin1(c.text)), c.type) << c.text;

    EXPECT_EQ(frameTypeToString(FrameNone), "None");
    EXPECT_EQ(frameTypeToString(FrameIcon), "iCON");
    EXPECT_EQ(frameTypeToString(FrameUdpIcon), "UDP+iCON");
    // One value past each end of the enumeration, as a stored int could hold.
    EXPECT_EQ(frameTypeToString(FrameType(5)), "Unknown");
    EXPECT_EQ(frameTypeToString(FrameType(-1)), "Unknown");
}

// The length field counts the 8-octet UDP header, so the frames must subtract it and cut off what
// lies behind the datagram.
TEST(DataFrame, UdpLengthBoundsThePayload)
{
    // UDP length 58: 50 payload octets 42..91, the last 8 left out.
    const DataPacket packet = capture(0x00, 0x3A);
    UdpFrame udp(packet);
    EXPECT_EQ(udp.header, packet.data.left(42));
    EXPECT_EQ(udp.payload, packet.data.mid(42, 50));

    UdpIconFrame icon(packet);
    EXPECT_EQ(icon.udpHeader, packet.data.left(42));
    EXPECT_EQ(icon.udpPayload, packet.data.mid(42, 50));
    EXPECT_EQ(icon.iconHeader, packet.data.mid(42, 16));
    EXPECT_EQ(icon.header, packet.data.left(42) + packet.data.mid(42, 16));
    // The iCON header takes 16 of the 50 payload octets: 42 + 16 = 58 is the start and 50 - 16 =
    // 34 the length.
    EXPECT_EQ(icon.payload, packet.data.mid(58, 34));
}

// The two UDP frames differ here: UdpFrame keeps the whole packet its base constructor stored,
// while UdpIconFrame starts from an empty udpPayload that stays empty.
TEST(DataFrame, UdpLengthPastThePacket)
{
    struct Case { quint8 hi, lo; };
    // 200 octets claimed; 0x8010 is a large positive length, not a negative one.
    for (const Case c : {Case{0x00, 0xC8}, Case{0x80, 0x10}}) {
        // Only 100 - 42 = 58 octets lie behind the header, against 200 - 8 = 192 and 0x8010 - 8 =
        // 32776 claimed.
        const DataPacket packet = capture(c.hi, c.lo);
        EXPECT_EQ(UdpFrame(packet).payload, packet.data);
        EXPECT_TRUE(UdpIconFrame(packet).payload.isEmpty());
        EXPECT_TRUE(UdpIconFrame(packet).udpPayload.isEmpty());
    }
}

TEST(DataFrame, UdpLengthBelowHeaderTakesTheRest)
{
    // A length of 4 gives 4 - 8 = -4, which is no usable size, so all 58 octets behind the header
    // count as payload.
    const DataPacket packet = capture(0x00, 0x04);
    EXPECT_EQ(UdpFrame(packet).payload, packet.data.mid(42));
    EXPECT_EQ(UdpIconFrame(packet).udpPayload, packet.data.mid(42));
}

TEST(DataFrame, ShortPackets)
{
    // The single octet is the address; the absent control octet reads as 0 and nothing remains for
    // the payload.
    HdlcFrame hdlc(DataPacket(QByteArray(1, '\x7E')));
    EXPECT_EQ(hdlc.address, 0x7E);
    EXPECT_EQ(hdlc.control, 0);
    EXPECT_TRUE(hdlc.payload.isEmpty());

    // Exactly the size of the iCON header: the header takes everything and the payload is empty,
    // not missing.
    const DataPacket sixteen(counting(16));
    EXPECT_TRUE(IconFrame(sixteen).payload.isEmpty());
    EXPECT_EQ(IconFrame(sixteen).header, sixteen.data);

    // Fewer than 42 octets: octets 38/39 read as 0 (n = -8), which is still
    // more than the 10 - 42 octets behind the header: the whole data stays.
    const DataPacket ten(counting(10));
    EXPECT_EQ(UdpFrame(ten).header, ten.data);
    EXPECT_EQ(UdpFrame(ten).payload, ten.data);
    // The rejected length leaves udpPayload empty, so the iCON payload cut from it is empty too.
    EXPECT_TRUE(UdpIconFrame(ten).payload.isEmpty());
}

TEST(DataFrame, HdlcAndIconSplit)
{
    // Twelve octets: the first two are address and control, the other ten the payload.
    const DataPacket packet(QByteArray::fromHex("0313300009c0010254600000"));
    HdlcFrame hdlc(packet);
    EXPECT_EQ(hdlc.address, 0x03);
    EXPECT_EQ(hdlc.control, 0x13);
    EXPECT_EQ(hdlc.header, QByteArray::fromHex("0313"));
    EXPECT_EQ(hdlc.payload, packet.data.mid(2));

    NoneFrame none(packet);
    // NoneFrame never sets a header; payload and time come straight from the packet.
    EXPECT_TRUE(none.header.isEmpty());
    EXPECT_EQ(none.payload, packet.data);
    EXPECT_EQ(none.time, packet.time);
}

// The frame classes derive from DataFrame and not from one another, so each cast succeeds for one
// kind only. The values 7 and -1 match no case of the switch and must give a NoneFrame.
TEST(DataFrame, CreateByType)
{
    const DataPacket packet = capture(0x00, 0x3A);
    struct Case { int type; bool (*is)(const DataFrame*); };
    const Case cases[] = {
        {0, [](const DataFrame* f) { return dynamic_cast<const NoneFrame*>(f) != nullptr; }},
        {1, [](const DataFrame* f) { return dynamic_cast<const HdlcFrame*>(f) != nullptr; }},
        {2, [](const DataFrame* f) { return dynamic_cast<const UdpFrame*>(f) != nullptr; }},
        {3, [](const DataFrame* f) { return dynamic_cast<const IconFrame*>(f) != nullptr; }},
        {4, [](const DataFrame* f) { return dynamic_cast<const UdpIconFrame*>(f) != nullptr; }},
        {7, [](const DataFrame* f) { return dynamic_cast<const NoneFrame*>(f) != nullptr; }},
        {-1, [](const DataFrame* f) { return dynamic_cast<const NoneFrame*>(f) != nullptr; }},
    };
    for (const Case& c : cases) {
        // The factory returns an owning raw pointer; the unique_ptr frees each frame at the end of
        // its round.
        std::unique_ptr<DataFrame> frame(createDataFrame(FrameType(c.type), packet));
        EXPECT_TRUE(c.is(frame.get())) << c.type;
    }
}

// CAT048 record: FSPEC 94 (I048/010, I048/040, I048/090), SAC 1 SIC 2,
// rho 0x7840 theta 0x4000, FL 0x0578.
const QByteArray kRecord = QByteArray::fromHex("940102784040000578");

// Item types are category * 1000 + item number, so I048/010 is 48010. The ASSERT checks leave this
// helper before items[] is read when the record is invalid or has another item count; the calling
// test still goes on.
void expectCat048Items(const qor_datarecord_t& record)
{
    ASSERT_TRUE(record.valid);
    ASSERT_EQ(record.item_count, 3u);
    EXPECT_EQ(record.items[0].type, 48010u);
    EXPECT_EQ(record.items[1].type, 48040u);
    EXPECT_EQ(record.items[2].type, 48090u);
}

// The pointer form copies the profile it points to, so both forms must decode alike and keep the
// given time and index.
TEST(DataRecordRef, BothConstructorsDecode)
{
    const QDateTime when = QDateTime::fromString("2024-01-01T10:00:00Z", Qt::ISODate);
    const DataRecordRef byPointer(48, &QOR_UAP_STANDARD, kRecord, 7, when);
    const DataRecordRef byValue(48, QOR_UAP_STANDARD, kRecord, 7, when);
    expectCat048Items(byPointer.decode());
    expectCat048Items(byValue.decode());
    EXPECT_EQ(byValue.time(), when);
    EXPECT_EQ(byValue.packetIndex, 7u);
}

TEST(DataRecordRef, CopyOutlivesOriginal)
{
    auto original = std::make_unique<DataRecordRef>(48, &QOR_UAP_STANDARD, kRecord, 1, QDateTime::currentDateTimeUtc());
    const DataRecordRef copy = *original;
    // Destroys the original before decoding, so the copy has to hold the buffer by itself.
    original.reset();
    expectCat048Items(copy.decode());
}

TEST(DataRecordRef, SharedRangeOutlivesItsBufferAndIgnoresLaterWrites)
{
    // The record sits behind three octets of something else, as the second
    // record of a block does.
    QByteArray buffer = QByteArray::fromHex("aabbcc") + kRecord + QByteArray::fromHex("dd");
    // Offset 3 skips aa bb cc, and the nine octets of the record end just before dd.
    auto original = std::make_unique<DataRecordRef>(48, QOR_UAP_STANDARD, buffer, 3, kRecord.size(), 1,
                                                    QDateTime::currentDateTimeUtc());
    const DataRecordRef copy = *original;
    original.reset();
    // QByteArray shares its data until someone writes: fill() gives `buffer` its own octets first,
    // so those held by the copy stay unchanged.
    buffer.fill('\0');  // the holder of the buffer writes to it
    buffer.clear();
    // Equal only if both ends of the range are kept, without a neighbouring octet.
    EXPECT_EQ(copy.data(), kRecord);
    EXPECT_EQ(copy.size(), kRecord.size());
    expectCat048Items(copy.decode());
}

TEST(DataRecordRef, DefaultIsInvalidAndStampedNow)
{
    // Taken before construction, to bracket the stamp between two clock readings; the comparisons
    // allow equality because all may fall in the same millisecond.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const DataRecordRef ref;
    EXPECT_GE(ref.time(), before);
    EXPECT_LE(ref.time(), QDateTime::currentDateTimeUtc());
    // With zero octets there is no record to decode.
    EXPECT_FALSE(ref.decode().valid);
}

}  // namespace
