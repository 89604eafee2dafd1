// The RDCU recording viewer, driven by its object names offscreen, over
// fixture F (rdcutestfiles.h) and the system gzip; its .rex output is read
// back with xmllint.
#include "filesizelimit.h"
#include "rdcudialogs.h"
#include "rdcutestfiles.h"
#include "rdcuwindowtesting.h"
#include "rdcuviewconfigwindow.h"
#include "rdcuviewwindow.h"

#include <quitsignals.h>

#include <QAction>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <csignal>
#include <unistd.h>

#include <memory>

using namespace RdcuWindowTest;

using RdcuTest::utc;

namespace {

// entries() lists hidden names too, as the search for .saving- files below relies on, so an
// unfinished file with a dot name counts.
bool isEmptyDir(const QString& path)
{
    return entries(path).isEmpty();
}

// One row of the channel table: name, format, count, first and last time.
QStringList rowTexts(QObject* window, int row)
{
    // Column 0 holds a radio button as cell widget and has its text there; columns 1 to 4 are
    // plain items.
    auto* table = child<QTableWidget>(window, "tblChannels");
    QStringList texts{static_cast<QRadioButton*>(table->cellWidget(row, 0))->text()};
    for (int column = 1; column < 5; ++column)
        texts << table->item(row, column)->text();
    return texts;
}

QStringList emptyRow(int row)
{
    return {row == 0 ? QString("LAN") : QString("Serial Line %1").arg(row), "UNKNOWN", "0", "", ""};
}

} // namespace

// The dialogs are replaced once, in initTestCase(), by functions that answer from the members
// below and count how often they are asked. A test sets an answer, triggers an action and then
// looks at the window, at messages and at the files. Actions run their whole pass inside
// trigger(), so results can be checked on the next line; tests that need to act during a pass use
// a timer.
class TestRdcuViewer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshWindow();
    void opensF_data();
    void opensF();
    void failedOpeningKeepsTable_data();
    void failedOpeningKeepsTable();
    void copiesAreRemoved();
    void beginEqualsEnd();
    void cutRecording_data();
    void cutRecording();
    void refreshBeforeBegin();
    void extraction_data();
    void extraction();
    void extractionRefused_data();
    void extractionRefused();
    void extractionOntoTheRecording();
    void stopDuringExtraction();
    void quitSignalDuringExtractionKeepsTheEarlierFile();
    void quitSignalDuringDecompressionKeepsWhatIsShown();
    void fullDiskKeepsOutput_data();
    void fullDiskKeepsOutput();
    void unwritableAsUnprivilegedUser();

private:
    // Opens `path` through the Open action.
    void open(RdcuViewWindow& window, const QString& path);
    // Checks the table and counters that F gives.
    void verifyF(RdcuViewWindow& window);
    // Shows `window` on a recording of 50,000 records, serial line 1 chosen
    // and `output` as the extraction's answer.
    void openForLongExtraction(RdcuViewWindow& window, const QString& output);

    QTemporaryDir home;
    QTemporaryDir work;
    std::unique_ptr<QTemporaryDir> scratch;   // TMPDIR
    QByteArray savedPath;
    QString fPath;
    QString fzPath;

    // The dialog seams' answers and records.
    QString openAnswer;
    int openAsked = 0;
    // Plays the user in the extraction dialog: it fills in the fields and returns whether the
    // dialog was accepted. Left null, as init() does, the dialog counts as cancelled.
    std::function<bool(RdcuViewConfigWindow*)> configure;
    int configAsked = 0;
    QList<Message> messages;
};

void TestRdcuViewer::initTestCase()
{
    QVERIFY(home.isValid() && work.isValid());
    // Settings then go to a directory of the test and not to those of the user who runs it.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch->isValid());
    qputenv("TMPDIR", scratch->path().toLocal8Bit());
    savedPath = qgetenv("PATH");

    fPath = work.filePath(RdcuTest::kFName);
    fzPath = fPath + ".Z";
    QVERIFY(RdcuTest::writeFile(fPath, RdcuTest::fixtureF()));
    QVERIFY(RdcuTest::gzipFile(fPath, fzPath));

    // A wrong caption or filter gives an empty answer, as if the dialog had been cancelled, so a
    // test that opens a file fails on what it finds loaded.
    RdcuDialogs::openFileName = [this](QWidget*, const QString& caption, const QString&, const QString& filter) {
        ++openAsked;
        if (caption != "Load RDCU Recording File"
            || filter != "RDCU Recording File (*.Z);;Decompressed RDCU Recording File (*.*)")
            return QString();
        return openAnswer;
    };
    RdcuDialogs::exec = [this](QDialog* dialog) {
        ++configAsked;
        return configure && configure(qobject_cast<RdcuViewConfigWindow*>(dialog));
    };
    recordMessages(messages);
}

