#include "reifile.h"

#include <QDebug>

namespace Qor {

IndexFileReader::IndexFileReader(QObject* parent)
    : FileReader(parent)
{
}

IndexFileReader::~IndexFileReader() = default;

bool IndexFileReader::openFile()
{
    // A reader opened again lists its recordings once, not once per open.
    index.setFileList({});
    index.setDescription(QString());
    index.setVersion(1);
    resetFile();
    return index.loadFromFile(file.fileName()) && !index.getFileList().isEmpty();
}

void IndexFileReader::closeFile()
{
}

bool IndexFileReader::innerDone()
{
    return openedEntry == current && (openFailed || rexReader.atEnd());
}

DataPacket IndexFileReader::readPacket()
{
    if (innerDone()) {
        rexReader.close();
        ++current;
    }
    const QList<QFileInfo>& files = index.getFileList();
    if (current >= files.size()) {
        close();
        return DataPacket();
    }
    if (openedEntry != current) {
        const QString path = files.at(current).absoluteFilePath();
        qDebug().noquote() << QStringLiteral("Open new file: ") + path;
        openedEntry = current;
        openFailed = !rexReader.open(path, Rex);
        if (openFailed)
            return DataPacket();
    }
    return rexReader.read();
}

void IndexFileReader::resetFile()
{
    rexReader.close();
    current = 0;
    openedEntry = -1;
    openFailed = false;
}

bool IndexFileReader::atEndFile()
{
    const int count = index.getFileList().size();
    // Past the last recording counts as the end too, so a caller that reads
    // once more does not loop for ever.
    return current >= count || (current == count - 1 && innerDone());
}

} // namespace Qor
