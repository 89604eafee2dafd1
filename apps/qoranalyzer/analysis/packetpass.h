#ifndef QORANALYZER_PACKETPASS_H
#define QORANALYZER_PACKETPASS_H

#include "packetstatistics.h"

#include <dataframe.h>
#include <datarecordref.h>

#include <functional>
#include <memory>

class DataPacket;

// One packet of a tool-window run: counts it, unwraps its frame, decodes its
// first data block only (later blocks of the payload are not looked at) and
// hands every record of that block, as a DataRecordRef numbered with the
// packet count, to the window's check.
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
};

#endif
