#include "messagedelaymeasurement.h"

#include <algorithm>

namespace {
constexpr int kMinAxisTicks = 5;
constexpr int kMaxAxisTicks = 20;  // one per second would hang the chart for large maxima
}

MessageDelayMeasurement::MessageDelayMeasurement(RadarLog& log)
    : m_log(log)
{
}

void MessageDelayMeasurement::configure(int warningThreshold, int maxAllowedDelay)
{
    m_warningThreshold = warningThreshold;
    m_maxAllowedDelay = maxAllowedDelay;
}

void MessageDelayMeasurement::reset()
{
    m_warnings = 0;
    m_min = m_max = -1.0;
    m_sum = 0.0;
    m_txTimes.clear();
    m_delays.clear();
}

void MessageDelayMeasurement::measure(const ServiceMessage& message, const QDateTime& rx, int radar)
{
    if (!rx.isValid() || !message.timeOfDay.valid)
        return;
    const QDateTime tx = messageTime(rx, message.timeOfDay);
    if (!tx.isValid())
        return;
    const double delay = double(tx.msecsTo(rx));
    const auto line = [&](const char* kind) {
        m_log.write(radar, nullptr, QStringLiteral("Delay %1: Tx %2 Rx %3 Delay %4 msec")
                                        .arg(QLatin1String(kind), clockText(tx), clockText(rx))
                                        .arg(delay));
    };
    if (delay < 0 || delay > m_maxAllowedDelay) {
        line("discard");
        return;
    }
    m_txTimes.append(tx);
    m_delays.append(delay);
    m_min = m_min < 0 ? delay : std::min(m_min, delay);
    m_max = m_max < 0 ? delay : std::max(m_max, delay);
    m_sum += delay;
    if (delay > m_warningThreshold) {
        ++m_warnings;
        line("warning");
    }
}

double MessageDelayMeasurement::axisMaximum() const
{
    return m_max < 0 ? 1.0 : m_max;
}

int MessageDelayMeasurement::axisTickCount() const
{
    const double ticks = std::max(m_max / 1000.0 + 1.0, double(kMinAxisTicks));
    return int(std::min(ticks, double(kMaxAxisTicks)));
}
