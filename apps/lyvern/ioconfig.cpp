#include "ioconfig.h"

#include <mcastaddress.h>
#include <safesave.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>

const QString defaultConfigFileName = QStringLiteral("default.ioc");

QString defaultConfigFilePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::ConfigLocation))
        .absoluteFilePath(defaultConfigFileName);
}

QString recordingNameProblem(const QString& baseName)
{
    if (baseName.isEmpty())
        return QStringLiteral("the file name pattern gives an empty name");
    if (baseName.contains(QLatin1Char('/')) || baseName.contains(QChar(0)) || baseName == QLatin1String(".")
        || baseName == QLatin1String(".."))
        return QStringLiteral("the file name \"%1\" is not a plain file name").arg(baseName);
    return QString();
}

namespace {

const QString kDefaultPattern = QStringLiteral("yyyyMMdd_hh");

// The input groups in the order they are read: with several enabled, the
// last one wins.
struct InputGroup {
    const char* name;
    InputType type;
};
const InputGroup kInputGroups[] = {
    {"udp_mcast_input", UdpMcastInput},
    {"udp_input", UdpInput},
    {"tcp_client_input", TcpClientInput},
    {"file_input", FileInput},
    {"serial_input", SerialInput},
};

// The characters a value stands for, in every form QSettings reads from an
// INI file: a value with commas comes as a list (its texts and the commas),
// "@ByteArray(…)" as octets, "@Variant(…)" as any streamed value, lists and
// maps nested; the rest (numbers, "@Rect(…)", URLs…) as the text it converts to.
qint64 valueLength(const QVariant& value)
{
    const int type = value.userType();
    if (type == QMetaType::QByteArray)
        return value.toByteArray().size();
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList) {
        const QVariantList items = value.toList();
        qint64 length = std::max(0, items.size() - 1);
        for (const QVariant& item : items)
            length += valueLength(item);
        return length;
    }
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash) {
        const QAssociativeIterable map = value.value<QAssociativeIterable>();
        qint64 length = 0;
        for (auto it = map.begin(); it != map.end(); ++it)
            length += valueLength(it.key()) + valueLength(it.value());
        return length;
    }
    return value.toString().size();
}

// The settings of a file as load() reads them: a value longer than any real
// path is refused, since it would stall every view it reaches.
class BoundedSettings
{
public:
    BoundedSettings(const QString& fileName, QStringList* refused)
        : ini(fileName, QSettings::IniFormat)
        , refused(refused)
    {
    }
    QVariant value(const QString& key, const QVariant& fallback) const
    {
        const QVariant value = ini.value(key, fallback);
        if (valueLength(value) <= IOConfig::maxValueLength)
            return value;
        if (refused)
            *refused << path(key);
        return fallback;
    }
    void beginGroup(const QString& name) { ini.beginGroup(name); }
    void endGroup() { ini.endGroup(); }
    // "group/key" of a key of the current group.
    QString path(const QString& key) const { return ini.group() + QLatin1Char('/') + key; }
    // QSettings has read the group headers and the groups of the keys asked
    // for. Listing the groups reads every line: its error counts only when
    // the file has no group at all, which then is no INI.
    QSettings::Status status() const
    {
        const QSettings::Status read = ini.status();
        return read == QSettings::NoError && ini.childGroups().isEmpty() ? ini.status() : read;
    }

private:
    QSettings ini;
    QStringList* refused;
};

// A value's text as the file has it. A value with commas ("64,012") comes
// as a list, which toString() gives as empty: its items are joined again.
QString valueText(const QVariant& value)
{
    const int type = value.userType();
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

// A value read by the dialog's rule for its field: what that rule refuses
// reads as `none`, and the file's text of it goes to `unread`.
template <typename Value>
Value readStrictly(const BoundedSettings& ini, const QString& key, Value (*parse)(const QString&), const Value& none,
                   QHash<QString, QString>& unread)
{
    const QString text = valueText(ini.value(key, QString()));
    const Value value = parse(text);
    if (value == none && !text.isEmpty())
        unread.insert(ini.path(key), text);
    return value;
}

quint16 readPort(const BoundedSettings& ini, const QString& key, QHash<QString, QString>& unread)
{
    return readStrictly<quint16>(ini, key, parsePort, 0, unread);
}

QHostAddress readAddress(const BoundedSettings& ini, const QString& key, QHash<QString, QString>& unread)
{
    return readStrictly(ini, key, parseHostAddress, QHostAddress(), unread);
}

} // namespace

IOConfig::IOConfig()
    : fileOutputNamePattern(kDefaultPattern)
{
}

