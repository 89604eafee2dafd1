// The live receiver on the loopback: datagrams whole and stamped on
// receipt, the kernel's drop count, the receive buffer, and failures.
#include "mcastreceiver.h"

#include <datapacket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

const QHostAddress kGroup(QStringLiteral("239.1.1.1"));

void send(quint16 port, const QByteArray& datagram)
{
    QUdpSocket sender;
    ASSERT_EQ(sender.writeDatagram(datagram, QHostAddress::LocalHost, port), datagram.size());
}

// Waits (events running) until a datagram can be read.
bool readWithin(McastReceiver& receiver, DataPacket* packet, int ms = 2000)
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
// arrival.
bool arrivalStampsOn(McastReceiver& receiver)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        send(receiver.localPort(), "probe");
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 30) {}
        DataPacket probe;
        if (!readWithin(receiver, &probe))
            return false;
        if (probe.time.msecsTo(QDateTime::currentDateTimeUtc()) >= 20)
            return true;
    }
    return false;
}

// Sends count datagrams at once to a receiver with the kernel's smallest
// buffer, so most are dropped.
void overflow(McastReceiver& receiver, int count)
{
    ASSERT_TRUE(receiver.open(kGroup, 0, 1));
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
    ASSERT_TRUE(receiver.open(kGroup, 0)) << receiver.errorString().toStdString();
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
    ASSERT_TRUE(receiver.open(kGroup, 0));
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
    while (taken < 5 && clock.elapsed() < 2000)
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
    ASSERT_TRUE(receiver.open(kGroup, 0));
    EXPECT_EQ(receiver.dropped(), 0u);
}

TEST(McastReceiver, TheReceiveBufferIsLarge)
{
    McastReceiver receiver;
    ASSERT_TRUE(receiver.open(kGroup, 0));
    // Granted whole where the process may force it (CAP_NET_ADMIN), else
    // capped at rmem_max; never less. The kernel reports twice the size.
    QFile limit(QStringLiteral("/proc/sys/net/core/rmem_max"));
    ASSERT_TRUE(limit.open(QIODevice::ReadOnly));
    const qint64 rmemMax = limit.readAll().trimmed().toLongLong();
    const qint64 expected = qMin<qint64>(rmemMax, McastReceiver::kReceiveBufferSize);
    EXPECT_GE(receiver.receiveBufferSize(), 2 * expected);
}

TEST(McastReceiver, FailuresCloseAndSayWhy)
{
    QUdpSocket holder;  // bound without sharing
    ASSERT_TRUE(holder.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    struct Case { QHostAddress group; quint16 port; const char* step; };
    const Case cases[] = {
        {kGroup, holder.localPort(), "bind: "},
        {QHostAddress(QStringLiteral("ff02::1")), 0, "join: "},
    };
    for (const Case& c : cases) {
        McastReceiver receiver;
        ASSERT_TRUE(receiver.open(kGroup, 0));
        EXPECT_FALSE(receiver.open(c.group, c.port));
        EXPECT_TRUE(receiver.errorString().startsWith(QLatin1String(c.step)))
            << receiver.errorString().toStdString();
        EXPECT_FALSE(receiver.isOpen());
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
