/*
 * A function-local static runs the resource registration once, on the first call.
 */
#include "simulatoricons.h"

#include <QtGlobal>

void initSimulatorIcons()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(qorsimulator_ui_icons);
        return true;
    }();
    Q_UNUSED(registered)
}
