// Helpers of the simulator model tests: a scripted random generator, a
// catcher of debug lines, and spherical-earth geodesy written out here, so
// expected positions do not come from the code under test.
#pragma once

#include "simrandom.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cmath>
#include <ostream>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace simtest {

// Scripts the simulator's generator for the life of the object: the values
// are handed out in order, then again from the start.
class ScriptedRandom
{
public:
    explicit ScriptedRandom(std::vector<quint32> values) : m_values(std::move(values))
    {
        SimRandom::setSource([this] {
            const quint32 v = m_values.at(m_next % m_values.size());
            ++m_next;
            return v;
        });
    }
    ~ScriptedRandom() { SimRandom::setSource(nullptr); }
    size_t draws() const { return m_next; }

private:
    std::vector<quint32> m_values;
    size_t m_next = 0;
};

// Collects the debug lines written while it lives (and keeps them off the
// test output).
class DebugLines
{
public:
    DebugLines() { m_previous = qInstallMessageHandler(&DebugLines::handler); current() = this; }
    ~DebugLines()
    {
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    const QStringList &lines() const { return m_lines; }

private:
    static DebugLines *&current()
    {
        static DebugLines *instance = nullptr;
        return instance;
    }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (current())
            current()->m_lines.append(message);
    }
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

// A sphere of Qt's mean earth radius, 6371.0072 km.
constexpr double kEarthRadius = 6371007.2;
constexpr double kPi = 3.14159265358979323846;

inline double rad(double deg) { return deg * kPi / 180.0; }
inline double deg(double r) { return r * 180.0 / kPi; }

struct LatLon
{
    double lat;
    double lon;
};

// Great-circle distance in metres (haversine).
inline double distance(LatLon a, LatLon b)
{
    const double h = std::pow(std::sin(rad(b.lat - a.lat) / 2), 2)
        + std::cos(rad(a.lat)) * std::cos(rad(b.lat)) * std::pow(std::sin(rad(b.lon - a.lon) / 2), 2);
    return 2 * std::asin(std::sqrt(h)) * kEarthRadius;
}

// Initial bearing from a to b, 0 to below 360.
inline double bearing(LatLon a, LatLon b)
{
    const double y = std::sin(rad(b.lon - a.lon)) * std::cos(rad(b.lat));
    const double x = std::cos(rad(a.lat)) * std::sin(rad(b.lat))
        - std::sin(rad(a.lat)) * std::cos(rad(b.lat)) * std::cos(rad(b.lon - a.lon));
    return std::fmod(deg(std::atan2(y, x)) + 360.0, 360.0);
}

// The point reached from a along a great circle with initial bearing az.
inline LatLon destination(LatLon a, double az, double metres)
{
    const double d = metres / kEarthRadius;
    const double lat = std::asin(std::sin(rad(a.lat)) * std::cos(d)
                                 + std::cos(rad(a.lat)) * std::sin(d) * std::cos(rad(az)));
    const double lon = rad(a.lon)
        + std::atan2(std::sin(rad(az)) * std::sin(d) * std::cos(rad(a.lat)),
                     std::cos(d) - std::sin(rad(a.lat)) * std::sin(lat));
    return {deg(lat), deg(lon)};
}

} // namespace simtest
