#ifndef SKYLEX_SACDICTIONARY_H
#define SKYLEX_SACDICTIONARY_H

#include "skylex_global.h"

#include <QList>
#include <QMultiMap>

#include "country.h"
#include "region.h"
#include "sacinfo.h"

class QDataStream;
class QSqlDatabase;

namespace Skylex {

class CountryDictionary;
class LibSkylex;
class RegionDictionary;

// One use of a SAC, with the region and country resolved when it was stored.
struct SACEntry {
    Region region;
    quint32 sac = 0;
    Country country;
};

// SAC entries by SAC, any number per SAC; the entry stored last comes first.
class SKYLEX_EXPORT SACDictionary
{
public:
    // The sibling dictionaries resolve codes while loading from a database.
    SACDictionary(const RegionDictionary& regions, const CountryDictionary& countries);
    SACDictionary(const SACDictionary& other);
    SACDictionary(SACDictionary&& other) noexcept;
    SACDictionary& operator=(const SACDictionary&) = delete;
    SACDictionary& operator=(SACDictionary&&) = delete;
    ~SACDictionary();

    // Every entry of the SAC, the one stored last first; empty when unknown.
    QList<SACInfo> getSACInfoList(unsigned int sac) const;
    // The first entry of getSACInfoList whose region equals the given one
    // (both invalid, or both valid with equal codes); invalid when none.
    SACInfo getSACInfo(Region region, unsigned int sac) const;
    bool isInited() const;

    // Replaces the content with the rows of "sac_view". False, content
    // kept, when the database is not open or the query fails.
    bool loadFromSqlDb(const QSqlDatabase& database);
    // Replaces the content with the SAC section at the stream's position.
    // False, content kept, when the section is cut short or damaged.
    bool loadFromDataStream(QDataStream& stream);
    bool saveToDataStream(QDataStream& stream) const;

private:
    friend class LibSkylex;

    const RegionDictionary& m_regions;
    const CountryDictionary& m_countries;
    QMultiMap<quint32, SACEntry> m_entries;
};

} // namespace Skylex

#endif // SKYLEX_SACDICTIONARY_H
