#ifndef SKYLEX_SACINFO_H
#define SKYLEX_SACINFO_H

#include "skylex_global.h"

#include "country.h"
#include "region.h"

namespace Skylex {

// One use of a System Area Code: the region and country it stands for.
class SKYLEX_EXPORT SACInfo
{
public:
    SACInfo();

    bool isValid() const;
    const Region& region() const;
    unsigned int sac() const;
    const Country& country() const;

private:
    friend class SACDictionary;

    bool m_valid;
    Region m_region;
    quint32 m_sac;
    Country m_country;
};

} // namespace Skylex

#endif // SKYLEX_SACINFO_H
