#ifndef QORANALYZER_DATARECORDREF_H
#define QORANALYZER_DATARECORDREF_H

#include <qorcodec.h>

#include <QByteArray>
#include <QDateTime>

// One decoded record kept as its own octets (FSPEC and items), to be decoded
// again when it is shown, filtered or exported.
//
// The octets are held as a range of a shared, never-changed buffer: usually
// the payload of the packet the record came from, which the packet list
// holds anyway, so a stored record costs no copy and no allocation. Every
// copy keeps the buffer alive, so a copy outlives its original. The record
// that decode() returns points into that buffer: keep this value while you
// use it.
class DataRecordRef
{
public:
    // Only fills lists before real values are assigned: index 0, the current
    // UTC time, category 0, no profile, no octets (decodes to an invalid record).
    DataRecordRef();
    // A record of exactly the given octets.
    DataRecordRef(quint32 category, const qor_uap_t* uap, const QByteArray& data,
                  quint32 packetIndex, const QDateTime& time);
    DataRecordRef(quint32 category, qor_uap_t uap, const QByteArray& data,
                  quint32 packetIndex, const QDateTime& time);
    // A record of `length` octets at `offset` of `buffer`, shared, not copied.
    // The range must lie inside the buffer.
    DataRecordRef(quint32 category, qor_uap_t uap, const QByteArray& buffer, int offset, int length,
                  quint32 packetIndex, const QDateTime& time);

    qor_datarecord_t decode() const;
    const QDateTime& time() const { return packetTime; }
    // The record's own octets, FSPEC and items, exactly its length (a copy).
    QByteArray data() const { return buffer.mid(offset, length); }
    int size() const { return length; }

    quint32 packetIndex = 0;  // numbering chosen by the creator
    QDateTime packetTime;     // time of the carrying packet
    quint32 category = 0;
    qor_uap_t uap = {nullptr, nullptr};

private:
    QByteArray buffer;  // shared; never written through this value
    int offset = 0;
    int length = 0;
};

#endif
