/*
 * Collects the counters of a run and formats them as text lines. Blocks and records are sorted
 * into category groups by groupOf(), and report() prints both tables through appendCounts(). The
 * caller sets the two analysis times, which the rates depend on, after reset(), since that clears
 * them.
 */
#include "packetstatistics.h"

#include <cmath>
#include <numeric>

namespace {

// Same order as the names below; the last group, "Other", has no category here.
constexpr quint32 kGroupCategories[PacketStatistics::kGroupCount - 1] = {1, 2, 8, 34, 48};
const char* const kGroupNames[PacketStatistics::kGroupCount] = {
    "CAT001", "CAT002", "CAT008", "CAT034", "CAT048", "Other"};

void appendCounts(QStringList& lines, const char* title, const char* unit,
                  const std::array<quint64, PacketStatistics::kGroupCount>& counts, qint64 seconds)
{
    const quint64 total = std::accumulate(counts.begin(), counts.end(), quint64(0));
    lines << QString() << QLatin1String(title) << QStringLiteral("Total:\t%1").arg(total);
    for (int group = 0; group < PacketStatistics::kGroupCount; ++group)
        lines << QStringLiteral("%1:\t%2").arg(QLatin1String(kGroupNames[group])).arg(counts[group]);
    // Whole-number division drops the fraction: 7 records in 2 s show as 3. The divisor must not
    // be 0, which report() ensures.
    lines << QStringLiteral("Rate:\t%1 %2/second").arg(total / quint64(seconds)).arg(QLatin1String(unit));
}

} // namespace

int PacketStatistics::groupOf(quint32 category)
{
    for (int group = 0; group < kGroupCount - 1; ++group) {
        if (kGroupCategories[group] == category)
            return group;
    }
    return kGroupCount - 1;
}

void PacketStatistics::reset()
{
    packetCount = 0;
    badPacketCount = 0;
    firstPacketTime = lastPacketTime = QDateTime();
    analyzeStartTime = analyzeEndTime = QDateTime();
    blockCounts.fill(0);
    recordCounts.fill(0);
}

void PacketStatistics::notePacketTime(const QDateTime& time)
{
    if (!time.isValid())
        return;
    // Keeps the earliest and latest time, not the first and last read, so packets out of order do
    // no harm.
    if (!firstPacketTime.isValid() || time < firstPacketTime)
        firstPacketTime = time;
    if (!lastPacketTime.isValid() || time > lastPacketTime)
        lastPacketTime = time;
}

void PacketStatistics::countDataBlock(const qor_datablock_t& pass, bool firstPass)
{
    const int group = groupOf(pass.category);
    // A block may take several passes, so counting it on each would inflate the block total.
    blockCounts[group] += firstPass ? 1 : 0;
    recordCounts[group] += pass.record_count;
}

QStringList PacketStatistics::report() const
{
    // secsTo() gives 0 for a run shorter than a second or with an unset time; the minimum of 1
    // prevents division by zero.
    const qint64 seconds = std::max<qint64>(analyzeStartTime.secsTo(analyzeEndTime), 1);
    QStringList lines;
    lines << QStringLiteral("Statistics:");
    if (firstPacketTime.isValid()) {
        const qint64 span = firstPacketTime.secsTo(lastPacketTime);
        // Rounded to whole minutes first: 5425 s become 90 minutes, shown as 1.50 hours.
        lines << QStringLiteral("Data processed from %1 to %2")
                     .arg(firstPacketTime.toString(Qt::ISODate), lastPacketTime.toString(Qt::ISODate))
              << QStringLiteral("Data duration %1 hours").arg(std::round(span / 60.0) / 60.0, 0, 'f', 2);
    }
    lines << QString() << QStringLiteral("Data Packets")
          << QStringLiteral("Total:\t%1").arg(packetCount)
          << QStringLiteral("Good:\t%1").arg(packetCount - badPacketCount)
          << QStringLiteral("Bad:\t%1").arg(badPacketCount)
          << QStringLiteral("Rate:\t%1 packets/second").arg(packetCount / seconds);
    appendCounts(lines, "Data Blocks", "blocks", blockCounts, seconds);
    appendCounts(lines, "Data Records", "records", recordCounts, seconds);
    return lines;
}
