#include "rezfile.h"

#include "qxz.h"

#include <QDebug>
#include <QFileInfo>

namespace Qor {

RezFileReader::RezFileReader(QObject* parent)
    : FileReader(parent)
{
}

RezFileReader::~RezFileReader() = default;

bool RezFileReader::openFile()
{
    // After a failed open nothing must come from an earlier file.
    ready = false;
    rexReader.close();
    try {
        // Each open() makes a file under a fresh name, so the file of an
        // earlier open goes first.
        if (!tempFile.fileName().isEmpty())
            tempFile.remove();
        // The new file stays on disk, closed, until the reader is destroyed,
        // and xz writes it by name.
        if (!tempFile.open())
            return false;
        tempFile.close();
        qDebug().noquote() << QStringLiteral("Temp rex file: ") + tempFile.fileName();

        QXz xz;
        if (!xz.decompressFile(file.fileName(), tempFile.fileName(), true)) {
            qDebug().noquote() << QStringLiteral("Failed to decompress file ") + file.fileName()
                                      + QStringLiteral(" to ") + tempFile.fileName();
            tempFile.remove();
            return false;
        }
        if (!rexReader.open(tempFile.fileName(), Rex)) {
            qDebug().noquote() << QStringLiteral("Failed to open rex file ") + tempFile.fileName();
            tempFile.remove();
            return false;
        }
        ready = true;
        return true;
    } catch (...) {
        // No exception leaves the reader; a failed open leaves no file behind.
        rexReader.close();
        tempFile.remove();
        return false;
    }
}

void RezFileReader::closeFile()
{
    rexReader.close();
}

DataPacket RezFileReader::readPacket()
{
    if (!ready)
        return DataPacket();
    DataPacket packet = rexReader.read();
    datagramRead = rexReader.readMessage();
    return packet;
}

void RezFileReader::resetFile()
{
    if (ready)
        rexReader.reset();
}

bool RezFileReader::atEndFile()
{
    return !ready || rexReader.atEnd();
}

} // namespace Qor
