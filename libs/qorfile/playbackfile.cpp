/*
 * Loads and saves a playback master file as XML. On load, a callback takes each top-level value
 * into the members and hands a channel element to readChannel, which passes the nested parts on to
 * readMcast and readAsterix. These walks share one reader, so each must consume its element up to
 * the end tag before its caller can go on. Saving writes the same element names from the members,
 * so a name changed on one side must be changed on the other.
 */
#include "playbackfile.h"

#include "timetext.h"
#include "xmlfile.h"

#include <QDebug>

namespace Qor {

namespace {

const QString kKind = QStringLiteral("playback file");

// Numbers are read unsigned: a negative or other text gives 0.
quint32 readNumber(detail::GuardedXmlReader& xml)
{
    bool ok = false;
    // Text that does not fit 32 bits fails as well: "4294967295" is kept, "4294967296" and "-5"
    // give 0.
    const quint32 value = xml.readElementText().toUInt(&ok);
    return ok ? value : 0;
}

void debugLine(const QString& format, const QString& value)
{
    qDebug().noquote() << format.arg(value);
}

// Each walk handles the elements it knows and enters every other one, and
// ends at the first end tag it meets outside a handled element.
void readIdentifier(detail::GuardedXmlReader& xml, ChannelInfo::Asterix& asterix)
{
    while (xml.readNextStartElement()) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("sac")) {
            asterix.sac = int(readNumber(xml));
            debugLine(QStringLiteral("ASTERIX SAC: %1"), QString::number(asterix.sac));
        } else if (name == QLatin1String("sic")) {
            asterix.sic = int(readNumber(xml));
            debugLine(QStringLiteral("ASTERIX SIC: %1"), QString::number(asterix.sic));
        }
    }
}

void readTimestamp(detail::GuardedXmlReader& xml, ChannelInfo::Asterix& asterix)
{
    while (xml.readNextStartElement()) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("base")) {
            // The comparison is exact, so any text other than "now", such as the "orig" that
            // writeAsterix writes, means false.
            asterix.timeNow = xml.readElementText() == QLatin1String("now");
            debugLine(QStringLiteral("ASTERIX current time: %1"), QString::number(asterix.timeNow ? 1 : 0));
        } else if (name == QLatin1String("delay")) {
            asterix.delay = int(readNumber(xml));
            debugLine(QStringLiteral("ASTERIX delay: %1"), QString::number(asterix.delay));
        } else if (name == QLatin1String("jitter")) {
            asterix.jitter = int(readNumber(xml));
            debugLine(QStringLiteral("ASTERIX jitter: %1"), QString::number(asterix.jitter));
        }
    }
}

void readAsterix(detail::GuardedXmlReader& xml, ChannelInfo::Asterix& asterix)
{
    while (xml.readNextStartElement()) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("identifier")) {
            // The mere presence of the element turns the rewrite on; a sac or sic that is missing
            // inside it keeps the value the structure started with.
            asterix.sacSicEnabled = true;
            readIdentifier(xml, asterix);
        } else if (name == QLatin1String("timestamp")) {
            asterix.timeEnabled = true;
            readTimestamp(xml, asterix);
        }
    }
}

void readMcast(detail::GuardedXmlReader& xml, ChannelInfo& channel)
{
    while (xml.readNextStartElement()) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("address")) {
            // Text that is no address gives a null QHostAddress, whose text is empty; the channel
            // is kept all the same.
            channel.mcastAddress = QHostAddress(xml.readElementText());
            debugLine(QStringLiteral("Mcast addr: %1"), channel.mcastAddress.toString());
        } else if (name == QLatin1String("port")) {
            channel.mcastPort = quint16(readNumber(xml));
            debugLine(QStringLiteral("Mcast port: %1"), QString::number(channel.mcastPort));
        }
    }
}

