#ifndef QORANALYZER_MESSAGEDELAYMEASUREMENT_H
#define QORANALYZER_MESSAGEDELAYMEASUREMENT_H

#include "radarlog.h"
#include "servicemessage.h"

#include <QDateTime>
#include <QVector>

// Measures how long each CAT002/CAT034 record with a Time of Day took from
// its sender (the time of day, on the day nearest to the packet's time) to
// the recorder (the packet's time). Delays from 0 to the maximum are
// accepted and kept for the chart; others are logged as discarded.
class MessageDelayMeasurement
{
public:
    // Lines go to `log`, which numbers the radars; it outlives the measurement.
    explicit MessageDelayMeasurement(RadarLog& log);

    // Milliseconds: an accepted delay above `warningThreshold` is logged as a
    // warning; a delay above `maxAllowedDelay` is discarded.
    void configure(int warningThreshold, int maxAllowedDelay);
    // Nothing measured; the lists keep their storage for the next run.
    void reset();
    // `message` is a record of radar number `radar` (RadarLog::meet)
    // received at `rx`. Messages without a valid Time of Day, and those whose
    // receive or transmission time is no valid date-time (Qt would measure
    // 0 ms between such times), are skipped without a line.
    void measure(const ServiceMessage& message, const QDateTime& rx, int radar);

    quint32 sampledCount() const { return quint32(m_delays.size()); }
    quint32 warningCount() const { return m_warnings; }
    // Milliseconds; -1 while no delay was accepted.
    double minDelay() const { return m_min; }
    double maxDelay() const { return m_max; }
    double averageDelay() const { return m_delays.isEmpty() ? -1.0 : m_sum / m_delays.size(); }
    // One entry per accepted delay, in order of acceptance.
    const QVector<QDateTime>& txTimes() const { return m_txTimes; }
    const QVector<double>& delays() const { return m_delays; }

    // The delay axis of the chart: 0 to the largest delay (1 while there is
    // none), one tick per second of it, at least 5 and at most 20.
    double axisMaximum() const;
    int axisTickCount() const;

private:
    RadarLog& m_log;
    int m_warningThreshold = 200;
    int m_maxAllowedDelay = 10000;
    quint32 m_warnings = 0;
    double m_min = -1.0;
    double m_max = -1.0;
    double m_sum = 0.0;  // of `m_delays`, so the average costs no pass over them
    QVector<QDateTime> m_txTimes;
    QVector<double> m_delays;
};

#endif
