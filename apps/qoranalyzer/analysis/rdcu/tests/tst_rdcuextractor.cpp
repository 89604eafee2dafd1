// The RDCU recording extractor, driven by its object names offscreen, over
// fixture F (rdcutestfiles.h) and recordings packed the same way; its .rex
// and .rei outputs are read back with xmllint.
#include "filesizelimit.h"
#include "rdcudialogs.h"
#include "rdcuextractwindow.h"
#include "rdcutestfiles.h"
#include "rdcuwindowtesting.h"

#include <quitsignals.h>

#include <QCheckBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <memory>

using namespace RdcuWindowTest;

namespace {

// The controls that a run disables.
const char* const kRunControls[] = {"btnInputDir", "btnInputReload", "btnOutputDir",
                                    "dteOutputFrom", "dteOutputTo", "btnStart"};

// A recording from `hour` o'clock on 2017-06-20 for an hour, with `count`
// records of serial line `line` spread over it.
QByteArray hourOfLine(int hour, int line, int count)
{
    // Hours from 10 upwards each add 3600 seconds to ten o'clock, so hour 11 begins at 1497952800
    // + 3600 = 1497956400. Going past 23 just runs on into the next days, in step with stamp().
    const quint32 begin = RdcuTest::k10h + quint32(hour - 10) * RdcuTest::kHour;
    QByteArray octets = RdcuTest::header(begin, begin + RdcuTest::kHour);
    // Record i is i * 3600 / count seconds into the hour, multiplied before dividing so the
    // spacing is not rounded away: with 3 records they fall at 0, 1200 and 2400 seconds. With 5000
    // records several share a second. The last one stays before the end of the hour.
    for (int i = 0; i < count; ++i)
        octets += RdcuTest::record(begin + quint32(i) * RdcuTest::kHour / quint32(count), 0, quint32(line), 0, "\x30\x00\x03");
    return octets;
}

// "yyyyMMddHH" of `hour` o'clock on 2017-06-20, counting on past midnight.
QString stamp(int hour)
{
    // The hour is added as seconds to midnight, since QTime accepts no hour above 23. stamp(24) is
    // thus "2017062100". Working in UTC keeps every step exactly one hour, whatever the machine's
    // time zone.
    return QDateTime(QDate(2017, 6, 20), QTime(0, 0), Qt::UTC).addSecs(qint64(hour) * 3600).toString("yyyyMMddHH");
}

// "yyyyMMddHH" twice: the hour and the next.
QString inputName(int hour)
{
    // Gives the 20 digits that the window accepts as a recording's name: inputName(23) is
    // "20170620232017062100".
    return stamp(hour) + stamp(hour + 1);
}

} // namespace

// Each test fills the folder `in`, opens a window through makeWindow(), presses Start and then
// looks at the labels, the recorded boxes and the folder `out`. The run takes place inside the
// click, so results are checked on the next line. Whatever must happen during a run (a stop, a
// close, a signal) has to be set up as a timer beforehand, and it fires while the run handles
// events.
class TestRdcuExtractor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each test function and
    // each row of its table. A function with the suffix _data supplies the rows of the function it
    // is named after, so the two names must be changed together.
    void initTestCase();
    void init();
    void cleanup();

    void freshWindow();
    void listing();
    void sameBaseNameListedOnce();
    void runOverF();
    void indexListsInputOrder();
    void windowBoundsInclusive();
    void stopInSecondFile_data();
    void stopInSecondFile();
    void abandonedRun_data();
    void abandonedRun();
    void unwritableIndexKeepsTheEarlierSet_data();
    void unwritableIndexKeepsTheEarlierSet();
    void fullDiskKeepsTheEarlierIndex_data();
    void fullDiskKeepsTheEarlierIndex();
    void fullDiskKeepsOutput_data();
    void fullDiskKeepsOutput();
    void outputsOfAnInputReplacedTogether();
    void closeStopsRunAndKeepsGeometry();
    void quitSignalDropsTheInputInHand();
    void startWithoutInputsOrOutput();
    void unwritableAsUnprivilegedUser();

private:
    // A window on the input folder `in` (through the directory dialog) and
    // the output folder `out`.
    std::unique_ptr<RdcuExtractWindow> makeWindow(const QString& in, const QString& out);
    // Returns when the run has ended, because the button's handler does the whole run. A timer
    // started before this call can still act on the window meanwhile.
    void start(RdcuExtractWindow& window) { child<QPushButton>(&window, "btnStart")->click(); }
    // A failed check inside this helper marks the test as failed but returns only from the helper,
    // so the calling test goes on to its next line.
    void verifyIdle(RdcuExtractWindow& window);

    // Declared before the other folders, and so destroyed after them: `in` and `out` are made
    // inside it.
    QTemporaryDir home;
    std::unique_ptr<QTemporaryDir> scratch;   // TMPDIR
    std::unique_ptr<QTemporaryDir> in;
    std::unique_ptr<QTemporaryDir> out;
    QByteArray savedPath;
    // Answers for the directory dialog, used up from the front, so they must be in the order in
    // which the buttons are clicked.
    QStringList directoryAnswers;
    QList<Message> messages;
    // What the output folder held hidden (a staging folder) as each box
    // opened: a box may stay open until the program ends.
    QStringList hiddenAtBox;
};