ChannelInfo readChannel(detail::GuardedXmlReader& xml, const QDir& dir)
{
    // Elements may come in any order, and one that is missing leaves the default of ChannelInfo in
    // place. When an element is repeated, the later value replaces the earlier one.
    ChannelInfo channel;
    while (xml.readNextStartElement()) {
        // A QStringRef owns no characters, so the name is compared before a branch reads on; the
        // else-if chain sees to it that no comparison follows the read.
        const QStringRef name = xml.name();
        if (name == QLatin1String("id")) {
            channel.id = quint16(readNumber(xml));
            debugLine(QStringLiteral("ID: %1"), QString::number(channel.id));
        } else if (name == QLatin1String("name")) {
            channel.name = xml.readElementText();
            debugLine(QStringLiteral("Name: %1"), channel.name);
        } else if (name == QLatin1String("description")) {
            channel.description = xml.readElementText();
            debugLine(QStringLiteral("Description: %1"), channel.description);
        } else if (name == QLatin1String("file")) {
            // The path is resolved against the directory the loader passes in, the counterpart of
            // relativePath in saveToFile.
            channel.file = detail::resolvePath(dir, xml.readElementText());
            debugLine(QStringLiteral("File: %1"), channel.file.absoluteFilePath());
        } else if (name == QLatin1String("frame")) {
            // The frame type is logged and not stored, yet the read is needed: without this branch
            // the walk would enter the element, stop at its end tag and miss the channel's
            // remaining children.
            debugLine(QStringLiteral("Frame type: %1"), xml.readElementText());
        } else if (name == QLatin1String("mcast")) {
            readMcast(xml, channel);
        } else if (name == QLatin1String("asterix")) {
            readAsterix(xml, channel.asterix);
        }
    }
    return channel;
}

