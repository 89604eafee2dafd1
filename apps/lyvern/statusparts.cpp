/*
 * Formats status-line parts that callers can concatenate without checking first.
 */
#include "statusparts.h"

QString failedPart(const QString& why)
{
    return why.isEmpty() ? QString() : QStringLiteral("[Failed: %1] ").arg(why);
}

QString countPart(const char* what, qint64 n)
{
    // Negative counts show too.
    return n ? QStringLiteral("[%1: %2] ").arg(QLatin1String(what)).arg(n) : QString();
}
