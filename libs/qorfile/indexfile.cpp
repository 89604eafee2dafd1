/*
 * Loads and saves a list of recordings as XML. Loading hands loadXmlFile() a callback that picks
 * out three elements by name and changes the members as it goes, so the old description and list
 * are kept aside until the result is known. Saving writes the same elements back, with paths
 * relative to the directory that saveXmlFile() passes in.
 */
#include "indexfile.h"

#include "xmlfile.h"

#include <QDebug>

namespace Qor {

namespace {

const QString kKind = QStringLiteral("index file");

// Each walk handles the elements it knows and enters every other one, and
// ends at the first end tag it meets outside a handled element.
QFileInfo readFileEntry(detail::GuardedXmlReader& xml, const QDir& dir)
{
    // Stays a default QFileInfo when the element holds no path; with several, the last one wins.
    QFileInfo entry;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("path")) {
            entry = detail::resolvePath(dir, xml.readElementText());
            qDebug().noquote() << QStringLiteral("Path: %1").arg(entry.absoluteFilePath());
        }
    }
    return entry;
}

} // namespace

IndexFile::IndexFile(QObject* parent)
    : QObject(parent)
{
}

IndexFile::~IndexFile() = default;

bool IndexFile::loadFromFile(const QString& path)
{
    // A damaged document changes nothing: what it gave is dropped.
    const QString descriptionBefore = description;
    // QList shares its data implicitly, so this copy is cheap until the first append detaches the
    // list.
    const QList<QFileInfo> filesBefore = fileList;
    lastError.clear();
    const detail::XmlLoad result = detail::loadXmlFile(path, kKind, QLatin1String("rei"), [this](
                                                           detail::GuardedXmlReader& xml, const QDir& dir) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("version")) {
            if (!detail::acceptVersion(xml, kKind, &lastError)) {
                fileList.clear();
                return false;
            }
            version = 1;
        } else if (name == QLatin1String("description")) {
            // Reads past the end tag too, so the surrounding walk does not take it for its own
            // end. A repeated description replaces the earlier one, whereas files add up.
            description = xml.readElementText();
        } else if (name == QLatin1String("file")) {
            qDebug().noquote() << QStringLiteral("#File#");
            fileList.append(readFileEntry(xml, dir));
        }
        return true;
    }, &lastError);
    // With 2 entries held and damage after 3 more were appended, the list goes from 5 back to 2.
    if (result == detail::XmlLoad::Damaged) {
        description = descriptionBefore;
        fileList = filesBefore;
    }
    if (result != detail::XmlLoad::Loaded)
        return false;
    // Counts the entries held before the load as well.
    qDebug().noquote() << QStringLiteral("Load %1 files").arg(fileList.size());
    return true;
}

bool IndexFile::saveToFile(const QString& path)
{
    qDebug().noquote() << QStringLiteral("Save index file: %1").arg(path);
    lastError.clear();
    return detail::saveXmlFile(path, QStringLiteral("index"), [this](QXmlStreamWriter& xml, const QDir& dir) {
        // A literal: the value given to setVersion() does not enter the file.
        xml.writeTextElement(QStringLiteral("version"), QStringLiteral("1"));
        xml.writeTextElement(QStringLiteral("description"), description);
        xml.writeStartElement(QStringLiteral("files"));
        for (const QFileInfo& entry : qAsConst(fileList)) {
            xml.writeStartElement(QStringLiteral("file"));
            xml.writeTextElement(QStringLiteral("path"), detail::relativePath(dir, entry));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }, &lastError);
}

QString IndexFile::errorString() const
{
    return lastError;
}

int IndexFile::getVersion() const
{
    return version;
}

void IndexFile::setVersion(int version)
{
    this->version = version;
}

QString IndexFile::getDescription() const
{
    return description;
}

void IndexFile::setDescription(const QString& description)
{
    this->description = description;
}

const QList<QFileInfo>& IndexFile::getFileList() const
{
    return fileList;
}

void IndexFile::setFileList(const QList<QFileInfo>& files)
{
    fileList = files;
}

} // namespace Qor
