#ifndef SKYLEX_ICAOADDR_H
#define SKYLEX_ICAOADDR_H

#include "skylex_global.h"

#include <QString>

namespace Skylex {

// An ICAO 24-bit aircraft address. All 32 bits are kept and compared, so a
// value above 0xFFFFFF is not silently cut.
class SKYLEX_EXPORT ICAOAddr
{
public:
    ICAOAddr();
    ICAOAddr(unsigned int address);
    // Three octets, the first one the most significant, as they stand in
    // an ASTERIX target address item.
    explicit ICAOAddr(const unsigned char* octets);

    void set(unsigned int address);
    unsigned int toUInt() const;
    // Upper-case hexadecimal, at least six digits, no prefix.
    QString toHexStr() const;

private:
    quint32 m_address;
};

} // namespace Skylex

#endif // SKYLEX_ICAOADDR_H