// Runs before each data row. openAnswer is not reset, since open() sets it each time; PATH and the
// working directory are put back in cleanup(), which also runs after a failure.
void TestRdcuViewer::init()
{
    messages.clear();
    openAsked = 0;
    configAsked = 0;
    configure = nullptr;
}

void TestRdcuViewer::cleanup()
{
    qputenv("PATH", savedPath);
    QDir::setCurrent(work.path());
}

void TestRdcuViewer::open(RdcuViewWindow& window, const QString& path)
{
    openAnswer = path;
    child<QAction>(&window, "actOpen")->trigger();
}

// Goes through all 65 rows, so a record booked under a wrong channel shows as a wrong row. Times
// are shown in whole seconds: R2 at 10:15:00.250 reads 10:15:00. A QCOMPARE that fails here leaves
// only this function; the caller goes on, with the test already marked as failed.
void TestRdcuViewer::verifyF(RdcuViewWindow& window)
{
    QCOMPARE(text(&window, "lblBeginTime"), QString("2017-06-20 10:00:00"));
    QCOMPARE(text(&window, "lblEndTime"), QString("2017-06-20 11:00:00"));
    for (int row = 0; row < 65; ++row) {
        QStringList expected = emptyRow(row);
        if (row == 0)
            expected = QStringList{"LAN", "ASTERIX ADS-B/MLAT", "1", "2017-06-20 10:00:00", "2017-06-20 10:00:00"};
        else if (row == 1)
            expected = QStringList{"Serial Line 1", "ASTERIX RADAR", "1", "2017-06-20 10:15:00", "2017-06-20 10:15:00"};
        else if (row == 5)
            expected = QStringList{"Serial Line 5", "ASTERIX RADAR", "1", "2017-06-20 10:45:00", "2017-06-20 10:45:00"};
        else if (row == 64)
            expected = QStringList{"Serial Line 64", "AIRCAT", "1", "2017-06-20 10:30:00", "2017-06-20 10:30:00"};
        QCOMPARE(rowTexts(&window, row), expected);
    }
    QCOMPARE(text(&window, "lblNumMessage"), QString("5"));
    QCOMPARE(text(&window, "lblNumSerialMessage"), QString("3"));
    QCOMPARE(text(&window, "lblNumLanMessage"), QString("1"));
    QCOMPARE(child<QStatusBar>(&window, "statusBar")->currentMessage(), QString("Done"));
    // isHidden() is asked and not isVisible(), which would be false for each child of a window
    // that was not shown, as in copiesAreRemoved().
    QVERIFY(child<QProgressBar>(&window, "pgbProgress")->isHidden());
}

void TestRdcuViewer::freshWindow()
{
    RdcuViewWindow window(nullptr);
    window.show();
    QCOMPARE(window.windowTitle(), QString("RDCU Recording File Viewer"));
    QVERIFY(!window.windowIcon().isNull());
    QStringList actions;
    for (QAction* action : child<QToolBar>(&window, "tbMain")->actions()) {
        actions << (action->isSeparator() ? QString("|") : action->text());
        // An icon made from a file name is not null even if the file does not load, so a pixmap is
        // asked for.
        QVERIFY(action->isSeparator() || !action->icon().pixmap(32).isNull());
    }
    QCOMPARE(actions, (QStringList{"Open...", "|", "Statistic", "Extract", "Stop"}));

    auto* table = child<QTableWidget>(&window, "tblChannels");
    QCOMPARE(table->rowCount(), 65);
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column)
        headers << table->horizontalHeaderItem(column)->text();
    QCOMPARE(headers, (QStringList{"Name", "Format", "Num Msg", "Beging Time", "End Time"}));
    for (int row = 0; row < 65; ++row)
        QCOMPARE(rowTexts(&window, row), emptyRow(row));
    for (const char* label : {"lblNumMessage", "lblNumSerialMessage", "lblNumLanMessage", "lblNumExtractedMessage"})
        QCOMPARE(text(&window, label), QString("0"));
    QCOMPARE(child<QGroupBox>(&window, "groupBox")->title(), QString("Channles"));
    QVERIFY(child<QLabel>(&window, "lblNumMessageCpation"));
    QVERIFY(child<QProgressBar>(&window, "pgbProgress")->isHidden());
    QVERIFY(child<QStatusBar>(&window, "statusBar")->currentMessage().isEmpty());

    // The radio buttons exclude each other across the rows.
    auto radio = [&](int row) { return static_cast<QRadioButton*>(table->cellWidget(row, 0)); };
    radio(3)->setChecked(true);
    radio(40)->setChecked(true);
    QVERIFY(!radio(3)->isChecked());

    // Statistic and Extract without a recording do nothing.
    child<QAction>(&window, "actStatistic")->trigger();
    child<QAction>(&window, "actExtract")->trigger();
    // Without a recording Extract stops before its dialog, so it is not asked for at all.
    QCOMPARE(configAsked, 0);
    QVERIFY(messages.isEmpty());
    QCOMPARE(text(&window, "lblNumMessage"), QString("0"));
}

