#ifndef QORFILE_DATAPACKET_H
#define QORFILE_DATAPACKET_H

#include "qorfile_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QString>

// One recorded or received chunk of data with its time and the facts about the
// link it came on. A packet built without a time carries the moment of its
// construction in UTC: the programs use that as the time of receipt.
class QORFILE_EXPORT DataPacket
{
public:
    enum LinkType : quint32 {
        NoLink = 0,
        SerialLink = 1,
        LanLink = 2,
        FillerLink = 3
    };

    enum DataFormat : quint32 {
        UnknownFormat = 0,
        Asterix = 1,
        AsterixRadar = 2,
        AsterixAdsbMlat = 3,
        AleniaMp2 = 4,
        Aircat = 5,
        Gen18 = 6,
        FillerFormat = 7
    };

    DataPacket();
    explicit DataPacket(const QByteArray& data);
    DataPacket(const DataPacket& other) = default;
    DataPacket(DataPacket&& other) = default;
    DataPacket& operator=(const DataPacket& other) = default;
    DataPacket& operator=(DataPacket&& other) = default;
    ~DataPacket() = default;

    // "UNKNOWN", "ASTERIX", ... for 0 to 6; "UNDEFINED" for every larger value.
    static QString dataFormatToString(DataFormat format);

    QDateTime time;
    QByteArray data;              // empty: no message was read
    LinkType linkType = NoLink;
    quint32 serialLine = 0;
    QHostAddress srcAddress;
    QHostAddress dstAddress;
    quint16 port = 0;
    DataFormat dataFormat = UnknownFormat;
};

#endif
