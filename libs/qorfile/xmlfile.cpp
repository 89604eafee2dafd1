/*
 * Loads and saves small XML documents. A load checks the name and access first, then passes start
 * elements to the caller's handler together with the file's directory, and reads on to the
 * document's end before it reports success. A save writes the whole document through a
 * SafeSaveFile and commits it last. Paths in the text are resolved against that same directory on
 * reading and made relative to it on writing.
 */
#include "xmlfile.h"

#include "safesave.h"

#include <QDebug>
#include <QFile>

namespace Qor {
namespace detail {

namespace {

// Why a file is refused before its document is read; empty when it is not.
QString refusal(const QFileInfo& info, QLatin1String suffix, QFile& file)
{
    if (!info.exists())
        return QStringLiteral("No such file or directory");
    if (!info.isFile())
        return QStringLiteral("Not a file");
    if (!info.isReadable())
        return QStringLiteral("Permission denied");
    // The complete suffix starts at the first point of the name and the comparison is
    // case-sensitive: for the suffix "xml", "a.xml" passes while "a.b.xml" (suffix "b.xml") and
    // "a.XML" are refused.
    if (info.completeSuffix() != suffix)
        return QStringLiteral("The file name does not end in .%1").arg(suffix);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString();
}

} // namespace

XmlLoad loadXmlFile(const QString& path, const QString& kind, QLatin1String suffix,
                    const XmlElementHandler& element, QString* error)
{
    const auto failWith = [error](const QString& reason) {
        if (error)
            *error = reason;
    };
    try {
        const QString failed = QStringLiteral("Failed to load %1: %2").arg(kind, path);
        qDebug().noquote() << QStringLiteral("Load %1: %2").arg(kind, path);
        const QFileInfo info(path);
        QFile file(info.absoluteFilePath());
        // An empty answer also means that refusal() has left `file` open for reading, which the
        // reader below relies on.
        const QString refused = refusal(info, suffix, file);
        if (!refused.isEmpty()) {
            qDebug().noquote() << failed;
            failWith(refused);
            return XmlLoad::Refused;
        }

        const QDir dir = info.absoluteDir();
        GuardedXmlReader xml;
        xml.setDevice(&file, info.absoluteFilePath());
        try {
            // The walk ends at the first end tag it meets, not only at the document's end. A
            // handler therefore has to consume a leaf element, as acceptVersion does with
            // readElementText, for the walk to reach the next sibling.
            while (xml.readNextStartElement()) {
                // Nothing is logged or put into *error here: a handler that stops the load gives
                // the reason itself.
                if (!element(xml, dir))
                    return XmlLoad::Stopped;
            }
            // A walk may end before the document does: the rest is read too,
            // so a truncated or otherwise broken file does not load.
            for (;;) {
                const QXmlStreamReader::TokenType type = xml.readNext();
                if (type == QXmlStreamReader::Invalid || type == QXmlStreamReader::EndDocument)
                    break;
            }
        } catch (...) {
            xml.markDamaged(QStringLiteral("out of memory"));
        }
        if (!xml.hasError())
            return XmlLoad::Loaded;
        if (!xml.isDamaged())
            qDebug().noquote() << QStringLiteral("Not well-formed XML in %1: %2").arg(path, xml.errorString());
        qDebug().noquote() << failed;
        failWith(QStringLiteral("Damaged XML: %1").arg(xml.errorString()));
        return XmlLoad::Damaged;
    } catch (...) {
        // Out of memory before or after the reading (the reading's own
        // exceptions are caught above).
        failWith(QStringLiteral("Out of memory"));
        return XmlLoad::Damaged;
    }
}

bool acceptVersion(GuardedXmlReader& xml, const QString& kind, QString* error)
{
    // The text is compared exactly, so "1.0" or " 1" is refused as well.
    const QString text = xml.readElementText();
    if (text == QLatin1String("1"))
        return true;
    const QString reason = QStringLiteral("Unsupported %1 version: %2").arg(kind, text);
    qDebug().noquote() << reason;
    if (error)
        *error = reason;
    return false;
}

QFileInfo resolvePath(const QDir& dir, const QString& text)
{
    // An absolute text ignores `dir`; a relative one has its ".." folded: "../a.xml" in
    // "/data/cfg" gives "/data/a.xml".
    return QFileInfo(QDir::cleanPath(dir.absoluteFilePath(text)));
}

QString relativePath(const QDir& dir, const QFileInfo& entry)
{
    return entry.filePath().isEmpty() ? QString() : dir.relativeFilePath(entry.absoluteFilePath());
}

bool saveXmlFile(const QString& path, const QString& root,
                 const std::function<void(QXmlStreamWriter& xml, const QDir& dir)>& body, QString* error)
{
    const QFileInfo info(path);
    SafeSaveFile file(info.absoluteFilePath());
    const auto fail = [&file, error] {
        if (error)
            *error = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(root);
    body(xml, info.absoluteDir());
    xml.writeEndElement();
    xml.writeEndDocument();
    // After a write error the short circuit skips commit(), so incomplete output does not replace
    // the file.
    if (xml.hasError() || !file.commit())
        return fail();
    return true;
}

} // namespace detail
} // namespace Qor
