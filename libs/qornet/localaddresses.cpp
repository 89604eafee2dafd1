#include "localaddresses.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include <algorithm>

bool LocalAddresses::contains(quint32 ipv4)
{
    // Every address of 127.0.0.0/8 is this machine's, listed or not; so is
    // 0.0.0.0, "this host", which a broadcast carries as its sender where
    // no interface has an address to send it from (a lone loopback).
    if ((ipv4 >> 24) == 127 || ipv4 == 0)
        return true;
    if (!age.isValid() || age.hasExpired(kRefreshMs))
        refresh();
    return std::find(addresses.cbegin(), addresses.cend(), ipv4) != addresses.cend();
}

void LocalAddresses::refresh()
{
    addresses.clear();
    const QList<QHostAddress> all = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : all) {
        bool ipv4 = false;
        const quint32 value = address.toIPv4Address(&ipv4);
        if (ipv4)
            addresses.append(value);
    }
    age.start();
}
