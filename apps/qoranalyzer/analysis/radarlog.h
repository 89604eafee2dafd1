#ifndef QORANALYZER_RADARLOG_H
#define QORANALYZER_RADARLOG_H

#include "analysislog.h"

#include <qorcodec.h>

#include <QString>
#include <QVector>

#include <vector>

// The radars whose service messages a run has met, and the log lines of
// the checks that tell them apart. Radars are numbered from 0 in the order
// they were first met, so the checks keep their state per radar in a plain
// vector. A recording of one radar logs its lines as they stand; once a
// second radar is met, every line of the run names its radar after the tag
// as "SAC:025 SIC:013" (as the codec writes a data source identifier; a
// message without one is "SAC:--- SIC:---"). Lines are therefore held
// until a second radar is met or the reading ends (release()).
class RadarLog
{
public:
    explicit RadarLog(AnalysisLog log);

    // No radar met, nothing held; the storage is kept for the next run.
    void reset();
    // The number of the message's radar, added when new: a new radar is the
    // only case that allocates.
    int meet(const qor_sacsic_t& source);
    // "[tag] " (none for a null tag), the radar's mark while several radars
    // have been met, then `text`.
    void write(int radar, const char* tag, const QString& text);
    // The reading has ended: held lines go out, as they stand for one radar.
    void release();

    int count() const { return m_keys.size(); }
    // "SAC:025 SIC:013" of a radar.
    QString name(int radar) const;
    // All radar numbers, by ascending SAC and SIC (no identifier last): the
    // order of per-radar results.
    QVector<int> bySacSic() const;

private:
    struct Line
    {
        int radar;
        const char* tag;
        QString text;
    };

    void send(const Line& line, bool marked) const;

    AnalysisLog m_log;
    QVector<quint32> m_keys;  // SAC << 8 | SIC, or none; index = radar number
    QVector<Line> m_held;     // while one radar has been met
};

// A check's state per radar, by the radar number of a RadarLog: the state
// of a radar is made, default, when the radar is first asked for.
template <typename State>
class PerRadar
{
public:
    State& operator[](int radar)
    {
        if (size_t(radar) >= states.size())
            states.resize(size_t(radar) + 1);
        return states[size_t(radar)];
    }
    // The state of a radar met so far, or null.
    const State* find(int radar) const
    {
        return radar >= 0 && size_t(radar) < states.size() ? &states[size_t(radar)] : nullptr;
    }
    void clear() { states.clear(); }

private:
    std::vector<State> states;
};

#endif
