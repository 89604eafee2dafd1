/*
 * Sorts a record into a channel number by its link, then counts it by that number. Numbers below 0
 * mark records without a channel, so they must be sorted out before the number is used as an
 * index. The two counters differ on a serial line that is too high: the viewer drops it, the
 * extractor counts it as serial and ignored.
 */
#include "rdcuaccounting.h"

#include <QDebug>

int rdcuChannelOf(const DataPacket& packet)
{
    switch (packet.linkType) {
    case DataPacket::LanLink:
        return kRdcuLanChannel;
    case DataPacket::SerialLink:
        if (packet.serialLine < quint32(kRdcuSerialLines))
            return int(packet.serialLine) + 1;
        qDebug().noquote() << QStringLiteral("Serial port number larger than max: ")
                                  + QString::number(packet.serialLine);
        return kRdcuLineTooHigh;
    case DataPacket::FillerLink:
        return kRdcuOtherLink;
    default:
        return kRdcuNoRecord;
    }
}

void RdcuViewStatistics::reset()
{
    channels.fill(RdcuChannelStatistics());
    packetCount = 0;
    serialMessageCount = 0;
    lanMessageCount = 0;
}

bool RdcuViewStatistics::account(const DataPacket& packet, int channel)
{
    if (channel == kRdcuLineTooHigh || channel == kRdcuNoRecord)
        return false;
    // Filler has no statistics of its own but still adds to packetCount below.
    if (channel >= 0) {
        RdcuChannelStatistics& entry = channels[size_t(channel)];
        entry.format = packet.dataFormat;
        ++entry.messageCount;
        // A first message without a valid time leaves this open for the next one.
        if (!entry.firstTime.isValid())
            entry.firstTime = packet.time;
        entry.lastTime = packet.time;
        ++(channel == kRdcuLanChannel ? lanMessageCount : serialMessageCount);
    }
    ++packetCount;
    return true;
}

void RdcuExtractCounters::reset()
{
    *this = RdcuExtractCounters();
}

void RdcuExtractCounters::account(int channel)
{
    if (channel == kRdcuNoRecord)
        return;
    // Filler is counted here and nowhere else, so this total can exceed the serial and LAN counts
    // together.
    ++messagesProcessed;
    if (channel == kRdcuLanChannel) {
        ++lanMessages;
        ++messagesIgnored;
    } else if (channel == kRdcuLineTooHigh) {
        ++serialMessages;
        ++messagesIgnored;
    } else if (channel > 0) {
        ++serialMessages;
    }
}
