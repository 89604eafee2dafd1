#ifndef QORANALYZER_PACKETPASS_H
#define QORANALYZER_PACKETPASS_H

#include "packetstatistics.h"

#include <blockdecoder.h>

#include <datarecordref.h>
#include <frametype.h>

#include <functional>

class DataPacket;

// One packet of a tool-window run: counts it, walks its blocks as the
// track table does (walkPacket()) and hands every record of its readable
// blocks, as a DataRecordRef numbered with the packet count, to the
// window's check. A packet from which no complete block can be read is bad,
// and so is a datagram recorded empty (which moves no packet time). The
// empty reads that hold no message (readers yield them at their end and
// between the recordings of an index) are not counted at all.
class PacketPass
{
public:
    // The record handed over is valid during the call only.
    using RecordHandler = std::function<void(const DataRecordRef& record)>;

    explicit PacketPass(RecordHandler handler);
    ~PacketPass();

    void setFrameType(FrameType type) { m_frameType = type; }
    // `message`: the packet is a recorded message, as the reader's
    // readMessage() tells.
    void process(const DataPacket& packet, bool message);

    PacketStatistics& statistics() { return m_statistics; }

private:
    RecordHandler m_handler;
    FrameType m_frameType = FrameNone;
    PacketStatistics m_statistics;
    BlockDecoder m_blocks;
};

#endif
