/*
 * Turns service records into transmission delays and keeps the accepted ones per radar and in
 * total. measure puts the record's time of day on a date, subtracts it from the receive time and
 * files the result; the summaries, lists and axis methods read what it left. configure changes
 * only the limits and reset only the results, so neither undoes the other.
 */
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
    m_all = Summary();
    m_radars.clear();
}

void MessageDelayMeasurement::Summary::add(double delay, bool warning)
{
    ++sampled;
    warnings += warning ? 1 : 0;
    // A negative value means nothing was added yet; this holds because measure passes in no delay
    // below 0.
    min = min < 0 ? delay : std::min(min, delay);
    max = max < 0 ? delay : std::max(max, delay);
    sum += delay;
}

MessageDelayMeasurement::Summary MessageDelayMeasurement::summary(int radar) const
{
    const Radar* state = m_radars.find(radar);
    return state ? state->summary : Summary();
}

const QVector<QDateTime>& MessageDelayMeasurement::txTimes(int radar) const
{
    // The returned reference needs an object that outlives the call.
    static const QVector<QDateTime> none;
    const Radar* state = m_radars.find(radar);
    return state ? state->txTimes : none;
}

const QVector<double>& MessageDelayMeasurement::delays(int radar) const
{
    static const QVector<double> none;
    const Radar* state = m_radars.find(radar);
    return state ? state->delays : none;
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
    // Both ends are inclusive: with a maximum of 10000, delays of 0 and 10000 pass, -1 and 10001
    // do not.
    if (delay < 0 || delay > m_maxAllowedDelay) {
        line("discard");
        return;
    }
    const bool warning = delay > m_warningThreshold;
    Radar& state = m_radars[radar];
    // Both lists grow together, so one index finds a delay and its sending time.
    state.txTimes.append(tx);
    state.delays.append(delay);
    state.summary.add(delay, warning);
    m_all.add(delay, warning);
    if (warning)
        line("warning");
}

double MessageDelayMeasurement::axisMaximum() const
{
    return m_all.max < 0 ? 1.0 : m_all.max;
}

int MessageDelayMeasurement::axisTickCount() const
{
    // With nothing accepted, max is -1 and the result is 5. The upper limit is applied before the
    // conversion, so a huge delay cannot overflow int.
    const double ticks = std::max(m_all.max / 1000.0 + 1.0, double(kMinAxisTicks));
    return int(std::min(ticks, double(kMaxAxisTicks)));
}