void TestRdcuViewer::opensF_data()
{
    QTest::addColumn<QString>("name");    // of the file opened; empty: F
    QTest::addColumn<bool>("compressed");
    QTest::newRow("F") << QString() << false;
    QTest::newRow("F.Z, a gzip planted in the working directory") << QString("20170620102017062011.Z") << true;
    // Only "Z" marks a compressed recording: "f.z" is read as it stands.
    QTest::newRow("f.z, not compressed") << QString("f.z") << false;
}

// The gzip is planted in the working directory for each row, and its marker must be absent at the
// end even where nothing is decompressed. With no name given F is opened where it lies; otherwise
// a copy under the wanted name is.
void TestRdcuViewer::opensF()
{
    QFETCH(QString, name);
    QFETCH(bool, compressed);
    QTemporaryDir cwd(work.filePath("cwd-XXXXXX"));
    const QString marker = RdcuTest::plantGzip(cwd.path());
    QVERIFY(!marker.isEmpty());
    QVERIFY(QDir::setCurrent(cwd.path()));

    QString path = fPath;
    if (!name.isEmpty()) {
        path = cwd.filePath(name);
        QVERIFY(compressed ? QFile::copy(fzPath, path) : QFile::copy(fPath, path));
    }
    RdcuViewWindow window(nullptr);
    window.show();
    // Attached before open(), because the pass starts and ends within that call and its signal
    // would be missed afterwards.
    QSignalSpy finished(&window, &RdcuViewWindow::runFinished);
    open(window, path);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).text));
    QCOMPARE(text(&window, "lblFileName"), QFileInfo(path).fileName());
    // For a .Z this is the size of the compressed file chosen, not of the copy that is read.
    QCOMPARE(text(&window, "lblFileSize"), QString("%1 Bytes").arg(QFileInfo(path).size()));
    verifyF(window);
    QVERIFY(!QFileInfo::exists(marker));
    QCOMPARE(finished.count(), 1);
    QVERIFY(!window.isRunning());
    // The copy has to stay as long as the recording is shown, since Statistic below reads it
    // again. A plain file has none.
    QCOMPARE(isEmptyDir(scratch->path()), !compressed);

    // Statistic counts the same again.
    child<QAction>(&window, "actStatistic")->trigger();
    // Still 5 and not 10: each pass starts its counters from zero.
    verifyF(window);
}

void TestRdcuViewer::failedOpeningKeepsTable_data()
{
    QTest::addColumn<QByteArray>("octets");   // of the file opened; empty: none
    QTest::addColumn<QByteArray>("path");     // PATH; empty: unchanged
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QFile fz(fzPath);
    QVERIFY(fz.open(QIODevice::ReadOnly));
    const QByteArray whole = fz.readAll();
    // A gzip file ends with 8 octets of checksum and length; cutting 20 takes these and the end of
    // the data, so gzip fails only near the end.
    QTest::newRow("truncated .Z") << whole.left(whole.size() - 20) << QByteArray()
                                  << QString("20170620112017062012.Z") << QString("Failed to decompress file ");
    QTest::newRow("no gzip on PATH") << whole << QByteArray("/nonexistent")
                                     << QString("20170620112017062012.Z") << QString("Failed to decompress file ");
    QTest::newRow("missing file") << QByteArray() << QByteArray()
                                  << QString("20170620112017062012") << QString("Failed to load file ");
    QTest::newRow("short header") << QByteArray(20, '\0') << QByteArray()
                                  << QString("20170620112017062012") << QString("Failed to load file ");
}

// F is loaded first, so there is a table that the failed opening could spoil. The old counts have
// to stay, one box names the file with its full path, and the window is ready for the next
// opening.
void TestRdcuViewer::failedOpeningKeepsTable()
{
    QFETCH(QByteArray, octets);
    QFETCH(QByteArray, path);
    QFETCH(QString, name);
    QFETCH(QString, text);
    RdcuViewWindow window(nullptr);
    window.show();
    open(window, fPath);
    verifyF(window);

    const QString bad = work.filePath(name);
    // Several rows use the same name, so a file from the row before has to go; otherwise the
    // missing file would be there.
    QFile::remove(bad);
    if (!octets.isEmpty())
        QVERIFY(RdcuTest::writeFile(bad, octets));
    if (!path.isEmpty())
        qputenv("PATH", path);
    open(window, bad);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    QCOMPARE(messages[0].title, QString("Error"));
    QCOMPARE(messages[0].text, text + bad);
    QCOMPARE(rowTexts(&window, 0)[2], QString("1"));
    // The leading colons reach the helper function, which the fetched column text hides here.
    QCOMPARE(::text(&window, "lblNumMessage"), QString("5"));
    QVERIFY(isEmptyDir(scratch->path()));
    QVERIFY(!window.isRunning());
    QVERIFY(child<QAction>(&window, "actOpen")->isEnabled());
}

