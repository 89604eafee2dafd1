#include "airnetfile.h"

#include <QDate>
#include <QTime>

namespace Qor {

AirnetFileReader::AirnetFileReader(QObject* parent)
    : FileReader(parent)
{
}

AirnetFileReader::~AirnetFileReader() = default;

bool AirnetFileReader::openFile()
{
    return true;
}

void AirnetFileReader::closeFile()
{
}

DataPacket AirnetFileReader::readPacket()
{
    DataPacket packet;
    packet.time = QDateTime();
    if (!file.isOpen())
        return packet;
    const QByteArray line = file.readLine();
    // Date and time are parsed apart and then joined as UTC, so that no time
    // falls into a daylight-saving gap of the machine's zone.
    if (line.size() >= 19 && line.at(8) == ':') {
        const QDate date = QDate::fromString(QString::fromLatin1(line.left(8)), QStringLiteral("yyyyMMdd"));
        const QTime time = QTime::fromString(QString::fromLatin1(line.mid(9, 10)), QStringLiteral("hhmmss.zzz"));
        if (date.isValid() && time.isValid())
            packet.time = QDateTime(date, time, Qt::UTC);
    }
    packet.data = QByteArray::fromHex(line.mid(20));
    return packet;
}

void AirnetFileReader::resetFile()
{
    if (file.isOpen())
        file.seek(0);
}

bool AirnetFileReader::atEndFile()
{
    return !file.isOpen() || file.atEnd();
}

} // namespace Qor
