/*
 * Holds a region's code and name, handed out by reference.
 */
#include "region.h"

namespace Skylex {

Region::Region()
    : m_valid(false)
{
}

const QString& Region::code() const
{
    return m_code;
}

const QString& Region::name() const
{
    return m_name;
}

} // namespace Skylex
