// The simulator's main window: clocks under the hand-driven tick, the
// aircraft and sensor rows, the output page of the followed sensor, views,
// help and the about box.
#include "mainwindow.h"
#include "uitestutil.h"

#include <aboutwindow.h>
#include <helpdesk.h>

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QNetworkDatagram>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QUdpSocket>

using uitest::cell;
using uitest::child;

namespace {

// The columns of the aircraft table in their order on screen. orbitFlightRow() counts on from
// ColAltitude, so altitude, coordinate, heading and speed have to stay next to each other.
enum { ColId, ColType, ColCallsign, ColIcao, ColSquawk, ColAltitude, ColCoordinate, ColHeading, ColSpeed, ColRoute };

QByteArray octets(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// An orbit flight's CAT021 report as edition 0.26 writes it, worked out by
// hand: SAC 255 SIC 1, 12:00:00 (54 60 00), 20N 80E (0x38E38E00 and
// 0xE38E3800 in 180/2^25), address 680001, FL 300 (1200 quarters), 2275 x
// 2^-14 NM/s and 22624 x 360/2^16 degrees, "ORB001  ", code 1200.
const char kReport026[] = "15 00 27 F9 21 51 04 FF 01 04 28 54 60 00 00 38 E3 8E 00 E3 8E 38 68 00 01"
                          " 04 B0 08 E3 58 60 3D 20 B0 C3 18 20 02 80";
// The same aircraft in edition 2.1: no time of day, no descriptor.
const char kReport21[] = "15 00 29 87 11 0B 09 80 FF 01 0E 38 E3 38 E3 8E 00 38 E3 8E 00 E3 8E 38 68 00 01"
                         " 02 80 04 B0 08 E3 58 60 3D 20 B0 C3 18 20";

// Stands in for the desktop: records what would have been opened.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were asked for, so a test can tell one request from several.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by its name, given as a string, so it has to remain a slot that
    // takes a QUrl.
    void open(const QUrl &url) { urls.append(url); }
};

} // namespace

// Every test function, and every row of its data function, gets its own window from init(), so
// clocks, rows and followed sensor never carry over. Time moves through uitest::tick() rather than
// by waiting, except for the UTC clock, which the tick does not drive.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsStoppedWithItsForm();
    void iconsAreLinkedIn();
    void clocks_data();
    void clocks();
    void hundredHours();
    void orbitFlightRow();
    void sensorRowAndCombo();
    void outputPanes_data();
    void outputPanes();
    void followAnotherSensor();
    void refusedChannelShowsOnItsRow();
    void views_data();
    void views();
    void helpGoesOnlineWithoutHelpFile();
    void helpWithoutBrowserSaysSo();
    void aboutBoxIsKept();

private:
    // Hands a datagram straight to the output page, with no station or socket involved. The call
    // is made by name and directly, so the panes are already filled when it returns.
    void showOutput(const QByteArray &data)
    {
        QMetaObject::invokeMethod(window, "showSensorOutput", Qt::DirectConnection, Q_ARG(QByteArray, data));
    }
    // The labels come in the order they were added to the status bar: 0 is SIM, 1 is RUN, 2 is
    // UTC.
    QString label(int index) const
    {
        return window->statusBar()->findChildren<QLabel *>().at(index)->text();
    }

    // Owned by the test: made in init(), deleted in cleanup().
    MainWindow *window = nullptr;
};

void TestMainWindow::init()
{
    window = new MainWindow;
    window->show();
}

// Runs after a failed test too, so a window left running cannot disturb the next one. Deleting it
// also deletes its child windows, such as the about box.
void TestMainWindow::cleanup()
{
    delete window;
    window = nullptr;
}

