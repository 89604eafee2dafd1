/*
 * Ties the window's actions, tables and clocks to the simulation. A one-second timer drives
 * procSimulationClock(), which moves the time, lets the sensors send and then writes the panes and
 * the aircraft table. Datagrams come in through the asterixDataSent signal of the followed sensor
 * and wait in tickOutput until the sensors are done. A table row finds its aircraft by the id
 * stored in it, while a sensor's connection remembers its row number.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "coordinate.h"
#include "datagramtext.h"
#include "flymodel.h"
#include "sensor.h"
#include "simulatoricons.h"

#include <aboutwindow.h>
#include <elidetext.h>
#include <helpdesk.h>
#include <hexdump.h>

#include <QDateTime>
#include <QDebug>
#include <QLabel>
#include <QMenu>

namespace {

// The aircraft id in the ID item of a row.
constexpr int kAircraftIdRole = Qt::UserRole + 1;

// The order has to match the headers in setupAircraftTable() and the items in addAircraftRow(),
// since updateAircraftList() addresses the cells by these numbers.
enum AircraftColumn { ColId, ColType, ColCallsign, ColIcao, ColSquawk, ColAltitude, ColCoordinate, ColHeading,
                      ColSpeed, ColRoute };

// Same rule for setupSensorTable() and addSensorRow(); showSensorChannels() writes by these
// numbers.
enum SensorColumn { ColSacSic, ColSensorType, ColSensorName, ColLocation, ColCoverage, ColChannel1, ColChannel2 };

// Passed to stkMain as page indexes, so the values have to follow the order of its pages.
enum Page { PageAircraftList, PageSensorList, PageSensorOutput };

// Pads with zeros to at least three digits: 7 gives 007.
QString threeDigits(quint32 value)
{
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

// hours:minutes:seconds, hours not limited to 24.
QString clockText(quint32 seconds)
{
    // The widths are minimums: 3725 gives 01:02:05 and 360000 gives 100:00:00.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString flyModelTypeText(quint32 type)
{
    switch (type) {
    case RandomFlight:
        return MainWindow::tr("Random");
    case OrbitFlight:
        return MainWindow::tr("Orbit");
    case PlannedFlight:
        return MainWindow::tr("Planned");
    default:
        return QStringLiteral("Unknown");
    }
}

// The destination, and while the system refuses its datagrams, why.
QString channelText(const SensorChannel &channel)
{
    if (!channel.isEnabled())
        return MainWindow::tr("Disabled");
    const QString destination = QStringLiteral("%1:%2").arg(channel.address().toString()).arg(channel.port());
    if (channel.sendError().isEmpty())
        return destination;
    // Both texts go into one arg() call, so a percent sign in the first is not taken for a place
    // marker when the second is filled in.
    return QStringLiteral("%1 [Failed: %2]").arg(destination, channel.sendError());
}

QStandardItem *tableItem(const QString &text, Qt::Alignment alignment = Qt::AlignCenter)
{
    // The model takes ownership when the item is added in a row; until then the caller holds it.
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    item->setTextAlignment(alignment);
    return item;
}

void setupTable(QTableView *view, QStandardItemModel *model, const QStringList &headers)
{
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAlternatingRowColors(true);
    view->horizontalHeader()->setVisible(true);
    view->verticalHeader()->setVisible(false);
    // clear() also drops the columns and header texts, so both are set after it.
    model->clear();
    model->setColumnCount(headers.size());
    model->setHorizontalHeaderLabels(headers);
    view->setModel(model);
    // The model has no rows yet, so these widths come from the header texts; the lists are fitted
    // again once they have entries.
    view->resizeColumnsToContents();
    view->resizeRowsToContents();
}

} // namespace

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), ui(new Ui::MainWindow)
{
    initSimulatorIcons();
    ui->setupUi(this);
    // Needs the widgets and actions that setupUi() has just created.
    setupActions();
}

MainWindow::~MainWindow()
{
    // Frees only the structure of pointers; the widgets themselves belong to the window through
    // their parents.
    delete ui;
}

void MainWindow::setupActions()
{
    auto *speedMenu = new QMenu(this);
    speedMenu->addActions({ui->actSimulationSpeed05, ui->actSimulationSpeed1, ui->actSimulationSpeed2,
                           ui->actSimulationSpeed5, ui->actSimulationSpeed10});
    ui->actSimulationSpeed->setMenu(speedMenu);
    // insertAction() puts the speed action in front of the placeholder, which only marks the
    // position and then goes.
    ui->tbMain->insertAction(ui->actPlaceHolder, ui->actSimulationSpeed);
    ui->tbMain->removeAction(ui->actPlaceHolder);

    ui->actStop->setEnabled(false);

    setupAircraftTable();
    setupSensorTable();
    setupStatusBar();
    showAircraftListView();

    connect(ui->actCreateRandomAircrafts, &QAction::triggered, this, &MainWindow::createRandomAircrafts);
    connect(ui->actCreateOrbitAircraft, &QAction::triggered, this, &MainWindow::createOrbitAircraft);
    connect(ui->actCreateSensorADSB, &QAction::triggered, this, &MainWindow::createSensorADSB);
    connect(ui->actStart, &QAction::triggered, this, &MainWindow::startSimulation);
    connect(ui->actStop, &QAction::triggered, this, &MainWindow::stopSimulation);
    // toggled, unlike triggered, is also emitted for setChecked() from code, so clearing the check
    // mark at start or stop resets paused as well.
    connect(ui->actPause, &QAction::toggled, this, &MainWindow::pauseSimulation);
    connect(ui->actSimulationSpeed05, &QAction::triggered, this, &MainWindow::setSimulationSpeed05);
    connect(ui->actSimulationSpeed1, &QAction::triggered, this, &MainWindow::setSimulationSpeed1);
    connect(ui->actSimulationSpeed2, &QAction::triggered, this, &MainWindow::setSimulationSpeed2);
    connect(ui->actSimulationSpeed5, &QAction::triggered, this, &MainWindow::setSimulationSpeed5);
    connect(ui->actSimulationSpeed10, &QAction::triggered, this, &MainWindow::setSimulationSpeed10);
    connect(ui->actAircraftListView, &QAction::triggered, this, &MainWindow::showAircraftListView);
    connect(ui->actSensorListView, &QAction::triggered, this, &MainWindow::showSensorListView);
    connect(ui->actSensorOutputView, &QAction::triggered, this, &MainWindow::showSensorOutputView);
    connect(ui->actHelp, &QAction::triggered, this, &MainWindow::showHelp);
    connect(ui->actAbout, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui->actLogo, &QAction::triggered, this, &MainWindow::showAbout);
    connect(ui->actExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->cboSensor, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &MainWindow::selectSensorOutput);
}

void MainWindow::setupAircraftTable()
{
    setupTable(ui->tblAircraftList, &aircraftModel,
               {tr("ID"), tr("Type"), tr("Callsign"), tr("ICAO Addr"), tr("Squawk"), tr("Altitude"),
                tr("Coordinate"), tr("Heading"), tr("Speed"), tr("Route")});
}

void MainWindow::setupSensorTable()
{
    setupTable(ui->tblSensorList, &sensorModel,
               {tr("SAC/SIC"), tr("Type"), tr("Name"), tr("Location"), tr("Coverage"), tr("Channel #1"),
                tr("Channel #2")});
}

void MainWindow::setupStatusBar()
{
    simLabel = new QLabel(tr("SIM") + QStringLiteral(" 00:00:00"), this);
    runLabel = new QLabel(tr("RUN") + QStringLiteral(" 00:00:00"), this);
    utcLabel = new QLabel(tr("UTC") + QStringLiteral(" 00:00:00"), this);
    for (QLabel *label : {simLabel, runLabel, utcLabel}) {
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        ui->statusBar->addPermanentWidget(label);
    }
    connect(&utcTimer, &QTimer::timeout, this, &MainWindow::procUTCClock);
    // Runs whether or not a simulation does. Updating twice a second keeps the shown second from
    // lagging by much more than half a second.
    utcTimer.start(500);
}

void MainWindow::startSimulation()
{
    if (running)
        return;
    simulationTime = 0.0;
    tickCount = 0;
    // Flights and sensors start from the same second 0 as simulationTime, before the timer can
    // deliver a tick.
    aircraftList.setStartTimeAll(0);
    sensorList.startSensors(0);
    // stopSimulation() removes this connection; the unique type keeps one timeout from causing two
    // ticks if it were still there.
    connect(&simulationTimer, &QTimer::timeout, this, &MainWindow::procSimulationClock, Qt::UniqueConnection);
    running = true;
    // Unpausing has to come before updateAircraftList() below, which leaves the table alone while
    // paused or not running.
    ui->actPause->setChecked(false);
    simulationTimer.start(1000);
    ui->actStart->setEnabled(false);
    ui->actStop->setEnabled(true);
    // Shows the flights at second 0 without waiting for the first tick.
    updateAircraftList();
    ui->tblAircraftList->resizeColumnsToContents();
}

// The time, the table and the clock labels keep their last values; the next start resets the time.
void MainWindow::stopSimulation()
{
    if (!running)
        return;
    simulationTimer.stop();
    disconnect(&simulationTimer, &QTimer::timeout, this, &MainWindow::procSimulationClock);
    running = false;
    ui->actPause->setChecked(false);
    sensorList.stopSensors();
    ui->actStart->setEnabled(true);
    ui->actStop->setEnabled(false);
}

void MainWindow::pauseSimulation(bool pause)
{
    paused = pause;
}

void MainWindow::procSimulationClock()
{
    if (!running)
        return;
    // At speed 0.5 the time runs 0.5, 1.0, 1.5, so simulationSecond() gives 0, 1, 1 and a second
    // can be reported twice. At speed 10 the seconds in between are skipped.
    if (!paused)
        simulationTime += speed;
    // Counts on while paused: the RUN clock advances and the sensors get a new tick number with
    // the same simulation second.
    ++tickCount;
    // While this is set, showSensorOutput() only queues, so the panes are written once per tick
    // and not once per datagram.
    inTick = true;
    sensorList.updateSensors(aircraftList, simulationSecond(), tickCount);
    inTick = false;
    appendOutput(tickOutput);
    tickOutput.clear();
    updateAircraftList();
    updateClockLabels();
}

void MainWindow::setSimulationSpeed05()
{
    // Takes effect from the next tick on; the time already reached is not rescaled.
    speed = 0.5;
}

void MainWindow::setSimulationSpeed1()
{
    speed = 1.0;
}

void MainWindow::setSimulationSpeed2()
{
    speed = 2.0;
}

void MainWindow::setSimulationSpeed5()
{
    speed = 5.0;
}

void MainWindow::setSimulationSpeed10()
{
    speed = 10.0;
}

void MainWindow::updateClockLabels()
{
    simLabel->setText(tr("SIM") + QLatin1Char(' ') + clockText(simulationSecond()));
    // One tick is due per second, so the tick count serves as the seconds of running time.
    runLabel->setText(tr("RUN") + QLatin1Char(' ') + clockText(tickCount));
}

void MainWindow::procUTCClock()
{
    // The translated label stays outside the format string, where some letters would be read as
    // time fields.
    utcLabel->setText(tr("UTC") + QDateTime::currentDateTimeUtc().toString(QStringLiteral(" HH:mm:ss")));
}

void MainWindow::updateAircraftList()
{
    // A flight added while stopped or paused therefore keeps empty altitude, coordinate, heading
    // and speed cells until the simulation runs on.
    if (!running || paused)
        return;
    for (int row = 0; row < aircraftModel.rowCount(); ++row) {
        const quint32 id = aircraftModel.item(row, ColId)->data(kAircraftIdRole).toUInt();
        Aircraft *aircraft = aircraftList.aircraft(id);
        if (!aircraft) {
            qDebug().noquote() << QStringLiteral("Aircraft not found. ID = %1").arg(id);
            continue;
        }
        if (!aircraft->flyModel())
            continue;
        const FlightState state = aircraft->flyModel()->positionAt(simulationSecond());
        // Without a valid position, as when the trajectory could not be planned, the row keeps its
        // previous texts.
        if (!state.valid)
            continue;
        aircraftModel.item(row, ColAltitude)->setText(QString::number(state.altitude));
        aircraftModel.item(row, ColCoordinate)->setText(formatCoordinate(state.position));
        // Six characters with two decimals: 7.5 shows as 007.50.
        aircraftModel.item(row, ColHeading)->setText(QStringLiteral("%1").arg(state.heading, 6, 'f', 2, QLatin1Char('0')));
        aircraftModel.item(row, ColSpeed)->setText(QString::number(state.speed, 'g', 6));
        // Read after positionAt(), which may have planned a random flight further ahead.
        aircraftModel.item(row, ColRoute)->setText(aircraft->route());
    }
}

void MainWindow::addAircraftRow(Aircraft *aircraft)
{
    auto *id = tableItem(QString::number(aircraft->id()));
    id->setData(aircraft->id(), kAircraftIdRole);
    // The code is shown as four octal digits: 668 becomes 1234. Cells without a value yet still
    // get an empty item, because updateAircraftList() writes through item(), which returns null
    // where no item was set.
    aircraftModel.appendRow({id, tableItem(flyModelTypeText(aircraft->flyModelType())),
                             tableItem(aircraft->callsign()), tableItem(aircraft->icaoAddressText()),
                             tableItem(QStringLiteral("%1").arg(aircraft->ssrCode(), 4, 8, QLatin1Char('0'))),
                             tableItem(QString()), tableItem(QString()), tableItem(QString()), tableItem(QString()),
                             tableItem(aircraft->route(), Qt::AlignLeft | Qt::AlignVCenter)});
    showAircraftListView();
}

void MainWindow::addSensorRow(Sensor *sensor)
{
    const QString sacSic = threeDigits(sensor->sac()) + QLatin1Char('/') + threeDigits(sensor->sic());
    const QString type = sensor->type() == SensorTypeADSB ? QStringLiteral("ADS-B") : tr("Unknown");
    // The name is the user's, as long as the entry field takes: shown elided.
    const QString name = elideMiddle(sensor->name());
    // Captured by the connection below, so it names the right row only as long as rows are
    // appended and not removed or reordered.
    const int row = sensorModel.rowCount();
    sensorModel.appendRow({tableItem(sacSic), tableItem(type), tableItem(name),
                           tableItem(formatCoordinate(sensor->location())),
                           tableItem(QStringLiteral("%1-%2").arg(sensor->rangeMin()).arg(sensor->rangeMax())),
                           tableItem(channelText(sensor->channel1())), tableItem(channelText(sensor->channel2()))});
    // With the window as context, the connection ends when either the sensor or the window is
    // destroyed.
    connect(sensor, &Sensor::sendErrorChanged, this, [this, sensor, row] { showSensorChannels(sensor, row); });
    ui->tblSensorList->resizeColumnsToContents();
    ui->tblSensorList->resizeRowsToContents();
    // The first entry becomes current and so the followed sensor.
    ui->cboSensor->addItem(sacSic + QLatin1Char(' ') + name, sensor->key());
    showSensorListView();
}

void MainWindow::showSensorChannels(const Sensor *sensor, int row)
{
    sensorModel.item(row, ColChannel1)->setText(channelText(sensor->channel1()));
    sensorModel.item(row, ColChannel2)->setText(channelText(sensor->channel2()));
    // Refitted each time, since a failure text makes the column wider and its removal narrower
    // again.
    ui->tblSensorList->resizeColumnToContents(ColChannel1);
    ui->tblSensorList->resizeColumnToContents(ColChannel2);
}

void MainWindow::showPage(int page)
{
    ui->stkMain->setCurrentIndex(page);
    // All three marks are set because the page also changes from code, as in addSensorRow().
    // setChecked() does not emit triggered, so this does not lead back here.
    ui->actAircraftListView->setChecked(page == PageAircraftList);
    ui->actSensorListView->setChecked(page == PageSensorList);
    ui->actSensorOutputView->setChecked(page == PageSensorOutput);
}

void MainWindow::showAircraftListView()
{
    showPage(PageAircraftList);
}

void MainWindow::showSensorListView()
{
    showPage(PageSensorList);
}

void MainWindow::showSensorOutputView()
{
    showPage(PageSensorOutput);
}

void MainWindow::selectSensorOutput(int index)
{
    // The combo box reports -1 when it has no current entry.
    if (index < 0)
        return;
    const quint32 key = ui->cboSensor->itemData(index, Qt::UserRole).toUInt();
    Sensor *next = sensorList.sensor(key);
    // An unknown key leaves the previous sensor followed and the panes as they are.
    if (!next)
        return;
    // Disconnecting comes first: in the other order, choosing the sensor already followed would
    // cut off its output.
    if (Sensor *previous = sensorList.sensor(outputSensorKey))
        disconnect(previous, &Sensor::asterixDataSent, this, &MainWindow::showSensorOutput);
    outputSensorKey = key;
    connect(next, &Sensor::asterixDataSent, this, &MainWindow::showSensorOutput, Qt::UniqueConnection);
    // Cleared so that the panes do not mix datagrams of two sensors.
    ui->txtSensorOutputHex->clear();
    ui->txtSensorOutputDecoded->clear();
}

void MainWindow::showSensorOutput(const QByteArray &data)
{
    // Outside procSimulationClock() there is no end of tick to wait for, so the datagram is shown
    // at once.
    if (!inTick) {
        appendOutput({data});
        return;
    }
    tickOutput.append(data);
    // Each datagram fills at least one block, so older ones would be pushed out of the pane
    // anyway. With a limit of 100, the 101st removes the first, which also bounds the queue.
    if (tickOutput.size() > ui->txtSensorOutputHex->maximumBlockCount())
        tickOutput.removeFirst();
}

void MainWindow::appendOutput(const QList<QByteArray> &datagrams)
{
    if (datagrams.isEmpty())
        return;
    // Texts joined by line feeds make the same blocks as one append each.
    QStringList hex;
    QStringList decoded;
    for (const QByteArray &data : datagrams) {
        // The line feed in front leaves an empty line above each dump. A decoded text that lists
        // records already ends in one, so it gets none here.
        hex.append(QLatin1Char('\n') + toHexDump(data));
        decoded.append(datagramDecodedText(data));
    }
    ui->txtSensorOutputHex->appendPlainText(hex.join(QLatin1Char('\n')));
    ui->txtSensorOutputDecoded->appendPlainText(decoded.join(QLatin1Char('\n')));
}

void MainWindow::showHelp()
{
    const QString book = QStringLiteral("qorsimulator");
    const QString topic = QStringLiteral("index");
    if (!HelpDesk::showOfflineHelp(book, topic))
        HelpDesk::showOnlineHelp(book, topic, this);
}

void MainWindow::showAbout()
{
    // Created on first use and kept as a child of the window, so later calls show the same one.
    if (!aboutWindow) {
        aboutWindow = new AboutWindow(this);
        aboutWindow->setAppDescription(tr("A surveillance sensor simulation tool."));
    }
    aboutWindow->show();
}
