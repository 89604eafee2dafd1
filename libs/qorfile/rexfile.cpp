#include "rexfile.h"

#include "guardedxml.h"
#include "hextext.h"
#include "rexscan.h"
#include "timetext.h"

#include <QDebug>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include <cstring>

namespace Qor {

namespace {

// Element names, compared without building strings: the reader meets five
// per datagram.
template <std::size_t N>
bool named(const QStringRef& name, const char16_t (&literal)[N])
{
    return name.size() == int(N - 1) && std::memcmp(name.unicode(), literal, (N - 1) * sizeof(char16_t)) == 0;
}

// The text buffer keeps its memory between elements, up to this: a rare
// huge element does not hold its memory for the rest of the recording.
const int kKeptTextCapacity = 1 << 16;

} // namespace

RexFileReader::RexFileReader(QObject* parent)
    : FileReader(parent)
    , scanner(new detail::RexScanner)
    , xml(new detail::GuardedXmlReader)
{
}

RexFileReader::~RexFileReader() = default;

QString RexFileReader::compressedReason()
{
    return QStringLiteral("compressed recording: decompress it first (xz -dk FILE); the analyzer opens it as it is");
}

bool RexFileReader::openFile()
{
    // The magic number that begins every xz stream.
    static const QByteArray xzMagic("\xFD" "7zXZ\0", 6);
    if (file.peek(xzMagic.size()) == xzMagic)
        return fail(compressedReason());
    const qint64 start = file.pos();
    scanning = false;
    if (detail::rexScanning()) {
        try {
            scanner->start(&file);
            scanning = scanner->readHeader();
        } catch (...) {
            // The XML reader reads the file, within its own limits.
        }
    }
    if (scanning)
        return true;
    scanner->stop();
    xml->setDevice(&file, file.fileName());
    if (!file.seek(start))
        xml->markDamaged(QStringLiteral("cannot read the file from its start"));
    if (readXmlHeader())
        return true;
    qDebug().noquote() << QStringLiteral("Not a recording: %1: %2")
                              .arg(file.fileName(), xml->hasError() ? xml->errorString()
                                                                    : QStringLiteral("its root element is not recording"));
    // Nothing is read from it: the reader is at its end.
    xml->clear();
    return false;
}

bool RexFileReader::readXmlHeader()
{
    // The header (file, version, datetime) is not used; stop right after the
    // first datagram's start tag so the first read continues there.
    bool recording = false;
    try {
        while (xml->readNextStartElement()) {
            const QStringRef name = xml->name();
            if (!recording) {
                if (!named(name, u"recording"))
                    return false;
                recording = true;
            } else if (named(name, u"datagram")) {
                break;
            } else if (named(name, u"file") || named(name, u"version") || named(name, u"datetime")) {
                xml->readElementText(text);
            }
        }
    } catch (...) {
        xml->markDamaged(QStringLiteral("out of memory"));
    }
    return recording;
}

void RexFileReader::resumeWithXml()
{
    scanning = false;
    const qint64 offset = scanner->resumeOffset();
    const QByteArray openElements = scanner->openElements();
    scanner->stop();
    xml->setDevice(&file, file.fileName(), openElements);
    if (!file.seek(offset)) {
        xml->markDamaged(QStringLiteral("cannot read the file again from offset %1").arg(offset));
        return;
    }
    // Into the elements open at the offset, as reading the document up to
    // there had left the XML reader.
    try {
        for (int open = openElements.count('<'); open > 0; --open)
            xml->readNextStartElement();
    } catch (...) {
        xml->markDamaged(QStringLiteral("out of memory"));
    }
}

void RexFileReader::closeFile()
{
    scanner->stop();
    scanning = false;
}

DataPacket RexFileReader::readPacket()
{
    if (scanning) {
        try {
            DataPacket packet(blank);
            if (scanner->readDatagram(packet, text)) {
                datagramRead = true;
                return packet;
            }
        } catch (...) {
            // The XML reader goes on from the same datagram.
        }
        resumeWithXml();
    }
    if (xml->atEnd() || xml->hasError()) {
        close();
        return DataPacket();
    }
    try {
        DataPacket packet(blank);
        bool timed = false;
        // One datagram per call: its child elements end at the datagram's end tag.
        while (xml->readNextStartElement()) {
            const QStringRef name = xml->name();
            if (named(name, u"timestamp")) {
                xml->readElementText(text);
                packet.time = detail::utcFromText(text, true);
                timed = true;
                datagramRead = true;
            } else if (named(name, u"data")) {
                xml->readElementText(text);
                packet.data = detail::bytesFromHex(text.constData(), text.size());
                datagramRead = true;
            } else if (named(name, u"interval") || named(name, u"size")) {
                xml->readElementText(text);
            }
        }
        // A datagram that the end of the file cut short (its recorder killed,
        // or still writing) is a message only with its data whole: the
        // reader gives no partial data, so it is not taken for an empty one.
        if (xml->hasError() && packet.data.isEmpty())
            datagramRead = false;
        if (!timed)
            packet.time = QDateTime::currentDateTimeUtc();
        if (text.capacity() > kKeptTextCapacity)
            text = QString();
        return packet;
    } catch (...) {
        // The recording ends here; what was collected of this datagram goes.
        xml->markDamaged(QStringLiteral("out of memory"));
        datagramRead = false;
        return DataPacket();
    }
}

void RexFileReader::resetFile()
{
    // The reader closes its file at the end of the document; a reset then
    // opens it again.
    if (!file.isOpen() && (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly)))
        return;
    xml->clear();
    file.seek(0);
    openFile();
}

