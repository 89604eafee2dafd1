#ifndef LYVERN_TESTS_KERNELDROPS_H
#define LYVERN_TESTS_KERNELDROPS_H

// The kernel's own count of datagrams dropped on a UDP socket, read from
// outside the program, to hold the recorder's status line against.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace lyverntest {

// The drops of the IPv4 UDP socket bound to port (the last field of its line
// in /proc/net/udp); -1 when there is none.
inline qint64 kernelDrops(quint16 port)
{
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray local = ':' + QByteArray::number(port, 16).rightJustified(4, '0').toUpper();
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 2 && fields[1].endsWith(local))
            return fields.last().toLongLong();
    }
    return -1;
}

} // namespace lyverntest

#endif
