#ifndef SKYLEX_SENSORDICTIONARY_H
#define SKYLEX_SENSORDICTIONARY_H

#include "skylex_global.h"

#include <QList>
#include <QMultiMap>
#include <QString>

#include "country.h"
#include "sensorinfo.h"

class QDataStream;
class QSqlDatabase;

namespace Skylex {

class CountryDictionary;
class LibSkylex;

struct SensorEntry {
    QString name;
    QString type;
    quint32 sac = 0;
    quint32 sic = 0;
    Country country;
    QString manufacturer;
    QString model;
    QString description;
};

// Sensors by the key SAC × 1000 + SIC (unsigned 32-bit, so distinct pairs
// such as 0/1000 and 1/0 share a key); the entry stored last comes first.
class SKYLEX_EXPORT SensorDictionary
{
public:
    // The country dictionary resolves codes while loading from a database.
    explicit SensorDictionary(const CountryDictionary& countries);
    SensorDictionary(const SensorDictionary& other);
    SensorDictionary(SensorDictionary&& other) noexcept;
    SensorDictionary& operator=(const SensorDictionary&) = delete;
    SensorDictionary& operator=(SensorDictionary&&) = delete;
    ~SensorDictionary();

    // Every sensor stored under the pair's key, the one stored last first;
    // empty when unknown.
    QList<SensorInfo> getSensorInfoList(unsigned int sac, unsigned int sic) const;
    bool isInited() const;

    // Replaces the content with the rows of "sensor_view". False, content
    // kept, when the database is not open or the query fails.
    bool loadFromSqlDb(const QSqlDatabase& database);
    // Replaces the content with the sensor section at the stream's
    // position. False, content kept, when the section is cut short or
    // damaged.
    bool loadFromDataStream(QDataStream& stream);
    bool saveToDataStream(QDataStream& stream) const;

private:
    friend class LibSkylex;

    const CountryDictionary& m_countries;
    QMultiMap<quint32, SensorEntry> m_entries;
};

} // namespace Skylex

#endif // SKYLEX_SENSORDICTIONARY_H
