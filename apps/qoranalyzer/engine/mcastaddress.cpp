/*
 * Reads the address and port texts through one strict decimal reader, which reports failure as -1
 * so that a legitimate 0 octet stays distinct from an error.
 */
#include "mcastaddress.h"

#include <QStringList>

namespace {
// A decimal number of at most `digits` digits not above `max`; -1 otherwise.
int decimal(const QString& text, int digits, int max)
{
    const QString t = text.trimmed();
    // Limiting the digits also keeps the sum below from overflowing: five digits reach 99999 at
    // most.
    if (t.isEmpty() || t.size() > digits)
        return -1;
    int value = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value <= max ? value : -1;
}
}

QHostAddress parseMulticastGroup(const QString& text)
{
    // Empty parts are kept, so "239..1.1" has four parts and fails on the empty one.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return QHostAddress();
    quint32 address = 0;
    for (const QString& part : parts) {
        const int octet = decimal(part, 3, 255);
        if (octet < 0)
            return QHostAddress();
        address = address << 8 | quint32(octet);
    }
    const QHostAddress group(address);
    return group.isMulticast() ? group : QHostAddress();
}

quint16 parsePort(const QString& text)
{
    const int port = decimal(text, 5, 65535);
    return port > 0 ? quint16(port) : 0;
}
