#ifndef SKYLEX_REGIONDICTIONARY_H
#define SKYLEX_REGIONDICTIONARY_H

#include "skylex_global.h"

#include <QMap>
#include <QString>

#include "region.h"

class QDataStream;
class QSqlDatabase;

namespace Skylex {

// Regions by code, one region per code.
class SKYLEX_EXPORT RegionDictionary
{
public:
    RegionDictionary();

    // Exact, case-sensitive match; an invalid Region on a miss.
    Region fromCode(const QString& code) const;
    bool isInited() const;

    // Replaces the content with the rows of "region". False, content kept,
    // when the database is not open or the query fails.
    bool loadFromSqlDb(const QSqlDatabase& database);
    // Replaces the content with the region section at the stream's
    // position. False, content kept, when the section is cut short or
    // damaged.
    bool loadFromDataStream(QDataStream& stream);
    bool saveToDataStream(QDataStream& stream) const;

private:
    QMap<QString, Region> m_regions;
};

} // namespace Skylex

#endif // SKYLEX_REGIONDICTIONARY_H
