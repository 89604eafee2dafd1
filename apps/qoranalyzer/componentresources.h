#ifndef QORANALYZER_COMPONENTRESOURCES_H
#define QORANALYZER_COMPONENTRESOURCES_H

#include <QtGlobal>

// Registers the detail-page themes and the Lua filter note
// (":/resource/css/...", ":/resource/lua/..."); they live in a static
// library, so the program must ask for them once.
inline void initComponentResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(qoranalyzer_components);
        return true;
    }();
    Q_UNUSED(done);
}

#endif
