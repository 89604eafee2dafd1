// Aircraft and the aircraft list: ids, addresses, codes and the scan volume.
#include "aircraftlist.h"
#include "orbitflymodel.h"
#include "randomflymodel.h"
#include "testutil.h"

#include <gtest/gtest.h>

using namespace simtest;

TEST(AircraftList, GivesIdsInCreationOrderAndModelsByType)
{
    AircraftList list;
    Aircraft *random = list.createAircraft(RandomFlight);
    Aircraft *orbit = list.createAircraft(OrbitFlight);
    Aircraft *planned = list.createAircraft(PlannedFlight);
    EXPECT_EQ(random->id(), 1u);
    EXPECT_EQ(orbit->id(), 2u);
    EXPECT_EQ(planned->id(), 3u);
    EXPECT_EQ(list.aircraft(2), orbit);
    EXPECT_EQ(list.aircraft(4), nullptr);
    EXPECT_NE(dynamic_cast<RandomFlyModel *>(random->flyModel()), nullptr);
    EXPECT_NE(dynamic_cast<OrbitFlyModel *>(orbit->flyModel()), nullptr);
    EXPECT_EQ(planned->flyModel(), nullptr);
    EXPECT_EQ(planned->route(), QString());
    EXPECT_EQ(planned->flyModelType(), 3u);

    // A new aircraft: no callsign, no address, code 2000 decimal (3720 octal).
    EXPECT_EQ(random->callsign(), QString());
    EXPECT_EQ(random->icaoAddress(), 0u);
    EXPECT_EQ(random->ssrCode(), 2000u);
    EXPECT_TRUE(list.isSsrCodeUsed(2000));
    random->setSsrCode(01200);
    orbit->setSsrCode(01201);
    planned->setSsrCode(01202);
    EXPECT_FALSE(list.isSsrCodeUsed(2000));
    EXPECT_TRUE(list.isSsrCodeUsed(640)); // 1200 octal

    orbit->setCallsign(QStringLiteral("ORB001"));
    EXPECT_TRUE(list.isCallsignUsed(QStringLiteral("ORB001")));
    EXPECT_FALSE(list.isCallsignUsed(QStringLiteral("orb001")));
    EXPECT_FALSE(list.isCallsignUsed(QStringLiteral("ORB00")));
}

TEST(AircraftList, DrawsFreeIcaoAddresses)
{
    AircraftList list;
    Aircraft *first = list.createAircraft(OrbitFlight);
    {
        ScriptedRandom script({5});
        first->setIcaoAddress(list.generateIcaoAddress());
    }
    EXPECT_EQ(first->icaoAddress(), 0x680005u);
    EXPECT_EQ(first->icaoAddressText(), QStringLiteral("680005"));

    Aircraft *second = list.createAircraft(OrbitFlight);
    {
        DebugLines lines;
        ScriptedRandom script({5, 32767});
        second->setIcaoAddress(list.generateIcaoAddress());
        EXPECT_EQ(lines.lines(), QStringList{QStringLiteral("Duplicated ICAO address: 680005")});
    }
    EXPECT_EQ(second->icaoAddress(), 0x687FFFu);
    EXPECT_EQ(second->icaoAddressText(), QStringLiteral("687FFF"));

    second->setIcaoAddress(0x680000);
    EXPECT_EQ(second->icaoAddressText(), QStringLiteral("680000"));
    second->setIcaoAddress(0xABC);
    EXPECT_EQ(second->icaoAddressText(), QStringLiteral("000ABC"));
}

TEST(AircraftList, GivesNoAddressOnceTheBlockIsFull)
{
    AircraftList list;
    for (quint32 r = 0; r <= 32767; ++r)
        list.createAircraft(PlannedFlight)->setIcaoAddress(0x680000 + r);
    EXPECT_EQ(list.generateIcaoAddress(), 0u); // rather than drawing for ever
}

namespace {

// An orbit whose start fix is p: at its start second the aircraft is there.
Aircraft *aircraftAt(AircraftList &list, const QGeoCoordinate &p, qint32 altitude)
{
    Aircraft *a = list.createAircraft(OrbitFlight);
    auto *m = static_cast<OrbitFlyModel *>(a->flyModel());
    m->setAltitude(altitude);
    m->setSpeed(400);
    m->setOrbit(p, QGeoCoordinate(0, 0), QGeoCoordinate(30, 30), 10, 0, 90);
    return a;
}

QList<quint32> ids(const QList<Aircraft *> &aircraft)
{
    QList<quint32> result;
    for (const Aircraft *a : aircraft)
        result.append(a->id());
    return result;
}

} // namespace

