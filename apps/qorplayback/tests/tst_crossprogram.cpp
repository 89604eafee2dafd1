// The suite's programs through their UDP datagrams and recordings: the
// simulator's CAT021 reports, recorded by the recorder from its UDP input,
// play back byte for byte.
#include "playbackengine.h"
#include "playbacktestfiles.h"

#include <aircraft.h>
#include <aircraftlist.h>
#include <forwardingengine.h>
#include <ioconfig.h>
#include <orbitflymodel.h>
#include <sensor.h>
#include <sensorlist.h>

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using playbacktest::Receiver;

namespace {

// A port free on 127.0.0.1 a moment ago, for the recorder's UDP input.
quint16 freePort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.localPort();
}

} // namespace

class TestCrossProgram : public QObject
{
    Q_OBJECT

private slots:
    void simulatorRecordedThenPlayedBack()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const quint16 recorderPort = freePort();

        // The recorder: UDP input, a recording of a fixed name, uncompressed.
        IOConfig config;
        config.setUdpInput();
        config.udpInputPort = recorderPort;
        config.fileOutputEnabled = true;
        config.fileOutputPath = dir.path();
        config.fileOutputNamePattern = QStringLiteral("simulator");
        config.fileOutputDateTimeKeywords = false;
        config.fileOutputCompress = false;
        ForwardingEngine recorder;
        recorder.setConfigSource([config] { return config; });
        int recorded = 0;
        connect(&recorder, &ForwardingEngine::chunkForwarded, this, [&recorded] { ++recorded; });
        recorder.start();
        QVERIFY(recorder.isRunning());

        // The simulator: the orbit dialog's default flight, reported by a
        // station at its start fix every tick, for four ticks.
        AircraftList aircraft;
        Aircraft *a = aircraft.createAircraft(OrbitFlight);
        a->setCallsign(QStringLiteral("ORB001"));
        a->setIcaoAddress(0x680123);
        a->setSsrCode(01200);
        auto *model = static_cast<OrbitFlyModel *>(a->flyModel());
        model->setAltitude(30000);
        model->setSpeed(500);
        model->setOrbit(QGeoCoordinate(20, 80), QGeoCoordinate(10, 90), QGeoCoordinate(15, 85), 100, 0, 540);
        model->setStartTime(0);
        SensorList sensors;
        Sensor *station = sensors.createSensor(SensorTypeADSB, 255, 1);
        QVERIFY(station);
        station->setLocation(QGeoCoordinate(20, 80));
        station->setRange(0, 250);
        station->setPeriod(1);
        station->setFormat(FormatCat021Ed023);
        station->channel1().setEnabled(true);
        station->channel1().setAddress(QHostAddress(QHostAddress::LocalHost));
        station->channel1().setPort(recorderPort);
        station->channel2().setEnabled(false);
        QVector<QByteArray> sent;
        connect(station, &Sensor::asterixDataSent, this, [&sent](const QByteArray &d) { sent.append(d); });
        sensors.startSensors(0);
        for (quint32 tick = 1; tick <= 4; ++tick)
            sensors.updateSensors(aircraft, tick * 60, tick);
        QCOMPARE(sent.size(), 4);
        for (const QByteArray &d : sent)
            QCOMPARE(d.size(), 34);
        QTRY_COMPARE(recorded, 4);
        recorder.stop();
        const QString recording = dir.filePath(QStringLiteral("simulator.rex"));
        QVERIFY(QFileInfo::exists(recording));

        // The playback: one channel over that recording, no rewrite, From
        // the recording's second, To two seconds later.
        const QDateTime from = QDateTime::currentDateTimeUtc().addSecs(-1);
        QDateTime begin = from;
        begin.setTime(QTime(from.time().hour(), from.time().minute(), from.time().second()));
        const QDateTime end = begin.addSecs(3);
        Receiver receiver;
        const QString mcp = dir.filePath(QStringLiteral("cross.mcp"));
        QVERIFY(playbacktest::writeMcp(mcp, qPrintable(begin.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
                                       qPrintable(end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))),
                                       {{QStringLiteral("simulator.rex"), receiver.port(), QString()}}));
        PlaybackEngine playback;
        playback.setRewind(false);
        QVERIFY(playback.loadMasterFile(mcp));
        playback.start(playback.beginTime(), playback.endTime());
        // Three seconds of playback; a busy machine takes longer.
        QTRY_COMPARE_WITH_TIMEOUT(receiver.payloads(), sent, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!playback.isBusy(), 30000);
        QCOMPARE(playback.channelStates().at(0).msgSkipped, 0);
    }
};

QTEST_GUILESS_MAIN(TestCrossProgram)
#include "tst_crossprogram.moc"
