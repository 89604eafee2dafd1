#ifndef QORANALYZER_NORTHMARKERCHECK_H
#define QORANALYZER_NORTHMARKERCHECK_H

#include "analysislog.h"
#include "servicemessage.h"

#include <QDateTime>

// Finds gaps between consecutive north markers (CAT002/CAT034 message type
// 1 with a Time of Day) longer than the rotation period plus a tolerance.
// A marker's time is its time of day placed on its packet's date, so a
// marker just past midnight in a packet stamped just before it lies almost a
// day back: that gap is negative and the next one almost a day long.
class NorthMarkerCheck
{
public:
    explicit NorthMarkerCheck(AnalysisLog log);

    // Seconds; a gap of at least (period + tolerance) is a missing marker.
    void configure(double rotationPeriod, double toleranceSeconds);
    // No gap found, no previous marker.
    void reset();
    // `message` is a record of a packet of time `packetTime`. Logs two
    // "[NMM] ..." lines and counts one per gap, however many markers fit
    // into it. Other records change nothing.
    void check(const ServiceMessage& message, const QDateTime& packetTime);

    quint32 missing() const { return m_missing; }

private:
    AnalysisLog m_log;
    double m_thresholdMs = 0.0;
    quint32 m_missing = 0;
    QDateTime m_previous;  // invalid: none yet
};

#endif
