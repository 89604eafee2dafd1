/*
 * Compares each usable north marker with the one before and logs a gap that reaches the threshold.
 * configure() sets the threshold, which reset() leaves alone; check() carries the previous time
 * from call to call, so records must come in recording order.
 */
#include "northmarkercheck.h"

NorthMarkerCheck::NorthMarkerCheck(AnalysisLog log)
    : m_log(std::move(log))
{
}

void NorthMarkerCheck::configure(double rotationPeriod, double toleranceSeconds)
{
    // Kept in milliseconds to match msecsTo(): 5 s + 1 s gives 6000.
    m_thresholdMs = (rotationPeriod + toleranceSeconds) * 1000.0;
}

void NorthMarkerCheck::reset()
{
    m_missing = 0;
    m_previous = QDateTime();
}

void NorthMarkerCheck::check(const ServiceMessage& message, const QDateTime& packetTime)
{
    // Returning before m_previous is touched keeps other records from splitting a gap.
    if (!message.type.valid || message.type.value != NorthMarkerMessage || !message.timeOfDay.valid)
        return;
    const QDateTime time = messageTime(packetTime, message.timeOfDay);
    if (time.isValid() && m_previous.isValid()) {
        const qint64 gap = m_previous.msecsTo(time);
        if (double(gap) >= m_thresholdMs) {
            m_log(QStringLiteral("[NMM] North mark missing detected at %1").arg(clockText(time)));
            m_log(QStringLiteral("[NMM] Previous:%1\tCurrent:%2\tInterval:%3")
                      .arg(clockText(m_previous), clockText(time))
                      .arg(gap / 1000.0));
            ++m_missing;
        }
    }
    // An invalid time also becomes the previous one: the next marker is then
    // not compared either.
    m_previous = time;
}