void writeAsterix(QXmlStreamWriter& xml, const ChannelInfo::Asterix& asterix)
{
    if (!asterix.modify())
        return;
    xml.writeStartElement(QStringLiteral("asterix"));
    // Each part is written under its own switch because readAsterix takes the presence of the
    // element as the switch. Writing an identifier for a disabled SAC/SIC rewrite would enable it
    // on the next load.
    if (asterix.sacSicEnabled) {
        xml.writeStartElement(QStringLiteral("identifier"));
        xml.writeTextElement(QStringLiteral("sac"), QString::number(asterix.sac));
        xml.writeTextElement(QStringLiteral("sic"), QString::number(asterix.sic));
        xml.writeEndElement();
    }
    if (asterix.timeEnabled) {
        xml.writeStartElement(QStringLiteral("timestamp"));
        xml.writeTextElement(QStringLiteral("base"), asterix.timeNow ? QStringLiteral("now") : QStringLiteral("orig"));
        xml.writeTextElement(QStringLiteral("delay"), QString::number(asterix.delay));
        xml.writeTextElement(QStringLiteral("jitter"), QString::number(asterix.jitter));
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

} // namespace

PlaybackFile::PlaybackFile(QObject* parent)
    : QObject(parent)
{
}

PlaybackFile::~PlaybackFile() = default;

bool PlaybackFile::loadFromFile(const QString& path)
{
    // A damaged document changes nothing: what it gave is dropped.
    const int versionBefore = fileVersion;
    const QDateTime beginBefore = beginTime;
    const QDateTime endBefore = endTime;
    // QVector is implicitly shared, so this copy costs little until the first append detaches the
    // member.
    const QVector<ChannelInfo> channelsBefore = channels;
    // Cleared before the load, so a message from an earlier failure cannot outlive a success.
    loadError.clear();
    const detail::XmlLoad result = detail::loadXmlFile(path, kKind, QLatin1String("mcp"), [this](
                                                           detail::GuardedXmlReader& xml, const QDir& dir) {
        const QStringRef name = xml.name();
        if (name == QLatin1String("version")) {
            if (!detail::acceptVersion(xml, kKind, &loadError)) {
                // An unsupported version also drops the channels held before this load, not just
                // those read from this document.
                channels.clear();
                return false;
            }
            // Set once the version is accepted; a document without a version element leaves the
            // earlier value.
            fileVersion = 1;
        } else if (name == QLatin1String("begin")) {
            // The false passed here matches the one given to textFromDateTime in saveToFile;
            // change both together, or times may not survive a save and a load.
            beginTime = detail::utcFromText(xml.readElementText(), false);
        } else if (name == QLatin1String("end")) {
            endTime = detail::utcFromText(xml.readElementText(), false);
        } else if (name == QLatin1String("channel")) {
            qDebug().noquote() << QStringLiteral("#Channel#");
            // Appended to what is held, while begin and end are replaced: loading 2 channels onto
            // 3 gives 5, with the time window of the later file.
            channels.append(readChannel(xml, dir));
        }
        return true;
    }, &loadError);
    // The four saved members go back together, so no half-read mix of old and new remains.
    // loadError is left out of this, since it has to tell the caller what went wrong.
    if (result == detail::XmlLoad::Damaged) {
        fileVersion = versionBefore;
        beginTime = beginBefore;
        endTime = endBefore;
        channels = channelsBefore;
    }
    if (result != detail::XmlLoad::Loaded)
        return false;
    // Counts all channels now held, including those from before this load.
    debugLine(QStringLiteral("Load %1 channels"), QString::number(channels.size()));
    return true;
}

QString PlaybackFile::errorString() const
{
    return loadError;
}

bool PlaybackFile::saveToFile(const QString& path)
{
    debugLine(QStringLiteral("Save master file: %1"), path);
    return detail::saveXmlFile(path, QStringLiteral("recordings"), [this](QXmlStreamWriter& xml, const QDir& dir) {
        // The layout written here is version 1 whatever fileVersion holds, so setFileVersion has
        // no influence on the file.
        xml.writeTextElement(QStringLiteral("version"), QStringLiteral("1"));
        // Written as UTC digits, the way they are read back.
        xml.writeTextElement(QStringLiteral("begin"), detail::textFromDateTime(beginTime.toUTC(), false));
        // An end time of 14:00 at UTC+2 is written as 12:00.
        xml.writeTextElement(QStringLiteral("end"), detail::textFromDateTime(endTime.toUTC(), false));
        xml.writeStartElement(QStringLiteral("channels"));
        // The const view keeps the loop from detaching, and so copying, a vector that is shared
        // with a caller.
        for (const ChannelInfo& channel : qAsConst(channels)) {
            xml.writeStartElement(QStringLiteral("channel"));
            xml.writeTextElement(QStringLiteral("id"), QString::number(channel.id));
            xml.writeTextElement(QStringLiteral("name"), channel.name);
            xml.writeTextElement(QStringLiteral("description"), channel.description);
            xml.writeTextElement(QStringLiteral("file"), detail::relativePath(dir, channel.file));
            // A constant, since readChannel stores no frame type that could be written back.
            xml.writeTextElement(QStringLiteral("frame"), QStringLiteral("none"));
            xml.writeStartElement(QStringLiteral("mcast"));
            xml.writeTextElement(QStringLiteral("address"), channel.mcastAddress.toString());
            xml.writeTextElement(QStringLiteral("port"), QString::number(channel.mcastPort));
            xml.writeEndElement();
            writeAsterix(xml, channel.asterix);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    });
}

int PlaybackFile::getFileVersion() const
{
    return fileVersion;
}

void PlaybackFile::setFileVersion(int version)
{
    fileVersion = version;
}

QDateTime PlaybackFile::getBeginTime() const
{
    return beginTime;
}

void PlaybackFile::setBeginTime(const QDateTime& time)
{
    beginTime = time;
}

QDateTime PlaybackFile::getEndTime() const
{
    return endTime;
}

void PlaybackFile::setEndTime(const QDateTime& time)
{
    endTime = time;
}

// The reference is to the member itself, so a later load or setChannels changes what the caller
// sees; copy it to keep a state.
const QVector<ChannelInfo>& PlaybackFile::getChannels() const
{
    return channels;
}

// Replaces the list, where loadFromFile adds to it; passing an empty vector before a load gives
// that file's channels alone. The parameter hides the member, hence this->.
void PlaybackFile::setChannels(const QVector<ChannelInfo>& channels)
{
    this->channels = channels;
}

} // namespace Qor
