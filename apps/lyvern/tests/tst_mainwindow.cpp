// The recorder's window: start-up lines, the data view in its four
// encodings, the log pane, the status lines, the actions' guards, and closing
// while running. The configuration comes from default.ioc, as for a user.

#include "guitest.h"
#include "ioconfigwindow.h"
#include "lyverntest.h"
#include "mainwindow.h"

#include <filesizelimit.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace lyverntest;

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, ahead of the first init(), whose default-constructed QSettings finds its store
    // through the application's organisation and name.
    void initTestCase() { setIdentity(); }

    // Qt Test calls this before each test function and again before each data row, so settings or
    // a default.ioc left by one cannot reach the next. If the removal fails, Qt Test records the
    // failure and does not run that test.
    void init()
    {
        QVERIFY(removeDefaultConfig());
        QSettings().clear();
    }

    // The whole log is compared, so the number and order of the start-up lines are fixed along
    // with their words. It also pins what a user with no configuration sees in the three status
    // labels.
    void startsAsForANewUser()
    {
        MainWindow window;
        const QStringList lines = logLines(window);
        // Despite the name, these are complete lines, compared letter for letter once logLines has
        // cut off the time. A new version of the program or of either library needs its entry
        // changed here, and the run must use the offscreen platform plugin.
        const QStringList prefixes = {"Lyvern initilizing...", "Platform: offscreen", "Runtime: Qt " + QString(qVersion()),
                                      "Runtime: libqorfile 0.6.0", "Runtime: libqorcodec 0.24.0", "Version: Lyvern 2.7.0",
                                      "Location: " + QCoreApplication::applicationFilePath(),
                                      "Working Dir: " + QDir::currentPath(),
                                      "PID: " + QString::number(QCoreApplication::applicationPid()), "Lyvern initilized",
                                      "Doesn't find default I/O configuration at " + defaultConfigFilePath()};
        QCOMPARE(lines, prefixes);
        QCOMPARE(label(window, "lblInputStatus"), QStringLiteral("No input selected"));
        QCOMPARE(label(window, "lblOutputStatus"), QStringLiteral("No output selected"));
        QCOMPARE(label(window, "lblSystemStatus"), QStringLiteral("Stopped"));
        QVERIFY(!window.windowIcon().isNull());
        QVERIFY(!action(window, "actionStart")->icon().isNull());
    }

    void hexAsciiAndAsterixShowTheLastChunk()
    {
        MainWindow window;
        QByteArray chunk;
        // Octets 00 to 10 hex are 17 in all, one more than a row holds, so the expected text shows
        // both the line break after 0F, with no space before it, and the trailing space after the
        // last octet.
        for (char c = 0; c <= 0x10; ++c)
            chunk += c;
        window.showData(DataPacket(chunk));
        QTRY_COMPARE(data(window), QStringLiteral("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10 "));
        // Switching the encoding redraws the last chunk inside the trigger, so the text is
        // compared directly, with no polling. The first 15 characters are three names of five
        // each; octet 00 appears as <XXX>.
        action(window, "actionASCIIEncoding")->trigger();
        QCOMPARE(data(window).left(15), QStringLiteral("<XXX><SOH><STX>"));
        // The literal is split because a hex escape takes as many hex digits as follow: written in
        // one piece, the A would become part of the escape.
        window.showData(DataPacket(QByteArray("\x02" "A\x03")));
        QTRY_COMPARE(data(window), QStringLiteral("<STX>A<ETX>"));
        action(window, "actionASTERIXEncoding")->trigger();
        QCOMPARE(data(window), QStringLiteral("Unrecoginized data"));
        // After two leading octets, aa bb, comes a nine-octet ASTERIX block: category 30 hex (48),
        // length 0009, field list c0 for the first two items, then 0102 and 546000. The time
        // counts 1/128 seconds: 546000 hex is 5529600, and 5529600 / 128 = 43200 s, which is
        // 12:00.
        window.showData(DataPacket(QByteArray::fromHex("aabb300009c00102546000")));
        QTRY_COMPARE(data(window), QStringLiteral("Data record: 1\n[I048/010][Size: 2] SAC:001 SIC:002\n"
                                                  "[I048/140][Size: 3] TOD:12:00:00.000\n"));
    }

    // The AFTN view joins chunks into one text where the others show only the latest. Coming back
    // to it therefore leaves the previous view's text standing until another chunk arrives.
    void aftnCollectsAndIsNotRedrawnOnSwitching()
    {
        MainWindow window;
        action(window, "actionAFTNEncoding")->trigger();
        // Sent back to back, the chunks come faster than the view redraws. The text must still
        // hold all three, so collecting cannot depend on a redraw per chunk.
        for (const char* chunk : {"\x01ZCZC ABC", "\r\nTEXT", "\r\nNNNN"})
            window.showData(DataPacket(QByteArray(chunk)));
        QTRY_COMPARE(data(window), QStringLiteral("<SOH>ZCZC ABC<CR><LF>\nTEXT<CR><LF>\nNNNN"));
        action(window, "actionHEXEncoding")->trigger();
        // Hex shows just the third chunk: 0D 0A for its line end and 4E four times for NNNN.
        QCOMPARE(data(window), QStringLiteral("0D 0A 4E 4E 4E 4E "));
        action(window, "actionAFTNEncoding")->trigger();
        QCOMPARE(data(window), QStringLiteral("0D 0A 4E 4E 4E 4E "));
        // The new chunk opens with SOH and stands alone in the view: nothing of the ZCZC text
        // collected earlier comes back with it.
        window.showData(DataPacket(QByteArray("\x01X")));
        QTRY_COMPARE(data(window), QStringLiteral("<SOH>X"));
    }

    void switchingToAftnDrawsNothingPending()
    {
        MainWindow window;
        action(window, "actionAFTNEncoding")->trigger();
        window.showData(DataPacket(QByteArray("\x01OLD")));
        QTRY_COMPARE(data(window), QStringLiteral("<SOH>OLD"));
        action(window, "actionHEXEncoding")->trigger();
        QCOMPARE(data(window), QStringLiteral("01 4F 4C 44 "));
        // Within one redraw period of the switch: the chunk waits for a redraw,
        // which must not show the old message once the view is AFTN again.
        window.showData(DataPacket(QByteArray("A")));
        action(window, "actionAFTNEncoding")->trigger();
        // The test expects that nothing happens, so it has to let a fixed time pass: a polling
        // comparison would succeed at once, before a pending redraw could fire. Three periods
        // leave room for a late timer.
        QTest::qWait(3 * MainWindow::redrawInterval);
        // Still the hex of the first chunk: neither 41, the waiting chunk in hex, nor the AFTN
        // text <SOH>OLD.
        QCOMPARE(data(window), QStringLiteral("01 4F 4C 44 "));
    }

    void theViewIsRedrawnAtMostEvery100Ms()
    {
        MainWindow window;
        window.showData(DataPacket(QByteArray("\x01")));
        // With no redraw just before it, the first chunk is drawn within showData itself, which is
        // why no waiting is needed here.
        QCOMPARE(data(window), QStringLiteral("01 "));
        // Both chunks fall into the period opened by the first, so the view stays at 01. The
        // delayed redraw then takes the latest chunk: 03 appears, and 02 is passed over.
        window.showData(DataPacket(QByteArray("\x02")));
        window.showData(DataPacket(QByteArray("\x03")));
        QCOMPARE(data(window), QStringLiteral("01 "));
        // The redraw's timer fires late on a busy machine, but it fires.
        QTRY_COMPARE_WITH_TIMEOUT(data(window), QStringLiteral("03 "), 30000);
    }

    void theLogStartsAgainBeyond1000Lines()
    {
        MainWindow window;
        auto* log = window.findChild<QPlainTextEdit*>("txtLog");
        // The start-up lines are removed so that the count begins at nothing. An empty document
        // still has one block, which the first appended line fills, so 1000 lines give 1000 blocks
        // and not 1001.
        log->clear();
        for (int i = 0; i < 1000; ++i)
            window.appendLog(QStringLiteral("line %1").arg(i));
        QCOMPARE(log->blockCount(), 1000);
        window.appendLog(QStringLiteral("one more"));
        QCOMPARE(log->blockCount(), 1);
        QVERIFY(QRegularExpression(R"(^\[\d\d:\d\d:\d\d\] Too many information, cleared!$)")
                    .match(log->toPlainText())
                    .hasMatch());
    }

    // Each row lists what the output line shows right after the start and after three ticks. A
    // number is the count of datagrams at the moment the entry was drawn.
    void outputLineTakesTurns_data()
    {
        QTest::addColumn<bool>("udp");
        QTest::addColumn<bool>("file");
        // The entry each tick leaves, with the datagrams counted by then: one
        // arrives before every tick, so an entry kept from an earlier tick
        // shows an older count.
        QTest::addColumn<QStringList>("shown");
        // The start's own refresh is turn 8 (nothing new), then 6, 7, 6...
        QTest::newRow("both") << true << true << QStringList{"none", "udp 1", "file 2", "udp 3"};
        // With UDP off, the file also fills the UDP output's turns, so its count moves on at each
        // tick: 1, 2, 3.
        QTest::newRow("file only") << false << true << QStringList{"none", "file 1", "file 2", "file 3"};
        // The reverse does not hold: on the file's turn at tick 2 nothing is drawn, so the entry
        // from tick 1 stays and still says 1 although two datagrams have arrived. Tick 3 is the
        // UDP output's turn again and says 3.
        QTest::newRow("UDP only") << true << false << QStringList{"none", "udp 1", "udp 1", "udp 3"};
        QTest::newRow("none") << false << false << QStringList{"none", "none", "none", "none"};
    }

    void outputLineTakesTurns()
    {
        QFETCH(bool, udp);
        QFETCH(bool, file);
        QFETCH(QStringList, shown);
        QTemporaryDir dir;
        // The receiver takes its port before the input's port is probed, so the two cannot turn
        // out to be the same.
        Receiver rx;
        const quint16 port = freeUdpPort();
        // The five texts go into one arg() call, which replaces the markers in a single pass: a
        // percent sign in the folder's path is not taken for a marker. Without date and time
        // keywords the recording's name is fixed, turns.rex.
        writeDefault(QStringLiteral("[udp_input]\nenable=true\nport=%4\n"
                                    "[udp_mcast_output]\nenable=%1\naddress=127.0.0.1\nport=%5\n"
                                    "[file_output]\nenable=%2\npath=%3\nname_pattern=turns\napply_datetime_keywords=false\n"
                                    "compress=false\n")
                         .arg(udp ? "true" : "false", file ? "true" : "false", dir.path(), QString::number(port),
                              QString::number(rx.port())));
        MainWindow window;
        window.start();
        QStringList seen = {label(window, "lblOutputStatus")};
        for (int tick = 1; tick < shown.size(); ++tick) {
            // One datagram per tick, and the refresh waits until the input has counted it.
            // Otherwise the number in the label would depend on how fast the socket was read.
            sendTo(port, "x");
            const QString counted = QStringLiteral("[Datagrams: %1]").arg(tick);
            QVERIFY(waitUntil([&] { return window.forwardingEngine().statusText(UdpInput).contains(counted); }));
            // Called by name through the meta-object. The window lives in this thread, so the slot
            // has run by the time invokeMethod returns and the label can be read on the next line.
            QMetaObject::invokeMethod(&window, "statusTimeout");
            seen << label(window, "lblOutputStatus");
        }
        QStringList expected;
        for (const QString& entry : shown) {
            // An entry such as "file 2" is split at its first space into the output and the count;
            // "none" has no count and falls through to the last branch.
            const QString key = entry.section(' ', 0, 0);
            const QString count = entry.section(' ', 1);
            if (key == "udp")
                expected << QStringLiteral("[UDP] [Dest: 127.0.0.1:%1] [Datagrams: %2] [Bytes: %2]").arg(rx.port()).arg(count);
            else if (key == "file")
                expected << QStringLiteral("[File] [Name: turns.rex] [Datagrams: %1] [Bytes: %1]").arg(count);
            else
                expected << QStringLiteral("No output selected");
        }
        QCOMPARE(seen, expected);
        QCOMPARE(label(window, "lblInputStatus"),
                 QStringLiteral("[UDP] [From: *:%1] [Datagrams: 3] [Bytes: 3]").arg(port));
        window.stop();
    }

    // Walks the window through stopped, running and stopped again, pressing each action also in
    // the state where it must only log a refusal. The configuration action is disabled exactly
    // while the engine runs.
    void actionsKeepTheStates()
    {
        MainWindow window;
        QAction* config = action(window, "actionIOConfig");
        action(window, "actionStop")->trigger();
        QCOMPARE(logLines(window).last(), QStringLiteral("Lyvern is not running, run it first"));
        // No default.ioc exists here. The start logs that nothing is selected, yet the window goes
        // to Running, so the guards can be tested without any input.
        action(window, "actionStart")->trigger();
        QVERIFY(logLines(window).contains(QStringLiteral("No any input selected")));
        QCOMPARE(label(window, "lblInputStatus"), QStringLiteral("No input selected"));
        QCOMPARE(label(window, "lblSystemStatus"), QStringLiteral("Running"));
        QVERIFY(!config->isEnabled());
        action(window, "actionStart")->trigger();
        QCOMPARE(logLines(window).last(), QStringLiteral("Lyvern is running, stop it first"));
        action(window, "actionStop")->trigger();
        QCOMPARE(logLines(window).last(), QStringLiteral("Lyvern is stopped"));
        QCOMPARE(label(window, "lblSystemStatus"), QStringLiteral("Stopped"));
        QVERIFY(config->isEnabled());
        // Exit while running stops the engine once, then closes.
        window.show();
        action(window, "actionStart")->trigger();
        action(window, "actionExit")->trigger();
        QVERIFY(!window.forwardingEngine().isRunning());
        QVERIFY(!window.isVisible());
        // One line comes from the Stop above and one from Exit. A third would mean that Exit's
        // closing had stopped an engine already stopped.
        QCOMPARE(logLines(window).count(QStringLiteral("Lyvern is stopped")), 2);
    }

    // A start that fails shows why in the input's line at once, or in the
    // recording's, and only that: not "No input selected" of a lyvern that
    // had not run, nor an earlier run's name and counts, in the input's line
    // or the outputs'.
    void aFailedStartShowsWhyAtOnce_data()
    {
        QTest::addColumn<QString>("before");   // "": had not run; "replay", "replay with outputs"
        QTest::addColumn<QString>("failing");  // what the failing start changes in the replay's configuration
        QTest::addColumn<QString>("status");   // %1: the taken port
        QTest::addColumn<QString>("output");   // the output line, and the next one for the UDP output; %2: its port
        const QString taken = QStringLiteral("[UDP] [From: *:%1] [Failed: Address already in use] [Datagrams: 0] [Bytes: 0]");
        const QString none = QStringLiteral("No output selected");
        // Calling arg() on this text fills %1, the lower marker, with the destination's address
        // and leaves %2 for the test to replace with the receiver's port. The empty name and zero
        // counts show that nothing of the earlier run is left.
        const QString outputs = QStringLiteral("[File] [Name: ] [Datagrams: 0] [Bytes: 0]\n"
                                               "[UDP] [Dest: %1:%2] [Datagrams: 0] [Bytes: 0]");
        QTest::newRow("had not run") << "" << "port taken" << taken << none;
        QTest::newRow("after a replay, another input") << "replay" << "port taken" << taken << none;
        QTest::newRow("after a replay, the same input")
            << "replay" << "output port 0"
            << "[File] [Name: two.rex] [Failed: UDP multicast output: \"0\" is not a port between 1 and 65535] "
               "[Datagrams: 0] [Bytes: 0]"
            << "[UDP] [Dest: 127.0.0.1:0] [Datagrams: 0] [Bytes: 0]";
        QTest::newRow("after a replay with outputs, another input")
            << "replay with outputs" << "port taken" << taken << outputs.arg("127.0.0.1");
        // A .ioc's "239.84.0.333": no address, which sends to the machine itself.
        QTest::newRow("after a replay with outputs, a destination nobody set")
            << "replay with outputs" << "unread destination"
            << "[File] [Name: two.rex] [Failed: UDP multicast output: \"239.84.0.333\" is not an IPv4 address "
               "(0.0.0.0 to 255.255.255.255) or an IPv6 address] [Datagrams: 0] [Bytes: 0]"
            << outputs.arg("239.84.0.333");
        QTest::newRow("a server nobody set")
            << "" << "no server" << "[TCP Client] [Server: :15004] [Failed: no server address] [Bytes: 0]" << none;
        QTest::newRow("a replay file gone") << "" << "replay gone"
                                            << "[File] [Name: gone.rex] [Failed: No such file or directory] "
                                               "[Datagrams: 0] [Bytes: 0]"
                                            << none;
        // Here the input's line carries no failure: the reason stands in the recording's own line,
        // which is the first of the two output lines.
        QTest::newRow("after a replay with outputs, a recording folder nobody chose")
            << "replay with outputs" << "no recording folder" << "[File] [Name: two.rex] [Datagrams: 0] [Bytes: 0]"
            << "[File] [Name: ] [Failed: no recording directory is set] [Datagrams: 0] [Bytes: 0]\n"
               "[UDP] [Dest: 127.0.0.1:%2] [Datagrams: 0] [Bytes: 0]";
    }

    // First runs a good replay to its end, if the row asks for one, so that old names and counts
    // are there to be replaced. Then it starts the failing configuration and reads the labels
    // before any status tick.
    void aFailedStartShowsWhyAtOnce()
    {
        QFETCH(QString, before);
        QFETCH(QString, failing);
        QFETCH(QString, status);
        QFETCH(QString, output);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("two.rex"));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QVERIFY(writeRex(source, {packet("\x01", now), packet("\x02", now)}));
        // This socket keeps its port bound until the test ends, so a UDP input set to the same
        // port fails with "Address already in use".
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
        Receiver rx;
        IOConfig replay;
        replay.setFileInput();
        replay.fileInputPath = source;
        if (before == "replay with outputs") {
            replay.udpMcastOutputEnabled = true;
            replay.udpMcastOutputAddr = QHostAddress(QHostAddress::LocalHost);
            replay.udpMcastOutputPort = rx.port();
            replay.fileOutputEnabled = true;
            replay.fileOutputPath = dir.path();
            replay.fileOutputNamePattern = QStringLiteral("out");
            replay.fileOutputDateTimeKeywords = false;
            replay.fileOutputCompress = false;
        }
        // Starting from a copy of the replay keeps everything the row does not break. A row that
        // replayed with outputs therefore still has them enabled in the failing start.
        IOConfig failed = replay;
        if (failing == "port taken") {
            failed.setUdpInput();
            failed.udpInputPort = holder.localPort();
        } else if (failing == "output port 0") {
            // The output's port is left as it is, and the row expects it to be refused as "0". The
            // address is valid, so the port is the only thing wrong.
            failed.udpMcastOutputEnabled = true;
            failed.udpMcastOutputAddr = QHostAddress(QHostAddress::LocalHost);
        } else if (failing == "unread destination") {
            // The null address goes together with the text that could not be read, stored under
            // its section and key. Both the failure and the Dest entry quote that text:
            // 239.84.0.333.
            failed.udpMcastOutputAddr = QHostAddress();
            failed.unreadTexts.insert(QStringLiteral("udp_mcast_output/address"), QStringLiteral("239.84.0.333"));
        } else if (failing == "no server") {
            // Only the port is set. The missing address shows as nothing before the colon,
            // [Server: :15004].
            failed.setTcpClientInput();
            failed.tcpClientInputPort = 15004;
        } else if (failing == "replay gone") {
            failed.fileInputPath = dir.filePath(QStringLiteral("gone.rex"));
        } else if (failing == "no recording folder") {
            failed.fileOutputPath.clear();
        }
        MainWindow window;
        ForwardingEngine& engine = window.forwardingEngine();
        if (!before.isEmpty()) {
            // The lambda holds its own copy of the configuration. Replacing the source further
            // down is what makes the second start differ from the first, in the same window.
            engine.setConfigSource([replay] { return replay; });
            window.start();
            // The replay stops by itself after its two packets. The status is then refreshed and
            // checked, to prove that there are old counts, 2 and 2, which the failing start must
            // not show.
            QVERIFY(waitUntil([&] { return !engine.isRunning(); }));
            QMetaObject::invokeMethod(&window, "statusTimeout");
            QCOMPARE(label(window, "lblInputStatus"), QStringLiteral("[File] [Name: two.rex] [Datagrams: 2] [Bytes: 2]"));
        }
        engine.setConfigSource([failed] { return failed; });
        action(window, "actionStart")->trigger();
        // A plain replace leaves a text without the marker as it is, as in the rows that do not
        // use the taken port, where arg() would warn about a missing marker.
        QCOMPARE(label(window, "lblInputStatus"), status.replace(QStringLiteral("%1"), QString::number(holder.localPort())));
        QCOMPARE(label(window, "lblSystemStatus"), QStringLiteral("Stopped"));
        // The output line takes turns: each output's line in one tick.
        const QStringList lines = output.replace(QStringLiteral("%2"), QString::number(rx.port())).split('\n');
        QCOMPARE(label(window, "lblOutputStatus"), lines.first());
        if (lines.size() > 1) {
            QMetaObject::invokeMethod(&window, "statusTimeout");
            QCOMPARE(label(window, "lblOutputStatus"), lines.last());
        }
    }

    // Follows one configuration from default.ioc through the dialog to the engine: accepted
    // unchanged, it must still forward a datagram, which then shows in the receiver, the data view
    // and the input's counts.
    void theDialogTheEngineAndTheAboutBoxMeet()
    {
        const quint16 port = freeUdpPort();
        Receiver rx;
        writeDefault(QStringLiteral("[udp_input]\nenable=true\nport=%1\n[udp_mcast_output]\nenable=true\n"
                                    "address=127.0.0.1\nport=%2\n")
                         .arg(port)
                         .arg(rx.port()));
        MainWindow window;
        QVERIFY(logLines(window).contains("Load default I/O configuration from " + defaultConfigFilePath()));
        action(window, "actionIOConfig")->trigger();
        auto* dialog = window.findChild<IOConfigWindow*>();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(logLines(window).last(), QStringLiteral("Open I/O Config Window"));
        dialog->acceptConfig();
        action(window, "actionStart")->trigger();
        sendTo(port, "\x41\x42");
        QVERIFY(waitUntil([&] { return rx.datagrams.size() == 1; }));
        QTRY_COMPARE(data(window), QStringLiteral("41 42 "));
        QMetaObject::invokeMethod(&window, "statusTimeout");
        QCOMPARE(label(window, "lblInputStatus"), QStringLiteral("[UDP] [From: *:%1] [Datagrams: 1] [Bytes: 2]").arg(port));
        action(window, "actionLogo")->trigger();
        auto* about = window.findChild<QDialog*>("AboutWindow");
        QVERIFY(about && about->isVisible());
        about->close();
        action(window, "actionAbout")->trigger();
        // The box has been opened by two different actions, and the window must still own just
        // one.
        QCOMPARE(window.findChildren<QDialog*>("AboutWindow").size(), 1);
    }

    // An OK that could not save, then Escape: Start takes the saved
    // configuration, not the values typed.
    void escapeAfterAFailedOkStartsTheSavedConfiguration()
    {
        const quint16 saved = freeUdpPort();
        const quint16 typed = freeUdpPort();
        // The first probe does not hold its port, so the second could return the same one. The
        // test could not then tell the saved port from the typed one.
        QVERIFY(typed != saved);
        writeDefault(QStringLiteral("[udp_input]\nenable=true\nport=%1\n").arg(saved));
        MainWindow window;
        window.show();
        action(window, "actionIOConfig")->trigger();
        auto* dialog = window.findChild<IOConfigWindow*>();
        dialog->findChild<QLineEdit*>("edtUdpInputPort")->setText(QString::number(typed));
        {
            // The catcher must exist before the click, because a modal message box would otherwise
            // keep mouseClick from returning. The block ends the file size limit before the steps
            // that follow.
            const BoxCatcher box;
            const FileSizeLimit fullDisk(100);
            QTest::mouseClick(dialog->findChild<QPushButton*>("btnOK"), Qt::LeftButton);
            QVERIFY(box.text.startsWith("Failed to save configuration to " + defaultConfigFilePath()));
        }
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        action(window, "actionStart")->trigger();
        const QStringList started = logLines(window).filter("Start UDP input at port ");
        // The complete list is compared, so there was exactly one start of the UDP input, and it
        // used the saved port.
        QCOMPARE(started, QStringList(QStringLiteral("Start UDP input at port %1").arg(saved)));
        window.stop();
    }

    void closingWhileRunningFinishesTheRecording()
    {
        if (QStandardPaths::findExecutable("xz").isEmpty())
            QSKIP("xz not installed");
        const quint16 port = freeUdpPort();
        QTemporaryDir dir;
        auto window = recordingWindow(port, dir.path(), "closed");
        sendTo(port, "kept");
        // The datagram must be in the recording before the window closes, or the file could be
        // finished without it.
        QVERIFY(waitUntil([&] { return window->forwardingEngine().statusText(FileOutputStatus).contains("Datagrams: 1"); }));
        // The close waits for xz, and the window then closes by itself.
        window->close();
        // Closing stops the engine at once, even though the window may stay open until xz has
        // finished.
        QVERIFY(!window->forwardingEngine().isRunning());
        QVERIFY(waitUntil([&] { return !window->isVisible(); }, 60000));
        const QString rex = dir.filePath("closed.rex");
        QVERIFY(!QFileInfo::exists(rex));
        const QByteArray xml = xzDecompress(rex + ".xz");
        QVERIFY(wellFormed(xml));
        QVERIFY(xml.contains("<data>6b657074</data>"));   // "kept"
    }

    // Exit is pressed three times: the first waits for xz, the second asks and is answered No, the
    // third is answered Yes. The answers differ only in whether the window goes away; the
    // recording must survive in either case.
    void aSecondExitQuitsWithoutWaitingAndKeepsTheRecording()
    {
        if (QStandardPaths::findExecutable("xz").isEmpty())
            QSKIP("xz not installed");
        QTemporaryDir dir;
        auto window = hardToCompressRecording(dir.path(), "slow");
        QVERIFY(window);

        action(*window, "actionExit")->trigger();
        QVERIFY(window->isVisible());
        // A precondition rather than a result: had xz already finished, the next Exit would have
        // nothing to ask about and the checks below would mean nothing.
        QVERIFY2(window->forwardingEngine().isCompressing(), "xz finished before the second Exit: nothing was tested");
        QCOMPARE(label(*window, "lblSystemStatus"), QStringLiteral("Stopped [Compressing: 1 left] [Exit when compressed]"));
        QVERIFY(logLines(*window).contains("Exit waits for 1 recording(s) to be compressed; Exit again to quit now"));
        QVERIFY(!action(*window, "actionStart")->isEnabled());

        {
            const BoxCatcher no(QMessageBox::No);
            action(*window, "actionExit")->trigger();
            QVERIFY(no.text.startsWith("1 recording(s) still to be compressed."));
            QVERIFY(window->isVisible());
        }
        const BoxCatcher yes(QMessageBox::Yes);
        action(*window, "actionExit")->trigger();
        QVERIFY(!window->isVisible());
        window.reset();   // the program ends: xz with it
        // The folder must hold the plain recording alone: no half-written .xz beside it, and no
        // original removed before its compressed copy was complete.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"slow.rex"});
        QCOMPARE(readRex(dir.filePath("slow.rex")).size(), 40);
    }

    // Nobody answers the question to quit now: the end of xz closes it, and
    // the window with it.
    void theLastCompressionEndsAWaitingCloseWhateverItAsks()
    {
        if (QStandardPaths::findExecutable("xz").isEmpty())
            QSKIP("xz not installed");
        QTemporaryDir dir;
        const auto window = hardToCompressRecording(dir.path(), "asked");
        QVERIFY(window);
        action(*window, "actionExit")->trigger();

        // Still open once xz has ended, the question is answered No, so that a
        // window left waiting on it shows.
        bool leftOpen = false;
        // The check is put off by a zero timer so that the window can react to compressionsDone
        // first. A box still open after that is a failure; answering it ends its event loop,
        // without which the test would hang inside the second Exit.
        connect(&window->forwardingEngine(), &ForwardingEngine::compressionsDone, window.get(), [&] {
            QTimer::singleShot(0, window.get(), [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    leftOpen = true;
                    box->done(QMessageBox::No);
                }
            });
        });
        bool asked = false;
        // The second Exit is triggered from the event loop because its question blocks until it is
        // closed. It runs inside the waitUntil below, and asked records whether xz was still at
        // work when the question came up.
        QTimer::singleShot(0, window.get(), [&] {
            asked = window->forwardingEngine().isCompressing();
            action(*window, "actionExit")->trigger();
        });
        // leftOpen also ends the wait, so a window that stays open is reported by its own message
        // and not only after the full minute.
        QVERIFY(waitUntil([&] { return !window->isVisible() || leftOpen; }, 60000));
        QVERIFY2(asked, "xz finished before the second Exit: nothing was tested");
        QVERIFY2(!leftOpen, "the question stayed open after xz ended");
        QVERIFY(!window->isVisible());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"asked.rex.xz"});
        const QByteArray xml = xzDecompress(dir.filePath("asked.rex.xz"));
        QVERIFY(wellFormed(xml));
        QCOMPARE(xml.count("<datagram>"), 40);
    }

    // The value is refused and the line cut, so the window never lays out
    // megabytes of text; how long that took is printed, not asserted.
    void aHugeValueKeepsTheWindowResponsive()
    {
        writeDefault(QStringLiteral("[file_input]\nenable=true\nfile=/tmp/%1.rex\n").arg(QString(10 * 1024 * 1024, 'a')));
        QElapsedTimer clock;
        clock.start();
        MainWindow window;
        window.show();
        window.start();
        window.appendLog(QString(10 * 1024 * 1024, 'b'));
        QCoreApplication::processEvents();
        qInfo("start and a 10 MiB log line: %lld ms", clock.elapsed());
        const QStringList lines = logLines(window);
        QVERIFY(lines.contains("Configuration value too long, ignored: file_input/file in " + defaultConfigFilePath()));
        // The two colons in a row enclose an empty path: the oversized value was dropped, so the
        // file input was started without a name.
        QVERIFY(lines.contains("Failed to open recording file: : No such file or directory"));
        // Half the limit less one, the ellipsis, then half the limit: for an even limit exactly
        // the limit, as 499 + 1 + 500 would be for 1000. The time in front of the line is not
        // counted.
        QCOMPARE(lines.filter(QString(MainWindow::maxLogLineLength / 2 - 1, 'b') + QChar(0x2026)
                              + QString(MainWindow::maxLogLineLength / 2, 'b'))
                     .size(),
                 1);
    }

    // A name longer than any file could give (the dialog's own record) is
    // shown cut in the middle: its start, its end and the counters stay.
    void aHugeNameIsShownElided()
    {
        const QString name = QString(1024 * 1024, 'a') + ".rex";
        MainWindow window;
        // The name is handed to the engine directly, not through default.ioc, where a value this
        // long would be refused before it reached the status line.
        window.forwardingEngine().setConfigSource([name] {
            IOConfig config;
            config.fileInputPath = "/data/" + name;
            config.setFileInput();
            return config;
        });
        window.show();
        window.start();
        QMetaObject::invokeMethod(&window, "statusTimeout");
        const QString status = label(window, "lblInputStatus");
        // The whole entry is cut to 200 characters, not the name alone, so the failure and the
        // counters at its end take their share and the name keeps the rest.
        QCOMPARE(status.size(), 200);
        QVERIFY(status.startsWith("[File] [Name: aaa"));
        QVERIFY(status.endsWith("aaa.rex] [Failed: No such file or directory] [Datagrams: 0] [Bytes: 0]"));
        const QStringList replay = logLines(window).filter("Failed to open recording file: /data/aaa");
        QCOMPARE(replay.size(), 1);
        QVERIFY(replay.first().endsWith("aaa.rex: No such file or directory"));
        QVERIFY(replay.first().size() <= MainWindow::maxLogLineLength);
    }

    void opensBigEnoughForTheLogAndKeepsItsPlace()
    {
        {
            MainWindow window;
            window.show();
            // Until the window is exposed its layout may not be final, and the viewport height
            // measured below would not be the one a user sees.
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            const auto* log = window.findChild<QPlainTextEdit*>("txtLog");
            // Lines of text that fit wholly below the top margin, at the height the view gives a line.
            const int margin = int(log->document()->documentMargin());
            // Integer division drops a line that fits only in part: a viewport 310 pixels high
            // with a margin of 4 and lines of 20 gives 306 / 20 = 15, just enough.
            const int lines = (log->viewport()->height() - margin) / log->cursorRect().height();
            // A small screen (the offscreen one is 800 x 600) is filled instead.
            const int screenHeight = window.screen()->availableSize().height();
            QVERIFY2(lines >= 15 || window.frameGeometry().height() >= screenHeight,
                     qPrintable(QStringLiteral("%1 lines, %2 px").arg(lines).arg(window.height())));
            window.setGeometry(QRect(40, 50, 1100, 760));
            window.close();
        }
        // The first window is closed and destroyed by now, so the second can know the geometry
        // only from what was stored.
        MainWindow again;
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(again.geometry(), QRect(40, 50, 1100, 760));
    }

