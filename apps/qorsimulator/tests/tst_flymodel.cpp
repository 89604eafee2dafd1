// Fly models: orbit offsets and positions against a spherical-earth formula
// written out in testutil.h, random flights under a scripted generator, and
// the parameters that give no trajectory.
#include "coordinate.h"
#include "orbitflymodel.h"
#include "randomflymodel.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace simtest;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The orbit dialog's defaults: start 20N 80E, centre 15N 85E, 100 NM,
// entering at bearing 0, 540 degrees round, stop 10N 90E, 500 kt, FL300.
void setDefaultOrbit(OrbitFlyModel &m)
{
    m.setAltitude(30000);
    m.setSpeed(500.0);
    m.setOrbit(QGeoCoordinate(20, 80), QGeoCoordinate(10, 90), QGeoCoordinate(15, 85), 100.0, 0.0, 540.0);
}

// The orbit worked out independently: points by the formulas of testutil.h,
// offsets truncated to whole seconds.
struct ExpectedOrbit
{
    LatLon start{20, 80}, centre{15, 85}, stop{10, 90};
    double radius = 100 * 1852.0;
    LatLon enter = destination(centre, 0.0, radius);
    LatLon exit = destination(centre, 180.0, radius); // (0 + 540) reduced by 360
    double turnRate = 360.0 / (100 * 6.2831852 / 500.0) / 3600.0;
    quint32 enterOffset = quint32(distance(start, enter) / 1852.0 / 500.0 * 3600.0);
    quint32 exitOffset = quint32(540.0 / turnRate + enterOffset);
    quint32 stopOffset = quint32(distance(exit, stop) / 1852.0 / 500.0 * 3600.0 + exitOffset);

    // Position and heading at dt seconds after the start.
    std::pair<LatLon, double> at(quint32 dt) const
    {
        if (dt < enterOffset) {
            const double az = bearing(start, enter);
            return {destination(start, az, distance(start, enter) * dt / enterOffset), az};
        }
        if (dt <= exitOffset) {
            const double b = std::fmod((dt - enterOffset) * turnRate, 360.0);
            return {destination(centre, b, radius), std::fmod(b + 90.0, 360.0)};
        }
        const double az = bearing(exit, stop);
        return {destination(exit, az, distance(exit, stop) * (dt - exitOffset) / (stopOffset - exitOffset)), az};
    }
};

} // namespace

TEST(OrbitFlyModel, OffsetsAndRouteOfTheDefaultOrbit)
{
    DebugLines quiet;
    OrbitFlyModel m;
    setDefaultOrbit(m);
    ASSERT_TRUE(m.setStartTime(0));

    const ExpectedOrbit e;
    // The formula's whole seconds, as published for this orbit: 2507 s to
    // the circle, 6785 s round it, 2560 s to the stop fix.
    ASSERT_EQ(e.enterOffset, 2507u);
    ASSERT_EQ(e.exitOffset, 9292u);
    ASSERT_EQ(e.stopOffset, 11852u);

    EXPECT_EQ(m.startOffset(), 0u);
    EXPECT_EQ(m.enterOffset(), e.enterOffset);
    EXPECT_EQ(m.exitOffset(), e.exitOffset);
    EXPECT_EQ(m.stopOffset(), e.stopOffset);
    EXPECT_DOUBLE_EQ(m.exitAzimuth(), 180.0);
    EXPECT_NEAR(m.turnRate(), 0.0795774729, 1e-10);
    EXPECT_NEAR(m.enterPoint().latitude(), e.enter.lat, 1e-9);
    EXPECT_NEAR(m.enterPoint().longitude(), 85.0, 1e-9);
    EXPECT_NEAR(m.exitPoint().latitude(), e.exit.lat, 1e-9);
    EXPECT_NEAR(m.exitPoint().longitude(), 85.0, 1e-9);
    EXPECT_EQ(formatCoordinate(m.enterPoint()), QStringLiteral("163956N0850000E"));
    EXPECT_EQ(m.route(), QStringLiteral("200000N0800000E ORBIT/150000N0850000E/100/000/540 100000N0900000E"));

    EXPECT_TRUE(quiet.lines().contains(QStringLiteral("Enter: Time 2507 Coordinate 163956N0850000E")));
}

