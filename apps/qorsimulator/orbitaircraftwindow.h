#pragma once

#include <QDialog>
#include <QGeoCoordinate>
#include <QString>

namespace Ui {
class OrbitAircraftWindow;
}

// The "Orbit Flight" dialog: one orbit flight's identity, level, speed,
// fixes and circle. The values below are filled by checkParameters(); the
// main window reads them once the dialog was accepted.
class OrbitAircraftWindow : public QDialog
{
    Q_OBJECT
public:
    explicit OrbitAircraftWindow(QWidget *parent = nullptr);
    ~OrbitAircraftWindow() override;

    QString callsign;          // upper case
    quint32 ssrCode = 0;       // the 12-bit number of the four octal digits
    quint32 altitude = 0;      // feet (flight level x 100)
    double speed = 0.0;        // knots
    QGeoCoordinate startFix;
    QGeoCoordinate stopFix;
    QGeoCoordinate centre;
    double radius = 0.0;       // NM
    double enterAzimuth = 0.0; // bearing from the centre where the orbit begins
    double orbitDegrees = 0.0; // degrees flown on the circle

public slots:
    // Reads the fields in form order and stops at the first bad one, which
    // turns red; the fields after it are neither checked nor read. On
    // success also shows the exit azimuth and the route.
    bool checkParameters();
    // Accepts the dialog when the check succeeds; otherwise it stays open.
    void createFlightPlan();

private:
    Ui::OrbitAircraftWindow *ui;
};
