#include "simrandom.h"

#include <QDateTime>

namespace {

struct State
{
    // Seeded at first use, so a program that never calls seed() still
    // starts from the time rather than from a fixed sequence.
    quint32 seed = quint32(QDateTime::currentSecsSinceEpoch());
    SimRandom::Source source;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

quint32 SimRandom::next()
{
    State &s = state();
    if (s.source)
        return s.source() % (Max + 1);
    // The classic 15-bit linear congruential generator (the one rand() uses
    // where RAND_MAX is 32767).
    s.seed = s.seed * 214013u + 2531011u;
    return (s.seed >> 16) & Max;
}

void SimRandom::seed(quint32 seed)
{
    state().seed = seed;
}

void SimRandom::seedFromCurrentUtc()
{
    seed(quint32(QDateTime::currentDateTimeUtc().toSecsSinceEpoch()));
}

void SimRandom::setSource(Source source)
{
    state().source = std::move(source);
}
