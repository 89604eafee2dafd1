#include "rexfile.h"

#include "guardedxml.h"
#include "timetext.h"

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

// The value of each ASCII hexadecimal digit; -1 for every other character.
struct HexTable {
    signed char value[128];
    constexpr HexTable()
        : value()
    {
        for (int c = 0; c < 128; ++c)
            value[c] = c >= '0' && c <= '9' ? char(c - '0')
                       : c >= 'a' && c <= 'f' ? char(c - 'a' + 10)
                       : c >= 'A' && c <= 'F' ? char(c - 'A' + 10)
                                              : -1;
    }
};
constexpr HexTable kHex;

int hexValue(QChar c)
{
    return c.unicode() < 128 ? kHex.value[c.unicode()] : -1;
}

// QByteArray::fromHex(text.toLatin1()), without the copy: characters that
// are not hexadecimal digits are skipped, and the digits pair from the end,
// so an odd first digit stands alone.
QByteArray bytesFromHex(const QString& text)
{
    QByteArray bytes((text.size() + 1) / 2, Qt::Uninitialized);
    auto* const begin = reinterpret_cast<uchar*>(bytes.data());
    uchar* out = begin + bytes.size();
    const QChar* const chars = text.constData();
    int i = text.size() - 1;
    // Two digits at a time while there are two; the rest one by one.
    for (; i >= 1; i -= 2) {
        const int low = hexValue(chars[i]);
        const int high = hexValue(chars[i - 1]);
        if ((low | high) < 0)
            break;
        *--out = uchar((high << 4) | low);
    }
    bool lowDigit = true;
    for (; i >= 0; --i) {
        const int value = hexValue(chars[i]);
        if (value < 0)
            continue;
        if (lowDigit)
            *--out = uchar(value);
        else
            *out = uchar(*out | (value << 4));
        lowDigit = !lowDigit;
    }
    if (out != begin)
        bytes.remove(0, int(out - begin));
    return bytes;
}

// The text buffer keeps its memory between elements, up to this: a rare
// huge element does not hold its memory for the rest of the recording.
const int kKeptTextCapacity = 1 << 16;

} // namespace

RexFileReader::RexFileReader(QObject* parent)
    : FileReader(parent)
    , xml(new detail::GuardedXmlReader)
{
}

RexFileReader::~RexFileReader() = default;

bool RexFileReader::openFile()
{
    xml->setDevice(&file, file.fileName());
    // The header (file, version, datetime) is not used; stop right after the
    // first datagram's start tag so the first read continues there.
    try {
        while (xml->readNextStartElement()) {
            const QStringRef name = xml->name();
            if (named(name, u"datagram"))
                break;
            if (named(name, u"file") || named(name, u"version") || named(name, u"datetime"))
                xml->readElementText(text);
        }
    } catch (...) {
        xml->markDamaged(QStringLiteral("out of memory"));
    }
    return true;
}

void RexFileReader::closeFile()
{
}

DataPacket RexFileReader::readPacket()
{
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
            } else if (named(name, u"data")) {
                xml->readElementText(text);
                packet.data = bytesFromHex(text);
            } else if (named(name, u"interval") || named(name, u"size")) {
                xml->readElementText(text);
            }
        }
        if (!timed)
            packet.time = QDateTime::currentDateTimeUtc();
        if (text.capacity() > kKeptTextCapacity)
            text = QString();
        return packet;
    } catch (...) {
        // The recording ends here; what was collected of this datagram goes.
        xml->markDamaged(QStringLiteral("out of memory"));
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
    return xml->atEnd() || xml->hasError();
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

bool RexFileWriter::closeFile()
{
    if (!started)
        return false;
    started = false;
    // As Qt's writer ends the document: an empty datagrams element closes itself.
    static const char kEmpty[] = "/>\n</recording>\n";
    static const char kEnd[] = "\n    </datagrams>\n</recording>\n";
    if (noDatagram)
        put(kEmpty, sizeof(kEmpty) - 1);
    else
        put(kEnd, sizeof(kEnd) - 1);
    return writeOk();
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
