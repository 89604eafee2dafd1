#include "orbitflymodel.h"

#include "coordinate.h"

#include <QDebug>

#include <cmath>

namespace {

// The value truncated to an integer, at least three digits; a finite value
// too large for an integer type is written in full rather than converted.
QString routeNumber(double value)
{
    if (std::fabs(value) < 1e15)
        return QStringLiteral("%1").arg(qint64(value), 3, 10, QLatin1Char('0'));
    return QString::number(std::trunc(value), 'f', 0);
}

} // namespace

void OrbitFlyModel::setAltitude(qint32 feet)
{
    m_altitude = feet;
    m_altitudeSet = true;
}

void OrbitFlyModel::setSpeed(double knots)
{
    m_speed = knots;
    m_speedSet = true;
}

void OrbitFlyModel::setOrbit(const QGeoCoordinate &startFix, const QGeoCoordinate &stopFix,
                             const QGeoCoordinate &centre, double radius, double enterAzimuth, double orbitDegrees)
{
    m_startFix = startFix;
    m_stopFix = stopFix;
    m_centre = centre;
    m_radius = radius;
    m_enterAzimuth = enterAzimuth;
    m_orbitDegrees = orbitDegrees;
    m_orbitSet = true;
}

bool OrbitFlyModel::planTrajectory()
{
    m_built = false;
    if (!m_orbitSet || !m_altitudeSet || !m_speedSet)
        return false;
    return buildOrbit();
}

bool OrbitFlyModel::buildOrbit()
{
    m_built = false;
    if (!m_orbitSet || !m_altitudeSet || !m_speedSet)
        return false;
    // Inputs that would make an offset or the turn rate infinite, undefined
    // or negative, or a position invalid, give no trajectory.
    if (!m_startFix.isValid() || !m_stopFix.isValid() || !m_centre.isValid())
        return false;
    if (!std::isfinite(m_speed) || m_speed <= 0.0 || !std::isfinite(m_radius) || m_radius <= 0.0)
        return false;
    if (!std::isfinite(m_enterAzimuth) || !std::isfinite(m_orbitDegrees) || m_orbitDegrees < 0.0)
        return false;

    m_exitAzimuth = flymodel::reduceAngle(m_enterAzimuth + m_orbitDegrees);
    m_enterPoint = m_centre.atDistanceAndAzimuth(m_radius * 1852.0, m_enterAzimuth);
    m_exitPoint = m_centre.atDistanceAndAzimuth(m_radius * 1852.0, m_exitAzimuth);
    m_startOffset = 0;
    // 6.2831852 rather than 2 pi to full precision: the offsets are whole
    // seconds that receivers of the simulated data have been checked against.
    m_turnRate = 360.0 / (m_radius * 6.2831852 / m_speed) / 3600.0;
    if (!std::isfinite(m_turnRate) || m_turnRate <= 0.0)
        return false;
    if (!flymodel::secondsAfter(m_startOffset, m_startFix.distanceTo(m_enterPoint), m_speed, &m_enterOffset))
        return false;
    const double exitOffset = m_orbitDegrees / m_turnRate + m_enterOffset;
    if (!std::isfinite(exitOffset) || exitOffset < 0.0 || exitOffset >= 4294967296.0)
        return false;
    m_exitOffset = quint32(exitOffset);
    if (!flymodel::secondsAfter(m_exitOffset, m_exitPoint.distanceTo(m_stopFix), m_speed, &m_stopOffset))
        return false;

    m_route = QStringLiteral("%1 ORBIT/%2/%3/%4/%5 %6")
                  .arg(formatCoordinate(m_startFix), formatCoordinate(m_centre), routeNumber(m_radius),
                       routeNumber(m_enterAzimuth), routeNumber(m_orbitDegrees), formatCoordinate(m_stopFix));

    qDebug().noquote() << "Orbit Trajectory: " + m_route;
    qDebug().noquote() << "Start: Time" << m_startOffset << "Coordinate" << formatCoordinate(m_startFix);
    qDebug().noquote() << "Enter: Time" << m_enterOffset << "Coordinate" << formatCoordinate(m_enterPoint);
    qDebug().noquote() << "Exit: Time" << m_exitOffset << "Coordinate" << formatCoordinate(m_exitPoint);
    qDebug().noquote() << "Stop: Time" << m_stopOffset << "Coordinate" << formatCoordinate(m_stopFix);
    m_built = true;
    return true;
}

FlightState OrbitFlyModel::legState(const QGeoCoordinate &from, const QGeoCoordinate &to, quint32 dt,
                                    quint32 fromOffset, quint32 toOffset) const
{
    FlightState state;
    const double azimuth = from.azimuthTo(to);
    const double distance = from.distanceTo(to) * (dt - fromOffset) / (toOffset - fromOffset);
    state.valid = true;
    state.position = from.atDistanceAndAzimuth(distance, azimuth);
    state.heading = azimuth;
    return state;
}

FlightState OrbitFlyModel::positionAt(quint32 t)
{
    FlightState state;
    if (!m_built)
        return state;
    // Unsigned on purpose: a time before the start wraps round to a huge dt
    // beyond the stop fix.
    const quint32 dt = t - m_startTime;
    if (m_startOffset <= dt && dt < m_enterOffset) {
        state = legState(m_startFix, m_enterPoint, dt, m_startOffset, m_enterOffset);
    } else if (m_enterOffset <= dt && dt <= m_exitOffset) {
        const double bearing = flymodel::reduceAngle((dt - m_enterOffset) * m_turnRate + m_enterAzimuth);
        state.valid = true;
        state.position = m_centre.atDistanceAndAzimuth(m_radius * 1852.0, bearing);
        // Clockwise round the centre: the heading is the radial plus 90.
        state.heading = flymodel::reduceAngle(bearing + 90.0);
    } else if (m_exitOffset < dt && dt <= m_stopOffset) {
        state = legState(m_exitPoint, m_stopFix, dt, m_exitOffset, m_stopOffset);
    } else {
        return state;
    }
    state.altitude = m_altitude;
    state.speed = m_speed;
    return state;
}
