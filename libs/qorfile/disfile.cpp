/*
 * Reads a text log line by line, turning each line's leading time and trailing hexadecimal digits
 * into a packet.
 */
#include "disfile.h"

#include <QDate>
#include <QTime>

namespace Qor {

DisFileReader::DisFileReader(QObject* parent)
    : FileReader(parent)
{
}

DisFileReader::~DisFileReader() = default;

bool DisFileReader::openFile()
{
    return true;
}

void DisFileReader::closeFile()
{
}

DataPacket DisFileReader::readPacket()
{
    DataPacket packet;
    if (!file.isOpen())
        return packet;
    const QByteArray line = file.readLine();
    // The message starts at offset 17 (13 characters of time, 4 of separator), so 19 is the
    // shortest line holding one octet.
    if (line.size() < 19)
        return packet;
    const QTime time = QTime::fromString(QString::fromLatin1(line.left(13)), QStringLiteral("[hh:mm:ss.zzz"));
    packet.time = QDateTime(QDate(), time, Qt::UTC);
    packet.data = QByteArray::fromHex(line.mid(17));
    return packet;
}

void DisFileReader::resetFile()
{
    if (file.isOpen())
        file.seek(0);
}

bool DisFileReader::atEndFile()
{
    return !file.isOpen() || file.atEnd();
}

} // namespace Qor
