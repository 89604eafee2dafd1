/*
 * Answers which regions and countries use a SAC, from a multi-map that may hold several entries
 * per number. A database load resolves the row's codes through the region and country dictionaries
 * and stores the results by value, so both must be filled first. A stream load needs neither,
 * because the saved entries carry the whole region and country.
 */
#include "sacdictionary.h"

#include <QDataStream>
#include <QDebug>
#include <QSqlQuery>

#include "countrydictionary.h"
#include "regiondictionary.h"
#include "sqlloader.h"
#include "streamcodec.h"

namespace Skylex {

// Keeps references, not copies: both dictionaries must outlive this object.
SACDictionary::SACDictionary(const RegionDictionary& regions, const CountryDictionary& countries)
    : m_regions(regions)
    , m_countries(countries)
{
}

// A copied or moved dictionary still refers to the same sibling dictionaries as its source.
SACDictionary::SACDictionary(const SACDictionary& other) = default;
SACDictionary::SACDictionary(SACDictionary&& other) noexcept = default;
SACDictionary::~SACDictionary() = default;

QList<SACInfo> SACDictionary::getSACInfoList(unsigned int sac) const
{
    // Within one key the map iterates from the entry inserted last.
    QList<SACInfo> list;
    for (auto it = m_entries.constFind(sac); it != m_entries.constEnd() && it.key() == sac; ++it) {
        SACInfo info;
        info.m_valid = true;
        info.m_region = it.value().region;
        info.m_sac = it.value().sac;
        info.m_country = it.value().country;
        list.append(info);
    }
    return list;
}

SACInfo SACDictionary::getSACInfo(Region region, unsigned int sac) const
{
    const QList<SACInfo> list = getSACInfoList(sac);
    for (const SACInfo& info : list) {
        const Region& other = info.m_region;
        // Validity is compared before the codes, so an invalid region matches an entry whose
        // region code was not resolved.
        const bool equal = region.m_valid ? (other.m_valid && other.m_code == region.m_code) : !other.m_valid;
        if (equal)
            return info;
    }
    return SACInfo();
}

bool SACDictionary::isInited() const
{
    return !m_entries.isEmpty();
}

bool SACDictionary::loadFromSqlDb(const QSqlDatabase& database)
{
    QSqlQuery query;
    if (!SqlLoader::run(database, QStringLiteral("SELECT sac_code, region_code, country_code FROM sac_view"), query))
        return false;

    m_entries.clear();
    while (query.next()) {
        SACEntry entry;
        entry.sac = SqlLoader::number(query, 0);
        // An unknown code gives an invalid region, and the row is still stored. The code is
        // upper-cased because fromCode compares exactly.
        entry.region = m_regions.fromCode(SqlLoader::text(query, 1).toUpper());
        entry.country = m_countries.fromCode(SqlLoader::text(query, 2).toUpper());
        qDebug().noquote() << "Load SAC: " << entry.sac << " region:" << entry.region.code() << "/"
                           << entry.region.name() << " country:" << entry.country.isoCode2() << "/"
                           << entry.country.isoCode3() << "/" << entry.country.name();
        m_entries.insert(entry.sac, entry);
    }
    return true;
}

bool SACDictionary::loadFromDataStream(QDataStream& stream)
{
    return StreamCodec::readMap(stream, m_entries, [](QDataStream& in, SACEntry& entry) {
        // The fields must be read in the order saveToDataStream writes them: region, SAC, country.
        StreamCodec::read(in, entry.region);
        in >> entry.sac;
        StreamCodec::read(in, entry.country);
    });
}

bool SACDictionary::saveToDataStream(QDataStream& stream) const
{
    StreamCodec::writeMap(stream, m_entries, [](QDataStream& out, const SACEntry& entry) {
        StreamCodec::write(out, entry.region);
        out << entry.sac;
        StreamCodec::write(out, entry.country);
    });
    return true;
}

} // namespace Skylex