bool IOConfig::load(const QString& fileName, QStringList* refused)
{
    BoundedSettings ini(fileName, refused);
    unreadTexts.clear();
    const auto group = [&](int index) {
        ini.beginGroup(QLatin1String(kInputGroups[index].name));
        if (ini.value(QStringLiteral("enable"), false).toBool())
            inputType = kInputGroups[index].type;
    };

    group(0);
    udpMcastInputAddr = readStrictly(ini, QStringLiteral("address"), parseMulticastGroup, QHostAddress(), unreadTexts);
    udpMcastInputPort = readPort(ini, QStringLiteral("port"), unreadTexts);
    udpMcastInputInterface = QNetworkInterface::interfaceFromIndex(ini.value(QStringLiteral("interface"), 0).toInt());
    ini.endGroup();

    group(1);
    udpInputPort = readPort(ini, QStringLiteral("port"), unreadTexts);
    ini.endGroup();

    group(2);
    tcpClientInputAddr = readAddress(ini, QStringLiteral("address"), unreadTexts);
    tcpClientInputPort = readPort(ini, QStringLiteral("port"), unreadTexts);
    ini.endGroup();

    group(3);
    fileInputPath = ini.value(QStringLiteral("file"), QString()).toString();
    fileInputRewind = ini.value(QStringLiteral("rewind"), false).toBool();
    ini.endGroup();

    group(4);
    serialInputPortName = ini.value(QStringLiteral("name"), QString()).toString();
    serialInputBaudRate = ini.value(QStringLiteral("baudrate"), 9600).toInt();
    serialInputDataBits = ini.value(QStringLiteral("databits"), 8).toInt();
    serialInputParity = ini.value(QStringLiteral("parity"), 0).toInt();
    serialInputStopBits = ini.value(QStringLiteral("stopbits"), 1).toInt();
    ini.endGroup();

    ini.beginGroup(QStringLiteral("udp_mcast_output"));
    udpMcastOutputEnabled = ini.value(QStringLiteral("enable"), false).toBool();
    udpMcastOutputAddr = readAddress(ini, QStringLiteral("address"), unreadTexts);
    udpMcastOutputPort = readPort(ini, QStringLiteral("port"), unreadTexts);
    ini.endGroup();

    ini.beginGroup(QStringLiteral("file_output"));
    fileOutputEnabled = ini.value(QStringLiteral("enable"), false).toBool();
    fileOutputPath = ini.value(QStringLiteral("path"), QDir::currentPath() + QStringLiteral("/recording")).toString();
    fileOutputNamePattern = ini.value(QStringLiteral("name_pattern"), kDefaultPattern).toString();
    fileOutputDateTimeKeywords = ini.value(QStringLiteral("apply_datetime_keywords"), true).toBool();
    fileOutputCompress = ini.value(QStringLiteral("compress"), true).toBool();
    ini.endGroup();

    return ini.status() == QSettings::NoError;
}

