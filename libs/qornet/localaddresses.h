#ifndef QORNET_LOCALADDRESSES_H
#define QORNET_LOCALADDRESSES_H

#include <QElapsedTimer>
#include <QVector>

// Tells whether an IPv4 address is one of this machine's: the loopback
// range (127.0.0.0/8), 0.0.0.0 ("this host"), or an address of one of its
// interfaces. For a
// check made per datagram: the interfaces' addresses are asked of the
// system (QNetworkInterface::allAddresses) at most once per kRefreshMs,
// on a check that finds the list older than that; a check in between is a
// look-up in a short list and allocates nothing. An address that an
// interface gains or loses is seen within that time.
class LocalAddresses
{
public:
    static constexpr qint64 kRefreshMs = 1000;

    // ipv4 in host order, as QHostAddress::toIPv4Address gives it.
    bool contains(quint32 ipv4);

private:
    void refresh();

    QVector<quint32> addresses;
    QElapsedTimer age;  // since the last refresh; invalid before the first
};

#endif
