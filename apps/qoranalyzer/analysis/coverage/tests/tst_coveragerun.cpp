// Runs of the coverage window over .rex recordings written by hand, and over
// a real capture checked against tshark's decoding of the same datagrams.
#include "coveragedialogs.h"
#include "coveragetesting.h"
#include "longblocks.h"

#include <qortestdata.h>
#include <filereader.h>
#include <quitsignals.h>
#include <rexfile.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QComboBox>
#include <QStandardPaths>
#include <QtCharts/QChartView>
#include <QtCharts/QScatterSeries>

#include <cmath>
#include <csignal>
#include <unistd.h>

using namespace coveragetesting;

namespace {

// Four plots of SAC/SIC 1/2 at 90 deg (ACP 1024), FL350, at 120.25, 120.5,
// 120.75 and 120.875 NM, then an empty datagram.
QList<QByteArray> fourPlots()
{
    // The ranges are rho / 256: 0x7840 is 30784 / 256 = 120.25 NM. All four fall in cell 120, so
    // the third, at 120.75, confirms it and the fourth widens the vector to 120.875.
    return {plot048(2, 0x7840, 0x4000, 0x0578), plot048(2, 0x7880, 0x4000, 0x0578),
            plot048(2, 0x78C0, 0x4000, 0x0578), plot048(2, 0x78E0, 0x4000, 0x0578), QByteArray()};
}

// Each plot lies one ACP further round, as 16 theta units make one ACP (65536 / 4096), and 1/256
// NM further out, starting at 16 NM. No cell is hit twice within the first 4096 plots; after them
// theta wraps to north. The count decides how long a file keeps a run busy.
QList<QByteArray> manyPlots(int count)
{
    QList<QByteArray> datagrams;
    for (int i = 0; i < count; ++i)
        datagrams << plot048(2, quint16(0x1000 + i), quint16(i * 16), 0x0578);
    return datagrams;
}

QString labelText(const RadarCoverageWindow& w, const char* name)
{
    return child<QLabel>(w, name)->text();
}

// Lines starting with the given text.
QStringList linesStarting(const RadarCoverageWindow& w, const QString& start)
{
    QStringList found;
    for (const QString& line : logLines(w))
        if (line.startsWith(start))
            found << line;
    return found;
}

// tshark writes a plain value where a field occurs once and an array where it repeats; this lets
// the loops treat both alike. Whatever is no array, undefined included, becomes an array of one.
QJsonArray asArray(const QJsonValue& v)
{
    return v.isArray() ? v.toArray() : QJsonArray{v};
}

}  // namespace

