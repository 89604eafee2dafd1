#ifndef QORFILE_LIBQORFILE_H
#define QORFILE_LIBQORFILE_H

#include "qorfile_export.h"

#include <QString>

namespace Qor {

// Identity of the library; never instantiated.
class QORFILE_EXPORT LibQORFile
{
public:
    LibQORFile& operator=(const LibQORFile&) { return *this; }
    LibQORFile& operator=(LibQORFile&&) { return *this; }

    // "0.6.0".
    static QString version();
    // The compile date as the compiler gives it, "Jun 23 2017" (a single-digit
    // day padded with a space).
    static QString build();
    static QString about();
    static QString contact();

private:
    LibQORFile() = default;
};

} // namespace Qor

#endif
