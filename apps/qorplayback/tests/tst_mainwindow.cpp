// The main window, driven by its object names: settings, the channel table,
// the clock display, the hexadecimal views, mute buttons and the actions
// while playing. Recordings and master files are real files; datagrams go
// to real sockets on 127.0.0.1.
#include "filelimit.h"
#include "mainwindow.h"
#include "playbacktestfiles.h"
#include "systemtime.h"

#include <aboutwindow.h>
#include <freshhome.h>

#include <QtTest>
#include <QAction>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLCDNumber>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QToolBar>

#include <sys/resource.h>

using namespace playbacktest;

namespace {

// Runs the real main window over recordings and master files written to a temporary folder, clicks
// its buttons and triggers its actions, then compares what the widgets show with the engine's
// channel states and the datagrams that reached a local socket. Most tests store a master file's
// path in the settings before they construct the window, which loads it at construction; others
// answer the open dialog through a replaced file chooser. Before each test, init empties the
// settings and replaces the warning box by one that only notes its text. A packet due in the first
// tick has been sent when the Start action returns, so many checks follow the trigger directly.
const char kBegin[] = "2024-01-01 10:00:00";
const char kEnd[] = "2024-01-01 10:00:02";

// Looks a widget or action up by its object name. A missing one ends the whole program with its
// name, so callers use the result without a null check; renaming an object in the window breaks
// the tests here.
template <class T>
T *child(const QWidget &window, const char *name)
{
    T *widget = window.findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// Icons are compared by their pixels at one fixed size, as QIcon offers no comparison of its own.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage();
}

// What the LCD shows, compared with a twin that displays `text`.
bool lcdShows(QLCDNumber *lcd, const QString &text)
{
    // QLCDNumber does not give back the text it shows, so the comparison is by picture. The twin
    // must take over whatever affects the drawing, size and palette included, or equal texts would
    // differ.
    QLCDNumber twin;
    twin.setDigitCount(lcd->digitCount());
    twin.setSegmentStyle(lcd->segmentStyle());
    twin.setFrameShape(lcd->frameShape());
    twin.setPalette(lcd->palette());
    twin.resize(lcd->size());
    twin.display(text);
    // Segments only: the window's background differs from a lone widget's.
    const auto segments = [](QWidget *widget) {
        QImage image(widget->size(), QImage::Format_ARGB32);
        // The image starts out transparent because render leaves the pixels it does not draw as
        // they are.
        image.fill(Qt::transparent);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    return segments(&twin) == segments(lcd);
}

} // namespace

// The tests share one folder and the list of noted boxes, but each builds its own window, since a
// window reads the settings when it is constructed.
class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so files stay from one test to the next. A test must write
    // the files it needs itself; reusing a name replaces the earlier contents.
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // The warning boxes opened, as "title|text".
    QStringList boxes;

    // Three channels, one packet each at 10:00:00.100 (the first tick; the
    // second channel another at 10:00:01.200), the third channel rewriting
    // SAC/SIC to 25/3.
    QString threeChannels(const Receiver &rx1, const Receiver &rx2, const Receiver &rx3)
    {
        // The SIC octet differs by channel (01, 05, 02), which tells whose packet a view or a
        // receiver got.
        writeRex(path("c1.rex"), {{"2024-01-01 10:00:00.100", hex("30 00 09 C0 01 01 54 60 00")}});
        writeRex(path("c2.rex"), {{"2024-01-01 10:00:00.100", hex("30 00 09 C0 01 05 54 60 00")},
                                  {"2024-01-01 10:00:01.200", hex("30 00 09 C0 01 05 54 60 00")}});
        writeRex(path("c3.rex"), {{"2024-01-01 10:00:00.100", hex("30 00 09 C0 01 02 54 60 00")}});
        const QString sacSic = QStringLiteral("<identifier><sac>25</sac><sic>3</sic></identifier>");
        // The recordings are named without a folder and lie beside the master file. A test that
        // does not care who sent what may pass the same receiver three times.
        writeMcp(path("three.mcp"), kBegin, kEnd,
                 {{"c1.rex", rx1.port(), {}}, {"c2.rex", rx2.port(), {}}, {"c3.rex", rx3.port(), sacSic}});
        return path("three.mcp");
    }

    // Thirty packets from 10:00:00.100, 1 ms apart, each numbered in its
    // last octet: all leave in the start's own tick.
    static void writeThirtyPackets(const QString &file)
    {
        QVector<Entry> entries;
        // Holds the time texts so that the pointers handed to the entries stay valid until the
        // file is written.
        QVector<QByteArray> times;
        // 100 + i runs from 100 to 129, so the milliseconds have three digits without padding.
        for (int i = 0; i < 30; ++i)
            times.append(QStringLiteral("2024-01-01 10:00:00.%1").arg(100 + i).toLatin1());
        for (int i = 0; i < 30; ++i)
            entries.append({times[i].constData(), hex("30 00 06 80 01 00").append(char(i))});
        writeRex(file, entries);
    }

private slots:
    void initTestCase()
    {
        // The recordings and master files are written here, so nothing below can work without the
        // folder.
        QVERIFY(dir.isValid());
        // QSettings finds its store by these two names, so they must be set before init first
        // opens it.
        QCoreApplication::setOrganizationName(QStringLiteral("Keltane"));
        QCoreApplication::setApplicationName(QStringLiteral("QorPlayback"));
    }

