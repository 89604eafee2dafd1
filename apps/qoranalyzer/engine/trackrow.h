#ifndef QORANALYZER_TRACKROW_H
#define QORANALYZER_TRACKROW_H

#include "blockdecoder.h"
#include "dataframe.h"
#include "datarecordref.h"
#include "frametype.h"

#include <datapacket.h>

#include <qorcodec.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <memory>

// The texts of the packet and track tables, and the choice of the records
// that become track rows. Free of widgets, so the sanitizer build covers it.

constexpr int kKeywordCount = 12;  // keyword kinds 0 to 11 of the codec

// The analyzer's stored packets and records. Chunked lists: a recording of
// millions grows without moving, or briefly doubling, what it holds.
using PacketList = std::deque<DataPacket>;
using RecordList = std::deque<DataRecordRef>;

// "yyyy-MM-dd hh:mm:ss.zzz" for a valid date and time, "hh:mm:ss.zzz" for a
// time of day without a date, "N/A" otherwise.
QString packetTimeText(const QDateTime& time);

// "Country" and the twelve keyword names: the track table's header.
QStringList trackHeaderLabels();

// The record's text for every keyword, trimmed; empty where it has none.
std::array<QString, kKeywordCount> keywordTexts(const qor_datarecord_t& record);

// True for a record that describes a target: it carries a track number, a
// Mode 3/A code, a flight level or an ICAO address.
bool isTargetRecord(const qor_datarecord_t& record);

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

// collectRecords() keeping the target records.
void collectTargetRecords(BlockDecoder& decoder, const DataPacket& packet, quint32 packetIndex,
                          FrameType frameType, bool autoUap, qor_uap_t uap, RecordList* out);

#endif
