#pragma once

#include "flymodel.h"

#include <QVector>

// A point of a random trajectory: the aircraft is at position at time.
struct Waypoint
{
    quint32 time = 0;
    QGeoCoordinate position;
};

// Wanders from one random point to the next inside a latitude/longitude box,
// at a fixed altitude and speed. The trajectory is planned one hour ahead and
// grows when a position beyond its end is asked for.
class RandomFlyModel : public FlyModel
{
public:
    void setAltitude(qint32 feet) { m_altitude = feet; }
    void setSpeed(double knots) { m_speed = knots; }
    void setFlyRange(const QGeoCoordinate &northEast, const QGeoCoordinate &southWest);

    QString route() const override { return m_route; }
    FlightState positionAt(quint32 t) override;
    bool planTrajectory() override;
    bool isTrajectoryValid() const override { return true; }

    // A point drawn from the simulator's generator: latitude first.
    QGeoCoordinate randomPoint() const;
    // Appends waypoints until the last one is at or past t; false when no
    // further waypoint can be placed (its time would not fit 32 bits, or the
    // box is too small for the flight to get anywhere).
    bool extendTrajectory(quint32 t);

    const QVector<Waypoint> &trajectory() const { return m_trajectory; }

private:
    QGeoCoordinate m_northEast;
    QGeoCoordinate m_southWest;
    qint32 m_altitude = 0;
    double m_speed = 0.0;
    QVector<Waypoint> m_trajectory;
    QString m_route;
};
