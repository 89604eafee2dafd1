// The live receiver on the loopback: only its group's datagrams, whole and
// stamped on receipt, with their senders, the plain input's unicast and
// broadcast ones and its port to itself, the kernel's drop count, the
// receive buffer, and failures.
#include "mcastreceiver.h"

#include <datapacket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

// Readable values in the failure messages.
void PrintTo(const QByteArray& data, std::ostream* out)
{
    *out << '"' << data.toStdString() << '"';
}
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QHostAddress kGroup(QStringLiteral("239.1.1.1"));
const QHostAddress kOtherGroup(QStringLiteral("239.1.1.2"));
// The groups are joined and sent to on the loopback: no route needed, and
// nothing leaves the machine.
QNetworkInterface loopback()
{
    return QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
}

void sendTo(const QHostAddress& to, quint16 port, const QByteArray& datagram)
{
    QUdpSocket sender;
    ASSERT_TRUE(sender.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    sender.setMulticastInterface(loopback());
    ASSERT_EQ(sender.writeDatagram(datagram, to, port), datagram.size());
}

void send(quint16 port, const QByteArray& datagram)
{
    sendTo(kGroup, port, datagram);
}

bool openOnLoopback(McastReceiver& receiver, const QHostAddress& group, quint16 port,
                    int buffer = McastReceiver::kReceiveBufferSize)
{
    return receiver.open(group, port, loopback(), buffer);
}

// Waits (events running) until a datagram can be read, and its sender
// into *from when given; the default time is long enough for a busy machine.
bool readWithin(McastReceiver& receiver, DataPacket* packet, int ms = 30000, DatagramSource* from = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    while (!receiver.read(packet, from)) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// The kernel turns receive stamps on a little after the first socket of the
// machine asks for them (deferred work); until then a datagram is stamped
// when it is read. Waits, with probe datagrams, until they are stamped on
// arrival: before the end of a 30 ms hold after the send, which a stamp
// taken at the read cannot be, however busy the machine.
bool arrivalStampsOn(McastReceiver& receiver)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        send(receiver.localPort(), "probe");
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 30) {}
        const QDateTime heldUntil = QDateTime::currentDateTimeUtc();
        DataPacket probe;
        if (!readWithin(receiver, &probe))
            return false;
        if (probe.time < heldUntil)
            return true;
    }
    return false;
}

// Sends count datagrams at once to a receiver with the kernel's smallest
// buffer, so most are dropped.
void overflow(McastReceiver& receiver, int count)
{
    ASSERT_TRUE(openOnLoopback(receiver, kGroup, 0, 1));
    for (int i = 0; i < count; ++i)
        send(receiver.localPort(), QByteArray(200, char(i)));
}

// Every datagram that arrives within a while of the last one.
QByteArrayList taken(McastReceiver& receiver)
{
    QByteArrayList data;
    DataPacket packet;
    while (readWithin(receiver, &packet, 300))
        data << packet.data;
    return data;
}

// A sender held to the loopback (SO_BINDTODEVICE), so that even a
// broadcast goes nowhere else; an invalid descriptor where the process may
// not hold a socket to an interface.
struct LoopbackSender {
    int fd = -1;
    LoopbackSender()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        if (fd >= 0
            && (::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, "lo", 3) != 0
                || ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0)) {
            ::close(fd);
            fd = -1;
        }
    }
    ~LoopbackSender()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool isValid() const { return fd >= 0; }
};

LoopbackSender& loopbackSender()
{
    static LoopbackSender sender;
    return sender;
}

// Sends from the loopback sender, or for a unicast or group address from a
// plain socket sending on lo where that sender cannot be had.
void sendFromLoopback(const QHostAddress& to, quint16 port, const QByteArray& datagram)
{
    if (!loopbackSender().isValid()) {
        sendTo(to, port, datagram);
        return;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(to.toIPv4Address());
    ASSERT_EQ(::sendto(loopbackSender().fd, datagram.constData(), size_t(datagram.size()), 0,
                       reinterpret_cast<const sockaddr*>(&address), sizeof address),
              ssize_t(datagram.size()))
        << to.toString().toStdString() << ": " << strerror(errno);
}

// A socket bound to address and port that shares them with no other.
struct Holder {
    int fd = -1;
    Holder(const QHostAddress& address, quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in bound {};
        bound.sin_family = AF_INET;
        bound.sin_port = htons(port);
        bound.sin_addr.s_addr = htonl(address.toIPv4Address());
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound), 0) << strerror(errno);
    }
    ~Holder() { ::close(fd); }
};