// The environment and the application names are set before the first window is made, so that
// QSettings reads and writes below the temporary home and not in the settings of the user running
// the tests.
void TestRdcuExtractor::initTestCase()
{
    QVERIFY(home.isValid());
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(".config").toLocal8Bit());
    QCoreApplication::setOrganizationName("Keltane");
    QCoreApplication::setApplicationName("tst_rdcuextractor");
    // Made before TMPDIR is changed, so this folder itself lies in the usual temporary place.
    // Temporary files made later through TMPDIR land in it, where cleanup() can see what was left
    // behind.
    scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch->isValid());
    qputenv("TMPDIR", scratch->path().toLocal8Bit());
    savedPath = qgetenv("PATH");

    // With no answer left it returns an empty string, just as Qt's own dialog does when it is
    // cancelled. No test can therefore hang on an open dialog.
    RdcuDialogs::existingDirectory = [this](QWidget*, const QString&, const QString&) {
        return directoryAnswers.isEmpty() ? QString() : directoryAnswers.takeFirst();
    };
    recordMessages(messages);
    // The recorder just installed is copied before it is replaced, because the new handler calls
    // it. Without the copy the box's icon, title and text would not reach `messages`.
    const auto record = RdcuDialogs::message;
    RdcuDialogs::message = [this, record](QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                          const QString& text) {
        // The folder is read at the moment the box is asked for, not after the run, when a late
        // tidy-up could already have removed the staging folder. A box with nothing hidden adds
        // nothing, so an empty hiddenAtBox means that no box found a staging folder.
        hiddenAtBox << entries(out->path()).filter(QRegularExpression("^\\."));
        record(parent, icon, title, text);
    };
}

// New folders for each row, so no output or earlier index carries over from one row to the next.
// Replacing the pointers deletes the previous row's folders.
void TestRdcuExtractor::init()
{
    messages.clear();
    hiddenAtBox.clear();
    in = std::make_unique<QTemporaryDir>(home.filePath("in-XXXXXX"));
    out = std::make_unique<QTemporaryDir>(home.filePath("out-XXXXXX"));
    QVERIFY(in->isValid() && out->isValid());
}

void TestRdcuExtractor::cleanup()
{
    // Runs after failed and skipped rows too, so a row that changed PATH cannot affect those after
    // it.
    qputenv("PATH", savedPath);
    // Any temporary file a run leaves in TMPDIR fails the test, with the leftover names in the
    // message.
    QVERIFY2(entries(scratch->path()).isEmpty(), qPrintable(entries(scratch->path()).join(" ")));
}

// Goes through the two folder buttons as a user would, so the listing and the stored settings are
// exercised as well. An empty outDir acts as a cancelled dialog and leaves the output folder
// unset.
std::unique_ptr<RdcuExtractWindow> TestRdcuExtractor::makeWindow(const QString& inDir, const QString& outDir)
{
    auto window = std::make_unique<RdcuExtractWindow>(nullptr);
    window->show();
    // Assigned rather than appended, which drops answers an earlier window did not use. The input
    // folder comes first because its button is clicked first.
    directoryAnswers = QStringList{inDir, outDir};
    child<QToolButton>(window.get(), "btnInputDir")->click();
    child<QToolButton>(window.get(), "btnOutputDir")->click();
    return window;
}

void TestRdcuExtractor::verifyIdle(RdcuExtractWindow& window)
{
    QVERIFY(!window.isRunning());
    // The control's name is the failure text, so a failure tells which one stayed disabled.
    for (const char* name : kRunControls)
        QVERIFY2(child<QWidget>(&window, name)->isEnabled(), name);
}

