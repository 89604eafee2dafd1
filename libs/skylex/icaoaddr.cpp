/*
 * Keeps an address as one number, built from an integer or from three octets.
 */
#include "icaoaddr.h"

namespace Skylex {

ICAOAddr::ICAOAddr()
    : m_address(0)
{
}

ICAOAddr::ICAOAddr(unsigned int address)
    : m_address(address)
{
}

// Octets 0x12, 0x34, 0x56 give 0x123456.
ICAOAddr::ICAOAddr(const unsigned char* octets)
    : m_address((quint32(octets[0]) << 16) | (quint32(octets[1]) << 8) | quint32(octets[2]))
{
}

void ICAOAddr::set(unsigned int address)
{
    m_address = address;
}

unsigned int ICAOAddr::toUInt() const
{
    return m_address;
}

QString ICAOAddr::toHexStr() const
{
    // Only short values are padded: 0xABC gives "000ABC".
    return QString::number(m_address, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

} // namespace Skylex