    // Runs before each test function and undoes what the previous one left: stored settings, file
    // chooser, noted boxes and clock.
    void init()
    {
        QSettings().clear();
        MainWindow::setFileChooser(nullptr);
        boxes.clear();
        // No real box opens while this is in place; a test that wants one has to take it out
        // first.
        MainWindow::setWarningShower([this](QWidget *, const QString &title, const QString &text) {
            boxes << title + QLatin1Char('|') + text;
        });
        SystemTime::setSource(nullptr);
    }

    void newUser()
    {
        const QDateTime fixed = utc("2024-01-01 12:34:56.000");
        // The idle window's clock display shows the current time, so it must stand still to be
        // compared.
        SystemTime::setSource([fixed] { return fixed; });
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(child<QCheckBox>(w, "chkRewind")->isChecked());
        QVERIFY(child<QCheckBox>(w, "chkModifyAsterix")->isChecked());
        QVERIFY(child<QPlainTextEdit>(w, "txtSendData")->isEnabled());
        QCOMPARE(child<QLabel>(w, "lblFileInfo")->text(), QStringLiteral("Master File:"));
        // With no master file loaded, both time fields show this fixed date.
        QCOMPARE(child<QDateTimeEdit>(w, "dtStartTime")->dateTime(), utc("2014-01-01 00:00:00.000"));
        QCOMPARE(child<QDateTimeEdit>(w, "dtStopTime")->dateTime(), utc("2014-01-01 00:00:00.000"));

        auto *table = child<QTableWidget>(w, "tblChannels");
        QCOMPARE(table->rowCount(), 0);
        QStringList headers;
        for (int c = 0; c < table->columnCount(); ++c)
            headers << table->horizontalHeaderItem(c)->text();
        // Other tests address the columns by number: 0 is the mute button, 4 to 6 are the counters
        // and the status, 10 is the modification text.
        QCOMPARE(headers, (QStringList{"-", "ID", "Name", "Description", "Msg Sent", "Msg Skipped", "Status",
                                       "Dest Address", "Dest Port", "File", "ASTERIX Modification"}));
        QVERIFY(table->horizontalHeader()->isVisible());
        QVERIFY(!table->verticalHeader()->isVisible());

        auto *lcd = child<QLCDNumber>(w, "lcdClock");
        QVERIFY(lcdShows(lcd, QStringLiteral("12:34:56")));
        // The counter-check: a time differing in one digit must not match, or the comparison above
        // would prove nothing.
        QVERIFY(!lcdShows(lcd, QStringLiteral("12:34:57")));

        // The drawn icons are linked in.
        QVERIFY(!w.windowIcon().isNull());
        for (const char *name : {"actOpenMasterFile", "actStartPlayback", "actStopPlayback", "actExit", "actLogo"})
            QVERIFY2(!child<QAction>(w, name)->icon().isNull(), name);
        QCOMPARE(child<QAction>(w, "actOpenMasterFile")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    }

    void lastPlaybackFileFillsTheWindow()
    {
        writeRex(path("one.rex"), {{"2024-01-01 10:00:00.100", hex("01")}});
        const QString timestamp = QStringLiteral("<identifier><sac>25</sac><sic>3</sic></identifier>"
                                                 "<timestamp><base>now</base><delay>2000</delay>"
                                                 "<jitter>50</jitter></timestamp>");
        QVERIFY(writeMcp(path("last.mcp"), kBegin, kEnd, {{"one.rex", 45001, timestamp}}));
        // Must be stored before the window is constructed, as it is read there.
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), path("last.mcp"));

