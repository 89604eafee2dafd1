#ifndef QORANALYZER_NORTHMARKERCHECK_H
#define QORANALYZER_NORTHMARKERCHECK_H

#include "radarlog.h"
#include "servicemessage.h"

#include <QDateTime>


// Finds gaps between consecutive north markers (CAT002/CAT034 message type
// 1 with a Time of Day) longer than the rotation period plus a tolerance.
// Each radar's markers are compared among themselves only. A marker's time
// is its time of day on the day nearest to its packet's time, so markers
// around midnight keep their true gaps.
class NorthMarkerCheck
{
public:
    // Lines go to `log`, which numbers the radars; it outlives the check.
    explicit NorthMarkerCheck(RadarLog& log);

    // Seconds; a gap of at least (period + tolerance) is a missing marker.
    void configure(double rotationPeriod, double toleranceSeconds);
    // No gap found, no previous marker of any radar.
    void reset();
    // `message` is a record of radar number `radar` (RadarLog::meet) in
    // a packet of time `packetTime`. Logs two "[NMM] ..." lines and counts
    // one per gap, however many markers fit into it. Other records change
    // nothing.
    void check(const ServiceMessage& message, const QDateTime& packetTime, int radar);

    // Gaps of all radars, and of one.
    quint32 missing() const { return m_missing; }
    quint32 missing(int radar) const;

private:
    struct Radar
    {
        QDateTime previous;  // invalid: none yet
        quint32 missing = 0;
    };

    RadarLog& m_log;
    double m_thresholdMs = 0.0;
    quint32 m_missing = 0;
    PerRadar<Radar> m_radars;
};

#endif
