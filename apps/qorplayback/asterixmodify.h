#pragma once

#include <channelinfo.h>

#include <QByteArray>

// Rewrites the leading ASTERIX data blocks of a datagram with a channel's
// settings: the data source identifier (SAC/SIC) of every record, and/or its
// time of day with the current UTC time (SystemTime) minus the delay plus a
// random jitter (JitterRandom), wrapping at midnight.
//
// Blocks are decoded with automatic UAP choice one after the other. The first
// block that does not decode completely, has no item to replace (categories
// other than 1, 2, 34 and 48; CAT001/002 carry no time of day) or cannot be
// rewritten within 512 octets, and everything after it, is copied unchanged.
// Data whose settings ask for no rewrite is returned as it is.
//
// With the time base "Orig" the time items keep their recorded values; the
// SAC/SIC rewrite still applies. A jitter of 0 or below adds no offset.
QByteArray modifyAsterixData(const QByteArray &data, const Qor::ChannelInfo::Asterix &settings);
