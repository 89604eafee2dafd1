#ifndef QORANALYZER_PACKETLISTS_H
#define QORANALYZER_PACKETLISTS_H

#include "datarecordref.h"

#include <datapacket.h>

#include <deque>

// The analyzer's stored packets and records. Chunked lists: a recording of
// millions grows without moving, or briefly doubling, what it holds.
using PacketList = std::deque<DataPacket>;
using RecordList = std::deque<DataRecordRef>;

#endif
