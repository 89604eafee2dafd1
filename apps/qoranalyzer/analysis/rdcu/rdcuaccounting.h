#ifndef QORANALYZER_RDCUACCOUNTING_H
#define QORANALYZER_RDCUACCOUNTING_H

// How the RDCU viewer and extractor account the records of a recording.
// Both tools sort a record into a channel the same way; each keeps its own
// counts of it.

#include <datapacket.h>

#include <QDateTime>

#include <array>

// Serial lines 0 to 63 have channels; the LAN is channel 0 and serial line n
// is channel n + 1.
constexpr int kRdcuSerialLines = 64;
constexpr int kRdcuChannels = kRdcuSerialLines + 1;
constexpr int kRdcuLanChannel = 0;

// Records outside every channel.
enum RdcuNoChannel : int {
    kRdcuOtherLink = -1,      // filler
    kRdcuLineTooHigh = -2,    // a serial line of 64 or more
    kRdcuNoRecord = -3,       // no link at all: the empty packet a reader gives
                              // for a record header cut short, not a record
};

// The record's channel, or one of the values above. A serial line of 64
// or more writes the debug line "Serial port number larger than max: ".
int rdcuChannelOf(const DataPacket& packet);

// The statistics of one channel in the viewer.
struct RdcuChannelStatistics
{
    DataPacket::DataFormat format = DataPacket::UnknownFormat;   // of the latest message
    quint32 messageCount = 0;
    QDateTime firstTime;     // null until the first message
    QDateTime lastTime;
};

// The viewer's counts over one pass.
struct RdcuViewStatistics
{
    std::array<RdcuChannelStatistics, kRdcuChannels> channels;
    quint32 packetCount = 0;
    quint32 serialMessageCount = 0;
    quint32 lanMessageCount = 0;

    void reset();
    // Counts a record of that channel (rdcuChannelOf). False for a serial
    // line of 64 or more and for what is no record, which the viewer leaves
    // out of every count.
    bool account(const DataPacket& packet, int channel);
};

// The extractor's counts over one run. Records that cannot be extracted
// (LAN records and serial lines of 64 or more) count as ignored.
struct RdcuExtractCounters
{
    int messagesProcessed = 0;
    int messagesIgnored = 0;
    int serialMessages = 0;
    int lanMessages = 0;

    void reset();
    // Counts a record of that channel (rdcuChannelOf); what is no record
    // counts nowhere.
    void account(int channel);
};

#endif