// A window holds at most one copy and drops it when another recording takes its place or when the
// window is destroyed. Opening F.Z twice is the case where old and new stand for the same
// recording: one entry has to remain in TMPDIR.
void TestRdcuViewer::copiesAreRemoved()
{
    {
        RdcuViewWindow window(nullptr);
        open(window, fzPath);
        QVERIFY(!isEmptyDir(scratch->path()));
        open(window, fPath);
        verifyF(window);
        QVERIFY(isEmptyDir(scratch->path()));
        open(window, fzPath);
        open(window, fzPath);   // the new copy replaces the old
        QCOMPARE(entries(scratch->path()).size(), 1);
        verifyF(window);
    }
    QVERIFY(isEmptyDir(scratch->path()));
}

void TestRdcuViewer::beginEqualsEnd()
{
    // A header whose span is empty, and one that runs backwards: progress 0
    // for every record, and the pass ends with "Done".
    for (quint32 end : {RdcuTest::k10h, RdcuTest::k10h - 60}) {
        const QString path = work.filePath("20170620102017062010");
        QVERIFY(RdcuTest::writeFile(path, RdcuTest::header(RdcuTest::k10h, end)
                                              + RdcuTest::record(RdcuTest::k10h, 0, 1, 0, "ab")
                                              + RdcuTest::record(RdcuTest::k10h + 10, 0, 1, 0, "cd")));
        RdcuViewWindow window(nullptr);
        open(window, path);
        QVERIFY(messages.isEmpty());
        // Both records count although they lie at or after the end in the header, at 10:00:00 and
        // 10:00:10: the span serves the progress and does not filter.
        QCOMPARE(rowTexts(&window, 2)[2], QString("2"));
        QCOMPARE(child<QStatusBar>(&window, "statusBar")->currentMessage(), QString("Done"));
    }
}

void TestRdcuViewer::cutRecording_data()
{
    // A record header takes 28 octets, so left(28 + 3) cuts inside the payload and left(10) inside
    // the header. Added to the 5 messages of F, 3 of them serial, the first row gives 6 and 4 and
    // the second leaves 5 and 3.
    QTest::addColumn<QByteArray>("tail");        // after F
    QTest::addColumn<QStringList>("lineFive");   // the row of serial line 4
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QString>("serial");
    const QString r6 = "2017-06-20 10:45:00";
    // A record of line 4 at 10:50:00 declaring 100 octets, 3 of them there:
    // a message with what it has.
    QTest::newRow("payload cut") << RdcuTest::record(RdcuTest::k10h + 3000, 0, 4, 0, QByteArray(100, 'x')).left(28 + 3)
                                 << QStringList{"Serial Line 5", "ASTERIX RADAR", "2", r6, "2017-06-20 10:50:00"}
                                 << "6" << "4";
    // 10 octets of a record header: no record, nothing counted.
    QTest::newRow("header cut") << RdcuTest::record(RdcuTest::k10h + 3000, 0, 4, 0, "ab").left(10)
                                << QStringList{"Serial Line 5", "ASTERIX RADAR", "1", r6, r6} << "5" << "3";
}

void TestRdcuViewer::cutRecording()
{
    QFETCH(QByteArray, tail);
    QFETCH(QStringList, lineFive);
    // Here messages is the expected count and hides the member that lists the message boxes.
    QFETCH(QString, messages);
    QFETCH(QString, serial);
    const QString path = work.filePath("20170620102017062012");
    QVERIFY(RdcuTest::writeFile(path, RdcuTest::fixtureF() + tail));
    RdcuViewWindow window(nullptr);
    open(window, path);
    QCOMPARE(rowTexts(&window, 5), lineFive);
    QCOMPARE(text(&window, "lblNumMessage"), messages);
    QCOMPARE(text(&window, "lblNumSerialMessage"), serial);
    QCOMPARE(text(&window, "lblNumLanMessage"), QString("1"));
}

