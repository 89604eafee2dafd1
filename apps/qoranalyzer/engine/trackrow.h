#ifndef QORANALYZER_TRACKROW_H
#define QORANALYZER_TRACKROW_H

#include "datarecordref.h"
#include "frametype.h"

#include <qorcodec.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class BlockDecoder;
class DataPacket;

// The texts of the packet and track tables, and the choice of the records
// that become track rows. Free of widgets, so the sanitizer build covers it.

constexpr int kKeywordCount = 12;  // keyword kinds 0 to 11 of the codec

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
// appends every target record, in order, as a stored record of the packet
// (index and time). The decoded blocks live only inside this call.
void collectTargetRecords(BlockDecoder& decoder, const DataPacket& packet, quint32 packetIndex,
                          FrameType frameType, bool autoUap, qor_uap_t uap,
                          std::vector<DataRecordRef>* out);

#endif