private:
    // A shown window that records its UDP input on `port` into `dir` as
    // "<name>.rex", compressed once finished.
    static std::unique_ptr<MainWindow> recordingWindow(quint16 port, const QString& dir, const char* name)
    {
        // The configuration is written before the window is built because the window reads
        // default.ioc while it is constructed. The port is filled in first; folder and name then
        // go in together, so a percent sign in the folder is left alone.
        writeDefault(QStringLiteral("[udp_input]\nenable=true\nport=%1\n[file_output]\nenable=true\npath=%2\n"
                                    "name_pattern=%3\napply_datetime_keywords=false\ncompress=true\n")
                         .arg(port)
                         .arg(dir, QLatin1String(name)));
        auto window = std::make_unique<MainWindow>();
        window->show();
        window->start();
        return window;
    }

    // A running window as recordingWindow gives, that has recorded 40
    // datagrams of random octets, which take xz a few seconds; null when
    // they did not all arrive.
    static std::unique_ptr<MainWindow> hardToCompressRecording(const QString& dir, const char* name)
    {
        const quint16 port = freeUdpPort();
        auto window = recordingWindow(port, dir, name);
        for (int i = 0; i < 40; ++i) {
            // 60000 octets stay below the largest UDP payload over IPv4, 65507, and divide evenly
            // into 15000 values of four octets, so the fill overwrites the whole uninitialized
            // buffer. Forty of them make 2400000 octets that xz can hardly shrink.
            QByteArray data(60000, Qt::Uninitialized);
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
            sendTo(port, data);
        }
        // UDP may drop datagrams, so the recording's own count decides. Callers check for null
        // before they use the window.
        if (!waitUntil([&] { return window->forwardingEngine().statusText(FileOutputStatus).contains("Datagrams: 40"); }))
            window.reset();
        return window;
    }

    // A name that matches no action aborts the whole test program through qFatal, so the returned
    // pointer is never null and callers use it unchecked.
    static QAction* action(MainWindow& window, const char* name)
    {
        auto* found = window.findChild<QAction*>(QLatin1String(name));
        if (!found)
            qFatal("no action %s", name);
        return found;
    }
    static QString label(MainWindow& window, const char* name)
    {
        return window.findChild<QLabel*>(QLatin1String(name))->text();
    }
    static QString data(MainWindow& window) { return window.findChild<QPlainTextEdit*>("txtData")->toPlainText(); }
    // The log's lines without their time.
    static QStringList logLines(MainWindow& window)
    {
        QStringList lines = window.findChild<QPlainTextEdit*>("txtLog")->toPlainText().split('\n');
        // The time in front, such as "[12:34:56] ", is 11 characters with its space. A shorter
        // line becomes empty.
        for (QString& line : lines)
            line = line.mid(11);
        return lines;
    }
};

// Creates the QApplication the widgets need and runs the private slots. The class is declared in a
// .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