void TestRdcuViewer::refreshBeforeBegin()
{
    // Header 10:00 to 11:00; records 1 to 1024 at 09:59 and 1025 to 2048 at
    // 10:30. The refresh on record 1024 gives -60000 * 100 / 3600000 = -1,
    // which as an unsigned number is "Done"; the one on record 2048 gives 50.
    QByteArray octets = RdcuTest::header(RdcuTest::k10h, RdcuTest::k10h + RdcuTest::kHour);
    for (int i = 0; i < 1024; ++i)
        octets += RdcuTest::record(RdcuTest::k10h - 60, 0, 0, 0, "a");
    for (int i = 0; i < 1024; ++i)
        octets += RdcuTest::record(RdcuTest::k10h + 1800, 0, 0, 0, "b");
    const QString path = work.filePath("20170620102017062012");
    QVERIFY(RdcuTest::writeFile(path, octets));

    RdcuViewWindow window(nullptr);
    window.show();
    QStringList seen;   // status message and bar, each time they change
    // With an interval of 0 the timer fires when the pass lets events through, which is the chance
    // to see the window during a pass. It is started before open(), which returns when the pass is
    // over.
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        if (!window.isRunning())
            return;
        const QString state = child<QStatusBar>(&window, "statusBar")->currentMessage()
                              + (child<QProgressBar>(&window, "pgbProgress")->isHidden() ? " / hidden" : " / shown");
        // Equal states in a row are kept once, as the timer may fire many times between two
        // refreshes.
        if (seen.isEmpty() || seen.last() != state)
            seen << state;
    });
    timer.start(0);
    open(window, path);
    QVERIFY(messages.isEmpty());
    // The first state is the one before any refresh. The second comes with record 1024, where the
    // bar stays hidden; the third with record 2048: 1800000 * 100 / 3600000 = 50.
    QCOMPARE(seen, (QStringList{" / hidden", "Done / hidden", "Processing 50% / shown"}));
    QCOMPARE(child<QProgressBar>(&window, "pgbProgress")->value(), 50);
    QCOMPARE(child<QStatusBar>(&window, "statusBar")->currentMessage(), QString("Done"));
    QVERIFY(child<QProgressBar>(&window, "pgbProgress")->isHidden());
}

void TestRdcuViewer::extraction_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QDateTime>("from");   // null: the dialog's default
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QStringList>("timestamps");
    QTest::addColumn<QStringList>("data");
    const QStringList r1{"2017-06-20 10:00:00.000"};
    const QStringList r6{"2017-06-20 10:45:00.000"};
    QTest::newRow("Serial Line 5") << 5 << QDateTime() << QDateTime() << r6 << QStringList{RdcuTest::kR6Payload};
    QTest::newRow("LAN") << 0 << QDateTime() << QDateTime() << r1 << QStringList{RdcuTest::kR1Payload};
    QTest::newRow("Serial Line 64") << 64 << QDateTime() << QDateTime() << QStringList{"2017-06-20 10:30:00.000"}
                                    << QStringList{RdcuTest::kR3Payload};
    // Both bounds belong to the range: R6 at 10:45:00.000 is taken when From and To are equal to
    // it.
    QTest::newRow("From = To at R6") << 5 << utc("2017-06-20T10:45:00") << utc("2017-06-20T10:45:00") << r6
                                     << QStringList{RdcuTest::kR6Payload};
    // R2 lies at 10:15:00.250, after a To of whole seconds.
    QTest::newRow("From = To before R2") << 1 << utc("2017-06-20T10:15:00") << utc("2017-06-20T10:15:00")
                                         << QStringList() << QStringList();
    QTest::newRow("To after R2") << 1 << utc("2017-06-20T10:15:00") << utc("2017-06-20T10:15:01")
                                 << QStringList{"2017-06-20 10:15:00.250"} << QStringList{RdcuTest::kR2Payload};
    // A range that runs backwards is no error: the file is written, well formed and without
    // datagrams.
    QTest::newRow("From after To") << 5 << utc("2017-06-20T10:50:00") << utc("2017-06-20T10:40:00")
                                   << QStringList() << QStringList();
}

void TestRdcuViewer::extraction()
{
    QFETCH(int, row);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QStringList, timestamps);
    QFETCH(QStringList, data);
    // The row's name goes into the file name, so a file left by another row cannot be taken for
    // this one's output.
    const QString output = work.filePath(QStringLiteral("extract-%1.rex").arg(QTest::currentDataTag()).replace(' ', '_'));
    RdcuDialogs::saveFileName = [&](QWidget*, const QString& caption, const QString&, const QString& filter) {
        return caption == "Select Extraction File" && filter == "Extraction File (*.rex)" ? output : QString();
    };
    // The defaults are checked before they are changed. A wrong one returns false, which cancels
    // the dialog, and the test then fails on the missing output. Clicking the button takes the
    // path through saveFileName, as a user would, instead of setting it in the field.
    configure = [&](RdcuViewConfigWindow* dialog) {
        // Each extraction starts with the whole recording.
        if (dialog->windowTitle() != "Extract To" || dialog->fromTime() != utc("2017-06-20T10:00:00")
            || dialog->toTime() != utc("2017-06-20T11:00:00"))
            return false;
        child<QToolButton>(dialog, "btnFilePath")->click();
        if (from.isValid())
            child<QDateTimeEdit>(dialog, "dteFrom")->setDateTime(from);
        if (to.isValid())
            child<QDateTimeEdit>(dialog, "dteTo")->setDateTime(to);
        return true;
    };

    RdcuViewWindow window(nullptr);
    window.show();
    open(window, fPath);
    // The row has to be chosen before Extract is triggered, which works on the button checked at
    // that moment.
    static_cast<QRadioButton*>(child<QTableWidget>(&window, "tblChannels")->cellWidget(row, 0))->setChecked(true);
    child<QAction>(&window, "actExtract")->trigger();
    QCOMPARE(configAsked, 1);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).text));
    QVERIFY(RdcuTest::wellFormed(output));
    QCOMPARE(RdcuTest::xpathTexts(output, "//datagram/timestamp/text()"), timestamps);
    QCOMPARE(RdcuTest::xpathTexts(output, "//datagram/data/text()"), data);
    QCOMPARE(text(&window, "lblNumExtractedMessage"), QString::number(timestamps.size()));
    verifyF(window);   // the extraction counts as a statistics pass
}

