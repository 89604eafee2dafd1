#include "flymodel.h"

#include <cmath>
#include <limits>

FlyModel::~FlyModel() = default;

bool FlyModel::setStartTime(quint32 t)
{
    m_startTime = t;
    return planTrajectory() && isTrajectoryValid();
}

namespace flymodel {

bool secondsAfter(double base, double metres, double knots, quint32 *result)
{
    const double value = base + metres / 1852.0 / knots * 3600.0;
    if (!std::isfinite(value) || value < 0.0 || value >= 4294967296.0)
        return false;
    *result = quint32(value);
    return true;
}

double reduceAngle(double degrees)
{
    // fmod gives exactly what repeated subtraction of 360 gives, without a
    // loop whose length depends on the value.
    return degrees >= 360.0 ? std::fmod(degrees, 360.0) : degrees;
}

} // namespace flymodel
