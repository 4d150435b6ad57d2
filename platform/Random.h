#pragma once

#include <cstdint>

namespace zelvane {

// A pseudo-random generator of uniformly distributed integers.
class Random {
public:
    Random() = default;
    virtual ~Random() = default;
    Random(const Random&) = delete;
    Random& operator=(const Random&) = delete;

    // Restarts the sequence from `seed`.
    virtual void seed(std::uint64_t seed) = 0;
    // A uniformly distributed integer in [0, count); count is at least 1.
    virtual int below(int count) = 0;
};

} // namespace zelvane
