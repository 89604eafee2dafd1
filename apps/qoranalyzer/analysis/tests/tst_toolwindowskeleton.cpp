// What the north-marker and delay windows share: settings check, run,
// statistics report, Stop, one run at a time, log saving, file choice, help.
#include "filesizelimit.h"
#include "toolwindowdriver.h"

#include <analysisconfigdialog.h>
#include <elidetext.h>
#include <indexfile.h>
#include <messagedelaywindow.h>
#include <radarnorthmarkerwindow.h>
#include <savedfile.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using fixtures::Datagram;

// Stands in for the browser. QDesktopServices calls the handler by slot name, so open() has to
// remain a slot taking one QUrl.
class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls << url; }
public:
    QList<QUrl> urls;
};

// Drives the windows through their actions and dialogs and judges them mostly by the text of the
// log pane. Runs and dialogs block the calling test, so what has to happen meanwhile is queued
// with a zero timer before the call and carried out by the event loop inside it.
class TestToolWindowSkeleton : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void configErrorBeforeOk_data() { windows(); }
    void configErrorBeforeOk();
    void statisticsReport();
    void durationRounding();
    void emptyRecording_data() { windows(); }
    void emptyRecording();
    void cleanRecordings_data();
    void cleanRecordings();
    void linesWhileRunning_data();
    void linesWhileRunning();
    void stopInterrupts();
    void oneRunAtATime();
    void openFailures();
    void saveLog();
    void fileChoiceRemembered();
    void cancelKeepsSettings();
    void helpAndIcons_data() { windows(); }
    void helpAndIcons();

private:
    // Fills the table for tests that hold for both windows; their _data slots just forward to it,
    // since QtTest finds a table by the test's name.
    void windows();
    std::unique_ptr<QMainWindow> window(const QString& kind = QStringLiteral("nmm"));
    QString rex(const QString& name, const QList<Datagram>& datagrams);
    void useFile(QMainWindow* w, const QString& path);
    static QStringList section(const QString& log, const QString& title);

    // Holds the current row's files. A replaced QTemporaryDir deletes its folder, so paths do not
    // outlast the row.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestToolWindowSkeleton::windows()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("north marker") << "nmm";
    QTest::newRow("delay") << "delay";
}

std::unique_ptr<QMainWindow> TestToolWindowSkeleton::window(const QString& kind)
{
    if (kind == QLatin1String("delay"))
        return std::make_unique<MessageDelayWindow>(nullptr);
    return std::make_unique<RadarNorthMarkerWindow>(nullptr);
}

// QtTest calls this before each data row as well as each test, so no row sees the files or the
// settings of another. Without clear(), a recording chosen earlier could be restored and the
// config error tests would not meet an empty setting.
void TestToolWindowSkeleton::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QSettings().clear();
}

QString TestToolWindowSkeleton::rex(const QString& name, const QList<Datagram>& datagrams)
{
    const QString path = m_dir->filePath(name);
    // An empty path tells that the recording could not be written.
    if (!fixtures::writeRex(path, datagrams))
        return QString();
    return path;
}

// Accepts the dialog, so the path becomes part of the settings the next run uses.
void TestToolWindowSkeleton::useFile(QMainWindow* w, const QString& path)
{
    fixtures::configure(w, [&](QDialog* d) { fixtures::setText(d, "edtFile", path); });
}

QStringList TestToolWindowSkeleton::section(const QString& log, const QString& title)
{
    const QStringList lines = log.split(QLatin1Char('\n'));
    const int at = lines.indexOf(title);
    // Packets have four lines (Total, Good, Bad, Rate); blocks and records have eight, with six
    // category lines between Total and Rate. A missing title gives an empty list, on which value()
    // returns an empty string, so the caller's comparison fails without a crash.
    return at < 0 ? QStringList() : lines.mid(at + 1, title == QLatin1String("Data Packets") ? 4 : 8);
}

