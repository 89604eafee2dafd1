/*
 * Creates ADS-B sensors under a key made from SAC and SIC, looks them up by it, and passes
 * updates, starts and stops to each in key order.
 */
#include "sensorlist.h"

#include "adsb.h"

SensorList::~SensorList()
{
    qDeleteAll(m_sensors);
}

Sensor *SensorList::createSensor(quint32 type, quint32 sac, quint32 sic)
{
    // SAC 10 with SIC 255 gives 2805, and so does 11 with 0, so the second is refused.
    const quint32 key = sac * 255 + sic;
    if (m_sensors.contains(key) || type != SensorTypeADSB)
        return nullptr;
    Sensor *sensor = new ADSB(sac, sic);
    m_sensors.insert(key, sensor);
    return sensor;
}

Sensor *SensorList::sensor(quint32 key) const
{
    return m_sensors.value(key, nullptr);
}

void SensorList::updateSensors(const AircraftList &aircraft, quint32 t, quint32 tick)
{
    for (Sensor *s : qAsConst(m_sensors))
        s->update(aircraft, t, tick);
}

void SensorList::startSensors(quint32 tick)
{
    for (Sensor *s : qAsConst(m_sensors)) {
        s->setRunning(true);
        s->setStartTick(tick);
    }
}

void SensorList::stopSensors()
{
    for (Sensor *s : qAsConst(m_sensors))
        s->setRunning(false);
}
