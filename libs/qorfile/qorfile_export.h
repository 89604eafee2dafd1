#ifndef QORFILE_EXPORT_H
#define QORFILE_EXPORT_H

#include <QtCore/qglobal.h>

// The library is built with hidden visibility; only what carries this macro is
// part of its interface.
#if defined(QORFILE_BUILD)
#define QORFILE_EXPORT Q_DECL_EXPORT
#else
#define QORFILE_EXPORT Q_DECL_IMPORT
#endif

#endif
