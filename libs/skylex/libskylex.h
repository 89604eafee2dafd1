#ifndef SKYLEX_LIBSKYLEX_H
#define SKYLEX_LIBSKYLEX_H

#include "skylex_global.h"

#include <QFileInfo>
#include <QString>

#include "countrydictionary.h"
#include "icaoaddrdictionary.h"
#include "regiondictionary.h"
#include "sacdictionary.h"
#include "sensordictionary.h"

namespace Skylex {

// The reference-data set: regions, countries, ICAO address blocks, SAC
// entries and sensors, filled from the SQLite reference database or from
// the compressed cache file, and written to that cache file.
class SKYLEX_EXPORT LibSkylex
{
public:
    LibSkylex();
    // A copy (or moved-to set) has the same contents; its ICAO, SAC and
    // sensor dictionaries refer to its own region and country dictionaries.
    LibSkylex(const LibSkylex& other);
    LibSkylex(LibSkylex&& other) noexcept;
    LibSkylex& operator=(const LibSkylex&) = delete;
    LibSkylex& operator=(LibSkylex&&) = delete;
    ~LibSkylex();

    RegionDictionary& getRegionDict();
    CountryDictionary& getCountryDict();
    ICAOAddrDictionary& getICAOAddrDict();
    SACDictionary& getSACDict();
    SensorDictionary& getSensorDict();

    // Opens the database read-only (a missing file is not created) on a
    // connection of the library's own, runs the five loaders and removes
    // the connection again. True only when the database opened and every
    // loader succeeded; a loader that fails keeps its dictionary as it was.
    bool loadFromSQLite(const QFileInfo& file);
    // Replaces the whole set with the cache file's content. False, set
    // unchanged, when the file is missing, unreadable, not a compressed
    // envelope, or its payload is cut short or damaged.
    bool loadFromDataFile(const QFileInfo& file);
    // Writes the cache file (replacing it as a whole). False when the file
    // cannot be written; an earlier file is then left as it was.
    bool saveToDataFile(const QFileInfo& file) const;

    // "0.5.1"
    static QString version();
    // The compile date, e.g. "Jun 23 2017".
    static QString build();
    static QString copyright();
    static QString contact();

private:
    RegionDictionary m_regionDict;
    CountryDictionary m_countryDict;
    ICAOAddrDictionary m_icaoAddrDict;
    SACDictionary m_sacDict;
    SensorDictionary m_sensorDict;
};

} // namespace Skylex

#endif // SKYLEX_LIBSKYLEX_H
