#ifndef QORANALYZER_DATARECORDREF_H
#define QORANALYZER_DATARECORDREF_H

#include <qorcodec.h>

#include <QByteArray>
#include <QDateTime>

// One decoded record kept as its own octets (FSPEC and items), to be decoded
// again when it is shown, filtered or exported. The record that decode()
// returns points into `data`: keep this value, unchanged, while you use it.
class DataRecordRef
{
public:
    // Only fills lists before real values are assigned: index 0, the current
    // UTC time, category 0, no profile, no octets (decodes to an invalid record).
    DataRecordRef();
    DataRecordRef(quint32 category, const qor_uap_t* uap, const QByteArray& data,
                  quint32 packetIndex, const QDateTime& time);
    DataRecordRef(quint32 category, qor_uap_t uap, const QByteArray& data,
                  quint32 packetIndex, const QDateTime& time);

    qor_datarecord_t decode() const;
    const QDateTime& time() const { return packetTime; }

    quint32 packetIndex = 0;  // numbering chosen by the creator
    QDateTime packetTime;     // time of the carrying packet
    quint32 category = 0;
    qor_uap_t uap = {nullptr, nullptr};
    QByteArray data;
};

#endif
