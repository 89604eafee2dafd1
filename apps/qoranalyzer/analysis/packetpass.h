#ifndef QORANALYZER_PACKETPASS_H
#define QORANALYZER_PACKETPASS_H

#include "packetstatistics.h"

#include <blockdecoder.h>

#include <dataframe.h>
#include <datarecordref.h>

#include <functional>
#include <memory>

class DataPacket;

// One packet of a tool-window run: counts it, unwraps its frame, decodes its
// data blocks up to the first incomplete one and hands every record of
// those blocks, as a DataRecordRef numbered with the packet count, to the
// window's check. A packet from which no complete block can be read is bad.
// Empty packets are no datagrams (readers yield them at their end and
// between the recordings of an index): they are not counted at all.
class PacketPass
{
public:
    // The record handed over is valid during the call only.
    using RecordHandler = std::function<void(const DataRecordRef& record)>;

    explicit PacketPass(RecordHandler handler);
    ~PacketPass();

    void setFrameType(FrameType type) { m_frameType = type; }
    void process(const DataPacket& packet);

    PacketStatistics& statistics() { return m_statistics; }

private:
    RecordHandler m_handler;
    FrameType m_frameType = FrameNone;
    PacketStatistics m_statistics;
    // Decoded blocks point into the frame: it lives until the next packet.
    std::unique_ptr<DataFrame> m_frame;
    BlockDecoder m_blocks;
};

#endif
