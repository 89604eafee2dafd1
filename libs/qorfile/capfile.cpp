/*
 * Turns a capture file into packets, one record per readPacket() call. openFile() checks the file
 * header and sets headerOk, which the detail helpers receive whenever a record is read, the file
 * is rewound or its end is tested. A record is a 17-octet header, its numbers big-endian, followed
 * by the payload.
 */
#include "capfile.h"

#include "binaryio.h"

#include <QDebug>
#include <QtEndian>

namespace Qor {

namespace {
constexpr int kFileHeaderSize = 16;     // "CaptMsjLAN 03.00"
constexpr int kRecordHeaderSize = 17;
} // namespace

CapFileReader::CapFileReader(QObject* parent)
    : FileReader(parent)
{
}

CapFileReader::~CapFileReader() = default;

bool CapFileReader::openFile()
{
    size = file.size();
    headerOk = false;
    const QString header = QString::fromUtf8(file.read(kFileHeaderSize));
    if (header.size() != kFileHeaderSize || !header.startsWith(QLatin1String("CaptMsjLAN"))) {
        qDebug("Cap file header error");
        return false;
    }
    // In "CaptMsjLAN 03.00" the major version is characters 11 and 12, the minor 14 and 15.
    const int major = header.mid(11, 2).toInt();
    const int minor = header.mid(14, 2).toInt();
    if (major != 3 || minor != 0) {
        qDebug().noquote() << QStringLiteral("Cap file version not supported. Version = %1.%2").arg(major).arg(minor);
        return false;
    }
    headerOk = true;
    return true;
}

void CapFileReader::closeFile()
{
}

DataPacket CapFileReader::readPacket()
{
    DataPacket packet;
    uchar header[kRecordHeaderSize];
    if (!detail::readRecordHeader(file, headerOk, header, kRecordHeaderSize))
        return packet;
    // The length counts the record header too: 117 means 100 octets of payload, while 17 or less
    // gives a packet with empty data.
    const quint16 length = qFromBigEndian<quint16>(header + 1);
    if (header[0] != 'M' || length <= kRecordHeaderSize)
        return packet;
    // A new packet is returned, so nothing a failed read left in packet.data gets out.
    if (!detail::readPayload(file, size, length - kRecordHeaderSize, packet.data))
        return DataPacket();
    packet.time = detail::timeOfDay(qFromBigEndian<quint32>(header + 3));
    packet.linkType = DataPacket::LanLink;
    packet.srcAddress.setAddress(qFromBigEndian<quint32>(header + 7));
    packet.dstAddress.setAddress(qFromBigEndian<quint32>(header + 11));
    packet.port = qFromBigEndian<quint16>(header + 15);
    return packet;
}

void CapFileReader::resetFile()
{
    detail::rewindToRecords(file, headerOk, kFileHeaderSize);
}

bool CapFileReader::atEndFile()
{
    return detail::atEndOfRecords(file, headerOk, size);
}

} // namespace Qor
