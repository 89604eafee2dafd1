// A channel whose destination is a multicast group or the loopback's
// broadcast address. Run inside a network namespace of its own (netns.sh),
// where lo carries the group.
#include "playbackengine.h"
#include "playbacktestfiles.h"

#include <QNetworkInterface>
#include <QtTest>

using namespace playbacktest;

class TestMulticast : public QObject
{
    Q_OBJECT

private slots:
    // The group's datagrams leave with the system's multicast TTL of 1; a
    // broadcast goes out only from a socket allowed to send one.
    void destinationReceivesTheChannel_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::addColumn<int>("ttl");
        QTest::newRow("multicast group") << QStringLiteral("239.255.43.21") << 1;
        QTest::newRow("broadcast") << QStringLiteral("127.255.255.255") << -1;
    }

    void destinationReceivesTheChannel()
    {
        QFETCH(QString, destination);
        QFETCH(int, ttl);
        const QHostAddress group(destination);
        QUdpSocket socket;
        QVERIFY(socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0, QUdpSocket::ShareAddress));
        if (group.isMulticast()
            && !socket.joinMulticastGroup(group, QNetworkInterface::interfaceFromName(QStringLiteral("lo"))))
            QSKIP("cannot join a multicast group on lo here");
        QVector<QByteArray> received;
        connect(&socket, &QUdpSocket::readyRead, this, [&] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram datagram = socket.receiveDatagram();
                received.append(datagram.data());
                if (ttl >= 0)
                    QCOMPARE(datagram.hopLimit(), ttl);
            }
        });

        QTemporaryDir dir;
        QVERIFY(writeRex(dir.filePath("m.rex"), {{"2024-01-01 10:00:00.100", hex("01")},
                                                  {"2024-01-01 10:00:00.600", hex("02")}}));
        Channel channel;
        channel.file = QStringLiteral("m.rex");
        channel.port = socket.localPort();
        channel.address = group.toString();
        QVERIFY(writeMcp(dir.filePath("m.mcp"), "2024-01-01 10:00:00", "2024-01-01 10:00:02", {channel}));

        PlaybackEngine engine;
        engine.setRewind(false);
        QVERIFY(engine.loadMasterFile(dir.filePath("m.mcp")));
        QCOMPARE(engine.channels()[0].mcastAddress, group);
        engine.start(engine.beginTime(), engine.endTime());
        QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, 30000);
        QCOMPARE(received, (QVector<QByteArray>{hex("01"), hex("02")}));
        engine.stop();
    }
};

QTEST_GUILESS_MAIN(TestMulticast)
#include "tst_multicast.moc"
