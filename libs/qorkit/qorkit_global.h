#ifndef QORKIT_GLOBAL_H
#define QORKIT_GLOBAL_H

#include <QtCore/qglobal.h>

// The library is built with hidden visibility; only what carries this macro
// is part of its interface.
#if defined(QORKIT_BUILD)
#define QORKIT_EXPORT Q_DECL_EXPORT
#else
#define QORKIT_EXPORT Q_DECL_IMPORT
#endif

#endif // QORKIT_GLOBAL_H
