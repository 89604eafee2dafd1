#pragma once

#include "aircraft.h"
#include "scanvolume.h"

#include <QList>
#include <QMap>

// The simulator's traffic. Owns its aircraft; ids run 1, 2, 3, ... and are
// never reused, and no aircraft is removed.
class AircraftList
{
public:
    AircraftList() = default;
    AircraftList(const AircraftList &) = delete;
    AircraftList &operator=(const AircraftList &) = delete;
    ~AircraftList();

    // A new aircraft of the given FlyModelType, already in the list.
    Aircraft *createAircraft(quint32 flyModelType);
    // Null when no aircraft has the id.
    Aircraft *aircraft(quint32 id) const;

    // A random address (0x680000 + a draw of the simulator's generator) that
    // no aircraft of the list has; 0 when all 32768 of that block are taken.
    quint32 generateIcaoAddress() const;
    bool isCallsignUsed(const QString &callsign) const;
    bool isSsrCodeUsed(quint32 code) const;

    // The aircraft whose position at t lies inside the volume, in id order;
    // empty for an invalid volume.
    QList<Aircraft *> aircraftInScanVolume(const ScanVolume &volume, quint32 t) const;
    // Plans every aircraft's trajectory anew from t.
    void setStartTimeAll(quint32 t);

    quint32 nextId() const { return m_nextId; }

private:
    QMap<quint32, Aircraft *> m_aircraft;
    quint32 m_nextId = 1;
};