bool RexFileReader::atEndFile()
{
    // The scanner hands the end of the datagrams over to the XML reader.
    return !scanning && (xml->atEnd() || xml->hasError());
}

RexFileWriter::RexFileWriter(QObject* parent)
    : FileWriter(parent)
{
    fileType = Rex;
}

RexFileWriter::~RexFileWriter()
{
    if (isOpen())
        close();
}

bool RexFileWriter::checkFile() const
{
    return fileType == Rex;
}

bool RexFileWriter::openFile()
{
    if (fileType != Rex)
        return false;
    // Qt's writer makes the header (it escapes the file name, and refuses
    // characters XML cannot hold); its "<datagrams" start tag stays open.
    QByteArray header;
    QXmlStreamWriter xml(&header);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("recording"));
    xml.writeTextElement(QStringLiteral("file"), QFileInfo(path).fileName());
    xml.writeTextElement(QStringLiteral("version"), QStringLiteral("3"));
    xml.writeTextElement(QStringLiteral("datetime"),
                         detail::textFromDateTime(QDateTime::currentDateTimeUtc(), true));
    xml.writeStartElement(QStringLiteral("datagrams"));
    headerOk = !xml.hasError();
    started = true;
    noDatagram = true;
    failed = false;
    lastTime = QDateTime();
    put(header.constData(), header.size());
    return writeOk();
}

namespace {

// As Qt's writer ends the document: an empty datagrams element closes itself.
const char kEmptyEnd[] = "/>\n</recording>\n";
const char kEnd[] = "\n    </datagrams>\n</recording>\n";

} // namespace

bool RexFileWriter::closeFile()
{
    if (!started)
        return false;
    started = false;
    if (noDatagram)
        put(kEmptyEnd, sizeof(kEmptyEnd) - 1);
    else
        put(kEnd, sizeof(kEnd) - 1);
    return writeOk();
}

bool RexFileWriter::finishCut(int fd, bool anyDatagram)
{
    QFile file;
    // Unbuffered: what the write took is on the file, nothing waits for a
    // later flush.
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
        return false;
    const qint64 cut = file.size();
    const char* end = anyDatagram ? kEnd : kEmptyEnd;
    const qint64 size = qint64(std::strlen(end));
    if (file.write(end, size) == size)
        return true;
    // Part of the trailer may have gone in: the next try must find the cut again.
    file.resize(cut);
    return false;
}

