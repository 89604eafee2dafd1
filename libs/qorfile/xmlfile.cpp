#include "xmlfile.h"

#include <QDebug>
#include <QFile>

namespace Qor {
namespace detail {

XmlLoad loadXmlFile(const QString& path, const QString& kind, QLatin1String suffix,
                    const XmlElementHandler& element)
{
    try {
        const QString failed = QStringLiteral("Failed to load %1: %2").arg(kind, path);
        qDebug().noquote() << QStringLiteral("Load %1: %2").arg(kind, path);
        const QFileInfo info(path);
        QFile file(info.absoluteFilePath());
        if (!info.exists() || !info.isFile() || !info.isReadable() || info.completeSuffix() != suffix
            || !file.open(QIODevice::ReadOnly)) {
            qDebug().noquote() << failed;
            return XmlLoad::Refused;
        }

        const QDir dir = info.absoluteDir();
        GuardedXmlReader xml;
        xml.setDevice(&file, info.absoluteFilePath());
        try {
            while (xml.readNextStartElement()) {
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
        return XmlLoad::Damaged;
    } catch (...) {
        // Out of memory before or after the reading (the reading's own
        // exceptions are caught above).
        return XmlLoad::Damaged;
    }
}

bool acceptVersion(GuardedXmlReader& xml, const QString& kind)
{
    const QString text = xml.readElementText();
    if (text == QLatin1String("1"))
        return true;
    qDebug().noquote() << QStringLiteral("Unsupported %1 version: %2").arg(kind, text);
    return false;
}

QFileInfo resolvePath(const QDir& dir, const QString& text)
{
    return QFileInfo(QDir::cleanPath(dir.absoluteFilePath(text)));
}

QString relativePath(const QDir& dir, const QFileInfo& entry)
{
    return entry.filePath().isEmpty() ? QString() : dir.relativeFilePath(entry.absoluteFilePath());
}

bool saveXmlFile(const QString& path, const QString& root,
                 const std::function<void(QXmlStreamWriter& xml, const QDir& dir)>& body)
{
    const QFileInfo info(path);
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(root);
    body(xml, info.absoluteDir());
    xml.writeEndElement();
    xml.writeEndDocument();
    const bool written = !xml.hasError() && file.flush();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

} // namespace detail
} // namespace Qor
