#pragma once

#include <QGeoCoordinate>

// The region a sensor looks into: a ring round the centre (NM), a sector of
// azimuths from the centre (degrees) and a band of altitudes (feet). All
// bounds are inclusive.
struct ScanVolume
{
    QGeoCoordinate centre;
    double rangeMin = 0.0;
    double rangeMax = 0.0;
    double azimuthMin = 0.0;
    double azimuthMax = 0.0;
    qint32 altitudeMin = 0;
    qint32 altitudeMax = 0;

    bool isValid() const
    {
        return centre.isValid() && rangeMax > rangeMin && azimuthMin >= 0.0 && azimuthMax > azimuthMin
            && altitudeMax > altitudeMin;
    }
};
