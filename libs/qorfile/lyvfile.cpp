/*
 * Writes a recording as two files: a text index with one line per packet, and beside it a .dat
 * file with the payloads back to back. openFile() writes the index header and resets lastTime and
 * offset, which writePacket() then carries from packet to packet; closeFile() ends the index with
 * its closing tag.
 */
#include "lyvfile.h"

#include <QFileInfo>

namespace Qor {

LyvV1FileWriter::LyvV1FileWriter(QObject* parent)
    : FileWriter(parent)
{
    fileType = LyvV1;
}

LyvV1FileWriter::~LyvV1FileWriter()
{
    // Closed here because, once this destructor is done, dataFile is gone and virtual calls no
    // longer reach this class's closeFile().
    if (isOpen())
        close();
}

QString LyvV1FileWriter::dataFilePath(const QString& indexPath)
{
    const QFileInfo index(indexPath);
    QString name = index.fileName();
    // Just the last suffix goes: "a.b.lyv" gives "a.b.dat", and a name without a dot simply gains
    // ".dat".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return index.absoluteDir().absoluteFilePath(name + QStringLiteral(".dat"));
}

bool LyvV1FileWriter::checkFile() const
{
    if (fileType != LyvV1)
        return false;
    const QFileInfo index(path);
    const QFileInfo data(dataFilePath(path));
    // An index itself named *.dat would share its path with the data file.
    if (data.absoluteFilePath() == index.absoluteFilePath())
        return false;
    // An index and data file that are one file through a link.
    if (data.exists() && index.exists() && data.canonicalFilePath() == index.canonicalFilePath())
        return false;
    return !data.exists() || (data.isFile() && data.isWritable());
}

bool LyvV1FileWriter::openFile()
{
    if (fileType != LyvV1)
        return false;
    dataFile.setFileName(dataFilePath(path));
    if (!dataFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    // The start time in seconds with its milliseconds, written exactly.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Padded to three digits: 1500000000007 ms becomes 1500000000.007, where an unpadded 7 would
    // read as 700 ms.
    const QString startTime =
        QStringLiteral("%1.%2").arg(now / 1000).arg(int(now % 1000), 3, 10, QLatin1Char('0'));
    const QString header = QStringLiteral("<header>\n")
                           + QStringLiteral("FileName=") + QFileInfo(dataFile.fileName()).fileName()
                           + QStringLiteral("\nFileVersion=1.0\n")
                           + QStringLiteral("StartTime=") + startTime
                           + QStringLiteral("\n</header>\n<data>\n");
    lastTime = QDateTime();
    offset = 0;
    const QByteArray bytes = header.toUtf8();
    return file.write(bytes) == bytes.size();
}

bool LyvV1FileWriter::closeFile()
{
    // Nothing to finish when opening failed before the header was written.
    if (!dataFile.isOpen())
        return false;
    // The flush result is kept from before close(); error() then adds a failure of the close
    // itself.
    bool ok = dataFile.flush();
    dataFile.close();
    ok = dataFile.error() == QFileDevice::NoError && ok;
    const QByteArray trailer("</data>\n");
    // The write stands before "&& ok", so the trailer goes out even when the data file failed.
    return file.write(trailer) == trailer.size() && ok;
}

bool LyvV1FileWriter::writePacket(const DataPacket& packet)
{
    if (!dataFile.isOpen())
        return false;
    const qint64 size = packet.data.size();
    const bool dataOk = dataFile.write(packet.data) == size;
    // The first packet is measured against itself and gets 0. Packets of 100 and 50 octets, 250 ms
    // apart, give the lines "0,0,100,100" and "0.25,100,50,150".
    if (!lastTime.isValid())
        lastTime = packet.time;
    // Seconds in the general notation with six significant digits (0.25,
    // 12.5, 123457); an invalid time on either side gives 0.
    const QString line = QStringLiteral("%1,%2,%3,%4\n")
                             .arg(QString::number(lastTime.msecsTo(packet.time) / 1000.0))
                             .arg(offset)
                             .arg(size)
                             .arg(offset + quint64(size));
    lastTime = packet.time;
    offset += quint64(size);
    const QByteArray bytes = line.toLatin1();
    return file.write(bytes) == bytes.size() && dataOk;
}

} // namespace Qor
