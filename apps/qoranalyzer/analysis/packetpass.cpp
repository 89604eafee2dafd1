/*
 * Turns packets into counts and records: process() updates the statistics, then walks the blocks,
 * whose passes feed the counters and whose records go to the handler.
 */
#include "packetpass.h"

#include <blockwalk.h>
#include <datapacket.h>

PacketPass::PacketPass(RecordHandler handler)
    : m_handler(std::move(handler))
{
    m_statistics.reset();
}

PacketPass::~PacketPass() = default;

void PacketPass::process(const DataPacket& packet, bool message)
{
    if (packet.data.isEmpty() && !message)
        return;
    PacketStatistics& stats = m_statistics;
    ++stats.packetCount;
    if (packet.data.isEmpty()) {
        ++stats.badPacketCount;
        return;
    }
    // Noted before the walk, so a packet that turns out bad still moves the times.
    stats.notePacketTime(packet.time);

    const int blocks = walkPacket(
        m_blocks, packet, m_frameType, true, QOR_UAP_STANDARD,
        [&stats](const qor_datablock_t& pass, bool firstPass) { stats.countDataBlock(pass, firstPass); },
        [&](const qor_datarecord_t& record, const QByteArray& payload) {
            // The packet is already counted, so numbering starts at 1.
            m_handler(storedRecord(record, payload, quint32(stats.packetCount), packet.time));
        });
    if (blocks == 0)
        ++stats.badPacketCount;
}
