#pragma once

#include "platform/Random.h"

#include <cstdint>
#include <random>

namespace zelvane {

// Uniform integers from a 64-bit Mersenne Twister.
class StdRandom final : public Random {
public:
    explicit StdRandom(std::uint64_t seed = std::mt19937_64::default_seed);

    void seed(std::uint64_t seed) override;
    int below(int count) override;

private:
    std::mt19937_64 m_engine;
};

} // namespace zelvane