// Each test writes recordings into a fresh feed directory, triggers the window's own actions and
// reads the analysis, labels and log. Triggering actProcess returns when the run is over, but the
// run lets events through on its way. Whatever has to happen during a run is therefore set up
// beforehand, as a timer or a signal connection.
class TestCoverageRun : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test. The dialog hooks are shared by all windows, so they are
    // reset first and then given answers that open nothing: a modal box would leave the test
    // waiting for a user.
    void init()
    {
        CoverageDialogs::reset();
        CoverageDialogs::askUnsaved = [](QWidget*) { return QMessageBox::Discard; };
        CoverageDialogs::critical = [](QWidget*, const QString&, const QString&) {};
        feed.reset(new QTemporaryDir);
        window.reset(new RadarCoverageWindow);
    }
    // The window goes while the hooks set in init() still answer for it and its feed directory
    // still exists.
    void cleanup()
    {
        window.reset();
    }

    // Follows one small file through everything a run shows. The second run then finds the name in
    // processedFiles and ends without processing it again.
    void fourPlotRun()
    {
        RadarCoverageWindow& w = *window;
        writeRex(feed->filePath("a.rex"), fourPlots());
        configureFeed();
        clearLog(w);
        // The spy has to exist before the run, yet the signal is expected after trigger() has
        // returned: wait() below succeeds only on an emission that arrives while it waits.
        QSignalSpy finished(&w, &RadarCoverageWindow::runFinished);
        trigger(w, "actProcess");
        QVERIFY(!w.isRunning());

        const RadarCoverageAnalysis& a = w.analysis();
        const RadarCoverageCounters& n = a.counters;
        QCOMPARE(n.blockCat048, 4u);
        QCOMPARE(n.recordCat048, 4u);
        QCOMPARE(n.plotTotal, 4u);
        QCOMPARE(n.plotQualified, 4u);
        // The empty datagram counts, as bad; the reader's empty reads at the
        // end are none.
        QCOMPARE(n.packetTotal, 5u);
        QCOMPARE(n.packetBad, 1u);
        QCOMPARE(labelText(w, "lblStatDataPackets"), QStringLiteral("Data Packets (Good/Total): <b>4 / 5 [80.00%]</b>"));
        QCOMPARE(a.layers.keys(), QList<int>{350});
        const CoverageLayer& layer = a.layers[350];
        QCOMPARE(layer.cells.size(), 1);
        QCOMPARE(layer.cells.value(CoverageLayer::cellKey(1024, 120)).hits, 4u);
        QCOMPARE(layer.vectors.size(), 1);
        // The vector begins with the plot that confirmed the cell, so 120.25 and 120.5 have no
        // part in it.
        QCOMPARE(layer.vectors[1024].minRange, 120.75);
        QCOMPARE(layer.vectors[1024].maxRange, 120.875);
        QCOMPARE(a.processedFiles, QStringList{"a.rex"});
        QVERIFY(a.dataChanged);
        QCOMPARE(labelText(w, "lblFeedFile"), QStringLiteral("Current File: <b>[1/1] a.rex</b>"));
        QCOMPARE(labelText(w, "lblStatDataBlocksModeS"), QStringLiteral("Data Blocks (CAT034/048): <b>0 / 4</b>"));

        const QStringList expected = {
            "Analyze start.",
            "Find 1 recording files.",
            "Processing file: a.rex.",
            "Create coverage surface: layer = 350, coverage = 300",
            QStringLiteral("Reach file end, %1 packtes processed.").arg(n.packetTotal),
            "Coverage layer FL350: 1 cells, 1 vectors.",
            "Analyze time",
            "plots/tracks processed per second.",
            "Analyze finish.",
        };
        // The run's time and rate are the machine's: only their form is fixed.
        QStringList lines = logLines(w);
        const QRegularExpression timeLine(QStringLiteral("^Analyze time \\d\\d:\\d\\d:\\d\\d\\.$"));
        const QRegularExpression rateLine(QStringLiteral("^\\d+ plots/tracks processed per second\\.$"));
        for (QString& line : lines) {
            if (timeLine.match(line).hasMatch())
                line = QStringLiteral("Analyze time");
            else if (rateLine.match(line).hasMatch())
                line = QStringLiteral("plots/tracks processed per second.");
        }
        QCOMPARE(lines, expected);
        // The chart turns from FL210, which has no data, to the layer that has.
        QCOMPARE(child<QComboBox>(w, "cboCoverageChartLayer")->currentText(), QStringLiteral("FL350"));
        auto* view = child<QtCharts::QChartView>(w, "ctvCoverageChart");
        // The point is the ACP against the far end of the vector, hence 120.875.
        QCOMPARE(qobject_cast<QtCharts::QScatterSeries*>(view->chart()->series().first())->points(),
                 QList<QPointF>{QPointF(1024, 120.875)});
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.size(), 1);

        clearLog(w);
        trigger(w, "actProcess");
        QCOMPARE(logLines(w), (QStringList{"Analyze start.", "Find 1 recording files.", "Ignore old file: a.rex.",
                                           "1 old files ignored.", "No new file found, operation abort."}));
        QVERIFY(child<QAction>(w, "actProcess")->isEnabled());
        QVERIFY(!child<QAction>(w, "actStop")->isEnabled());
    }

    void longBlocks()
    {
        // A CAT048 block of 300 plots (LEN 2,703) and a CAT034 block of 257
        // sector crossings, more records than a decoded block holds: each
        // read whole and counted once, every plot on the surface.
        RadarCoverageWindow& w = *window;
        // mid(3) takes off category and LEN and leaves the 9 octets of each record, so one header
        // can stand before them all: 3 + 300 * 9 = 2703, written as 0x0A and 0x8F. The last rho,
        // 0x7800 + 299, is 121.17 NM, well inside the coverage.
        QByteArray plots;
        for (int i = 0; i < 300; ++i)
            plots += plot048(2, quint16(0x7800 + i), 0x4000, 0x0578).mid(3);
        const int length = 3 + plots.size();
        plots.prepend(QByteArray(1, char(48)) + char(length >> 8) + char(length & 0xFF));
        writeRex(feed->filePath("a.rex"), {plots, sectorCrossings(257)});
        configureFeed();
        trigger(w, "actProcess");
        QVERIFY(!w.isRunning());

        const RadarCoverageCounters& n = w.analysis().counters;
        QCOMPARE(n.packetTotal, 2u);
        QCOMPARE(n.packetBad, 0u);
        QCOMPARE(n.blockCat048, 1u);
        QCOMPARE(n.recordCat048, 300u);
        QCOMPARE(n.blockCat034, 1u);
        QCOMPARE(n.recordCat034, 257u);
        QCOMPARE(n.plotTotal, 300u);
        QCOMPARE(n.plotQualified, 300u);
    }
    // The suffix is accepted in either case and c.txt is left out. After the rename b.rex is still
    // known, while A.rex differs from the stored A.REX and is processed as new.
    void listing()
    {
        RadarCoverageWindow& w = *window;
        writeRex(feed->filePath("b.rex"), fourPlots());
        writeRex(feed->filePath("A.REX"), fourPlots());
        writeRex(feed->filePath("c.txt"), fourPlots());
        configureFeed();
        trigger(w, "actProcess");
        QCOMPARE(w.analysis().processedFiles, (QStringList{"A.REX", "b.rex"}));

        // The processed names compare case-sensitively.
        QFile::rename(feed->filePath("A.REX"), feed->filePath("A.rex"));
        clearLog(w);
        trigger(w, "actProcess");
        QCOMPARE(linesStarting(w, "Processing file:"), QStringList{"Processing file: A.rex."});

        if (::geteuid() == 0)
            QSKIP("root reads every file: the unreadable-file case needs an ordinary user");
        writeRex(feed->filePath("x.rex"), fourPlots());
        // A file without read permission is passed over while listing: it is missing from the
        // count of 2 as well as from the processed names.
        QFile::setPermissions(feed->filePath("x.rex"), QFileDevice::Permissions());
        clearLog(w);
        trigger(w, "actProcess");
        QCOMPARE(linesStarting(w, "Find"), QStringList{"Find 2 recording files."});  // A.rex, b.rex
        QVERIFY(!w.analysis().processedFiles.contains("x.rex"));
    }

    // The label shows rich text, so the name has to be escaped there or part of it would be taken
    // for a tag. processedFiles keeps the plain name, which later runs compare.
    void currentFileLabelEscaped()
    {
        writeRex(feed->filePath("<a&b>.rex"), fourPlots());
        configureFeed();
        trigger(*window, "actProcess");
        QCOMPARE(labelText(*window, "lblFeedFile"), QStringLiteral("Current File: <b>[1/1] &lt;a&amp;b&gt;.rex</b>"));
        QCOMPARE(window->analysis().processedFiles, QStringList{"<a&b>.rex"});
    }

    void fileDeletedDuringTheRun()
    {
        RadarCoverageWindow& w = *window;
        writeRex(feed->filePath("a.rex"), manyPlots(200));
        writeRex(feed->filePath("b.rex"), fourPlots());
        configureFeed();
        // The timer fires once the run lets events through, when b.rex is already listed but not
        // yet opened. The 200 packets of a.rex give it time to do so.
        QTimer::singleShot(0, [this] { QFile::remove(feed->filePath("b.rex")); });
        trigger(w, "actProcess");
        QVERIFY(logLines(w).contains("Failed to open file, ignore."));
        QCOMPARE(w.analysis().processedFiles, QStringList{"a.rex"});
    }

    // The Stop action lets the current file finish: f2.rex counts as processed and the summary is
    // written, but f3.rex is not begun. The analysis is saved beforehand because an unsaved one
    // would not autosave anyway, and the missing Autosave line would prove nothing.
    void stopInTheSecondFile()
    {
        RadarCoverageWindow& w = *window;
        const QStringList names = {"f1.rex", "f2.rex", "f3.rex", "f4.rex", "f5.rex"};
        for (const QString& name : names)
            writeRex(feed->filePath(name), manyPlots(300));
        configureFeed();
        saveAsIn(feed->filePath("stop.sqlite"));
        clearLog(w);

        QStringList seen;
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            const QString current = labelText(w, "lblFeedFile");
            if (!seen.contains(current))
                seen << current;
            // The log line doubles as the flag that stop was requested, so later ticks don't ask
            // again.
            if (current.contains("[2/5]") && !linesStarting(w, "Request").size())
                trigger(w, "actStop");
        });
        sampler.start(0);
        trigger(w, "actProcess");
        sampler.stop();

        QCOMPARE(w.analysis().processedFiles, (QStringList{"f1.rex", "f2.rex"}));
        const QStringList lines = logLines(w);
        const int request = lines.indexOf("Request to stop analyze.");
        QVERIFY(request > 0);
        QCOMPARE(lines.value(request + 1), QStringLiteral("Analyze will stop after current file, please wait."));
        QVERIFY(lines.indexOf("Processing file: f2.rex.") < request);
        QVERIFY(!lines.contains("Processing file: f3.rex."));
        QCOMPARE(linesStarting(w, "Coverage layer FL350:").size(), 1);
        QCOMPARE(linesStarting(w, "Analyze time").size(), 1);
        QCOMPARE(linesStarting(w, "Autosave").size(), 0);
        QCOMPARE(lines.last(), QStringLiteral("Analyze finish."));

        // The second run lists just the 5 - 2 = 3 files left and numbers them from 1. The exact
        // list also requires a tick of the sampler during each file.
        seen.clear();
        sampler.start(0);
        trigger(w, "actProcess");
        sampler.stop();
        QCOMPARE(seen, (QStringList{"Current File: <b>[1/3] f3.rex</b>", "Current File: <b>[2/3] f4.rex</b>",
                                    "Current File: <b>[3/3] f5.rex</b>"}));
        // Not stopped, saved before: the run saved itself.
        QCOMPARE(linesStarting(w, "Autosave").size(), 1);
    }

    void quitSignalStopsWithinTheFile()
    {
        // A logout 100 packets into a long file: the run ends there, as the
        // main window asks every tool to stop, and the file is not counted
        // as processed; nothing is saved.
        RadarCoverageWindow& w = *window;
        writeRex(feed->filePath("long.rex"), manyPlots(5000));
        configureFeed();
        saveAsIn(feed->filePath("quit.sqlite"));
        clearLog(w);
        // This has to exist before the signal is raised, as the default action of SIGTERM would
        // end the test process.
        QuitSignals quit;
        QObject::connect(&quit, &QuitSignals::received, &w, &RadarCoverageWindow::requestStop);
        QTimer logout;
        QObject::connect(&logout, &QTimer::timeout, [&] {
            if (w.analysis().counters.packetTotal >= 100) {
                // Stopped before raising, so the signal goes out once; the inactive timer later
                // proves that it was sent.
                logout.stop();
                std::raise(SIGTERM);
            }
        });
        logout.start(0);
        trigger(w, "actProcess");

        QVERIFY(!logout.isActive());
        QVERIFY(!w.isRunning());
        QVERIFY2(w.analysis().counters.packetTotal < 5000, qPrintable(QString::number(w.analysis().counters.packetTotal)));
        QCOMPARE(w.analysis().processedFiles, QStringList());
        QCOMPARE(linesStarting(w, "Reach file end").size(), 0);
        QCOMPARE(linesStarting(w, "Autosave").size(), 0);
    }

    void quitSignalAfterTheLastFileSavesNothing()
    {
        // The file is read to its end; the logout comes while the run draws
        // its summary, before the window's event loop runs again: the saved
        // analysis stays as it was.
        RadarCoverageWindow& w = *window;
        writeRex(feed->filePath("a.rex"), fourPlots());
        configureFeed();
        const QString file = feed->filePath("late.sqlite");
        saveAsIn(file);
        clearLog(w);
        QuitSignals quit;
        QObject::connect(&quit, &QuitSignals::received, &w, &RadarCoverageWindow::requestStop);
        auto* log = w.findChild<QPlainTextEdit*>(QStringLiteral("txtLog"));
        // textChanged is emitted while the summary line is being written, so the signal lands
        // before the run gets to its autosave. The test of caught() keeps later lines from raising
        // it again.
        QObject::connect(log, &QPlainTextEdit::textChanged, [&] {
            if (!QuitSignals::caught() && !linesStarting(w, "Analyze time").isEmpty())
                std::raise(SIGTERM);
        });
        trigger(w, "actProcess");

        QVERIFY(QuitSignals::caught());
        QCOMPARE(linesStarting(w, "Reach file end").size(), 1);
        QCOMPARE(linesStarting(w, "Autosave").size(), 0);
        // The file was saved before the run, when no recording had been processed; a count of 1
        // would mean the stopped run had written to it.
        QCOMPARE(sqlite(file, "SELECT count(*) FROM files"), QStringLiteral("0"));
    }

    // A run saves by itself only once the analysis has a file. The second run adds new.rex to the
    // results of a.rex: both sets of four plots hit the same cell, so the table has one row with 4
    // + 4 = 8 hits.
    void autosave()
    {
        RadarCoverageWindow& w = *window;
        writeRex(feed->filePath("a.rex"), fourPlots());
        configureFeed();
        trigger(w, "actProcess");
        QVERIFY(linesStarting(w, "Autosave").isEmpty());  // never saved

        const QString file = feed->filePath("x.sqlite");
        saveAsIn(file);
        QCOMPARE(sqlite(file, "SELECT count(*) FROM files"), QStringLiteral("1"));
        writeRex(feed->filePath("new.rex"), fourPlots());
        clearLog(w);
        trigger(w, "actProcess");
        QCOMPARE(linesStarting(w, "Autosave"), QStringList{"Autosave analyze to file " + file + "..."});
        QCOMPARE(sqlite(file, "SELECT file FROM files"), QStringLiteral("a.rex\nnew.rex"));
        QCOMPARE(sqlite(file, "SELECT hits FROM cell"), QStringLiteral("8"));
        QVERIFY(!w.analysis().dataChanged);
    }

    // Checks a run against an independent decoder: the capture is copied into a .rex, tshark
    // decodes the original, and the loop below applies filters and layers again in the test's own
    // code. Both sides then have to agree on counters and cells.
    void realCapture()
    {
        QOR_QREQUIRE_CAPTURE(capture, "cat_034_048.pcap");
        const QString tshark = QStandardPaths::findExecutable(QStringLiteral("tshark"));
        if (tshark.isEmpty())
            QSKIP("tshark not installed");

        // The capture's datagrams into a .rex through the library.
        std::unique_ptr<Qor::FileReader> reader(Qor::FileReader::create(Qor::RecFile::Pcap));
        QVERIFY(reader && reader->open(QString::fromStdString(capture), Qor::RecFile::Pcap));
        Qor::RexFileWriter writer;
        writer.setFilePath(feed->filePath("capture.rex"));
        QVERIFY(writer.open());
        int datagrams = 0;
        while (!reader->atEnd()) {
            const DataPacket packet = reader->read();
            // An empty read holds no message; written out, it would become an empty datagram,
            // which a run counts as bad.
            if (packet.data.isEmpty())
                continue;
            writer.write(packet);
            ++datagrams;
        }
        writer.close();
        QCOMPARE(datagrams, 100);

        // What tshark decodes, through the rules of a run with the defaults:
        // levels 0-420 in layers of 10, ranges up to 300 NM.
        QProcess p;
        // Decoding all UDP ports as ASTERIX makes the test independent of the ports in the
        // capture. With --no-duplicate-keys repeated fields come as arrays, which asArray() evens
        // out.
        p.start(tshark, {"-r", QString::fromStdString(capture), "-d", "udp.port==1-65535,asterix", "-T", "json",
                         "--no-duplicate-keys", "-J", "asterix"});
        QVERIFY(p.waitForFinished(60000));
        const QJsonArray frames = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        QCOMPARE(frames.size(), 100);
        quint64 blocks034 = 0, blocks048 = 0, records034 = 0, records048 = 0, qualified = 0, level = 0, range = 0;
        QMap<int, QMap<quint32, quint32>> cells;  // layer -> cell key -> hits
        for (const QJsonValue& frame : frames) {
            for (const QJsonValue& block : asArray(frame["_source"]["layers"]["asterix"])) {
                const int category = block["asterix.category"].toString().toInt();
                const QJsonArray records = asArray(block["asterix.message"]);
                (category == 48 ? blocks048 : blocks034) += 1;
                (category == 48 ? records048 : records034) += quint64(records.size());
                if (category != 48)
                    continue;
                for (const QJsonValue& record : records) {
                    const QJsonValue fl = record["asterix.048_090"]["asterix.048_090_FL"];
                    const double feet = fl.toString().toDouble() * 100.0;
                    // A missing level reads as an empty string and so as 0 feet, which is inside
                    // the window; only isUndefined() tells it apart.
                    if (fl.isUndefined() || feet < 0 || feet > 42000) {
                        ++level;
                        continue;
                    }
                    const QJsonValue polar = record["asterix.048_040"];
                    const double rho = polar["asterix.048_040_RHO"].toString().toDouble();
                    const double theta = polar["asterix.048_040_THETA"].toString().toDouble();
                    // Likewise a missing position would read as 0 NM and pass.
                    if (polar.isUndefined() || rho > 300) {
                        ++range;
                        continue;
                    }
                    ++qualified;
                    // Rounded twice, as the analysis does: FL354.5 becomes 355, and floor(35.5 +
                    // 0.5) = 36 gives layer 360. The key is cut instead: 120.9 NM at 90 degrees
                    // gives (120 << 12) + 1024 = 492544.
                    const int flightLevel = int(std::round(feet / 100.0));
                    const int layer = 10 * int(std::floor(flightLevel / 10.0 + 0.5));
                    cells[layer][(quint32(rho) << 12) + quint32(theta / (360.0 / 4096))] += 1;
                }
            }
        }

        RadarCoverageWindow& w = *window;
        configureFeed([](RadarCoverageConfigWindow& d) { child<QComboBox>(d, "cboFrame")->setCurrentIndex(2); });
        trigger(w, "actProcess");
        const RadarCoverageCounters& n = w.analysis().counters;
        QCOMPARE(n.packetTotal, 100u);
        QCOMPARE(n.packetBad, 0u);
        QCOMPARE(n.blockCat034, blocks034);
        QCOMPARE(n.blockCat048, blocks048);
        QCOMPARE(n.recordCat034, records034);
        QCOMPARE(n.recordCat048, records048);
        QCOMPARE(n.plotTotal, records048);
        QCOMPARE(n.plotQualified, qualified);
        QCOMPARE(n.plotFilteredLevel, level);
        QCOMPARE(n.plotFilteredRange, range);
        // Keeps the comparison from passing on two empty results.
        QVERIFY(qualified > 0);
        // Brought into the shape of the expected map, so that one comparison catches a missing
        // layer, an extra cell and a wrong hit count alike.
        QMap<int, QMap<quint32, quint32>> actual;
        for (auto layer = w.analysis().layers.cbegin(); layer != w.analysis().layers.cend(); ++layer)
            for (auto cell = layer->cells.cbegin(); cell != layer->cells.cend(); ++cell)
                actual[layer.key()][cell.key()] = cell->hits;
        QCOMPARE(actual, cells);
    }

private:
    // Accepts the settings dialog with the test's feed directory.
    void configureFeed(const std::function<void(RadarCoverageConfigWindow&)>& more = {})
    {
        // The extra step runs after the feed directory is set, so a test can change further
        // settings or override the directory itself.
        QVERIFY(configure(*window, [&](RadarCoverageConfigWindow& d) {
            child<QLineEdit>(d, "edtFeedDir")->setText(feed->path());
            if (more)
                more(d);
        }));
    }

    void saveAsIn(const QString& file)
    {
        // The name is captured by value because the hook outlives this call; it stays in place
        // until init() resets it or another call replaces it.
        CoverageDialogs::saveFileName = [file](QWidget*, const QString&, const QString&, const QString&) { return file; };
        trigger(*window, "actSaveAs");
        QCOMPARE(window->currentFile().absoluteFilePath(), file);
        // Both flags have to be clear, so that a change seen later comes from the run that
        // follows.
        QVERIFY(!window->analysis().configChanged && !window->analysis().dataChanged);
    }

    std::unique_ptr<QTemporaryDir> feed;
    std::unique_ptr<RadarCoverageWindow> window;
};

COVERAGE_TEST_MAIN(TestCoverageRun)
#include "tst_coveragerun.moc"
