#include "mcastaddress.h"

#include <QStringList>

#include <limits>

namespace {
// A decimal number of at most `digits` digits not above `max`; -1 otherwise.
// However many digits, the value cannot overflow: it stops above `max`.
int decimal(const QString& text, int digits, int max)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > digits)
        return -1;
    int value = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
        if (value > max)
            return -1;
    }
    return value;
}
}

QHostAddress parseIPv4Address(const QString& text)
{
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
    return QHostAddress(address);
}

QHostAddress parseMulticastGroup(const QString& text)
{
    const QHostAddress group = parseIPv4Address(text);
    return isMulticastGroup(group) ? group : QHostAddress();
}

QHostAddress parseHostAddress(const QString& text)
{
    // Only an IPv6 address has a colon: what has none is read as IPv4, so
    // that "10.1" is refused here too.
    if (!text.contains(QLatin1Char(':')))
        return parseIPv4Address(text);
    const QHostAddress address(text);
    return address.protocol() == QAbstractSocket::IPv6Protocol ? address : QHostAddress();
}

bool isIPv4Address(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol;
}

bool isMulticastGroup(const QHostAddress& address)
{
    return isIPv4Address(address) && address.isMulticast();
}

bool isHostAddress(const QHostAddress& address)
{
    return isIPv4Address(address) || address.protocol() == QAbstractSocket::IPv6Protocol;
}

bool isDestination(const QHostAddress& address)
{
    // Qt reads both unspecified addresses, and 0.0.0.0 mapped into IPv6, as
    // the IPv4 address 0.
    bool ipv4 = false;
    return isHostAddress(address) && !(address.toIPv4Address(&ipv4) == 0 && ipv4);
}

QString notHostAddress(const QString& text)
{
    return QStringLiteral("\"%1\" is not an IPv4 address (0.0.0.0 to 255.255.255.255) or an IPv6 address").arg(text);
}

QString notDestination(const QString& text)
{
    if (!isHostAddress(parseHostAddress(text)))
        return notHostAddress(text);
    return QStringLiteral("\"%1\" is the unspecified address, not one to send to").arg(text);
}

QString notMulticastGroup(const QString& text)
{
    return QStringLiteral("\"%1\" is not an IPv4 multicast address (224.0.0.0 to 239.255.255.255)").arg(text);
}

quint16 parsePort(const QString& text)
{
    // A port field takes as many digits as are typed: leading zeros do not
    // count.
    const int port = decimal(text, std::numeric_limits<int>::max(), 65535);
    return port > 0 ? quint16(port) : 0;
}

QString notPortNumber(const QString& text)
{
    return QStringLiteral("\"%1\" is not a port between 1 and 65535").arg(text);
}
