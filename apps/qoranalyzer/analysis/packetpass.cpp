#include "packetpass.h"

#include <datapacket.h>

#include <cstring>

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

    m_record.packetIndex = quint32(stats.packetCount);
    m_record.packetTime = packet.time;
    for (size_t i = 0; i < block.record_count; ++i) {
        const qor_datarecord_t& record = block.records[i];
        m_record.category = record.category;
        m_record.uap = record.uap;
        m_record.data.resize(int(record.length));
        std::memcpy(m_record.data.data(), record.data, record.length);
        m_handler(m_record);
    }
}