// Whether what the receiver takes next is datagram, sent to its port at to
// (its group, or the machine for a plain input); empty when it is.
std::string stillReceives(McastReceiver& receiver, const QHostAddress& to)
{
    if (!receiver.isOpen())
        return "the input before is closed";
    sendTo(to.isNull() ? QHostAddress(QHostAddress::LocalHost) : to, receiver.localPort(), "still here");
    DataPacket packet;
    if (!readWithin(receiver, &packet))
        return "nothing arrives";
    return packet.data == "still here" ? std::string() : "took " + packet.data.toStdString();
}

// Runs body in a child process that has a network of its own: only the
// loopback, up, and no route to any group, so that a join on the default
// interface fails as on a machine without one. What body returned (empty
// when all went well), or nothing where no network of its own can be had.
std::optional<std::string> inOwnNetwork(const std::function<std::string()>& body)
{
    int out[2];
    if (::pipe(out) != 0)
        return std::string("pipe: ") + strerror(errno);
    const char kNoNetwork = '\x01';
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        std::string result(1, kNoNetwork);
        ifreq lo {};
        strcpy(lo.ifr_name, "lo");
        const int probe = ::unshare(CLONE_NEWNET) == 0 ? ::socket(AF_INET, SOCK_DGRAM, 0) : -1;
        if (probe >= 0 && ::ioctl(probe, SIOCGIFFLAGS, &lo) == 0) {
            lo.ifr_flags |= IFF_UP;
            if (::ioctl(probe, SIOCSIFFLAGS, &lo) == 0)
                result = body();
        }
        if (::write(out[1], result.data(), result.size()) < 0)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(out[1]);
    std::string result;
    char chunk[256];
    for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;)
        result.append(chunk, size_t(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::string("the child did not end well");
    if (result == std::string(1, kNoNetwork))
        return std::nullopt;
    return result;
}

int readAll(McastReceiver& receiver)
{
    DataPacket packet;
    int received = 0;
    while (receiver.read(&packet))
        ++received;
    return received;
}

} // namespace

TEST(McastReceiver, DatagramsComeWholeInOrderStampedOnReceipt)
{
    McastReceiver receiver;
    ASSERT_TRUE(openOnLoopback(receiver, kGroup, 0)) << receiver.errorString().toStdString();
    const quint16 port = receiver.localPort();
    ASSERT_NE(port, 0);
    ASSERT_TRUE(arrivalStampsOn(receiver));

    // The largest IPv4 datagram, an empty one, and a small one.
    QByteArray largest(65507, 0);
    for (int i = 0; i < largest.size(); ++i)
        largest[i] = char(i * 7);
    const QByteArray sent[] = {largest, QByteArray(), QByteArray::fromHex("300006")};
    const QDateTime before = QDateTime::currentDateTimeUtc();
    for (const QByteArray& datagram : sent)
        send(port, datagram);
    // Stamped when they arrived, not when they are read.
    QCoreApplication::processEvents();
    QElapsedTimer late;
    late.start();
    while (late.elapsed() < 300) {}
    const QDateTime after = QDateTime::currentDateTimeUtc().addMSecs(-250);

    for (const QByteArray& datagram : sent) {
        DataPacket packet;
        ASSERT_TRUE(readWithin(receiver, &packet));
        EXPECT_EQ(packet.data, datagram);
        EXPECT_EQ(packet.time.timeSpec(), Qt::UTC);
        EXPECT_GE(packet.time, before.addMSecs(-1));
        EXPECT_LE(packet.time, after);
    }
    DataPacket none;
    EXPECT_FALSE(receiver.read(&none));
    EXPECT_EQ(receiver.dropped(), 0u);

    receiver.close();
    EXPECT_FALSE(receiver.isOpen());
    EXPECT_FALSE(receiver.read(&none));
}

