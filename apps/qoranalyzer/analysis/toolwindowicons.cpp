#include "toolwindowicons.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerToolWindowIcons()
{
    Q_INIT_RESOURCE(toolwindow_icons);
}

void initToolWindowIcons()
{
    static const bool registered = (registerToolWindowIcons(), true);
    Q_UNUSED(registered)
}
