/*
 * Gives read access to one sensor look-up result. The text and country getters return references
 * into the object, so they must not be used after it is gone.
 */
#include "sensorinfo.h"

namespace Skylex {

// The flag and the numbers are set here because built-in types would otherwise start with
// undefined values.
SensorInfo::SensorInfo()
    : m_valid(false)
    , m_sac(0)
    , m_sic(0)
{
}

bool SensorInfo::isValid() const
{
    return m_valid;
}

const QString& SensorInfo::name() const
{
    return m_name;
}

const QString& SensorInfo::type() const
{
    return m_type;
}

unsigned int SensorInfo::sac() const
{
    return m_sac;
}

unsigned int SensorInfo::sic() const
{
    return m_sic;
}

const Country& SensorInfo::country() const
{
    return m_country;
}

const QString& SensorInfo::manufacturer() const
{
    return m_manufacturer;
}

const QString& SensorInfo::model() const
{
    return m_model;
}

const QString& SensorInfo::description() const
{
    return m_description;
}

} // namespace Skylex