void TestToolWindowSkeleton::configErrorBeforeOk()
{
    QFETCH(QString, kind);
    auto w = window(kind);
    QString logSeen;
    QWidget* modal = nullptr;
    // Has to be queued before run(), which does not return while the message box is open. The log
    // is read with the box still showing, proving the text is written first, and reject() then
    // lets run() go on.
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget();
        logSeen = fixtures::logText(w.get());
        if (modal)
            qobject_cast<QDialog*>(modal)->reject();
    });
    fixtures::run(w.get());
    QCOMPARE(logSeen, QStringLiteral("Config error!"));
    QVERIFY(modal && modal->parent() == w.get());
    // Closing the box adds nothing to the log: the run ends there.
    QCOMPARE(fixtures::logText(w.get()), QStringLiteral("Config error!"));
}

void TestToolWindowSkeleton::statisticsReport()
{
    // 12:00 is a datagram recorded empty: bad, and it must not move the last
    // time; the reader's empty reads at the end count nowhere. 11:00
    // holds no complete block (LEN 0xFF): bad, but its time counts. 11:30
    // carries a CAT048 block behind its marker, 11:45 an incomplete block
    // behind its marker: both good, every complete block counted.
    const QString path = rex("s.rex", {
        {"2024-01-01 10:00:00.000", fixtures::northMarker(0x465000)},
        {"2024-01-01 12:00:00.000", QByteArray()},
        {"2024-01-01 11:00:00.000", QByteArray::fromHex("2200FF")},
        {"2024-01-01 11:15:00.000", fixtures::northMarker(0x4F1A00)},
        {"2024-01-01 11:30:00.000", fixtures::northMarker(0x4F6400) + fixtures::cat048Plot()},
        {"2024-01-01 11:20:00.000", fixtures::northMarker(0x4F6400) + QByteArray::fromHex("2200FF")},
    });
    // The last datagram read is stamped 11:20, earlier than the one before it, so the span must
    // end at the latest time met, 11:30, and not at the last one read.
    auto w = window();
    useFile(w.get(), path);
    const QString log = fixtures::run(w.get());
    QVERIFY2(log.contains("\nStatistics:\nData processed from 2024-01-01T10:00:00Z to 2024-01-01T11:30:00Z\n"
                          "Data duration 1.50 hours\n"), qPrintable(log));
    const QStringList packets = section(log, "Data Packets");
    // Six datagrams, the recorded empty one included: four hold a complete block and two do not.
    QCOMPARE(packets.mid(0, 3), QStringList({"Total:\t6", "Good:\t4", "Bad:\t2"}));
    // The rate depends on how fast the machine is, so its form alone is checked.
    QVERIFY(packets.value(3).startsWith("Rate:\t") && packets.value(3).endsWith(" packets/second"));
    for (const char* title : {"Data Blocks", "Data Records"}) {
        const QStringList counts = section(log, title);
        // The datagrams hold 1 + 0 + 0 + 1 + 2 + 1 = 5 complete blocks. Records give the same
        // figures because each of these blocks carries one record.
        QCOMPARE(counts.mid(0, 7), QStringList({"Total:\t5", "CAT001:\t0", "CAT002:\t0", "CAT008:\t0",
                                                "CAT034:\t4", "CAT048:\t1", "Other:\t0"}));
    }
}

void TestToolWindowSkeleton::durationRounding()
{
    // 5430 s: round(90.5) / 60 = 1.5167.
    const QString path = rex("d.rex", {{"2024-01-01 10:00:00.000", fixtures::northMarker(0x465000)},
                                       {"2024-01-01 11:30:30.000", fixtures::northMarker(0x465000)}});
    auto w = window();
    useFile(w.get(), path);
    // The duration is rounded to whole minutes first: 90.5 becomes 91, and 91 / 60 prints as 1.52.
    // Dividing the seconds directly would give 1.508 and print 1.51.
    QVERIFY(fixtures::run(w.get()).contains("\nData duration 1.52 hours\n"));
}