void TestMainWindow::startsStoppedWithItsForm()
{
    QCOMPARE(window->windowTitle(), QString());
    QCOMPARE(label(0), QStringLiteral("SIM 00:00:00"));
    QCOMPARE(label(1), QStringLiteral("RUN 00:00:00"));
    QVERIFY(label(2).startsWith(QLatin1String("UTC ")));
    QVERIFY(child<QAction>(window, "actStart")->isEnabled());
    QVERIFY(!child<QAction>(window, "actStop")->isEnabled());
    QCOMPARE(child<QStackedWidget>(window, "stkMain")->currentIndex(), 0);

    // The speed action takes the place holder's slot in the tool bar.
    const QList<QAction *> tools = child<QToolBar>(window, "tbMain")->actions();
    // A missing action would give -1. The check for more than 0 also makes sure there is a
    // neighbour on the left to look at.
    const int speedAt = tools.indexOf(child<QAction>(window, "actSimulationSpeed"));
    QVERIFY(speedAt > 0);
    QCOMPARE(tools.at(speedAt - 1), child<QAction>(window, "actStop"));
    QVERIFY(!tools.contains(child<QAction>(window, "actPlaceHolder")));
    QCOMPARE(child<QAction>(window, "actSimulationSpeed")->menu()->actions().size(), 5);

    QStringList headers;
    auto *aircraft = child<QTableView>(window, "tblAircraftList");
    for (int c = 0; c < aircraft->model()->columnCount(); ++c)
        headers << aircraft->model()->headerData(c, Qt::Horizontal).toString();
    // The underscore keeps "ICAO Addr" in one piece while the string is split at blanks, and
    // becomes a blank afterwards.
    QCOMPARE(headers, QString("ID Type Callsign ICAO_Addr Squawk Altitude Coordinate Heading Speed Route")
                          .split(QLatin1Char(' '))
                          .replaceInStrings(QStringLiteral("_"), QStringLiteral(" ")));
    auto *sensors = child<QTableView>(window, "tblSensorList");
    QCOMPARE(sensors->model()->columnCount(), 7);
    QCOMPARE(sensors->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("Channel #2"));

    // The UTC clock runs on its own timer, late on a busy machine.
    QTRY_VERIFY_WITH_TIMEOUT(label(2) != QLatin1String("UTC 00:00:00"), 30000);
}

void TestMainWindow::iconsAreLinkedIn()
{
    QVERIFY(!QPixmap(QStringLiteral(":/resource/icons/app_qorsimulator_256.png")).isNull());
    QVERIFY(!window->windowIcon().isNull());
    // Actions without a name are passed over, since Qt makes some of its own, such as the one
    // behind each menu.
    for (QAction *action : window->findChildren<QAction *>()) {
        if (!action->objectName().isEmpty() && !action->isSeparator())
            QVERIFY2(!action->icon().isNull(), qPrintable(action->objectName()));
    }
}

void TestMainWindow::clocks_data()
{
    QTest::addColumn<QString>("speedAction");
    QTest::addColumn<int>("pausedTicks");
    QTest::addColumn<QStringList>("sim");
    QTest::addColumn<QStringList>("run");
    QTest::newRow("speed 0.5") << "actSimulationSpeed05" << 0
                               << QStringList{"00:00:00", "00:00:01", "00:00:01", "00:00:02"}
                               << QStringList{"00:00:01", "00:00:02", "00:00:03", "00:00:04"};
    QTest::newRow("speed 2") << "actSimulationSpeed2" << 0 << QStringList{"00:00:02", "00:00:04"}
                             << QStringList{"00:00:01", "00:00:02"};
    // Paused after the first tick: SIM stays, RUN goes on.
    QTest::newRow("10 paused ticks") << "actSimulationSpeed1" << 10
                                     << QStringList{"00:00:01", "00:00:01", "00:00:02"}
                                     << QStringList{"00:00:01", "00:00:11", "00:00:12"};
}