TEST(McastReceiver, ReadyReadIsNotEnteredAgainFromItsOwnSlot)
{
    McastReceiver receiver;
    ASSERT_TRUE(openOnLoopback(receiver, kGroup, 0));
    int depth = 0, deepest = 0, calls = 0, taken = 0;
    QObject::connect(&receiver, &McastReceiver::readyRead, [&] {
        ++calls;
        deepest = qMax(deepest, ++depth);
        DataPacket packet;
        // One datagram per call, then a yield, as a slow reader would.
        if (receiver.read(&packet))
            ++taken;
        QCoreApplication::processEvents();
        --depth;
    });
    for (int i = 0; i < 5; ++i)
        send(receiver.localPort(), QByteArray(1, char(i)));
    QElapsedTimer clock;
    clock.start();
    while (taken < 5 && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(taken, 5);
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(calls, 5);
}

TEST(McastReceiver, DropsOnAFullBufferAreCountedExactly)
{
    const int sent = 200;
    McastReceiver receiver;
    {
        SCOPED_TRACE("reported with the next datagram queued after the drops");
        overflow(receiver, sent);
        const int received = readAll(receiver);
        ASSERT_GT(received, 0);
        send(receiver.localPort(), QByteArray(1, 'x'));
        DataPacket packet;
        ASSERT_TRUE(readWithin(receiver, &packet));
        EXPECT_EQ(packet.data, QByteArray(1, 'x'));
        receiver.close();  // what dropped() knows now came with that datagram
        EXPECT_EQ(received + receiver.dropped(), quint32(sent));
    }
    {
        SCOPED_TRACE("known at once, before the datagrams queued ahead are read");
        overflow(receiver, sent);
        const quint32 dropped = receiver.dropped();
        EXPECT_GT(dropped, 0u);
        EXPECT_EQ(readAll(receiver) + dropped, quint32(sent));
    }
    // A new socket counts from zero.
    ASSERT_TRUE(openOnLoopback(receiver, kGroup, 0));
    EXPECT_EQ(receiver.dropped(), 0u);
}

TEST(McastReceiver, TheReceiveBufferIsLarge)
{
    McastReceiver receiver;
    ASSERT_TRUE(openOnLoopback(receiver, kGroup, 0));
    // Granted whole where the process may force it (CAP_NET_ADMIN), else
    // capped at rmem_max; never less. The kernel reports twice the size.
    QFile limit(QStringLiteral("/proc/sys/net/core/rmem_max"));
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    const qint64 rmemMax = limit.readAll().trimmed().toLongLong();
    const qint64 expected = qMin<qint64>(rmemMax, McastReceiver::kReceiveBufferSize);
    EXPECT_GE(receiver.receiveBufferSize(), 2 * expected);
}

TEST(McastReceiver, OnlyTheJoinedGroupArrives)
{
    // Two feeds on one port, each joined by a receiver of its own (as two
    // recorders would), and a unicast sender to that port.
    const QHostAddress groupB(QStringLiteral("239.1.1.2"));
    McastReceiver a, b;
    ASSERT_TRUE(openOnLoopback(a, kGroup, 0)) << a.errorString().toStdString();
    const quint16 port = a.localPort();
    ASSERT_TRUE(openOnLoopback(b, groupB, port)) << b.errorString().toStdString();
    for (int i = 0; i < 3; ++i) {
        sendTo(kGroup, port, "A" + QByteArray::number(i));
        sendTo(groupB, port, "B" + QByteArray::number(i));
        sendTo(QHostAddress(QHostAddress::LocalHost), port, "U" + QByteArray::number(i));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(taken(a), (QByteArrayList{"A0", "A1", "A2"}));
    EXPECT_EQ(taken(b), (QByteArrayList{"B0", "B1", "B2"}));
}

TEST(McastReceiver, APlainInputTakesUnicastAndBroadcastButNoGroup)
{
    McastReceiver plain;
    ASSERT_TRUE(plain.open(QHostAddress(), 0)) << plain.errorString().toStdString();
    const quint16 port = plain.localPort();
    // Another program of the machine joined a group, on another port.
    McastReceiver other;
    ASSERT_TRUE(openOnLoopback(other, kGroup, 0)) << other.errorString().toStdString();

    const bool onLoopbackOnly = loopbackSender().isValid();
    struct Case { const char* to; bool arrives; };
    const Case cases[] = {
        {"127.0.0.1", true}, {"127.1.2.3", true},  // any local address
        {"127.255.255.255", true},                  // the loopback subnet's broadcast
        {"255.255.255.255", true},                  // the limited broadcast, kept on lo
        {"239.1.1.1", false},                       // the other program's group
    };
    QByteArrayList expected;
    for (const Case& c : cases) {
        const QHostAddress to(QString::fromLatin1(c.to));
        if (to == QHostAddress(QHostAddress::Broadcast) && !onLoopbackOnly)
            continue;  // it would leave the machine: not sent
        sendFromLoopback(to, port, c.to);
        if (c.arrives)
            expected << c.to;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(taken(plain), expected);
    EXPECT_TRUE(taken(other).isEmpty());
    if (!onLoopbackOnly)
        GTEST_SKIP() << "a socket cannot be held to lo here: the limited broadcast was not sent";
}

// Each datagram tells its sender's address and port, as they were bound.
TEST(McastReceiver, EachDatagramTellsItsSender)
{
    McastReceiver plain;
    ASSERT_TRUE(plain.open(QHostAddress(), 0)) << plain.errorString().toStdString();
    QUdpSocket first, second;
    ASSERT_TRUE(first.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    ASSERT_TRUE(second.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    ASSERT_EQ(first.writeDatagram("1", QHostAddress(QHostAddress::LocalHost), plain.localPort()), 1);
    ASSERT_EQ(second.writeDatagram("2", QHostAddress(QHostAddress::LocalHost), plain.localPort()), 1);
    const struct { quint32 address; quint16 port; } senders[] = {
        {0x7f000001, first.localPort()}, {0x7f000002, second.localPort()}};
    for (const auto& sender : senders) {
        DataPacket packet;
        DatagramSource from;
        ASSERT_TRUE(readWithin(plain, &packet, 30000, &from));
        EXPECT_EQ(from.address, sender.address) << packet.data.constData();
        EXPECT_EQ(from.port, sender.port) << packet.data.constData();
    }
}

TEST(McastReceiver, APlainInputSharesItsPortWithNoOne)
{
    McastReceiver first, second;
    ASSERT_TRUE(first.open(QHostAddress(), 0)) << first.errorString().toStdString();
    EXPECT_FALSE(second.open(QHostAddress(), first.localPort()));
    EXPECT_EQ(second.errorString(), QStringLiteral("bind: Address already in use"));
    EXPECT_EQ(second.errorReason(), QStringLiteral("Address already in use"));
    EXPECT_FALSE(second.isOpen());

    // Nor after another program that offers to share it.
    QUdpSocket sharing;
    ASSERT_TRUE(sharing.bind(QHostAddress(QHostAddress::AnyIPv4), 0, QUdpSocket::ShareAddress));
    EXPECT_FALSE(second.open(QHostAddress(), sharing.localPort()));
    EXPECT_EQ(second.errorReason(), QStringLiteral("Address already in use"));

    // The first one still takes what is sent to the port.
    sendTo(QHostAddress(QHostAddress::LocalHost), first.localPort(), "mine");
    DataPacket packet;
    ASSERT_TRUE(readWithin(first, &packet));
    EXPECT_EQ(packet.data, QByteArray("mine"));
}

TEST(McastReceiver, AFailedOpenSaysWhyAndKeepsTheSocketOpenBefore)
{
    QUdpSocket holder;  // bound without sharing
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    struct Case { QHostAddress group; quint16 port; const char* error; };
    const Case cases[] = {
        {kGroup, holder.localPort(), "bind: Address already in use"},
        {QHostAddress(), holder.localPort(), "bind: Address already in use"},
        {QHostAddress(QStringLiteral("ff02::1")), 0,
         "join: \"ff02::1\" is not an IPv4 multicast address (224.0.0.0 to 239.255.255.255)"},
        // A unicast address is no group, whether the port is free or not.
        {QHostAddress(QStringLiteral("10.1.2.3")), 0,
         "join: \"10.1.2.3\" is not an IPv4 multicast address (224.0.0.0 to 239.255.255.255)"},
        {QHostAddress(QHostAddress::LocalHost), holder.localPort(),
         "join: \"127.0.0.1\" is not an IPv4 multicast address (224.0.0.0 to 239.255.255.255)"},
    };
    for (const Case& c : cases) {
        McastReceiver receiver;
        ASSERT_TRUE(openOnLoopback(receiver, kGroup, 0));
        const quint16 port = receiver.localPort();
        EXPECT_FALSE(receiver.open(c.group, c.port));
        EXPECT_EQ(receiver.errorString(), QLatin1String(c.error));
        // The input running goes on.
        ASSERT_TRUE(receiver.isOpen());
        EXPECT_EQ(receiver.localPort(), port);
        send(port, "still here");
        DataPacket packet;
        ASSERT_TRUE(readWithin(receiver, &packet));
        EXPECT_EQ(packet.data, QByteArray("still here"));
    }
}

TEST(McastReceiver, ReopeningOnItsOwnPortWorks)
{
    // A plain input shares its port with no socket: the one it replaces
    // must make room for it.
    struct Case { QHostAddress from; QHostAddress to; };
    const Case cases[] = {
        {QHostAddress(), QHostAddress()},
        {kGroup, QHostAddress()},
        {QHostAddress(), kGroup},
        {kGroup, kGroup},
    };
    const auto name = [](const QHostAddress& group) { return group.isNull() ? "plain" : group.toString().toStdString(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(name(c.from) + " to " + name(c.to));
        McastReceiver receiver;
        ASSERT_TRUE(openOnLoopback(receiver, c.from, 0)) << receiver.errorString().toStdString();
        const quint16 port = receiver.localPort();
        if (!openOnLoopback(receiver, c.to, port)) {
            ADD_FAILURE() << receiver.errorString().toStdString();
            continue;
        }
        EXPECT_EQ(receiver.localPort(), port);
        sendTo(c.to.isNull() ? QHostAddress(QHostAddress::LocalHost) : c.to, port, "reopened");
        DataPacket packet;
        ASSERT_TRUE(readWithin(receiver, &packet));
        EXPECT_EQ(packet.data, QByteArray("reopened"));
    }
}

TEST(McastReceiver, AFailedSwitchOnItsOwnPortKeepsTheInputBefore)
{
    // Another program holds the port: for the new group alone, or as a
    // listener of a group, which a plain input does not share.
    struct Case { const char* name; QHostAddress from; QHostAddress to; QHostAddress held; bool sharing; const char* error; };
    const Case cases[] = {
        {"group to a group held", kGroup, kOtherGroup, kOtherGroup, false, "bind: Address already in use"},
        {"group to plain", kGroup, QHostAddress(), kOtherGroup, true, "bind: Address already in use"},
        {"plain to no group", QHostAddress(), QHostAddress(QStringLiteral("10.1.2.3")), QHostAddress(), false,
         "join: \"10.1.2.3\" is not an IPv4 multicast address (224.0.0.0 to 239.255.255.255)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        McastReceiver receiver;
        ASSERT_TRUE(openOnLoopback(receiver, c.from, 0)) << receiver.errorString().toStdString();
        const quint16 port = receiver.localPort();
        std::optional<QUdpSocket> sharer;
        std::optional<Holder> holder;
        if (c.sharing) {
            sharer.emplace();
            ASSERT_TRUE(sharer->bind(c.held, port, QUdpSocket::ShareAddress));
        } else if (!c.held.isNull()) {
            holder.emplace(c.held, port);
        }
        EXPECT_FALSE(openOnLoopback(receiver, c.to, port));
        EXPECT_EQ(receiver.errorString(), QLatin1String(c.error));
        EXPECT_EQ(stillReceives(receiver, c.from), "");
        EXPECT_EQ(receiver.localPort(), port);
    }
}

TEST(McastReceiver, AJoinThatFailsOnItsOwnPortKeepsTheInputBefore)
{
    // No route to the group: the join on the default interface fails.
    for (const QHostAddress& from : {kGroup, QHostAddress()}) {
        SCOPED_TRACE(from.isNull() ? "plain" : "group");
        const auto result = inOwnNetwork([from] {
            McastReceiver receiver;
            if (!openOnLoopback(receiver, from, 0))
                return "first open: " + receiver.errorString().toStdString();
            if (receiver.open(kOtherGroup, receiver.localPort()))
                return std::string("the join did not fail");
            if (receiver.errorString() != QLatin1String("join: No such device"))
                return "failed with " + receiver.errorString().toStdString();
            return stillReceives(receiver, from);
        });
        if (!result)
            GTEST_SKIP() << "no network of its own can be made here (unshare CLONE_NEWNET)";
        EXPECT_EQ(*result, "");
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
