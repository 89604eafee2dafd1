// What the RDCU viewer and extractor share without widgets: the progress,
// the accounting of records, the extractor's input listing and file names,
// and the decompression through the system gzip.
#include "rdcuaccounting.h"
#include "rdcudecompression.h"
#include "rdcuextractfiles.h"
#include "rdcuprogress.h"
#include "rdcutestfiles.h"

#include <rdcufile.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using RdcuTest::utc;

namespace {

bool isEmptyDir(const QString& path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

} // namespace

// Each row of a _data function runs as a test of its own with cleanup() after it, so the check for
// leftover copies there covers each row. initTestCase() makes recording F and its compressed twin
// once; the tests read these two and write their own inputs elsewhere in work.
class TestRdcuModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void progress_data();
    void progress();
    void channelOf_data();
    void channelOf();
    void viewStatisticsOfF();
    void latestFormatWins();
    void extractCountersOfF();
    void inputListing();
    void sameBaseNameListedOnce();
    void outputNames();
    void decompressesWithSystemGzip();
    void failedDecompressionLeavesNothing_data();
    void failedDecompressionLeavesNothing();
    void plantedGzipNeverRuns_data();
    void plantedGzipNeverRuns();
    void slowGzipIsEnded();
    void quitSignalEndsTheWaitForGzip();

private:
    QList<DataPacket> readAll(const QString& path);

    QTemporaryDir work;
    std::unique_ptr<QTemporaryDir> scratch;   // TMPDIR of the decompressions
    QByteArray savedPath;
    QString fPath;
    QString fzPath;
};

// TMPDIR is set for the whole process before anything is decompressed, since Qt takes the place of
// temporary directories from it. The directory is made while the old value still holds, so it does
// not lie inside itself.
void TestRdcuModel::initTestCase()
{
    QVERIFY(work.isValid());
    scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch->isValid());
    qputenv("TMPDIR", scratch->path().toLocal8Bit());
    savedPath = qgetenv("PATH");
    fPath = work.filePath(QLatin1String(RdcuTest::kFName));
    fzPath = fPath + ".Z";
    QVERIFY(RdcuTest::writeFile(fPath, RdcuTest::fixtureF()));
    QVERIFY(RdcuTest::gzipFile(fPath, fzPath));
}

// Runs after a failed test as well, so PATH is right for the next one. A test may end with the
// process in a working directory that its QTemporaryDir has just removed, hence the move to work.
// The test's local objects are gone by now, so a copy still found in scratch is one that its
// RdcuDecompressedFile did not remove.
void TestRdcuModel::cleanup()
{
    qputenv("PATH", savedPath);
    QDir::setCurrent(work.path());
    QVERIFY2(isEmptyDir(scratch->path()), "a decompressed copy was left behind");
}

// A file that does not open gives an empty list, which callers notice only as a wrong count.
// atEnd() is asked before each read, and all records are kept in memory.
QList<DataPacket> TestRdcuModel::readAll(const QString& path)
{
    Qor::RdcuFileReader reader;
    QList<DataPacket> packets;
    if (!reader.open(path, Qor::RecFile::Rdcu))
        return packets;
    while (!reader.atEnd())
        packets << reader.read();
    return packets;
}

void TestRdcuModel::progress_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<QDateTime>("end");
    QTest::addColumn<qint64>("percent");
    const QDateTime b = utc("2017-06-20T10:00:00.000");
    const QDateTime e = utc("2017-06-20T11:00:00.000");
    // 900250 ms of 3600000 = 25.0069 %
    QTest::newRow("R2") << utc("2017-06-20T10:15:00.250") << b << e << qint64(25);
    QTest::newRow("at begin") << b << b << e << qint64(0);
    QTest::newRow("at end") << e << b << e << qint64(100);
    // -60000 * 100 / 3600000 = -1.67, truncated toward zero
    QTest::newRow("before begin") << utc("2017-06-20T09:59:00.000") << b << e << qint64(-1);
    QTest::newRow("begin = end") << utc("2017-06-20T10:15:00.250") << b << b << qint64(0);
    // Begin 11:00 and end 10:00 give a span of -3600000 ms. Plain arithmetic would make -2699750 *
    // 100 / -3600000 = 74 of it; the expected 0 shows that a backwards span is treated like an
    // empty one.
    QTest::newRow("end before begin") << utc("2017-06-20T10:15:00.250") << e << b << qint64(0);
}

