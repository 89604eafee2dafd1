#ifndef LYVERN_IOCONFIG_H
#define LYVERN_IOCONFIG_H

#include <QHash>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QString>
#include <QStringList>

// The one active input of the recorder.
enum InputType : qint32 {
    UdpMcastInput = 0,
    UdpInput = 1,
    TcpClientInput = 2,
    FileInput = 3,
    SerialInput = 4,
    NoInput = 5
};

// "default.ioc": the default configuration's file name, resolved in the
// user's writable configuration location.
extern const QString defaultConfigFileName;

// Full path of the default configuration file.
QString defaultConfigFilePath();

// Why no recording can be named after `baseName` (the name pattern as a
// start formats it, without ".rex"); empty when one can. The pattern may
// come from a hand-edited file: a name must not lead out of the folder.
QString recordingNameProblem(const QString& baseName);

// The recorder's whole input and output set-up as one value, stored in INI
// files (".ioc"). The settings of every input are kept while another input is
// active; the input kind is the one input group whose "enable" is true.
class IOConfig
{
public:
    IOConfig();

    // Reads the file into the record. Every field but the input kind is
    // overwritten, from the file or from the default for a missing key (the
    // recording directory then defaults to the working directory followed by
    // "/recording"). The input kind is the last enabled input group; with none
    // enabled it stays. A missing file loads as all defaults.
    //
    // Ports and addresses are read as the dialog reads its fields
    // (parsePort, parseHostAddress, parseMulticastGroup): a port that is not
    // 1 to 65535 reads as 0, an address that is neither four decimal octets
    // nor IPv6 ("239.84.3", "0x7f000001") as the null address, and so does a
    // group that is not four decimal octets inside 224.0.0.0/4; the file's
    // text of each is kept in unreadTexts (a value with commas as the file
    // has it, "64,012"), and a start refuses them.
    //
    // False when the file cannot be read: it cannot be opened, a group
    // header is cut ("[udp_inp"), a line of one of our groups is no
    // key=value (a file cut inside it), or the file has no group at all and
    // is no INI (binary garbage). Lines outside our groups are not checked,
    // as QSettings reads a group only when a key of it is asked for: a UTF-8
    // BOM, "#" or ";" comments and other programs' groups do not fail a load.
    //
    // A value longer than any real path (maxValueLength characters) is refused:
    // its default is taken and "group/key" added to `refused`.
    bool load(const QString& fileName, QStringList* refused = nullptr);
    static constexpr int maxValueLength = 4096;
    // Writes every key; keys of the file that are not ours stay. The file's
    // folder is made when missing. A file that does not parse (cut, or not
    // INI at all) is replaced: what could be read of it stays. The file is
    // replaced only once the whole new content is on disk (Qor::SafeSave):
    // false, with the reason in *error, when it could not be, and the file
    // stays as it was. A link stays a link: the file it names is saved (made,
    // when the link dangles). The reason names the folder that refused: the
    // file's (behind a link, that of the file it names), or the scratch
    // folder (QDir::tempPath()) the settings are drafted in ("Cannot write in
    // /tmp: No space left on device"); a link into a folder that is missing,
    // or a loop of links, gives the system's reason alone.
    bool save(const QString& fileName, QString* error = nullptr) const;

    bool isUdpMcastInput() const { return inputType == UdpMcastInput; }
    bool isUdpInput() const { return inputType == UdpInput; }
    bool isTcpClientInput() const { return inputType == TcpClientInput; }
    bool isFileInput() const { return inputType == FileInput; }
    bool isSerialInput() const { return inputType == SerialInput; }

    void setUdpMcastInput() { inputType = UdpMcastInput; }
    void setUdpInput() { inputType = UdpInput; }
    void setTcpClientInput() { inputType = TcpClientInput; }
    void setFileInput() { inputType = FileInput; }
    void setSerialInput() { inputType = SerialInput; }

    QHostAddress udpMcastInputAddr;
    quint16 udpMcastInputPort = 0;
    // The invalid interface stands for the system's default interface.
    QNetworkInterface udpMcastInputInterface;
    quint16 udpInputPort = 0;
    QHostAddress tcpClientInputAddr;
    quint16 tcpClientInputPort = 0;
    QString fileInputPath;
    bool fileInputRewind = false;
    QString serialInputPortName;
    // QSerialPort enumeration values, stored as read.
    qint32 serialInputBaudRate = 9600;
    qint32 serialInputDataBits = 8;
    qint32 serialInputParity = 0;
    qint32 serialInputStopBits = 1;
    bool udpMcastOutputEnabled = false;
    QHostAddress udpMcastOutputAddr;
    quint16 udpMcastOutputPort = 0;
    bool fileOutputEnabled = false;
    QString fileOutputPath;
    // A QDateTime format pattern when fileOutputDateTimeKeywords is set, else
    // the literal base name of the recordings.
    QString fileOutputNamePattern;
    bool fileOutputDateTimeKeywords = true;
    bool fileOutputCompress = true;
    InputType inputType = NoInput;
    // The file's texts that load() read as no port or no address, by
    // "group/key" ("udp_input/port" -> "113279"), so that a start and the
    // dialog can name them; used only while their field holds 0 or the null address.
    QHash<QString, QString> unreadTexts;
};

#endif
