#pragma once

#include "sensor.h"

class Aircraft;
struct FlightState;

// A simulated ADS-B ground station: reports each aircraft of its coverage as
// one CAT021 record in a data block of its own.
class ADSB : public Sensor
{
    Q_OBJECT
public:
    ADSB(quint32 sac, quint32 sic);

    void update(const AircraftList &aircraft, quint32 t, quint32 tick) override;

    // The data block reporting the aircraft in the sensor's CAT021 edition,
    // stamped with the current UTC time of day; empty without an aircraft,
    // for a state that is not valid, or when the codec refuses a value (a
    // SAC or SIC above 255).
    QByteArray encodeCat021Record(const Aircraft *aircraft, const FlightState &state) const;
};
