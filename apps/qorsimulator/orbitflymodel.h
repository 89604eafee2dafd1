#pragma once

#include "flymodel.h"

// A straight leg from a start fix to a circle, clockwise round the circle for
// a number of degrees of bearing, and a straight leg to a stop fix.
class OrbitFlyModel : public FlyModel
{
public:
    void setAltitude(qint32 feet);
    void setSpeed(double knots);
    void setOrbit(const QGeoCoordinate &startFix, const QGeoCoordinate &stopFix, const QGeoCoordinate &centre,
                  double radius, double enterAzimuth, double orbitDegrees);

    QString route() const override { return m_route; }
    FlightState positionAt(quint32 t) override;
    bool planTrajectory() override;
    bool isTrajectoryValid() const override { return true; }

    // Computes the points, offsets and turn rate. False, and no position at
    // any time, unless altitude, speed and orbit are set, the three fixes are
    // valid, speed and radius are finite and above zero, the angles finite,
    // orbitDegrees not negative and every offset a whole second that fits.
    bool buildOrbit();

    QGeoCoordinate enterPoint() const { return m_enterPoint; }
    QGeoCoordinate exitPoint() const { return m_exitPoint; }
    double exitAzimuth() const { return m_exitAzimuth; }
    // Degrees of bearing per second on the circle.
    double turnRate() const { return m_turnRate; }
    // Seconds after the start time at which the aircraft is at each point.
    quint32 startOffset() const { return m_startOffset; }
    quint32 enterOffset() const { return m_enterOffset; }
    quint32 exitOffset() const { return m_exitOffset; }
    quint32 stopOffset() const { return m_stopOffset; }

private:
    FlightState legState(const QGeoCoordinate &from, const QGeoCoordinate &to, quint32 dt, quint32 fromOffset,
                         quint32 toOffset) const;

    qint32 m_altitude = 0;
    bool m_altitudeSet = false;
    double m_speed = 0.0;
    bool m_speedSet = false;
    QGeoCoordinate m_centre;
    double m_radius = 0.0;
    double m_enterAzimuth = 0.0;
    double m_orbitDegrees = 360.0;
    double m_exitAzimuth = 0.0;
    bool m_orbitSet = false;
    QString m_route;
    QGeoCoordinate m_startFix;
    QGeoCoordinate m_enterPoint;
    QGeoCoordinate m_exitPoint;
    QGeoCoordinate m_stopFix;
    quint32 m_startOffset = 0;
    quint32 m_enterOffset = 0;
    quint32 m_exitOffset = 0;
    quint32 m_stopOffset = 0;
    double m_turnRate = 0.0;
    // Only a built orbit answers positions: before the first plan and after
    // a refused one every position is invalid.
    bool m_built = false;
};
