#include "localaddresses.h"

#include <cerrno>
#include <algorithm>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

LocalAddresses::LocalAddresses()
{
    watch = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (watch < 0)
        return;
    sockaddr_nl groups{};
    groups.nl_family = AF_NETLINK;
    // Addresses, and routes: a local route ("ip route add local ...") makes
    // a whole range bindable.
    groups.nl_groups = RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
    if (::bind(watch, reinterpret_cast<const sockaddr*>(&groups), sizeof groups) != 0) {
        ::close(watch);
        watch = -1;
    }
}

LocalAddresses::~LocalAddresses()
{
    if (watch >= 0)
        ::close(watch);
}

bool LocalAddresses::contains(quint32 ipv4)
{
    // Every address of 127.0.0.0/8 is this machine's, listed or not; so is
    // 0.0.0.0, "this host", which a broadcast carries as its sender where
    // no interface has an address to send it from (a lone loopback).
    if ((ipv4 >> 24) == 127 || ipv4 == 0)
        return true;
    // Groups, the reserved range and the broadcast address are no host's,
    // though a socket may bind to the first and the last.
    if (ipv4 >= 0xE0000000u)
        return false;
    if (changed()) {
        local.clear();
        notLocal.clear();
    } else {
        if (local.has(ipv4))
            return true;
        if (notLocal.has(ipv4))
            return false;
    }
    switch (bindable(ipv4)) {
    case Bindable::Yes: local.add(ipv4); return true;
    case Bindable::No: notLocal.add(ipv4); return false;
    // Not knowing, a sender is taken for this machine and asked about again
    // next time: a datagram from elsewhere left out does less harm than
    // one of the machine's own taken back, which could loop without end.
    case Bindable::Unknown: break;
    }
    return true;
}

bool LocalAddresses::changed()
{
    if (watch < 0)
        return true;
    // Only whether something came matters, not what: the reports are read
    // to empty the socket, in one buffer whatever their size (MSG_TRUNC).
    bool any = false;
    char report[256];
    for (;;) {
        const ssize_t n = ::recv(watch, report, sizeof report, MSG_DONTWAIT | MSG_TRUNC);
        if (n >= 0) {
            any = true;
            continue;
        }
        if (errno == EINTR)
            continue;
        // ENOBUFS: reports were lost, so something changed.
        return any || errno != EAGAIN;
    }
}

LocalAddresses::Bindable LocalAddresses::bindable(quint32 ipv4)
{
    // No free-bind on this socket: the bind succeeds for a local address only.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return Bindable::Unknown;   // out of descriptors, say
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(ipv4);
    const bool bound = ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    ::close(probe);
    if (bound)
        return Bindable::Yes;
    return error == EADDRNOTAVAIL ? Bindable::No : Bindable::Unknown;
}

bool LocalAddresses::Answers::has(quint32 ipv4) const
{
    return std::find(addresses.cbegin(), addresses.cbegin() + size, ipv4) != addresses.cbegin() + size;
}

void LocalAddresses::Answers::add(quint32 ipv4)
{
    addresses[next] = ipv4;
    next = (next + 1) % kRemembered;
    size = std::min(size + 1, kRemembered);
}

void LocalAddresses::Answers::clear()
{
    size = next = 0;
}
