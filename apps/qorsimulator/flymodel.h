#pragma once

#include <QGeoCoordinate>
#include <QString>

// Where a simulated aircraft is at one simulation second. When valid is false
// the other fields carry nothing.
struct FlightState
{
    bool valid = false;
    QGeoCoordinate position;
    qint32 altitude = 0; // feet
    double heading = 0.0; // degrees clockwise from true north
    double speed = 0.0; // knots
};

// The trajectory of one aircraft. Times are whole simulation seconds from the
// start of the simulation; distances in NM (1852 m), speeds in knots,
// altitudes in feet. Geodesy is QGeoCoordinate's (a spherical earth).
class FlyModel
{
public:
    FlyModel() = default;
    FlyModel(const FlyModel &) = delete;
    FlyModel &operator=(const FlyModel &) = delete;
    virtual ~FlyModel();

    virtual QString route() const = 0;
    // Not const: a random flight plans further ahead when asked beyond its
    // last waypoint.
    virtual FlightState positionAt(quint32 t) = 0;
    // Checks the parameters and computes the trajectory; false (and no valid
    // position at any time) when the parameters cannot make one.
    virtual bool planTrajectory() = 0;
    virtual bool isTrajectoryValid() const = 0;

    // Plans the whole trajectory anew from t; true when it could be planned.
    bool setStartTime(quint32 t);
    quint32 startTime() const { return m_startTime; }

protected:
    quint32 m_startTime = 0;
};

namespace flymodel {

// Seconds of flight for a distance in metres at a speed in knots, added to
// base and truncated toward zero; false when the sum is not a finite
// number from 0 to 2^32 - 1 (no conversion of such a number to unsigned).
bool secondsAfter(double base, double metres, double knots, quint32 *result);

// Reduces an angle by 360 as long as it is 360 or more.
double reduceAngle(double degrees);

} // namespace flymodel
