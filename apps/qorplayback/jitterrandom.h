#pragma once

#include <QtGlobal>

#include <functional>

// The process-wide pseudo-random generator the time-of-day jitter draws from.
// A generator of our own in place of qrand(): that one is deprecated, and its
// range differs between C libraries.
namespace JitterRandom {

using Source = std::function<quint32()>;

// The next value, 0 to 2^31 - 2.
quint32 next();

// Restarts the generator from a seed.
void seed(quint32 seed);
// Seeds with the milliseconds since midnight of the current UTC time
// (SystemTime), as the main window does once at start-up.
void seedFromCurrentUtc();

// Lets a test script the draws; an empty function goes back to the generator.
void setSource(Source source);

} // namespace JitterRandom
