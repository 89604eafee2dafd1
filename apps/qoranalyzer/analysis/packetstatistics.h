#ifndef QORANALYZER_PACKETSTATISTICS_H
#define QORANALYZER_PACKETSTATISTICS_H

#include <qorcodec.h>

#include <QDateTime>
#include <QStringList>

#include <array>

// What a tool-window run counts over one recording, and its report.
struct PacketStatistics
{
    // Index of a block's category in the counters: CAT001, CAT002, CAT008,
    // CAT034, CAT048, then every other category.
    static constexpr int kGroupCount = 6;
    static int groupOf(quint32 category);

    qint32 packetCount = 0;     // datagrams: packets with data
    qint32 badPacketCount = 0;  // datagrams without a complete data block
    QDateTime firstPacketTime;  // invalid until a datagram with a valid time
    QDateTime lastPacketTime;
    QDateTime analyzeStartTime;
    QDateTime analyzeEndTime;
    std::array<quint64, kGroupCount> blockCounts{};
    std::array<quint64, kGroupCount> recordCounts{};

    void reset();
    // Moves the first and last packet times; an invalid time moves neither.
    void notePacketTime(const QDateTime& time);
    // Counts one pass of a block (BlockDecoder): the block on its first
    // pass, the records of every pass.
    void countDataBlock(const qor_datablock_t& pass, bool firstPass);

    // The report's lines as they stand; an empty string is a blank line.
    // Rates are per second of processing (at least 1), not of recorded time.
    // The data's time span is left out when no datagram carried a time.
    QStringList report() const;
};

#endif
