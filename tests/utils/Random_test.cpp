/*
 * Pins the generator's known first draws, its 0 to kMax range, and that reseeding restarts the
 * sequence for both separate generators and the global one.
 */
#include "utils/Random.h"

#include <gtest/gtest.h>

TEST(Random, ClassicSequenceFromSeedOne)
{
    qb::Random r(1);
    EXPECT_EQ(r.next(), 41);
    EXPECT_EQ(r.next(), 18467);
    EXPECT_EQ(r.next(), 6334);
}

TEST(Random, ReseedingRepeatsAndRangeHolds)
{
    qb::Random a(12345), b(7);
    b.seed(12345);
    for (int i = 0; i < 10000; ++i) {
        int x = a.next();
        ASSERT_EQ(x, b.next());
        ASSERT_GE(x, 0);
        ASSERT_LE(x, qb::Random::kMax);
    }
}

TEST(Random, GlobalGeneratorIsSeedable)
{
    qb::srand(1);
    EXPECT_EQ(qb::rand(), 41);
    qb::srand(1);
    EXPECT_EQ(qb::rand(), 41);
}
