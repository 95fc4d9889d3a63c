// The pseudo-random generator: its sequence from a seed and the scaling of random(n).
#include <gtest/gtest.h>

#include <cstdint>

#include "core/device.h"
#include "tests/model_generator.h"

namespace {

// Pins two raw draws from a fixed seed, then checks scaled draws against a model generator seeded
// alike, over long runs and at edge values.
TEST(Generator, SequenceAfterSeedOne)
{
    dev::srand(1);
    EXPECT_EQ(dev::rand(), 346);
    EXPECT_EQ(dev::rand(), 130);
}

TEST(Generator, RandomScalesInsteadOfTakingARemainder)
{
    static const int16_t ns[] = {1, 2, 10, 40, 100, 400, 600, 800, 2000, 32767};
    for (int16_t n : ns) {
        // Both generators restart for each n and advance one draw per pass, so they stay in step.
        dev::srand(4321);
        model_generator model(4321);
        for (int k = 0; k < 2000; ++k) {
            int r = model.rand();
            int got = dev::random(n);
            // The product peaks at 32767 * 32767, which still fits a 32-bit int.
            ASSERT_EQ(got, r * n / 32768) << "n " << n << " draw " << k;
            ASSERT_GE(got, 0);
            ASSERT_LT(got, n);
        }
    }
}

TEST(Generator, BoundaryDraws)
{
    // Seeds whose first draw is 16384, 0, 819, 820 or 32767 pin the scaling at its edges.
    for (uint32_t seed = 0; seed < 65536; ++seed) {
        // The model finds which seeds give a wanted first draw; only those reseed the device
        // generator.
        model_generator model(seed);
        int r = model.rand();
        if (r == 16384) {
            dev::srand(static_cast<uint16_t>(seed));
            EXPECT_EQ(dev::random(600), 300);
        }
        if (r == 0 || r == 32767) {
            dev::srand(static_cast<uint16_t>(seed));
            EXPECT_EQ(dev::random(600), r ? 599 : 0);
        }
        if (r == 819 || r == 820) {
            dev::srand(static_cast<uint16_t>(seed));
            // 819 * 40 = 32760 falls short of 32768, while 820 * 40 = 32800 reaches it.
            EXPECT_EQ(dev::random(40), r == 819 ? 0 : 1);
        }
    }
}

} // namespace