// Each row spoils one thing and leaves the rest valid, so the box can be told to come from it.
void TestRdcuViewer::extractionRefused_data()
{
    QTest::addColumn<int>("row");            // -1: none checked
    QTest::addColumn<QString>("output");     // relative to the work folder; empty: none chosen
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");      // "%1": the output path
    QTest::newRow("no row") << -1 << QString("x.rex") << int(QMessageBox::Critical) << QString("Select Channel")
                            << QString("Please select one channel for for data extraction.");
    QTest::newRow("no path") << 5 << QString() << int(QMessageBox::Critical) << QString("Invalid File")
                             << QString("Please select valid for for data extraction.");
    QTest::newRow("missing directory") << 5 << QString("missing/x.rex") << int(QMessageBox::Warning)
                                       << QString("Error")
                                       << QString("Failed to write file %1: No such file or directory");
    // Root may write into a read-only directory, so the row exists only for other users.
    if (geteuid() != 0)
        QTest::newRow("read-only directory") << 5 << QString("readonly/x.rex") << int(QMessageBox::Warning)
                                             << QString("Error") << QString("Failed to write file %1: Permission denied");
}

void TestRdcuViewer::extractionRefused()
{
    QFETCH(int, row);
    QFETCH(QString, output);
    QFETCH(int, icon);
    QFETCH(QString, title);
    QFETCH(QString, text);
    // From the second row on the directory exists and mkdir() just returns false. Without the
    // write bit no file can be made in it, while the execute bit still lets exists() look inside.
    QDir(work.path()).mkdir("readonly");
    QFile::setPermissions(work.filePath("readonly"), QFile::ReadOwner | QFile::ExeOwner);
    const QString path = output.isEmpty() ? QString() : work.filePath(output);
    configure = [&](RdcuViewConfigWindow* dialog) {
        child<QLineEdit>(dialog, "edtFilePath")->setText(path);
        return true;
    };

    RdcuViewWindow window(nullptr);
    open(window, fPath);
    if (row >= 0)
        static_cast<QRadioButton*>(child<QTableWidget>(&window, "tblChannels")->cellWidget(row, 0))->setChecked(true);
    child<QAction>(&window, "actExtract")->trigger();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(int(messages[0].icon), icon);
    QCOMPARE(messages[0].title, title);
    // Texts without %1 are left unchanged by arg(), so one line serves both kinds.
    QCOMPARE(messages[0].text, text.arg(path));
    QVERIFY(path.isEmpty() || !QFileInfo::exists(path));
    QCOMPARE(::text(&window, "lblNumExtractedMessage"), QString("0"));
    // A refusal has to leave the window idle with Extract enabled, so the user can try again.
    QVERIFY(!window.isRunning());
    QVERIFY(child<QAction>(&window, "actExtract")->isEnabled());
}

void TestRdcuViewer::extractionOntoTheRecording()
{
    // The recording itself, reached through a link, as the output: it must
    // not be truncated under the pass that reads it.
    const QString recording = work.filePath("onto/20170620102017062011");
    QVERIFY(QDir(work.path()).mkpath("onto"));
    QVERIFY(RdcuTest::writeFile(recording, RdcuTest::fixtureF()));
    const QString link = work.filePath("onto/link.rex");
    // The two paths differ as text, so the recording is recognised only by following the link.
    QVERIFY(QFile::link(recording, link));
    configure = [&](RdcuViewConfigWindow* dialog) {
        child<QLineEdit>(dialog, "edtFilePath")->setText(link);
        return true;
    };
    RdcuViewWindow window(nullptr);
    open(window, recording);
    static_cast<QRadioButton*>(child<QTableWidget>(&window, "tblChannels")->cellWidget(5, 0))->setChecked(true);
    child<QAction>(&window, "actExtract")->trigger();

    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QString("Error"));
    // No reason follows the path here, unlike for errors that the system reports, since the
    // program itself refuses.
    QCOMPARE(messages[0].text, "Failed to write file " + link);
    QFile file(recording);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), RdcuTest::fixtureF());
    QCOMPARE(text(&window, "lblNumExtractedMessage"), QString("0"));
    QVERIFY(!window.isRunning());
}

