#pragma once

#include <chrono>
#include <thread>

namespace zelvane::x11 {

// Asks `done` every `interval` until it says yes or `limit` has passed; true when it said yes.
template <typename Done>
bool pollUntil(std::chrono::milliseconds limit, Done done,
               std::chrono::milliseconds interval = std::chrono::milliseconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

} // namespace zelvane::x11
