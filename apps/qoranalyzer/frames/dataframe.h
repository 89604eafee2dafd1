#ifndef QORANALYZER_DATAFRAME_H
#define QORANALYZER_DATAFRAME_H

#include "frametype.h"

#include <QByteArray>
#include <QDateTime>

class DataPacket;

// A packet split into its data-link frame and the ASTERIX octets behind it.
// A frame owns copies of the octets; decoded data blocks point into
// `payload`, so keep the frame while you keep them. Frames never fail: a
// short or damaged frame only gives a shorter or empty payload.
class DataFrame
{
public:
    virtual ~DataFrame() = default;

    QDateTime time;      // the packet's time
    QByteArray header;   // the frame octets in front of the ASTERIX octets
    QByteArray payload;  // where the ASTERIX data blocks are looked for

protected:
    explicit DataFrame(const DataPacket& packet);
};

// The packet data is the payload.
class NoneFrame : public DataFrame
{
public:
    explicit NoneFrame(const DataPacket& packet);
};

// Address and control octet in front; missing octets read as 0.
class HdlcFrame : public DataFrame
{
public:
    explicit HdlcFrame(const DataPacket& packet);

    quint8 address = 0;
    quint8 control = 0;
};

// A captured datagram: 42 octets of Ethernet, IPv4 and UDP header. The UDP
// length field bounds the payload; when it claims more than the packet
// holds, the whole packet is the payload.
class UdpFrame : public DataFrame
{
public:
    explicit UdpFrame(const DataPacket& packet);
};

// A 16-octet iCON header in front.
class IconFrame : public DataFrame
{
public:
    explicit IconFrame(const DataPacket& packet);
};

// A captured datagram whose UDP payload starts with a 16-octet iCON header.
// A UDP length that claims more than the packet holds gives no payload.
class UdpIconFrame : public DataFrame
{
public:
    explicit UdpIconFrame(const DataPacket& packet);

    QByteArray udpHeader;   // the first 42 octets
    QByteArray udpPayload;  // the UDP payload
    QByteArray iconHeader;  // the first 16 octets of the UDP payload
};

// A new frame of the kind `type` names (NoneFrame outside 0 to 4); the
// caller owns it.
DataFrame* createDataFrame(FrameType type, const DataPacket& packet);

#endif
