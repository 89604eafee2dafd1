/*
 * Gives read access to one SAC look-up result; a default-constructed object is the invalid answer,
 * with SAC 0.
 */
#include "sacinfo.h"

namespace Skylex {

SACInfo::SACInfo()
    : m_valid(false)
    , m_sac(0)
{
}

bool SACInfo::isValid() const
{
    return m_valid;
}

const Region& SACInfo::region() const
{
    return m_region;
}

unsigned int SACInfo::sac() const
{
    return m_sac;
}

const Country& SACInfo::country() const
{
    return m_country;
}

} // namespace Skylex
