// Writes the sample recording shipped beside the analyzer: two short .rex
// recordings of hand-made data blocks and the index "index.rei" that lists
// them.
//
// usage: makesample <output directory>
#include <datapacket.h>
#include <indexfile.h>
#include <rexfile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// CAT048 target report: SAC 12 SIC 252, 12:00:00, polar 10 NM / 90 deg,
// Mode 3/A 3065, FL 310, ICAO 0049F4, "SAI1401", track 798.
const char* const kCat048 = "30001EFDD00CFC546000A00A004000063504D80049F44C1271D30C60031E";
// CAT034 north marker, SAC 12 SIC 252.
const char* const kCat034 = "22000AE00CFC01546000";
// CAT002 north marker, SAC 12 SIC 252.
const char* const kCat002 = "02000AD00CFC01546000";
// CAT062 track 798 at 48.86 N 2.35 E, 31000 ft, SAC 12 SIC 252.
const char* const kCat062 = "3E0014890920 0CFC008AFE3000 06AE7F031E04D8";

QByteArray block(const char* hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

bool writeRecording(const QString& path, const QList<QByteArray>& datagrams, const QDateTime& start)
{
    Qor::RexFileWriter writer;
    if (!writer.open(path, Qor::RecFile::Rex))
        return false;
    QDateTime time = start;
    for (int i = 0; i < 60; ++i) {
        DataPacket packet(datagrams.at(i % datagrams.size()));
        packet.time = time;
        if (!writer.write(packet))
            return false;
        time = time.addMSecs(250);
    }
    return writer.close();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: makesample <output directory>\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        err << "cannot create " << dir.absolutePath() << "\n";
        return 1;
    }
    const QDateTime start(QDate(2017, 6, 23), QTime(12, 0), Qt::UTC);
    const QString radar = dir.filePath(QStringLiteral("radar.rex"));
    const QString tracker = dir.filePath(QStringLiteral("tracker.rex"));
    const bool written =
        writeRecording(radar, {block(kCat048) + block(kCat034), block(kCat048), block(kCat002)}, start)
        && writeRecording(tracker, {block(kCat062)}, start.addSecs(60));
    Qor::IndexFile index;
    index.setDescription(QStringLiteral("Sample recordings of the analyzer"));
    index.setFileList({QFileInfo(radar), QFileInfo(tracker)});
    if (!written || !index.saveToFile(dir.filePath(QStringLiteral("index.rei")))) {
        err << "cannot write the sample recording into " << dir.absolutePath() << "\n";
        return 1;
    }
    return 0;
}
