/*
 * Stores a record as a range of a shared buffer and decodes it again on request. The constructors
 * with data delegate in a chain, from profile pointer to profile value to explicit range, so the
 * last one does all the storing.
 */
#include "datarecordref.h"

DataRecordRef::DataRecordRef()
    : packetTime(QDateTime::currentDateTimeUtc())
{
}

DataRecordRef::DataRecordRef(quint32 category, const qor_uap_t* uap, const QByteArray& data,
                             quint32 packetIndex, const QDateTime& time)
    : DataRecordRef(category, uap ? *uap : qor_uap_t{nullptr, nullptr}, data, packetIndex, time)
{
}

// Takes the whole array as the range: nine octets give offset 0 and length 9.
DataRecordRef::DataRecordRef(quint32 category, qor_uap_t uap, const QByteArray& data,
                             quint32 packetIndex, const QDateTime& time)
    : DataRecordRef(category, uap, data, 0, data.size(), packetIndex, time)
{
}

DataRecordRef::DataRecordRef(quint32 category, qor_uap_t uap, const QByteArray& buffer, int offset,
                             int length, quint32 packetIndex, const QDateTime& time)
    : packetIndex(packetIndex), packetTime(time), category(category), uap(uap), buffer(buffer),
      offset(offset), length(length)
{
}

qor_datarecord_t DataRecordRef::decode() const
{
    // The offset applies to the octets, and the length stops the decoder before whatever follows
    // the record in the buffer.
    return qor_datarecord_decode(reinterpret_cast<const uint8_t*>(buffer.constData()) + offset,
                                 size_t(length), category, uap);
}
