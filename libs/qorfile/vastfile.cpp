/*
 * Splits a recording into blocks by the length each one carries, and writes packets back as bare
 * payload. The reader takes the file size once on opening and measures every block and the end of
 * reading against it, so opening must come first.
 */
#include "vastfile.h"

#include "binaryio.h"

#include <QDebug>
#include <QtEndian>

#include <cstring>

namespace Qor {

namespace {
constexpr int kBlockHeaderSize = 3;   // category, LEN
constexpr bool kHeaderOk = true;      // no file header that could be refused
} // namespace

VastFileReader::VastFileReader(QObject* parent)
    : FileReader(parent)
{
}

VastFileReader::~VastFileReader() = default;

bool VastFileReader::openFile()
{
    size = file.size();
    return true;
}

void VastFileReader::closeFile()
{
}

DataPacket VastFileReader::readPacket()
{
    DataPacket packet;
    if (!file.isOpen())
        return packet;
    uchar header[kBlockHeaderSize];
    if (!detail::readExact(file, header, kBlockHeaderSize))
        return packet;
    // LEN counts the three header octets too: 30 00 06 gives 6, so three more octets follow.
    const quint16 length = qFromBigEndian<quint16>(header + 1);
    qDebug("Cat=%u Len=%u", unsigned(header[0]), unsigned(length));
    if (length <= kBlockHeaderSize)
        return packet;
    // LEN comes from the file: a block running past the end is not in it, and
    // the reading stops there.
    if (file.pos() + (length - kBlockHeaderSize) > size) {
        // Leaves no position inside the cut block, where payload octets would be taken for the
        // next header.
        file.seek(size);
        return packet;
    }
    QByteArray block(length, Qt::Uninitialized);
    memcpy(block.data(), header, kBlockHeaderSize);
    if (!detail::readExact(file, block.data() + kBlockHeaderSize, length - kBlockHeaderSize))
        return packet;
    packet.data = block;
    packet.time = QDateTime();
    return packet;
}

void VastFileReader::resetFile()
{
    detail::rewindToRecords(file, kHeaderOk, 0);
}

bool VastFileReader::atEndFile()
{
    return detail::atEndOfRecords(file, kHeaderOk, size);
}

VastFileWriter::VastFileWriter(QObject* parent)
    : FileWriter(parent)
{
    fileType = Vast;
}

VastFileWriter::~VastFileWriter()
{
    // Closing has to happen here: once the base destructor runs, the overrides of this class can
    // no longer be reached.
    if (isOpen())
        close();
}

bool VastFileWriter::checkFile() const
{
    return fileType == Vast;
}

bool VastFileWriter::openFile()
{
    return fileType == Vast;
}

bool VastFileWriter::closeFile()
{
    return true;
}

bool VastFileWriter::writePacket(const DataPacket& packet)
{
    // A partial write counts as failure, as does the -1 of an error.
    return file.write(packet.data) == packet.data.size();
}

} // namespace Qor
