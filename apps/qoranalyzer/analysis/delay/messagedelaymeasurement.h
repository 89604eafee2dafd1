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
    // Nothing measured.
    void reset();
    // `message` is a record of radar number `radar` (RadarLog::meet)
    // received at `rx`. Messages without a valid Time of Day, and those whose
    // receive or transmission time is no valid date-time (Qt would measure
    // 0 ms between such times), are skipped without a line.
    void measure(const ServiceMessage& message, const QDateTime& rx, int radar);

    // Accepted delays and what they sum up to.
    struct Summary
    {
        quint32 sampled = 0;
        quint32 warnings = 0;
        double min = -1.0;  // milliseconds; -1 while no delay was accepted
        double max = -1.0;
        double sum = 0.0;   // so the average costs no pass over the delays

        double average() const { return sampled == 0 ? -1.0 : sum / sampled; }
        void add(double delay, bool warning);
    };

    // Of all radars, and of one (nothing accepted for a radar not met).
    const Summary& total() const { return m_all; }
    Summary summary(int radar) const;
    // One entry per accepted delay of the radar, in order of acceptance.
    const QVector<QDateTime>& txTimes(int radar) const;
    const QVector<double>& delays(int radar) const;

    // The delay axis of the chart: 0 to the largest delay (1 while there is
    // none), one tick per second of it, at least 5 and at most 20.
    double axisMaximum() const;
    int axisTickCount() const;

private:
    RadarLog& m_log;
    int m_warningThreshold = 200;
    int m_maxAllowedDelay = 10000;

    struct Radar
    {
        Summary summary;
        QVector<QDateTime> txTimes;
        QVector<double> delays;
    };

    Summary m_all;
    PerRadar<Radar> m_radars;
};

#endif
