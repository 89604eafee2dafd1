// The live receiver on the loopback: only its group's datagrams, whole and
// stamped on receipt, the kernel's drop count, the receive buffer, and
// failures.
#include "mcastreceiver.h"

#include <datapacket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

const QHostAddress kGroup(QStringLiteral("239.1.1.1"));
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

// Waits (events running) until a datagram can be read; the default time
// is long enough for a busy machine.
bool readWithin(McastReceiver& receiver, DataPacket* packet, int ms = 30000)
{
    QElapsedTimer clock;
    clock.start();
    while (!receiver.read(packet)) {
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
    // recorders would), a plain UDP input on that port, and a unicast
    // sender to it.
    const QHostAddress groupB(QStringLiteral("239.1.1.2"));
    McastReceiver a, b, plain;
    ASSERT_TRUE(openOnLoopback(a, kGroup, 0)) << a.errorString().toStdString();
    const quint16 port = a.localPort();
    ASSERT_TRUE(openOnLoopback(b, groupB, port)) << b.errorString().toStdString();
    ASSERT_TRUE(plain.open(QHostAddress(), port)) << plain.errorString().toStdString();
    ASSERT_EQ(plain.localPort(), port);
    for (int i = 0; i < 3; ++i) {
        sendTo(kGroup, port, "A" + QByteArray::number(i));
        sendTo(groupB, port, "B" + QByteArray::number(i));
        sendTo(QHostAddress(QHostAddress::LocalHost), port, "U" + QByteArray::number(i));
    }
    QCoreApplication::processEvents();
    const auto taken = [](McastReceiver& receiver) {
        QByteArrayList data;
        DataPacket packet;
        while (readWithin(receiver, &packet, 300))
            data << packet.data;
        return data;
    };
    EXPECT_EQ(taken(a), (QByteArrayList{"A0", "A1", "A2"}));
    EXPECT_EQ(taken(b), (QByteArrayList{"B0", "B1", "B2"}));
    // A plain input takes what is sent to the machine's port.
    EXPECT_TRUE(taken(plain).contains("U2"));
}

TEST(McastReceiver, AFailedOpenSaysWhyAndKeepsTheSocketOpenBefore)
{
    QUdpSocket holder;  // bound without sharing
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    struct Case { QHostAddress group; quint16 port; const char* step; };
    const Case cases[] = {
        {kGroup, holder.localPort(), "bind: "},
        {QHostAddress(), holder.localPort(), "bind: "},
        {QHostAddress(QStringLiteral("ff02::1")), 0, "join: "},
    };
    for (const Case& c : cases) {
        McastReceiver receiver;
        ASSERT_TRUE(openOnLoopback(receiver, kGroup, 0));
        const quint16 port = receiver.localPort();
        EXPECT_FALSE(receiver.open(c.group, c.port));
        EXPECT_TRUE(receiver.errorString().startsWith(QLatin1String(c.step)))
            << receiver.errorString().toStdString();
        // The input running goes on.
        ASSERT_TRUE(receiver.isOpen());
        EXPECT_EQ(receiver.localPort(), port);
        send(port, "still here");
        DataPacket packet;
        ASSERT_TRUE(readWithin(receiver, &packet));
        EXPECT_EQ(packet.data, QByteArray("still here"));
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
