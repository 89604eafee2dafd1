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
    if (packet.data.isEmpty())
        return;
    PacketStatistics& stats = m_statistics;
    ++stats.packetCount;
    stats.notePacketTime(packet.time);

    m_frame.reset(createDataFrame(m_frameType, packet));
    const QByteArray& payload = m_frame->payload;
    int blocks = 0;
    for (m_blocks.start(payload, true, QOR_UAP_STANDARD); m_blocks.next(); ++blocks) {
        const qor_datablock_t& block = m_blocks.block();
        stats.countDataBlock(block);
        for (size_t i = 0; i < block.record_count; ++i) {
            const qor_datarecord_t& record = block.records[i];
            m_handler(DataRecordRef(record.category, record.uap, payload,
                                    int(reinterpret_cast<const char*>(record.data) - payload.constData()),
                                    int(record.length), quint32(stats.packetCount), packet.time));
        }
    }
    if (blocks == 0)
        ++stats.badPacketCount;
}