void TestRdcuExtractor::freshWindow()
{
    RdcuExtractWindow window(nullptr);
    QCOMPARE(window.windowTitle(), QString("RDCU Recording File Extractor"));
    QVERIFY(!window.windowIcon().pixmap(32).isNull());
    QVERIFY(!(window.windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(!window.isModal());
    // The object name is spelt this way in the window as well. child() looks it up by the exact
    // text and ends the program when it finds nothing, so the spelling has to change in both
    // places at once.
    QCOMPARE(text(&window, "lblInfputFileNum"), QString("0"));
    QVERIFY(child<QLineEdit>(&window, "edtInputDir")->text().isEmpty());
    QVERIFY(child<QLineEdit>(&window, "edtOutputDir")->text().isEmpty());
    QCOMPARE(child<QCheckBox>(&window, "chkGenerateIndex")->text(), QString("Generate index file (.rei)"));
    QVERIFY(child<QCheckBox>(&window, "chkGenerateIndex")->isChecked());
    QCOMPARE(child<QCheckBox>(&window, "chkGeneratePlayback")->text(), QString("Generate playback control file (.mcp)"));
    QVERIFY(child<QCheckBox>(&window, "chkGeneratePlayback")->isChecked());
    QVERIFY(child<QDateTimeEdit>(&window, "dteInputFrom")->isReadOnly());
    QVERIFY(!child<QDateTimeEdit>(&window, "dteOutputFrom")->isReadOnly());
    verifyIdle(window);
}

void TestRdcuExtractor::listing()
{
    const QStringList names{"20170620102017062011", "20170620112017062012.Z", "20170620102017062011.rex",
                            "2017062010201706201.Z", "20170620122017062013.gz"};
    // The files hold nothing but the letter x, so the listing must go by their names without
    // reading a header. Each size is 10 plus the length of the name, which ties the total checked
    // below to particular files.
    for (const QString& name : names)
        QVERIFY(RdcuTest::writeFile(in->filePath(name), QByteArray(10 + name.size(), 'x')));
    const auto window = makeWindow(in->path(), out->path());
    // Two names qualify: the 20 digits alone, and 20 digits with .Z. The .rex and .gz endings are
    // left out, and so is the fourth name, which has 19 digits.
    QCOMPARE(text(window.get(), "lblInfputFileNum"), QString("2"));
    // The plain name has 20 characters and so 30 octets, the .Z name 22 characters and so 32
    // octets: 62 Bytes in total.
    QCOMPARE(text(window.get(), "lblInputFileSize"), QString("%1 Bytes").arg(30 + 32));
    QCOMPARE(text(window.get(), "lblFilePending"), QString("2"));
    // The range comes from the names: the start in the first input's name, 10 o'clock, and the end
    // in the last one's, 12 o'clock. The output range starts out equal to it.
    for (const char* edit : {"dteInputFrom", "dteOutputFrom"})
        QCOMPARE(child<QDateTimeEdit>(window.get(), edit)->text(), QString("2017-06-20 10"));
    for (const char* edit : {"dteInputTo", "dteOutputTo"})
        QCOMPARE(child<QDateTimeEdit>(window.get(), edit)->text(), QString("2017-06-20 12"));
    // Read while the window is still open, so both folders must have been stored when they were
    // chosen and not at closing.
    QSettings settings;
    QCOMPARE(settings.value("RDCUExtractor/inputDir").toString(), in->path());
    QCOMPARE(settings.value("RDCUExtractor/outputDir").toString(), out->path());

    // A folder that goes away leaves the list as it was.
    child<QLineEdit>(window.get(), "edtInputDir")->setText(in->filePath("missing"));
    child<QPushButton>(window.get(), "btnInputReload")->click();
    QCOMPARE(text(window.get(), "lblInfputFileNum"), QString("2"));
}

// The plain recording and its compressed form share the same 20 digits and count as one input. Had
// both been read, the message count would be 12 and not the 6 records of F.
void TestRdcuExtractor::sameBaseNameListedOnce()
{
    QVERIFY(RdcuTest::writeFile(in->filePath("20170620102017062011"), RdcuTest::fixtureF()));
    QVERIFY(RdcuTest::gzipFile(in->filePath("20170620102017062011"), in->filePath("20170620102017062011.Z")));
    const auto window = makeWindow(in->path(), out->path());
    QCOMPARE(text(window.get(), "lblInfputFileNum"), QString("1"));
    start(*window);
    QCOMPARE(text(window.get(), "lblFileProcessed"), QString("1"));
    QCOMPARE(text(window.get(), "lblMsgProcessed"), QString("6"));
}

void TestRdcuExtractor::runOverF()
{
    // F compressed by gzip, found on the system PATH.
    const QString f = in->filePath(RdcuTest::kFName);
    QVERIFY(RdcuTest::writeFile(f, RdcuTest::fixtureF()));
    QVERIFY(RdcuTest::gzipFile(f, f + ".Z"));
    QVERIFY(QFile::remove(f));
    const auto window = makeWindow(in->path(), out->path());
    // The spy has to be in place before the click, since runFinished is emitted before start()
    // returns.
    QSignalSpy finished(window.get(), &RdcuExtractWindow::runFinished);
    start(*window);
    // value(0) gives a blank message for an empty list, where messages[0] would be out of range.
    // The failure text may be worked out even when the check passes.
    QVERIFY2(messages.isEmpty(), qPrintable(messages.value(0).text));
    QCOMPARE(finished.count(), 1);

    const QString base = RdcuTest::kFName;
    QCOMPARE(entries(out->path()), (QStringList{base + "_serial_01.rex", base + "_serial_05.rex", base + "_serial_64.rex",
                                                "index_serial_01.rei", "index_serial_05.rei", "index_serial_64.rei"}));
    struct Output { const char* suffix; const char* timestamp; const char* data; };
    const Output outputs[] = {
        {"_serial_01.rex", "2017-06-20 10:15:00.250", RdcuTest::kR2Payload},
        {"_serial_64.rex", "2017-06-20 10:30:00.000", RdcuTest::kR3Payload},
        {"_serial_05.rex", "2017-06-20 10:45:00.000", RdcuTest::kR6Payload},
    };
    for (const Output& output : outputs) {
        const QString path = out->filePath(base + output.suffix);
        QVERIFY(RdcuTest::wellFormed(path));
        QCOMPARE(RdcuTest::xpathTexts(path, "//datagram/timestamp/text()"), QStringList{output.timestamp});
        QCOMPARE(RdcuTest::xpathTexts(path, "//datagram/data/text()"), QStringList{output.data});
    }
    const QString index = out->filePath("index_serial_05.rei");
    QVERIFY(RdcuTest::wellFormed(index));
    QCOMPARE(RdcuTest::xpathTexts(index, "//version/text()"), QStringList{"1"});
    QCOMPARE(RdcuTest::xpathTexts(index, "//description/text()"), QStringList{"RDCU Recording Serial Line 05"});
    // The index holds the bare file name without a folder, so an index and its recordings can be
    // moved together.
    QCOMPARE(RdcuTest::xpathTexts(index, "//file/path/text()"), QStringList{base + "_serial_05.rex"});

    const QList<QPair<const char*, const char*>> labels{
        {"lblMsgProcessed", "6"}, {"lblMsgIgnored", "2"}, {"lblMsgSerial", "4"}, {"lblMsgLan", "1"},
        {"lblFileProcessed", "1"}, {"lblFilePending", "0"}};
    for (const auto& label : labels)
        QCOMPARE(text(window.get(), label.first), QString(label.second));
    verifyIdle(*window);
}

void TestRdcuExtractor::indexListsInputOrder()
{
    for (int hour : {10, 11})
        QVERIFY(RdcuTest::writeFile(in->filePath(inputName(hour)), hourOfLine(hour, 2, 3)));
    const auto window = makeWindow(in->path(), out->path());
    start(*window);
    QVERIFY(messages.isEmpty());
    const QString index = out->filePath("index_serial_03.rei");
    QCOMPARE(RdcuTest::xpathTexts(index, "//description/text()"), QStringList{"RDCU Recording Serial Line 03"});
    QCOMPARE(RdcuTest::xpathTexts(index, "//file/path/text()"),
             (QStringList{inputName(10) + "_serial_03.rex", inputName(11) + "_serial_03.rex"}));
    QCOMPARE(RdcuTest::xpathTexts(out->filePath(inputName(11) + "_serial_03.rex"), "//datagram/size/text()").size(), 3);
}

void TestRdcuExtractor::windowBoundsInclusive()
{
    // Line 0 at 10:00:00.000 and at 10:00:00.001 (1000 us); From = To = 10.
    const QString path = in->filePath("20170620102017062011");
    QVERIFY(RdcuTest::writeFile(path, RdcuTest::header(RdcuTest::k10h, RdcuTest::k10h + RdcuTest::kHour)
                                          + RdcuTest::record(RdcuTest::k10h, 0, 0, 0, "a")
                                          + RdcuTest::record(RdcuTest::k10h, 1000, 0, 0, "b")));
    const auto window = makeWindow(in->path(), out->path());
    // Choosing the input folder set the range to 10 until 11 o'clock, so To can be moved back only
    // after makeWindow(). With From equal to To the range is the single instant 10:00:00.000.
    child<QDateTimeEdit>(window.get(), "dteOutputTo")->setDateTime(child<QDateTimeEdit>(window.get(), "dteOutputFrom")->dateTime());
    QCOMPARE(child<QDateTimeEdit>(window.get(), "dteOutputTo")->text(), QString("2017-06-20 10"));
    start(*window);
    const QString output = out->filePath("20170620102017062011_serial_01.rex");
    // The record exactly on the bound is kept, and the one a millisecond later is dropped. A range
    // that took in the whole hour of To would give two timestamps here.
    QCOMPARE(RdcuTest::xpathTexts(output, "//datagram/timestamp/text()"), QStringList{"2017-06-20 10:00:00.000"});
}

void TestRdcuExtractor::stopInSecondFile_data()
{
    QTest::addColumn<int>("records");   // per input
    QTest::newRow("inputs of 5000 records") << 5000;
    QTest::newRow("inputs under 1024 records") << 100;
}

void TestRdcuExtractor::stopInSecondFile()
{
    QFETCH(int, records);
    for (int hour : {10, 11, 12})
        QVERIFY(RdcuTest::writeFile(in->filePath(inputName(hour)), hourOfLine(hour, 0, records)));
    const auto window = makeWindow(in->path(), out->path());
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        // With an interval of 0 the timer fires whenever the run handles events, and the label
        // shows which input is in hand. Stop is therefore clicked during the second of the three
        // inputs.
        if (text(window.get(), "lblCurrentFileName") == inputName(11)) {
            child<QPushButton>(window.get(), "btnStop")->click();
            timer.stop();
        }
    });
    timer.start(0);
    start(*window);
    // The timer is still active if the second input's name was never seen. That would mean Stop
    // was not clicked and the checks below prove nothing.
    QVERIFY(!timer.isActive());
    // Stop keeps what the input in hand has given so far, so that input counts as processed and
    // its shortened output is in place. A quit signal differs: see
    // quitSignalDropsTheInputInHand().
    QCOMPARE(text(window.get(), "lblFileProcessed"), QString("2"));
    QCOMPARE(text(window.get(), "lblFilePending"), QString("1"));
    // A stopped run writes no index, even for the input that was finished.
    QCOMPARE(entries(out->path()), (QStringList{inputName(10) + "_serial_01.rex", inputName(11) + "_serial_01.rex"}));
    const QString second = out->filePath(inputName(11) + "_serial_01.rex");
    QVERIFY(RdcuTest::wellFormed(second));
    const int written = RdcuTest::xpathTexts(second, "//datagram/size/text()").size();
    QVERIFY(written > 0);
    // With 100 records the input may be complete before Stop takes effect, so no upper bound is
    // checked for that row.
    if (records > 1024)   // stopped inside the file, at a refresh
        QVERIFY(written < records);
    verifyIdle(*window);
    QVERIFY(messages.isEmpty());
}

