/*
 * Converts the azimuth of each sector crossing into a sector index and compares it with the index
 * that should follow the radar's previous one. configure() must set the count before check() runs,
 * because it decides both the sector width and the wrap to 0.
 */
#include "sectorcrossingcheck.h"

SectorCrossingCheck::SectorCrossingCheck(RadarLog& log)
    : m_log(log)
{
}

void SectorCrossingCheck::configure(int sectorCount)
{
    m_sectorCount = sectorCount;
}

void SectorCrossingCheck::reset()
{
    m_missing = 0;
    m_radars.clear();
}

quint32 SectorCrossingCheck::missing(int radar) const
{
    const Radar* state = m_radars.find(radar);
    return state ? state->missing : 0;
}

void SectorCrossingCheck::check(const ServiceMessage& message, const QDateTime& packetTime, int radar)
{
    if (!message.type.valid || message.type.value != SectorCrossingMessage || !message.sector.valid)
        return;
    Radar& state = m_radars[radar];
    const double sectorWidth = m_sectorCount == 16 ? 22.5 : 11.25;
    // Truncates to the index: 45 degrees is sector 4 of 32, or 2 of 16.
    const int current = int(message.sector.azimuth / sectorWidth);
    if (state.previous >= 0) {
        const int expected = state.previous + 1 < m_sectorCount ? state.previous + 1 : 0;
        if (current != expected) {
            const QDateTime time = messageTime(packetTime, message.timeOfDay);
            // Adding the count handles the wrap: after 4, sector 6 gives 6 - 5 = 1, and a repeated
            // 4 gives 4 - 5 + 32 = 31.
            const int missing = current - expected + (current < expected ? m_sectorCount : 0);
            m_log.write(radar, "SCM", QStringLiteral("Sector cross missing detected at %1").arg(clockText(time)));
            m_log.write(radar, "SCM", QStringLiteral("Previous:%1\tCurrent:%2\tMissing:%3")
                                          .arg(state.previous).arg(current).arg(missing));
            ++state.missing;
            ++m_missing;
        }
    }
    state.previous = current;
}