namespace {
// Markers with one and the same time, equal to their packet's time: gap and delay are both 0, so
// the checks log nothing and the tests see just the run's own lines.
QList<Datagram> manyMarkers(int count)
{
    QList<Datagram> datagrams;
    for (int i = 0; i < count; ++i)
        datagrams << Datagram{"2024-01-01 10:00:00.000", fixtures::northMarker(0x465000)};
    return datagrams;
}
} // namespace

void TestToolWindowSkeleton::emptyRecording()
{
    QFETCH(QString, kind);
    const QString path = rex("empty.rex", {});
    auto w = window(kind);
    useFile(w.get(), path);
    const QString log = fixtures::run(w.get());
    // No datagram: no time span, and nothing counted.
    QVERIFY2(log.contains("\nStatistics:\n\n\nData Packets\nTotal:\t0\nGood:\t0\nBad:\t0\n"), qPrintable(log));
    QVERIFY(!log.contains("Data processed"));
    QVERIFY(!log.contains("Data duration"));
    // With nothing counted the rate is a plain 0, not a failed division.
    QCOMPARE(section(log, "Data Blocks").value(7), QStringLiteral("Rate:\t0 blocks/second"));
    QCOMPARE(section(log, "Data Records").value(0), QStringLiteral("Total:\t0"));
    QCOMPARE(section(log, "Data Records").value(7), QStringLiteral("Rate:\t0 records/second"));
}

void TestToolWindowSkeleton::cleanRecordings_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("index");
    QTest::newRow("north marker, .rex") << "nmm" << false;
    QTest::newRow("delay, .rex") << "delay" << false;
    QTest::newRow("north marker, index") << "nmm" << true;
}

void TestToolWindowSkeleton::cleanRecordings()
{
    // 100 sound datagrams, alone or split over the recordings of an index
    // (an empty one among them): the reader's empty reads at the end of each
    // recording are no datagrams.
    QFETCH(QString, kind);
    QFETCH(bool, index);
    const QList<Datagram> all = manyMarkers(100);
    QString path = rex("clean.rex", all);
    if (index) {
        // Split as 60, 0 and 40, so the total of 100 holds only if reading passes over the empty
        // recording in the middle and goes on to the third.
        const QList<QFileInfo> parts = {QFileInfo(rex("a.rex", all.mid(0, 60))), QFileInfo(rex("b.rex", {})),
                                        QFileInfo(rex("c.rex", all.mid(60)))};
        path = m_dir->filePath("clean.rei");
        Qor::IndexFile rei;
        rei.setDescription(QStringLiteral("three recordings"));
        rei.setFileList(parts);
        QVERIFY(rei.saveToFile(path));
    }
    auto w = window(kind);
    useFile(w.get(), path);
    const QString log = fixtures::run(w.get());
    // An empty read taken for a datagram would show here as Bad and raise the total.
    QCOMPARE(section(log, "Data Packets").mid(0, 3), QStringList({"Total:\t100", "Good:\t100", "Bad:\t0"}));
    QCOMPARE(section(log, "Data Blocks").value(0), QStringLiteral("Total:\t100"));
}

void TestToolWindowSkeleton::linesWhileRunning_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QString>("line");  // the run's first
    QTest::addColumn<int>("count");     // of such lines
    // Both settings are tried because a verified radar is known from the start, while otherwise a
    // second one might still appear and change how the lines name their radar. The visible result
    // has to be the same.
    for (bool verify : {false, true}) {
        const char* how = verify ? ", SAC/SIC verified" : "";
        // 2500 markers make 2499 gaps, as the first has no predecessor; each of the 2500 is late,
        // the first included.
        QTest::addRow("north marker%s", how) << "nmm" << verify
                                             << "[NMM] North mark missing detected at 10:00:10.000" << 2499;
        QTest::addRow("delay%s", how) << "delay" << verify
                                      << "Delay warning: Tx 10:00:00.000 Rx 10:00:00.300 Delay 300 msec" << 2500;
    }
}

