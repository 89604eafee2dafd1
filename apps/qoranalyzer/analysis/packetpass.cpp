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
    if (packet.data.isEmpty())
        return;
    PacketStatistics& stats = m_statistics;
    ++stats.packetCount;
    stats.notePacketTime(packet.time);

    m_frame.reset(createDataFrame(m_frameType, packet));
    m_record.packetIndex = quint32(stats.packetCount);
    m_record.packetTime = packet.time;
    int blocks = 0;
    for (m_blocks.start(m_frame->payload, true, QOR_UAP_STANDARD); m_blocks.next(); ++blocks) {
        const qor_datablock_t& block = m_blocks.block();
        stats.countDataBlock(block);
        for (size_t i = 0; i < block.record_count; ++i) {
            const qor_datarecord_t& record = block.records[i];
            m_record.category = record.category;
            m_record.uap = record.uap;
            m_record.data.resize(int(record.length));
            std::memcpy(m_record.data.data(), record.data, record.length);
            m_handler(m_record);
        }
    }
    if (blocks == 0)
        ++stats.badPacketCount;
}