TEST(AircraftList, FindsAircraftInsideAScanVolumeBoundsIncluded)
{
    DebugLines quiet;
    AircraftList list;
    const QGeoCoordinate centre(15, 85);
    const QGeoCoordinate edge = centre.atDistanceAndAzimuth(250 * 1852.0, 45);
    const QGeoCoordinate beyond = centre.atDistanceAndAzimuth(250 * 1852.0 + 10, 45);

    aircraftAt(list, centre, 0);      // 1: right over the centre, at 0 ft
    aircraftAt(list, edge, 100000);   // 2: on the outer edge, at the ceiling
    aircraftAt(list, beyond, 30000);  // 3: 10 m beyond the edge
    aircraftAt(list, centre, 100001); // 4: above the ceiling
    aircraftAt(list, centre, -1);     // 5: below the floor
    aircraftAt(list, centre, 30000);  // 6: never planned: no position
    list.createAircraft(PlannedFlight); // 7: no model at all
    for (quint32 id = 1; id <= 5; ++id)
        ASSERT_TRUE(list.aircraft(id)->flyModel()->setStartTime(0));

    ScanVolume v;
    v.centre = centre;
    // The outer bound exactly at aircraft 2's range as its model places it.
    v.rangeMax = centre.distanceTo(list.aircraft(2)->flyModel()->positionAt(0).position) / 1852.0;
    v.azimuthMax = 360;
    v.altitudeMax = 100000;
    EXPECT_EQ(ids(list.aircraftInScanVolume(v, 0)), (QList<quint32>{1, 2}));

    // Aircraft 1 is gone before its start (no position).
    for (quint32 id = 1; id <= 5; ++id)
        ASSERT_TRUE(list.aircraft(id)->flyModel()->setStartTime(id == 1 ? 10 : 0));
    EXPECT_EQ(ids(list.aircraftInScanVolume(v, 0)), (QList<quint32>{2}));

    // A sector that ends just short of aircraft 2's azimuth from the centre.
    const double az = centre.azimuthTo(list.aircraft(2)->flyModel()->positionAt(0).position);
    v.azimuthMax = az;
    EXPECT_EQ(ids(list.aircraftInScanVolume(v, 0)), (QList<quint32>{2}));
    v.azimuthMax = az - 1e-6;
    EXPECT_EQ(ids(list.aircraftInScanVolume(v, 0)), QList<quint32>{});

    // setStartTimeAll plans every model anew, the unplanned one included.
    list.setStartTimeAll(0);
    v.azimuthMax = 360;
    EXPECT_EQ(ids(list.aircraftInScanVolume(v, 0)), (QList<quint32>{1, 2, 6}));
}

TEST(AircraftList, AnInvalidScanVolumeFindsNothing)
{
    DebugLines quiet;
    AircraftList list;
    ASSERT_TRUE(aircraftAt(list, QGeoCoordinate(15, 85), 1000)->flyModel()->setStartTime(0));
    ScanVolume good;
    good.centre = QGeoCoordinate(15, 85);
    good.rangeMax = 250;
    good.azimuthMax = 360;
    good.altitudeMax = 100000;
    ASSERT_EQ(list.aircraftInScanVolume(good, 0).size(), 1);

    EXPECT_FALSE(ScanVolume().isValid());
    ScanVolume v = good;
    v.centre = QGeoCoordinate();
    EXPECT_TRUE(list.aircraftInScanVolume(v, 0).isEmpty());
    v = good;
    v.rangeMin = v.rangeMax = 100;
    EXPECT_TRUE(list.aircraftInScanVolume(v, 0).isEmpty());
    v = good;
    v.azimuthMin = -1;
    EXPECT_TRUE(list.aircraftInScanVolume(v, 0).isEmpty());
    v = good;
    v.azimuthMax = v.azimuthMin;
    EXPECT_TRUE(list.aircraftInScanVolume(v, 0).isEmpty());
    v = good;
    v.altitudeMax = v.altitudeMin;
    EXPECT_TRUE(list.aircraftInScanVolume(v, 0).isEmpty());
}
