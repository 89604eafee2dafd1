// Creating flights and ADS-B stations through the main window's dialogs:
// the identities drawn for a random batch, the draws of speed and level,
// the followed station and the refused ones.
#include "mainwindow.h"
#include "simrandom.h"
#include "uitestutil.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSet>
#include <QUdpSocket>

using uitest::cell;
using uitest::child;

namespace {

// Drives a real main window through its actions and dialogs and reads the results back from its
// tables, station combo box and output page. Before each test init() seeds the random generator
// and opens a new window, which cleanup() deletes, so lists start empty. Dialog fields are given
// as name=value entries; a handler for a modal dialog must be registered before the action that
// opens it, since the action waits for the dialog. Where motion or output matters, the test
// triggers actStart and then ticks the window. The table columns are addressed by the numbers
// here, 2 for ColCallsign up to 8 for ColSpeed.
enum { ColCallsign = 2, ColIcao, ColSquawk, ColAltitude, ColCoordinate, ColHeading, ColSpeed };

// Latitude and longitude of a DDMMSS[NS]DDDMMSS[EW] text, read here rather
// than by the code under test.
QPointF latLon(const QString &text)
{
    // Adds up degrees, minutes and seconds from position at, where only the degrees vary in width.
    // In 195518N0800719E, part(0, 2) is 19 + 55/60 + 18/3600, about 19.9217, and part(7, 3) is 80
    // + 7/60 + 19/3600, about 80.1219.
    auto part = [&text](int at, int degreeDigits) {
        return text.mid(at, degreeDigits).toInt() + text.mid(at + degreeDigits, 2).toInt() / 60.0
            + text.mid(at + degreeDigits + 2, 2).toInt() / 3600.0;
    };
    // The letters sit at 6 and 14, so the text must have all 15 characters; a longitude with two
    // degree digits would shift the second half.
    const double lat = part(0, 2) * (text.at(6) == QLatin1Char('N') ? 1 : -1);
    const double lon = part(7, 3) * (text.at(14) == QLatin1Char('E') ? 1 : -1);
    return {lat, lon};
}

// The set drops repeats: comparing it with a single value checks every row at once, but says
// nothing about how many rows there are.
QSet<QString> column(const QTableView *table, int c)
{
    QSet<QString> values;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        values.insert(cell(table, r, c));
    return values;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each row of one with a
// data table.
class TestCreation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void twoDefaultBatches();
    void drawSpans_data();
    void drawSpans();
    void ssrCodes_data();
    void ssrCodes();
    void takenIdentitiesArePassedOver();
    void widestLevelSpan();
    void flightCreatedWhileRunningStartsThen();
    void orbitFlightsMayRepeatCallsign();
    void cancelledDialogsCreateNothing();
    void firstStationIsFollowed();
    void refusedStation_data();
    void longStationNameIsShownElided();
    void refusedStation();

private:
    QTableView *aircraftTable() const { return child<QTableView>(window, "tblAircraftList"); }

    MainWindow *window = nullptr;
};

void TestCreation::init()
{
    // A fixed seed makes the draws repeat from run to run, so a failure can be reproduced. The
    // tests still check ranges and not particular draws.
    SimRandom::seed(20240101);
    window = new MainWindow;
    window->show();
}

void TestCreation::cleanup()
{
    delete window;
    window = nullptr;
}

void TestCreation::twoDefaultBatches()
{
    uitest::create(window, "actCreateRandomAircrafts");
    uitest::create(window, "actCreateRandomAircrafts");
    QTableView *table = aircraftTable();
    QCOMPARE(table->model()->rowCount(), 20);
    QSet<uint> addresses;
    for (int r = 0; r < 20; ++r) {
        QCOMPARE(cell(table, r, 1), QStringLiteral("Random"));
        // Numbering runs on across batches: row 10, the first flight of the second batch, is
        // RAN0011.
        QCOMPARE(cell(table, r, ColCallsign), QStringLiteral("RAN%1").arg(r + 1, 4, 10, QLatin1Char('0')));
        // Octal 2001, 2002, ... in creation order.
        QCOMPARE(cell(table, r, ColSquawk), QStringLiteral("%1").arg(1025 + r, 4, 8, QLatin1Char('0')));
        // A cell that is not hexadecimal gives 0, which fails the lower bound on the next line.
        const uint address = cell(table, r, ColIcao).toUInt(nullptr, 16);
        QVERIFY(address >= 0x680000 && address <= 0x687FFF);
        addresses.insert(address);
    }
    // Twenty different entries from twenty rows means that no address was drawn twice, neither
    // within a batch nor across the two.
    QCOMPARE(addresses.size(), 20);

    uitest::trigger(window, "actStart");
    // Several ticks, so that the limits are checked on flights under way and not only at their
    // first position.
    for (int t = 0; t < 3; ++t) {
        uitest::tick(window);
        for (int r = 0; r < 20; ++r) {
            const int speed = cell(table, r, ColSpeed).toInt();
            QVERIFY2(speed >= 250 && speed <= 499, qPrintable(cell(table, r, ColSpeed)));
            const int altitude = cell(table, r, ColAltitude).toInt();
            QVERIFY2(altitude >= 29000 && altitude <= 40000 && altitude % 1000 == 0,
                     qPrintable(cell(table, r, ColAltitude)));
            const QPointF p = latLon(cell(table, r, ColCoordinate));
            QVERIFY2(p.x() >= 10 && p.x() <= 20 && p.y() >= 80 && p.y() <= 90,
                     qPrintable(cell(table, r, ColCoordinate)));
        }
    }
}

void TestCreation::drawSpans_data()
{
    // An empty speeds or altitudes text leaves that column unchecked; otherwise it is the one
    // value all flights must show.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("speeds");
    QTest::addColumn<QString>("altitudes");
    // Begin and end may be equal: the span is zero and the draw still gives 300.
    QTest::newRow("speeds 300 to 300") << QStringList{"edtSpeedBegin=300", "edtSpeedEnd=300"} << "300" << "";
    // 29000 to 29500 ft is less than one step of 1000 ft, so only the lowest level can come out.
    QTest::newRow("FL 290 to 295") << QStringList{"edtAltitudeEnd=295"} << "" << "29000";
    // The end is not drawn: one whole step fits between 30000 and 31000 ft, and one between 400
    // and 401, yet only the lower values appear.
    QTest::newRow("FL 300 to 310, speeds 400 to 401")
        << QStringList{"edtAltitudeBegin=300", "edtAltitudeEnd=310", "edtSpeedBegin=400", "edtSpeedEnd=401"}
        << "400" << "30000";
}

void TestCreation::drawSpans()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, speeds);
    QFETCH(QString, altitudes);
    uitest::create(window, "actCreateRandomAircrafts", entries);
    uitest::trigger(window, "actStart");
    uitest::tick(window);
    // Checked apart because column() would hide missing flights.
    QCOMPARE(aircraftTable()->model()->rowCount(), 10);
    if (!speeds.isEmpty())
        QCOMPARE(column(aircraftTable(), ColSpeed), QSet<QString>{speeds});
    if (!altitudes.isEmpty())
        QCOMPARE(column(aircraftTable(), ColAltitude), QSet<QString>{altitudes});
}

