/*
 * Names the radar on log lines only when a run has more than one. meet() gives each source an
 * index that write() takes. Until a second radar appears lines are held, then sent with names;
 * release() sends them plain.
 */
#include "radarlog.h"

#include <algorithm>
#include <numeric>

namespace {

constexpr quint32 kNoSource = 0x10000;  // above every SAC << 8 | SIC

quint32 keyOf(const qor_sacsic_t& source)
{
    // Sources that are absent or out of range share one key and so count as one radar. SAC 1, SIC
    // 3 gives 0x0103.
    if (!source.valid || source.sac > 255 || source.sic > 255)
        return kNoSource;
    return source.sac << 8 | source.sic;
}

} // namespace

RadarLog::RadarLog(AnalysisLog log)
    : m_log(std::move(log))
{
}

void RadarLog::reset(bool oneRadar)
{
    m_keys.clear();
    m_held.clear();
    m_oneRadar = oneRadar;
    m_holding = !oneRadar;
    m_shownPlain = false;
}

int RadarLog::meet(const qor_sacsic_t& source)
{
    const quint32 key = keyOf(source);
    // A recording holds a handful of radars: a linear search beats a hash.
    const int found = m_keys.indexOf(key);
    if (found >= 0)
        return found;
    // Appended and never reordered, so an index handed out stays valid until reset().
    m_keys.append(key);
    if (m_keys.size() == 2 && !m_oneRadar) {
        // Lines already sent without a name cannot be changed, so a notice says whose they are.
        if (m_shownPlain)
            m_log(QStringLiteral("Radar %1 met: lines above are of %2").arg(name(1), name(0)));
        for (const Line& line : qAsConst(m_held))
            send(line, true);
        m_held.clear();
        m_holding = false;
    }
    return m_keys.size() - 1;
}

void RadarLog::write(int radar, const char* tag, const QString& text)
{
    if (m_keys.size() > 1 && !m_oneRadar) {
        send({radar, tag, text}, true);
    } else if (m_holding) {
        m_held.append({radar, tag, text});
        // Bounds the memory held; from here on lines go out plain at once.
        if (m_held.size() >= kMaxHeld)
            release();
    } else {
        send({radar, tag, text}, false);
        m_shownPlain = true;
    }
}

// Needed at the end of a run with a single radar, or its held lines would never reach the log.
void RadarLog::release()
{
    m_shownPlain = m_shownPlain || !m_held.isEmpty();
    for (const Line& line : qAsConst(m_held))
        send(line, false);
    m_held.clear();
    m_holding = false;
}

void RadarLog::send(const Line& line, bool marked) const
{
    QString text;
    if (line.tag)
        text += QStringLiteral("[%1] ").arg(QLatin1String(line.tag));
    if (marked)
        text += name(line.radar) + QLatin1Char(' ');
    m_log(text + line.text);
}

QString RadarLog::name(int radar) const
{
    const quint32 key = m_keys.value(radar, kNoSource);
    if (key == kNoSource)
        return QStringLiteral("SAC:--- SIC:---");
    return QStringLiteral("SAC:%1 SIC:%2").arg(key >> 8, 3, 10, QLatin1Char('0')).arg(key & 0xFF, 3, 10, QLatin1Char('0'));
}

QVector<int> RadarLog::bySacSic() const
{
    QVector<int> radars(m_keys.size());
    std::iota(radars.begin(), radars.end(), 0);
    // Sorts indexes, not keys; radars without a valid source come last because kNoSource is the
    // largest key.
    std::sort(radars.begin(), radars.end(), [this](int a, int b) { return m_keys[a] < m_keys[b]; });
    return radars;
}
