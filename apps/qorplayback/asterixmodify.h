#pragma once

#include <channelinfo.h>

#include <QByteArray>

// Rewrites the ASTERIX data blocks of a datagram with a channel's settings:
// the data source identifier (SAC/SIC) of every record, and/or its time of
// day with the current UTC time (SystemTime) minus the delay plus a random
// jitter (JitterRandom), drawn once per block, wrapping at midnight.
//
// Blocks are walked as every reader of packets walks them (BlockDecoder,
// automatic UAP choice): a block whose records do not end at its LEN is sent
// unchanged and the blocks after it are rewritten; a LEN that does not fit
// ends the walk. Every record of a block is rewritten, however many the
// block holds. The first block that has no item to replace (categories
// other than 1, 2, 34 and 48; CAT001/002 carry no time of day) or whose
// records cannot be rewritten (a value out of range), and everything after
// it, is sent unchanged. Each record keeps its size, so the result is as
// long as the data. Data whose settings ask for no rewrite is returned as
// it is.
//
// With the time base "Orig" the time items keep their recorded values; the
// SAC/SIC rewrite still applies. A jitter of 0 or below adds no offset.
QByteArray modifyAsterixData(const QByteArray &data, const Qor::ChannelInfo::Asterix &settings);
