#ifndef SKYLEX_GLOBAL_H
#define SKYLEX_GLOBAL_H

#include <QtCore/qglobal.h>

// The library is built with hidden visibility; only what carries this
// macro is part of its interface.
#if defined(SKYLEX_BUILD)
#define SKYLEX_EXPORT Q_DECL_EXPORT
#else
#define SKYLEX_EXPORT Q_DECL_IMPORT
#endif

#endif // SKYLEX_GLOBAL_H