void TestRdcuExtractor::abandonedRun_data()
{
    QTest::addColumn<QByteArray>("second");   // octets of the second input; empty: F.Z
    QTest::addColumn<QString>("suffix");      // of the second input's name
    QTest::addColumn<QByteArray>("path");     // PATH; empty: unchanged
    QTest::addColumn<bool>("readOnlyOutput");
    QTest::addColumn<QString>("text");        // %1: the second input's name, %2: the output folder
    QTest::newRow("no gzip") << QByteArray() << QString(".Z") << QByteArray("/nonexistent") << false
                             << QString("Failed to decompress file %1");
    QTest::newRow("corrupt .Z") << QByteArray("not compressed at all") << QString(".Z") << QByteArray() << false
                                << QString("Failed to decompress file %1");
    // 20 octets: the file header needs 32.
    QTest::newRow("short header") << QByteArray(20, '\0') << QString() << QByteArray() << false
                                  << QString("Failed to load file %1");
    // Root may write into read-only folders, so this row would not fail as intended and is left
    // out for root. unwritableAsUnprivilegedUser() then runs it in a second process as another
    // user.
    if (geteuid() != 0)
        QTest::newRow("read-only output") << QByteArray() << QString(".Z") << QByteArray() << true
                                          << QString("Failed to write file %2/" + inputName(10)
                                                     + "_serial_01.rex: Permission denied");
}

