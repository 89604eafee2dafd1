/*
 * Builds an aircraft with the fly model its type calls for and gives its address and route as
 * text.
 */
#include "aircraft.h"

#include "orbitflymodel.h"
#include "randomflymodel.h"

Aircraft::Aircraft(quint32 id, quint32 flyModelType)
    : m_id(id), m_flyModelType(flyModelType)
{
    // Any other type leaves the model null, so users of flyModel() must test it.
    if (flyModelType == RandomFlight)
        m_flyModel = std::make_unique<RandomFlyModel>();
    else if (flyModelType == OrbitFlight)
        m_flyModel = std::make_unique<OrbitFlyModel>();
}

// Defined here because unique_ptr needs the complete FlyModel to delete it.
Aircraft::~Aircraft() = default;

QString Aircraft::icaoAddressText() const
{
    return QStringLiteral("%1").arg(m_icaoAddress, 6, 16, QLatin1Char('0')).toUpper();
}

QString Aircraft::route() const
{
    return m_flyModel ? m_flyModel->route() : QString();
}
