// IOConfig and its .ioc file: every field through a save and a load, the
// load rules on hand-written files, the failures QSettings reports, and the
// saves that must still succeed (a new account, a file that does not parse,
// a dangling link) or must name the folder that refused.

#include "ioconfig.h"
#include "lyverntest.h"
#include "childcheck.h"
#include "filesizelimit.h"
#include "freshhome.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using lyverntest::writeFile;

namespace {

// A record whose every field differs from the defaults.
IOConfig everyFieldSet()
{
    IOConfig config;
    config.udpMcastInputAddr = QHostAddress(QStringLiteral("239.1.2.3"));
    config.udpMcastInputPort = 5000;
    config.udpMcastInputInterface = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    config.udpInputPort = 12345;
    config.tcpClientInputAddr = QHostAddress(QStringLiteral("10.0.0.1"));
    config.tcpClientInputPort = 15004;
    config.fileInputPath = QStringLiteral("/data/replay.rex");
    config.fileInputRewind = true;
    config.serialInputPortName = QStringLiteral("ttyS0");
    config.serialInputBaudRate = 115200;
    config.serialInputDataBits = 7;
    config.serialInputParity = 3;
    config.serialInputStopBits = 2;
    config.udpMcastOutputEnabled = true;
    config.udpMcastOutputAddr = QHostAddress(QStringLiteral("127.0.0.1"));
    config.udpMcastOutputPort = 45455;
    config.fileOutputEnabled = true;
    config.fileOutputPath = QStringLiteral("/data/rec");
    config.fileOutputNamePattern = QStringLiteral("yyyyMMdd_hhmm");
    config.fileOutputDateTimeKeywords = false;
    config.fileOutputCompress = false;
    config.setSerialInput();
    return config;
}

} // namespace

class TestIOConfig : public QObject
{
    Q_OBJECT

private slots:
    void aFailedSaveKeepsTheFile_data();
    void aFailedSaveKeepsTheFile();
    void init() { QVERIFY(dir.isValid()); }

    void roundTripKeepsEveryField()
    {
        const IOConfig saved = everyFieldSet();
        const QString path = dir.filePath(QStringLiteral("all.ioc"));
        QVERIFY(saved.save(path));
        IOConfig loaded;
        QVERIFY(loaded.load(path));
        QCOMPARE(loaded.udpMcastInputAddr, saved.udpMcastInputAddr);
        QCOMPARE(loaded.udpMcastInputPort, saved.udpMcastInputPort);
        QCOMPARE(loaded.udpMcastInputInterface.index(), saved.udpMcastInputInterface.index());
        QCOMPARE(loaded.udpInputPort, saved.udpInputPort);
        QCOMPARE(loaded.tcpClientInputAddr, saved.tcpClientInputAddr);
        QCOMPARE(loaded.tcpClientInputPort, saved.tcpClientInputPort);
        QCOMPARE(loaded.fileInputPath, saved.fileInputPath);
        QCOMPARE(loaded.fileInputRewind, saved.fileInputRewind);
        QCOMPARE(loaded.serialInputPortName, saved.serialInputPortName);
        QCOMPARE(loaded.serialInputBaudRate, saved.serialInputBaudRate);
        QCOMPARE(loaded.serialInputDataBits, saved.serialInputDataBits);
        QCOMPARE(loaded.serialInputParity, saved.serialInputParity);
        QCOMPARE(loaded.serialInputStopBits, saved.serialInputStopBits);
        QCOMPARE(loaded.udpMcastOutputEnabled, saved.udpMcastOutputEnabled);
        QCOMPARE(loaded.udpMcastOutputAddr, saved.udpMcastOutputAddr);
        QCOMPARE(loaded.udpMcastOutputPort, saved.udpMcastOutputPort);
        QCOMPARE(loaded.fileOutputEnabled, saved.fileOutputEnabled);
        QCOMPARE(loaded.fileOutputPath, saved.fileOutputPath);
        QCOMPARE(loaded.fileOutputNamePattern, saved.fileOutputNamePattern);
        QCOMPARE(loaded.fileOutputDateTimeKeywords, saved.fileOutputDateTimeKeywords);
        QCOMPARE(loaded.fileOutputCompress, saved.fileOutputCompress);
        QCOMPARE(loaded.inputType, SerialInput);

        // The kind is the one enabled group; the interface goes by index.
        QSettings ini(path, QSettings::IniFormat);
        for (const char* group : {"udp_mcast_input", "udp_input", "tcp_client_input", "file_input"})
            QCOMPARE(ini.value(QLatin1String(group) + QStringLiteral("/enable")).toString(), QStringLiteral("false"));
        QCOMPARE(ini.value(QStringLiteral("serial_input/enable")).toString(), QStringLiteral("true"));
        QCOMPARE(ini.value(QStringLiteral("udp_mcast_input/interface")).toInt(),
                 QNetworkInterface::interfaceIndexFromName(QStringLiteral("lo")));
    }

