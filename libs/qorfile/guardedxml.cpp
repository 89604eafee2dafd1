#include "guardedxml.h"

#include <QDebug>

#include <cstring>

namespace Qor {
namespace detail {

// What the XML reader reads: the octets of the source device, stopped where
// the document breaks a limit that Qt's reader cannot be told. Qt's reader
// holds one token whole in memory and parses a start tag or a DTD as a whole,
// so the feed counts the octets handed over since the last token, and looks
// at the markup on the way (octet by octet; the files are UTF-8, so every
// delimiter is one ASCII octet) for DTDs, long start tags and many
// attributes. At a stop it hands over what comes before and then nothing, as
// at the end of a file; the reader then reports the reason as damage.
class GuardedXmlReader::Feed : public QIODevice
{
public:
    Feed(QIODevice* source, const QByteArray& prefix)
        : source(source)
        , prefix(prefix)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    // A token has come out: the next one may be kMaxRun octets long again.
    void tokenDone() { sinceToken = 0; }
    // Why the feed stopped early; empty while it has not.
    const QString& stopReason() const { return reason; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (!reason.isEmpty())
            return 0;
        if (sinceToken >= XmlLimits::kMaxRun) {
            reason = QStringLiteral("text run or markup longer than 16 MiB");
            return 0;
        }
        const qint64 room = qMin(maxSize, XmlLimits::kMaxRun - sinceToken);
        qint64 got;
        if (prefixRead < prefix.size()) {
            got = qMin(room, qint64(prefix.size() - prefixRead));
            std::memcpy(data, prefix.constData() + prefixRead, size_t(got));
            prefixRead += int(got);
        } else {
            got = source->read(data, room);
        }
        if (got <= 0)
            return got;
        const qint64 kept = scan(data, got);
        sinceToken += kept;
        return kept;
    }

    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class State {
        Text,       // character data
        Open,       // after "<"
        StartTag,   // in a start (or empty-element) tag
        EndTag,     // in an end tag
        Bang,       // after "<!"
        BangDash,   // after "<!-"
        Comment,    // in "<!-- ... -->"
        CData,      // in "<![CDATA[ ... ]]>"
        Pi,         // in "<? ... ?>"
    };

    // Stops the document at data[at] for `why`; the octets before it go on.
    qint64 stop(qint64 at, const char* why)
    {
        reason = QLatin1String(why);
        return at;
    }

    // The number of octets of data[0, size) that may be handed over: size,
    // or the place where the document stops. Each state runs through the
    // octets it owns in a loop of its own: most of a recording is text and
    // short tags.
    qint64 scan(const char* data, qint64 size)
    {
        // A NUL octet stops the document where it stands; the markup before
        // it is looked at all the same.
        const auto* nul = static_cast<const char*>(std::memchr(data, '\0', size_t(size)));
        const qint64 limit = nul ? nul - data : size;
        qint64 i = 0;
        while (i < limit) {
            switch (state) {
            case State::Text: {
                // The bulk of a recording: indentation and hexadecimal text.
                const auto* lt = static_cast<const char*>(std::memchr(data + i, '<', size_t(limit - i)));
                if (!lt) {
                    i = limit;
                    break;
                }
                state = State::Open;
                i = lt - data + 1;
                break;
            }
            case State::Open: {
                const char c = data[i];
                if (c == '!') {
                    state = State::Bang;
                } else if (c == '?') {
                    state = State::Pi;
                    tail = 0;
                } else if (c == '/') {
                    state = State::EndTag;
                } else {
                    state = c == '>' ? State::Text : State::StartTag;
                    tagLength = 2;
                    attributes = 0;
                    quote = 0;
                }
                ++i;
                break;
            }
            case State::StartTag: {
                // No further than the longest start tag allowed.
                const qint64 end = qMin(limit, i + (XmlLimits::kMaxStartTag - tagLength));
                qint64 j = i;
                bool closed = false;
                for (; j < end; ++j) {
                    const char c = data[j];
                    if (quote) {
                        if (c == quote)
                            quote = 0;
                    } else if (c == '>') {
                        closed = true;
                        break;
                    } else if (c == '"' || c == '\'') {
                        quote = c;
                    } else if (c == '=' && ++attributes > XmlLimits::kMaxAttributes) {
                        return stop(j, "start tag with more than 64 attributes");
                    }
                }
                tagLength += j - i;
                if (closed) {
                    state = State::Text;
                    i = j + 1;
                } else if (j < limit) {
                    return stop(j, "start tag longer than 64 KiB");
                } else {
                    i = j;
                }
                break;
            }
            case State::EndTag: {
                const auto* gt = static_cast<const char*>(std::memchr(data + i, '>', size_t(limit - i)));
                if (!gt) {
                    i = limit;
                    break;
                }
                state = State::Text;
                i = gt - data + 1;
                break;
            }
            case State::Bang: {
                const char c = data[i];
                if (c == '-') {
                    state = State::BangDash;
                } else if (c == '[') {
                    state = State::CData;
                    tail = 0;
                } else {
                    // <!DOCTYPE: the reader would parse the whole DTD and
                    // then expand its entities; nothing of it is read.
                    return stop(i, "document type declaration");
                }
                ++i;
                break;
            }
            case State::BangDash:
                // "<!-" not followed by "-" is not well-formed; the reader
                // says so.
                state = data[i] == '-' ? State::Comment : State::Text;
                tail = 0;
                ++i;
                break;
            case State::Comment:
            case State::CData:
            case State::Pi: {
                const char c = data[i];
                // The two octets before c, most recent in the low byte.
                const char last = char(tail & 0xFF);
                const char before = char(tail >> 8);
                if (c == '>'
                    && ((state == State::Comment && last == '-' && before == '-')
                        || (state == State::CData && last == ']' && before == ']')
                        || (state == State::Pi && last == '?')))
                    state = State::Text;
                tail = quint16((tail << 8) | quint8(c));
                ++i;
                break;
            }
            }
        }
        return nul ? stop(limit, "NUL octet (the file is not UTF-8 text)") : size;
    }

