// The forwarding engine with real sockets on 127.0.0.1, real files, a pseudo
// terminal for the serial input and the real xz. Recordings are read back
// with the recording library, compressed ones with `xz -dc`.

#include "forwardingengine.h"
#include "failurerun.h"
#include "filesizelimit.h"
#include "kerneldrops.h"
#include "lyverntest.h"
#include "serialports.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>
#include <pty.h>
#include <unistd.h>

using namespace lyverntest;

namespace {

const QHostAddress kLocal(QHostAddress::LocalHost);
// Above the ports a network namespace gives by default (32768 to 60999).
constexpr int kFirstGiven = 61000;
const QDateTime kT0(QDate(2017, 6, 23), QTime(14, 5, 0), Qt::UTC);

// The serial ports the engine sees during a test.
QList<SerialPortEntry> testPorts;
QList<SerialPortEntry> listTestPorts()
{
    return testPorts;
}


// The count in a status line's "[<what>: N]"; -1 when it has none.
qint64 statusCount(const QString& status, const char* what)
{
    const QRegularExpression count(QStringLiteral("\\[%1: (\\d+)\\]").arg(QLatin1String(what)));
    const QRegularExpressionMatch match = count.match(status);
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

qint64 statusDatagrams(const QString& status)
{
    return statusCount(status, "Datagrams");
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dir.reset(new QTemporaryDir);
        QVERIFY(dir->isValid());
        engine.reset(new ForwardingEngine);
        log.reset(new Log(*engine));
        rx.reset(new Receiver);
        config = IOConfig();
        config.udpMcastOutputEnabled = true;
        config.udpMcastOutputAddr = kLocal;
        config.udpMcastOutputPort = rx->port();
        engine->setConfigSource([this] { return config; });
    }

    void cleanup()
    {
        if (engine->isRunning())
            engine->stop();
        log.reset();
        engine.reset();
        setSerialPortLister(nullptr);
    }

    void udpInputForwardsByteForByte()
    {
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("yyyyMMdd_hh"), true);
        const QString name = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd_hh")) + ".rex";
        engine->start();
        QVERIFY(log->has(QStringLiteral("Start UDP input at port %1").arg(port)));
        QVERIFY(log->has(QStringLiteral("Recording file name: ") + name));

        const QList<QByteArray> sent = {QByteArray(1, '\x30'), bytes(17), bytes(1400)};
        const QDateTime beforeSend = QDateTime::currentDateTimeUtc();
        for (const QByteArray& data : sent)
            sendTo(port, data);
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 3; }));
        const QDateTime afterForward = QDateTime::currentDateTimeUtc();
        QCOMPARE(rx->datagrams, sent);
        QCOMPARE(engine->statusText(UdpOutputStatus),
                 QStringLiteral("[UDP] [Dest: 127.0.0.1:%1] [Datagrams: 3] [Bytes: 1418]").arg(rx->port()));
        QCOMPARE(engine->statusText(UdpInput), QStringLiteral("[UDP] [From: *:%1] [Datagrams: 3] [Bytes: 1418]").arg(port));
        QCOMPARE(engine->statusText(FileOutputStatus),
                 QStringLiteral("[File] [Name: %1] [Datagrams: 3] [Bytes: 1418]").arg(name));
        engine->stop();
        QVERIFY(log->has(QStringLiteral("Stop UDP boardcast/unicast input")));

        const QString path = dir->filePath(name);
        QVERIFY(wellFormed(fileBytes(path)));
        const QList<DataPacket> recorded = readRex(path);
        QCOMPARE(recorded.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(recorded[i].data, sent[i]);
            // Stamped on receipt: after the send, before it was forwarded.
            QVERIFY(recorded[i].time >= beforeSend && recorded[i].time <= afterForward);
        }
    }

    void tcpClientForwardsChunksAsTheyCome()
    {
        QTcpServer server;
        QVERIFY(server.listen(kLocal));
        tcpClientInputTo(server);
        engine->start();
        QVERIFY(server.waitForNewConnection(30000));
        QTcpSocket* peer = server.nextPendingConnection();
        const QString at = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
        QVERIFY(waitUntil([&] { return log->has(QStringLiteral("TCP client connection establishd to ") + at); }));

        peer->write("ABC");
        peer->flush();
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 1; }));
        QTest::qWait(200);
        peer->write("DEF");
        peer->flush();
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 2; }));
        QCOMPARE(rx->datagrams, (QList<QByteArray>{"ABC", "DEF"}));
        QCOMPARE(engine->statusText(TcpClientInput), QStringLiteral("[TCP Client] [Server: %1] [Bytes: 6]").arg(at));

        peer->close();
        QVERIFY(waitUntil([&] { return log->has(QStringLiteral("TCP client disconnected from ") + at); }));
    }

    // A server and a destination on IPv6, as a .ioc gives them: the client
    // connects and every chunk reaches the destination.
    void ipv6ServerAndDestination()
    {
        const QHostAddress local6(QHostAddress::LocalHostIPv6);
        QTcpServer server;
        Receiver rx6{local6};
        if (!server.listen(local6) || rx6.port() == 0)
            QSKIP("no IPv6 loopback here");
        const QString path = dir->filePath(QStringLiteral("ipv6.ioc"));
        writeFile(path, QStringLiteral("[tcp_client_input]\nenable=true\naddress=::1\nport=%1\n"
                                       "[udp_mcast_output]\nenable=true\naddress=::1\nport=%2\n")
                            .arg(server.serverPort())
                            .arg(rx6.port())
                            .toUtf8());
        QVERIFY(config.load(path));
        engine->start();
        QVERIFY2(engine->isRunning(), qPrintable(log->lines.join('\n')));
        QVERIFY(server.waitForNewConnection(30000));
        QTcpSocket* peer = server.nextPendingConnection();
        peer->write("ABC");
        peer->flush();
        QVERIFY(waitUntil([&] { return rx6.datagrams.size() == 1; }));
        QCOMPARE(rx6.datagrams.first(), QByteArray("ABC"));
        QCOMPARE(engine->statusText(TcpClientInput),
                 QStringLiteral("[TCP Client] [Server: ::1:%1] [Bytes: 3]").arg(server.serverPort()));
        QCOMPARE(engine->statusText(UdpOutputStatus),
                 QStringLiteral("[UDP] [Dest: ::1:%1] [Datagrams: 1] [Bytes: 3]").arg(rx6.port()));
    }

    // A fast feed hands the client far more than one datagram carries: every
    // octet still reaches the UDP output and the recording, in order, in
    // datagrams that the system takes, also what waits when the server closes.
    void tcpClientForwardsEveryOctetOfABurst()
    {
        QTcpServer server;
        QVERIFY(server.listen(kLocal));
        tcpClientInputTo(server);
        recordTo(QStringLiteral("burst"), false);
        engine->start();
        QVERIFY(server.waitForNewConnection(30000));
        QTcpSocket* peer = server.nextPendingConnection();
        QByteArray sent;
        for (const QByteArray& chunk : {randomBytes(1 << 20), QByteArray("ABC"), randomBytes(1 << 20),
                                        QByteArray(1, '\x30'), randomBytes(1 << 20), QByteArray("END")}) {
            peer->write(chunk);
            sent += chunk;
        }
        // What waits when the server closes is still read.
        peer->disconnectFromHost();
        const auto receivedSize = [&] {
            int size = 0;
            for (const QByteArray& datagram : qAsConst(rx->datagrams))
                size += datagram.size();
            return size;
        };
        QVERIFY(waitUntil([&] { return receivedSize() >= sent.size() || log->hasPrefix("Failed to send"); }));
        QVERIFY2(!log->hasPrefix("Failed to send"), qPrintable(log->lines.join('\n')));
        QCOMPARE(receivedSize(), sent.size());
        QVERIFY(rx->datagrams.join() == sent);
        const QString at = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
        QVERIFY(waitUntil([&] { return log->has(QStringLiteral("TCP client disconnected from ") + at); }));
        QCOMPARE(engine->statusText(TcpClientInput),
                 QStringLiteral("[TCP Client] [Server: %1] [Failed: The remote host closed the connection] [Bytes: %2]")
                     .arg(at)
                     .arg(sent.size()));
        QCOMPARE(engine->statusText(UdpOutputStatus),
                 QStringLiteral("[UDP] [Dest: 127.0.0.1:%1] [Datagrams: %2] [Bytes: %3]")
                     .arg(rx->port())
                     .arg(rx->datagrams.size())
                     .arg(sent.size()));
        engine->stop();

        // One chunk, one datagram, one recorded packet.
        const QList<DataPacket> recorded = readRex(dir->filePath(QStringLiteral("burst.rex")));
        QCOMPARE(recorded.size(), rx->datagrams.size());
        for (int i = 0; i < recorded.size(); ++i)
            QVERIFY(recorded[i].data == rx->datagrams[i]);
    }

    // A server that is not there, or that closes, shows on the input's line.
    void tcpClientFailureShowsOnItsLine_data()
    {
        QTest::addColumn<bool>("serverThere");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<int>("bytes");
        QTest::newRow("refused") << false << "Connection refused" << 0;
        QTest::newRow("closed by the server") << true << "The remote host closed the connection" << 3;
    }

    void tcpClientFailureShowsOnItsLine()
    {
        QFETCH(bool, serverThere);
        QFETCH(QString, failed);
        QFETCH(int, bytes);
        QTcpServer server;
        QVERIFY(server.listen(kLocal));
        tcpClientInputTo(server);
        if (!serverThere)
            server.close();
        engine->start();
        const QString at = QStringLiteral("127.0.0.1:%1").arg(config.tcpClientInputPort);
        if (serverThere) {
            QVERIFY(server.waitForNewConnection(30000));
            QTcpSocket* peer = server.nextPendingConnection();
            peer->write("ABC");
            QVERIFY(waitUntil([&] { return rx->datagrams.size() == 1; }));
            peer->close();
            QVERIFY(waitUntil([&] { return log->has(QStringLiteral("TCP client disconnected from ") + at); }));
        } else {
            QVERIFY(waitUntil([&] { return log->has(QStringLiteral("TCP client error: ") + failed); }));
        }
        QVERIFY(engine->isRunning());
        QCOMPARE(engine->statusText(TcpClientInput),
                 QStringLiteral("[TCP Client] [Server: %1] [Failed: %2] [Bytes: %3]").arg(at, failed).arg(bytes));
        // The next start begins without it.
        engine->stop();
        engine->start();
        QCOMPARE(engine->statusText(TcpClientInput), QStringLiteral("[TCP Client] [Server: %1] [Bytes: 0]").arg(at));
    }

    void serialInputReadsAPseudoTerminal()
    {
        int master = -1;
        int slave = -1;
        char slaveName[256] = {};
        QVERIFY(::openpty(&master, &slave, slaveName, nullptr, nullptr) == 0);
        SerialPortEntry entry;
        entry.portName = QStringLiteral("testport");
        entry.systemLocation = QString::fromLocal8Bit(slaveName);
        entry.description = QStringLiteral("pseudo terminal");
        testPorts = {entry};
        setSerialPortLister(listTestPorts);

        config.setSerialInput();
        config.serialInputPortName = QStringLiteral("testport");
        engine->start();
        QVERIFY(log->has(QStringLiteral("Open input async serial port: testport")));
        QVERIFY(log->has(QStringLiteral("Device path: ") + entry.systemLocation));
        QVERIFY(log->has(QStringLiteral("Vendor Identifier: Not exist")));
        QVERIFY(log->has(QStringLiteral("Device busy: No")));
        QVERIFY(!log->hasPrefix(QStringLiteral("Open serial input failed")));

        QCOMPARE(::write(master, "HELLO", 5), ssize_t(5));
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 1; }));
        QCOMPARE(rx->datagrams.first(), QByteArray("HELLO"));
        // Qt names a port by its device path without "/dev/".
        const QString portName = entry.systemLocation.mid(5);
        QCOMPARE(engine->statusText(SerialInput),
                 QStringLiteral("[Async Serial] [Port: %1] [9600-8-N-1] [Bytes: 5]").arg(portName));
        engine->stop();
        QVERIFY(log->has(QStringLiteral("Stop async serial input")));
        ::close(slave);
        ::close(master);
    }

    void replayKeepsTheRecordedPace()
    {
        const QString source = dir->filePath(QStringLiteral("source.rex"));
        QVERIFY(writeRex(source, {packet("\x01", kT0), packet("\x02", kT0.addMSecs(250)),
                                  packet("\x03", kT0.addMSecs(250)), packet("\x04", kT0.addMSecs(1000))}));
        config.setFileInput();
        config.fileInputPath = source;
        recordTo(QStringLiteral("copy"), false);
        const qint64 startMs = rx->clock.elapsed();
        engine->start();
        QVERIFY(waitUntil([&] { return !engine->isRunning(); }));
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 4; }));
        QCOMPARE(rx->datagrams, (QList<QByteArray>{"\x01", "\x02", "\x03", "\x04"}));
        // None leaves before its recorded offset from the start: sending at
        // once or at twice the pace fails. A busy machine only makes them
        // late, which is no fault of the replay (bench_replaypace prints it).
        const qint64 expected[] = {0, 250, 250, 1000};
        for (int i = 0; i < 4; ++i)
            QVERIFY2(rx->arrivals[i] - startMs >= expected[i], qPrintable(QString::number(rx->arrivals[i] - startMs)));
        QVERIFY(log->has(QStringLiteral("End of playback file reached: source.rex")));
        QCOMPARE(engine->statusText(FileInput), QStringLiteral("[File] [Name: source.rex] [Datagrams: 4] [Bytes: 4]"));

        // The recording keeps the recorded times, not those of the replay.
        const QList<DataPacket> copy = readRex(dir->filePath(QStringLiteral("copy.rex")));
        QCOMPARE(copy.size(), 4);
        QCOMPARE(copy[0].time, kT0);
        QCOMPARE(copy[3].time, kT0.addMSecs(1000));
    }

    void replayRewindsIntoTheSameRecording()
    {
        const QString source = dir->filePath(QStringLiteral("source.rex"));
        QVERIFY(writeRex(source, {packet("\x01", kT0)}));
        config.setFileInput();
        config.fileInputPath = source;
        config.fileInputRewind = true;
        recordTo(QStringLiteral("copy"), false);
        const qint64 startMs = rx->clock.elapsed();
        engine->start();
        QVERIFY(waitUntil([&] { return rx->datagrams.size() >= 3; }));
        engine->stop();
        // Every pass sent is received, one packet per pass.
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == log->count(QStringLiteral("Rewind")); }));
        // A one-packet recording passes at most once a second: at 0, 1, 2 s
        // and so on, never sooner; a busy machine only makes it later.
        for (int pass = 0; pass < rx->datagrams.size(); ++pass) {
            QCOMPARE(rx->datagrams[pass], QByteArray("\x01"));
            QVERIFY2(rx->arrivals[pass] - startMs >= 1000 * pass, qPrintable(QString::number(rx->arrivals[pass] - startMs)));
        }
        QCOMPARE(log->count(QStringLiteral("Lyvern is running")), 1);
        // Every pass went into the one recording.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 (QStringList{"copy.rex", "source.rex"}));
        QCOMPARE(readRex(dir->filePath(QStringLiteral("copy.rex"))).size(), rx->datagrams.size());
    }

    void aBusyWindowDelaysButDropsNoReplayedPacket()
    {
        // 100 packets 50 ms apart, replayed while the window is busy.
        QList<DataPacket> packets;
        for (int i = 0; i < 100; ++i)
            packets << packet(QByteArray(1, char(i)), kT0.addMSecs(50 * i));
        const QString source = dir->filePath(QStringLiteral("paced.rex"));
        QVERIFY(writeRex(source, packets));
        config.setFileInput();
        config.fileInputPath = source;
        // A busy window: the event loop is held 15 ms out of every 35, so
        // many steps come late.
        QTimer busy;
        connect(&busy, &QTimer::timeout, [] { QTest::qSleep(15); });
        busy.start(35);
        const qint64 startMs = rx->clock.elapsed();
        engine->start();
        QVERIFY(waitUntil([&] { return !engine->isRunning(); }));
        busy.stop();
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 100; }));
        // Each one in its place and none early. How late the last one came
        // is printed: on a busy machine any step may be late, so the drift
        // itself is a figure of bench_replaypace, not a check.
        for (int i = 0; i < 100; ++i) {
            QCOMPARE(rx->datagrams[i], QByteArray(1, char(i)));
            QVERIFY(rx->arrivals[i] - startMs >= 50 * i);
        }
        qInfo("last packet %lld ms after its offset", rx->arrivals.last() - startMs - 99 * 50);
    }

    void replaySkipsEmptyEntriesAndSurvivesOddTimes()
    {
        const QString source = dir->filePath(QStringLiteral("odd.rex"));
        QVERIFY(writeRex(source, {packet("\x01", kT0), packet(QByteArray(), kT0.addMSecs(10)),
                                  packet("\x02", kT0.addMSecs(20)), packet("\x03", kT0.addMSecs(-5000)),
                                  packet("\x04", kT0.addMSecs(-4990)), packet("\x05", kT0.addDays(40))}));
        config.setFileInput();
        config.fileInputPath = source;
        engine->start();
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 4; }));
        QCOMPARE(rx->datagrams, (QList<QByteArray>{"\x01", "\x02", "\x03", "\x04"}));
        QVERIFY(log->has(QStringLiteral("Recording time goes back by 5020 ms: next packet sent at once")));
        // 40 days after 13:59:55.010 is more than a timer can wait.
        const qint64 gap = kT0.addMSecs(-4990).msecsTo(kT0.addDays(40));
        QVERIFY(log->has(QStringLiteral("Recording gap of %1 ms shortened to 2147483647 ms").arg(gap)));
        QVERIFY(engine->isRunning());
    }

    void emptyRecordingEndsWithoutRewinding()
    {
        const QString source = dir->filePath(QStringLiteral("empty.rex"));
        QVERIFY(writeRex(source, {}));
        config.setFileInput();
        config.fileInputPath = source;
        config.fileInputRewind = true;
        engine->start();
        QVERIFY(waitUntil([&] { return !engine->isRunning(); }));
        QTest::qWait(100);
        QVERIFY(log->has(QStringLiteral("No packet in recording file: ") + source));
        QCOMPARE(log->count(QStringLiteral("Lyvern is running")), 1);
        QVERIFY(rx->datagrams.isEmpty());
    }

    void stopAndStartAroundAPendingStepSendNothingTwice()
    {
        const QString source = dir->filePath(QStringLiteral("two.rex"));
        QVERIFY(writeRex(source, {packet("\x01", kT0), packet("\x02", kT0.addMSecs(300))}));
        config.setFileInput();
        config.fileInputPath = source;
        engine->start();
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 1; }));
        engine->stop();
        engine->start();
        QVERIFY(waitUntil([&] { return !engine->isRunning(); }));
        QTest::qWait(400);
        QCOMPARE(rx->datagrams, (QList<QByteArray>{"\x01", "\x01", "\x02"}));
    }

    void rotationStartsANewFileWhenTheNameChanges()
    {
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("yyyyMMdd_hhmmss"), true);
        engine->start();
        sendTo(port, "A");
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 1; }));
        const QString first = engine->recordingFileName();
        QVERIFY(waitUntil([&] {
            return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd_hhmmss")) + ".rex" != first;
        }));
        sendTo(port, "B");
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 2; }));
        const QString second = engine->recordingFileName();
        QVERIFY(second != first);
        QVERIFY(log->has(QStringLiteral("New recording file created: ") + second));
        // The first file is finished while the second is still open.
        QVERIFY(wellFormed(fileBytes(dir->filePath(first))));
        engine->stop();
        QCOMPARE(readRex(dir->filePath(first)).first().data, QByteArray("A"));
        QCOMPARE(readRex(dir->filePath(second)).first().data, QByteArray("B"));
    }

    void twoStartsInOnePeriodKeepBothRecordings()
    {
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("yyyy"), true);
        const QString year = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy"));
        for (const char* data : {"first", "second"}) {
            engine->start();
            sendTo(port, data);
            QVERIFY(waitUntil([&] { return rx->datagrams.size() == (data[0] == 'f' ? 1 : 2); }));
            engine->stop();
        }
        QCOMPARE(readRex(dir->filePath(year + ".rex")).first().data, QByteArray("first"));
        QCOMPARE(readRex(dir->filePath(year + "_1.rex")).first().data, QByteArray("second"));
    }

    void aFullDiskCountsOnlyWhatReachedTheFile()
    {
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("full"), false);
        const FileSizeLimit limit(32 * 1024);
        engine->start();
        QList<QByteArray> sent;
        for (int burst = 0; burst < 20; ++burst) {
            for (int i = 0; i < 10; ++i) {
                sent << bytes(100).replace(0, 1, QByteArray(1, char(sent.size())));
                sendTo(port, sent.last());
            }
            QVERIFY(waitUntil([&] { return rx->datagrams.size() == sent.size(); }));
        }
        const QString status = engine->statusText(FileOutputStatus);
        engine->stop();

        // One line per failure: a slow machine may have resumed into another file meanwhile.
        const QStringList failures = log->lines.filter(QStringLiteral("Failed to write recording file: full.rex: "));
        QCOMPARE(failures.size(), 1);
        QVERIFY2(failures.first().endsWith(QStringLiteral(" datagrams lost, the recording is closed")),
                 qPrintable(failures.first()));
        QVERIFY2(status.startsWith(QStringLiteral("[File] [Name: full")), qPrintable(status));
        QVERIFY2(status.contains(QStringLiteral("[Failed: File too large] ")) || log->hasPrefix("Recording resumed: "),
                 qPrintable(status));

        // The count is what reads back, whole datagrams in order.
        const QList<DataPacket> recorded = readRex(dir->filePath(QStringLiteral("full.rex")));
        QVERIFY2(recorded.size() > 0 && recorded.size() < sent.size(), qPrintable(QString::number(recorded.size())));
        qint64 inFiles = 0;
        for (const QString& name : QDir(dir->path()).entryList(QDir::Files))
            inFiles += readRex(dir->filePath(name)).size();
        QCOMPARE(statusDatagrams(status), inFiles);
        for (int i = 0; i < recorded.size(); ++i)
            QCOMPARE(recorded[i].data, sent[i]);
        // Every other datagram is counted as not recorded, on the line and,
        // when the recording ends failed, in the log.
        QCOMPARE(statusCount(status, "Not recorded"), sent.size() - inFiles);
        if (!log->hasPrefix(QStringLiteral("Recording resumed: ")))
            QVERIFY2(log->has(QStringLiteral("Recording not resumed: %1 datagrams not recorded since it failed")
                                  .arg(sent.size() - inFiles)),
                     qPrintable(log->lines.join('\n')));
    }

    // The folder stops taking the recording (a full disk), and the cause
    // stays for a few retries: the disk stays full, or the folder goes.
    // Nothing more is logged or made meanwhile, and the file line counts
    // what is not recorded. Once the cause goes, recording resumes under
    // the next free name within a retry or two, with or without date/time
    // keywords; the cut file gets its closing tags and both are compressed.
    // Every datagram is either in a file or counted as not recorded.
    void aFailedRecordingResumesOnceTheCauseGoes_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("keywords");
        QTest::addColumn<bool>("folderGoes");
        QTest::newRow("literal name, disk stays full") << "rec" << false << false;
        QTest::newRow("literal name, folder goes") << "rec" << false << true;
        QTest::newRow("date/time name, disk stays full") << "'rec'_yyyy" << true << false;
    }

    void aFailedRecordingResumesOnceTheCauseGoes()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, keywords);
        QFETCH(bool, folderGoes);
        const quint16 port = udpInputOnFreePort();
        recordTo(pattern, keywords);
        config.fileOutputCompress = true;
        const QString folder = dir->filePath(QStringLiteral("rec"));
        const QString away = dir->filePath(QStringLiteral("away"));
        QVERIFY(QDir().mkdir(folder));
        config.fileOutputPath = folder;
        const QString base = keywords ? QDateTime::currentDateTimeUtc().toString(pattern) : pattern;
        const QString cut = base + ".rex";
        const QString resumed = base + "_1.rex";

        QList<QByteArray> sent;
        const auto send = [&](int count) {
            for (int i = 0; i < count; ++i) {
                // Numbered, so that each one can be found in the files.
                QByteArray data = bytes(100);
                data[0] = char(sent.size() >> 8);
                data[1] = char(sent.size());
                sent << data;
                sendTo(port, data);
            }
            return waitUntil([&] { return rx->datagrams.size() == sent.size(); });
        };
        auto limit = std::make_unique<FileSizeLimit>(16 * 1024);
        engine->start();
        const QString failedLine = QStringLiteral("Failed to write recording file: ") + cut;
        for (int burst = 0; burst < 100 && !log->hasPrefix(failedLine); ++burst)
            QVERIFY(send(10));
        QVERIFY2(log->hasPrefix(failedLine), qPrintable(log->lines.join('\n')));

        if (folderGoes) {
            limit.reset();
            QVERIFY(QDir().rename(folder, away));
        } else {
            limit.reset();   // first, or it would restore the first one's limit when it goes
            limit = std::make_unique<FileSizeLimit>(64);   // not even a header
        }
        // Longer than a retry period: the retries find the cause still there.
        QElapsedTimer meanwhile;
        meanwhile.start();
        while (!meanwhile.hasExpired(RecordingOutput::kRetryMs + 1000)) {
            QVERIFY(send(2));
            QTest::qWait(100);
        }
        const QString failedStatus = engine->statusText(FileOutputStatus);
        const QString why = folderGoes ? "No such file or directory" : "File too large";
        // The line names the file that failed, which holds the datagrams counted.
        QVERIFY2(failedStatus.startsWith(QStringLiteral("[File] [Name: %1] [Failed: %2] [Not recorded: ").arg(cut, why)),
                 qPrintable(failedStatus));
        QCOMPARE(statusCount(failedStatus, "Not recorded") + statusDatagrams(failedStatus), qint64(sent.size()));
        // No try left a file: only the cut one is there (it may have taken
        // its closing tags and gone to xz at once, the cut having made room).
        for (const QString& name : QDir(folderGoes ? away : folder).entryList(QDir::Files))
            QVERIFY2(name.startsWith(cut), qPrintable(name));
        QCOMPARE(log->lines.filter(QStringLiteral("Failed to")).size(), 1);

        limit.reset();
        if (folderGoes)
            QVERIFY(QDir().rename(away, folder));
        QElapsedTimer resuming;
        resuming.start();
        QVERIFY(waitUntil([&] {
            send(1);
            return log->hasPrefix(QStringLiteral("Recording resumed: "));
        }));
        qInfo("recording resumed %lld ms after the cause went", static_cast<long long>(resuming.elapsed()));
        QVERIFY(send(10));
        const QString status = engine->statusText(FileOutputStatus);
        engine->stop();
        QVERIFY(waitUntil([&] { return !engine->isCompressing(); }));

        // The cut file and the resumed one, both whole and compressed.
        QCOMPARE(QDir(folder).entryList(QDir::Files), (QStringList{cut + ".xz", resumed + ".xz"}));
        QList<QList<DataPacket>> files;
        for (const QString& name : {cut, resumed}) {
            const QByteArray xml = xzDecompress(QDir(folder).filePath(name + ".xz"));
            QVERIFY2(wellFormed(xml), qPrintable(name));
            writeFile(dir->filePath(name), xml);
            files << readRex(dir->filePath(name));
        }
        // The first file holds the first datagrams, the resumed one the last.
        QVERIFY(!files[0].isEmpty() && !files[1].isEmpty());
        for (int i = 0; i < files[0].size(); ++i)
            QCOMPARE(files[0][i].data, sent[i]);
        const int tail = sent.size() - files[1].size();
        for (int i = 0; i < files[1].size(); ++i)
            QCOMPARE(files[1][i].data, sent[tail + i]);

        const qint64 notRecorded = sent.size() - files[0].size() - files[1].size();
        QVERIFY(log->has(QStringLiteral("Recording resumed: %1; %2 datagrams not recorded").arg(resumed).arg(notRecorded)));
        QCOMPARE(status, QStringLiteral("[File] [Name: %1] [Not recorded: %2] [Datagrams: %3] [Bytes: %4]")
                             .arg(resumed)
                             .arg(notRecorded)
                             .arg(sent.size() - notRecorded)
                             .arg(100 * (sent.size() - notRecorded)));
        QCOMPARE(log->lines.filter(QStringLiteral("Failed to")).size(), 1);
    }

    // A later period whose file cannot be made is tried quietly: the failure
    // is told once, and the file output's line says why; the start that made
    // the first file ran.
    void failedOpensFollowTheRotation()
    {
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("'rec'_hhmmss"), true);
        engine->start();
        QVERIFY(engine->isRunning());
        const FileSizeLimit limit(64);   // less than the header
        for (int i = 1; i <= 12; ++i) {
            sendTo(port, "x");
            QVERIFY(waitUntil([&] { return rx->datagrams.size() == i; }));
            QTest::qWait(200);
        }
        // One line, however many seconds the datagrams took.
        const QRegularExpression failed(QStringLiteral("^Failed to (write|open) recording file"));
        QVERIFY2(log->lines.filter(failed).size() == 1, qPrintable(log->lines.join('\n')));
        QCOMPARE(newFiles(), 0);
        QVERIFY2(engine->statusText(FileOutputStatus).contains(QStringLiteral("] [Failed: ")),
                 qPrintable(engine->statusText(FileOutputStatus)));
        QCOMPARE(statusDatagrams(engine->statusText(FileOutputStatus)), qint64(0));
        engine->stop();
        // Nothing half-made stays behind.
        QVERIFY(QDir(dir->path()).entryList(QDir::Files).isEmpty());
    }

    void existingRecordingsKeepTheirNames_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("taken");
        QTest::newRow("free") << "rec" << QStringList{} << "rec.rex";
        QTest::newRow("recording there") << "rec" << QStringList{"rec.rex"} << "rec_1.rex";
        QTest::newRow("compressed one there") << "rec" << QStringList{"rec.rex.xz"} << "rec_1.rex";
        QTest::newRow("both taken") << "rec" << QStringList{"rec.rex", "rec_1.rex.xz"} << "rec_2.rex";
        // xz would refuse to write through it ("@" makes a link to nothing).
        QTest::newRow("link to nothing as the compressed one") << "rec" << QStringList{"@rec.rex.xz"} << "rec_1.rex";
        // A name is no format of its own: "%1" stays as it is.
        QTest::newRow("percent sign") << "rec%1" << QStringList{"rec%1.rex"} << "rec%1_1.rex";
    }

    void existingRecordingsKeepTheirNames()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, existing);
        QFETCH(QString, taken);
        for (const QString& name : existing) {
            if (name.startsWith('@'))
                QVERIFY(QFile::link(dir->filePath(QStringLiteral("nowhere")), dir->filePath(name.mid(1))));
            else
                writeFile(dir->filePath(name), "earlier");
        }
        const quint16 port = udpInputOnFreePort();
        recordTo(pattern, false);
        engine->start();
        QVERIFY(log->has(QStringLiteral("Recording file name: ") + taken));
        sendTo(port, "new");
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 1; }));
        QCOMPARE(engine->statusText(FileOutputStatus),
                 QStringLiteral("[File] [Name: ") + taken + QStringLiteral("] [Datagrams: 1] [Bytes: 3]"));
        engine->stop();
        for (const QString& name : existing) {
            if (!name.startsWith('@'))
                QCOMPARE(fileBytes(dir->filePath(name)), QByteArray("earlier"));
        }
        QCOMPARE(readRex(dir->filePath(taken)).first().data, QByteArray("new"));
    }

    void replayStatusShowsTheFileNameAsItIs()
    {
        const QString source = dir->filePath(QStringLiteral("a%2F%3.rex"));
        QVERIFY(writeRex(source, {packet("\x01\x02", kT0)}));
        config.setFileInput();
        config.fileInputPath = source;
        engine->start();
        QVERIFY(waitUntil([&] { return !engine->isRunning(); }));
        QCOMPARE(engine->statusText(FileInput), QStringLiteral("[File] [Name: a%2F%3.rex] [Datagrams: 1] [Bytes: 2]"));
    }

    void finishedRecordingsAreCompressed()
    {
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("packed"), false);
        config.fileOutputCompress = true;
        engine->start();
        sendTo(port, QByteArray::fromHex("300003"));
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 1; }));
        engine->stop();
        QVERIFY(log->has(QStringLiteral("Compressing file: packed.rex")));
        const QString rex = dir->filePath(QStringLiteral("packed.rex"));
        QVERIFY(waitUntil([&] { return !QFileInfo::exists(rex); }));
        const QByteArray xml = xzDecompress(rex + ".xz");
        QVERIFY(wellFormed(xml));
        QVERIFY(xml.contains("<data>300003</data>"));
    }

    void rotationsDuringACompressionAreAllCompressed()
    {
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("yyyyMMdd_hhmmss_zzz"), true);
        config.fileOutputCompress = true;
        engine->start();
        // A recording that takes xz a while, then two quick rotations.
        QVERIFY(sendSlowToCompress(port));
        const QString big = dir->filePath(engine->recordingFileName());
        for (int n = 41; n <= 42; ++n) {
            QTest::qSleep(3);
            sendTo(port, "small");
            QVERIFY(waitUntil([&] { return rx->datagrams.size() == n; }));
        }
        QVERIFY2(QFileInfo::exists(big), "xz finished before the rotations: no overlap was tested");
        engine->stop();
        QVERIFY(waitUntil([&] { return QDir(dir->path()).entryList({"*.rex"}, QDir::Files).isEmpty(); }, 60000));
        const QStringList packed = QDir(dir->path()).entryList({"*.rex.xz"}, QDir::Files);
        QCOMPARE(packed.size(), log->count(QStringLiteral("Lyvern is stopped")) + newFiles());
        int datagrams = 0;
        for (const QString& name : packed) {
            const QByteArray xml = xzDecompress(dir->filePath(name));
            QVERIFY(wellFormed(xml));
            datagrams += xml.count("<datagram>");
        }
        QCOMPARE(datagrams, 42);
    }

    void endingWhileXzRunsKeepsTheCompleteRecording()
    {
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("ending"), false);
        config.fileOutputCompress = true;
        engine->start();
        QVERIFY(sendSlowToCompress(port));
        engine->stop();
        QVERIFY(engine->isCompressing());
        log.reset();
        engine.reset();
        // Only the complete recording is left: xz's partial output was lyvern's own.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"ending.rex"});
        QCOMPARE(readRex(dir->filePath(QStringLiteral("ending.rex"))).size(), 40);
        engine.reset(new ForwardingEngine);
        log.reset(new Log(*engine));
    }

    // A folder renamed while xz runs takes the compression along: the
    // recording ends compressed in the folder's new place, and nothing else
    // is left there.
    void aCompressionFollowsItsFolder()
    {
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("rec"), false);
        config.fileOutputCompress = true;
        const QString folder = dir->filePath(QStringLiteral("rec"));
        const QString away = dir->filePath(QStringLiteral("away"));
        QVERIFY(QDir().mkdir(folder));
        config.fileOutputPath = folder;
        engine->start();
        QVERIFY(sendSlowToCompress(port));
        engine->stop();
        QVERIFY(QDir().rename(folder, away));
        QVERIFY(waitUntil([&] { return !engine->isCompressing(); }));
        QVERIFY2(!log->hasPrefix(QStringLiteral("Compression failed")), qPrintable(log->lines.join('\n')));
        QCOMPARE(QDir(away).entryList(QDir::Files | QDir::Hidden), QStringList{"rec.rex.xz"});
        const QByteArray xml = xzDecompress(QDir(away).filePath(QStringLiteral("rec.rex.xz")));
        QVERIFY(wellFormed(xml));
        QCOMPARE(xml.count("<datagram>"), 40);
    }

    void destroyingARunningEngineCallsNothingBack()
    {
        // The window that owns the engine is half gone by then: a line logged
        // from the engine's destruction would reach freed widgets.
        QTcpServer server;
        QVERIFY(server.listen(kLocal));
        tcpClientInputTo(server);
        engine->start();
        QVERIFY(server.waitForNewConnection(30000));
        QVERIFY(waitUntil([&] { return log->hasPrefix(QStringLiteral("TCP client connection establishd to ")); }));
        const QStringList before = log->lines;
        engine.reset();
        engine.reset(new ForwardingEngine);
        QCOMPARE(log->lines, before);
    }

    // A recording that a start cannot name starts nothing: the file output's
    // line says why, and nothing is forwarded, recorded or written.
    void unsafeRecordingNamesAreRefused_data()
    {
        QTest::addColumn<QString>("directory");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("keywords");
        QTest::addColumn<QString>("why");   // its start, for a name made of the date
        const QString notPlain = QStringLiteral("the file name \"%1\" is not a plain file name");
        QTest::newRow("parent directory") << "sub" << "../x" << false << notPlain.arg("../x");
        QTest::newRow("subdirectory") << "sub" << "a/b" << false << notPlain.arg("a/b");
        QTest::newRow("separator from the date") << "sub" << "yyyy/MM" << true << "the file name \"";
        QTest::newRow("dot dot") << "sub" << ".." << false << notPlain.arg("..");
        QTest::newRow("dot dot from the pattern") << "sub" << "'..'" << true << notPlain.arg("..");
        QTest::newRow("empty pattern") << "sub" << "" << false << "the file name pattern gives an empty name";
        QTest::newRow("no directory") << "" << "x" << false << "no recording directory is set";
    }

    void unsafeRecordingNamesAreRefused()
    {
        QFETCH(QString, directory);
        QFETCH(QString, pattern);
        QFETCH(bool, keywords);
        QFETCH(QString, why);
        QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("sub/a")));
        const quint16 port = udpInputOnFreePort();
        recordTo(pattern, keywords);
        config.fileOutputPath = directory.isEmpty() ? QString() : dir->filePath(directory);
        engine->start();
        QVERIFY2(log->hasPrefix(QStringLiteral("File output stays closed: ") + why), qPrintable(log->lines.join('\n')));
        QVERIFY(!engine->isRunning());
        QVERIFY(!log->has(QStringLiteral("Lyvern is running")));
        QVERIFY(!log->hasPrefix(QStringLiteral("Recording file name: ")));
        const QString status = engine->statusText(FileOutputStatus);
        QVERIFY2(status.startsWith(QStringLiteral("[File] [Name: ] [Failed: ") + why)
                     && status.endsWith(QStringLiteral("] [Datagrams: 0] [Bytes: 0]")),
                 qPrintable(status));
        sendTo(port, "data");
        QTest::qWait(100);
        QVERIFY(rx->datagrams.isEmpty());
        QStringList written;
        QDirIterator it(dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            written << it.next();
        QVERIFY2(written.isEmpty(), qPrintable(written.join(' ')));
    }

    // A replay file, a serial port or a recording file that cannot be
    // opened starts nothing either: no Running, no output, no file, the
    // input closed again, and the line of what failed says why.
    void anInputOrARecordingThatCannotOpenStartsNothing_data()
    {
        QTest::addColumn<int>("key");          // the status line that says why
        QTest::addColumn<QString>("line");     // logged; %1: the test's folder
        QTest::addColumn<QString>("status");
        const QString counts = QStringLiteral("[Datagrams: 0] [Bytes: 0]");
        QTest::newRow("replay file missing")
            << int(FileInput) << "Failed to open recording file: %1/gone.rex: No such file or directory"
            << "[File] [Name: gone.rex] [Failed: No such file or directory] " + counts;
        // The recorder's own recordings end compressed; the replay takes them unpacked.
        QTest::newRow("compressed recording")
            << int(FileInput)
            << "Failed to open recording file: %1/old.rex.xz: compressed recording: decompress it first "
               "(xz -dk FILE); the analyzer opens it as it is"
            << "[File] [Name: old.rex.xz] [Failed: compressed recording: decompress it first (xz -dk FILE); "
               "the analyzer opens it as it is] " + counts;
        QTest::newRow("serial port absent")
            << int(SerialInput) << "Input serial port not found: ttyFAKE"
            << "[Async Serial] [Port: ttyFAKE] [9600-8-N-1] [Failed: port not found] [Bytes: 0]";
        QTest::newRow("serial port that cannot open")
            << int(SerialInput) << "Open serial input failed: 1"
            << "[Async Serial] [Port: lyvern-gone] [9600-8-N-1] [Failed: No such file or directory] [Bytes: 0]";
        QTest::newRow("recording folder that is a file")
            << int(FileOutputStatus) << "Failed to open recording file for writing: %1/plain/rec.rex: Not a directory"
            << "[File] [Name: rec.rex] [Failed: Not a directory] " + counts;
        QTest::newRow("recording folder gone")
            << int(FileOutputStatus)
            << "Failed to open recording file for writing: %1/gone/rec.rex: No such file or directory"
            << "[File] [Name: rec.rex] [Failed: No such file or directory] " + counts;
        QTest::newRow("full disk") << int(FileOutputStatus)
                                   << "Failed to open recording file for writing: %1/rec.rex: File too large"
                                   << "[File] [Name: rec.rex] [Failed: File too large] " + counts;
    }

    void anInputOrARecordingThatCannotOpenStartsNothing()
    {
        QFETCH(int, key);
        QFETCH(QString, line);
        QFETCH(QString, status);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("rec"), false);
        testPorts = {};
        setSerialPortLister(listTestPorts);
        std::unique_ptr<FileSizeLimit> limit;
        if (tag == "replay file missing") {
            config.setFileInput();
            config.fileInputPath = dir->filePath(QStringLiteral("gone.rex"));
        } else if (tag == "compressed recording") {
            const QString rex = dir->filePath(QStringLiteral("old.rex"));
            QVERIFY(writeRex(rex, {packet("\x01", kT0)}));
            QCOMPARE(QProcess::execute(QStringLiteral("xz"), {rex}), 0);
            config.setFileInput();
            config.fileInputPath = rex + ".xz";
        } else if (tag == "serial port absent") {
            config.setSerialInput();
            config.serialInputPortName = QStringLiteral("ttyFAKE");
        } else if (tag == "serial port that cannot open") {
            SerialPortEntry entry;
            entry.portName = QStringLiteral("ttyGONE");
            entry.systemLocation = QStringLiteral("/dev/lyvern-gone");
            testPorts = {entry};
            config.setSerialInput();
            config.serialInputPortName = entry.portName;
        } else if (tag == "recording folder that is a file") {
            writeFile(dir->filePath(QStringLiteral("plain")), "x");
            config.fileOutputPath = dir->filePath(QStringLiteral("plain"));
        } else if (tag == "recording folder gone") {
            config.fileOutputPath = dir->filePath(QStringLiteral("gone"));
        } else if (tag == "full disk") {
            limit.reset(new FileSizeLimit(64));   // less than the header
        }
        const QStringList before = QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        engine->start();
        limit.reset();
        QVERIFY2(log->has(line.replace(QStringLiteral("%1"), dir->path())), qPrintable(log->lines.join('\n')));
        QVERIFY(!engine->isRunning());
        QVERIFY(!log->has(QStringLiteral("Lyvern is running")));
        for (const char* started : {"Start ", "Replay from", "Recording file"})
            QVERIFY2(!log->hasPrefix(QLatin1String(started)), qPrintable(log->lines.join('\n')));
        QCOMPARE(engine->statusText(key), status);
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
        if (config.isUdpInput()) {
            // Its line has nothing to tell, and its port is free again.
            QCOMPARE(engine->statusText(UdpInput), QStringLiteral("[UDP] [From: *:%1] ").arg(port) + "[Datagrams: 0] [Bytes: 0]");
            sendTo(port, "not for this input");
            QTest::qWait(100);
            QUdpSocket other;
            QVERIFY(other.bind(QHostAddress(QHostAddress::AnyIPv4), port, QUdpSocket::DontShareAddress));
        }
        QVERIFY(rx->datagrams.isEmpty());
    }

    // A name that another recorder makes after it was found free is not
    // written into: the file is made only where nothing is. Links to
    // nothing stand in for that recorder, as they look free too: the
    // recording takes the next free name, at the start and at the turn of
    // the second, and nothing is written where the links lead.
    void aNameTakenAfterItLookedFreeIsPassedOver()
    {
        const QString pattern = QStringLiteral("'rec'_hhmmss");
        const auto period = [&] { return QDateTime::currentDateTimeUtc().toString(pattern); };
        const quint16 port = udpInputOnFreePort();
        recordTo(pattern, true);
        const QDir folder(dir->path());
        QVERIFY(folder.mkdir(QStringLiteral("elsewhere")));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int s = 0; s < 600; ++s) {
            const QString name = now.addSecs(s).toString(pattern) + ".rex";
            QVERIFY(QFile::link(folder.filePath("elsewhere/" + name), folder.filePath(name)));
        }
        engine->start();
        // The second datagram comes in a later second than the first was
        // recorded in: it begins a new file.
        for (const char* data : {"A", "B"}) {
            sendTo(port, data);
            QVERIFY(waitUntil([&] { return rx->datagrams.size() == (data[0] == 'A' ? 1 : 2); }));
            const QString recorded = period();
            QVERIFY(waitUntil([&] { return period() != recorded; }));
        }
        engine->stop();
        QStringList names;
        for (const QString& line : qAsConst(log->lines)) {
            for (const QString& opened : {QStringLiteral("Recording file name: "), QStringLiteral("New recording file created: ")})
                if (line.startsWith(opened))
                    names << line.mid(opened.size());
        }
        QVERIFY2(names.size() >= 2, qPrintable(log->lines.join('\n')));
        QList<QByteArray> recorded;
        for (const QString& name : qAsConst(names)) {
            QVERIFY2(name.endsWith(QStringLiteral("_1.rex")), qPrintable(name));
            QVERIFY(!QFileInfo(folder.filePath(name)).isSymLink());
            for (const DataPacket& p : readRex(folder.filePath(name)))
                recorded << p.data;
        }
        QCOMPARE(recorded, (QList<QByteArray>{"A", "B"}));
        QCOMPARE(QDir(folder.filePath(QStringLiteral("elsewhere"))).entryList(QDir::Files), QStringList());
    }

    void stateGuardsAndFailuresAreLogged_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::newRow("start twice") << "Lyvern is running, stop it first";
        QTest::newRow("no input") << "No any input selected";
        QTest::newRow("nobody listening") << "TCP client error: Connection refused";
        QTest::newRow("datagram not sent") << "Failed to send UDP datagram to 127.0.0.1:";
    }

    void stateGuardsAndFailuresAreLogged()
    {
        QFETCH(QString, expected);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        engine->stop();
        QVERIFY(log->has(QStringLiteral("Lyvern is not running, run it first")));
        QTcpServer closed;
        config.udpMcastOutputEnabled = false;
        if (tag == "nobody listening") {
            QVERIFY(closed.listen(kLocal));
            tcpClientInputTo(closed);
            closed.close();
        } else if (tag == "datagram not sent") {
            config.setFileInput();
            const QString source = dir->filePath(QStringLiteral("two.rex"));
            // Larger than any UDP datagram: refused by the kernel.
            const QByteArray tooLarge(70000, 'x');
            QVERIFY(writeRex(source, {packet(tooLarge, kT0), packet(tooLarge, kT0)}));
            config.fileInputPath = source;
            config.udpMcastOutputEnabled = true;
        }
        engine->start();
        if (tag == "start twice")
            engine->start();
        QVERIFY(engine->isRunning());   // whatever the set-up gave
        QVERIFY2(waitUntil([&] { return log->hasPrefix(expected); }), qPrintable(log->lines.join('\n')));
        if (tag == "datagram not sent") {
            QVERIFY(waitUntil([&] { return log->has(QStringLiteral("End of playback file reached: two.rex")); }));
            QCOMPARE(log->lines.filter(QStringLiteral("Failed to send")).size(), 1);
            QCOMPARE(engine->statusText(UdpOutputStatus),
                     QStringLiteral("[UDP] [Dest: 127.0.0.1:%1] [Failed: Message too long] [Not sent: 2] "
                                    "[Datagrams: 0] [Bytes: 0]")
                         .arg(rx->port()));
        }
    }

    // An input that cannot take what it was set to receive, or a port or an
    // address that is none, starts nothing: no output, no recording, no
    // Running, and the input's status line tells why. A hand-edited .ioc is
    // checked at start: its addresses and group as the dialog checks them,
    // and every port used.
    void aUdpInputThatCannotOpenStartsNothing_data()
    {
        QTest::addColumn<QString>("holder");   // what holds the port, if anything
        QTest::addColumn<QString>("ioc");      // the input, as a .ioc holds it; %1 is the port
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("status");   // the input's whole line
        const QString counts = QStringLiteral("[Datagrams: 0] [Bytes: 0]");
        const QString plain = QStringLiteral("[udp_input]\nenable=true\nport=%1\n");
        const QString inUse = QStringLiteral("Failed to bind UDP input to port %1: Address already in use");
        const QString inUseStatus = QStringLiteral("[UDP] [From: *:%1] [Failed: Address already in use] ") + counts;
        QTest::newRow("port of another recorder") << "recorder" << plain << inUse << inUseStatus;
        QTest::newRow("port shared by another program") << "sharing" << plain << inUse << inUseStatus;
        QTest::newRow("port held by another program") << "exclusive" << plain << inUse << inUseStatus;
        const QString mcast = QStringLiteral("[udp_mcast_input]\nenable=true\naddress=%2\nport=%1\n");
        QTest::newRow("empty group")
            << "" << mcast.arg(QStringLiteral("%1"), QString())
            << "Failed to start UDP multicast input: no multicast group address"
            << "[UDP Multicast] [From: :%1] [Failed: no multicast group address] " + counts;
        // Each group as the dialog reads it: setAddress would join 239.1.0.1
        // and 239.72.4.1.
        for (const char* group : {"abc", "10.1.2.3", "239.1.1", "0xef480401"}) {
            const QString notGroup =
                QStringLiteral("\"%1\" is not an IPv4 multicast address (224.0.0.0 to 239.255.255.255)").arg(group);
            QTest::addRow("group %s", group)
                << "" << mcast.arg(QStringLiteral("%1"), QLatin1String(group))
                << QStringLiteral("Failed to start UDP multicast input: ") + notGroup
                << QStringLiteral("[UDP Multicast] [From: %1:%2] [Failed: %3] ")
                           .arg(QLatin1String(group), QStringLiteral("%1"), notGroup)
                       + counts;
        }
        // 113279 = 0x1BA7F, 70000 = 0x11170, 99999 = 0x1869F: their low 16
        // bits (47743, 4464, 34463) would be used.
        const QString notPort = QStringLiteral("\"%1\" is not a port between 1 and 65535");
        QTest::newRow("UDP input port past 65535")
            << "" << "[udp_input]\nenable=true\nport=113279\n"
            << "Failed to start UDP input: " + notPort.arg(113279)
            << "[UDP] [From: *:0] [Failed: " + notPort.arg(113279) + "] " + counts;
        QTest::newRow("UDP input port 0")
            << "" << "[udp_input]\nenable=true\nport=0\n" << "Failed to start UDP input: " + notPort.arg(0)
            << "[UDP] [From: *:0] [Failed: " + notPort.arg(0) + "] " + counts;
        QTest::newRow("multicast input port past 65535")
            << "" << "[udp_mcast_input]\nenable=true\naddress=239.255.43.21\nport=70000\n"
            << "Failed to start UDP multicast input: " + notPort.arg(70000)
            << "[UDP Multicast] [From: 239.255.43.21:0] [Failed: " + notPort.arg(70000) + "] " + counts;
        QTest::newRow("TCP client port past 65535")
            << "" << "[tcp_client_input]\nenable=true\naddress=127.0.0.1\nport=99999\n"
            << "Failed to start TCP client input: " + notPort.arg(99999)
            << "[TCP Client] [Server: 127.0.0.1:0] [Failed: " + notPort.arg(99999) + "] [Bytes: 0]";
        const QString output = QStringLiteral("[udp_mcast_output]\nenable=true\naddress=127.0.0.1\nport=%1\n");
        for (const char* port : {"0", "113279"})
            QTest::addRow("UDP output port %s", port)
                << "" << plain + output.arg(QLatin1String(port))
                << "Failed to start UDP multicast output: " + notPort.arg(QLatin1String(port))
                << "[UDP] [From: *:%1] [Failed: UDP multicast output: " + notPort.arg(QLatin1String(port)) + "] " + counts;
        // setAddress reads no address as the null one, to which a TCP client
        // finds no host and datagrams go to the machine itself; "239.84.3"
        // it reads as 239.84.0.3.
        const QString notAddress =
            QStringLiteral("\"%1\" is not an IPv4 address (0.0.0.0 to 255.255.255.255) or an IPv6 address");
        const QString tcp = QStringLiteral("[tcp_client_input]\nenable=true\naddress=%2\nport=%1\n");
        QTest::newRow("TCP client without server")
            << "" << tcp.arg(QStringLiteral("%1"), QString()) << "Failed to start TCP client input: no server address"
            << "[TCP Client] [Server: :%1] [Failed: no server address] [Bytes: 0]";
        QTest::newRow("TCP client server of three octets")
            << "" << tcp.arg(QStringLiteral("%1"), QStringLiteral("239.84.3"))
            << "Failed to start TCP client input: " + notAddress.arg("239.84.3")
            << "[TCP Client] [Server: 239.84.3:%1] [Failed: " + notAddress.arg("239.84.3") + "] [Bytes: 0]";
        const QString destination = QStringLiteral("[udp_mcast_output]\nenable=true\naddress=%1\nport=64003\n");
        QTest::newRow("UDP output without destination")
            << "" << plain + destination.arg(QString())
            << "Failed to start UDP multicast output: no destination address"
            << "[UDP] [From: *:%1] [Failed: UDP multicast output: no destination address] " + counts;
        // The unspecified address sends to this machine only.
        const QString unspecified = QStringLiteral("\"%1\" is the unspecified address, not one to send to");
        const QPair<const char*, QString> refused[] = {
            {"239.84.0.333", notAddress}, {"239.84.3", notAddress}, {"0.0.0.0", unspecified}, {"::", unspecified}};
        for (const auto& address : refused) {
            const QString why = address.second.arg(QLatin1String(address.first));
            QTest::addRow("UDP output to %s", address.first)
                << "" << plain + destination.arg(QLatin1String(address.first))
                << "Failed to start UDP multicast output: " + why
                << "[UDP] [From: *:%1] [Failed: UDP multicast output: " + why + "] " + counts;
        }
    }

    void aUdpInputThatCannotOpenStartsNothing()
    {
        QFETCH(QString, holder);
        QFETCH(QString, ioc);
        QFETCH(QString, line);
        QFETCH(QString, status);
        ForwardingEngine first;
        QUdpSocket other;
        quint16 port = freeUdpPort();
        if (holder == "recorder") {
            IOConfig plain;
            plain.setUdpInput();
            plain.udpInputPort = port;
            first.setConfigSource([plain] { return plain; });
            first.start();
            QVERIFY(first.isRunning());
        } else if (!holder.isEmpty()) {
            QVERIFY(other.bind(QHostAddress(QHostAddress::AnyIPv4), port,
                               holder == "sharing" ? QUdpSocket::ShareAddress : QUdpSocket::DontShareAddress));
        }
        const QString portText = QString::number(port);
        const QString path = dir->filePath(QStringLiteral("hand-edited.ioc"));
        writeFile(path, ioc.replace(QStringLiteral("%1"), portText).toUtf8());
        QVERIFY(config.load(path));
        recordTo(QStringLiteral("never"), false);
        engine->start();
        QVERIFY2(log->has(line.replace(QStringLiteral("%1"), portText)), qPrintable(log->lines.join('\n')));
        QVERIFY(!engine->isRunning());
        QVERIFY(!log->has(QStringLiteral("Lyvern is running")));
        QVERIFY2(!log->hasPrefix(QStringLiteral("Start ")), qPrintable(log->lines.join('\n')));
        QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("never.rex"))));
        const int input = config.inputType;
        QCOMPARE(engine->statusText(input), status.replace(QStringLiteral("%1"), portText));
        // Nothing sent to the port reaches the outputs.
        sendTo(port, "not for this input");
        QTest::qWait(100);
        QVERIFY(rx->datagrams.isEmpty());
        // The input that holds the port keeps taking what is sent to it.
        if (holder == "recorder") {
            sendTo(port, "data");
            QVERIFY(waitUntil([&] { return statusDatagrams(first.statusText(UdpInput)) == 2; }));
            first.stop();
        }
    }

    void multicastInput_data()
    {
        QTest::addColumn<bool>("onLoopback");
        QTest::newRow("default interface") << false;
        QTest::newRow("chosen interface") << true;
    }

    void multicastInput()
    {
        QFETCH(bool, onLoopback);
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            if (QByteArray(QTest::currentDataTag()) != "default interface")
                QSKIP("run together with the first row, in a network namespace");
            runInNetworkNamespace("multicastInput");
            return;
        }
        const QHostAddress group(QStringLiteral("239.255.43.21"));
        const quint16 port = freeUdpPort();
        const QNetworkInterface lo = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
        config.setUdpMcastInput();
        config.udpMcastInputAddr = group;
        config.udpMcastInputPort = port;
        if (onLoopback)
            config.udpMcastInputInterface = lo;
        engine->start();
        QVERIFY2(log->has(onLoopback ? QStringLiteral("Start UDP multicast input 239.255.43.21:%1 on lo").arg(port)
                                     : QStringLiteral("Start UDP multicast input 239.255.43.21:%1").arg(port)),
                 qPrintable(log->lines.join('\n')));
        // Another feed on the same port, joined by another listener (as a
        // second recorder would), and unicast datagrams to the port: none
        // of them is this input's.
        const QHostAddress otherGroup(QStringLiteral("239.255.43.22"));
        QUdpSocket other;
        QVERIFY(other.bind(QHostAddress(QHostAddress::AnyIPv4), port, QUdpSocket::ShareAddress));
        QVERIFY(other.joinMulticastGroup(otherGroup, lo));
        QUdpSocket sender;
        QVERIFY(sender.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
        sender.setMulticastInterface(lo);
        sender.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(sender.writeDatagram("other group", otherGroup, port), qint64(11));
            QCOMPARE(sender.writeDatagram("unicast", kLocal, port), qint64(7));
        }
        sender.writeDatagram("group data", group, port);
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 1; }));
        QTest::qWait(100);
        QCOMPARE(rx->datagrams, QList<QByteArray>{QByteArray("group data")});
        QCOMPARE(engine->statusText(UdpMcastInput),
                 QStringLiteral("[UDP Multicast] [From: 239.255.43.21:%1] [Datagrams: 1] [Bytes: 10]").arg(port));
        engine->stop();
        QVERIFY(log->has(QStringLiteral("Stop UDP multicast input")));
        QVERIFY(!log->has(QStringLiteral("Failed to disconnect UDP multicast input socket")));
    }

    // The datagrams the kernel dropped on a UDP input's socket, filled while
    // the engine was not reading, show in the input's status line, as many
    // as the kernel counts; none of the others is lost.
    void datagramsLostShowInTheStatusLine_data()
    {
        QTest::addColumn<int>("input");
        QTest::newRow("UDP input") << int(UdpInput);
        QTest::newRow("multicast input") << int(UdpMcastInput);
    }

    void datagramsLostShowInTheStatusLine()
    {
        QFETCH(int, input);
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            if (QByteArray(QTest::currentDataTag()) != "UDP input")
                QSKIP("run together with the first row, in a network namespace");
            runInNetworkNamespace("datagramsLostShowInTheStatusLine");
            return;
        }
        const QHostAddress group(QStringLiteral("239.255.43.21"));
        const quint16 port = freeUdpPort();
        config.udpMcastOutputEnabled = false;
        if (input == UdpInput) {
            config.setUdpInput();
            config.udpInputPort = port;
        } else {
            config.setUdpMcastInput();
            config.udpMcastInputAddr = group;
            config.udpMcastInputPort = port;
        }
        engine->start();
        // Large datagrams fill even a forced 8 MiB buffer after a few hundred;
        // this thread sends them all before the engine reads any.
        const int sent = 400;
        const int size = 60000;
        QUdpSocket sender;
        QVERIFY(sender.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
        for (int i = 0; i < sent; ++i)
            QCOMPARE(sender.writeDatagram(QByteArray(size, char(i)), input == UdpInput ? kLocal : group, port),
                     qint64(size));
        const qint64 dropped = kernelDrops(port);
        QVERIFY2(dropped > 0, qPrintable(QString::number(dropped)));
        QVERIFY(waitUntil([&] { return statusDatagrams(engine->statusText(input)) == sent - dropped; }));
        QTest::qWait(100);
        const qint64 forwarded = sent - dropped;
        const QString counts = QStringLiteral("[Datagrams: %1] [Bytes: %2] [Datagrams lost: %3]")
                                   .arg(forwarded)
                                   .arg(forwarded * size)
                                   .arg(dropped);
        QCOMPARE(engine->statusText(input),
                 input == UdpInput ? QStringLiteral("[UDP] [From: *:%1] ").arg(port) + counts
                                   : QStringLiteral("[UDP Multicast] [From: 239.255.43.21:%1] ").arg(port) + counts);
        // Kept after the stop, but not shown after a start that fails (an
        // output port of 0); the next start counts from none.
        engine->stop();
        QVERIFY(engine->statusText(input).endsWith(QStringLiteral("[Datagrams lost: %1]").arg(dropped)));
        config.udpMcastOutputEnabled = true;
        config.udpMcastOutputPort = 0;
        engine->start();
        QVERIFY(!engine->isRunning());
        QVERIFY(!engine->statusText(input).contains(QStringLiteral("lost")));
        config.udpMcastOutputEnabled = false;
        engine->start();
        QVERIFY(!engine->statusText(input).contains(QStringLiteral("lost")));
    }

    void broadcastInAndOut()
    {
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            runInNetworkNamespace("broadcastInAndOut");
            return;
        }
        // The form's default destination, heard on every address.
        Receiver everywhere{QHostAddress(QHostAddress::AnyIPv4)};
        config.udpMcastOutputAddr = QHostAddress(QHostAddress::Broadcast);
        config.udpMcastOutputPort = everywhere.port();
        const quint16 port = udpInputOnFreePort();
        engine->start();
        QUdpSocket sender;
        QCOMPARE(sender.writeDatagram("to all", QHostAddress(QHostAddress::Broadcast), port), qint64(6));
        QVERIFY(waitUntil([&] { return everywhere.datagrams.size() == 1; }));
        QCOMPARE(everywhere.datagrams.first(), QByteArray("to all"));
        QCOMPARE(engine->statusText(UdpOutputStatus),
                 QStringLiteral("[UDP] [Dest: 255.255.255.255:%1] [Datagrams: 1] [Bytes: 6]").arg(everywhere.port()));
    }

    // The UDP output sends to the input's own port: to this machine, to
    // every host, or to the input's group. What it sent comes back and is
    // left out, counted on the input's line: one datagram in gives one out
    // and one recorded. Other senders on this machine are forwarded.
    void ownOutputIsNotTakenBack_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::newRow("this machine") << "127.0.0.1";
        QTest::newRow("broadcast") << "255.255.255.255";
        QTest::newRow("the input's group") << "239.255.43.21";
    }

    void ownOutputIsNotTakenBack()
    {
        QFETCH(QString, destination);
        const QByteArray tag(QTest::currentDataTag());
        if (tag != "this machine" && qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            if (tag != "broadcast")
                QSKIP("run together with the broadcast row, in a network namespace");
            runInNetworkNamespace("ownOutputIsNotTakenBack");
            return;
        }
        const QHostAddress to(destination);
        const quint16 port = freeUdpPort();
        const bool group = to.isMulticast();
        if (group) {
            config.setUdpMcastInput();
            config.udpMcastInputAddr = to;
            config.udpMcastInputPort = port;
        } else {
            config.setUdpInput();
            config.udpInputPort = port;
        }
        config.udpMcastOutputAddr = to;
        config.udpMcastOutputPort = port;
        recordTo(QStringLiteral("loop"), false);
        engine->start();
        QVERIFY(engine->isRunning());
        const int input = group ? UdpMcastInput : UdpInput;
        const QString from = group ? QStringLiteral("[UDP Multicast] [From: %1:%2] ").arg(destination).arg(port)
                                   : QStringLiteral("[UDP] [From: *:%1] ").arg(port);
        // Two other programs of this machine, each from a port of its own.
        for (const QByteArray& data : {QByteArray("first"), QByteArray("second")}) {
            QUdpSocket other;
            QVERIFY(other.bind(kLocal, 0));
            QCOMPARE(other.writeDatagram(data, group ? to : kLocal, port), qint64(data.size()));
            const QString counted =
                QStringLiteral("[Own output left out: %1]").arg(data == "first" ? 1 : 2);
            QVERIFY2(waitUntil([&] { return engine->statusText(input).endsWith(counted); }),
                     qPrintable(engine->statusText(input)));
        }
        QTest::qWait(200);
        QCOMPARE(engine->statusText(input), from + "[Datagrams: 2] [Bytes: 11] [Own output left out: 2]");
        QCOMPARE(engine->statusText(UdpOutputStatus),
                 QStringLiteral("[UDP] [Dest: %1:%2] [Datagrams: 2] [Bytes: 11]").arg(destination).arg(port));
        engine->stop();
        QList<QByteArray> recorded;
        for (const DataPacket& p : readRex(dir->filePath(QStringLiteral("loop.rex"))))
            recorded << p.data;
        QCOMPARE(recorded, (QList<QByteArray>{"first", "second"}));
    }

    // A datagram that waits at the input, sent from a port that its sender
    // has closed since, is forwarded: that port was not the output's when
    // it was sent. The system has two ports to give here; the sender takes
    // one and the test the other, so the sender's is the only one free for
    // a socket that takes its port once the datagram waits.
    void anotherSendersPortIsNeverTheOutputs()
    {
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            runInNetworkNamespace("anotherSendersPortIsNeverTheOutputs");
            return;
        }
        const quint16 port = udpInputOnFreePort();
        QUdpSocket first;   // from a port outside the narrowed range
        QVERIFY(first.bind(kLocal, 0));
        QVERIFY(narrowPortRange(1));
        engine->start();
        QVERIFY(engine->isRunning());
        auto second = std::make_unique<QUdpSocket>();
        QVERIFY(second->bind(QHostAddress(QHostAddress::Any), 0));
        const auto held = holdFreePorts();
        QCOMPARE(first.writeDatagram("first", kLocal, port), qint64(5));
        QCOMPARE(second->writeDatagram("second", kLocal, port), qint64(6));
        second.reset();
        const auto taken = [&] {
            const QString status = engine->statusText(UdpInput);
            return statusDatagrams(status) + std::max<qint64>(0, statusCount(status, "Own output left out")) == 2;
        };
        QVERIFY2(waitUntil(taken), qPrintable(engine->statusText(UdpInput)));
        QCOMPARE(engine->statusText(UdpInput), QStringLiteral("[UDP] [From: *:%1] [Datagrams: 2] [Bytes: 11]").arg(port));
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 2; }));
        QCOMPARE(rx->datagrams, (QList<QByteArray>{"first", "second"}));
    }

    // The input's port lies among those the system gives, and the output
    // takes its port first: it leaves the input that one, at every start.
    // The system has two ports to give here.
    void theOutputLeavesTheInputItsPort()
    {
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            runInNetworkNamespace("theOutputLeavesTheInputItsPort");
            return;
        }
        config.setUdpInput();
        config.udpInputPort = kFirstGiven;
        QVERIFY(narrowPortRange(1));
        for (int i = 0; i < 16; ++i) {   // each start finds the input's port among two
            engine->start();
            QVERIFY2(engine->isRunning(), qPrintable(log->lines.join('\n')));
            engine->stop();
        }
    }

    // The destination's port lies among those the system gives, and a
    // receiver of the output on this machine takes it after the start: the
    // output leaves it that port, at every start, as it does the input's.
    // The system has three ports to give here.
    void theOutputLeavesItsDestinationItsPort()
    {
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            runInNetworkNamespace("theOutputLeavesItsDestinationItsPort");
            return;
        }
        config.setUdpInput();
        config.udpInputPort = kFirstGiven;
        config.udpMcastOutputPort = kFirstGiven + 1;
        QUdpSocket sender;   // from a port outside the narrowed range
        QVERIFY(sender.bind(kLocal, 0));
        QVERIFY(narrowPortRange(2));
        for (int i = 0; i < 16; ++i) {   // each start finds both ports among three
            engine->start();
            QVERIFY2(engine->isRunning(), qPrintable(log->lines.join('\n')));
            QUdpSocket there;
            QVERIFY2(there.bind(kLocal, kFirstGiven + 1), qPrintable(there.errorString()));
            QCOMPARE(sender.writeDatagram("data", kLocal, kFirstGiven), qint64(4));
            QVERIFY(waitUntil([&] { return there.hasPendingDatagrams(); }));
            engine->stop();
        }
    }

    // No port left for the UDP output: the start fails as any other, with
    // nothing started, the reason logged and on the input's line; once a
    // port is free again, a start runs.
    void anOutputWithoutAPortStartsNothing()
    {
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            runInNetworkNamespace("anOutputWithoutAPortStartsNothing");
            return;
        }
        const quint16 port = udpInputOnFreePort();
        recordTo(QStringLiteral("never"), false);
        QUdpSocket sender;   // from a port outside the narrowed range
        QVERIFY(sender.bind(kLocal, 0));
        QVERIFY(narrowPortRange(0));
        auto held = holdFreePorts();
        QCOMPARE(int(held.size()), 1);
        engine->start();
        const QString why = QStringLiteral("bind: Address already in use");
        QVERIFY2(log->has("Failed to start UDP multicast output: " + why), qPrintable(log->lines.join('\n')));
        QVERIFY(!engine->isRunning());
        QVERIFY2(!log->hasPrefix(QStringLiteral("Start ")), qPrintable(log->lines.join('\n')));
        QVERIFY(!QFileInfo::exists(dir->filePath(QStringLiteral("never.rex"))));
        QCOMPARE(engine->statusText(UdpInput),
                 QStringLiteral("[UDP] [From: *:%1] [Failed: UDP multicast output: %2] [Datagrams: 0] [Bytes: 0]")
                     .arg(port)
                     .arg(why));
        QCOMPARE(engine->statusText(UdpOutputStatus),
                 QStringLiteral("[UDP] [Dest: 127.0.0.1:%1] [Datagrams: 0] [Bytes: 0]").arg(rx->port()));

        held.clear();
        engine->start();
        QVERIFY(engine->isRunning());
        QCOMPARE(sender.writeDatagram("data", kLocal, port), qint64(4));
        QVERIFY(waitUntil([&] { return rx->datagrams.size() == 1; }));
    }

    // The output's datagrams come back from an address the interface list
    // does not give: a down link's, or one added mid-run and made the
    // route's source. They are still left out: one datagram in gives one
    // out, with nothing more in either row.
    void ownOutputFromAnyLocalAddressIsLeftOut_data()
    {
        QTest::addColumn<QString>("before");   // the network before the start
        QTest::addColumn<QString>("midRun");   // and after the first datagram
        QTest::newRow("a down link's address")
            << "ip link add lvd0 type veth peer name lvd1 && ip addr add 10.77.20.1/24 dev lvd0" << QString();
        QTest::newRow("an address added mid-run")
            << "ip addr add 10.77.21.1/32 dev lo && ip route replace 255.255.255.255/32 dev lo src 10.77.21.1"
            << "ip addr add 10.77.21.2/32 dev lo && ip route replace 255.255.255.255/32 dev lo src 10.77.21.2";
    }

    void ownOutputFromAnyLocalAddressIsLeftOut()
    {
        QFETCH(QString, before);
        QFETCH(QString, midRun);
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            if (QTest::currentDataTag() != QByteArray("a down link's address"))
                QSKIP("run together with the first row, in a network namespace");
            runInNetworkNamespace("ownOutputFromAnyLocalAddressIsLeftOut");
            return;
        }
        const auto ip = [](const QString& command) {
            return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
        };
        QVERIFY(ip(before));
        const quint16 port = udpInputOnFreePort();
        config.udpMcastOutputAddr = QHostAddress(QHostAddress::Broadcast);
        config.udpMcastOutputPort = port;
        engine->start();
        QVERIFY(engine->isRunning());
        const QString from = QStringLiteral("[UDP] [From: *:%1] ").arg(port);
        int sent = 0;
        // One datagram in, its copy back and left out, and nothing more.
        const auto sendOne = [&] {
            sendTo(port, "in");
            ++sent;
            const QString leftOut = QStringLiteral("[Own output left out: %1]").arg(sent);
            waitUntil([&] { return engine->statusText(UdpInput).endsWith(leftOut); });
            QTest::qWait(200);   // time for a loop to show
            return engine->statusText(UdpInput)
                == from + QStringLiteral("[Datagrams: %1] [Bytes: %2] ").arg(sent).arg(2 * sent) + leftOut;
        };
        QVERIFY2(sendOne(), qPrintable(engine->statusText(UdpInput)));
        if (!midRun.isEmpty()) {
            QVERIFY(ip(midRun));
            QVERIFY2(sendOne(), qPrintable(engine->statusText(UdpInput)));
        }
        QCOMPARE(engine->statusText(UdpOutputStatus),
                 QStringLiteral("[UDP] [Dest: 255.255.255.255:%1] [Datagrams: %2] [Bytes: %3]")
                     .arg(port)
                     .arg(sent)
                     .arg(2 * sent));
    }

    // A destination without a route: every datagram counts as not sent,
    // the output's line says why until one goes out again, and the log
    // tells each run of failures once, where it begins and, once datagrams
    // have gone out for a few seconds without a failure, where it ends.
    void aFailedSendSaysWhyUntilOneGoesOut()
    {
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            runInNetworkNamespace("aFailedSendSaysWhyUntilOneGoesOut");
            return;
        }
        // Inside the test's own network only: 10.99.0.1 is nobody's.
        Receiver there{QHostAddress(QHostAddress::AnyIPv4)};
        config.udpMcastOutputAddr = QHostAddress(QStringLiteral("10.99.0.1"));
        config.udpMcastOutputPort = there.port();
        const quint16 port = udpInputOnFreePort();
        engine->start();
        const QString dest = QStringLiteral("[UDP] [Dest: 10.99.0.1:%1] ").arg(there.port());
        const QString failed = QStringLiteral("Failed to send UDP datagram to 10.99.0.1:%1: Network is unreachable")
                                   .arg(there.port());
        const auto forwarded = [&](int n) {
            return waitUntil([&] { return statusDatagrams(engine->statusText(UdpInput)) == n; });
        };
        const auto ip = [](const QString& command) {
            return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
        };
        sendTo(port, "A");
        sendTo(port, "BC");
        QVERIFY(forwarded(2));
        QCOMPARE(engine->statusText(UdpOutputStatus),
                 dest + "[Failed: Network is unreachable] [Not sent: 2] [Datagrams: 0] [Bytes: 0]");
        QCOMPARE(log->lines.filter(QStringLiteral("Failed to send")), QStringList{failed});

        // The address comes: the next datagram goes out and the line clears.
        QVERIFY(ip(QStringLiteral("ip addr add 10.99.0.1/32 dev lo")));
        sendTo(port, "DEF");
        QVERIFY(waitUntil([&] { return there.datagrams.size() == 1; }));
        QCOMPARE(there.datagrams.first(), QByteArray("DEF"));
        QCOMPARE(engine->statusText(UdpOutputStatus), dest + "[Not sent: 2] [Datagrams: 1] [Bytes: 3]");
        QVERIFY(waitUntil([&] {
            return log->has(QStringLiteral("UDP datagrams go out to 10.99.0.1:%1 again: 2 not sent").arg(there.port()));
        }));

        // And goes again: a new run of failures, told again.
        QVERIFY(ip(QStringLiteral("ip addr del 10.99.0.1/32 dev lo")));
        sendTo(port, "G");
        QVERIFY(forwarded(4));
        QCOMPARE(engine->statusText(UdpOutputStatus),
                 dest + "[Failed: Network is unreachable] [Not sent: 3] [Datagrams: 1] [Bytes: 3]");
        QCOMPARE(log->lines.filter(QStringLiteral("Failed to send")), (QStringList{failed, failed}));
        QCOMPARE(log->lines.filter(QStringLiteral("again")).size(), 1);

        // A stop ends the run: told when a datagram went out after its last failure.
        QVERIFY(ip(QStringLiteral("ip addr add 10.99.0.1/32 dev lo")));
        sendTo(port, "H");
        QVERIFY(waitUntil([&] { return there.datagrams.size() == 2; }));
        engine->stop();
        QCOMPARE(log->lines.filter(QStringLiteral("again")).last(),
                 QStringLiteral("UDP datagrams go out to 10.99.0.1:%1 again: 1 not sent").arg(there.port()));
        QCOMPARE(log->lines.filter(QStringLiteral("again")).size(), 2);
    }

    // A stop while sends still fail ends the run with its count, as a run
    // that ended by itself would; the output's line, which the next start
    // resets, is not the only place that tells it.
    void aRunStillFailingAtStopIsTold()
    {
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            runInNetworkNamespace("aRunStillFailingAtStopIsTold");
            return;
        }
        // Inside the test's own network only: 10.99.0.1 is nobody's.
        config.udpMcastOutputAddr = QHostAddress(QStringLiteral("10.99.0.1"));
        config.udpMcastOutputPort = 47311;
        const quint16 port = udpInputOnFreePort();
        engine->start();
        for (const char* data : {"A", "BC", "DEF"})
            sendTo(port, data);
        QVERIFY(waitUntil([&] { return statusDatagrams(engine->statusText(UdpInput)) == 3; }));
        engine->stop();
        const QString dest = QStringLiteral("10.99.0.1:47311");
        QCOMPARE(log->lines.filter(dest),
                 (QStringList{"Start UDP multicast output " + dest,
                              "Failed to send UDP datagram to " + dest + ": Network is unreachable",
                              "UDP datagrams to " + dest + " failed until the stop: 3 not sent"}));
        // Told before the output's own stop line.
        QCOMPARE(log->lines.indexOf(QStringLiteral("Stop UDP multicast output")),
                 log->lines.indexOf("UDP datagrams to " + dest + " failed until the stop: 3 not sent") + 1);

        // A run is the start's: the next one that fails counts from one.
        engine->start();
        sendTo(port, "G");
        QVERIFY(waitUntil([&] { return statusDatagrams(engine->statusText(UdpInput)) == 1; }));
        engine->stop();
        QCOMPARE(log->lines.filter(QStringLiteral("failed until the stop")).last(),
                 "UDP datagrams to " + dest + " failed until the stop: 1 not sent");
    }

    // A slow line: 1 Mbit/s behind the output, fed 2,000 datagrams of
    // 1,000 octets a second. Sends fail (a full send buffer) and succeed by
    // turns; the log tells the run once where it begins and once where it
    // ends, after datagrams have gone out for a while without a failure,
    // with the number not sent, which the output's line counts too.
    void aSlowLineTakesTwoLogLines()
    {
        if (qEnvironmentVariableIsEmpty("LYVERN_NETNS")) {
            runInNetworkNamespace("aSlowLineTakesTwoLogLines");
            return;
        }
        // Inside the test's own network only: a veth whose far end drops
        // what the shaper lets through, addressed to a neighbour that is
        // nobody (so nothing waits on address resolution).
        const int shaped = QProcess::execute(
            QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("ip link add lvs0 type veth peer name lvs1 && ip link set lvs1 up && ip link set lvs0 up "
                            "&& ip addr add 10.77.40.1/24 dev lvs0 "
                            "&& ip neigh add 10.77.40.2 lladdr 02:00:00:00:00:02 dev lvs0 "
                            "&& tc qdisc add dev lvs0 root tbf rate 1mbit burst 16kb limit 4mb")});
        if (shaped != 0)
            QSKIP("no shaped link here (ip, tc)");
        config.udpMcastOutputAddr = QHostAddress(QStringLiteral("10.77.40.2"));
        config.udpMcastOutputPort = 47312;
        const quint16 port = udpInputOnFreePort();
        engine->start();
        const QString dest = QStringLiteral("10.77.40.2:47312");
        for (int tick = 0; tick < 200; ++tick) {   // 2,000 a second for 2 s
            for (int i = 0; i < 20; ++i)
                sendTo(port, QByteArray(1000, 'x'));
            QTest::qWait(10);
        }
        const QString status = engine->statusText(UdpOutputStatus);
        QVERIFY2(statusCount(status, "Not sent") > 0 && statusDatagrams(status) > 0, qPrintable(status));
        qInfo("%s", qPrintable(status));
        const QString failed = QStringLiteral("Failed to send UDP datagram to %1: Resource temporarily unavailable");
        QCOMPARE(log->lines.filter(QStringLiteral("Failed to send")), QStringList{failed.arg(dest)});
        QCOMPARE(log->lines.filter(QStringLiteral(" again: ")), QStringList());

        // The line drains; what comes now goes out, and after a while the
        // run is told to have ended, with every datagram it did not send.
        const QString again = QStringLiteral("UDP datagrams go out to %1 again: ").arg(dest);
        QVERIFY2(waitUntil([&] {
                     sendTo(port, QByteArray(1000, 'x'));   // under half the line's rate
                     QTest::qWait(20);
                     return log->hasPrefix(again);
                 }),
                 qPrintable(log->lines.join('\n')));
        const qint64 notSent = statusCount(engine->statusText(UdpOutputStatus), "Not sent");
        QCOMPARE(log->lines.filter(again), QStringList{again + QStringLiteral("%1 not sent").arg(notSent)});
        QCOMPARE(log->lines.filter(QStringLiteral("UDP datagram")).size(), 2);
    }

    // A replay whose recorded time keeps going back is told once, and once
    // more with the packets sent at once: when it has gone forward for a
    // while, or at the stop when it still goes back then.
    void aReplayWhoseTimeKeepsGoingBackTakesTwoLogLines_data()
    {
        QTest::addColumn<bool>("forwardAtTheEnd");
        QTest::addColumn<QString>("endLine");
        QTest::newRow("gone forward for a while")
            << true << QStringLiteral("Recording time goes forward again: 50 packets sent at once");
        QTest::newRow("still going back at the stop")
            << false << QStringLiteral("Recording time went back until the stop: 50 packets sent at once");
    }

    void aReplayWhoseTimeKeepsGoingBackTakesTwoLogLines()
    {
        QFETCH(bool, forwardAtTheEnd);
        QFETCH(QString, endLine);
        QList<DataPacket> packets;
        for (int i = 0; i < 100; ++i)   // 0, -1 ms, 0, -1 ms ...: back every other packet
            packets << packet(QByteArray(1, char(i)), kT0.addMSecs(-(i % 2)));
        if (forwardAtTheEnd)
            packets << packet("last", kT0.addMSecs(FailureRun::kQuietMs + 500));
        const QString source = dir->filePath(QStringLiteral("jitter.rex"));
        QVERIFY(writeRex(source, packets));
        config.setFileInput();
        config.fileInputPath = source;
        engine->start();
        QVERIFY(waitUntil([&] { return log->has(QStringLiteral("End of playback file reached: jitter.rex")); }));
        QCOMPARE(rx->datagrams.size(), packets.size());
        QCOMPARE(log->lines.filter(QStringLiteral("Recording time")),
                 (QStringList{QStringLiteral("Recording time goes back by 1 ms: next packet sent at once"), endLine}));
    }

