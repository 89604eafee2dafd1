/*
 * Reads a recording by matching the octets in a buffer against fixed tags, one unit (the header,
 * then a datagram) at a time. scanUnit runs a parser from the unit's first octet; when the parser
 * runs out of octets, fill adds more and the parser starts the unit over. Only a whole unit moves
 * the read position. The parsers share the steps Read, More and Other with their helpers. start
 * comes first, then readHeader, then readDatagram until it returns false; the position then still
 * marks the unread unit, from which resumeOffset and openElements let another reader go on.
 */
#include "rexscan.h"

#include "hextext.h"
#include "timetext.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace Qor {
namespace detail {

namespace {

// Relaxed access is enough: the flag stands alone and publishes no other data between threads.
std::atomic<bool> scanningOn{true};

// What each octet may be, outside UTF-8 sequences.
enum : uchar {
    kBlank = 1,   // between tags
    kText = 2,    // in an element's text
};

// Built at compile time, so a run of blanks or text costs one lookup per octet. An octet with
// neither bit, such as "<", NUL or anything from 0x7F up, ends both kinds of run.
struct OctetClasses {
    uchar of[256];
    constexpr OctetClasses()
        : of()
    {
        for (int c = 0x20; c < 0x7F; ++c)
            of[c] = c == '<' || c == '&' || c == '>' ? 0 : kText;
        of[uchar(' ')] |= kBlank;
        of[uchar('\t')] = kBlank | kText;
        of[uchar('\n')] = kBlank | kText;
        // An XML reader reads CR LF in a text as LF: blanks only.
        of[uchar('\r')] = kBlank;
    }
};
constexpr OctetClasses kOctets;

const char* skipBlanks(const char* p, const char* end)
{
    while (p != end && (kOctets.of[uchar(*p)] & kBlank))
        ++p;
    return p;
}

using Step = RexScanner::Step;
// Read is 0, so `if (const Step step = ...)` in the parsers returns early for More and Other only.
constexpr Step kRead = RexScanner::Read;
constexpr Step kMore = RexScanner::More;
constexpr Step kOther = RexScanner::Other;

// Matches `literal` at p (and moves p past it).
template <std::size_t N>
Step take(const char*& p, const char* end, const char (&literal)[N])
{
    // Too few octets give kMore even when the first ones already differ; the mismatch shows once
    // more are buffered. On kMore and kOther p stays put, so the caller can try something else
    // there.
    if (std::size_t(end - p) < N - 1)
        return kMore;
    if (std::memcmp(p, literal, N - 1) != 0)
        return kOther;
    p += N - 1;
    return kRead;
}

// The length of the UTF-8 sequence at p of a character that every XML
// reader takes in a text, or 0: no C1 control, surrogate, non-character or
// overlong form. -1 where the octets end within the sequence.
int utf8Length(const char* p, const char* end)
{
    const uchar lead = uchar(*p);
    const int length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0)
        return 0;
    if (end - p < length)
        return -1;
    // Keeps the payload bits of the lead octet: the mask is 0x1F for two octets, 0x0F for three,
    // 0x07 for four.
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const uchar next = uchar(p[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Indexed by length, the least code each may hold; this rejects overlong forms. For two octets
    // it is 0xA0 instead of 0x80, to leave out the C1 controls: C2 85 decodes to 0x85 and is
    // refused.
    static const char32_t kLeast[] = {0, 0, 0xA0, 0x800, 0x10000};
    const bool ok = code >= kLeast[length] && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)
                    && !(code >= 0xFDD0 && code <= 0xFDEF) && (code & 0xFFFE) != 0xFFFE;
    return ok ? length : 0;
}

// The end of the text at p: the "<" after it, or where a text of the
// plain form cannot go on (more: the octets ran out).
const char* textEnd(const char* p, const char* end, bool utf8, Step& step)
{
    for (;;) {
        while (p != end && (kOctets.of[uchar(*p)] & kText))
            ++p;
        if (p == end) {
            step = kMore;
            return p;
        }
        // Without utf8, an octet from 0x80 up ends the text as kOther, just like a stray "&" or
        // ">".
        if (!utf8 || uchar(*p) < 0x80) {
            step = *p == '<' ? kRead : kOther;
            return p;
        }
        const int length = utf8Length(p, end);
        if (length <= 0) {
            step = length < 0 ? kMore : kOther;
            return p;
        }
        p += length;
    }
}

struct Name {
    const char* text;
    std::size_t size;
};

template <std::size_t N>
constexpr Name name(const char (&text)[N])
{
    return {text, N - 1};
}

const Name kHeaderNames[] = {name("file"), name("version"), name("datetime")};
// The values are indexes into kDatagramNames, compared with Element::which: keep both in the same
// order.
enum Child { Interval, Timestamp, Size, Data };
const Name kDatagramNames[] = {name("interval"), name("timestamp"), name("size"), name("data")};
// The length of "timestamp". It bounds the search for ">" in element, so a longer name in either
// table needs it raised.
const std::size_t kLongestName = 9;

// The pointers go into the scanner's buffer and hold only until the next fill, which may move or
// reallocate it.
struct Element {
    int which = -1;   // the index of its name
    const char* text = nullptr;
    const char* textEnd = nullptr;
};

// Reads `<name>text</name>` at p, its name one of `names`.
template <std::size_t N>
Step element(const char*& p, const char* end, const Name (&names)[N], bool utf8, Element& read)
{
    if (p == end)
        return kMore;
    if (*p != '<')
        return kOther;
    const char* const nameBegin = p + 1;
    const std::size_t available = std::size_t(end - nameBegin);
    // One octet beyond the longest name leaves room for its ">". Not finding it in 10 octets means
    // an unknown tag; in fewer, that the buffer ended first.
    const std::size_t searched = std::min(available, kLongestName + 1);
    const auto* gt = static_cast<const char*>(std::memchr(nameBegin, '>', searched));
    if (!gt)
        return searched == available ? kMore : kOther;
    const std::size_t size = std::size_t(gt - nameBegin);
    read.which = -1;
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i].size == size && std::memcmp(names[i].text, nameBegin, size) == 0) {
            read.which = int(i);
            break;
        }
    }
    if (read.which < 0)
        return kOther;
    Step step = kRead;
    read.text = gt + 1;
    read.textEnd = textEnd(read.text, end, utf8, step);
    if (step != kRead)
        return step;
    const char* q = read.textEnd;
    // The end tag takes the name and three more octets, "</" and ">": 7 for "size". textEnd has
    // already seen its "<".
    if (std::size_t(end - q) < size + 3)
        return kMore;
    if (q[1] != '/' || std::memcmp(q + 2, nameBegin, size) != 0 || q[size + 2] != '>')
        return kOther;
    p = q + size + 3;
    return kRead;
}

