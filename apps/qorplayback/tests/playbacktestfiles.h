// Fixtures of the playback tests: recordings and master files written as the
// text they are (so a fault of the reader or writer under test cannot hide in
// both), a UDP receiver on 127.0.0.1 that notes each datagram's arrival, and
// hex text helpers.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QString>
#include <QTextStream>
#include <QUdpSocket>
#include <QVector>

namespace playbacktest {

// "30 00 09" -> the octets.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// CAT048 (SAC 1, SIC 2, I048/140 0x546000 = 12:00:00) then CAT034 (SAC 1,
// SIC 2, message type 1, I034/030 12:00:00), each block's octets by hand.
inline QByteArray cat048AndCat034()
{
    return hex("30 00 09 C0 01 02 54 60 00 22 00 0A E0 01 02 01 54 60 00");
}

inline QDateTime utc(const char *text)
{
    QDateTime t = QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

struct Entry
{
    const char *time; // "2024-01-01 10:00:00.400"
    QByteArray data;  // empty: an empty datagram entry
};

inline bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(text.toUtf8()) == text.toUtf8().size();
}

// A .rex recording: one datagram element per entry.
inline bool writeRex(const QString &path, const QVector<Entry> &entries)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<recording>\n"
                                  "<file>test.rex</file>\n<version>3</version>\n"
                                  "<datetime>2024-01-01 09:00:00.000</datetime>\n<datagrams>\n");
    for (const Entry &e : entries) {
        text += QStringLiteral("<datagram><interval>0</interval><timestamp>%1</timestamp>"
                               "<size>%2</size><data>%3</data></datagram>\n")
                    .arg(QString::fromLatin1(e.time))
                    .arg(e.data.size())
                    .arg(QString::fromLatin1(e.data.toHex()));
    }
    text += QStringLiteral("</datagrams>\n</recording>\n");
    return writeFile(path, text);
}

struct Channel
{
    QString file;       // relative to the master file
    quint16 port = 0;
    QString asterix;    // inner XML of <asterix>, empty for none
    QString address = QStringLiteral("127.0.0.1");
};

// A .mcp master file with begin and end as "yyyy-MM-dd hh:mm:ss".
inline bool writeMcp(const QString &path, const char *begin, const char *end, const QVector<Channel> &channels)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<recordings>\n<version>1</version>\n"
                                  "<begin>%1</begin>\n<end>%2</end>\n<channels>\n")
                       .arg(QString::fromLatin1(begin), QString::fromLatin1(end));
    int id = 1;
    for (const Channel &c : channels) {
        text += QStringLiteral("<channel><id>%1</id><name>CH%1</name><description>Channel %1</description>"
                               "<file>%2</file><frame>none</frame>"
                               "<mcast><address>%3</address><port>%4</port></mcast>")
                    .arg(id++)
                    .arg(c.file, c.address)
                    .arg(c.port);
        if (!c.asterix.isEmpty())
            text += QStringLiteral("<asterix>%1</asterix>").arg(c.asterix);
        text += QStringLiteral("</channel>\n");
    }
    text += QStringLiteral("</channels>\n</recordings>\n");
    return writeFile(path, text);
}

// Receives on 127.0.0.1 (a free port) and keeps each datagram with the time
// it was taken from the socket.
class Receiver : public QObject
{
public:
    struct Datagram
    {
        QByteArray data;
        qint64 elapsedMs;   // since the receiver was made
        QDateTime utc;
    };

    Receiver()
    {
        socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        clock.start();
        QObject::connect(&socket, &QUdpSocket::readyRead, this, [this] {
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                received.append({d.data(), clock.elapsed(), QDateTime::currentDateTimeUtc()});
            }
        });
    }
    quint16 port() const { return socket.localPort(); }
    qintptr descriptor() const { return socket.socketDescriptor(); }
    QVector<QByteArray> payloads() const
    {
        QVector<QByteArray> list;
        for (const Datagram &d : received)
            list.append(d.data);
        return list;
    }

    QVector<Datagram> received;
    QElapsedTimer clock;

private:
    QUdpSocket socket;
};

} // namespace playbacktest
