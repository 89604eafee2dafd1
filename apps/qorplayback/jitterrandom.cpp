/*
 * Holds one engine and an optional replacement source in a function-local static, shared by all
 * callers; while a source is set, next() leaves the engine where it is.
 */
#include "jitterrandom.h"

#include "systemtime.h"

#include <random>

namespace {

struct State
{
    std::minstd_rand engine;
    JitterRandom::Source source;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

quint32 JitterRandom::next()
{
    State &s = state();
    return s.source ? s.source() : quint32(s.engine());
}

void JitterRandom::seed(quint32 seed)
{
    state().engine.seed(seed);
}

void JitterRandom::seedFromCurrentUtc()
{
    const QTime time = SystemTime::currentUtc().time();
    // Midnight and an invalid time both seed with 0, which std::minstd_rand turns into 1, as a
    // zero state would repeat forever.
    seed(time.isValid() ? quint32(time.msecsSinceStartOfDay()) : 0u);
}

void JitterRandom::setSource(Source source)
{
    state().source = std::move(source);
}
