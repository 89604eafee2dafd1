/*
 * Fills the shared reference data from a database or its cache and answers the codec's lookups
 * from it. The lookups return structs of plain C string pointers, while the library hands out
 * QString values, so each text is first copied into static storage that outlives the call. Every
 * callback has its own storage, so an answer from one is not disturbed by a call to another. The
 * data is read at the time of each call, so registering the callbacks does not depend on loading
 * having finished.
 */
#include "referencedata.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

Skylex::LibSkylex referenceData;

namespace {

constexpr size_t kTextSize = 256;  // one Latin-1 answer text, NUL included

// Copies a text as Latin-1 into a fixed cell, cut and terminated.
const char* store(char (&cell)[kTextSize], const QString& text)
{
    const QByteArray latin1 = text.toLatin1();
    // At most 255 characters are kept; snprintf writes the terminating NUL even when it cuts the
    // text.
    std::snprintf(cell, sizeof cell, "%s", latin1.constData());
    return cell;
}

// One initialised dictionary out of the four is enough to count as content.
bool hasContent(Skylex::LibSkylex& data)
{
    return data.getICAOAddrDict().isInited() || data.getRegionDict().isInited()
        || data.getSACDict().isInited() || data.getSensorDict().isInited();
}

} // namespace

ReferenceSource loadReferenceData(const QString& directory)
{
    const QDir dir(directory);
    const QFileInfo database(dir.filePath(QStringLiteral("skylex.db")));
    const QFileInfo cache(dir.filePath(QStringLiteral("skylex.dat")));
    if (database.exists()) {
        qDebug() << "Skylex file:" << database.absoluteFilePath();
        // Only a database that loaded with content may replace the cache.
        if (referenceData.loadFromSQLite(database) && hasContent(referenceData)) {
            referenceData.saveToDataFile(cache);
            return ReferenceSource::Database;
        }
    }
    // Reached when the database is missing, fails to load or turns out empty.
    if (cache.exists()) {
        qDebug() << "Skylex file:" << cache.absoluteFilePath();
        if (referenceData.loadFromDataFile(cache))
            return ReferenceSource::Cache;
        return ReferenceSource::None;
    }
    // Said only when neither file exists; a database that was found but could not be used has
    // already been named above.
    if (!database.exists())
        qDebug() << "Skylex data file not found.";
    return ReferenceSource::None;
}

_qor_country_t icaoAddrGetCountry(uint32_t address)
{
    const Skylex::ICAOAddrInfo info =
        referenceData.getICAOAddrDict().getICAOAddrInfo(Skylex::ICAOAddr(address));
    return info.country().toQorCountry();
}

const char* getNationalFlag(const char* iso2)
{
    // Static because the caller gets a pointer to it; the next call overwrites it.
    static char url[50];
    const QByteArray code = QString::fromUtf8(iso2 ? iso2 : "").toLower().toLatin1();
    // The fixed parts take 26 of the 49 usable characters, leaving 23 for the code; anything
    // longer is cut.
    std::snprintf(url, sizeof url, "qrc:///resource/flags/%s.png", code.constData());
    return url;
}

qor_sac_info_list_t sacGetInfo(uint32_t sac)
{
    struct Texts { char regionCode[kTextSize], regionName[kTextSize], iso2[kTextSize],
                   iso3[kTextSize], name[kTextSize], fullName[kTextSize]; };
    qor_sac_info_list_t answer;
    // Entries past the count stay zeroed: not valid, with null text pointers.
    std::memset(&answer, 0, sizeof answer);
    // One set of cells per entry, since all entries of an answer are read together and must not
    // share text.
    static Texts texts[std::size(answer.entries)];
    const QList<Skylex::SACInfo> list = referenceData.getSACDict().getSACInfoList(sac);
    // Matches beyond the capacity of the answer's array are dropped, keeping the first ones in
    // list order.
    answer.count = std::min(size_t(list.size()), std::size(answer.entries));
    for (size_t i = 0; i < answer.count; ++i) {
        const Skylex::SACInfo& info = list.at(int(i));
        qor_sac_info_t& entry = answer.entries[i];
        Texts& t = texts[i];
        entry.valid = true;
        entry.sac = sac;
        entry.region_code = store(t.regionCode, info.region().code());
        entry.region_name = store(t.regionName, info.region().name());
        entry.iso2 = store(t.iso2, info.country().isoCode2());
        entry.iso3 = store(t.iso3, info.country().isoCode3());
        entry.country_name = store(t.name, info.country().name());
        entry.country_full_name = store(t.fullName, info.country().fullName());
    }
    return answer;
}

// Works like sacGetInfo(), with a lookup by the SAC and SIC pair and its own static cells. A pair
// without a match gives a count of 0.
qor_sensor_info_list_t sacsicGetSensor(uint32_t sac, uint32_t sic)
{
    struct Texts { char name[kTextSize], iso3[kTextSize], countryName[kTextSize], type[kTextSize],
                   manufacturer[kTextSize], model[kTextSize], description[kTextSize]; };
    qor_sensor_info_list_t answer;
    std::memset(&answer, 0, sizeof answer);
    static Texts texts[std::size(answer.entries)];
    const QList<Skylex::SensorInfo> list = referenceData.getSensorDict().getSensorInfoList(sac, sic);
    answer.count = std::min(size_t(list.size()), std::size(answer.entries));
    for (size_t i = 0; i < answer.count; ++i) {
        const Skylex::SensorInfo& info = list.at(int(i));
        qor_sensor_info_t& entry = answer.entries[i];
        Texts& t = texts[i];
        entry.valid = true;
        entry.sac = sac;
        entry.sic = sic;
        entry.name = store(t.name, info.name());
        entry.iso3 = store(t.iso3, info.country().isoCode3());
        entry.country_name = store(t.countryName, info.country().name());
        entry.type = store(t.type, info.type());
        entry.manufacturer = store(t.manufacturer, info.manufacturer());
        entry.model = store(t.model, info.model());
        entry.description = store(t.description, info.description());
    }
    return answer;
}

void registerCodecCallbacks()
{
    qor_reg_callback_icao_addr_get_country(icaoAddrGetCountry);
    qor_reg_callback_get_national_flag(getNationalFlag);
    qor_reg_callback_sac_get_info(sacGetInfo);
    qor_reg_callback_sacsic_get_sensor(sacsicGetSensor);
}
