#include "randomflymodel.h"

#include "coordinate.h"
#include "simrandom.h"

#include <QDebug>
#include <QStringList>

#include <cmath>

namespace {

// Draws in a row that leave the last waypoint's time unchanged before the
// trajectory gives up: a box a few seconds of flight across would otherwise
// keep drawing points for ever.
constexpr int kMaxStalledDraws = 1000;

} // namespace

void RandomFlyModel::setFlyRange(const QGeoCoordinate &northEast, const QGeoCoordinate &southWest)
{
    m_northEast = northEast;
    m_southWest = southWest;
}

QGeoCoordinate RandomFlyModel::randomPoint() const
{
    const double r1 = SimRandom::next();
    const double latitude =
        m_southWest.latitude() + r1 * (m_northEast.latitude() - m_southWest.latitude()) / 32767.0;
    const double r2 = SimRandom::next();
    const double longitude =
        m_southWest.longitude() + r2 * (m_northEast.longitude() - m_southWest.longitude()) / 32767.0;
    return QGeoCoordinate(latitude, longitude);
}

bool RandomFlyModel::planTrajectory()
{
    // A refused plan leaves no trajectory behind, so no position of an
    // earlier plan is answered.
    m_trajectory.clear();
    m_route.clear();
    if (!m_northEast.isValid() || !m_southWest.isValid())
        return false;
    if (!(m_southWest.latitude() < m_northEast.latitude()) || !(m_southWest.longitude() < m_northEast.longitude()))
        return false;
    // A speed of zero or below (or not a number) would make waypoint times
    // infinite or run backwards.
    if (m_altitude == 0 || !std::isfinite(m_speed) || m_speed <= 0.0)
        return false;
    const quint64 ahead = quint64(m_startTime) + 3600;
    if (!extendTrajectory(ahead > 0xFFFFFFFFu ? 0xFFFFFFFFu : quint32(ahead))) {
        m_trajectory.clear();
        m_route.clear();
        return false;
    }
    return true;
}

bool RandomFlyModel::extendTrajectory(quint32 t)
{
    if (m_trajectory.isEmpty())
        m_trajectory.append({m_startTime, randomPoint()});
    bool extended = true;
    int stalled = 0;
    while (m_trajectory.constLast().time < t) {
        const Waypoint &last = m_trajectory.constLast();
        const QGeoCoordinate next = randomPoint();
        quint32 time = 0;
        if (!flymodel::secondsAfter(last.time, last.position.distanceTo(next), m_speed, &time)) {
            extended = false;
            break;
        }
        stalled = time == last.time ? stalled + 1 : 0;
        if (stalled > kMaxStalledDraws) {
            extended = false;
            break;
        }
        m_trajectory.append({time, next});
    }

    QStringList fixes;
    fixes.reserve(m_trajectory.size());
    for (const Waypoint &w : qAsConst(m_trajectory))
        fixes.append(formatCoordinate(w.position));
    m_route = fixes.join(QStringLiteral(" DCT "));

    qDebug().noquote() << "Random trajectory:" << m_route;
    for (int i = 0; i < m_trajectory.size(); ++i)
        qDebug().noquote() << QStringLiteral("Fix %1: Time %2 Coordinate %3")
                                  .arg(i)
                                  .arg(m_trajectory.at(i).time - m_startTime)
                                  .arg(formatCoordinate(m_trajectory.at(i).position));
    return extended;
}

FlightState RandomFlyModel::positionAt(quint32 t)
{
    FlightState state;
    if (m_trajectory.isEmpty())
        return state;
    if (m_trajectory.constLast().time < t)
        extendTrajectory(t);
    for (int i = m_trajectory.size() - 2; i >= 0; --i) {
        const Waypoint &from = m_trajectory.at(i);
        const Waypoint &to = m_trajectory.at(i + 1);
        if (from.time <= t && t <= to.time) {
            const double azimuth = from.position.azimuthTo(to.position);
            // Two waypoints less than a second of flight apart share a time;
            // the aircraft is then at the first of them (no 0/0).
            const double distance = to.time == from.time
                ? 0.0
                : from.position.distanceTo(to.position) * (t - from.time) / (to.time - from.time);
            state.valid = true;
            state.position = from.position.atDistanceAndAzimuth(distance, azimuth);
            state.altitude = m_altitude;
            state.heading = azimuth;
            state.speed = m_speed;
            return state;
        }
    }
    return state;
}
