/*
 * Draws numbers from one StdRandom object and checks that they stay in range and that reseeding
 * the same object restarts its sequence from the seed alone.
 */
#include "platform/std/StdRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace zelvane {
namespace {

TEST(StdRandom, ValuesStayBelowTheCount)
{
    StdRandom random;
    for (std::uint64_t seed : {0ULL, 1ULL, 0xFFFF'FFFF'FFFF'FFFFULL}) {
        random.seed(seed);
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(random.below(1), 0);
            // Counts run from a power of two up to the largest 32-bit int, where adding one to the
            // count would already overflow.
            for (int count : {2, 7, 1000, 2'147'483'647}) {
                const int value = random.below(count);
                EXPECT_GE(value, 0);
                EXPECT_LT(value, count);
            }
        }
    }
}

TEST(StdRandom, TheSameSeedGivesTheSameSequence)
{
    StdRandom random;
    auto draw = [&random](std::uint64_t seed) {
        random.seed(seed);
        std::vector<int> values;
        for (int i = 0; i < 20; ++i)
            values.push_back(random.below(1'000'000));
        return values;
    };
    const std::vector<int> first = draw(42);
    EXPECT_EQ(draw(42), first);
    EXPECT_NE(draw(43), first);
}

} // namespace
} // namespace zelvane
