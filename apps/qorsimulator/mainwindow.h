#pragma once

#include "aircraftlist.h"
#include "sensorlist.h"

#include <QByteArray>
#include <QList>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTimer>

class ADSBWindow;
class AboutWindow;
class Aircraft;
class OrbitAircraftWindow;
class QLabel;
class RandomAircraftWindow;
class Sensor;

namespace Ui {
class MainWindow;
}

// The simulator as the user meets it: the aircraft and sensor tables, the
// output page of one followed sensor, and the simulation clock. Once a
// second (of wall time) the tick advances the simulation time by the speed
// factor, lets every sensor scan the aircraft and send its reports, and
// refreshes the aircraft table and the clocks. Aircraft and sensors are only
// ever added.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private slots:
    // Creation from the three dialogs (each kept for the window's life, so
    // its fields keep their last entries).
    void createRandomAircrafts();
    void createOrbitAircraft();
    void createSensorADSB();

    // Start at simulation time 0, replanning every flight; stop; freeze the
    // simulation time (sensors keep reporting the frozen positions).
    void startSimulation();
    void stopSimulation();
    void pauseSimulation(bool pause);
    // One simulation tick; nothing while stopped.
    void procSimulationClock();
    void setSimulationSpeed05();
    void setSimulationSpeed1();
    void setSimulationSpeed2();
    void setSimulationSpeed5();
    void setSimulationSpeed10();

    void showAircraftListView();
    void showSensorListView();
    void showSensorOutputView();
    // Follows the sensor of a cboSensor entry on the output page.
    void selectSensorOutput(int index);
    void showSensorOutput(const QByteArray &data);

    void procUTCClock();
    void showHelp();
    void showAbout();

private:
    void setupActions();
    void setupAircraftTable();
    void setupSensorTable();
    void setupStatusBar();
    void addAircraftRow(Aircraft *aircraft);
    void addSensorRow(Sensor *sensor);
    // The channel columns of a sensor's row, with the reason of a channel
    // whose datagrams the system refuses.
    void showSensorChannels(const Sensor *sensor, int row);
    // Writes every flight's state at the current simulation second into the
    // table; nothing unless running and not paused.
    void updateAircraftList();
    void updateClockLabels();
    // The whole seconds of the simulation time.
    quint32 simulationSecond() const { return quint32(simulationTime); }
    void showPage(int page);
    void finishAircraftCreation();
    void appendOutput(const QList<QByteArray> &datagrams);

    Ui::MainWindow *ui;
    QStandardItemModel aircraftModel;
    QStandardItemModel sensorModel;
    quint32 outputSensorKey = 0;
    QLabel *simLabel = nullptr;
    QLabel *runLabel = nullptr;
    QLabel *utcLabel = nullptr;
    QTimer utcTimer;
    quint32 tickCount = 0;
    AircraftList aircraftList;
    SensorList sensorList;
    QTimer simulationTimer;
    bool running = false;
    bool paused = false;
    double speed = 1.0;
    double simulationTime = 0.0;
    // Datagrams of the followed sensor sent during the current tick. The
    // panes show them at the end of the tick in one append: each keeps its
    // last 100 blocks only, so no more than the last 100 datagrams can show.
    bool inTick = false;
    QList<QByteArray> tickOutput;

    AboutWindow *aboutWindow = nullptr;
    RandomAircraftWindow *randomAircraftWindow = nullptr;
    OrbitAircraftWindow *orbitAircraftWindow = nullptr;
    ADSBWindow *adsbWindow = nullptr;
};
