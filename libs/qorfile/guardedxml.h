#ifndef QORFILE_GUARDEDXML_H
#define QORFILE_GUARDEDXML_H

#include <QIODevice>
#include <QString>
#include <QStringRef>
#include <QXmlStreamReader>

#include <memory>

namespace Qor {
namespace detail {

// The limits of every XML file the library reads (.rex, and through it .rez
// and .rei recordings; the .rei and .mcp loaders). The suite writes none of
// what they refuse, and each is far beyond any datagram or chunk it records.
struct XmlLimits {
    // Longest text run, comment, tag or element text: 16 MiB.
    static constexpr qint64 kMaxRun = qint64(16) << 20;
    // Longest start tag (name and attributes) and most attributes in one.
    static constexpr qint64 kMaxStartTag = 64 << 10;
    static constexpr int kMaxAttributes = 64;
    // Deepest nesting of elements (the suite's files nest six deep at most).
    static constexpr int kMaxDepth = 64;
};

// A QXmlStreamReader on a device that a hostile document cannot make exhaust
// memory, run for ever or abort the process. The document is damaged, and
// reading ends there (atEnd() and hasError() true, everything before it
// read), at:
// - a document type declaration (DTD) or an entity reference: Qt expands the
//   internal entities of a DTD without a total limit;
// - a text run, comment, tag or element text longer than kMaxRun octets (one
//   token is held whole in memory), a start tag longer than kMaxStartTag or
//   with more than kMaxAttributes attributes (Qt compares every attribute
//   with every other), elements nested deeper than kMaxDepth;
// - a NUL octet (the files are UTF-8, where XML allows none);
// - an exception (std::bad_alloc) thrown while parsing.
// Each of these writes one debug line "Damaged XML in <name>: <why>". A
// document that is not well-formed ends at the error, as with Qt's reader.
//
// The reading functions behave as QXmlStreamReader's of the same name
// (readElementText as with ErrorOnUnexpectedElement).
class GuardedXmlReader
{
public:
    GuardedXmlReader();
    ~GuardedXmlReader();
    GuardedXmlReader(const GuardedXmlReader&) = delete;
    GuardedXmlReader& operator=(const GuardedXmlReader&) = delete;

    // Reads the open device from its current position; `name` (the file's
    // path) goes into the debug lines. `prefix` is read before the device's
    // octets: the start tags of the elements open where a document is
    // resumed in its middle.
    void setDevice(QIODevice* device, const QString& name, const QByteArray& prefix = QByteArray());
    // Detaches the device; nothing can be read until the next setDevice.
    void clear();

    QXmlStreamReader::TokenType readNext();
    bool readNextStartElement();
    QString readElementText();
    // The same into `text`, which is emptied first and keeps its memory, so
    // that reading many elements allocates nothing per element. False where
    // readElementText() gives a null string (no start element, or damage),
    // and `text` is then empty.
    bool readElementText(QString& text);
    QStringRef name() const;

    bool atEnd() const;
    bool hasError() const;
    // Damaged by one of the rules above (not merely not well-formed).
    bool isDamaged() const;
    // Why reading ended early: the damage, or Qt's error text.
    QString errorString() const;
    // Ends the document here as damaged, with the debug line (the first
    // damage only); used by callers that caught an exception.
    void markDamaged(const QString& why);

private:
    class Feed;

    // Declared before the reader, so the reader goes first.
    std::unique_ptr<Feed> feed;
    QXmlStreamReader xml;
    QString fileName;
    QString damage;   // empty while the document is not damaged
    int depth = 0;
};

} // namespace detail
} // namespace Qor

#endif
