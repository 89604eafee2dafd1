#pragma once

#include <QMap>

class AircraftList;
class Sensor;

// Owns the sensors, kept in ascending key order; none is removed.
class SensorList
{
public:
    SensorList() = default;
    SensorList(const SensorList &) = delete;
    SensorList &operator=(const SensorList &) = delete;
    ~SensorList();

    // A new sensor of the type, or null when the key of SAC and SIC is taken
    // (also by another pair with the same key) or the type is not ADS-B.
    Sensor *createSensor(quint32 type, quint32 sac, quint32 sic);
    // Null when no sensor has the key.
    Sensor *sensor(quint32 key) const;

    void updateSensors(const AircraftList &aircraft, quint32 t, quint32 tick);
    void startSensors(quint32 tick);
    void stopSensors();

private:
    QMap<quint32, Sensor *> m_sensors;
};