TEST(OrbitFlyModel, ExitAndRouteOfOtherOrbits)
{
    DebugLines quiet;
    struct Case
    {
        double radius, enterAzimuth, degrees;
        double exitAzimuth; // enter + degrees reduced below 360, not truncated
        const char *route;  // numbers truncated, at least three digits
    };
    const Case cases[] = {
        {100, 350.5, 540, 170.5, "200000N0800000E ORBIT/150000N0850000E/100/350/540 100000N0900000E"},
        {5.9, 45.99, 3600, 45.99, "200000N0800000E ORBIT/150000N0850000E/005/045/3600 100000N0900000E"},
        {100, 0, 0, 0.0, "200000N0800000E ORBIT/150000N0850000E/100/000/000 100000N0900000E"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        OrbitFlyModel m;
        m.setAltitude(30000);
        m.setSpeed(500.0);
        m.setOrbit(QGeoCoordinate(20, 80), QGeoCoordinate(10, 90), QGeoCoordinate(15, 85), c.radius,
                   c.enterAzimuth, c.degrees);
        ASSERT_TRUE(m.setStartTime(0));
        EXPECT_NEAR(m.exitAzimuth(), c.exitAzimuth, 1e-9);
        EXPECT_EQ(m.route(), QString::fromLatin1(c.route));
        const LatLon exit = destination({15, 85}, c.exitAzimuth, c.radius * 1852.0);
        EXPECT_NEAR(m.exitPoint().latitude(), exit.lat, 1e-9);
        EXPECT_NEAR(m.exitPoint().longitude(), exit.lon, 1e-9);

        // The exit second is the last on the circle, short of the exit point
        // by less than one second of turn; the next one is outbound.
        const double turnRate = 360.0 / (c.radius * 6.2831852 / 500.0) / 3600.0;
        const FlightState last = m.positionAt(m.exitOffset());
        ASSERT_TRUE(last.valid);
        EXPECT_NEAR(distance({15, 85}, {last.position.latitude(), last.position.longitude()}), c.radius * 1852.0, 1e-6);
        const double shortBy = std::fmod(c.exitAzimuth + 90.0 - last.heading + 360.0, 360.0);
        EXPECT_GE(shortBy, -1e-9);
        EXPECT_LT(shortBy, turnRate);
        const FlightState out = m.positionAt(m.exitOffset() + 1);
        ASSERT_TRUE(out.valid);
        EXPECT_NEAR(out.heading, bearing(exit, {10, 90}), 1e-9);
    }
}

TEST(OrbitFlyModel, PositionsAndHeadingsAlongTheOrbit)
{
    DebugLines quiet;
    OrbitFlyModel m;
    setDefaultOrbit(m);
    ASSERT_TRUE(m.setStartTime(0));
    const ExpectedOrbit e;

    // Inbound leg, the enter second (on the circle), a time on the circle,
    // the exit second (still on the circle), the first outbound second, the
    // stop second (the last with a position).
    for (quint32 t : {0u, 60u, 2506u, 2507u, 3640u, 9292u, 9293u, 11852u}) {
        SCOPED_TRACE(t);
        const FlightState s = m.positionAt(t);
        ASSERT_TRUE(s.valid);
        const auto expected = e.at(t);
        EXPECT_NEAR(s.position.latitude(), expected.first.lat, 1e-9);
        EXPECT_NEAR(s.position.longitude(), expected.first.lon, 1e-9);
        EXPECT_NEAR(s.heading, expected.second, 1e-9);
        EXPECT_EQ(s.altitude, 30000);
        EXPECT_EQ(s.speed, 500.0);
    }
    EXPECT_FALSE(m.positionAt(11853).valid);

    // Values published for the same orbit, as a check on the formula above.
    struct Published
    {
        quint32 t;
        double lat, lon, heading;
    };
    const Published published[] = {
        {0, 20.0, 80.0, 124.281888},
        {60, 19.92177606, 80.12198867, 124.281888},
        {2507, 16.66554173, 85.0, 90.0},
        {3640, 14.98882672, 86.72421620, 180.161277},
        {9293, -1, -1, 123.726573},
        {11852, 10.0, 90.0, -1},
    };
    for (const Published &p : published) {
        SCOPED_TRACE(p.t);
        const FlightState s = m.positionAt(p.t);
        if (p.lat >= 0) {
            EXPECT_NEAR(s.position.latitude(), p.lat, 1e-7);
            EXPECT_NEAR(s.position.longitude(), p.lon, 1e-7);
        }
        if (p.heading >= 0) {
            EXPECT_NEAR(s.heading, p.heading, 1e-6);
        }
    }
    EXPECT_EQ(formatCoordinate(m.positionAt(60).position), QStringLiteral("195518N0800719E"));
}

TEST(OrbitFlyModel, CountsFromItsStartTime)
{
    DebugLines quiet;
    OrbitFlyModel m;
    EXPECT_FALSE(m.positionAt(0).valid); // not planned yet
    setDefaultOrbit(m);
    ASSERT_TRUE(m.setStartTime(100));
    EXPECT_FALSE(m.positionAt(99).valid); // before the start wraps past the stop fix
    EXPECT_EQ(formatCoordinate(m.positionAt(100).position), QStringLiteral("200000N0800000E"));
    EXPECT_EQ(formatCoordinate(m.positionAt(100 + 11852).position), QStringLiteral("100000N0900000E"));
    EXPECT_FALSE(m.positionAt(100 + 11853).valid);
}

TEST(OrbitFlyModel, RefusesWhatGivesNoTrajectory)
{
    DebugLines quiet;
    const QGeoCoordinate a(20, 80), b(10, 90), c(15, 85);
    struct Case
    {
        const char *what;
        bool altitude, speed, orbit;
        double knots, radius, enterAzimuth, degrees;
        QGeoCoordinate startFix, stopFix, centre;
    };
    const Case cases[] = {
        {"no altitude", false, true, true, 500, 100, 0, 540, a, b, c},
        {"no speed", true, false, true, 500, 100, 0, 540, a, b, c},
        {"no orbit", true, true, false, 500, 100, 0, 540, a, b, c},
        {"speed 0", true, true, true, 0, 100, 0, 540, a, b, c},
        {"negative speed", true, true, true, -500, 100, 0, 540, a, b, c},
        {"speed NaN", true, true, true, kNaN, 100, 0, 540, a, b, c},
        {"infinite speed", true, true, true, kInf, 100, 0, 540, a, b, c},
        {"radius 0", true, true, true, 500, 0, 0, 540, a, b, c},
        {"negative radius", true, true, true, 500, -100, 0, 540, a, b, c},
        {"negative degrees", true, true, true, 500, 100, 0, -90, a, b, c},
        {"degrees NaN", true, true, true, 500, 100, 0, kNaN, a, b, c},
        {"infinite azimuth", true, true, true, 500, 100, kInf, 540, a, b, c},
        {"offsets beyond 32 bits", true, true, true, 500, 100, 0, 1e12, a, b, c},
        {"invalid start fix", true, true, true, 500, 100, 0, 540, QGeoCoordinate(), b, c},
        {"invalid stop fix", true, true, true, 500, 100, 0, 540, a, QGeoCoordinate(), c},
        {"invalid centre", true, true, true, 500, 100, 0, 540, a, b, QGeoCoordinate()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        OrbitFlyModel m;
        // A good plan first: a refused re-plan must not leave it answering.
        setDefaultOrbit(m);
        ASSERT_TRUE(m.setStartTime(0));
        OrbitFlyModel fresh;
        OrbitFlyModel *models[] = {&m, &fresh};
        for (OrbitFlyModel *model : models) {
            if (k.altitude)
                model->setAltitude(30000);
            if (k.speed)
                model->setSpeed(k.knots);
            if (k.orbit)
                model->setOrbit(k.startFix, k.stopFix, k.centre, k.radius, k.enterAzimuth, k.degrees);
        }
        if (!k.altitude || !k.speed || !k.orbit) {
            EXPECT_FALSE(fresh.setStartTime(0));
            EXPECT_FALSE(fresh.positionAt(0).valid);
            continue;
        }
        for (OrbitFlyModel *model : models) {
            EXPECT_FALSE(model->setStartTime(0));
            for (quint32 t : {0u, 1u, 3000u})
                EXPECT_FALSE(model->positionAt(t).valid);
        }
    }
}

TEST(RandomFlyModel, WandersInsideItsBoxUnderAScriptedGenerator)
{
    DebugLines quiet;
    // Draws in pairs (latitude first): the south-west corner, the north-east
    // corner, the south-east corner, the north-west corner, a point inside.
    ScriptedRandom script({0, 0, 32767, 32767, 0, 32767, 32767, 0, 16384, 8192});
    const LatLon sw{10, 80}, ne{20, 90}, se{10, 90}, nw{20, 80};
    const LatLon inside{10 + 16384 * 10.0 / 32767.0, 80 + 8192 * 10.0 / 32767.0};
    const LatLon cycle[] = {sw, ne, se, nw, inside};

    RandomFlyModel m;
    m.setAltitude(35000);
    m.setSpeed(450.0);
    m.setFlyRange(QGeoCoordinate(20, 90), QGeoCoordinate(10, 80));
    ASSERT_TRUE(m.setStartTime(50));

    // Waypoint times: the flight time from the previous one, truncated.
    const QVector<Waypoint> &w = m.trajectory();
    ASSERT_GE(w.size(), 2);
    quint32 time = 50;
    for (int i = 0; i < w.size(); ++i) {
        SCOPED_TRACE(i);
        const LatLon p = cycle[i % 5];
        if (i > 0)
            time = quint32(time + distance(cycle[(i - 1) % 5], p) / 1852.0 / 450.0 * 3600.0);
        EXPECT_EQ(w.at(i).time, time);
        EXPECT_NEAR(w.at(i).position.latitude(), p.lat, 1e-12);
        EXPECT_NEAR(w.at(i).position.longitude(), p.lon, 1e-12);
    }
    // The first leg, corner to corner at 450 kt, already reaches an hour
    // ahead.
    EXPECT_EQ(w.size(), 2);
    EXPECT_GE(w.last().time, 50u + 3600u);
    EXPECT_EQ(m.route(), QStringLiteral("100000N0800000E DCT 200000N0900000E"));

    EXPECT_FALSE(m.positionAt(49).valid);
    const FlightState first = m.positionAt(50);
    ASSERT_TRUE(first.valid);
    EXPECT_NEAR(first.position.latitude(), 10.0, 1e-9);
    EXPECT_NEAR(first.position.longitude(), 80.0, 1e-9);
    EXPECT_NEAR(first.heading, bearing(sw, ne), 1e-9);
    EXPECT_EQ(first.altitude, 35000);
    EXPECT_EQ(first.speed, 450.0);

    // Halfway along the first leg.
    const quint32 half = 50 + (w.at(1).time - 50) / 2;
    const LatLon mid = destination(sw, bearing(sw, ne), distance(sw, ne) * (half - 50) / (w.at(1).time - 50));
    EXPECT_NEAR(m.positionAt(half).position.latitude(), mid.lat, 1e-9);
    EXPECT_NEAR(m.positionAt(half).position.longitude(), mid.lon, 1e-9);

    // Asked beyond the plan, the trajectory and the route grow; every
    // position stays in the box (none of these legs bends over an edge).
    for (quint32 t = 50; t <= 50 + 30000; t += 97) {
        const FlightState s = m.positionAt(t);
        ASSERT_TRUE(s.valid) << t;
        EXPECT_GE(s.position.latitude(), 10.0 - 1e-9) << t;
        EXPECT_LE(s.position.latitude(), 20.0 + 1e-9) << t;
        EXPECT_GE(s.position.longitude(), 80.0 - 1e-9) << t;
        EXPECT_LE(s.position.longitude(), 90.0 + 1e-9) << t;
    }
    EXPECT_GE(m.trajectory().last().time, 50u + 30000u);
    EXPECT_LT(m.trajectory().at(m.trajectory().size() - 2).time, 50u + 30000u);
    EXPECT_TRUE(m.route().startsWith(QStringLiteral(
        "100000N0800000E DCT 200000N0900000E DCT 100000N0900000E DCT 200000N0800000E DCT 150001N0823000E DCT ")))
        << m.route().toStdString();
    EXPECT_EQ(m.route().count(QStringLiteral(" DCT ")), m.trajectory().size() - 1);
    // The waypoint times of the grown part follow the same rule.
    for (int i = 1; i < m.trajectory().size(); ++i) {
        const Waypoint &a = m.trajectory().at(i - 1);
        const Waypoint &b = m.trajectory().at(i);
        const LatLon pa{a.position.latitude(), a.position.longitude()};
        const LatLon pb{b.position.latitude(), b.position.longitude()};
        EXPECT_EQ(b.time, quint32(a.time + distance(pa, pb) / 1852.0 / 450.0 * 3600.0)) << i;
        EXPECT_NEAR(pb.lat, cycle[i % 5].lat, 1e-12) << i;
        EXPECT_NEAR(pb.lon, cycle[i % 5].lon, 1e-12) << i;
    }

    // A new start plans anew from the new second.
    ASSERT_TRUE(m.setStartTime(7000));
    EXPECT_EQ(m.trajectory().first().time, 7000u);
    EXPECT_FALSE(m.positionAt(6999).valid);
}

TEST(RandomFlyModel, RefusesWhatGivesNoTrajectory)
{
    DebugLines quiet;
    ScriptedRandom script({0, 0, 32767, 32767});
    const QGeoCoordinate ne(20, 90), sw(10, 80);
    struct Case
    {
        const char *what;
        QGeoCoordinate northEast, southWest;
        qint32 altitude;
        double knots;
    };
    const Case cases[] = {
        {"no box", QGeoCoordinate(), QGeoCoordinate(), 30000, 500},
        {"south-west level with north-east", QGeoCoordinate(10, 90), sw, 30000, 500},
        {"south-west north of north-east", QGeoCoordinate(5, 90), sw, 30000, 500},
        {"south-west east of north-east", QGeoCoordinate(20, 80), sw, 30000, 500},
        {"altitude 0", ne, sw, 0, 500},
        {"speed 0", ne, sw, 30000, 0},
        {"negative speed", ne, sw, 30000, -100},
        {"speed NaN", ne, sw, 30000, kNaN},
        // A box 15 m across: no leg reaches one second of flight, so the
        // trajectory could never get an hour ahead.
        {"box too small to fly", QGeoCoordinate(10.0001, 80.0001), sw, 30000, 500},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        RandomFlyModel m;
        m.setAltitude(30000);
        m.setSpeed(500);
        m.setFlyRange(ne, sw);
        ASSERT_TRUE(m.setStartTime(0));
        m.setAltitude(k.altitude);
        m.setSpeed(k.knots);
        m.setFlyRange(k.northEast, k.southWest);
        EXPECT_FALSE(m.setStartTime(0));
        EXPECT_TRUE(m.trajectory().isEmpty());
        EXPECT_EQ(m.route(), QString());
        for (quint32 t : {0u, 1u, 5000u})
            EXPECT_FALSE(m.positionAt(t).valid);
    }
}