private:
    // File output into the test's folder, uncompressed unless a test says so.
    void recordTo(const QString& pattern, bool keywords)
    {
        config.fileOutputEnabled = true;
        config.fileOutputPath = dir->path();
        config.fileOutputNamePattern = pattern;
        config.fileOutputDateTimeKeywords = keywords;
        config.fileOutputCompress = false;
    }

    int newFiles() const { return log->lines.filter(QStringLiteral("New recording file created: ")).size(); }

    // UDP input on a free port, which is returned.
    quint16 udpInputOnFreePort()
    {
        const quint16 port = freeUdpPort();
        config.setUdpInput();
        config.udpInputPort = port;
        return port;
    }

    // TCP client input to the server's port on 127.0.0.1.
    void tcpClientInputTo(const QTcpServer& server)
    {
        config.setTcpClientInput();
        config.tcpClientInputAddr = kLocal;
        config.tcpClientInputPort = server.serverPort();
    }

    // Forty datagrams of random bytes, which take xz a while; true once all
    // have been forwarded.
    // One at a time: a burst of 40 large datagrams can overflow the input's
    // receive buffer on a busy machine.
    bool sendSlowToCompress(quint16 port)
    {
        const int before = rx->datagrams.size();
        for (int i = 1; i <= 40; ++i) {
            sendTo(port, randomBytes(60000));
            if (!waitUntil([&] { return rx->datagrams.size() == before + i; }))
                return false;
        }
        return true;
    }

    static QByteArray bytes(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        for (int i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 7 + 1);
        return data;
    }

    static QByteArray randomBytes(int size)
    {
        QByteArray data(size, Qt::Uninitialized);
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
        return data;
    }

    // In the test's own network namespace: the system gives port 0 sockets
    // the ports kFirstGiven to kFirstGiven + extra only, above the range
    // that sockets made before had theirs from.
    static bool narrowPortRange(int extra)
    {
        QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
        return range.open(QIODevice::WriteOnly)
            && range.write(QByteArray::number(kFirstGiven) + ' ' + QByteArray::number(kFirstGiven + extra)) > 0
            && range.flush();
    }

    // Sockets that hold every port the system still gives.
    static std::vector<std::unique_ptr<QUdpSocket>> holdFreePorts()
    {
        std::vector<std::unique_ptr<QUdpSocket>> held;
        for (;;) {
            auto socket = std::make_unique<QUdpSocket>();
            if (!socket->bind(QHostAddress(QHostAddress::Any), 0))
                return held;
            held.push_back(std::move(socket));
        }
    }

    // Multicast and broadcast need routes that a build machine may lack: the
    // test runs again in a network namespace of its own, whose loopback
    // carries both.
    static void runInNetworkNamespace(const char* function)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LYVERN_NETNS"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral("unshare"),
                    {QStringLiteral("-n"), QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("ip link set lo up multicast on && ip route add 224.0.0.0/4 dev lo "
                                    "&& ip route add 255.255.255.255/32 dev lo || exit 77; exec \"$0\" \"$1\""),
                     QCoreApplication::applicationFilePath(), QLatin1String(function)});
        if (!child.waitForStarted())
            QSKIP("unshare is not available: not tested");
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        if (child.exitCode() == 77 || output.contains("unshare: "))
            QSKIP(qPrintable(QStringLiteral("no network namespace here: ") + QString::fromLocal8Bit(output.trimmed())));
        QVERIFY2(child.exitCode() == 0, output.constData());
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ForwardingEngine> engine;
    std::unique_ptr<Log> log;
    std::unique_ptr<Receiver> rx;
    IOConfig config;
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
