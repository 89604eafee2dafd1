/*
 * Keeps one replaceable time source that reads consult before the system clock.
 */
#include "systemtime.h"

namespace {

SystemTime::Source &source()
{
    // Built on first use, so static initialisation order cannot matter.
    static SystemTime::Source s;
    return s;
}

} // namespace

QDateTime SystemTime::currentUtc()
{
    return source() ? source()().toUTC() : QDateTime::currentDateTimeUtc();
}

void SystemTime::setSource(Source s)
{
    source() = std::move(s);
}
