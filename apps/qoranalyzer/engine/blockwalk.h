#ifndef QORANALYZER_BLOCKWALK_H
#define QORANALYZER_BLOCKWALK_H

#include "blockdecoder.h"
#include "dataframe.h"
#include "frametype.h"
#include "packetlists.h"

#include <qorcodec.h>

#include <memory>

// Unwraps the packet by the frame type, walks its complete blocks and
// appends every record `keep` accepts, in order, as a stored record of the
// packet (index and time). The decoded blocks live only inside this call;
// the stored records share the unwrapped payload.
template <typename Keep>
void collectRecords(BlockDecoder& decoder, const DataPacket& packet, quint32 packetIndex,
                    FrameType frameType, bool autoUap, qor_uap_t uap, Keep keep, RecordList* out)
{
    const std::unique_ptr<DataFrame> frame(createDataFrame(frameType, packet));
    for (decoder.start(frame->payload, autoUap, uap); decoder.next();) {
        const qor_datablock_t& block = decoder.block();
        for (size_t r = 0; r < block.record_count; ++r) {
            const qor_datarecord_t& record = block.records[r];
            if (!keep(record))
                continue;
            // The record shares the payload's octets (and so the packet's,
            // when the frame has no header) instead of copying them.
            out->emplace_back(record.category, record.uap, frame->payload,
                              int(reinterpret_cast<const char*>(record.data) - frame->payload.constData()),
                              int(record.length), packetIndex, packet.time);
        }
    }
}

#endif