// The opening pass is complete when this returns, so the counts seen later come from the
// extraction. The answer is kept in configure beyond this call, so output is captured by value.
void TestRdcuViewer::openForLongExtraction(RdcuViewWindow& window, const QString& output)
{
    const QString input = work.filePath("20170620102017062011");
    QVERIFY(RdcuTest::writeFile(input, RdcuTest::bulk(50000)));
    configure = [output](RdcuViewConfigWindow* dialog) {
        child<QLineEdit>(dialog, "edtFilePath")->setText(output);
        return true;
    };
    window.show();
    open(window, input);
    QCOMPARE(text(&window, "lblNumMessage"), QString("50000"));
    static_cast<QRadioButton*>(child<QTableWidget>(&window, "tblChannels")->cellWidget(1, 0))->setChecked(true);
}

void TestRdcuViewer::stopDuringExtraction()
{
    const QString output = work.filePath("stopped.rex");
    RdcuViewWindow window(nullptr);
    openForLongExtraction(window, output);

    // During the pass, after the first refresh: the other actions are
    // triggered and do nothing, then Stop.
    QStringList seen;
    bool barShown = false;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        // The count can read 0 from the start of the pass until its first refresh, so this waits
        // for a pass that has read records.
        if (!window.isRunning() || text(&window, "lblNumMessage") == "0")
            return;
        seen << child<QStatusBar>(&window, "statusBar")->currentMessage();
        barShown = !child<QProgressBar>(&window, "pgbProgress")->isHidden();
        for (const char* action : {"actOpen", "actStatistic", "actExtract"}) {
            QVERIFY(!child<QAction>(&window, action)->isEnabled());
            child<QAction>(&window, action)->trigger();
        }
        QVERIFY(child<QAction>(&window, "actStop")->isEnabled());
        child<QAction>(&window, "actStop")->trigger();
        timer.stop();
    });
    timer.start(0);
    QSignalSpy finished(&window, &RdcuViewWindow::runFinished);
    // Opening the input has asked once already, so the later check compares with this count.
    // configAsked is 1 for the extraction itself.
    const int openAskedBefore = openAsked;
    child<QAction>(&window, "actExtract")->trigger();

    QCOMPARE(finished.count(), 1);
    QCOMPARE(seen.size(), 1);
    QVERIFY2(QRegularExpression("^Processing \\d+%$").match(seen[0]).hasMatch(), qPrintable(seen[0]));
    QVERIFY(barShown);
    QCOMPARE(openAsked, openAskedBefore);
    QCOMPARE(configAsked, 1);
    QVERIFY(messages.isEmpty());

    // Stop ends the pass early but keeps its output: the XML is closed properly, and the number of
    // datagrams in it is the number shown.
    QVERIFY(RdcuTest::wellFormed(output));
    const int written = RdcuTest::xpathTexts(output, "//datagram/size/text()").size();
    QVERIFY(written > 0 && written < 25000);
    QCOMPARE(text(&window, "lblNumExtractedMessage"), QString::number(written));
    QVERIFY(text(&window, "lblNumMessage").toInt() < 50000);
    QCOMPARE(child<QStatusBar>(&window, "statusBar")->currentMessage(), QString("Done"));
    QVERIFY(child<QAction>(&window, "actOpen")->isEnabled());
}

// Unlike Stop, a quit signal throws the new output away and leaves the earlier file as it was.
void TestRdcuViewer::quitSignalDuringExtractionKeepsTheEarlierFile()
{
    const QString output = work.filePath("earlier.rex");
    const QByteArray earlier = "<?xml version=\"1.0\"?>\n<earlier/>\n";
    QVERIFY(RdcuTest::writeFile(output, earlier));
    RdcuViewWindow window(nullptr);
    openForLongExtraction(window, output);

    // A logout once the new recording is under way beside the earlier one.
    QuitSignals quit;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        // The new file is first written beside the old one under a name that begins with .saving-.
        // Waiting for it makes the signal arrive while both exist.
        if (window.isRunning() && !entries(work.path()).filter(QRegularExpression("^\\.saving-")).isEmpty()) {
            // Stopped first, so the signal is raised once; the check after the pass that the timer
            // is inactive proves that it was.
            timer.stop();
            std::raise(SIGTERM);
        }
    });
    timer.start(0);
    QSignalSpy finished(&window, &RdcuViewWindow::runFinished);
    child<QAction>(&window, "actExtract")->trigger();

    QCOMPARE(finished.count(), 1);
    QVERIFY(!timer.isActive());
    QFile kept(output);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), earlier);
    QCOMPARE(entries(work.path()).filter(QRegularExpression("^\\.")), QStringList());
    QVERIFY(text(&window, "lblNumMessage").toInt() < 50000);
    QVERIFY(messages.isEmpty());
}

