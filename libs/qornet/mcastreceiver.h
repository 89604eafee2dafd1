#ifndef QORNET_MCASTRECEIVER_H
#define QORNET_MCASTRECEIVER_H

#include <QByteArray>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QObject>
#include <QString>

#include <memory>

class DataPacket;
class QSocketNotifier;

// Where a datagram came from: the sender's IPv4 address and UDP port, both
// in host order.
struct DatagramSource {
    quint32 address = 0;
    quint16 port = 0;
};

// Receives one IPv4 multicast group on one UDP port, for a live input that
// must keep up with a fast feed and say when it could not. Only the group's
// own datagrams arrive: not those of another group that another socket of
// the machine joined on the same port, nor unicast ones to that port. With
// no group it is a plain UDP input: every unicast or broadcast datagram to
// the port, and no multicast one, whatever groups other sockets of the
// machine joined.
//
// Each datagram carries the kernel's time of receipt, so a reader that runs
// late still stamps every datagram with its own arrival. The socket asks for
// a large receive buffer (see open) and for the kernel's count of datagrams
// dropped on it because that buffer was full. The count starts at zero with
// the socket; the kernel hands it over with each datagram queued after a
// drop (Linux SO_RXQ_OVFL), so a reader that runs behind would learn of a
// drop only once it has read the whole queue before it. dropped() therefore
// asks the socket for its current count as well (SO_MEMINFO).
//
// readyRead is emitted while datagrams wait, and not again from inside a
// slot connected to it: a slot that yields to the event loop is not entered
// twice. A slot should read until read() returns false; what it leaves is
// announced again once it returns.
class McastReceiver : public QObject
{
    Q_OBJECT

public:
    // The receive buffer asked for. The kernel charges about 1 KiB per
    // small datagram against it, so this holds a few tenths of a second of
    // a 20,000 datagram/s feed while the reader is busy elsewhere.
    static constexpr int kReceiveBufferSize = 8 * 1024 * 1024;

    explicit McastReceiver(QObject* parent = nullptr);
    ~McastReceiver() override;

    // Binds a new socket to group and port (shared with other listeners of
    // that group and port) and joins group on interface, or on the default
    // interface when it is not valid. A null group binds to any address on
    // port, shared with no other socket ("bind: Address already in use"
    // while another one listens on the port), and joins nothing; any other
    // address that is not an IPv4 multicast group is refused at the join
    // step, saying so. The receive buffer is forced to receiveBuffer octets
    // where the process may (CAP_NET_ADMIN); otherwise the kernel caps it at
    // net.core.rmem_max, and receiveBufferSize() tells what was granted.
    // Replaces the socket opened before, and the drop count starts again;
    // reopening on its own port works. False, with errorString(), when the
    // socket cannot be made, bound or joined: the socket opened before then
    // goes on receiving, whatever the port and the step that failed. (Where
    // a plain input is one of the two on one port, the earlier socket makes
    // room for the new one's bind, and is made again as it was when the new
    // one fails: the datagrams that waited in it are gone then.)
    bool open(const QHostAddress& group, quint16 port, const QNetworkInterface& interface = QNetworkInterface(),
              int receiveBuffer = kReceiveBufferSize);
    // Leaves the group and closes the socket; dropped() keeps its count.
    void close();

    bool isOpen() const { return fd >= 0; }
    int socketDescriptor() const { return fd; }
    quint16 localPort() const;
    // The receive buffer the kernel granted, in octets (the kernel counts
    // its own bookkeeping in it, so about half of it holds payload).
    int receiveBufferSize() const;
    // Datagrams the kernel dropped on this socket since open; after close,
    // the count at the close.
    quint32 dropped() const;
    // Why the last open failed, as "bind: Address already in use"; empty
    // after one that succeeded.
    QString errorString() const { return error; }
    // The same without the step ("Address already in use").
    QString errorReason() const { return reason; }
    // The last open failed at joining the group.
    bool joinFailed() const { return failedJoin; }

    // Takes the next waiting datagram into packet: its octets, and its time
    // of receipt in UTC; and, when from is given, its sender into *from.
    // False when none waits (or the socket is closed). An empty datagram is
    // a packet with empty data.
    bool read(DataPacket* packet, DatagramSource* from = nullptr);

signals:
    void readyRead();

private:
    void announce();

    // What open was given for the socket held, to make it again.
    struct Binding {
        QHostAddress group;
        QNetworkInterface interface;
        int receiveBuffer = 0;
    };

    // Receives on socket, made for held, in place of the socket held.
    void hold(int socket, const Binding& held);

    int fd = -1;
    Binding binding;
    std::unique_ptr<QSocketNotifier> notifier;
    bool announcing = false;  // readyRead is being emitted
    QByteArray buffer;  // one datagram of any size, reused
    mutable quint32 drops = 0;  // the highest count seen
    QString error;
    QString reason;
    bool failedJoin = false;
};

#endif
