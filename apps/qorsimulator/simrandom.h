#pragma once

#include <QtGlobal>

#include <functional>

// The simulator's one process-wide source of random numbers: every draw of
// the fly models and the aircraft list takes one value from here. Values run
// from 0 to 32767 inclusive on every platform (the C library's rand() and
// qrand() reach 2^31 - 1 on glibc, which would put random points outside
// their box and ICAO addresses outside their block).
class SimRandom
{
public:
    static constexpr quint32 Max = 32767;

    using Source = std::function<quint32()>;

    // The next value, 0 to Max.
    static quint32 next();

    // Restarts the built-in generator from a seed.
    static void seed(quint32 seed);
    // Seeds with the current UTC time in seconds since 1970-01-01, as the
    // program does once at start-up.
    static void seedFromCurrentUtc();

    // Lets a test script the draws: next() then returns the source's values
    // (modulo Max + 1). An empty function goes back to the built-in generator.
    static void setSource(Source source);
};
