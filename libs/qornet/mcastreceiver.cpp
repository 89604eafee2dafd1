#include "mcastreceiver.h"

#include "mcastaddress.h"

#include <datapacket.h>

#include <QDateTime>
#include <QSocketNotifier>

#include <arpa/inet.h>
#include <linux/sock_diag.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {
constexpr int kLargestDatagram = 65536;

template <typename T>
bool setOption(int fd, int level, int name, T value)
{
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

struct Failure {
    const char* step = nullptr;
    QString reason;
};

// A socket bound and joined as McastReceiver::open describes, or -1 with the
// failed step and errno's text in *failure.
int receivingSocket(const QHostAddress& group, quint16 port, const QNetworkInterface& interface, int receiveBuffer,
                    Failure* failure)
{
    int fd = -1;
    const auto fail = [&](const char* step) {
        failure->step = step;
        failure->reason = qt_error_string(errno);
        if (fd >= 0)
            ::close(fd);
        return -1;
    };
    const bool multicast = !group.isNull();
    if (multicast && !isMulticastGroup(group)) {
        failure->step = "join";
        failure->reason = notMulticastGroup(group.toString());
        return -1;
    }
    fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return fail("socket");
    // Without the forced size the kernel silently caps the buffer at
    // net.core.rmem_max; that smaller buffer still works.
    if (!setOption(fd, SOL_SOCKET, SO_RCVBUFFORCE, receiveBuffer))
        setOption(fd, SOL_SOCKET, SO_RCVBUF, receiveBuffer);
    // Listeners of one group share its port. A plain input shares it with
    // none: of two sockets bound to any address, the last one would take
    // every unicast datagram and the first would silently get nothing.
    // IP_MULTICAST_ALL off: a socket takes the datagrams of the groups that
    // it joined itself, not of every group that the machine joined (none
    // for a plain input).
    if (!setOption(fd, SOL_SOCKET, SO_REUSEADDR, int(multicast)) || !setOption(fd, IPPROTO_IP, IP_MULTICAST_ALL, 0)
        || !setOption(fd, SOL_SOCKET, SO_RXQ_OVFL, 1) || !setOption(fd, SOL_SOCKET, SO_TIMESTAMP, 1))
        return fail("setsockopt");

    // Bound to the group, the socket takes no datagram addressed to another
    // group or to the machine itself; with IP_MULTICAST_ALL off, none of its
    // group that arrive on an interface where it did not join either.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(multicast ? group.toIPv4Address() : INADDR_ANY);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return fail("bind");
    if (multicast) {
        ip_mreqn membership {};
        membership.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
        membership.imr_ifindex = interface.isValid() ? interface.index() : 0;
        if (!setOption(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, membership))
            return fail("join");
    }
    return fd;
}
}

McastReceiver::McastReceiver(QObject* parent) : QObject(parent) {}

McastReceiver::~McastReceiver()
{
    close();
}

bool McastReceiver::open(const QHostAddress& group, quint16 port, const QNetworkInterface& interface,
                         int receiveBuffer)
{
    const Binding earlier = binding;
    // Listeners of groups share their port; a plain input shares it with no
    // socket, its own earlier one included, which makes room for it then.
    const bool makeRoom = isOpen() && localPort() == port && (group.isNull() || earlier.group.isNull());
    if (makeRoom)
        close();
    Failure failure;
    const int socket = receivingSocket(group, port, interface, receiveBuffer, &failure);
    error = failure.step ? QStringLiteral("%1: %2").arg(QLatin1String(failure.step), failure.reason) : QString();
    reason = failure.reason;
    failedJoin = failure.step && qstrcmp(failure.step, "join") == 0;
    if (socket >= 0) {
        hold(socket, {group, interface, receiveBuffer});
        drops = 0;
        return true;
    }
    // The input that ran before goes on; its drop count goes on too.
    if (makeRoom) {
        Failure again;
        const int restored =
            receivingSocket(earlier.group, port, earlier.interface, earlier.receiveBuffer, &again);
        if (restored >= 0)
            hold(restored, earlier);
    }
    return false;
}

void McastReceiver::hold(int socket, const Binding& held)
{
    close();
    fd = socket;
    binding = held;
    buffer.resize(kLargestDatagram);
    notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(notifier.get(), &QSocketNotifier::activated, this, &McastReceiver::announce);
}

void McastReceiver::close()
{
    if (notifier) {
        // A slot of readyRead may close: the notifier's own signal is
        // running then, so it goes once that has returned.
        notifier->setEnabled(false);
        if (announcing)
            notifier.release()->deleteLater();
        else
            notifier.reset();
    }
    if (fd >= 0) {
        dropped();  // the count stays readable after the socket is gone
        ::close(fd);  // leaves the group as well
    }
    fd = -1;
}

void McastReceiver::announce()
{
    QSocketNotifier* const current = notifier.get();
    current->setEnabled(false);
    announcing = true;
    emit readyRead();
    announcing = false;
    // A slot may have closed or reopened the socket meanwhile.
    if (notifier.get() == current)
        current->setEnabled(true);
}

quint16 McastReceiver::localPort() const
{
    sockaddr_in address {};
    socklen_t length = sizeof address;
    if (fd < 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

int McastReceiver::receiveBufferSize() const
{
    int size = 0;
    socklen_t length = sizeof size;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, &length) != 0)
        return 0;
    return size;
}

quint32 McastReceiver::dropped() const
{
    quint32 memory[SK_MEMINFO_VARS] = {};
    socklen_t length = sizeof memory;
    if (fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_MEMINFO, memory, &length) == 0
        && length > SK_MEMINFO_DROPS * sizeof(quint32))
        drops = qMax(drops, memory[SK_MEMINFO_DROPS]);
    return drops;
}

bool McastReceiver::read(DataPacket* packet, DatagramSource* from)
{
    if (fd < 0)
        return false;
    iovec part {buffer.data(), size_t(buffer.size())};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timeval)) + CMSG_SPACE(sizeof(quint32))];
    sockaddr_in sender {};
    msghdr message {};
    message.msg_name = &sender;
    message.msg_namelen = sizeof sender;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t size;
    do
        size = ::recvmsg(fd, &message, 0);
    while (size < 0 && errno == EINTR);
    if (size < 0)
        return false;

    qint64 receivedMs = -1;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET)
            continue;
        if (c->cmsg_type == SO_TIMESTAMP) {
            timeval stamp;
            memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
            receivedMs = qint64(stamp.tv_sec) * 1000 + stamp.tv_usec / 1000;
        } else if (c->cmsg_type == SO_RXQ_OVFL) {
            memcpy(&drops, CMSG_DATA(c), sizeof drops);
        }
    }
    if (from)
        *from = {ntohl(sender.sin_addr.s_addr), ntohs(sender.sin_port)};
    packet->data = QByteArray(buffer.constData(), int(size));
    packet->time = receivedMs >= 0 ? QDateTime::fromMSecsSinceEpoch(receivedMs, Qt::UTC)
                                   : QDateTime::currentDateTimeUtc();
    return true;
}
