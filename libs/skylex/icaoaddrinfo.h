#ifndef SKYLEX_ICAOADDRINFO_H
#define SKYLEX_ICAOADDRINFO_H

#include "skylex_global.h"

#include "country.h"
#include "icaoaddr.h"

namespace Skylex {

// The answer of an ICAO address look-up: valid when a block matched, with
// the address that was looked up and the block's country (which may itself
// be invalid when the block's country code was unknown).
class SKYLEX_EXPORT ICAOAddrInfo
{
public:
    ICAOAddrInfo();

    bool isValid() const;
    const ICAOAddr& icaoAddr() const;
    const Country& country() const;

private:
    friend class ICAOAddrDictionary;

    bool m_valid;
    ICAOAddr m_icaoAddr;
    Country m_country;
};

} // namespace Skylex

#endif // SKYLEX_ICAOADDRINFO_H
