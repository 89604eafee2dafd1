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
// vector.
//
// A line of one radar stands as the check writes it; with several radars
// each line names its radar after the tag as "SAC:025 SIC:013" (as the
// codec writes a data source identifier; a message without one is
// "SAC:--- SIC:---"). Lines show while the run goes, and little is held:
// - a run of one radar by choice (reset(true), "Verify SAC/SIC") writes
//   every line as it stands, at once;
// - otherwise the lines are held while one radar has been met, until a
//   second radar is met (they then name their radar, as all later lines
//   do), the window shows its lines (release(), at every turn of the event
//   loop and at the end) or kMaxHeld lines are held. Held lines that are
//   released go out as they stand, and so do later lines of the same lone
//   radar. A second radar met after that gets one line of its own,
//   "Radar SAC:025 SIC:013 met: lines above are of SAC:001 SIC:002", and
//   every later line names its radar.
// The window shows lines only at a turn of the event loop anyway, so the
// hold delays none; it keeps the lines of a run whose radars all appear
// before the first turn in one form.
class RadarLog
{
public:
    explicit RadarLog(AnalysisLog log);

    // At most this many lines are held.
    static constexpr int kMaxHeld = 1000;

    // No radar met, nothing held; the storage is kept for the next run.
    // With `oneRadar` the caller meets a single radar only (a second one
    // would still be numbered, but no line names it).
    void reset(bool oneRadar);
    // The number of the message's radar, added when new: a new radar is the
    // only case that allocates.
    int meet(const qor_sacsic_t& source);
    // "[tag] " (none for a null tag), the radar's mark while several radars
    // have been met, then `text`.
    void write(int radar, const char* tag, const QString& text);
    // The window shows its lines (the run serves the event loop or ends):
    // held lines go out as they stand, and later lines of the lone radar
    // at once.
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
    QVector<Line> m_held;     // while holding
    bool m_oneRadar = false;
    bool m_holding = true;    // until release() or a second radar
    bool m_shownPlain = false;  // lines went out without a radar's name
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
