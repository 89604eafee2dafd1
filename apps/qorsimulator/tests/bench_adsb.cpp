// One ADS-B station reporting 1,000 aircraft per scan encodes and sends the
// whole scan, one report per aircraft. Prints the median time of a scan
// against its target of 20 ms of the 1000 ms simulation tick; the time is
// never asserted, as a slow or busy machine must not fail a correct build.
// Timing means nothing under the sanitizers.
#include "adsb.h"
#include "aircraftlist.h"
#include "orbitflymodel.h"
#include "sensorlist.h"
#include "testutil.h"

#include <benchfigure.h>

#include <QElapsedTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(ADSBBenchmark, AThousandAircraftPerScan)
{
    simtest::DebugLines quiet;
    AircraftList list;
    // Orbits round the station, started a second apart so that no two
    // aircraft share a position.
    for (quint32 i = 0; i < 1000; ++i) {
        Aircraft *a = list.createAircraft(OrbitFlight);
        a->setCallsign(QStringLiteral("BEN%1").arg(i, 4, 10, QLatin1Char('0')));
        a->setIcaoAddress(0x680000 + i);
        a->setSsrCode(i % 4096);
        auto *m = static_cast<OrbitFlyModel *>(a->flyModel());
        m->setAltitude(30000);
        m->setSpeed(500);
        m->setOrbit(QGeoCoordinate(20, 80), QGeoCoordinate(10, 90), QGeoCoordinate(15, 85), 100, 0, 540);
        ASSERT_TRUE(m->setStartTime(i));
    }

    QUdpSocket receiver;
    ASSERT_TRUE(receiver.bind(QHostAddress(QHostAddress::LocalHost), 0));
    SensorList sensors;
    Sensor *s = sensors.createSensor(SensorTypeADSB, 1, 1);
    s->setLocation(QGeoCoordinate(15, 85));
    s->setRange(0, 250);
    s->setPeriod(1);
    s->channel1().setEnabled(true);
    s->channel1().setAddress(QHostAddress::LocalHost);
    s->channel1().setPort(receiver.localPort());
    int reports = 0;
    QObject::connect(s, &Sensor::asterixDataSent, [&reports](const QByteArray &d) { reports += d.isEmpty() ? 0 : 1; });

    for (quint32 format : {FormatCat021Ed023, FormatCat021Ed026, FormatCat021Ed21}) {
        SCOPED_TRACE(format);
        s->setFormat(format);
        std::vector<qint64> times;
        for (quint32 tick = 1; tick <= 7; ++tick) {
            reports = 0;
            QElapsedTimer clock;
            clock.start();
            sensors.updateSensors(list, 4000 + tick, tick); // every aircraft on its orbit
            times.push_back(clock.nsecsElapsed());
            ASSERT_EQ(reports, 1000);
            // Drop what arrived, so the receiver's buffer plays no part.
            while (receiver.hasPendingDatagrams())
                receiver.readDatagram(nullptr, 0);
        }
        std::sort(times.begin(), times.end());
        const double medianMs = times[times.size() / 2] / 1e6;
        const std::string what = "ADS-B scan of 1000 aircraft, CAT021 format " + std::to_string(format) + ", median";
        benchfigure::atMost(what.c_str(), medianMs, "ms", 20, 2);
    }
}