void TestMainWindow::clocks()
{
    QFETCH(QString, speedAction);
    QFETCH(int, pausedTicks);
    QFETCH(QStringList, sim);
    QFETCH(QStringList, run);
    uitest::trigger(window, qPrintable(speedAction));
    uitest::trigger(window, "actStart");
    QVERIFY(!child<QAction>(window, "actStart")->isEnabled());
    QVERIFY(child<QAction>(window, "actStop")->isEnabled());
    for (int i = 0; i < sim.size(); ++i) {
        // The second entry of a paused row stands for the whole block of paused ticks: ten of them
        // take RUN from 1 to 11 and leave SIM at 1.
        if (pausedTicks && i == 1) {
            child<QAction>(window, "actPause")->setChecked(true);
            uitest::tick(window, pausedTicks);
            child<QAction>(window, "actPause")->setChecked(false);
            QCOMPARE(label(0), QStringLiteral("SIM ") + sim.at(i));
            QCOMPARE(label(1), QStringLiteral("RUN ") + run.at(i));
            continue;
        }
        uitest::tick(window);
        QCOMPARE(label(0), QStringLiteral("SIM ") + sim.at(i));
        QCOMPARE(label(1), QStringLiteral("RUN ") + run.at(i));
    }

    // Stopped, the tick does nothing and the clocks keep their values; the
    // next start begins at 0 again.
    uitest::trigger(window, "actStop");
    uitest::tick(window);
    QCOMPARE(label(1), QStringLiteral("RUN ") + run.last());
    uitest::trigger(window, "actStart");
    // The speed is changed after the start, so it has to take effect in a running simulation. Left
    // at the row's own speed, the tick would show 2 s at speed 2 and 0 s at speed 0.5.
    uitest::trigger(window, "actSimulationSpeed1");
    uitest::tick(window);
    QCOMPARE(label(0), QStringLiteral("SIM 00:00:01"));
    QCOMPARE(label(1), QStringLiteral("RUN 00:00:01"));
}

// 36000 ticks of 10 s are 360000 s, which is 100 hours: the hours neither wrap at a day nor stop
// at two digits. RUN has counted 36000 s, 10 hours.
void TestMainWindow::hundredHours()
{
    uitest::trigger(window, "actSimulationSpeed10");
    uitest::trigger(window, "actStart");
    uitest::tick(window, 36000);
    QCOMPARE(label(0), QStringLiteral("SIM 100:00:00"));
    QCOMPARE(label(1), QStringLiteral("RUN 10:00:00"));
}

// The orbit dialog's defaults: 20N 80E to an orbit of 100 NM round 15N 85E
// at FL 300 and 500 kt. Expected positions are Qt geodesy's.
void TestMainWindow::orbitFlightRow()
{
    uitest::create(window, "actCreateOrbitAircraft");
    auto *table = child<QTableView>(window, "tblAircraftList");
    QCOMPARE(table->model()->rowCount(), 1);
    QCOMPARE(cell(table, 0, ColId), QStringLiteral("1"));
    QCOMPARE(cell(table, 0, ColType), QStringLiteral("Orbit"));
    QCOMPARE(cell(table, 0, ColCallsign), QStringLiteral("ORB001"));
    QCOMPARE(cell(table, 0, ColSquawk), QStringLiteral("1200"));
    // The address is not the same for every aircraft, so only its form is checked: six hexadecimal
    // digits within the expected block.
    bool hex = false;
    const uint icao = cell(table, 0, ColIcao).toUInt(&hex, 16);
    QVERIFY(hex && cell(table, 0, ColIcao).size() == 6 && icao >= 0x680000 && icao <= 0x687FFF);
    // Created while stopped: no position yet.
    QCOMPARE(cell(table, 0, ColCoordinate), QString());

    uitest::trigger(window, "actSimulationSpeed10");
    uitest::trigger(window, "actStart");
    uitest::tick(window, 6); // t = 60
    // 60 s at 500 kt is 8.33 NM along the inbound leg, so the heading is still the bearing from
    // the start fix to the enter point.
    const QStringList at60 = {"30000", "195518N0800719E", "124.28", "500"};
    for (int c = 0; c < at60.size(); ++c)
        QCOMPARE(cell(table, 0, ColAltitude + c), at60.at(c));
    QCOMPARE(cell(table, 0, ColRoute),
             QStringLiteral("200000N0800000E ORBIT/150000N0850000E/100/000/540 100000N0900000E"));

    // Paused, the row stays as it was.
    child<QAction>(window, "actPause")->setChecked(true);
    // Three ticks would have been another 30 s of flight at this speed.
    uitest::tick(window, 3);
    QCOMPARE(cell(table, 0, ColCoordinate), QStringLiteral("195518N0800719E"));
    child<QAction>(window, "actPause")->setChecked(false);

    // 358 ticks add 3580 s to the 60 before the pause; had the paused ticks counted, the time
    // would be 3670. The circle is entered at 2507 s, so 1133 s at 0.0796 degrees a second make
    // 90.16 degrees round it, and the heading, 90 more than the bearing from the centre, is
    // 180.16.
    uitest::tick(window, 358); // t = 3640, on the circle
    QCOMPARE(cell(table, 0, ColCoordinate), QStringLiteral("145920N0864327E"));
    QCOMPARE(cell(table, 0, ColHeading), QStringLiteral("180.16"));

    uitest::trigger(window, "actStop");
    // After a stop the row keeps the last position instead of being emptied or moved on.
    uitest::tick(window, 2);
    QCOMPARE(cell(table, 0, ColCoordinate), QStringLiteral("145920N0864327E"));
}

