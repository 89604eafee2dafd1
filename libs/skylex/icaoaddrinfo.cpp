/*
 * Carries a look-up's answer; it starts invalid, and ICAOAddrDictionary fills it on a match.
 */
#include "icaoaddrinfo.h"

namespace Skylex {

ICAOAddrInfo::ICAOAddrInfo()
    : m_valid(false)
{
}

bool ICAOAddrInfo::isValid() const
{
    return m_valid;
}

const ICAOAddr& ICAOAddrInfo::icaoAddr() const
{
    return m_icaoAddr;
}

const Country& ICAOAddrInfo::country() const
{
    return m_country;
}

} // namespace Skylex
