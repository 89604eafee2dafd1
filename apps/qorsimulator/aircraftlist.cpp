/*
 * Creates and owns the simulated aircraft, finds address, callsign and code clashes among them,
 * and selects those inside a scan volume. Everything works on one map keyed by id, so loops run in
 * id order. A new aircraft enters the map before its identity is set, so the clash checks see its
 * initial values too.
 */
#include "aircraftlist.h"

#include "flymodel.h"
#include "simrandom.h"

#include <QDebug>
#include <QSet>

namespace {

constexpr quint32 kIcaoBase = 0x680000;

} // namespace

AircraftList::~AircraftList()
{
    qDeleteAll(m_aircraft);
}

Aircraft *AircraftList::createAircraft(quint32 flyModelType)
{
    auto *aircraft = new Aircraft(m_nextId++, flyModelType);
    m_aircraft.insert(aircraft->id(), aircraft);
    return aircraft;
}

Aircraft *AircraftList::aircraft(quint32 id) const
{
    return m_aircraft.value(id, nullptr);
}

quint32 AircraftList::generateIcaoAddress() const
{
    // Redrawing can only end while a free address is left in the block.
    QSet<quint32> taken;
    for (const Aircraft *a : m_aircraft) {
        // Unset addresses (0) and those outside the generator's reach are ignored; the set counts
        // a shared address once.
        if (a->icaoAddress() >= kIcaoBase && a->icaoAddress() <= kIcaoBase + SimRandom::Max)
            taken.insert(a->icaoAddress());
    }
    if (quint32(taken.size()) > SimRandom::Max)
        return 0;
    for (;;) {
        // The draw never exceeds SimRandom::Max, below 0x7FFFF, so the remainder leaves it
        // unchanged.
        const quint32 address = kIcaoBase + SimRandom::next() % 0x7FFFF;
        if (!taken.contains(address))
            return address;
        qDebug().noquote() << QStringLiteral("Duplicated ICAO address: %1")
                                  .arg(QString::number(address, 16).toUpper(), 6, QLatin1Char('0'));
    }
}

bool AircraftList::isCallsignUsed(const QString &callsign) const
{
    for (const Aircraft *a : m_aircraft) {
        if (a->callsign() == callsign)
            return true;
    }
    return false;
}

bool AircraftList::isSsrCodeUsed(quint32 code) const
{
    // An aircraft still at its initial code of 2000 counts as using it.
    for (const Aircraft *a : m_aircraft) {
        if (a->ssrCode() == code)
            return true;
    }
    return false;
}

QList<Aircraft *> AircraftList::aircraftInScanVolume(const ScanVolume &volume, quint32 t) const
{
    QList<Aircraft *> found;
    if (!volume.isValid())
        return found;
    for (Aircraft *a : m_aircraft) {
        if (!a->flyModel())
            continue;
        const FlightState state = a->flyModel()->positionAt(t);
        if (!state.valid)
            continue;
        // All limits are inclusive: a value equal to the minimum or maximum stays in.
        if (state.altitude < volume.altitudeMin || state.altitude > volume.altitudeMax)
            continue;
        // distanceTo gives metres and the volume's ranges are nautical miles: 92600 m becomes 50.
        const double range = volume.centre.distanceTo(state.position) / 1852.0;
        if (range < volume.rangeMin || range > volume.rangeMax)
            continue;
        const double azimuth = volume.centre.azimuthTo(state.position);
        if (azimuth < volume.azimuthMin || azimuth > volume.azimuthMax)
            continue;
        found.append(a);
    }
    return found;
}

void AircraftList::setStartTimeAll(quint32 t)
{
    // qAsConst keeps the loop from detaching the shared map; the aircraft behind the pointers can
    // still be changed.
    for (Aircraft *a : qAsConst(m_aircraft)) {
        if (a->flyModel())
            a->flyModel()->setStartTime(t);
    }
}
