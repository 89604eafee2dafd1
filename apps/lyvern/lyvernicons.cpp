/*
 * A function-local static runs the resource registration on the first call only.
 */
#include "lyvernicons.h"

#include <QtGlobal>

void initLyvernIcons()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(lyvern_ui_icons);
        return true;
    }();
    Q_UNUSED(registered)
}
