/*
 * Selects the recordings of a directory by their names, reads the two hour stamps in a name and
 * derives the output names from it. The hour functions cut the base name at fixed places, so they
 * rely on the 20 digits that rdcuInputFiles() demands.
 */
#include "rdcuextractfiles.h"

#include <QDebug>
#include <QDir>
#include <QRegularExpression>

namespace {

constexpr int kStampLength = 10;

// "01" to "64" for serial lines 0 to 63.
QString lineNumber(int line)
{
    return QStringLiteral("%1").arg(line + 1, 2, 10, QLatin1Char('0'));
}

// "yyyyMMddHH" as written, never passing through the local zone (whose
// clock changes would lose or double an hour).
QDateTime hourOfStamp(const QString& stamp)
{
    // "2024010213" becomes 2 January 2024, 13:00. Digits that form no date or hour, such as month
    // 13, give an invalid QDateTime; the name filter does not catch these.
    const QDate date = QDate::fromString(stamp.left(8), QStringLiteral("yyyyMMdd"));
    const QTime hour = QTime::fromString(stamp.mid(8, 2), QStringLiteral("HH"));
    return QDateTime(date, hour, Qt::UTC);
}

} // namespace

QList<QFileInfo> rdcuInputFiles(const QString& path)
{
    const QDir dir(path);
    const QFileInfo dirInfo(path);
    // QDir takes an empty path as the current directory, so it is refused here.
    if (path.isEmpty() || !dirInfo.isDir() || !dirInfo.isReadable())
        return {};
    static const QRegularExpression kName(QStringLiteral("^[0-9]{20}$"));
    const QFileInfoList entries = dir.entryInfoList(
        {QStringLiteral("*.Z"), QStringLiteral("*")}, QDir::Files | QDir::Readable, QDir::Name);
    QList<QFileInfo> inputs;
    for (const QFileInfo& entry : entries) {
        // The suffix starts after the last dot and the base name ends at the first, so D.x.Z
        // passes as D, while D.Z.x is left out.
        const QString suffix = entry.suffix();
        if (!entry.isReadable() || !(suffix.isEmpty() || suffix == QLatin1String("Z"))
            || !kName.match(entry.baseName()).hasMatch())
            continue;
        // Base names kept here all have 20 digits, so in name order files sharing one stand
        // together, and comparing with the last kept is enough. D sorts before D.Z, so the plain
        // file wins.
        if (!inputs.isEmpty() && inputs.last().baseName() == entry.baseName()) {
            qDebug().noquote() << QStringLiteral("Left out, same name as ") + inputs.last().fileName()
                                      + QStringLiteral(": ") + entry.fileName();
            continue;
        }
        inputs << entry;
    }
    return inputs;
}

QDateTime rdcuBeginHour(const QFileInfo& input)
{
    return hourOfStamp(input.baseName().left(kStampLength));
}

QDateTime rdcuEndHour(const QFileInfo& input)
{
    // For "20240102132024010214" this is 14:00, and rdcuBeginHour() gives 13:00.
    return hourOfStamp(input.baseName().mid(kStampLength, kStampLength));
}

QString rdcuSerialFileName(const QFileInfo& input, int line)
{
    return QStringLiteral("%1_serial_%2.rex").arg(input.baseName(), lineNumber(line));
}

QString rdcuIndexFileName(int line)
{
    return QStringLiteral("index_serial_%1.rei").arg(lineNumber(line));
}

QString rdcuIndexDescription(int line)
{
    return QStringLiteral("RDCU Recording Serial Line %1").arg(lineNumber(line));
}
