#ifndef QORANALYZER_TOOLWINDOWFIXTURES_H
#define QORANALYZER_TOOLWINDOWFIXTURES_H

// Hand-made inputs of the tool-window tests: CAT034 service messages and
// CAT048 plots as octets, and .rex recordings written as XML text.

#include <datarecordref.h>

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace fixtures {

// CAT034 with SAC 1 / SIC 2. `tod` is the 24-bit Time of Day in 1/128 s.
QByteArray northMarker(quint32 tod);                 // 22 00 0A E0 01 02 01 T1 T2 T3
QByteArray sectorCrossing(quint8 sector, quint32 tod);  // 22 00 0B F0 01 02 02 T1 T2 T3 NN
QByteArray sectorWithoutTime(quint8 sector);         // 22 00 08 D0 01 02 02 NN
QByteArray timeOfDayOnly(quint32 tod);               // 22 00 09 A0 01 02 T1 T2 T3
QByteArray messageOfType(quint8 type, quint32 tod);  // as northMarker with another type
QByteArray cat048Plot();                             // 30 00 0C 94 ... one plot

// A CAT034 fixture above sent by another radar (its SAC and SIC replaced).
QByteArray fromRadar(QByteArray block, quint8 sac, quint8 sic);

// Raw Time of Day of a clock time (1/128 s, truncated).
quint32 tod(int hour, int minute, int second, int millisecond);

// "2024-01-01 hh:mm:ss.zzz" etc. as UTC.
QDateTime utc(const QString& text);

struct Datagram
{
    QString timestamp;  // the element's text as it stands ("" gives an invalid time)
    QByteArray data;
};

// Writes a .rex recording by hand; false when the file cannot be written.
bool writeRex(const QString& path, const QList<Datagram>& datagrams);

// The first record of `block` (decoded under the standard profile) as the
// analysis sees it, carried by a packet of time `time`.
DataRecordRef recordRef(const QByteArray& block, const QDateTime& time);

} // namespace fixtures

#endif
