/*
 * Reads records that follow one another from offset 0, each a 6-octet little-endian header and its
 * payload. The size taken in openFile() is what readPacket() and atEndFile() measure against.
 */
#include "kelatmfile.h"

#include "binaryio.h"

#include <QtEndian>

namespace Qor {

namespace {
constexpr int kRecordHeaderSize = 6;   // milliseconds since midnight, length
constexpr bool kHeaderOk = true;      // no file header that could be refused
} // namespace

KelATMFileReader::KelATMFileReader(QObject* parent)
    : FileReader(parent)
{
}

KelATMFileReader::~KelATMFileReader() = default;

bool KelATMFileReader::openFile()
{
    size = file.size();
    return true;
}

void KelATMFileReader::closeFile()
{
}

DataPacket KelATMFileReader::readPacket()
{
    DataPacket packet;
    uchar header[kRecordHeaderSize];
    if (!detail::readRecordHeader(file, kHeaderOk, header, kRecordHeaderSize))
        return packet;
    // The header 10 27 00 00 05 00 gives 10000 ms, which is 00:00:10, and 5 payload octets. A
    // failed read returns a fresh packet, not the partly filled one.
    if (!detail::readPayload(file, size, qFromLittleEndian<quint16>(header + 4), packet.data))
        return DataPacket();
    packet.time = detail::timeOfDay(qFromLittleEndian<quint32>(header));
    return packet;
}

void KelATMFileReader::resetFile()
{
    detail::rewindToRecords(file, kHeaderOk, 0);
}

bool KelATMFileReader::atEndFile()
{
    return detail::atEndOfRecords(file, kHeaderOk, size);
}

} // namespace Qor