void TestMainWindow::sensorRowAndCombo()
{
    // The dialog is accepted untouched, so the row below shows its default values.
    uitest::onNextModal([](QWidget *dialog) { uitest::accept(dialog); });
    uitest::trigger(window, "actCreateSensorADSB");
    auto *table = child<QTableView>(window, "tblSensorList");
    QCOMPARE(table->model()->rowCount(), 1);
    const QStringList row = {"255/001", "ADS-B", "ADS-B", "150000N0850000E", "0-250", "230.230.230.1:52001",
                             "230.230.230.2:52002"};
    for (int c = 0; c < row.size(); ++c)
        QCOMPARE(cell(table, 0, c), row.at(c));
    auto *combo = child<QComboBox>(window, "cboSensor");
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("255/001 ADS-B"));
    QCOMPARE(combo->itemData(0).toUInt(), 255u * 255 + 1);
    // The window started on page 0; creating a sensor brings its list to the front.
    QCOMPARE(child<QStackedWidget>(window, "stkMain")->currentIndex(), 1);

    // A disabled channel reads "Disabled".
    uitest::createStation(window, 40000, {QStringLiteral("edtSIC=2"), QStringLiteral("edtName=North")});
    QCOMPARE(cell(table, 1, 0), QStringLiteral("255/002"));
    QCOMPARE(cell(table, 1, 2), QStringLiteral("North"));
    QCOMPARE(cell(table, 1, 5), QStringLiteral("127.0.0.1:40000"));
    QCOMPARE(cell(table, 1, 6), QStringLiteral("Disabled"));
    QCOMPARE(combo->itemText(1), QStringLiteral("255/002 North"));
}

void TestMainWindow::outputPanes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("hex");
    QTest::addColumn<QStringList>("decoded");
    // One octet more than a line holds, to show the wrap: a line feed comes before each group of
    // 16, and a blank follows an octet unless its line is full. The first octet is not 15,
    // category 21, so nothing can be decoded.
    QTest::newRow("17 octets") << octets("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10")
                               << "\n00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n10 "
                               << QStringList{"Failed to decode data"};
    // Even without data the hex pane gets its leading line feed, and the other pane its message.
    QTest::newRow("empty") << QByteArray() << "\n" << QStringList{"Failed to decode data"};
    // The code at the end, 02 80, is 001 010 000 000 in groups of three bits, which reads 1200.
    QTest::newRow("edition 0.26")
        << octets(kReport026)
        << "\n15 00 27 F9 21 51 04 FF 01 04 28 54 60 00 00 38\nE3 8E 00 E3 8E 38 68 00 01 04 B0 08 E3 58 60 3D\n"
           "20 B0 C3 18 20 02 80 "
        << QStringList{"Data record: 1",
                       "[I021/010][Size: 2] SAC:255 SIC:001",
                       "[I021/040][Size: 2] ",
                       "[I021/030][Size: 3] ",
                       "[I021/130][Size: 8] ",
                       "[I021/080][Size: 3] ",
                       "[I021/145][Size: 2] ",
                       "[I021/160][Size: 4] ",
                       "[I021/170][Size: 6] ",
                       "[I021/070][Size: 2] MODE_3/A:1200",
                       ""};
    // The null string means that the hex pane is not compared in this row. An empty string would
    // be compared, since outputPanes() asks for isNull().
    QTest::newRow("edition 2.1") << octets(kReport21) << QString()
                                 << QStringList{"Data record: 1", "[I021/010][Size: 2] SAC:255 SIC:001",
                                                "[I021/130][Size: 6] ", "[I021/131][Size: 8] ",
                                                "[I021/080][Size: 3] ", "[I021/070][Size: 2] MODE_3/A:1200",
                                                "[I021/145][Size: 2] ", "[I021/160][Size: 4] ",
                                                "[I021/170][Size: 6] ", ""};
}

