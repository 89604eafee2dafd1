#ifndef SKYLEX_ICAOADDRDICTIONARY_H
#define SKYLEX_ICAOADDRDICTIONARY_H

#include "skylex_global.h"

#include <QVector>

#include "country.h"
#include "icaoaddr.h"
#include "icaoaddrinfo.h"

class QDataStream;
class QSqlDatabase;

namespace Skylex {

class CountryDictionary;
class LibSkylex;

// One allocated block: every address a with (a & mask) == address.
struct ICAOAddrBlock {
    quint32 address = 0;
    quint32 mask = 0;
    Country country;
};

// ICAO address blocks in the order they were stored.
class SKYLEX_EXPORT ICAOAddrDictionary
{
public:
    // The country dictionary resolves codes while loading from a database.
    explicit ICAOAddrDictionary(const CountryDictionary& countries);
    ICAOAddrDictionary(const ICAOAddrDictionary& other);
    ICAOAddrDictionary(ICAOAddrDictionary&& other) noexcept;
    ICAOAddrDictionary& operator=(const ICAOAddrDictionary&) = delete;
    ICAOAddrDictionary& operator=(ICAOAddrDictionary&&) = delete;
    ~ICAOAddrDictionary();

    // The first stored block that holds the address wins. Valid with the
    // looked-up address and the block's country, else invalid with
    // address 0.
    ICAOAddrInfo getICAOAddrInfo(const ICAOAddr& address) const;
    bool isInited() const;

    // Replaces the content with the rows of "icao_addr_country_view" in
    // address order. False, content kept, when the database is not open or
    // the query fails.
    bool loadFromSqlDb(const QSqlDatabase& database);
    // Replaces the content with the block section at the stream's position.
    // False, content kept, when the section is cut short or damaged.
    bool loadFromDataStream(QDataStream& stream);
    bool saveToDataStream(QDataStream& stream) const;

private:
    friend class LibSkylex;

    const CountryDictionary& m_countries;
    QVector<ICAOAddrBlock> m_blocks;
};

} // namespace Skylex

#endif // SKYLEX_ICAOADDRDICTIONARY_H
