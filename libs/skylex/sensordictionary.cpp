/*
 * Finds sensors by a single number computed from SAC and SIC, in a multi-map that may hold several
 * sensors per number. A database load resolves the country code through the country dictionary,
 * which must therefore be filled first, and stores the country by value. A stream load takes the
 * country from the saved entry instead. Look-ups copy the stored entries into SensorInfo objects.
 */
#include "sensordictionary.h"

#include <QDataStream>
#include <QDebug>
#include <QSqlQuery>

#include "countrydictionary.h"
#include "sqlloader.h"
#include "streamcodec.h"

namespace Skylex {

namespace {

// Loading and look-up must both use this function, or stored sensors would not be found. SAC 1 and
// SIC 5 give 1005. The arithmetic wraps at 32 bits: SAC 4294968 and SIC 0 give 704, the same key
// as 0/704.
quint32 sensorKey(quint32 sac, quint32 sic)
{
    return sac * 1000u + sic;
}

} // namespace

// Keeps a reference, so the country dictionary must outlive this object and its copies.
SensorDictionary::SensorDictionary(const CountryDictionary& countries)
    : m_countries(countries)
{
}

SensorDictionary::SensorDictionary(const SensorDictionary& other) = default;
SensorDictionary::SensorDictionary(SensorDictionary&& other) noexcept = default;
SensorDictionary::~SensorDictionary() = default;

QList<SensorInfo> SensorDictionary::getSensorInfoList(unsigned int sac, unsigned int sic) const
{
    // Within one key the map iterates from the entry inserted last.
    const quint32 key = sensorKey(sac, sic);
    QList<SensorInfo> list;
    // Equal keys lie next to each other, so the walk starts at the first and ends where the key
    // changes.
    for (auto it = m_entries.constFind(key); it != m_entries.constEnd() && it.key() == key; ++it) {
        const SensorEntry& entry = it.value();
        SensorInfo info;
        info.m_valid = true;
        info.m_name = entry.name;
        info.m_type = entry.type;
        // The entry's own numbers, not the ones asked for: a look-up of 0/1000 can also return the
        // sensor 1/0, and the caller can tell them apart here.
        info.m_sac = entry.sac;
        info.m_sic = entry.sic;
        info.m_country = entry.country;
        info.m_manufacturer = entry.manufacturer;
        info.m_model = entry.model;
        info.m_description = entry.description;
        list.append(info);
    }
    return list;
}

bool SensorDictionary::isInited() const
{
    return !m_entries.isEmpty();
}

bool SensorDictionary::loadFromSqlDb(const QSqlDatabase& database)
{
    QSqlQuery query;
    if (!SqlLoader::run(
            database,
            QStringLiteral("SELECT name, type, sac, sic, country_code, manufacturer, model, description FROM sensor_view"),
            query))
        return false;

    m_entries.clear();
    while (query.next()) {
        SensorEntry entry;
        entry.name = SqlLoader::text(query, 0);
        entry.type = SqlLoader::text(query, 1);
        entry.sac = SqlLoader::number(query, 2);
        entry.sic = SqlLoader::number(query, 3);
        // An unknown country code gives an invalid country; the sensor is stored all the same.
        entry.country = m_countries.fromCode(SqlLoader::text(query, 4).toUpper());
        entry.manufacturer = SqlLoader::text(query, 5);
        entry.model = SqlLoader::text(query, 6);
        entry.description = SqlLoader::text(query, 7);
        qDebug().noquote() << "Load Sensor: " << entry.name << " type:" << entry.type << " SAC/SIC:" << entry.sac
                           << "/" << entry.sic << " country:" << entry.country.isoCode2() << "/"
                           << entry.country.isoCode3() << "/" << entry.country.name()
                           << " manufacturer:" << entry.manufacturer << " model:" << entry.model
                           << " description:" << entry.description;
        m_entries.insert(sensorKey(entry.sac, entry.sic), entry);
    }
    return true;
}

bool SensorDictionary::loadFromDataStream(QDataStream& stream)
{
    return StreamCodec::readMap(stream, m_entries, [](QDataStream& in, SensorEntry& entry) {
        in >> entry.name >> entry.type >> entry.sac >> entry.sic;
        StreamCodec::read(in, entry.country);
        in >> entry.manufacturer >> entry.model >> entry.description;
    });
}

bool SensorDictionary::saveToDataStream(QDataStream& stream) const
{
    // The field order is the saved format. A change here needs the same change in
    // loadFromDataStream, and sections saved earlier would no longer be read correctly.
    StreamCodec::writeMap(stream, m_entries, [](QDataStream& out, const SensorEntry& entry) {
        out << entry.name << entry.type << entry.sac << entry.sic;
        StreamCodec::write(out, entry.country);
        out << entry.manufacturer << entry.model << entry.description;
    });
    return true;
}

} // namespace Skylex
