#ifndef SKYLEX_REGION_H
#define SKYLEX_REGION_H

#include "skylex_global.h"

#include <QString>

namespace Skylex {

// A region of the reference data, e.g. an ICAO air navigation region.
// Filled only by the dictionaries; an invalid region has empty texts.
class SKYLEX_EXPORT Region
{
public:
    Region();

    const QString& code() const;
    const QString& name() const;

private:
    friend class RegionDictionary;
    friend class SACDictionary;
    friend class StreamCodec;

    bool m_valid;
    QString m_code;
    QString m_name;
};

} // namespace Skylex

#endif // SKYLEX_REGION_H