// Only Mode 3/A codes (0000 to 7777 octal) are handed out; a flight that
// finds none keeps the code of a new aircraft, 3720.
void TestCreation::ssrCodes_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("squawks");
    // The entries are octal. After 7777 comes 10000, which is 4096 and needs more than four octal
    // digits, so the third flight gets none although the range goes on.
    QTest::newRow("range beyond 7777") << QStringList{"edtSSRBegin=7776", "edtSSREnd=10001", "spnNumber=3"}
                                       << QStringList{"7776", "7777", "3720"};
    QTest::newRow("range above 7777") << QStringList{"edtSSRBegin=10000", "edtSSREnd=10010", "spnNumber=2"}
                                      << QStringList{"3720", "3720"};
    // The range is entered at its first usable code: -1 is skipped and does not cost the first
    // flight its code.
    QTest::newRow("range from -1") << QStringList{"edtSSRBegin=-1", "edtSSREnd=1", "spnNumber=3"}
                                   << QStringList{"0000", "0001", "3720"};
    // An empty range is no error for the batch; both flights are created and share 3720.
    QTest::newRow("begin above end") << QStringList{"edtSSRBegin=2002", "edtSSREnd=2001", "spnNumber=2"}
                                     << QStringList{"3720", "3720"};
}

void TestCreation::ssrCodes()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, squawks);
    uitest::create(window, "actCreateRandomAircrafts", entries);
    QTableView *table = aircraftTable();
    // A flight without a code of its own still counts: the batch is never cut short.
    QCOMPARE(table->model()->rowCount(), squawks.size());
    for (int r = 0; r < squawks.size(); ++r)
        QCOMPARE(cell(table, r, ColSquawk), squawks.at(r));
}