void TestRdcuExtractor::abandonedRun()
{
    QFETCH(QByteArray, second);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, path);
    QFETCH(bool, readOnlyOutput);
    QFETCH(QString, text);
    QVERIFY(RdcuTest::writeFile(in->filePath(inputName(10)), hourOfLine(10, 0, 3)));
    // The hours sit at positions 8 and 18 of the 20 digits. Replacing them turns
    // 20170620102017062011 into 20170620112017062012, which sorts after the first input, so a good
    // recording is always processed before the failing one.
    const QString secondName = QString(RdcuTest::kFName).replace(8, 2, "11").replace(18, 2, "12") + suffix;
    if (second.isEmpty()) {
        // The uncompressed copy is needed only as gzip's source. It must be gone before the run,
        // since the output folder's exact contents are compared afterwards.
        QVERIFY(RdcuTest::writeFile(out->filePath("f"), RdcuTest::fixtureF()));
        QVERIFY(RdcuTest::gzipFile(out->filePath("f"), in->filePath(secondName)));
        QVERIFY(QFile::remove(out->filePath("f")));
    } else {
        QVERIFY(RdcuTest::writeFile(in->filePath(secondName), second));
    }
    // Changed only after the fixture has been compressed. cleanup() puts the old value back.
    if (!path.isEmpty())
        qputenv("PATH", path);
    // Comes after the setup has finished with the output folder, which could not be written to
    // from here on.
    if (readOnlyOutput)
        QVERIFY(QFile::setPermissions(out->path(), QFile::ReadOwner | QFile::ExeOwner));
    const auto window = makeWindow(in->path(), out->path());
    start(*window);
    // Write permission returns before the first check, because a failing check leaves the function
    // at once and the temporary folder could then not be emptied.
    QFile::setPermissions(out->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    QCOMPARE(messages[0].title, QString("Error"));
    // Plain replacement instead of arg(), which fills the lowest marker present: a text holding
    // only %2 would get the input's name in place of the folder.
    QCOMPARE(messages[0].text, QString(text).replace("%1", secondName).replace("%2", out->path()));
    if (readOnlyOutput) {
        QVERIFY(entries(out->path()).isEmpty());
    } else {   // the first input's output stays, no index
        QCOMPARE(entries(out->path()), QStringList{inputName(10) + "_serial_01.rex"});
        QVERIFY(RdcuTest::wellFormed(out->filePath(inputName(10) + "_serial_01.rex")));
    }
    verifyIdle(*window);
}

