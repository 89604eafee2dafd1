#ifndef QORANALYZER_BLOCKWALK_H
#define QORANALYZER_BLOCKWALK_H

#include "blockdecoder.h"
#include "dataframe.h"
#include "datarecordref.h"
#include "frametype.h"
#include "packetlists.h"

#include <qorcodec.h>

#include <QByteArray>
#include <QDateTime>

#include <memory>

// What a packet holds, read one way for the track table, the filter and
// the analysis tools: the packet is unwrapped by the frame type and its
// payload walked block by block with the decoder (which skips a block that
// is broken inside its LEN and stops at a LEN that does not fit).
//
//     const int blocks = walkPacket(decoder, packet, frameType, autoUap, uap,
//         [&](const qor_datablock_t& pass, bool firstPass) { count(pass, firstPass); },
//         [&](const qor_datarecord_t& record, const QByteArray& payload) {
//             keep(storedRecord(record, payload, index, packet.time));
//         });
//
// onBlock(pass, firstPass) is called for every pass of a readable block
// (a block of more records than a block structure holds comes in several,
// see BlockDecoder; firstPass is true for the first of each block), then
// onRecord(record, payload) for each record of the pass, in order: every
// record of the block is handed over. Blocks, records and the payload live
// only during the call; a stored record shares the payload and so keeps
// it. Returns the number of readable blocks, each counted once: 0 for a
// packet without one.
template <typename OnBlock, typename OnRecord>
int walkPacket(BlockDecoder& decoder, const DataPacket& packet, FrameType frameType, bool autoUap, qor_uap_t uap,
               OnBlock onBlock, OnRecord onRecord)
{
    const std::unique_ptr<DataFrame> frame(createDataFrame(frameType, packet));
    int blocks = 0;
    for (decoder.start(frame->payload, autoUap, uap); decoder.next();) {
        const qor_datablock_t& block = decoder.block();
        blocks += decoder.firstPass() ? 1 : 0;
        onBlock(block, decoder.firstPass());
        for (size_t r = 0; r < block.record_count; ++r)
            onRecord(block.records[r], frame->payload);
    }
    return blocks;
}

// A record of a walked packet as a stored record of that packet (index and
// time). It shares the payload's octets (and so the packet's, when the
// frame has no header) instead of copying them.
DataRecordRef storedRecord(const qor_datarecord_t& record, const QByteArray& payload, quint32 packetIndex,
                           const QDateTime& time);

// Appends every record of the packet that `keep` accepts, in order, as a
// stored record of the packet.
template <typename Keep>
void collectRecords(BlockDecoder& decoder, const DataPacket& packet, quint32 packetIndex,
                    FrameType frameType, bool autoUap, qor_uap_t uap, Keep keep, RecordList* out)
{
    walkPacket(decoder, packet, frameType, autoUap, uap, [](const qor_datablock_t&, bool) {},
               [&](const qor_datarecord_t& record, const QByteArray& payload) {
                   if (keep(record))
                       out->push_back(storedRecord(record, payload, packetIndex, packet.time));
               });
}

#endif
