#include "mainwindowfixture.h"

#include "appidentity.h"
#include "ui_mainwindow.h"

#include <libskylex.h>
#include <rexfile.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QtEndian>

#include <cstdlib>
#include <stdexcept>

const char* const kD48 = "30 00 1E FD D0 0C FC 54 60 00 A0 0A 00 40 00 06 35 04 D8 00 49 F4 4C 12 71 D3 0C 60 03 1E";
const char* const kD48b = "30 00 1E FD D0 0C FC 54 60 00 A0 0A 00 40 00 0F C0 04 D8 00 49 F5 0C 30 71 CB 38 20 00 64";
const char* const kD34 = "22 00 0A E0 0C FC 01 54 60 00";
const char* const kD02 = "02 00 0A D0 0C FC 01 54 60 00";
const char* const kD62 = "3E 00 14 89 09 20 0C FC 00 8A FE 30 00 06 AE 7F 03 1E 04 D8";

QByteArray octets(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

QStringList d48TrackTexts()
{
    return {"012/252", "12:00:00.000", "Track", "798", "3065", "0310", "SAI1401", "0049F4",
            "R:010.0000 T:090.00", "", "", ""};
}

DataPacket packetOf(const QByteArray& data, int msec)
{
    DataPacket packet(data);
    packet.time = QDateTime(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC).addMSecs(msec);
    return packet;
}

QByteArray udpCapture(const QByteArray& payload)
{
    QByteArray frame(42, 0);
    auto put16 = [&frame](int at, int value) {
        frame[at] = char(value >> 8);
        frame[at + 1] = char(value & 0xFF);
    };
    const char mac[] = "\x01\x00\x5e\x01\x01\x01\x02\x00\x00\x00\x00\x01";
    frame.replace(0, 12, QByteArray(mac, 12));
    put16(12, 0x0800);           // IPv4
    frame[14] = char(0x45);      // version 4, 20-octet header
    put16(16, 20 + 8 + payload.size());
    frame[22] = char(64);        // TTL
    frame[23] = char(17);        // UDP
    const char addresses[] = "\x0a\x00\x00\x01\xef\x01\x01\x01";  // 10.0.0.1 -> 239.1.1.1
    frame.replace(26, 8, QByteArray(addresses, 8));
    quint32 sum = 0;
    for (int i = 14; i < 34; i += 2)
        sum += quint8(frame[i]) << 8 | quint8(frame[i + 1]);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    put16(24, int(~sum & 0xFFFF));
    put16(34, 40000);
    put16(36, 40001);
    put16(38, 8 + payload.size());  // UDP length
    return frame + payload;
}

std::unique_ptr<QApplication> MainWindowFixture::prepareProcess(int& argc, char** argv)
{
    static QTemporaryDir home;  // the process's settings and documents
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("TZ", "UTC");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web view needs a real (virtual) display: the tests run under Xvfb.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QDir(home.path()).mkpath("Documents");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto app = std::make_unique<QApplication>(argc, argv);
    setApplicationIdentity();
    return app;
}

QString MainWindowFixture::programDir()
{
    return QCoreApplication::applicationDirPath();
}

void MainWindowFixture::makeFixtureDatabase(const QString& path)
{
    QFile::remove(path);
    QStringList statements{
        "CREATE TABLE region (code TEXT, name TEXT)",
        "CREATE TABLE country (iso_code_2 TEXT, iso_code_3 TEXT, name TEXT, full_name TEXT, chinese_name TEXT)",
        "CREATE VIEW country_view AS SELECT iso_code_2, iso_code_3, name, full_name, chinese_name FROM country",
        "CREATE TABLE block (addr INTEGER, mask INTEGER, code TEXT)",
        "CREATE VIEW icao_addr_country_view AS SELECT addr, mask, code AS iso_code_2 FROM block",
        "CREATE TABLE sac (sac_code INTEGER, region_code TEXT, country_code TEXT)",
        "CREATE VIEW sac_view AS SELECT sac_code, region_code, country_code FROM sac",
        "CREATE TABLE sensor (name TEXT, type TEXT, sac INTEGER, sic INTEGER, country_code TEXT, "
        "manufacturer TEXT, model TEXT, description TEXT)",
        "CREATE VIEW sensor_view AS SELECT * FROM sensor",
        "INSERT INTO country VALUES ('ZW', 'ZWE', 'Zimbabwe', 'Republic of Zimbabwe', '')",
        "INSERT INTO country VALUES ('FR', 'FRA', 'France', 'French Republic', '')",
        "INSERT INTO block VALUES (18432, 16775168, 'ZW')",  // 0x004800 / 0xFFF800
    };
    for (int i = 1; i <= 9; ++i)
        statements << QString("INSERT INTO region VALUES ('r%1', 'Region %1')").arg(i);
    for (int i = 1; i <= 8; ++i)
        statements << QString("INSERT INTO sac VALUES (12, 'r%1', 'ZW')").arg(i);
    statements << "INSERT INTO sac VALUES (13, 'r9', 'FR')";
    for (int i = 1; i <= 12; ++i)
        statements << QString("INSERT INTO sensor VALUES ('Radar %1', 'PSR', 12, 252, 'ZW', 'Maker', 'M%1', 'Site %1')")
                          .arg(i);

    const QString connection = "fixture-writer";
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot create the fixture database");
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            if (!query.exec(statement))
                throw std::runtime_error(statement.toStdString());
        }
        query.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

MainWindowFixture::MainWindowFixture(ReferenceData reference)
{
    const QDir dir(programDir());
    const QString db = dir.filePath("skylex.db");
    const QString cache = dir.filePath("skylex.dat");
    QFile::remove(db);
    QFile::remove(cache);
    switch (reference) {
    case NoReferenceData:
        break;
    case FixtureDatabase:
        makeFixtureDatabase(db);
        break;
    case FixtureCacheOnly:
    case DamagedDatabase: {
        makeFixtureDatabase(db);
        Skylex::LibSkylex data;
        data.loadFromSQLite(QFileInfo(db));
        data.saveToDataFile(QFileInfo(cache));
        QFile::remove(db);
        if (reference == DamagedDatabase) {
            QFile file(db);
            file.open(QIODevice::WriteOnly);
            file.write("this is not an SQLite database at all, only some text of its own");
        }
        break;
    }
    case RealDatabase:
        QFile::copy(QORANALYZER_REAL_SKYLEX_DB, db);
        break;
    }
    mw = std::make_unique<MainWindow>();
}

MainWindowFixture::~MainWindowFixture() = default;

Ui::MainWindow* MainWindowFixture::ui() const
{
    return mw->ui;
}

void MainWindowFixture::closeAndDestroy()
{
    mw->close();
    mw.reset();
}

QString MainWindowFixture::tempPath(const QString& name) const
{
    return temp.filePath(name);
}

void MainWindowFixture::feed(const DataPacket& packet, int mode)
{
    mw->addDataPacket(packet, mode);
}

void MainWindowFixture::load(const QString& path)
{
    mw->loadFile(QFileInfo(path));
}

void MainWindowFixture::selectPacket(int row)
{
    QTableView* table = mw->ui->tblTreeViewDataPacket;
    table->setCurrentIndex(table->model()->index(row, 0));
}

QString MainWindowFixture::writeRex(const QString& name, const QList<DataPacket>& packets) const
{
    const QString path = tempPath(name);
    Qor::RexFileWriter writer;
    if (!writer.open(path, Qor::RecFile::Rex))
        throw std::runtime_error("cannot write " + path.toStdString());
    for (const DataPacket& packet : packets)
        writer.write(packet);
    writer.close();
    return path;
}

QString MainWindowFixture::writeRaw(const QString& name, const QList<QByteArray>& datagrams) const
{
    const QString path = tempPath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    for (const QByteArray& datagram : datagrams)
        file.write(datagram);
    return path;
}

QString MainWindowFixture::writePcap(const QString& name, const QList<QByteArray>& datagrams) const
{
    const QString path = tempPath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint32(0xa1b2c3d4) << quint16(2) << quint16(4) << qint32(0) << quint32(0) << quint32(65535)
        << quint32(1);  // Ethernet
    quint32 second = 1498219200;  // 2017-06-23 12:00:00 UTC
    for (const QByteArray& datagram : datagrams) {
        const QByteArray frame = udpCapture(datagram);
        out << second++ << quint32(0) << quint32(frame.size()) << quint32(frame.size());
        out.writeRawData(frame.constData(), frame.size());
    }
    return path;
}

QString MainWindowFixture::writeRez(const QString& name, const QList<DataPacket>& packets) const
{
    const QString rex = writeRex(name + ".src.rex", packets);
    QProcess xz;
    xz.setStandardOutputFile(tempPath(name));
    xz.start("xz", {"-c", rex});
    if (!xz.waitForFinished() || xz.exitCode() != 0)
        throw std::runtime_error("xz failed");
    return tempPath(name);
}

const std::vector<DataPacket>& MainWindowFixture::packets() const { return mw->packets; }
const std::vector<DataRecordRef>& MainWindowFixture::records() const { return mw->records; }
QStandardItemModel& MainWindowFixture::packetModel() const { return mw->packetModel; }
QStandardItemModel& MainWindowFixture::trackModel() const { return mw->trackModel; }
QStandardItemModel& MainWindowFixture::blockModel() const { return mw->blockModel; }
const QMap<QString, QIcon>& MainWindowFixture::flagIcons() const { return mw->flagIcons; }
bool MainWindowFixture::reading() const { return mw->reading; }
bool MainWindowFixture::readingFile() const { return mw->readingFile; }
FrameType MainWindowFixture::frameType() const { return mw->frameType; }
bool MainWindowFixture::autoUap() const { return mw->autoUap; }
qor_uap_t MainWindowFixture::uap() const { return mw->uap; }
QString MainWindowFixture::cssFile() const { return mw->cssFile; }
bool MainWindowFixture::noUpdateTrackView() const { return mw->noUpdateTrackView; }
QUdpSocket& MainWindowFixture::mcastSocket() const { return mw->mcastSocket; }
RadarCoverageWindow* MainWindowFixture::coverageWindow() const { return mw->coverageWindow; }
const DataFrame* MainWindowFixture::currentFrame() const { return mw->currentFrame.get(); }
size_t MainWindowFixture::currentBlockCount() const { return mw->currentBlocks.size(); }

void MainWindowFixture::showFilteredModels(bool filtered)
{
    mw->filterActive = filtered;
    mw->usePacketModels();
}