const char kHeaderOpen[] = "<recording><datagrams>";
const char kFirstOpen[] = "<recording><datagrams><datagram>";

// Octets read from the file at a time.
const std::size_t kChunk = std::size_t(1) << 18;

} // namespace

void setRexScanning(bool on)
{
    scanningOn.store(on, std::memory_order_relaxed);
}

bool rexScanning()
{
    return scanningOn.load(std::memory_order_relaxed);
}

void RexScanner::start(QIODevice* source)
{
    stop();
    device = source;
    bufferOffset = source->pos();
}

void RexScanner::stop()
{
    device = nullptr;
    // clear() would keep the capacity; swapping with an empty vector gives the memory back.
    std::vector<char>().swap(buffer);
    unit = 0;
    filled = 0;
    bufferOffset = 0;
    firstDatagram = true;
    headerRead = false;
}

bool RexScanner::readHeader()
{
    headerRead = scanUnit([this](const char* begin, const char* end, const char*& next) {
        return parseHeader(begin, end, next);
    });
    return headerRead;
}

bool RexScanner::readDatagram(DataPacket& packet, QString& text)
{
    if (!headerRead)
        return false;
    if (!scanUnit([&](const char* begin, const char* end, const char*& next) {
            return parseDatagram(begin, end, next, packet, text);
        }))
        return false;
    // Cleared only after success: if the first datagram fails, openElements must still list its
    // start tag, which lies before the resume offset.
    firstDatagram = false;
    return true;
}

QByteArray RexScanner::openElements() const
{
    // Without a header the unit still begins at the start of the document, where no element is
    // open.
    if (!headerRead)
        return QByteArray();
    const char* const open = firstDatagram ? kFirstOpen : kHeaderOpen;
    // Wraps the octets without copying them, which the static lifetime of both arrays allows.
    return QByteArray::fromRawData(open, int(std::strlen(open)));
}

