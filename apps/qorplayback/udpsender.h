#pragma once

#include <QByteArray>
#include <QHostAddress>

#include <sys/socket.h>

// A send-only UDP socket to one destination: a plain non-blocking descriptor
// that nothing watches, so that thousands of them add nothing to an event
// loop's pass. It is made on the first datagram (open) and closed with the
// object. Like Qt's UDP socket it may send broadcasts; multicast TTL,
// interface and loopback keep the system's defaults.
class UdpSender
{
public:
    enum class Result {
        Sent,   // the system took the whole datagram
        Full,   // its buffer cannot take it yet: try again once writable
        Failed, // refused: error() says why
    };

    UdpSender() = default;
    ~UdpSender();
    UdpSender(const UdpSender &) = delete;
    UdpSender &operator=(const UdpSender &) = delete;

    // Makes the descriptor for `address`:`port` (IPv4 or IPv6, a scope
    // given by name or number). False, with error(), when the system
    // refuses one (e.g. EMFILE: no descriptor is left), or EDESTADDRREQ when
    // the address or the port (0) names no destination; open may be asked
    // again later.
    bool open(const QHostAddress &address, quint16 port);
    bool isOpen() const { return fd >= 0; }
    int descriptor() const { return fd; }

    Result send(const QByteArray &datagram);
    // The system's error number of the last failure.
    int error() const { return lastError; }

private:
    int fd = -1;
    sockaddr_storage destination = {};
    socklen_t destinationSize = 0;
    int lastError = 0;
};
