/*
 * Sets up the process and the reference files a MainWindow needs, drives that window through its
 * own ingest, load and selection code, and writes the recordings it reads. prepareProcess comes
 * first, since both the program folder and the window depend on the application object. The
 * constructor then lays out the files and builds the window last. The accessors reach straight
 * into the window, so they may not be called after closeAndDestroy().
 */
#include "mainwindowfixture.h"

#include "appidentity.h"
#include "mcastwindow.h"
#include "modalhelper.h"
#include "ui_mainwindow.h"

#include <libskylex.h>
#include <rexfile.h>

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QtEndian>

#include <cstdlib>
#include <stdexcept>

const char* const kD48b = "30 00 1E FD D0 0C FC 54 60 00 A0 0A 00 40 00 0F C0 04 D8 00 49 F5 0C 30 71 CB 38 20 00 64";
const char* const kD02 = "02 00 0A D0 0C FC 01 54 60 00";
const char* const kD62 = "3E 00 14 89 09 20 0C FC 00 8A FE 30 00 06 AE 7F 03 1E 04 D8";

QStringList d48TrackTexts()
{
    // Twelve texts in column order; the three empty ones at the end keep the places of columns
    // without a value.
    return {"012/252", "12:00:00.000", "Track", "798", "3065", "0310", "SAI1401", "0049F4",
            "R:010.0000 T:090.00", "", "", ""};
}

DataPacket packetOf(const QByteArray& data, int msec)
{
    DataPacket packet(data);
    // The fixed UTC start keeps expected times independent of the clock and the time zone; msec
    // 1500 gives 12:00:01.500.
    packet.time = QDateTime(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC).addMSecs(msec);
    return packet;
}

// argc comes by reference because QApplication keeps that reference for life; a copy local to this
// function would dangle after the return.
std::unique_ptr<QApplication> MainWindowFixture::prepareProcess(int& argc, char** argv)
{
    // Static, so the folder outlives this call: the environment names it until the process ends.
    static QTemporaryDir home;  // the process's settings and documents
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/.local/share").toLocal8Bit());
    qputenv("TZ", "UTC");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web view needs a real (virtual) display: the tests run under Xvfb.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // QStandardPaths only names the Documents folder and does not create it.
    QDir(home.path()).mkpath("Documents");
    // Qt wants this attribute set before the application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto app = std::make_unique<QApplication>(argc, argv);
    setApplicationIdentity();
    return app;
}

QString MainWindowFixture::programDir()
{
    return QCoreApplication::applicationDirPath();
}

