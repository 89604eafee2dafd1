// The simulator's 15-bit random generator.
#include "simrandom.h"
#include "testutil.h"

#include <gtest/gtest.h>

TEST(SimRandom, IsTheClassic15BitGenerator)
{
    // The first draws of the C library's rand() after srand(1) where
    // RAND_MAX is 32767 (the widely published sequence).
    SimRandom::seed(1);
    const quint32 expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (quint32 e : expected)
        EXPECT_EQ(SimRandom::next(), e);
}

TEST(SimRandom, StaysWithinZeroTo32767)
{
    SimRandom::seedFromCurrentUtc();
    quint32 highest = 0;
    for (int i = 0; i < 200000; ++i)
        highest = qMax(highest, SimRandom::next());
    EXPECT_LE(highest, 32767u);
    EXPECT_GE(highest, 32000u); // the whole range is used, not a part of it
}

TEST(SimRandom, ScriptedValuesStayInRange)
{
    {
        simtest::ScriptedRandom script({7, 32767, 32768, 100000});
        EXPECT_EQ(SimRandom::next(), 7u);
        EXPECT_EQ(SimRandom::next(), 32767u);
        EXPECT_EQ(SimRandom::next(), 0u);
        EXPECT_EQ(SimRandom::next(), 100000u % 32768u);
    }
    // Without a script the generator is back.
    SimRandom::seed(1);
    EXPECT_EQ(SimRandom::next(), 41u);
}
