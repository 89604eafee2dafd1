/*
 * Returns fixed texts that identify the library.
 */
#include "libqorfile.h"

namespace Qor {

QString LibQORFile::version()
{
    return QStringLiteral("0.6.0");
}

QString LibQORFile::build()
{
    // The day this source file was compiled, not the whole library.
    return QStringLiteral(__DATE__);
}

QString LibQORFile::about()
{
    return QStringLiteral("qorfile: recording-file library of the QOR suite");
}

QString LibQORFile::contact()
{
    return QStringLiteral("qorsuite@example.org");
}

} // namespace Qor
