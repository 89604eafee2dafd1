#ifndef QORANALYZER_MAINWINDOWFIXTURE_H
#define QORANALYZER_MAINWINDOWFIXTURE_H

// A MainWindow built for tests, and the way in to its state.
//
// A test executable that builds a MainWindow is declared in CMake with
//     qoranalyzer_window_test(tst_name tst_name.cpp)
// (tests/CMakeLists.txt): it links qoranalyzer_testsupport, gets the test
// main mainwindowtestmain.cpp (which calls
// MainWindowFixture::prepareProcess), a program folder of its own, and one
// process per test under Xvfb. That gives the process:
//   - fresh settings: HOME and XDG_CONFIG_HOME point into a temporary
//     folder of its own (QStandardPaths' Documents lies there too);
//   - TZ=UTC, and the analyzer's application identity, so QSettings reads
//     and writes the analyzer's keys in that folder;
//   - a QApplication (the tests run under xvfb-run on the xcb platform,
//     because the main window holds a web view).
//
// Then, per test:
//
//     MainWindowFixture f(MainWindowFixture::FixtureDatabase);
//     f.feed(datagram(kD48), 0);              // as a live datagram
//     f.load(recordingPath);                  // through the file loop
//     EXPECT_EQ(cellText(f.trackModel(), 0, 0), "ZWE");
//     f.ui()->actTrackView->trigger();       // the form, by object name
//
// Reference data: the window loads "skylex.db" / "skylex.dat" from the
// program directory (the test executable's own folder); the constructor of
// the fixture puts the chosen files there first. The reference data set
// is process-wide: a process sees only what its first window loaded, so
// gtest_discover_tests (one process per test) keeps the cases apart.
//
// Packets: feed() hands a packet to the ingestion road as an input does
// (stored, and filtered while a filter is active; mode 0 = live, 1 = file,
// 2 = none) and then shows the new rows at once, as the next batch would;
// load() runs the file loop on a recording; writeRex() and friends build
// recordings in a temporary folder.

#include "analyzertestdata.h"
#include "mainwindow.h"

#include <datapacket.h>

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace Ui {
class MainWindow;
}

// More hand-made data blocks (worked out from the standard profiles),
// beside octets(), kD48, kD34 and udpCapture() of analyzertestdata.h:
// D48b: as D48 with track 100, code 7700, ICAO 0049F5, "CCA123".
extern const char* const kD48b;
// D02: CAT002 north marker; D62: CAT062 track 798.
extern const char* const kD02;
extern const char* const kD62;
// The D48 track row's keyword columns (without the country).
QStringList d48TrackTexts();

// A cell of a table model as a view asks for it (the display text by default).
QString cellText(const QAbstractItemModel& model, int row, int column);
QVariant cellData(const QAbstractItemModel& model, int row, int column, int role);

// A packet of the data, stamped 2017-06-23 12:00:00 UTC plus msec.
DataPacket packetOf(const QByteArray& data, int msec = 0);

class MainWindowFixture
{
public:
    enum ReferenceData {
        NoReferenceData,     // neither skylex.db nor skylex.dat
        FixtureDatabase,     // writeReferenceFixture()'s small database: ICAO
                             // 004800/FFF800 -> ZW Zimbabwe, SAC 12 with eight
                             // entries r1..r8, SAC 13 one, SAC/SIC 12/252 with
                             // twelve sensors
        FixtureCacheOnly,    // only skylex.dat, written from that database
        DamagedDatabase,     // a damaged skylex.db beside a good skylex.dat
        RealDatabase,        // the suite's generated skylex.db
    };

    // Call first in main(): environment, identity and the QApplication,
    // which main() keeps until the tests have run.
    static std::unique_ptr<QApplication> prepareProcess(int& argc, char** argv);

    explicit MainWindowFixture(ReferenceData reference = NoReferenceData);
    ~MainWindowFixture();

    MainWindow* window() const { return mw.get(); }
    Ui::MainWindow* ui() const;
    // Destroys the window (closing it first), e.g. to build a second one.
    void closeAndDestroy();

    // The program directory, where the reference and sample files lie.
    static QString programDir();
    // A temporary folder for the test's files.
    QString tempPath(const QString& name) const;

    void feed(const DataPacket& packet, int mode = 0);
    // As feed(), but the rows wait for the next batch, as an input's do.
    void ingest(const DataPacket& packet, int mode = 0);
    void load(const QString& path);
    // Starts live input as the user does: the multicast dialog answered
    // with the group (as typed) and port, then OK.
    void openMcast(const QString& group, quint16 port);
    // Selects a row of the packet table (as a click would).
    void selectPacket(int row);
    // Puts the filtered (or the unfiltered) models on the tables, as a
    // filter run or its clearing does, with the lists as they are.
    void showFilteredModels(bool filtered);

    // Writers of recordings built in the test; each returns the path.
    QString writeRex(const QString& name, const QList<DataPacket>& packets) const;
    QString writeRaw(const QString& name, const QList<QByteArray>& datagrams) const;
    QString writePcap(const QString& name, const QList<QByteArray>& datagrams) const;
    // xz-compresses a .rex written by writeRex into name (".rez").
    QString writeRez(const QString& name, const QList<DataPacket>& packets) const;

    // Member state.
    const PacketList& packets() const;
    const RecordList& records() const;
    QAbstractItemModel& packetModel() const;
    QAbstractItemModel& trackModel() const;
    QStandardItemModel& blockModel() const;
    const QMap<QString, QIcon>& flagIcons() const;
    bool reading() const;
    bool readingFile() const;
    // True while a previous input's lists are still being freed.
    bool releasing() const;
    FrameType frameType() const;
    bool autoUap() const;
    qor_uap_t uap() const;
    QString cssFile() const;
    bool noUpdateTrackView() const;
    McastReceiver& mcastSocket() const;
    RadarCoverageWindow* coverageWindow() const;
    const DataFrame* currentFrame() const;
    size_t currentBlockCount() const;

private:
    QTemporaryDir temp;
    std::unique_ptr<MainWindow> mw;
};

#endif