    void loadRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("kindBefore");
        QTest::addColumn<int>("kindAfter");
        QTest::addColumn<int>("tcpPort");
        QTest::addColumn<QString>("tcpAddress");

        QTest::newRow("two enables: the later group wins")
            << QByteArray("[udp_input]\nenable=true\n[serial_input]\nenable=true\n") << int(NoInput)
            << int(SerialInput) << 0 << QString();
        QTest::newRow("none enabled: a new record stays without input")
            << QByteArray("[udp_input]\nenable=false\n") << int(NoInput) << int(NoInput) << 0 << QString();
        QTest::newRow("none enabled: the kind held is kept")
            << QByteArray("[udp_input]\nenable=false\n") << int(TcpClientInput) << int(TcpClientInput) << 0 << QString();
        // 70000 = 0x11170: its low 16 bits, 4464, are no port of the file.
        QTest::newRow("port beyond 16 bits")
            << QByteArray("[tcp_client_input]\nport=70000\naddress=10.1.1.1\n") << int(NoInput) << int(NoInput)
            << 0 << QStringLiteral("10.1.1.1");
        QTest::newRow("address that does not parse")
            << QByteArray("[tcp_client_input]\nport=x\naddress=abc\n") << int(NoInput) << int(NoInput) << 0 << QString();
    }

    void loadRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, kindBefore);
        QFETCH(int, kindAfter);
        QFETCH(int, tcpPort);
        QFETCH(QString, tcpAddress);
        const QString path = dir.filePath(QStringLiteral("rules.ioc"));
        writeFile(path, file);
        IOConfig config;
        config.inputType = static_cast<InputType>(kindBefore);
        QVERIFY(config.load(path));
        QCOMPARE(int(config.inputType), kindAfter);
        QCOMPARE(int(config.tcpClientInputPort), tcpPort);
        QCOMPARE(config.tcpClientInputAddr.isNull(), tcpAddress.isEmpty());
        if (!tcpAddress.isEmpty())
            QCOMPARE(config.tcpClientInputAddr.toString(), tcpAddress);
    }

    // A port or an address reads as the dialog reads its field: what the
    // dialog refuses reads as none (0, the null address), and a save writes
    // what the dialog shows.
    void portsAndAddressesReadAsTheDialogReadsThem_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");   // in the file
        QTest::addColumn<QString>("read");   // the field, as saved
        // 113279 = 0x1BA7F: its low 16 bits would be 47743.
        QTest::newRow("port past 65535") << "udp_input/port" << "113279" << "0";
        QTest::newRow("port 65536") << "udp_mcast_input/port" << "65536" << "0";
        QTest::newRow("negative port") << "udp_mcast_output/port" << "-1" << "0";
        QTest::newRow("highest port") << "udp_input/port" << "65535" << "65535";
        QTest::newRow("group of three octets") << "udp_mcast_input/address" << "239.1.1" << "";  // not 239.1.0.1
        QTest::newRow("group as a number") << "udp_mcast_input/address" << "0xef480401" << "";  // not 239.72.4.1
        QTest::newRow("group with padded octets") << "udp_mcast_input/address" << "239.010.000.008" << "239.10.0.8";
        QTest::newRow("unicast address as group") << "udp_mcast_input/address" << "10.1.2.3" << "";
        // setAddress would read 239.84.0.3, 10.0.0.1, 127.0.0.1 and 127.0.0.8 (octal).
        QTest::newRow("server of three octets") << "tcp_client_input/address" << "239.84.3" << "";
        QTest::newRow("destination of two numbers") << "udp_mcast_output/address" << "10.1" << "";
        QTest::newRow("destination as a number") << "udp_mcast_output/address" << "0x7f000001" << "";
        QTest::newRow("destination with padded octets") << "udp_mcast_output/address" << "127.000.000.010"
                                                        << "127.0.0.10";
        QTest::newRow("server") << "tcp_client_input/address" << "10.1.2.3" << "10.1.2.3";
        QTest::newRow("broadcast destination") << "udp_mcast_output/address" << "255.255.255.255" << "255.255.255.255";
        QTest::newRow("IPv6 server") << "tcp_client_input/address" << "::1" << "::1";
        QTest::newRow("IPv6 destination") << "udp_mcast_output/address" << "2001:db8::5" << "2001:db8::5";
    }

    void portsAndAddressesReadAsTheDialogReadsThem()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(QString, read);
        const QString path = dir.filePath(QStringLiteral("strict.ioc"));
        writeFile(path, QStringLiteral("[%1]\n%2=%3\n").arg(key.section('/', 0, 0), key.section('/', 1), text).toUtf8());
        IOConfig config;
        QVERIFY(config.load(path));
        QVERIFY(config.save(path));
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(key).toString(), read);
    }

    // The file's text of a port the record reads as 0 is kept whole, so
    // that the dialog and a start can quote it; "64,012" (a thousands
    // separator) is a list to the INI reader, and stays one text.
    void unreadPortKeepsTheFilesText_data()
    {
        QTest::addColumn<QString>("text");     // in the file
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("unread");   // kept; empty: none
        QTest::newRow("past 65535") << "70000" << 0 << "70000";
        QTest::newRow("thousands separator") << "64,012" << 0 << "64,012";
        QTest::newRow("list of three") << "1,2,3" << 0 << "1,2,3";
        QTest::newRow("sign") << "+64012" << 0 << "+64012";
        QTest::newRow("blank inside") << "64 011" << 0 << "64 011";
        QTest::newRow("port") << "64012" << 64012 << "";
        QTest::newRow("blanks around") << " 64013 " << 64013 << "";
        QTest::newRow("empty") << "" << 0 << "";
    }

    void unreadPortKeepsTheFilesText()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QFETCH(QString, unread);
        // A name of its own: QSettings keeps a file it has read by its name,
        // and a row of the same size in the same second would read the last.
        const QString path = dir.filePath(QStringLiteral("unread-%1.ioc").arg(QTest::currentDataTag()));
        writeFile(path, QStringLiteral("[udp_input]\nport=%1\n").arg(text).toUtf8());
        IOConfig config;
        QVERIFY(config.load(path));
        QCOMPARE(int(config.udpInputPort), port);
        QCOMPARE(config.unreadTexts.value(QStringLiteral("udp_input/port")), unread);
    }

    void nullAddressSavesEmpty()
    {
        const QString path = dir.filePath(QStringLiteral("abc.ioc"));
        writeFile(path, "[tcp_client_input]\naddress=abc\n");
        IOConfig config;
        QVERIFY(config.load(path));
        QVERIFY(config.save(path));
        const QByteArray text = lyverntest::fileBytes(path);
        QVERIFY2(text.contains("[tcp_client_input]\naddress=\n"), text.constData());
    }

    void missingOutputGroupAndMissingFileGiveDefaults_data()
    {
        QTest::addColumn<bool>("fileExists");
        QTest::newRow("no [file_output]") << true;
        QTest::newRow("no file at all") << false;
    }

    void missingOutputGroupAndMissingFileGiveDefaults()
    {
        QFETCH(bool, fileExists);
        const QString path = dir.filePath(QStringLiteral("defaults.ioc"));
        QFile::remove(path);
        if (fileExists)
            writeFile(path, "[udp_input]\nport=99\n");
        IOConfig config = everyFieldSet();
        QCOMPARE(IOConfig().fileOutputPath, QString());   // only a load fills it in
        QVERIFY(config.load(path));
        QCOMPARE(config.fileOutputPath, QDir::currentPath() + QStringLiteral("/recording"));
        QCOMPARE(config.fileOutputNamePattern, QStringLiteral("yyyyMMdd_hh"));
        QCOMPARE(config.fileOutputDateTimeKeywords, true);
        QCOMPARE(config.fileOutputCompress, true);
        QCOMPARE(config.fileOutputEnabled, false);
        QCOMPARE(config.serialInputBaudRate, 9600);
        QCOMPARE(config.fileInputPath, QString());
        QCOMPARE(int(config.udpInputPort), fileExists ? 99 : 0);
        QCOMPARE(config.inputType, SerialInput);   // nothing enabled: kept
    }

    // QSettings reads a group only when a key of it is asked for: lines
    // outside our groups fail no load, a cut group of ours or a file that
    // is no INI does.
    void handEditedFiles_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("loads");
        const QByteArray ours = "[udp_input]\nport=5\n";
        QTest::newRow("UTF-8 BOM") << "\xef\xbb\xbf" + ours << true;
        QTest::newRow("# comment") << "# edited by hand\n" + ours << true;
        QTest::newRow("; comment") << "; edited by hand\n" + ours << true;
        QTest::newRow("comments in a foreign group") << "[site]\n# north\n; south\n" + ours << true;
        QTest::newRow("foreign line without =") << "[site]\njust words\n" + ours << true;
        QTest::newRow("cut inside our group") << ours + "[tcp_client_input]\nport=15004\naddr" << false;
        QTest::newRow("cut group header") << ours + "[udp_inp" << false;
        QTest::newRow("not INI") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x01\x02", 15) << false;
    }

    void handEditedFiles()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, loads);
        const QString path = dir.filePath(QStringLiteral("edited.ioc"));
        writeFile(path, file);
        IOConfig config;
        QCOMPARE(config.load(path), loads);
        if (loads)
            QCOMPARE(int(config.udpInputPort), 5);
    }

    void failuresAreReported()
    {
        // Root writes anywhere: a path below a regular file is what fails.
        const QString plain = dir.filePath(QStringLiteral("plain"));
        writeFile(plain, "x");
        QVERIFY(!IOConfig().save(plain + QStringLiteral("/x.ioc")));

        const QString directory = dir.filePath(QStringLiteral("x.ioc"));
        QVERIFY(QDir().mkpath(directory));
        QVERIFY(!IOConfig().load(directory));

        const QString broken = dir.filePath(QStringLiteral("broken.ioc"));
        writeFile(broken, "[udp_input\nport=7\n");
        QVERIFY(!IOConfig().load(broken));
    }

    void valuesLongerThanAPathAreRefused()
    {
        const QString path = dir.filePath(QStringLiteral("long.ioc"));
        const QByteArray longest(IOConfig::maxValueLength, 'p');
        writeFile(path, "[file_input]\nfile=/" + longest + "\n[serial_input]\nname=" + longest
                            + "\n[file_output]\npath=a," + longest + "\nname_pattern=n\n");
        IOConfig config;
        QStringList refused;
        QVERIFY(config.load(path, &refused));
        // One character too many, also as a list (a value with a comma).
        QCOMPARE(refused, (QStringList{"file_input/file", "file_output/path"}));
        QCOMPARE(config.fileInputPath, QString());
        QCOMPARE(config.serialInputPortName, QString::fromLatin1(longest));
        QCOMPARE(config.fileOutputPath, QDir::currentPath() + QStringLiteral("/recording"));
        QCOMPARE(config.fileOutputNamePattern, QStringLiteral("n"));
    }

    // Every form QSettings reads back from an INI file counts by the text it
    // stands for: a "@ByteArray(…)" path of 50 MB once loaded and froze the
    // window that showed it.
    void everyValueFormIsCapped_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("refused");
        const QByteArray longest(IOConfig::maxValueLength, 'p');
        const QString tooLong = QString::fromLatin1(longest) + QLatin1Char('p');
        QTest::newRow("byte array at the limit") << QVariant(longest) << false;
        QTest::newRow("byte array") << QVariant(longest + 'p') << true;
        QTest::newRow("url") << QVariant(QUrl(QStringLiteral("file:///") + tooLong)) << true;
        QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("k"), tooLong}}) << true;
        QTest::newRow("list in a list") << QVariant(QVariantList{QVariantList{tooLong}, 1}) << true;
    }

    void everyValueFormIsCapped()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, refused);
        const QString path = dir.filePath(QStringLiteral("forms.ioc"));
        QFile::remove(path);
        {
            QSettings ini(path, QSettings::IniFormat);
            ini.setValue(QStringLiteral("file_input/file"), value);
        }
        IOConfig config;
        QStringList keys;
        QVERIFY(config.load(path, &keys));
        if (refused) {
            QCOMPARE(keys, QStringList{"file_input/file"});
            QCOMPARE(config.fileInputPath, QString());
        } else {
            QCOMPARE(keys, QStringList());
            QCOMPARE(config.fileInputPath, value.toString());
        }
    }

    void unknownKeysSurviveASave()
    {
        const QString path = dir.filePath(QStringLiteral("extra.ioc"));
        writeFile(path, "[site]\nname=north\n[udp_input]\ncomment=kept\n");
        IOConfig config;
        QVERIFY(config.load(path));
        QVERIFY(config.save(path));
        QSettings ini(path, QSettings::IniFormat);
        QCOMPARE(ini.value(QStringLiteral("site/name")).toString(), QStringLiteral("north"));
        QCOMPARE(ini.value(QStringLiteral("udp_input/comment")).toString(), QStringLiteral("kept"));
        QCOMPARE(ini.value(QStringLiteral("udp_input/enable")).toString(), QStringLiteral("false"));
    }

    // A new account has no ~/.config: QSettings used to make it.
    void saveMakesTheMissingFolders()
    {
        FreshHome home;
        QVERIFY(!QFileInfo::exists(home.path() + QStringLiteral("/.config")));
        const QString path = defaultConfigFilePath();
        QCOMPARE(path, home.path() + QStringLiteral("/.config/default.ioc"));
        QString error;
        QVERIFY2(everyFieldSet().save(path, &error), qPrintable(error));
        IOConfig loaded;
        QVERIFY(loaded.load(path));
        QCOMPARE(loaded.inputType, SerialInput);
    }

    // Root writes anywhere: a folder below a regular file, or a name longer
    // than the file system takes, is what refuses. A full scratch folder:
    // aFailedSaveKeepsTheFile.
    void aFailedSaveNamesTheFolder_data()
    {
        QTest::addColumn<QString>("target");   // below the test's folder
        QTest::addColumn<QString>("error");    // with <dir> for the test's folder
        QTest::newRow("the file's folder is a file")
            << "plain/x.ioc" << "Cannot create the folder <dir>/plain: Not a directory";
        QTest::newRow("a missing folder below a file")
            << "plain/a/b/x.ioc" << "Cannot create the folder <dir>/plain/a/b: Not a directory";
        QTest::newRow("a name too long") << "sub/" + QString(300, QLatin1Char('x')) + ".ioc"
                                         << "Cannot write in <dir>/sub: File name too long";
    }

    void aFailedSaveNamesTheFolder()
    {
        QFETCH(QString, target);
        QFETCH(QString, error);
        QTemporaryDir here;
        writeFile(here.filePath(QStringLiteral("plain")), "x");
        QString reason;
        QVERIFY(!IOConfig().save(here.filePath(target), &reason));
        QCOMPARE(reason, error.replace(QStringLiteral("<dir>"), here.path()));
    }

    // A link stays a link: the file it names is made, or the save says why
    // the folder of that file refused it, and writes nothing. Saved in a
    // child process, which alone sees the folder mounted read-only.
    void aSaveGoesThroughADanglingLink_data()
    {
        QTest::addColumn<bool>("made");       // the target's folder exists
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("error");   // with <folder> for the link's target's folder; empty: saved
        QTest::newRow("writable folder") << true << false << "";
        QTest::newRow("read-only mount") << true << true << "Cannot write in <folder>: Read-only file system";
        // The link's own folder is there: naming it would send the user
        // looking in the wrong place.
        QTest::newRow("missing folder") << false << false << "No such file or directory";
    }

    void aSaveGoesThroughADanglingLink()
    {
        QFETCH(bool, made);
        QFETCH(bool, readOnly);
        QFETCH(QString, error);
        QTemporaryDir here;
        const QString folder = here.filePath(QStringLiteral("folder"));
        const QString link = here.filePath(QStringLiteral("link.ioc"));
        QVERIFY(!made || QDir().mkpath(folder));
        QVERIFY(QFile::link(QStringLiteral("folder/target.ioc"), link));
        const ChildCheck saved = checkInChild([&] { return readOnly ? mountReadOnly(folder) : QString(); },
                                              [&](QString* why) { return everyFieldSet().save(link, why); });
        if (!saved.skipped.isEmpty())
            QSKIP(qPrintable(saved.skipped));
        QCOMPARE(saved.error, error.replace(QStringLiteral("<folder>"), QFileInfo(folder).canonicalFilePath()));
        QVERIFY(QFileInfo(link).isSymLink());
        // System: a dangling link too.
        const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(here.path()).entryList(all), made ? QStringList({"folder", "link.ioc"}) : QStringList({"link.ioc"}));
        QCOMPARE(QDir(folder).entryList(all), error.isEmpty() ? QStringList{"target.ioc"} : QStringList());
        if (error.isEmpty()) {
            IOConfig loaded;
            QVERIFY(loaded.load(link));
            QCOMPARE(loaded.inputType, SerialInput);
        }
    }

    // A file cut by an old writer, or not INI at all, is no reason to refuse
    // every later save: it is replaced, and what could be read of it stays.
    void aFileThatDoesNotParseIsReplaced_data()
    {
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QString>("kept");   // a foreign key read from it, empty: none
        QTest::newRow("cut in a group name") << QByteArray("[site]\nname=north\n[udp_inp") << "north";
        QTest::newRow("cut in a key") << QByteArray("[site]\nname=north\n[tcp_client_input]\nport=15004\naddr")
                                      << "north";
        QTest::newRow("not INI") << QByteArray("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x01\x02", 15) << "";
    }

    void aFileThatDoesNotParseIsReplaced()
    {
        QFETCH(QByteArray, old);
        QFETCH(QString, kept);
        const QString path = dir.filePath(QStringLiteral("cut.ioc"));
        writeFile(path, old);
        QVERIFY(!IOConfig().load(path));
        QString error;
        QVERIFY2(everyFieldSet().save(path, &error), qPrintable(error));
        IOConfig loaded;
        QVERIFY(loaded.load(path));
        QCOMPARE(loaded.inputType, SerialInput);
        QCOMPARE(loaded.tcpClientInputPort, everyFieldSet().tcpClientInputPort);
        QCOMPARE(QSettings(path, QSettings::IniFormat).value(QStringLiteral("site/name")).toString(), kept);
    }