void TestRdcuExtractor::unwritableIndexKeepsTheEarlierSet_data()
{
    // F holds lines 0, 4 and 63: index_serial_01.rei goes in place before
    // index_serial_05.rei, which cannot be replaced. A folder or a
    // write-protected index is refused before any index is written; an
    // append-only one passes every check and only its replacement fails.
    QTest::addColumn<QString>("blocker");   // what holds index_serial_05.rei
    QTest::addColumn<QString>("kept");      // the box's last line
    // The last line names earlier indexes that are still there. A folder is not one of them, so
    // this row lists only index_serial_01.rei where the other two list both. index_serial_64.rei
    // had no earlier version and appears in none.
    QTest::newRow("a folder") << "folder" << "Is a directory\nLeft as they were: index_serial_01.rei";
    QTest::newRow("a write-protected index")
        << "write-protected" << "Permission denied\nLeft as they were: index_serial_01.rei, index_serial_05.rei";
    QTest::newRow("an append-only index")
        << "append-only" << "Operation not permitted\nLeft as they were: index_serial_01.rei, index_serial_05.rei";
}

void TestRdcuExtractor::unwritableIndexKeepsTheEarlierSet()
{
    QFETCH(QString, blocker);
    QFETCH(QString, kept);
    QVERIFY(RdcuTest::writeFile(in->filePath(RdcuTest::kFName), RdcuTest::fixtureF()));
    // An earlier run's indexes: neither may go, nor be half replaced.
    const QByteArray earlier = "<?xml version=\"1.0\"?>\n<index><version>1</version></index>\n";
    QVERIFY(RdcuTest::writeFile(out->filePath("index_serial_01.rei"), earlier));
    const QString blocked = out->filePath("index_serial_05.rei");
    // Setting the append-only mark takes CAP_LINUX_IMMUTABLE and a file
    // system that has it.
    const auto appendOnly = [&blocked](const char* mark) {
        // execute() gives a non-zero or negative result both when chattr refuses and when it
        // cannot be started, so either case leads to the skip below.
        return QProcess::execute("chattr", {mark, blocked}) == 0;
    };
    if (blocker == "folder") {
        QVERIFY(QDir(out->path()).mkdir("index_serial_05.rei"));
    } else {
        QVERIFY(RdcuTest::writeFile(blocked, earlier));
        // A rename in a writable folder replaces even a write-protected file, so this row fails
        // only because the program checks the index itself before replacing it.
        if (blocker == "write-protected")
            QVERIFY(QFile::setPermissions(blocked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        else if (!appendOnly("+a"))
            QSKIP("no append-only files here");
    }
    const auto window = makeWindow(in->path(), out->path());
    start(*window);
    QFile::setPermissions(blocked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The mark comes off before the other checks, any of which could leave the function. A file
    // that still had it could not be deleted along with the temporary folder.
    if (blocker == "append-only")
        QVERIFY(appendOnly("-a"));

    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    QCOMPARE(messages[0].title, QString("Error"));
    QCOMPARE(messages[0].text, "Failed to write file " + blocked + ": " + kept);
    QCOMPARE(hiddenAtBox, QStringList());
    const QString base = RdcuTest::kFName;
    // The three recordings stay although the index failed, and index_serial_64.rei, which nothing
    // blocked, is not created: the indexes are replaced as a set or not at all.
    QCOMPARE(entries(out->path()), (QStringList{base + "_serial_01.rex", base + "_serial_05.rex",
                                                base + "_serial_64.rex", "index_serial_01.rei",
                                                "index_serial_05.rei"}));
    QFile first(out->filePath("index_serial_01.rei"));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), earlier);
    // The count concerns recordings alone, so a failure in the indexes does not lower it.
    QCOMPARE(text(window.get(), "lblFileProcessed"), QString("1"));
    verifyIdle(*window);
}

void TestRdcuExtractor::fullDiskKeepsTheEarlierIndex_data()
{
    QTest::addColumn<int>("inputs");   // of one record of serial line 0 each
    // An index of a few hundred octets, and one above the file buffer's
    // 16 KiB; each is larger than any recording of the run.
    QTest::newRow("small index") << 8;
    QTest::newRow("index over 16 KiB") << 260;
}

void TestRdcuExtractor::fullDiskKeepsTheEarlierIndex()
{
    QFETCH(int, inputs);
    // Up to 260 hours in a row, running past midnight and past the end of June: the last name, for
    // hour 269, is 20170701052017070106. One record each keeps the recordings small while the
    // index grows with every input.
    for (int hour = 10; hour < 10 + inputs; ++hour)
        QVERIFY(RdcuTest::writeFile(in->filePath(inputName(hour)), hourOfLine(hour, 0, 1)));
    // A run with room tells the sizes: the disk is then set to fill up
    // between the largest recording and the index.
    const QTemporaryDir sizes(home.filePath("sizes-XXXXXX"));
    // The window is a temporary that lasts until the end of this statement, and so for the whole
    // run.
    start(*makeWindow(in->path(), sizes.path()));
    QVERIFY(messages.isEmpty());
    qint64 largest = 0;
    for (const QFileInfo& file : QDir(sizes.path()).entryInfoList({"*.rex"}, QDir::Files))
        largest = std::max(largest, file.size());
    const qint64 index = QFileInfo(sizes.filePath("index_serial_01.rei")).size();
    // Without this gap no limit could let the recordings through and still stop the index.
    QVERIFY2(largest < index, qPrintable(QStringLiteral("%1 %2").arg(largest).arg(index)));
    // Makes sure that the row of 260 inputs really exceeds the 16 KiB buffer, so that the failure
    // comes while writing and not at closing.
    QVERIFY(inputs < 100 || index > 16384);

    const QByteArray earlier = "<?xml version=\"1.0\"?>\n<index><version>1</version></index>\n";
    QVERIFY(RdcuTest::writeFile(out->filePath("index_serial_01.rei"), earlier));
    const auto window = makeWindow(in->path(), out->path());
    {
        // The midpoint is at least the largest recording and below the index: with 300 and 900
        // octets the limit is 600. The earlier index and the window are ready before it applies,
        // and it lives only for the run, in a scope of its own.
        const FileSizeLimit full(static_cast<rlim_t>((largest + index) / 2));
        QVERIFY(full.isActive());
        start(*window);
    }

    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, "Failed to write file " + out->filePath("index_serial_01.rei")
                                   + ": File too large\nLeft as they were: index_serial_01.rei");
    QCOMPARE(hiddenAtBox, QStringList());
    QFile kept(out->filePath("index_serial_01.rei"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), earlier);
    // The recordings are in place; nothing is left beside them.
    QCOMPARE(entries(out->path()).size(), inputs + 1);
    QCOMPARE(entries(out->path()).filter(QRegularExpression("^\\.")), QStringList());
    verifyIdle(*window);
}

