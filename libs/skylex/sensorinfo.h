/*
 * Declares the value object that a sensor look-up returns. Callers can read it but have no
 * setters; SensorDictionary fills the private fields through friendship.
 */
#ifndef SKYLEX_SENSORINFO_H
#define SKYLEX_SENSORINFO_H

#include "skylex_global.h"

#include <QString>

#include "country.h"

namespace Skylex {

// A surveillance sensor known by its SAC and SIC.
class SKYLEX_EXPORT SensorInfo
{
public:
    SensorInfo();

    bool isValid() const;
    const QString& name() const;
    const QString& type() const;
    unsigned int sac() const;
    unsigned int sic() const;
    const Country& country() const;
    const QString& manufacturer() const;
    const QString& model() const;
    const QString& description() const;

private:
    friend class SensorDictionary;

    // Stays false unless the dictionary sets it, which marks a default-constructed object as no
    // sensor.
    bool m_valid;
    QString m_name;
    QString m_type;
    // Stored apart from each other, since the dictionary's combined key cannot be split back into
    // one certain pair.
    quint32 m_sac;
    quint32 m_sic;
    Country m_country;
    QString m_manufacturer;
    QString m_model;
    QString m_description;
};

} // namespace Skylex

#endif // SKYLEX_SENSORINFO_H
