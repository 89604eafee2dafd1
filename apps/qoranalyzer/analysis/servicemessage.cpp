/*
 * Turns category 2 and 34 records into one common message form, and places a time of day on the
 * calendar with the help of the packet's time. A table maps each category to its item types, so
 * the decoding loop is the same for both.
 */
#include "servicemessage.h"

#include <datarecordref.h>

#include <QTime>

namespace {

// Which item types carry the three values in each service category.
struct ServiceItems
{
    quint32 category;
    quint32 source;
    quint32 messageType;
    quint32 sectorNumber;
    quint32 timeOfDay;
};

constexpr ServiceItems kServiceItems[] = {
    {2, 2010, 2000, 2020, 2030},
    {34, 34010, 34000, 34020, 34030},
};

const ServiceItems* serviceItems(quint32 category)
{
    for (const ServiceItems& items : kServiceItems) {
        if (items.category == category)
            return &items;
    }
    return nullptr;
}

} // namespace

ServiceMessage decodeServiceMessage(const DataRecordRef& ref)
{
    ServiceMessage message;
    const ServiceItems* items = serviceItems(ref.category);
    if (!items)
        return message;
    // Set from the category alone, so it holds even when the record has none of the wanted items.
    message.service = true;
    const qor_datarecord_t record = ref.decode();
    // Items may come in any order; if a type repeats, the last one wins.
    for (size_t i = 0; i < record.item_count; ++i) {
        const qor_dataitem_t& item = record.items[i];
        if (item.type == items->source)
            message.source = qor_dataitem_data_source_identifier_decode(item);
        else if (item.type == items->messageType)
            message.type = qor_dataitem_message_type_decode(item);
        else if (item.type == items->sectorNumber)
            message.sector = qor_dataitem_sector_number_decode(item);
        else if (item.type == items->timeOfDay)
            message.timeOfDay = qor_dataitem_time_of_day_decode(item);
    }
    // QTime can't hold an hour of 24 or more, so such a time is marked invalid as a whole.
    if (message.timeOfDay.hour >= 24)
        message.timeOfDay = {false, 0, 0, 0, 0, 0};
    return message;
}

QDateTime messageTime(const QDateTime& packetTime, const qor_dataitem_time_of_day_t& timeOfDay)
{
    constexpr qint64 kHalfDayMs = 12 * 3600 * 1000;
    QDateTime time = packetTime;
    time.setTime(QTime(int(timeOfDay.hour), int(timeOfDay.minute), int(timeOfDay.second),
                       int(timeOfDay.millisecond)));
    if (!time.isValid() || !packetTime.isValid())
        return time;
    // The message carries no date, so the day that brings it within half a day of the packet is
    // chosen. A packet at 00:00:01 with a message time of 23:59:59 gives an offset of nearly +24
    // hours, and the message moves to the day before.
    const qint64 offset = packetTime.msecsTo(time);
    if (offset > kHalfDayMs)
        return time.addDays(-1);
    if (offset < -kHalfDayMs)
        return time.addDays(1);
    return time;
}

QString clockText(const QDateTime& time)
{
    return time.time().toString(QStringLiteral("hh:mm:ss.zzz"));
}