void TestRdcuExtractor::fullDiskKeepsOutput_data()
{
    QTest::addColumn<int>("records");   // of serial line 0 in the one input
    // The outputs have to outgrow this for the test to mean anything: 40 records need more than 51
    // octets each to pass 2048.
    QTest::addColumn<int>("limit");     // octets a file may grow to
    // Below the file buffer's 16 KiB the failure shows when closing, above it
    // while writing.
    QTest::newRow("small output") << 40 << 2048;
    QTest::newRow("large output") << 2000 << 32768;
}

void TestRdcuExtractor::fullDiskKeepsOutput()
{
    QFETCH(int, records);
    QFETCH(int, limit);
    QVERIFY(RdcuTest::writeFile(in->filePath(inputName(10)), hourOfLine(10, 0, records)));
    const QString name = inputName(10) + "_serial_01.rex";
    const QByteArray earlier = "<?xml version=\"1.0\"?>\n<earlier/>\n";
    QVERIFY(RdcuTest::writeFile(out->filePath(name), earlier));
    const auto window = makeWindow(in->path(), out->path());
    {
        const FileSizeLimit full(static_cast<rlim_t>(limit));
        QVERIFY(full.isActive());
        start(*window);
    }

    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, QString("Error"));
    QCOMPARE(messages[0].text, "Failed to write file " + out->filePath(name) + ": File too large");
    QFile kept(out->filePath(name));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), earlier);
    // The failing output is built apart from the earlier file, so that one is never opened for
    // writing and stays whole.
    QCOMPARE(entries(out->path()), QStringList{name});   // nothing beside it, no index
    QCOMPARE(text(window.get(), "lblFileProcessed"), QString("0"));
    verifyIdle(*window);
}

void TestRdcuExtractor::outputsOfAnInputReplacedTogether()
{
    // F's outputs for lines 0, 4 and 63 go in place in that order; a folder
    // holds the name of the second: the earlier first output stays.
    QVERIFY(RdcuTest::writeFile(in->filePath(RdcuTest::kFName), RdcuTest::fixtureF()));
    const QString base = RdcuTest::kFName;
    const QByteArray earlier = "<?xml version=\"1.0\"?>\n<earlier/>\n";
    QVERIFY(RdcuTest::writeFile(out->filePath(base + "_serial_01.rex"), earlier));
    // The inner folder makes the obstacle non-empty, so it cannot be cleared away as an empty
    // folder would be.
    QVERIFY(QDir(out->path()).mkpath(base + "_serial_05.rex/inside"));
    const auto window = makeWindow(in->path(), out->path());
    start(*window);

    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, "Failed to write file " + out->filePath(base + "_serial_05.rex") + ": Is a directory");
    QCOMPARE(hiddenAtBox, QStringList());
    QFile kept(out->filePath(base + "_serial_01.rex"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), earlier);
    QCOMPARE(entries(out->path()), (QStringList{base + "_serial_01.rex", base + "_serial_05.rex"}));
    QCOMPARE(text(window.get(), "lblFileProcessed"), QString("0"));
    verifyIdle(*window);
}