void TestRdcuModel::progress()
{
    QFETCH(QDateTime, time);
    QFETCH(QDateTime, begin);
    QFETCH(QDateTime, end);
    QFETCH(qint64, percent);
    QCOMPARE(RdcuProgress(begin, end).percent(time), percent);
    if (percent < 0)   // the viewer's unsigned progress reads "Done"
        QVERIFY(quint32(percent) >= 100u);
}

void TestRdcuModel::channelOf_data()
{
    QTest::addColumn<int>("link");
    QTest::addColumn<quint32>("line");
    QTest::addColumn<int>("channel");
    QTest::newRow("LAN") << int(DataPacket::LanLink) << 0u << 0;
    QTest::newRow("line 0") << int(DataPacket::SerialLink) << 0u << 1;
    QTest::newRow("line 4") << int(DataPacket::SerialLink) << 4u << 5;
    QTest::newRow("line 63") << int(DataPacket::SerialLink) << 63u << 64;
    QTest::newRow("line 64") << int(DataPacket::SerialLink) << 64u << int(kRdcuLineTooHigh);
    QTest::newRow("line 255") << int(DataPacket::SerialLink) << 255u << int(kRdcuLineTooHigh);
    QTest::newRow("filler") << int(DataPacket::FillerLink) << 0u << int(kRdcuOtherLink);
    QTest::newRow("no link") << int(DataPacket::NoLink) << 0u << int(kRdcuNoRecord);
}

void TestRdcuModel::channelOf()
{
    QFETCH(int, link);
    QFETCH(quint32, line);
    QFETCH(int, channel);
    DataPacket packet;
    packet.linkType = DataPacket::LinkType(link);
    packet.serialLine = line;
    // ignoreMessage() does more than silence the line: QTest fails the test if the message does
    // not come. It has to be set before the call that prints it.
    if (channel == kRdcuLineTooHigh)
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Serial port number larger than max: %1").arg(line)));
    QCOMPARE(rdcuChannelOf(packet), channel);
}

void TestRdcuModel::viewStatisticsOfF()
{
    const QList<DataPacket> packets = readAll(fPath);
    QCOMPARE(packets.size(), 6);
    RdcuViewStatistics statistics;
    statistics.reset();
    QTest::ignoreMessage(QtDebugMsg, "Serial port number larger than max: 64");
    QList<bool> counted;
    for (const DataPacket& packet : packets)
        counted << statistics.account(packet, rdcuChannelOf(packet));
    QCOMPARE(counted, (QList<bool>{true, true, true, false, true, true}));
    QCOMPARE(statistics.packetCount, 5u);   // R4 left out, the filler counted
    QCOMPARE(statistics.serialMessageCount, 3u);
    QCOMPARE(statistics.lanMessageCount, 1u);

    struct Row { int channel; DataPacket::DataFormat format; const char* first; const char* last; };
    const Row rows[] = {
        {0, DataPacket::AsterixAdsbMlat, "2017-06-20T10:00:00.000", "2017-06-20T10:00:00.000"},
        {1, DataPacket::AsterixRadar, "2017-06-20T10:15:00.250", "2017-06-20T10:15:00.250"},
        {5, DataPacket::AsterixRadar, "2017-06-20T10:45:00.000", "2017-06-20T10:45:00.000"},
        {64, DataPacket::Aircat, "2017-06-20T10:30:00.000", "2017-06-20T10:30:00.000"},
    };
    int withMessages = 0;
    for (int channel = 0; channel < kRdcuChannels; ++channel) {
        const RdcuChannelStatistics& entry = statistics.channels[size_t(channel)];
        const Row* row = nullptr;
        for (const Row& r : rows)
            row = r.channel == channel ? &r : row;
        if (!row) {
            QCOMPARE(entry.messageCount, 0u);
            QCOMPARE(entry.format, DataPacket::UnknownFormat);
            QVERIFY(!entry.firstTime.isValid() && !entry.lastTime.isValid());
            continue;
        }
        ++withMessages;
        QCOMPARE(entry.messageCount, 1u);
        QCOMPARE(entry.format, row->format);
        QCOMPARE(entry.firstTime, utc(row->first));
        QCOMPARE(entry.lastTime, utc(row->last));
    }
    QCOMPARE(withMessages, 4);

    statistics.reset();
    QCOMPARE(statistics.packetCount, 0u);
    QCOMPARE(statistics.channels[0].messageCount, 0u);
}

