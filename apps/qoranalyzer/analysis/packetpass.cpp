#include "packetpass.h"

#include <datapacket.h>

PacketPass::PacketPass(RecordHandler handler)
    : m_handler(std::move(handler))
{
    m_statistics.reset();
}

PacketPass::~PacketPass() = default;

void PacketPass::process(const DataPacket& packet)
{
    PacketStatistics& stats = m_statistics;
    ++stats.packetCount;
    if (packet.data.isEmpty()) {
        ++stats.badPacketCount;
        return;
    }
    stats.notePacketTime(packet.time);

    m_frame.reset(createDataFrame(m_frameType, packet));
    const QByteArray& payload = m_frame->payload;
    const qor_datablock_t block = qor_datablock_smart_decode(
        reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size()));
    if (!block.complete) {
        ++stats.badPacketCount;
        return;
    }
    stats.countDataBlock(block);

    for (size_t i = 0; i < block.record_count; ++i) {
        const qor_datarecord_t& record = block.records[i];
        m_handler(DataRecordRef(record.category, record.uap, payload,
                                int(reinterpret_cast<const char*>(record.data) - payload.constData()),
                                int(record.length), quint32(stats.packetCount), packet.time));
    }
}
