/*
 * Follows the sector crossing messages of a stream and logs each break in their order. The last
 * sector seen is the only link between calls, so messages must arrive in sequence.
 */
#include "sectorcrossingcheck.h"

SectorCrossingCheck::SectorCrossingCheck(AnalysisLog log)
    : m_log(std::move(log))
{
}

void SectorCrossingCheck::configure(int sectorCount)
{
    m_sectorCount = sectorCount;
}

void SectorCrossingCheck::reset()
{
    m_missing = 0;
    // -1 means no sector yet, so the next crossing is stored without a comparison.
    m_previous = -1;
}

void SectorCrossingCheck::check(const ServiceMessage& message, const QDateTime& packetTime)
{
    if (!message.type.valid || message.type.value != SectorCrossingMessage || !message.sector.valid)
        return;
    const double sectorWidth = m_sectorCount == 16 ? 22.5 : 11.25;
    const int current = int(message.sector.azimuth / sectorWidth);
    if (m_previous >= 0) {
        const int expected = m_previous + 1 < m_sectorCount ? m_previous + 1 : 0;
        if (current != expected) {
            const QDateTime time = messageTime(packetTime, message.timeOfDay);
            // Adding the sector count undoes the wrap past north: with 16 sectors, previous 14 and
            // current 1 give 1 - 15 + 16 = 2, sectors 15 and 0.
            const int missing = current - expected + (current < expected ? m_sectorCount : 0);
            m_log(QStringLiteral("[SCM] Sector cross missing detected at %1").arg(clockText(time)));
            m_log(QStringLiteral("[SCM] Previous:%1\tCurrent:%2\tMissing:%3")
                      .arg(m_previous).arg(current).arg(missing));
            ++m_missing;
        }
    }
    m_previous = current;
}
