// The track list as comma-separated text through the window's action, with
// the small reference database (ICAO 004800/FFF800 is Zimbabwe, "ZWE").
// A program of its own: the reference files lie in the program's folder.
#include "componentsprobe.h"
#include "mainwindowfixture.h"
#include "ui_mainwindow.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char kCsvHeader[] = "Country,SAC/SIC,Time Stamp,Type,Track Number,Mode 3/A,Flight Level,Callsign,"
                          "ICAO Address,Polar Coordinates,WGS84 Coordinates,Speed,Heading,\n";

TEST(TrackCsv, HeaderAndRowsOfTheShownTable)
{
    MainWindowFixture f(MainWindowFixture::FixtureDatabase);
    ComponentsProbe probe(f.window());
    probe.answer = f.tempPath("list.csv");
    // Without rows a header alone is not written (AnExportWithNothingToWriteSaysSoBeforeItsFileDialog).
    f.ui()->actSaveTrackCsv->trigger();
    EXPECT_TRUE(probe.asked.isEmpty());
    EXPECT_FALSE(QFile::exists(probe.answer));
    probe.warnings.clear();

    f.feed(packetOf(octets(kD48)), 0);
    f.feed(packetOf(octets(kD48b)), 0);
    f.ui()->actSaveTrackCsv->trigger();
    EXPECT_EQ(probe.asked.value(0), (QStringList{"Save As CSV", "list.csv", "CSV File (*.csv)"}));
    const QByteArray d48Row = "ZWE,012/252,12:00:00.000,Track,798,3065,0310,SAI1401,0049F4,R:010.0000 T:090.00,,,,\n";
    const QByteArray csv = readFile(probe.answer);
    EXPECT_TRUE(csv.startsWith(QByteArray(kCsvHeader) + d48Row)) << csv.toStdString();
    EXPECT_EQ(csv.count('\n'), 3);
    for (const QByteArray& line : csv.split('\n')) {
        if (!line.isEmpty()) {
            EXPECT_EQ(line.split(',').size(), 14);
        }
    }

    probe.filterEdit()->setEditText("tracknum=798");
    f.ui()->actApplyFilter->trigger();
    f.ui()->actSaveTrackCsv->trigger();
    EXPECT_EQ(readFile(probe.answer), QByteArray(kCsvHeader) + d48Row);

    // A file that cannot be written is reported.
    QDir().mkpath(f.tempPath("blocked.csv"));
    probe.answer = f.tempPath("blocked.csv");
    f.ui()->actSaveTrackCsv->trigger();
    EXPECT_EQ(probe.warnings.size(), 1);
}

}  // namespace