void TestToolWindowSkeleton::linesWhileRunning()
{
    QFETCH(QString, kind);
    QFETCH(bool, verify);
    QFETCH(QString, line);
    QFETCH(int, count);
    // One radar (1/2) whose north markers come 10 s apart, each received
    // 300 ms after it was sent: every marker but the first is a gap (5 s
    // turn, 20 % tolerance) and a late message (over 200 ms).
    constexpr int kMarkers = 2500;
    QList<Datagram> datagrams;
    const QDateTime start = fixtures::utc("2024-01-01 10:00:00.000");
    // The last marker comes 24990 s after the first, at 16:56:30, so the run does not cross
    // midnight and the gaps are all 10 s.
    for (int i = 0; i < kMarkers; ++i) {
        const QTime sent = start.addSecs(10 * i).time();
        datagrams << Datagram{start.addSecs(10 * i).addMSecs(300).toString("yyyy-MM-dd hh:mm:ss.zzz"),
                              fixtures::northMarker(fixtures::tod(sent.hour(), sent.minute(), sent.second(), 0))};
    }
    const QString path = rex("lone.rex", datagrams);
    auto w = window(kind);
    fixtures::configure(w.get(), [&](QDialog* d) {
        fixtures::setText(d, "edtFile", path);
        fixtures::setText(d, "edtSensorSAC", "1");
        fixtures::setText(d, "edtSensorSIC", "2");
        fixtures::setChecked(d, "chkVerifySacSic", verify);
        if (kind == QLatin1String("nmm"))
            fixtures::setChecked(d, "chkAnalysisNmm", true);
    });
    // The pane as the user sees it at the run's first turn of the event
    // loop, after its 1000th packet.
    QString seen;
    // Queued before run(), so it fires the first time the run lets the event loop turn. Read after
    // run() the log would be complete and say nothing about when the lines appeared.
    QTimer::singleShot(0, [&] { seen = fixtures::logText(w.get()); });
    const QString log = fixtures::run(w.get());
    QVERIFY2(seen.contains("Analysis start.\n" + line + "\n"), qPrintable(seen.right(300)));
    // Shows that the text was captured with the run still going.
    QVERIFY(!seen.contains("Analysis finish."));
    // Every line once, as it stands for one radar.
    const QString head = line.section(QRegularExpression("\\d"), 0, 0);
    QCOMPARE(log.count("\n" + head), count);
    // With a single radar no line names it, the closing report included.
    QVERIFY(!log.contains("SAC:001 SIC:002"));
}

void TestToolWindowSkeleton::stopInterrupts()
{
    // Long enough that the event loop turns before the end; a recording finished before the first
    // turn would leave nothing to stop.
    const QString path = rex("many.rex", manyMarkers(5000));
    auto w = window();
    useFile(w.get(), path);
    QSignalSpy finished(w.get(), SIGNAL(runFinished()));
    bool runningSeen = false;
    // Reads isRunning() before triggering Stop, from inside the run. The cast to
    // RadarNorthMarkerWindow holds because window() without a kind creates one.
    QTimer::singleShot(0, [&] {
        runningSeen = static_cast<RadarNorthMarkerWindow*>(w.get())->isRunning();
        w->findChild<QAction*>("actStop")->trigger();
    });
    const QString log = fixtures::run(w.get());
    QVERIFY(runningSeen);
    // The message ends the log: a stopped run gives no statistics for the part it did read.
    QVERIFY(log.endsWith("\nAnalysis interrupted!"));
    QVERIFY(!log.contains("Statistics:"));
    // runFinished() is sent for an interrupted run too, and once, so whatever waits for it is not
    // left waiting.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!static_cast<RadarNorthMarkerWindow*>(w.get())->isRunning());
}

