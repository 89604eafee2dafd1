/*
 * Decides which records count as targets and collects them by passing that test to
 * collectRecords() as its filter.
 */
#include "targetrecord.h"

#include "blockwalk.h"

namespace {
// The keyword kinds that make a record a target, tried in this order.
constexpr qor_keyword_t kTargetKeywords[] = {QOR_KEYWORD_TRACKNUM, QOR_KEYWORD_SQUAWK,
                                             QOR_KEYWORD_FLIGHTLEVEL, QOR_KEYWORD_ICAOADDR};
}

bool isTargetRecord(const qor_datarecord_t& record)
{
    for (qor_keyword_t k : kTargetKeywords) {
        // One keyword is enough, so the search stops at the first found; the order affects speed,
        // not the result.
        if (qor_datarecord_contain_keyword(record, k))
            return true;
    }
    return false;
}

void collectTargetRecords(BlockDecoder& decoder, const DataPacket& packet, quint32 packetIndex,
                          FrameType frameType, bool autoUap, qor_uap_t uap, RecordList* out)
{
    collectRecords(decoder, packet, packetIndex, frameType, autoUap, uap, isTargetRecord, out);
}
