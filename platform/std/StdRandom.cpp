#include "platform/std/StdRandom.h"

namespace zelvane {

StdRandom::StdRandom(std::uint64_t seed) : m_engine(seed) {}

void StdRandom::seed(std::uint64_t seed)
{
    m_engine.seed(seed);
}

int StdRandom::below(int count)
{
    // A count below one has no valid answer; 0 keeps a caller's index in range rather than failing.
    if (count <= 1)
        return 0;
    return std::uniform_int_distribution<int>(0, count - 1)(m_engine);
}

} // namespace zelvane
