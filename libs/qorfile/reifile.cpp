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
    skipped.clear();
    if (!index.loadFromFile(file.fileName()))
        return false;
    // A listed file that is no recording is left out here, so that an index
    // of nothing but such files fails as one bad recording does, instead of
    // opening empty.
    const QList<QFileInfo> listed = index.getFileList();
    QList<QFileInfo> readable;
    for (int i = 0; i < listed.size(); ++i) {
        const QString path = listed.at(i).filePath().isEmpty() ? QString() : listed.at(i).absoluteFilePath();
        if (rexReader.open(path, Rex)) {
            readable.append(listed.at(i));
        } else {
            qDebug().noquote() << QStringLiteral("Skip index entry %1: %2: %3").arg(i + 1).arg(path, rexReader.errorString());
            skipped.append({i + 1, path, rexReader.errorString()});
        }
        rexReader.close();
    }
    index.setFileList(readable);
    return !readable.isEmpty();
}

const QVector<IndexFileReader::SkippedEntry>& IndexFileReader::skippedEntries() const
{
    return skipped;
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
    DataPacket packet = rexReader.read();
    datagramRead = rexReader.readMessage();
    return packet;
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

QStringList skippedEntryLines(const FileReader& reader)
{
    QStringList lines;
    if (const auto* index = qobject_cast<const IndexFileReader*>(&reader)) {
        for (const IndexFileReader::SkippedEntry& entry : index->skippedEntries())
            lines << QStringLiteral("Entry #%1 %2: %3").arg(entry.position).arg(entry.path, entry.reason);
    }
    return lines;
}

} // namespace Qor
