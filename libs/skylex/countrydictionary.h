#ifndef SKYLEX_COUNTRYDICTIONARY_H
#define SKYLEX_COUNTRYDICTIONARY_H

#include "skylex_global.h"

#include <QMap>
#include <QString>

#include "country.h"

class QDataStream;
class QSqlDatabase;

namespace Skylex {

// Countries by ISO two-letter code, one country per code. Exported because
// LibSkylex hands it out.
class SKYLEX_EXPORT CountryDictionary
{
public:
    CountryDictionary();

    // Exact, case-sensitive match; an invalid Country on a miss.
    Country fromCode(const QString& isoCode2) const;

    // Replaces the content with the rows of "country_view". False, content
    // kept, when the database is not open or the query fails.
    bool loadFromSqlDb(const QSqlDatabase& database);
    // Replaces the content with the country section at the stream's
    // position. False, content kept, when the section is cut short or
    // damaged.
    bool loadFromDataStream(QDataStream& stream);
    bool saveToDataStream(QDataStream& stream) const;

private:
    QMap<QString, Country> m_countries;
};

} // namespace Skylex

#endif // SKYLEX_COUNTRYDICTIONARY_H