// Callsigns and codes already held are passed over, gaps included: RAN0002
// and 3721 of an earlier flight, and 3720, which every new aircraft holds
// until it gets its own code (3717 is followed by 3720 in octal).
void TestCreation::takenIdentitiesArePassedOver()
{
    // This field is decimal, unlike the octal range of the batch dialog: 2001 is 3 * 512 + 7 * 64
    // + 2 * 8 + 1, shown as 3721.
    uitest::create(window, "actCreateOrbitAircraft", {"edtCallsign=RAN0002", "spnSquawk=2001"});
    // The first flight takes 3717. For the second, 3720 is held by the new aircraft itself and
    // 3721 by the orbit flight, which leaves 3722; the third follows with 3723.
    uitest::create(window, "actCreateRandomAircrafts", {"edtSSRBegin=3717", "edtSSREnd=3730", "spnNumber=3"});
    QTableView *table = aircraftTable();
    QCOMPARE(table->model()->rowCount(), 4);
    QCOMPARE(cell(table, 0, ColSquawk), QStringLiteral("3721"));
    const QStringList callsigns = {"RAN0001", "RAN0003", "RAN0004"};
    const QStringList squawks = {"3717", "3722", "3723"};
    // Row 0 is the orbit flight, so the batch starts one row further down.
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(cell(table, r + 1, ColCallsign), callsigns.at(r));
        QCOMPARE(cell(table, r + 1, ColSquawk), squawks.at(r));
    }
}

// FL -21474836 to 21474836: -2147483600 to 2147483600 ft, a span beyond 32
// bits. Each flight is at the lowest level plus a whole number of 1000 ft
// below 32768 (one draw), and the draws differ.
void TestCreation::widestLevelSpan()
{
    uitest::create(window, "actCreateRandomAircrafts",
                   {"edtAltitudeBegin=-21474836", "edtAltitudeEnd=21474836"});
    uitest::trigger(window, "actStart");
    uitest::tick(window);
    const QSet<QString> altitudes = column(aircraftTable(), ColAltitude);
    // Also catches a span that overflowed and collapsed, which would put all flights on one level.
    QVERIFY(altitudes.size() > 1);
    for (const QString &text : altitudes) {
        // Worked out in 64 bits, since the sum can pass the 32-bit range. The lowest level gives
        // 0, and the highest draw, 32767 steps, gives 32767000.
        const qint64 above = text.toLongLong() + 2147483600;
        QVERIFY2(above >= 0 && above < 32768 * 1000 && above % 1000 == 0, qPrintable(text));
    }
}

// Created at simulation second 60, the flight is at its start fix then.
void TestCreation::flightCreatedWhileRunningStartsThen()
{
    // A tick is then worth 10 simulated seconds, so the six ticks below reach second 60.
    uitest::trigger(window, "actSimulationSpeed10");
    uitest::trigger(window, "actStart");
    uitest::tick(window, 6);
    uitest::create(window, "actCreateOrbitAircraft");
    // Read before any further tick: the row shows a position as soon as the flight exists. Had the
    // flight started at second 0, it would already be a minute along its orbit.
    QCOMPARE(cell(aircraftTable(), 0, ColCoordinate), QStringLiteral("200000N0800000E"));
    uitest::tick(window, 6);
    QCOMPARE(cell(aircraftTable(), 0, ColCoordinate), QStringLiteral("195518N0800719E"));
}

void TestCreation::orbitFlightsMayRepeatCallsign()
{
    uitest::create(window, "actCreateOrbitAircraft");
    uitest::create(window, "actCreateOrbitAircraft");
    QTableView *table = aircraftTable();
    QCOMPARE(table->model()->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
        QCOMPARE(cell(table, r, ColCallsign), QStringLiteral("ORB001"));
        QCOMPARE(cell(table, r, ColSquawk), QStringLiteral("1200"));
    }
    // Callsign and code come from the dialog as entered, but the address is drawn, and that draw
    // must avoid the one in use.
    QVERIFY(cell(table, 0, ColIcao) != cell(table, 1, ColIcao));
}

