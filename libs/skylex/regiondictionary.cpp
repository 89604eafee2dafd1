/*
 * Holds regions in memory, keyed by code, and answers look-ups from that map. The map is filled by
 * a database query, which upper-cases the codes, or from a stream section, whose keys are taken as
 * they were saved. A load replaces the whole map, and a load that finds no rows leaves the
 * dictionary not inited.
 */
#include "regiondictionary.h"

#include <QDataStream>
#include <QDebug>
#include <QSqlQuery>

#include "sqlloader.h"
#include "streamcodec.h"

namespace Skylex {

RegionDictionary::RegionDictionary() = default;

Region RegionDictionary::fromCode(const QString& code) const
{
    return m_regions.value(code);
}

bool RegionDictionary::isInited() const
{
    return !m_regions.isEmpty();
}

bool RegionDictionary::loadFromSqlDb(const QSqlDatabase& database)
{
    QSqlQuery query;
    if (!SqlLoader::run(database, QStringLiteral("SELECT code, name FROM region"), query))
        return false;

    // Cleared after the query has succeeded, so that a failed one leaves the old regions in place.
    m_regions.clear();
    while (query.next()) {
        Region region;
        region.m_valid = true;
        region.m_code = SqlLoader::text(query, 0).toUpper();
        region.m_name = SqlLoader::text(query, 1);
        qDebug().noquote() << "Load region: " << region.m_code << "/" << region.m_name;
        // insert replaces an equal key: rows 'eu' and 'EU' both become EU, and the later row's
        // name stays.
        m_regions.insert(region.m_code, region);
    }
    return true;
}

bool RegionDictionary::loadFromDataStream(QDataStream& stream)
{
    return StreamCodec::readMap(stream, m_regions,
                                [](QDataStream& in, Region& region) { StreamCodec::read(in, region); });
}

bool RegionDictionary::saveToDataStream(QDataStream& stream) const
{
    StreamCodec::writeMap(stream, m_regions,
                          [](QDataStream& out, const Region& region) { StreamCodec::write(out, region); });
    return true;
}

} // namespace Skylex