void TestRdcuExtractor::quitSignalDropsTheInputInHand()
{
    // A logout in the second of three inputs, its output built halfway,
    // with an earlier output of that name and an index asked for.
    for (int hour : {10, 11, 12})
        QVERIFY(RdcuTest::writeFile(in->filePath(inputName(hour)), hourOfLine(hour, 0, 5000)));
    const QString second = out->filePath(inputName(11) + "_serial_01.rex");
    const QByteArray earlier = "<?xml version=\"1.0\"?>\n<earlier/>\n";
    QVERIFY(RdcuTest::writeFile(second, earlier));
    const auto window = makeWindow(in->path(), out->path());
    child<QCheckBox>(window.get(), "chkGenerateIndex")->setChecked(true);
    // Must exist before the signal is raised, since SIGTERM would otherwise end the test program
    // itself.
    QuitSignals quit;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] {
        // The name alone is not enough, because the label may change before any output is begun.
        // Waiting for the staging folder as well puts the signal in the middle of building the
        // second output.
        if (text(window.get(), "lblCurrentFileName") == inputName(11)
            && !entries(out->path()).filter(QRegularExpression("^\\.saving-")).isEmpty()) {
            // Stopped first, so that the signal is raised only once.
            timer.stop();
            std::raise(SIGTERM);
        }
    });
    timer.start(0);
    start(*window);
    QVERIFY(!timer.isActive());

    // The first input's output is whole; the second's staging is gone and
    // the earlier file kept; no index, and no box.
    QCOMPARE(entries(out->path()), (QStringList{inputName(10) + "_serial_01.rex", inputName(11) + "_serial_01.rex"}));
    QCOMPARE(RdcuTest::xpathTexts(out->filePath(inputName(10) + "_serial_01.rex"), "//datagram/size/text()").size(),
             5000);
    QFile kept(second);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), earlier);
    // The input in hand is not counted, unlike after Stop, where the count in the same position is
    // 2.
    QCOMPARE(text(window.get(), "lblFileProcessed"), QString("1"));
    QVERIFY(messages.isEmpty());
    verifyIdle(*window);
}

void TestRdcuExtractor::closeStopsRunAndKeepsGeometry()
{
    QVERIFY(RdcuTest::writeFile(in->filePath(inputName(10)), hourOfLine(10, 0, 5000)));
    QVERIFY(RdcuTest::writeFile(in->filePath(inputName(11)), hourOfLine(11, 0, 5000)));
    QRect geometry;
    {
        const auto window = makeWindow(in->path(), out->path());
        window->setGeometry(70, 80, 760, 520);
        geometry = window->geometry();
        // Queued before the run and delivered the first time the run handles events, which falls
        // within the first input. The window being its context, the call is dropped if the window
        // goes first.
        QTimer::singleShot(0, window.get(), &QWidget::close);
        QSignalSpy finished(window.get(), &RdcuExtractWindow::runFinished);
        start(*window);
        QCOMPARE(finished.count(), 1);
        QVERIFY(window->isHidden());
        // Closing acts like Stop: the first input's output is kept and counted, the second input
        // is never begun, and runFinished is still emitted once.
        QCOMPARE(text(window.get(), "lblFileProcessed"), QString("1"));
        QCOMPARE(entries(out->path()), QStringList{inputName(10) + "_serial_01.rex"});
        QVERIFY(RdcuTest::wellFormed(out->filePath(inputName(10) + "_serial_01.rex")));
    }
    QVERIFY(!QSettings().value("RDCUExtractor/windowGeometry").toByteArray().isEmpty());
    // A second window, made after the first was destroyed, can know the size only from the stored
    // settings.
    RdcuExtractWindow again(nullptr);
    QCOMPARE(again.size(), geometry.size());
}

void TestRdcuExtractor::startWithoutInputsOrOutput()
{
    // No inputs: the run ends at once.
    {
        const auto window = makeWindow(in->path(), out->path());
        QSignalSpy finished(window.get(), &RdcuExtractWindow::runFinished);
        start(*window);
        // An empty input list still counts as a run, so whoever waits for runFinished is told.
        // Without an output folder, below, no run begins and the signal stays away.
        QCOMPARE(finished.count(), 1);
        QVERIFY(entries(out->path()).isEmpty());
        verifyIdle(*window);
    }
    // No output folder: nothing at all.
    QVERIFY(RdcuTest::writeFile(in->filePath(RdcuTest::kFName), RdcuTest::fixtureF()));
    const auto window = makeWindow(in->path(), QString());
    QVERIFY(child<QLineEdit>(window.get(), "edtOutputDir")->text().isEmpty());
    QSignalSpy finished(window.get(), &RdcuExtractWindow::runFinished);
    start(*window);
    QCOMPARE(finished.count(), 0);
    QCOMPARE(text(window.get(), "lblMsgProcessed"), QString("0"));
    QVERIFY(messages.isEmpty());
}

void TestRdcuExtractor::unwritableAsUnprivilegedUser()
{
    // The text must match the function's name and the row's name exactly, so renaming either one
    // means changing it here too.
    verifyAsNobody("abandonedRun:read-only output");
}

// The macro makes the application object that widgets need before any test runs. As the class is
// declared in this .cpp file, its moc output has to be included after it.
QTEST_MAIN(TestRdcuExtractor)
#include "tst_rdcuextractor.moc"