// A change of format on a line does not start a new entry: the count goes on to 2 and the first
// time stays, while format and last time follow the newest record.
void TestRdcuModel::latestFormatWins()
{
    // Line 2 first as format 0 (ASTERIX RADAR) at 10:00, then as format 13
    // (GEN18) at 10:00:01.
    const QString path = work.filePath("latest");
    QVERIFY(RdcuTest::writeFile(path, RdcuTest::header(RdcuTest::k10h, RdcuTest::k10h + 3600)
                                          + RdcuTest::record(RdcuTest::k10h, 0, 2, 0, "a")
                                          + RdcuTest::record(RdcuTest::k10h + 1, 0, 2, 13, "b")));
    RdcuViewStatistics statistics;
    for (const DataPacket& packet : readAll(path))
        statistics.account(packet, rdcuChannelOf(packet));
    const RdcuChannelStatistics& line2 = statistics.channels[3];
    QCOMPARE(line2.format, DataPacket::Gen18);
    QCOMPARE(line2.messageCount, 2u);
    QCOMPARE(line2.firstTime, utc("2017-06-20T10:00:00.000"));
    QCOMPARE(line2.lastTime, utc("2017-06-20T10:00:01.000"));
}

void TestRdcuModel::extractCountersOfF()
{
    RdcuExtractCounters counters;
    counters.reset();
    QTest::ignoreMessage(QtDebugMsg, "Serial port number larger than max: 64");
    for (const DataPacket& packet : readAll(fPath))
        counters.account(rdcuChannelOf(packet));
    QCOMPARE(counters.messagesProcessed, 6);
    QCOMPARE(counters.messagesIgnored, 2);   // R1 (LAN) and R4 (line 64)
    QCOMPARE(counters.serialMessages, 4);
    QCOMPARE(counters.lanMessages, 1);
}

// A listed name has twenty digits, with nothing or .Z after them. The names left out each break
// one condition: the .rex and .gz endings, one digit too few, and a directory whose name alone
// would fit.
void TestRdcuModel::inputListing()
{
    QTemporaryDir dir(work.filePath("dir-XXXXXX"));
    for (const char* name : {"20170620102017062011", "20170620112017062012.Z", "20170620102017062011.rex",
                             "2017062010201706201.Z", "20170620122017062013.gz"})
        QVERIFY(RdcuTest::writeFile(dir.filePath(name), "x"));
    QVERIFY(QDir().mkdir(dir.filePath("20170620132017062014")));   // a directory, not a file

    const QList<QFileInfo> files = rdcuInputFiles(dir.path());
    QStringList names;
    for (const QFileInfo& file : files)
        names << file.fileName();
    QCOMPARE(names, (QStringList{"20170620102017062011", "20170620112017062012.Z"}));
    // The hours come from the name, as the files hold only an x: the first ten digits 2017062010
    // are the begin, 10:00 on 20 June, and the last ten 2017062012 the end.
    QCOMPARE(rdcuBeginHour(files.first()), utc("2017-06-20T10:00:00.000"));
    QCOMPARE(rdcuEndHour(files.last()), utc("2017-06-20T12:00:00.000"));
    QCOMPARE(rdcuBeginHour(files.first()).timeSpec(), Qt::UTC);

    // A missing folder gives an empty list, not an error. So does a null path, which QDir on its
    // own would take for the working directory.
    QVERIFY(rdcuInputFiles(dir.filePath("missing")).isEmpty());
    QVERIFY(rdcuInputFiles(QString()).isEmpty());
}

