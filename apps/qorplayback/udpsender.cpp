/*
 * Sends datagrams to one destination through a non-blocking descriptor. open comes first: it
 * builds the socket address in network byte order, makes a descriptor of the same family and keeps
 * both. send then passes the stored address with each datagram and sorts the outcome into sent,
 * worth another try, or failed. Both leave the reason for a failure in lastError, which a later
 * success does not clear.
 */
#include "udpsender.h"

#include <algorithm>
#include <cerrno>

#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

UdpSender::~UdpSender()
{
    if (fd >= 0)
        ::close(fd);
}

bool UdpSender::open(const QHostAddress &address, quint16 port)
{
    destination = {};
    // The system would say "Invalid argument"; port 0 names no destination.
    if (port == 0) {
        lastError = EDESTADDRREQ;
        return false;
    }
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *to = reinterpret_cast<sockaddr_in *>(&destination);
        to->sin_family = AF_INET;
        to->sin_port = htons(port);
        to->sin_addr.s_addr = htonl(address.toIPv4Address());
        destinationSize = sizeof *to;
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *to = reinterpret_cast<sockaddr_in6 *>(&destination);
        to->sin6_family = AF_INET6;
        to->sin6_port = htons(port);
        const Q_IPV6ADDR octets = address.toIPv6Address();
        std::copy(octets.c, octets.c + 16, to->sin6_addr.s6_addr);
        // The scope arrives as text, either a number or an interface name: "2" is used as 2,
        // "eth0" fails the conversion and is looked up by name, and an empty scope stays 0.
        const QByteArray scope = address.scopeId().toLatin1();
        bool numeric = false;
        to->sin6_scope_id = scope.toUInt(&numeric);
        if (!numeric && !scope.isEmpty())
            to->sin6_scope_id = if_nametoindex(scope.constData());
        destinationSize = sizeof *to;
    } else {
        lastError = EDESTADDRREQ;
        return false;
    }
    fd = ::socket(destination.ss_family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        lastError = errno;
        return false;
    }
    // As Qt's UDP socket: a broadcast address is a destination like another.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // An IPv4-mapped destination goes out as IPv4.
    if (destination.ss_family == AF_INET6) {
        const int off = 0;
        ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    return true;
}

UdpSender::Result UdpSender::send(const QByteArray &datagram)
{
    const ssize_t sent = ::sendto(fd, datagram.constData(), size_t(datagram.size()), 0,
                                  reinterpret_cast<const sockaddr *>(&destination), destinationSize);
    if (sent == datagram.size())
        return Result::Sent;
    // A short count sets no errno, so EMSGSIZE is recorded for it and the result is Failed.
    lastError = sent < 0 ? errno : EMSGSIZE;
    if (lastError == EAGAIN || lastError == EWOULDBLOCK)
        return Result::Full;
    return Result::Failed;
}
