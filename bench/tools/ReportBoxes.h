#pragma once

#include "fakes/FakeDialogs.h"

#include <cstdio>

namespace zelvane::bench {

// A box the program would have shown: a benchmark cannot answer it, so it is reported and counted.
inline int reportBoxes(const testing::FakeDialogs& dialogs)
{
    for (const auto& box : dialogs.shown)
        std::fprintf(stderr, "%s: %s\n", box.kind.c_str(), box.text.c_str());
    return static_cast<int>(dialogs.shown.size());
}

} // namespace zelvane::bench
