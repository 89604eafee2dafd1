#ifndef QORNET_LOCALADDRESSES_H
#define QORNET_LOCALADDRESSES_H

#include <QtGlobal>

#include <array>

// Tells whether an IPv4 address is one of this machine's at the moment it
// is asked, as the system itself takes it: the loopback range
// (127.0.0.0/8), 0.0.0.0 ("this host"), and every address the system would
// let a socket bind to, a link's that is down and one added a moment ago
// included. For a check made per datagram.
//
// The system is asked by binding a UDP socket to the address (port 0, no
// free-bind). Its answers are remembered, both ways, until the system
// reports that an address or a route changed (a routing socket watches
// that); a check in between is a look-up in a short fixed list and
// allocates nothing. So an address added or removed counts at once, and
// many distinct senders take no more memory than the lists hold: beyond
// that, the oldest answers are forgotten and asked again. Where no such
// watch can be made, every check asks the system.
//
// Where the system lets any address be bound (net.ipv4.ip_nonlocal_bind),
// every address counts as this machine's; so does one the system could
// not be asked about (no descriptor left): the caller then errs on the
// side of leaving a datagram out.
class LocalAddresses
{
public:
    // How many answers of each kind are remembered.
    static constexpr int kRemembered = 64;

    LocalAddresses();
    ~LocalAddresses();
    LocalAddresses(const LocalAddresses&) = delete;
    LocalAddresses& operator=(const LocalAddresses&) = delete;

    // ipv4 in host order, as QHostAddress::toIPv4Address gives it.
    bool contains(quint32 ipv4);

private:
    // A few addresses; when full, a new one takes the oldest one's place.
    struct Answers {
        std::array<quint32, kRemembered> addresses{};
        int size = 0;
        int next = 0;
        bool has(quint32 ipv4) const;
        void add(quint32 ipv4);
        void clear();
    };
    enum class Bindable { Yes, No, Unknown };

    // True when the system reported a change since the last call (or
    // cannot report changes); reads every report waiting.
    bool changed();
    static Bindable bindable(quint32 ipv4);

    int watch = -1;   // routing socket told of address and route changes
    Answers local;
    Answers notLocal;
};

#endif