// Each line of the decoded pane starts with the expected text (the whole
// line where the summary is given).
void TestMainWindow::outputPanes()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, hex);
    QFETCH(QStringList, decoded);
    showOutput(data);
    if (!hex.isNull())
        QCOMPARE(child<QPlainTextEdit>(window, "txtSensorOutputHex")->toPlainText(), hex);
    const QStringList lines =
        child<QPlainTextEdit>(window, "txtSensorOutputDecoded")->toPlainText().split(QLatin1Char('\n'));
    // Comparing the counts first keeps the loop within both lists, and catches an item that is
    // missing or decoded twice.
    QCOMPARE(lines.size(), decoded.size());
    for (int i = 0; i < lines.size(); ++i) {
        if (decoded.at(i).endsWith(QLatin1Char(' ')) || decoded.at(i).isEmpty())
            QVERIFY2(lines.at(i).startsWith(decoded.at(i)), qPrintable(lines.at(i)));
        else
            QCOMPARE(lines.at(i), decoded.at(i));
    }
}

// Two stations see the default orbit flight at its start fix on every
// tick; the output page shows only the followed one's datagrams.
void TestMainWindow::followAnotherSensor()
{
    QUdpSocket sink;
    QVERIFY(sink.bind(QHostAddress(QHostAddress::LocalHost), 0));
    uitest::create(window, "actCreateOrbitAircraft");
    // Both stations stand on the flight's start fix and report each second, so every tick brings a
    // datagram from each of them, and only the choice in the combo box decides what is shown.
    const QStringList station = {"edtLocation=200000N0800000E", "spnRefreshPeriod=1"};
    uitest::createStation(window, sink.localPort(), station);
    uitest::createStation(window, sink.localPort(), station + QStringList{"edtSIC=2"});
    auto *decoded = child<QPlainTextEdit>(window, "txtSensorOutputDecoded");
    auto *hex = child<QPlainTextEdit>(window, "txtSensorOutputHex");

    uitest::trigger(window, "actStart");
    uitest::tick(window);
    QVERIFY(decoded->toPlainText().contains(QLatin1String("SAC:255 SIC:001")));
    QVERIFY(!decoded->toPlainText().contains(QLatin1String("SIC:002")));

    child<QComboBox>(window, "cboSensor")->setCurrentIndex(1);
    // Changing the station empties both panes at once, before its first datagram, so output of two
    // stations is never mixed.
    QCOMPARE(decoded->toPlainText(), QString());
    QCOMPARE(hex->toPlainText(), QString());
    uitest::tick(window);
    QVERIFY(decoded->toPlainText().contains(QLatin1String("SAC:255 SIC:002")));
    QVERIFY(!decoded->toPlainText().contains(QLatin1String("SIC:001")));

    // The panes keep the last 100 datagrams.
    uitest::tick(window, 120);
    QCOMPARE(decoded->document()->blockCount(), 100);
}

// A station whose first channel's datagrams the system refuses: interface
// 99999 does not exist, so nothing reaches a link-local address through it
// (the reason depends on the machine: "Network is unreachable", "Cannot
// assign requested address"). Its row says why from the first refusal on;
// the second channel sends every report.
void TestMainWindow::refusedChannelShowsOnItsRow()
{
    QUdpSocket sink;
    QVERIFY(sink.bind(QHostAddress(QHostAddress::LocalHost), 0));
    uitest::create(window, "actCreateOrbitAircraft");
    const QString port2 = QString::number(sink.localPort());
    // The port is captured by value. The first channel gets the unreachable address and the second
    // the local sink, so one report meets both outcomes.
    uitest::onNextModal([port2](QWidget *dialog) {
        uitest::fill(dialog, {"edtLocation=200000N0800000E", "spnRefreshPeriod=1", "edtMcastAddr1=fe80::1%99999",
                              "edtPort1=5000", "edtMcastAddr2=127.0.0.1", "edtPort2=" + port2});
        child<QAbstractButton>(dialog, "chkChannel2")->setChecked(true);
        uitest::accept(dialog);
    });
    uitest::trigger(window, "actCreateSensorADSB");
    auto *table = child<QTableView>(window, "tblSensorList");
    // Before the start nothing has been sent, so the cell holds the bare address and port.
    QCOMPARE(cell(table, 0, 5), QStringLiteral("fe80::1%99999:5000"));

    uitest::trigger(window, "actStart");
    uitest::tick(window, 3);
    // Only the shape of the reason is fixed: it begins with a capital letter and runs up to the
    // closing bracket.
    const QRegularExpression failed(QStringLiteral(R"(^fe80::1%99999:5000 \[Failed: [A-Z][^\]]+\]$)"));
    QVERIFY2(failed.match(cell(table, 0, 5)).hasMatch(), qPrintable(cell(table, 0, 5)));
    QCOMPARE(cell(table, 0, 6), "127.0.0.1:" + port2);
    int arrived = 0;
    // Datagrams that have already arrived are taken without waiting; the loop ends after 200 ms of
    // silence. Three ticks must give exactly three, so the refusals neither stop the second
    // channel nor make it send twice.
    while (sink.hasPendingDatagrams() || sink.waitForReadyRead(200)) {
        sink.receiveDatagram();
        ++arrived;
    }
    QCOMPARE(arrived, 3);
}

