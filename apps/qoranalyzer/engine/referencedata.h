#ifndef QORANALYZER_REFERENCEDATA_H
#define QORANALYZER_REFERENCEDATA_H

#include <libskylex.h>
#include <qorcodec.h>

#include <QString>

// The analyzer's one reference-data set, for the whole run of the program.
// Filled once at start-up; the track table and the codec callbacks read it.
extern Skylex::LibSkylex referenceData;

// Which file filled the reference data at start-up.
enum class ReferenceSource { None, Database, Cache };

// Fills referenceData from the directory: "skylex.db" when it loads and is
// not empty, and then the cache "skylex.dat" is rewritten from it;
// otherwise "skylex.dat". A damaged or empty database never replaces a
// good cache. Writes the debug line "Skylex file:" with the file used, or
// "Skylex data file not found.".
ReferenceSource loadReferenceData(const QString& directory);

// The codec's callbacks, answered from referenceData. Each answer's texts
// stay valid until the next call of the same callback.
_qor_country_t icaoAddrGetCountry(uint32_t address);
const char* getNationalFlag(const char* iso2);
qor_sac_info_list_t sacGetInfo(uint32_t sac);
qor_sensor_info_list_t sacsicGetSensor(uint32_t sac, uint32_t sic);

// Hands the four callbacks to the codec: ICAO address, flag, SAC, SAC/SIC.
void registerCodecCallbacks();

#endif