void TestToolWindowSkeleton::oneRunAtATime()
{
    const QString path = rex("many.rex", manyMarkers(5000));
    auto w = window();
    useFile(w.get(), path);
    int tries = 0;
    bool disabled = true;
    // Every turn of the event loop inside the run tries to start it again
    // and to open the settings.
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
        ++tries;
        // Accumulates over the turns: a single turn with either action enabled makes it false for
        // good.
        disabled = disabled && !w->findChild<QAction*>("actStart")->isEnabled()
                   && !w->findChild<QAction*>("actConfig")->isEnabled();
        // Triggering a disabled action does nothing, which is what keeps a second run or a
        // settings dialog from starting inside the first.
        w->findChild<QAction*>("actStart")->trigger();
        w->findChild<QAction*>("actConfig")->trigger();
        QVERIFY(!QApplication::activeModalWidget());
    });
    // A repeating timer of 0 ms fires at each turn of the event loop, unlike the single shots in
    // the other tests.
    timer.start(0);
    const QString log = fixtures::run(w.get());
    timer.stop();
    // Without a turn inside the run, disabled would still be true from its initial value and prove
    // nothing.
    QVERIFY(tries > 0);
    QVERIFY(disabled);
    // The full count shows that the attempts neither cut the run short nor restarted it.
    QCOMPARE(section(log, "Data Packets").value(1), QStringLiteral("Good:\t5000"));
    QCOMPARE(log.count("Analysis start."), 1);
    // The actions must come back once the run is over, or the window could be used just once.
    QVERIFY(w->findChild<QAction*>("actStart")->isEnabled());
    QVERIFY(w->findChild<QAction*>("actConfig")->isEnabled());
}

void TestToolWindowSkeleton::openFailures()
{
    // The format comes from the file name, case-sensitively: ".REX" has none.
    const QString upper = rex("X.REX", manyMarkers(1));
    auto w = window();
    useFile(w.get(), upper);
    const QString log = fixtures::run(w.get());
    // The configuration is logged before the file is opened, so a failed run still tells which
    // file and radar it was meant for.
    QVERIFY(log.startsWith("Configuration:\nFile: " + upper + "\nSAC/SIC: 000/000\n"));
    QVERIFY(log.endsWith("\nFailed to open recording file!"));

    // An index is read for the recordings it lists, and says which it skips;
    // with none left, it fails as a bad recording does.
    const QString missing = m_dir->filePath("missing.rex");
    const QString skipped = "Skipped: Entry #1 " + missing + ": No such file or directory";
    // The missing recording is entry 1 in both rounds. With a good one behind it the run goes on
    // and counts 3 packets; alone, it leaves nothing to read.
    for (const bool some : {true, false}) {
        QList<QFileInfo> listed = {QFileInfo(missing)};
        if (some)
            listed << QFileInfo(rex("good.rex", manyMarkers(3)));
        Qor::IndexFile rei;
        rei.setFileList(listed);
        const QString index = m_dir->filePath("some.rei");
        QVERIFY(rei.saveToFile(index));
        useFile(w.get(), index);
        const QString ran = fixtures::run(w.get());
        if (some) {
            QVERIFY2(ran.contains("\n" + skipped + "\n"), qPrintable(ran));
            QCOMPARE(section(ran, "Data Packets").value(0), QStringLiteral("Total:\t3"));
        } else {
            // On failure the skipped entries follow the error message, so they are the last thing
            // in the log.
            QVERIFY2(ran.endsWith("\nFailed to open recording file!\n" + skipped), qPrintable(ran));
        }
    }

    // A file deleted after the dialog was accepted fails the settings check.
    const QString gone = rex("gone.rex", manyMarkers(1));
    // The file has to exist while the dialog is accepted and be gone before the run, which makes
    // the run's own check find it missing.
    useFile(w.get(), gone);
    QFile::remove(gone);
    // Closes the message box that the failed check opens; queued first because run() blocks on
    // that box.
    QTimer::singleShot(0, [] { qobject_cast<QDialog*>(QApplication::activeModalWidget())->reject(); });
    QCOMPARE(fixtures::run(w.get()), QStringLiteral("Config error!"));
}

