/*
 * Turns each valid north marker into a full date and time and compares it with the previous marker
 * of the same radar. configure() sets the limit and reset() clears the counts, both before the
 * first check() of a run.
 */
#include "northmarkercheck.h"

NorthMarkerCheck::NorthMarkerCheck(RadarLog& log)
    : m_log(log)
{
}

void NorthMarkerCheck::configure(double rotationPeriod, double toleranceSeconds)
{
    // Kept in milliseconds to match msecsTo(): 5 s plus 1 s gives 6000.
    m_thresholdMs = (rotationPeriod + toleranceSeconds) * 1000.0;
}

void NorthMarkerCheck::reset()
{
    m_missing = 0;
    m_radars.clear();
}

quint32 NorthMarkerCheck::missing(int radar) const
{
    const Radar* state = m_radars.find(radar);
    return state ? state->missing : 0;
}

void NorthMarkerCheck::check(const ServiceMessage& message, const QDateTime& packetTime, int radar)
{
    if (!message.type.valid || message.type.value != NorthMarkerMessage || !message.timeOfDay.valid)
        return;
    Radar& state = m_radars[radar];
    const QDateTime time = messageTime(packetTime, message.timeOfDay);
    if (time.isValid() && state.previous.isValid()) {
        // Negative when a marker is earlier than the previous one, which stays below a positive
        // threshold.
        const qint64 gap = state.previous.msecsTo(time);
        if (double(gap) >= m_thresholdMs) {
            m_log.write(radar, "NMM", QStringLiteral("North mark missing detected at %1").arg(clockText(time)));
            m_log.write(radar, "NMM", QStringLiteral("Previous:%1\tCurrent:%2\tInterval:%3")
                                          .arg(clockText(state.previous), clockText(time))
                                          .arg(gap / 1000.0));
            ++state.missing;
            ++m_missing;
        }
    }
    // An invalid time also becomes the previous one: the next marker is then
    // not compared either.
    state.previous = time;
}
