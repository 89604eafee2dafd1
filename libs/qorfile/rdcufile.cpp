/*
 * Decodes a recording of fixed-size record headers, each followed by its payload. openFile takes
 * the two times from the file header and sets headerOk, on which the later reads depend;
 * readPacket then fills in payload, time, link and format from one record. resetFile goes back to
 * the first record without decoding the file header again.
 */
#include "rdcufile.h"

#include "binaryio.h"

#include <QDebug>
#include <QtEndian>

#include <cstring>

namespace Qor {

namespace {

// Made up of begin time 4, skipped 12, end time 4 and skipped 12 octets, as openFile reads them.
constexpr qint64 kFileHeaderSize = 32;
constexpr int kRecordHeaderSize = 28;

// Seconds since 1970, 4 octets little-endian.
bool readHeaderTime(QFile& file, QDateTime& time)
{
    uchar seconds[4];
    if (!detail::readExact(file, seconds, sizeof seconds))
        return false;
    time = QDateTime::fromSecsSinceEpoch(qFromLittleEndian<quint32>(seconds), Qt::UTC);
    return true;
}

bool skip(QFile& file, qint64 count)
{
    // Bounds count to 16; both callers pass 12. Reading instead of seeking lets a header cut short
    // show up as a failure.
    char unused[16];
    return detail::readExact(file, unused, count);
}

DataPacket::DataFormat formatOfCode(uchar code)
{
    switch (code) {
    case 0:
        return DataPacket::AsterixRadar;
    case 1:
        return DataPacket::Aircat;
    case 5:
        return DataPacket::AleniaMp2;
    case 12:
        return DataPacket::AsterixAdsbMlat;
    case 13:
        return DataPacket::Gen18;
    default:
        // An unknown code is logged and the packet is still delivered with its data.
        qDebug("Unknown format 0x%02X", unsigned(code));
        return DataPacket::UnknownFormat;
    }
}

} // namespace

RdcuFileReader::RdcuFileReader(QObject* parent)
    : FileReader(parent)
{
}

RdcuFileReader::~RdcuFileReader() = default;

QDateTime RdcuFileReader::beginTime() const
{
    return m_beginTime;
}

QDateTime RdcuFileReader::endTime() const
{
    return m_endTime;
}

bool RdcuFileReader::openFile()
{
    size = file.size();
    // Cleared first, so a failed open does not leave the times of the previous file behind.
    headerOk = false;
    m_beginTime = QDateTime();
    m_endTime = QDateTime();
    if (!readHeaderTime(file, m_beginTime))
        return false;
    qDebug().noquote() << "RDCU recording begin at:" << m_beginTime.toString(Qt::ISODate);
    if (!skip(file, 12) || !readHeaderTime(file, m_endTime))
        return false;
    qDebug().noquote() << "RDCU recording end at:" << m_endTime.toString(Qt::ISODate);
    headerOk = skip(file, 12);
    return headerOk;
}

void RdcuFileReader::closeFile()
{
}

DataPacket RdcuFileReader::readPacket()
{
    DataPacket packet;
    uchar header[kRecordHeaderSize];
    if (!detail::readRecordHeader(file, headerOk, header, kRecordHeaderSize))
        return packet;
    // A signed 32-bit count in the format: 2^31 and more is an empty payload,
    // and the next record follows the header. A record cut short by the end
    // of the file keeps the octets that are there.
    const quint32 length = qFromLittleEndian<quint32>(header + 24);
    if (length < 0x80000000u)
        detail::readPayloadUpToEnd(file, size, length, packet.data);

    // Octets 4 to 7 are not used. 10 s and 999600 us give 10999 ms here, where the pcap reader
    // rounds to 11000.
    const qint64 seconds = qFromLittleEndian<quint32>(header);
    const qint64 micros = qFromLittleEndian<quint32>(header + 8);
    // Microseconds to milliseconds with the remainder dropped.
    packet.time = QDateTime::fromMSecsSinceEpoch(seconds * 1000 + micros / 1000, Qt::UTC);

    static const uchar kZeros[12] = {};
    if (memcmp(header + 16, kZeros, sizeof kZeros) == 0) {
        packet.linkType = DataPacket::FillerLink;
        packet.dataFormat = DataPacket::FillerFormat;
        return packet;
    }
    // All four link octets set mean LAN; otherwise the first of them is the serial line number.
    if (qFromLittleEndian<quint32>(header + 16) == 0xFFFFFFFFu) {
        packet.linkType = DataPacket::LanLink;
    } else {
        packet.linkType = DataPacket::SerialLink;
        packet.serialLine = header[16];
    }
    packet.dataFormat = formatOfCode(header[20]);
    return packet;
}

void RdcuFileReader::resetFile()
{
    detail::rewindToRecords(file, headerOk, kFileHeaderSize);
}

bool RdcuFileReader::atEndFile()
{
    return detail::atEndOfRecords(file, headerOk, size);
}

} // namespace Qor
