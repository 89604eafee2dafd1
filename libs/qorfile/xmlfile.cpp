#include "xmlfile.h"

#include <QDebug>
#include <QFile>

namespace Qor {
namespace detail {

bool loadXmlFile(const QString& path, const QString& kind, QLatin1String suffix,
                 const XmlElementHandler& element)
{
    qDebug().noquote() << QStringLiteral("Load %1: %2").arg(kind, path);
    const QFileInfo info(path);
    QFile file(info.absoluteFilePath());
    if (!info.exists() || !info.isFile() || !info.isReadable() || info.completeSuffix() != suffix
        || !file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("Failed to load %1: %2").arg(kind, path);
        return false;
    }

    const QDir dir = info.absoluteDir();
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement()) {
        if (!element(xml, dir))
            return false;
    }
    return true;
}

bool acceptVersion(QXmlStreamReader& xml, const QString& kind)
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