    QIODevice* source;
    const QByteArray prefix;
    int prefixRead = 0;
    qint64 sinceToken = 0;
    QString reason;
    State state = State::Text;
    qint64 tagLength = 0;
    int attributes = 0;
    char quote = 0;
    quint16 tail = 0;
};

GuardedXmlReader::GuardedXmlReader() = default;

GuardedXmlReader::~GuardedXmlReader() = default;

void GuardedXmlReader::setDevice(QIODevice* device, const QString& name, const QByteArray& prefix)
{
    clear();
    fileName = name;
    feed.reset(new Feed(device, prefix));
    xml.setDevice(feed.get());
}

void GuardedXmlReader::clear()
{
    xml.clear();
    feed.reset();
    damage.clear();
    depth = 0;
}

QXmlStreamReader::TokenType GuardedXmlReader::readNext()
{
    if (!feed || !damage.isEmpty())
        return QXmlStreamReader::Invalid;
    QXmlStreamReader::TokenType type;
    try {
        type = xml.readNext();
    } catch (...) {
        // std::bad_alloc from Qt; the reader's state is lost with it.
        markDamaged(QStringLiteral("out of memory"));
        return QXmlStreamReader::Invalid;
    }
    if (!feed->stopReason().isEmpty() && (type == QXmlStreamReader::Invalid || type == QXmlStreamReader::EndDocument)) {
        markDamaged(feed->stopReason());
        return QXmlStreamReader::Invalid;
    }
    feed->tokenDone();
    switch (type) {
    case QXmlStreamReader::DTD:
        markDamaged(QStringLiteral("document type declaration"));
        return QXmlStreamReader::Invalid;
    case QXmlStreamReader::EntityReference:
        markDamaged(QStringLiteral("entity reference &%1;").arg(xml.name()));
        return QXmlStreamReader::Invalid;
    case QXmlStreamReader::StartElement:
        if (++depth > XmlLimits::kMaxDepth) {
            markDamaged(QStringLiteral("elements nested deeper than %1").arg(XmlLimits::kMaxDepth));
            return QXmlStreamReader::Invalid;
        }
        break;
    case QXmlStreamReader::EndElement:
        --depth;
        break;
    default:
        break;
    }
    return type;
}

bool GuardedXmlReader::readNextStartElement()
{
    for (;;) {
        switch (readNext()) {
        case QXmlStreamReader::Invalid:
            return false;
        case QXmlStreamReader::EndElement:
            return false;
        case QXmlStreamReader::StartElement:
            return true;
        default:
            break;
        }
    }
}

QString GuardedXmlReader::readElementText()
{
    QString result;
    return readElementText(result) ? result : QString();
}

bool GuardedXmlReader::readElementText(QString& text)
{
    // resize keeps the memory; a null string stays null.
    if (!text.isEmpty())
        text.resize(0);
    if (!damage.isEmpty() || xml.tokenType() != QXmlStreamReader::StartElement)
        return false;
    for (;;) {
        switch (readNext()) {
        case QXmlStreamReader::Characters: {
            const QStringRef run = xml.text();
            if (text.size() + qint64(run.size()) > XmlLimits::kMaxRun) {
                markDamaged(QStringLiteral("element text longer than 16 MiB"));
                text.resize(0);
                return false;
            }
            try {
                text += run;
            } catch (...) {
                markDamaged(QStringLiteral("out of memory"));
                text.resize(0);
                return false;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        default:
            // A child element, or the end of the reading.
            if (!hasError())
                xml.raiseError(QStringLiteral("Expected character data."));
            return true;
        }
    }
}

QStringRef GuardedXmlReader::name() const
{
    return xml.name();
}

bool GuardedXmlReader::atEnd() const
{
    return !feed || !damage.isEmpty() || xml.atEnd();
}

bool GuardedXmlReader::hasError() const
{
    return !damage.isEmpty() || xml.hasError();
}

bool GuardedXmlReader::isDamaged() const
{
    return !damage.isEmpty();
}

QString GuardedXmlReader::errorString() const
{
    return damage.isEmpty() ? xml.errorString() : damage;
}

void GuardedXmlReader::markDamaged(const QString& why)
{
    if (!damage.isEmpty())
        return;
    damage = why;
    qDebug().noquote() << QStringLiteral("Damaged XML in %1: %2").arg(fileName, why);
}

} // namespace detail
} // namespace Qor
