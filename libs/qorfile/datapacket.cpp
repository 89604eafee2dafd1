/*
 * Builds packets stamped with the current UTC time and names their data formats.
 */
#include "datapacket.h"

DataPacket::DataPacket()
    : time(QDateTime::currentDateTimeUtc())
{
}

DataPacket::DataPacket(const QByteArray& data)
    : time(QDateTime::currentDateTimeUtc()), data(data)
{
}

QString DataPacket::dataFormatToString(DataFormat format)
{
    static const char* const kTexts[] = {
        "UNKNOWN", "ASTERIX", "ASTERIX RADAR", "ASTERIX ADS-B/MLAT", "ALENIA MP2", "AIRCAT", "GEN18",
    };
    // FillerFormat (7) lies past the seven texts, so it gives "UNDEFINED" too.
    if (format < sizeof(kTexts) / sizeof(kTexts[0]))
        return QString::fromLatin1(kTexts[format]);
    return QStringLiteral("UNDEFINED");
}