void TestToolWindowSkeleton::saveLog()
{
    const QString path = rex("s.rex", manyMarkers(3));
    auto w = window();
    useFile(w.get(), path);
    const QString log = fixtures::run(w.get());
    const QString target = m_dir->filePath("saved.log");
    QStringList asked;
    // Replaces the file dialog, which would otherwise wait for a user. The captions are recorded
    // and the target path is returned as if chosen.
    AnalysisToolWindow::setSaveFileDialog([&](QWidget*, const QString& caption, const QString&, const QString& filter) {
        asked << caption << filter;
        return target;
    });
    w->findChild<QAction*>("actLog")->trigger();
    QCOMPARE(asked, QStringList({"Save Log File", "Log File (*.log)"}));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), log);

    // A long path is cut on screen only: the saved log names it whole.
    const QString folder = QString(120, 'd') + "/" + QString(120, 'e');
    QVERIFY(QDir(m_dir->path()).mkpath(folder));
    const QString deep = rex(folder + "/s.rex", manyMarkers(3));
    useFile(w.get(), deep);
    const QString shown = fixtures::run(w.get());
    QVERIFY(shown.contains("\nFile: " + elideMiddle(deep) + "\n"));
    QVERIFY(!shown.contains(deep));
    w->findChild<QAction*>("actLog")->trigger();
    // QFile refuses to open a file object that is already open, and it still holds the first save;
    // reopening reads the new content.
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The saved text must equal the pane's text with just the shortened path put back in full.
    QCOMPARE(QString::fromUtf8(file.readAll()), QString(shown).replace(elideMiddle(deep), deep));
    file.close();

    // An empty path is what a cancelled dialog returns. The target is removed first, so its
    // absence afterwards shows that nothing was written.
    AnalysisToolWindow::setSaveFileDialog([](QWidget*, const QString&, const QString&, const QString&) { return QString(); });
    QFile::remove(target);
    w->findChild<QAction*>("actLog")->trigger();
    QVERIFY(!QFile::exists(target));

    // A save that fails keeps what the target held and says so: a full disk
    // (writes beyond 16 octets fail), a folder that is not there.
    QStringList warnings;
    SavedFile::warning = [&](QWidget*, const QString& title, const QString& text) { warnings << title << text; };
    // The full disk goes first and leaves the target in place with its old content, which is why
    // the folder listing below finds saved.log in the second round too.
    for (const bool full : {true, false}) {
        const QString chosen = full ? target : m_dir->filePath("missing/saved.log");
        AnalysisToolWindow::setSaveFileDialog([&](QWidget*, const QString&, const QString&, const QString&) { return chosen; });
        if (full) {
            file.close();
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old content");
            file.close();
        }
        warnings.clear();
        {
            // The extra scope ends the limit's life straight after the save, before the test
            // writes anything further. The log is longer than 16 octets, so the save has to fail.
            FileSizeLimit limit(16);
            // Were the limit not in force, the save would succeed and the failure below would be
            // blamed on the wrong thing.
            QVERIFY(limit.isActive());
            w->findChild<QAction*>("actLog")->trigger();
        }
        QCOMPARE(warnings.value(0), QStringLiteral("Save Log File"));
        QCOMPARE(warnings.value(1), "Failed to save file\n" + chosen + "\n"
                                        + (full ? QStringLiteral("File too large") : QStringLiteral("No such file or directory")));
        // No temporary file is left beside the target.
        QCOMPARE(QDir(m_dir->path()).entryList({"saved.log*"}, QDir::Files), QStringList{"saved.log"});
        // The target of the first round is still there after the failure, and in the second no
        // file, nor its folder, was created.
        QCOMPARE(QFileInfo::exists(chosen), full);
        if (full) {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("old content"));
            file.close();
        }
    }
}

