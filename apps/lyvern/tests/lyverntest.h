#ifndef LYVERN_TESTS_LYVERNTEST_H
#define LYVERN_TESTS_LYVERNTEST_H

// Small real parts for the recorder's tests: a UDP receiver on 127.0.0.1,
// the log of an engine, and .rex recordings written and read back with the
// recording library.

#include "forwardingengine.h"

#include "datapacket.h"
#include "rexfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QUdpSocket>
#include <QXmlStreamReader>

#include <functional>

namespace lyverntest {

// Collects every datagram sent to it, with its arrival in ms since creation.
class Receiver : public QObject
{
public:
    explicit Receiver(const QHostAddress& address = QHostAddress(QHostAddress::LocalHost))
    {
        socket.bind(address, 0);
        socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 * 1024 * 1024);
        clock.start();
        connect(&socket, &QUdpSocket::readyRead, this, [this] {
            while (socket.hasPendingDatagrams()) {
                QByteArray data(static_cast<int>(socket.pendingDatagramSize()), Qt::Uninitialized);
                socket.readDatagram(data.data(), data.size());
                datagrams << data;
                arrivals << clock.elapsed();
            }
        });
    }
    quint16 port() const { return socket.localPort(); }

    QUdpSocket socket;
    QElapsedTimer clock;
    QList<QByteArray> datagrams;
    QList<qint64> arrivals;
};

// Runs the event loop until the condition holds or `ms` have passed; the
// default is long enough for a busy machine.
inline bool waitUntil(const std::function<bool()>& condition, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.hasExpired(ms))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qSleep(1);
    }
    return true;
}

// The lines an engine logs.
class Log : public QObject
{
public:
    explicit Log(ForwardingEngine& engine)
    {
        connect(&engine, &ForwardingEngine::logLine, this, [this](const QString& line) { lines << line; });
    }
    bool has(const QString& line) const { return lines.contains(line); }
    bool hasPrefix(const QString& prefix) const
    {
        for (const QString& line : lines) {
            if (line.startsWith(prefix))
                return true;
        }
        return false;
    }
    int count(const QString& line) const { return lines.count(line); }
    QStringList lines;
};

// A port that nothing uses right now.
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.localPort();
}

inline void sendTo(quint16 port, const QByteArray& data)
{
    QUdpSocket sender;
    sender.writeDatagram(data, QHostAddress::LocalHost, port);
}

inline DataPacket packet(const QByteArray& data, const QDateTime& time)
{
    DataPacket p(data);
    p.time = time;
    return p;
}

inline bool writeRex(const QString& path, const QList<DataPacket>& packets)
{
    Qor::RexFileWriter writer;
    writer.setFilePath(path);
    if (!writer.open())
        return false;
    for (const DataPacket& p : packets)
        writer.write(p);
    return writer.close();
}

// Every packet with data of a recording, read as the recording library
// reads it.
inline QList<DataPacket> readRex(const QString& path)
{
    QList<DataPacket> packets;
    Qor::RexFileReader reader;
    if (!reader.open(path, Qor::RecFile::Rex))
        return packets;
    while (reader.isOpen() && !reader.atEnd()) {
        const DataPacket p = reader.read();
        if (!p.data.isEmpty())
            packets << p;
    }
    return packets;
}

// The document is complete XML: the recording was closed properly.
inline bool wellFormed(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    bool sawEnd = false;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::EndDocument)
            sawEnd = true;
    }
    return !reader.hasError() && sawEnd;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The recording inside an .xz, as `xz -dc` gives it; empty when xz fails.
inline QByteArray xzDecompress(const QString& path)
{
    QProcess xz;
    xz.start(QStringLiteral("xz"), {QStringLiteral("-dc"), path});
    xz.waitForFinished(20000);
    return xz.exitStatus() == QProcess::NormalExit && xz.exitCode() == 0 ? xz.readAllStandardOutput() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace lyverntest

#endif
