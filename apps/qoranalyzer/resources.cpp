/*
 * Registers both resource sets once, through the initialiser of a static local.
 */
#include "resources.h"

#include <QtGlobal>

void initAnalyzerResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(qoranalyzer_icons);
        Q_INIT_RESOURCE(qoranalyzer_flags);
        return true;
    }();
    Q_UNUSED(done);
}
