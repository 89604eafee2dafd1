#include "rexfile.h"

#include "guardedxml.h"
#include "timetext.h"

#include <QFileInfo>

namespace Qor {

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
            if (name == QLatin1String("datagram"))
                break;
            if (name == QLatin1String("file") || name == QLatin1String("version")
                || name == QLatin1String("datetime"))
                xml->readElementText();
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
        DataPacket packet;
        // One datagram per call: its child elements end at the datagram's end tag.
        while (xml->readNextStartElement()) {
            const QStringRef name = xml->name();
            if (name == QLatin1String("timestamp")) {
                packet.time = detail::utcFromText(xml->readElementText(), true);
            } else if (name == QLatin1String("data")) {
                packet.data = QByteArray::fromHex(xml->readElementText().toLatin1());
            } else if (name == QLatin1String("interval") || name == QLatin1String("size")) {
                xml->readElementText();
            }
        }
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
    xml.reset(new QXmlStreamWriter(&file));
    xml->setAutoFormatting(true);
    xml->writeStartDocument();
    xml->writeStartElement(QStringLiteral("recording"));
    xml->writeTextElement(QStringLiteral("file"), QFileInfo(path).fileName());
    xml->writeTextElement(QStringLiteral("version"), QStringLiteral("3"));
    xml->writeTextElement(QStringLiteral("datetime"),
                         detail::textFromDateTime(QDateTime::currentDateTimeUtc(), true));
    xml->writeStartElement(QStringLiteral("datagrams"));
    lastTime = QDateTime();
    return writeOk();
}

bool RexFileWriter::closeFile()
{
    if (!xml)
        return false;
    xml->writeEndElement();   // datagrams
    xml->writeEndElement();   // recording
    xml->writeEndDocument();
    const bool ok = writeOk();
    xml.reset();
    return ok;
}

bool RexFileWriter::writePacket(const DataPacket& packet)
{
    if (!xml)
        return false;
    if (!lastTime.isValid())
        lastTime = packet.time;
    xml->writeStartElement(QStringLiteral("datagram"));
    // msecsTo gives 0 when either time is invalid.
    xml->writeTextElement(QStringLiteral("interval"), QString::number(lastTime.msecsTo(packet.time)));
    // Recordings hold UTC digits and are read back as UTC: a packet that
    // carries a local time is written as the same instant in UTC.
    xml->writeTextElement(QStringLiteral("timestamp"), detail::textFromDateTime(packet.time.toUTC(), true));
    xml->writeTextElement(QStringLiteral("size"), QString::number(packet.data.size()));
    xml->writeTextElement(QStringLiteral("data"), QString::fromLatin1(packet.data.toHex()));
    xml->writeEndElement();
    lastTime = packet.time;
    return writeOk();
}

bool RexFileWriter::writeOk() const
{
    return xml && !xml->hasError() && file.error() == QFileDevice::NoError;
}

} // namespace Qor