void TestToolWindowSkeleton::fileChoiceRemembered()
{
    const QString chosen = rex("chosen.rex", manyMarkers(1));
    QStringList starts;
    // Counts the calls through starts: the first returns the recording, later ones an empty path,
    // as a cancelled dialog does.
    AnalysisConfigDialog::setOpenFileDialog([&](QWidget*, const QString& caption, const QString& start, const QString& filter) {
        starts << start;
        if (starts.size() == 1) {
            // The inner lambda is needed because QCOMPARE leaves the function with a bare return
            // on failure, which does not compile in a lambda that returns a QString.
            [&] {
                QCOMPARE(caption, QStringLiteral("Select Recording File"));
                QCOMPARE(filter, QStringLiteral("All Supported File (*.rex *.rei);;Qorkit Recording File (*.rex);;"
                                                "Qorkit Index File (*.rei)"));
            }();
        }
        return starts.size() == 1 ? chosen : QString();
    });
    auto w = window();
    fixtures::configure(w.get(), [&](QDialog* d) {
        d->findChild<QPushButton*>("btnFile")->click();
        QCOMPARE(d->findChild<QLineEdit*>("edtFile")->text(), chosen);
        d->findChild<QPushButton*>("btnFile")->click();  // cancelled: nothing changes
        QCOMPARE(d->findChild<QLineEdit*>("edtFile")->text(), chosen);
    });
    // The whole path of the chosen file is stored under this key, not just its folder, and the
    // second dialog starts from it. The cancelled choice has not overwritten it.
    QCOMPARE(QSettings().value("RadarNorthMarkerAnalyze/inputDir").toString(), chosen);
    QCOMPARE(starts.value(1), chosen);
    QVERIFY(fixtures::run(w.get()).contains("Analysis finish."));
}

void TestToolWindowSkeleton::cancelKeepsSettings()
{
    const QString path = rex("s.rex", manyMarkers(1));
    auto w = window();
    fixtures::configure(w.get(), [&](QDialog* d) {
        fixtures::setText(d, "edtFile", path);
        fixtures::setText(d, "edtSensorSAC", "12");
        fixtures::setText(d, "edtSensorSIC", "252");
    });
    // The last argument, false, closes the dialog without accepting it, so the 99 typed here must
    // not reach the run.
    fixtures::configure(w.get(), [&](QDialog* d) { fixtures::setText(d, "edtSensorSAC", "99"); }, false);
    QVERIFY(fixtures::run(w.get()).contains("\nSAC/SIC: 012/252\n"));
    QString shown;
    // Reopened, the dialog still shows the 99 although the run used 012: its fields keep what was
    // typed, and the settings change on acceptance alone.
    fixtures::configure(w.get(), [&](QDialog* d) { shown = d->findChild<QLineEdit*>("edtSensorSAC")->text(); }, false);
    QCOMPARE(shown, QStringLiteral("99"));
}

void TestToolWindowSkeleton::helpAndIcons()
{
    QFETCH(QString, kind);
    auto w = window(kind);
    UrlCatcher catcher;
    // All three schemes are caught, so the test holds whether the help is a local file or a web
    // page, and no browser is started.
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    w->findChild<QAction*>("actHelp")->trigger();
    // The handlers are removed before the checks, since a failed one returns at once and would
    // leave them pointing at a destroyed catcher.
    for (const char* scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(scheme);
    QCOMPARE(catcher.urls.size(), 1);
    const QString topic = kind == "delay" ? "message_transmission_delay" : "radar_north_marker_and_sector_missing";
    QVERIFY2(catcher.urls[0].toString().endsWith("/docs/" + topic + ".html"), qPrintable(catcher.urls[0].toString()));

    QVERIFY(!w->windowIcon().isNull());
    // The pixmap is asked for because an icon made from a missing image file need not be null
    // itself; an empty pixmap reveals it. The action's name is the failure message.
    for (const char* action : {"actConfig", "actStart", "actStop", "actLog", "actClose", "actHelp"})
        QVERIFY2(!w->findChild<QAction*>(action)->icon().pixmap(32).isNull(), action);
}

TOOLWINDOW_TEST_MAIN(TestToolWindowSkeleton)
#include "tst_toolwindowskeleton.moc"
