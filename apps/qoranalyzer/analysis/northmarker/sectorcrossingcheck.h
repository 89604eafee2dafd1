#ifndef QORANALYZER_SECTORCROSSINGCHECK_H
#define QORANALYZER_SECTORCROSSINGCHECK_H

#include "radarlog.h"
#include "servicemessage.h"


// Finds breaks in the sequence of sector-crossing messages (CAT002/CAT034
// message type 2 with a Sector Number): after sector p the next message of
// the same radar must be sector p + 1, or 0 after the last one. The Time of
// Day is optional; it only dates the log line (00:00:00.000 without it).
class SectorCrossingCheck
{
public:
    // Lines go to `log`, which numbers the radars; it outlives the check.
    explicit SectorCrossingCheck(RadarLog& log);

    // 16 divides the turn into sectors of 22.5 degrees, any other count into
    // 32 sectors of 11.25 degrees; the count closes the sequence either way.
    void configure(int sectorCount);
    // No break found, no previous sector of any radar.
    void reset();
    // `message` is a record of radar number `radar` (RadarLog::meet) in
    // a packet of time `packetTime`. Logs two "[SCM] ..." lines and counts
    // one per break, whatever the number of sectors missed.
    void check(const ServiceMessage& message, const QDateTime& packetTime, int radar);

    // Breaks of all radars, and of one.
    quint32 missing() const { return m_missing; }
    quint32 missing(int radar) const;

private:
    struct Radar
    {
        int previous = -1;  // -1: none yet
        quint32 missing = 0;
    };

    RadarLog& m_log;
    int m_sectorCount = 32;
    quint32 m_missing = 0;
    PerRadar<Radar> m_radars;
};

#endif
