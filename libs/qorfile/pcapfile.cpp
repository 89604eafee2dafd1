/*
 * Reads a capture front to back: openFile checks the header and leaves the file at the first
 * record, then each readPacket takes one record header and its payload. The size and headerOk set
 * by openFile guard the later reads.
 */
#include "pcapfile.h"

#include "binaryio.h"

#include <QtEndian>

#include <cstring>

namespace Qor {

namespace {
constexpr int kFileHeaderSize = 24;
constexpr int kRecordHeaderSize = 16;
// Compared as raw octets, so a capture in the other byte order or with nanosecond times is
// refused.
const uchar kMagic[4] = {0xD4, 0xC3, 0xB2, 0xA1};
} // namespace

PcapFileReader::PcapFileReader(QObject* parent)
    : FileReader(parent)
{
}

PcapFileReader::~PcapFileReader() = default;

bool PcapFileReader::openFile()
{
    size = file.size();
    uchar header[kFileHeaderSize];
    // The snapshot length is not checked: libpcap writes 262144 nowadays, and
    // every record length is checked against the file anyway.
    headerOk = detail::readExact(file, header, kFileHeaderSize) && memcmp(header, kMagic, sizeof kMagic) == 0;
    return headerOk;
}

void PcapFileReader::closeFile()
{
}

DataPacket PcapFileReader::readPacket()
{
    DataPacket packet;
    if (!file.isOpen() || !headerOk)
        return packet;
    uchar header[kRecordHeaderSize];
    if (!detail::readExact(file, header, kRecordHeaderSize)
        || !detail::readPayload(file, size, qFromLittleEndian<quint32>(header + 8), packet.data)) {
        // A cut-off record ends the reading, and a fresh packet is returned in place of the partly
        // filled one.
        close();
        return DataPacket();
    }
    // Widened to 64 bits, since seconds * 1000 overflows 32. 10 s and 999600 us give 10000 + 1000
    // = 11000 ms: rounding may carry into the next second.
    const qint64 seconds = qFromLittleEndian<quint32>(header);
    const qint64 micros = qFromLittleEndian<quint32>(header + 4);
    // Microseconds to milliseconds, rounded half away from zero.
    packet.time = QDateTime::fromMSecsSinceEpoch(seconds * 1000 + (micros + 500) / 1000, Qt::UTC);
    return packet;
}

void PcapFileReader::resetFile()
{
    if (!file.isOpen() && (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)))
        return;
    // Running openFile again, rather than seeking past the header, also renews size and headerOk.
    if (!file.seek(0) || !openFile())
        close();
}

bool PcapFileReader::atEndFile()
{
    return detail::atEndOfRecords(file, headerOk, size);
}

} // namespace Qor