private:
    QTemporaryDir dir;
};

void TestIOConfig::aFailedSaveKeepsTheFile_data()
{
    QTest::addColumn<int>("foreign");  // octets of keys that are not ours
    QTest::addColumn<int>("room");     // octets a file may have
    // A file below the 16 KiB of Qt's file buffer, cut silently by QSettings
    // on a full disk, and one above.
    QTest::newRow("below 16 KiB") << 0 << 400;
    QTest::newRow("above 16 KiB") << 20000 << 10000;
}

void TestIOConfig::aFailedSaveKeepsTheFile()
{
    QFETCH(int, foreign);
    QFETCH(int, room);
    QTemporaryDir here;
    const QString path = here.filePath(QStringLiteral("full.ioc"));
    QByteArray old = "[site]\n";
    for (int i = 0; foreign > 0 && i < 10; ++i)
        old += "note" + QByteArray::number(i) + "=" + QByteArray(foreign / 10, 'n') + "\n";
    writeFile(path, old);
    QString error;
    {
        FileSizeLimit limit{rlim_t(room)};
        QVERIFY(limit.isActive());
        QVERIFY(!everyFieldSet().save(path, &error));
    }
    // The settings are drafted in the scratch folder first: that one is
    // found full.
    QCOMPARE(error, QStringLiteral("Cannot write in %1: File too large").arg(QDir::tempPath()));
    QCOMPARE(lyverntest::fileBytes(path), old);
    QCOMPARE(QDir(here.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"full.ioc"});
    // With room, the same save keeps the keys that are not ours.
    QVERIFY(everyFieldSet().save(path, &error));
    QSettings ini(path, QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("site/note9")).toString().size(), foreign / 10);
    QCOMPARE(ini.value(QStringLiteral("file_output/name_pattern")).toString(), everyFieldSet().fileOutputNamePattern);
}

QTEST_GUILESS_MAIN(TestIOConfig)
#include "tst_ioconfig.moc"
