#include "rdcuicons.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerRdcuIcons()
{
    Q_INIT_RESOURCE(rdcu_icons);
}

void initRdcuIcons()
{
    static const bool registered = (registerRdcuIcons(), true);
    Q_UNUSED(registered)
}
