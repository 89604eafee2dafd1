#ifndef QORANALYZER_FRAMETYPE_H
#define QORANALYZER_FRAMETYPE_H

#include <QString>

// How the ASTERIX octets of a packet are wrapped. Held as a plain int in
// settings and menus, so values outside the enumeration do occur.
enum FrameType : int {
    FrameNone = 0,    // the packet data is the payload
    FrameHdlc = 1,    // an HDLC address and control octet in front
    FrameUdp = 2,     // a 42-octet Ethernet, IPv4 and UDP header in front
    FrameIcon = 3,    // a 16-octet iCON header in front
    FrameUdpIcon = 4  // the UDP header, then a 16-octet iCON header inside the UDP payload
};

// "none", "hdlc", "udp", "icon", "udp+icon" in any case; every other text,
// the empty one included, gives FrameNone.
FrameType frameTypeFromString(const QString& name);

// "None", "HDLC", "UDP", "iCON", "UDP+iCON"; "Unknown" outside 0 to 4.
QString frameTypeToString(FrameType type);

#endif