void TestRdcuViewer::quitSignalDuringDecompressionKeepsWhatIsShown()
{
    const QString shown = work.filePath("20170620102017062013");
    QVERIFY(RdcuTest::writeFile(shown, RdcuTest::fixtureF()));
    RdcuViewWindow window(nullptr);
    open(window, shown);
    verifyF(window);
    // A gzip on PATH that waits 5 s (for input that never comes) before the
    // real one runs, and a logout once it has started: nothing of the cut
    // copy is opened or counted, no box opens, and the copy is gone.
    const QString realGzip = QStandardPaths::findExecutable("gzip");
    QVERIFY(!realGzip.isEmpty());
    QTemporaryDir bin(work.filePath("bin-XXXXXX"));
    const QString pidFile =
        RdcuTest::plantGzipScript(bin.path(), QStringLiteral("read -t 5\nexec '%1' \"$@\"\n").arg(realGzip));
    QVERIFY(!pidFile.isEmpty());

    QCOMPARE(RdcuTest::execWithQuitSignalOnceGzipRuns(pidFile, [&] { open(window, fzPath); }), 0);
    QVERIFY(messages.isEmpty());
    // Still the 5 of the recording shown before. That one is a plain file, so TMPDIR has to be
    // empty.
    QCOMPARE(text(&window, "lblNumMessage"), QString("5"));
    QVERIFY(isEmptyDir(scratch->path()));
    QVERIFY(RdcuTest::plantedGzipEnded(pidFile));
}

void TestRdcuViewer::fullDiskKeepsOutput_data()
{
    // Both limits are smaller than the output of their records, so each row fails; they differ in
    // when.
    QTest::addColumn<int>("records");   // of serial line 1, all extracted
    QTest::addColumn<int>("limit");     // octets a file may grow to
    // Below the file buffer's 16 KiB the failure shows when closing, above it
    // while writing.
    QTest::newRow("small output") << 40 << 2048;
    QTest::newRow("large output") << 2000 << 32768;
}

// Each row has a folder of its own, which makes it possible to compare its whole listing.
void TestRdcuViewer::fullDiskKeepsOutput()
{
    QFETCH(int, records);
    QFETCH(int, limit);
    const QString folder = work.filePath(QStringLiteral("full-%1").arg(records));
    QVERIFY(QDir().mkpath(folder));
    const QString input = folder + "/20170620102017062011";
    QVERIFY(RdcuTest::writeFile(input, RdcuTest::bulk(records)));
    const QString output = folder + "/kept.rex";
    const QByteArray earlier = "<?xml version=\"1.0\"?>\n<earlier/>\n";
    QVERIFY(RdcuTest::writeFile(output, earlier));
    configure = [&](RdcuViewConfigWindow* dialog) {
        child<QLineEdit>(dialog, "edtFilePath")->setText(output);
        return true;
    };
    RdcuViewWindow window(nullptr);
    open(window, input);
    static_cast<QRadioButton*>(child<QTableWidget>(&window, "tblChannels")->cellWidget(1, 0))->setChecked(true);
    // The box may stay open until the program ends: nothing staged is left
    // beside the output meanwhile.
    QStringList atBox;
    // The usual recorder is kept, called from the replacement and put back later, because the
    // replacement refers to locals of this test.
    const auto record = RdcuDialogs::message;
    RdcuDialogs::message = [&](QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
        atBox = entries(folder);
        record(parent, icon, title, text);
    };
    {
        // The limit holds for the whole process, so the input is written before it and the block
        // ends it right after the extraction. Passing the limit fails a write, as a full disk
        // does, but with the text File too large.
        const FileSizeLimit full(static_cast<rlim_t>(limit));
        QVERIFY(full.isActive());
        child<QAction>(&window, "actExtract")->trigger();
    }
    RdcuDialogs::message = record;

    QCOMPARE(atBox, (QStringList{"20170620102017062011", "kept.rex"}));
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QString("Error"));
    QCOMPARE(messages[0].text, "Failed to write file " + output + ": File too large");
    QFile kept(output);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), earlier);
    QCOMPARE(entries(folder), (QStringList{"20170620102017062011", "kept.rex"}));
    QVERIFY(!window.isRunning());
}

// Covers the row that extractionRefused_data() leaves out for root, by running it as a user to
// whom permissions apply.
void TestRdcuViewer::unwritableAsUnprivilegedUser()
{
    verifyAsNobody("extractionRefused:read-only directory");
}

QTEST_MAIN(TestRdcuViewer)
#include "tst_rdcuviewer.moc"
