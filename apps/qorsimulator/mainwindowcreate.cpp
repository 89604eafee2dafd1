// The main window's creation of flights and ADS-B stations from its three
// dialogs.
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "adsbwindow.h"
#include "orbitaircraftwindow.h"
#include "orbitflymodel.h"
#include "randomaircraftwindow.h"
#include "randomflymodel.h"
#include "sensor.h"
#include "simrandom.h"

#include <QMessageBox>
#include <QSet>

namespace {

// A draw from begin up to, not including, begin + span; begin itself for an
// empty span, which the dialog accepts (equal speeds or levels).
qint32 drawFrom(qint32 begin, qint32 span)
{
    return span > 0 ? qint32(SimRandom::next() % quint32(span)) + begin : begin;
}

// Mode 3/A codes are four octal digits. The codec refuses any other code,
// and a flight holding one would send empty datagrams for ever.
constexpr qint64 kLastSsrCode = 07777;

// Hands out the first free callsign number and SSR code of a batch. Nothing
// is ever removed from the aircraft list, so a number or code passed over
// stays taken: the search goes on from where the previous one ended, with
// the same result as starting again from the first.
class BatchIdentities
{
public:
    BatchIdentities(const AircraftList &list, const QString &airlineCode, qint64 ssrBegin)
        : m_airlineCode(airlineCode), m_nextSsr(qMax<qint64>(ssrBegin, 0))
    {
        for (quint32 id = 1; id < list.nextId(); ++id) {
            if (const Aircraft *a = list.aircraft(id)) {
                m_callsigns.insert(a->callsign());
                m_codes.insert(a->ssrCode());
            }
        }
    }

    // The airline code and the first free number from 1 to 9999, or an
    // empty text when all are taken.
    QString nextCallsign()
    {
        for (; m_nextNumber <= 9999; ++m_nextNumber) {
            const QString callsign = m_airlineCode + QStringLiteral("%1").arg(m_nextNumber, 4, 10, QLatin1Char('0'));
            if (!m_callsigns.contains(callsign)) {
                m_callsigns.insert(callsign);
                return callsign;
            }
        }
        return QString();
    }

    // The first free code up to end (and up to 7777 octal); false when none
    // is.
    bool nextSsrCode(qint64 end, quint32 *code)
    {
        for (; m_nextSsr <= qMin(end, kLastSsrCode); ++m_nextSsr) {
            if (!m_codes.contains(quint32(m_nextSsr))) {
                *code = quint32(m_nextSsr);
                m_codes.insert(*code);
                return true;
            }
        }
        return false;
    }

    // A new aircraft holds the initial code until it gets one.
    void addInitialCode(quint32 code) { m_codes.insert(code); }

private:
    QString m_airlineCode;
    int m_nextNumber = 1;
    qint64 m_nextSsr;
    QSet<QString> m_callsigns;
    QSet<quint32> m_codes;
};

void configureChannel(SensorChannel &channel, bool enabled, const QHostAddress &address, quint16 port)
{
    channel.setEnabled(enabled);
    channel.setAddress(address);
    channel.setPort(port);
}

} // namespace

void MainWindow::createRandomAircrafts()
{
    if (!randomAircraftWindow)
        randomAircraftWindow = new RandomAircraftWindow(this);
    if (randomAircraftWindow->exec() != QDialog::Accepted)
        return;
    const RandomAircraftWindow &batch = *randomAircraftWindow;

    BatchIdentities identities(aircraftList, batch.airlineCode, batch.ssrBegin);
    for (qint32 i = 0; i < batch.number; ++i) {
        Aircraft *aircraft = aircraftList.createAircraft(RandomFlight);
        identities.addInitialCode(aircraft->ssrCode());
        const QString callsign = identities.nextCallsign();
        if (!callsign.isEmpty())
            aircraft->setCallsign(callsign);
        aircraft->setIcaoAddress(aircraftList.generateIcaoAddress());
        quint32 code = 0;
        if (identities.nextSsrCode(batch.ssrEnd, &code))
            aircraft->setSsrCode(code);
        auto *model = static_cast<RandomFlyModel *>(aircraft->flyModel());
        model->setSpeed(drawFrom(batch.speedBegin, batch.speedEnd - batch.speedBegin));
        // The span of two 32-bit levels may need 33 bits.
        const qint64 levels = (qint64(batch.altitudeEnd) - batch.altitudeBegin) / 1000;
        model->setAltitude(drawFrom(0, qint32(levels)) * 1000 + batch.altitudeBegin);
        model->setFlyRange(batch.flyRangeTo, batch.flyRangeFrom);
        if (running)
            model->setStartTime(simulationSecond());
        addAircraftRow(aircraft);
    }
    finishAircraftCreation();
}

void MainWindow::createOrbitAircraft()
{
    if (!orbitAircraftWindow)
        orbitAircraftWindow = new OrbitAircraftWindow(this);
    if (orbitAircraftWindow->exec() == QDialog::Accepted) {
        const OrbitAircraftWindow &flight = *orbitAircraftWindow;
        // Callsign and code as typed: an orbit flight may repeat another's.
        Aircraft *aircraft = aircraftList.createAircraft(OrbitFlight);
        aircraft->setCallsign(flight.callsign);
        aircraft->setIcaoAddress(aircraftList.generateIcaoAddress());
        aircraft->setSsrCode(flight.ssrCode);
        auto *model = static_cast<OrbitFlyModel *>(aircraft->flyModel());
        model->setSpeed(flight.speed);
        model->setAltitude(qint32(flight.altitude));
        model->setOrbit(flight.startFix, flight.stopFix, flight.centre, flight.radius, flight.enterAzimuth,
                        flight.orbitDegrees);
        if (running)
            model->setStartTime(simulationSecond());
        addAircraftRow(aircraft);
    }
    finishAircraftCreation();
}

void MainWindow::finishAircraftCreation()
{
    updateAircraftList();
    ui->tblAircraftList->resizeColumnsToContents();
    ui->tblAircraftList->resizeRowsToContents();
    ui->tblAircraftList->scrollToBottom();
}

void MainWindow::createSensorADSB()
{
    if (!adsbWindow)
        adsbWindow = new ADSBWindow(this);
    if (adsbWindow->exec() != QDialog::Accepted)
        return;
    const ADSBWindow &station = *adsbWindow;

    // The codec cannot encode a SAC or SIC above 255: such a station would
    // send empty datagrams for ever.
    Sensor *sensor = station.sac <= 255 && station.sic <= 255
        ? sensorList.createSensor(SensorTypeADSB, station.sac, station.sic)
        : nullptr;
    if (!sensor) {
        QMessageBox::warning(this, tr("Failed to create ADS-B sensor"),
                             tr("Failed to create ADS-B sensor. SAC/SIC=%1/%2")
                                 .arg(station.sac, 3, 10, QLatin1Char('0'))
                                 .arg(station.sic, 3, 10, QLatin1Char('0')),
                             QMessageBox::Ok);
        return;
    }
    sensor->setName(station.name);
    sensor->setLocation(station.location);
    sensor->setRange(station.rangeMin, station.rangeMax);
    sensor->setPeriod(station.period);
    sensor->setFormat(station.format);
    configureChannel(sensor->channel1(), station.channel1Enabled, station.channel1Address, station.channel1Port);
    configureChannel(sensor->channel2(), station.channel2Enabled, station.channel2Address, station.channel2Port);
    addSensorRow(sensor);
}
