/*
 * Keeps countries in a map by two-letter code, fills it from a query or a stream and writes it to
 * a stream. StreamCodec handles the map as a whole and is given a lambda for the single country.
 */
#include "countrydictionary.h"

#include <QDataStream>
#include <QDebug>
#include <QSqlQuery>

#include "sqlloader.h"
#include "streamcodec.h"

namespace Skylex {

CountryDictionary::CountryDictionary() = default;

Country CountryDictionary::fromCode(const QString& isoCode2) const
{
    return m_countries.value(isoCode2);
}

bool CountryDictionary::loadFromSqlDb(const QSqlDatabase& database)
{
    QSqlQuery query;
    // Runs before the map is cleared, so that a failed query costs no countries.
    if (!SqlLoader::run(database,
                        QStringLiteral("SELECT iso_code_2, iso_code_3, name, full_name, chinese_name FROM country_view"),
                        query))
        return false;

    m_countries.clear();
    while (query.next()) {
        Country country;
        country.m_valid = true;
        // The column numbers follow the order of the SELECT list. The upper-cased code becomes the
        // key, so a row with "de" is found by fromCode("DE") and not by "de".
        country.m_isoCode2 = SqlLoader::text(query, 0).toUpper();
        country.m_isoCode3 = SqlLoader::text(query, 1).toUpper();
        country.m_name = SqlLoader::text(query, 2);
        country.m_fullName = SqlLoader::text(query, 3);
        country.m_chineseName = SqlLoader::text(query, 4);
        qDebug().noquote() << "Load country: " << country.m_isoCode2 << "/" << country.m_isoCode3 << "/"
                           << country.m_name << "/" << country.m_chineseName;
        // Of two rows with the same code, the later one replaces the earlier.
        m_countries.insert(country.m_isoCode2, country);
    }
    return true;
}

bool CountryDictionary::loadFromDataStream(QDataStream& stream)
{
    return StreamCodec::readMap(stream, m_countries,
                                [](QDataStream& in, Country& country) { StreamCodec::read(in, country); });
}

bool CountryDictionary::saveToDataStream(QDataStream& stream) const
{
    StreamCodec::writeMap(stream, m_countries,
                          [](QDataStream& out, const Country& country) { StreamCodec::write(out, country); });
    return true;
}

} // namespace Skylex
