#ifndef QORANALYZER_SERVICEMESSAGE_H
#define QORANALYZER_SERVICEMESSAGE_H

#include <qorcodec.h>

#include <QDateTime>

class DataRecordRef;

// The items of a radar service message (a CAT002 or CAT034 record) that the
// north-marker, sector-crossing and delay analyses read. Each value is valid
// only when its item is present in the record and decodes as valid; an
// absent item, and any record of another category, leave it all zero.
struct ServiceMessage
{
    bool service = false;  // a CAT002 or CAT034 record
    qor_sacsic_t source = {false, 0, 0};  // the radar's SAC/SIC
    qor_dataitem_message_type_t type = {false, 0};
    qor_dataitem_sector_number_t sector = {false, 0, 0.0};
    // A time of day of 24 hours or more is a damaged item, no clock time:
    // it is reported as absent.
    qor_dataitem_time_of_day_t timeOfDay = {false, 0, 0, 0, 0, 0};
};

enum ServiceMessageType : quint32 {
    NorthMarkerMessage = 1,
    SectorCrossingMessage = 2
};

// Records of other categories, most of a radar recording, are not decoded.
ServiceMessage decodeServiceMessage(const DataRecordRef& record);

// When a message was sent: its time of day on the day that puts it nearest
// to the packet's time (time spec kept), so a marker sent just after
// midnight in a packet stamped just before it lies on the next day. More
// than 12 h after the packet time means the day before, more than 12 h
// before it the day after. An all-zero time of day is midnight. Invalid
// when the packet time is.
QDateTime messageTime(const QDateTime& packetTime, const qor_dataitem_time_of_day_t& timeOfDay);

// "hh:mm:ss.zzz" of the date-time's time of day.
QString clockText(const QDateTime& time);

#endif