void TestMainWindow::views_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("page");
    QTest::newRow("aircraft") << "actAircraftListView" << 0;
    QTest::newRow("sensors") << "actSensorListView" << 1;
    QTest::newRow("output") << "actSensorOutputView" << 2;
}

void TestMainWindow::views()
{
    QFETCH(QString, action);
    QFETCH(int, page);
    // Going to the output page first makes the aircraft row a real change, as the window opens on
    // page 0. In the output row the action is triggered twice, and has to stay checked instead of
    // switching itself off.
    uitest::trigger(window, "actSensorOutputView");
    uitest::trigger(window, qPrintable(action));
    QCOMPARE(child<QStackedWidget>(window, "stkMain")->currentIndex(), page);
    for (const char *name : {"actAircraftListView", "actSensorListView", "actSensorOutputView"})
        QCOMPARE(child<QAction>(window, name)->isChecked(), action == QLatin1String(name));
}

void TestMainWindow::helpGoesOnlineWithoutHelpFile()
{
    UrlRecorder desktop;
    // All three schemes are caught, so no browser or viewer opens on the machine, whichever kind
    // of address is asked for.
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "open");
    // The test depends on there being no help file beside the program; with one there, the online
    // page would not be the expected answer.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/qorsimulator.chm")));
    uitest::trigger(window, "actHelp");
    // The handlers are removed before the checks, because a failing check leaves the function at
    // once and the recorder is gone with it.
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    QCOMPARE(desktop.urls.size(), 1);
    QVERIFY2(desktop.urls.first().toString().endsWith(QLatin1String("/qorsimulator/docs/index.html")),
             qPrintable(desktop.urls.first().toString()));
}

void TestMainWindow::helpWithoutBrowserSaysSo()
{
    // The desktop answers false, as it does when it finds no browser to start.
    UrlRecorder desktop;
    // The recorder has no slot called "missing", so the call fails and Qt reports that the address
    // could not be opened.
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "missing");
    QStringList boxes;
    // The hook is replaced so that the warning is recorded instead of shown in a box that waits
    // for a click. The replacement refers to local variables, so the former one has to be back
    // before this function ends.
    const HelpDesk::Warning before = HelpDesk::warning;
    HelpDesk::warning = [&](QWidget *parent, const QString &title, const QString &text) {
        QCOMPARE(parent, static_cast<QWidget *>(window));
        boxes << title + QLatin1Char('|') + text;
    };
    // Announced before the trigger, because Qt prints this warning when it fails to find the slot.
    // The test would also fail if the message never came.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No such method")));
    uitest::trigger(window, "actHelp");
    HelpDesk::warning = before;
    for (const char *scheme : {"file", "http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith(QLatin1String("Help|No web browser could be started to show the page\n")),
             qPrintable(boxes[0]));
    QVERIFY2(boxes[0].endsWith(QLatin1String("/qorsimulator/docs/index.html")), qPrintable(boxes[0]));
}

void TestMainWindow::aboutBoxIsKept()
{
    // Two different actions ask for the about box. The second has to find the one already made, so
    // a single child window is left.
    uitest::trigger(window, "actAbout");
    uitest::trigger(window, "actLogo");
    const QList<AboutWindow *> boxes = window->findChildren<AboutWindow *>();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes.first()->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