template <typename Parse>
bool RexScanner::scanUnit(Parse parse)
{
    for (;;) {
        // Taken anew on each pass, since fill may shift the octets or reallocate the buffer.
        const char* const begin = buffer.data() + unit;
        const char* const end = buffer.data() + filled;
        const char* next = begin;
        const Step step = parse(begin, end, next);
        if (step == kRead) {
            unit = std::size_t(next - buffer.data());
            return true;
        }
        if (step == kOther || !fill())
            return false;
    }
}

bool RexScanner::fill()
{
    if (!device)
        return false;
    // Only the unit being read is kept.
    if (unit > 0) {
        // Moves the unit to the front. bufferOffset + unit stays the same, so resumeOffset holds
        // even if the read below fails: offset 0 with unit 1000 becomes offset 1000 with unit 0.
        std::memmove(buffer.data(), buffer.data() + unit, filled - unit);
        bufferOffset += qint64(unit);
        filled -= unit;
        unit = 0;
    }
    // The unit starts at 0 by now, so filled is the size of the unit so far.
    if (qint64(filled) >= kMaxDatagram)
        return false;
    // Room for what the file still holds, at most a chunk: a small recording
    // takes little memory, which counts when thousands are open at once.
    const qint64 left = device->isSequential() ? qint64(kChunk) : device->bytesAvailable();
    if (left <= 0)
        return false;
    const std::size_t room = std::size_t(std::min(left, qint64(kChunk)));
    // The buffer only grows here; space left by earlier units is reused, and the read below fills
    // all of it.
    if (buffer.size() - filled < room)
        buffer.resize(filled + room);
    const qint64 got = device->read(buffer.data() + filled, qint64(buffer.size() - filled));
    if (got <= 0)
        return false;
    filled += std::size_t(got);
    return true;
}

RexScanner::Step RexScanner::parseHeader(const char* p, const char* end, const char*& next) const
{
    static const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (end - p < 2)
        return kMore;
    if (p[1] == '?') {
        if (const Step step = take(p, end, kDeclaration))
            return step;
        p = skipBlanks(p, end);
    }
    if (const Step step = take(p, end, "<recording>"))
        return step;
    for (;;) {
        p = skipBlanks(p, end);
        // Tried before the header elements. On kOther p has not moved, so element looks at the
        // same tag.
        if (const Step step = take(p, end, "<datagrams>"); step != kOther) {
            if (step == kMore)
                return step;
            break;
        }
        Element read;
        if (const Step step = element(p, end, kHeaderNames, true, read))
            return step;
    }
    p = skipBlanks(p, end);
    if (const Step step = take(p, end, "<datagram>"))
        return step;
    next = p;
    return kRead;
}

RexScanner::Step RexScanner::parseDatagram(const char* p, const char* end, const char*& next, DataPacket& packet, QString& text)
{
    if (!firstDatagram) {
        p = skipBlanks(p, end);
        if (const Step step = take(p, end, "<datagram>"))
            return step;
    }
    // The last of each, as the XML reader keeps them.
    Element timestamp;
    // Only noted while parsing, because the unit may be parsed again after a fill: the packet is
    // not touched until the end tag is found.
    Element data;
    for (;;) {
        p = skipBlanks(p, end);
        if (end - p < 2)
            return kMore;
        if (p[0] != '<')
            return kOther;
        if (p[1] == '/') {
            if (const Step step = take(p, end, "</datagram>"))
                return step;
            break;
        }
        Element read;
        if (const Step step = element(p, end, kDatagramNames, false, read))
            return step;
        if (read.which == Timestamp)
            timestamp = read;
        else if (read.which == Data)
            data = read;
    }
    // scanUnit takes this over only after the return, so an exception in the conversions below
    // leaves the position at this datagram.
    next = p;

    if (timestamp.which >= 0) {
        const int size = int(timestamp.textEnd - timestamp.text);
        text.resize(size);
        QChar* out = text.data();
        // Datagram texts were matched without UTF-8, so each octet is ASCII and makes exactly one
        // QChar.
        for (int i = 0; i < size; ++i)
            out[i] = QLatin1Char(timestamp.text[i]);
        packet.time = utcFromText(text, true);
    } else {
        packet.time = QDateTime::currentDateTimeUtc();
    }
    // With no data element, packet.data keeps what the caller put in it.
    if (data.which >= 0)
        packet.data = bytesFromHex(data.text, int(data.textEnd - data.text));
    return kRead;
}

} // namespace detail
} // namespace Qor
