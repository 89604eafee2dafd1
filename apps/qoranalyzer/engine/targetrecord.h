#ifndef QORANALYZER_TARGETRECORD_H
#define QORANALYZER_TARGETRECORD_H

#include "blockdecoder.h"
#include "frametype.h"
#include "packetlists.h"

#include <qorcodec.h>

// The choice of the records that become track rows.

// True for a record that describes a target: it carries a track number, a
// Mode 3/A code, a flight level or an ICAO address.
bool isTargetRecord(const qor_datarecord_t& record);

// collectRecords() keeping the target records.
void collectTargetRecords(BlockDecoder& decoder, const DataPacket& packet, quint32 packetIndex,
                          FrameType frameType, bool autoUap, qor_uap_t uap, RecordList* out);

#endif
