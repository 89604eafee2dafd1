#include "dataframe.h"

#include <datapacket.h>

namespace {
constexpr int kUdpHeaderSize = 42;
constexpr int kIconHeaderSize = 16;
constexpr int kHdlcHeaderSize = 2;

// Octet i of data as unsigned, 0 where the data is shorter.
quint8 octetAt(const QByteArray& data, int i)
{
    return i < data.size() ? quint8(data.at(i)) : quint8(0);
}

// UDP payload size from the UDP length field (octets 38-39, big-endian,
// counting the 8-octet UDP header); negative when the field is below 8.
int udpPayloadLength(const QByteArray& header)
{
    return (int(octetAt(header, 38)) << 8 | octetAt(header, 39)) - 8;
}

// The UDP payload of a captured datagram, or false when the length field
// claims more octets than the packet holds.
bool extractUdpPayload(const QByteArray& data, QByteArray* payload)
{
    const int n = udpPayloadLength(data.left(kUdpHeaderSize));
    if (n > data.size() - kUdpHeaderSize)
        return false;
    *payload = n >= 0 ? data.mid(kUdpHeaderSize, n) : data.mid(kUdpHeaderSize);
    return true;
}
}

DataFrame::DataFrame(const DataPacket& packet)
    : time(packet.time), payload(packet.data)
{
}

NoneFrame::NoneFrame(const DataPacket& packet)
    : DataFrame(packet)
{
}

HdlcFrame::HdlcFrame(const DataPacket& packet)
    : DataFrame(packet),
      address(octetAt(packet.data, 0)),
      control(octetAt(packet.data, 1))
{
    header = packet.data.left(kHdlcHeaderSize);
    payload = packet.data.mid(kHdlcHeaderSize);
}

UdpFrame::UdpFrame(const DataPacket& packet)
    : DataFrame(packet)
{
    header = packet.data.left(kUdpHeaderSize);
    extractUdpPayload(packet.data, &payload);  // keeps the whole data when the length does not fit
}

IconFrame::IconFrame(const DataPacket& packet)
    : DataFrame(packet)
{
    header = packet.data.left(kIconHeaderSize);
    payload = packet.data.mid(kIconHeaderSize);
}

UdpIconFrame::UdpIconFrame(const DataPacket& packet)
    : DataFrame(packet),
      udpHeader(packet.data.left(kUdpHeaderSize))
{
    extractUdpPayload(packet.data, &udpPayload);
    iconHeader = udpPayload.left(kIconHeaderSize);
    header = udpHeader + iconHeader;
    payload = udpPayload.mid(kIconHeaderSize);
}

DataFrame* createDataFrame(FrameType type, const DataPacket& packet)
{
    switch (type) {
    case FrameHdlc: return new HdlcFrame(packet);
    case FrameUdp: return new UdpFrame(packet);
    case FrameIcon: return new IconFrame(packet);
    case FrameUdpIcon: return new UdpIconFrame(packet);
    case FrameNone: break;
    }
    return new NoneFrame(packet);
}