// When a recording lies there both plain and compressed, the plain one is taken. The .Z is written
// first, so the order of creation does not decide.
void TestRdcuModel::sameBaseNameListedOnce()
{
    QTemporaryDir dir(work.filePath("dir-XXXXXX"));
    QVERIFY(RdcuTest::writeFile(dir.filePath("20170620102017062011.Z"), "x"));
    QVERIFY(RdcuTest::writeFile(dir.filePath("20170620102017062011"), "x"));
    QVERIFY(RdcuTest::writeFile(dir.filePath("20170620112017062012"), "x"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("20170620102017062011\\.Z"));
    const QList<QFileInfo> files = rdcuInputFiles(dir.path());
    QCOMPARE(files.size(), 2);
    QCOMPARE(files[0].fileName(), QString("20170620102017062011"));
    QCOMPARE(files[1].fileName(), QString("20170620112017062012"));
}

// Lines are counted from 0 in the argument and from 1 in the names, padded to two digits: 4 gives
// 05 and 63 gives 64. The .Z is dropped before the new ending is added.
void TestRdcuModel::outputNames()
{
    const QFileInfo input("/x/20170620102017062011.Z");
    QCOMPARE(rdcuSerialFileName(input, 0), QString("20170620102017062011_serial_01.rex"));
    QCOMPARE(rdcuSerialFileName(input, 4), QString("20170620102017062011_serial_05.rex"));
    QCOMPARE(rdcuSerialFileName(input, 63), QString("20170620102017062011_serial_64.rex"));
    QCOMPARE(rdcuIndexFileName(2), QString("index_serial_03.rei"));
    QCOMPARE(rdcuIndexFileName(63), QString("index_serial_64.rei"));
    QCOMPARE(rdcuIndexDescription(4), QString("RDCU Recording Serial Line 05"));
}

void TestRdcuModel::decompressesWithSystemGzip()
{
    QVERIFY(RdcuDecompressedFile::isCompressed(QFileInfo(fzPath)));
    QVERIFY(!RdcuDecompressedFile::isCompressed(QFileInfo("/x/20170620102017062011.z")));
    QVERIFY(!RdcuDecompressedFile::isCompressed(QFileInfo("/x/20170620102017062011")));
    {
        RdcuDecompressedFile copy;
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^decompress execuable: /.*gzip$"));
        QVERIFY(copy.decompress(fzPath));
        const QFileInfo file(copy.filePath());
        QCOMPARE(file.fileName(), QString(RdcuTest::kFName));
        QVERIFY(file.absolutePath().startsWith(scratch->path() + '/'));
        QFile octets(copy.filePath());
        QVERIFY(octets.open(QIODevice::ReadOnly));
        QCOMPARE(octets.readAll(), RdcuTest::fixtureF());
        // A second decompression replaces the first copy.
        const QString first = copy.filePath();
        QVERIFY(copy.decompress(fzPath));
        // This holds only if the second copy lies at a path of its own, since first would exist
        // again if it were reused.
        QVERIFY(!QFileInfo::exists(first));
    }
    // cleanup() checks that nothing is left in TMPDIR.
}

void TestRdcuModel::failedDecompressionLeavesNothing_data()
{
    QTest::addColumn<QByteArray>("octets");   // of the .Z file; empty: F.Z
    QTest::addColumn<QByteArray>("path");     // PATH; empty: unchanged
    QFile fz(fzPath);
    QVERIFY(fz.open(QIODevice::ReadOnly));
    const QByteArray whole = fz.readAll();
    QTest::newRow("truncated") << whole.left(whole.size() / 2) << QByteArray();
    QTest::newRow("not compressed") << RdcuTest::fixtureF() << QByteArray();
    // gzip decompresses it whole but exits with 2, a warning.
    QTest::newRow("trailing garbage") << whole + "garbage" << QByteArray();
    QTest::newRow("no gzip on PATH") << QByteArray() << QByteArray("/nonexistent");
}

// The last check is made while copy is still alive, so decompress() itself has to clear away what
// gzip wrote before it failed; leaving that to the destructor would not do. The changed octets go
// to a separate file to keep F.Z whole for other tests.
void TestRdcuModel::failedDecompressionLeavesNothing()
{
    QFETCH(QByteArray, octets);
    QFETCH(QByteArray, path);
    QString source = fzPath;
    if (!octets.isEmpty()) {
        source = work.filePath("20170620102017062099.Z");
        QVERIFY(RdcuTest::writeFile(source, octets));
    }
    if (!path.isEmpty())
        qputenv("PATH", path);
    RdcuDecompressedFile copy;
    QVERIFY(!copy.decompress(source));
    QVERIFY(copy.filePath().isEmpty());
    QVERIFY(isEmptyDir(scratch->path()));
}

// In each row a gzip lies in the working directory. On PATH both . and an empty entry, as before
// the colon in :/nonexistent, usually stand for that directory, and the decompression has to fail
// there. The first row shows that the system's gzip is still found with the planted one present.
void TestRdcuModel::plantedGzipNeverRuns_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<bool>("decompressed");
    QTest::newRow("system PATH") << QByteArray() << true;
    QTest::newRow("no gzip on PATH") << QByteArray("/nonexistent") << false;
    QTest::newRow("relative PATH entry") << QByteArray(".") << false;
    QTest::newRow("empty PATH entry") << QByteArray(":/nonexistent") << false;
}