namespace {

bool failed(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

// The scratch folder and the file's folder may lie on different disks: the
// one that refused is named, so the user knows which one to free.
bool failedIn(QString* error, const QString& folder, const QString& reason)
{
    return failed(error, QStringLiteral("Cannot write in %1: %2").arg(QDir::toNativeSeparators(folder), reason));
}

// Makes `folder` and the folders above it that are missing: a new account
// has no ~/.config yet.
bool makeFolder(const QString& folder, QString* error)
{
    errno = 0;
    if (QDir().mkpath(folder))
        return true;
    // mkdir says "exists" when a file stands where a folder is wanted.
    const int cause = errno == EEXIST ? ENOTDIR : errno;
    return failed(error, QStringLiteral("Cannot create the folder %1: %2")
                             .arg(QDir::toNativeSeparators(folder),
                                  cause != 0 ? qt_error_string(cause) : QStringLiteral("unknown reason")));
}

// Every key of `written` holds its value in `read`; a value written as a
// number or a truth value reads back as its text.
bool sameSettings(QSettings& written, QSettings& read)
{
    const QStringList keys = written.allKeys();
    if (read.status() != QSettings::NoError || keys.size() != read.allKeys().size())
        return false;
    for (const QString& key : keys) {
        const QVariant mine = written.value(key);
        const QVariant theirs = read.value(key);
        const bool same = mine.userType() == theirs.userType() ? mine == theirs : mine.toString() == theirs.toString();
        if (!same)
            return false;
    }
    return true;
}

// More than our keys take in a file: with the old file's size, a probe
// larger than the draft could be.
constexpr qint64 kOurKeys = 1 << 16;

// Why `folder` refuses a file of `octets` octets; QSettings never says.
QString refusal(const QString& folder, qint64 octets)
{
    QString reason;
    if (Qor::SafeSave::save(QDir(folder).filePath(QStringLiteral("probe")), QByteArray(int(octets), ' '), &reason))
        return QStringLiteral("The settings could not be written in full.");
    return reason;
}

}  // namespace

bool IOConfig::save(const QString& fileName, QString* error) const
{
    // QSettings writes through a buffered file that, on a full disk, may put
    // a cut file in place and report success. So the settings are written to
    // a scratch copy of the file (keeping the keys that are not ours), read
    // back under another name (a name QSettings has not cached) to prove them
    // whole, and only then saved over the file through Qor::SafeSave.
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!makeFolder(folder, error))
        return false;
    // Behind a link, the file it names is the one kept and replaced (made,
    // when the link dangles), and its folder the one that may refuse. A link
    // that leads to no folder has none to name: the system's reason alone.
    QString reason;
    const QString target = Qor::SafeSave::fileBehind(fileName, &reason);
    if (target.isEmpty())
        return failed(error, reason);
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return failedIn(error, QDir::tempPath(), scratch.errorString());
    const QString scratchFolder = QFileInfo(scratch.path()).absolutePath();
    const QString draft = scratch.filePath(QStringLiteral("draft.ini"));
    const QString check = scratch.filePath(QStringLiteral("check.ini"));
    QFile old(target);
    if (old.exists()) {
        if (!old.open(QIODevice::ReadOnly))
            return failed(error, old.errorString());
        if (!Qor::SafeSave::save(draft, old.readAll(), &reason))
            return failedIn(error, scratchFolder, reason);
    }
    QSettings ini(draft, QSettings::IniFormat);
    const auto group = [&](int index) {
        ini.beginGroup(QLatin1String(kInputGroups[index].name));
        ini.setValue(QStringLiteral("enable"), inputType == kInputGroups[index].type);
    };

    group(0);
    ini.setValue(QStringLiteral("address"), udpMcastInputAddr.toString());
    ini.setValue(QStringLiteral("port"), udpMcastInputPort);
    ini.setValue(QStringLiteral("interface"), udpMcastInputInterface.index());
    ini.endGroup();

    group(1);
    ini.setValue(QStringLiteral("port"), udpInputPort);
    ini.endGroup();

    group(2);
    ini.setValue(QStringLiteral("address"), tcpClientInputAddr.toString());
    ini.setValue(QStringLiteral("port"), tcpClientInputPort);
    ini.endGroup();

    group(3);
    ini.setValue(QStringLiteral("file"), fileInputPath);
    ini.setValue(QStringLiteral("rewind"), fileInputRewind);
    ini.endGroup();

    group(4);
    ini.setValue(QStringLiteral("name"), serialInputPortName);
    ini.setValue(QStringLiteral("baudrate"), serialInputBaudRate);
    ini.setValue(QStringLiteral("databits"), serialInputDataBits);
    ini.setValue(QStringLiteral("parity"), serialInputParity);
    ini.setValue(QStringLiteral("stopbits"), serialInputStopBits);
    ini.endGroup();

    ini.beginGroup(QStringLiteral("udp_mcast_output"));
    ini.setValue(QStringLiteral("enable"), udpMcastOutputEnabled);
    ini.setValue(QStringLiteral("address"), udpMcastOutputAddr.toString());
    ini.setValue(QStringLiteral("port"), udpMcastOutputPort);
    ini.endGroup();

    ini.beginGroup(QStringLiteral("file_output"));
    ini.setValue(QStringLiteral("enable"), fileOutputEnabled);
    ini.setValue(QStringLiteral("path"), fileOutputPath);
    ini.setValue(QStringLiteral("name_pattern"), fileOutputNamePattern);
    ini.setValue(QStringLiteral("apply_datetime_keywords"), fileOutputDateTimeKeywords);
    ini.setValue(QStringLiteral("compress"), fileOutputCompress);
    ini.endGroup();

    ini.sync();
    // A file that does not parse (cut by an old writer, say) is replaced by
    // what could be read of it and our keys; the read-back below proves the
    // new file whole, as the format error hides any later write error.
    const bool written = ini.status() != QSettings::AccessError && QFile::rename(draft, check);
    QSettings read(check, QSettings::IniFormat);
    if (!written || !sameSettings(ini, read))
        return failedIn(error, scratchFolder, refusal(scratch.path(), old.size() + kOurKeys));
    QFile octets(check);
    if (!octets.open(QIODevice::ReadOnly))
        return failedIn(error, scratchFolder, octets.errorString());
    if (!Qor::SafeSave::save(fileName, octets.readAll(), &reason))
        return failedIn(error, QFileInfo(target).path(), reason);
    return true;
}