        MainWindow w;
        // The window has not been shown, so the checks below see what construction alone has
        // filled in.
        QVERIFY(!w.isVisible());
        auto *table = child<QTableWidget>(w, "tblChannels");
        QCOMPARE(table->rowCount(), 1);
        QCOMPARE(table->item(0, 1)->text(), QStringLiteral("#1"));
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("0"));
        QCOMPARE(table->item(0, 7)->text(), QStringLiteral("127.0.0.1"));
        QCOMPARE(table->item(0, 8)->text(), QStringLiteral("45001"));
        // The master file names the recording without a folder; the table shows it resolved
        // against the master file's folder.
        QCOMPARE(table->item(0, 9)->text(), QFileInfo(path("one.rex")).absoluteFilePath());
        // The delay appears with a minus sign because it is subtracted from the current time, and
        // the jitter follows the plus-minus sign.
        QCOMPARE(table->item(0, 10)->text(), QString::fromUtf8("SAC/SIC=25/3 Time=Now-2000\u00B150"));
        QCOMPARE(child<QDateTimeEdit>(w, "dtStartTime")->dateTime(), utc("2024-01-01 10:00:00.000"));
        QCOMPARE(child<QDateTimeEdit>(w, "dtStopTime")->dateTime(), utc("2024-01-01 10:00:02.000"));
        QVERIFY(child<QLabel>(w, "lblFileInfo")->text().contains(QStringLiteral("Version:</b> 1")));
        QVERIFY(child<QLabel>(w, "lblFileInfo")->text().contains(path("last.mcp")));
    }

    void rewindSurvivesRestart()
    {
        {
            // The first window lives in its own block, so it is closed and destroyed before the
            // second one reads the settings.
            MainWindow w;
            w.show();
            child<QCheckBox>(w, "chkRewind")->setChecked(false);
            child<QCheckBox>(w, "chkModifyAsterix")->setChecked(false);
            QVERIFY(w.close());
        }
        QCOMPARE(QSettings().value(QStringLiteral("rewind")).toBool(), false);
        QVERIFY(QSettings().contains(QStringLiteral("geometry")));
        MainWindow w;
        // A new user's box is checked, so an unchecked one can only come from the stored value.
        QVERIFY(!child<QCheckBox>(w, "chkRewind")->isChecked());
        // Not stored: checked again.
        QVERIFY(child<QCheckBox>(w, "chkModifyAsterix")->isChecked());
    }

    // On a fresh account (no Documents) the open dialog starts in the home
    // folder, and after a file whose folder has gone since, there again:
    // never at a missing folder, which it would offer as the file name.
    void openDialogStartsInAnExistingFolder()
    {
        FreshHome home;
        QStringList starts;
        QString answer;
        // Notes the folder each dialog would start in and answers with the current `answer`; an
        // empty answer is a cancelled dialog.
        MainWindow::setFileChooser([&](QWidget *, const QString &, const QString &start, const QString &) {
            starts << start;
            return answer;
        });
        MainWindow w;
        w.openMasterFile();
        // Neither the file nor its folder exists. The load fails, yet the path is remembered, so
        // the third dialog has to cope with a folder that is missing.
        answer = home.path() + QStringLiteral("/gone/old.mcp");
        // An expected message must be announced before the call that logs it, and the test fails
        // if it does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("old.mcp")));
        w.openMasterFile();
        answer.clear();
        w.openMasterFile();
        QCOMPARE(starts.size(), 3);
        // value() returns an empty string for an index out of range, where at() would end the
        // program.
        QCOMPARE(starts.value(0), home.path());
        QCOMPARE(starts.value(2), home.path());
        for (const QString &start : qAsConst(starts))
            QCOMPARE(unsoundStart(start), QString());
    }

    void openDialog()
    {
        QVERIFY(writeFile(path("bad.mcp"), QStringLiteral("<recordings><version>2</version></recordings>")));
        QStringList asked;
        QString answer;
        MainWindow::setFileChooser([&](QWidget *, const QString &caption, const QString &, const QString &filter) {
            asked << caption << filter;
            return answer;
        });
        MainWindow w;

        w.openMasterFile(); // cancelled
        // The dialog was asked once, and cancelling it stored nothing.
        QCOMPARE(asked, (QStringList{"Select Playback File", "Playback File (*.mcp)"}));
        QVERIFY(!QSettings().contains(QStringLiteral("lastPlaybackFile")));

        // A file that fails to load changes nothing but is still stored.
        answer = path("bad.mcp");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("bad.mcp: Unsupported")));
        w.openMasterFile();
        // Waits with the event loop running, so a box that opens after openMasterFile has returned
        // is found too.
        QTRY_COMPARE(boxes.size(), 1);
        QCOMPARE(QSettings().value(QStringLiteral("lastPlaybackFile")).toString(), answer);
        QCOMPARE(child<QTableWidget>(w, "tblChannels")->rowCount(), 0);
        // The window still looks as it did without a master file.
        QCOMPARE(child<QLabel>(w, "lblFileInfo")->text(), QStringLiteral("Master File:"));

        Receiver rx;
        // The chooser holds `answer` by reference, so the same function now returns a good file; a
        // failed load must not stand in the way of the next one.
        answer = threeChannels(rx, rx, rx);
        w.openMasterFile();
        QCOMPARE(child<QTableWidget>(w, "tblChannels")->rowCount(), 3);
    }

    void hexViewsFollowTheSelectedRow()
    {
        Receiver rx1, rx2, rx3;
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), threeChannels(rx1, rx2, rx3));
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *source = child<QPlainTextEdit>(w, "txtSourceData");
        auto *sent = child<QPlainTextEdit>(w, "txtSendData");

        // Row 0 is selected at first.
        child<QAction>(w, "actStartPlayback")->trigger();
        // The packet at .100 leaves during the trigger itself, so the view is filled without
        // waiting. Channel 1 has no rewrite and both views agree.
        QCOMPARE(source->toPlainText(), QStringLiteral("30 00 09 C0 01 01 54 60 00 "));
        QCOMPARE(sent->toPlainText(), QStringLiteral("30 00 09 C0 01 01 54 60 00 "));

        // A mute button's click highlights its row, and the views show that
        // channel's last packet at once.
        auto *table = child<QTableWidget>(w, "tblChannels");
        // The click both selects the row and mutes the channel, so a second click follows below to
        // unmute it.
        QTest::mouseClick(table->cellWidget(1, 0), Qt::LeftButton);
        QCOMPARE(table->currentRow(), 1);
        QCOMPARE(source->toPlainText(), QStringLiteral("30 00 09 C0 01 05 54 60 00 "));
        QTest::mouseClick(table->cellWidget(1, 0), Qt::LeftButton); // unmuted
        child<QAction>(w, "actStopPlayback")->trigger();

        // The rectangle of an item is in the viewport's coordinates, so the click must go to the
        // viewport and not to the table.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualItemRect(table->item(2, 3)).center());
        child<QAction>(w, "actStartPlayback")->trigger();
        // The source view shows the packet as recorded with 01 02, the other one as sent with 19
        // 03.
        QCOMPARE(source->toPlainText(), QStringLiteral("30 00 09 C0 01 02 54 60 00 "));
        QCOMPARE(sent->toPlainText(), QStringLiteral("30 00 09 C0 19 03 54 60 00 "));
        child<QAction>(w, "actStopPlayback")->trigger();
        // Two datagrams, as the channel has been played twice: once while another row was selected
        // and once now. They come through a real socket, so the test waits for them.
        QTRY_COMPARE_WITH_TIMEOUT(rx3.payloads().size(), 2, 30000);
        QCOMPARE(rx3.payloads().last(), hex("30 00 09 C0 19 03 54 60 00"));

        // Unchecked, the "Modified" view greys out and datagrams go as read.
        child<QCheckBox>(w, "chkModifyAsterix")->setChecked(false);
        QVERIFY(!sent->isEnabled());
        child<QAction>(w, "actStartPlayback")->trigger();
        // Stopping at once loses nothing here: the packet left during the start.
        child<QAction>(w, "actStopPlayback")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(rx3.payloads().size(), 3, 30000);
        QCOMPARE(rx3.payloads().last(), hex("30 00 09 C0 01 02 54 60 00"));
        QCOMPARE(sent->toPlainText(), QStringLiteral("30 00 09 C0 01 02 54 60 00 "));
    }

    // Thirty packets of the first channel leave in the start's own tick:
    // the views are laid out once, with the last of them.
    void viewsAreLaidOutOncePerTick()
    {
        Receiver rx;
        writeThirtyPackets(path("burst.rex"));
        QVERIFY(writeMcp(path("burst.mcp"), kBegin, kEnd, {{"burst.rex", rx.port(), {}}}));
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), path("burst.mcp"));
        MainWindow w;
        w.show();
        auto *source = child<QPlainTextEdit>(w, "txtSourceData");
        auto *sent = child<QPlainTextEdit>(w, "txtSendData");
        // Attached after construction, so changes made while the window was being set up are not
        // counted.
        QSignalSpy sourceChanged(source, &QPlainTextEdit::textChanged);
        QSignalSpy sentChanged(sent, &QPlainTextEdit::textChanged);

        child<QAction>(w, "actStartPlayback")->trigger();
        // All 30 packets really went out, so the single change of the view below is not due to a
        // single packet.
        QCOMPARE(w.engine().channelStates()[0].msgSent, 30);
        QCOMPARE(sourceChanged.count(), 1);
        QCOMPARE(sentChanged.count(), 1);
        // The last octet numbers the packets from 0, so the thirtieth ends in 1D, which is 29.
        QCOMPARE(source->toPlainText(), QStringLiteral("30 00 06 80 01 00 1D "));
        child<QAction>(w, "actStopPlayback")->trigger();
        // Stopping does not lay the view out again.
        QCOMPARE(sourceChanged.count(), 1);
    }

    // 500 channels with nothing due yet beside one whose 30 packets leave
    // in the start's own tick. A refresh of the table while playing writes
    // only the cells whose value changed (the sending channel's status and
    // count), however many rows there are: a burst waiting for a slow line
    // refreshes many times a second, and thousands of rows written on each
    // refresh starved the other channels' ticks.
    void aRefreshWritesOnlyTheCellsThatChanged()
    {
        constexpr int kQuiet = 500;
        Receiver rx;
        writeThirtyPackets(path("burst.rex"));
        // This packet is due at 10:00:01.900, long after the first tick, so the quiet channels
        // have nothing to report while the burst goes out.
        writeRex(path("quiet.rex"), {{"2024-01-01 10:00:01.900", hex("30 00 06 80 01 00 00")}});
        QVector<Channel> channels(kQuiet + 1, Channel{QStringLiteral("quiet.rex"), rx.port(), {}});
        // Only the first row sends; the other 500 share the quiet recording.
        channels[0].file = QStringLiteral("burst.rex");
        QVERIFY(writeMcp(path("quiet.mcp"), kBegin, kEnd, channels));
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), path("quiet.mcp"));
        rlimit files = {};
        getrlimit(RLIMIT_NOFILE, &files);
        // A channel takes a descriptor for its recording. Below 700 the opens could fail, and
        // failed channels would change their status and spoil the count.
        if (files.rlim_cur < rlim_t(kQuiet + 200))
            QSKIP("the process may not open a recording per channel");
        MainWindow w;
        w.show();
        auto *table = child<QTableWidget>(w, "tblChannels");
        QCOMPARE(table->rowCount(), kQuiet + 1);

        // Every write to the counters and the status, counted.
        class CountedItem : public QTableWidgetItem
        {
        public:
            // Copies the original cell, so the replacement starts with the same text; the counter
            // belongs to the test and is shared by all these cells.
            CountedItem(const QTableWidgetItem &item, int &writes)
                : QTableWidgetItem(item)
                , writes(writes)
            {
            }
            // setText goes through this virtual function too, so a write is counted whichever way
            // it is made.
            void setData(int role, const QVariant &value) override
            {
                ++writes;
                QTableWidgetItem::setData(role, value);
            }

        private:
            int &writes;
        };
        int writes = 0;
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column : {4, 5, 6})
                table->setItem(row, column, new CountedItem(*table->item(row, column), writes));
        }
        // The window refreshes first: what it wrote is counted here.
        int refreshes = 0;
        int writesWhilePlaying = 0;
        // Slots run in the order they were connected. The window connected its own when it was
        // constructed, so its writes for this refresh are done when this one runs.
        connect(&w.engine(), &PlaybackEngine::channelStatesChanged, this, [&] {
            if (w.engine().isPlaying()) {
                ++refreshes;
                writesWhilePlaying += writes;
            }
            // Also reset when not playing: a stop sets the status of all the rows, and that must
            // not count against the refreshes during playback.
            writes = 0;
        });

        child<QAction>(w, "actStartPlayback")->trigger();
        child<QAction>(w, "actStopPlayback")->trigger();
        QCOMPARE(w.engine().channelStates()[0].msgSent, 30);
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("30"));
        QCOMPARE(table->item(kQuiet, 6)->text(), QStringLiteral("Stopped"));
        // Without a refresh while playing, the comparison below would hold with 0 against 0.
        QVERIFY(refreshes >= 1);
        // At most the three counted cells of the one sending row per refresh; writing the whole
        // table would make 501 * 3 = 1503.
        QVERIFY2(writesWhilePlaying <= 3 * refreshes,
                 qPrintable(QStringLiteral("%1 cells written in %2 refreshes").arg(writesWhilePlaying).arg(refreshes)));
    }

    // Why a master file does not load, and which recordings a start cannot
    // open and why: in a warning box and in the log, the box once per Start.
    void loadFailuresAreExplained()
    {
        QVERIFY(writeFile(path("v2.mcp"), QStringLiteral("<recordings><version>2</version></recordings>")));
        // The document ends inside its open elements, which gives the parser's message about a
        // premature end.
        QVERIFY(writeFile(path("cut.mcp"), QStringLiteral("<recordings><version>1</version><channels>")));
        QString answer;
        MainWindow::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) { return answer; });
        MainWindow w;
        w.show();
        const struct {
            QString file;
            const char *reason;
        } masters[] = {
            {path("v2.mcp"), "Unsupported playback file version: 2"},
            {path("absent.mcp"), "No such file or directory"},
            {path("c1.rex"), "The file name does not end in .mcp"},
            {path("cut.mcp"), "Damaged XML: Premature end of document."},
        };
        // The file has to exist, so that it is refused for its ending and not because it is
        // missing.
        writeRex(path("c1.rex"), {});
        for (const auto &m : masters) {
            // Emptied for each file, so the comparison below also shows that one failure opens one
            // box.
            boxes.clear();
            answer = m.file;
            const QString text = QStringLiteral("Cannot load the master file %1: %2").arg(m.file, m.reason);
            QTest::ignoreMessage(QtWarningMsg, text.toUtf8().constData());
            w.openMasterFile();
            QTRY_COMPARE(boxes, QStringList{QStringLiteral("Master file not loaded|") + text});
        }

        // Four channels on one recording and one on a missing file, all sending
        // to one destination. Room for two recordings and the destination's
        // socket besides the 64 descriptors kept for the window: the last two
        // channels find none.
        Receiver rx;
        writeRex(path("one.rex"), {{"2024-01-01 10:00:00.100", hex("01")}});
        QVector<Channel> channels(4, Channel{QStringLiteral("one.rex"), rx.port(), {}});
        // Inserted at index 1, so the missing recording belongs to channel 2 and the good ones to
        // channels 1, 3, 4 and 5. Channels 1 and 3 take the two free places.
        channels.insert(1, Channel{QStringLiteral("gone.rex"), rx.port(), {}});
        QVERIFY(writeMcp(path("five.mcp"), kBegin, kEnd, channels));
        answer = path("five.mcp");
        w.openMasterFile();
        boxes.clear();

        const QString missing = QStringLiteral("Channel #2 CH2: cannot open %1: No such file or directory")
                                    .arg(QFileInfo(path("gone.rex")).absoluteFilePath());
        const QString tooMany = QStringLiteral("Channel #%1 CH%1: cannot open %2: Too many open files");
        const QString one = QFileInfo(path("one.rex")).absoluteFilePath();
        // The log lines and the box both follow the order of the channels.
        const QStringList lines = {missing, tooMany.arg(4).arg(one), tooMany.arg(5).arg(one)};
        for (const QString &line : lines)
            QTest::ignoreMessage(QtWarningMsg, line.toUtf8().constData());
        rlimit files = {};
        getrlimit(RLIMIT_NOFILE, &files);
        rlimit lowered = files;
        // The limit less the spare descriptors is what is in use now. On top come the 64 kept back
        // and 3 to use: two recordings and one socket. The receiver must be open before this is
        // worked out, as it takes a descriptor as well.
        lowered.rlim_cur = files.rlim_cur - rlim_t(spareFileDescriptors()) + 64 + 3;
        QVERIFY(setrlimit(RLIMIT_NOFILE, &lowered) == 0);
        child<QAction>(w, "actStartPlayback")->trigger();
        // Put back before any check, because a failing check leaves the function and the low limit
        // would stay for the tests that follow.
        setrlimit(RLIMIT_NOFILE, &files);
        QCOMPARE(boxes, QStringList{QStringLiteral("Recordings not opened|3 of 5 channels cannot open their "
                                                   "recording and send nothing:\n")
                                    + lines.join(QLatin1Char('\n'))});
        auto *table = child<QTableWidget>(w, "tblChannels");
        // Row 4 is channel 5, one of the two that found no descriptor.
        QCOMPARE(table->item(4, 6)->text(), QStringLiteral("Failed to load data file"));
        child<QAction>(w, "actStopPlayback")->trigger();
    }

    // The real box about recordings not opened, with the playback of the
    // others running behind it: a click on Stop, through the window system
    // as a user's (a modal box would swallow it), stops the playback while
    // the box is still up; the box stays until it is answered.
    void stopIsAtHandWhileTheBoxIsUp()
    {
        // Takes out the function init put in, so that the real message box opens.
        MainWindow::setWarningShower(nullptr);
        Receiver rx;
        QVector<Entry> entries;
        for (int i = 0; i < 9; ++i)
            entries.append({"2024-01-01 10:00:00.100", hex("01")});
        QVERIFY(writeRex(path("long.rex"), entries));
        // Playback runs to 10:01:00, so it cannot end by itself before the click on Stop.
        QVERIFY(writeMcp(path("boxed.mcp"), kBegin, "2024-01-01 10:01:00",
                         {{"long.rex", rx.port(), {}}, {"gone.rex", rx.port(), {}}}));
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), path("boxed.mcp"));
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The toolbar's own button for the action is needed for its position; triggering the
        // action would bypass the window system.
        QWidget *stopButton = child<QToolBar>(w, "tbMain")->widgetForAction(child<QAction>(w, "actStopPlayback"));
        QVERIFY(stopButton);
        // Finds the box among the application's top-level windows by its title, or returns null if
        // it is not up.
        const auto openBox = [] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(window);
                if (box && box->isVisible() && box->windowTitle() == QStringLiteral("Recordings not opened"))
                    return box;
            }
            return static_cast<QMessageBox *>(nullptr);
        };
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Channel #2 CH2: cannot open ")));
        // Run from the event loop, also when a modal box holds the start.
        bool clicked = false;
        bool playingBehindTheBox = false;
        bool stoppedUnderTheBox = false;
        // Queued before the start, so it runs at the next turn of the event loop, whether that is
        // a modal box's own loop inside the trigger or the wait below.
        QTimer::singleShot(0, &w, [&] {
            QMessageBox *box = openBox();
            playingBehindTheBox = box && w.engine().isPlaying();
            // Sent to the window and not to the button, so that it passes the application's check
            // for modal windows just as a user's click does.
            QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              stopButton->mapTo(&w, stopButton->rect().center()));
            // The same box must still be up and the engine idle; the results go into flags, as a
            // failed check in here would only leave this function.
            stoppedUnderTheBox = box && openBox() == box && !w.engine().isBusy();
            // The box is answered in any case, since a modal one would otherwise hold the trigger
            // below for good.
            if (box)
                box->button(QMessageBox::Ok)->click();
            clicked = true;
        });
        child<QAction>(w, "actStartPlayback")->trigger();
        QTRY_VERIFY(clicked);
        QVERIFY(playingBehindTheBox);
        QVERIFY2(stoppedUnderTheBox, "the playback went on behind the box");
        // Answering the box closes it.
        QTRY_VERIFY(!openBox());
        w.engine().stop();
    }

    // Twelve channels named 1.5 MB each, on recordings that are missing: the
    // box, the log lines and the table show every name cut in the middle (a
    // whole name once stopped the window for minutes).
    void hugeChannelNamesAreShownElided()
    {
        // 1536 * 1024 letters between two different words, which show afterwards that the
        // beginning and the end of the name are both kept.
        const QString name = QStringLiteral("north") + QString(1536 * 1024, QLatin1Char('x')) + QStringLiteral("radar");
        QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<recordings>\n<version>1</version>\n"
                                      "<begin>%1</begin>\n<end>%2</end>\n<channels>\n")
                           .arg(QLatin1String(kBegin), QLatin1String(kEnd));
        for (int id = 1; id <= 12; ++id)
            text += QStringLiteral("<channel><id>%1</id><name>%2</name><description>Channel %1</description>"
                                   "<file>gone.rex</file><frame>none</frame>"
                                   "<mcast><address>127.0.0.1</address><port>4000</port></mcast></channel>\n")
                        .arg(QString::number(id), name);
        text += QStringLiteral("</channels>\n</recordings>\n");
        QVERIFY(writeFile(path("huge.mcp"), text));
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), path("huge.mcp"));
        MainWindow w;
        w.show();
        auto *table = child<QTableWidget>(w, "tblChannels");
        QCOMPARE(table->rowCount(), 12);
        const QString shownName = table->item(0, 2)->text();
        // A name is cut to 200 characters in all, whatever its length was.
        QCOMPARE(shownName.size(), 200);
        QVERIFY(shownName.startsWith(QStringLiteral("northxxx")));
        QVERIFY(shownName.endsWith(QStringLiteral("xxxradar")));

        const QString missing = QFileInfo(path("gone.rex")).absoluteFilePath();
        // The log gets a line for all twelve channels, though the box lists only ten.
        for (int id = 1; id <= 12; ++id)
            QTest::ignoreMessage(QtWarningMsg, QStringLiteral("Channel #%1 %2: cannot open %3: No such file or directory")
                                                   .arg(QString::number(id), shownName, missing)
                                                   .toUtf8()
                                                   .constData());
        child<QAction>(w, "actStartPlayback")->trigger();
        QCOMPARE(boxes.size(), 1);
        // Ten channels listed, one line each, and the remark on the other two.
        QVERIFY2(boxes.first().size() < 4000, qPrintable(QString::number(boxes.first().size())));
        QVERIFY(boxes.first().contains(shownName));
        QVERIFY(boxes.first().endsWith(QStringLiteral("... and 2 more")));
        child<QAction>(w, "actStopPlayback")->trigger();
    }

    void muteButtonSwitchesItsIcon()
    {
        Receiver rx;
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), threeChannels(rx, rx, rx));
        MainWindow w;
        w.show();
        auto *table = child<QTableWidget>(w, "tblChannels");
        auto *button = qobject_cast<QPushButton *>(table->cellWidget(1, 0));
        QVERIFY(button);
        QVERIFY(button->isCheckable());
        QVERIFY(button->text().isEmpty());
        const QImage on = iconImage(QIcon(QStringLiteral(":/resource/icons/symbol_speaker_on_32.png")));
        const QImage off = iconImage(QIcon(QStringLiteral(":/resource/icons/symbol_speaker_off_32.png")));
        // Both pictures must load and differ, or the comparisons below could not tell muted from
        // unmuted.
        QVERIFY(!on.isNull() && on != off);
        QCOMPARE(iconImage(button->icon()), on);

        // A click writes its own row only: with thousands of rows, every
        // button given its icon anew held the playback up for a second.
        QPixmap red(32, 32);
        red.fill(Qt::red);
        const QIcon marked(red);
        for (int row : {0, 2})
            qobject_cast<QPushButton *>(table->cellWidget(row, 0))->setIcon(marked);

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(iconImage(button->icon()), off);
        // The click reaches the engine as well as the button, and only this channel is switched
        // off.
        QVERIFY(!w.engine().channelStates()[1].enabled);
        QVERIFY(w.engine().channelStates()[0].enabled);
        for (int row : {0, 2})
            QCOMPARE(iconImage(qobject_cast<QPushButton *>(table->cellWidget(row, 0))->icon()), iconImage(marked));

        child<QAction>(w, "actStartPlayback")->trigger();
        QCOMPARE(table->item(1, 6)->text(), QStringLiteral("Paused..."));
        // A muted channel still runs through its recording: the packet at .100 counts as skipped,
        // while the one at 10:00:01.200 is not due yet.
        QCOMPARE(table->item(1, 5)->text(), QStringLiteral("1"));
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("1"));
        child<QAction>(w, "actStopPlayback")->trigger();

        // Muting outlasts the stop, so a further click is needed to switch the channel on again.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(iconImage(button->icon()), on);
        QVERIFY(w.engine().channelStates()[1].enabled);
    }

    void whilePlaying()
    {
        Receiver rx;
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), threeChannels(rx, rx, rx));
        bool asked = false;
        // Notes that the dialog was opened, and answers with the same master file so that the last
        // step loads it again.
        MainWindow::setFileChooser([&](QWidget *, const QString &, const QString &, const QString &) {
            asked = true;
            return path("three.mcp");
        });
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *lcd = child<QLCDNumber>(w, "lcdClock");
        auto *table = child<QTableWidget>(w, "tblChannels");
        QSignalSpy starting(&w.engine(), &PlaybackEngine::playbackStarting);

        child<QAction>(w, "actStartPlayback")->trigger();
        QVERIFY(!child<QAction>(w, "actStartPlayback")->isEnabled());
        QVERIFY(!child<QAction>(w, "actOpenMasterFile")->isEnabled());
        // Both colour groups are checked, so the display keeps its colour when the window loses
        // the focus.
        QCOMPARE(lcd->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::blue));
        QCOMPARE(lcd->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::blue));
        QVERIFY(lcdShows(lcd, QStringLiteral("10:00:00")));
        // The first recording holds a single packet, so its end is reached in the first tick.
        QCOMPARE(table->item(0, 6)->text(), QStringLiteral("Reach end of data file"));
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("1"));

        // Triggering a disabled action does nothing: there is no second start and no dialog.
        child<QAction>(w, "actStartPlayback")->trigger();
        child<QAction>(w, "actOpenMasterFile")->trigger();
        QCOMPARE(starting.count(), 1);
        QVERIFY(!asked);
        // The next tick, however late a busy machine brings it; nothing
        // runs after it before the stop.
        QSignalSpy ticked(&w.engine(), &PlaybackEngine::clockAdvanced);
        QVERIFY(ticked.wait(30000));
        QVERIFY(lcdShows(lcd, QStringLiteral("10:00:01")));

        child<QAction>(w, "actStopPlayback")->trigger();
        QVERIFY(child<QAction>(w, "actStartPlayback")->isEnabled());
        QVERIFY(child<QAction>(w, "actOpenMasterFile")->isEnabled());
        QCOMPARE(lcd->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(table->item(0, 6)->text(), QStringLiteral("Stopped"));
        // The counters survive the stop and return to 0 only when the master file is loaded again,
        // as checked at the end.
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(rx.received.size(), 3, 30000);
        child<QAction>(w, "actOpenMasterFile")->trigger();
        QVERIFY(asked);
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("0"));
    }

    // Exit while a start still skips the 2,000 packets before From, or
    // while playing: the playback ends with the window, and nothing more is
    // sent (the packet at 10:00:00.100 would leave with the start's tick,
    // the one at 10:00:00.600 with the next).
    void closingEndsThePlayback_data()
    {
        QTest::addColumn<bool>("whileSkipping");
        QTest::addColumn<int>("sent");
        // While the early packets are still being skipped nothing has been sent; once the start
        // has returned, the packet at .100 has.
        QTest::newRow("while skipping") << true << 0;
        QTest::newRow("while playing") << false << 1;
    }

    void closingEndsThePlayback()
    {
        QFETCH(bool, whileSkipping);
        QFETCH(int, sent);
        Receiver rx;
        // All of these lie a minute before From, so they are skipped and must not be sent.
        QVector<Entry> entries(2000, Entry{"2024-01-01 09:59:00.000", hex("01")});
        entries.append({"2024-01-01 10:00:00.100", hex("02")});
        entries.append({"2024-01-01 10:00:00.600", hex("03")});
        QVERIFY(writeRex(path("skip.rex"), entries));
        QVERIFY(writeMcp(path("skip.mcp"), kBegin, kEnd, {{"skip.rex", rx.port(), {}}}));
        QSettings().setValue(QStringLiteral("lastPlaybackFile"), path("skip.mcp"));
        MainWindow w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *start = child<QAction>(w, "actStartPlayback");
        auto *open = child<QAction>(w, "actOpenMasterFile");
        bool disabledWhileStarting = false;
        if (whileSkipping) {
            // Runs at the first turn of the event loop after Start, while the packets are still
            // being skipped. The state is noted before closing, since closing ends it.
            QTimer::singleShot(0, &w, [&] {
                disabledWhileStarting = w.engine().isBusy() && !start->isEnabled() && !open->isEnabled();
                w.close();
            });
        }
        start->trigger();
        // Here the trigger has returned and playback is running, so the window is closed directly.
        if (!whileSkipping)
            QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QVERIFY(!w.engine().isBusy());
        QCOMPARE(w.engine().channelStates()[0].status, QStringLiteral("Stopped"));
        // Longer than a tick.
        QTest::qWait(PlaybackEngine::TickMs + 300);
        QCOMPARE(w.engine().channelStates()[0].msgSent, sent);
        QCOMPARE(rx.received.size(), sent);
        // The flag is set only in the skipping case, so the other row passes without it.
        QVERIFY(disabledWhileStarting || !whileSkipping);
    }

    void aboutBoxIsMadeOnce()
    {
        MainWindow w;
        w.show();
        child<QAction>(w, "actLogo")->trigger();
        // The second trigger must bring up the box from the first one instead of making another.
        child<QAction>(w, "actLogo")->trigger();
        const QList<AboutWindow *> boxes = w.findChildren<AboutWindow *>();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first()->isVisible());
        QVERIFY(!boxes.first()->findChildren<QLabel *>().isEmpty());
        // The description may be in any of the box's labels, so they are searched for the text.
        bool described = false;
        for (const QLabel *label : boxes.first()->findChildren<QLabel *>())
            described = described || label->text() == QStringLiteral("A Multi channel data playback tool");
        QVERIFY(described);
        boxes.first()->hide();
    }
};

// Needs the full widget application, unlike a test of plain data: windows are shown, drawn and
// clicked.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