MainWindowFixture::MainWindowFixture(ReferenceData reference)
{
    const QDir dir(programDir());
    const QString db = dir.filePath("skylex.db");
    const QString cache = dir.filePath("skylex.dat");
    // Files left in the program folder by an earlier process would defeat the chosen case.
    // QFile::copy below also refuses to overwrite an existing file.
    QFile::remove(db);
    QFile::remove(cache);
    switch (reference) {
    case NoReferenceData:
        break;
    case FixtureDatabase:
        writeReferenceFixture(db);
        break;
    case FixtureCacheOnly:
    case DamagedDatabase: {
        // Both cases need a good cache, which can only be saved from loaded data: the database is
        // written, read, saved as skylex.dat and removed again. DamagedDatabase then puts plain
        // text in its place, which lacks the header SQLite looks for.
        writeReferenceFixture(db);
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

// Members go in reverse order of declaration, so the window is destroyed while its temporary
// folder still exists.
MainWindowFixture::~MainWindowFixture() = default;

Ui::MainWindow* MainWindowFixture::ui() const
{
    return mw->ui;
}

QString cellText(const QAbstractItemModel& model, int row, int column)
{
    return cellData(model, row, column, Qt::DisplayRole).toString();
}

QVariant cellData(const QAbstractItemModel& model, int row, int column, int role)
{
    // An invalid index yields an empty QVariant, so cellText cannot tell a missing row from an
    // empty cell; check the row count where that matters.
    return model.index(row, column).data(role);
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
    ingest(packet, mode);
    mw->refreshViews();
}

void MainWindowFixture::ingest(const DataPacket& packet, int mode)
{
    mw->ingestPacket(packet, mode);
}

void MainWindowFixture::openMcast(const QString& group, quint16 port)
{
    // Armed before the trigger, because a modal dialog holds the call that opens it; the helper's
    // timer then finds the dialog from inside its event loop.
    onNextModal<McastWindow>([group, port](McastWindow* dialog) {
        dialog->findChild<QLineEdit*>("edtAddr")->setText(group);
        dialog->findChild<QLineEdit*>("edtPort")->setText(QString::number(port));
        dialog->accept();
    });
    ui()->actOpenMcast->trigger();
}

void MainWindowFixture::load(const QString& path)
{
    mw->loadFile(QFileInfo(path));
}

void MainWindowFixture::selectPacket(int row)
{
    UniformTableView* table = mw->ui->tblTreeViewDataPacket;
    // The row counts in the model now on the table, filtered or not.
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
    // Datagrams are joined end to end with no times or separators, so only the blocks' own lengths
    // divide them.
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
    // The 24-octet pcap file header; readers learn the byte order from how its first number is
    // stored.
    out << quint32(0xa1b2c3d4) << quint16(2) << quint16(4) << qint32(0) << quint32(0) << quint32(65535)
        << quint32(1);  // Ethernet
    quint32 second = 1498219200;  // 2017-06-23 12:00:00 UTC
    for (const QByteArray& datagram : datagrams) {
        const QByteArray frame = udpCapture(datagram);
        // Captured and original length are equal, so no frame counts as cut. Packets lie one
        // second apart: the third is stamped 12:00:02.
        out << second++ << quint32(0) << quint32(frame.size()) << quint32(frame.size());
        // Streaming the QByteArray with << would put a length of four octets before the frame.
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
    // False also when xz cannot be started or runs past Qt's default 30 seconds.
    if (!xz.waitForFinished() || xz.exitCode() != 0)
        throw std::runtime_error("xz failed");
    return tempPath(name);
}

const PacketList& MainWindowFixture::packets() const { return mw->packets; }
const RecordList& MainWindowFixture::records() const { return mw->records; }
QAbstractItemModel& MainWindowFixture::packetModel() const { return mw->packetModel; }
QAbstractItemModel& MainWindowFixture::trackModel() const { return mw->trackModel; }
QStandardItemModel& MainWindowFixture::blockModel() const { return mw->blockModel; }
const QMap<QString, QIcon>& MainWindowFixture::flagIcons() const { return mw->flagIcons; }
bool MainWindowFixture::reading() const { return mw->reading; }
bool MainWindowFixture::readingFile() const { return mw->readingFile; }
bool MainWindowFixture::releasing() const { return mw->releaser.busy(); }
FrameType MainWindowFixture::frameType() const { return mw->frameType; }
bool MainWindowFixture::autoUap() const { return mw->autoUap; }
qor_uap_t MainWindowFixture::uap() const { return mw->uap; }
QString MainWindowFixture::cssFile() const { return mw->cssFile; }
bool MainWindowFixture::noUpdateTrackView() const { return mw->noUpdateTrackView; }
McastReceiver& MainWindowFixture::mcastSocket() const { return mw->mcastSocket; }
RadarCoverageWindow* MainWindowFixture::coverageWindow() const { return mw->coverageWindow; }
const DataFrame* MainWindowFixture::currentFrame() const { return mw->currentFrame.get(); }
size_t MainWindowFixture::currentBlockCount() const { return mw->currentBlocks.size(); }

void MainWindowFixture::showFilteredModels(bool filtered)
{
    // Set first, as usePacketModels() takes no argument; the flag stays, so it also governs
    // packets fed later.
    mw->filterActive = filtered;
    mw->usePacketModels();
}
