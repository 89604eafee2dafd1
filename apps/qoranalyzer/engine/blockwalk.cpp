/*
 * Stores a decoded record as an offset and a length within the payload, so record.data must point
 * inside that very payload.
 */
#include "blockwalk.h"

DataRecordRef storedRecord(const qor_datarecord_t& record, const QByteArray& payload, quint32 packetIndex,
                           const QDateTime& time)
{
    return DataRecordRef(record.category, record.uap, payload,
                         int(reinterpret_cast<const char*>(record.data) - payload.constData()), int(record.length),
                         packetIndex, time);
}