namespace {

char* putText(char* out, const char* text, std::size_t size)
{
    std::memcpy(out, text, size);
    return out + size;
}

template <std::size_t N>
char* putText(char* out, const char (&text)[N])
{
    return putText(out, text, N - 1);
}

char* putNumber(char* out, qint64 value)
{
    // Through the unsigned magnitude, so the most negative value has one too.
    quint64 magnitude = quint64(value);
    if (value < 0) {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    char digits[20];
    int count = 0;
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    while (count)
        *out++ = digits[--count];
    return out;
}

// The two lower-case digits of every octet, so each octet is one copy.
struct HexPairs {
    char digits[256][2];
    constexpr HexPairs()
        : digits()
    {
        for (int i = 0; i < 256; ++i) {
            digits[i][0] = "0123456789abcdef"[i >> 4];
            digits[i][1] = "0123456789abcdef"[i & 0xF];
        }
    }
};
constexpr HexPairs kHexPairs;

char* putHex(char* out, const QByteArray& data)
{
    const auto* in = reinterpret_cast<const uchar*>(data.constData());
    for (int i = 0; i < data.size(); ++i, out += 2)
        std::memcpy(out, kHexPairs.digits[in[i]], 2);
    return out;
}

// The lines of a datagram as Qt's writer indents them, two and three levels deep.
const char kDatagramStart[] = "\n        <datagram>\n            <interval>";
const char kAfterInterval[] = "</interval>\n            <timestamp>";
const char kAfterTimestamp[] = "</timestamp>\n            <size>";
const char kAfterSize[] = "</size>\n            <data>";
const char kDatagramEnd[] = "</data>\n        </datagram>";
const std::size_t kTimestampSize = 23;
// Room for everything but the hexadecimal digits: the texts, a ">" and three numbers.
const std::size_t kFixedRoom = sizeof(kDatagramStart) + sizeof(kAfterInterval) + sizeof(kAfterTimestamp)
                               + sizeof(kAfterSize) + sizeof(kDatagramEnd) + 1 + 3 * 20;

} // namespace

bool RexFileWriter::writePacket(const DataPacket& packet)
{
    if (!started)
        return false;
    if (!lastTime.isValid())
        lastTime = packet.time;
    // msecsTo gives 0 when either time is invalid.
    const qint64 interval = lastTime.msecsTo(packet.time);
    lastTime = packet.time;

    // Recordings hold UTC digits and are read back as UTC: a packet that
    // carries a local time is written as the same instant in UTC. Only the
    // times outside the years 1 to 9999, or not UTC, take the slow way.
    char utcText[kTimestampSize];
    const char* timeText = utcText;
    std::size_t timeSize = kTimestampSize;
    QByteArray otherTime;
    if (!detail::writeUtcText(packet.time, utcText)) {
        otherTime = detail::textFromDateTime(packet.time.toUTC(), true).toUtf8();
        timeText = otherTime.constData();
        timeSize = std::size_t(otherTime.size());
    }

    const std::size_t room = kFixedRoom + timeSize + 2 * std::size_t(packet.data.size());
    if (chunk.size() < room)
        chunk.resize(room);
    char* const begin = chunk.data();
    char* out = begin;
    if (noDatagram) {
        *out++ = '>';   // the end of the "<datagrams" start tag
        noDatagram = false;
    }
    out = putText(out, kDatagramStart);
    out = putNumber(out, interval);
    out = putText(out, kAfterInterval);
    out = putText(out, timeText, timeSize);
    out = putText(out, kAfterTimestamp);
    out = putNumber(out, packet.data.size());
    out = putText(out, kAfterSize);
    out = putHex(out, packet.data);
    out = putText(out, kDatagramEnd);
    put(begin, out - begin);
    return writeOk();
}

void RexFileWriter::put(const char* octets, qint64 size)
{
    // Like Qt's writer: after a failed write nothing more goes to the file.
    if (!failed && file.write(octets, size) != size)
        failed = true;
}

bool RexFileWriter::writeOk() const
{
    return headerOk && !failed && file.error() == QFileDevice::NoError;
}

} // namespace Qor