void TestCreation::cancelledDialogsCreateNothing()
{
    for (const char *action : {"actCreateRandomAircrafts", "actCreateOrbitAircraft"}) {
        uitest::onNextModal([](QWidget *dialog) { uitest::click(dialog, "btnCancel"); });
        uitest::trigger(window, action);
    }
    // This dialog has a standard button box and no btnCancel, so its Cancel is found by role.
    uitest::onNextModal([](QWidget *dialog) {
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    uitest::trigger(window, "actCreateSensorADSB");
    QCOMPARE(aircraftTable()->model()->rowCount(), 0);
    QCOMPARE(child<QTableView>(window, "tblSensorList")->model()->rowCount(), 0);
    QCOMPARE(child<QComboBox>(window, "cboSensor")->count(), 0);
}

// Both stations see the orbit flight at its start fix; only the first,
// followed from its creation on, shows on the output page.
void TestCreation::firstStationIsFollowed()
{
    // Port 0 lets the system pick a free one. The socket is never read; it only gives the stations
    // a local port to send to.
    QUdpSocket sink;
    QVERIFY(sink.bind(QHostAddress(QHostAddress::LocalHost), 0));
    uitest::create(window, "actCreateOrbitAircraft");
    // The station stands on the orbit's start fix, the coordinate a new orbit flight shows, and
    // the short period lets one tick produce output.
    const QStringList station = {"edtLocation=200000N0800000E", "spnRefreshPeriod=1"};
    uitest::createStation(window, sink.localPort(), station);
    uitest::createStation(window, sink.localPort(), station + QStringList{"edtSAC=1"});
    // Adding the second station must not move the selection.
    QCOMPARE(child<QComboBox>(window, "cboSensor")->currentIndex(), 0);

    uitest::trigger(window, "actStart");
    uitest::tick(window);
    const QString decoded = child<QPlainTextEdit>(window, "txtSensorOutputDecoded")->toPlainText();
    QVERIFY(decoded.contains(QLatin1String("SAC:255 SIC:001")));
    // Station 1 differs only in its SAC, so this text would appear if its output were mixed in or
    // had taken over the page.
    QVERIFY(!decoded.contains(QLatin1String("SAC:001")));
}

// The longest name the entry field takes stays bounded in the sensor table
// and the sensor list of the output page; start and end stay visible.
void TestCreation::longStationNameIsShownElided()
{
    // 5 + 32757 + 5 characters make 32767, the default maximum length of a QLineEdit. Different
    // words at the two ends show which parts survive.
    const QString name = QStringLiteral("north") + QString(32757, QLatin1Char('x')) + QStringLiteral("field");
    uitest::createStation(window, 40000, {QStringLiteral("edtName=") + name});
    const QString shown = cell(child<QTableView>(window, "tblSensorList"), 0, 2);
    QCOMPARE(shown.size(), 200);
    QVERIFY(shown.startsWith(QLatin1String("northxxx")));
    QVERIFY(shown.endsWith(QLatin1String("xxxfield")));
    // The combo box puts SAC/SIC before the same shortened text, so the entry is 208 characters
    // long.
    QCOMPARE(child<QComboBox>(window, "cboSensor")->itemText(0), QStringLiteral("255/001 ") + shown);
}

void TestCreation::refusedStation_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("message");
    // Changes nothing: the dialog still holds 255 and 1 from the station created last.
    QTest::newRow("same SAC/SIC") << QStringList{} << "Failed to create ADS-B sensor. SAC/SIC=255/001";
    // SAC 0 SIC 255 and SAC 1 SIC 0 share the key 255 of the first station.
    QTest::newRow("same key") << QStringList{"edtSAC=0", "edtSIC=255"}
                              << "Failed to create ADS-B sensor. SAC/SIC=000/255";
    // Beyond what CAT021 can carry: it would send empty datagrams.
    QTest::newRow("SAC 300") << QStringList{"edtSAC=300"} << "Failed to create ADS-B sensor. SAC/SIC=300/001";
    // SAC and SIC take one byte each in CAT021, and 256 is the first value that does not fit.
    QTest::newRow("SIC 256") << QStringList{"edtSIC=256"} << "Failed to create ADS-B sensor. SAC/SIC=255/256";
}

void TestCreation::refusedStation()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, message);
    // The dialog keeps its last entries.
    uitest::createStation(window, 40000, {QStringLiteral("edtSAC=1"), QStringLiteral("edtSIC=0")});
    // Created second so that the remembered entries are 255 and 1; each row then changes only the
    // fields it names. In the other order the unchanged row would try 1 and 0.
    uitest::createStation(window, 40000, {QStringLiteral("edtSAC=255"), QStringLiteral("edtSIC=1")});
    QCOMPARE(child<QTableView>(window, "tblSensorList")->model()->rowCount(), 2);

    QString title;
    QString text;
    uitest::onNextModal([&](QWidget *dialog) {
        uitest::fill(dialog, entries);
        // Registered from inside the first handler, before accept(), because accepting the dialog
        // is what opens the box.
        uitest::onNextModal([&](QWidget *box) {
            auto *messageBox = qobject_cast<QMessageBox *>(box);
            QVERIFY(messageBox);
            title = messageBox->windowTitle();
            text = messageBox->text();
            messageBox->button(QMessageBox::Ok)->click();
        });
        uitest::accept(dialog);
    });
    // Returns only once the dialog and the box are both closed, so title and text are filled in
    // for the comparisons below.
    uitest::trigger(window, "actCreateSensorADSB");
    QCOMPARE(title, QStringLiteral("Failed to create ADS-B sensor"));
    QCOMPARE(text, message);
    QCOMPARE(child<QTableView>(window, "tblSensorList")->model()->rowCount(), 2);
    // A refused station must leave no trace in either place: the table and the combo box still
    // hold the two accepted ones.
    QCOMPARE(child<QComboBox>(window, "cboSensor")->count(), 2);
}

QTEST_MAIN(TestCreation)
#include "tst_creation.moc"