void TestRdcuModel::plantedGzipNeverRuns()
{
    QFETCH(QByteArray, path);
    QFETCH(bool, decompressed);
    QTemporaryDir cwd(work.filePath("cwd-XXXXXX"));
    const QString marker = RdcuTest::plantGzip(cwd.path());
    QVERIFY(!marker.isEmpty());
    QVERIFY(QDir::setCurrent(cwd.path()));
    if (!path.isEmpty())
        qputenv("PATH", path);

    RdcuDecompressedFile copy;
    QCOMPARE(copy.decompress(fzPath), decompressed);
    QVERIFY(!QFileInfo::exists(marker));
}

void TestRdcuModel::slowGzipIsEnded()
{
    // A gzip on PATH that writes part of a copy and never ends: after the
    // 30 s wait the child is gone and so is the partial copy (cleanup()).
    QTemporaryDir bin(work.filePath("bin-XXXXXX"));
    // sleep is named by its full path, so PATH does not matter to the script, and exec puts it in
    // place of the shell, so ending that one process leaves no child behind. 600 s is far more
    // than the wait, so it cannot finish by itself in time.
    const QString pidFile = RdcuTest::plantGzipScript(bin.path(), "printf partial\nexec /bin/sleep 600\n");
    QVERIFY(!pidFile.isEmpty());

    RdcuDecompressedFile copy;
    QVERIFY(!copy.decompress(fzPath));
    QVERIFY(copy.filePath().isEmpty());
    // An empty or missing pid file would mean that the script never started and that decompress()
    // failed for another reason.
    QVERIFY(QFileInfo(pidFile).size() > 0);
    QVERIFY(RdcuTest::plantedGzipEnded(pidFile));
}

void TestRdcuModel::quitSignalEndsTheWaitForGzip()
{
    // The same never-ending gzip, and a logout once it has written part of
    // the copy: the cut copy is never taken for the recording.
    QTemporaryDir bin(work.filePath("bin-XXXXXX"));
    const QString pidFile = RdcuTest::plantGzipScript(bin.path(), "printf partial\nexec /bin/sleep 600\n");
    QVERIFY(!pidFile.isEmpty());

    RdcuDecompressedFile copy;
    bool decompressed = true;
    QCOMPARE(RdcuTest::execWithQuitSignalOnceGzipRuns(pidFile, [&] { decompressed = copy.decompress(fzPath); }), 0);
    QVERIFY(!decompressed);
    QVERIFY(copy.filePath().isEmpty());
    QVERIFY(RdcuTest::plantedGzipEnded(pidFile));
    // cleanup() checks that the partial copy went too.
}

QTEST_GUILESS_MAIN(TestRdcuModel)
#include "tst_rdcumodel.moc"
